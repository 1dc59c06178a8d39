// Drives the real main window under an X server with Mesa's OpenGL.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/preview_widget.h"
#include "app/settings_store.h"
#include "files/file_formats.h"
#include "files/file_io.h"
#include "imaging/bitmap.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

QAction* Action(QWidget* w, const char* name) {
  auto* a = w->findChild<QAction*>(name);
  EXPECT_NE(a, nullptr) << name;
  return a;
}

// Shows the window and waits until the preview has painted a frame.
std::unique_ptr<MainWindow> StartWindow() {
  auto w = std::make_unique<MainWindow>();
  w->askSaveChanges = [] { return int(QMessageBox::Discard); };  // never a blocking question in a test
  w->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  w->activateWindow();
  QApplication::setActiveWindow(w.get());  // shortcuts need the active window
  EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->preview()->hasPaintedFrame(); }, 5000));
  return w;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settingsDir_.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
  }
  QTemporaryDir settingsDir_;
};

TEST_F(MainWindowTest, StartNewUndoRedoAndLevelOfDetailAcrossRuns) {
  auto w = StartWindow();
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32");
  EXPECT_EQ(w->statusText(StatusPanel::Sculpt), "Sculped Prim:Initial Data");
  EXPECT_EQ(w->statusText(StatusPanel::Texture), "Texture:Initial Data");
  EXPECT_EQ(QString(w->windowTitle()).remove("[*]"), "TORNEX PRO - Scrupted Prim Editor -");
  auto* tabs = w->findChild<QTabBar*>("TabControl");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0), "TORNEX");
  EXPECT_EQ(tabs->tabText(3), "KURV");
  EXPECT_EQ(w->page(), 0);
  QAction* undo = Action(w.get(), "EditUndo");
  QAction* redo = Action(w.get(), "EditRedo");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_TRUE(Action(w.get(), "ViewLevel01")->isChecked());
  EXPECT_TRUE(Action(w.get(), "FileNew0")->isChecked());
  EXPECT_EQ(w->preview()->textureSize(), QSize(512, 512));

  // File - New - 4x256.
  Action(w.get(), "FileNew6")->trigger();
  EXPECT_EQ(GridOf(w->state()).GridW, 5);
  EXPECT_EQ(GridOf(w->state()).GridH, 257);
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:4x256");
  EXPECT_TRUE(Action(w.get(), "FileNew6")->isChecked());
  EXPECT_FALSE(Action(w.get(), "FileNew0")->isChecked());
  EXPECT_EQ(w->preview()->meshVertexCount(), 1285);
  EXPECT_EQ(w->preview()->meshTriangleCount(), 2048);
  EXPECT_EQ(w->preview()->textureSize(), QSize(64, 4096));
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  // Ctrl+Z goes back to the 33 x 33 cylinder; nothing is left to undo.
  QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w->state().AR, 0);
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:32x32");
  EXPECT_EQ(GridOf(w->state()).GridW, 33);
  EXPECT_EQ(w->preview()->meshVertexCount(), 1089);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());
  QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(w->state().AR, 6);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  // Far rebuilds the preview and is kept for the next run.
  Action(w.get(), "ViewLevel04")->trigger();
  EXPECT_TRUE(Action(w.get(), "ViewLevel04")->isChecked());
  EXPECT_FALSE(Action(w.get(), "ViewLevel01")->isChecked());
  EXPECT_EQ(w->preview()->meshVertexCount(), 2 * 65);
  w->close();
  w.reset();
  {
    QSettings store = OpenSettingsStore();
    EXPECT_EQ(store.value("Setup/View Level").toInt(), 4);
    EXPECT_EQ(store.value("Setup/Maximized Window").toBool(), false);
    EXPECT_EQ(store.value("Collada/Save Cube Phisics").toBool(), true);
    store.beginGroup("Setup");
    const int setupKeys = int(store.allKeys().size());
    store.endGroup();
    store.beginGroup("Collada");
    EXPECT_EQ(setupKeys + store.allKeys().size(), 19);  // the eighteen settings and Shaded Preview
    store.endGroup();
  }
  auto again = StartWindow();
  EXPECT_TRUE(Action(again.get(), "ViewLevel04")->isChecked());
  EXPECT_EQ(again->preview()->meshVertexCount(), 81);
}

TEST_F(MainWindowTest, StoredValuesAreCheckedOnReading) {
  {
    QSettings store = OpenSettingsStore();
    store.setValue("Setup/View Level", 3);
    store.setValue("Setup/TgaSize", 256);
    store.setValue("Collada/Scale", 0);
    store.setValue("Collada/Hard Angle", -5);
    store.setValue("Setup/Zoom", "not a number");
  }
  auto w = StartWindow();
  EXPECT_TRUE(Action(w.get(), "ViewLevel01")->isChecked());
  EXPECT_EQ(w->settings().TgaSize, 64);
  EXPECT_EQ(w->settings().ExportScale, 0.01);  // an object of no size is not kept
  EXPECT_EQ(w->settings().HardAngle, 0.0);
  EXPECT_EQ(w->settings().Zoom, 2);
}

TEST_F(MainWindowTest, PreviewShowsTheTexturedCylinderAndOrbits) {
  auto w = StartWindow();
  PreviewWidget* p = w->preview();
  QImage frame = p->grabFramebuffer();
  ASSERT_FALSE(frame.isNull());
  // The background is grey (128, 128, 128); the cylinder in the middle is not.
  EXPECT_EQ(QColor(frame.pixel(2, 2)), QColor(128, 128, 128));
  const QColor centre(frame.pixel(frame.width() / 2, frame.height() / 2));
  EXPECT_NE(centre, QColor(128, 128, 128));
  w->grab().save(QDir(TORNEX_BUILD_DIR).filePath("screenshot-main-window.png"));

  // Left-drag 10 pixels up pitches by 10 degrees; the right button does nothing.
  const QPoint c = p->rect().center();
  const QVector3D before = p->cameraPosition();
  QTest::mousePress(p, Qt::RightButton, {}, c);
  QMouseEvent move(QEvent::MouseMove, QPointF(c + QPoint(0, -10)),
                   p->mapToGlobal(QPointF(c + QPoint(0, -10))), Qt::NoButton, Qt::RightButton, {});
  QApplication::sendEvent(p, &move);
  QTest::mouseRelease(p, Qt::RightButton, {}, c + QPoint(0, -10));
  EXPECT_EQ(p->cameraPosition(), before);

  QTest::mousePress(p, Qt::LeftButton, {}, c);
  QMouseEvent drag(QEvent::MouseMove, QPointF(c + QPoint(0, -10)),
                   p->mapToGlobal(QPointF(c + QPoint(0, -10))), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(p, &drag);
  QTest::mouseRelease(p, Qt::LeftButton, {}, c + QPoint(0, -10));
  const QVector3D after = p->cameraPosition();
  const float angle =
      std::acos(QVector3D::dotProduct(before.normalized(), after.normalized())) * 180.0f / float(M_PI);
  EXPECT_NEAR(angle, 10.0f, 0.01f);
  EXPECT_NEAR(after.length(), before.length(), 1e-4);
}

TEST_F(MainWindowTest, WheelChangesTheFocalLengthWithinLimits) {
  auto w = StartWindow();
  PreviewWidget* p = w->preview();
  for (int k = 0; k < 10; ++k) p->zoomByWheel(120);
  EXPECT_NEAR(p->focalLength(), 100 * std::pow(1.02, 10), 1e-3);  // about 121.9
  p->setFocalLength(296);
  p->zoomByWheel(120);
  EXPECT_EQ(p->focalLength(), 300.0f);
  p->setFocalLength(50.5f);
  p->zoomByWheel(-120);
  EXPECT_EQ(p->focalLength(), 50.0f);

  // Through the real wheel event.
  p->setFocalLength(100);
  const QPoint c = p->rect().center();
  QWheelEvent wheel(QPointF(c), p->mapToGlobal(QPointF(c)), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(p, &wheel);
  EXPECT_NEAR(p->focalLength(), 102.0f, 1e-4);
}

TEST_F(MainWindowTest, LoadAndSaveThroughTheFileCommands) {
  QTemporaryDir dir;
  auto w = StartWindow();
  QStringList messages;
  w->messageSink = [&](const QString& m) { messages << m; };
  QString chosen;
  int chosenType = 1;
  int dialogs = 0;
  auto chooser = [&](const QString&, const QStringList&, int* type) {
    ++dialogs;
    if (type) *type = chosenType;
    return chosen;
  };
  w->openFileChooser = chooser;
  w->saveFileChooser = chooser;

  // Save a 64x16 sculpt as "TGA File": a name without an extension gets ".tga".
  Action(w.get(), "FileNew1")->trigger();
  chosen = dir.filePath("vase");
  Action(w.get(), "FileSTSave")->trigger();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("vase.tga")));
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

  // Load it back through the Load command.
  Action(w.get(), "FileNew0")->trigger();
  const int before = w->history().current;
  chosen = dir.filePath("vase.tga");
  Action(w.get(), "FileSTLoad")->trigger();
  EXPECT_EQ(w->state().AR, 1);
  EXPECT_EQ(w->statusText(StatusPanel::AspectRatio), "Aspect Ratio:64x16");
  EXPECT_EQ(w->statusText(StatusPanel::Sculpt), "Sculped Prim:vase.tga");
  EXPECT_EQ(w->statusText(StatusPanel::Texture), "Texture:Initial Data");
  EXPECT_EQ(w->history().current, before + 1);
  EXPECT_EQ(w->preview()->meshVertexCount(), 65 * 17);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

  // A picture of no sculpt-map size is not shown as loaded: the sculpt and its file stay.
  TVCLBitmapEx odd(100, 100);
  SavePictureFile(odd, dir.filePath("odd.png").toStdString());
  chosen = dir.filePath("odd.png");
  Action(w.get(), "FileSTLoad")->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("odd.png"));
  EXPECT_EQ(w->statusText(StatusPanel::Sculpt), "Sculped Prim:vase.tga");
  EXPECT_EQ(w->state().AR, 1);
  messages.clear();

  // A file that cannot be opened changes nothing and pushes no snapshot.
  const int p0 = w->history().current;
  const TVector3f point = w->state().CP[3][3];
  chosen = dir.filePath("missing.obj");
  Action(w.get(), "FileSTLoad")->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("missing.obj"));
  EXPECT_EQ(w->history().current, p0);
  EXPECT_EQ(w->state().CP[3][3].X, point.X);
  messages.clear();

  // OBJ files through the second type.
  chosenType = 2;
  chosen = dir.filePath("grid");
  Action(w.get(), "FileSTSave")->trigger();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("grid.obj")));

  // A save that fails says so, naming the file.
  chosen = dir.filePath("no/such/folder/x.obj");
  Action(w.get(), "FileSTSave")->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("x.obj"));
  messages.clear();

  // At Far the save is refused before any dialog opens.
  Action(w.get(), "ViewLevel04")->trigger();
  dialogs = 0;
  chosen = dir.filePath("far.tga");
  chosenType = 1;
  Action(w.get(), "FileSTSave")->trigger();
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Level of Detail is not Near."));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("far.tga")));
}

TEST_F(MainWindowTest, TextureLoadFitsTheTextureSizeAndRefusesBadFiles) {
  QTemporaryDir dir;
  auto w = StartWindow();
  QStringList messages;
  w->messageSink = [&](const QString& m) { messages << m; };
  Action(w.get(), "FileNew1")->trigger();  // 65 x 17: texture 1024 x 256
  TVCLBitmapEx pic(300, 200);
  pic.Fill(0, 0, 255, 255);
  SavePictureFile(pic, dir.filePath("skin.png").toStdString());
  w->openFileChooser = [&](const QString& title, const QStringList&, int*) {
    EXPECT_EQ(title, "Load Texture");
    return dir.filePath("skin.png");
  };
  Action(w.get(), "FileTxLoad")->trigger();
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_EQ(w->statusText(StatusPanel::Texture), "Texture:skin.png");
  EXPECT_EQ(w->textureFileName(), dir.filePath("skin.png"));
  EXPECT_EQ(w->preview()->textureSize(), QSize(1024, 256));

  QFile bad(dir.filePath("bad.tga"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("definitely not a picture");
  bad.close();
  EXPECT_FALSE(w->LoadTexture(dir.filePath("bad.tga")));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("bad.tga"));
  EXPECT_EQ(w->statusText(StatusPanel::Texture), "Texture:skin.png");
  EXPECT_EQ(w->textureFileName(), dir.filePath("skin.png"));

  Action(w.get(), "FileTxInit")->trigger();
  EXPECT_EQ(w->statusText(StatusPanel::Texture), "Texture:Initial Data");
  EXPECT_TRUE(w->textureFileName().isEmpty());
}

TEST_F(MainWindowTest, TitleMarksUnsavedChangesAndClosingAsks) {
  QTemporaryDir dir;
  auto w = StartWindow();
  EXPECT_FALSE(w->isModified());
  EXPECT_FALSE(w->isWindowModified());
  int asked = 0;
  int answer = QMessageBox::Cancel;
  w->askSaveChanges = [&] {
    ++asked;
    return answer;
  };
  // An unchanged sculpt closes without a question.
  Action(w.get(), "FileNew1")->trigger();
  EXPECT_FALSE(w->isModified());

  // An edit marks the window; Undo back to the saved state clears the mark.
  Action(w.get(), "ShapeBall")->trigger();
  EXPECT_TRUE(w->isWindowModified());
  Action(w.get(), "EditUndo")->trigger();
  EXPECT_FALSE(w->isWindowModified());
  Action(w.get(), "EditRedo")->trigger();
  EXPECT_TRUE(w->isModified());

  // Cancel keeps the window open; a save clears the mark and names the file.
  EXPECT_FALSE(w->close());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(w->isVisible());
  ASSERT_TRUE(w->saveSculpt(dir.filePath("ball.tga"), SculptFormat::Tga));
  EXPECT_FALSE(w->isModified());
  EXPECT_TRUE(w->windowTitle().contains("ball.tga"));
  EXPECT_EQ(w->recentFiles().value(0), QFileInfo(dir.filePath("ball.tga")).absoluteFilePath());

  // After another change, Discard closes without saving.
  Action(w.get(), "ShapeCone")->trigger();
  answer = QMessageBox::Discard;
  EXPECT_TRUE(w->close());
  EXPECT_EQ(asked, 2);
  w.reset();

  // The recent files come back on the next start.
  auto again = StartWindow();
  EXPECT_EQ(again->recentFiles().value(0), QFileInfo(dir.filePath("ball.tga")).absoluteFilePath());
  auto* recent = again->findChild<QMenu*>("FileRecent");
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->actions().size(), 1);
  recent->actions().first()->trigger();
  EXPECT_EQ(again->state().AR, 1);
  EXPECT_EQ(again->statusText(StatusPanel::Sculpt), "Sculped Prim:ball.tga");
  EXPECT_FALSE(again->isModified());
}

TEST_F(MainWindowTest, DroppedFilesLoadAsFileLoadDoes) {
  QTemporaryDir dir;
  auto w = StartWindow();
  QStringList messages;
  w->messageSink = [&](const QString& m) { messages << m; };
  Action(w.get(), "FileNew2")->trigger();
  ASSERT_TRUE(w->saveSculpt(dir.filePath("drop.obj"), SculptFormat::GridObj));
  Action(w.get(), "FileNew0")->trigger();

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(dir.filePath("drop.obj"))});
  const QPoint at = w->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(w.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(w.get(), &drop);
  EXPECT_EQ(w->state().AR, 2);
  EXPECT_EQ(w->statusText(StatusPanel::Sculpt), "Sculped Prim:drop.obj");
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

}  // namespace
}  // namespace tornex
