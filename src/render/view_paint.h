#pragma once
// Colours and points of the core as Qt's, for the views' painter and the preview's grid picture.

#include <QColor>
#include <QPolygon>
#include <vector>

#include "model/sculpt.h"
#include "views/view_scene.h"

namespace tornex {

// The pen colour of grid line or point n (kind 0 columns, 1 rows) as a QColor.
QColor IndexPenQColor(int n, int kind, const GridSize& g);

inline QColor ToQColor(Rgba c) {
  return QColor(c.R, c.G, c.B, c.A);
}
QPolygon ToQPolygon(const std::vector<ScenePoint>& points);

}  // namespace tornex
