// The stitching type through info and convert, and sphere files that stay
// byte for byte what the sphere-only tool wrote.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/file_io.h"
#include "grid_compare.h"
#include "imaging/bitmap.h"
#include "level_noise.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "run_cli.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

using CliStitchingTest = testing::CliTest;

constexpr StitchType kTypes[] = {StitchType::Sphere, StitchType::Torus, StitchType::Plane,
                                 StitchType::Cylinder};

// Whole levels, every point its own, the type's copies joined.
std::unique_ptr<TSPCtrlState> MakeTypedGrid(int ar, StitchType type) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  const GridSize g = GridOf(*s);
  const auto level = [](int l) { return static_cast<float>((static_cast<long double>(l) - 127) / 127); };
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j)
      s->CP[i][j] = {level(i % 250 + 2), level((j + 7 * (i / 250)) % 250 + 2), level((i * i + j * 5) % 255)};
  SyncSeams(*s, type);
  return s;
}

bool SamePixels(const std::string& a, const std::string& b) {
  TVCLBitmapEx p, q;
  LoadPictureFile(p, a);
  LoadPictureFile(q, b);
  return p.Width() == q.Width() && p.Height() == q.Height() &&
         std::memcmp(p.Bits(), q.Bits(), p.ByteSize()) == 0;
}

TEST_F(CliStitchingTest, InfoAndConvertKeepTheType) {
  for (StitchType type : kTypes)
    for (int ar : {0, 2, 5}) {
      const std::string name = StitchTypeName(type);
      const std::string at = name + " " + AspectRatioName(ar);
      auto s = MakeTypedGrid(ar, type);
      WriteSculptMapFile(*s, Settings(), Path("in.tga"), {type});

      const testing::CliRun info = Run({"info", Path("in.tga")});
      EXPECT_NE(info.out.find("\nstitching: " + name + " (stored in the map)\n"), std::string::npos)
          << at << info.out;

      ASSERT_EQ(Run({"convert", Path("in.tga"), Path("out.obj")}).status, 0) << at;
      const std::string obj = testing::CliTest::Slurp(Path("out.obj"));
      EXPECT_EQ(obj.find("# stitching ") != std::string::npos, type != StitchType::Sphere) << at;
      auto fromObj = NewSculptState();
      const GridObjReadResult r = ReadGridObjFile(*fromObj, Path("out.obj"));
      ASSERT_FALSE(r.FellBack) << at;
      EXPECT_EQ(r.Stitch.Type, type) << at;
      testing::ExpectSameGrid(*fromObj, *s, at);
      const testing::CliRun objInfo = Run({"info", Path("out.obj")});
      EXPECT_NE(objInfo.out.find("\nstitching: " + name + "\n"), std::string::npos) << at << objInfo.out;

      // OBJ -> map and map -> map give the very pixels we started from.
      ASSERT_EQ(Run({"convert", Path("out.obj"), Path("back.tga")}).status, 0) << at;
      EXPECT_TRUE(SamePixels(Path("back.tga"), Path("in.tga"))) << at;
      ASSERT_EQ(Run({"convert", Path("in.tga"), Path("again.png")}).status, 0) << at;
      EXPECT_TRUE(SamePixels(Path("again.png"), Path("in.tga"))) << at;
    }
}

TEST_F(CliStitchingTest, OptionsOverrideTheDetection) {
  auto s = MakeTypedGrid(0, StitchType::Plane);
  WriteSculptMapFile(*s, Settings(), Path("plane.tga"), {StitchType::Plane});
  ASSERT_EQ(Run({"convert", Path("plane.tga"), Path("sphere.obj"), "--stitch", "sphere", "--mirror"}).status,
            0);
  auto back = NewSculptState();
  const GridObjReadResult r = ReadGridObjFile(*back, Path("sphere.obj"));
  EXPECT_EQ(r.Stitch, (Stitching{StitchType::Sphere, true, false}));
  // Read as a sphere: the first row pinches to the pixel the viewer takes for the pole.
  EXPECT_EQ(back->CP[3][0].X, back->CP[20][0].X);

  ASSERT_EQ(Run({"convert", Path("plane.tga"), Path("cyl.obj"), "--stitch", "cylinder", "--invert"}).status,
            0);
  EXPECT_NE(testing::CliTest::Slurp(Path("cyl.obj")).find("# stitching cylinder 32x32 invert\r\n"),
            std::string::npos);
  // A grid OBJ read as another type gets that type's joins.
  ASSERT_EQ(Run({"convert", Path("cyl.obj"), Path("torus.obj"), "--stitch", "torus"}).status, 0);
  ASSERT_FALSE(ReadGridObjFile(*back, Path("torus.obj")).FellBack);
  EXPECT_EQ(back->CP[7][32].X, back->CP[7][0].X);
  EXPECT_EQ(back->CP[7][32].Y, back->CP[7][0].Y);

  const testing::CliRun wrong = Run({"convert", Path("plane.tga"), Path("x.obj"), "--stitch", "cone"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("--stitch must be sphere, torus, plane or cylinder"), std::string::npos)
      << wrong.err;
  EXPECT_EQ(Run({"convert", Path("plane.tga"), Path("x.obj"), "--stitch"}).status, 2);
}

// Our maps carry their type and flags: new and convert write them into PNG
// and TGA at both sizes, info says they were stored (and --blender reads them
// too), --stitch still overrides the type, and the same pixels without them,
// as another tool writes a map, read by detection.
TEST_F(CliStitchingTest, MapsCarryTheirStitchingThroughNewAndConvert) {
  for (StitchType type : kTypes)
    for (int flags = 0; flags < 4; ++flags) {
      const bool mirror = flags & 1, invert = flags & 2;
      const std::string name = StitchTypeName(type);
      std::vector<std::string> options = {"--stitch", name};
      if (mirror) options.push_back("--mirror");
      if (invert) options.push_back("--invert");
      const std::string flagText = std::string(mirror ? ", mirror" : "") + (invert ? ", invert" : "");
      const std::string at = name + flagText;
      auto run = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_EQ(Run(args).status, 0) << at << " " << args[1];
      };
      run({"new", Path("a.png"), "--tga-size", flags < 2 ? "64" : "128"}, options);
      run({"new", Path("b.tga"), "--tga-size", flags < 2 ? "128" : "64"}, options);
      run({"convert", Path("a.png"), Path("c.tga"), "--tga-size", flags < 2 ? "64" : "128"}, {});
      run({"convert", Path("b.tga"), Path("d.png")}, {});
      run({"convert", Path("b.tga"), Path("e.png"), "--blender"}, {});
      for (const char* file : {"a.png", "b.tga", "c.tga", "d.png", "e.png"}) {
        const testing::CliRun info = Run({"info", Path(file)});
        EXPECT_NE(info.out.find("\nstitching: " + name + flagText + " (stored in the map)\n"),
                  std::string::npos)
            << at << " " << file << "\n"
            << info.out;
      }
      const testing::CliRun json = Run({"info", "--json", Path("c.tga")});
      EXPECT_NE(
          json.out.find("\"stitching\":\"" + name + "\",\"mirror\":" + (mirror ? "true" : "false") +
                        ",\"invert\":" + (invert ? "true" : "false") + ",\"stitching_from\":\"stored\""),
          std::string::npos)
          << at << json.out;
      // (The plain cylinder's last row is no copy of its first: read as a torus it becomes one.)
      if (type != StitchType::Torus) {
        EXPECT_TRUE(SamePixels(Path("a.png"), Path("c.tga"))) << at;
      }

      // --stitch names another type: that one is read, and written, with the flags the map carries.
      const std::string other = type == StitchType::Plane ? "torus" : "plane";
      run({"convert", Path("b.tga"), Path("f.png"), "--stitch", other}, {});
      EXPECT_NE(Run({"info", Path("f.png")})
                    .out.find("\nstitching: " + other + flagText + " (stored in the map)\n"),
                std::string::npos)
          << at;

      // The same pixels as another tool writes them, without a stitching: detected.
      TVCLBitmapEx pic;
      LoadPictureFile(pic, Path("b.tga"));
      pic.StitchingText.clear();
      SavePictureFile(pic, Path("other.tga"));
      const testing::CliRun detected = Run({"info", Path("other.tga")});
      EXPECT_NE(detected.out.find(" (detected from its edges)\n"), std::string::npos) << at << detected.out;
    }
}

// The triangles and positions of a COLLADA document, as its counts say.
std::pair<int, int> TrianglesAndPositions(const std::string& dae) {
  auto after = [&](const std::string& key) {
    const size_t at = dae.find(key);
    return at == std::string::npos ? -1 : std::atoi(dae.c_str() + at + key.size());
  };
  return {after("<triangles count=\""), after("-positions-array\" count=\"") / 3};
}

// export reads the type as convert does; the mesh follows it and the options.
TEST_F(CliStitchingTest, ExportFollowsTheDetectedTypeAndTheOptions) {
  auto s = MakeTypedGrid(0, StitchType::Plane);
  WriteSculptMapFile(*s, Settings(), Path("leaf.tga"), {StitchType::Plane});
  struct Case {
    std::vector<std::string> options;
    int triangles, positions;
  };
  const Case kCases[] = {
      {{}, 2 * 32 * 32, 33 * 33},                                   // detected plane: every cell, no weld
      {{"--stitch", "cylinder"}, 2 * 32 * 32, 32 * 33},             // the seam welded
      {{"--stitch", "torus"}, 2 * 32 * 32, 32 * 32},                // and the rows
      {{"--stitch", "sphere"}, 2 * 32 * 32 - 2 * 32, 32 * 31 + 2},  // pole fans
      {{"--invert", "--mirror"}, 2 * 32 * 32, 33 * 33},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args = {"export", Path("leaf.tga"), "--no-lod", "--no-physics",
                                     "-o",     Path("leaf.dae")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Run(args).status, 0) << args.back();
    EXPECT_EQ(TrianglesAndPositions(testing::CliTest::Slurp(Path("leaf.dae"))),
              std::make_pair(c.triangles, c.positions))
        << (c.options.empty() ? "detected" : c.options.back());
  }
  EXPECT_EQ(Run({"export", Path("leaf.tga"), "--stitch", "cone"}).status, 2);
}

// Maps baked over [0, 1) repeat no seam column (or row, or pole), and the
// viewer closes them all the same: they read as the tube, ring or globe they
// are, and a tube exports without a slit (its seam welded); a tube slit along
// one side, whose edges only come close, stays a plane.
TEST_F(CliStitchingTest, BakedMapsWithoutARepeatedSeamReadAsTheirType) {
  const double pi = std::acos(-1.0);
  using Point = std::array<double, 3>;
  auto tube = [&](double u, double v) {
    const double a = 2 * pi * u, r = 0.5 + 0.3 * std::sin(pi * v);
    return Point{r * std::cos(a), r * std::sin(a), 1.8 * v - 0.9};
  };
  auto ring = [&](double u, double v) {
    const double a = 2 * pi * u, b = 2 * pi * v, r = 0.6 + 0.35 * std::cos(b);
    return Point{r * std::cos(a), r * std::sin(a), 0.35 * std::sin(b)};
  };
  auto globe = [&](double u, double v) {
    const double a = 2 * pi * u, b = pi * v;
    return Point{std::sin(b) * std::cos(a), std::sin(b) * std::sin(a), -std::cos(b)};
  };
  auto slit = [&](double u, double v) {
    const double a = 2 * pi * (0.02 + 0.96 * u);
    return Point{0.8 * std::cos(a), 0.8 * std::sin(a), 1.8 * v - 0.9};
  };
  SavePictureFile(testing::Bake(128, 128, false, tube), Path("tube.png"));
  SavePictureFile(testing::Bake(64, 64, false, ring), Path("ring.tga"));
  SavePictureFile(testing::Bake(128, 32, false, globe), Path("globe.png"));
  SavePictureFile(testing::Bake(128, 128, false, slit), Path("slit.png"));
  const std::pair<const char*, const char*> kCases[] = {
      {"tube.png", "cylinder"}, {"ring.tga", "torus"}, {"globe.png", "sphere"}, {"slit.png", "plane"}};
  for (const auto& [file, type] : kCases) {
    const testing::CliRun info = Run({"info", Path(file)});
    EXPECT_NE(info.out.find("\nstitching: " + std::string(type) + " (detected from its edges)\n"),
              std::string::npos)
        << file << "\n"
        << info.out;
  }
  ASSERT_EQ(Run({"export", Path("tube.png"), "--no-lod", "--no-physics", "-o", Path("tube.dae")}).status, 0);
  EXPECT_EQ(TrianglesAndPositions(testing::CliTest::Slurp(Path("tube.dae"))),
            std::make_pair(2 * 32 * 32, 32 * 33));
}

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// Digests of the files the sphere-only tool wrote for every preset and grid
// (tests/data/sculpt/sphere_reference.txt), the maps with the stitching they
// now carry: new, then convert between the formats.
TEST_F(CliStitchingTest, SphereFilesAreByteForByteAsBefore) {
  std::ifstream ref(std::string(TORNEX_TEST_DATA) + "/sculpt/sphere_reference.txt");
  ASSERT_TRUE(ref.good());
  std::string line;
  int rows = 0;
  while (std::getline(ref, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string shape, ar, want[7];
    in >> shape >> ar;
    for (std::string& w : want) in >> w;
    const std::string at = shape + " " + ar;
    ASSERT_EQ(Run({"new", Path("a.tga"), "--shape", shape, "--ar", ar}).status, 0) << at;
    ASSERT_EQ(Run({"new", Path("b.png"), "--shape", shape, "--ar", ar, "--tga-size", "128"}).status, 0) << at;
    ASSERT_EQ(Run({"new", Path("c.obj"), "--shape", shape, "--ar", ar}).status, 0) << at;
    ASSERT_EQ(Run({"convert", Path("a.tga"), Path("d.obj")}).status, 0) << at;
    ASSERT_EQ(Run({"convert", Path("c.obj"), Path("e.tga")}).status, 0) << at;
    ASSERT_EQ(Run({"convert", Path("b.png"), Path("f.png"), "--tga-size", "128"}).status, 0) << at;
    ASSERT_EQ(Run({"convert", Path("a.tga"), Path("g.tga"), "--tga-size", "128"}).status, 0) << at;
    const char* files[7] = {"a.tga", "b.png", "c.obj", "d.obj", "e.tga", "f.png", "g.tga"};
    for (int k = 0; k < 7; ++k) {
      char got[17];
      std::snprintf(got, sizeof got, "%016llx",
                    static_cast<unsigned long long>(Fnv1a(Slurp(Path(files[k])))));
      EXPECT_EQ(got, want[k]) << at << " " << files[k];
    }
    ++rows;
  }
  EXPECT_EQ(rows, 78);  // 11 presets on 7 grids, the cushion on 32x32
}

// A cone made with each stitching, its stored type dropped as other tools
// drop it, then saved as JPEG or moved by -1, 0 or +1 levels: it still reads
// as a closed surface, never as a plane with its seam open, and `info` says
// when it took tolerance to see that. (Made for any type, the cone's ends are
// single points, so its pixels are a sphere's.)
TEST_F(CliStitchingTest, LossyAndNoisyConesReadClosed) {
  std::mt19937 random(11);
  int tolerant = 0;  // reads that needed tolerance, which info must then name
  for (const char* type : {"sphere", "torus", "cylinder", "plane"})
    for (const char* ar : {"32x32", "64x16", "16x64"}) {
      const std::string at = std::string(type) + " " + ar;
      ASSERT_EQ(Run({"new", Path("cone.png"), "--shape", "cone", "--stitch", type, "--ar", ar}).status, 0);
      TVCLBitmapEx clean;
      LoadPictureFile(clean, Path("cone.png"));
      clean.StitchingText.clear();
      const TVCLBitmapEx noisy = testing::WithLevelNoise(clean, random);
      ASSERT_TRUE(SavePictureFile(noisy, Path("noisy.png")));
      std::vector<std::string> files = {"noisy.png"};
      for (int quality : {75, 92, 100}) {
        TVCLBitmapEx lossy = clean;
        lossy.CompressionQuality = quality;
        files.push_back(std::to_string(quality) + ".jpg");
        ASSERT_TRUE(SavePictureFile(lossy, Path(files.back())));
      }
      for (const std::string& file : files) {
        TVCLBitmapEx pic;
        LoadPictureFile(pic, Path(file));
        auto s = NewSculptState();
        InitSculpt(*s, 0);
        const SculptMapReadResult r = ReadSculptMap(*s, pic, false, std::nullopt);
        EXPECT_NE(r.Stitch, StitchType::Plane) << at << " " << file;
        tolerant += r.StitchTolerant;
        const testing::CliRun info = Run({"info", Path(file)});
        EXPECT_EQ(info.out.find("with tolerance") != std::string::npos, r.StitchTolerant)
            << at << " " << file;
        const testing::CliRun json = Run({"info", Path(file), "--json"});
        EXPECT_NE(
            json.out.find(std::string("\"stitching_tolerant\":") + (r.StitchTolerant ? "true" : "false")),
            std::string::npos)
            << at << " " << file;
      }
    }
  EXPECT_GT(tolerant, 0);
}

}  // namespace
}  // namespace tornex
