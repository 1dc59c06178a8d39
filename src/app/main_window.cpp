#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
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
#include <QTimer>
#include <QVBoxLayout>

#include "app/about_box.h"
#include "app/bitmap_panel.h"
#include "app/edit_view.h"
#include "app/preview_widget.h"
#include "app/recent_files.h"
#include "app/scroll_memory.h"
#include "app/sculpt_document.h"
#include "app/settings_store.h"
#include "app/setup_dialog.h"
#include "model/sculpt.h"
#include "render/grid_texture.h"

namespace tornex {

namespace {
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
  createCommands();
  createStatusBar();
  startWithNewSculpt();
  restoreWindowState();
  loadPluginsFrom(PluginHost::SearchFolders());
}

MainWindow::~MainWindow() {
  saveSettingsOnce();
}

void MainWindow::loadSettings() {
  QSettings store = OpenSettingsStore();
  settings_ = LoadSettings(store);
}

// One per tab: what it offers and how it draws the document's state.
void MainWindow::createTabEditors() {
  for (Tab t : kTabs) editors_[TabIndex(t)] = MakeTabEditor(t, {state(), settings_, &document().stitching()});
}

void MainWindow::startWithNewSculpt() {
  connect(document_.get(), &SculptDocument::changed, this, &MainWindow::documentChanged);
  connect(document_.get(), &SculptDocument::stitchingChanged, this, &MainWindow::showStitching);
  preview_->setZoomBase(settings_.PreViewZoom);
  // The document starts as the initial sculpt with a history of itself alone.
  rebuildPreviewMesh();
  setSculptPanel("Sculped Prim:Initial Data");
  ShowAspectRatio();
  ResetTexture();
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
Gesture MainWindow::gestureMode() const {
  return document_->core().gesture();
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

int MainWindow::loadPluginsFrom(const QStringList& folders) {
  QMenu* tools = toolsMenu();
  for (QAction* a : tools->actions()) delete a;
  plugins_.LoadPlugins(folders);
  for (int k = 0; k < plugins_.Count(); ++k) {
    auto* a = new QAction(plugins_.Caption(k), this);
    a->setObjectName(QString("Plugin%1").arg(k));
    a->setData(k);
    connect(a, &QAction::triggered, this, [this, k] { PluginExecute(k); });
    tools->addAction(a);
  }
  updateActions();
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
  preview_->setShaded(settings_.ShadedPreview);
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
  bitmapPanel_ = new BitmapPanel(document(), right);
  connect(bitmapPanel_, &BitmapPanel::pointsChanged, this, [this] { showChange(Change::Pending); });
  connect(bitmapPanel_, &BitmapPanel::pointsStepped, this, [this] { showChange(Change::PointStep); });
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
  scrollMemory_ = new ScrollMemory(scrollBox_, tab_);
}

// The menus and their actions, row by row from WindowCommands(): a submenu's
// entry makes its menu, a command its action.
void MainWindow::createCommands() {
  menus_[int(MenuId::LeftBar)] = leftMenuBar_;
  menus_[int(MenuId::RightBar)] = rightMenuBar_;
  contextMenu_ = new QMenu(this);  // the view's pop-up menu while points are selected
  contextMenu_->setObjectName("PopupMenu1");
  const std::span<const WindowCommand> rows = WindowCommands();
  commandActions_.reserve(rows.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    const WindowCommand& row = rows[k];
    QWidget* parent = menus_[int(row.menu)];
    if (row.separatorBefore) static_cast<QMenu*>(parent)->addSeparator();
    QAction* a;
    if (row.opens != MenuId::None) {
      auto* m = new QMenu(row.caption, parent);
      m->setObjectName(row.name);
      m->setToolTipsVisible(true);
      menus_[int(row.opens)] = m;
      a = m->menuAction();
    } else {
      a = new QAction(row.caption, this);
      a->setObjectName(row.name);
      a->setData(row.arg);
      a->setShortcut(row.shortcut);
      if (row.tip) a->setToolTip(row.tip);
      a->setCheckable(row.checked != nullptr);
      if (row.run) connect(a, &QAction::triggered, this, [this, k](bool on) { runCommand(k, on); });
      // Shortcuts must fire wherever the focus is in the window.
      if (!row.shortcut.isEmpty()) QMainWindow::addAction(a);
      if (row.inPopup) contextMenu_->addAction(a);
    }
    parent->addAction(a);
    commandActions_.push_back(a);
  }

  recentFiles_ = new RecentFiles(menu(MenuId::Recent), this);
  connect(recentFiles_, &RecentFiles::openRequested, this, &MainWindow::openSculptFile);
  connect(recentFiles_, &RecentFiles::missingChosen, this, [this](const QString& path) {
    showMessage(
        QString("%1 no longer exists; it is taken off Open Recent.").arg(QDir::toNativeSeparators(path)));
  });
}

// A command's handler, then the actions follow what it changed (a checkable
// item's mark included when the command changed nothing).
void MainWindow::runCommand(size_t row, bool checked) {
  const WindowCommand& command = WindowCommands()[row];
  command.run(*this, command.arg, checked);
  updateActions();
}

QMenu* MainWindow::menu(MenuId id) const {
  return qobject_cast<QMenu*>(menus_[int(id)]);
}

void MainWindow::createStatusBar() {
  struct Panel {
    QLabel*& label;
    const char* name;
    int minimumWidth;
    int stretch;
  };
  for (const Panel& p :
       {Panel{aspectRatioPanel_, "StatusPanel0", 120, 0}, Panel{sculptPanel_, "StatusPanel1", 200, 0},
        Panel{texturePanel_, "StatusPanel2", 50, 0}, Panel{messagePanel_, "StatusMessage", 0, 1}}) {
    p.label = new QLabel(statusBar());
    p.label->setObjectName(p.name);
    p.label->setMinimumWidth(p.minimumWidth);
    statusBar()->addWidget(p.label, p.stretch);
  }
  // The bar's own temporary message would hide the panels: messages have a
  // panel of their own, which a long one never widens the window for.
  messagePanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  messageTimer_ = new QTimer(this);
  messageTimer_->setSingleShot(true);
  connect(messageTimer_, &QTimer::timeout, this, &MainWindow::clearStatusMessage);
  statusBar()->setObjectName("StatusBar1");
}

QString MainWindow::statusText(StatusPanel panel) const {
  switch (panel) {
    case StatusPanel::AspectRatio:
      return aspectRatioPanel_->text();
    case StatusPanel::Sculpt:
      return sculptPanel_->text();
    case StatusPanel::Texture:
      return texturePanel_->text();
    case StatusPanel::Message:
      return messagePanel_->text();
  }
  return {};
}

void MainWindow::setSculptPanel(const QString& text) {
  sculptPanel_->setText(text);
}

void MainWindow::showStatusMessage(const QString& text, int milliseconds) {
  messagePanel_->setText(text);
  messagePanel_->setToolTip(text);
  messageTimer_->start(milliseconds);
}

void MainWindow::clearStatusMessage() {
  messageTimer_->stop();
  messagePanel_->clear();
  messagePanel_->setToolTip(QString());
}

// ---------------------------------------------------------------------------
// Stitching

const Stitching& MainWindow::stitching() const {
  return document_->stitching();
}

// The menu's check marks, the status bar and the preview follow the document.
void MainWindow::showStitching() {
  bitmapPanel_->setMirrored(stitching().Mirror);
  updateActions();
  ShowAspectRatio();
  rebuildPreviewMesh();
}

void MainWindow::chooseStitching(const Stitching& st) {
  if (st == stitching()) return;
  // The grid takes the new type's joins; the change is one undo step.
  document().changeStitching(st);
  redrawView();
  rebuildPreviewMesh();
  updateActions();
}

void MainWindow::applyLoadedStitching(const Stitching& st, StitchSource from) {
  document().setStitching(st);
  showStitching();
  if (st.Type != StitchType::Sphere) sculptPanel_->setText(StitchingSaid(st.Type, from));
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

// Save, Don't Save or Cancel, each with its Alt key. Keys typed before the
// question came up (still on their way to the window) must not answer it:
// its buttons take keys and clicks only a moment after it is shown.
int MainWindow::askAboutUnsavedChanges() {
  QMessageBox box(QMessageBox::Question, "TORNEX PRO", "The sculpt has unsaved changes. Save them?",
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName("SaveChangesBox");
  box.button(QMessageBox::Save)->setText("&Save");
  box.button(QMessageBox::Discard)->setText("Do&n't Save");
  box.button(QMessageBox::Cancel)->setText("&Cancel");
  box.setDefaultButton(QMessageBox::Save);
  for (QAbstractButton* b : box.buttons()) b->setEnabled(false);
  constexpr int kKeysAheadMilliseconds = 300;
  QTimer::singleShot(kKeysAheadMilliseconds, &box, [&box] {
    for (QAbstractButton* b : box.buttons()) b->setEnabled(true);
    box.button(QMessageBox::Save)->setFocus();
  });
  box.exec();
  return box.standardButton(box.clickedButton());
}

// Unsaved changes are never lost without a word: Save, Discard or Cancel.
bool MainWindow::confirmDiscard() {
  if (!isModified()) return true;
  const int answer = askSaveChanges ? askSaveChanges() : askAboutUnsavedChanges();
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

// A message about the document shown before (a save, an export, a load's
// notes) goes with it: the caller says what is to be said of this one.
void MainWindow::markSaved(const QString& fileName, std::optional<SculptFormat> format) {
  clearStatusMessage();
  document().markClean(fileName, format);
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
  document().apply(ops::New{.AR = ar});
  rebuildPreviewMesh();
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
  aspectRatioPanel_->setText(text);
}

void MainWindow::rebuildPreviewMesh() {
  document_->core().buildPreview(settings_.LodStep, mesh_);
  preview_->setMesh(mesh_);
}

void MainWindow::ResetTexture() {
  preview_->setTextureImage(ToTextureImage(MakeGridPicture(GridOf(state()))));
  texturePanel_->setText("Texture:Initial Data");
  textureFile_.clear();
}

void MainWindow::ShowTab() {
  if (tabBar_->count() > 0) tab_ = TabAt(tabBar_->currentIndex()).value_or(tab_);
  // Resizing the view moves the scroll bars; that must not count as the
  // user scrolling the newly shown tab.
  scrollMemory_->hold();
  redrawView();
  const bool pointPanel = features().pointPanel;
  if (pointPanel) bitmapPanel_->refreshFields();
  bitmapScroll_->setVisible(pointPanel);
  scrollBox_->parentWidget()->layout()->activate();  // settle the view's size before restoring
  scrollMemory_->restore();
  returnFocusToView();
  updateActions();
}

EditorView MainWindow::view() const {
  return {tab_, settings_.Zoom, settings_.PointerSize, settings_.LodStep, settings_.Grid, symmetryMode_};
}

void MainWindow::run(const Operation& op) {
  showChange(document().apply(op));
}

// The document has clamped the grid, joined its seams and taken its undo
// step; the window redraws what the change's kind says.
void MainWindow::showChange(Change change) {
  if (change == Change::None) return;
  redrawView();
  switch (change) {
    case Change::Edit:
    case Change::Pending:
    case Change::PointStep:
    case Change::Restored:
    case Change::Stitching:
      rebuildPreviewMesh();
      break;
    default:
      break;
  }
  updateActions();
}

void MainWindow::finishChange(Change change) {
  showChange(document().finish(change));
}

void MainWindow::newFromAction(int ar) {
  if (!confirmDiscard()) {
    updateActions();  // the triggered item's check mark follows the sculpt again
    return;
  }
  NewSculpt(ar);
  ResetTexture();
  ShowTab();
  markSaved(QString());
}

// After an undo or redo step: the restored sculpt may have another aspect
// ratio, and then it shows its own grid texture (the step that changed the
// ratio, New, Load or a plug-in, had reset the texture to the grid too).
void MainWindow::showRestoredState(int previousAr) {
  ShowTab();
  rebuildPreviewMesh();
  ShowAspectRatio();
  if (state().AR != previousAr) ResetTexture();
}

void MainWindow::undo() {
  const int ar = state().AR;
  if (document().undo()) showRestoredState(ar);
}

void MainWindow::redo() {
  const int ar = state().AR;
  if (document().redo()) showRestoredState(ar);
}

void MainWindow::setLodStep(int step) {
  settings_.LodStep = step;
  rebuildPreviewMesh();
  ShowTab();
}

// ---------------------------------------------------------------------------
// The actions follow the document, the tab and the settings

CommandContext MainWindow::commandContext() const {
  return {.state = state(),
          .tab = features(),
          .settings = settings_,
          .stitching = stitching(),
          .symmetry = symmetryMode_,
          .canUndo = document_->canUndo(),
          .canRedo = document_->canRedo(),
          .backgroundDisplayed = features().backgroundTitle && backgrounds_[TabIndex(tab_)].displayed,
          .polygonsFromVertex = polygonsFromVertex_,
          .pluginCount = plugins_.Count()};
}

void MainWindow::updateActions() {
  const CommandContext c = commandContext();
  const std::span<const WindowCommand> rows = WindowCommands();
  for (size_t k = 0; k < commandActions_.size(); ++k) {
    const WindowCommand& row = rows[k];
    QAction* a = commandActions_[k];
    if (row.visible) a->setVisible(row.visible(c));
    if (row.enabled) a->setEnabled(row.enabled(c));
    if (row.checked) a->setChecked(row.checked(c, row.arg));
  }
}

}  // namespace tornex
