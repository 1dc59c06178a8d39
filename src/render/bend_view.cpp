#include "render/bend_view.h"

#include <QPainter>
#include <QPolygon>

#include "render/editor_canvas.h"
#include "render/lathe_view.h"

namespace tornex {
namespace {

QPoint At(const TSPCtrlState& s, int column, int row, int zoom) {
  const ViewPoint v = BendViewPoint(s, column, row, zoom);
  return {v.X, v.Y};
}

}  // namespace

void DrawBendView(QImage& view, const TSPCtrlState& s, const Settings& st, const QImage* background,
                  BendColumns cols) {
  const GridSize g = GridOf(s);
  const BendColumns c = UsableBendColumns(cols, g);
  const int zoom = st.Zoom;
  PrepareView(view, zoom, background);
  const int step = HandleStep(st.LodStep);
  const int last = g.GridH - 1;
  const int inner = (g.GridH - 2) / step;  // inner handle rows k * step, k = 1 .. inner

  // Down curve A from pole to pole, back up curve B: the band's outline.
  QPolygon band;
  band.reserve(2 * inner + 2);
  band << At(s, c.A, 0, zoom);
  for (int k = 1; k <= inner; ++k) band << At(s, c.A, k * step, zoom);
  band << At(s, c.A, last, zoom);
  for (int k = inner; k >= 1; --k) band << At(s, c.B, k * step, zoom);
  FillSilhouette(view, band);
  DrawGridLines(view, zoom, st.Grid);

  QPainter p(&view);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  band << band.front();
  p.drawPolyline(band);
  for (int k = 1; k <= inner; ++k) {
    const int j = k * step;
    p.setPen(IndexPenQColor(j, 1, g));
    p.drawLine(At(s, c.A, j, zoom), At(s, c.B, j, zoom));
  }
  for (int k = 0; k <= last / step; ++k) {
    const int j = k * step;
    const QColor colour = IndexPenQColor(j, 1, g);
    for (int col : {c.A, c.B}) {
      const ViewPoint v = BendViewPoint(s, col, j, zoom);
      DrawMarker(p, v.X, v.Y, st.PointerSize, colour, s.SP[col][j] != 0, j % 2 == 0);
    }
  }
}

}  // namespace tornex
