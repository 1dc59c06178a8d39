#include "render/view_paint.h"

namespace tornex {

QColor IndexPenQColor(int n, int kind, const GridSize& g) {
  const Rgb c = IndexPenColor(n, kind, g);
  return QColor(c.R, c.G, c.B);
}

void FillSilhouette(QImage& view, const QPolygon& outline) {
  QPainter p(&view);
  const QColor fill(238, 238, 238);
  p.setPen(fill);
  p.setBrush(fill);
  p.drawPolygon(outline);
}

void DrawGridLines(QImage& view, int zoom, int grid) {
  if (grid <= 0) return;
  const int S = view.width();
  QPainter p(&view);
  p.setPen(QColor(192, 192, 192));
  for (int u = (grid - 1) * zoom; u < S; u += grid * zoom) {
    p.drawLine(u, 0, u, S);
    p.drawLine(0, u, S, u);
  }
}

void DrawHandle(QImage& view, int x, int y, int P, int index, bool selected, int kind, int capRows) {
  GridSize g{};
  g.CapRows = capRows;
  QPainter p(&view);
  DrawMarker(p, x, y, P, IndexPenQColor(index, kind, g), selected, index % 2 == 0);
}

void DrawMarker(QPainter& p, int x, int y, int P, const QColor& colour, bool selected, bool square) {
  p.setPen(colour);
  if (selected)
    p.setBrush(colour);
  else
    p.setBrush(Qt::NoBrush);
  // The box spans x - P .. x + P - 1, like a rectangle whose far edges are excluded.
  const QRect box(x - P, y - P, 2 * P - 1, 2 * P - 1);
  if (square)
    p.drawRect(box);
  else
    p.drawEllipse(box);
}

}  // namespace tornex
