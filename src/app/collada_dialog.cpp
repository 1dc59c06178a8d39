#include "app/collada_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/spin_edit.h"
#include "export/export_driver.h"
#include "export/lightest_levels.h"
#include "export/upload_cost.h"

namespace tornex {

namespace {

// The "Optimize Mesh" list's items, index = mode.
const char* const kOptimizeCaptions[kOptimizeLightest + 1] = {
    "Not optimize vertices", "Optimize vertices - Keep UVMap", "Optimize vertices", "Lightest"};

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setMinimumSize(75, 25);
  return b;
}

}  // namespace

TColladaDlg::TColladaDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ColladaDlg");
  setWindowTitle("Collada Option");
  // A dialog of fixed size: a title and a close button, nothing to maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  scale_ = new TBMDSpinEdit(this);
  scale_->setObjectName("BMDSpinEdit2");
  scale_->setIncrement(0.1);
  // The range every scale keeps: a scale of 0 would export an object of no size.
  scale_->setMinValue(kMinExportScale);
  scale_->setMaxValue(kMaxExportScale);
  scale_->setPrecision(2);
  scale_->setToolTip("The size of the exported object, 1 for the sculpt as it is: 0.01 to 64");
  hardAngle_ = new TBMDSpinEdit(this);
  hardAngle_->setObjectName("BMDSpinEdit1");
  hardAngle_->setIncrement(1);
  hardAngle_->setMinValue(0);
  hardAngle_->setMaxValue(180);
  hardAngle_->setPrecision(3);
  for (auto* f : {scale_, hardAngle_}) f->setMinimumWidth(121);

  saveObj_ = new QCheckBox("Save .dae and .obj File", this);
  saveObj_->setObjectName("CheckBox2");
  saveLod_ = new QCheckBox("Save lowest/low/medium/high LoD", this);
  saveLod_->setObjectName("CheckBox1");
  saveCube_ = new QCheckBox("Save Cube Phisics Shape", this);
  saveCube_->setObjectName("CheckBox3");
  slNames_ = new QCheckBox("Second Life file names", this);
  slNames_->setObjectName("CheckBox4");
  slNames_->setToolTip(
      "NAME.dae, NAME_LOD2.dae, NAME_LOD1.dae, NAME_LOD0.dae and NAME_PHYS.dae,\n"
      "the names the Second Life uploader loads by itself");
  optimize_ = new QComboBox(this);
  optimize_->setObjectName("ComboBox1");
  for (const char* caption : kOptimizeCaptions) optimize_->addItem(caption);
  optimize_->setItemData(
      kOptimizeLightest,
      QString("Lower levels with the fewest bytes whose shape stays within %1, %2 and %3 pixels\n"
              "of the high level where the viewer starts to show them")
          .arg(kErrorBudgetPixels[0])
          .arg(kErrorBudgetPixels[1])
          .arg(kErrorBudgetPixels[2]),
      Qt::ToolTipRole);
  optimize_->setMinimumWidth(187);
  format_ = new QComboBox(this);
  format_->setObjectName("ComboBox2");
  format_->addItems({"COLLADA (.dae)", "glTF (.glb)"});
  format_->setToolTip(
      "glTF: for the Second Life uploader of viewer 7.2 and later and for any modern tool\n"
      "(Blender, game engines, web viewers); each .glb carries its texture inside.\n"
      "COLLADA: for older viewers and tools. Both land in-world alike, at the same download weight.");

  cost_ = new QLabel(this);
  cost_->setObjectName("CostLabel");
  cost_->setTextFormat(Qt::PlainText);
  cost_->setToolTip(
      "The download weight the Second Life viewer computes for these levels at this scale\n"
      "(its own formula, from the size of each compressed level and the object's radius).\n"
      "Since 2024 the grid's servers charge about 15 % less download weight than this figure.\n"
      "Physics weight: not estimated (the server computes it).\n"
      "px: how far a level's shape strays from the high level's, in pixels of a 1920 x 1080 view\n"
      "at the viewer's default field of view, from where the viewer starts to show that level.");
  cost_->hide();
  connect(scale_, &TBMDSpinEdit::OnChange, this, &TColladaDlg::updateCost);
  connect(hardAngle_, &TBMDSpinEdit::OnChange, this, &TColladaDlg::updateCost);
  connect(saveLod_, &QCheckBox::toggled, this, &TColladaDlg::updateCost);
  connect(optimize_, &QComboBox::currentIndexChanged, this, &TColladaDlg::updateCost);

  auto* ok = MakeButton(this, "BitBtn1", "OK");
  auto* cancel = MakeButton(this, "BitBtn2", "Cancel");
  auto* defaults = MakeButton(this, "BitBtn3", "Default");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, &TColladaDlg::BitBtn3Click);

  // Left: the fields, the check boxes and the mode list; right: the buttons.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setHorizontalSpacing(6);
  auto* scaleLabel = new QLabel("Scale", this);
  scaleLabel->setBuddy(scale_);
  auto* angleLabel = new QLabel("Hard Angle", this);
  angleLabel->setBuddy(hardAngle_);
  grid->addWidget(scaleLabel, 0, 0);
  grid->addWidget(scale_, 0, 1);
  grid->addWidget(angleLabel, 1, 0);
  grid->addWidget(hardAngle_, 1, 1);
  grid->addWidget(saveObj_, 2, 0, 1, 2);
  grid->addWidget(saveLod_, 3, 0, 1, 2);
  grid->addWidget(saveCube_, 4, 0, 1, 2);
  grid->addWidget(slNames_, 5, 0, 1, 2);
  grid->addWidget(optimize_, 6, 0, 1, 2);
  grid->addWidget(format_, 7, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  buttons->addWidget(defaults);
  grid->addLayout(buttons, 0, 2, 8, 1, Qt::AlignTop);
  grid->addWidget(cost_, 8, 0, 1, 3);
  grid->setRowStretch(9, 1);
  setFixedSize(sizeHint().expandedTo(QSize(284, 173)));
}

void TColladaDlg::loadSettings(const Settings& s) {
  shown_ = s;
  loading_ = true;
  hardAngle_->setValue(s.HardAngle);
  scale_->setValue(s.ExportScale);
  optimize_->setCurrentIndex(std::clamp(s.OptimizeMesh, 0, kOptimizeLightest));
  saveLod_->setChecked(s.SaveLOD);
  saveObj_->setChecked(s.SaveOBJ2);
  saveCube_->setChecked(s.SaveCubePhisics);
  slNames_->setChecked(s.SaveSLNames);
  format_->setCurrentIndex(s.SaveGLTF ? 1 : 0);
  loading_ = false;
  updateCost();
}

// A value typed without leaving the field (Enter presses OK) is limited to
// its range all the same, as leaving the field would have done.
void TColladaDlg::storeSettings(Settings& s) {
  s.HardAngle = hardAngle_->clampedValue();
  s.ExportScale = CheckedExportScale(scale_->clampedValue());
  s.OptimizeMesh = optimize_->currentIndex();
  s.SaveLOD = saveLod_->isChecked();
  s.SaveOBJ2 = saveObj_->isChecked();
  s.SaveCubePhisics = saveCube_->isChecked();
  s.SaveSLNames = slNames_->isChecked();
  s.SaveGLTF = format_->currentIndex() == 1;
}

bool TColladaDlg::Execute(Settings& s, const TSPCtrlState* cs, const Stitching& stitch) {
  setSculpt(cs, stitch);
  const bool ok = Execute(s);
  setSculpt(nullptr, Stitching{});
  return ok;
}

bool TColladaDlg::Execute(Settings& s) {
  loadSettings(s);
  if (exec() != QDialog::Accepted) return false;
  storeSettings(s);
  return true;
}

void TColladaDlg::BitBtn3Click() {
  const Settings defaults;
  scale_->setValue(defaults.ExportScale);
  hardAngle_->setValue(defaults.HardAngle);
  saveObj_->setChecked(defaults.SaveOBJ2);
  saveLod_->setChecked(defaults.SaveLOD);
  saveCube_->setChecked(defaults.SaveCubePhisics);
  slNames_->setChecked(defaults.SaveSLNames);
  format_->setCurrentIndex(defaults.SaveGLTF ? 1 : 0);
  optimize_->setCurrentIndex(defaults.OptimizeMesh);
}

void TColladaDlg::setSculpt(const TSPCtrlState* cs, const Stitching& stitch) {
  sculpt_ = cs;
  stitch_ = stitch;
  updateCost();
}

QString TColladaDlg::costText() const {
  return sculpt_ ? cost_->text() : QString();
}

// Weighing builds and deflates the levels: a few milliseconds for a sculpt,
// short enough to follow every change of the controls.
void TColladaDlg::updateCost() {
  if (loading_) return;
  if (!sculpt_) {
    cost_->clear();
    cost_->hide();
    for (int mode = 0; mode <= kOptimizeLightest; ++mode)
      optimize_->setItemText(mode, kOptimizeCaptions[mode]);
    return;
  }
  Settings s = shown_;
  storeSettings(s);
  // Every mode's weight with the other settings as they are, so the cheaper
  // choice shows in the list itself.
  for (int mode = 0; mode <= kOptimizeLightest; ++mode) {
    Settings m = s;
    m.OptimizeMesh = mode;
    QString caption = kOptimizeCaptions[mode];
    try {
      caption += QString(" \u2014 weight %1")
                     .arg(EstimateUploadCost(*sculpt_, stitch_, m).weight.download, 0, 'f', 2);
    } catch (const std::exception&) {
      // Refused for this mode: the cost line below says why for the chosen one.
    }
    optimize_->setItemText(mode, caption);
  }
  QString text;
  try {
    const UploadCost c = EstimateUploadCost(*sculpt_, stitch_, s);
    for (const LevelCost& l : c.levels) {
      text += QString("%1: %2 triangles, %3 kB")
                  .arg(QString::fromLatin1(l.name.c_str()))
                  .arg(l.triangles)
                  .arg(l.bytes / 1000.0, 0, 'f', 1);
      // The high level is the reference the others are measured against.
      if (&l != &c.levels.front() && l.errorPixels >= 0)
        text += QString(", %1 px").arg(l.errorPixels, 0, 'f', 1);
      text += '\n';
    }
    text += QString("Download weight %1 (physics weight not estimated)").arg(c.weight.download, 0, 'f', 2);
  } catch (const NothingToExport&) {
    text = "Nothing to export: every triangle collapses";
  } catch (const std::exception& e) {
    text = QString("Download weight not known: %1").arg(QString::fromStdString(e.what()));
  }
  cost_->setText(text);
  cost_->show();
  setFixedSize(sizeHint().expandedTo(QSize(284, 173)));
}

}  // namespace tornex
