#pragma once
// The extrusion tab's view: the section seen from below along the Z axis, its
// inside shaded, the coloured axes, the rings, the spokes and the handles.

#include <QImage>

#include "model/settings.h"
#include "tornex/plugin.h"

namespace tornex {

// Redraws `view` (resized to 255 x Zoom pixels square). `background` is null
// when the tab shows none.
void DrawExtrusionView(QImage& view, const TSPCtrlState& s, const Settings& settings,
                       const QImage* background);

}  // namespace tornex
