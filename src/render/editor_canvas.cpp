#include "render/editor_canvas.h"

#include <QPainter>
#include <cstring>
#include <vector>

#include "render/scene_painter.h"
#include "render/view_paint.h"

namespace tornex {
namespace {

// Nearest-pixel stretch of a whole picture onto the whole view. Rows that come
// from the same source row are copied, so a 4x enlargement costs little more
// than a fill.
void StretchOnto(QImage& view, const QImage& picture) {
  const QImage src = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  const int dw = view.width(), dh = view.height(), sw = src.width(), sh = src.height();
  if (sw <= 0 || sh <= 0) return;
  std::vector<int> column(static_cast<size_t>(dw));
  for (int x = 0; x < dw; ++x) column[size_t(x)] = int(int64_t(x) * sw / dw);
  int lastRow = -1;
  for (int y = 0; y < dh; ++y) {
    const int sy = int(int64_t(y) * sh / dh);
    QRgb* out = reinterpret_cast<QRgb*>(view.scanLine(y));
    if (sy == lastRow) {
      std::memcpy(out, view.constScanLine(y - 1), size_t(dw) * 4);
      continue;
    }
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
    for (int x = 0; x < dw; ++x) out[x] = in[column[size_t(x)]] | 0xff000000u;
    lastRow = sy;
  }
}

// The kept picture with every pixel inside the polygon darkened: the polygon
// is filled black on a white mask, and the mask's black pixels say where.
QImage Shaded(const QImage& background, const QPolygon& shade) {
  QImage work = background.convertToFormat(QImage::Format_RGB32);
  if (work.size() != QSize(kBackgroundSize, kBackgroundSize))
    work = work.copy(0, 0, kBackgroundSize, kBackgroundSize);
  QImage mask(kBackgroundSize, kBackgroundSize, QImage::Format_RGB32);
  mask.fill(Qt::white);
  {
    QPainter m(&mask);
    m.setPen(Qt::black);
    m.setBrush(Qt::black);
    m.drawPolygon(shade);
  }
  for (int y = 0; y < kBackgroundSize; ++y) {
    const QRgb* mk = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    QRgb* px = reinterpret_cast<QRgb*>(work.scanLine(y));
    for (int x = 0; x < kBackgroundSize; ++x)
      if (qBlue(mk[x]) == 0)
        px[x] = qRgb(Darken80(qRed(px[x])), Darken80(qGreen(px[x])), Darken80(qBlue(px[x])));
  }
  return work;
}

ViewScene GroundScene(int zoom, const QImage* background) {
  ViewScene scene;
  scene.Width = scene.Height = 255 * zoom;
  scene.Ground = ViewColours{}.Ground;
  scene.Background.Shown = background != nullptr;
  return scene;
}

}  // namespace

void PaintGround(QImage& view, const ViewScene& scene, const QImage* background) {
  if (view.width() != scene.Width || view.height() != scene.Height || view.format() != QImage::Format_RGB32)
    view = QImage(scene.Width, scene.Height, QImage::Format_RGB32);
  if (!scene.Background.Shown || !background) {
    view.fill(ToQColor(scene.Ground));
  } else if (scene.Background.Shade.empty()) {
    StretchOnto(view, *background);
  } else {
    StretchOnto(view, Shaded(*background, ToQPolygon(scene.Background.Shade)));
  }
}

int PrepareView(QImage& view, int zoom, const QImage* background) {
  const ViewScene scene = GroundScene(zoom, background);
  PaintScene(view, scene, background);
  return scene.Width;
}

int PrepareSectionView(QImage& view, int zoom, const QImage* background, const QPolygon& outline) {
  ViewScene scene = GroundScene(zoom, background);
  std::vector<ScenePoint> points;
  for (const QPoint& q : outline) points.push_back({q.x(), q.y()});
  if (background)
    scene.Background.Shade = std::move(points);
  else
    scene.Fills.push_back({ViewColours{}.Section, std::move(points)});
  PaintScene(view, scene, background);
  return scene.Width;
}

}  // namespace tornex
