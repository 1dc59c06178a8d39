/*
 * Exercises the lathe operations that reshape a whole sculpt: twisting rows, flipping, the ball,
 * cap and cone presets, and the cap bevel. Each test starts from the cylinder fixture, runs an
 * operation on the grid in CP, and compares the result with an untouched copy bit by bit or with
 * radii and heights worked out by hand. Lengths are counted in levels of 1/127: the 33-row
 * cylinder has radius and half height 96, its caps are rows 0 to 8 and 24 to 32, and cap rows lie
 * 12 levels apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "editors/lathe.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

using testing::Cylinder;

constexpr double kLevel = 1.0 / 127.0;
constexpr double kR = 96.0 / 127.0;
constexpr double kPi = std::numbers::pi;

double Radius(const TVector3f& p) {
  return std::hypot(double(p.X), double(p.Y));
}

// Column i holds its GridH points next to each other in memory, so one memcmp covers it. Comparing
// bits is stricter than ==: 0.0f and -0.0f differ here.
bool SameGrid(const TSPCtrlState& a, const TControlPoints& b) {
  const GridSize g = GridOf(a);
  for (int i = 0; i < g.GridW; ++i)
    if (std::memcmp(a.CP[i], b[i], sizeof(TVector3f) * size_t(g.GridH)) != 0) return false;
  return true;
}

// Every ring point lies at its profile point's radius and height.
void ExpectCircularRings(const TSPCtrlState& s) {
  const GridSize g = GridOf(s);
  for (int j = 0; j < g.GridH; ++j)
    for (int i : {1, g.GridW / 3, g.GridW - 2}) {
      EXPECT_NEAR(Radius(s.CP[i][j]), Radius(s.CP[0][j]), 2e-6) << i << "," << j;
      EXPECT_EQ(s.CP[i][j].Z, s.CP[0][j].Z) << i << "," << j;
    }
}

TEST(TwistRowsTest, TurnsRowsProgressivelyAndTheRestRigidly) {
  auto s = Cylinder();
  auto before = Cylinder();
  TwistRows(*s, 24, 8, 60, StitchType::Sphere);  // the order of the rows does not matter
  auto turn = [&](int i, int j) {
    const TVector3f &p = s->CP[i][j], &q = before->CP[i][j];
    // remainder folds the difference into -180 to 180 degrees, so a point that crosses the jump of
    // atan2 at pi still shows its small turn.
    return std::remainder(std::atan2(p.Y, p.X) - std::atan2(q.Y, q.X), 2 * kPi) * 180 / kPi;
  };
  for (int j = 0; j <= 8; ++j)
    for (int i = 0; i < 33; ++i) ASSERT_EQ(std::memcmp(&s->CP[i][j], &before->CP[i][j], 12), 0) << j;
  // Rows 8 to 24 are 17 rows, and row j turns by (j - 8) * 60 / 17 degrees: about 3.5 for row 9.
  // Row 24 therefore stops at 16 steps, about 56.5 degrees, and the rows above it take that same
  // angle.
  EXPECT_NEAR(turn(0, 9), 60.0 / 17, 1e-4);
  EXPECT_NEAR(turn(5, 9), 60.0 / 17, 1e-4);
  EXPECT_NEAR(turn(0, 16), 8 * 60.0 / 17, 1e-4);
  for (int j : {24, 25, 31}) EXPECT_NEAR(turn(11, j), 960.0 / 17, 1e-4) << j;
  EXPECT_EQ(std::memcmp(&s->CP[32][20], &s->CP[0][20], 12), 0);  // seam kept
}

TEST(TwistRowsTest, RowsOutsideTheGridTwistNothing) {
  auto s = Cylinder();
  auto before = Cylinder();
  // Rows above a twisted range turn rigidly with its end, so a range wholly below the grid must be
  // told apart, or the whole sculpt would turn.
  TwistRows(*s, -5, -1, 60, StitchType::Sphere);
  EXPECT_TRUE(SameGrid(*s, before->CP));
  TwistRows(*s, 40, 50, 60, StitchType::Sphere);
  EXPECT_TRUE(SameGrid(*s, before->CP));
}

TEST(LatheFlipTest, TwiceRestoresTheGridExactly) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    auto s = Cylinder(ar);
    const GridSize g = GridOf(*s);
    TwistRows(*s, 0, g.GridH - 1, 37, StitchType::Sphere);  // make every point distinct
    s->CP[0][1].X = 0.25f;
    // The flip fills column 0 from the last column, so the two must agree before the reference
    // copy is taken.
    SyncSeams(*s, StitchType::Sphere);
    auto original = NewSculptState();
    std::memcpy(original->CP, s->CP, sizeof(TControlPoints));
    LatheFlip(*s, StitchType::Sphere);
    const int W = g.GridW, H = g.GridH;
    for (int j = 0; j < H; ++j) {  // upside down, profile on the negative side
      // Point (i, j) comes from (W - 1 - i, H - 1 - j) with X and Z negated and Y kept, which is a
      // half turn about the Y axis.
      EXPECT_EQ(s->CP[0][j].X, -original->CP[W - 1][H - 1 - j].X);
      EXPECT_EQ(s->CP[0][j].Z, -original->CP[W - 1][H - 1 - j].Z);
    }
    EXPECT_EQ(s->CP[3][2].Y, original->CP[W - 4][H - 3].Y);
    LatheFlip(*s, StitchType::Sphere);
    EXPECT_TRUE(SameGrid(*s, original->CP)) << ar;
  }
}

TEST(LatheBallShapeTest, BallIsASphereOfTheRimRadius) {
  auto s = Cylinder();
  s->SP[0][5] = 1;
  SyncSeams(*s, StitchType::Sphere);
  LatheBallShape(*s, 0, StitchType::Sphere);
  EXPECT_NEAR(s->CP[0][16].X, kR, 1e-6);
  EXPECT_NEAR(s->CP[0][16].Z, 0, 1e-6);
  EXPECT_NEAR(s->CP[0][0].Z, -kR, 1e-6);
  EXPECT_NEAR(s->CP[0][32].Z, kR, 1e-6);
  EXPECT_NEAR(Radius(s->CP[0][32]), 0, 1e-6);
  // Rows are spread evenly by angle from pole to pole: row j lies at pi * j / 32, so row 8 is at
  // 45 degrees.
  EXPECT_NEAR(s->CP[0][8].X, kR * std::sin(kPi / 4), 1e-6);
  EXPECT_NEAR(s->CP[0][8].Z, -kR * std::cos(kPi / 4), 1e-6);
  EXPECT_EQ(s->Count, 0);
  ExpectCircularRings(*s);
}

TEST(LatheBallShapeTest, CapHasAFlatBaseAndAHalfSphere) {
  auto s = Cylinder();
  LatheBallShape(*s, 1, StitchType::Sphere);
  for (int j = 0; j < 8; ++j) EXPECT_EQ(s->CP[0][j].Z, 0.0f) << j;
  EXPECT_NEAR(s->CP[0][8].Z, 0, 1e-9);  // the rim, where the half sphere starts
  EXPECT_NEAR(s->CP[0][8].X, kR, 1e-6);
  EXPECT_NEAR(s->CP[0][3].X, 36 * kLevel, 1e-6);  // the base keeps its radii
  // Rows 8 to 32 climb the quarter circle in 24 steps. Row 20 is 12 steps up, at pi / 2 + pi / 4
  // from the lower pole.
  EXPECT_NEAR(s->CP[0][20].X, kR * std::sin(3 * kPi / 4), 1e-6);
  EXPECT_NEAR(s->CP[0][20].Z, kR * std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(s->CP[0][32].Z, kR, 1e-6);
  EXPECT_EQ(s->Count, 0);
  ExpectCircularRings(*s);
}

TEST(LatheBallShapeTest, ConeRisesFromBaseAtMinusOneToApexAtOne) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    auto s = Cylinder(ar);
    const GridSize g = GridOf(*s);
    LatheBallShape(*s, 2, StitchType::Sphere);
    for (int j = 0; j <= g.CapRows; ++j) EXPECT_EQ(s->CP[0][j].Z, -1.0f) << ar << " " << j;
    const TVector3f apex = s->CP[0][g.GridH - 1];
    EXPECT_EQ(apex.X, 0.0f);
    EXPECT_EQ(apex.Y, 0.0f);
    EXPECT_EQ(apex.Z, 1.0f);
    EXPECT_NEAR(s->CP[0][g.CapRows].X, kR, 1e-6);
    ExpectCircularRings(*s);
  }
  auto s = Cylinder();
  LatheBallShape(*s, 2, StitchType::Sphere);
  EXPECT_NEAR(s->CP[0][20].X, kR / 2, 1e-6);  // halfway up: half the radius at height 0
  EXPECT_NEAR(s->CP[0][20].Z, 0, 1e-6);
}

TEST(LatheBallShapeTest, UnknownKindChangesNothing) {
  auto s = Cylinder();
  auto before = Cylinder();
  LatheBallShape(*s, 3, StitchType::Sphere);
  EXPECT_TRUE(SameGrid(*s, before->CP));
}

TEST(LatheBevelTest, ChamfersBothCapCorners) {
  auto s = Cylinder();
  s->SP[0][20] = 1;
  SyncSeams(*s, StitchType::Sphere);
  LatheBevel(*s, StitchType::Sphere);
  // The corner moves about 3.5 levels both towards the axis and towards the middle height, so row
  // 8 goes from radius 96 to about 92.5 while row 7 keeps its 84.
  const double in = (1 - 1 / std::sqrt(2.0)) * 12 * kLevel;
  EXPECT_NEAR(s->CP[0][8].X, kR - in, 1e-6);
  EXPECT_NEAR(s->CP[0][8].Z, -kR + in, 1e-6);
  EXPECT_NEAR(s->CP[0][24].X, kR - in, 1e-6);
  EXPECT_NEAR(s->CP[0][24].Z, kR - in, 1e-6);
  EXPECT_NEAR(s->CP[0][16].X, kR, 1e-6);  // the rest stays
  EXPECT_NEAR(s->CP[0][7].X, 84 * kLevel, 1e-6);
  EXPECT_EQ(s->Count, 0);
  ExpectCircularRings(*s);
}

}  // namespace
}  // namespace tornex
