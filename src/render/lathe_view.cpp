#include "render/lathe_view.h"

#include <QPainter>
#include <QPolygon>
#include <vector>

#include "editors/lathe.h"
#include "model/sculpt.h"
#include "render/editor_canvas.h"

namespace tornex {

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
  const Rgb c = IndexPenColor(index, kind, g);
  QPainter p(&view);
  DrawMarker(p, x, y, P, QColor(c.R, c.G, c.B), selected, index % 2 == 0);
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

void DrawLatheView(QImage& view, const TSPCtrlState& s, const Settings& st, const QImage* background) {
  const GridSize g = GridOf(s);
  const int zoom = st.Zoom;
  const int S = PrepareView(view, zoom, background);
  const int step = HandleStep(st.LodStep);
  const int last = g.GridH - 1;

  // The profile's points in drawing order: pole, inner handle rows, pole.
  std::vector<ViewPoint> profile;
  profile.reserve(size_t(last / step + 2));
  profile.push_back(LatheViewPoint(s, 0, zoom));
  for (int k = 1; k <= (g.GridH - 2) / step; ++k) profile.push_back(LatheViewPoint(s, k * step, zoom));
  profile.push_back(LatheViewPoint(s, last, zoom));

  {
    QPolygon silhouette;
    for (const ViewPoint& v : profile) silhouette << QPoint(v.X, v.Y);
    for (int k = (g.GridH - 2) / step; k >= 1; --k) {
      const ViewPoint v = LatheViewPoint(s, k * step, zoom);
      silhouette << QPoint(254 * zoom - v.X, v.Y);
    }
    QPainter p(&view);
    const QColor fill(238, 238, 238);
    p.setPen(fill);
    p.setBrush(fill);
    p.drawPolygon(silhouette);
  }
  DrawGridLines(view, zoom, st.Grid);
  {
    QPainter p(&view);
    p.setPen(Qt::black);
    p.drawLine(127 * zoom, 0, 127 * zoom, 256 * zoom);
    QPolygon line;
    for (const ViewPoint& v : profile) line << QPoint(v.X, v.Y);
    p.drawPolyline(line);
  }
  for (int k = 0; k <= last / step; ++k) {
    const int j = k * step;
    const ViewPoint v = LatheViewPoint(s, j, zoom);
    DrawHandle(view, v.X, v.Y, st.PointerSize, j, s.SP[0][j] != 0, 1, g.CapRows);
  }
  (void)S;
}

}  // namespace tornex
