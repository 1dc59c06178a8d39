#include "app/bitmap_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "app/num_edit.h"
#include "app/sculpt_document.h"

namespace tornex {
namespace {

void SetTextColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(role, colour);
  w->setPalette(pal);
}

// X, Y and Z are red, lime and blue wherever levels are shown.
const QColor kAxisColours[3] = {Qt::red, QColor(0, 255, 0), Qt::blue};

struct NudgeButton {
  const char* name;
  const char* caption;
  int dx, dy, dz;
};
const NudgeButton kNudgeButtons[6] = {{"BitBtnXup", "X Up", -1, 0, 0}, {"BitBtnXDn", "X Dn", 1, 0, 0},
                                      {"BitBtnYUp", "Y Up", 0, 1, 0},  {"BitBtnYDn", "Y Dn", 0, -1, 0},
                                      {"BitBtnZUp", "Z Up", 0, 0, -1}, {"BitBtnZDn", "Z Dn", 0, 0, 1}};
// What each button does to what the user sees: the level in the cells and the
// readout, and where the points go in the preview as it first shows the sculpt
// (X towards the viewer, Y to the right, Z up). The captions are the form's own.
const char* const kNudgeTips[6] = {
    "Lower the red level (X) of the selected points by the step size: in the preview's start view "
    "they move away from you (key: Left)",
    "Raise the red level (X) of the selected points by the step size: in the preview's start view "
    "they move towards you (key: Right)",
    "Raise the green level (Y) of the selected points by the step size: in the preview's start view "
    "they move to the %1 (key: Up)",
    "Lower the green level (Y) of the selected points by the step size: in the preview's start view "
    "they move to the %1 (key: Down)",
    "Lower the blue level (Z) of the selected points by the step size: in the preview they move "
    "down (key: Page Up)",
    "Raise the blue level (Z) of the selected points by the step size: in the preview they move "
    "up (key: Page Down)"};
// The keys that press the buttons above, in the same order.
const int kNudgeKeys[6] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
                           Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};

}  // namespace

// The viewer's Mirror negates its x axis, our Y: the green level's buttons
// move the points the other way in the preview.
void BitmapPanel::setMirrored(bool mirrored) {
  for (int k = 0; k < 6; ++k) {
    const NudgeButton b = kNudgeButtons[k];
    QString tip = kNudgeTips[k];
    if (b.dy != 0) {
      tip = tip.arg((b.dy > 0) != mirrored ? "right" : "left");
      if (mirrored) tip.replace(" (key:", ", as Mirror shows them (key:");
    }
    nudgeButtons_[k]->setToolTip(tip);
  }
}

BitmapPanel::BitmapPanel(SculptDocument& document, QWidget* parent) : QWidget(parent), document_(document) {
  setObjectName("BitmapPanel");
  // Two rows, so the whole panel fits the right half at the window's first
  // width: the step size over its label; each axis's two buttons one above
  // the other with the axis's level beside them.
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setVerticalSpacing(2);
  stepLabel_ = new QLabel("Step size", this);
  stepLabel_->setObjectName("LBS");
  stepLabel_->setMinimumWidth(stepLabel_->sizeHint().width());
  stepSize_ = new QSpinBox(this);
  stepSize_->setObjectName("SE1");
  stepSize_->setRange(1, 255);
  stepSize_->setValue(1);
  stepSize_->setMaximumWidth(64);
  stepSize_->setToolTip("How many levels one step of the buttons or the keys moves the points");
  connect(stepSize_, &QSpinBox::editingFinished, this, &BitmapPanel::focusBackToView);
  layout->addWidget(stepLabel_, 0, 0);
  layout->addWidget(stepSize_, 1, 0);

  static const char* const labelNames[3] = {"LBX", "LBY", "LBZ"};
  for (int a = 0; a < 3; ++a) {
    auto* l = pointerLevels_[a] = new QLabel("000", this);
    l->setObjectName(labelNames[a]);
    l->setMinimumWidth(28);
    l->setToolTip(
        "The level of the point under the pointer, or of the one selected point once the "
        "pointer has left the grid");
    SetTextColour(l, QPalette::WindowText, kAxisColours[a]);
    layout->addWidget(l, 0, 2 * a + 2, 2, 1);
  }
  for (int k = 0; k < 6; ++k) {
    const NudgeButton b = kNudgeButtons[k];
    auto* button = nudgeButtons_[k] = new QPushButton(b.caption, this);
    button->setObjectName(b.name);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, b] { nudge(b.dx, b.dy, b.dz, false); });
    layout->addWidget(button, k % 2, k / 2 * 2 + 1);
  }
  static const char* const fieldNames[3] = {"NEX", "NEY", "NEZ"};
  for (int a = 0; a < 3; ++a) {
    auto* f = levelFields_[a] = new TNumEdit(this);
    f->setObjectName(fieldNames[a]);
    f->setNumOnly(true);
    f->setAlignment(Qt::AlignRight);
    f->setText("000");
    f->setMaximumWidth(40);
    SetTextColour(f, QPalette::Text, kAxisColours[a]);
    layout->addWidget(f, 0, 8 + a);
  }
  updateButton_ = new QPushButton("Update", this);
  updateButton_->setObjectName("BitBtnXYZUpdate");
  connect(updateButton_, &QPushButton::clicked, this, &BitmapPanel::setTypedLevels);
  layout->addWidget(updateButton_, 1, 8, 1, 3);
  layout->setColumnStretch(11, 1);
  // The level fields and their button stay hidden on every tab.
  for (QWidget* w : {static_cast<QWidget*>(levelFields_[0]), static_cast<QWidget*>(levelFields_[1]),
                     static_cast<QWidget*>(levelFields_[2]), static_cast<QWidget*>(updateButton_)})
    w->setVisible(false);
  setMirrored(false);
}

// The buttons and "Update" change the grid without an undo snapshot: the
// change joins the next one. A key's step is one of its own.
void BitmapPanel::nudge(int dx, int dy, int dz, bool byKey) {
  const int step = stepSize_->value();
  document_.apply(ops::Nudge{dx * step, dy * step, dz * step, byKey});
  if (byKey)
    emit pointsStepped();
  else
    emit pointsChanged();
  refreshFields();
  emit focusBackToView();
}

Levels BitmapPanel::typedLevels() const {
  return {LevelFromText(levelFields_[0]->text().toStdString()),
          LevelFromText(levelFields_[1]->text().toStdString()),
          LevelFromText(levelFields_[2]->text().toStdString())};
}

void BitmapPanel::setTypedLevels() {
  document_.apply(ops::SetLevels{typedLevels()});
  emit pointsChanged();
  refreshFields();
}

void BitmapPanel::refreshFields() {
  ShowPointFields(document_.state(), fields_);
  if (fields_.Enabled) {  // otherwise the fields keep their last texts
    levelFields_[0]->setText(QString::number(fields_.Values.X));
    levelFields_[1]->setText(QString::number(fields_.Values.Y));
    levelFields_[2]->setText(QString::number(fields_.Values.Z));
  }
  for (TNumEdit* f : levelFields_) f->setEnabled(fields_.Enabled);
}

void BitmapPanel::showLevelsAt(QPoint viewPixel) {
  readoutPixel_ = viewPixel;
  readoutFollowsSelection_ = false;
  refreshReadout();
}

void BitmapPanel::pointerLeftView() {
  readoutFollowsSelection_ = true;
  refreshReadout();
}

void BitmapPanel::refreshReadout() {
  std::optional<Levels> shown;
  if (readoutFollowsSelection_) {
    PointFields single;
    ShowPointFields(document_.state(), single);
    if (single.Enabled) shown = single.Values;
  }
  if (!shown && readoutPixel_)
    shown = PointLevelsAtPixel(document_.state(), readoutPixel_->x(), readoutPixel_->y());
  if (!shown) return;
  pointerLevels_[0]->setText(QString::number(shown->X));
  pointerLevels_[1]->setText(QString::number(shown->Y));
  pointerLevels_[2]->setText(QString::number(shown->Z));
}

bool BitmapPanel::IsPanelKey(int key, Qt::KeyboardModifiers) {
  for (int k : kNudgeKeys)
    if (key == k) return true;
  return false;
}

void BitmapPanel::copyLevels() {
  document_.apply(ops::CopyLevels{typedLevels()});
}

void BitmapPanel::pasteLevels() {
  if (document_.apply(ops::PasteLevels{}) == Change::Pending) {
    emit pointsChanged();
    refreshFields();
  }
}

void BitmapPanel::keyReleased(int key, Qt::KeyboardModifiers mods) {
  if (mods & Qt::ControlModifier) return;
  for (int k = 0; k < 6; ++k)
    if (key == kNudgeKeys[k]) {
      const NudgeButton& b = kNudgeButtons[k];
      nudge(b.dx, b.dy, b.dz, true);
      return;
    }
}

}  // namespace tornex
