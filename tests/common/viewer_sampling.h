#pragma once
// Our port of the rule by which the Second Life viewer samples a sculpt map
// at its finest level of detail, written from its behaviour: which pixel each
// vertex of the prim reads.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "model/stitching.h"

namespace tornex::testing {

struct ViewerMesh {
  int SizeS = 0, SizeT = 0;                 // path points (rows), profile points (columns)
  std::vector<std::array<uint8_t, 3>> Rgb;  // the pixel each vertex reads, s-major
};

// The finest level of detail: at most 32 x 32 quads, no more than the map's
// pixels / 4; the split follows the map's proportions. Then the vertices, each
// reading one pixel; rows are counted from the bottom of the picture.
inline ViewerMesh ViewerSample(const TVCLBitmapEx& pic, StitchType type, bool mirror, bool invert) {
  const int w = pic.Width(), h = pic.Height();
  const int lodVertices = 32 * 32, mapVertices = w * h / 4;
  const int vertices = mapVertices > 0 ? std::min(lodVertices, mapVertices) : lodVertices;
  const float ratio = static_cast<float>(w) / static_cast<float>(h);
  int s = static_cast<int>(std::sqrt(static_cast<float>(vertices) / ratio));
  s = std::max(s, 4);
  int t = std::max(vertices / s, 4);
  s = vertices / t;
  ViewerMesh m;
  m.SizeS = s + 1;
  m.SizeT = t + 1;
  const bool reverse = mirror != invert;
  for (int ps = 0; ps < m.SizeS; ++ps)
    for (int pt = 0; pt < m.SizeT; ++pt) {
      const int rt = reverse ? m.SizeT - pt - 1 : pt;
      int x =
          static_cast<int>(static_cast<float>(rt) / static_cast<float>(m.SizeT - 1) * static_cast<float>(w));
      int y =
          static_cast<int>(static_cast<float>(ps) / static_cast<float>(m.SizeS - 1) * static_cast<float>(h));
      if (y == 0 && type == StitchType::Sphere) x = w / 2;
      if (y == h) {
        y = type == StitchType::Torus ? 0 : h - 1;
        if (type == StitchType::Sphere) x = w / 2;
      }
      if (x == w) x = type == StitchType::Plane ? w - 1 : 0;
      const uint8_t* p = pic.ScanLine(h - 1 - y) + size_t(x) * 4;
      m.Rgb.push_back({p[2], p[1], p[0]});
    }
  return m;
}

}  // namespace tornex::testing
