#pragma once
// Paints an editing view's scene (views/view_scene.h) into a picture with
// QPainter: the one painter of every tab's view.

#include <QImage>

#include "views/view_scene.h"

namespace tornex {

// Resizes `view` to the scene and paints it. `background` is the tab's
// picture, kept at kBackgroundSize square, or null; the scene says whether it shows.
void PaintScene(QImage& view, const ViewScene& scene, const QImage* background);

}  // namespace tornex
