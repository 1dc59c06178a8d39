/*
 * Checks the upload cost estimate against the export meshes it has to describe, then the text and
 * JSON forms of that estimate. The estimate tests start from a freshly initialised sculpt, build
 * levels with BuildExportMesh and compare names, triangle counts, encoded bytes and the weight
 * worked out from them. The text tests use no geometry: they format a cost filled in by hand, so
 * changes in the mesh code leave their expected strings alone.
 */
#include "export/upload_cost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "export/export_mesh.h"
#include "export/upload_cost_text.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

std::unique_ptr<TSPCtrlState> Cylinder(int ar = 0) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  return s;
}

// Sums the used flags instead of taking F.size(), so a face kept in F without the flag does not
// count towards the figure compared with the estimate.
int UsedTriangles(const ExportMesh& m) {
  int n = 0;
  for (const MeshTriangle& f : m.F) n += f.used;
  return n;
}

// Every level the export writes, with its own figures, and the weight of
// those sizes at the object's radius.
TEST(UploadCostTest, DefaultExportOfTheCylinder) {
  for (int ar : {0, 6}) {
    auto s = Cylinder(ar);
    const Settings st;
    const UploadCost c = EstimateUploadCost(*s, Stitching{}, st);
    ASSERT_EQ(c.levels.size(), 4u);
    LodGrid grid;
    ExportMesh mesh;
    LevelBytes bytes{};
    for (int level = 0; level < 4; ++level) {
      const LevelCost& l = c.levels[size_t(level)];
      // grid and mesh are reused for all four levels, so a level's figures must be taken before
      // the next build replaces the mesh.
      BuildExportMesh(*s, Stitching{}, st, grid, level, mesh);
      EXPECT_EQ(l.name, LevelName(level));
      EXPECT_EQ(l.triangles, UsedTriangles(mesh)) << l.name;
      EXPECT_EQ(l.bytes, EncodeAssetLevel(mesh).Bytes()) << l.name;
      // A triangle needs three vertices, and with no corner shared there are three per triangle:
      // 24 triangles can have at most 72.
      EXPECT_GE(l.vertices, 3) << l.name;
      EXPECT_LE(l.vertices, 3 * l.triangles) << l.name;
      bytes[size_t(level)] = l.bytes;
    }
    // Every level smaller than the one above it on this smooth shape.
    for (size_t level = 1; level < 4 && ar == 0; ++level)
      EXPECT_LT(c.levels[level].bytes, c.levels[level - 1].bytes);
    // The cylinder spans +-96/127 (0.75591 as written) on every axis: a box of
    // 1.51181 at node scale 0.5 is 0.75591 m a side; radius 0.75591 * sqrt(3) / 2.
    EXPECT_NEAR(c.weight.radius, 0.75591 * std::sqrt(3.0) / 2, 1e-5);
    // The radius comes from the estimate itself, because it was checked on its own just above;
    // this line tests only how the bytes turn into a weight.
    EXPECT_EQ(c.weight.download, WeighDownload(bytes, c.weight.radius).download);
    EXPECT_GT(c.weight.download, 0.0f);
  }
}

TEST(UploadCostTest, ScaleGrowsTheRadiusAndTheWeight) {
  auto s = Cylinder();
  Settings st;
  const UploadCost one = EstimateUploadCost(*s, Stitching{}, st);
  st.ExportScale = 4;
  const UploadCost four = EstimateUploadCost(*s, Stitching{}, st);
  EXPECT_FLOAT_EQ(four.weight.radius, 4 * one.weight.radius);
  EXPECT_GT(four.weight.download, one.weight.download);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(four.levels[i].bytes, one.levels[i].bytes);  // the blocks are unit-box
}

// Without "Save LOD" only the high level is written; the viewer charges it for
// the levels not uploaded.
TEST(UploadCostTest, HighLevelAlone) {
  auto s = Cylinder();
  Settings st;
  st.SaveLOD = false;
  const UploadCost c = EstimateUploadCost(*s, Stitching{}, st);
  ASSERT_EQ(c.levels.size(), 1u);
  EXPECT_EQ(c.levels[0].name, "high");
  const int b = c.levels[0].bytes;
  // The one known size fills all four slots, so leaving levels out does not lower the charge for
  // them.
  EXPECT_EQ(c.weight.download, StreamingCost({b, b, b, b}, c.weight.radius));
}

TEST(UploadCostTest, MeterTakesLevelsInAnyOrder) {
  auto s = Cylinder();
  const Settings st;
  LodGrid grid;
  ExportMesh m0, m2;
  BuildExportMesh(*s, Stitching{}, st, grid, 0, m0);
  BuildExportMesh(*s, Stitching{}, st, grid, 2, m2);
  // The 1.0 must equal the one given to InWorldRadius below, or the two radii would differ. Level
  // 2 goes in first to show that the result is ordered by level and not by call; levels 1 and 3
  // are never added and count as 0 bytes in the expected cost.
  UploadCostMeter meter(1.0);
  meter.AddLevel(2, m2);
  meter.AddLevel(0, m0);
  const UploadCost c = meter.Result();
  ASSERT_EQ(c.levels.size(), 2u);
  EXPECT_EQ(c.levels[0].name, "high");
  EXPECT_EQ(c.levels[1].name, "low");
  EXPECT_EQ(c.weight.download,
            StreamingCost({c.levels[0].bytes, 0, c.levels[1].bytes, 0}, InWorldRadius(m0, 1.0)));
}

// Leaves the server and physics weights as UploadCost initialises them; the JSON test expects
// those as 0.5 and null.
UploadCost HandMadeCost() {
  UploadCost c;
  c.levels = {{"high", 1984, 1153, 13210},
              {"medium", 480, 321, 3188},
              {"low", 112, 97, 950},
              {"lowest", 24, 42, 428}};
  c.weight.radius = 0.5f;
  c.weight.download = 1.8449f;
  c.weight.landImpact = 2;
  return c;
}

TEST(UploadCostTextTest, Line) {
  EXPECT_EQ(UploadCostLine("vase", HandMadeCost()),
            "vase: download weight 1.84 (high 1984 tris/13.2 kB, medium 480 tris/3.2 kB, "
            "low 112 tris/0.9 kB, lowest 24 tris/0.4 kB)");
}

// The files keep the caller's order, lowest first here, while the levels run from high to lowest.
// The weight keeps its digits, 1.8449, where the one-line text rounds it to 1.84.
TEST(UploadCostTextTest, JsonLine) {
  EXPECT_EQ(UploadCostJson("/m/vase.tga", {"/m/vase-lowest.dae", "/m/vase-high.dae"}, HandMadeCost()),
            "{\"input\":\"/m/vase.tga\",\"files\":[\"/m/vase-lowest.dae\",\"/m/vase-high.dae\"],"
            "\"radius\":0.5,\"download_weight\":1.8449,\"server_weight\":0.5,\"physics_weight\":null,"
            "\"land_impact\":2,\"levels\":["
            "{\"name\":\"high\",\"triangles\":1984,\"vertices\":1153,\"bytes\":13210},"
            "{\"name\":\"medium\",\"triangles\":480,\"vertices\":321,\"bytes\":3188},"
            "{\"name\":\"low\",\"triangles\":112,\"vertices\":97,\"bytes\":950},"
            "{\"name\":\"lowest\",\"triangles\":24,\"vertices\":42,\"bytes\":428}]}");
}

TEST(UploadCostTextTest, JsonStrings) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\tnl\n\x01", "\"tab\\tnl\\n\\u0001\""},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // UTF-8 passes through
      {"bad\xff", "\"bad\\ufffd\""},
      {"cut\xc3", "\"cut\\ufffd\""},
      {"overlong\xc0\xaf", "\"overlong\\ufffd\\ufffd\""},
      {"surrogate\xed\xa0\x80", "\"surrogate\\ufffd\\ufffd\\ufffd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tornex
