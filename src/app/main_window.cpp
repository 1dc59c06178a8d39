#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/preview_widget.h"
#include "app/settings_store.h"
#include "base/io_error.h"
#include "imaging/bitmap.h"
#include "imaging/resample.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "render/grid_texture.h"
#include "render/picture_image.h"

namespace tornex {

namespace {
const char* const kToolsTab[4] = {"TORNEX", "PRESSOLIN", "Bitmap", "KURV"};
const int kLodSteps[3] = {1, 2, 4};

const QStringList kLoadFilters = {
    "All File (*.tga *.bmp *.jpg *.jpeg *.png *.obj *.txt)", "BMP File (*.bmp)", "TGA File (*.tga)",
    "Blender TGA File (*.tga)", "JPEG File (*.jpg *.jpeg)", "PNG File (*.png)", "OBJ File (*.obj)",
    "Template File (*.txt)"};
constexpr int kBlenderTgaType = 4;
const QStringList kSaveFilters = {"TGA File (*.tga)", "OBJ File (*.obj)", "TORNEX Text File (*.txt)",
                                  "PRESSOLIN Text File (*.txt)", "KURV Text File (*.txt)",
                                  "Collada File (*.dae)"};
const QStringList kTextureFilters = {"All File (*.tga *.bmp *.jpg *.jpeg *.png *.psd)", "BMP File (*.bmp)",
                                     "TGA File (*.tga)", "JPEG File (*.jpg *.jpeg)", "PNG File (*.png)",
                                     "Photoshop PSD File (*.psd)"};

// The name with its extension (from the last dot of the file name on) replaced.
QString ChangeFileExt(const QString& fileName, const QString& ext) {
  const QFileInfo info(fileName);
  const QString name = info.fileName();
  const int dot = name.lastIndexOf('.');
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString folder = fileName.left(fileName.size() - name.size());
  return folder + stem + ext;
}

// Qt's own dialog, so the filters and the chosen type behave the same everywhere.
QString RunFileDialog(QWidget* parent, bool save, const QString& title, const QStringList& filters,
                      int* fileType) {
  QFileDialog dialog(parent, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (fileType) *fileType = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().first();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and start

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), CS(NewSculptState()), UBuf(std::make_unique<TUBuf>()) {
  {
    QSettings store = OpenSettingsStore();
    settings_ = LoadSettings(store);
  }
  setWindowTitle("TORNEX PRO - Scrupted Prim Editor -");
  createLayout();
  createActions();
  createMenus();
  createStatusBar();
  preview_->setZoomBase(settings_.PreViewZoom);

  NewSculpt(0);
  ResetTexture();
  ClearSelection(CS->SP, GridOf(*CS));
  ResetHistory(*UBuf, *CS);
  ShowTab();
  updateActions();

  resize(972, 663);
  if (const QScreen* screen = this->screen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.center() - rect().center());
  }
  if (settings_.MaximizedWindow) setWindowState(windowState() | Qt::WindowMaximized);
}

MainWindow::~MainWindow() { saveSettingsOnce(); }

void MainWindow::createLayout() {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("Splitter1");
  splitter_->setChildrenCollapsible(false);

  auto* left = new QWidget(splitter_);
  left->setObjectName("PanelLeft");
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(0);
  leftMenuBar_ = new QMenuBar(left);
  leftMenuBar_->setObjectName("ActionMainMenuBar1");
  leftMenuBar_->setNativeMenuBar(false);
  preview_ = new PreviewWidget(left);
  preview_->setObjectName("GLSceneViewer1");
  leftLayout->addWidget(leftMenuBar_);
  leftLayout->addWidget(preview_, 1);

  auto* right = new QWidget(splitter_);
  right->setObjectName("PanelRight");
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  rightMenuBar_ = new QMenuBar(right);
  rightMenuBar_->setObjectName("ActionMainMenuBar2");
  rightMenuBar_->setNativeMenuBar(false);
  tabControl_ = new QTabBar(right);
  tabControl_->setObjectName("TabControl");
  tabControl_->setExpanding(false);
  for (const char* name : kToolsTab) tabControl_->addTab(name);
  scrollBox_ = new QScrollArea(right);
  scrollBox_->setObjectName("ScrollBox1");
  scrollBox_->setMinimumSize(64, 64);
  scrollBox_->setFocusPolicy(Qt::StrongFocus);
  image_ = new QLabel;
  image_->setObjectName("Image");
  image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scrollBox_->setWidget(image_);
  rightLayout->addWidget(rightMenuBar_);
  rightLayout->addWidget(tabControl_);
  rightLayout->addWidget(scrollBox_, 1);

  splitter_->addWidget(left);
  splitter_->addWidget(right);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({441, 972 - 441});
  setCentralWidget(splitter_);

  connect(tabControl_, &QTabBar::currentChanged, this, [this] { ShowTab(); });
}

QAction* MainWindow::addAction(QMenu* menu, const char* name, const QString& caption, int tag) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  a->setData(tag);
  if (menu) menu->addAction(a);
  return a;
}

void MainWindow::createActions() {
  static const char* const newNames[7] = {"FileNew0", "FileNew1", "FileNew2", "FileNew3",
                                          "FileNew4", "FileNew5", "FileNew6"};
  static const char* const newCaptions[7] = {"32x32(&0)", "64x16(&1)", "128x8(&2)", "256x4(&3)",
                                             "16x64(&4)", "8x128(&5)", "4x256(&6)"};
  for (int t = 0; t < 7; ++t) {
    fileNew_[t] = addAction(nullptr, newNames[t], newCaptions[t], t);
    fileNew_[t]->setCheckable(true);
    connect(fileNew_[t], &QAction::triggered, this, [this, t] { newFromAction(fileNew_[t]); });
  }
  editUndo_ = addAction(nullptr, "EditUndo", "Undo(&U)");
  editUndo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(editUndo_, &QAction::triggered, this, &MainWindow::undo);
  editRedo_ = addAction(nullptr, "EditRedo", "Redo(&R)");
  editRedo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  connect(editRedo_, &QAction::triggered, this, &MainWindow::redo);

  static const char* const lodNames[3] = {"ViewLevel01", "ViewLevel02", "ViewLevel04"};
  static const char* const lodCaptions[3] = {"Near(&1)", "Middle(&2)", "Far(&3)"};
  for (int k = 0; k < 3; ++k) {
    viewLevel_[k] = addAction(nullptr, lodNames[k], lodCaptions[k], kLodSteps[k]);
    viewLevel_[k]->setCheckable(true);
    connect(viewLevel_[k], &QAction::triggered, this, [this, k] { setLodStep(kLodSteps[k]); });
  }
}

void MainWindow::createMenus() {
  QMenu* texture = leftMenuBar_->addMenu("Texture(&T)");
  texture->setObjectName("MenuTexture");
  QAction* reset = addAction(texture, "FileTxInit", "Reset(&R)");
  connect(reset, &QAction::triggered, this, &MainWindow::ResetTexture);
  QAction* txLoad = addAction(texture, "FileTxLoad", "Load(&L)...");
  connect(txLoad, &QAction::triggered, this, &MainWindow::FileTxLoadExecute);

  QMenu* file = rightMenuBar_->addMenu("File(&F)");
  file->setObjectName("MenuFile");
  QMenu* fileNew = file->addMenu("New(&R)");
  fileNew->setObjectName("FileSTInit");
  for (QAction* a : fileNew_) fileNew->addAction(a);
  QAction* load = addAction(file, "FileSTLoad", "Load(&L)...");
  connect(load, &QAction::triggered, this, &MainWindow::FileSTLoadExecute);
  QAction* save = addAction(file, "FileSTSave", "Save(&S)...");
  connect(save, &QAction::triggered, this, &MainWindow::FileSTSaveExecute);
  file->addSeparator();
  QAction* exit = addAction(file, "FileExit", "Exit (&X)");
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = rightMenuBar_->addMenu("Edit(&E)");
  edit->setObjectName("MenuEdit");
  edit->addAction(editUndo_);
  edit->addAction(editRedo_);

  QMenu* shape = rightMenuBar_->addMenu("Shape(&S)");
  shape->setObjectName("MenuShape");

  QMenu* view = rightMenuBar_->addMenu("View(&V)");
  view->setObjectName("MenuView");
  QMenu* level = view->addMenu("Level of Detail(&D)");
  level->setObjectName("ViewLevel");
  for (QAction* a : viewLevel_) level->addAction(a);

  menuTools_ = rightMenuBar_->addMenu("Tools(&T)");
  menuTools_->setObjectName("MenuTools");
  menuTools_->menuAction()->setVisible(false);  // shown once a plug-in adds a command

  QMenu* help = rightMenuBar_->addMenu("Help(&H)");
  help->setObjectName("MenuHelp");

  // Actions with shortcuts must belong to the window to fire from anywhere.
  QMainWindow::addActions({editUndo_, editRedo_});
}

void MainWindow::createStatusBar() {
  static const int widths[3] = {120, 200, 50};
  for (int k = 0; k < 3; ++k) {
    statusPanels_[k] = new QLabel(statusBar());
    statusPanels_[k]->setObjectName(QString("StatusPanel%1").arg(k));
    statusPanels_[k]->setMinimumWidth(widths[k]);
    statusBar()->addWidget(statusPanels_[k], k == 2 ? 1 : 0);
  }
  statusBar()->setObjectName("StatusBar1");
}

QString MainWindow::statusText(int panel) const {
  return panel >= 0 && panel < 3 ? statusPanels_[panel]->text() : QString();
}

// ---------------------------------------------------------------------------
// End

void MainWindow::closeEvent(QCloseEvent* e) {
  saveSettingsOnce();
  preview_->releaseResources();
  e->accept();
}

void MainWindow::saveSettingsOnce() {
  if (settingsSaved_) return;
  settingsSaved_ = true;
  QSettings store = OpenSettingsStore();
  SaveSettings(store, settings_, isMaximized());
}

// ---------------------------------------------------------------------------
// The document and the after-change sequence

void MainWindow::NewSculpt(int ar) {
  InitSculpt(*CS, ar);
  RefreshPreview();
  statusPanels_[1]->setText("Sculped Prim:Initial Data");
  ShowAspectRatio();
}

void MainWindow::ShowAspectRatio() {
  if (const char* name = AspectRatioName(CS->AR)) statusPanels_[0]->setText(QString("Aspect Ratio:") + name);
}

void MainWindow::RefreshPreview() {
  tornex::RefreshPreview(*CS, settings_.LodStep, mesh_);
  preview_->setMesh(mesh_);
}

void MainWindow::ResetTexture() {
  preview_->setTextureImage(ToTextureImage(MakeGridPicture(GridOf(*CS))));
  statusPanels_[2]->setText("Texture:Initial Data");
  txFileName.clear();
}

void MainWindow::ShowTab() {
  if (tabControl_->count() > 0) page_ = tabControl_->currentIndex();
  // The tabs' views arrive with their editors; until then the view is empty.
  if (isVisible()) scrollBox_->setFocus();
}

void MainWindow::AfterChange() {
  ShowTab();
  RefreshPreview();
  PushSnapshot(*UBuf, *CS);
  updateActions();
}

// ---------------------------------------------------------------------------
// Commands

void MainWindow::newFromAction(QAction* a) {
  NewSculpt(a->data().toInt());
  ResetTexture();
  ShowTab();
  PushSnapshot(*UBuf, *CS);
  updateActions();
}

void MainWindow::undo() {
  if (!CanUndo(*UBuf)) return;
  UndoStep(*UBuf, *CS);
  ShowTab();
  RefreshPreview();
  updateActions();
}

void MainWindow::redo() {
  if (!CanRedo(*UBuf)) return;
  RedoStep(*UBuf, *CS);
  ShowTab();
  RefreshPreview();
  updateActions();
}

void MainWindow::setLodStep(int step) {
  settings_.LodStep = step;
  BuildPreviewMesh(*CS, settings_.LodStep, mesh_);
  preview_->setMesh(mesh_);
  ShowTab();
  updateActions();
}

// ---------------------------------------------------------------------------
// File and texture commands

void MainWindow::showMessage(const QString& text) {
  if (messageSink)
    messageSink(text);
  else
    QMessageBox::warning(this, "TORNEX PRO", text);
}

void MainWindow::FileSTLoadExecute() {
  int type = 1;
  const QString title = "Load Sculped Prim Texture";
  const QString name = openFileChooser ? openFileChooser(title, kLoadFilters, &type)
                                       : RunFileDialog(this, false, title, kLoadFilters, &type);
  if (name.isEmpty()) return;
  loadSculpt(name, type == kBlenderTgaType);
}

bool MainWindow::loadSculpt(const QString& fileName, bool blenderLayout) {
  if (!LoadSculptFile(fileName, blenderLayout)) return false;
  ResetTexture();
  ShowTab();
  PushSnapshot(*UBuf, *CS);
  updateActions();
  return true;
}

// Reads the file by its extension. A file that cannot be opened, or of a kind
// that holds no sculpt, changes nothing; a file that cannot be used gives the
// initial cylinder, and both are said in a message rather than shown as loaded.
bool MainWindow::LoadSculptFile(const QString& fileName, bool blenderLayout) {
  const QString ext = QFileInfo(fileName).suffix().toUpper();
  const QString shortName = QFileInfo(fileName).fileName();
  const std::string path = fileName.toStdString();
  bool fellBack = false;
  std::string reason;
  try {
    if (ext == "TGA" || ext == "PNG" || ext == "BMP" || ext == "JPG" || ext == "JPEG") {
      const SculptMapReadResult r = ReadSculptMap(*CS, path, blenderLayout);
      fellBack = r.FellBack;
      reason = r.Reason;
    } else if (ext == "OBJ") {
      const GridObjReadResult r = ReadGridObj(*CS, path);
      fellBack = r.FellBack;
      reason = r.Reason;
    } else {
      showMessage(QString("%1: this kind of file holds no sculpt; nothing was loaded.").arg(shortName));
      return false;
    }
  } catch (const std::exception& e) {
    showMessage(QString("%1 could not be loaded: %2").arg(shortName, QString::fromStdString(e.what())));
    return false;
  }
  RefreshPreview();
  if (fellBack) {
    statusPanels_[1]->setText("Sculped Prim:Initial Data");
    showMessage(QString("%1 could not be used (%2). The grid is the initial cylinder.")
                    .arg(shortName, QString::fromStdString(reason)));
  } else {
    statusPanels_[1]->setText("Sculped Prim:" + shortName);
  }
  ShowAspectRatio();
  return true;
}

void MainWindow::FileSTSaveExecute() {
  if (settings_.LodStep != 1) {
    showMessage(
        "Level of Detail is not Near.\nPlease set View - Level of Detail to Near and check the global image "
        "of a sculpted Prim saved.");
    return;
  }
  int type = 1;
  const QString title = "Save Sclpted Prim";
  const QString name = saveFileChooser ? saveFileChooser(title, kSaveFilters, &type)
                                       : RunFileDialog(this, true, title, kSaveFilters, &type);
  if (name.isEmpty()) return;
  saveSculpt(name, type);
}

bool MainWindow::saveSculpt(const QString& fileName, int fileType) {
  QString target;
  try {
    switch (fileType) {
      case 1: {
        // A ".png" name is kept, so sculpt maps can be saved as PNG.
        const bool png = QFileInfo(fileName).suffix().compare("png", Qt::CaseInsensitive) == 0;
        target = png ? fileName : ChangeFileExt(fileName, ".tga");
        target = QString::fromStdString(WriteSculptMap(*CS, settings_, target.toStdString()));
        break;
      }
      case 2:
        target = ChangeFileExt(fileName, ".obj");
        WriteGridObj(*CS, target.toStdString());
        break;
      default:
        showMessage("This file type cannot be saved yet.");
        return false;
    }
  } catch (const std::exception& e) {
    showMessage(QString("Saving failed: %1").arg(QString::fromStdString(e.what())));
    return false;
  }
  return true;
}

void MainWindow::FileTxLoadExecute() {
  const QString title = "Load Texture";
  const QString name = openFileChooser ? openFileChooser(title, kTextureFilters, nullptr)
                                       : RunFileDialog(this, false, title, kTextureFilters, nullptr);
  if (!name.isEmpty()) LoadTexture(name);
}

bool MainWindow::LoadTexture(const QString& fileName) {
  const QString shortName = QFileInfo(fileName).fileName();
  TVCLBitmapEx picture;
  try {
    picture.LoadFromFile(fileName.toStdString());
    if (picture.Empty()) {
      showMessage(QString("%1: this kind of file holds no picture.").arg(shortName));
      return false;
    }
    const GridSize g = GridOf(*CS);
    picture.Resample(g.TexW, g.TexH, rfLanczos3);
  } catch (const std::exception& e) {
    showMessage(QString::fromStdString(e.what()));
    return false;
  }
  QImage image = ToQImage(picture);
  if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
  preview_->setTextureImage(ToTextureImage(image));
  txFileName = fileName;
  statusPanels_[2]->setText("Texture:" + shortName);
  return true;
}

// ---------------------------------------------------------------------------
// The one place where actions follow the document and the settings.

void MainWindow::updateActions() {
  for (int t = 0; t < 7; ++t) fileNew_[t]->setChecked(CS->AR == t);
  editUndo_->setEnabled(CanUndo(*UBuf));
  editRedo_->setEnabled(CanRedo(*UBuf));
  for (int k = 0; k < 3; ++k) viewLevel_[k]->setChecked(settings_.LodStep == kLodSteps[k]);
}

}  // namespace tornex
