#pragma once
// TSetupDlg: "Setup", the rotate and twist steps, the size of saved TGA
// sculpt maps and their transparency. The main window keeps one for the whole
// run, so a step added to a list (a stored value the list lacks) stays there.

#include <QDialog>

#include "model/settings.h"

class QCheckBox;
class QComboBox;

namespace tornex {

class TSetupDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSetupDlg(QWidget* parent = nullptr);

  // Shows the dialog modally with `s`; on OK stores the four values into `s`
  // and returns true, otherwise leaves `s` as it was and returns false.
  bool Execute(Settings& s);

  // The two halves of Execute, for a caller that shows the dialog itself.
  void loadSettings(const Settings& s);
  void storeSettings(Settings& s) const;

 private:
  QComboBox* rotate_;
  QComboBox* twist_;
  QComboBox* tgaSize_;
  QCheckBox* transparent_;
};

}  // namespace tornex
