// The extrusion, bend and Bitmap tabs driven through the real window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <vector>

#include "editors/bend.h"
#include "editors/extrusion.h"
#include "model/point_grid.h"
#include "model/sculpt.h"
#include "window_fixture.h"

namespace tornex {
namespace {

class TabsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start();
  }
  QPoint at(ViewPoint v) const { return QPoint(v.X, v.Y); }
};

TEST_F(TabsTest, SwitchingTabsConvertsNothing) {
  action("ShapeCone")->trigger();
  const auto before = stateBytes();
  for (int t : {1, 2, 3, 0, 3, 1}) showTab(t);
  EXPECT_EQ(stateBytes(), before);
}

TEST_F(TabsTest, ExtrusionDragWithMirrorImage) {
  showTab(1);
  const TSPCtrlState& s = w_->state();
  ASSERT_TRUE(w_->findChild<QMenu*>("ViewSymmetry")->menuAction()->isVisible());
  action("ViewSymmetryMirror")->trigger();
  EXPECT_EQ(w_->symmetryMode(), kSymmetryMirror);
  // Outline point of column 4 (45 degrees); its mirror partner is column 12 (135 degrees).
  const TVector3f p4 = s.CP[4][8], p12 = s.CP[12][8], wall4 = s.CP[4][16];
  const int p0 = w_->history().current;
  const QPoint from = at(ExtrusionViewPoint(s, 4, 8, 2));
  drag(from, from + QPoint(10, 0));  // 5 levels
  const float d = s.CP[4][8].X - p4.X;
  EXPECT_NEAR(std::fabs(d), 5.0 / 127, 1e-6);
  EXPECT_NEAR(s.CP[4][8].Y, p4.Y, 1e-6);
  EXPECT_NEAR(s.CP[12][8].X - p12.X, -d, 1e-6);  // the partner mirrors the move
  EXPECT_NEAR(s.CP[12][8].Y, p12.Y, 1e-6);
  EXPECT_NEAR(s.CP[4][16].X - wall4.X, d, 1e-6);  // the wall follows the outline
  EXPECT_EQ(w_->history().current, p0 + 1);
  screenshot("extrusion-tab");

  // An arrow key steps the selection by one level (no grid).
  const float x = s.CP[4][8].X;
  box_->setFocus();
  QTest::keyClick(box_, Qt::Key_Up);
  EXPECT_NE(s.CP[4][8].Y, p4.Y);
  EXPECT_NEAR(std::fabs(s.CP[4][8].Y - p4.Y), 1.0 / 127, 1e-6);
  EXPECT_EQ(s.CP[4][8].X, x);
  EXPECT_EQ(w_->history().current, p0 + 2);
  action("EditUndo")->trigger();
  action("EditUndo")->trigger();
  EXPECT_EQ(s.CP[4][8].X, p4.X);
  EXPECT_EQ(s.CP[12][8].X, p12.X);
  EXPECT_FALSE(action("EditFlip")->isVisible());
  EXPECT_TRUE(action("EditOptimize")->isVisible());
}

TEST_F(TabsTest, BendDragMovesTheRingBetweenTheCurves) {
  showTab(3);
  const TSPCtrlState& s = w_->state();
  EXPECT_FALSE(w_->findChild<QMenu*>("ViewSymmetry")->menuAction()->isVisible());
  const int p0 = w_->history().current;
  const QPoint from = at(BendViewPoint(s, 0, 16, 2));
  drag(from, from - QPoint(20, 0));  // 10 levels outward: the view is mirrored
  EXPECT_NEAR(s.CP[0][16].X, 106.0 / 127, 1e-6);
  // Ring 16 spans curve A (column 0) and curve B (column 16): centre 5/127, radius 101/127.
  const double cx = (s.CP[0][16].X + s.CP[16][16].X) / 2;
  EXPECT_NEAR(cx, 5.0 / 127, 1e-6);
  EXPECT_NEAR(std::hypot(s.CP[8][16].X - cx, s.CP[8][16].Y), 101.0 / 127, 1e-5);
  EXPECT_EQ(s.CP[0][15].X, float(96.0 / 127));
  EXPECT_EQ(w_->history().current, p0 + 1);
  EXPECT_TRUE(action("EditSameWidth")->isVisible());
  EXPECT_TRUE(action("EditSameWidth")->isEnabled());
  screenshot("bend-tab");
}

// A nudge on the Bitmap tab is part of the grid the next profile step starts
// from: an arrow key on the lathe tab adds to it rather than undoing it.
TEST_F(TabsTest, ProfileArrowKeysStartFromBitmapNudges) {
  const TSPCtrlState& s = w_->state();
  const float x0 = s.CP[0][8].X;
  ASSERT_GT(x0, 0.5f);                 // column 0 lies on +X: its X is the ring's radius
  action("EditSelectAll")->trigger();  // the lathe's profile points
  showTab(2);
  w_->findChild<QSpinBox*>("SE1")->setValue(3);
  box_->setFocus();
  QTest::keyClick(box_, Qt::Key_Left);  // X three levels less
  ASSERT_NEAR(s.CP[0][8].X, x0 - 3.0 / 127, 1e-6);
  showTab(0);
  box_->setFocus();
  QTest::keyClick(box_, Qt::Key_Right);  // radius one level more
  EXPECT_NEAR(s.CP[0][8].X, x0 - 2.0 / 127, 1e-6);
}

TEST_F(TabsTest, BitmapClicksRangesNudgesCopyAndPaste) {
  showTab(2);
  const TSPCtrlState& s = w_->state();
  auto* se1 = w_->findChild<QSpinBox*>("SE1");
  ASSERT_NE(se1, nullptr);
  EXPECT_TRUE(se1->isVisible());
  EXPECT_EQ(view_->picture().size(), QSize(609, 628));
  auto cell = [](int c, int o) { return QPoint(PointCellX(c) + 8, PointCellY(o) + 8); };

  // A click on the top-left cell selects the first pole.
  int p0 = w_->history().current;
  QTest::mouseClick(view_, Qt::LeftButton, {}, cell(0, 0));
  EXPECT_EQ(s.Count, 1);
  EXPECT_EQ(w_->history().current, ++p0);

  // Left nudges X by the step size, one snapshot per key.
  se1->setValue(3);
  box_->setFocus();
  QTest::keyClick(box_, Qt::Key_Left);
  EXPECT_EQ(PointLevels(s, 0, 0).X, 124);
  EXPECT_EQ(PointLevels(s, 17, 0).X, 124);  // pole copies move together
  EXPECT_EQ(w_->history().current, ++p0);
  QTest::keyClick(box_, Qt::Key_C, Qt::ControlModifier);  // copies (124, 127, 31)

  // Shift-click adds a point; a right-button band selects 3 x 2 points.
  QTest::mouseClick(view_, Qt::LeftButton, Qt::ShiftModifier, cell(3, 2));
  EXPECT_EQ(s.Count, 2);
  drag(cell(5, 5), cell(7, 6), Qt::RightButton);
  EXPECT_EQ(s.Count, 6);
  p0 = w_->history().current;

  // Ctrl+V gives the six points the copied levels without a snapshot.
  QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
  const int i = GridColumnOfViewColumn(6, GridOf(s));
  EXPECT_EQ(PointLevels(s, i, 5), (Levels{124, 127, 31}));
  EXPECT_EQ(w_->history().current, p0);
  screenshot("bitmap-tab");

  // One Undo restores the state before the band and takes the paste with it.
  action("EditUndo")->trigger();
  EXPECT_EQ(s.Count, 2);
  EXPECT_NE(PointLevels(s, i, 5), (Levels{124, 127, 31}));

  // The step buttons clamp at the cube's face.
  QTest::mouseClick(view_, Qt::LeftButton, {}, cell(10, 10));
  se1->setValue(255);
  w_->findChild<QPushButton*>("BitBtnXup")->click();
  EXPECT_EQ(PointLevels(s, GridColumnOfViewColumn(10, GridOf(s)), 10).X, 0);

  showTab(0);
  EXPECT_FALSE(se1->isVisible());
}

}  // namespace
}  // namespace tornex
