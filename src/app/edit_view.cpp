/*
 * Paints the window's picture pixel for pixel, with the band laid over it at paint time, and hands
 * mouse events to whichever callbacks are set.
 */
#include "app/edit_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace tornex {

EditView::EditView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // Qt no longer clears the background; the picture covers it, as setPicture gives the widget the
  // picture's size.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void EditView::setPicture(const QImage& picture) {
  picture_ = picture;
  if (size() != picture_.size()) setFixedSize(picture_.size());
  update();
}

void EditView::setRubberBand(const QRect& band, bool visible) {
  band_ = band;
  bandVisible_ = visible;
  update();
}

void EditView::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.drawImage(e->rect(), picture_, e->rect());
  if (bandVisible_) {
    // White, dotted, inverting what lies under it, as a band over any picture.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // White has every colour bit set, so XOR turns 48 into 207.
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(band_.normalized());
  }
}

void EditView::mousePressEvent(QMouseEvent* e) {
  if (onPress) onPress(e);
}
void EditView::mouseMoveEvent(QMouseEvent* e) {
  if (onMove) onMove(e);
}
void EditView::mouseReleaseEvent(QMouseEvent* e) {
  if (onRelease) onRelease(e);
}

}  // namespace tornex
