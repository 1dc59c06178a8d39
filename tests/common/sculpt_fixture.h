#pragma once
// The sculpts that tests and benchmarks start from.

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "imaging/bitmap.h"
#include "model/sculpt.h"

namespace tornex::testing {

// The initial cylinder of an aspect ratio with its seams synced and DP equal to
// CP, as the window leaves it after every completed change.
inline std::unique_ptr<TSPCtrlState> Cylinder(int ar = 0) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  SyncSeams(*s, StitchType::Sphere);
  CopyCPToDP(*s);
  return s;
}

// The coordinate of sculpt-map level l (0..254), as the readers compute it.
inline float Level(int l) {
  return static_cast<float>((static_cast<long double>(l) - 127) / 127);
}

// A grid whose every point lies on sculpt-map levels, levels(i, j) giving the
// three levels of point (i, j), with its seams and poles in place: every file
// format gives it back exactly.
template <class Levels>
std::unique_ptr<TSPCtrlState> LevelGrid(int ar, Levels levels) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  const GridSize g = GridOf(*s);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      const std::array<int, 3> l = levels(i, j);
      s->CP[i][j] = {Level(l[0] % 255), Level(l[1] % 255), Level(l[2] % 255)};
    }
  SyncSeams(*s, StitchType::Sphere);
  return s;
}

// A grid of varied levels over the whole 0..254 range, seams and poles in place.
inline std::unique_ptr<TSPCtrlState> VariedLevelGrid(int ar) {
  return LevelGrid(ar, [](int i, int j) {
    return std::array<int, 3>{i * 37 + j * 11, i * 5 + j * 91, i * j + 3 * i};
  });
}

// The same aspect ratio and every grid point bit for bit.
inline bool SameGrid(const TSPCtrlState& a, const TSPCtrlState& b) {
  if (a.AR != b.AR) return false;
  const GridSize g = GridOf(a);
  for (int i = 0; i < g.GridW; ++i)
    if (std::memcmp(a.CP[i], b.CP[i], sizeof(TVector3f) * size_t(g.GridH)) != 0) return false;
  return true;
}

// What a failed map or grid OBJ leaves behind: the initial shape of its aspect ratio.
inline bool IsInitialCylinder(const TSPCtrlState& s) {
  auto c = NewSculptState();
  InitSculpt(*c, s.AR);
  return SameGrid(s, *c);
}

// A map as baking tools write one: pixel (x, y) holds surface(u, v), a point
// in [-1, 1]^3, at u = x / (w - 1), v = y / (h - 1) when the seam is repeated
// (the last column and row equal the first), or at x / w, y / h when not.
template <typename Surface>
TVCLBitmapEx Bake(int w, int h, bool repeated, Surface surface) {
  TVCLBitmapEx pic(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = repeated ? double(x) / (w - 1) : double(x) / w;
      const double v = repeated ? double(y) / (h - 1) : double(y) / h;
      const std::array<double, 3> p = surface(u, v);
      uint8_t* px = pic.ScanLine(y) + 4 * x;
      px[2] = uint8_t(std::lround(127 - 127 * p[1]));
      px[1] = uint8_t(std::lround(127 + 127 * p[0]));
      px[0] = uint8_t(std::lround(127 + 127 * p[2]));
      px[3] = 255;
    }
  return pic;
}

}  // namespace tornex::testing
