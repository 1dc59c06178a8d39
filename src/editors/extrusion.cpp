#include "editors/extrusion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numeric.h"

namespace tornex {

ViewPoint ExtrusionViewPoint(const TSPCtrlState& s, int column, int row, int zoom) {
  const TVector3f& p = s.CP[column][row];
  // InvLevel is a single float; its product with the zoom is exact in double.
  return {RoundEven(double(InvLevel(p.X)) * zoom), RoundEven(double(InvLevel(p.Y)) * zoom)};
}

namespace {

bool MovedInPlane(const TSPCtrlState& s, int i, int j) {
  return s.CP[i][j].X != s.DP[i][j].X || s.CP[i][j].Y != s.DP[i][j].Y;
}

// The turn about the Z axis and the scaling from it that took S0 to S. The
// wall takes the same change for many rows, so it is worked out once per source.
struct SectionChange {
  double cosPhi, sinPhi;
  double A;  // |S|
  double u;  // |S0|
};

SectionChange ChangeOf(const TVector3f& S, const TVector3f& S0) {
  const double phi = std::atan2(double(S.Y), double(S.X)) - std::atan2(double(S0.Y), double(S0.X));
  return {std::cos(phi), std::sin(phi), std::sqrt(double(S.X) * S.X + double(S.Y) * S.Y),
          std::sqrt(double(S0.X) * S0.X + double(S0.Y) * S0.Y)};
}

void ApplyChange(const SectionChange& ch, const TVector3f& T0, TVector3f& T) {
  const double h = ch.cosPhi * T0.X - ch.sinPhi * T0.Y;
  const double v = ch.sinPhi * T0.X + ch.cosPhi * T0.Y;
  if (ch.u <= 0) {
    T.X = static_cast<float>(h);
    T.Y = static_cast<float>(v);
  } else {
    T.X = static_cast<float>(h * ch.A / ch.u);
    T.Y = static_cast<float>(v * ch.A / ch.u);
  }
}

// How every section command ends.
void CloseSectionEdit(TSPCtrlState& s, StitchType type) {
  ExtrusionPropagate(s, type);
  ClampGrid(s.CP, GridOf(s));
  SyncSeams(s, type);
}

template <class F>
void ForEachHandle(const GridSize& g, int lodStep, F&& f) {
  const int step = HandleStep(lodStep);
  const int rows = ExtrusionHandleRowCount(g, step), cols = ExtrusionHandleColumnCount(g, step);
  for (int k = 0; k < rows; ++k)
    for (int m = 0; m < cols; ++m) f(m * step, k * step);
}

}  // namespace

void TransferChange(TSPCtrlState& s, int sc, int sr, int tc, int tr) {
  ApplyChange(ChangeOf(s.CP[sc][sr], s.DP[sc][sr]), s.DP[tc][tr], s.CP[tc][tr]);
}

void ExtrusionPropagate(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  const int C = g.CapRows, W = g.GridW, last = g.GridH - 1;
  // A sphere's centre and far pole cannot leave the axis: moving them puts them on it.
  for (int pole : {0, last})
    if (HasPoles(type) && MovedInPlane(s, 0, pole)) {
      s.CP[0][pole].X = 0;
      s.CP[0][pole].Y = 0;
    }
  // Targets (rows C + 1 .. last) never overlap the sources (rows 0 .. C), so
  // the outline's change is worked out once for its top rim and its wall.
  for (int i = 0; i <= C; ++i)
    for (int j = 0; j < W; ++j) {
      if (!MovedInPlane(s, j, i)) continue;
      const SectionChange ch = ChangeOf(s.CP[j][i], s.DP[j][i]);
      ApplyChange(ch, s.DP[j][last - i], s.CP[j][last - i]);
      if (i == C)
        for (int w = C + 1; w <= last - C - 1; ++w) ApplyChange(ch, s.DP[j][w], s.CP[j][w]);
    }
}

bool ExtrusionPick(TSPCtrlState& s, int x, int y, bool shift, int zoom, int pointerSize, int lodStep,
                   StitchType type) {
  const GridSize g = GridOf(s);
  const int step = HandleStep(lodStep);
  const int rows = ExtrusionHandleRowCount(g, step), cols = ExtrusionHandleColumnCount(g, step);
  int hitCol = -1, hitRow = -1;
  bool wasSelected = false;
  // From the centre outward, at most one hit per row; the last hit decides.
  for (int k = 0; k < rows; ++k) {
    const int r = k * step;
    for (int m = 0; m < cols; ++m) {
      const int c = m * step;
      if (!HandleHit(ExtrusionViewPoint(s, c, r, zoom), x, y, pointerSize)) continue;
      wasSelected = s.SP[c][r] != 0;
      s.SP[c][r] = 1;
      hitCol = c;
      hitRow = r;
      break;
    }
  }
  if (!shift && !wasSelected)
    ForEachHandle(g, step, [&](int c, int r) {
      if (c != hitCol || r != hitRow) s.SP[c][r] = 0;
    });
  SyncSeams(s, type);
  CopyCPToDP(s);
  return hitCol >= 0;
}

void ExtrusionRangeSelect(TSPCtrlState& s, int x0, int y0, int x1, int y1, bool shift, int zoom, int lodStep,
                          StitchType type) {
  const GridSize g = GridOf(s);
  if (!shift) ClearSelection(s.SP, g);
  const int xl = std::min(x0, x1), xh = std::max(x0, x1);
  const int yl = std::min(y0, y1), yh = std::max(y0, y1);
  ForEachHandle(g, lodStep, [&](int c, int r) {
    const ViewPoint v = ExtrusionViewPoint(s, c, r, zoom);
    if (xl <= v.X && v.X <= xh && yl <= v.Y && v.Y <= yh) s.SP[c][r] = 1;
  });
  SyncSeams(s, type);
  CopyCPToDP(s);
}

void ExtrusionSelectAll(TSPCtrlState& s, int lodStep, StitchType type) {
  const GridSize g = GridOf(s);
  ClearSelection(s.SP, g);
  ForEachHandle(g, lodStep, [&](int c, int r) { s.SP[c][r] = 1; });
  SyncSeams(s, type);
  CopyCPToDP(s);
}

void ExtrusionDrag(TSPCtrlState& s, int dx, int dy, int grid, int symmetry, StitchType type) {
  const GridSize g = GridOf(s);
  const int C = g.CapRows, W = g.GridW, N = W - 1, H = g.GridH;
  // Every step starts the dependent rows from the press: a point dragged back
  // onto its DP position is no change to the propagation, yet its top cap and
  // wall must come back with it.
  for (int i = 0; i < W; ++i)
    for (int j = C + 1; j < H; ++j) {
      s.CP[i][j].X = s.DP[i][j].X;
      s.CP[i][j].Y = s.DP[i][j].Y;
    }
  const double ox = LevelsToCoord<double>(dx), oy = LevelsToCoord<double>(dy);
  for (int r = 0; r <= C; ++r)
    for (int k = 0; k < W; ++k)
      if (s.SP[k][r]) {
        // X grows to the left of the view, so a pointer moving right lowers x.
        s.CP[k][r].X = static_cast<float>(s.DP[k][r].X - ox);
        s.CP[k][r].Y = static_cast<float>(s.DP[k][r].Y + oy);
      }
  if (grid > 0) SnapSelected(s, grid);
  if (symmetry >= kSymmetryMirror && symmetry <= kSymmetryFour) {
    for (int r = 0; r <= C; ++r)
      for (int k = 0; k < W; ++k) {
        if (!s.SP[k][r]) continue;
        const float x = s.CP[k][r].X, y = s.CP[k][r].Y;
        // A selected partner moves only by its own drag.
        auto put = [&](int col, float px, float py) {
          if (s.SP[col][r]) return;
          s.CP[col][r].X = px;
          s.CP[col][r].Y = py;
        };
        if (symmetry != kSymmetryRotation) put(Mod(N / 2 - k, N), -x, y);
        if (symmetry != kSymmetryMirror) put(Mod(k + N / 2, N), -x, -y);
        if (symmetry == kSymmetryFour) put(Mod(N - k, N), x, -y);
      }
  }
  CloseSectionEdit(s, type);
}

void ExtrusionRotate(TSPCtrlState& s, int degrees, StitchType type) {
  const GridSize g = GridOf(s);
  const double theta = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(theta), sn = std::sin(theta);
  const double gx = s.GP.X, gy = s.GP.Y;
  for (int r = 0; r <= g.CapRows; ++r)
    for (int k = 0; k < g.GridW; ++k) {
      if (!s.SP[k][r]) continue;
      TVector3f& p = s.CP[k][r];
      const double x = p.X - gx, y = p.Y - gy;
      p.X = static_cast<float>(c * x - sn * y + gx);
      p.Y = static_cast<float>(sn * x + c * y + gy);
    }
  CloseSectionEdit(s, type);
}

void ExtrusionAlign(TSPCtrlState& s, bool vertical, StitchType type) {
  const GridSize g = GridOf(s);
  for (int r = 0; r <= g.CapRows; ++r)
    for (int k = 0; k < g.GridW; ++k) {
      if (!s.SP[k][r]) continue;
      if (vertical)
        s.CP[k][r].X = s.GP.X;
      else
        s.CP[k][r].Y = s.GP.Y;
    }
  CloseSectionEdit(s, type);
}

void ExtrusionEqualIntervals(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  const int N = g.GridW - 1;
  const double gx = s.GP.X, gy = s.GP.Y;
  for (int r = 0; r <= g.CapRows; ++r) {
    int n = 0, runs = 0, first = 0;
    for (int k = 0; k < N; ++k) {
      if (!s.SP[k][r]) continue;
      ++n;
      if (!s.SP[Mod(k - 1, N)][r]) {
        ++runs;
        first = k;
      }
    }
    if (n == N) {
      // The whole ring: a circle about the centroid, column 0 at angle 0.
      double sum = 0;
      for (int k = 0; k < N; ++k) sum += std::hypot(s.CP[k][r].X - gx, s.CP[k][r].Y - gy);
      const double f = sum / N;
      for (int t = 0; t < N; ++t) {
        const double a = 2 * std::numbers::pi * t / N;
        s.CP[t][r].X = static_cast<float>(gx + f * std::cos(a));
        s.CP[t][r].Y = static_cast<float>(gy + f * std::sin(a));
      }
    } else if (n > 1 && runs == 1) {
      int last = first;
      while (s.SP[Mod(last + 1, N)][r]) last = Mod(last + 1, N);
      const int L = Mod(last - first, N);
      const double fx = s.CP[first][r].X, fy = s.CP[first][r].Y;
      const double ex = s.CP[last][r].X, ey = s.CP[last][r].Y;
      // Even by count on the straight chord; the ends keep their places.
      for (int t = 1; t < L; ++t) {
        TVector3f& p = s.CP[Mod(first + t, N)][r];
        p.X = static_cast<float>(((L - t) * fx + t * ex) / L);
        p.Y = static_cast<float>(((L - t) * fy + t * ey) / L);
      }
    }
  }
  CloseSectionEdit(s, type);
}

}  // namespace tornex
