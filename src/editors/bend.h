#pragma once
// The bend editor: the sculpt as a tube bent in the X-Z plane. Two curves, the
// grid columns A = 0 and B = HalfW, are edited side by side; every ring
// (row 1 .. GridH - 2) is spanned between its row's two curve points: centre
// K = (A + B) / 2, radius |A - K|, its diameter at angle atan2(A.z - K.z,
// A.x - K.x) in the X-Z plane and its other axis along Y. The editor owns no
// data: everything lives in TSPCtrlState, plus the column pair the caller keeps.
//
// View coordinates: a square of 255 * zoom pixels showing the X-Z plane with x
// mirrored: X = Round((127 - 127 x) * zoom), Y = ViewPos(z).

#include "editors/lathe.h"
#include "model/sculpt.h"

namespace tornex {

// The two curve columns. The caller owns the pair and takes a fresh one from
// ResetBendColumns whenever the aspect ratio changes; an operation handed a
// pair that does not fit the grid uses the fresh pair instead, so a stale pair
// can never reach outside the grid.
struct BendColumns {
  int A;
  int B;
  friend bool operator==(const BendColumns&, const BendColumns&) = default;
};
inline BendColumns ResetBendColumns(const GridSize& g) {
  return {0, g.HalfW};
}
// The pair itself when it fits the grid (two different columns in 0 .. GridW - 2),
// else ResetBendColumns(g).
BendColumns UsableBendColumns(BendColumns cols, const GridSize& g);

// Pixel position of grid point (column, row) in the bend view.
ViewPoint BendViewPoint(const TSPCtrlState& s, int column, int row, int zoom);

// --- Operations --------------------------------------------------------------
// None of them fails: results are clamped into the unit cube.

// Scans the handle rows from the highest down, column A before B; in each row
// the first handle hit is selected. Without shift, when the lowest hit was not
// selected before, every other handle is deselected (all of them on a miss).
// Copies CP into DP. Returns whether anything was hit.
bool BendPick(TSPCtrlState& s, BendColumns cols, int x, int y, bool shift, int zoom, int pointerSize,
              int lodStep, StitchType type);
// Selects the handles of both curves inside the rectangle (bounds inclusive);
// without shift the whole selection is cleared first. Copies CP into DP.
void BendRangeSelect(TSPCtrlState& s, BendColumns cols, int x0, int y0, int x1, int y1, bool shift, int zoom,
                     int lodStep, StitchType type);
// Moves the selected handles from their DP position: dx levels to the right of
// the view (smaller x), dy levels up the view (smaller z); grid > 0 snaps.
void BendDrag(TSPCtrlState& s, BendColumns cols, int dx, int dy, int grid, int lodStep, StitchType type);
// Turns the selected curve points about the centroid GP in the X-Z plane.
void BendRotate(TSPCtrlState& s, BendColumns cols, int degrees, StitchType type);
// Aligns the selected points of each curve on one vertical (same x) or
// horizontal (same z) line through that curve's mean; one point in each curve,
// both in one row, are aligned with each other.
void BendAlign(TSPCtrlState& s, BendColumns cols, bool vertical, StitchType type);
// Spaces the selected points of each curve evenly, by count, on the line from
// its first to its last selected point (needs three in that curve).
void BendEqualIntervals(TSPCtrlState& s, BendColumns cols, StitchType type);
// Gives the rows selected in both curves their mean width, each about its own
// midpoint (needs two such rows).
void BendSameWidth(TSPCtrlState& s, BendColumns cols, StitchType type);
// Selects exactly the handles of both curves.
void BendSelectAll(TSPCtrlState& s, BendColumns cols, int lodStep, StitchType type);
// Makes every ring a regular polygon of `corners` sides with the ring's radius
// as circumradius, in the ring's own plane. fromVertex
// puts a corner on A; otherwise the polygon is turned by half a side, mirrored
// through the centre and walked from column 16 mod N. A corner count outside
// 3 .. 8 does nothing.
void BendPolygon(TSPCtrlState& s, BendColumns cols, int corners, bool fromVertex, StitchType type);
// Moves the rings of the rows selected in either curve from their DP frame into
// their CP frame, keeping each ring's shape. The joined seam and a sphere's
// poles are left to SyncSeams; the other types' end rows are rings like the rest.
void BendRebuildRings(TSPCtrlState& s, BendColumns cols, StitchType type);

}  // namespace tornex
