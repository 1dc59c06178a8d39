// Plug-ins in the window's Tools menu, and the COLLADA export of File - Save.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <vector>

#include "export/upload_cost.h"
#include "files/file_formats.h"
#include "files/sculpt_files.h"
#include "model/sculpt.h"
#include "render/grid_texture.h"
#include "window_fixture.h"

namespace tornex {
namespace {

class ToolsMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start();
  }
  // A folder holding copies of the named plug-in files.
  QString folderWith(const QStringList& files) {
    const QString dir = QDir(folders_.path()).filePath(QString::number(folderCount_++));
    QDir().mkpath(dir);
    for (const QString& f : files) {
      const QString source =
          f == "sample" ? QString(TORNEX_SAMPLE_PLUGIN) : QDir(TORNEX_PLUGIN_FIXTURES).filePath(f + ".plg");
      EXPECT_TRUE(QFile::copy(source, QDir(dir).filePath(QFileInfo(source).fileName())))
          << source.toStdString();
    }
    return dir;
  }

  QTemporaryDir folders_;
  int folderCount_ = 0;
};

TEST_F(ToolsMenuTest, ToolsMenuFollowsThePlugins) {
  // The test program's own folder holds no plug-in.
  EXPECT_FALSE(w_->toolsMenu()->menuAction()->isVisible());
  EXPECT_EQ(w_->loadPluginsFrom(folderWith({"exec_only", "name_only"})), 0);
  EXPECT_FALSE(w_->toolsMenu()->menuAction()->isVisible());
  EXPECT_EQ(w_->loadPluginsFrom(folderWith({"exec_only", "sample"})), 1);
  EXPECT_TRUE(w_->toolsMenu()->menuAction()->isVisible());
  ASSERT_EQ(w_->toolsMenu()->actions().size(), 1);
  EXPECT_EQ(w_->toolsMenu()->actions().first()->data().toInt(), 0);
}

TEST_F(ToolsMenuTest, SamplePluginMakesA64x16ShapeThatOneUndoTakesBack) {
  ASSERT_EQ(w_->loadPluginsFrom(folderWith({"sample"})), 1);
  const int p0 = w_->history().current;
  w_->toolsMenu()->actions().first()->trigger();
  EXPECT_EQ(w_->state().AR, 1);
  EXPECT_EQ(w_->statusText(StatusPanel::AspectRatio), "Aspect Ratio:64x16");
  EXPECT_EQ(w_->statusText(StatusPanel::Texture), "Texture:Initial Data");
  EXPECT_EQ(w_->preview()->textureSize(), QSize(1024, 256));
  EXPECT_EQ(w_->preview()->meshVertexCount(), 65 * 17);
  EXPECT_EQ(w_->history().current, p0 + 1);
  w_->findChild<QAction*>("EditUndo")->trigger();
  EXPECT_EQ(w_->state().AR, 0);
  EXPECT_EQ(GridOf(w_->state()).GridW, 33);
}

// New, Load and a plug-in each change the aspect ratio; every state Undo and
// Redo return to shows its own grid texture, as the aspect ratio panel and the
// mesh follow it.
TEST_F(ToolsMenuTest, UndoAndRedoAcrossAnAspectRatioShowTheRestoredGridTexture) {
  ASSERT_EQ(w_->loadPluginsFrom(folderWith({"sample"})), 1);
  auto expectOwnTexture = [&](int ar, const char* after) {
    ASSERT_EQ(w_->state().AR, ar) << after;
    const GridSize g = GridOf(w_->state());
    EXPECT_EQ(w_->statusText(StatusPanel::AspectRatio), QString("Aspect Ratio:") + AspectRatioName(ar))
        << after;
    EXPECT_EQ(w_->preview()->meshVertexCount(), g.GridW * g.GridH) << after;
    EXPECT_EQ(w_->preview()->textureSize(), QSize(g.TexW, g.TexH)) << after;
    EXPECT_TRUE(w_->preview()->textureImage() == ToTextureImage(MakeGridPicture(g))) << after;
    EXPECT_EQ(w_->statusText(StatusPanel::Texture), "Texture:Initial Data") << after;
  };
  QAction* undo = action("EditUndo");
  QAction* redo = action("EditRedo");

  action("FileNew2")->trigger();  // 128x8
  expectOwnTexture(2, "New 128x8");
  const QString wide = QDir(folders_.path()).filePath("wide.tga");
  SaveSculptFile(w_->state(), wide.toStdString(), SculptFormat::Tga, {});
  undo->trigger();
  expectOwnTexture(0, "New undone");
  redo->trigger();
  expectOwnTexture(2, "New redone");
  undo->trigger();

  ASSERT_TRUE(w_->loadSculpt(wide, false));
  expectOwnTexture(2, "Load");
  undo->trigger();
  expectOwnTexture(0, "Load undone");
  redo->trigger();
  expectOwnTexture(2, "Load redone");

  w_->toolsMenu()->actions().first()->trigger();  // 64x16
  expectOwnTexture(1, "plug-in");
  undo->trigger();
  expectOwnTexture(2, "plug-in undone");
  redo->trigger();
  expectOwnTexture(1, "plug-in redone");
}

TEST_F(ToolsMenuTest, ValuesFromAPluginAreRepairedAndAZeroResultChangesNothing) {
  ASSERT_EQ(w_->loadPluginsFrom(folderWith({"clamp", "returns_zero"})), 2);
  EXPECT_TRUE(w_->PluginExecute(0));
  const TSPCtrlState& s = w_->state();
  EXPECT_EQ(s.CP[3][5].X, 1.0f);
  EXPECT_EQ(s.CP[3][5].Y, 0.0f);
  EXPECT_EQ(s.CP[3][5].Z, -1.0f);
  EXPECT_EQ(s.CP[32][7].X, s.CP[0][7].X);  // the seam follows column 0 again

  // A zero result: whatever the plug-in wrote stays unseen; no refresh, no snapshot.
  const std::vector<float> shown = w_->previewMesh().Vertices;
  const QImage view = w_->editView()->picture();
  const int p0 = w_->history().current;
  EXPECT_FALSE(w_->PluginExecute(1));
  EXPECT_EQ(w_->previewMesh().Vertices, shown);
  EXPECT_EQ(w_->editView()->picture(), view);
  EXPECT_EQ(w_->history().current, p0);
  EXPECT_FALSE(w_->findChild<QAction*>("EditRedo")->isEnabled());
}

TEST_F(ToolsMenuTest, ColladaSaveRunsTheOptionDialogThenExports) {
  QTemporaryDir dir;
  QStringList messages;
  w_->messageSink = [&](const QString& m) { messages << m; };
  bool offered = false;
  w_->colladaOptions = [&](Settings& s) {
    offered = true;
    s.SaveLOD = false;
    s.SaveCubePhisics = false;
    return true;
  };
  ASSERT_TRUE(w_->saveSculpt(dir.filePath("vase.tga"), SculptFormat::Collada));
  EXPECT_TRUE(offered);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  const QStringList written = QDir(dir.path()).entryList(QDir::Files);
  ASSERT_EQ(written.size(), 1) << written.join(",").toStdString();
  QFile dae(dir.filePath(written.first()));
  ASSERT_TRUE(dae.open(QIODevice::ReadOnly));
  EXPECT_TRUE(dae.read(8).startsWith("\xEF\xBB\xBF<?xml"));
  EXPECT_FALSE(w_->settings().SaveLOD);  // OK keeps the dialog's values
  // The status bar names the file and its download weight.
  Settings st = w_->settings();
  const QString weight =
      QString::number(EstimateUploadCost(w_->state(), Stitching{}, st).weight.download, 'f', 2);
  EXPECT_EQ(w_->statusText(StatusPanel::Message),
            QString("Exported %1 \u2014 download weight %2").arg(written.first(), weight));

  // With the levels and the physics box, every file is listed, in the order written.
  w_->colladaOptions = [](Settings& s) {
    s.SaveLOD = true;
    s.SaveCubePhisics = true;
    return true;
  };
  ASSERT_TRUE(w_->saveSculpt(dir.filePath("jar.dae"), SculptFormat::Collada));
  EXPECT_TRUE(w_->statusText(StatusPanel::Message)
                  .startsWith("Exported jar-lowest.dae, jar-low.dae, jar-medium.dae, "
                              "jar-high.dae, jar-phisics.dae \u2014 download weight "))
      << w_->statusText(StatusPanel::Message).toStdString();

  // Cancel writes nothing.
  w_->colladaOptions = [](Settings&) { return false; };
  EXPECT_FALSE(w_->saveSculpt(dir.filePath("other.dae"), SculptFormat::Collada));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 6);
  EXPECT_TRUE(w_->isModified() == false);  // an export is not a save of the sculpt, and nothing changed
}

}  // namespace
}  // namespace tornex
