#include "export/grid_thinning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tornex {
namespace {

std::vector<double> One(double threshold) {
  return {threshold};
}

// A roof over x = 0 .. 8 peaking at column 5, 4 rows along y; columnX moves
// the points along x without changing the shape.
LodGrid Roof(double (*columnX)(int)) {
  LodGrid g;
  g.Resize(9, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) {
      const double px = columnX(x);
      g.p(x, y) = {px, double(y), px <= 5 ? px : 10 - px};
    }
  return g;
}

TEST(GridThinningTest, KeepsTheLinesThatCarryTheShapeAndTheTexture) {
  // Evenly spaced: only the ends, the ridge and nothing along y stay.
  const LodGrid even = Roof([](int x) { return double(x); });
  GridPick pick = ThinGrid(even, 0.01, 0.01, One(1e-6))[0];
  EXPECT_EQ(pick.cols, (std::vector<int>{0, 5, 8}));
  EXPECT_EQ(pick.rows, (std::vector<int>{0, 3}));
  LodGrid out;
  PickGrid(even, pick, out);
  ASSERT_EQ(out.nx, 3);
  ASSERT_EQ(out.ny, 2);
  EXPECT_EQ(out.p(1, 1).x, 5.0);
  EXPECT_EQ(out.p(1, 1).z, 5.0);
  EXPECT_EQ(out.tu[1], even.tu[5]);
  EXPECT_EQ(out.tv[1], even.tv[3]);

  // Same shape, points bunched toward the start: dropping them would slide
  // the texture along the flat roof, so they stay unless the slide is allowed.
  const LodGrid bunched = Roof([](int x) { return x <= 5 ? 5.0 * (x / 5.0) * (x / 5.0) : double(x); });
  EXPECT_GT(ThinGrid(bunched, 0.01, 0.01, One(1e-6))[0].cols.size(), 3u);
  EXPECT_EQ(ThinGrid(bunched, 0.01, 1e9, One(1e-6))[0].cols, (std::vector<int>{0, 5, 8}));
}

TEST(GridThinningTest, CurvesKeepMoreLinesForASmallerLimitAndTheBoxStays) {
  // Half a circle of radius 1 in x, z, 33 columns, 2 rows.
  LodGrid arc;
  arc.Resize(33, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 33; ++x) {
      const double a = std::numbers::pi * x / 32;
      arc.p(x, y) = {std::cos(a), double(y), std::sin(a)};
    }
  size_t last = 34;
  const double limits[] = {0.001, 0.01, 0.05, 0.35};
  for (const double limit : limits) {
    const GridPick pick = ThinGrid(arc, limit, 100.0, One(1.0))[0];
    // One run with the limit as thresholds of the smallest gives the same lines.
    const std::vector<GridPick> picks =
        ThinGrid(arc, limits[0], 100.0, std::vector<double>{1.0, limit / limits[0]});
    EXPECT_EQ(picks.back().cols, pick.cols) << limit;
    EXPECT_LT(pick.cols.size(), last) << limit;
    last = pick.cols.size();
    // The top of the arc (column 16) holds the box's largest z.
    EXPECT_NE(std::find(pick.cols.begin(), pick.cols.end(), 16), pick.cols.end()) << limit;
    // No dropped point lies further than the limit from the chord of its kept neighbours.
    for (size_t i = 0; i + 1 < pick.cols.size(); ++i) {
      const double mid = (pick.cols[i] + pick.cols[i + 1]) / 2.0;
      const double half = std::numbers::pi * (pick.cols[i + 1] - pick.cols[i]) / 64;
      for (int c = pick.cols[i] + 1; c < pick.cols[i + 1]; ++c)
        EXPECT_LE(std::cos(std::numbers::pi * (c - mid) / 32) - std::cos(half), limit * 1.0001) << limit;
    }
  }
  EXPECT_EQ(last, 3u);  // the ends and the top
}

}  // namespace
}  // namespace tornex
