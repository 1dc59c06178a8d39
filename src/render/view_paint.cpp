#include "render/view_paint.h"

namespace tornex {

QColor IndexPenQColor(int n, int kind, const GridSize& g) {
  const Rgb c = IndexPenColor(n, kind, g);
  return QColor(c.R, c.G, c.B);
}

QPolygon ToQPolygon(const std::vector<ScenePoint>& points) {
  QPolygon polygon;
  polygon.reserve(qsizetype(points.size()));
  for (const ScenePoint& q : points) polygon << QPoint(q.X, q.Y);
  return polygon;
}

}  // namespace tornex
