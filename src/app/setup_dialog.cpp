#include "app/setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tornex {

namespace {

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = new QComboBox(parent);  // not editable: a drop-down list takes no typed text
  c->setObjectName(name);
  c->addItems(items);
  return c;
}

// Selects the item that reads `value`, adding it at the end when the list lacks it.
void SelectOrAppend(QComboBox* list, int value) {
  const QString text = QString::number(value);
  int i = list->findText(text, Qt::MatchExactly);
  if (i < 0) {
    list->addItem(text);
    i = list->count() - 1;
  }
  list->setCurrentIndex(i);
}

int SelectedNumber(const QComboBox* list, int fallback) {
  bool ok = false;
  const int v = list->currentText().toInt(&ok);
  return ok ? v : fallback;
}

}  // namespace

TSetupDlg::TSetupDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SetupDlg");
  setWindowTitle("Setup");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  rotate_ = MakeList(this, "ComboBox1", {"5", "10", "15", "30"});
  twist_ = MakeList(this, "ComboBox2", {"5", "10", "15", "30", "60"});
  tgaSize_ = MakeList(this, "ComboBox3", {"64x64", "128x128"});
  transparent_ = new QCheckBox("Copy Protection by transparency", this);
  transparent_->setObjectName("CheckBox1");

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  const char* labelNames[] = {"Label1", "Label2", "Label3"};
  const char* labelTexts[] = {"Rotation Degree", "Twist Degree", "TGA Save Size"};
  QComboBox* lists[] = {rotate_, twist_, tgaSize_};
  for (int row = 0; row < 3; ++row) {
    auto* label = new QLabel(labelTexts[row], this);
    label->setObjectName(labelNames[row]);
    label->setBuddy(lists[row]);
    grid->addWidget(label, row, 0);
    grid->addWidget(lists[row], row, 1);
  }
  grid->addWidget(transparent_, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("BitBtnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BitBtnCancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 5, 0, 1, 2);
  setFixedSize(sizeHint().expandedTo(QSize(284, 198)));
}

void TSetupDlg::loadSettings(const Settings& s) {
  SelectOrAppend(rotate_, s.RotateDegree);
  SelectOrAppend(twist_, s.TwistDegree);
  tgaSize_->setCurrentIndex(s.TgaSize == 64 ? 0 : 1);
  transparent_->setChecked(s.SculptTransparent);
}

void TSetupDlg::storeSettings(Settings& s) const {
  s.RotateDegree = SelectedNumber(rotate_, 30);
  s.TwistDegree = SelectedNumber(twist_, 60);
  s.TgaSize = tgaSize_->currentIndex() == 0 ? 64 : 128;
  s.SculptTransparent = transparent_->isChecked();
}

bool TSetupDlg::Execute(Settings& s) {
  loadSettings(s);
  if (exec() != QDialog::Accepted) return false;
  storeSettings(s);
  return true;
}

}  // namespace tornex
