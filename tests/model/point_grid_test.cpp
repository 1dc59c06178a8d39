#include "model/point_grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "sculpt_fixture.h"

namespace tornex {
namespace {

constexpr double kLevel = 1.0 / 127.0;

// The centre pixel of the cell of view column c and row o.
int CellX(int c) {
  return PointCellX(c) + kPointCellSize / 2;
}
int CellY(int o) {
  return PointCellY(o) + kPointCellSize / 2;
}

class PointGridTest : public ::testing::Test {
 protected:
  void SetUp() override { Init(0); }
  void Init(int ar) {
    s_ = testing::Cylinder(ar);
    g_ = GridOf(*s_);
  }
  int Selected() const {
    int n = 0;
    for (int i = 0; i < g_.GridW; ++i)
      for (int j = 0; j < g_.GridH; ++j) n += s_->SP[i][j];
    return n;
  }
  std::unique_ptr<TSPCtrlState> s_;
  GridSize g_{};
};

TEST(PointGridLayout, ViewSizeAndCells) {
  EXPECT_EQ(PointGridViewSize(GridSizeOf(0), StitchType::Sphere), (PixelSize{609, 628}));
  EXPECT_EQ(PointGridViewSize(GridSizeOf(6), StitchType::Sphere), (PixelSize{77, 4884}));  // 5 x 257
  EXPECT_EQ(PointGridViewSize(GridSizeOf(3), StitchType::Sphere), (PixelSize{4865, 96}));  // 257 x 5
  EXPECT_EQ(PointCellX(0), 1);
  EXPECT_EQ(PointCellY(2), 39);
  EXPECT_EQ(GridColumnOfViewColumn(0, GridSizeOf(0)), 32);  // the seam
}

TEST(PointGridLevels, RoundedHalfToEvenOnEveryAxis) {
  struct Case {
    double c;
    int level;
  };
  for (const Case& k : {Case{64 * kLevel, 191}, Case{-32 * kLevel, 95}, Case{0, 127}, Case{0.5, 190},
                        Case{-1, 0}, Case{1, 254}, Case{128 * kLevel, 255}, Case{-96 * kLevel, 31}})
    EXPECT_EQ(PointLevel(static_cast<float>(k.c)), k.level) << k.c;
}

TEST(PointGridLevels, FieldTextsAreIntegersOr127) {
  EXPECT_EQ(LevelFromText("000"), 0);
  EXPECT_EQ(LevelFromText("254"), 254);
  for (const char* bad : {"", "12a", " 5", "-", "99999999999"}) EXPECT_EQ(LevelFromText(bad), 127) << bad;
}

TEST_F(PointGridTest, PoleCellsSelectAndToggleThePole) {
  ClickSelect(*s_, CellX(0), CellY(0), false, StitchType::Sphere);
  EXPECT_EQ(s_->Count, 1);
  for (int i = 0; i < g_.GridW; ++i) EXPECT_TRUE(s_->SP[i][0]) << i;
  EXPECT_EQ(Selected(), g_.GridW);
  ClickSelect(*s_, CellX(7), CellY(0), true, StitchType::Sphere);  // another cell of the same pole
  EXPECT_EQ(s_->Count, 0);
  EXPECT_EQ(Selected(), 0);
}

TEST_F(PointGridTest, ClickMapsViewColumnsToGridColumns) {
  ClickSelect(*s_, CellX(0), CellY(5), false, StitchType::Sphere);  // the seam column stands for column 0
  EXPECT_TRUE(s_->SP[0][5] && s_->SP[32][5]);
  ClickSelect(*s_, CellX(3), CellY(5), true, StitchType::Sphere);  // view column 3 is grid column 29
  EXPECT_TRUE(s_->SP[29][5]);
  EXPECT_EQ(s_->Count, 2);
  ClickSelect(*s_, CellX(4), CellY(6), false, StitchType::Sphere);  // without shift: the only one
  EXPECT_EQ(s_->Count, 1);
  EXPECT_TRUE(s_->SP[28][6]);
  // Outside the grid nothing is selected or cleared.
  ClickSelect(*s_, 19 * 33 + 5, CellY(6), false, StitchType::Sphere);
  ClickSelect(*s_, CellX(1), 19 * 33 + 5, false, StitchType::Sphere);
  EXPECT_EQ(s_->Count, 1);

  Init(4);  // 17 x 65: rows are tested against GridH
  ClickSelect(*s_, CellX(2), CellY(40), false, StitchType::Sphere);
  EXPECT_TRUE(s_->SP[14][40]);
  EXPECT_EQ(s_->Count, 1);
}

TEST_F(PointGridTest, RangeFromTheCornerSelectsPoleAndCells) {
  RangeSelect(*s_, 0, 0, CellX(3), CellY(2), false, StitchType::Sphere);
  EXPECT_EQ(s_->Count, 9);
  for (int i : {0, 29, 30, 31, 32})
    for (int j : {1, 2}) EXPECT_TRUE(s_->SP[i][j]) << i << "," << j;
  EXPECT_TRUE(s_->SP[5][0]);
  EXPECT_FALSE(s_->SP[28][1]);
  // A new range without shift replaces the selection.
  RangeSelect(*s_, CellX(10), CellY(10), CellX(10), CellY(11), false, StitchType::Sphere);
  EXPECT_EQ(s_->Count, 2);
}

TEST_F(PointGridTest, ToggleRangeInvertsPolesAndSeamByTheColumnRule) {
  // Columns 29 .. 31 include neither column 0 nor the seam: the pole is inverted.
  RangeSelect(*s_, CellX(1), CellY(0), CellX(3), CellY(1), true, StitchType::Sphere);
  EXPECT_TRUE(s_->SP[0][0]);
  EXPECT_EQ(s_->Count, 1 + 3);
  // Columns 29 .. 32 include the seam: its flag (column 0) and the pole's extra
  // inversion cancel, so the pole stays as it was.
  RangeSelect(*s_, CellX(0), CellY(0), CellX(3), CellY(0), true, StitchType::Sphere);
  EXPECT_TRUE(s_->SP[0][0]);
  // Both ends reach the seam (the right border pixel maps to column 0): its
  // flag is inverted twice and stays.
  RangeSelect(*s_, 0, CellY(10), 19 * 32, CellY(10), true, StitchType::Sphere);
  EXPECT_FALSE(s_->SP[0][10]);
  EXPECT_TRUE(s_->SP[1][10] && s_->SP[31][10]);
  // The last pole row at the bottom.
  RangeSelect(*s_, CellX(5), CellY(32), CellX(5), CellY(32), true, StitchType::Sphere);
  EXPECT_TRUE(s_->SP[0][32]);
}

TEST_F(PointGridTest, RangeThatMissesTheGridSelectsNothing) {
  RangeSelect(*s_, 19 * 40, 0, 19 * 45, CellY(2), false, StitchType::Sphere);
  EXPECT_EQ(Selected(), 0);
}

TEST_F(PointGridTest, NudgeClampsAndKeepsCopiesEqual) {
  s_->CP[20][10].X = static_cast<float>(73 * kLevel);                 // level 200
  ClickSelect(*s_, CellX(12), CellY(10), false, StitchType::Sphere);  // grid column 20
  ClickSelect(*s_, CellX(0), CellY(32), true, StitchType::Sphere);    // and the last pole
  CopyCPToDP(*s_);
  const int count = s_->Count;
  const TVector3f gp = s_->GP;
  NudgeSelected(*s_, -255, 0, 0);  // BitBtnXup with step 255
  EXPECT_EQ(s_->CP[20][10].X, -1.0f);
  EXPECT_EQ(PointLevels(*s_, 20, 10).X, 0);
  NudgeSelected(*s_, 0, 3, -1);
  EXPECT_NEAR(s_->CP[20][10].Y, s_->DP[20][10].Y + 3 * kLevel, 1e-6);
  EXPECT_NEAR(s_->CP[20][10].Z, s_->DP[20][10].Z - kLevel, 1e-6);
  for (int i = 1; i < g_.GridW; ++i)
    EXPECT_EQ(std::memcmp(&s_->CP[i][32], &s_->CP[0][32], sizeof(TVector3f)), 0) << i;
  EXPECT_EQ(s_->CP[5][32].X, -1.0f);
  // DP, Count and GP are the caller's refresh.
  EXPECT_EQ(s_->DP[20][10].X, static_cast<float>(73 * kLevel));
  EXPECT_EQ(s_->Count, count);
  EXPECT_EQ(std::memcmp(&s_->GP, &gp, sizeof gp), 0);
}

TEST_F(PointGridTest, SetLevelsClampsIntoTheCube) {
  ClickSelect(*s_, CellX(0), CellY(4), false, StitchType::Sphere);  // column 0 and the seam
  SetSelectedLevels(*s_, {300, 0, 191});
  for (int i : {0, 32}) {
    EXPECT_EQ(s_->CP[i][4].X, 1.0f);
    EXPECT_EQ(s_->CP[i][4].Y, -1.0f);
    EXPECT_EQ(s_->CP[i][4].Z, static_cast<float>(64 * kLevel));
  }
  EXPECT_EQ(PointLevels(*s_, 0, 4), (Levels{254, 0, 191}));
}

TEST_F(PointGridTest, FieldsShowASingleSelectionAndKeepTheirValuesOtherwise) {
  PointFields f;
  ShowPointFields(*s_, f);
  EXPECT_FALSE(f.Enabled);
  EXPECT_EQ(f.Values, (Levels{0, 0, 0}));  // the initial "000"
  ClickSelect(*s_, CellX(0), CellY(0), false, StitchType::Sphere);
  ShowPointFields(*s_, f);
  EXPECT_TRUE(f.Enabled);
  EXPECT_EQ(f.Values, (Levels{127, 127, 31}));
  RangeSelect(*s_, CellX(1), CellY(3), CellX(2), CellY(3), false, StitchType::Sphere);
  ShowPointFields(*s_, f);
  EXPECT_FALSE(f.Enabled);
  EXPECT_EQ(f.Values, (Levels{127, 127, 31}));
}

TEST_F(PointGridTest, CopyAndPasteLevels) {
  CopyCPToDP(*s_);
  LevelClip clip;
  PointFields f;
  EXPECT_FALSE(PastePointLevels(*s_, clip));  // nothing copied yet

  s_->CP[10][6] = {static_cast<float>(64 * kLevel), static_cast<float>(-32 * kLevel), 0};
  ClickSelect(*s_, CellX(22), CellY(6), false, StitchType::Sphere);  // grid column 10
  ShowPointFields(*s_, f);
  CopyPointLevels(clip, f);
  EXPECT_TRUE(clip.CanCp);
  EXPECT_EQ(clip.CpClip, (Levels{191, 95, 127}));

  RangeSelect(*s_, CellX(3), CellY(12), CellX(5), CellY(12), false, StitchType::Sphere);
  ASSERT_EQ(s_->Count, 3);
  EXPECT_TRUE(PastePointLevels(*s_, clip));
  for (int i : {27, 28, 29}) EXPECT_EQ(PointLevels(*s_, i, 12), (Levels{191, 95, 127})) << i;
  EXPECT_EQ(std::memcmp(&s_->CP[26][12], &s_->DP[26][12], sizeof(TVector3f)), 0);  // neighbours untouched

  // A copy before any single selection takes the initial "000".
  LevelClip early;
  CopyPointLevels(early, PointFields{});
  EXPECT_TRUE(PastePointLevels(*s_, early));
  EXPECT_EQ(s_->CP[28][12].X, -1.0f);
}

TEST_F(PointGridTest, PointerReadoutFollowsTheCells) {
  EXPECT_EQ(PointLevelsAtPixel(*s_, 5, 5), (Levels{127, 127, 31}));
  // The right border pixel maps to column 0; rows below the grid to the last pole.
  EXPECT_EQ(PointLevelsAtPixel(*s_, 608, 5000), (Levels{127, 127, 223}));
  EXPECT_EQ(PointLevelsAtPixel(*s_, CellX(24), CellY(16)), (Levels{127, 223, 127}));  // column 8
  EXPECT_FALSE(PointLevelsAtPixel(*s_, 19 * 33, 5).has_value());
  EXPECT_FALSE(PointLevelsAtPixel(*s_, 5, -40).has_value());
}

}  // namespace
}  // namespace tornex
