#pragma once
// TMainFrm: the editor's one window. It owns the document (the sculpt state,
// the undo ring, the texture name) and maps every command onto the model.
//
// Sections of main_window.cpp: construction (layout, actions, menus, status
// bar), start and end, the after-change sequence, commands, action updates.

#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "model/preview_mesh.h"
#include "model/settings.h"
#include "model/undo.h"
#include "tornex/plugin.h"

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QTabBar;

namespace tornex {

class PreviewWidget;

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
  QString statusText(int panel) const;
  int page() const { return page_; }

  void NewSculpt(int ar);
  void ResetTexture();
  // The File and Texture commands after their dialogs. Each says what went
  // wrong in a message naming the file and returns false on failure.
  bool loadSculpt(const QString& fileName, bool blenderLayout);
  bool saveSculpt(const QString& fileName, int fileType);
  bool LoadTexture(const QString& fileName);
  QString textureFileName() const { return txFileName; }

  // Replaceable for tests: the file dialogs (returning the name and the
  // 1-based file type chosen) and the message box.
  using FileChooser = std::function<QString(const QString& title, const QStringList& filters, int* fileType)>;
  FileChooser openFileChooser;
  FileChooser saveFileChooser;
  std::function<void(const QString& text)> messageSink;
  void ShowTab();
  void AfterChange();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void createLayout();
  void createActions();
  void createMenus();
  void createStatusBar();
  void updateActions();

  void ShowAspectRatio();
  bool LoadSculptFile(const QString& fileName, bool blenderLayout);
  void FileSTLoadExecute();
  void FileSTSaveExecute();
  void FileTxLoadExecute();
  void showMessage(const QString& text);
  void RefreshPreview();
  void undo();
  void redo();
  void newFromAction(QAction* a);
  void setLodStep(int step);
  void saveSettingsOnce();

  QAction* addAction(QMenu* menu, const char* name, const QString& caption, int tag = 0);

  // The document.
  std::unique_ptr<TSPCtrlState> CS;
  std::unique_ptr<TUBuf> UBuf;
  Settings settings_;
  PreviewMesh mesh_;
  QString txFileName;
  int page_ = -1;
  bool settingsSaved_ = false;

  // Controls.
  QSplitter* splitter_ = nullptr;
  QMenuBar* leftMenuBar_ = nullptr;
  QMenuBar* rightMenuBar_ = nullptr;
  PreviewWidget* preview_ = nullptr;
  QTabBar* tabControl_ = nullptr;
  QScrollArea* scrollBox_ = nullptr;
  QLabel* image_ = nullptr;
  QLabel* statusPanels_[3] = {};

  // Actions with an update rule.
  QAction* fileNew_[7] = {};
  QAction* editUndo_ = nullptr;
  QAction* editRedo_ = nullptr;
  QAction* viewLevel_[3] = {};
  QMenu* menuTools_ = nullptr;
};

}  // namespace tornex
