#pragma once
// Whole-section commands of the extrusion editor: the regular polygons, the
// rebuild of the inner rings from the outline, and the pillow.

#include "model/sculpt.h"

namespace tornex {

// --- Regular polygons ---------------------------------------------------------

// How many of N ring points lie on side `side` of a regular polygon with
// `sides` corners (N = 4, 8, ..., 256; sides 3..8). The counts of one polygon
// add up to N; a side with the count 0 gets no point. Anything outside the
// table gives 0.
int PolygonSideCount(int ringPoints, int sides, int side);

// Lays every section ring 1 .. CapRows onto a regular polygon whose
// circumradius is the ring's distance at its start column. fromVertex puts a
// corner at column 0 on the +X axis; otherwise the polygon is turned by half a
// side, mirrored through the centre and walked from column 16 mod N. The top
// cap and the wall follow. A corner count outside 3..8 does nothing.
void ExtrusionPolygon(TSPCtrlState& s, int corners, bool fromVertex, StitchType type);

// --- Rebuilding the inner rings -------------------------------------------------

struct SectionPoint {
  double x = 0, y = 0;
};

// True when the segments p0p1 and q0q1 cross properly; touching or collinear
// segments do not cross.
bool SegmentsCross(SectionPoint p0, SectionPoint p1, SectionPoint q0, SectionPoint q1);

// The scratch table of ExtrusionOptimize: section point P[column][ring] and
// whether it is known yet. A pending point holds the centre (0, 0), so the
// ring edges that touch it never count as crossings.
struct OptimizeTable {
  int N = 0;                        // ring points
  int C = 0;                        // outline ring
  SectionPoint P[kGridMax - 1][9];  // rings 0 .. CapRows, at most 8
  bool known[kGridMax - 1][9];
};

// True when the segment from the centre to P[column][ring] crosses no edge of
// that ring.
bool RayClear(const OptimizeTable& t, int column, int ring);

// Rebuilds section rings 1 .. CapRows - 1 from the outline: every column whose
// ray from the centre stays inside the outline gets its inner points evenly on
// that ray; the others take theirs from their neighbours, ring by ring inward.
// A convex (or star-shaped) outline gives rings scaled by r / CapRows.
void ExtrusionOptimize(TSPCtrlState& s, StitchType type);

// --- The pillow ------------------------------------------------------------------

struct Parabola {
  double A = 0, B = 0;  // z = A x^2 + B
};
// The parabola z = A x^2 + B through (x2, z2) and (x4, z4); a degenerate fit,
// or one whose apex lies above z = 0, gives the flat line z = z4.
Parabola FitParabola(double x2, double z2, double x4, double z4);

// Makes the 33 x 33 grid a pillow whose lower and upper seams lie flat in the
// plane y = 0. Any other grid size is left alone.
void ExtrusionCushion(TSPCtrlState& s, StitchType type);

}  // namespace tornex
