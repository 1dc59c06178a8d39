#pragma once
// The window's commands as data: one row per menu item, in menu order. The
// menus, the tool tips, the shortcuts and the actions' states are all built
// from the rows (MainWindow::createCommands and updateActions); adding a
// command is adding its row where it shows in its menu.

#include <QKeySequence>
#include <span>

#include "app/tab_editor.h"
#include "editors/extrusion.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

class MainWindow;

// The window's menus, and the two menu bars they hang from.
enum class MenuId {
  LeftBar,
  RightBar,
  Texture,
  File,
  New,
  Recent,  // filled by RecentFiles
  Edit,
  Shape,
  Stitching,
  View,
  Zoom,
  Grid,
  Symmetry,
  Level,
  Tools,  // filled by the plug-ins
  Help,
  None,
};
inline constexpr int kMenuCount = int(MenuId::None);

// What decides whether a command shows, can be chosen and is checked: the
// current tab's features and the document's and the window's state.
struct CommandContext {
  const TSPCtrlState& state;
  TabFeatures tab;
  const Settings& settings;
  const Stitching& stitching;
  ExtrusionSymmetry symmetry;
  bool canUndo;
  bool canRedo;
  bool backgroundDisplayed;
  bool polygonsFromVertex;
  int pluginCount;
};

struct WindowCommand {
  MenuId menu;                 // where it sits; a menu's rows show in table order
  const char* name;            // the object name, kept: tests, settings and plug-ins find the command by it
  const char* caption;         // with its accelerator
  QKeySequence shortcut = {};  // a command with a shortcut fires wherever the focus is in the window
  const char* tip = nullptr;   // the menus are the only way to the commands, so most say what they do
  int arg = 0;                 // handed to run and checked: an aspect ratio, a zoom, a sign, ...
  void (*run)(MainWindow& w, int arg, bool checked) = nullptr;
  bool (*visible)(const CommandContext&) = nullptr;           // none: always shown
  bool (*enabled)(const CommandContext&) = nullptr;           // none: always enabled
  bool (*checked)(const CommandContext&, int arg) = nullptr;  // none: not checkable
  bool separatorBefore = false;
  bool inPopup = false;         // also in the view's pop-up menu, in table order
  MenuId opens = MenuId::None;  // the entry of a submenu instead of a command
};

// Every row, in menu order: a submenu's entry comes before the submenu's rows.
std::span<const WindowCommand> WindowCommands();

}  // namespace tornex
