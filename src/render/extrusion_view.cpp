#include "render/extrusion_view.h"

#include <QPainter>
#include <QPolygon>

#include "base/numeric.h"
#include "editors/extrusion.h"
#include "model/sculpt.h"
#include "render/editor_canvas.h"
#include "render/lathe_view.h"

namespace tornex {

void DrawExtrusionView(QImage& view, const TSPCtrlState& s, const Settings& st, const QImage* background) {
  const GridSize g = GridOf(s);
  const int zoom = st.Zoom;
  const int step = HandleStep(st.LodStep);
  const int rows = ExtrusionHandleRowCount(g, step), cols = ExtrusionHandleColumnCount(g, step);

  // The outline through the handle columns; with a background it is drawn into
  // the 512 x 512 working picture, 2 pixels per level.
  QPolygon outline;
  outline.reserve(cols);
  for (int m = 0; m < cols; ++m) {
    const int c = m * step;
    if (background) {
      const TVector3f& p = s.CP[c][g.CapRows];
      outline << QPoint(RoundEven(double(InvLevel(p.X)) * 2), RoundEven(double(InvLevel(p.Y)) * 2));
    } else {
      const ViewPoint v = ExtrusionViewPoint(s, c, g.CapRows, zoom);
      outline << QPoint(v.X, v.Y);
    }
  }
  PrepareSectionView(view, zoom, background, outline);
  DrawGridLines(view, zoom, st.Grid);

  QPainter p(&view);
  const int c = kLevelScale * zoom;
  p.setPen(QColor(0, 255, 0));  // +Y
  p.drawLine(c, 0, c, c);
  p.setPen(QColor(0, 153, 0));  // -Y
  p.drawLine(c, c, c, 256 * zoom);
  p.setPen(QColor(255, 0, 0));  // -X
  p.drawLine(c, c, 256 * zoom, c);
  p.setPen(QColor(153, 0, 0));  // +X
  p.drawLine(0, c, c, c);

  QPolygon line;
  line.reserve(cols > rows ? cols : rows);
  for (int k = 0; k < rows; ++k) {
    const int r = k * step;
    line.clear();
    for (int m = 0; m < cols; ++m) {
      const ViewPoint v = ExtrusionViewPoint(s, m * step, r, zoom);
      line << QPoint(v.X, v.Y);
    }
    p.setPen(IndexPenQColor(r, 1, g));
    p.drawPolyline(line);
  }
  for (int m = 0; m < cols; ++m) {
    const int t = m * step;
    line.clear();
    for (int k = 0; k < rows; ++k) {
      const ViewPoint v = ExtrusionViewPoint(s, t, k * step, zoom);
      line << QPoint(v.X, v.Y);
    }
    p.setPen(IndexPenQColor(t, 0, g));
    p.drawPolyline(line);
  }
  for (int k = 0; k < rows; ++k) {
    const int r = k * step;
    const QColor colour = IndexPenQColor(r, 1, g);
    for (int m = 0; m < cols; ++m) {
      const int t = m * step;
      const ViewPoint v = ExtrusionViewPoint(s, t, r, zoom);
      DrawMarker(p, v.X, v.Y, st.PointerSize, colour, s.SP[t][r] != 0, r % 2 == 0 && t % 2 == 0);
    }
  }
}

}  // namespace tornex
