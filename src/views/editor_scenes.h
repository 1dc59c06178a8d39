#pragma once
// Each tab's editing view as a scene (view_scene.h), built from the sculpt
// state, what the tab's editor keeps beside it, the view parameters and the
// colours. The geometry is the editors' own (their view points, handle rows
// and columns at the step), so what is drawn is what a click picks.

#include "editors/bend.h"
#include "model/stitching.h"
#include "views/view_scene.h"

namespace tornex {

// 255 x Zoom square: the silhouette mirrored about the axis, the grid, the
// axis, the profile through the handle rows, the handles.
ViewScene LatheScene(const TSPCtrlState& s, const ViewParams& p, const ViewColours& c = {});

// 255 x Zoom square: the section's inside shaded (grey, or the background
// darkened), the grid, the coloured axes, the rings and spokes through the
// handles, the handles.
ViewScene ExtrusionScene(const TSPCtrlState& s, const ViewParams& p, const ViewColours& c = {});

// 255 x Zoom square: the band between the two curves, the grid, the band's
// edge, a rung per inner handle row, the handles of both curves.
ViewScene BendScene(const TSPCtrlState& s, BendColumns cols, const ViewParams& p, const ViewColours& c = {});

// The Bitmap tab (model/point_grid.h's layout; zoom, step and background do
// not apply): the open edges, one cell per point in its levels' colour, a
// frame around each selected cell, each cell's label.
ViewScene PointGridScene(const TSPCtrlState& s, StitchType type, const ViewColours& c = {});

// A cell label's colour for these levels: black on bright cells, white on dark ones.
Rgba PointLabelColour(int lx, int ly, int lz);

}  // namespace tornex
