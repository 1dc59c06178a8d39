#pragma once
// The extrusion tab's view: its scene (views/editor_scenes.h) painted.

#include <QImage>

#include "model/settings.h"
#include "tornex/plugin.h"

namespace tornex {

// Redraws `view` (resized to 255 x Zoom pixels square). `background` is null
// when the tab shows none.
void DrawExtrusionView(QImage& view, const TSPCtrlState& s, const Settings& settings,
                       const QImage* background);

}  // namespace tornex
