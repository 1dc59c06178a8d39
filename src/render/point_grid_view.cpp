#include "render/point_grid_view.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "base/numeric.h"
#include "model/point_grid.h"

namespace tornex {
namespace {

int ColourByte(int level) { return std::clamp(level, 0, 255); }

// The labels' font: its line height (ascent plus descent) is the 13 pixels
// that fit the cell, so the character size is a little smaller.
QFont LabelFont() {
  QFont font;
  for (int px = kPointLabelHeight; px > 6; --px) {
    font.setPixelSize(px);
    if (QFontMetrics(font).height() <= kPointLabelHeight) break;
  }
  return font;
}

}  // namespace

QColor PointLabelColour(int lx, int ly, int lz) {
  return RoundEven(0.299 * lx + 0.587 * ly + 0.114 * lz) > 127 ? QColor(Qt::black) : QColor(Qt::white);
}

void DrawPointGrid(QImage& view, const TSPCtrlState& s, const QColor& buttonFace) {
  const GridSize g = GridOf(s);
  const PixelSize size = PointGridViewSize(g);
  if (view.width() != size.Width || view.height() != size.Height || view.format() != QImage::Format_RGB32)
    view = QImage(size.Width, size.Height, QImage::Format_RGB32);
  view.fill(buttonFace);

  QPainter p(&view);
  const QFont font = LabelFont();
  p.setFont(font);
  // Labels are two characters out of "0".."F" and "G": their widths are
  // measured once per redraw, not once per cell.
  const QFontMetrics metrics(font);
  int advance[128] = {};
  auto width = [&](char ch) {
    int& w = advance[static_cast<unsigned char>(ch) & 127];
    if (w == 0) w = metrics.horizontalAdvance(QChar(ch)) + 1;  // + 1 marks "measured"
    return w - 1;
  };
  const QColor blue(0, 0, 255);
  const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
  QString label(2, QChar(' '));

  for (int c = 0; c < PointGridViewColumns(g); ++c) {
    const int i = GridColumnOfViewColumn(c, g);
    const char colLabel = ColumnLabel(c, g);
    for (int o = 0; o < g.GridH; ++o) {
      const int x = PointCellX(c), y = PointCellY(o);
      // The frame lies in the one-pixel gap around the cell.
      if (s.SP[i][o]) {
        p.fillRect(x - 1, y - 1, kPointCellSize + 2, 1, blue);
        p.fillRect(x - 1, y + kPointCellSize, kPointCellSize + 2, 1, blue);
        p.fillRect(x - 1, y, 1, kPointCellSize, blue);
        p.fillRect(x + kPointCellSize, y, 1, kPointCellSize, blue);
      }
      const Levels l = PointLevels(s, i, o);
      p.fillRect(x, y, kPointCellSize, kPointCellSize, QColor(ColourByte(l.X), ColourByte(l.Y), ColourByte(l.Z)));

      const char rowLabel = RowLabel(o, g);
      label[0] = QChar(colLabel);
      label[1] = QChar(rowLabel);
      const int tw = width(colLabel) + width(rowLabel);
      p.setPen(PointLabelColour(l.X, l.Y, l.Z));
      const int tx = kPointCellPitch * c + (kPointCellSize - tw) / 2 + 1;
      const int ty = kPointCellPitch * o + (kPointCellSize - kPointLabelHeight) / 2 + 1;
      p.drawText(QRect(tx, ty, tw, kPointLabelHeight), textFlags, label);
    }
  }
}

}  // namespace tornex
