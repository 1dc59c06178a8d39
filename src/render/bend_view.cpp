#include "render/bend_view.h"

#include "render/scene_painter.h"
#include "views/editor_scenes.h"

namespace tornex {

void DrawBendView(QImage& view, const TSPCtrlState& s, const Settings& st, const QImage* background,
                  BendColumns cols) {
  PaintScene(view, BendScene(s, cols, ViewParamsOf(st, background != nullptr)), background);
}

}  // namespace tornex
