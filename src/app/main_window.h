#pragma once
// TMainFrm: the editor's one window. It owns the document (the sculpt state,
// the undo ring, the texture name, the tabs' background pictures) and maps
// every command, key and mouse gesture onto the model and the editors.
//
// The class is implemented in three files:
//   main_window.cpp        construction, menus, actions and their updates, start and end
//   main_window_files.cpp  File and Texture commands
//   main_window_edit.cpp   the 2-D view: drawing, gestures, keys, wheel, backgrounds; Edit/Shape/View commands

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "model/preview_mesh.h"
#include "model/settings.h"
#include "app/plugins.h"
#include "model/point_grid.h"
#include "model/undo.h"
#include "tornex/plugin.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabBar;

namespace tornex {

class EditView;
class TAboutBox;
class TColladaDlg;
class TNumEdit;
class TSetupDlg;
class PreviewWidget;

// The 2-D gesture in progress: move or range on the lathe (R), extrusion (T)
// and bend (M) tabs, click or range selection on the Bitmap tab.
enum TMode { mNone, mRMove, mRRenge, mTMove, mTRenge, mMMove, mMRenge, mSelect, mSelectM };

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The document, for the views and for tests.
  const TSPCtrlState& state() const { return *CS; }
  const Settings& settings() const { return settings_; }
  const TUBuf& history() const { return *UBuf; }
  const PreviewMesh& previewMesh() const { return mesh_; }
  PreviewWidget* preview() const { return preview_; }
  EditView* editView() const { return image_; }
  QString statusText(int panel) const;
  int page() const { return page_; }
  TMode gestureMode() const { return mode; }
  int symmetryMode() const { return symmetryMode_; }
  bool backgroundDisplayed(int page) const;

  void NewSculpt(int ar);
  void ResetTexture();
  void ShowTab();
  void AfterChange();

  // The File, Texture and background commands after their dialogs. Each says
  // what went wrong in a message naming the file and returns false on failure.
  bool loadSculpt(const QString& fileName, bool blenderLayout);
  bool saveSculpt(const QString& fileName, int fileType);
  bool LoadTexture(const QString& fileName);
  bool loadBackground(const QString& fileName);
  QString textureFileName() const { return txFileName; }

  // The file the sculpt was last loaded from or saved to, and whether the
  // sculpt changed since (shown in the title, asked about at exit).
  QString currentFile() const { return currentFile_; }
  bool isModified() const;
  QStringList recentFiles() const { return recentFiles_; }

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

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  // Construction.
  void createLayout();
  void createActions();
  void createMenus();
  void createStatusBar();
  QAction* newAction(const char* name, const QString& caption, int tag = 0);
  void updateActions();

  // Document steps.
  void ShowAspectRatio();
  void RefreshPreview();
  void redrawView();
  void undo();
  void redo();
  void newFromAction(int ar);
  void setLodStep(int step);
  void saveSettingsOnce();
  void showMessage(const QString& text);
  void pushSnapshot();
  void markClean(const QString& fileName);
  void updateTitle();
  bool confirmDiscard();
  void addRecent(const QString& fileName);
  void rebuildRecentMenu();
  void restoreWindowState();

  // File commands.
  bool LoadSculptFile(const QString& fileName, bool blenderLayout, bool* fellBack);
  void FileSTLoadExecute();
  void FileSTSaveExecute();
  void FileTxLoadExecute();
  void ViewLoadBkgroundExecute();
  void FileSetupExecute();
  void HelpAboutExecute();

  // The 2-D view.
  void viewMousePress(QMouseEvent* e);
  void viewMouseMove(QMouseEvent* e);
  void viewMouseRelease(QMouseEvent* e);
  bool arrowKeyReleased(int key, Qt::KeyboardModifiers mods);
  void wheelOverView(int delta);
  void rememberScroll();
  void restoreScroll();
  const QImage* shownBackground() const;

  // Edit, Shape and View commands.
  void EditSelectAllExecute();
  void EditRotateExecute(int tag);
  void EditAlignExecute(bool vertical);
  void EditEqualExecute();
  void EditTwistExecute(int tag);
  void EditFlipExecute();
  void ShapeBevelExecute();
  void ShapeBallExecute(int kind);
  void ShapePolygonExecute(int corners);
  void EditSameWidthExecute();
  // The Bitmap tab.
  void createBitmapControls(QWidget* parent);
  void nudgeButton(int dx, int dy, int dz);
  void BitBtnXYZUpdateClick();
  void refreshPointFields();
  bool bitmapKeyReleased(int key, Qt::KeyboardModifiers mods);
  void ShapeCushionExecute();
  void EditOptimizeExecute();
  void setZoom(int zoom);
  void setGrid(int grid);
  void ViewDispBkgroundExecute();

  // The document.
  std::unique_ptr<TSPCtrlState> CS;
  std::unique_ptr<TUBuf> UBuf;
  Settings settings_;
  PreviewMesh mesh_;
  QString txFileName;
  int page_ = -1;
  bool settingsSaved_ = false;
  QString currentFile_;
  int cleanSlot_ = 0;       // undo slot that matches the file on disk
  bool cleanLost_ = false;  // that slot was overwritten: the file state is unreachable
  QStringList recentFiles_;
  QMenu* recentMenu_ = nullptr;
  PluginHost plugins_;
  // Made once and kept for the run, so what a dialog learned (an appended list value) stays.
  TSetupDlg* setupDlg_ = nullptr;
  TColladaDlg* colladaDlg_ = nullptr;
  TAboutBox* aboutBox_ = nullptr;

  // Background pictures of the lathe, extrusion and bend tabs (page 2 has none).
  struct Background {
    QImage Picture;
    bool Loaded = false;
    bool Displayed = false;
  };
  Background backgrounds_[4];

  // The 2-D gesture and the view.
  TMode mode = mNone;
  int px0 = 0, py0 = 0, px1 = 0, py1 = 0;
  QImage viewPicture_;
  double VHPos[4][2] = {};
  PointFields pointFields_;
  LevelClip CpClip;
  int symmetryMode_ = 0;  // 0 none, 1 mirror, 2 rotation, 3 four-fold; not stored  // per tab: vertical and horizontal scroll fractions
  bool restoringScroll_ = false;

  // Controls.
  QSplitter* splitter_ = nullptr;
  QMenuBar* leftMenuBar_ = nullptr;
  QMenuBar* rightMenuBar_ = nullptr;
  PreviewWidget* preview_ = nullptr;
  QTabBar* tabControl_ = nullptr;
  QScrollArea* scrollBox_ = nullptr;
  EditView* image_ = nullptr;
  QLabel* statusPanels_[3] = {};
  QMenu* contextMenu_ = nullptr;
  QWidget* bitmapPanel_ = nullptr;
  QSpinBox* SE1 = nullptr;
  QLabel* LBS = nullptr;
  QLabel* LBX = nullptr;
  QLabel* LBY = nullptr;
  QLabel* LBZ = nullptr;
  QPushButton* bitmapButtons_[6] = {};
  TNumEdit* NEX = nullptr;
  TNumEdit* NEY = nullptr;
  TNumEdit* NEZ = nullptr;
  QPushButton* BitBtnXYZUpdate = nullptr;
  QMenu* menuTools_ = nullptr;

  // Actions whose state follows the document.
  QAction* fileNew_[7] = {};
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
