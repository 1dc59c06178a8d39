#pragma once
// The lathe tab's view: the shape's silhouette, the grid, the axis, the
// profile line and its handles.

#include <QColor>
#include <QImage>
#include <QPainter>

#include "model/settings.h"
#include "tornex/plugin.h"

namespace tornex {

// Redraws `view` (resized to 255 x Zoom pixels square). `background` is null
// when the tab shows none.
void DrawLatheView(QImage& view, const TSPCtrlState& s, const Settings& settings, const QImage* background);

// Silver grid lines every "Grid" levels through the snapped positions and the
// axis; shared by the profile editors' views.
void DrawGridLines(QImage& view, int zoom, int grid);

// A handle marker: a square for even rows, a circle for odd ones, filled when selected.
void DrawHandle(QImage& view, int x, int y, int pointerSize, int index, bool selected, int kind, int capRows);

// The marker itself, on a painter the caller keeps open: a square or a circle
// of half-size P around (x, y), filled with the pen colour when selected.
void DrawMarker(QPainter& p, int x, int y, int pointerSize, const QColor& colour, bool selected, bool square);

}  // namespace tornex
