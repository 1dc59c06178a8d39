#pragma once
// The preview's generated grid picture: white, with the grid lines in their
// index colours, the cap row in pink and the column/row labels, 16 pixels per
// grid cell, so a user sees where each cell of the sculpt map lies.

#include <QImage>

#include "model/sculpt.h"

namespace tornex {

// TexW x TexH, row 0 at the top, opaque.
QImage MakeGridPicture(const GridSize& g);

// The picture as texture rows: RGBA, 8 bits per sample, row 0 at the bottom
// (so texture coordinate v = 1 is the picture's top row).
QImage ToTextureImage(const QImage& picture);

}  // namespace tornex
