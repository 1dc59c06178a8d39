#pragma once
// The lathe editor: the sculpt as a solid of revolution about the Z axis.
// The profile is grid column 0 (profile point j = CP[0][j]); every other
// column of a row is that row's ring, rebuilt from its DP shape whenever the
// profile point moves. The editor owns no data; all state is TSPCtrlState.
//
// View coordinates: profile point j sits at (ViewPos(r_j), ViewPos(z_j)) in a
// square of 255 * zoom pixels, r_j its distance from the axis; the axis is the
// vertical line X = 127 * zoom and height grows downward.

#include "model/sculpt.h"

namespace tornex {

// --- Geometry shared by the drawing and the hit test -----------------------

// The level-of-detail step as the editors use it: 1, 2 or 4; anything below 1
// counts as 1 so that a bad value can never divide by zero.
inline int HandleStep(int lodStep) {
  return lodStep < 1 ? 1 : lodStep;
}
// Number of handle rows at the step: rows k * step for k = 0 .. (GridH - 1) / step.
inline int LatheHandleCount(const GridSize& g, int lodStep) {
  return (g.GridH - 1) / HandleStep(lodStep) + 1;
}
inline int LatheHandleRow(int k, int lodStep) {
  return k * HandleStep(lodStep);
}

// Distance of a point's (x, y) from the Z axis, in extended precision.
long double AxisDistance(const TVector3f& p);

struct ViewPoint {
  int X;
  int Y;
  friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};
// Pixel position of profile point `row` in the lathe view.
ViewPoint LatheViewPoint(const TSPCtrlState& s, int row, int zoom);
// True when (x, y) lies in the square of half-size pointerSize around h (bounds inclusive).
inline bool HandleHit(ViewPoint h, int x, int y, int pointerSize) {
  return h.X - pointerSize <= x && x <= h.X + pointerSize && h.Y - pointerSize <= y && y <= h.Y + pointerSize;
}

// --- Operations --------------------------------------------------------------
// None of them fails: results are clamped into the unit cube.

// Picks the highest handle row under (x, y). Without shift a hit on an
// unselected handle (or a miss) deselects the other handle rows; a hit on a
// selected one keeps the group. Copies CP into DP. Returns whether a row was hit.
bool LathePick(TSPCtrlState& s, int x, int y, bool shift, int zoom, int pointerSize, int lodStep,
               StitchType type);
// Selects the handle rows inside the rectangle (bounds inclusive); without
// shift the whole selection is cleared first. Copies CP into DP.
void LatheRangeSelect(TSPCtrlState& s, int x0, int y0, int x1, int y1, bool shift, int zoom, int lodStep,
                      StitchType type);
// Moves the selected handle rows' profile points from their DP position by dx
// levels of radius and dy levels up the screen (smaller z); grid > 0 snaps.
void LatheDrag(TSPCtrlState& s, int dx, int dy, int grid, int lodStep, StitchType type);
// Turns the selected profile points about the centroid GP in the radius-height plane.
void LatheRotate(TSPCtrlState& s, int degrees, StitchType type);
// Puts the selected profile points on one vertical (same radius) or horizontal
// (same height) line through the centroid.
void LatheAlign(TSPCtrlState& s, bool vertical, StitchType type);
// Spaces the selected profile points evenly, by count, on the line from the
// first to the last selected one (needs at least three).
void LatheEqualIntervals(TSPCtrlState& s, StitchType type);
// Selects exactly the handle rows.
void LatheSelectAll(TSPCtrlState& s, int lodStep, StitchType type);
// Rebuilds the rings of the selected rows from their DP shape at the new radius.
// On a sphere the end rows are poles: selected ones are pinned to the axis and
// spread by SyncSeams; on the other types they are rings like the rest, and a
// plane's last column, which no seam joins, is rebuilt too.
void LatheRebuildRings(TSPCtrlState& s, StitchType type);
// Sets the radius of profile point `row` along its DP direction (r < 0 crosses the axis).
void SetProfileRadius(TSPCtrlState& s, int row, double radius);

struct SelectedRows {
  int Count;
  int First;  // -1 when none
  int Last;   // -1 when none
  friend bool operator==(const SelectedRows&, const SelectedRows&) = default;
};
SelectedRows SelectedProfileRows(const TSPCtrlState& s, int column);

// --- Whole-shape commands shared with the other tabs ---------------------------

// Twists rows first+1 .. last progressively about the Z axis and turns every
// row above `last` rigidly with the last step; rows up to `first` stay.
void TwistRows(TSPCtrlState& s, int first, int last, double degrees, StitchType type);
// Half turn about the Y axis with both index directions reversed.
void LatheFlip(TSPCtrlState& s, StitchType type);
// Chamfers the two cap corners (rows CapRows and GridH - CapRows - 1).
void LatheBevel(TSPCtrlState& s, StitchType type);
// Replaces the profile by a preset: 0 ball, 1 cap, 2 cone; any other kind does nothing.
void LatheBallShape(TSPCtrlState& s, int kind, StitchType type);

}  // namespace tornex
