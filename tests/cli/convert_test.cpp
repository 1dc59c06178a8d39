/*
 * Runs the tool's convert command on files made with the library's own writers and compares what
 * it leaves on disk with what the library's readers and writers give in-process. The tests chain
 * runs, so that the output of one conversion is the input of the next. The failing cases share one
 * contract: status 1, a single line on the error stream that holds the reason, and no output file.
 * Because an OBJ file rounds coordinates, one comparison goes by level where others go by exact
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "editors/lathe.h"
#include "editors/template_text.h"
#include "files/file_io.h"
#include "grid_compare.h"
#include "imaging/bitmap.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "run_cli.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

using CliConvertTest = testing::CliTest;

// A grid of exact levels with its seams and poles in place, so every
// conversion can give it back bit for bit.
std::unique_ptr<TSPCtrlState> MakeGrid(int AR) {
  // The three coordinates weigh i and j differently, so swapped axes or rows taken for columns
  // would change the grid.
  return testing::LevelGrid(AR, [](int i, int j) {
    return std::array<int, 3>{i * 29 + j, j * 7, i + j * 3};
  });
}

// OBJ files hold 8 decimals, so a grid through one keeps its levels, not its bits.
bool SameLevels(const TSPCtrlState& a, const TSPCtrlState& b) {
  // The shapes must match first, because the loop takes its bounds from a alone.
  if (a.AR != b.AR) return false;
  const GridSize g = GridOf(a);
  // Coordinates are steps of 1/127. Level 40 is 0.31496063 in the file, and times 127 that is
  // 40.00000001, which rounds back to 40.
  const auto level = [](float c) { return std::lrint(127.0 * c); };
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      const TVector3f &p = a.CP[i][j], &q = b.CP[i][j];
      if (level(p.X) != level(q.X) || level(p.Y) != level(q.Y) || level(p.Z) != level(q.Z)) return false;
    }
  return true;
}

using testing::SameGrid;

TEST_F(CliConvertTest, ConvertsBetweenMapsAndGridObjs) {
  auto grid = MakeGrid(4);
  WriteSculptMapFile(*grid, Settings(), Path("in.tga"), Stitching{});

  ASSERT_EQ(Run({"convert", Path("in.tga"), Path("step.png"), "--tga-size", "128"}).status, 0);
  TVCLBitmapEx pic;
  LoadPictureFile(pic, Path("step.png"));
  EXPECT_EQ(pic.Width(), 64);  // 16x64 at 4 pixels a point
  EXPECT_EQ(pic.Height(), 256);

  const testing::CliRun toObj = Run({"convert", Path("step.png"), Path("out.obj")});
  ASSERT_EQ(toObj.status, 0) << toObj.err;
  EXPECT_TRUE(toObj.out.empty() && toObj.err.empty());
  auto viaObj = NewSculptState();
  ASSERT_FALSE(ReadGridObjFile(*viaObj, Path("out.obj")).FellBack);
  // The reference is read from the same first map, so the enlarged picture and the OBJ file in
  // between must not shift a level.
  auto direct = NewSculptState();
  ReadSculptMapFile(*direct, Path("in.tga"), false, StitchType::Sphere);
  EXPECT_TRUE(SameLevels(*viaObj, *direct));

  ASSERT_EQ(Run({"convert", Path("out.obj"), Path("back.tga"), "--transparent"}).status, 0);
  LoadPictureFile(pic, Path("back.tga"));
  // Without --tga-size the 16 points across take 2 pixels each.
  EXPECT_EQ(pic.Width(), 32);
  // Four bytes a pixel: offset 4 * 7 + 3 = 31 is the alpha byte of the pixel in column 7, cleared
  // by --transparent.
  EXPECT_EQ(pic.ScanLine(5)[4 * 7 + 3], 0);
  auto back = NewSculptState();
  EXPECT_FALSE(ReadSculptMapFile(*back, Path("back.tga"), false, StitchType::Sphere).FellBack);
  EXPECT_TRUE(SameGrid(*back, *direct));  // levels in a map read back exactly
}

TEST_F(CliConvertTest, BlenderOptionReadsTheSeamFromTheLeftEdge) {
  auto grid = MakeGrid(0);
  TVCLBitmapEx pic = MakeSculptMapPicture(*grid, Settings(), std::nullopt);
  // Only the left edge is painted, so that the two readings of the seam part. The even rows from 2
  // to 62 get one color, so it does not matter which of them point 5 is read from.
  for (int y = 2; y < 64; y += 2) std::memcpy(pic.ScanLine(y), "\x10\x20\x30\xff", 4);  // leftmost column
  ASSERT_TRUE(SavePictureFile(pic, Path("edited.png")));
  ASSERT_EQ(Run({"convert", Path("edited.png"), Path("std.obj")}).status, 0);
  ASSERT_EQ(Run({"convert", "--blender", Path("edited.png"), Path("blender.obj")}).status, 0);
  auto standard = NewSculptState(), blender = NewSculptState();
  ReadGridObjFile(*standard, Path("std.obj"));
  ReadGridObjFile(*blender, Path("blender.obj"));
  EXPECT_NE(standard->CP[0][5].X, blender->CP[0][5].X);
  // The second byte of the painted pixel arrives as X: (32 - 127) / 127 is about -0.748.
  EXPECT_FLOAT_EQ(blender->CP[0][5].X, (0x20 - 127) / 127.0f);
}

TEST_F(CliConvertTest, FallbacksAndFailedWritesExitWithOne) {
  TVCLBitmapEx square(100, 100);
  SavePictureFile(square, Path("square.png"));
  auto grid = MakeGrid(0);
  WriteSculptMapFile(*grid, Settings(), Path("good.tga"), Stitching{});
  const struct {
    std::string in, out;
    const char* reason;
  } cases[] = {
      {Path("square.png"), Path("o.tga"), "fits no sample step"},
      {Path("missing.png"), Path("o.tga"), "missing.png"},
      {Path("good.tga"), Path("no/such/folder/o.tga"), "no/such/folder/o.tga"},
  };
  // The cases fail at different stages: no grid fits a 100x100 picture, the input does not exist,
  // the output folder does not exist.
  for (const auto& c : cases) {
    const testing::CliRun run = Run({"convert", c.in, c.out});
    EXPECT_EQ(run.status, 1) << c.in;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("o.tga")));
  }
}

// Each text format through convert, both ways, on a grid that is not 32x32:
// the text written is the writer's, and reading it back with --ar gives the
// grid the loader builds from that file.
TEST_F(CliConvertTest, TextFormatsRoundTripOnTheGridNamedByAr) {
  auto grid = MakeGrid(1);  // 64x16
  LatheBallShape(*grid, 1, StitchType::Sphere);
  // Going through a map first rounds the shape to levels; map below then holds the very points the
  // tool starts from.
  WriteSculptMapFile(*grid, Settings(), Path("cap.tga"), Stitching{});
  auto map = NewSculptState();
  ASSERT_FALSE(ReadSculptMapFile(*map, Path("cap.tga"), false, StitchType::Sphere).FellBack);
  const GridSize g = GridOf(*map);
  const struct {
    const char* format;
    std::string (*expected)(const TControlPoints&, const GridSize&);
  } cases[] = {
      {"tornex", FormatTornexText},
      {"pressolin", FormatPressolinText},
      {"kurv", FormatKurvText},
  };
  for (const auto& c : cases) {
    const std::string txt = Path(std::string(c.format) + ".TXT");
    const testing::CliRun toText = Run({"convert", Path("cap.tga"), txt, "--text", c.format});
    ASSERT_EQ(toText.status, 0) << c.format << toText.err;
    EXPECT_EQ(Slurp(txt), c.expected(map->CP, g)) << c.format;

    const testing::CliRun back = Run({"convert", "--ar", "64x16", txt, Path("back.obj")});
    ASSERT_EQ(back.status, 0) << c.format << back.err;
    auto viaCli = NewSculptState();
    ASSERT_FALSE(ReadGridObjFile(*viaCli, Path("back.obj")).FellBack);
    auto direct = NewSculptState();
    // The loader fills points for a grid it is given, so the state is set to 64x16 before the
    // load, as --ar does for the tool.
    InitSculpt(*direct, 1);
    ASSERT_TRUE(LoadTemplateFile(direct->CP, g, txt).Built());
    testing::ExpectSameGrid(*viaCli, *direct, c.format);
  }
}

TEST_F(CliConvertTest, TextFilesThatDoNotLoadExitWithOneAndTheReason) {
  auto wide = NewSculptState();
  InitSculpt(*wide, 1);
  WriteTemplateFile(TemplateFormat::Tornex, wide->CP, GridOf(*wide), Path("wide.txt"));
  std::ofstream(Path("notes.txt")) << "shopping list\r\n";
  auto square = NewSculptState();
  InitSculpt(*square, 0);
  // The third data line of a bend file loses its second curve point.
  std::string shortLine = FormatKurvText(square->CP, GridOf(*square));
  size_t at = 0;
  for (int line = 0; line < 3; ++line) at = shortLine.find("\r\n", at) + 2;
  shortLine.replace(at, shortLine.find("\r\n", at) - at, "127\t127");
  std::ofstream(Path("short.txt"), std::ios::binary) << shortLine;
  const struct {
    std::vector<std::string> args;
    std::vector<const char*> reasons;
  } cases[] = {
      // Written for 64x16, read for the default 32x32 grid.
      {{Path("wide.txt")}, {"wide.txt", "does not fit", "--ar"}},
      {{"--ar", "128x8", Path("wide.txt")}, {"wide.txt", "does not fit", "128x8"}},
      {{Path("notes.txt")}, {"notes.txt", "is not a template file"}},
      {{Path("short.txt")}, {"short.txt", "line 4 has too few numbers"}},
      {{Path("missing.txt")}, {"missing.txt"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> call = {"convert"};
    call.insert(call.end(), c.args.begin(), c.args.end());
    // The output goes last, after the options and the input of the case.
    call.push_back(Path("o.tga"));
    const testing::CliRun run = Run(call);
    EXPECT_EQ(run.status, 1) << c.args.back();
    for (const char* reason : c.reasons) EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    // Exactly one line end: the reasons of a case must share one message.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("o.tga")));
  }
}

}  // namespace
}  // namespace tornex
