// The 2-D editing view: drawing the current tab, the mouse gestures and the
// keyboard steps (each one of the document's operations in the current tab),
// the wheel, zoom and grid.
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/bitmap_panel.h"
#include "app/edit_view.h"
#include "app/main_window.h"
#include "app/preview_widget.h"
#include "app/sculpt_document.h"

namespace tornex {

namespace {

// A profile view is this many levels square, "Zoom" pixels each.
constexpr int kProfileViewLevels = 255;

bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

PointerButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::LeftButton    ? PointerButton::Left
         : b == Qt::RightButton ? PointerButton::Right
                                : PointerButton::Middle;
}

}  // namespace

bool MainWindow::backgroundDisplayed(int page) const {
  const std::optional<Tab> tab = TabAt(page);
  return tab && backgrounds_[TabIndex(*tab)].displayed;
}

const QImage* MainWindow::shownBackground() const {
  if (!features().backgroundTitle) return nullptr;
  const Background& b = backgrounds_[TabIndex(tab_)];
  return b.displayed && b.loaded ? &b.picture : nullptr;
}

void MainWindow::redrawView() {
  editor().draw(viewPicture_, shownBackground(), palette().color(QPalette::Button));
  editView_->setPicture(viewPicture_);
  // Whatever redrew the grid (a step, a paste, an undo) may have moved the point read out.
  if (features().pointPanel) bitmapPanel_->refreshReadout();
}

void MainWindow::returnFocusToView() {
  if (isVisible()) scrollBox_->setFocus();
}

// ---------------------------------------------------------------------------
// Mouse gestures

void MainWindow::viewMousePress(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if (features().pointPanel) bitmapPanel_->showLevelsAt(pos);
  const Gesture g = document().press({view(), ButtonOf(e->button()), pos.x(), pos.y(), shift});
  switch (g) {
    case Gesture::ContextMenu:
      if (state().Count > 0) contextMenu_->popup(editView_->mapToGlobal(pos));
      return;
    case Gesture::MovePoints:
      redrawView();
      break;
    case Gesture::RangeSelect:
      editView_->setRubberBand(QRect(pos, pos), true);
      break;
    case Gesture::ClickSelect:
    case Gesture::None:
      break;
  }
  updateActions();
}

// The preview and the undo step follow at release.
void MainWindow::viewMouseMove(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (document().apply(ops::Move{pos.x(), pos.y()}) == Change::Drawing) {
    if (gestureMode() == Gesture::MovePoints) {
      redrawView();
    } else {
      const ViewPoint from = document_->core().gestureStart();
      editView_->setRubberBand(QRect(QPoint(from.X, from.Y), pos), true);
    }
  }
  if (features().pointPanel) bitmapPanel_->showLevelsAt(pos);
}

void MainWindow::viewMouseRelease(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  editView_->setRubberBand(QRect(), false);
  run(ops::Release{pos.x(), pos.y(), bool(e->modifiers() & Qt::ShiftModifier)});
  if (features().pointPanel) bitmapPanel_->refreshFields();
  updateActions();
}

// ---------------------------------------------------------------------------
// Keys, wheel and scrolling

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    // Steps happen when the key is released; the press must not scroll the view.
    const bool released = e->type() == QEvent::KeyRelease && !k->isAutoRepeat();
    if (features().pointPanel) {
      if (BitmapPanel::IsPanelKey(key, k->modifiers())) {
        if (released) bitmapPanel_->keyReleased(key, k->modifiers());
        return true;
      }
    } else if (IsArrowKey(key)) {
      if (released) arrowKeyReleased(key, k->modifiers());
      return true;
    }
  } else if (e->type() == QEvent::Leave && watched == editView_) {
    if (features().pointPanel) bitmapPanel_->pointerLeftView();
  } else if (e->type() == QEvent::Wheel && (watched == scrollBox_->viewport() || watched == editView_)) {
    auto* wheel = static_cast<QWheelEvent*>(e);
    const QPoint at =
        static_cast<QWidget*>(watched)->mapTo(scrollBox_->viewport(), wheel->position().toPoint());
    wheelOverView(wheel->angleDelta().y(), at);
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

// A profile tab's arrow keys move the selection as a drag would: by the grid
// step, doubled with Shift (1 and 8 levels without a grid).
bool MainWindow::arrowKeyReleased(int key, Qt::KeyboardModifiers mods) {
  const bool shift = mods & Qt::ShiftModifier;
  const int a = settings_.Grid == 0 ? (shift ? 8 : 1) : (shift ? 2 * settings_.Grid : settings_.Grid);
  int dx = 0, dy = 0;
  switch (key) {
    case Qt::Key_Left:
      dx = -a;
      break;
    case Qt::Key_Right:
      dx = a;
      break;
    case Qt::Key_Up:
      dy = a;
      break;
    case Qt::Key_Down:
      dy = -a;
      break;
    default:
      return false;
  }
  run(ops::Step{view(), dx, dy});
  return true;
}

// The wheel zooms round the pointer: the point under it stays under it.
void MainWindow::wheelOverView(int delta, QPoint at) {
  if (delta > 0)
    zoomAround(std::min(settings_.Zoom + 1, 8), at);
  else if (delta < 0)
    zoomAround(std::max(settings_.Zoom - 1, 2), at);
}

void MainWindow::zoomAround(int zoom, QPoint viewportPoint) {
  if (zoom == settings_.Zoom) return;
  const QPointF before = editView_->mapFrom(scrollBox_->viewport(), viewportPoint);
  const QSize oldSize = editView_->size();
  setZoom(zoom);
  const QSize newSize = editView_->size();
  if (oldSize.isEmpty()) return;
  const double fx = double(newSize.width()) / oldSize.width(),
               fy = double(newSize.height()) / oldSize.height();
  scrollBox_->horizontalScrollBar()->setValue(int(std::lround(before.x() * fx - viewportPoint.x())));
  scrollBox_->verticalScrollBar()->setValue(int(std::lround(before.y() * fy - viewportPoint.y())));
}

// The largest zoom whose picture fits the view without scrolling (at least x1).
void MainWindow::zoomToFit() {
  const QSize room = scrollBox_->maximumViewportSize();
  const QSize now = editView_->size();
  if (now.isEmpty()) return;
  // The picture grows with the zoom; the estimate is checked against the drawn size.
  int z = int(std::min(double(room.width()) * settings_.Zoom / now.width(),
                       double(room.height()) * settings_.Zoom / now.height()));
  for (z = std::clamp(z, 1, 8);; --z) {
    setZoom(z);
    if (z == 1 || (editView_->width() <= room.width() && editView_->height() <= room.height())) break;
  }
}

// Maximised, the profile views grow to the largest zoom whose picture fits
// (never smaller than the user's); the window's normal size gives the user's
// zoom back unless it was changed meanwhile.
void MainWindow::growZoomWhenMaximised() {
  if (!isMaximized() || !scrollBox_) return;
  const QSize room = scrollBox_->maximumViewportSize();
  const int side = std::min(room.width(), room.height());
  int z = settings_.Zoom;
  while (z < 8 && kProfileViewLevels * (z + 1) <= side) ++z;
  if (z <= settings_.Zoom) return;
  if (!zoomBeforeMaximised_) zoomBeforeMaximised_ = settings_.Zoom;
  grownZoom_ = z;
  setZoom(z);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  growZoomWhenMaximised();
}

// A window manager may resize the window before or after it says the window is maximised.
void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  if (isMaximized()) {
    growZoomWhenMaximised();
  } else if (zoomBeforeMaximised_) {
    if (settings_.Zoom == grownZoom_) setZoom(*zoomBeforeMaximised_);
    zoomBeforeMaximised_.reset();
  }
}

// ---------------------------------------------------------------------------
// Zoom, grid and background

void MainWindow::setZoom(int zoom) {
  settings_.Zoom = zoom;
  ShowTab();
}

void MainWindow::setGrid(int grid) {
  settings_.Grid = grid;
  ShowTab();
}

void MainWindow::toggleBackground() {
  if (features().backgroundTitle) {
    Background& b = backgrounds_[TabIndex(tab_)];
    b.displayed = !b.displayed && b.loaded;
  }
  redrawView();
  updateActions();
}

}  // namespace tornex
