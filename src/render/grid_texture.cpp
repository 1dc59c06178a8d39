#include "render/grid_texture.h"

#include <QFont>
#include <QPainter>

#include "render/view_paint.h"

namespace tornex {

QImage MakeGridPicture(const GridSize& g) {
  QImage img(g.TexW, g.TexH, QImage::Format_ARGB32);
  img.fill(QColor(255, 255, 255, 255));
  QPainter p(&img);
  // Lines end one pixel short of the far border, as the picture always has.
  const int lineH = g.TexH - 1, lineW = g.TexW - 1;
  for (int n = 1; n <= g.GridW - 1; ++n) p.fillRect(16 * n - 1, 0, 1, lineH, IndexPenQColor(n, 0, g));
  for (int n = 0; n <= g.GridW - 2; ++n) p.fillRect(16 * n, 0, 1, lineH, IndexPenQColor(n, 0, g));
  for (int n = 1; n <= g.GridH - 1; ++n) p.fillRect(0, 16 * n - 1, lineW, 1, IndexPenQColor(n, 1, g));
  for (int n = 0; n <= g.GridH - 2; ++n) p.fillRect(0, 16 * n, lineW, 1, IndexPenQColor(n, 1, g));

  QFont font;
  font.setPixelSize(21);  // 16 points at 96 dots per inch, independent of the screen
  p.setFont(font);
  p.setPen(Qt::black);
  p.setBackgroundMode(Qt::TransparentMode);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
  for (int m = 0; m < g.HalfW; ++m)
    for (int o = 0; o < g.HalfH; ++o) {
      p.drawText(QRect(32 * m + 4, 32 * o + 4, 16, 24), flags, QString(QChar(ColumnLabel(2 * m, g))));
      p.drawText(QRect(32 * m + 16, 32 * o + 4, 16, 24), flags, QString(QChar(RowLabel(2 * o, g))));
    }
  return img;
}

QImage ToTextureImage(const QImage& picture) {
  return picture.convertToFormat(QImage::Format_RGBA8888).mirrored(false, true);
}

}  // namespace tornex
