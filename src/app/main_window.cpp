#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/about_box.h"
#include "app/bitmap_panel.h"
#include "app/edit_view.h"
#include "app/preview_widget.h"
#include "app/recent_files.h"
#include "app/sculpt_document.h"
#include "app/settings_store.h"
#include "app/setup_dialog.h"
#include "model/sculpt.h"
#include "render/grid_texture.h"

namespace tornex {

namespace {
const int kLodSteps[3] = {1, 2, 4};
const int kGrids[4] = {0, 1, 4, 8};
const char* const kCaption = "TORNEX PRO - Scrupted Prim Editor -";
}  // namespace

const char* StitchTypeCaption(StitchType t) {
  static const char* const captions[kStitchTypeCount] = {"Sphere", "Torus", "Plane", "Cylinder"};
  return captions[int(t)];
}

QString StitchingSaid(StitchType t, StitchSource from) {
  return QString(from == StitchSource::Stored ? "Stitching stored in the map: " : "Stitching detected: ") +
         StitchTypeCaption(t);
}

// ---------------------------------------------------------------------------
// Construction and start

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), document_(std::make_unique<SculptDocument>()) {
  loadSettings();
  createTabEditors();
  createLayout();
  createActions();
  createMenus();
  createStatusBar();
  startWithNewSculpt();
  restoreWindowState();
  loadPluginsFrom(PluginHost::ProgramFolder());
}

MainWindow::~MainWindow() {
  saveSettingsOnce();
}

void MainWindow::loadSettings() {
  QSettings store = OpenSettingsStore();
  settings_ = LoadSettings(store);
}

// One editor per tab, all editing the document's state.
void MainWindow::createTabEditors() {
  for (Tab t : kTabs)
    editors_[TabIndex(t)] = MakeTabEditor(t, {sculpt(), settings_, symmetryMode_, &document().stitching()});
}

void MainWindow::startWithNewSculpt() {
  connect(document_.get(), &SculptDocument::changed, this, &MainWindow::documentChanged);
  connect(document_.get(), &SculptDocument::stitchingChanged, this, &MainWindow::showStitching);
  preview_->setZoomBase(settings_.PreViewZoom);
  NewSculpt(0);
  ResetTexture();
  ClearSelection(sculpt().SP, GridOf(sculpt()));
  document().resetHistory();
  markSaved(QString());
  ShowTab();
  updateActions();
  setAcceptDrops(true);
}

const TSPCtrlState& MainWindow::state() const {
  return document_->state();
}
TSPCtrlState& MainWindow::sculpt() {
  return document_->state();
}
const UndoHistory& MainWindow::history() const {
  return document_->history();
}
QString MainWindow::currentFile() const {
  return document_->fileName();
}
bool MainWindow::isModified() const {
  return document_->isModified();
}
QStringList MainWindow::recentFiles() const {
  return recentFiles_->files();
}

int MainWindow::loadPluginsFrom(const QString& folder) {
  for (QAction* a : menuTools_->actions()) delete a;
  plugins_.LoadPlugins(folder);
  for (int k = 0; k < plugins_.Count(); ++k) {
    QAction* a = newAction(qPrintable(QString("Plugin%1").arg(k)), plugins_.Caption(k), k);
    connect(a, &QAction::triggered, this, [this, k] { PluginExecute(k); });
    menuTools_->addAction(a);
  }
  menuTools_->menuAction()->setVisible(plugins_.Count() > 0);
  return plugins_.Count();
}

bool MainWindow::PluginExecute(int index) {
  if (!plugins_.Execute(index, this, sculpt(), stitching().Type)) return false;
  ResetTexture();
  finishChange(Change::Edit);
  ShowAspectRatio();
  return true;
}

void MainWindow::runSetup() {
  if (!setupDlg_) setupDlg_ = new TSetupDlg(this);
  if (setupDlg_->Execute(settings_)) ShowTab();
}

void MainWindow::showAbout() {
  if (!aboutBox_) aboutBox_ = new TAboutBox(this);
  aboutBox_->exec();
}

// The window's size, the splitter and the recent files are kept beside the
// settings; a first start centres the window at its design size.
void MainWindow::restoreWindowState() {
  QSettings store = OpenSettingsStore();
  recentFiles_->load(store);
  QSize size = store.value("Window/Size", QSize(972, 663)).toSize();
  if (!size.isValid()) size = QSize(972, 663);
  // A large scale factor makes the screen small in the window's units: the window never outgrows it.
  if (const QScreen* screen = this->screen()) size = size.boundedTo(screen->availableGeometry().size());
  resize(size);
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  // A splitter that would leave either half too narrow to work in is not restored;
  // the default gives the preview the same share of any window width.
  constexpr int kUsableWidth = 300;
  const QList<int> sizes = store.value("Window/Splitter").value<QList<int>>();
  if (sizes.size() == 2 && sizes[0] >= kUsableWidth && sizes[1] >= kUsableWidth) {
    splitter_->setSizes(sizes);
  } else {
    const int left = size.width() * 441 / 972;
    splitter_->setSizes({left, size.width() - left});
  }
  if (settings_.MaximizedWindow) setWindowState(windowState() | Qt::WindowMaximized);
}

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
  // Said after the paint that found it, never from inside it.
  connect(preview_, &PreviewWidget::renderingFailure, this, &MainWindow::showMessage, Qt::QueuedConnection);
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
  tabBar_ = new QTabBar(right);
  tabBar_->setObjectName("TabControl");
  tabBar_->setExpanding(false);
  tabBar_->setFocusPolicy(Qt::NoFocus);
  for (Tab t : kTabs) tabBar_->addTab(TabCaption(t));
  scrollBox_ = new QScrollArea(right);
  scrollBox_->setObjectName("ScrollBox1");
  scrollBox_->setMinimumSize(64, 64);
  scrollBox_->setFocusPolicy(Qt::StrongFocus);
  scrollBox_->setWidgetResizable(false);
  // A picture smaller than the view (a wide window) sits in its middle.
  scrollBox_->setAlignment(Qt::AlignCenter);
  editView_ = new EditView;
  editView_->setObjectName("Image");
  editView_->onPress = [this](QMouseEvent* e) { viewMousePress(e); };
  editView_->onMove = [this](QMouseEvent* e) { viewMouseMove(e); };
  editView_->onRelease = [this](QMouseEvent* e) { viewMouseRelease(e); };
  scrollBox_->setWidget(editView_);
  bitmapPanel_ = new BitmapPanel(sculpt(), right);
  connect(bitmapPanel_, &BitmapPanel::pointsChanged, this, [this] { finishChange(Change::Pending); });
  connect(bitmapPanel_, &BitmapPanel::focusBackToView, this, &MainWindow::returnFocusToView);
  // The panel scrolls sideways in a narrow half rather than widening it, so
  // showing the Bitmap tab never pushes the splitter into the preview.
  bitmapScroll_ = new QScrollArea(right);
  bitmapScroll_->setObjectName("BitmapPanelScroll");
  bitmapScroll_->setFrameShape(QFrame::NoFrame);
  bitmapScroll_->setFocusPolicy(Qt::NoFocus);
  bitmapScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bitmapScroll_->setWidgetResizable(true);
  bitmapScroll_->setWidget(bitmapPanel_);
  bitmapScroll_->setFixedHeight(bitmapPanel_->sizeHint().height() +
                                bitmapScroll_->horizontalScrollBar()->sizeHint().height());
  rightLayout->addWidget(rightMenuBar_);
  rightLayout->addWidget(tabBar_);
  rightLayout->addWidget(scrollBox_, 1);
  rightLayout->addWidget(bitmapScroll_);

  splitter_->addWidget(left);
  splitter_->addWidget(right);
  // Equal factors: a wider or narrower window keeps each half's share.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({441, 972 - 441});
  setCentralWidget(splitter_);

  // Keys on the view act on release; the wheel over the right half zooms the view.
  scrollBox_->installEventFilter(this);
  scrollBox_->viewport()->installEventFilter(this);
  editView_->installEventFilter(this);
  connect(tabBar_, &QTabBar::currentChanged, this, [this] { ShowTab(); });
  connect(scrollBox_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { rememberScroll(); });
  connect(scrollBox_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { rememberScroll(); });
  keepScrollOnNewRange(scrollBox_->horizontalScrollBar(), false);
  keepScrollOnNewRange(scrollBox_->verticalScrollBar(), true);
  scrollMemory_[TabIndex(Tab::Bitmap)] = {0, 0};
}

QAction* MainWindow::newAction(const char* name, const QString& caption, int tag) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  a->setData(tag);
  return a;
}

void MainWindow::createActions() {
  static const char* const newNames[7] = {"FileNew0", "FileNew1", "FileNew2", "FileNew3",
                                          "FileNew4", "FileNew5", "FileNew6"};
  static const char* const newCaptions[7] = {"32x32(&0)", "64x16(&1)", "128x8(&2)", "256x4(&3)",
                                             "16x64(&4)", "8x128(&5)", "4x256(&6)"};
  for (int t = 0; t < 7; ++t) {
    fileNew_[t] = newAction(newNames[t], newCaptions[t], t);
    fileNew_[t]->setCheckable(true);
    connect(fileNew_[t], &QAction::triggered, this, [this, t] { newFromAction(t); });
  }
  fileNewSame_ = newAction("FileNewSame", "Same Aspect Ratio(&N)");
  fileNewSame_->setShortcut(QKeySequence::New);
  connect(fileNewSame_, &QAction::triggered, this, [this] { newFromAction(state().AR); });

  editUndo_ = newAction("EditUndo", "Undo(&U)");
  editUndo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(editUndo_, &QAction::triggered, this, &MainWindow::undo);
  editRedo_ = newAction("EditRedo", "Redo(&R)");
  editRedo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  connect(editRedo_, &QAction::triggered, this, &MainWindow::redo);
  editSelectAll_ = newAction("EditSelectAll", "Select All(&A)");
  editSelectAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(editSelectAll_, &QAction::triggered, this, &MainWindow::selectAll);
  editRotate_[0] = newAction("EditRotate0", "R&otate+", 1);
  editRotate_[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  editRotate_[1] = newAction("EditRotate1", "Ro&tate-", -1);
  editRotate_[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  for (QAction* a : editRotate_)
    connect(a, &QAction::triggered, this, [this, a] { rotateSelection(a->data().toInt()); });
  editHorizontal_ = newAction("EditHorizontal", "&Horizontal Align", 0);
  editHorizontal_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(editHorizontal_, &QAction::triggered, this, [this] { alignSelection(false); });
  editVertical_ = newAction("EditVertical", "&Vertical Align", 1);
  editVertical_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  connect(editVertical_, &QAction::triggered, this, [this] { alignSelection(true); });
  editEqual_ = newAction("EditEqual", "&Equal Intervals");
  editEqual_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(editEqual_, &QAction::triggered, this, &MainWindow::spaceSelectionEvenly);
  editTwist_[0] = newAction("EditTWist0", "T&Wist+", 1);
  editTwist_[1] = newAction("EditTwist1", "TW&ist-", -1);
  for (QAction* a : editTwist_)
    connect(a, &QAction::triggered, this, [this, a] { twistSelection(a->data().toInt()); });
  editOptimize_ = newAction("EditOptimize", "Optimize(&P)");
  connect(editOptimize_, &QAction::triggered, this, &MainWindow::optimize);
  editSameWidth_ = newAction("EditSameWidth", "Same Width(&S)");
  connect(editSameWidth_, &QAction::triggered, this, &MainWindow::sameWidth);
  editFlip_ = newAction("EditFlip", "Flip(&F)");
  connect(editFlip_, &QAction::triggered, this, &MainWindow::flip);

  static const char* const polygonNames[6] = {"ShapePrism",   "ShapePillar",   "ShapePentagon",
                                              "ShapeHexagon", "ShapeHeptagon", "ShapeOctagon"};
  static const char* const polygonCaptions[6] = {"&Prism",   "P&illar",   "Pe&ntagon",
                                                 "H&exagon", "&Heptagon", "&Octagon"};
  for (int k = 0; k < 6; ++k) {
    shapePolygon_[k] = newAction(polygonNames[k], polygonCaptions[k], k + 3);
    connect(shapePolygon_[k], &QAction::triggered, this, [this, k] { polygonShape(k + 3); });
  }
  shapeVertex_ = newAction("ShapeVertex", "&Start from Vertex");
  shapeVertex_->setCheckable(true);
  shapeVertex_->setChecked(true);
  shapeCushion_ = newAction("ShapeCushion", "C&ushion");
  connect(shapeCushion_, &QAction::triggered, this, &MainWindow::cushion);
  static const char* const symmetryNames[4] = {"ViewSymmetryNone", "ViewSymmetryMirror",
                                               "ViewSymmetryRotation", "ViewSymmetry4Rotation"};
  static const char* const symmetryCaptions[4] = {"None(&N)", "Mirror Image(&M)", "Rotation(&R)",
                                                  "4 Rotation(&4)"};
  for (int k = 0; k < 4; ++k) {
    symmetry_[k] = newAction(symmetryNames[k], symmetryCaptions[k], k);
    symmetry_[k]->setCheckable(true);
    connect(symmetry_[k], &QAction::triggered, this, [this, k] {
      symmetryMode_ = k;
      updateActions();
    });
  }
  shapeBevel_ = newAction("ShapeBevel", "Be&vel", 1);
  connect(shapeBevel_, &QAction::triggered, this, &MainWindow::bevel);
  static const char* const ballNames[3] = {"ShapeBall", "ShapeCap", "ShapeCone"};
  static const char* const ballCaptions[3] = {"&Ball", "&Cap", "Cone"};
  for (int k = 0; k < 3; ++k) {
    shapeBall_[k] = newAction(ballNames[k], ballCaptions[k], k);
    connect(shapeBall_[k], &QAction::triggered, this, [this, k] { ballShape(k); });
  }

  static const char* const zoomNames[7] = {"Zoom02", "Zoom03", "Zoom04", "Zoom05",
                                           "Zoom06", "Zoom07", "Zoom08"};
  for (int z = 2; z <= 8; ++z) {
    QAction* a = zoom_[z - 2] = newAction(zoomNames[z - 2], QString("x%1(&%1)").arg(z), z);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, z] { setZoom(z); });
  }
  static const char* const gridNames[4] = {"Grid00", "Grid01", "Grid04", "Grid08"};
  static const char* const gridCaptions[4] = {"None(&0)", "1(&1)", "4(&4)", "8(&8)"};
  for (int k = 0; k < 4; ++k) {
    QAction* a = grid_[k] = newAction(gridNames[k], gridCaptions[k], kGrids[k]);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, k] { setGrid(kGrids[k]); });
  }
  static const char* const lodNames[3] = {"ViewLevel01", "ViewLevel02", "ViewLevel04"};
  static const char* const lodCaptions[3] = {"Near(&1)", "Middle(&2)", "Far(&3)"};
  for (int k = 0; k < 3; ++k) {
    viewLevel_[k] = newAction(lodNames[k], lodCaptions[k], kLodSteps[k]);
    viewLevel_[k]->setCheckable(true);
    connect(viewLevel_[k], &QAction::triggered, this, [this, k] { setLodStep(kLodSteps[k]); });
  }
  viewDispBkground_ = newAction("ViewDispBkground", "D&isp Background");
  viewDispBkground_->setCheckable(true);
  connect(viewDispBkground_, &QAction::triggered, this, &MainWindow::toggleBackground);
  viewLoadBkground_ = newAction("ViewLoadBkground", "Load Background(&L)...");
  connect(viewLoadBkground_, &QAction::triggered, this, &MainWindow::openBackground);

  createViewActions();

  // Shortcuts must fire wherever the focus is in the window.
  QMainWindow::addActions({editUndo_, editRedo_, editSelectAll_, editRotate_[0], editRotate_[1],
                           editHorizontal_, editVertical_, editEqual_});
}

void MainWindow::createMenus() {
  QMenu* texture = leftMenuBar_->addMenu("Texture(&T)");
  texture->setObjectName("MenuTexture");
  QAction* reset = newAction("FileTxInit", "Reset(&R)");
  connect(reset, &QAction::triggered, this, &MainWindow::ResetTexture);
  QAction* txLoad = newAction("FileTxLoad", "Load(&L)...");
  connect(txLoad, &QAction::triggered, this, &MainWindow::openTexture);
  texture->addActions({reset, txLoad});

  QMenu* file = rightMenuBar_->addMenu("File(&F)");
  file->setObjectName("MenuFile");
  QMenu* fileNew = file->addMenu("New(&R)");
  fileNew->setObjectName("FileSTInit");
  fileNew->addAction(fileNewSame_);
  fileNew->addSeparator();
  for (QAction* a : fileNew_) fileNew->addAction(a);
  QAction* load = newAction("FileSTLoad", "Load(&L)...");
  load->setShortcut(QKeySequence::Open);
  connect(load, &QAction::triggered, this, &MainWindow::openSculpt);
  QAction* save = newAction("FileSave", "Save(&S)");
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, &MainWindow::saveCurrent);
  QAction* saveAs = newAction("FileSTSave", "Save As(&A)...");
  saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  connect(saveAs, &QAction::triggered, this, &MainWindow::saveSculptAs);
  file->addAction(load);
  QMenu* recent = file->addMenu("Open Recent");
  recent->setObjectName("FileRecent");
  recentFiles_ = new RecentFiles(recent, this);
  connect(recentFiles_, &RecentFiles::openRequested, this, &MainWindow::openSculptFile);
  connect(recentFiles_, &RecentFiles::missingChosen, this, [this](const QString& path) {
    showMessage(QString("%1 no longer exists (%2); it is taken off Open Recent.")
                    .arg(QFileInfo(path).fileName(), path));
  });
  file->addActions({save, saveAs});
  QMainWindow::addActions({fileNewSame_, load, save, saveAs});
  QAction* setup = newAction("FileSetup", "Setup(&E)...");
  connect(setup, &QAction::triggered, this, &MainWindow::runSetup);
  file->addAction(setup);
  file->addSeparator();
  QAction* exit = newAction("FileExit", "Exit (&X)");
  connect(exit, &QAction::triggered, this, &QWidget::close);
  file->addAction(exit);

  QMenu* edit = rightMenuBar_->addMenu("Edit(&E)");
  edit->setObjectName("MenuEdit");
  edit->addActions({editUndo_, editRedo_});
  edit->addSeparator();
  edit->addActions({editSelectAll_, editRotate_[0], editRotate_[1], editHorizontal_, editVertical_,
                    editEqual_, editTwist_[0], editTwist_[1], editSameWidth_, editOptimize_, editFlip_});

  QMenu* shape = rightMenuBar_->addMenu("Shape(&S)");
  shape->setObjectName("MenuShape");
  for (QAction* a : shapePolygon_) shape->addAction(a);
  shape->addAction(shapeVertex_);
  shape->addSeparator();
  shape->addActions({shapeBevel_, shapeBall_[0], shapeBall_[1], shapeBall_[2], shapeCushion_});
  shape->addSeparator();
  createStitchingMenu(shape);

  QMenu* view = rightMenuBar_->addMenu("View(&V)");
  view->setObjectName("MenuView");
  QMenu* zoom = view->addMenu("Zoom(&Z)");
  zoom->setObjectName("ViewZoom");
  for (QAction* a : zoom_) zoom->addAction(a);
  QMenu* grid = view->addMenu("Grid(&G)");
  grid->setObjectName("ViewGrid");
  for (QAction* a : grid_) grid->addAction(a);
  symmetryMenu_ = view->addMenu("Symmetry(&S)");
  symmetryMenu_->setObjectName("ViewSymmetry");
  for (QAction* a : symmetry_) symmetryMenu_->addAction(a);
  QMenu* level = view->addMenu("Level of Detail(&D)");
  level->setObjectName("ViewLevel");
  for (QAction* a : viewLevel_) level->addAction(a);
  view->addSeparator();
  view->addActions({viewDispBkground_, viewLoadBkground_});
  addViewMenuItems(view, zoom, edit);

  menuTools_ = rightMenuBar_->addMenu("Tools(&O)");  // Alt+T opens Texture
  menuTools_->setObjectName("MenuTools");
  menuTools_->menuAction()->setVisible(false);  // shown once a plug-in adds a command

  QMenu* help = rightMenuBar_->addMenu("Help(&H)");
  help->setObjectName("MenuHelp");
  QAction* about = newAction("HelpAbout", "About(&A)...");
  connect(about, &QAction::triggered, this, &MainWindow::showAbout);
  help->addAction(about);

  // The view's pop-up menu while points are selected.
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName("PopupMenu1");
  contextMenu_->addActions({editRotate_[0], editRotate_[1], editHorizontal_, editVertical_, editEqual_,
                            editTwist_[0], editTwist_[1], editSameWidth_});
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

void MainWindow::setSculptPanel(const QString& text) {
  statusPanels_[1]->setText(text);
}

void MainWindow::showStatusMessage(const QString& text, int milliseconds) {
  statusBar()->showMessage(text, milliseconds);
}

// ---------------------------------------------------------------------------
// Stitching

const Stitching& MainWindow::stitching() const {
  return document_->stitching();
}

void MainWindow::createStitchingMenu(QMenu* parent) {
  QMenu* menu = parent->addMenu("Stitching(&T)");
  menu->setObjectName("MenuStitching");
  auto* group = new QActionGroup(this);
  static const char* const names[4] = {"StitchSphere", "StitchTorus", "StitchPlane", "StitchCylinder"};
  static const char* const captions[4] = {"Sphere(&S)", "Torus(&T)", "Plane(&P)", "Cylinder(&C)"};
  for (int k = 0; k < 4; ++k) {
    stitchType_[k] = newAction(names[k], captions[k], k);
    stitchType_[k]->setCheckable(true);
    group->addAction(stitchType_[k]);
    menu->addAction(stitchType_[k]);
    connect(stitchType_[k], &QAction::triggered, this, [this, k] {
      Stitching st = stitching();
      st.Type = StitchType(k);
      chooseStitching(st);
    });
  }
  menu->addSeparator();
  stitchMirror_ = newAction("StitchMirror", "Mirror(&M)");
  stitchInvert_ = newAction("StitchInvert", "Invert(&I)");
  for (QAction* a : {stitchMirror_, stitchInvert_}) {
    a->setCheckable(true);
    menu->addAction(a);
  }
  connect(stitchMirror_, &QAction::triggered, this, [this](bool on) {
    Stitching st = stitching();
    st.Mirror = on;
    chooseStitching(st);
  });
  connect(stitchInvert_, &QAction::triggered, this, [this](bool on) {
    Stitching st = stitching();
    st.Invert = on;
    chooseStitching(st);
  });
  stitchType_[0]->setChecked(true);
}

// The menu's check marks, the status bar and the preview follow the document.
void MainWindow::showStitching() {
  const Stitching& st = stitching();
  if (stitchMirror_) {
    stitchType_[int(st.Type)]->setChecked(true);
    stitchMirror_->setChecked(st.Mirror);
    stitchInvert_->setChecked(st.Invert);
  }
  if (statusPanels_[0]) ShowAspectRatio();
  if (preview_) rebuildPreviewMesh();
}

void MainWindow::chooseStitching(const Stitching& st) {
  if (st == stitching()) return;
  // The grid takes the new type's joins; the change is one undo step.
  document().changeStitching(st);
  redrawView();
  RefreshPreview();
  updateActions();
}

void MainWindow::applyLoadedStitching(const Stitching& st, StitchSource from) {
  document().setStitching(st);
  showStitching();
  if (st.Type != StitchType::Sphere) statusPanels_[1]->setText(StitchingSaid(st.Type, from));
}

// ---------------------------------------------------------------------------
// End

void MainWindow::closeEvent(QCloseEvent* e) {
  if (!confirmDiscard()) {
    e->ignore();
    return;
  }
  saveSettingsOnce();
  preview_->releaseResources();
  e->accept();
}

void MainWindow::saveSettingsOnce() {
  if (settingsSaved_) return;
  settingsSaved_ = true;
  QSettings store = OpenSettingsStore();
  // The zoom the user chose, not the one a maximised window grew to.
  Settings kept = settings_;
  if (zoomBeforeMaximised_ && settings_.Zoom == grownZoom_) kept.Zoom = *zoomBeforeMaximised_;
  SaveSettings(store, kept, isMaximized());
  recentFiles_->save(store);
  if (!isMaximized()) store.setValue("Window/Size", size());
  store.setValue("Window/Splitter", QVariant::fromValue(splitter_->sizes()));
  store.sync();
}

// Unsaved changes are never lost without a word: Save, Discard or Cancel.
bool MainWindow::confirmDiscard() {
  if (!isModified()) return true;
  int answer;
  if (askSaveChanges) {
    answer = askSaveChanges();
  } else {
    answer = QMessageBox::question(this, "TORNEX PRO", "The sculpt has unsaved changes. Save them?",
                                   QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                   QMessageBox::Save);
  }
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  saveCurrent();
  return !isModified();
}

// ---------------------------------------------------------------------------
// Saved state and title

// The window follows the document: a snapshot, an undo step or a save
// changes the title's unsaved mark and the actions.
void MainWindow::documentChanged() {
  updateTitle();
  updateActions();
}

void MainWindow::markSaved(const QString& fileName, int fileType) {
  fileType_ = fileName.isEmpty() ? 0 : fileType;
  document().markClean(fileName);
  setSculptPanel("Sculped Prim:" +
                 (fileName.isEmpty() ? QString("Initial Data") : QFileInfo(fileName).fileName()));
  if (!fileName.isEmpty()) recentFiles_->add(fileName);
}

void MainWindow::updateTitle() {
  const QString file = document_->fileName();
  const QString name = file.isEmpty() ? QString() : " " + QFileInfo(file).fileName();
  setWindowTitle(QString(kCaption) + name + "[*]");
  setWindowModified(isModified());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls() && !e->mimeData()->urls().isEmpty() &&
      e->mimeData()->urls().first().isLocalFile())
    e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  e->acceptProposedAction();
  openSculptFile(urls.first().toLocalFile());
}

void MainWindow::showMessage(const QString& text) {
  if (messageSink)
    messageSink(text);
  else
    QMessageBox::warning(this, "TORNEX PRO", text);
}

// ---------------------------------------------------------------------------
// The document and the after-change sequence

void MainWindow::NewSculpt(int ar) {
  InitSculpt(sculpt(), ar);
  document().setStitching({});  // a new sculpt is a sphere
  RefreshPreview();
  setSculptPanel("Sculped Prim:Initial Data");
  ShowAspectRatio();
}

void MainWindow::ShowAspectRatio() {
  const char* name = AspectRatioName(state().AR);
  if (!name) return;
  // The type shows beside the aspect ratio once it is not the plain sphere.
  QString text = QString("Aspect Ratio:") + name;
  const Stitching& st = stitching();
  if (!(st == Stitching{})) {
    text += QString(" ") + StitchTypeCaption(st.Type);
    if (st.Mirror) text += " Mirror";
    if (st.Invert) text += " Invert";
  }
  statusPanels_[0]->setText(text);
}

// DP := CP, then the preview mesh: the step every completed change runs.
void MainWindow::RefreshPreview() {
  tornex::RefreshPreview(sculpt(), stitching(), settings_.LodStep, mesh_);
  preview_->setMesh(mesh_);
}

// The preview mesh alone, DP untouched.
void MainWindow::rebuildPreviewMesh() {
  BuildPreviewMesh(state(), stitching(), settings_.LodStep, mesh_);
  preview_->setMesh(mesh_);
}

void MainWindow::ResetTexture() {
  preview_->setTextureImage(ToTextureImage(MakeGridPicture(GridOf(state()))));
  statusPanels_[2]->setText("Texture:Initial Data");
  textureFile_.clear();
}

void MainWindow::ShowTab() {
  if (tabBar_->count() > 0) tab_ = TabAt(tabBar_->currentIndex()).value_or(tab_);
  // Resizing the view moves the scroll bars; that must not count as the
  // user scrolling the newly shown tab.
  restoringScroll_ = true;
  redrawView();
  const bool pointPanel = features().pointPanel;
  if (pointPanel) bitmapPanel_->refreshFields();
  bitmapScroll_->setVisible(pointPanel);
  scrollBox_->parentWidget()->layout()->activate();  // settle the view's size before restoring
  restoreScroll();
  restoringScroll_ = false;
  returnFocusToView();
  updateActions();
}

// Every edit ends here. The editors have already clamped the grid and
// restored its seams and poles; what follows is the window's part.
void MainWindow::finishChange(Change change) {
  redrawView();
  switch (change) {
    case Change::Edit:
      RefreshPreview();
      document().pushSnapshot();
      break;
    case Change::Selection:
      document().pushSnapshot();
      break;
    case Change::Pending:
      rebuildPreviewMesh();
      break;
  }
  updateActions();
}

void MainWindow::newFromAction(int ar) {
  if (!confirmDiscard()) {
    updateActions();  // the triggered item's check mark follows the sculpt again
    return;
  }
  NewSculpt(ar);
  ResetTexture();
  ShowTab();
  document().pushSnapshot();
  markSaved(QString());
}

// After an undo or redo step: the restored sculpt may have another aspect ratio.
void MainWindow::showRestoredState() {
  ShowTab();
  RefreshPreview();
  ShowAspectRatio();
}

void MainWindow::undo() {
  if (document().undo()) showRestoredState();
}

void MainWindow::redo() {
  if (document().redo()) showRestoredState();
}

void MainWindow::setLodStep(int step) {
  settings_.LodStep = step;
  rebuildPreviewMesh();
  ShowTab();
}

// ---------------------------------------------------------------------------
// The one place where actions follow the document, the tab and the settings.

void MainWindow::updateActions() {
  const TSPCtrlState& s = state();
  const bool selected = s.Count > 0;
  const TabFeatures tab = features();
  for (int t = 0; t < 7; ++t) fileNew_[t]->setChecked(s.AR == t);
  editUndo_->setEnabled(document_->canUndo());
  editRedo_->setEnabled(document_->canRedo());
  for (QAction* a : {editRotate_[0], editRotate_[1], editHorizontal_, editVertical_, editEqual_})
    a->setEnabled(selected);
  for (QAction* a : editTwist_) {
    a->setVisible(tab.twist);
    a->setEnabled(tab.twist && (selected || !tab.twistNeedsSelection));
  }
  editFlip_->setVisible(tab.flip);
  editOptimize_->setVisible(tab.optimize);
  editSameWidth_->setVisible(tab.sameWidth);
  editSameWidth_->setEnabled(tab.sameWidth && selected);
  shapeCushion_->setVisible(tab.latheShapes);
  shapeCushion_->setEnabled(s.AR == 0);
  for (int k = 0; k < 4; ++k) symmetry_[k]->setChecked(symmetryMode_ == k);
  symmetryMenu_->menuAction()->setVisible(tab.symmetry);
  for (QAction* a : {shapeBevel_, shapeBall_[0], shapeBall_[1], shapeBall_[2]})
    a->setVisible(tab.latheShapes);
  for (int z = 2; z <= 8; ++z) zoom_[z - 2]->setChecked(settings_.Zoom == z);
  for (int k = 0; k < 4; ++k) grid_[k]->setChecked(settings_.Grid == kGrids[k]);
  for (int k = 0; k < 3; ++k) viewLevel_[k]->setChecked(settings_.LodStep == kLodSteps[k]);
  const bool background = tab.backgroundTitle != nullptr;
  viewDispBkground_->setVisible(background);
  viewDispBkground_->setChecked(background && backgrounds_[TabIndex(tab_)].displayed);
  viewLoadBkground_->setVisible(background);
  editCopy_->setEnabled(tab.pointPanel);
  editPaste_->setEnabled(tab.pointPanel);
}

}  // namespace tornex
