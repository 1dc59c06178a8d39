#pragma once
// File - Open Recent: the last sculpt files loaded or saved, newest first,
// kept beside the settings ("Recent/Files") and shown as numbered menu items.
// Each time the menu opens, files that no longer exist are greyed out; one
// chosen that has gone since is taken off the list (missingChosen says so).

#include <QObject>
#include <QStringList>

class QMenu;
class QSettings;

namespace tornex {

class RecentFiles : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxFiles = 8;

  // Fills menu, which the caller owns, from now on.
  RecentFiles(QMenu* menu, QObject* parent);

  void load(QSettings& store);
  void save(QSettings& store) const;
  // Puts the file first (by its absolute path), dropping an older entry for it.
  void add(const QString& fileName);
  QStringList files() const { return files_; }

 signals:
  void openRequested(const QString& path);
  void missingChosen(const QString& path);

 private:
  void rebuildMenu();
  void choose(const QString& path);

  QMenu* menu_;
  QStringList files_;
};

}  // namespace tornex
