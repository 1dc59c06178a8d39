#pragma once
// The lathe tab's view: the shape's silhouette, the grid, the axis, the
// profile line and its handles.

#include <QColor>
#include <QImage>
#include <QPainter>

#include "model/settings.h"
#include "render/view_paint.h"
#include "tornex/plugin.h"

namespace tornex {

// Redraws `view` (resized to 255 x Zoom pixels square). `background` is null
// when the tab shows none.
void DrawLatheView(QImage& view, const TSPCtrlState& s, const Settings& settings, const QImage* background);

}  // namespace tornex
