#include "render/scene_painter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <unordered_map>

#include "render/editor_canvas.h"
#include "render/view_paint.h"

namespace tornex {
namespace {

void DrawMarker(QPainter& p, const SceneMarker& m) {
  const QColor colour = ToQColor(m.Colour);
  p.setPen(colour);
  if (m.Filled)
    p.setBrush(colour);
  else
    p.setBrush(Qt::NoBrush);
  // The box spans X - P .. X + P - 1, like a rectangle whose far edges are excluded.
  const int P = m.HalfSize;
  const QRect box(m.X - P, m.Y - P, 2 * P - 1, 2 * P - 1);
  if (m.Shape == MarkerShape::Square)
    p.drawRect(box);
  else
    p.drawEllipse(box);
}

void DrawRect(QPainter& p, const SceneRect& r) {
  const QColor colour = ToQColor(r.Colour);
  if (r.Frame <= 0) {
    p.fillRect(r.X, r.Y, r.Width, r.Height, colour);
    return;
  }
  const int f = r.Frame;
  p.fillRect(r.X, r.Y, r.Width, f, colour);
  p.fillRect(r.X, r.Y + r.Height - f, r.Width, f, colour);
  p.fillRect(r.X, r.Y, f, r.Height, colour);
  p.fillRect(r.X + r.Width - f, r.Y, f, r.Height, colour);
}

// The largest font whose line (ascent plus descent) fits `lineHeight` pixels.
QFont LabelFont(int lineHeight) {
  QFont font;
  for (int px = lineHeight; px > 6; --px) {
    font.setPixelSize(px);
    if (QFontMetrics(font).height() <= lineHeight) break;
  }
  return font;
}

// Labels repeat a few texts over many cells: each text is laid out once, and
// its width (the sum of its characters' advances) measured once.
class LabelPainter {
 public:
  void Draw(QPainter& p, const SceneText& t) {
    if (t.LineHeight != lineHeight_) {
      lineHeight_ = t.LineHeight;
      font_ = LabelFont(lineHeight_);
      p.setFont(font_);
      laidOut_.clear();
    }
    auto it = laidOut_.find(t.Text);
    if (it == laidOut_.end()) {
      const QString text = QString::fromStdString(t.Text);
      const QFontMetrics metrics(font_);
      int width = 0;
      for (QChar ch : text) width += metrics.horizontalAdvance(ch);
      QStaticText laid(text);
      laid.setTextFormat(Qt::PlainText);
      laid.prepare(QTransform(), font_);
      it = laidOut_.emplace(t.Text, Laid{std::move(laid), width}).first;
    }
    p.setPen(ToQColor(t.Colour));
    p.drawStaticText(QPoint(t.X + (t.Width - it->second.Width) / 2, t.Y + (t.Height - t.LineHeight) / 2),
                     it->second.Text);
  }

 private:
  struct Laid {
    QStaticText Text;
    int Width;
  };
  int lineHeight_ = -1;
  QFont font_;
  std::unordered_map<std::string, Laid> laidOut_;
};

}  // namespace

void PaintScene(QImage& view, const ViewScene& scene, const QImage* background) {
  PaintGround(view, scene, background);
  QPainter p(&view);
  for (const SceneFill& f : scene.Fills) {
    const QColor colour = ToQColor(f.Colour);
    p.setPen(colour);
    p.setBrush(colour);
    p.drawPolygon(ToQPolygon(f.Points));
  }
  p.setBrush(Qt::NoBrush);
  for (const auto* strokes : {&scene.GridLines, &scene.Strokes})
    for (const SceneStroke& s : *strokes) {
      p.setPen(QPen(ToQColor(s.Colour), s.PenWidth));
      p.drawPolyline(ToQPolygon(s.Points));
    }
  for (const SceneRect& r : scene.Rects) DrawRect(p, r);
  for (const SceneMarker& m : scene.Markers) DrawMarker(p, m);
  LabelPainter labels;
  for (const SceneText& t : scene.Labels) labels.Draw(p, t);
}

}  // namespace tornex
