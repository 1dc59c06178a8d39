#pragma once
// The 2-D editing view (`Image`): shows the current tab's picture and an
// optional rubber band drawn over it, never into it. Mouse input goes to the
// window's gesture handler in view pixels.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

namespace tornex {

class EditView : public QWidget {
  Q_OBJECT

 public:
  explicit EditView(QWidget* parent = nullptr);

  // The picture is shared with the window, which redraws it in place.
  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  // The band from (x0, y0) to (x1, y1); an empty optional hides it.
  void setRubberBand(const QRect& band, bool visible);
  bool rubberBandVisible() const { return bandVisible_; }

  std::function<void(QMouseEvent*)> onPress;
  std::function<void(QMouseEvent*)> onMove;
  std::function<void(QMouseEvent*)> onRelease;

  QSize sizeHint() const override { return picture_.size(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
  QRect band_;
  bool bandVisible_ = false;
};

}  // namespace tornex
