/*
 * Reshapes a sculpt by moving the points of two opposite grid columns and letting each affected
 * row's ring follow them. Picking and selecting set SP and copy CP into DP, which then serves as
 * the reference. The editing calls change the curve points in CP and end in CloseBendEdit, where a
 * ring is carried from its DP frame to its CP frame. DP must therefore still hold the matching
 * curves and rings from before the edit. The polygon command is the exception: it writes whole
 * rings itself, whatever is selected.
 */
#include "editors/bend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numeric.h"
#include "editors/extrusion_shapes.h"

namespace tornex {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// A ring's frame: centre K (single floats, as stored points are), radius and
// the direction (cos, sin) of the diameter A-B in the X-Z plane. Double
// precision throughout: the results are stored as single floats, and the
// ring rebuild runs on every mouse move of a drag.
struct RingFrame {
  TVector3f K;
  double Rho;
  double Cos;
  double Sin;
};

// The direction points from K to A, so angle 0 of a ring is its A point. With A = (1, 0, 0) and B
// = (-1, 0, 0) this gives K = 0, Rho = 1, Cos = 1 and Sin = 0. Swapping A and B turns the frame by
// half a circle.
RingFrame FrameOf(const TVector3f& A, const TVector3f& B) {
  RingFrame f;
  f.K = {static_cast<float>((double(A.X) + B.X) / 2), static_cast<float>((double(A.Y) + B.Y) / 2),
         static_cast<float>((double(A.Z) + B.Z) / 2)};
  const double dx = double(A.X) - f.K.X, dy = double(A.Y) - f.K.Y, dz = double(A.Z) - f.K.Z;
  // cos and sin of atan2(dz, dx) without the trigonometry; only a diameter
  // without an X-Z part needs atan2's own conventions for signed zeros.
  const double r = std::sqrt(dx * dx + dz * dz);
  // Curves normally lie in y = 0, and then the radius is r exactly.
  f.Rho = dy == 0 ? r : std::sqrt(dx * dx + dy * dy + dz * dz);
  if (r > 0) {
    f.Cos = dx / r;
    f.Sin = dz / r;
  } else {
    const double phi = std::atan2(dz, dx);
    f.Cos = std::cos(phi);
    f.Sin = std::sin(phi);
  }
  return f;
}

// Ring rebuild, clamp and seam sync: how every curve change ends.
void CloseBendEdit(TSPCtrlState& s, BendColumns cols, StitchType type) {
  // The order matters. Rebuilt rings can leave the unit cube, so the clamp follows, and the
  // rebuild skips a joined seam column and a sphere's poles, so the sync comes last and copies
  // points that are already clamped.
  BendRebuildRings(s, cols, type);
  ClampGrid(s.CP, GridOf(s));
  SyncSeams(s, type);
}

// The corners may come in either order, since a rubber band can be dragged in any direction.
bool InRect(ViewPoint v, int x0, int y0, int x1, int y1) {
  return std::min(x0, x1) <= v.X && v.X <= std::max(x0, x1) && std::min(y0, y1) <= v.Y &&
         v.Y <= std::max(y0, y1);
}

}  // namespace

BendColumns UsableBendColumns(BendColumns cols, const GridSize& g) {
  // The limit is GridW - 2 because column GridW - 1 is the seam column, which may only repeat
  // column 0. With GridW = 33, columns 0 to 31 pass.
  const auto fits = [&](int c) { return c >= 0 && c <= g.GridW - 2; };
  if (fits(cols.A) && fits(cols.B) && cols.A != cols.B) return cols;
  return ResetBendColumns(g);
}

ViewPoint BendViewPoint(const TSPCtrlState& s, int column, int row, int zoom) {
  const TVector3f& p = s.CP[column][row];
  const long double x = InvLevelOf<long double>(p.X) * zoom;
  return {static_cast<int>(std::lrint(x)), ViewPos(p.Z, zoom)};
}

void BendRebuildRings(TSPCtrlState& s, BendColumns cols, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  const int N = g.GridW - 1;
  const bool poles = HasPoles(type);
  // A plane's last column is a point of its own, at the angle that closes the ring.
  const int columns = JoinsSeam(type) ? N : N + 1;
  for (int j = poles ? 1 : 0; j <= (poles ? g.GridH - 2 : g.GridH - 1); ++j) {
    // One selected end is enough, as moving either curve point changes the ring's centre, radius
    // and angle. Rows with neither end selected keep their CP points.
    if (!s.SP[c.A][j] && !s.SP[c.B][j]) continue;
    const RingFrame now = FrameOf(s.CP[c.A][j], s.CP[c.B][j]);
    // Both frames are taken before the row is written, because the loops below also overwrite
    // columns A and B in CP.
    const RingFrame ref = FrameOf(s.DP[c.A][j], s.DP[c.B][j]);
    // U runs along the diameter towards A, S along Y, and R across the diameter in the X-Z plane.
    // The frame's rotation turns U and R back into X and Z.
    auto place = [&](int t, double U, double S, double R) {
      s.CP[t][j] = {static_cast<float>(now.K.X + now.Cos * U - now.Sin * R), static_cast<float>(now.K.Y + S),
                    static_cast<float>(now.K.Z + now.Sin * U + now.Cos * R)};
    };
    if (ref.Rho <= 0) {
      // No reference shape to keep: the circle on the diameter A-B.
      for (int t = 0; t < columns; ++t) {
        // Column 0 lands on A at angle 0 and column N / 2 on B at half a turn. Where the seam is
        // not joined, t = N reaches the full turn and closes the ring.
        const double theta = 2.0 * std::numbers::pi * t / N;
        place(t, now.Rho * std::cos(theta), now.Rho * std::sin(theta), 0.0);
      }
      continue;
    }
    // Each reference point in the reference frame, scaled by rho / rho0.
    const double scale = now.Rho / ref.Rho;
    const double c0 = scale * ref.Cos, s0 = scale * ref.Sin;
    for (int t = 0; t < columns; ++t) {
      const TVector3f& q = s.DP[t][j];
      const double dx = double(q.X) - ref.K.X, dz = double(q.Z) - ref.K.Z;
      // The arguments undo the reference rotation and scale in one go. If A moves from x = 1 to
      // 0.5 while B stays at -1, K.X becomes -0.25 and the scale 0.75, so a point at (0, 1, 0)
      // goes to (-0.25, 0.75, 0). A radius of 0 collapses the ring in CP only; DP keeps its shape
      // for the next move of the drag.
      place(t, c0 * dx + s0 * dz, scale * (double(q.Y) - ref.K.Y), c0 * dz - s0 * dx);
    }
  }
}

bool BendPick(TSPCtrlState& s, BendColumns cols, int x, int y, bool shift, int zoom, int pointerSize,
              int lodStep, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  const int step = HandleStep(lodStep);
  const int handles = LatheHandleCount(g, step);
  int hitColumn = -1, hitRow = -1;
  bool wasSelected = false;
  // Every row's first hit is taken; the lowest row hit decides the rest.
  for (int k = handles - 1; k >= 0; --k) {
    const int j = k * step;
    for (int col : {c.A, c.B}) {
      if (!HandleHit(BendViewPoint(s, col, j, zoom), x, y, pointerSize)) continue;
      hitColumn = col;
      hitRow = j;
      // Read before the cell is set, or every hit would look selected already. Later passes
      // overwrite it, so the value left belongs to the lowest row hit.
      wasSelected = s.SP[col][j] != 0;
      s.SP[col][j] = 1;
      break;
    }
  }
  // Pressing a handle that was already selected keeps the selection, so a group can be dragged by
  // one of its members. Otherwise hits in higher rows are dropped again: with rows 8 and 4 both
  // under the pointer, only row 4 stays. On a miss the hit indices are -1, match nothing, and
  // everything is cleared.
  if (!shift && !wasSelected)
    for (int k = 0; k < handles; ++k)
      for (int col : {c.A, c.B})
        if (!(col == hitColumn && k * step == hitRow)) s.SP[col][k * step] = 0;
  SyncSeams(s, type);
  // Fixes the positions that a following drag measures from.
  CopyCPToDP(s);
  return hitRow >= 0;
}

void BendRangeSelect(TSPCtrlState& s, BendColumns cols, int x0, int y0, int x1, int y1, bool shift, int zoom,
                     int lodStep, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  if (!shift) ClearSelection(s.SP, g);
  const int step = HandleStep(lodStep);
  for (int k = 0; k < LatheHandleCount(g, step); ++k)
    for (int col : {c.A, c.B})
      if (InRect(BendViewPoint(s, col, k * step, zoom), x0, y0, x1, y1)) s.SP[col][k * step] = 1;
  SyncSeams(s, type);
  CopyCPToDP(s);
}

void BendSelectAll(TSPCtrlState& s, BendColumns cols, int lodStep, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  ClearSelection(s.SP, g);
  const int step = HandleStep(lodStep);
  for (int k = 0; k < LatheHandleCount(g, step); ++k) {
    s.SP[c.A][k * step] = 1;
    s.SP[c.B][k * step] = 1;
  }
  SyncSeams(s, type);
  CopyCPToDP(s);
}

void BendDrag(TSPCtrlState& s, BendColumns cols, int dx, int dy, int grid, int lodStep, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  const int step = HandleStep(lodStep);
  // The offsets are totals since DP was set, not steps since the last call. Each call starts again
  // from DP, so neither rounding nor snapping builds up during a drag.
  const double ox = LevelsToCoord<double>(dx), oz = LevelsToCoord<double>(dy);
  for (int k = 0; k < LatheHandleCount(g, step); ++k) {
    const int j = k * step;
    for (int col : {c.A, c.B}) {
      if (!s.SP[col][j]) continue;
      // x is mirrored in the view, so the point follows the pointer.
      s.CP[col][j].X = static_cast<float>(s.DP[col][j].X - ox);
      s.CP[col][j].Z = static_cast<float>(s.DP[col][j].Z - oz);
    }
  }
  // Snapping is idempotent, so once after the loop equals once per moved point.
  if (grid > 0) SnapSelected(s, grid);
  CloseBendEdit(s, c, type);
}

void BendRotate(TSPCtrlState& s, BendColumns cols, int degrees, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  const long double theta = degrees * kPi / 180.0L;
  const long double cs = std::cos(theta), sn = std::sin(theta);
  const long double gx = s.GP.X, gz = s.GP.Z;
  for (int j = 0; j < g.GridH; ++j)
    for (int col : {c.A, c.B}) {
      if (!s.SP[col][j]) continue;
      TVector3f& p = s.CP[col][j];
      // Both offsets are taken before p changes, since the new Z needs the old X. At 90 degrees
      // about a centroid at the origin, (1, 0, 0) goes to (0, 0, 1).
      const long double x = p.X - gx, z = p.Z - gz;
      p.X = static_cast<float>(gx + cs * x - sn * z);
      p.Z = static_cast<float>(sn * x + cs * z + gz);
    }
  CloseBendEdit(s, c, type);
}

void BendAlign(TSPCtrlState& s, BendColumns cols, bool vertical, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  int lastRow[2] = {-1, -1};
  int counts[2] = {0, 0};
  const int columns[2] = {c.A, c.B};
  for (int side = 0; side < 2; ++side) {
    const int col = columns[side];
    double sx = 0, sz = 0;
    for (int j = 0; j < g.GridH; ++j)
      if (s.SP[col][j]) {
        sx += s.CP[col][j].X;
        sz += s.CP[col][j].Z;
        ++counts[side];
        lastRow[side] = j;
      }
    // Each curve has its own mean, so aligning both does not pull them onto one line. Selected z
    // values 0.2 and 0.4 in one curve both become 0.3.
    if (counts[side] <= 1) continue;
    const float mean = static_cast<float>((vertical ? sx : sz) / counts[side]);
    for (int j = 0; j < g.GridH; ++j)
      if (s.SP[col][j]) (vertical ? s.CP[col][j].X : s.CP[col][j].Z) = mean;
  }
  // With a count of 1, lastRow is that curve's only selected row. Aligning the pair vertically
  // gives both ends one x, which turns the ring's diameter along Z.
  if (counts[0] == 1 && counts[1] == 1 && lastRow[0] == lastRow[1]) {
    const int j = lastRow[0];
    TVector3f& a = s.CP[c.A][j];
    TVector3f& b = s.CP[c.B][j];
    if (vertical)
      a.X = b.X = static_cast<float>((double(a.X) + b.X) / 2);
    else
      a.Z = b.Z = static_cast<float>((double(a.Z) + b.Z) / 2);
  }
  CloseBendEdit(s, c, type);
}

void BendEqualIntervals(TSPCtrlState& s, BendColumns cols, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  for (int col : {c.A, c.B}) {
    const SelectedRows sel = SelectedProfileRows(s, col);
    if (sel.Count <= 2) continue;
    // The end points are read first because the loop rewrites them too.
    const double x0 = s.CP[col][sel.First].X, x1 = s.CP[col][sel.Last].X;
    const double z0 = s.CP[col][sel.First].Z, z1 = s.CP[col][sel.Last].Z;
    const int o = sel.Count - 1;
    int t = 0;
    for (int j = sel.First; j <= sel.Last; ++j) {
      // Unselected rows are passed over without advancing t. With rows 2, 5 and 6 selected and x
      // running from 0 to 1, row 5 gets 0.5 although it is not halfway by row number.
      if (!s.SP[col][j]) continue;
      s.CP[col][j].X = static_cast<float>(((o - t) * x0 + t * x1) / o);
      s.CP[col][j].Z = static_cast<float>(((o - t) * z0 + t * z1) / o);
      ++t;
    }
  }
  CloseBendEdit(s, c, type);
}

void BendSameWidth(TSPCtrlState& s, BendColumns cols, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  // Width is measured in the X-Z plane only; y is neither read nor changed by this command.
  auto width = [&](int j) {
    const double dx = double(s.CP[c.A][j].X) - s.CP[c.B][j].X;
    const double dz = double(s.CP[c.A][j].Z) - s.CP[c.B][j].Z;
    return std::sqrt(dx * dx + dz * dz);
  };
  auto both = [&](int j) { return s.SP[c.A][j] && s.SP[c.B][j]; };
  int n = 0;
  double sum = 0;
  for (int j = 1; j <= g.GridH - 2; ++j)
    if (both(j)) {
      sum += width(j);
      ++n;
    }
  if (n > 1) {
    const double l = sum / n;
    for (int j = 1; j <= g.GridH - 2; ++j) {
      if (!both(j)) continue;
      const double w = width(j);
      // Two points at one spot give no direction to widen along, so such a row stays as it is,
      // though its 0 counts in the mean.
      if (!(w > 0)) continue;
      TVector3f& a = s.CP[c.A][j];
      TVector3f& b = s.CP[c.B][j];
      const double hx = (double(a.X) + b.X) / 2, hz = (double(a.Z) + b.Z) / 2;
      for (TVector3f* p : {&a, &b}) {
        // Each end lies w / 2 from the midpoint and is moved to l / 2. Widths of 1.0 and 0.5 give
        // l = 0.75, so the ends settle 0.375 from their midpoints.
        p->X = static_cast<float>(hx + l * (p->X - hx) / w);
        p->Z = static_cast<float>(hz + l * (p->Z - hz) / w);
      }
    }
  }
  CloseBendEdit(s, c, type);
}

void BendPolygon(TSPCtrlState& s, BendColumns cols, int corners, bool fromVertex, StitchType type) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  if (corners < 3 || corners > 8) return;
  const int a = corners;
  const int N = g.GridW - 1, last = g.GridH - 1;
  // A sphere's end rows are poles; on the other types they are rings and take the polygon too.
  const bool poles = HasPoles(type);
  // Gathers each pole row onto its column 0 point, since the ring loop below leaves these rows
  // out.
  if (poles)
    for (int i = 1; i <= N; ++i) {
      s.CP[i][0] = s.CP[0][0];
      s.CP[i][last] = s.CP[0][last];
    }
  // Starting at a corner, column 0 gets angle 0 and so stays on A. In the other case a square's
  // first corner, at 45 degrees, is mirrored to 225 and given to column 16, which is halfway round
  // when N is 32.
  const int o = fromVertex ? 0 : 16;
  const long double alpha = fromVertex ? 0.0L : kPi / a;
  const long double sigma = fromVertex ? 1.0L : -1.0L;
  for (int j = poles ? 1 : 0; j <= (poles ? last - 1 : last); ++j) {
    // The frame is read before the walk rewrites the curve columns.
    const RingFrame f = FrameOf(s.CP[c.A][j], s.CP[c.B][j]);
    const long double cphi = f.Cos, sphi = f.Sin;
    int n = 0;
    for (int k = 0; k < a; ++k) {
      const int w = PolygonSideCount(N, a, k);
      const long double t0 = alpha + 2.0L * kPi * k / a, t1 = alpha + 2.0L * kPi * (k + 1) / a;
      const long double x0 = f.Rho * std::cos(t0), x1 = f.Rho * std::cos(t1);
      const long double y0 = f.Rho * std::sin(t0), y1 = f.Rho * std::sin(t1);
      // v stops short of w because the next side begins with that corner. Points between corners
      // are blended linearly, so sides are straight: halfway from (1, 0) to (0, 1) is (0.5, 0.5),
      // inside the circle.
      for (int v = 0; v < w; ++v, ++n) {
        const long double p = ((w - v) * x0 + v * x1) / w;
        const long double q = ((w - v) * y0 + v * y1) / w;
        s.CP[Mod(o + n, N)][j] = {static_cast<float>(f.K.X + sigma * cphi * p),
                                  static_cast<float>(f.K.Y + sigma * q),
                                  static_cast<float>(f.K.Z + sigma * sphi * p)};
      }
    }
    s.CP[N][j] = s.CP[0][j];
  }
  // CloseBendEdit is not used here: its ring rebuild would overwrite the polygons of selected rows
  // with the shapes still held in DP.
  ClampGrid(s.CP, g);
  SyncSeams(s, type);
}

}  // namespace tornex
