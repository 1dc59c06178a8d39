// The lathe tab driven through the real window: mouse gestures on the view,
// keyboard steps, the wheel, and undo of what they did.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <vector>

#include "model/sculpt.h"
#include "window_fixture.h"

namespace tornex {
namespace {

class LatheTabTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start();
    ASSERT_EQ(w_->page(), 0);
  }
  std::vector<TVector3f> grid() const {
    const TSPCtrlState& s = w_->state();
    std::vector<TVector3f> out;
    for (int i = 0; i < 33; ++i) out.insert(out.end(), s.CP[i], s.CP[i] + 33);
    return out;
  }
};

bool SameGrid(const std::vector<TVector3f>& a, const std::vector<TVector3f>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TVector3f)) == 0;
}

TEST_F(LatheTabTest, DragAHandleRangeSelectKeysWheelAndUndo) {
  const TSPCtrlState& s = w_->state();
  ASSERT_EQ(view_->picture().size(), QSize(510, 510));  // Zoom 2
  const auto initial = grid();

  // Profile point 16 of the cylinder sits at radius level 223, height level 127.
  const int p0 = w_->history().current;
  drag(QPoint(446, 254), QPoint(466, 254));
  EXPECT_NEAR(s.CP[0][16].X, 106.0 / 127, 1e-6);
  EXPECT_NEAR(std::hypot(s.CP[8][16].X, s.CP[8][16].Y), 106.0 / 127, 1e-6);
  EXPECT_EQ(s.CP[0][15].X, initial[15].X);
  EXPECT_EQ(s.CP[0][17].X, initial[17].X);
  EXPECT_EQ(w_->history().current, p0 + 1);
  EXPECT_EQ(w_->gestureMode(), Gesture::None);
  // The preview follows at release: vertex (0, 16) is (-x, y, -z).
  EXPECT_EQ(w_->previewMesh().Vertices[size_t(16 * 33) * 3], -s.CP[0][16].X);
  EXPECT_EQ(w_->preview()->meshVertexCount(), 1089);
  const auto dragged = grid();

  // A band over the wall around rows 14 to 17 selects exactly them.
  drag(QPoint(430, 200), QPoint(470, 290));
  EXPECT_EQ(s.Count, 4);
  for (int j = 14; j <= 17; ++j) EXPECT_EQ(s.SP[0][j], 1) << j;
  EXPECT_EQ(s.SP[0][13], 0);
  EXPECT_EQ(s.SP[0][18], 0);
  EXPECT_FALSE(view_->rubberBandVisible());
  screenshot("lathe-tab");

  // Shift+Left at "Grid" 4 moves the selection 8 levels towards the axis.
  action("Grid04")->trigger();
  EXPECT_TRUE(action("Grid04")->isChecked());
  auto* box = w_->findChild<QScrollArea*>("ScrollBox1");
  box->setFocus();
  const int before = w_->history().current;
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_NEAR(s.CP[0][14].X, 88.0 / 127, 1e-6);
  EXPECT_NEAR(s.CP[0][16].X, 96.0 / 127, 1e-6);  // 106 - 8, snapped to 4 levels
  EXPECT_EQ(w_->history().current, before + 1);
  const auto stepped = grid();

  // Undo and Redo restore exactly.
  action("EditUndo")->trigger();
  EXPECT_TRUE(SameGrid(grid(), dragged));
  action("EditRedo")->trigger();
  EXPECT_TRUE(SameGrid(grid(), stepped));
  action("EditUndo")->trigger();
  action("EditUndo")->trigger();  // the range selection
  action("EditUndo")->trigger();  // the drag
  EXPECT_TRUE(SameGrid(grid(), initial));

  // The wheel over the view steps "Zoom" within 2..8.
  auto wheel = [&](int delta) {
    QWidget* vp = box->viewport();
    const QPointF c(vp->rect().center());
    QWheelEvent e(c, vp->mapToGlobal(c), QPoint(), QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(vp, &e);
  };
  wheel(-120);
  EXPECT_EQ(w_->settings().Zoom, 2);
  wheel(120);
  EXPECT_EQ(w_->settings().Zoom, 3);
  EXPECT_EQ(view_->picture().size(), QSize(765, 765));
  EXPECT_TRUE(action("Zoom03")->isChecked());
  for (int k = 0; k < 8; ++k) wheel(120);
  EXPECT_EQ(w_->settings().Zoom, 8);
}

TEST_F(LatheTabTest, ClicksWithoutASelectionAndTheContextMenu) {
  const TSPCtrlState& s = w_->state();
  // A right click with nothing selected opens nothing and records nothing.
  const int p0 = w_->history().current;
  QTest::mousePress(view_, Qt::RightButton, {}, QPoint(100, 100));
  EXPECT_EQ(w_->gestureMode(), Gesture::None);
  QTest::mouseRelease(view_, Qt::RightButton, {}, QPoint(100, 100));
  EXPECT_EQ(w_->history().current, p0);
  // A left click on empty space is an empty range selection and is recorded.
  QTest::mouseClick(view_, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(w_->history().current, p0 + 1);
  EXPECT_EQ(s.Count, 0);
  EXPECT_FALSE(action("EditRotate0")->isEnabled());

  // A click on a handle selects it; the edit commands are enabled and the
  // right button opens the view's menu.
  QTest::mouseClick(view_, Qt::LeftButton, {}, QPoint(446, 254));
  EXPECT_EQ(s.Count, 1);
  EXPECT_TRUE(action("EditRotate0")->isEnabled());
  auto* menu = w_->findChild<QMenu*>("PopupMenu1");
  ASSERT_NE(menu, nullptr);
  QTest::mousePress(view_, Qt::RightButton, {}, QPoint(300, 300));
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(w_->gestureMode(), Gesture::None);
  menu->close();
  QTest::mouseRelease(view_, Qt::RightButton, {}, QPoint(300, 300));

  // Shape presets act on the grid as a lathe and end with nothing selected.
  action("ShapeBall")->trigger();
  EXPECT_NEAR(s.CP[0][16].X, 96.0 / 127, 1e-6);
  EXPECT_NEAR(s.CP[0][0].Z, -96.0 / 127, 1e-6);
  EXPECT_EQ(s.Count, 0);
  // Flip is shown on the lathe tab only.
  EXPECT_TRUE(action("EditFlip")->isVisible());
  w_->findChild<QTabBar*>("TabControl")->setCurrentIndex(2);
  EXPECT_FALSE(action("EditFlip")->isVisible());
  EXPECT_FALSE(action("ViewLoadBkground")->isVisible());
}

TEST_F(LatheTabTest, EachTabKeepsItsScrollPosition) {
  w_->findChild<QAction*>("Zoom08")->trigger();
  auto* box = w_->findChild<QScrollArea*>("ScrollBox1");
  QScrollBar* v = box->verticalScrollBar();
  ASSERT_GT(v->maximum(), 0);
  v->setValue(v->maximum() / 2);
  const double middle = double(v->value()) / v->maximum();
  auto* tabs = w_->findChild<QTabBar*>("TabControl");
  tabs->setCurrentIndex(2);  // the Bitmap view is smaller and starts at the top
  EXPECT_EQ(v->value(), 0);
  tabs->setCurrentIndex(0);
  EXPECT_NEAR(double(v->value()) / v->maximum(), middle, 0.01);  // kept as a fraction of the range
}

TEST_F(LatheTabTest, BackgroundsAndTextFiles) {
  QTemporaryDir dir;
  QStringList messages;
  w_->messageSink = [&](const QString& m) { messages << m; };
  // Disp Background cannot switch on before a picture was loaded.
  action("ViewDispBkground")->trigger();
  EXPECT_FALSE(action("ViewDispBkground")->isChecked());
  QImage pic(300, 100, QImage::Format_RGB32);
  pic.fill(QColor(10, 200, 30));
  ASSERT_TRUE(pic.save(dir.filePath("back.png")));
  ASSERT_TRUE(w_->loadBackground(dir.filePath("back.png")));
  EXPECT_TRUE(action("ViewDispBkground")->isChecked());
  // Away from the silhouette and the lines, the view shows the background.
  EXPECT_EQ(QColor(view_->picture().pixel(20, 20)), QColor(10, 200, 30));
  action("ViewDispBkground")->trigger();
  EXPECT_EQ(QColor(view_->picture().pixel(20, 20)), QColor(Qt::white));

  // The lathe text format round trip through Save and Load.
  w_->saveFileChooser = [&](const QString&, const QStringList&, int* type) {
    *type = 3;
    return dir.filePath("vase");
  };
  action("ShapeCone")->trigger();
  const float apex = w_->state().CP[0][32].Z;
  action("FileSTSave")->trigger();
  ASSERT_TRUE(QFileInfo::exists(dir.filePath("vase.txt")));
  action("FileNew0")->trigger();
  EXPECT_TRUE(w_->loadSculpt(dir.filePath("vase.txt"), false));
  EXPECT_NEAR(w_->state().CP[0][32].Z, apex, 1e-6);
  EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:vase.txt");
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

  // An unrecognised text file is said, naming the file; the loaded profile stays.
  QFile junk(dir.filePath("junk.txt"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("hello\r\n");
  junk.close();
  w_->loadSculpt(dir.filePath("junk.txt"), false);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("junk.txt"));
  EXPECT_EQ(w_->statusText(StatusPanel::Sculpt), "Sculped Prim:vase.txt");
  EXPECT_NEAR(w_->state().CP[0][32].Z, apex, 1e-6);
}

}  // namespace
}  // namespace tornex
