#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "imaging/bitmap.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "run_cli.h"

namespace tornex {
namespace {

using CliConvertTest = testing::CliTest;

// A grid of exact levels with its seams and poles in place, so every
// conversion can give it back bit for bit.
std::unique_ptr<TSPCtrlState> MakeGrid(int AR) {
  auto s = NewSculptState();
  InitSculpt(*s, AR);
  const GridSize g = GridOf(*s);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      const auto level = [](int l) { return static_cast<float>((static_cast<long double>(l) - 127) / 127); };
      s->CP[i][j] = {level((i * 29 + j) % 255), level((j * 7) % 255), level((i + j * 3) % 255)};
    }
  SyncSeams(*s);
  return s;
}

// OBJ files hold 8 decimals, so a grid through one keeps its levels, not its bits.
bool SameLevels(const TSPCtrlState& a, const TSPCtrlState& b) {
  if (a.AR != b.AR) return false;
  const GridSize g = GridOf(a);
  const auto level = [](float c) { return std::lrint(127.0 * c); };
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      const TVector3f &p = a.CP[i][j], &q = b.CP[i][j];
      if (level(p.X) != level(q.X) || level(p.Y) != level(q.Y) || level(p.Z) != level(q.Z)) return false;
    }
  return true;
}

bool SameGrid(const TSPCtrlState& a, const TSPCtrlState& b) {
  if (a.AR != b.AR) return false;
  const GridSize g = GridOf(a);
  for (int i = 0; i < g.GridW; ++i)
    if (std::memcmp(a.CP[i], b.CP[i], sizeof(TVector3f) * size_t(g.GridH)) != 0) return false;
  return true;
}

TEST_F(CliConvertTest, ConvertsBetweenMapsAndGridObjs) {
  auto grid = MakeGrid(4);
  WriteSculptMap(*grid, Settings(), Path("in.tga"));

  ASSERT_EQ(Run({"convert", Path("in.tga"), Path("step.png"), "--tga-size", "128"}).status, 0);
  TVCLBitmapEx pic;
  pic.LoadFromFile(Path("step.png"));
  EXPECT_EQ(pic.Width(), 64);  // 16x64 at 4 pixels a point
  EXPECT_EQ(pic.Height(), 256);

  const testing::CliRun toObj = Run({"convert", Path("step.png"), Path("out.obj")});
  ASSERT_EQ(toObj.status, 0) << toObj.err;
  EXPECT_TRUE(toObj.out.empty() && toObj.err.empty());
  auto viaObj = NewSculptState();
  ASSERT_FALSE(ReadGridObj(*viaObj, Path("out.obj")).FellBack);
  auto direct = NewSculptState();
  ReadSculptMap(*direct, Path("in.tga"), false);
  EXPECT_TRUE(SameLevels(*viaObj, *direct));

  ASSERT_EQ(Run({"convert", Path("out.obj"), Path("back.tga"), "--transparent"}).status, 0);
  pic.LoadFromFile(Path("back.tga"));
  EXPECT_EQ(pic.Width(), 32);
  EXPECT_EQ(pic.ScanLine(5)[4 * 7 + 3], 0);
  auto back = NewSculptState();
  EXPECT_FALSE(ReadSculptMap(*back, Path("back.tga"), false).FellBack);
  EXPECT_TRUE(SameGrid(*back, *direct));  // levels in a map read back exactly
}

TEST_F(CliConvertTest, BlenderOptionReadsTheSeamFromTheLeftEdge) {
  auto grid = MakeGrid(0);
  TVCLBitmapEx pic = MakeSculptMapPicture(*grid, Settings());
  for (int y = 2; y < 64; y += 2) std::memcpy(pic.ScanLine(y), "\x10\x20\x30\xff", 4);  // leftmost column
  ASSERT_TRUE(pic.SaveToFile(Path("edited.png")));
  ASSERT_EQ(Run({"convert", Path("edited.png"), Path("std.obj")}).status, 0);
  ASSERT_EQ(Run({"convert", "--blender", Path("edited.png"), Path("blender.obj")}).status, 0);
  auto standard = NewSculptState(), blender = NewSculptState();
  ReadGridObj(*standard, Path("std.obj"));
  ReadGridObj(*blender, Path("blender.obj"));
  EXPECT_NE(standard->CP[0][5].X, blender->CP[0][5].X);
  EXPECT_FLOAT_EQ(blender->CP[0][5].X, (0x20 - 127) / 127.0f);
}

TEST_F(CliConvertTest, FallbacksAndFailedWritesExitWithOne) {
  TVCLBitmapEx square(100, 100);
  square.SaveToFile(Path("square.png"));
  auto grid = MakeGrid(0);
  WriteSculptMap(*grid, Settings(), Path("good.tga"));
  const struct {
    std::string in, out;
    const char* reason;
  } cases[] = {
      {Path("square.png"), Path("o.tga"), "fits no sample step"},
      {Path("missing.png"), Path("o.tga"), "missing.png"},
      {Path("good.tga"), Path("no/such/folder/o.tga"), "no/such/folder/o.tga"},
  };
  for (const auto& c : cases) {
    const testing::CliRun run = Run({"convert", c.in, c.out});
    EXPECT_EQ(run.status, 1) << c.in;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("o.tga")));
  }
}

}  // namespace
}  // namespace tornex
