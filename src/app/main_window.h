#pragma once
// TMainFrm: the editor's one window. It shows the document (SculptDocument,
// over the core document: the sculpt state, the undo ring, the file and its
// unsaved mark), keeps the texture name and the tabs' background pictures, and
// maps every command, key and mouse gesture onto one of the document's
// operations in the current tab, then shows what it changed.
//
// The class is implemented in three files, its commands listed in a fourth:
//   main_window.cpp        construction, the menus and actions built from the commands and their
//                          updates, finishChange, start and end
//   main_window_files.cpp  File and Texture commands, the background pictures
//   main_window_edit.cpp   the 2-D view: drawing, gestures, keys, wheel, zoom and grid
//   window_commands.cpp    every menu command as a row: caption, shortcut, tip, handler, state
// The view's per-tab scroll place is kept by ScrollMemory (scroll_memory.h).

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/plugins.h"
#include "app/tab_editor.h"
#include "app/window_commands.h"
#include "document/document.h"
#include "document/tab.h"
#include "editors/extrusion.h"
#include "model/preview_mesh.h"
#include "model/sculpt_map.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "model/undo.h"
#include "tornex/plugin.h"

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QTabBar;
class QTimer;

namespace tornex {

enum class SculptFormat;
struct SculptLoadResult;
class BitmapPanel;
class EditView;
class SculptDocument;
class TAboutBox;
class TColladaDlg;
class TSetupDlg;
class PreviewWidget;
class RecentFiles;
class ScrollMemory;

// The status bar's panels, left to right; Message holds the passing messages
// beside the three others, which it never hides.
enum class StatusPanel { AspectRatio, Sculpt, Texture, Message };

// The menu caption of a stitching type ("Sphere", "Torus", ...).
const char* StitchTypeCaption(StitchType t);
// What a load says of the type it read: "Stitching detected: Torus", or
// "Stitching stored in the map: Torus".
QString StitchingSaid(StitchType t, StitchSource from);

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The document, for the views and for tests.
  const TSPCtrlState& state() const;
  const Settings& settings() const { return settings_; }
  const UndoHistory& history() const;
  const PreviewMesh& previewMesh() const { return mesh_; }
  PreviewWidget* preview() const { return preview_; }
  EditView* editView() const { return editView_; }
  QString statusText(StatusPanel panel) const;
  // The status bar's sculpt panel ("Sculped Prim:..."), and a message that
  // goes away by itself after the given time, or when another document is shown.
  void setSculptPanel(const QString& text);
  void showStatusMessage(const QString& text, int milliseconds = 10000);
  void clearStatusMessage();
  // The current tab's position in the tab bar.
  int page() const { return TabIndex(tab_); }
  Tab currentTab() const { return tab_; }
  Gesture gestureMode() const;
  ExtrusionSymmetry symmetryMode() const { return symmetryMode_; }
  bool backgroundDisplayed(int page) const;

  void NewSculpt(int ar);
  void ResetTexture();
  void ShowTab();

  // The File, Texture and background commands after their dialogs. Each says
  // what went wrong in a message naming the file and returns false on failure.
  bool loadSculpt(const QString& fileName, bool blenderLayout);
  bool loadSculpt(const QString& fileName, std::optional<SculptFormat> chosen);
  // Save As asks before replacing a file (askBeforeReplacing); Save and the
  // tests write the name given. An export format goes through the COLLADA
  // dialog, preset to that format (the dialog may still choose the other).
  bool saveSculpt(const QString& fileName, SculptFormat format, bool askBeforeReplacing = false);
  // A file from Open Recent, a drop or the command line: asks about unsaved
  // changes first, as every command that replaces the sculpt does.
  bool openSculptFile(const QString& fileName);
  // File - Save: writes the current file in its own type without asking, or
  // asks for a name as Save As does. False when nothing was saved.
  bool saveCurrent();
  bool LoadTexture(const QString& fileName);
  bool loadBackground(const QString& fileName);
  QString textureFileName() const { return textureFile_; }

  // The file the sculpt was last loaded from or saved to, and whether the
  // sculpt changed since (shown in the title, asked about at exit).
  QString currentFile() const;
  bool isModified() const;
  QStringList recentFiles() const;

  // Stitching: the document's type and flags. applyLoadedStitching sets what
  // a load read (SculptLoadResult::Stitch, from where) without an undo step of its own:
  // call it before the load's snapshot, which then holds it. It refreshes the
  // preview and says in the status bar when the file is not a plain sphere. chooseStitching is the Shape >
  // Stitching menu's step: one undoable change that marks the document unsaved.
  const Stitching& stitching() const;
  void applyLoadedStitching(const Stitching& st, StitchSource from = StitchSource::Detected);
  void chooseStitching(const Stitching& st);

  // Plug-ins: loaded at start from PluginHost::SearchFolders(); tests load others.
  int loadPluginsFrom(const QStringList& folders);
  int loadPluginsFrom(const QString& folder) { return loadPluginsFrom(QStringList{folder}); }
  bool PluginExecute(int index);
  QMenu* toolsMenu() const { return menu(MenuId::Tools); }

  // Replaceable for tests: the file dialogs (returning the name and the
  // 1-based file type chosen) and the message box.
  using FileChooser = std::function<QString(const QString& title, const QStringList& filters, int* fileType)>;
  FileChooser openFileChooser;
  FileChooser saveFileChooser;
  std::function<void(const QString& text)> messageSink;
  // The COLLADA option dialog before an export: true on OK (settings edited).
  std::function<bool(Settings&)> colladaOptions;
  // Asked when unsaved changes would be lost: QMessageBox::Save, Discard or Cancel.
  std::function<int()> askSaveChanges;
  // Asked before Save As replaces existing files (their names): true to replace them.
  std::function<bool(const QStringList& existing)> confirmReplace;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  // The command table's handlers run the window's commands.
  friend std::span<const WindowCommand> WindowCommands();

  // Construction.
  void loadSettings();
  void createLayout();
  void createTabEditors();
  void createCommands();
  void createStatusBar();
  void showStitching();
  void startWithNewSculpt();
  // The one place where the actions follow the document, the tab and the settings.
  void updateActions();
  CommandContext commandContext() const;
  void runCommand(size_t row, bool checked);
  QMenu* menu(MenuId id) const;

  // Every change is one of the document's operations (run), which takes its
  // own undo step; showChange then redraws what the change's kind says. A
  // change made outside the operations (a plug-in) ends in finishChange.
  void run(const Operation& op);
  void showChange(Change change);
  void finishChange(Change change);
  // The current tab's view as the operations read it: tab, zoom, pointer size, LOD step, grid, symmetry.
  EditorView view() const;

  // Document steps.
  SculptDocument& document() { return *document_; }
  TSPCtrlState& sculpt();
  TabEditor& editor() const { return *editors_[TabIndex(tab_)]; }
  TabFeatures features() const { return editor().features(); }
  void ShowAspectRatio();
  void rebuildPreviewMesh();
  void redrawView();
  void documentChanged();
  void showRestoredState(int previousAr);
  void undo();
  void redo();
  void newFromAction(int ar);
  void setLodStep(int step);
  void saveSettingsOnce();
  void showMessage(const QString& text);
  void markSaved(const QString& fileName, std::optional<SculptFormat> format = std::nullopt);
  void updateTitle();
  bool confirmDiscard();
  int askAboutUnsavedChanges();
  void restoreWindowState();

  // File commands.
  QString dialogStart() const;
  QString chooseFile(bool save, const QString& title, const QStringList& filters, int* fileType,
                     const QString& start);
  QString NotLoadedText(const QString& fileName, const QString& reason) const;
  void applyLoadedSculpt(const SculptLoadResult& r, const QString& fileName);
  bool saveAllowed();
  // What a save came to; NotReplaced: the user chose not to replace an existing file.
  enum class SaveOutcome { Saved, Failed, NotReplaced };
  SaveOutcome saveTo(const QString& fileName, SculptFormat format, bool askBeforeReplacing);
  SaveOutcome exportSculpt(const QString& fileName, SculptFormat format, bool askBeforeReplacing);
  bool mayReplace(const QStringList& fileNames);
  void openSculpt();
  bool saveSculptAs();
  void openTexture();
  void openBackground();
  void runSetup();
  void showAbout();

  // The 2-D view.
  void viewMousePress(QMouseEvent* e);
  void viewMouseMove(QMouseEvent* e);
  void viewMouseRelease(QMouseEvent* e);
  bool arrowKeyReleased(int key, Qt::KeyboardModifiers mods);
  void wheelOverView(int delta, QPoint at);
  void growZoomWhenMaximised();
  void returnFocusToView();
  const QImage* shownBackground() const;

  // View commands.
  void setZoom(int zoom);
  void setGrid(int grid);
  void toggleBackground();
  void zoomAround(int zoom, QPoint viewportPoint);
  void zoomToFit();

  // The document and what the window keeps beside it.
  std::unique_ptr<SculptDocument> document_;
  Settings settings_;
  PreviewMesh mesh_;
  QString textureFile_;
  Tab tab_ = Tab::Lathe;
  std::array<std::unique_ptr<TabEditor>, kTabCount> editors_;
  bool settingsSaved_ = false;
  RecentFiles* recentFiles_ = nullptr;
  PluginHost plugins_;
  // Made once and kept for the run, so what a dialog learned (an appended list value) stays.
  TSetupDlg* setupDlg_ = nullptr;
  TColladaDlg* colladaDlg_ = nullptr;
  TAboutBox* aboutBox_ = nullptr;

  // Background pictures of the profile tabs, indexed by tab (the Bitmap tab has none).
  struct Background {
    QImage picture;
    bool loaded = false;
    bool displayed = false;
  };
  std::array<Background, kTabCount> backgrounds_;

  // The 2-D view (the gesture in progress is the document's).
  QImage viewPicture_;
  ScrollMemory* scrollMemory_ = nullptr;
  // The user's zoom while a maximised window shows the profile views larger.
  std::optional<int> zoomBeforeMaximised_;
  int grownZoom_ = 0;
  ExtrusionSymmetry symmetryMode_ = kSymmetryNone;  // not stored
  bool polygonsFromVertex_ = true;                  // Shape - Start from Vertex; not stored

  // Controls.
  QSplitter* splitter_ = nullptr;
  QMenuBar* leftMenuBar_ = nullptr;
  QMenuBar* rightMenuBar_ = nullptr;
  PreviewWidget* preview_ = nullptr;
  QTabBar* tabBar_ = nullptr;
  QScrollArea* scrollBox_ = nullptr;
  EditView* editView_ = nullptr;
  QScrollArea* bitmapScroll_ = nullptr;
  BitmapPanel* bitmapPanel_ = nullptr;
  QLabel* aspectRatioPanel_ = nullptr;
  QLabel* sculptPanel_ = nullptr;
  QLabel* texturePanel_ = nullptr;
  QLabel* messagePanel_ = nullptr;
  QTimer* messageTimer_ = nullptr;
  QMenu* contextMenu_ = nullptr;

  // The commands' actions, one per row of WindowCommands() (a submenu's entry:
  // its menu's action), and the menus they were put in.
  std::vector<QAction*> commandActions_;
  std::array<QWidget*, kMenuCount> menus_ = {};
};

}  // namespace tornex
