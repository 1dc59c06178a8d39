#pragma once
// Plug-in tools: "*.plg" shared libraries, each adding one command to the
// Tools menu. A command hands the plug-in the live sculpt state; after a
// change the host brings the grid back into shape.
//
// A plug-in runs in our process with our rights: a crash, a hang or memory it
// overwrites outside the state cannot be contained here. That is why only
// three fixed folders are searched (the user's own data folder, the
// installation's library folder, the executable's folder), never the current
// directory, a relative path or a path that came from a file or the command
// line, and a folder or file that every user may write is refused.

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "model/stitching.h"
#include "tornex/plugin.h"

class QLibrary;

namespace tornex {

class PluginHost {
 public:
  PluginHost();
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // The executable's folder.
  static QString ProgramFolder();

  // The folders plug-ins are looked up in, in this order:
  //  1. DATA/tornex-pro/plugins, DATA being `xdgDataHome` when it is an
  //     absolute path, else `home`/.local/share (none if `home` is not absolute);
  //  2. the installation's PROGRAM/../lib/ARCH/tornex-pro/plugins, which is
  //     /usr/lib/ARCH/tornex-pro/plugins for a program in /usr/bin;
  //  3. `programFolder` itself, where a build tree keeps the sample.
  static QStringList SearchFolders(const QString& xdgDataHome, const QString& home,
                                   const QString& programFolder);
  // The same for this process: $XDG_DATA_HOME, $HOME and ProgramFolder().
  static QStringList SearchFolders();

  // Unloads what was loaded before, then loads every "*.plg" file of each
  // folder, folder by folder, in name order within a folder. A file that is
  // not a library, or lacks "PluginName" or "PluginExec", or names itself
  // with a null pointer, or that every user may write (or whose folder every
  // user may write), is skipped; so is a file whose name was already loaded from
  // an earlier folder (the user's copy wins over the installed one). The
  // accepted plug-ins get indices 0, 1, ... in that order. A relative folder
  // is ignored (it would depend on the current directory). Returns Count().
  int LoadPlugins(const QStringList& folders);
  int LoadPlugins(const QString& folder) { return LoadPlugins(QStringList{folder}); }
  void UnloadPlugins();

  int Count() const { return int(plugins_.size()); }
  QString Caption(int index) const;
  QString FilePath(int index) const;
  // One line per skipped file: its name, why, and its folder in brackets.
  const QStringList& Skipped() const { return skipped_; }

  // Runs plug-in `index` on `state`. When it reports a change, derives the
  // grid size from AR (an unknown tag becomes 0, the 32x32 grid), clamps the
  // grid (non-finite coordinates become 0), makes the selection flags 0 or 1
  // and restores seams, poles, Count and GP; then returns true, and the
  // caller resets the texture and runs its after-change sequence. A zero
  // result or a bad index returns false and leaves whatever the plug-in wrote.
  bool Execute(int index, void* host, TSPCtrlState& state, StitchType type);

 private:
  struct Plugin {
    std::unique_ptr<QLibrary> library;
    QFileInfo file;
    QString caption;
    TPluginExecFunc exec;
  };
  void LoadFolder(const QString& folder);

  std::vector<Plugin> plugins_;
  QStringList skipped_;
};

}  // namespace tornex
