#pragma once
// Plug-in tools: "*.plg" shared libraries next to the executable, each adding
// one command to the Tools menu. A command hands the plug-in the live sculpt
// state; after a change the host brings the grid back into shape.
//
// A plug-in runs in our process with our rights: a crash, a hang or memory it
// overwrites outside the state cannot be contained here. That is why only the
// program's own folder is searched, never the current directory or a path
// that came from a file or the command line.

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

  // The folder plug-ins are loaded from: the executable's own.
  static QString ProgramFolder();

  // Unloads what was loaded before, then loads every "*.plg" file of `folder`
  // in name order. A file that is not a library, or lacks "PluginName" or
  // "PluginExec", or names itself with a null pointer, is skipped. The
  // accepted plug-ins get indices 0, 1, ... in that order. A relative folder
  // is refused (it would depend on the current directory). Returns Count().
  int LoadPlugins(const QString& folder);
  void UnloadPlugins();

  int Count() const { return int(plugins_.size()); }
  QString Caption(int index) const;
  QString FilePath(int index) const;
  // One line per skipped file: its name and why.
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
    QString caption;
    TPluginExecFunc exec;
  };
  std::vector<Plugin> plugins_;
  QStringList skipped_;
};

}  // namespace tornex
