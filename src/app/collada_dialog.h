#pragma once
// TColladaDlg: "Collada Option", the export options asked for before a
// COLLADA save. It edits a copy in its controls; the settings change only
// when the dialog is closed with OK. Given the sculpt, it shows live what
// uploading the export would cost: each level's triangles and bytes and the
// download weight at the chosen scale.

#include <QDialog>
#include <vector>

#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tornex {

class TColladaDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TColladaDlg(QWidget* parent = nullptr);

  // Shows the dialog modally with `s`; on OK stores the controls into `s`
  // and returns true, otherwise leaves `s` as it was and returns false.
  bool Execute(Settings& s);
  // The same, weighing the export of cs (which must outlive the call).
  bool Execute(Settings& s, const TSPCtrlState* cs, const Stitching& stitch);

  // The sculpt whose export the cost figures are of; nullptr hides them.
  void setSculpt(const TSPCtrlState* cs, const Stitching& stitch);
  // The figures as shown: the levels, then the download weight line.
  QString costText() const;

  // The two halves of Execute, for a caller that shows the dialog itself.
  void loadSettings(const Settings& s);
  void storeSettings(Settings& s);

  // The "Default" button: the defaults go into the controls only.
  void BitBtn3Click();

 private:
  void updateCost();
  // The controls show s (the "Default" button: Settings{}).
  void showValues(const Settings& s);
  static QString OptimizeCaption(int mode);

  const TSPCtrlState* sculpt_ = nullptr;
  Stitching stitch_;
  Settings shown_;  // the settings last loaded, which the controls edit
  bool loading_ = false;
  QLabel* cost_;
  // One control a row of ExportOptions(), in its order.
  std::vector<QWidget*> controls_;
  QComboBox* optimize_ = nullptr;  // "Optimize Mesh", whose items show each mode's weight
};

}  // namespace tornex
