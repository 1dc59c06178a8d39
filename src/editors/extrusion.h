#pragma once
// The extrusion editor: the sculpt as a cross-section pushed along the Z axis.
// The section is the bottom cap: rows 0 .. CapRows of every column, row 0 the
// centre and row CapRows the outline. The top cap row GridH - 1 - i follows
// section row i, and every wall row follows the outline, column by column;
// ExtrusionPropagate keeps them in step by comparing CP with DP.
//
// View coordinates: the section is seen from below, point (x, y) at
// (Round(InvLevel(x) * zoom), Round(InvLevel(y) * zoom)); X grows to the left
// and Y upward, the view's centre (127 * zoom, 127 * zoom) is the Z axis.

#include "editors/lathe.h"
#include "model/sculpt.h"

namespace tornex {

// --- Geometry shared by the drawing and the hit test -----------------------

// Handle rows are k * step <= CapRows (k = 0 .. count - 1); when CapRows is not
// a multiple of the step the outline has no handles.
inline int ExtrusionHandleRowCount(const GridSize& g, int lodStep) {
  return g.CapRows / HandleStep(lodStep) + 1;
}
// Handle columns are m * step, m = 0 .. count - 1; the last is the seam column.
inline int ExtrusionHandleColumnCount(const GridSize& g, int lodStep) {
  return (g.GridW - 1) / HandleStep(lodStep) + 1;
}

// Pixel position of section point CP[column][row] in the extrusion view.
ViewPoint ExtrusionViewPoint(const TSPCtrlState& s, int column, int row, int zoom);

// The symmetry modes of ExtrusionDrag.
enum ExtrusionSymmetry : int {
  kSymmetryNone = 0,
  kSymmetryMirror = 1,    // across the view's vertical axis
  kSymmetryRotation = 2,  // half turn about the centre
  kSymmetryFour = 3,      // both, the symmetry of a rectangle
};

// --- Operations --------------------------------------------------------------
// None of them fails: results are clamped into the unit cube.

// Scans the handle rows from the centre outward and selects the first handle
// hit in each row. Without shift, a last hit that was not already selected (or
// no hit at all) clears every other handle's flag. Copies CP into DP.
bool ExtrusionPick(TSPCtrlState& s, int x, int y, bool shift, int zoom, int pointerSize, int lodStep,
                   StitchType type);
// Selects the handles inside the rectangle (bounds inclusive); without shift
// the whole selection is cleared first. Copies CP into DP.
void ExtrusionRangeSelect(TSPCtrlState& s, int x0, int y0, int x1, int y1, bool shift, int zoom, int lodStep,
                          StitchType type);
// Selects exactly the handles. Copies CP into DP.
void ExtrusionSelectAll(TSPCtrlState& s, int lodStep, StitchType type);
// Moves every selected section point from DP by dx levels to the left of the
// view and dy levels up; grid > 0 snaps; `symmetry` (0..3) moves the unselected
// partner points with them.
void ExtrusionDrag(TSPCtrlState& s, int dx, int dy, int grid, int symmetry, StitchType type);
// Turns the selected section points about the centroid GP (clockwise on the
// screen for a positive angle).
void ExtrusionRotate(TSPCtrlState& s, int degrees, StitchType type);
// Puts the selected section points on one vertical (x = GP.x) or horizontal
// (y = GP.y) line of the view.
void ExtrusionAlign(TSPCtrlState& s, bool vertical, StitchType type);
// Per section ring: a wholly selected ring becomes a circle about GP; one
// unbroken selected run is spaced evenly on the chord between its ends;
// anything else is left alone.
void ExtrusionEqualIntervals(TSPCtrlState& s, StitchType type);

// Carries every section change (CP against DP) to the top cap and the wall,
// and, on a sphere, pins a moved centre or far pole onto the axis (the other
// types' end rows are rings whose points move freely).
void ExtrusionPropagate(TSPCtrlState& s, StitchType type);
// Gives DP[tc][tr] the turn about the Z axis and the scaling from it that
// DP[sc][sr] underwent to become CP[sc][sr], and stores it in CP[tc][tr] (x, y only).
void TransferChange(TSPCtrlState& s, int sc, int sr, int tc, int tr);

}  // namespace tornex
