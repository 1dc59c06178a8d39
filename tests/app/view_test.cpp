// The window as a user meets it: the value fields' pop-up slider, the preview's
// width and camera, its shading, zooming the 2-D view, copy and paste on the
// Bitmap tab, and the smaller finish of dialogs, tool tips and scaling.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/about_box.h"
#include "app/collada_dialog.h"
#include "app/settings_store.h"
#include "app/spin_edit.h"
#include "export/upload_cost.h"
#include "files/sculpt_files.h"
#include "model/point_grid.h"
#include "window_fixture.h"

namespace tornex {
namespace {

class ViewTest : public WindowTest {
 protected:
  QSplitter* splitter() const { return w_->findChild<QSplitter*>("Splitter1"); }

  // Every vertex of the preview mesh, projected: inside the panel when all lie within -1..1.
  // Returns the largest |x| or |y| in normalised device coordinates.
  double largestProjectedExtent() const {
    const QMatrix4x4 m = w_->preview()->meshToClip();
    const std::vector<float>& v = w_->previewMesh().Vertices;
    double extent = 0;
    for (size_t k = 0; k + 2 < v.size(); k += 3) {
      const QVector4D c = m.map(QVector4D(v[k], v[k + 1], v[k + 2], 1));
      EXPECT_GT(c.w(), 0) << "a vertex behind the camera";
      extent = std::max({extent, std::abs(double(c.x() / c.w())), std::abs(double(c.y() / c.w()))});
    }
    return extent;
  }

  // Resizes the window and waits until it has its new size; its resize event lays out the halves.
  void resizeWindow(QSize size) {
    w_->resize(size);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w_->size() == size; })) << size.width() << "x" << size.height();
    QApplication::processEvents();
  }

  // The spread of grey levels over the lit (grey, not background) pixels of a frame.
  static int greySpread(const QImage& frame, int* count) {
    int lo = 255, hi = 0, n = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) {
        const QColor c = frame.pixelColor(x, y);
        if (c.red() != c.green() || c.green() != c.blue() || std::abs(c.red() - 128) <= 2) continue;
        lo = std::min(lo, c.red());
        hi = std::max(hi, c.red());
        ++n;
      }
    *count = n;
    return n ? hi - lo : 0;
  }
};

// ---------------------------------------------------------------------------
// The pop-up slider, driven through the windowing system as a real mouse does.

class PopupSliderTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    start();
    dlg_ = new TColladaDlg(w_.get());
    Settings s;
    dlg_->loadSettings(s);
    dlg_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_));
    dlg_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    angle_ = dlg_->findChild<TBMDSpinEdit*>("BMDSpinEdit1");
    ASSERT_NE(angle_, nullptr);
  }
  void TearDown() override {
    delete dlg_;
    ViewTest::TearDown();
  }
  // Presses the drop arrow of the Hard Angle field: the slider opens under the pointer.
  TPopupForm* pressArrow() {
    QToolButton* drop = angle_->dropButton();
    at_ = drop->mapTo(dlg_, drop->rect().center());
    QTest::mousePress(dlg_->windowHandle(), Qt::LeftButton, {}, at_);
    TPopupForm* popup = angle_->popup();
    EXPECT_NE(popup, nullptr);
    if (popup) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
    }
    return popup;
  }
  // The pointer over the slider at a fraction of its length, in the pop-up window's pixels.
  static QPoint along(TPopupForm* popup, double fraction) {
    QSlider* track = popup->trackBar();
    return track->mapTo(popup, QPoint(int(fraction * (track->width() - 1)), track->height() / 2));
  }
  static bool anyPopupShown() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == "PopupForm" && t->isVisible()) return true;
    return false;
  }

  TColladaDlg* dlg_ = nullptr;
  TBMDSpinEdit* angle_ = nullptr;
  QPoint at_;
};

TEST_F(PopupSliderTest, PressDragReleaseChangesTheValueAndCloses) {
  EXPECT_EQ(angle_->text(), "75.000");
  TPopupForm* popup = pressArrow();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->trackBar()->value(), 417);  // 75 of 0..180

  // A window manager hands the drag to the window under the pointer: the pop-up itself.
  auto toPopup = [&](QEvent::Type type, double fraction) {
    const QPoint at = along(popup, fraction);
    QMouseEvent e(type, QPointF(at), QPointF(popup->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton, {});
    QApplication::sendEvent(popup, &e);
  };
  toPopup(QEvent::MouseMove, 0.9);
  EXPECT_GT(angle_->value(), 140);
  toPopup(QEvent::MouseMove, 0.1);
  const double low = angle_->value();
  EXPECT_LT(low, 40);
  EXPECT_NE(popup->trackBar()->value(), 417);
  toPopup(QEvent::MouseButtonRelease, 0.1);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_DOUBLE_EQ(angle_->value(), low);
  EXPECT_FALSE(angle_->dropButton()->isDown());
  EXPECT_FALSE(anyPopupShown());
  QTest::mouseRelease(dlg_->windowHandle(), Qt::LeftButton, {}, at_);  // the window system's own release

  // The same gesture routed by the window system alone.
  pressArrow();
  ASSERT_TRUE(popup->isVisible());
  QTest::mouseMove(popup->windowHandle(), along(popup, 0.8));
  const double high = angle_->value();
  EXPECT_GT(high, 120);
  QTest::mouseRelease(popup->windowHandle(), Qt::LeftButton, {}, along(popup, 0.8));
  EXPECT_FALSE(anyPopupShown());
  EXPECT_DOUBLE_EQ(angle_->value(), high);

  // A click without a drag opens and closes it, leaving the value alone.
  pressArrow();
  QTest::mouseRelease(popup->windowHandle(), Qt::LeftButton, {},
                      popup->mapFromGlobal(dlg_->mapToGlobal(at_)));
  EXPECT_FALSE(anyPopupShown());
  EXPECT_DOUBLE_EQ(angle_->value(), high);

  // The dialog still takes clicks afterwards: nothing lies on top of it.
  auto* obj = dlg_->findChild<QCheckBox*>("CheckBox2");
  const bool before = obj->isChecked();
  QTest::mouseClick(dlg_->windowHandle(), Qt::LeftButton, {}, obj->mapTo(dlg_, QPoint(8, obj->height() / 2)));
  EXPECT_NE(obj->isChecked(), before);
}

TEST_F(PopupSliderTest, EscapeAndClosingTheDialogCloseIt) {
  TPopupForm* popup = pressArrow();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(dlg_->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(dlg_->isVisible()) << "Escape closes the slider, not the dialog";
  QTest::mouseRelease(dlg_->windowHandle(), Qt::LeftButton, {}, at_);

  // Open again and close the dialog under it.
  pressArrow();
  ASSERT_TRUE(angle_->popup()->isVisible());
  dlg_->reject();
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_FALSE(anyPopupShown());
  QTest::mouseRelease(dlg_->windowHandle(), Qt::LeftButton, {}, at_);
  // A press outside the slider closes it too.
  dlg_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_));
  pressArrow();
  ASSERT_TRUE(angle_->popup()->isVisible());
  QTest::mouseRelease(angle_->popup()->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
  ASSERT_FALSE(anyPopupShown());
  pressArrow();
  ASSERT_TRUE(angle_->popup()->isVisible());
  QTest::mouseMove(dlg_->windowHandle(), QPoint(2, 2));
  QTest::mouseRelease(dlg_->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(anyPopupShown());
}

// ---------------------------------------------------------------------------
// The preview's width

TEST_F(ViewTest, BitmapTabKeepsThePreviewWidthAndTheStoredSplitterStaysUsable) {
  start();
  const int width = w_->preview()->width();
  EXPECT_GE(width, 400);
  showTab(TabIndex(Tab::Bitmap));
  QApplication::processEvents();
  EXPECT_EQ(w_->preview()->width(), width);
  auto* se1 = w_->findChild<QSpinBox*>("SE1");
  ASSERT_NE(se1, nullptr);
  EXPECT_TRUE(se1->isVisible());
  showTab(TabIndex(Tab::Lathe));
  EXPECT_EQ(w_->preview()->width(), width);
  w_->close();
  {
    QSettings store = OpenSettingsStore();
    const QList<int> sizes = store.value("Window/Splitter").value<QList<int>>();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GE(sizes[0], 400);
    // A squeezed splitter from an earlier run is not restored.
    store.setValue("Window/Splitter", QVariant::fromValue(QList<int>{229, 743}));
    store.sync();
  }
  start();
  EXPECT_GE(w_->preview()->width(), 400);
  w_->close();
  {
    QSettings store = OpenSettingsStore();
    store.setValue("Window/Splitter", QVariant::fromValue(QList<int>{700, 272}));
    store.sync();
  }
  start();
  EXPECT_LE(w_->preview()->width(), 500);
  // A usable stored splitter is kept.
  w_->close();
  {
    QSettings store = OpenSettingsStore();
    store.setValue("Window/Splitter", QVariant::fromValue(QList<int>{520, 452}));
    store.sync();
  }
  start();
  EXPECT_NEAR(w_->preview()->width(), 520, 8);
}

// ---------------------------------------------------------------------------
// The preview's camera

TEST_F(ViewTest, TheSculptIsWholeInNarrowTallAndWidePanelsAndAfterFraming) {
  start();
  EXPECT_LT(largestProjectedExtent(), 1.0);
  // A narrow, tall preview.
  splitter()->setSizes({110, 862});
  resizeWindow(QSize(972, 900));
  ASSERT_LT(w_->preview()->width() * 3, w_->preview()->height());
  EXPECT_LT(largestProjectedExtent(), 1.0);
  // A wide, short one.
  resizeWindow(QSize(972, 260));
  splitter()->setSizes({700, 272});
  QApplication::processEvents();
  ASSERT_GT(w_->preview()->width(), 2 * w_->preview()->height());
  EXPECT_LT(largestProjectedExtent(), 1.0);

  // The sample plug-in's twisted prism, orbited and zoomed in until cropped, then framed with F.
  resizeWindow(QSize(972, 663));
  splitter()->setSizes({441, 531});
  QTemporaryDir plugins;
  ASSERT_TRUE(QFile::copy(TORNEX_SAMPLE_PLUGIN,
                          QDir(plugins.path()).filePath(QFileInfo(TORNEX_SAMPLE_PLUGIN).fileName())));
  ASSERT_EQ(w_->loadPluginsFrom(plugins.path()), 1);
  w_->toolsMenu()->actions().first()->trigger();
  ASSERT_EQ(w_->state().AR, 1);
  PreviewWidget* p = w_->preview();
  p->moveAroundTarget(30, 40);
  p->setFocalLength(PreviewWidget::kMaxFocalLength);
  EXPECT_GT(largestProjectedExtent(), 1.0);
  p->setFocus();
  QTest::keyClick(w_->windowHandle(), Qt::Key_F);
  const double framed = largestProjectedExtent();
  EXPECT_LT(framed, 1.0);
  EXPECT_GT(framed, 0.45) << "framing fills the panel";
  QSignalSpy frames(p, &QOpenGLWidget::frameSwapped);
  p->update();
  EXPECT_TRUE(QTest::qWaitFor([&] { return frames.count() > 0; }));
  EXPECT_TRUE(
      p->grabFramebuffer().save(QDir(TORNEX_BUILD_DIR).filePath("screenshot-framed-twisted-prism.png")));

  // Home returns to the start camera.
  QTest::keyClick(w_->windowHandle(), Qt::Key_Home);
  EXPECT_EQ(p->cameraPosition(), QVector3D(0, 0, 3));
  EXPECT_EQ(p->cameraTarget(), QVector3D(0, 0, 0));
  EXPECT_FLOAT_EQ(p->focalLength(), PreviewWidget::kInitialFocalLength);
  EXPECT_TRUE(action("ViewResetView")->isVisible());
  EXPECT_EQ(action("ViewFrameSculpt")->shortcut(), QKeySequence(Qt::Key_F));
}

// ---------------------------------------------------------------------------
// Shading

TEST_F(ViewTest, ShadedPreviewVariesAcrossAPlainSphereAndIsRemembered) {
  start();
  QAction* shaded = action("ViewShadedPreview");
  ASSERT_TRUE(shaded->isCheckable());
  EXPECT_FALSE(shaded->isChecked());
  action("ShapeBall")->trigger();
  QImage white(64, 64, QImage::Format_RGBA8888);
  white.fill(Qt::white);
  PreviewWidget* p = w_->preview();
  p->setTextureImage(white);

  int count = 0;
  EXPECT_EQ(greySpread(p->grabFramebuffer(), &count), 0);  // flat: one colour
  EXPECT_GT(count, 2000);
  shaded->trigger();
  const QImage frame = p->grabFramebuffer();
  EXPECT_GT(greySpread(frame, &count), 100);  // the rim is darker than the middle
  EXPECT_GT(count, 2000);
  const QPoint centre(frame.width() / 2, frame.height() / 2);
  EXPECT_GT(frame.pixelColor(centre).red(), 230);  // facing the light: nearly the texture's own colour
  EXPECT_TRUE(frame.save(QDir(TORNEX_BUILD_DIR).filePath("screenshot-shaded-preview.png")));
  screenshot("shaded-window");

  w_->close();
  start();
  EXPECT_TRUE(action("ViewShadedPreview")->isChecked());
  EXPECT_TRUE(w_->preview()->shaded());
  EXPECT_TRUE(w_->settings().ShadedPreview);
}

// ---------------------------------------------------------------------------
// Zooming the 2-D view

TEST_F(ViewTest, WheelZoomsRoundThePointerAndFitShowsTheWholeArea) {
  start();
  QWidget* vp = box_->viewport();
  auto wheel = [&](QPoint at, int delta) {
    QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(vp, &e);
  };
  // The fraction of the picture under a viewport point.
  auto under = [&](QPoint at) {
    const QPointF p = view_->mapFrom(vp, at);
    return QPointF(p.x() / view_->width(), p.y() / view_->height());
  };
  // Off centre, yet where the larger picture can still scroll far enough to keep it in place.
  const QPoint at(vp->width() * 3 / 5, vp->height() * 11 / 20);
  const int zoom = w_->settings().Zoom;
  const QPointF before = under(at);
  wheel(at, 120);
  ASSERT_EQ(w_->settings().Zoom, zoom + 1);
  EXPECT_NEAR(under(at).x(), before.x(), 2.0 / view_->width());
  EXPECT_NEAR(under(at).y(), before.y(), 2.0 / view_->height());
  const QPointF middle = under(at);
  wheel(at, 120);
  EXPECT_NEAR(under(at).x(), middle.x(), 2.0 / view_->width());
  EXPECT_NEAR(under(at).y(), middle.y(), 2.0 / view_->height());
  wheel(at, -120);
  EXPECT_NEAR(under(at).x(), middle.x(), 2.0 / view_->width());
  EXPECT_NEAR(under(at).y(), middle.y(), 2.0 / view_->height());

  // Fit: the largest zoom whose picture lies whole in the view, for a small and a large window.
  action("Zoom08")->trigger();
  QAction* fit = action("ZoomFit");
  auto* zoomMenu = w_->findChild<QMenu*>("ViewZoom");
  ASSERT_NE(zoomMenu, nullptr);
  EXPECT_TRUE(zoomMenu->actions().contains(fit));
  for (QSize size : {QSize(972, 663), QSize(1270, 1000)}) {
    resizeWindow(size);
    fit->trigger();
    const QSize room = box_->maximumViewportSize();
    EXPECT_LE(view_->width(), room.width()) << size.width();
    EXPECT_LE(view_->height(), room.height()) << size.width();
    const int z = w_->settings().Zoom;
    EXPECT_TRUE(view_->width() * (z + 1) / z > room.width() || view_->height() * (z + 1) / z > room.height())
        << "x" << z << " is not the largest that fits";
  }
}

// ---------------------------------------------------------------------------
// Copy and paste on the Bitmap tab, with the keys let go in either order

TEST_F(ViewTest, CopyAndPasteWorkWhicheverKeyIsReleasedFirst) {
  start();
  showTab(TabIndex(Tab::Bitmap));
  EXPECT_TRUE(action("EditCopy")->isEnabled());
  EXPECT_EQ(action("EditCopy")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_EQ(action("EditPaste")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
  EXPECT_EQ(action("EditCopy")->text(), "Copy");
  EXPECT_EQ(action("EditPaste")->text(), "Paste");
  const TSPCtrlState& s = w_->state();
  auto cell = [](int c, int o) { return QPoint(PointCellX(c) + 8, PointCellY(o) + 8); };
  QWindow* win = w_->windowHandle();
  auto chord = [&](Qt::Key key, bool ctrlFirst) {
    QTest::keyPress(win, Qt::Key_Control);
    QTest::keyPress(win, key, Qt::ControlModifier);
    if (ctrlFirst) {
      QTest::keyRelease(win, Qt::Key_Control, Qt::ControlModifier);
      QTest::keyRelease(win, key);
    } else {
      QTest::keyRelease(win, key, Qt::ControlModifier);
      QTest::keyRelease(win, Qt::Key_Control, Qt::ControlModifier);
    }
  };

  for (bool ctrlFirst : {true, false}) {
    SCOPED_TRACE(ctrlFirst ? "Ctrl released first" : "letter released first");
    // Move one point away from the others, copy its levels, paste them onto another.
    QTest::mouseClick(view_, Qt::LeftButton, {}, cell(4, 3));
    ASSERT_EQ(s.Count, 1);
    box_->setFocus();
    auto* se1 = w_->findChild<QSpinBox*>("SE1");
    se1->setValue(ctrlFirst ? 9 : 5);
    QTest::keyClick(win, Qt::Key_Left);
    const Levels copied = PointLevels(s, GridColumnOfViewColumn(4, GridOf(s)), 3);
    chord(Qt::Key_C, ctrlFirst);
    QTest::mouseClick(view_, Qt::LeftButton, {}, cell(8, 6));
    const int target = GridColumnOfViewColumn(8, GridOf(s));
    ASSERT_NE(PointLevels(s, target, 6), copied);
    box_->setFocus();
    chord(Qt::Key_V, ctrlFirst);
    EXPECT_EQ(PointLevels(s, target, 6), copied);
  }
  // Elsewhere the two commands are off.
  showTab(TabIndex(Tab::Lathe));
  EXPECT_FALSE(action("EditCopy")->isEnabled());
  EXPECT_FALSE(action("EditPaste")->isEnabled());
}

// ---------------------------------------------------------------------------
// Finish: dialogs, tool tips, the selection frame, scaling

// Run once as is and once more by ctest under QT_SCALE_FACTOR=1.5.
TEST_F(ViewTest, LayoutKeepsItsProportionsAndNothingIsClipped) {
  start();
  const QRect screen = w_->screen()->availableGeometry();
  EXPECT_LE(w_->width(), screen.width());
  EXPECT_LE(w_->height(), screen.height());
  const double share = double(w_->preview()->width()) / splitter()->width();
  EXPECT_NEAR(share, 441.0 / 972.0, 0.04)
      << "preview " << w_->preview()->width() << " of " << splitter()->width();
  showTab(TabIndex(Tab::Bitmap));
  EXPECT_NEAR(double(w_->preview()->width()) / splitter()->width(), share, 0.005);
  // The Bitmap panel's buttons and labels at their full size (the panel scrolls instead).
  for (QWidget* wd : w_->findChild<QWidget*>("BitmapPanel")->findChildren<QWidget*>()) {
    if (!wd->isVisible() || !(qobject_cast<QAbstractButton*>(wd) || qobject_cast<QLabel*>(wd))) continue;
    EXPECT_GE(wd->width(), wd->minimumSizeHint().width()) << wd->objectName().toStdString();
    EXPECT_GE(wd->height(), wd->minimumSizeHint().height()) << wd->objectName().toStdString();
  }

  // The About box: every line as wide as its text (the plug-in folders are a label of several lines).
  TAboutBox about(w_.get());
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  for (QLabel* l : about.findChildren<QLabel*>()) {
    if (l->text().isEmpty() || l->wordWrap()) continue;
    int widest = 0;
    for (const QString& line : l->text().split('\n'))
      widest = std::max(widest, l->fontMetrics().horizontalAdvance(line));
    EXPECT_GE(l->width(), widest) << l->text().toStdString();
    const QRect inPanel(l->mapTo(&about, QPoint(0, 0)), l->size());
    EXPECT_TRUE(about.rect().contains(inPanel)) << l->text().toStdString();
  }
  QLabel* libpng = about.findChild<QLabel*>("Label3");
  ASSERT_NE(libpng, nullptr);
  EXPECT_TRUE(libpng->text().startsWith("libpng"));
  about.close();

  // The COLLADA option dialog: fixed, without a maximise button, its fields whole.
  TColladaDlg dlg(w_.get());
  // Without the customised hints the window manager decorates it as it likes, maximise button and all.
  EXPECT_TRUE(dlg.windowFlags() & Qt::CustomizeWindowHint);
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_TRUE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  for (QWidget* wd : dlg.findChildren<QWidget*>()) {
    if (!wd->isVisible() || !(qobject_cast<QAbstractButton*>(wd) || qobject_cast<QLabel*>(wd))) continue;
    if (qobject_cast<QToolButton*>(wd)) continue;  // the fields' arrows are sized by the field
    EXPECT_GE(wd->width(), wd->minimumSizeHint().width()) << wd->objectName().toStdString();
  }
  dlg.close();
}

TEST_F(ViewTest, ToolTipsOnTheStepButtonsTheArrowsAndTheMenuCommands) {
  start();
  for (const char* name : {"BitBtnXup", "BitBtnXDn", "BitBtnYUp", "BitBtnYDn", "BitBtnZUp", "BitBtnZDn"}) {
    auto* b = w_->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->toolTip().isEmpty()) << name;
  }
  TBMDSpinEdit field;
  for (QToolButton* b : {field.upButton(), field.downButton(), field.dropButton()})
    EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
  // A command's tip says more than its caption.
  for (const char* name : {"EditRotate0", "EditEqual", "EditOptimize", "ShapeBevel", "ViewDispBkground",
                           "ViewFrameSculpt", "ViewShadedPreview", "ZoomFit", "EditCopy"}) {
    QAction* a = action(name);
    ASSERT_NE(a, nullptr);
    QString caption = a->text();
    caption.remove('&');
    EXPECT_NE(a->toolTip(), caption) << name;
  }
  EXPECT_TRUE(w_->findChild<QMenu*>("MenuEdit")->toolTipsVisible());
}

// ---------------------------------------------------------------------------
// The export scale: the options dialog of a real export, driven by the pointer and the keys

TEST_F(ViewTest, ExportScaleStopsAtAHundredthAndTheExportHasThatSize) {
  start();
  QTemporaryDir dir;
  const QString document = dir.filePath("jar.dae");
  QString shown;
  // The far left of the Scale slider, then the down arrow: the smallest scale, never 0.
  answeringDialogs([&] { ASSERT_TRUE(w_->saveSculpt(document, SculptFormat::Collada)); },
                   [&](QWidget* modal) {
                     auto* dlg = qobject_cast<TColladaDlg*>(modal);
                     ASSERT_NE(dlg, nullptr);
                     auto* scale = dlg->findChild<TBMDSpinEdit*>("BMDSpinEdit2");
                     QToolButton* drop = scale->dropButton();
                     const QPoint at = drop->mapTo(dlg, drop->rect().center());
                     QTest::mousePress(dlg->windowHandle(), Qt::LeftButton, {}, at);
                     TPopupForm* popup = scale->popup();
                     ASSERT_NE(popup, nullptr);
                     ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
                     QSlider* track = popup->trackBar();
                     const QPoint left = track->mapTo(popup, QPoint(0, track->height() / 2));
                     QTest::mouseMove(popup->windowHandle(), left);
                     QTest::mouseRelease(popup->windowHandle(), Qt::LeftButton, {}, left);
                     QTest::mouseRelease(dlg->windowHandle(), Qt::LeftButton, {}, at);
                     shown = scale->text();
                     scale->setFocus();
                     QTest::keyClick(scale, Qt::Key_Down);
                     EXPECT_EQ(scale->text(), "0.01");
                     QTest::mouseClick(dlg->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
                   });
  EXPECT_EQ(shown, "0.01");
  EXPECT_DOUBLE_EQ(w_->settings().ExportScale, 0.01);
  QFile high(dir.filePath("jar-high.dae"));
  ASSERT_TRUE(high.open(QIODevice::ReadOnly));
  EXPECT_TRUE(high.readAll().contains("<scale>0.00500 0.00500 0.00500</scale>"));
  // The weight said is the one of the object exported, not of one of no size.
  Settings hundredth;
  hundredth.ExportScale = 0.01;
  const double weight = EstimateUploadCost(w_->state(), w_->stitching(), hundredth).weight.download;
  EXPECT_TRUE(
      w_->statusText(StatusPanel::Message).endsWith(QString("download weight %1").arg(weight, 0, 'f', 2)))
      << w_->statusText(StatusPanel::Message).toStdString();

  // The next export's dialog shows it again, and so does the next run.
  answeringDialogs([&] { w_->saveSculpt(document, SculptFormat::Collada); },
                   [&](QWidget* modal) {
                     shown = modal->findChild<TBMDSpinEdit*>("BMDSpinEdit2")->text();
                     QTest::mouseClick(modal->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
                   });
  EXPECT_EQ(shown, "0.01");
  w_->close();
  start();
  EXPECT_DOUBLE_EQ(w_->settings().ExportScale, 0.01);
}

// ---------------------------------------------------------------------------
// The Bitmap tab's readout and its row of step buttons

// The readout's three levels.
Levels Readout(QWidget* w) {
  auto level = [&](const char* name) { return w->findChild<QLabel*>(name)->text().toInt(); };
  return {level("LBX"), level("LBY"), level("LBZ")};
}

TEST_F(ViewTest, BitmapReadoutFollowsStepsKeysAndPaste) {
  start();
  showTab(TabIndex(Tab::Bitmap));
  const TSPCtrlState& s = w_->state();
  const GridSize g = GridOf(s);
  auto cell = [](int c, int o) { return QPoint(PointCellX(c) + 8, PointCellY(o) + 8); };
  const int a = GridColumnOfViewColumn(4, g), b = GridColumnOfViewColumn(8, g);
  QTest::mouseMove(view_, cell(4, 3));
  QTest::mouseClick(view_, Qt::LeftButton, {}, cell(4, 3));
  ASSERT_EQ(s.Count, 1);
  EXPECT_EQ(Readout(w_.get()), PointLevels(s, a, 3));
  w_->findChild<QSpinBox*>("SE1")->setValue(9);

  // Each button does what its tip says to the level shown, and the readout shows it at once.
  static const char* const kColours[3] = {"red level", "green level", "blue level"};
  int axis = 0;
  for (const char* name : {"BitBtnXup", "BitBtnXDn", "BitBtnYUp", "BitBtnYDn", "BitBtnZUp", "BitBtnZDn"}) {
    auto* button = w_->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    const QString tip = button->toolTip();
    EXPECT_TRUE(tip.contains(kColours[axis / 2])) << name << ": " << tip.toStdString();
    const int sign = tip.startsWith("Raise") ? 1 : tip.startsWith("Lower") ? -1 : 0;
    EXPECT_NE(sign, 0) << name << ": " << tip.toStdString();
    const Levels before = PointLevels(s, a, 3);
    QTest::mouseMove(button);
    QTest::mouseClick(button, Qt::LeftButton);
    const Levels after = PointLevels(s, a, 3);
    const int moved[3] = {after.X - before.X, after.Y - before.Y, after.Z - before.Z};
    EXPECT_EQ(moved[axis / 2], 9 * sign) << name;
    EXPECT_EQ(Readout(w_.get()), after) << name;
    ++axis;
  }

  // The keys, with the pointer away from the grid: the readout shows the selected point.
  for (Qt::Key k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_PageDown}) {
    const Levels before = PointLevels(s, a, 3);
    QTest::keyClick(w_->windowHandle(), k);
    ASSERT_NE(PointLevels(s, a, 3), before) << k;
    EXPECT_EQ(Readout(w_.get()), PointLevels(s, a, 3)) << k;
  }

  // Paste onto the point under the pointer: its new levels show.
  QTest::keyClick(w_->windowHandle(), Qt::Key_C, Qt::ControlModifier);
  QTest::mouseMove(view_, cell(8, 6));
  QTest::mouseClick(view_, Qt::LeftButton, {}, cell(8, 6));
  ASSERT_NE(Readout(w_.get()), PointLevels(s, a, 3));
  box_->setFocus();
  QTest::keyClick(w_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(PointLevels(s, b, 6), PointLevels(s, a, 3));
  EXPECT_EQ(Readout(w_.get()), PointLevels(s, a, 3));
}

TEST_F(ViewTest, BitmapStepRowFitsTheDefaultWidth) {
  start();
  showTab(TabIndex(Tab::Bitmap));
  QApplication::processEvents();
  screenshot("bitmap-tab-default-width");
  auto* scroll = w_->findChild<QScrollArea*>("BitmapPanelScroll");
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible() && scroll->horizontalScrollBar()->maximum() > 0)
      << "the row scrolls: " << scroll->widget()->minimumSizeHint().width() << " in "
      << scroll->viewport()->width();
  const QRect room = scroll->viewport()->rect();
  for (const char* name : {"LBS", "SE1", "LBX", "LBY", "LBZ", "BitBtnXup", "BitBtnXDn", "BitBtnYUp",
                           "BitBtnYDn", "BitBtnZUp", "BitBtnZDn"}) {
    auto* part = w_->findChild<QWidget*>(name);
    ASSERT_NE(part, nullptr) << name;
    const QRect at(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
    EXPECT_TRUE(room.contains(at)) << name << " lies outside what shows";
    EXPECT_GE(part->width(), part->minimumSizeHint().width()) << name;
  }
}

// ---------------------------------------------------------------------------
// A maximised window

TEST_F(ViewTest, MaximisedTheHalvesKeepTheirSharesAndTheViewsGrow) {
  start();
  // A narrower preview than at first leaves the 2-D view room to grow into when maximised.
  splitter()->setSizes({300, splitter()->width() - 300});
  ASSERT_TRUE(QTest::qWaitFor([&] { return w_->preview()->width() <= 300; }));
  const double share = double(w_->preview()->width()) / splitter()->width();
  const int previewWidth = w_->preview()->width(), pictureWidth = view_->width();
  const QSize normal = w_->size();
  // Without a window manager (the test's X server) nobody resizes a maximised window: do as one would.
  // One that resizes it later leaves it as large; either way the wait ends once it is maximised.
  const QRect screen = w_->screen()->availableGeometry();
  auto maximise = [&] {
    w_->showMaximized();
    if (w_->size() == normal) {
      w_->setGeometry(screen);
      w_->setWindowState(w_->windowState() | Qt::WindowMaximized);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return w_->isMaximized() && w_->width() > normal.width(); }));
  };
  maximise();
  ASSERT_TRUE(w_->isMaximized());
  ASSERT_GT(w_->width(), normal.width());
  screenshot("maximised");
  EXPECT_NEAR(double(w_->preview()->width()) / splitter()->width(), share, 0.02);
  EXPECT_GT(w_->preview()->width(), previewWidth);
  EXPECT_LT(largestProjectedExtent(), 1.0);  // the whole sculpt in the preview
  // The 2-D picture grows to what the view holds, still whole.
  EXPECT_GT(view_->width(), pictureWidth);
  EXPECT_LE(view_->width(), box_->viewport()->width());
  EXPECT_LE(view_->height(), box_->viewport()->height());

  // Back to the normal size: the user's zoom again, and it is the one stored.
  w_->showNormal();
  if (w_->size() != normal) w_->resize(normal);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w_->isMaximized() && w_->size() == normal; }));
  EXPECT_EQ(view_->width(), pictureWidth);
  maximise();
  w_->close();
  EXPECT_EQ(OpenSettingsStore().value("Setup/Zoom").toInt(), 2);

  // A stored zoom whose picture is larger than the view opens on the middle of the sculpt.
  {
    QSettings store = OpenSettingsStore();
    store.setValue("Setup/Zoom", 8);
    store.setValue("Setup/Maximized Window", false);
  }
  start();
  ASSERT_GT(view_->width(), box_->viewport()->width());
  const QPoint middle = view_->mapFrom(box_->viewport(), box_->viewport()->rect().center());
  EXPECT_NEAR(middle.x(), view_->width() / 2, 8);
  EXPECT_NEAR(middle.y(), view_->height() / 2, 8);
}

}  // namespace
}  // namespace tornex
