#include "model/sculpt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tornex {
namespace {

TEST(AspectRatioTest, TableOfSizesAndDerivedValues) {
  struct Row {
    int ar, w, h, halfW, halfH, cap, texW, texH;
    const char* name;
  };
  const Row rows[] = {
      {0, 33, 33, 16, 16, 8, 512, 512, "32x32"}, {1, 65, 17, 32, 8, 6, 1024, 256, "64x16"},
      {2, 129, 9, 64, 4, 2, 2048, 128, "128x8"}, {3, 257, 5, 128, 2, 1, 4096, 64, "256x4"},
      {4, 17, 65, 8, 32, 8, 256, 1024, "16x64"}, {5, 9, 129, 4, 64, 8, 128, 2048, "8x128"},
      {6, 5, 257, 2, 128, 8, 64, 4096, "4x256"},
  };
  for (const Row& r : rows) {
    const GridSize g = GridSizeOf(r.ar);
    EXPECT_EQ(g.GridW, r.w) << r.ar;
    EXPECT_EQ(g.GridH, r.h) << r.ar;
    EXPECT_EQ(g.HalfW, r.halfW) << r.ar;
    EXPECT_EQ(g.HalfH, r.halfH) << r.ar;
    EXPECT_EQ(g.CapRows, r.cap) << r.ar;
    EXPECT_EQ(g.TexW, r.texW) << r.ar;
    EXPECT_EQ(g.TexH, r.texH) << r.ar;
    EXPECT_EQ((g.GridW - 1) * (g.GridH - 1), 1024);
    EXPECT_STREQ(AspectRatioName(r.ar), r.name);
  }
  for (int bad : {7, -1, 1000}) {
    EXPECT_EQ(GridSizeOf(bad).GridW, 33);
    EXPECT_EQ(GridSizeOf(bad).GridH, 33);
    EXPECT_EQ(AspectRatioName(bad), nullptr);
  }
}

TEST(InitialShapeTest, CylinderValuesOn33x33) {
  auto s = NewSculptState();
  s->SP[3][4] = 1;
  InitSculpt(*s, 0);
  const float R = float(96.0 / 127.0);
  EXPECT_EQ(s->SP[3][4], 0);
  EXPECT_EQ(s->Count, 0);
  auto expectPoint = [&](int i, int j, float x, float y, float z) {
    EXPECT_FLOAT_EQ(s->CP[i][j].X, x) << i << "," << j;
    EXPECT_FLOAT_EQ(s->CP[i][j].Y, y) << i << "," << j;
    EXPECT_FLOAT_EQ(s->CP[i][j].Z, z) << i << "," << j;
  };
  expectPoint(0, 0, 0, 0, -R);
  expectPoint(0, 8, R, 0, -R);
  expectPoint(0, 16, R, 0, 0);
  expectPoint(0, 32, 0, 0, R);
  EXPECT_NEAR(s->CP[8][16].X, 0, 1e-7);  // a quarter turn
  EXPECT_FLOAT_EQ(s->CP[8][16].Y, R);
  for (int j = 0; j < 33; ++j) {
    EXPECT_NEAR(s->CP[32][j].X, s->CP[0][j].X, 1e-6);
    EXPECT_NEAR(s->CP[32][j].Y, s->CP[0][j].Y, 1e-6);
    EXPECT_EQ(s->CP[32][j].Z, s->CP[0][j].Z);
  }
  // In levels the cylinder spans 31..223 in every axis.
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j)
      for (float c : {s->CP[i][j].X, s->CP[i][j].Y, s->CP[i][j].Z}) {
        EXPECT_GE(127 + 127 * c, 31 - 1e-4);
        EXPECT_LE(127 + 127 * c, 223 + 1e-4);
      }
}

TEST(InitialShapeTest, ThinGridHasOneCapRow) {
  auto s = NewSculptState();
  InitSculpt(*s, 3);
  const float R = float(96.0 / 127.0);
  const float z[5] = {-R, -R, 0, R, R};
  const float r[5] = {0, R, R, R, 0};
  for (int j = 0; j < 5; ++j) {
    EXPECT_FLOAT_EQ(s->CP[0][j].Z, z[j]) << j;
    EXPECT_FLOAT_EQ(s->CP[0][j].X, r[j]) << j;
  }
}

TEST(SyncSeamsTest, PolesCountOnceAndColumnZeroWins) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  s->SP[0][0] = 1;
  SyncSeams(*s, StitchType::Sphere);
  EXPECT_EQ(s->Count, 1);
  EXPECT_FLOAT_EQ(s->GP.Z, s->CP[0][0].Z);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(s->SP[i][0], 1) << i;

  ClearSelection(s->SP, GridOf(*s));
  s->SP[32][5] = 1;  // the seam copy alone is not a selection
  s->CP[32][5] = {9, 9, 9};
  SyncSeams(*s, StitchType::Sphere);
  EXPECT_EQ(s->SP[32][5], 0);
  EXPECT_EQ(s->Count, 0);
  EXPECT_EQ(s->CP[32][5].X, s->CP[0][5].X);
  EXPECT_EQ(s->GP.X, 0.0f);

  // A pole written through column 0 reaches every column.
  s->CP[0][32] = {0.25f, 0.5f, 0.75f};
  SyncSeams(*s, StitchType::Sphere);
  EXPECT_EQ(s->CP[17][32].Y, 0.5f);
}

TEST(SyncSeamsTest, CentroidOfDistinctPoints) {
  auto s = NewSculptState();
  InitSculpt(*s, 6);                              // 5 x 257
  for (int j = 0; j < 257; ++j) s->SP[0][j] = 1;  // column 0 including both poles
  SyncSeams(*s, StitchType::Sphere);
  EXPECT_EQ(s->Count, 257);
  EXPECT_NEAR(s->GP.Z, 0.0, 1e-6);  // symmetric column
  EXPECT_GT(s->GP.X, 0.5f);
}

TEST(SnapSelectedTest, RoundsToGridLevelsTiesToEven) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  s->CP[3][3] = {0.5f, 0.02f, 0.0f};
  s->SP[3][3] = 1;
  s->CP[4][3] = {0.5f, 0.02f, 0.0f};  // not selected: untouched
  SnapSelected(*s, 4);
  EXPECT_EQ(s->CP[3][3].X, float(double(float(4.0 / 127)) * 16));
  EXPECT_NEAR(127 * s->CP[3][3].X, 64, 1e-4);
  EXPECT_NEAR(127 * s->CP[3][3].Y, 4, 1e-4);
  EXPECT_EQ(s->CP[4][3].X, 0.5f);
  // Ties go to even multiples: 1.5 steps of 1/127 -> 2 steps; 2.5 steps -> 2 steps.
  s->CP[3][3] = {float(1.5 / 127), float(2.5 / 127), float(-0.5 / 127)};
  SnapSelected(*s, 1);
  EXPECT_NEAR(127 * s->CP[3][3].X, 2, 1e-4);
  EXPECT_NEAR(127 * s->CP[3][3].Y, 2, 1e-4);
  EXPECT_NEAR(127 * s->CP[3][3].Z, 0, 1e-4);
}

TEST(GridBoundsTest, ClampAndFit) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  const GridSize g = GridOf(*s);
  s->CP[1][1] = {2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
  s->CP[2][1] = {std::numeric_limits<float>::infinity(), 0.5f, -0.5f};
  ClampGrid(s->CP, g);
  EXPECT_EQ(s->CP[1][1].X, 1.0f);
  EXPECT_EQ(s->CP[1][1].Y, -1.0f);
  EXPECT_EQ(s->CP[1][1].Z, 0.0f);
  EXPECT_EQ(s->CP[2][1].X, 0.0f);

  InitSculpt(*s, 0);
  s->CP[1][1] = {1.5f, -2.0f, 0.5f};
  const TVector3f before = s->CP[5][5];
  FitGrid(s->CP, g);
  EXPECT_EQ(s->CP[1][1].X, 0.75f);
  EXPECT_EQ(s->CP[1][1].Y, -1.0f);
  EXPECT_EQ(s->CP[5][5].X, before.X / 2);

  InitSculpt(*s, 0);
  std::vector<TVector3f> copy(&s->CP[0][0], &s->CP[0][0] + 257 * 257);
  FitGrid(s->CP, g);
  EXPECT_EQ(std::memcmp(copy.data(), &s->CP[0][0], copy.size() * sizeof(TVector3f)), 0);
}

TEST(ViewHelpersTest, ViewPosAndInvLevel) {
  EXPECT_EQ(ViewPos(0.0, 2), 254);
  EXPECT_EQ(ViewPos(-1.0, 8), 0);
  EXPECT_EQ(ViewPos(1.0, 2), 508);
  EXPECT_EQ(ViewPos(0.5 / 127, 1), 128);  // 127.5 ties to even
  EXPECT_EQ(ViewPos(1.5 / 127, 1), 128);  // 128.5 ties to even
  EXPECT_FLOAT_EQ(InvLevel(1.0), 0.0f);
  EXPECT_FLOAT_EQ(InvLevel(-0.5), 190.5f);
}

TEST(LabelsTest, LabelsAndIndexColours) {
  const GridSize g33 = GridSizeOf(0), g65 = GridSizeOf(1);
  EXPECT_EQ(ColumnLabel(31, g33), 'F');
  EXPECT_EQ(ColumnLabel(32, g33), 'G');
  EXPECT_EQ(ColumnLabel(34, g65), '1');
  EXPECT_EQ(ColumnLabel(0, g33), '0');
  EXPECT_EQ(ColumnLabel(21, g33), 'A');
  EXPECT_EQ(RowLabel(32, g33), 'G');
  EXPECT_EQ(RowLabel(16, g65), 'G');
  EXPECT_EQ(RowLabel(15, g65), '7');

  struct Case {
    int n, kind;
    Rgb colour;
  };
  const Case cases[] = {
      {8, 1, {255, 0, 255}},  // CapRows row is pink
      {8, 0, {255, 0, 0}},    // the same index as a column is red
      {16, 1, {255, 0, 0}},  {0, 0, {255, 0, 0}}, {4, 0, {0, 0, 255}},     {12, 1, {0, 0, 255}},
      {2, 0, {0, 0, 0}},     {6, 1, {0, 0, 0}},   {1, 0, {128, 128, 128}}, {31, 1, {128, 128, 128}},
  };
  for (const Case& c : cases) EXPECT_EQ(IndexPenColor(c.n, c.kind, g33), c.colour) << c.n << "/" << c.kind;
  EXPECT_EQ(IndexPenColor(6, 1, g65), (Rgb{255, 0, 255}));  // CapRows is 6 there
}

}  // namespace
}  // namespace tornex
