#pragma once
// TAboutBox: "Version Infomation", the product name with the program's
// version, the maker, the libraries we build on, where plug-ins are looked
// up and the maker's web address.

#include <QDialog>
#include <QUrl>
#include <functional>
#include <vector>

#include "files/credits.h"

class QLabel;

namespace tornex {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // Opens the web address of `L1`; the desktop's handler unless a test replaces it.
  std::function<bool(const QUrl&)> openUrl;

  // "TORNEX PRO Ver." followed by the version the program was built as.
  static QString ProductText();
  // The plug-in folders as the box lists them, in search order.
  static QString PluginFoldersText(const QStringList& folders);
  // The libraries the program ships, with their licences: Qt, then the core's.
  static std::vector<LibraryCredit> Credits();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* link_;
};

}  // namespace tornex
