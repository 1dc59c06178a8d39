#pragma once
// The bend tab's view: its scene (views/editor_scenes.h) painted.

#include <QImage>

#include "editors/bend.h"
#include "model/settings.h"
#include "tornex/plugin.h"

namespace tornex {

// Redraws `view` (resized to 255 x Zoom pixels square). `background` is null
// when the tab shows none; `cols` is the caller's pair of curve columns.
void DrawBendView(QImage& view, const TSPCtrlState& s, const Settings& settings, const QImage* background,
                  BendColumns cols);

}  // namespace tornex
