#include "editors/bend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>

#include "editors/profile_builds.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

constexpr double kLevel = 1.0 / 127.0;
constexpr int kZoom = 2, kPointer = 3;
constexpr double kSqrtHalf = std::numbers::sqrt2 / 2;

double Dist(const TVector3f& p, double x, double y, double z) {
  return std::sqrt((p.X - x) * (p.X - x) + (p.Y - y) * (p.Y - y) + (p.Z - z) * (p.Z - z));
}

// The initial cylinder with seams synced and DP equal to CP, as the window
// leaves it after every completed change; A is column 0, B column HalfW.
class BendTest : public ::testing::Test {
 protected:
  void SetUp() override { Init(0); }
  void Init(int ar) {
    s_ = testing::Cylinder(ar);
    g_ = GridOf(*s_);
    cols_ = ResetBendColumns(g_);
  }
  // Selects exactly the given (column, row) points and takes DP from CP.
  void Select(std::initializer_list<std::pair<int, int>> points) {
    ClearSelection(s_->SP, g_);
    for (auto [c, j] : points) s_->SP[c][j] = 1;
    SyncSeams(*s_, StitchType::Sphere);
    CopyCPToDP(*s_);
  }
  bool RowEquals(int j, const TControlPoints& other) const {
    for (int i = 0; i < g_.GridW; ++i)
      if (std::memcmp(&s_->CP[i][j], &other[i][j], sizeof(TVector3f)) != 0) return false;
    return true;
  }
  bool Pick(int column, int row, bool shift = false, int pointer = kPointer) {
    const ViewPoint v = BendViewPoint(*s_, column, row, kZoom);
    return BendPick(*s_, cols_, v.X, v.Y, shift, kZoom, pointer, 1, StitchType::Sphere);
  }
  std::unique_ptr<TSPCtrlState> s_;
  GridSize g_{};
  BendColumns cols_{};
};

TEST_F(BendTest, ViewMirrorsXAndShowsZDownward) {
  EXPECT_EQ(cols_, (BendColumns{0, 16}));
  EXPECT_EQ(BendViewPoint(*s_, 0, 16, kZoom), (ViewPoint{62, 254}));    // A at x = 96/127
  EXPECT_EQ(BendViewPoint(*s_, 16, 16, kZoom), (ViewPoint{446, 254}));  // B at x = -96/127
  EXPECT_EQ(BendViewPoint(*s_, 0, 0, kZoom), (ViewPoint{254, 62}));     // first pole, z = -96/127
}

TEST_F(BendTest, DragOfARowBendsOnlyItsRing) {
  ASSERT_TRUE(Pick(0, 16));
  BendDrag(*s_, cols_, -4, 0, 0, 1, StitchType::Sphere);
  BendDrag(*s_, cols_, -10, 0, 0, 1, StitchType::Sphere);  // the total offset since the press, not added up
  EXPECT_NEAR(s_->CP[0][16].X, 106 * kLevel, 1e-6);
  EXPECT_EQ(s_->CP[0][16].Z, 0.0f);
  // A circle of radius 101/127 about (5/127, 0, 0), upright in the X-Y plane,
  // every point at its old angle about the old centre.
  for (int t = 0; t < g_.GridW; ++t) {
    const TVector3f& p = s_->CP[t][16];
    const TVector3f& d = s_->DP[t][16];
    EXPECT_NEAR(Dist(p, 5 * kLevel, 0, 0), 101 * kLevel, 1e-6) << t;
    EXPECT_NEAR(p.Z, 0, 1e-6) << t;
    EXPECT_NEAR(p.X, 5 * kLevel + d.X * 101.0 / 96.0, 1e-6) << t;
    EXPECT_NEAR(p.Y, d.Y * 101.0 / 96.0, 1e-6) << t;
  }
  EXPECT_NEAR(s_->CP[16][16].X, -96 * kLevel, 1e-6);  // B stays
  EXPECT_TRUE(RowEquals(15, s_->DP));
  EXPECT_TRUE(RowEquals(17, s_->DP));
}

TEST_F(BendTest, OppositeZMovesTiltTheRingWithItsDiameter) {
  Select({{0, 16}, {16, 16}});
  s_->CP[0][16].Z = static_cast<float>(20 * kLevel);
  s_->CP[16][16].Z = static_cast<float>(-20 * kLevel);
  BendRebuildRings(*s_, cols_, StitchType::Sphere);
  const double phi = std::atan2(20.0, 96.0), rho = std::hypot(96.0, 20.0) * kLevel;
  for (int t = 0; t < g_.GridW - 1; ++t) {
    const TVector3f& p = s_->CP[t][16];
    const TVector3f& d = s_->DP[t][16];
    // In the plane of the new diameter and the Y axis, at the scaled old place.
    const double u = d.X * rho / (96 * kLevel);
    EXPECT_NEAR(p.X, std::cos(phi) * u, 1e-6) << t;
    EXPECT_NEAR(p.Z, std::sin(phi) * u, 1e-6) << t;
    EXPECT_NEAR(p.Y, d.Y * rho / (96 * kLevel), 1e-6) << t;
  }
  EXPECT_NEAR(s_->CP[0][16].Z, 20 * kLevel, 1e-6);
  EXPECT_NEAR(s_->CP[16][16].Z, -20 * kLevel, 1e-6);
}

TEST_F(BendTest, DegenerateRingBecomesACircleWhenPulledApart) {
  for (int t = 0; t < g_.GridW; ++t) s_->CP[t][12] = {0.1f, 0.0f, 0.2f};
  Select({{0, 12}});
  BendDrag(*s_, cols_, -10, 0, 0, 1, StitchType::Sphere);
  // A = (0.1 + 10/127, 0, 0.2), B = (0.1, 0, 0.2): the circle on that diameter,
  // column t at angle 2 pi t / N.
  const double rho = 5 * kLevel, kx = 0.1 + rho;
  for (int t = 0; t < g_.GridW - 1; ++t) {
    const double theta = 2 * std::numbers::pi * t / (g_.GridW - 1);
    EXPECT_NEAR(s_->CP[t][12].X, kx + rho * std::cos(theta), 1e-6) << t;
    EXPECT_NEAR(s_->CP[t][12].Y, rho * std::sin(theta), 1e-6) << t;
    EXPECT_NEAR(s_->CP[t][12].Z, 0.2, 1e-6) << t;
  }
}

TEST_F(BendTest, DragWithGridSnapsAndAtCoarseStepMovesHandleRowsOnly) {
  Select({{0, 16}});
  BendDrag(*s_, cols_, -5, 3, 8, 1, StitchType::Sphere);  // x 101/127 -> 104/127, z -3/127 -> 0
  EXPECT_NEAR(s_->CP[0][16].X, 104 * kLevel, 1e-6);
  EXPECT_NEAR(s_->CP[0][16].Z, 0, 1e-6);

  Init(0);
  BendSelectAll(*s_, cols_, 1, StitchType::Sphere);
  BendDrag(*s_, cols_, 0, -6, 0, 4, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][8].Z, s_->DP[0][8].Z + 6 * kLevel, 1e-6);
  EXPECT_NEAR(s_->CP[16][8].Z, s_->DP[16][8].Z + 6 * kLevel, 1e-6);
  for (int j : {5, 6, 7, 9}) EXPECT_NEAR(s_->CP[0][j].Z, s_->DP[0][j].Z, 1e-6) << j;
}

TEST_F(BendTest, PickTriesColumnAFirstAndTheLowestHitDecides) {
  // Curves crossing in row 10: B on top of A. The pick takes A.
  s_->CP[16][10] = s_->CP[0][10];
  CopyCPToDP(*s_);
  ASSERT_TRUE(Pick(0, 10));
  EXPECT_TRUE(s_->SP[0][10]);
  EXPECT_FALSE(s_->SP[16][10]);
  EXPECT_EQ(s_->Count, 1);

  // With a large pointer rows 15 .. 17 of A (24 pixels apart) are all hit;
  // the lowest (15) was not selected, so it ends up alone.
  Select({{0, 16}, {16, 3}});
  ASSERT_TRUE(Pick(0, 16, false, 24));
  EXPECT_EQ(s_->Count, 1);
  EXPECT_TRUE(s_->SP[0][15]);
  // The lowest hit already selected: every hit is added and nothing is cleared.
  Select({{0, 15}, {16, 3}});
  ASSERT_TRUE(Pick(0, 16, false, 24));
  EXPECT_TRUE(s_->SP[0][15] && s_->SP[0][16] && s_->SP[0][17] && s_->SP[16][3]);
  EXPECT_EQ(s_->Count, 4);
}

TEST_F(BendTest, PickOnEmptySpaceClearsUnlessShift) {
  Select({{0, 10}, {16, 20}});
  EXPECT_FALSE(BendPick(*s_, cols_, 254, 254, true, kZoom, kPointer, 1, StitchType::Sphere));
  EXPECT_EQ(s_->Count, 2);
  EXPECT_FALSE(BendPick(*s_, cols_, 254, 254, false, kZoom, kPointer, 1, StitchType::Sphere));
  EXPECT_EQ(s_->Count, 0);
}

TEST_F(BendTest, RangeSelectAndSelectAllTakeHandlesOfBothCurves) {
  // The left half of the view holds curve A (x > 0) and the first pole's
  // column; rows 12 .. 20 of A lie between z = -48/127 and 48/127.
  BendRangeSelect(*s_, cols_, 0, ViewPos(-48 * kLevel, kZoom), 200, ViewPos(48 * kLevel, kZoom), false, kZoom,
                  1, StitchType::Sphere);
  EXPECT_EQ(s_->Count, 9);
  for (int j = 12; j <= 20; ++j) EXPECT_TRUE(s_->SP[0][j]) << j;
  EXPECT_FALSE(s_->SP[16][16]);
  // Shift adds B's row 16.
  const ViewPoint b = BendViewPoint(*s_, 16, 16, kZoom);
  BendRangeSelect(*s_, cols_, b.X, b.Y, b.X, b.Y, true, kZoom, 1, StitchType::Sphere);
  EXPECT_EQ(s_->Count, 10);

  BendSelectAll(*s_, cols_, 4, StitchType::Sphere);  // rows 0, 4, ..., 32 in both curves; each pole once
  EXPECT_EQ(s_->Count, 2 + 7 * 2);
  EXPECT_TRUE(s_->SP[16][28] && s_->SP[0][28]);
  EXPECT_FALSE(s_->SP[0][2]);
}

TEST_F(BendTest, RotateTurnsAboutTheCentroidInTheXZPlane) {
  Select({{0, 14}, {0, 18}});  // at z = -24/127 and +24/127
  BendRotate(*s_, cols_, 90, StitchType::Sphere);
  // (x, z) about (96/127, 0) by +90 degrees: the vertical pair lies flat.
  EXPECT_NEAR(s_->CP[0][14].X, 120 * kLevel, 1e-6);
  EXPECT_NEAR(s_->CP[0][14].Z, 0, 1e-6);
  EXPECT_NEAR(s_->CP[0][18].X, 72 * kLevel, 1e-6);
  EXPECT_NEAR(s_->CP[0][18].Z, 0, 1e-6);
  // Their rings follow into the new frames.
  const TVector3f& a = s_->CP[0][14];
  const TVector3f& b = s_->CP[16][14];
  EXPECT_NEAR(s_->CP[8][14].X, (double(a.X) + b.X) / 2, 1e-6);
  EXPECT_NEAR(s_->CP[8][14].Z, (double(a.Z) + b.Z) / 2, 1e-6);
}

TEST_F(BendTest, AlignWorksPerCurveAndPairsOnePointEach) {
  // A and B of row 10 only: both go to the mean x and the diameter stands vertical.
  Select({{0, 10}});
  BendDrag(*s_, cols_, 0, 30, 0, 1, StitchType::Sphere);  // A up to z = -102/127, B stays at -72/127
  Select({{0, 10}, {16, 10}});
  BendAlign(*s_, cols_, true, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][10].X, 0, 1e-6);
  EXPECT_NEAR(s_->CP[16][10].X, 0, 1e-6);
  EXPECT_NEAR(s_->CP[0][10].Z, -102 * kLevel, 1e-6);
  // The ring turned with its diameter: its widest point sits on the axis of the band.
  EXPECT_NEAR(s_->CP[8][10].X, 0, 1e-6);
  EXPECT_NEAR(s_->CP[8][10].Z, -87 * kLevel, 1e-6);

  // Two points of A and one of B in another row: A is aligned on its own, B stays.
  Init(0);
  Select({{0, 10}, {0, 14}, {16, 20}});
  const float bz = s_->CP[16][20].Z;
  const double mean = (double(s_->CP[0][10].Z) + s_->CP[0][14].Z) / 2;
  BendAlign(*s_, cols_, false, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][10].Z, mean, 1e-6);
  EXPECT_NEAR(s_->CP[0][14].Z, mean, 1e-6);
  EXPECT_EQ(s_->CP[16][20].Z, bz);
}

TEST_F(BendTest, EqualIntervalsSpacesEachCurveByCount) {
  Select({{0, 2}, {0, 3}, {0, 9}, {0, 10}, {16, 4}, {16, 5}});
  const TVector3f a = s_->CP[0][2], e = s_->CP[0][10];
  const TControlPoints& dp = s_->DP;
  BendEqualIntervals(*s_, cols_, StitchType::Sphere);
  for (auto [row, t] : {std::pair{3, 1.0 / 3}, std::pair{9, 2.0 / 3}}) {
    EXPECT_NEAR(s_->CP[0][row].X, a.X + t * (e.X - a.X), 1e-6) << row;
    EXPECT_NEAR(s_->CP[0][row].Z, a.Z + t * (e.Z - a.Z), 1e-6) << row;
  }
  // Curve B has two selected rows only: left alone.
  EXPECT_NEAR(s_->CP[16][5].X, dp[16][5].X, 1e-6);
  EXPECT_NEAR(s_->CP[16][5].Z, dp[16][5].Z, 1e-6);
}

TEST_F(BendTest, SameWidthGivesTheRowsTheirMeanWidth) {
  const float z5 = s_->CP[0][5].Z, z6 = s_->CP[0][6].Z;
  s_->CP[0][5] = {0.3f, 0, z5};
  s_->CP[16][5] = {-0.1f, 0, z5};  // width 0.4 about x = 0.1
  s_->CP[0][6] = {0.3f, 0, z6};
  s_->CP[16][6] = {-0.3f, 0, z6};   // width 0.6 about x = 0
  BuildBendFromCurves(s_->CP, g_);  // rings on the new diameters
  const TVector3f a7 = s_->CP[0][7];
  Select({{0, 5}, {16, 5}, {0, 6}, {16, 6}, {0, 7}});  // row 7 in A only: ignored
  BendSameWidth(*s_, cols_, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][5].X, 0.35, 1e-6);
  EXPECT_NEAR(s_->CP[16][5].X, -0.15, 1e-6);
  EXPECT_NEAR(s_->CP[0][6].X, 0.25, 1e-6);
  EXPECT_NEAR(s_->CP[16][6].X, -0.25, 1e-6);
  EXPECT_NEAR(s_->CP[0][7].X, a7.X, 1e-6);
  EXPECT_NEAR(Dist(s_->CP[8][5], 0.1, 0, z5), 0.25, 1e-6);  // the ring took the new width

  // One row in both curves is not enough.
  Select({{0, 5}, {16, 5}});
  BendSameWidth(*s_, cols_, StitchType::Sphere);
  EXPECT_NEAR(s_->CP[0][5].X, 0.35, 1e-6);
}

// Column c of ring j should lie at K + sigma (p, q) with (p, q) on the square
// of circumradius rho, in the ring's upright X-Y plane.
struct PolygonCase {
  int ar;
  bool fromVertex;
  int column;
  double p, q;  // in units of rho
};

TEST_F(BendTest, PolygonMakesEveryRingASquareInItsPlane) {
  const PolygonCase cases[] = {
      {0, true, 0, 1, 0},
      {0, true, 8, 0, 1},
      {0, true, 16, -1, 0},
      {0, true, 4, 0.5, 0.5},
      {0, true, 24, 0, -1},
      // Turned by 45 degrees, mirrored through the centre, walked from column 16.
      {0, false, 16, -kSqrtHalf, -kSqrtHalf},
      {0, false, 24, kSqrtHalf, -kSqrtHalf},
      {0, false, 0, kSqrtHalf, kSqrtHalf},
      // N = 16: the walk from column 16 starts at column 0.
      {4, false, 0, -kSqrtHalf, -kSqrtHalf},
      {4, false, 4, kSqrtHalf, -kSqrtHalf},
  };
  for (const PolygonCase& c : cases) {
    Init(c.ar);
    const int j = g_.HalfH;  // a wall row: K = (0, 0, 0), rho = 96/127
    const TVector3f a = s_->CP[0][j];
    BendPolygon(*s_, cols_, 4, c.fromVertex, StitchType::Sphere);
    const double rho = 96 * kLevel;
    const TVector3f& p = s_->CP[c.column][j];
    EXPECT_NEAR(p.X, c.p * rho, 1e-6) << c.ar << c.fromVertex << " column " << c.column;
    EXPECT_NEAR(p.Y, c.q * rho, 1e-6) << c.ar << c.fromVertex << " column " << c.column;
    EXPECT_NEAR(p.Z, a.Z, 1e-6);
    EXPECT_EQ(std::memcmp(&s_->CP[g_.GridW - 1][j], &s_->CP[0][j], sizeof(TVector3f)), 0);
    if (c.fromVertex) {
      EXPECT_NEAR(s_->CP[0][j].X, a.X, 1e-6);  // A on a corner
    }
  }
}

TEST_F(BendTest, PolygonRingsKeepTheirOwnFrame) {
  // A tilted cap row: the square lies in the plane of its diameter and Y.
  s_->CP[0][3].Z = static_cast<float>(s_->CP[0][3].Z + 20 * kLevel);
  const TVector3f a = s_->CP[0][3], b = s_->CP[16][3];
  const double kx = (double(a.X) + b.X) / 2, ky = (double(a.Y) + b.Y) / 2, kz = (double(a.Z) + b.Z) / 2;
  const double rho = Dist(a, kx, ky, kz), phi = std::atan2(a.Z - kz, a.X - kx);
  BendPolygon(*s_, cols_, 4, true, StitchType::Sphere);
  struct Corner {
    int column;
    double p, q;
  };
  for (const Corner& c : {Corner{0, 1, 0}, Corner{4, 0.5, 0.5}, Corner{8, 0, 1}, Corner{16, -1, 0}}) {
    const TVector3f& v = s_->CP[c.column][3];
    EXPECT_NEAR(v.X, kx + std::cos(phi) * c.p * rho, 1e-6) << c.column;
    EXPECT_NEAR(v.Y, ky + c.q * rho, 1e-6) << c.column;
    EXPECT_NEAR(v.Z, kz + std::sin(phi) * c.p * rho, 1e-6) << c.column;
  }
  EXPECT_NEAR(s_->CP[16][3].X, b.X, 1e-6);  // B lands on the opposite corner
  EXPECT_NEAR(s_->CP[16][3].Z, b.Z, 1e-6);
}

TEST_F(BendTest, StaleColumnPairNeverLeavesTheGrid) {
  Init(6);  // 5 x 257: B is column 2
  EXPECT_EQ(UsableBendColumns({0, 16}, g_), (BendColumns{0, 2}));
  EXPECT_EQ(UsableBendColumns({0, 3}, g_), (BendColumns{0, 3}));
  BendSelectAll(*s_, BendColumns{0, 16}, 1, StitchType::Sphere);
  EXPECT_TRUE(s_->SP[2][100]);
  EXPECT_EQ(s_->Count, 2 + 255 * 2);
}

}  // namespace
}  // namespace tornex
