#pragma once
// The Bitmap tab's view: its scene (views/editor_scenes.h) painted.

#include <QColor>
#include <QImage>

#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

// Redraws `view`, resized to PointGridViewSize. `buttonFace` is the ground
// between the cells (the window passes its palette's button colour).
void DrawPointGrid(QImage& view, const TSPCtrlState& s, const QColor& buttonFace, StitchType type);

}  // namespace tornex
