#pragma once
// Rebuilding the whole grid from what one editor's text file holds: the lathe
// profile (column 0), the extrusion section (rows 0 .. CapRows) or the two bend
// curves (columns 0 and HalfW). Each expects the rest of the grid to hold the
// initial shape, as the template loader leaves it.

#include "model/sculpt.h"

namespace tornex {

// Poles from column 0; every ring scaled to its profile point's radius
// (the initial rings are circles, so the result is a solid of revolution).
void BuildLatheFromProfile(TControlPoints& cp, const GridSize& g);
// Top cap mirrors the section rows; every wall row copies the outline's x, y.
void BuildExtrusionFromSection(TControlPoints& cp, const GridSize& g);
// Every ring is the circle on the diameter between the two curve points of its
// row, standing upright on the X-Z plane.
void BuildBendFromCurves(TControlPoints& cp, const GridSize& g);

}  // namespace tornex
