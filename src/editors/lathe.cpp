/*
 * Shapes the sculpt through one profile, column 0, reading each of its points as a distance from
 * the Z axis and a height. The picking and selecting functions set flags in SP, sync the seams and
 * copy CP into DP, which becomes the reference for the edits that follow. The editing functions
 * change column 0 of CP in selected rows, then rebuild the other columns from their DP shape,
 * clamp the grid and sync the seams. DP must therefore stay untouched until the rings are rebuilt.
 */
#include "editors/lathe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tornex {

// Never negative, so a point that has crossed the axis still reads as a positive radius.
long double AxisDistance(const TVector3f& p) {
  const long double x = p.X, y = p.Y;
  return std::sqrt(x * x + y * y);
}

ViewPoint LatheViewPoint(const TSPCtrlState& s, int row, int zoom) {
  const TVector3f& p = s.CP[0][row];
  return {ViewPos(static_cast<double>(AxisDistance(p)), zoom), ViewPos(p.Z, zoom)};
}

namespace {

// Ring rebuild, clamp and seam sync: how every profile change ends.
void CloseProfileEdit(TSPCtrlState& s, StitchType type) {
  LatheRebuildRings(s, type);
  const GridSize g = GridOf(s);
  ClampGrid(s.CP, g);
  SyncSeams(s, type);
}

}  // namespace

// Scales each ring of a selected row by the ratio of column 0's new radius to its DP radius, which
// keeps a non-circular ring's shape. With radii 0.5 in DP and 0.25 in CP, a point at (0, 0.4) goes
// to (0, 0.2). The whole row takes column 0's Z.
void LatheRebuildRings(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  const int W = g.GridW, last = g.GridH - 1;
  const bool poles = HasPoles(type);
  if (poles)
    for (int pole : {0, last})
      if (s.SP[0][pole]) {
        s.CP[0][pole].X = 0;
        s.CP[0][pole].Y = 0;
      }
  // A joined last column is left to the seam sync: with W = 33 the loop fills columns 1 to 31,
  // otherwise 1 to 32.
  const int lastColumn = JoinsSeam(type) ? W - 2 : W - 1;
  for (int j = poles ? 1 : 0; j <= (poles ? last - 1 : last); ++j) {
    if (!s.SP[0][j]) continue;
    const long double gr = AxisDistance(s.DP[0][j]);
    const long double o = AxisDistance(s.CP[0][j]);
    const float z = s.CP[0][j].Z;
    for (int i = 1; i <= lastColumn; ++i) {
      TVector3f& p = s.CP[i][j];
      if (gr > 0) {
        p.X = static_cast<float>(s.DP[i][j].X / gr * o);
        p.Y = static_cast<float>(s.DP[i][j].Y / gr * o);
      } else {
        // A ring without a reference shape becomes a circle, column i at its own angle.
        const long double theta = 2.0L * std::numbers::pi_v<long double> * i / (W - 1);
        // With W = 33, column 8 lies a quarter turn round and column 32 is back at column 0's
        // angle.
        p.X = static_cast<float>(std::cos(theta) * o);
        p.Y = static_cast<float>(std::sin(theta) * o);
      }
      p.Z = z;
    }
  }
}

// Expects CP and DP of the row to be equally far from the axis, since it scales the CP point by a
// DP radius. From (0.3, 0.4) in both, radius 1 gives (0.6, 0.8). On the axis there is no direction
// to keep, so the point goes onto the X axis.
void SetProfileRadius(TSPCtrlState& s, int row, double radius) {
  TVector3f& p = s.CP[0][row];
  const long double b = AxisDistance(s.DP[0][row]);
  if (b > 0) {
    p.X = static_cast<float>(radius * p.X / b);
    p.Y = static_cast<float>(radius * p.Y / b);
  } else {
    p.X = static_cast<float>(radius);
    p.Y = 0;
  }
}

// The rows need not be adjacent: 3, 5 and 9 give Count 3, First 3, Last 9. An empty selection or a
// column out of range gives Count 0 and -1 for both ends.
SelectedRows SelectedProfileRows(const TSPCtrlState& s, int column) {
  const GridSize g = GridOf(s);
  SelectedRows r{0, -1, -1};
  if (column < 0 || column >= g.GridW) return r;
  for (int j = 0; j < g.GridH; ++j)
    if (s.SP[column][j]) {
      if (r.Count == 0) r.First = j;
      r.Last = j;
      ++r.Count;
    }
  return r;
}

bool LathePick(TSPCtrlState& s, int x, int y, bool shift, int zoom, int pointerSize, int lodStep,
               StitchType type) {
  const GridSize g = GridOf(s);
  const int step = HandleStep(lodStep);
  const int handles = LatheHandleCount(g, step);
  int hit = -1;
  bool wasSelected = false;
  // From the highest row down: of two overlapping handles the higher row wins.
  for (int k = handles - 1; k >= 0; --k) {
    const int j = k * step;
    if (HandleHit(LatheViewPoint(s, j, zoom), x, y, pointerSize)) {
      hit = j;
      wasSelected = s.SP[0][j] != 0;
      s.SP[0][j] = 1;
      break;
    }
  }
  // Pressing an already selected handle keeps the group, so it can be dragged together. After a
  // miss, hit is -1 and matches no row, so every handle is cleared.
  if (!shift && !wasSelected)
    for (int k = 0; k < handles; ++k)
      if (k * step != hit) s.SP[0][k * step] = 0;
  SyncSeams(s, type);
  CopyCPToDP(s);
  return hit >= 0;
}

void LatheRangeSelect(TSPCtrlState& s, int x0, int y0, int x1, int y1, bool shift, int zoom, int lodStep,
                      StitchType type) {
  const GridSize g = GridOf(s);
  if (!shift) ClearSelection(s.SP, g);
  const int step = HandleStep(lodStep);
  const int xl = std::min(x0, x1), xh = std::max(x0, x1);
  const int yl = std::min(y0, y1), yh = std::max(y0, y1);
  for (int k = 0; k < LatheHandleCount(g, step); ++k) {
    const ViewPoint v = LatheViewPoint(s, k * step, zoom);
    if (xl <= v.X && v.X <= xh && yl <= v.Y && v.Y <= yh) s.SP[0][k * step] = 1;
  }
  SyncSeams(s, type);
  CopyCPToDP(s);
}

void LatheDrag(TSPCtrlState& s, int dx, int dy, int grid, int lodStep, StitchType type) {
  const GridSize g = GridOf(s);
  const int step = HandleStep(lodStep);
  const double o = LevelsToCoord<double>(dx);
  const double dz = LevelsToCoord<double>(dy);
  for (int k = 0; k < LatheHandleCount(g, step); ++k) {
    const int j = k * step;
    if (!s.SP[0][j]) continue;
    // Starting from DP makes dx and dy totals since the reference was taken, so repeated calls do
    // not accumulate.
    const TVector3f& d = s.DP[0][j];
    TVector3f& p = s.CP[0][j];
    const long double m = AxisDistance(d);
    if (m > 0) {
      // Radius m + o along the reference direction; below zero it crosses the axis.
      p.X = static_cast<float>((m + o) * d.X / m);
      p.Y = static_cast<float>((m + o) * d.Y / m);
    } else {
      p.X = static_cast<float>(o);
      p.Y = 0;
    }
    p.Z = static_cast<float>(d.Z - dz);
  }
  // Snapping is idempotent, so once after the loop equals once per moved row.
  if (grid > 0) SnapSelected(s, grid);
  CloseProfileEdit(s, type);
}

void LatheRotate(TSPCtrlState& s, int degrees, StitchType type) {
  const GridSize g = GridOf(s);
  const long double u = AxisDistance(s.GP);
  const long double theta = degrees * std::numbers::pi_v<long double> / 180.0L;
  const long double c = std::cos(theta), sn = std::sin(theta);
  for (int i = 0; i < g.GridH; ++i) {
    if (!s.SP[0][i]) continue;
    const long double h = AxisDistance(s.DP[0][i]) - u;
    const long double d = static_cast<long double>(s.CP[0][i].Z) - s.GP.Z;
    SetProfileRadius(s, i, static_cast<double>(u + c * h - sn * d));
    s.CP[0][i].Z = static_cast<float>(sn * h + c * d + s.GP.Z);
  }
  CloseProfileEdit(s, type);
}

void LatheAlign(TSPCtrlState& s, bool vertical, StitchType type) {
  const GridSize g = GridOf(s);
  const double c = static_cast<double>(AxisDistance(s.GP));
  for (int i = 0; i < g.GridH; ++i) {
    if (!s.SP[0][i]) continue;
    if (vertical)
      SetProfileRadius(s, i, c);
    else
      s.CP[0][i].Z = s.GP.Z;
  }
  CloseProfileEdit(s, type);
}

void LatheEqualIntervals(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  const SelectedRows sel = SelectedProfileRows(s, 0);
  // The end rows keep their radius and height, so fewer than three rows leave nothing to space.
  if (sel.Count > 2) {
    const long double r0 = AxisDistance(s.CP[0][sel.First]);
    const long double r1 = AxisDistance(s.CP[0][sel.Last]);
    const long double z0 = s.CP[0][sel.First].Z;
    const long double z1 = s.CP[0][sel.Last].Z;
    const int o = sel.Count - 1;
    int t = 0;
    for (int j = sel.First; j <= sel.Last && j < g.GridH; ++j) {
      if (!s.SP[0][j]) continue;
      // Spacing goes by selection order, not row number: for rows 2, 3 and 7 with end radii 0.2
      // and 0.6, row 3 gets 0.4.
      SetProfileRadius(s, j, static_cast<double>((r0 * (o - t) + r1 * t) / o));
      s.CP[0][j].Z = static_cast<float>(((o - t) * z0 + t * z1) / o);
      ++t;
    }
  }
  CloseProfileEdit(s, type);
}

void LatheSelectAll(TSPCtrlState& s, int lodStep, StitchType type) {
  const GridSize g = GridOf(s);
  // Clears the whole grid first, so that flags on rows between handles do not survive.
  ClearSelection(s.SP, g);
  const int step = HandleStep(lodStep);
  for (int k = 0; k < LatheHandleCount(g, step); ++k) s.SP[0][k * step] = 1;
  SyncSeams(s, type);
  CopyCPToDP(s);
}

}  // namespace tornex
