// The File commands as a user meets them: unsaved work is never replaced
// without a question, a failed load changes nothing, Save and Save As with
// their keys, dialogs that start at the current file, the status bar after a
// save, a selection that is no unsaved work, and the menus' Alt keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <vector>

#include "editors/lathe.h"
#include "files/file_formats.h"
#include "files/file_io.h"
#include "files/sculpt_files.h"
#include "imaging/bitmap.h"
#include "model/sculpt.h"
#include "window_fixture.h"

namespace tornex {
namespace {

QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileCommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(files_.isValid());
    start();
    w_->messageSink = [this](const QString& m) { messages_ << m; };
    w_->askSaveChanges = [this] {
      ++asked_;
      return answer_;
    };
    auto chooser = [this](const QString&, const QStringList&, int* type) {
      ++dialogs_;
      if (type) *type = chosenType_;
      return chosen_;
    };
    w_->openFileChooser = chooser;
    w_->saveFileChooser = chooser;
  }

  QString path(const QString& name) const { return files_.filePath(name); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods) { QTest::keyClick(w_.get(), k, mods); }

  // Drops the file on the window as a file manager does.
  void drop(const QString& file) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at = w_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w_.get(), &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w_.get(), &dropped);
  }

  QTemporaryDir files_;
  QStringList messages_;
  int asked_ = 0;
  int answer_ = QMessageBox::Cancel;
  int dialogs_ = 0;
  QString chosen_;
  int chosenType_ = 1;
};

// Every command that replaces the sculpt asks while there are unsaved changes;
// Cancel keeps the edit, its file and its mark, and opens no dialog.
TEST_F(FileCommandsTest, EveryReplacingCommandAsksAndCancelKeepsTheEdit) {
  action("FileNew1")->trigger();
  ASSERT_TRUE(w_->saveSculpt(path("other.obj"), SculptFormat::GridObj));
  action("FileNew0")->trigger();
  ASSERT_TRUE(w_->saveSculpt(path("vase.tga"), SculptFormat::Tga));
  action("ShapeBall")->trigger();
  ASSERT_TRUE(w_->isModified());
  const std::vector<uint8_t> edited = stateBytes();
  auto* recent = w_->findChild<QMenu*>("FileRecent");
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->actions().size(), 2);  // vase.tga, other.obj

  chosen_ = path("other.obj");
  chosenType_ = DialogFilterNumber(FileDialog::Load, std::nullopt);
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"File - New - 64x16", [&] { action("FileNew1")->trigger(); }},
      {"Ctrl+N", [&] { key(Qt::Key_N, Qt::ControlModifier); }},
      {"File - Load", [&] { action("FileSTLoad")->trigger(); }},
      {"Ctrl+O", [&] { key(Qt::Key_O, Qt::ControlModifier); }},
      {"Open Recent", [&] { recent->actions()[1]->trigger(); }},
      {"drop", [&] { drop(path("other.obj")); }},
      {"file argument", [&] { w_->openSculptFile(path("other.obj")); }},
  };
  for (const auto& [name, run] : commands) {
    asked_ = dialogs_ = 0;
    run();
    EXPECT_EQ(asked_, 1) << name;
    EXPECT_EQ(dialogs_, 0) << name;
    EXPECT_TRUE(stateBytes() == edited) << name;
    EXPECT_TRUE(w_->isModified()) << name;
    EXPECT_TRUE(w_->isWindowModified()) << name;
    EXPECT_EQ(w_->currentFile(), path("vase.tga")) << name;
    EXPECT_TRUE(action("FileNew0")->isChecked()) << name;
    EXPECT_FALSE(action("FileNew1")->isChecked()) << name;
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("|").toStdString();

  // Discard replaces the sculpt; an unchanged sculpt is replaced without a question.
  answer_ = QMessageBox::Discard;
  asked_ = 0;
  drop(path("other.obj"));
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(w_->state().AR, 1);
  EXPECT_EQ(w_->currentFile(), path("other.obj"));
  EXPECT_FALSE(w_->isModified());
  action("FileNew2")->trigger();
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(w_->state().AR, 2);
}

// Save in the prompt writes the current file under its own name and type, then
// the command goes on; a sculpt without a file asks for a name first.
TEST_F(FileCommandsTest, SaveInThePromptWritesTheCurrentFileFirst) {
  action("FileNew0")->trigger();
  ASSERT_TRUE(w_->saveSculpt(path("vase.png"), SculptFormat::Png));
  action("ShapeCone")->trigger();
  SaveSculptFile(w_->state(), path("expected.png").toStdString(), SculptFormat::Png,
                 {w_->settings(), "", {}, {}});
  answer_ = QMessageBox::Save;
  action("FileNew3")->trigger();
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(dialogs_, 0);  // the file has a name and a type: no dialog
  EXPECT_EQ(w_->state().AR, 3);
  EXPECT_EQ(ReadAll(path("vase.png")), ReadAll(path("expected.png")));
  EXPECT_TRUE(ReadAll(path("vase.png")).startsWith("\x89PNG"));

  // No file yet: Save becomes Save As; cancelling that dialog cancels the command.
  action("ShapeBall")->trigger();
  const std::vector<uint8_t> ball = stateBytes();
  chosen_.clear();
  action("FileNew0")->trigger();
  EXPECT_EQ(asked_, 2);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_TRUE(stateBytes() == ball);
  EXPECT_TRUE(w_->isModified());
  chosen_ = path("ball.obj");
  chosenType_ = DialogFilterNumber(FileDialog::Save, SculptFormat::GridObj);
  action("FileNew0")->trigger();
  EXPECT_EQ(dialogs_, 2);
  EXPECT_TRUE(QFileInfo::exists(path("ball.obj")));
  EXPECT_EQ(w_->state().AR, 0);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("|").toStdString();
}

// A load that fails leaves the sculpt, its file name and its unsaved mark as
// they were, and says which file and why.
TEST_F(FileCommandsTest, FailedLoadKeepsTheEditTheFileAndTheMark) {
  action("FileNew1")->trigger();
  ASSERT_TRUE(w_->saveSculpt(path("vase.tga"), SculptFormat::Tga));
  action("ShapeBall")->trigger();
  const std::vector<uint8_t> edited = stateBytes();
  const int p0 = w_->history().current;
  const QString title = w_->windowTitle();
  QFile empty(path("broken.tga"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  QFile text(path("broken.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("no editor wrote this\r\n");
  text.close();
  TVCLBitmapEx odd(100, 30);
  ASSERT_TRUE(SavePictureFile(odd, path("odd.png").toStdString()));

  answer_ = QMessageBox::Discard;
  for (const char* name : {"broken.tga", "broken.txt", "odd.png", "missing.obj", "notes.doc"}) {
    messages_.clear();
    chosen_ = path(name);
    action("FileSTLoad")->trigger();
    ASSERT_EQ(messages_.size(), 1) << name;
    EXPECT_TRUE(messages_[0].contains(name)) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains("not loaded")) << messages_[0].toStdString();
    // The reason follows the file name, not just "failed".
    EXPECT_GT(messages_[0].size(), QString(name).size() + 40) << messages_[0].toStdString();
    EXPECT_TRUE(stateBytes() == edited) << name;
    EXPECT_EQ(w_->history().current, p0) << name;
    EXPECT_TRUE(w_->isModified()) << name;
    EXPECT_EQ(w_->windowTitle(), title) << name;
    EXPECT_EQ(w_->currentFile(), path("vase.tga")) << name;
    EXPECT_EQ(w_->statusText(StatusPanel::AspectRatio), "Aspect Ratio:64x16") << name;
    EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:vase.tga") << name;
  }
  // Closing still asks, so the edit cannot be lost that way either.
  asked_ = 0;
  answer_ = QMessageBox::Cancel;
  EXPECT_FALSE(w_->close());
  EXPECT_EQ(asked_, 1);
}

// Clicking into the lathe view selects a point and records a step, but is no
// unsaved work: Exit closes without asking. A real edit still asks.
TEST_F(FileCommandsTest, ASelectionIsNoUnsavedWork) {
  showTab(0);
  const ViewPoint h = LatheViewPoint(w_->state(), 16, w_->settings().Zoom);
  const int p0 = w_->history().current;
  QTest::mouseClick(view_, Qt::LeftButton, {}, QPoint(h.X, h.Y));
  ASSERT_GT(w_->state().Count, 0);
  EXPECT_NE(w_->history().current, p0);
  EXPECT_FALSE(w_->isModified());
  EXPECT_FALSE(w_->isWindowModified());
  QTest::mouseClick(view_, Qt::LeftButton, {}, QPoint(3, 3));  // into empty space: the selection goes
  EXPECT_EQ(w_->state().Count, 0);
  EXPECT_FALSE(w_->isModified());

  drag({h.X, h.Y}, {h.X + 20, h.Y});
  EXPECT_TRUE(w_->isModified());
  action("EditUndo")->trigger();  // back to the grid as it started
  EXPECT_FALSE(w_->isModified());
  action("FileExit")->trigger();
  EXPECT_EQ(asked_, 0);
  EXPECT_FALSE(w_->isVisible());
}

// Ctrl+S writes the current file in its own type without a dialog; without a
// file it is Save As. Ctrl+Shift+S always asks. The sculpt panel names the
// file saved.
TEST_F(FileCommandsTest, SaveAndSaveAsWithTheirKeys) {
  EXPECT_EQ(action("FileSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(action("FileSTSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  EXPECT_EQ(action("FileSTLoad")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(action("FileNewSame")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

  // No file yet: Ctrl+S asks for a name and type.
  action("FileNew2")->trigger();
  chosen_ = path("lathe");
  chosenType_ = DialogFilterNumber(FileDialog::Save, SculptFormat::TornexText);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs_, 1);
  ASSERT_TRUE(QFileInfo::exists(path("lathe.txt")));
  EXPECT_EQ(w_->currentFile(), path("lathe.txt"));
  EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:lathe.txt");
  EXPECT_FALSE(w_->isModified());

  // With a file: Ctrl+S rewrites it in the TORNEX text format, no dialog.
  action("ShapeCone")->trigger();
  const QByteArray before = ReadAll(path("lathe.txt"));
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_FALSE(w_->isModified());
  const QByteArray after = ReadAll(path("lathe.txt"));
  EXPECT_NE(after, before);
  ASSERT_EQ(SaveSculptFile(w_->state(), path("expected.txt").toStdString(), SculptFormat::TornexText, {}),
            path("expected.txt").toStdString());
  EXPECT_EQ(after, ReadAll(path("expected.txt")));

  // Ctrl+Shift+S asks even with a file; a name without an extension gets the chosen type's.
  chosen_ = path("copy");
  chosenType_ = DialogFilterNumber(FileDialog::Save, SculptFormat::Png);
  key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialogs_, 2);
  EXPECT_TRUE(ReadAll(path("copy.png")).startsWith("\x89PNG"));
  EXPECT_FALSE(QFileInfo::exists(path("copy")));
  EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:copy.png");
  EXPECT_TRUE(w_->windowTitle().contains("copy.png"));

  // A loaded BMP cannot be written back as BMP: Save asks for a name.
  TVCLBitmapEx map(64, 64);
  map.Fill(100, 150, 200, 255);
  ASSERT_TRUE(SavePictureFile(map, path("map.bmp").toStdString()));
  ASSERT_TRUE(w_->openSculptFile(path("map.bmp")));
  chosen_.clear();
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs_, 3);

  // Ctrl+N: a new sculpt of the same aspect ratio; Ctrl+O: the Load dialog.
  action("FileNew4")->trigger();
  action("ShapeBall")->trigger();
  answer_ = QMessageBox::Discard;
  key(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(w_->state().AR, 4);
  EXPECT_FALSE(w_->isModified());
  EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:Initial Data");
  chosen_ = path("copy.png");
  chosenType_ = DialogFilterNumber(FileDialog::Load, SculptFormat::Png);
  key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogs_, 4);
  EXPECT_EQ(w_->currentFile(), path("copy.png"));
  EXPECT_EQ(w_->state().AR, 2);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("|").toStdString();
}

// The Save and Load dialogs list the formats in the order users know, PNG
// among them, and the filter chosen maps back to its format.
TEST_F(FileCommandsTest, DialogsListTheFormatsInTheirOrder) {
  QStringList saveFilters, loadFilters;
  w_->saveFileChooser = [&](const QString&, const QStringList& f, int*) {
    saveFilters = f;
    return QString();
  };
  w_->openFileChooser = [&](const QString&, const QStringList& f, int*) {
    loadFilters = f;
    return QString();
  };
  action("FileSTSave")->trigger();
  action("FileSTLoad")->trigger();
  EXPECT_EQ(saveFilters, QStringList({"TGA File (*.tga)", "OBJ File (*.obj)", "TORNEX Text File (*.txt)",
                                      "PRESSOLIN Text File (*.txt)", "KURV Text File (*.txt)",
                                      "Collada File (*.dae)", "PNG File (*.png)", "glTF File (*.glb)"}));
  EXPECT_EQ(loadFilters,
            QStringList({"All File (*.tga *.bmp *.jpg *.jpeg *.png *.obj *.txt)", "BMP File (*.bmp)",
                         "TGA File (*.tga)", "Blender TGA File (*.tga)", "JPEG File (*.jpg *.jpeg)",
                         "PNG File (*.png)", "OBJ File (*.obj)", "Template File (*.txt)"}));
  for (int number = 1; number <= saveFilters.size(); ++number) {
    const std::optional<SculptFormat> f = DialogFilterFormat(FileDialog::Save, number);
    ASSERT_TRUE(f) << number;
    EXPECT_TRUE(
        saveFilters[number - 1].startsWith(QString::fromStdString(std::string(FormatRow(*f).caption))));
  }
}

// The unsaved-changes question answers to Alt keys, and keys typed before it
// came up (Enter, Space, an Alt key) do not answer it.
TEST_F(FileCommandsTest, UnsavedChangesQuestionHasAltKeysAndIgnoresKeysTypedAhead) {
  w_->askSaveChanges = nullptr;
  action("ShapeCone")->trigger();
  ASSERT_TRUE(w_->isModified());
  QStringList captions;
  bool upAfterEarlyKeys = false;
  answeringDialogs(
      [&] { action("FileNew1")->trigger(); },
      [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
          ADD_FAILURE() << modal->metaObject()->className();
          return;
        }
        for (QAbstractButton* b : box->buttons()) captions << b->text();
        QWidget* keys = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(keys, Qt::Key_Return);
        QTest::keyClick(keys, Qt::Key_Space);
        QTest::keyClick(keys, Qt::Key_S, Qt::AltModifier);
        upAfterEarlyKeys = box->isVisible();
        if (!upAfterEarlyKeys) return;
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->button(QMessageBox::Discard)->isEnabled(); }, 3000));
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_N, Qt::AltModifier);
      });
  captions.sort();
  EXPECT_EQ(captions, QStringList({"&Cancel", "&Save", "Do&n't Save"}));
  EXPECT_TRUE(upAfterEarlyKeys);
  EXPECT_EQ(w_->state().AR, 1);  // Alt+N: Don't Save, and the new sculpt
  EXPECT_FALSE(w_->isModified());
  EXPECT_EQ(dialogs_, 0);  // no Save As was started by the early keys
}

// A message has a panel of its own beside the three others, and a message
// about one document goes when another is shown.
TEST_F(FileCommandsTest, StatusMessagesKeepThePanelsAndGoWithTheirDocument) {
  ASSERT_TRUE(w_->saveSculpt(path("vase.png"), SculptFormat::Png));
  action("FileNew0")->trigger();
  ASSERT_TRUE(w_->saveSculpt(path("del.tga"), SculptFormat::Tga));
  const QByteArray cylinder = ReadAll(path("del.tga"));
  action("ShapeCone")->trigger();
  answer_ = QMessageBox::Save;
  // Open Recent: Save in the question writes del.tga, then vase.png is shown.
  ASSERT_TRUE(w_->openSculptFile(path("vase.png")));
  EXPECT_EQ(asked_, 1);
  EXPECT_NE(ReadAll(path("del.tga")), cylinder);
  EXPECT_EQ(w_->currentFile(), path("vase.png"));
  EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:vase.png");
  EXPECT_EQ(w_->statusText(StatusPanel::Message), "");

  ASSERT_TRUE(w_->saveSculpt(path("vase.png"), SculptFormat::Png));
  EXPECT_EQ(w_->statusText(StatusPanel::Message), "Saved vase.png");
  for (const char* panel : {"StatusPanel0", "StatusPanel1", "StatusPanel2"})
    EXPECT_TRUE(w_->findChild<QLabel*>(panel)->isVisible()) << panel;
}

// A failed load names the file once and says what is shown instead.
TEST_F(FileCommandsTest, AFailedLoadNamesTheFileOnceAndSaysWhatIsShown) {
  QFile broken(path("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'));
  broken.close();
  EXPECT_FALSE(w_->loadSculpt(path("broken.png"), false));
  ASSERT_TRUE(w_->saveSculpt(path("vase.png"), SculptFormat::Png));
  EXPECT_FALSE(w_->loadSculpt(path("broken.png"), false));
  ASSERT_EQ(messages_.size(), 2);
  for (const QString& m : messages_) {
    EXPECT_TRUE(m.startsWith("broken.png was not loaded: ")) << m.toStdString();
    EXPECT_EQ(m.count("broken.png"), 1) << m.toStdString();
  }
  EXPECT_TRUE(messages_[0].endsWith("\nThe initial sculpt is shown.")) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[1].endsWith("\nvase.png is still shown.")) << messages_[1].toStdString();
}

// Save As lists glTF beside COLLADA: the row chosen presets the export
// dialog's format, and the set is written in it.
TEST_F(FileCommandsTest, SaveAsExportsTheFormatOfTheRowChosen) {
  std::vector<bool> gltfPreset;
  w_->colladaOptions = [&](Settings& edited) {
    gltfPreset.push_back(edited.SaveGLTF);
    return true;
  };
  chosen_ = path("jar");
  chosenType_ = DialogFilterNumber(FileDialog::Save, SculptFormat::Gltf);
  ASSERT_GT(chosenType_, 0);
  action("FileSTSave")->trigger();
  ASSERT_EQ(gltfPreset, std::vector<bool>{true});
  const QString glb = w_->statusText(StatusPanel::Message);
  EXPECT_TRUE(glb.startsWith("Exported jar") && glb.contains(".glb") && !glb.contains(".dae"))
      << glb.toStdString();
  EXPECT_TRUE(ReadAll(path("jar-high.glb")).startsWith("glTF"));

  chosen_ = path("pot");
  chosenType_ = DialogFilterNumber(FileDialog::Save, SculptFormat::Collada);
  action("FileSTSave")->trigger();
  ASSERT_EQ(gltfPreset, (std::vector<bool>{true, false}));
  EXPECT_TRUE(ReadAll(path("pot-high.dae")).contains("<COLLADA"));
  EXPECT_FALSE(QFileInfo::exists(path("pot-high.glb")));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("|").toStdString();
}

// Qt's own dialogs, driven with the keyboard: they start at the current file
// with its name and type filled in, or in the folder used last, which is kept
// for the next run.
TEST_F(FileCommandsTest, DialogsStartAtTheCurrentFile) {
  w_->openFileChooser = nullptr;
  w_->saveFileChooser = nullptr;
  QDir().mkpath(path("sculpts"));
  action("FileNew1")->trigger();
  ASSERT_TRUE(w_->saveSculpt(path("sculpts/vase128.png"), SculptFormat::Png));

  // Runs `command`; once its dialog is up, checks where it starts and answers with `typed` + Enter
  // (or Escape when empty).
  struct Seen {
    QString folder, name, filter;
  };
  auto runDialog = [&](const std::function<void()>& command, const QString& typed) {
    Seen seen;
    bool answered = false;
    QTimer::singleShot(0, [&] {
      QFileDialog* dialog = nullptr;
      (void)QTest::qWaitFor(
          [&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); }, 5000);
      auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      if (!edit) {
        ADD_FAILURE() << "no file dialog";
        if (dialog) dialog->reject();
        return;
      }
      seen = {dialog->directory().absolutePath(), edit->text(), dialog->selectedNameFilter()};
      if (typed.isEmpty()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        // Typing goes where a user's keys go: into the focused name field of the active dialog.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        edit->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
      }
      answered = true;
    });
    command();
    EXPECT_TRUE(answered);
    return seen;
  };

  // Save As: in the file's folder, its name and its type chosen.
  Seen seen = runDialog([&] { key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }, "copy");
  EXPECT_EQ(seen.folder, QFileInfo(path("sculpts")).absoluteFilePath());
  EXPECT_EQ(seen.name, "vase128.png");
  EXPECT_EQ(seen.filter, "PNG File (*.png)");
  EXPECT_TRUE(ReadAll(path("sculpts/copy.png")).startsWith("\x89PNG"));
  EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:copy.png");

  // Load: the same folder, the current name filled in.
  seen = runDialog([&] { action("FileSTLoad")->trigger(); }, "");
  EXPECT_EQ(seen.folder, QFileInfo(path("sculpts")).absoluteFilePath());
  EXPECT_EQ(seen.name, "copy.png");

  // After New there is no file: the folder used last, kept across runs.
  action("FileNew0")->trigger();
  EXPECT_EQ(w_->settings().LastFolder, QFileInfo(path("sculpts")).absoluteFilePath().toStdString());
  EXPECT_TRUE(w_->close());
  start();
  EXPECT_EQ(w_->settings().LastFolder, QFileInfo(path("sculpts")).absoluteFilePath().toStdString());
  seen = runDialog([&] { action("FileSTSave")->trigger(); }, "");
  EXPECT_EQ(seen.folder, QFileInfo(path("sculpts")).absoluteFilePath());
  EXPECT_EQ(seen.filter, "TGA File (*.tga)");
}

// Alt+T opens the Texture menu only; the Tools menu has Alt+O.
TEST_F(FileCommandsTest, TextureAndToolsHaveTheirOwnAltKeys) {
  QTemporaryDir plugins;
  ASSERT_TRUE(QFile::copy(TORNEX_SAMPLE_PLUGIN, plugins.filePath("sample_twist.plg")));
  ASSERT_EQ(w_->loadPluginsFrom(plugins.path()), 1);
  auto* texture = w_->findChild<QMenu*>("MenuTexture");
  ASSERT_NE(texture, nullptr);
  auto openedBy = [&](Qt::Key k) {
    key(k, Qt::AltModifier);
    QWidget* popup = nullptr;
    (void)QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }, 2000);
    const QVector<QMenu*> open = {texture->isVisible() ? texture : nullptr,
                                  w_->toolsMenu()->isVisible() ? w_->toolsMenu() : nullptr};
    if (popup) QTest::keyClick(popup, Qt::Key_Escape);
    (void)QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 2000);
    if (QWidget* bar = QApplication::focusWidget(); bar && bar->inherits("QMenuBar"))
      QTest::keyClick(bar, Qt::Key_Escape);  // leave the menu bar's keyboard mode
    return open;
  };
  EXPECT_EQ(openedBy(Qt::Key_T), (QVector<QMenu*>{texture, nullptr}));
  EXPECT_EQ(openedBy(Qt::Key_O), (QVector<QMenu*>{nullptr, w_->toolsMenu()}));
  EXPECT_EQ(w_->toolsMenu()->title(), "Tools(&O)");
}

// Save As through Qt's own dialog, typed as a user types: the file finally
// written is the one asked about, whatever name was typed, and a typed
// extension of a type we save chooses that type. The save says so in the
// status bar; the export asks about its documents alike.
TEST_F(FileCommandsTest, SaveAsAsksAboutTheFileItWritesWhateverWasTyped) {
  w_->saveFileChooser = nullptr;
  w_->colladaOptions = [](Settings&) { return true; };
  // vase.png holds the cylinder; the sculpt becomes a cone, so a replaced vase.png would differ.
  ASSERT_TRUE(w_->saveSculpt(path("vase.png"), SculptFormat::Png));
  const QByteArray cylinder = ReadAll(path("vase.png"));
  action("ShapeCone")->trigger();

  struct Outcome {
    QString question;  // empty: none was asked
    QString status;
    // After No, the dialog again: the name in its field and its filter (then Escape).
    QString typedAgain, filterAgain;
  };
  // Ctrl+Shift+S (the list on the current file's type): types `typed`, Enter, and
  // answers the question about replacing, if one comes, with `answer`.
  auto saveAs = [&](const QString& typed, QMessageBox::StandardButton answer) {
    Outcome o;
    int fileDialogs = 0;
    // The keys go to the window, active again after the last question.
    w_->activateWindow();
    QApplication::setActiveWindow(w_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    answeringDialogs([&] { key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                     [&](QWidget* modal) {
                       if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                         o.question = box->text();
                         box->button(answer)->setFocus();
                         QTest::keyClick(box->button(answer), Qt::Key_Space);
                       } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                         auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                         if (fileDialogs++ > 0) {
                           o.typedAgain = edit->text();
                           o.filterAgain = dialog->selectedNameFilter();
                           QTest::keyClick(dialog, Qt::Key_Escape);
                           return;
                         }
                         edit->setFocus();
                         edit->selectAll();
                         QTest::keyClicks(edit, typed);
                         QTest::keyClick(edit, Qt::Key_Return);
                       }
                     });
    o.status = w_->statusText(StatusPanel::Message);
    return o;
  };

  // vase.obj names a type we save: a grid OBJ, and vase.png is left alone.
  Outcome o = saveAs("vase.obj", QMessageBox::No);
  EXPECT_TRUE(o.question.isEmpty()) << o.question.toStdString();
  EXPECT_EQ(ReadAll(path("vase.png")), cylinder);
  EXPECT_TRUE(ReadAll(path("vase.obj")).startsWith("#")) << "not a grid OBJ";
  EXPECT_EQ(w_->currentFile(), path("vase.obj"));
  EXPECT_EQ(o.status, "Saved vase.obj");

  // Typed again, the OBJ exists: asked about by its name; No keeps it, Yes replaces it.
  action("ShapeBall")->trigger();
  const QByteArray cone = ReadAll(path("vase.obj"));
  o = saveAs("vase.obj", QMessageBox::No);
  EXPECT_TRUE(o.question.contains("vase.obj already exists")) << o.question.toStdString();
  EXPECT_EQ(ReadAll(path("vase.obj")), cone);
  EXPECT_TRUE(w_->isModified());
  // No goes back to the dialog with the name still typed and the type still chosen.
  EXPECT_EQ(o.typedAgain, "vase.obj");
  EXPECT_EQ(o.filterAgain, "OBJ File (*.obj)");
  o = saveAs("vase.obj", QMessageBox::Yes);
  EXPECT_NE(ReadAll(path("vase.obj")), cone);
  EXPECT_FALSE(w_->isModified());

  // Back to PNG: without an extension the name written is vase.png, which is asked about.
  ASSERT_TRUE(w_->saveSculpt(path("ball.png"), SculptFormat::Png));
  o = saveAs("vase", QMessageBox::No);
  EXPECT_TRUE(o.question.contains("vase.png already exists")) << o.question.toStdString();
  EXPECT_EQ(ReadAll(path("vase.png")), cylinder);
  EXPECT_EQ(o.typedAgain, "vase");
  // Any other extension keeps what was typed and gets the type's.
  o = saveAs("vase.v2", QMessageBox::No);
  EXPECT_TRUE(o.question.isEmpty()) << o.question.toStdString();
  EXPECT_TRUE(ReadAll(path("vase.v2.png")).startsWith("\x89PNG"));
  EXPECT_FALSE(QFileInfo::exists(path("vase.v2")));
  EXPECT_EQ(o.status, "Saved vase.v2.png");

  // The export: asked about the documents it writes, not about the name typed.
  QFile old(path("jar-high.dae"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older export");
  old.close();
  o = saveAs("jar.dae", QMessageBox::No);
  EXPECT_TRUE(o.question.contains("jar-high.dae")) << o.question.toStdString();
  EXPECT_EQ(ReadAll(path("jar-high.dae")), "an older export");
  EXPECT_FALSE(QFileInfo::exists(path("jar-low.dae")));
  EXPECT_EQ(o.typedAgain, "jar.dae");
  o = saveAs("jar.dae", QMessageBox::Yes);
  EXPECT_TRUE(ReadAll(path("jar-high.dae")).contains("<COLLADA"));
  EXPECT_TRUE(o.status.startsWith("Exported jar-lowest.dae")) << o.status.toStdString();
  EXPECT_EQ(w_->currentFile(), path("vase.v2.png"));  // an export is no save of the sculpt

  // File - Save rewrites the current file without a question and says so too.
  action("ShapeCap")->trigger();
  w_->activateWindow();  // the keys go to the window, active again after the last dialog
  QApplication::setActiveWindow(w_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
  answeringDialogs([&] { key(Qt::Key_S, Qt::ControlModifier); },
                   [&](QWidget* modal) { ADD_FAILURE() << modal->metaObject()->className(); });
  EXPECT_EQ(w_->statusText(StatusPanel::Message), "Saved vase.v2.png");
  EXPECT_FALSE(w_->isModified());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("|").toStdString();
}

// Open Recent: a file gone since greys out when the menu opens; one that goes
// between opening the menu and choosing it is said and taken off the list.
TEST_F(FileCommandsTest, OpenRecentGreysOutAndDropsFilesThatAreGone) {
  for (const char* name : {"a.png", "b.png", "c.png"})
    ASSERT_TRUE(w_->saveSculpt(path(name), SculptFormat::Png));
  ASSERT_TRUE(QFile::remove(path("a.png")));
  auto* recent = w_->findChild<QMenu*>("FileRecent");
  ASSERT_NE(recent, nullptr);
  recent->popup(w_->mapToGlobal(QPoint(40, 40)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(recent));
  auto entry = [&](const QString& name) -> QAction* {
    for (QAction* a : recent->actions())
      if (a->text().contains(name)) return a;
    ADD_FAILURE() << name.toStdString();
    return nullptr;
  };
  QAction* a = entry("a.png");
  QAction* b = entry("b.png");
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->isEnabled());
  EXPECT_TRUE(a->text().contains("not found")) << a->text().toStdString();
  EXPECT_TRUE(b->isEnabled());

  // b.png goes while the menu is open; choosing it says so and drops it.
  ASSERT_TRUE(QFile::remove(path("b.png")));
  QTest::mouseClick(recent, Qt::LeftButton, {}, recent->actionGeometry(b).center());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains("b.png no longer exists")) << messages_[0].toStdString();
  EXPECT_FALSE(w_->recentFiles().contains(path("b.png")));
  EXPECT_TRUE(w_->recentFiles().contains(path("c.png")));
  EXPECT_EQ(w_->currentFile(), path("c.png"));
}

}  // namespace
}  // namespace tornex
