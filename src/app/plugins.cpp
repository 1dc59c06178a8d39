#include "app/plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSet>
#include <algorithm>

#include "model/sculpt.h"

#ifndef TORNEX_LIBRARY_ARCH
#define TORNEX_LIBRARY_ARCH ""
#endif

namespace tornex {
namespace {

// A caption longer than this is cut: it bounds the scan of a string whose
// terminator a faulty plug-in forgot.
constexpr qsizetype kMaxCaption = 1024;

QString CopyCaption(const char16_t* name) {
  qsizetype n = 0;
  while (n < kMaxCaption && name[n] != 0) ++n;
  return QString::fromUtf16(name, n);
}

// What the host does after a plug-in reported a change: everything a later
// command relies on is re-established from what the plug-in left behind.
void SettleState(TSPCtrlState& s, StitchType type) {
  // An unknown tag would give the 33 x 33 grid anyway; storing 0 keeps AR and
  // the grid in agreement for every later reader of AR (names, files).
  if (!AspectRatioName(s.AR)) s.AR = 0;
  const GridSize g = GridOf(s);
  ClampGrid(s.CP, g);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) s.SP[i][j] = s.SP[i][j] ? 1 : 0;
  SyncSeams(s, type);
}

// Anyone who may write a plug-in file, or its folder, could run code as us.
// (Group write is left alone: with a private group per user it is the usual mask.)
bool WritableByOthers(const QFileInfo& f) {
  return f.permissions() & QFile::WriteOther;
}

}  // namespace

PluginHost::PluginHost() = default;

PluginHost::~PluginHost() {
  UnloadPlugins();
}

QString PluginHost::ProgramFolder() {
  return QCoreApplication::applicationDirPath();
}

QStringList PluginHost::SearchFolders(const QString& xdgDataHome, const QString& home,
                                      const QString& programFolder) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  const QString data = !QDir::isRelativePath(xdgDataHome) ? xdgDataHome
                       : !QDir::isRelativePath(home)      ? home + QStringLiteral("/.local/share")
                                                          : QString();
  QStringList folders;
  if (!data.isEmpty()) folders << QDir::cleanPath(data + QStringLiteral("/tornex-pro/plugins"));
  if (!QDir::isRelativePath(programFolder)) {
    folders << QDir::cleanPath(programFolder +
                               QStringLiteral("/../lib/" TORNEX_LIBRARY_ARCH "/tornex-pro/plugins"));
    folders << QDir::cleanPath(programFolder);
  }
  return folders;
}

QStringList PluginHost::SearchFolders() {
  return SearchFolders(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"), ProgramFolder());
}

int PluginHost::LoadPlugins(const QStringList& folders) {
  UnloadPlugins();
  skipped_.clear();
  QSet<QString> seen;
  for (const QString& folder : folders) {
    if (folder.isEmpty() || QDir::isRelativePath(folder)) continue;
    // The same folder reached twice (a link, a home inside the program's folder) is read once.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || seen.contains(canonical)) continue;
    seen.insert(canonical);
    LoadFolder(folder);
  }
  return Count();
}

void PluginHost::LoadFolder(const QString& folder) {
  const bool folderOpen = WritableByOthers(QFileInfo(folder));
  // Name order, so that the commands' tags do not depend on the file system.
  const QFileInfoList files =
      QDir(folder).entryInfoList({QStringLiteral("*.plg")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& file : files) {
    auto skip = [&](const QString& why) {
      skipped_ << file.fileName() + QStringLiteral(": ") + why + QStringLiteral(" (") + folder +
                      QStringLiteral(")");
    };
    const auto earlier = std::find_if(plugins_.begin(), plugins_.end(),
                                      [&](const Plugin& p) { return p.file.fileName() == file.fileName(); });
    if (earlier != plugins_.end()) {
      skip(QStringLiteral("already loaded from ") + earlier->file.absolutePath());
      continue;
    }
    if (folderOpen || WritableByOthers(file)) {
      skip(folderOpen ? QStringLiteral("its folder may be written by every user")
                      : QStringLiteral("it may be written by every user"));
      continue;
    }
    // Loading runs the library's initialisers in our process; nothing can
    // guard against a faulty one.
    auto library = std::make_unique<QLibrary>(file.absoluteFilePath());
    if (!library->load()) {
      skip(library->errorString());
      continue;
    }
    const auto name = reinterpret_cast<TPluginNameFunc>(library->resolve("PluginName"));
    const auto exec = reinterpret_cast<TPluginExecFunc>(library->resolve("PluginExec"));
    const char16_t* caption = name ? name() : nullptr;
    if (!name || !exec || !caption) {
      skip(!name   ? QStringLiteral("no PluginName")
           : !exec ? QStringLiteral("no PluginExec")
                   : QStringLiteral("PluginName returned null"));
      library->unload();
      continue;
    }
    plugins_.push_back({std::move(library), file, CopyCaption(caption), exec});
  }
}

void PluginHost::UnloadPlugins() {
  for (Plugin& p : plugins_) p.library->unload();
  plugins_.clear();
}

QString PluginHost::Caption(int index) const {
  return index >= 0 && index < Count() ? plugins_[size_t(index)].caption : QString();
}

QString PluginHost::FilePath(int index) const {
  return index >= 0 && index < Count() ? plugins_[size_t(index)].library->fileName() : QString();
}

bool PluginHost::Execute(int index, void* host, TSPCtrlState& state, StitchType type) {
  if (index < 0 || index >= Count()) return false;
  // The plug-in works on the state in place; a crash inside it ends the
  // program, since an in-process call cannot be isolated.
  if (plugins_[size_t(index)].exec(host, &state) == 0) return false;
  SettleState(state, type);
  return true;
}

}  // namespace tornex
