// The command table holds what the window's builder takes for granted: a row
// added in the wrong place or copied without its name or key changed shows
// here rather than as a crash, an ambiguous shortcut that never fires, or a
// test and setting that find the wrong action.
#include "app/window_commands.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <map>

namespace tornex {
namespace {

TEST(WindowCommandsTest, RowsFitTheMenuTheyAreBuiltInto) {
  QSet<QString> names;
  std::map<QString, QString> shortcutOwner;
  QSet<int> opened = {int(MenuId::LeftBar), int(MenuId::RightBar)};
  for (const WindowCommand& row : WindowCommands()) {
    const QString name = row.name;
    EXPECT_FALSE(names.contains(name)) << "two rows named " << row.name;
    names.insert(name);
    // A row's menu is made by an earlier row; the bars hold menus only and take no separators.
    EXPECT_TRUE(opened.contains(int(row.menu))) << row.name << " sits in a menu not made yet";
    if (row.menu == MenuId::LeftBar || row.menu == MenuId::RightBar) {
      EXPECT_NE(row.opens, MenuId::None) << row.name << " is a command on a menu bar";
      EXPECT_FALSE(row.separatorBefore) << row.name;
    }
    if (row.opens != MenuId::None) {
      EXPECT_FALSE(opened.contains(int(row.opens))) << row.name << " makes a menu made before";
      opened.insert(int(row.opens));
      EXPECT_EQ(row.run, nullptr) << row.name;
    } else {
      EXPECT_NE(row.run, nullptr) << row.name << " does nothing";
    }
    if (!row.shortcut.isEmpty()) {
      const auto [owner, fresh] = shortcutOwner.emplace(row.shortcut.toString(), name);
      EXPECT_TRUE(fresh) << row.name << " and " << owner->second.toStdString() << " share "
                         << row.shortcut.toString().toStdString();
    }
  }
  EXPECT_EQ(opened.size(), kMenuCount) << "a menu no row makes";
}

}  // namespace
}  // namespace tornex
