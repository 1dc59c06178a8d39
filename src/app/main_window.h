#pragma once
// TMainFrm: the editor's one window. It shows the document (SculptDocument:
// the sculpt state, the undo ring, the file and its unsaved mark), keeps the
// texture name and the tabs' background pictures, and maps every command, key
// and mouse gesture onto the current tab's editor (TabEditor).
//
// The class is implemented in three files:
//   main_window.cpp        construction, menus, actions and their updates, finishChange, start and end
//   main_window_files.cpp  File and Texture commands, the background pictures
//   main_window_edit.cpp   the 2-D view: drawing, gestures, keys, wheel, scrolling; Edit/Shape/View commands

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/plugins.h"
#include "app/tab.h"
#include "app/tab_editor.h"
#include "model/preview_mesh.h"
#include "model/sculpt_map.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "model/undo.h"
#include "tornex/plugin.h"

class QAction;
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

namespace tornex {

enum class SculptLoadType;
struct SculptLoadResult;
class BitmapPanel;
class EditView;
class SculptDocument;
class TAboutBox;
class TColladaDlg;
class TSetupDlg;
class PreviewWidget;
class RecentFiles;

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
  QString statusText(int panel) const;
  // The status bar's sculpt panel ("Sculped Prim:..."), and a message that
  // goes away by itself after the given time.
  void setSculptPanel(const QString& text);
  void showStatusMessage(const QString& text, int milliseconds = 10000);
  // The current tab's position in the tab bar.
  int page() const { return TabIndex(tab_); }
  Tab currentTab() const { return tab_; }
  Gesture gestureMode() const { return gesture_; }
  int symmetryMode() const { return symmetryMode_; }
  bool backgroundDisplayed(int page) const;

  void NewSculpt(int ar);
  void ResetTexture();
  void ShowTab();

  // The File, Texture and background commands after their dialogs. Each says
  // what went wrong in a message naming the file and returns false on failure.
  bool loadSculpt(const QString& fileName, bool blenderLayout);
  bool loadSculpt(const QString& fileName, SculptLoadType type);
  // Save As asks before replacing a file (askBeforeReplacing); Save and the
  // tests write the name given.
  bool saveSculpt(const QString& fileName, int fileType, bool askBeforeReplacing = false);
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

  // Plug-ins: loaded at start from the program's own folder; tests load others.
  int loadPluginsFrom(const QString& folder);
  bool PluginExecute(int index);
  QMenu* toolsMenu() const { return menuTools_; }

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
  // Construction.
  void loadSettings();
  void createLayout();
  void createTabEditors();
  void createActions();
  void createMenus();
  void createStatusBar();
  void createStitchingMenu(QMenu* parent);
  void showStitching();
  void startWithNewSculpt();
  QAction* newAction(const char* name, const QString& caption, int tag = 0);
  void updateActions();

  // What a change leaves behind. Every edit ends in finishChange.
  enum class Change {
    Edit,       // the grid changed: redraw, DP := CP and rebuild the preview, undo snapshot
    Selection,  // only the selection changed: redraw and undo snapshot
    Pending,    // the Bitmap panel moved points: redraw and rebuild the preview; the snapshot comes later
  };
  void finishChange(Change change);

  // Document steps.
  SculptDocument& document() { return *document_; }
  TSPCtrlState& sculpt();
  TabEditor& editor() const { return *editors_[TabIndex(tab_)]; }
  TabFeatures features() const { return editor().features(); }
  void ShowAspectRatio();
  void RefreshPreview();
  void rebuildPreviewMesh();
  void redrawView();
  void documentChanged();
  void showRestoredState();
  void undo();
  void redo();
  void newFromAction(int ar);
  void setLodStep(int step);
  void saveSettingsOnce();
  void showMessage(const QString& text);
  void markSaved(const QString& fileName, int fileType = 0);
  void updateTitle();
  bool confirmDiscard();
  void restoreWindowState();

  // File commands.
  QString dialogStart() const;
  QString chooseFile(bool save, const QString& title, const QStringList& filters, int* fileType,
                     const QString& start);
  void applyLoadedSculpt(const TSPCtrlState& loaded, const SculptLoadResult& r, const QString& fileName);
  bool saveAllowed();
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
  void rememberScroll();
  void restoreScroll();
  void keepScrollOnNewRange(QScrollBar* bar, bool vertical);
  void growZoomWhenMaximised();
  void returnFocusToView();
  const QImage* shownBackground() const;

  // Edit, Shape and View commands.
  void selectAll();
  void rotateSelection(int sign);
  void alignSelection(bool vertical);
  void spaceSelectionEvenly();
  void twistSelection(int sign);
  void flip();
  void optimize();
  void sameWidth();
  void bevel();
  void ballShape(int kind);
  void polygonShape(int corners);
  void cushion();
  void setZoom(int zoom);
  void setGrid(int grid);
  void toggleBackground();

  // The preview's camera and shading, zoom round a point and to fit, copy and
  // paste of the Bitmap tab's levels, and the commands' tool tips.
  void createViewActions();
  void addViewMenuItems(QMenu* view, QMenu* zoom, QMenu* edit);
  void zoomAround(int zoom, QPoint viewportPoint);
  void zoomToFit();
  QAction* viewResetView_ = nullptr;
  QAction* viewFrameSculpt_ = nullptr;
  QAction* viewShaded_ = nullptr;
  QAction* zoomFit_ = nullptr;
  QAction* editCopy_ = nullptr;
  QAction* editPaste_ = nullptr;
  QScrollArea* bitmapScroll_ = nullptr;

  // The document and what the window keeps beside it.
  std::unique_ptr<SculptDocument> document_;
  Settings settings_;
  PreviewMesh mesh_;
  QString textureFile_;
  int fileType_ = 0;  // the save type that rewrites the current file (0: Save asks for a name)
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

  // The 2-D gesture and the view.
  Gesture gesture_ = Gesture::None;
  QPoint gestureStart_;   // where the button went down, in view pixels
  QPoint gestureCorner_;  // the rubber band's moving corner
  QImage viewPicture_;
  // Per tab, the scroll bars' positions as fractions of their ranges. The
  // profile tabs open at the middle of their picture, where the sculpt's axis
  // is; the Bitmap tab's table at its first cell.
  struct ScrollFractions {
    double vertical = 0.5;
    double horizontal = 0.5;
  };
  std::array<ScrollFractions, kTabCount> scrollMemory_;
  // The user's zoom while a maximised window shows the profile views larger.
  std::optional<int> zoomBeforeMaximised_;
  int grownZoom_ = 0;
  int symmetryMode_ = 0;  // 0 none, 1 mirror, 2 rotation, 3 four-fold; not stored
  bool restoringScroll_ = false;

  // Controls.
  QSplitter* splitter_ = nullptr;
  QMenuBar* leftMenuBar_ = nullptr;
  QMenuBar* rightMenuBar_ = nullptr;
  PreviewWidget* preview_ = nullptr;
  QTabBar* tabBar_ = nullptr;
  QScrollArea* scrollBox_ = nullptr;
  EditView* editView_ = nullptr;
  QLabel* statusPanels_[3] = {};
  QMenu* contextMenu_ = nullptr;
  BitmapPanel* bitmapPanel_ = nullptr;
  QMenu* menuTools_ = nullptr;

  // Actions whose state follows the document.
  QAction* fileNew_[7] = {};
  QAction* stitchType_[4] = {};  // Sphere, Torus, Plane, Cylinder
  QAction* stitchMirror_ = nullptr;
  QAction* stitchInvert_ = nullptr;
  QAction* fileNewSame_ = nullptr;
  QAction* editUndo_ = nullptr;
  QAction* editRedo_ = nullptr;
  QAction* editSelectAll_ = nullptr;
  QAction* editRotate_[2] = {};
  QAction* editHorizontal_ = nullptr;
  QAction* editVertical_ = nullptr;
  QAction* editEqual_ = nullptr;
  QAction* editTwist_[2] = {};
  QAction* editFlip_ = nullptr;
  QAction* editSameWidth_ = nullptr;
  QAction* shapeBevel_ = nullptr;
  QAction* shapeBall_[3] = {};
  QAction* shapePolygon_[6] = {};
  QAction* shapeVertex_ = nullptr;
  QAction* shapeCushion_ = nullptr;
  QAction* editOptimize_ = nullptr;
  QAction* symmetry_[4] = {};
  QMenu* symmetryMenu_ = nullptr;
  QAction* zoom_[7] = {};
  QAction* grid_[4] = {};
  QAction* viewLevel_[3] = {};
  QAction* viewDispBkground_ = nullptr;
  QAction* viewLoadBkground_ = nullptr;
};

}  // namespace tornex
