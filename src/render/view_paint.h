#pragma once
// Drawing pieces shared by the editors' views and the preview's grid picture.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "model/sculpt.h"

namespace tornex {

// The pen colour of grid line or point n (kind 0 columns, 1 rows) as a QColor.
QColor IndexPenQColor(int n, int kind, const GridSize& g);

// The light grey (238, 238, 238) area that shows a shape's outline.
void FillSilhouette(QImage& view, const QPolygon& outline);

// Silver grid lines every "Grid" levels through the snapped positions and the
// axis; shared by the profile editors' views.
void DrawGridLines(QImage& view, int zoom, int grid);

// A handle marker: a square for even rows, a circle for odd ones, filled when selected.
void DrawHandle(QImage& view, int x, int y, int pointerSize, int index, bool selected, int kind, int capRows);

// A handle marker in any colour on an open painter.
void DrawMarker(QPainter& p, int x, int y, int pointerSize, const QColor& colour, bool selected, bool square);

}  // namespace tornex
