#pragma once
// The Bitmap tab's view: one coloured cell per grid point, laid out like the
// sculpt map, each labelled with its view column and row, selected cells
// framed in blue. Sizes and cell places come from model/point_grid.h.

#include <QColor>
#include <QImage>

#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

// Redraws `view`, resized to PointGridViewSize. `buttonFace` is the ground
// between the cells (the window passes its palette's button colour). The
// edges the stitching type leaves open are marked with a red line outside
// the cells (a plane's four sides, a cylinder's top and bottom).
void DrawPointGrid(QImage& view, const TSPCtrlState& s, const QColor& buttonFace, StitchType type);

// The label's text colour for a cell of these levels: black on bright cells,
// white on dark ones.
QColor PointLabelColour(int lx, int ly, int lz);

}  // namespace tornex
