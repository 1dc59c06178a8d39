#pragma once
// A map's colour channels each moved by -1, 0 or +1 levels at random, as a
// baker's rounding or a careless converter leaves them.

#include <algorithm>
#include <cstdint>
#include <random>

#include "imaging/bitmap.h"

namespace tornex::testing {

inline TVCLBitmapEx WithLevelNoise(TVCLBitmapEx pic, std::mt19937& random) {
  std::uniform_int_distribution<int> step(-1, 1);
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        uint8_t& level = pic.ScanLine(y)[4 * x + c];
        level = uint8_t(std::clamp(level + step(random), 0, 255));
      }
  return pic;
}

}  // namespace tornex::testing
