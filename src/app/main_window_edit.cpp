// The 2-D editing view: drawing the current tab, the mouse gestures, the
// keyboard steps, the wheel, the scroll memory, and the Edit, Shape and View
// commands that act through the tab's editor.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "app/edit_view.h"
#include "app/main_window.h"
#include "app/preview_widget.h"
#include "editors/lathe.h"
#include "model/sculpt.h"
#include "render/editor_canvas.h"
#include "render/lathe_view.h"

namespace tornex {

namespace {

// A pointer offset in view pixels as whole levels: the quotient rounded to a
// single float first, then to the nearest integer, ties to even.
int PixelsToLevels(int pixels, int zoom) {
  return static_cast<int>(std::nearbyint(static_cast<float>(double(pixels) / double(zoom))));
}

bool IsProfilePage(int page) { return page == 0 || page == 1 || page == 3; }

}  // namespace

bool MainWindow::backgroundDisplayed(int page) const {
  return page >= 0 && page < 4 && backgrounds_[page].Displayed;
}

const QImage* MainWindow::shownBackground() const {
  if (!IsProfilePage(page_)) return nullptr;
  const Background& b = backgrounds_[page_];
  return b.Displayed && b.Loaded ? &b.Picture : nullptr;
}

// Redraws the current tab's view; tabs whose editors are not here yet show
// their ground only.
void MainWindow::redrawView() {
  switch (page_) {
    case 0:
      DrawLatheView(viewPicture_, *CS, settings_, shownBackground());
      break;
    default:
      PrepareView(viewPicture_, settings_.Zoom, shownBackground());
      break;
  }
  image_->setPicture(viewPicture_);
}

// ---------------------------------------------------------------------------
// Mouse gestures

void MainWindow::viewMousePress(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if (page_ == 2) {
    if (e->button() == Qt::RightButton) {
      mode = mSelectM;
      px0 = px1 = pos.x();
      py0 = py1 = pos.y();
      image_->setRubberBand(QRect(QPoint(px0, py0), QPoint(px1, py1)), true);
    } else {
      mode = mSelect;
    }
    return;
  }
  if (e->button() != Qt::LeftButton) {
    if (CS->Count > 0) contextMenu_->popup(image_->mapToGlobal(pos));
    return;
  }
  px0 = pos.x();
  py0 = pos.y();
  bool hit = false;
  if (page_ == 0)
    hit = LathePick(*CS, px0, py0, shift, settings_.Zoom, settings_.PointerSize, settings_.LodStep);
  static const TMode moves[4] = {mRMove, mTMove, mNone, mMMove};
  static const TMode ranges[4] = {mRRenge, mTRenge, mNone, mMRenge};
  if (hit) {
    mode = moves[page_];
    redrawView();
  } else {
    mode = ranges[page_];
    px1 = px0;
    py1 = py0;
    image_->setRubberBand(QRect(QPoint(px0, py0), QPoint(px1, py1)), true);
  }
  updateActions();
}

void MainWindow::viewMouseMove(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  switch (mode) {
    case mRMove: {
      const int dx = PixelsToLevels(pos.x() - px0, settings_.Zoom);
      const int dy = PixelsToLevels(py0 - pos.y(), settings_.Zoom);
      LatheDrag(*CS, dx, dy, settings_.Grid, settings_.LodStep);
      redrawView();
      break;
    }
    case mRRenge:
    case mTRenge:
    case mMRenge:
    case mSelectM:
      px1 = pos.x();
      py1 = pos.y();
      image_->setRubberBand(QRect(QPoint(px0, py0), QPoint(px1, py1)), true);
      break;
    default:
      break;
  }
}

void MainWindow::viewMouseRelease(QMouseEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  image_->setRubberBand(QRect(), false);
  switch (mode) {
    case mRMove:
    case mTMove:
    case mMMove:
      RefreshPreview();
      break;
    case mRRenge:
      LatheRangeSelect(*CS, px0, py0, px1, py1, shift, settings_.Zoom, settings_.LodStep);
      redrawView();
      break;
    default:
      break;
  }
  if (mode != mNone) pushSnapshot();
  mode = mNone;
  updateActions();
}

// ---------------------------------------------------------------------------
// Keys, wheel and scrolling

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (arrow && IsProfilePage(page_)) {
      // The step happens when the key is released; the press must not scroll the view.
      if (e->type() == QEvent::KeyRelease && !k->isAutoRepeat()) arrowKeyReleased(key, k->modifiers());
      return true;
    }
  } else if (e->type() == QEvent::Wheel && (watched == scrollBox_->viewport() || watched == image_)) {
    wheelOverView(static_cast<QWheelEvent*>(e)->angleDelta().y());
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

bool MainWindow::arrowKeyReleased(int key, Qt::KeyboardModifiers mods) {
  const bool shift = mods & Qt::ShiftModifier;
  const int a = settings_.Grid == 0 ? (shift ? 8 : 1) : (shift ? 2 * settings_.Grid : settings_.Grid);
  int dx = 0, dy = 0;
  switch (key) {
    case Qt::Key_Left: dx = -a; break;
    case Qt::Key_Right: dx = a; break;
    case Qt::Key_Up: dy = a; break;
    case Qt::Key_Down: dy = -a; break;
    default: return false;
  }
  if (page_ == 0) LatheDrag(*CS, dx, dy, settings_.Grid, settings_.LodStep);
  redrawView();
  RefreshPreview();
  pushSnapshot();
  updateActions();
  return true;
}

void MainWindow::wheelOverView(int delta) {
  if (delta > 0)
    setZoom(std::min(settings_.Zoom + 1, 8));
  else if (delta < 0)
    setZoom(std::max(settings_.Zoom - 1, 2));
}

void MainWindow::rememberScroll() {
  if (restoringScroll_ || page_ < 0 || page_ > 3) return;
  const QScrollBar* v = scrollBox_->verticalScrollBar();
  const QScrollBar* h = scrollBox_->horizontalScrollBar();
  VHPos[page_][0] = v->maximum() > 0 ? double(v->value()) / v->maximum() : 0.0;
  VHPos[page_][1] = h->maximum() > 0 ? double(h->value()) / h->maximum() : 0.0;
}

void MainWindow::restoreScroll() {
  if (page_ < 0 || page_ > 3) return;
  restoringScroll_ = true;
  QScrollBar* v = scrollBox_->verticalScrollBar();
  QScrollBar* h = scrollBox_->horizontalScrollBar();
  h->setValue(h->maximum() > 0 ? int(std::nearbyint(h->maximum() * VHPos[page_][1])) : 0);
  v->setValue(v->maximum() > 0 ? int(std::nearbyint(v->maximum() * VHPos[page_][0])) : 0);
  restoringScroll_ = false;
}

// ---------------------------------------------------------------------------
// Edit, Shape and View commands

void MainWindow::EditSelectAllExecute() {
  if (page_ == 0) LatheSelectAll(*CS, settings_.LodStep);
  if (page_ == 2) SelectAllPoints(*CS);
  AfterChange();
}

void MainWindow::EditRotateExecute(int tag) {
  if (page_ == 0) LatheRotate(*CS, tag * settings_.RotateDegree);
  AfterChange();
}

void MainWindow::EditAlignExecute(bool vertical) {
  if (page_ == 0) LatheAlign(*CS, vertical);
  AfterChange();
}

void MainWindow::EditEqualExecute() {
  if (page_ == 0) LatheEqualIntervals(*CS);
  AfterChange();
}

void MainWindow::EditTwistExecute(int tag) {
  const GridSize g = GridOf(*CS);
  if (page_ == 0) {
    const SelectedRows rows = SelectedProfileRows(*CS, 0);
    if (rows.Count > 1) TwistRows(*CS, rows.First, rows.Last, tag * settings_.TwistDegree);
  } else if (page_ == 1) {
    TwistRows(*CS, g.CapRows, g.GridH - g.CapRows - 1, tag * settings_.TwistDegree);
  }
  AfterChange();
}

void MainWindow::EditFlipExecute() {
  if (page_ == 0) LatheFlip(*CS);
  AfterChange();
}

void MainWindow::ShapeBevelExecute() {
  LatheBevel(*CS);
  AfterChange();
}

void MainWindow::ShapeBallExecute(int kind) {
  LatheBallShape(*CS, kind);
  AfterChange();
}

void MainWindow::setZoom(int zoom) {
  settings_.Zoom = zoom;
  ShowTab();
}

void MainWindow::setGrid(int grid) {
  settings_.Grid = grid;
  ShowTab();
}

void MainWindow::ViewDispBkgroundExecute() {
  if (IsProfilePage(page_)) {
    Background& b = backgrounds_[page_];
    b.Displayed = !b.Displayed && b.Loaded;
  }
  redrawView();
  updateActions();
}

}  // namespace tornex
