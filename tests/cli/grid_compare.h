#pragma once
// Compares a grid read back from a file the tool wrote with the one expected.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/sculpt.h"

namespace tornex::testing {

// Grid OBJ files keep 8 decimals: points agree to a millionth.
inline void ExpectSameGrid(const TSPCtrlState& got, const TSPCtrlState& want, const std::string& what) {
  ASSERT_EQ(got.AR, want.AR) << what;
  const GridSize g = GridOf(want);
  int differing = 0;
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      const TVector3f &p = got.CP[i][j], &q = want.CP[i][j];
      if (std::abs(p.X - q.X) > 1e-6 || std::abs(p.Y - q.Y) > 1e-6 || std::abs(p.Z - q.Z) > 1e-6) ++differing;
    }
  EXPECT_EQ(differing, 0) << what;
}

}  // namespace tornex::testing
