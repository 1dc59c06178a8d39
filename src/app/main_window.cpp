#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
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
#include "model/sculpt.h"
#include "render/grid_texture.h"

namespace tornex {

namespace {
const char* const kToolsTab[4] = {"TORNEX", "PRESSOLIN", "Bitmap", "KURV"};
const int kLodSteps[3] = {1, 2, 4};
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

  QMenu* file = rightMenuBar_->addMenu("File(&F)");
  file->setObjectName("MenuFile");
  QMenu* fileNew = file->addMenu("New(&R)");
  fileNew->setObjectName("FileSTInit");
  for (QAction* a : fileNew_) fileNew->addAction(a);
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
// The one place where actions follow the document and the settings.

void MainWindow::updateActions() {
  for (int t = 0; t < 7; ++t) fileNew_[t]->setChecked(CS->AR == t);
  editUndo_->setEnabled(CanUndo(*UBuf));
  editRedo_->setEnabled(CanRedo(*UBuf));
  for (int k = 0; k < 3; ++k) viewLevel_[k]->setChecked(settings_.LodStep == kLodSteps[k]);
}

}  // namespace tornex
