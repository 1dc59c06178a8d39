#include "render/editor_canvas.h"

#include <QPainter>
#include <cmath>

namespace tornex {
namespace {

int SizeView(QImage& view, int zoom) {
  const int S = 255 * zoom;
  if (view.width() != S || view.height() != S || view.format() != QImage::Format_RGB32)
    view = QImage(S, S, QImage::Format_RGB32);
  return S;
}

}  // namespace

int Darken80(int b) { return static_cast<int>(std::nearbyint(static_cast<float>(b * 0.8))); }

int PrepareView(QImage& view, int zoom, const QImage* background) {
  const int S = SizeView(view, zoom);
  if (background) {
    QPainter p(&view);
    p.drawImage(QRect(0, 0, S, S), *background);
  } else {
    view.fill(Qt::white);
  }
  return S;
}

int PrepareSectionView(QImage& view, int zoom, const QImage* background, const QPolygon& outline) {
  const int S = SizeView(view, zoom);
  if (background) {
    QImage work = background->convertToFormat(QImage::Format_RGB32);
    if (work.size() != QSize(kBackgroundSize, kBackgroundSize))
      work = work.copy(0, 0, kBackgroundSize, kBackgroundSize);
    QImage mask(kBackgroundSize, kBackgroundSize, QImage::Format_RGB32);
    mask.fill(Qt::white);
    {
      QPainter m(&mask);
      m.setPen(Qt::black);
      m.setBrush(Qt::black);
      m.drawPolygon(outline);
    }
    for (int y = 0; y < kBackgroundSize; ++y) {
      const QRgb* mk = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
      QRgb* px = reinterpret_cast<QRgb*>(work.scanLine(y));
      for (int x = 0; x < kBackgroundSize; ++x)
        if (qBlue(mk[x]) == 0)
          px[x] = qRgb(Darken80(qRed(px[x])), Darken80(qGreen(px[x])), Darken80(qBlue(px[x])));
    }
    QPainter p(&view);
    p.drawImage(QRect(0, 0, S, S), work);
  } else {
    view.fill(Qt::white);
    QPainter p(&view);
    const QColor grey(204, 204, 204);
    p.setPen(grey);
    p.setBrush(grey);
    p.drawPolygon(outline);
  }
  return S;
}

}  // namespace tornex
