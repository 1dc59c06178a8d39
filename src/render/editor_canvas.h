#pragma once
// The ground of an editing view, laid down before anything is drawn on it: the
// tab's background picture stretched over the whole view (darkened inside the
// scene's shade polygon), or the scene's ground colour.

#include <QImage>
#include <QPolygon>

#include "views/view_scene.h"

namespace tornex {

// Sizes `view` to the scene and covers it. `background` is the tab's picture
// or null; it is drawn only when the scene shows it.
void PaintGround(QImage& view, const ViewScene& scene, const QImage* background);

// A profile view's ground alone: 255 x zoom pixels square, the background or
// white; returns the side.
int PrepareView(QImage& view, int zoom, const QImage* background);

// The same with the extrusion's section: `outline` is in pixels of the
// 512 x 512 kept picture (2 per level) when a background is shown, inside which
// the picture is darkened to 80 % (Darken80); without one the view is white and
// the outline, in view pixels, is filled grey (204, 204, 204).
int PrepareSectionView(QImage& view, int zoom, const QImage* background, const QPolygon& outline);

}  // namespace tornex
