#include "editors/extrusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "sculpt_fixture.h"

namespace tornex {
namespace {

constexpr double kLevel = 1.0 / 127.0;
constexpr double kR = 96.0 / 127.0;
constexpr int kZoom = 2, kPointer = 3;

bool SamePoint(const TVector3f& a, const TVector3f& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The initial cylinder of an aspect ratio, seams synced and DP equal to CP, as
// the window leaves it after every completed change.
class ExtrusionTest : public ::testing::Test {
 protected:
  void Init(int ar) {
    s_ = testing::Cylinder(ar);
    g_ = GridOf(*s_);
  }
  void SetUp() override { Init(0); }
  // Selects exactly the given (column, row) points, as a pick would.
  void Select(std::initializer_list<std::pair<int, int>> points) {
    ClearSelection(s_->SP, g_);
    for (auto [c, r] : points) s_->SP[c][r] = 1;
    SyncSeams(*s_, StitchType::Sphere);
    CopyCPToDP(*s_);
  }
  bool Pick(int column, int row, bool shift, int step = 1) {
    const ViewPoint v = ExtrusionViewPoint(*s_, column, row, kZoom);
    return ExtrusionPick(*s_, v.X, v.Y, shift, kZoom, kPointer, step, StitchType::Sphere);
  }
  // Columns whose every row equals DP.
  bool ColumnUnchanged(int i) const {
    for (int j = 0; j < g_.GridH; ++j)
      if (!SamePoint(s_->CP[i][j], s_->DP[i][j])) return false;
    return true;
  }
  // The top cap and the wall of column i follow its section in x and y:
  // exactly for a straight extrusion, up to `tol` where a turn cancels near 0.
  void ExpectDependentsFollow(int i, double tol = 0) const {
    const int C = g_.CapRows, last = g_.GridH - 1;
    auto expect = [&](const TVector3f& dep, const TVector3f& src, int j) {
      if (tol == 0) {
        EXPECT_EQ(dep.X, src.X) << i << "," << j;
        EXPECT_EQ(dep.Y, src.Y) << i << "," << j;
      } else {
        EXPECT_NEAR(dep.X, src.X, tol) << i << "," << j;
        EXPECT_NEAR(dep.Y, src.Y, tol) << i << "," << j;
      }
    };
    for (int r = 0; r <= C; ++r) expect(s_->CP[i][last - r], s_->CP[i][r], last - r);
    for (int j = C + 1; j < last - C; ++j) expect(s_->CP[i][j], s_->CP[i][C], j);
  }
  std::unique_ptr<TSPCtrlState> s_;
  GridSize g_{};
};

TEST_F(ExtrusionTest, OutlineDragIsCarriedToTheWallAndTheTopRim) {
  for (int ar : {0, 3, 6}) {
    SCOPED_TRACE(ar);
    Init(ar);
    const int C = g_.CapRows;
    Select({{0, C}});
    ExtrusionDrag(*s_, 10, 0, 0, kSymmetryNone, StitchType::Sphere);
    EXPECT_NEAR(s_->CP[0][C].X, 86 * kLevel, 1e-6);
    EXPECT_EQ(s_->CP[0][C].Y, s_->DP[0][C].Y);
    ExpectDependentsFollow(0);
    for (int j = 0; j < g_.GridH; ++j) EXPECT_EQ(s_->CP[0][j].Z, s_->DP[0][j].Z) << j;
    for (int i = 1; i < g_.GridW - 1; ++i) EXPECT_TRUE(ColumnUnchanged(i)) << i;
    for (int j = 0; j < g_.GridH; ++j) EXPECT_TRUE(SamePoint(s_->CP[g_.GridW - 1][j], s_->CP[0][j]));
  }
}

TEST_F(ExtrusionTest, DragBackToThePressRestoresTheWholeGrid) {
  Select({{3, 8}, {3, 4}});
  ExtrusionDrag(*s_, 12, -7, 0, kSymmetryNone, StitchType::Sphere);
  ExtrusionDrag(*s_, 0, 0, 0, kSymmetryNone, StitchType::Sphere);  // the pointer back on the press point
  for (int i = 0; i < g_.GridW; ++i) EXPECT_TRUE(ColumnUnchanged(i)) << i;
}

TEST_F(ExtrusionTest, SymmetryPartnersFollowTheDraggedPoint) {
  struct Partner {
    int column;
    float sx, sy;  // the partner is (sx * x, sy * y) of the dragged point
  };
  const struct {
    int mode;
    std::vector<Partner> partners;
  } cases[] = {
      {kSymmetryNone, {}},
      {kSymmetryMirror, {{12, -1, 1}}},
      {kSymmetryRotation, {{20, -1, -1}}},
      {kSymmetryFour, {{12, -1, 1}, {20, -1, -1}, {28, 1, -1}}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.mode);
    Init(0);
    Select({{4, 8}});
    ExtrusionDrag(*s_, 9, -5, 0, tc.mode, StitchType::Sphere);
    const TVector3f& p = s_->CP[4][8];
    std::vector<bool> moved(33, false);
    moved[4] = true;
    for (const Partner& q : tc.partners) {
      EXPECT_EQ(s_->CP[q.column][8].X, q.sx * p.X) << q.column;
      EXPECT_EQ(s_->CP[q.column][8].Y, q.sy * p.Y) << q.column;
      EXPECT_EQ(s_->CP[q.column][8].Z, s_->DP[q.column][8].Z) << q.column;
      ExpectDependentsFollow(q.column);
      moved[q.column] = true;
    }
    for (int i = 0; i < 32; ++i) {
      if (!moved[i]) {
        EXPECT_TRUE(ColumnUnchanged(i)) << i;
      }
    }
  }
}

TEST_F(ExtrusionTest, SelectedPartnerMovesOnlyByItsOwnDrag) {
  Select({{4, 8}, {12, 8}});
  ExtrusionDrag(*s_, 9, -5, 0, kSymmetryFour, StitchType::Sphere);
  for (int i : {4, 12}) {
    EXPECT_FLOAT_EQ(s_->CP[i][8].X, float(s_->DP[i][8].X - 9 * kLevel)) << i;
    EXPECT_FLOAT_EQ(s_->CP[i][8].Y, float(s_->DP[i][8].Y - 5 * kLevel)) << i;
  }
  // Both write their rotation and flip partners: 20, 28 from one and 28, 20 from the other.
  EXPECT_FALSE(ColumnUnchanged(20));
  EXPECT_FALSE(ColumnUnchanged(28));
}

TEST_F(ExtrusionTest, MovedCentreAndFarPoleLandOnTheAxis) {
  // A centre off the axis (as a file may give) is put on it once it is moved.
  for (int i = 0; i < g_.GridW; ++i) {
    s_->CP[i][0].X = 0.1f;
    s_->CP[i][32].X = 0.1f;
  }
  Select({{0, 0}});
  ExtrusionDrag(*s_, 7, -4, 0, kSymmetryMirror, StitchType::Sphere);
  for (int i = 0; i < g_.GridW; ++i) {
    EXPECT_EQ(s_->CP[i][0].X, 0) << i;
    EXPECT_EQ(s_->CP[i][0].Y, 0) << i;
    EXPECT_EQ(s_->CP[i][32].X, 0) << i;
    EXPECT_EQ(s_->CP[i][32].Y, 0) << i;
    EXPECT_EQ(s_->CP[i][0].Z, s_->DP[i][0].Z);
    for (int j = 1; j < 32; ++j) EXPECT_TRUE(SamePoint(s_->CP[i][j], s_->DP[i][j])) << i << "," << j;
  }
}

TEST_F(ExtrusionTest, SnappedDragLandsOnTheGrid) {
  Select({{2, 8}});
  ExtrusionDrag(*s_, 3, 1, 8, kSymmetryNone, StitchType::Sphere);
  for (float c : {s_->CP[2][8].X, s_->CP[2][8].Y}) {
    const double levels = c / kLevel;
    EXPECT_NEAR(levels, 8 * std::nearbyint(levels / 8), 1e-3) << c;
  }
  ExpectDependentsFollow(2);
}

TEST_F(ExtrusionTest, TransferChangeTurnsAndScalesTheTargetsOwnOffset) {
  // Source turned a quarter turn and halved; target off the source's position.
  s_->DP[5][8] = {0.5f, 0, 0};
  s_->CP[5][8] = {0, 0.25f, 0};
  s_->DP[5][24] = {0.4f, 0.2f, 0.7f};
  s_->CP[5][24] = {9, 9, 0.7f};
  TransferChange(*s_, 5, 8, 5, 24);
  EXPECT_NEAR(s_->CP[5][24].X, -0.1, 1e-7);
  EXPECT_NEAR(s_->CP[5][24].Y, 0.2, 1e-7);
  EXPECT_EQ(s_->CP[5][24].Z, 0.7f);
  // A source leaving the axis only turns the target.
  s_->DP[6][8] = {0, 0, 0};
  s_->CP[6][8] = {0.3f, 0.3f, 0};
  s_->DP[6][24] = {0.2f, 0, 0};
  TransferChange(*s_, 6, 8, 6, 24);
  EXPECT_NEAR(s_->CP[6][24].X, 0.2 * std::cos(std::numbers::pi / 4), 1e-7);
  EXPECT_NEAR(s_->CP[6][24].Y, 0.2 * std::sin(std::numbers::pi / 4), 1e-7);
}

TEST_F(ExtrusionTest, PickOfOverlappingHandlesKeepsTheOuterUnlessShift) {
  // Ring 4's column-0 handle on top of the outline's.
  s_->CP[0][4] = {float(kR), 0, s_->CP[0][4].Z};
  SyncSeams(*s_, StitchType::Sphere);
  CopyCPToDP(*s_);
  Select({{8, 8}});
  EXPECT_TRUE(Pick(0, 8, false));
  EXPECT_FALSE(s_->SP[0][4]);
  EXPECT_TRUE(s_->SP[0][8]);
  EXPECT_FALSE(s_->SP[8][8]);
  EXPECT_EQ(s_->Count, 1);

  Select({{8, 8}});
  EXPECT_TRUE(Pick(0, 8, true));
  EXPECT_TRUE(s_->SP[0][4]);
  EXPECT_TRUE(s_->SP[0][8]);
  EXPECT_TRUE(s_->SP[8][8]);
  EXPECT_EQ(s_->Count, 3);
}

TEST_F(ExtrusionTest, PickKeepsAGroupAndAMissClearsOnlyHandles) {
  Select({{4, 8}, {12, 8}});
  EXPECT_TRUE(Pick(4, 8, false));  // already selected: the group stays for a drag
  EXPECT_EQ(s_->Count, 2);
  EXPECT_FALSE(ExtrusionPick(*s_, 127 * kZoom, 60 * kZoom, true, kZoom, kPointer, 1, StitchType::Sphere));
  EXPECT_EQ(s_->Count, 2);  // shift on empty space changes nothing

  // At step 4, column 2 is no handle: a miss without shift leaves it selected.
  Select({{4, 8}, {2, 8}});
  EXPECT_FALSE(ExtrusionPick(*s_, 127 * kZoom, 60 * kZoom, false, kZoom, kPointer, 4, StitchType::Sphere));
  EXPECT_FALSE(s_->SP[4][8]);
  EXPECT_TRUE(s_->SP[2][8]);
  EXPECT_EQ(s_->Count, 1);
}

TEST_F(ExtrusionTest, CoarseStepOnThe64x16GridLeavesTheOutlineWithoutHandles) {
  Init(1);  // CapRows 6: at step 4 the handle rows are 0 and 4
  ExtrusionSelectAll(*s_, 4, StitchType::Sphere);
  EXPECT_EQ(s_->Count, 1 + 16);  // the centre once, ring 4 at columns 0, 4, ..., 60
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(s_->SP[i][4] != 0, i % 4 == 0) << i;
    EXPECT_FALSE(s_->SP[i][6]) << i;
  }
  // An outline point selected at step 1 is no handle at step 4, yet it is dragged.
  Select({{0, 6}});
  EXPECT_TRUE(Pick(8, 4, true, 4));
  EXPECT_TRUE(s_->SP[0][6]);
  ExtrusionDrag(*s_, 5, 0, 0, kSymmetryNone, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][6].X, 91 * kLevel, 1e-6);
  ExpectDependentsFollow(0);
}

TEST_F(ExtrusionTest, RangeSelectTakesTheHandlesInsideTheBand) {
  // The left half of the view is x > 0; at step 2 its outline handles are
  // columns 0, 2, 4, 6 and 26, 28, 30 (column 8 and 24 sit on the axis line X = 254).
  Select({{16, 8}});
  ExtrusionRangeSelect(*s_, 0, 0, 127 * kZoom - 1, 254 * kZoom, false, kZoom, 2, StitchType::Sphere);
  EXPECT_FALSE(s_->SP[16][8]);
  for (int i = 0; i < 32; ++i) {
    const bool inside = i % 2 == 0 && (i < 8 || i > 24);
    EXPECT_EQ(s_->SP[i][8] != 0, inside) << i;
    EXPECT_EQ(s_->SP[i][4] != 0, inside) << i;
    EXPECT_FALSE(s_->SP[i][3]) << i;
  }
  ExtrusionRangeSelect(*s_, 0, 0, 10, 10, true, kZoom, 2,
                       StitchType::Sphere);  // shift, empty band: adds nothing
  EXPECT_EQ(s_->Count, 7 * 4);
}

TEST_F(ExtrusionTest, RotateTurnsAboutTheCentroidAndTheWallFollows) {
  Select({{0, 8}, {16, 8}});  // (R, 0) and (-R, 0): centroid on the axis
  ExtrusionRotate(*s_, 90, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][8].X, 0, 1e-6);
  EXPECT_NEAR(s_->CP[0][8].Y, kR, 1e-6);
  EXPECT_NEAR(s_->CP[16][8].X, 0, 1e-6);
  EXPECT_NEAR(s_->CP[16][8].Y, -kR, 1e-6);
  ExpectDependentsFollow(0, 1e-7);
  ExpectDependentsFollow(16, 1e-7);
}

TEST_F(ExtrusionTest, AlignPutsTheSelectionOnOneLine) {
  Select({{2, 8}, {6, 8}, {4, 4}});
  const TVector3f gp = s_->GP;
  const float y4 = s_->CP[4][4].Y;
  ExtrusionAlign(*s_, true, StitchType::Sphere);
  for (int i : {2, 6}) EXPECT_EQ(s_->CP[i][8].X, gp.X) << i;
  EXPECT_EQ(s_->CP[4][4].X, gp.X);
  EXPECT_EQ(s_->CP[4][4].Y, y4);
  ExpectDependentsFollow(6);
}

TEST_F(ExtrusionTest, EqualIntervalsSpacesARunOverTheSeamOnItsChord) {
  Select({{30, 8}, {31, 8}, {0, 8}, {1, 8}, {2, 8}});
  const TVector3f a = s_->CP[30][8], b = s_->CP[2][8];
  ExtrusionEqualIntervals(*s_, StitchType::Sphere);
  EXPECT_TRUE(SamePoint(s_->CP[30][8], a));
  EXPECT_TRUE(SamePoint(s_->CP[2][8], b));
  const int cols[] = {31, 0, 1};
  for (int t = 1; t <= 3; ++t) {
    EXPECT_NEAR(s_->CP[cols[t - 1]][8].X, a.X + (b.X - a.X) * t / 4.0, 1e-6) << t;
    EXPECT_NEAR(s_->CP[cols[t - 1]][8].Y, a.Y + (b.Y - a.Y) * t / 4.0, 1e-6) << t;
  }
  EXPECT_TRUE(SamePoint(s_->CP[32][8], s_->CP[0][8]));
  ExpectDependentsFollow(0);
  ExpectDependentsFollow(31);

  // Two separate runs on one ring: nothing moves.
  Init(0);
  Select({{1, 8}, {2, 8}, {3, 8}, {6, 8}, {7, 8}, {8, 8}});
  ExtrusionEqualIntervals(*s_, StitchType::Sphere);
  for (int i = 0; i < g_.GridW; ++i) EXPECT_TRUE(ColumnUnchanged(i)) << i;
}

TEST_F(ExtrusionTest, EqualIntervalsTurnsAWholeEllipseIntoACircle) {
  for (int t = 0; t <= 32; ++t) {
    const double a = 2 * std::numbers::pi * t / 32;
    for (int j = 8; j <= 24; ++j) {  // a straight extrusion of the ellipse
      s_->CP[t][j].X = float(0.1 + 0.8 * std::cos(a));
      s_->CP[t][j].Y = float(-0.05 + 0.4 * std::sin(a));
    }
  }
  ClearSelection(s_->SP, g_);
  for (int t = 0; t < 32; ++t) s_->SP[t][8] = 1;
  SyncSeams(*s_, StitchType::Sphere);
  CopyCPToDP(*s_);
  const TVector3f gp = s_->GP;
  double f = 0;
  for (int t = 0; t < 32; ++t) f += std::hypot(s_->CP[t][8].X - gp.X, s_->CP[t][8].Y - gp.Y) / 32;
  ExtrusionEqualIntervals(*s_, StitchType::Sphere);
  for (int t = 0; t < 32; ++t) {
    const double a = 2 * std::numbers::pi * t / 32;
    EXPECT_NEAR(s_->CP[t][8].X, gp.X + f * std::cos(a), 1e-6) << t;
    EXPECT_NEAR(s_->CP[t][8].Y, gp.Y + f * std::sin(a), 1e-6) << t;
  }
  ExpectDependentsFollow(5);
}

TEST_F(ExtrusionTest, CommandsClampIntoTheUnitCube) {
  Select({{0, 8}});
  ExtrusionDrag(*s_, -100, 0, 0, kSymmetryMirror, StitchType::Sphere);
  EXPECT_EQ(s_->CP[0][8].X, 1.0f);
  EXPECT_EQ(s_->CP[16][8].X, -1.0f);
  EXPECT_EQ(s_->CP[0][20].X, 1.0f);
}

}  // namespace
}  // namespace tornex
