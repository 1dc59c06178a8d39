#include "render/lathe_view.h"

#include <QPainter>
#include <QPolygon>
#include <vector>

#include "editors/lathe.h"
#include "model/sculpt.h"
#include "render/editor_canvas.h"

namespace tornex {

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
    FillSilhouette(view, silhouette);
  }
  DrawGridLines(view, zoom, st.Grid);
  {
    QPainter p(&view);
    p.setPen(Qt::black);
    p.drawLine(kLevelScale * zoom, 0, kLevelScale * zoom, 256 * zoom);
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
