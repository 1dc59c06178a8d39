/*
 * Checks the new command by building each expected shape in memory with the editors' own functions
 * and comparing it with the file the tool wrote. Expected makes the reference grid, the tool is
 * run with the matching options, and its output is read back through the model's readers. Grid OBJ
 * files serve for most comparisons, with a picture and a text file covering the other kinds of
 * output. The tests also cover a failed write and the stitching that a grid OBJ carries along.
 */
#include <gtest/gtest.h>

#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "editors/template_text.h"
#include "files/file_io.h"
#include "grid_compare.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "run_cli.h"

namespace tornex {
namespace {

using CliNewTest = testing::CliTest;

// AR is the index of the grid, not its size: in these tests 0 is 32x32, 1 is 64x16, 2 is 128x8, 3
// is 256x4, 4 is 16x64 and 6 is 4x256. CP is copied to DP before the shape function runs, so both
// hold the same points when it starts. With a null shape the grid stays as InitSculpt left it.
std::unique_ptr<TSPCtrlState> Expected(int AR, void (*shape)(TSPCtrlState&)) {
  auto s = NewSculptState();
  InitSculpt(*s, AR);
  CopyCPToDP(*s);
  if (shape) shape(*s);
  return s;
}

// The options and the direct call in a case must say the same thing. No options at all and the
// cylinder expect the untouched starting grid, hence the null pointers. Prism, heptagon and
// octagon name no vertex option and expect true, so starting from a vertex is the default. No case
// passes --stitch, so each expects the Sphere stitching.
TEST_F(CliNewTest, EachShapeIsTheMenuPresetOnTheNamedGrid) {
  const struct {
    std::vector<std::string> options;
    int AR;
    void (*shape)(TSPCtrlState&);
  } cases[] = {
      {{}, 0, nullptr},
      {{"--shape", "cylinder", "--ar", "4x256"}, 6, nullptr},
      {{"--shape", "ball", "--ar", "64x16"},
       1,
       [](TSPCtrlState& s) { LatheBallShape(s, 0, StitchType::Sphere); }},
      {{"--shape", "cap", "--ar", "16x64"},
       4,
       [](TSPCtrlState& s) { LatheBallShape(s, 1, StitchType::Sphere); }},
      {{"--shape", "cone"}, 0, [](TSPCtrlState& s) { LatheBallShape(s, 2, StitchType::Sphere); }},
      {{"--shape", "bevel", "--ar", "256x4"}, 3, [](TSPCtrlState& s) { LatheBevel(s, StitchType::Sphere); }},
      {{"--shape", "prism"}, 0, [](TSPCtrlState& s) { ExtrusionPolygon(s, 3, true, StitchType::Sphere); }},
      {{"--shape", "pillar", "--no-from-vertex"},
       0,
       [](TSPCtrlState& s) { ExtrusionPolygon(s, 4, false, StitchType::Sphere); }},
      {{"--shape", "pentagon", "--ar", "64x16", "--from-vertex"},
       1,
       [](TSPCtrlState& s) { ExtrusionPolygon(s, 5, true, StitchType::Sphere); }},
      {{"--shape", "hexagon", "--ar", "16x64", "--no-from-vertex"},
       4,
       [](TSPCtrlState& s) { ExtrusionPolygon(s, 6, false, StitchType::Sphere); }},
      {{"--shape", "heptagon", "--ar", "128x8"},
       2,
       [](TSPCtrlState& s) { ExtrusionPolygon(s, 7, true, StitchType::Sphere); }},
      {{"--shape", "octagon", "--ar", "4x256"},
       6,
       [](TSPCtrlState& s) { ExtrusionPolygon(s, 8, true, StitchType::Sphere); }},
      {{"--shape", "cushion", "--ar", "32x32"},
       0,
       [](TSPCtrlState& s) { ExtrusionCushion(s, StitchType::Sphere); }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> call = {"new", Path("shape.obj")};
    call.insert(call.end(), c.options.begin(), c.options.end());
    const testing::CliRun run = Run(call);
    // Relies on every case with options starting with --shape, which puts the shape's name second.
    // Keep that order in new cases.
    const std::string what = c.options.empty() ? "default" : c.options[1];
    // All cases write the same shape.obj, so a failed run has to stop the test here, or the shape
    // of the case before would be read and compared.
    ASSERT_EQ(run.status, 0) << what << run.err;
    EXPECT_TRUE(run.out.empty() && run.err.empty()) << run.out << run.err;
    auto got = NewSculptState();
    ASSERT_FALSE(ReadGridObjFile(*got, Path("shape.obj")).FellBack) << what;
    testing::ExpectSameGrid(*got, *Expected(c.AR, c.shape), what);
  }
}

TEST_F(CliNewTest, WritesEveryFormatConvertWrites) {
  // The grid is built directly so that the text written further down can be compared with it.
  auto cone = Expected(2, [](TSPCtrlState& s) { LatheBallShape(s, 2, StitchType::Sphere); });
  ASSERT_EQ(Run({"new", Path("cone.png"), "--shape", "cone", "--ar", "128x8", "--tga-size", "128"}).status,
            0);
  auto map = NewSculptState();
  const SculptMapReadResult r = ReadSculptMapFile(*map, Path("cone.png"), false, StitchType::Sphere);
  EXPECT_FALSE(r.FellBack);
  // Step 4 on the 128x8 grid stands for a 512 x 32 picture, again the 16384 pixels of 128 x 128
  // that --tga-size 128 asks for.
  EXPECT_EQ(r.SampleStep, 4);
  EXPECT_EQ(map->AR, 2);

  ASSERT_EQ(Run({"new", Path("cone.txt"), "--shape", "cone", "--ar", "128x8", "--text", "kurv"}).status, 0);
  // The text must match byte for byte, without the tolerance that grids read back from a file are
  // given.
  EXPECT_EQ(Slurp(Path("cone.txt")), FormatKurvText(cone->CP, GridOf(*cone)));
}

TEST_F(CliNewTest, AFailedWriteExitsWithOneNamingTheFile) {
  // The folders are never created, so the write fails. The call itself is well formed, which is
  // why status 1 is expected and not the 2 of a usage error.
  const testing::CliRun run = Run({"new", Path("no/such/folder/x.tga")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no/such/folder/x.tga"), std::string::npos) << run.err;
}

// A preset made for another stitching keeps what that type leaves open, and a
// grid OBJ records the type and flags for the next load.
TEST_F(CliNewTest, StitchNamesTheTypeThePresetIsMadeFor) {
  const struct {
    const char* shape;
    StitchType type;
    void (*make)(TSPCtrlState&, StitchType);
  } cases[] = {
      {"ball", StitchType::Plane, [](TSPCtrlState& s, StitchType t) { LatheBallShape(s, 0, t); }},
      {"bevel", StitchType::Cylinder, [](TSPCtrlState& s, StitchType t) { LatheBevel(s, t); }},
      {"hexagon", StitchType::Torus, [](TSPCtrlState& s, StitchType t) { ExtrusionPolygon(s, 6, true, t); }},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.shape) + " " + StitchTypeName(c.type);
    // The type's name comes from StitchTypeName, so the option has to accept the very names the
    // program gives its types.
    ASSERT_EQ(Run({"new", Path("s.obj"), "--shape", c.shape, "--stitch", StitchTypeName(c.type), "--mirror"})
                  .status,
              0)
        << what;
    auto got = NewSculptState();
    const GridObjReadResult r = ReadGridObjFile(*got, Path("s.obj"));
    ASSERT_FALSE(r.FellBack) << what;
    // Only --mirror was passed, so of the two flags after the type the first must come back true
    // and the second false.
    EXPECT_EQ(r.Stitch, (Stitching{c.type, true, false})) << what;
    // Expected takes shape functions without a stitch type, so it only supplies the starting grid
    // and the preset is applied after it.
    auto want = Expected(0, nullptr);
    c.make(*want, c.type);
    testing::ExpectSameGrid(*got, *want, what);
    auto sphere = Expected(0, nullptr);
    c.make(*sphere, StitchType::Sphere);
    int differing = 0;  // the sphere's poles and seam are not the type's open edges
    // 32 x 32 faces have 33 points along each side, the edges included.
    for (int i = 0; i < 33; ++i)
      for (int j = 0; j < 33; ++j)
        differing += got->CP[i][j].X != sphere->CP[i][j].X || got->CP[i][j].Y != sphere->CP[i][j].Y ||
                     got->CP[i][j].Z != sphere->CP[i][j].Z;
    EXPECT_GT(differing, 0) << what;
  }
  // cone is a shape but no stitch type, so this is a usage error.
  EXPECT_EQ(Run({"new", Path("s.obj"), "--stitch", "cone"}).status, 2);
}

}  // namespace
}  // namespace tornex
