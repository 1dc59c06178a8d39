#include "export/flat_merge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "export/export_mesh.h"

namespace tornex {
namespace {

constexpr double kCos75 = 0.25881904510252074;
constexpr double kCos30 = 0.86602540378443871;

// A 17 x 17 point grid (16 x 16 cells), spacing 0.1, whose points stand on
// rough high ground (z 2 .. 2.5) except the flat ones, which lie at z = 0. A
// cell at a corner of a flat region has one flat triangle, which tilts its
// normal by some 53 degrees only, so the hard angle here is 30 degrees.
struct Field {
  LodGrid g;
  Field() {
    g.Resize(17, 17);
    uint32_t seed = 7;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 17; ++x) {
        seed = seed * 1664525u + 1013904223u;
        g.p(x, y) = {0.1 * x, 0.1 * y, 2.0 + 0.5 * double(seed >> 8) / double(1 << 24)};
      }
  }
  // Points x0..x1, y0..y1 flat at z = 0; xpos gives uneven x positions when set.
  void Flatten(int x0, int x1, int y0, int y1, const double* xpos = nullptr) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) g.p(x, y) = {xpos ? xpos[x] : 0.1 * x, 0.1 * y, 0.0};
  }
  LodCells Merge(int mode, double cosH = kCos30) {
    LodCells cells;
    InitCells(g, cells);
    FlagDegenerateCells(g, cells);
    ComputeCellNormals(g, cells);
    ComputeCornerNormals(g, cells, cosH, StitchType::Sphere);
    MergeFlatCells(g, cells, mode, StitchType::Sphere);
    return cells;
  }
};

struct Rect {
  int x, y, ex, ey;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The cells that cover more than themselves.
std::vector<Rect> Merged(const LodCells& c) {
  std::vector<Rect> out;
  for (int x = 0; x < c.w; ++x)
    for (int y = 0; y < c.h; ++y) {
      const LodCell& r = c.at(x, y);
      if (r.used && (r.endX != x || r.endY != y)) out.push_back({x, y, r.endX, r.endY});
    }
  return out;
}

TEST(MergeFlatCellsTest, FlatEvenRegionBecomesOneCellInBothModes) {
  for (int mode : {1, 2}) {
    Field f;
    f.Flatten(4, 12, 4, 12);  // 8 x 8 cells: (4..11, 4..11)
    LodCells cells = f.Merge(mode);
    EXPECT_EQ(Merged(cells), (std::vector<Rect>{{4, 4, 11, 11}})) << mode;
    for (int x = 4; x <= 11; ++x)
      for (int y = 4; y <= 11; ++y) EXPECT_EQ(cells.at(x, y).used, x == 4 && y == 4);

    // Through the mesh: 2 triangles instead of 128, the 49 inner points gone.
    LodCells plain = f.Merge(0);
    FlagTriangles(f.g, cells);
    FlagTriangles(f.g, plain);
    ExportMesh merged, unmerged;
    FillMeshArrays(f.g, cells, merged);
    FillMeshArrays(f.g, plain, unmerged);
    DropUnusedVertices(merged);
    DropUnusedVertices(unmerged);
    auto count = [](const auto& v) {
      int n = 0;
      for (const auto& r : v) n += r.used;
      return n;
    };
    EXPECT_EQ(count(unmerged.F) - count(merged.F), 126);
    EXPECT_EQ(count(unmerged.V) - count(merged.V), 49);
    for (int y = 5; y <= 11; ++y)
      for (int x = 5; x <= 11; ++x) EXPECT_FALSE(merged.V[size_t(x + 17 * y)].used);
    EXPECT_TRUE(merged.V[4 + 17 * 4].used);
    EXPECT_TRUE(merged.V[12 + 17 * 12].used);
  }
}

TEST(MergeFlatCellsTest, UnevenSpacingMergesAcrossOnlyInMode2) {
  double xpos[17];
  for (int x = 0; x < 17; ++x) xpos[x] = 0.1 * x + (x % 2 ? 0.03 : 0.0);  // uneven along x
  Field f;
  f.Flatten(4, 12, 4, 12, xpos);
  EXPECT_EQ(Merged(f.Merge(2)), (std::vector<Rect>{{4, 4, 11, 11}}));
  // Mode 1 keeps the texture mapping: the rows are even, the columns are not,
  // so it merges each column of cells on its own and nothing across.
  const std::vector<Rect> m1 = Merged(f.Merge(1));
  ASSERT_EQ(m1.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m1[size_t(i)], (Rect{4 + i, 4, 4 + i, 11}));
}

TEST(MergeFlatCellsTest, PoleRowsNeverMergeAndModeZeroChangesNothing) {
  Field f;
  f.Flatten(0, 16, 0, 16);  // all flat
  LodCells cells = f.Merge(1);
  // One rectangle over cell rows 1 .. 14 (ny-3); rows 0 and 15 fan into the poles.
  EXPECT_EQ(Merged(cells), (std::vector<Rect>{{0, 1, 15, 14}}));
  for (int x = 0; x < 16; ++x) {
    EXPECT_TRUE(cells.at(x, 0).used && cells.at(x, 15).used) << x;
    EXPECT_EQ(cells.at(x, 0).endX, x);
    EXPECT_EQ(cells.at(x, 15).endY, 15);
  }
  LodCells none = f.Merge(0);
  for (const LodCell& c : none.cells) EXPECT_TRUE(c.used);
  EXPECT_TRUE(Merged(none).empty());
}

TEST(MergeFlatCellsTest, RegionAcrossTheSeamMergesAsTwo) {
  Field f;
  f.Flatten(0, 4, 4, 12);    // cells 0..3
  f.Flatten(12, 16, 4, 12);  // cells 12..15, next to column 0 across the seam
  EXPECT_EQ(Merged(f.Merge(2)), (std::vector<Rect>{{0, 4, 3, 11}, {12, 4, 15, 11}}));
}

TEST(MergeFlatCellsTest, DegenerateCellStopsGrowth) {
  Field f;
  f.Flatten(4, 12, 4, 12);
  LodCells cells;
  InitCells(f.g, cells);
  FlagDegenerateCells(f.g, cells);
  ComputeCellNormals(f.g, cells);
  ComputeCornerNormals(f.g, cells, kCos30, StitchType::Sphere);
  cells.at(4, 8).used = false;  // as if flagged degenerate
  MergeFlatCells(f.g, cells, 1, StitchType::Sphere);
  EXPECT_EQ(Merged(cells), (std::vector<Rect>{{4, 4, 11, 7}, {4, 9, 11, 11}, {5, 8, 11, 8}}));
  EXPECT_FALSE(cells.at(4, 8).used);
}

TEST(MergeFlatCellsTest, CreaseSetsCornerNormalsApart) {
  // A fold along column 8 of a flat sheet: the two halves are planes meeting at 90 degrees.
  LodGrid g;
  g.Resize(17, 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x) g.p(x, y) = {0.1 * std::min(x, 8), 0.1 * y, 0.1 * std::max(0, x - 8)};
  LodCells cells;
  InitCells(g, cells);
  ComputeCellNormals(g, cells);
  ComputeCornerNormals(g, cells, kCos75, StitchType::Sphere);
  EXPECT_FALSE(Near(cells.at(7, 5).cornerNormal[0][1], cells.at(8, 5).cornerNormal[0][0], 1e-5));
  LodCells merged = cells;
  MergeFlatCells(g, merged, 2, StitchType::Sphere);
  EXPECT_EQ(Merged(merged), (std::vector<Rect>{{0, 1, 7, 14}, {8, 1, 15, 14}}));
  // With a hard angle above 90 degrees the fold counts as smooth and they agree.
  ComputeCornerNormals(g, cells, std::cos(100 * std::numbers::pi / 180), StitchType::Sphere);
  EXPECT_TRUE(Near(cells.at(7, 5).cornerNormal[0][1], cells.at(8, 5).cornerNormal[0][0], 1e-12));
}

TEST(MergeTestsTest, EvenSpacingAndCollinearity) {
  struct Case {
    const char* what;
    MergeQuad q;  // a0, b0, a1, b1, a2, b2
    bool even, collinear;
  } cases[] = {
      {"even square strip", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}}}, true, true},
      {"uneven along the lines",
       {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 3, 0}, {1, 3, 0}}},
       false,
       true},
      {"bent line", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 2, 0}, {1, 2, 0}}}, false, false},
      {"middle past the end",
       {{{0, 0, 0}, {1, 0, 0}, {0, 3, 0}, {1, 3, 0}, {0, 2, 0}, {1, 2, 0}}},
       false,
       false},
      {"pole fan: a0=b0, a1=b1, a2=b2",
       {{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}}},
       true,
       true},
      {"pole fan opening",
       {{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}}},
       false,
       false},
      {"removed edge collapsed",
       {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}}},
       false,
       false},
      {"off the line by 4e-6",
       {{{0, 0, 0}, {1, 0, 0}, {0.000004, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}}},
       true,
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvenSpacingTest(c.q), c.even) << c.what;
    EXPECT_EQ(CollinearityTest(c.q), c.collinear) << c.what;
  }
}

}  // namespace
}  // namespace tornex
