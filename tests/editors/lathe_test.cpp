/*
 * Tests interactive editing of the lathe profile, which is column 0 of the grid: picking and range
 * selection of handles, dragging, rotating, aligning and spacing. A selection is marked in SP, an
 * edit computes CP from the reference grid DP, and the other columns of each edited row follow as
 * a ring about the axis. DP therefore has to equal CP when an edit begins; the Select helper and
 * LathePick both see to that. Drag offsets are in levels of 1/127 with positive y pointing down,
 * while pick positions are in view pixels, that is, levels times the zoom.
 */
#include "editors/lathe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "sculpt_fixture.h"

namespace tornex {
namespace {

constexpr double kLevel = 1.0 / 127.0;
constexpr int kZoom = 2, kPointer = 3;

double Radius(const TVector3f& p) {
  return std::hypot(double(p.X), double(p.Y));
}
double Angle(const TVector3f& p) {
  return std::atan2(double(p.Y), double(p.X));
}

// The initial 33 x 33 cylinder with seams synced and DP equal to CP, as the
// window leaves it after every completed change.
class LatheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = testing::Cylinder(0);
    g_ = GridOf(*s_);
  }
  // Replaces the whole selection with the given profile rows. The final copy makes the present CP
  // the reference for the next edit, so points must be placed in CP before this call.
  void Select(std::initializer_list<int> rows) {
    ClearSelection(s_->SP, g_);
    for (int j : rows) s_->SP[0][j] = 1;
    SyncSeams(*s_, StitchType::Sphere);
    CopyCPToDP(*s_);
  }
  // Puts row j on a circle of radius r at height z, column i at its own angle.
  void PlaceRow(int j, double r, double z) {
    // The last column lands at 2 * pi, which matches column 0 only up to rounding. Call this
    // before Select, which syncs the seams and takes the new reference.
    for (int i = 0; i < g_.GridW; ++i) {
      const double theta = 2 * std::numbers::pi * i / (g_.GridW - 1);
      s_->CP[i][j] = {float(r * std::cos(theta)), float(r * std::sin(theta)), float(z)};
    }
  }
  bool PickRow(int row, bool shift = false, int step = 1) {
    // Clicks exactly where the row's handle is drawn, so a hit depends on the step and not on the
    // pointer tolerance.
    const ViewPoint v = LatheViewPoint(*s_, row, kZoom);
    return LathePick(*s_, v.X, v.Y, shift, kZoom, kPointer, step, StitchType::Sphere);
  }
  bool RowEquals(int j, const TControlPoints& other) const {
    for (int i = 0; i < g_.GridW; ++i)
      if (std::memcmp(&s_->CP[i][j], &other[i][j], sizeof(TVector3f)) != 0) return false;
    return true;
  }
  std::unique_ptr<TSPCtrlState> s_;
  GridSize g_{};
};

TEST_F(LatheTest, DragOfPoint16MovesItsRingOnly) {
  ASSERT_TRUE(PickRow(16));
  LatheDrag(*s_, 10, 0, 0, 1, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][16].X, 106 * kLevel, 1e-6);
  EXPECT_NEAR(s_->CP[0][16].Y, 0, 1e-7);
  EXPECT_NEAR(s_->CP[0][16].Z, 0, 1e-7);
  for (int i = 1; i < g_.GridW; ++i) {
    EXPECT_NEAR(Radius(s_->CP[i][16]), 106 * kLevel, 1e-6) << i;
    // The angles are compared through remainder because a column near pi may come out as +pi in
    // one grid and -pi in the other.
    EXPECT_NEAR(std::remainder(Angle(s_->CP[i][16]) - Angle(s_->DP[i][16]), 2 * std::numbers::pi), 0, 1e-6)
        << i;
    EXPECT_EQ(s_->CP[i][16].Z, s_->CP[0][16].Z);
  }
  EXPECT_TRUE(RowEquals(15, s_->DP));
  EXPECT_TRUE(RowEquals(17, s_->DP));
}

TEST_F(LatheTest, DragIsTakenFromTheReferenceNotAccumulated) {
  Select({16});
  // Offsets count from the press: 96 + 10 gives 106 levels. Adding the two drags up would give
  // 110.
  LatheDrag(*s_, 4, 0, 0, 1, StitchType::Sphere);
  LatheDrag(*s_, 10, 0, 0, 1, StitchType::Sphere);  // the total offset since the press
  EXPECT_NEAR(s_->CP[0][16].X, 106 * kLevel, 1e-6);
}

TEST_F(LatheTest, SelectedPoleStaysOnTheAxisAndMovesItsRowVertically) {
  ASSERT_TRUE(PickRow(0));
  // The sideways part, 7 levels, is dropped for a pole, and the downward 5 take it from -96 to
  // -101 levels.
  LatheDrag(*s_, 7, 5, 0, 1, StitchType::Sphere);
  for (int i = 0; i < g_.GridW; ++i) {
    EXPECT_EQ(s_->CP[i][0].X, 0.0f) << i;
    EXPECT_EQ(s_->CP[i][0].Y, 0.0f) << i;
    EXPECT_NEAR(s_->CP[i][0].Z, -101 * kLevel, 1e-6) << i;
  }
  EXPECT_TRUE(RowEquals(1, s_->DP));
}

TEST_F(LatheTest, PointOnTheAxisLeavesAtAngleZeroWithACircularRing) {
  // With the whole ring on the axis the reference holds no direction to scale, so each column has
  // to take its angle from its index instead.
  for (int i = 0; i < g_.GridW; ++i) s_->CP[i][16] = {0, 0, 0};
  Select({16});
  LatheDrag(*s_, 5, 0, 0, 1, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][16].X, 5 * kLevel, 1e-7);
  EXPECT_EQ(s_->CP[0][16].Y, 0.0f);
  for (int i = 1; i < g_.GridW - 1; ++i) {
    const double theta = 2 * std::numbers::pi * i / (g_.GridW - 1);
    EXPECT_NEAR(s_->CP[i][16].X, std::cos(theta) * 5 * kLevel, 1e-7) << i;
    EXPECT_NEAR(s_->CP[i][16].Y, std::sin(theta) * 5 * kLevel, 1e-7) << i;
  }
}

TEST_F(LatheTest, DragAcrossTheAxisIsDrawnByItsDistance) {
  Select({16});
  LatheDrag(*s_, -86, 0, 0, 1, StitchType::Sphere);  // radius 10 levels
  // Starts a second drag from radius 10. Moving 15 inwards gives X = -5 levels, but the view shows
  // the distance from the axis, so the handle appears at 127 + 5 and not at 127 - 5.
  CopyCPToDP(*s_);
  LatheDrag(*s_, -15, 0, 0, 1, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][16].X, -5 * kLevel, 1e-6);
  EXPECT_EQ(LatheViewPoint(*s_, 16, kZoom).X, (127 + 5) * kZoom);
}

TEST_F(LatheTest, GridSnapPutsTheMovedPointOnGridLines) {
  Select({16});
  LatheDrag(*s_, 7, -5, 8, 1, StitchType::Sphere);  // radius 103, height 5 levels: snapped to 104 and 8
  EXPECT_NEAR(s_->CP[0][16].X, 104 * kLevel, 1e-6);
  EXPECT_NEAR(s_->CP[0][16].Z, 8 * kLevel, 1e-6);
  EXPECT_NEAR(Radius(s_->CP[7][16]), 104 * kLevel, 1e-6);
  EXPECT_TRUE(RowEquals(15, s_->DP));
}

TEST_F(LatheTest, ViewLevel4DrawsPicksAndDragsEveryFourthRowOnly) {
  // Handles at step 4 are rows 0, 4, 8 and so on to 32, which makes 9 for 33 rows.
  EXPECT_EQ(LatheHandleCount(g_, 4), 9);
  EXPECT_EQ(LatheHandleRow(8, 4), 32);
  EXPECT_FALSE(PickRow(6, false, 4));  // no handle there at step 4
  EXPECT_TRUE(PickRow(6, false, 1));

  LatheSelectAll(*s_, 1, StitchType::Sphere);  // every row, including those that are no handles at step 4
  // The step limits what moves, not what is selected: rows between the handles stay selected but
  // keep their reference position.
  LatheDrag(*s_, 0, 10, 0, 4, StitchType::Sphere);
  for (int j : {5, 6, 7, 9, 10, 11}) {
    EXPECT_TRUE(RowEquals(j, s_->DP)) << j;
    EXPECT_EQ(s_->SP[0][j], 1) << j;
  }
  for (int j : {4, 8, 12}) EXPECT_NEAR(s_->CP[3][j].Z, s_->DP[3][j].Z - 10 * kLevel, 1e-6) << j;
}

TEST_F(LatheTest, SelectAllAtStep4SelectsTheHandleRows) {
  s_->SP[5][10] = 1;  // a point-grid selection elsewhere is dropped
  LatheSelectAll(*s_, 4, StitchType::Sphere);
  EXPECT_EQ(s_->Count, 9);
  EXPECT_EQ(s_->SP[0][4], 1);
  EXPECT_EQ(s_->SP[0][5], 0);
  EXPECT_EQ(s_->SP[5][10], 0);
  EXPECT_EQ(s_->SP[g_.GridW - 1][28], 1);  // the seam follows column 0
}

TEST_F(LatheTest, PickRules) {
  struct Case {
    const char* what;
    std::initializer_list<int> before;
    int clickRow;  // -1: empty space
    bool shift;
    bool hit;
    std::initializer_list<int> after;
  };
  const Case cases[] = {
      {"selected handle keeps the group", {10, 16, 20}, 16, false, true, {10, 16, 20}},
      {"unselected handle selects only it", {10, 20}, 16, false, true, {16}},
      {"empty space clears", {10, 20}, -1, false, false, {}},
      {"shift on empty space changes nothing", {10, 20}, -1, true, false, {10, 20}},
      {"shift adds", {10, 20}, 16, true, true, {10, 16, 20}},
  };
  for (const Case& c : cases) {
    Select(c.before);
    bool hit;
    if (c.clickRow >= 0) {
      hit = PickRow(c.clickRow, c.shift);
    } else {
      // Handles are drawn at x = 127 * kZoom = 254 or further right, so a click at (5, 5) with a
      // tolerance of 3 cannot reach one.
      hit = LathePick(*s_, 5, 5, c.shift, kZoom, kPointer, 1, StitchType::Sphere);
    }
    EXPECT_EQ(hit, c.hit) << c.what;
    const SelectedRows r = SelectedProfileRows(*s_, 0);
    EXPECT_EQ(r.Count, int(c.after.size())) << c.what;
    for (int j : c.after) EXPECT_EQ(s_->SP[0][j], 1) << c.what << " row " << j;
  }
}

TEST_F(LatheTest, PickToleranceIsAnInclusiveSquareAndTheHigherRowWins) {
  const ViewPoint v = LatheViewPoint(*s_, 16, kZoom);
  // Three pixels off in both directions still hits, although the diagonal distance is about 4.2;
  // four pixels off along one axis misses.
  EXPECT_TRUE(LathePick(*s_, v.X + kPointer, v.Y - kPointer, false, kZoom, kPointer, 1, StitchType::Sphere));
  EXPECT_FALSE(LathePick(*s_, v.X + kPointer + 1, v.Y, false, kZoom, kPointer, 1, StitchType::Sphere));

  s_->CP[0][17] = s_->CP[0][16];  // two handles on one spot
  s_->CP[0][20].X = 0.5f;         // a change not yet in DP
  ASSERT_TRUE(LathePick(*s_, v.X, v.Y, false, kZoom, kPointer, 1, StitchType::Sphere));
  EXPECT_EQ(s_->SP[0][17], 1);
  EXPECT_EQ(s_->SP[0][16], 0);
  EXPECT_EQ(s_->DP[0][20].X, 0.5f);  // the pick copied CP into DP
}

TEST_F(LatheTest, RangeSelectTakesHandlesInsideTheBand) {
  Select({2});
  const ViewPoint a = LatheViewPoint(*s_, 14, kZoom), b = LatheViewPoint(*s_, 18, kZoom);
  // Rows 14 to 18 lie on the straight wall at one radius, so this rectangle has no width. It finds
  // them only because points on its edges count as inside. Row 2 drops out since shift is off.
  LatheRangeSelect(*s_, b.X, b.Y, a.X, a.Y, false, kZoom, 2, StitchType::Sphere);  // corners in any order
  const SelectedRows r = SelectedProfileRows(*s_, 0);
  EXPECT_EQ(r, (SelectedRows{3, 14, 18}));  // rows 14, 16, 18 at step 2
  // An empty rectangle with shift keeps the three rows, and the same rectangle without shift
  // clears them.
  LatheRangeSelect(*s_, 0, 0, 0, 0, true, kZoom, 1, StitchType::Sphere);
  EXPECT_EQ(SelectedProfileRows(*s_, 0).Count, 3);
  LatheRangeSelect(*s_, 0, 0, 0, 0, false, kZoom, 1, StitchType::Sphere);
  EXPECT_EQ(SelectedProfileRows(*s_, 0), (SelectedRows{0, -1, -1}));
}

TEST_F(LatheTest, RotateBy90TurnsTwoPointsAboutTheirCentroid) {
  PlaceRow(10, 0.2, 0);
  PlaceRow(20, 0.4, 0);
  Select({10, 20});
  LatheRotate(*s_, 90, StitchType::Sphere);
  // The centroid is (0.3, 0) in radius and height. Row 10 sits 0.1 inside it and turns to 0.1
  // below; row 20 turns to 0.1 above.
  EXPECT_NEAR(s_->CP[0][10].X, 0.3, 1e-6);
  EXPECT_NEAR(s_->CP[0][10].Z, -0.1, 1e-6);
  EXPECT_NEAR(s_->CP[0][20].X, 0.3, 1e-6);
  EXPECT_NEAR(s_->CP[0][20].Z, 0.1, 1e-6);
  EXPECT_NEAR(Radius(s_->CP[9][10]), 0.3, 1e-6);
}

TEST_F(LatheTest, AlignPutsSelectedPointsOnOneLine) {
  s_->CP[0][10] = {0.2f, 0, -0.3f};
  s_->CP[0][20] = {0.4f, 0, 0.5f};
  Select({10, 20});
  LatheAlign(*s_, true, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][10].X, 0.3, 1e-6);
  EXPECT_NEAR(s_->CP[0][20].X, 0.3, 1e-6);
  EXPECT_FLOAT_EQ(s_->CP[0][20].Z, 0.5f);
  // Makes the aligned radii the new reference, so that the second alignment starts from them. The
  // mean height of -0.3 and 0.5 is 0.1.
  Select({10, 20});
  LatheAlign(*s_, false, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][10].Z, 0.1, 1e-6);
  EXPECT_NEAR(s_->CP[0][20].Z, 0.1, 1e-6);
}

TEST_F(LatheTest, EqualIntervalsSpacesByCountNotByIndex) {
  PlaceRow(2, 0.1, -0.6);
  PlaceRow(3, 0.9, 0.9);
  PlaceRow(9, 0.05, 0.0);
  PlaceRow(10, 0.4, 0.3);
  Select({2, 3, 9, 10});
  LatheEqualIntervals(*s_, StitchType::Sphere);
  EXPECT_FLOAT_EQ(s_->CP[0][2].X, 0.1f);
  // Four selected points give three equal steps of 0.1 in radius and 0.3 in height between rows 2
  // and 10, which stay put. Spacing by row index would put row 3 at one eighth of the way, radius
  // 0.1375.
  EXPECT_NEAR(s_->CP[0][3].X, 0.2, 1e-6);
  EXPECT_NEAR(s_->CP[0][3].Z, -0.3, 1e-6);
  EXPECT_NEAR(s_->CP[0][9].X, 0.3, 1e-6);
  EXPECT_NEAR(s_->CP[0][9].Z, 0.0, 1e-6);
  EXPECT_FLOAT_EQ(s_->CP[0][10].Z, 0.3f);
  EXPECT_NEAR(Radius(s_->CP[5][9]), 0.3, 1e-6);  // the rings follow

  Select({3, 9});  // two points: nothing to space
  LatheEqualIntervals(*s_, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][3].X, 0.2, 1e-6);
}

TEST_F(LatheTest, SetProfileRadiusKeepsTheReferenceDirection) {
  s_->CP[0][12] = {0.3f, 0.4f, 0.1f};
  CopyCPToDP(*s_);
  // The reference point (0.3, 0.4) has radius 0.5, so radius 1 doubles it to (0.6, 0.8). Row 13
  // below has its reference on the axis and falls back to angle zero, where a negative radius
  // gives a negative X.
  SetProfileRadius(*s_, 12, 1.0);
  EXPECT_NEAR(s_->CP[0][12].X, 0.6, 1e-6);
  EXPECT_NEAR(s_->CP[0][12].Y, 0.8, 1e-6);
  EXPECT_FLOAT_EQ(s_->CP[0][12].Z, 0.1f);
  s_->CP[0][13] = s_->DP[0][13] = {0, 0, 0.2f};
  SetProfileRadius(*s_, 13, -0.25);
  EXPECT_FLOAT_EQ(s_->CP[0][13].X, -0.25f);
  EXPECT_EQ(s_->CP[0][13].Y, 0.0f);
}

TEST_F(LatheTest, EditsClampIntoTheUnitCube) {
  Select({16});
  // Asks for radius 196 and height 300 levels, both beyond the 127 that make up 1.0. The whole
  // ring has to stay in range, not just the profile point.
  LatheDrag(*s_, 100, -300, 0, 1, StitchType::Sphere);
  for (int i = 0; i < g_.GridW; ++i) {
    EXPECT_LE(std::abs(s_->CP[i][16].X), 1.0f);
    EXPECT_EQ(s_->CP[i][16].Z, 1.0f);
  }
}

}  // namespace
}  // namespace tornex
