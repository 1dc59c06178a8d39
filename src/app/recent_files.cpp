#include "app/recent_files.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace tornex {

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {
  rebuildMenu();
  connect(menu_, &QMenu::aboutToShow, this, &RecentFiles::rebuildMenu);
}

void RecentFiles::load(QSettings& store) {
  files_ = store.value("Recent/Files").toStringList();
  while (files_.size() > kMaxFiles) files_.removeLast();
  rebuildMenu();
}

void RecentFiles::save(QSettings& store) const {
  store.setValue("Recent/Files", files_);
}

void RecentFiles::add(const QString& fileName) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  files_.removeAll(path);
  files_.prepend(path);
  while (files_.size() > kMaxFiles) files_.removeLast();
  rebuildMenu();
}

void RecentFiles::rebuildMenu() {
  menu_->clear();
  for (int k = 0; k < files_.size(); ++k) {
    const QString path = files_[k];
    const bool exists = QFileInfo::exists(path);
    QAction* a = menu_->addAction(
        QString("&%1 %2%3").arg(k + 1).arg(QFileInfo(path).fileName(), exists ? "" : " (not found)"));
    a->setToolTip(exists ? path : path + " no longer exists");
    a->setEnabled(exists);
    connect(a, &QAction::triggered, this, [this, path] { choose(path); });
  }
  menu_->setToolTipsVisible(true);
  menu_->setEnabled(!files_.isEmpty());
}

// A file may go between the menu opening and the choice.
void RecentFiles::choose(const QString& path) {
  if (QFileInfo::exists(path)) {
    emit openRequested(path);
    return;
  }
  files_.removeAll(path);
  rebuildMenu();
  emit missingChosen(path);
}

}  // namespace tornex
