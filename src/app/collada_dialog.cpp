/*
 * Builds a dialog from the table ExportOptions(), one row an option, and keeps the controls in the
 * table's order, so showValues and storeSettings can walk both side by side. Values flow from the
 * caller's settings through loadSettings into the controls, and back through storeSettings once OK
 * is pressed. A changed control leads to updateCost, which does nothing while loading_ is set.
 * With a sculpt given, it weighs a trial copy of the settings and writes the results into the
 * "Optimize Mesh" list and the cost label.
 */
#include "app/collada_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>

#include "app/spin_edit.h"
#include "export/export_driver.h"
#include "export/lightest_levels.h"
#include "export/upload_cost.h"
#include "files/export_options.h"

namespace tornex {

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setMinimumSize(75, 25);
  return b;
}

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

TColladaDlg::TColladaDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ColladaDlg");
  setWindowTitle("Collada Option");
  // A dialog of fixed size: a title and a close button, nothing to maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  // Left: the fields with their labels, the check boxes and the lists, in the
  // options' order; right: the buttons.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setHorizontalSpacing(6);
  int row = 0;
  for (const ExportOption& o : ExportOptions()) {
    QWidget* control = nullptr;
    switch (o.kind) {
      case OptionKind::Number: {
        auto* field = new TBMDSpinEdit(this);
        field->setIncrement(o.increment);
        field->setMinValue(o.min);
        field->setMaxValue(o.max);
        field->setPrecision(o.decimals);
        field->setMinimumWidth(121);
        connect(field, &TBMDSpinEdit::OnChange, this, &TColladaDlg::updateCost);
        auto* label = new QLabel(Text(o.caption), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        control = field;
        break;
      }
      case OptionKind::Flag: {
        auto* box = new QCheckBox(Text(o.caption), this);
        connect(box, &QCheckBox::toggled, this, &TColladaDlg::updateCost);
        grid->addWidget(box, row, 0, 1, 2);
        control = box;
        break;
      }
      case OptionKind::Choice: {
        auto* list = new QComboBox(this);
        for (const OptionChoice& c : o.choices) {
          list->addItem(Text(c.caption));
          if (!c.tip.empty()) list->setItemData(list->count() - 1, Text(c.tip), Qt::ToolTipRole);
        }
        list->setMinimumWidth(187);
        // Connected only once the items are in: the first addItem moves the current index from -1
        // to 0, and updateCost would then run before cost_ is created.
        connect(list, &QComboBox::currentIndexChanged, this, &TColladaDlg::updateCost);
        grid->addWidget(list, row, 0, 1, 2);
        if (o.field == ExportOptionField(&Settings::OptimizeMesh)) optimize_ = list;
        control = list;
        break;
      }
    }
    control->setObjectName(Text(o.dialogControl));
    if (!o.tip.empty()) control->setToolTip(Text(o.tip));
    // Entry k here must stay the control of option k, of the type its kind calls for: showValues
    // and storeSettings cast by kind without checking.
    controls_.push_back(control);
    ++row;
  }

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

  auto* ok = MakeButton(this, "BitBtn1", "OK");
  auto* cancel = MakeButton(this, "BitBtn2", "Cancel");
  auto* defaults = MakeButton(this, "BitBtn3", "Default");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, &TColladaDlg::BitBtn3Click);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  buttons->addWidget(defaults);
  // row now equals the number of options, so the buttons span all of them, the cost line sits just
  // below, and the row after that takes any spare height.
  grid->addLayout(buttons, 0, 2, row, 1, Qt::AlignTop);
  grid->addWidget(cost_, row, 0, 1, 3);
  grid->setRowStretch(row + 1, 1);
  setFixedSize(sizeHint().expandedTo(QSize(284, 173)));
}

// Setting a check box or list to a new value fires its signal, so updateCost runs along the way
// unless the caller has set loading_.
void TColladaDlg::showValues(const Settings& s) {
  const std::span<const ExportOption> options = ExportOptions();
  for (size_t k = 0; k < options.size(); ++k) {
    const ExportOption& o = options[k];
    const double v = CheckedOptionValue(o, OptionValue(o, s));
    switch (o.kind) {
      case OptionKind::Number:
        static_cast<TBMDSpinEdit*>(controls_[k])->setValue(v);
        break;
      case OptionKind::Flag:
        static_cast<QCheckBox*>(controls_[k])->setChecked(v != 0);
        break;
      case OptionKind::Choice:
        static_cast<QComboBox*>(controls_[k])->setCurrentIndex(int(v));
        break;
    }
  }
}

void TColladaDlg::loadSettings(const Settings& s) {
  // Kept whole, so that settings without a control still reach the estimate in updateCost.
  shown_ = s;
  // Holds updateCost back while the controls are a mix of old and new values; the one call at the
  // end weighs the complete set.
  loading_ = true;
  showValues(s);
  loading_ = false;
  updateCost();
}

// A value typed without leaving the field (Enter presses OK) is limited to
// its range all the same, as leaving the field would have done.
void TColladaDlg::storeSettings(Settings& s) {
  const std::span<const ExportOption> options = ExportOptions();
  for (size_t k = 0; k < options.size(); ++k) {
    const ExportOption& o = options[k];
    double v = 0;
    switch (o.kind) {
      case OptionKind::Number:
        v = static_cast<TBMDSpinEdit*>(controls_[k])->clampedValue();
        break;
      case OptionKind::Flag:
        v = static_cast<QCheckBox*>(controls_[k])->isChecked();
        break;
      case OptionKind::Choice:
        v = static_cast<QComboBox*>(controls_[k])->currentIndex();
        break;
    }
    // All kinds travel as a double: a ticked box is 1, the third item of a list is 2.
    SetOptionValue(o, s, v);
  }
}

bool TColladaDlg::Execute(Settings& s, const TSPCtrlState* cs, const Stitching& stitch) {
  setSculpt(cs, stitch);
  const bool ok = Execute(s);
  // The results are already stored by now; this drops the pointer, which need not stay valid after
  // the call, and takes the weights out of the list.
  setSculpt(nullptr, Stitching{});
  return ok;
}

bool TColladaDlg::Execute(Settings& s) {
  loadSettings(s);
  // Cancel and the close button both end here, before s is touched.
  if (exec() != QDialog::Accepted) return false;
  storeSettings(s);
  return true;
}

void TColladaDlg::BitBtn3Click() {
  showValues(Settings{});
}

void TColladaDlg::setSculpt(const TSPCtrlState* cs, const Stitching& stitch) {
  // Only the pointer is kept, so the sculpt must live until the next setSculpt; the stitching is
  // copied.
  sculpt_ = cs;
  stitch_ = stitch;
  updateCost();
}

// Reads the plain caption from the option table, not from the list, so weights added to an item's
// text never pile up. A mode past the table's choices throws from at().
QString TColladaDlg::OptimizeCaption(int mode) {
  return Text(FindExportOption("--optimize")->choices.at(size_t(mode)).caption);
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
    for (int mode = 0; mode < optimize_->count(); ++mode) optimize_->setItemText(mode, OptimizeCaption(mode));
    return;
  }
  // A trial copy: the loaded settings overlaid with what the controls hold now. The caller's
  // settings are not involved.
  Settings s = shown_;
  storeSettings(s);
  // Every mode's weight with the other settings as they are, so the cheaper
  // choice shows in the list itself.
  // Auto's figure is that of the mode it would choose.
  std::array<std::optional<UploadCost>, kOptimizeLightest + 1> costs;
  for (int mode = 0; mode < optimize_->count(); ++mode) {
    std::optional<UploadCost> cost;
    if (mode == kOptimizeAuto) {
      // Sees only the modes this loop has already weighed, so Auto has to come after them in the
      // list. A negative answer leaves Auto without a figure.
      if (const int chosen = ChooseOptimizeMode(costs); chosen >= 0) cost = costs[size_t(chosen)];
    } else {
      Settings m = s;
      m.OptimizeMesh = mode;
      try {
        cost = EstimateUploadCost(*sculpt_, stitch_, m);
      } catch (const std::exception&) {
        // Refused for this mode: the cost line below says why for the chosen one.
      }
      // A refused mode stores an empty entry, which is not the same as a weight of 0.
      costs.at(size_t(mode)) = cost;
    }
    QString caption = OptimizeCaption(mode);
    if (cost) caption += QString(" \u2014 weight %1").arg(cost->weight.download, 0, 'f', 2);
    // New text leaves the current index alone, so currentIndexChanged does not fire and this
    // method does not call itself again.
    optimize_->setItemText(mode, caption);
  }
  QString text;
  try {
    const UploadCost c = EstimateUploadCost(*sculpt_, stitch_, s);
    for (const LevelCost& l : c.levels) {
      // A kB is 1000 bytes here: 2560 bytes show as 2.6 kB.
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
    // Replaces the whole text, so a failure never stands beside figures.
    text = "Nothing to export: every triangle collapses";
  } catch (const std::exception& e) {
    text = QString("Download weight not known: %1").arg(QString::fromStdString(e.what()));
  }
  cost_->setText(text);
  cost_->show();
  // The number of lines may have changed, so the fixed size is worked out anew, never below 284 x
  // 173.
  setFixedSize(sizeHint().expandedTo(QSize(284, 173)));
}

}  // namespace tornex
