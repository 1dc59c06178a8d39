#include "editors/extrusion_shapes.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "base/numeric.h"
#include "editors/extrusion.h"

namespace tornex {
namespace {

// [log2 N - 2][sides - 3][side]; unused slots are 0.
constexpr unsigned char kSideTable[7][6][8] = {
    {{1, 2, 1},
     {1, 1, 1, 1},
     {1, 1, 0, 1, 1},
     {1, 0, 1, 1, 0, 1},
     {1, 0, 1, 0, 1, 0, 1},
     {0, 1, 0, 1, 0, 1, 0, 1}},
    {{3, 2, 3},
     {2, 2, 2, 2},
     {2, 1, 2, 1, 2},
     {1, 2, 1, 1, 2, 1},
     {1, 1, 1, 2, 1, 1, 1},
     {1, 1, 1, 1, 1, 1, 1, 1}},
    {{6, 4, 6},
     {4, 4, 4, 4},
     {4, 2, 4, 2, 4},
     {2, 4, 2, 2, 4, 2},
     {2, 2, 2, 4, 2, 2, 2},
     {2, 2, 2, 2, 2, 2, 2, 2}},
    {{12, 8, 12},
     {8, 8, 8, 8},
     {8, 4, 8, 4, 8},
     {4, 8, 4, 4, 8, 4},
     {4, 4, 4, 8, 4, 4, 4},
     {4, 4, 4, 4, 4, 4, 4, 4}},
    {{20, 24, 20},
     {16, 16, 16, 16},
     {16, 8, 16, 8, 16},
     {12, 8, 12, 12, 8, 12},
     {8, 12, 8, 8, 8, 12, 8},
     {8, 8, 8, 8, 8, 8, 8, 8}},
    {{44, 40, 44},
     {32, 32, 32, 32},
     {24, 28, 24, 28, 24},
     {20, 24, 20, 20, 24, 20},
     {16, 20, 20, 16, 20, 20, 16},
     {16, 16, 16, 16, 16, 16, 16, 16}},
    {{84, 88, 84},
     {64, 64, 64, 64},
     {52, 52, 48, 52, 52},
     {44, 40, 44, 44, 40, 44},
     {36, 36, 36, 40, 36, 36, 36},
     {32, 32, 32, 32, 32, 32, 32, 32}},
};

constexpr int kMaxCapRows = 8;

}  // namespace

int PolygonSideCount(int ringPoints, int sides, int side) {
  if (ringPoints < 4 || ringPoints > 256 || sides < 3 || sides > 8 || side < 0 || side >= 8) return 0;
  const int row = std::bit_width(static_cast<unsigned>(ringPoints)) - 1 - 2;  // floor(log2 N) - 2
  return kSideTable[row][sides - 3][side];
}

void ExtrusionPolygon(TSPCtrlState& s, int corners, bool fromVertex, StitchType type) {
  if (corners < 3 || corners > 8) return;
  const GridSize g = GridOf(s);
  const int N = g.GridW - 1, C = g.CapRows;
  // The propagation moves the top cap and the wall from DP; a caller outside
  // the window (the command-line tool) may not have it in step with CP.
  CopyCPToDP(s);
  const int o = fromVertex ? 0 : Mod(16, N);
  const double alpha = fromVertex ? 0.0 : std::numbers::pi / corners;
  const double sigma = fromVertex ? 1.0 : -1.0;
  for (int r = 1; r <= C; ++r) {
    const double h = std::sqrt(double(s.CP[o][r].X) * s.CP[o][r].X + double(s.CP[o][r].Y) * s.CP[o][r].Y);
    int n = 0;
    for (int k = 0; k < corners; ++k) {
      const int w = PolygonSideCount(N, corners, k);
      const double t0 = alpha + 2 * std::numbers::pi * k / corners;
      const double t1 = alpha + 2 * std::numbers::pi * (k + 1) / corners;
      const double x0 = h * std::cos(t0), y0 = h * std::sin(t0);
      const double x1 = h * std::cos(t1), y1 = h * std::sin(t1);
      for (int v = 0; v < w; ++v, ++n) {
        TVector3f& p = s.CP[Mod(o + n, N)][r];
        p.X = static_cast<float>(sigma * ((w - v) * x0 + v * x1) / w);
        p.Y = static_cast<float>(sigma * ((w - v) * y0 + v * y1) / w);
        p.Z = s.CP[0][r].Z;
      }
    }
    // The polygon is a closed ring; where no seam joins the last column, it closes it here.
    if (!JoinsSeam(type)) {
      s.CP[N][r].X = s.CP[0][r].X;
      s.CP[N][r].Y = s.CP[0][r].Y;
    }
  }
  ExtrusionPropagate(s, type);
  ClampGrid(s.CP, g);
  SyncSeams(s, type);
}

bool SegmentsCross(SectionPoint p0, SectionPoint p1, SectionPoint q0, SectionPoint q1) {
  // Which side of the line ab the point c lies on (0 on the line).
  auto side = [](SectionPoint a, SectionPoint b, SectionPoint c) {
    return (a.x - b.x) * (c.y - a.y) + (a.y - b.y) * (a.x - c.x);
  };
  return side(p0, p1, q0) * side(p0, p1, q1) < 0 && side(q0, q1, p0) * side(q0, q1, p1) < 0;
}

bool RayClear(const OptimizeTable& t, int column, int ring) {
  const SectionPoint O{}, P = t.P[column][ring];
  for (int c = 0; c < t.N; ++c)
    if (SegmentsCross(O, P, t.P[c][ring], t.P[Mod(c + 1, t.N)][ring])) return false;
  return true;
}

void ExtrusionOptimize(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  const int N = g.GridW - 1, C = g.CapRows;
  static_assert(sizeof(OptimizeTable::known[0]) == kMaxCapRows + 1);
  if (C > kMaxCapRows) return;
  OptimizeTable t;  // about 40 kB: on the stack, one command's scratch
  t.N = N;
  t.C = C;
  for (int i = 0; i < N; ++i)
    for (int r = 0; r <= C; ++r) {
      t.P[i][r] = r == C ? SectionPoint{s.CP[i][C].X, s.CP[i][C].Y} : SectionPoint{};
      t.known[i][r] = r == 0 || r == C;
    }
  for (int a = C; a >= 1; --a)
    for (int i = 0; i < N; ++i) {
      if (!t.known[i][a]) {
        const int p = Mod(i - 1, N), q = Mod(i + 1, N);
        const SectionPoint& pp = t.known[p][a] ? t.P[p][a] : t.P[p][a + 1];
        const SectionPoint& qq = t.known[q][a] ? t.P[q][a] : t.P[q][a + 1];
        t.P[i][a] = {(pp.x + qq.x) / 2, (pp.y + qq.y) / 2};
        t.known[i][a] = true;
      }
      if (!t.known[i][a - 1] && RayClear(t, i, a)) {
        for (int c = 1; c < a; ++c) {
          t.P[i][c] = {double(c) / a * t.P[i][a].x, double(c) / a * t.P[i][a].y};
          t.known[i][c] = true;
        }
      }
    }
  // The propagation moves the top cap and the wall from DP; keep it in step
  // with CP for callers outside the window.
  CopyCPToDP(s);
  for (int i = 0; i < N; ++i) {
    s.CP[i][0].X = 0;
    s.CP[i][0].Y = 0;
    for (int r = 1; r <= C; ++r) {
      s.CP[i][r].X = static_cast<float>(t.P[i][r].x);
      s.CP[i][r].Y = static_cast<float>(t.P[i][r].y);
    }
  }
  // A last column that no seam joins follows column 0 where the outline closes there.
  if (!JoinsSeam(type) && s.CP[N][C].X == s.CP[0][C].X && s.CP[N][C].Y == s.CP[0][C].Y)
    for (int r = 0; r < C; ++r) {
      s.CP[N][r].X = s.CP[0][r].X;
      s.CP[N][r].Y = s.CP[0][r].Y;
    }
  ExtrusionPropagate(s, type);
  ClampGrid(s.CP, g);
  SyncSeams(s, type);
}

Parabola FitParabola(double x2, double z2, double x4, double z4) {
  const double d = x2 * x2 - x4 * x4;
  if (std::abs(d) <= 1e-12) return {0, z4};
  Parabola p{(z2 - z4) / d, (x2 * x2 * z4 - x4 * x4 * z2) / d};
  // An apex above the middle plane would fold the pillow through itself.
  if (p.B > 0) p = {0, z4};
  return p;
}

void ExtrusionCushion(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  if (g.GridW != 33 || g.GridH != 33) return;
  constexpr int W = 33, last = 32;
  auto theta = [](int t) { return 2 * std::numbers::pi * t / 32; };
  const Parabola fit = FitParabola(s.CP[0][2].X, s.CP[0][2].Z, s.CP[0][4].X, s.CP[0][4].Z);
  const double A = fit.A, B = fit.B;
  const double f = std::sqrt(double(s.CP[0][4].X) * s.CP[0][4].X + double(s.CP[0][4].Y) * s.CP[0][4].Y);
  // The lower seam: rings 1..4 flattened onto the X axis.
  for (int i = 1; i <= 4; ++i) {
    const double gi = i * f / 4;
    for (int t = 0; t < W; ++t) {
      TVector3f& p = s.CP[t][i];
      p.X = static_cast<float>(gi * std::cos(theta(t)));
      p.Y = 0;
      p.Z = static_cast<float>(A * double(p.X) * p.X + B);
    }
  }
  for (int t = 0; t < W; ++t) {
    s.CP[t][0].Z = static_cast<float>(B);
    s.CP[t][4].Z = static_cast<float>(A * double(s.CP[t][4].X) * s.CP[t][4].X + B);
  }
  // The pillow's seams end in points whatever the stitching; a sphere's sync
  // would make them so, the other types need it done here.
  if (!HasPoles(type))
    for (int t = 1; t < W; ++t) s.CP[t][0] = s.CP[0][0];
  // Rings that open from flat ellipses near the seam to the circle at the equator.
  for (int i = 5; i <= 16; ++i) {
    const double gi = s.CP[0][i].X, h = s.CP[0][i].Z;
    const double lambda = (i - 4) * std::numbers::pi / 24;
    const double o = -std::sin(lambda) * B;
    const double T = (h + std::cos(lambda) * B) / 2;
    const double D = h - T;
    for (int t = 0; t < W; ++t) {
      const double a = theta(t);
      s.CP[t][i] = {static_cast<float>(gi * std::cos(a)), static_cast<float>(o * std::sin(a)),
                    static_cast<float>(T + D * std::cos(2 * a))};
    }
  }
  for (int t = 0; t < W; ++t) s.CP[t][16].Z = 0;
  for (int i = 17; i <= last; ++i)
    for (int t = 0; t < W; ++t) {
      const TVector3f& m = s.CP[t][last - i];
      s.CP[t][i] = {m.X, m.Y, -m.Z};
    }
  ClampGrid(s.CP, g);
  SyncSeams(s, type);
}

}  // namespace tornex
