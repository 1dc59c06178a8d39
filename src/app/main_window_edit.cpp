// The 2-D editing view: drawing the current tab, the mouse gestures, the
// keyboard steps, the wheel, the scroll memory, and the Edit, Shape and View
// commands that act through the tab's editor.
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "app/edit_view.h"
#include "app/main_window.h"
#include "app/num_edit.h"
#include "app/preview_widget.h"
#include "editors/bend.h"
#include "editors/extrusion.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "model/sculpt.h"
#include "render/editor_canvas.h"
#include "render/extrusion_view.h"
#include "render/bend_view.h"
#include "render/lathe_view.h"
#include "render/point_grid_view.h"

namespace tornex {

namespace {

// A pointer offset in view pixels as whole levels: the quotient rounded to a
// single float first, then to the nearest integer, ties to even.
int PixelsToLevels(int pixels, int zoom) {
  return static_cast<int>(std::nearbyint(static_cast<float>(double(pixels) / double(zoom))));
}

bool IsProfilePage(int page) { return page == 0 || page == 1 || page == 3; }

void SetTextColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(role, colour);
  w->setPalette(pal);
}

// The bend curves are always columns 0 and HalfW of the current grid.
BendColumns Curves(const TSPCtrlState& s) { return ResetBendColumns(GridOf(s)); }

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
    case 1:
      DrawExtrusionView(viewPicture_, *CS, settings_, shownBackground());
      break;
    case 2:
      DrawPointGrid(viewPicture_, *CS, palette().color(QPalette::Button));
      break;
    case 3:
      DrawBendView(viewPicture_, *CS, settings_, shownBackground(), Curves(*CS));
      break;
    default:
      PrepareView(viewPicture_, settings_.Zoom, nullptr);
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
  else if (page_ == 1)
    hit = ExtrusionPick(*CS, px0, py0, shift, settings_.Zoom, settings_.PointerSize, settings_.LodStep);
  else if (page_ == 3)
    hit = BendPick(*CS, Curves(*CS), px0, py0, shift, settings_.Zoom, settings_.PointerSize, settings_.LodStep);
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
    case mTMove: {
      const int dx = PixelsToLevels(pos.x() - px0, settings_.Zoom);
      const int dy = PixelsToLevels(py0 - pos.y(), settings_.Zoom);
      ExtrusionDrag(*CS, dx, dy, settings_.Grid, symmetryMode_);
      redrawView();
      break;
    }
    case mMMove: {
      const int dx = PixelsToLevels(pos.x() - px0, settings_.Zoom);
      const int dy = PixelsToLevels(py0 - pos.y(), settings_.Zoom);
      BendDrag(*CS, Curves(*CS), dx, dy, settings_.Grid, settings_.LodStep);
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
  if (page_ == 2) {
    const std::optional<Levels> at = PointLevelsAtPixel(*CS, pos.x(), pos.y());
    if (at) {
      LBX->setText(QString::number(at->X));
      LBY->setText(QString::number(at->Y));
      LBZ->setText(QString::number(at->Z));
    }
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
    case mTRenge:
      ExtrusionRangeSelect(*CS, px0, py0, px1, py1, shift, settings_.Zoom, settings_.LodStep);
      redrawView();
      break;
    case mMRenge:
      BendRangeSelect(*CS, Curves(*CS), px0, py0, px1, py1, shift, settings_.Zoom, settings_.LodStep);
      redrawView();
      break;
    case mSelect: {
      const QPoint pos = e->position().toPoint();
      ClickSelect(*CS, pos.x(), pos.y(), shift);
      redrawView();
      break;
    }
    case mSelectM:
      RangeSelect(*CS, px0, py0, px1, py1, shift);
      redrawView();
      break;
    default:
      break;
  }
  if (mode != mNone) pushSnapshot();
  mode = mNone;
  if (page_ == 2) refreshPointFields();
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
    const bool page = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    const bool clip = (k->modifiers() & Qt::ControlModifier) && (key == Qt::Key_C || key == Qt::Key_V);
    if (page_ == 2 && (arrow || page || clip)) {
      if (e->type() == QEvent::KeyRelease && !k->isAutoRepeat()) bitmapKeyReleased(key, k->modifiers());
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
  if (page_ == 1) ExtrusionDrag(*CS, dx, dy, settings_.Grid, symmetryMode_);
  if (page_ == 3) BendDrag(*CS, Curves(*CS), dx, dy, settings_.Grid, settings_.LodStep);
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
  QScrollBar* v = scrollBox_->verticalScrollBar();
  QScrollBar* h = scrollBox_->horizontalScrollBar();
  h->setValue(h->maximum() > 0 ? int(std::nearbyint(h->maximum() * VHPos[page_][1])) : 0);
  v->setValue(v->maximum() > 0 ? int(std::nearbyint(v->maximum() * VHPos[page_][0])) : 0);
}

// ---------------------------------------------------------------------------
// Edit, Shape and View commands

void MainWindow::EditSelectAllExecute() {
  if (page_ == 0) LatheSelectAll(*CS, settings_.LodStep);
  if (page_ == 1) ExtrusionSelectAll(*CS, settings_.LodStep);
  if (page_ == 3) BendSelectAll(*CS, Curves(*CS), settings_.LodStep);
  if (page_ == 2) SelectAllPoints(*CS);
  AfterChange();
}

void MainWindow::EditRotateExecute(int tag) {
  if (page_ == 0) LatheRotate(*CS, tag * settings_.RotateDegree);
  if (page_ == 1) ExtrusionRotate(*CS, tag * settings_.RotateDegree);
  if (page_ == 3) BendRotate(*CS, Curves(*CS), tag * settings_.RotateDegree);
  AfterChange();
}

void MainWindow::EditAlignExecute(bool vertical) {
  if (page_ == 0) LatheAlign(*CS, vertical);
  if (page_ == 1) ExtrusionAlign(*CS, vertical);
  if (page_ == 3) BendAlign(*CS, Curves(*CS), vertical);
  AfterChange();
}

void MainWindow::EditEqualExecute() {
  if (page_ == 0) LatheEqualIntervals(*CS);
  if (page_ == 1) ExtrusionEqualIntervals(*CS);
  if (page_ == 3) BendEqualIntervals(*CS, Curves(*CS));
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

void MainWindow::ShapePolygonExecute(int corners) {
  if (page_ == 3)
    BendPolygon(*CS, Curves(*CS), corners, shapeVertex_->isChecked());
  else
    ExtrusionPolygon(*CS, corners, shapeVertex_->isChecked());
  AfterChange();
}

// Same Width runs the after-change steps itself.
void MainWindow::EditSameWidthExecute() {
  if (page_ != 3) return;
  BendSameWidth(*CS, Curves(*CS));
  redrawView();
  RefreshPreview();
  pushSnapshot();
  updateActions();
}

// ---------------------------------------------------------------------------
// The Bitmap tab: step size, readout, nudge buttons and the hidden level fields

void MainWindow::createBitmapControls(QWidget* parent) {
  bitmapPanel_ = new QWidget(parent);
  bitmapPanel_->setObjectName("BitmapPanel");
  auto* layout = new QHBoxLayout(bitmapPanel_);
  layout->setContentsMargins(4, 2, 4, 2);
  LBS = new QLabel("Step size", bitmapPanel_);
  LBS->setObjectName("LBS");
  LBS->setMinimumWidth(LBS->sizeHint().width());
  SE1 = new QSpinBox(bitmapPanel_);
  SE1->setObjectName("SE1");
  SE1->setRange(1, 255);
  SE1->setValue(1);
  SE1->setMaximumWidth(64);
  connect(SE1, &QSpinBox::editingFinished, this, [this] {
    if (isVisible()) scrollBox_->setFocus();
  });
  layout->addWidget(LBS);
  layout->addWidget(SE1);
  auto label = [&](const char* name, const QColor& colour) {
    auto* l = new QLabel("000", bitmapPanel_);
    l->setObjectName(name);
    l->setMinimumWidth(28);
    SetTextColour(l, QPalette::WindowText, colour);
    layout->addWidget(l);
    return l;
  };
  LBX = label("LBX", Qt::red);
  LBY = label("LBY", QColor(0, 255, 0));
  LBZ = label("LBZ", Qt::blue);
  struct Button {
    const char* name;
    const char* caption;
    int dx, dy, dz;
  };
  static const Button buttons[6] = {{"BitBtnXup", "X Up", -1, 0, 0}, {"BitBtnXDn", "X Dn", 1, 0, 0},
                                    {"BitBtnYUp", "Y Up", 0, 1, 0},  {"BitBtnYDn", "Y Dn", 0, -1, 0},
                                    {"BitBtnZUp", "Z Up", 0, 0, -1}, {"BitBtnZDn", "Z Dn", 0, 0, 1}};
  for (int k = 0; k < 6; ++k) {
    const Button b = buttons[k];
    auto* button = bitmapButtons_[k] = new QPushButton(b.caption, bitmapPanel_);
    button->setObjectName(b.name);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, b] { nudgeButton(b.dx, b.dy, b.dz); });
    layout->addWidget(button);
  }
  auto field = [&](const char* name, const QColor& colour) {
    auto* f = new TNumEdit(bitmapPanel_);
    f->setObjectName(name);
    f->setNumOnly(true);
    f->setAlignment(Qt::AlignRight);
    f->setText("000");
    f->setMaximumWidth(40);
    SetTextColour(f, QPalette::Text, colour);
    layout->addWidget(f);
    return f;
  };
  NEX = field("NEX", Qt::red);
  NEY = field("NEY", QColor(0, 255, 0));
  NEZ = field("NEZ", Qt::blue);
  BitBtnXYZUpdate = new QPushButton("Update", bitmapPanel_);
  BitBtnXYZUpdate->setObjectName("BitBtnXYZUpdate");
  connect(BitBtnXYZUpdate, &QPushButton::clicked, this, &MainWindow::BitBtnXYZUpdateClick);
  layout->addWidget(BitBtnXYZUpdate);
  layout->addStretch(1);
}

// The buttons and "Update" change the grid without an undo snapshot: the
// change joins the next one.
void MainWindow::nudgeButton(int dx, int dy, int dz) {
  const int step = SE1->value();
  NudgeSelected(*CS, dx * step, dy * step, dz * step);
  redrawView();
  BuildPreviewMesh(*CS, settings_.LodStep, mesh_);
  preview_->setMesh(mesh_);
  refreshPointFields();
  if (isVisible()) scrollBox_->setFocus();
}

void MainWindow::BitBtnXYZUpdateClick() {
  SetSelectedLevels(*CS, {LevelFromText(NEX->text().toStdString()), LevelFromText(NEY->text().toStdString()),
                          LevelFromText(NEZ->text().toStdString())});
  redrawView();
  BuildPreviewMesh(*CS, settings_.LodStep, mesh_);
  preview_->setMesh(mesh_);
  refreshPointFields();
}

void MainWindow::refreshPointFields() {
  ShowPointFields(*CS, pointFields_);
  if (pointFields_.Enabled) {  // otherwise the fields keep their last texts
    NEX->setText(QString::number(pointFields_.Values.X));
    NEY->setText(QString::number(pointFields_.Values.Y));
    NEZ->setText(QString::number(pointFields_.Values.Z));
  }
  for (TNumEdit* f : {NEX, NEY, NEZ}) f->setEnabled(pointFields_.Enabled);
}

bool MainWindow::bitmapKeyReleased(int key, Qt::KeyboardModifiers mods) {
  if (mods & Qt::ControlModifier) {
    if (key == Qt::Key_C) {
      const PointFields typed{true, {LevelFromText(NEX->text().toStdString()), LevelFromText(NEY->text().toStdString()),
                                     LevelFromText(NEZ->text().toStdString())}};
      CopyPointLevels(CpClip, typed);
      return true;
    }
    if (key == Qt::Key_V) {
      if (PastePointLevels(*CS, CpClip)) {
        redrawView();
        BuildPreviewMesh(*CS, settings_.LodStep, mesh_);
        preview_->setMesh(mesh_);
        refreshPointFields();
      }
      return true;
    }
    return false;
  }
  static const int keys[6] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
  for (int k = 0; k < 6; ++k)
    if (key == keys[k]) {
      bitmapButtons_[k]->click();
      pushSnapshot();
      updateActions();
      return true;
    }
  return false;
}

void MainWindow::ShapeCushionExecute() {
  ExtrusionCushion(*CS);
  AfterChange();
}

void MainWindow::EditOptimizeExecute() {
  if (page_ == 1) ExtrusionOptimize(*CS);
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
