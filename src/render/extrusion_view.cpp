#include "render/extrusion_view.h"

#include "render/scene_painter.h"
#include "views/editor_scenes.h"

namespace tornex {

void DrawExtrusionView(QImage& view, const TSPCtrlState& s, const Settings& st, const QImage* background) {
  PaintScene(view, ExtrusionScene(s, ViewParamsOf(st, background != nullptr)), background);
}

}  // namespace tornex
