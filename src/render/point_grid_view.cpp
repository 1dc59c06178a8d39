#include "render/point_grid_view.h"

#include "render/scene_painter.h"
#include "views/editor_scenes.h"

namespace tornex {

void DrawPointGrid(QImage& view, const TSPCtrlState& s, const QColor& buttonFace, StitchType type) {
  ViewColours colours;
  colours.ButtonFace = {uint8_t(buttonFace.red()), uint8_t(buttonFace.green()), uint8_t(buttonFace.blue())};
  PaintScene(view, PointGridScene(s, type, colours), nullptr);
}

}  // namespace tornex
