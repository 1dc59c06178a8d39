/*
 * Runs the polygon, optimize and cushion commands on a cylinder grid and compares the result with
 * positions worked out here in closed form. The usual start is a grid with CP equal to the
 * reference DP, so after a command DP still shows what was there before. Tests that first reshape
 * CP by hand sync the seams and copy CP to DP before the call, in that order. The helpers
 * PolygonSideCount, SegmentsCross and FitParabola are tested on plain numbers, without a grid.
 */
#include "editors/extrusion_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "sculpt_fixture.h"

namespace tornex {
namespace {

using testing::Cylinder;

// The cylinder's radius, 96 levels of 1/127 each, about 0.756. It is also the half height, so the
// flat caps lie at z = -kR and +kR.
constexpr double kR = 96.0 / 127.0;
constexpr double kPi = std::numbers::pi;

double Radius(const TVector3f& p) {
  return std::hypot(double(p.X), double(p.Y));
}

// The top cap and the wall of every column follow its section in x and y.
void ExpectStraightExtrusion(const TSPCtrlState& s) {
  const GridSize g = GridOf(s);
  // Row C is the outline, where the bottom cap meets the wall. With 33 rows and C = 8, the section
  // is rows 0 to 8, the wall 9 to 23 and the top cap 24 to 32, where row 32 - r answers to row r.
  const int C = g.CapRows, last = g.GridH - 1;
  for (int i = 0; i < g.GridW; ++i) {
    for (int r = 0; r <= C; ++r) {
      EXPECT_NEAR(s.CP[i][last - r].X, s.CP[i][r].X, 1e-6) << i << "," << r;
      EXPECT_NEAR(s.CP[i][last - r].Y, s.CP[i][r].Y, 1e-6) << i << "," << r;
    }
    for (int j = C + 1; j < last - C; ++j) {
      EXPECT_NEAR(s.CP[i][j].X, s.CP[i][C].X, 1e-6) << i << "," << j;
      EXPECT_NEAR(s.CP[i][j].Y, s.CP[i][C].Y, 1e-6) << i << "," << j;
    }
  }
}

TEST(PolygonSideTableTest, EveryPolygonCoversTheRingOnce) {
  // Small rings matter here: with N = 4 and eight sides there are fewer points than sides, so some
  // sides must get none while the sum still comes to 4.
  for (int N = 4; N <= 256; N *= 2)
    for (int sides = 3; sides <= 8; ++sides) {
      int sum = 0;
      for (int k = 0; k < sides; ++k) sum += PolygonSideCount(N, sides, k);
      EXPECT_EQ(sum, N) << N << " " << sides;
      for (int k = sides; k < 8; ++k) EXPECT_EQ(PolygonSideCount(N, sides, k), 0);
    }
  // Fixed values pin the uneven split: 64 / 7 is about 9.1, yet side 1 holds 12 points, and 256 /
  // 5 is 51.2, yet side 2 holds 48.
  EXPECT_EQ(PolygonSideCount(64, 7, 1), 12);
  EXPECT_EQ(PolygonSideCount(256, 5, 2), 48);
  EXPECT_EQ(PolygonSideCount(32, 9, 0), 0);
}

TEST(ExtrusionPolygonTest, PillarFromVertexPutsColumnsZeroEightSixteenOnTheCorners) {
  auto s = Cylinder(0);
  ExtrusionPolygon(*s, 4, true, StitchType::Sphere);
  // Ring 0 is the centre and has no corners, so the rings start at 1. Ring r has its corners at
  // r/8 of the outline radius.
  for (int r = 1; r <= 8; ++r) {
    const double rr = r * kR / 8;
    const double corner[4][2] = {{rr, 0}, {0, rr}, {-rr, 0}, {0, -rr}};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(s->CP[8 * k][r].X, corner[k][0], 1e-6) << r << " " << k;
      EXPECT_NEAR(s->CP[8 * k][r].Y, corner[k][1], 1e-6) << r << " " << k;
    }
    for (int v = 1; v < 8; ++v) {
      // Columns 0 to 8 divide the first side evenly: at v = 2 the point is (0.75 rr, 0.25 rr).
      EXPECT_NEAR(s->CP[v][r].X, rr * (8 - v) / 8, 1e-6) << r << " " << v;
      EXPECT_NEAR(s->CP[v][r].Y, rr * v / 8, 1e-6) << r << " " << v;
    }
    // Compared exactly, because the command may move points in x and y only.
    EXPECT_EQ(s->CP[5][r].Z, s->DP[5][r].Z);
  }
  ExpectStraightExtrusion(*s);
}

TEST(ExtrusionPolygonTest, PillarWithoutVertexHasItsCornersAtTheDiagonals) {
  auto s = Cylinder(0);
  ExtrusionPolygon(*s, 4, false, StitchType::Sphere);
  for (int r = 1; r <= 8; ++r) {
    const double d = r * kR / 8 / std::sqrt(2.0);
    // Column 16 starts the walk on the 225 degree corner.
    const struct {
      int column;
      double x, y;
    } corners[] = {{16, -d, -d}, {24, d, -d}, {0, d, d}, {8, -d, d}};
    for (const auto& c : corners) {
      EXPECT_NEAR(s->CP[c.column][r].X, c.x, 1e-6) << r << " " << c.column;
      EXPECT_NEAR(s->CP[c.column][r].Y, c.y, 1e-6) << r << " " << c.column;
    }
    EXPECT_NEAR(s->CP[20][r].X, 0, 1e-6) << r;  // half way along the bottom side
  }
  ExpectStraightExtrusion(*s);
}

TEST(ExtrusionPolygonTest, PrismPutsTwelveEightAndTwelvePointsOnItsSides) {
  auto s = Cylinder(0);
  ExtrusionPolygon(*s, 3, true, StitchType::Sphere);
  const double h = kR;
  auto corner = [&](int k) {
    const double a = 2 * kPi * k / 3;
    // corner(3) is a full turn and so equals corner(0) up to rounding, which lets the last side
    // use k + 1 without wrapping.
    return std::pair{h * std::cos(a), h * std::sin(a)};
  };
  // Side k runs over columns [first, first + count); each column lies on the
  // segment between the side's corners, the first exactly on the corner.
  const int first[] = {0, 12, 20}, count[] = {12, 8, 12};
  for (int k = 0; k < 3; ++k) {
    const auto [x0, y0] = corner(k);
    const auto [x1, y1] = corner(k + 1);
    for (int v = 0; v < count[k]; ++v) {
      const TVector3f& p = s->CP[first[k] + v][8];
      // Points are spaced evenly along the side, not by angle. On side 1, v = 4 of 8 is column 16,
      // the middle of the side at x = -h/2, y = 0.
      EXPECT_NEAR(p.X, x0 + (x1 - x0) * v / count[k], 1e-6) << k << " " << v;
      EXPECT_NEAR(p.Y, y0 + (y1 - y0) * v / count[k], 1e-6) << k << " " << v;
    }
  }
}

TEST(ExtrusionPolygonTest, OctagonOnFourRingPointsUsesCornersOneThreeFiveSeven) {
  auto s = Cylinder(6);  // 5 x 257: four points per ring
  ExtrusionPolygon(*s, 8, true, StitchType::Sphere);
  for (int r = 1; r <= 8; ++r) {
    const double h = r * kR / 8;
    for (int c = 0; c < 4; ++c) {
      // Columns 0 to 3 sit at 45, 135, 225 and 315 degrees, so every other corner of the octagon
      // is skipped and a square remains.
      const double a = 2 * kPi * (2 * c + 1) / 8;
      EXPECT_NEAR(s->CP[c][r].X, h * std::cos(a), 1e-6) << r << " " << c;
      EXPECT_NEAR(s->CP[c][r].Y, h * std::sin(a), 1e-6) << r << " " << c;
    }
  }
  ExpectStraightExtrusion(*s);
}

TEST(ExtrusionPolygonTest, CornersBeyondTheCubeAreCutOffAndBadCountsDoNothing) {
  auto big = Cylinder(0);
  // Column 32 repeats column 0 and is scaled along with it. Rows 8 to 24 take in both rims and the
  // wall, so the enlarged shape is still a straight extrusion.
  for (int t = 0; t <= 32; ++t)
    for (int j = 8; j <= 24; ++j) {
      big->CP[t][j].X *= 1.5f;
      big->CP[t][j].Y *= 1.5f;
    }
  ExtrusionPolygon(*big, 4, true, StitchType::Sphere);  // h = 1.134: the corners on the axes are cut at 1
  EXPECT_EQ(big->CP[0][8].X, 1.0f);
  EXPECT_EQ(big->CP[8][8].Y, 1.0f);
  // Row 20 lies on the wall, so the cut made on the outline has to reach the dependent rows too.
  EXPECT_EQ(big->CP[0][20].X, 1.0f);

  auto same = Cylinder(0);
  ExtrusionPolygon(*same, 9, true, StitchType::Sphere);
  ExtrusionPolygon(*same, 2, false, StitchType::Sphere);
  // The 12 bytes are the three floats of a point. Comparing bits means that even a zero changing
  // its sign would fail.
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) ASSERT_EQ(std::memcmp(&same->CP[i][j], &same->DP[i][j], 12), 0);
}

TEST(ExtrusionPolygonTest, WallFollowsEvenWhenTheReferenceWasNeverTaken) {
  // A grid just read by a batch tool: DP still zero.
  auto s = Cylinder(0);
  std::memset(s->DP, 0, sizeof s->DP);
  ExtrusionPolygon(*s, 6, true, StitchType::Sphere);
  // Column 0 is a corner of the hexagon, so its radius is the full kR; a point in the middle of a
  // side would be nearer the axis. Row 16 is on the wall, which must get its position without help
  // from DP.
  EXPECT_NEAR(Radius(s->CP[0][16]), kR, 1e-6);
  ExpectStraightExtrusion(*s);
}

TEST(SegmentsCrossTest, OnlyProperCrossingsCount) {
  const struct {
    SectionPoint p0, p1, q0, q1;
    bool cross;
  } cases[] = {
      {{0, 0}, {1, 1}, {0, 1}, {1, 0}, true},   {{0, 0}, {1, 1}, {0.5, 0.5}, {1, 0}, false},  // touching
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false},   // collinear overlap
      {{0, 0}, {1, 0}, {2, 1}, {2, -1}, false},  // apart
      {{0, 0}, {1, 0}, {1, 1}, {1, -1}, false},  // ends on the other
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SegmentsCross(c.p0, c.p1, c.q0, c.q1), c.cross);
    // The same pair is tried with the segments exchanged, since the answer must not depend on
    // their order.
    EXPECT_EQ(SegmentsCross(c.q0, c.q1, c.p0, c.p1), c.cross);
  }
}

TEST(ExtrusionOptimizeTest, CylinderChangesOnlyByRounding) {
  auto s = Cylinder(0);
  ExtrusionOptimize(*s, StitchType::Sphere);
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) {
      EXPECT_NEAR(s->CP[i][j].X, s->DP[i][j].X, 1e-6) << i << "," << j;
      EXPECT_NEAR(s->CP[i][j].Y, s->DP[i][j].Y, 1e-6) << i << "," << j;
      EXPECT_EQ(s->CP[i][j].Z, s->DP[i][j].Z) << i << "," << j;
    }
}

TEST(ExtrusionOptimizeTest, StarOutlineGivesExactScaledInnerRings) {
  auto s = Cylinder(0);
  // A five-pointed star (every ray from the centre clear), extruded straight,
  // with inner rings scrambled in both caps.
  for (int t = 0; t <= 32; ++t) {
    const double a = 2 * kPi * t / 32;
    // rho stays between 0.15 and 0.85. It never reaches zero, so the outline goes round the centre
    // once and no ray meets another edge.
    const double rho = 0.5 + 0.35 * std::cos(5 * a);
    for (int j = 8; j <= 24; ++j) {
      s->CP[t][j].X = float(rho * std::cos(a));
      s->CP[t][j].Y = float(rho * std::sin(a));
    }
    for (int r = 1; r < 8; ++r) {
      const TVector3f odd{float(0.3 * std::sin(7.0 * t + r)), float(0.2 * std::cos(3.0 * t * r)), 0};
      s->CP[t][r] = {odd.X, odd.Y, s->CP[t][r].Z};
      s->CP[t][32 - r] = {odd.X, odd.Y, s->CP[t][32 - r].Z};
    }
  }
  // The scrambling gives column 32 other values than column 0, so the seam has to be made
  // consistent before the grid becomes the reference.
  SyncSeams(*s, StitchType::Sphere);
  CopyCPToDP(*s);
  ExtrusionOptimize(*s, StitchType::Sphere);
  for (int i = 0; i < 32; ++i)
    for (int r = 1; r < 8; ++r) {
      // Exact equality works because r / 8.0 times a float has no rounding error in double; the
      // cast to float is the only rounding. The scrambled positions must leave no trace.
      EXPECT_EQ(s->CP[i][r].X, float(r / 8.0 * s->CP[i][8].X)) << i << "," << r;
      EXPECT_EQ(s->CP[i][r].Y, float(r / 8.0 * s->CP[i][8].Y)) << i << "," << r;
    }
  ExpectStraightExtrusion(*s);
}

TEST(ExtrusionOptimizeTest, BlockedColumnTakesItsInnerPointsFromItsNeighbours) {
  auto s = Cylinder(0);
  // Column 0 folded behind columns 2 and 3: its ray crosses the edge between them.
  const double a = 28 * kPi / 180;
  // 28 degrees lies between column 2 at 22.5 and column 3 at 33.75. The edge joining them is about
  // 0.75 from the centre in that direction, so a point at 0.9 is behind it.
  for (int j = 8; j <= 24; ++j)
    s->CP[0][j] = {float(0.9 * std::cos(a)), float(0.9 * std::sin(a)), s->CP[0][j].Z};
  SyncSeams(*s, StitchType::Sphere);
  CopyCPToDP(*s);
  // Neighbours are taken round the ring, so column 0 lies between columns 31 and 1.
  const TVector3f p31 = s->CP[31][8], p1 = s->CP[1][8];
  ExtrusionOptimize(*s, StitchType::Sphere);
  // Ring 7 of column 0 is the mean of its neighbours' ring-7 points; its ray
  // is then clear and the rings below are spread on it.
  for (int c = 1; c < 8; ++c) {
    // The neighbours' ring-7 points are at 7/8 of their outline points, so the mean is 7/8 of the
    // outline mean. Rings 1 to 6 then fall at c/8 of it, on a line that no longer aims at column
    // 0's own outline point.
    EXPECT_NEAR(s->CP[0][c].X, c / 8.0 * (p31.X + p1.X) / 2, 1e-6) << c;
    EXPECT_NEAR(s->CP[0][c].Y, c / 8.0 * (p31.Y + p1.Y) / 2, 1e-6) << c;
  }
  EXPECT_EQ(s->CP[0][8].X, s->DP[0][8].X);
  EXPECT_NEAR(s->CP[1][4].X, s->CP[1][8].X / 2, 1e-7);
}

TEST(FitParabolaTest, FitsTwoPointsOrFallsBackToFlat) {
  const struct {
    // The curve is z = A x^2 + B. For the second case A = (-0.8 + 0.5) / (0.16 - 0.04) = -2.5 and
    // B = -0.5 + 2.5 * 0.04 = -0.4. The flat fallback has A = 0 and B = z4.
    double x2, z2, x4, z4, A, B;
  } cases[] = {
      {24 / 127.0, -kR, 48 / 127.0, -kR, 0, -kR},  // the cylinder's flat cap
      {0.2, -0.5, 0.4, -0.8, -2.5, -0.4},          // through both points
      {0.3, -0.5, 0.3, -0.8, 0, -0.8},             // same x: no fit
      {0.2, 0.5, 0.4, 0.2, 0, 0.2},                // apex above the middle: flat
  };
  for (const auto& c : cases) {
    const Parabola p = FitParabola(c.x2, c.z2, c.x4, c.z4);
    EXPECT_NEAR(p.A, c.A, 1e-12) << c.x2 << " " << c.z2;
    EXPECT_NEAR(p.B, c.B, 1e-12) << c.x2 << " " << c.z2;
  }
}

TEST(ExtrusionCushionTest, CylinderBecomesAPillowWithFlatSeams) {
  auto s = Cylinder(0);
  const float B = float(-kR);
  ExtrusionCushion(*s, StitchType::Sphere);
  for (int t = 0; t <= 32; ++t) {
    for (int i : {1, 2, 3, 4, 28, 29, 30, 31}) EXPECT_EQ(s->CP[t][i].Y, 0) << t << "," << i;
    for (int i = 0; i <= 4; ++i) {
      EXPECT_NEAR(s->CP[t][i].Z, B, 1e-6) << t << "," << i;
      EXPECT_NEAR(s->CP[t][32 - i].Z, -B, 1e-6) << t << "," << i;
    }
    EXPECT_EQ(s->CP[t][16].Z, 0) << t;
    EXPECT_NEAR(Radius(s->CP[t][16]), kR, 1e-6) << t;
    // The upper half must be the exact mirror image of the lower one in z = 0, with no tolerance.
    for (int i = 17; i <= 32; ++i) {
      EXPECT_EQ(s->CP[t][i].X, s->CP[t][32 - i].X);
      EXPECT_EQ(s->CP[t][i].Y, s->CP[t][32 - i].Y);
      EXPECT_EQ(s->CP[t][i].Z, -s->CP[t][32 - i].Z);
    }
  }
  // The seam is 96 levels long: row 4 reaches x = +-48/127 at columns 0 and 16.
  EXPECT_NEAR(s->CP[0][4].X, 48 / 127.0, 1e-6);
  EXPECT_NEAR(s->CP[16][4].X, -48 / 127.0, 1e-6);
  // Row 10: lambda = pi/4, the Y radius is -B sin(lambda).
  EXPECT_NEAR(s->CP[8][10].Y, kR * std::sin(kPi / 4), 1e-6);
}

TEST(ExtrusionCushionTest, OtherGridSizesAreLeftAlone) {
  auto s = Cylinder(1);
  ExtrusionCushion(*s, StitchType::Sphere);
  // This grid has 65 columns and 17 rows, and every point must keep its bits.
  for (int i = 0; i < 65; ++i)
    for (int j = 0; j < 17; ++j) ASSERT_EQ(std::memcmp(&s->CP[i][j], &s->DP[i][j], 12), 0);
}

}  // namespace
}  // namespace tornex
