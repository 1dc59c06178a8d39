// The four stitching types end to end in the model: SyncSeams, maps, grid OBJ,
// the preview mesh and undo. The map checks run against our own port of the
// rule by which the viewer samples a sculpt map, written from its behaviour.

#include "model/stitching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "level_noise.h"
#include "model/grid_obj.h"
#include "model/point_grid.h"
#include "model/preview_mesh.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "model/undo.h"
#include "sculpt_fixture.h"
#include "viewer_sampling.h"

namespace tornex {
namespace {

using testing::ViewerMesh;

// The picture as a reader gets it back from the bytes of a file of that kind.
TVCLBitmapEx ThroughBytes(const TVCLBitmapEx& picture, TPictureKind kind) {
  TVCLBitmapEx back;
  back.LoadFromMemory(picture.SaveToMemory(kind), kind);
  return back;
}
using testing::ViewerSample;

constexpr StitchType kTypes[] = {StitchType::Sphere, StitchType::Torus, StitchType::Plane,
                                 StitchType::Cylinder};

float Level(int l) {
  return static_cast<float>((static_cast<long double>(l) - 127) / 127);
}

// Every point distinct (in X and Y), on whole levels; then the type's copies joined.
std::unique_ptr<TSPCtrlState> MakeTypedGrid(int ar, StitchType type) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  const GridSize g = GridOf(*s);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j)
      s->CP[i][j] = {Level(i % 250 + 2), Level((j + 7 * (i / 250)) % 250 + 2),
                     Level((i * i * 3 + j * j * 5 + i * j) % 255)};
  SyncSeams(*s, type);
  return s;
}

bool SamePoint(const TVector3f& a, const TVector3f& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The colour a grid point is written as (red -Y, green X, blue Z).
std::array<uint8_t, 3> Encode(const TVector3f& p) {
  auto c = [](double v) { return static_cast<uint8_t>(std::lround(v)); };
  return {c(127.0 - 127.0 * p.Y), c(127.0 + 127.0 * p.X), c(127.0 + 127.0 * p.Z)};
}

// --- SyncSeams -----------------------------------------------------------------------

TEST(StitchingTest, NamesRoundTrip) {
  for (StitchType t : kTypes) EXPECT_EQ(ParseStitchType(StitchTypeName(t)), t);
  EXPECT_EQ(ParseStitchType("Sphere"), std::nullopt);
  EXPECT_EQ(ParseStitchType(""), std::nullopt);
}

TEST(StitchingTest, SyncSeamsJoinsOnlyWhatTheTypeJoins) {
  for (int ar : {0, 3, 6})
    for (StitchType type : kTypes) {
      auto s = MakeTypedGrid(ar, StitchType::Plane);  // nothing joined yet
      const GridSize g = GridOf(*s);
      s->CP[0][1] = {0.5f, 0.5f, 0.5f};  // a seam-column original
      s->SP[0][1] = 1;
      s->SP[3][g.GridH - 1] = 1;  // a point of the last row
      s->SP[g.GridW - 1][2] = 1;  // a point of the seam column
      auto before = NewSculptState();
      std::memcpy(before.get(), s.get(), sizeof(TSPCtrlState));
      SyncSeams(*s, type);
      const std::string at = std::string(StitchTypeName(type)) + " " + AspectRatioName(ar);
      const bool seam = type != StitchType::Plane, rows = type == StitchType::Torus;
      const bool poles = type == StitchType::Sphere;
      for (int j = 1; j < g.GridH - 1; ++j)
        EXPECT_EQ(SamePoint(s->CP[g.GridW - 1][j], s->CP[0][j]), seam) << at << " row " << j;
      for (int i = 1; i < g.GridW - 1; ++i) {
        EXPECT_EQ(SamePoint(s->CP[i][g.GridH - 1], s->CP[i][0]), rows) << at << " column " << i;
        EXPECT_EQ(SamePoint(s->CP[i][0], s->CP[0][0]), poles) << at << " column " << i;
        EXPECT_TRUE(SamePoint(s->CP[i][1], before->CP[i][1])) << at;  // originals stay
      }
      // Count counts each distinct selected point once: a flag on a copy
      // gives way to its original's, so only the plane keeps all three.
      const int expected = type == StitchType::Plane ? 3 : type == StitchType::Cylinder ? 2 : 1;
      EXPECT_EQ(s->Count, expected) << at;
    }
}

TEST(StitchingTest, TypedSphereIsTheSphereSync) {
  auto a = MakeTypedGrid(1, StitchType::Plane), b = MakeTypedGrid(1, StitchType::Plane);
  a->SP[4][0] = b->SP[4][0] = 1;
  a->SP[5][7] = b->SP[5][7] = 1;
  SyncSeams(*a, StitchType::Sphere);
  SyncSeams(*b, StitchType::Sphere);
  EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(TSPCtrlState)), 0);
}

// --- Maps ------------------------------------------------------------------------------

TEST(StitchingTest, MapsOfEveryTypeReadBackExactlyAndKeepTheirPixels) {
  for (StitchType type : kTypes)
    for (int ar = 0; ar < kAspectRatioCount; ++ar)
      for (int size : {64, 128}) {
        const std::string at =
            std::string(StitchTypeName(type)) + " " + AspectRatioName(ar) + " " + std::to_string(size);
        auto s = MakeTypedGrid(ar, type);
        Settings settings;
        settings.TgaSize = size;
        const TVCLBitmapEx pic = MakeSculptMapPicture(*s, settings, std::nullopt);
        EXPECT_EQ(DetectStitchType(pic), type) << at;
        std::unique_ptr<TSPCtrlState> back;
        // The Blender variant reads our maps of every type back just as well.
        for (bool blender : {true, false}) {
          back = NewSculptState();
          InitSculpt(*back, 0);
          const SculptMapReadResult r = ReadSculptMapPicture(*back, pic, blender, type);
          ASSERT_FALSE(r.FellBack) << at;
          EXPECT_EQ(r.Stitch, type);
          ASSERT_EQ(back->AR, ar) << at;
          const GridSize g = GridOf(*s);
          int wrong = 0;
          for (int i = 0; i < g.GridW; ++i)
            for (int j = 0; j < g.GridH; ++j) wrong += !SamePoint(back->CP[i][j], s->CP[i][j]);
          EXPECT_EQ(wrong, 0) << at << (blender ? " blender" : "");
        }
        const TVCLBitmapEx again = MakeSculptMapPicture(*back, settings, std::nullopt);
        ASSERT_EQ(again.ByteSize(), pic.ByteSize());
        EXPECT_EQ(std::memcmp(again.Bits(), pic.Bits(), pic.ByteSize()), 0) << at;
      }
}

// For every type, flag pair, aspect ratio and sample step, the viewer rebuilds
// from our map exactly the grid we hold: vertex (t, s) is grid point
// (GridW - 1 - t, GridH - 1 - s), the columns walked backwards when the flags say so.
TEST(StitchingTest, TheViewerBuildsTheGridWeHold) {
  for (StitchType type : kTypes)
    for (int flags = 0; flags < 4; ++flags)
      for (int ar = 0; ar < kAspectRatioCount; ++ar)
        for (int size : {64, 128}) {
          const bool mirror = flags & 1, invert = flags & 2;
          const std::string at = std::string(StitchTypeName(type)) + " flags " + std::to_string(flags) + " " +
                                 AspectRatioName(ar) + " " + std::to_string(size);
          auto s = MakeTypedGrid(ar, type);
          Settings settings;
          settings.TgaSize = size;
          const ViewerMesh m =
              ViewerSample(MakeSculptMapPicture(*s, settings, std::nullopt), type, mirror, invert);
          const GridSize g = GridOf(*s);
          ASSERT_EQ(m.SizeT, g.GridW) << at;
          ASSERT_EQ(m.SizeS, g.GridH) << at;
          int wrong = 0;
          for (int ps = 0; ps < m.SizeS; ++ps)
            for (int pt = 0; pt < m.SizeT; ++pt) {
              const int t = mirror != invert ? m.SizeT - 1 - pt : pt;
              wrong += m.Rgb[size_t(ps * m.SizeT + pt)] != Encode(s->CP[g.GridW - 1 - t][g.GridH - 1 - ps]);
            }
          EXPECT_EQ(wrong, 0) << at;
        }
}

// A map from elsewhere, every pixel its own colour and at any sample step: the
// grid read as a type is what the viewer shows for that type, and our map of
// it makes the viewer build the same mesh again.
TEST(StitchingTest, AnyMapReadsAsTheViewerShowsItAndSavesWithoutLoss) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return uint8_t(seed >> 24);
  };
  for (int ar : {0, 1, 5})
    for (int step : {2, 4, 8})
      for (StitchType type : kTypes) {
        const GridSize g = GridSizeOf(ar);
        TVCLBitmapEx pic(step * (g.GridW - 1), step * (g.GridH - 1));
        for (size_t k = 0; k < pic.ByteSize(); ++k) pic.Bits()[k] = k % 4 == 3 ? 255 : next();
        const std::string at =
            std::string(StitchTypeName(type)) + " " + AspectRatioName(ar) + " step " + std::to_string(step);
        auto s = NewSculptState();
        InitSculpt(*s, 0);
        ASSERT_FALSE(ReadSculptMapPicture(*s, pic, false, type).FellBack) << at;
        const ViewerMesh original = ViewerSample(pic, type, false, false);
        int wrong = 0;
        for (int ps = 0; ps < original.SizeS; ++ps)
          for (int pt = 0; pt < original.SizeT; ++pt)
            wrong += original.Rgb[size_t(ps * original.SizeT + pt)] !=
                     Encode(s->CP[g.GridW - 1 - pt][g.GridH - 1 - ps]);
        EXPECT_EQ(wrong, 0) << at;
        for (int size : {64, 128}) {
          Settings settings;
          settings.TgaSize = size;
          const ViewerMesh again =
              ViewerSample(MakeSculptMapPicture(*s, settings, std::nullopt), type, false, false);
          EXPECT_EQ(again.Rgb, original.Rgb) << at << " written at " << size;
        }
      }
}

// A map with fewer pixels than the grid has points (32 x 32, 16 x 16, ...): the
// viewer builds a coarser mesh from it. Read and saved again at full size, the
// viewer's mesh from our map has the original's points exactly where the two
// meshes share them, and every point between on the original's triangles (each
// cell split from (t, s) to (t + 1, s + 1)), give or take the half level that
// rounding to a pixel costs.
TEST(StitchingTest, SmallMapsKeepTheSurfaceTheViewerShows) {
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return uint8_t(seed >> 24);
  };
  const struct {
    int width, height, coarseness;
  } sizes[] = {{32, 32, 2}, {16, 16, 4}, {8, 8, 8}, {64, 16, 2}, {32, 8, 4}, {128, 8, 2}, {8, 128, 2}};
  for (const auto& size : sizes)
    for (StitchType type : kTypes) {
      TVCLBitmapEx pic(size.width, size.height);
      for (size_t k = 0; k < pic.ByteSize(); ++k) pic.Bits()[k] = k % 4 == 3 ? 255 : next();
      const std::string at = std::string(StitchTypeName(type)) + " " + std::to_string(size.width) + " x " +
                             std::to_string(size.height);
      auto s = NewSculptState();
      InitSculpt(*s, 0);
      const SculptMapReadResult r = ReadSculptMapPicture(*s, pic, false, type);
      ASSERT_FALSE(r.FellBack) << at << ": " << r.Reason;
      EXPECT_EQ(r.Coarseness, size.coarseness) << at;
      EXPECT_EQ(r.SampleStep, 2) << at;
      const ViewerMesh coarse = ViewerSample(pic, type, false, false);
      const ViewerMesh fine =
          ViewerSample(MakeSculptMapPicture(*s, Settings{}, std::nullopt), type, false, false);
      const int f = size.coarseness;
      ASSERT_EQ(fine.SizeT - 1, f * (coarse.SizeT - 1)) << at;
      ASSERT_EQ(fine.SizeS - 1, f * (coarse.SizeS - 1)) << at;
      auto level = [&](int pt, int ps, int c) {
        return double(coarse.Rgb[size_t(ps * coarse.SizeT + pt)][c]);
      };
      int shared = 0, between = 0;
      double worst = 0;
      for (int ps = 0; ps < fine.SizeS; ++ps)
        for (int pt = 0; pt < fine.SizeT; ++pt) {
          const auto& got = fine.Rgb[size_t(ps * fine.SizeT + pt)];
          const int P = std::min(pt / f, coarse.SizeT - 2), S = std::min(ps / f, coarse.SizeS - 2);
          const double x = double(pt - P * f) / f, y = double(ps - S * f) / f;
          for (int c = 0; c < 3; ++c) {
            const double a = level(P, S, c), d = level(P + 1, S + 1, c);
            const double want = x >= y ? a + x * (level(P + 1, S, c) - a) + y * (d - level(P + 1, S, c))
                                       : a + y * (level(P, S + 1, c) - a) + x * (d - level(P, S + 1, c));
            if (pt % f == 0 && ps % f == 0)
              shared += got[c] != want;
            else
              worst = std::max(worst, std::abs(got[c] - want));
          }
          between += pt % f != 0 || ps % f != 0;
        }
      EXPECT_EQ(shared, 0) << at;
      EXPECT_GT(between, 0) << at;
      EXPECT_LE(worst, 0.5 + 1e-3) << at;
    }
}

TEST(StitchingTest, DetectionLooksAtTheEdges) {
  // 8 x 8 pictures: c(x, y) gives each pixel's grey level.
  auto picture = [](auto c) {
    TVCLBitmapEx pic(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        uint8_t* p = pic.ScanLine(y) + 4 * x;
        p[0] = p[1] = p[2] = uint8_t(c(x, y));
        p[3] = uint8_t(x * 30);  // alpha plays no part
      }
    return pic;
  };
  EXPECT_EQ(DetectStitchType(picture([](int x, int y) { return y == 0   ? 5
                                                               : y == 7 ? 9
                                                                        : x + 10 * y; })),
            StitchType::Sphere);
  EXPECT_EQ(DetectStitchType(picture([](int x, int y) { return (x % 7) + 10 * (y % 7); })),
            StitchType::Torus);
  EXPECT_EQ(DetectStitchType(picture([](int x, int y) { return (x % 7) + 10 * y; })), StitchType::Cylinder);
  EXPECT_EQ(DetectStitchType(picture([](int x, int y) { return x + 10 * (y % 7); })), StitchType::Plane);
  // Pole rows with the rounding noise of other tools (within 2 levels) still
  // make a sphere; 3 levels apart is a ring.
  EXPECT_EQ(DetectStitchType(picture([](int x, int y) {
              return y == 0 ? 126 + x % 3 : y == 7 ? 9 : x + 10 * y;
            })),
            StitchType::Sphere);
  EXPECT_EQ(DetectStitchType(picture([](int x, int y) {
              return y == 0 ? 126 + x % 4 : y == 7 ? 9 : x + 10 * y;
            })),
            StitchType::Plane);
  // One uniform row is not enough for a sphere.
  EXPECT_EQ(DetectStitchType(picture([](int x, int y) { return y == 0 ? 5 : x + 10 * y; })),
            StitchType::Plane);
  EXPECT_EQ(DetectStitchType(TVCLBitmapEx()), StitchType::Sphere);
}

TEST(StitchingTest, SphereReadsStayTheSphereAndUntypedReadsDetect) {
  auto s = MakeTypedGrid(0, StitchType::Plane);
  const TVCLBitmapEx file =
      ThroughBytes(MakeSculptMapPicture(*s, Settings{}, Stitching{StitchType::Plane}), TPictureKind::Tga);
  auto a = NewSculptState(), b = NewSculptState();
  InitSculpt(*a, 0);
  InitSculpt(*b, 0);
  const SculptMapReadResult sphere = ReadSculptMap(*a, file, false, StitchType::Sphere);
  EXPECT_EQ(sphere.Stitch, StitchType::Sphere);
  EXPECT_TRUE(SamePoint(a->CP[5][0], a->CP[20][0]));  // pinched
  const SculptMapReadResult detected = ReadSculptMap(*b, file, false, std::nullopt);
  EXPECT_EQ(detected.Stitch, StitchType::Plane);
  EXPECT_TRUE(SamePoint(b->CP[5][0], s->CP[5][0]));
  EXPECT_TRUE(SamePoint(b->CP[0][7], s->CP[0][7]));
  EXPECT_FALSE(SamePoint(b->CP[0][7], b->CP[32][7]));
  const SculptMapReadResult forced = ReadSculptMap(*b, file, false, StitchType::Cylinder);
  EXPECT_EQ(forced.Stitch, StitchType::Cylinder);
  EXPECT_TRUE(SamePoint(b->CP[0][7], b->CP[32][7]));
}

// Surfaces of every type as baking tools write them; the tube is slit along
// `slit` of its round, open however close its edges come.
struct BakedSurface {
  const char* name;
  StitchType type;
  std::function<std::array<double, 3>(double, double)> surface;
};
std::vector<BakedSurface> BakedSurfaces(double slit) {
  const double pi = std::acos(-1.0);
  using Point = std::array<double, 3>;
  return {
      {"globe", StitchType::Sphere,
       [=](double u, double v) {
         const double a = 2 * pi * u, b = pi * v;
         return Point{std::sin(b) * std::cos(a), std::sin(b) * std::sin(a), -std::cos(b)};
       }},
      {"ring", StitchType::Torus,
       [=](double u, double v) {
         const double a = 2 * pi * u, b = 2 * pi * v, r = 0.6 + 0.35 * std::cos(b);
         return Point{r * std::cos(a), r * std::sin(a), 0.35 * std::sin(b)};
       }},
      {"vase", StitchType::Cylinder,
       [=](double u, double v) {
         const double a = 2 * pi * u, r = 0.5 + 0.3 * std::sin(pi * v);
         return Point{r * std::cos(a), r * std::sin(a), 1.8 * v - 0.9};
       }},
      {"sheet", StitchType::Plane,
       [=](double u, double v) {
         return Point{1.8 * u - 0.9, 1.8 * v - 0.9, 0.3 * std::sin(2 * pi * u) * std::cos(pi * v)};
       }},
      {"slit tube", StitchType::Plane,
       [=](double u, double v) {
         const double a = 2 * pi * (slit / 2 + (1 - slit) * u);
         return Point{0.8 * std::cos(a), 0.8 * std::sin(a), 1.8 * v - 0.9};
       }},
  };
}

TEST(StitchingTest, BakedMapsDetectWithOrWithoutARepeatedSeam) {
  // The slit tube's edges come close, a few columns apart.
  const std::vector<BakedSurface> kSurfaces = BakedSurfaces(0.04);
  const std::pair<int, int> kSizes[] = {{64, 64}, {128, 128}, {256, 256}, {32, 32}, {128, 32}, {32, 128}};
  for (const auto& surface : kSurfaces)
    for (const auto& [w, h] : kSizes)
      for (bool repeated : {true, false}) {
        const TVCLBitmapEx pic = testing::Bake(w, h, repeated, surface.surface);
        EXPECT_EQ(DetectStitchType(pic), surface.type)
            << surface.name << " " << w << " x " << h << (repeated ? " repeated" : " not repeated");
      }
}

// Lossy and noisy copies of maps whose edges meet keep their type: JPEG at
// the qualities people save at, and every level moved by -1, 0 or +1. Maps
// whose edges are apart stay open through the same. Judged exactly, the JPEG
// copies read as plane (a pole row is no longer one colour, the seam columns
// differ), the noisy ones as sphere or plane.
TEST(StitchingTest, LossyAndNoisyMapsKeepTheirType) {
  // Slit along a tenth of its round: open whatever the noise.
  const std::vector<BakedSurface> kSurfaces = BakedSurfaces(0.1);
  std::mt19937 random(7);
  auto noisy = [&](const TVCLBitmapEx& pic) { return testing::WithLevelNoise(pic, random); };
  auto jpeg = [](TVCLBitmapEx pic, int quality) {
    pic.CompressionQuality = quality;
    return ThroughBytes(pic, TPictureKind::Jpeg);
  };
  const std::pair<int, int> kSizes[] = {{64, 64}, {128, 32}, {32, 128}};
  for (const auto& surface : kSurfaces)
    for (const auto& [w, h] : kSizes) {
      const TVCLBitmapEx clean = testing::Bake(w, h, true, surface.surface);
      const StitchDetection exact = DetectStitching(clean);
      ASSERT_EQ(exact.Type, surface.type) << surface.name;
      EXPECT_FALSE(exact.Tolerant) << surface.name;
      const std::pair<std::string, TVCLBitmapEx> copies[] = {{"JPEG 75", jpeg(clean, 75)},
                                                             {"JPEG 92", jpeg(clean, 92)},
                                                             {"JPEG 100", jpeg(clean, 100)},
                                                             {"noise", noisy(clean)}};
      for (const auto& [how, copy] : copies) {
        const StitchDetection d = DetectStitching(copy);
        EXPECT_EQ(d.Type, surface.type) << surface.name << " " << w << " x " << h << " " << how;
        EXPECT_GT(d.Noise, 0.2) << surface.name << " " << w << " x " << h << " " << how;
      }
    }
}

// A torus baked with its first and last rows meant equal but one level
// apart here and there reads as a torus, and says it took tolerance to; judged
// exactly it is a cylinder.
TEST(StitchingTest, RowsOneLevelApartStillCloseTheTorus) {
  const auto ring = BakedSurfaces(0)[1].surface;
  for (const auto& [w, h] : {std::pair{64, 64}, std::pair{128, 32}, std::pair{32, 128}}) {
    TVCLBitmapEx pic = testing::Bake(w, h, true, ring);
    for (int x = 0; x < w; x += 3) {
      uint8_t* last = pic.ScanLine(h - 1) + 4 * x;
      last[x % 2] = uint8_t(last[x % 2] + (last[x % 2] < 128 ? 1 : -1));
    }
    const StitchDetection d = DetectStitching(pic);
    EXPECT_EQ(d.Type, StitchType::Torus) << w << " x " << h;
    EXPECT_TRUE(d.Tolerant) << w << " x " << h;
    auto s = NewSculptState();
    InitSculpt(*s, 0);
    const SculptMapReadResult r = ReadSculptMap(*s, pic, false, std::nullopt);
    EXPECT_EQ(r.Stitch, StitchType::Torus);
    EXPECT_TRUE(r.StitchTolerant);
  }
}

// Our maps carry their stitching as metadata: the pixels stay those of a map
// without it, and a stored type wins over what the edges show (a plane read
// back as a plane although its picture looks like a sphere's), through PNG and
// TGA, at both sizes and in both reading variants; a type given wins over both.
TEST(StitchingTest, StoredStitchingWinsOverDetection) {
  for (StitchType type : kTypes)
    for (int flags = 0; flags < 4; ++flags)
      for (int size : {64, 128}) {
        const Stitching st{type, (flags & 1) != 0, (flags & 2) != 0};
        const std::string at = StitchingText(st) + " " + std::to_string(size);
        auto s = MakeTypedGrid(0, StitchType::Sphere);  // every map looks like a sphere's
        Settings settings;
        settings.TgaSize = size;
        const TVCLBitmapEx plain = MakeSculptMapPicture(*s, settings, std::nullopt);
        const TVCLBitmapEx typed = MakeSculptMapPicture(*s, settings, st);
        ASSERT_EQ(typed.ByteSize(), plain.ByteSize());
        EXPECT_EQ(std::memcmp(typed.Bits(), plain.Bits(), plain.ByteSize()), 0) << at;
        EXPECT_EQ(StitchingOfMap(plain, std::nullopt).Source, StitchSource::Detected);
        for (const TPictureKind kind : {TPictureKind::Png, TPictureKind::Tga}) {
          const char* ext = PictureKindName(kind);
          const TVCLBitmapEx file = ThroughBytes(MakeSculptMapPicture(*s, settings, st), kind);
          for (bool blender : {false, true}) {
            auto back = NewSculptState();
            const SculptMapReadResult r = ReadSculptMap(*back, file, blender, std::nullopt);
            ASSERT_FALSE(r.FellBack) << at << ext;
            EXPECT_EQ(r.Stitch, type) << at << ext;
            EXPECT_EQ(r.Source, StitchSource::Stored) << at << ext;
            EXPECT_EQ(r.Mirror, st.Mirror) << at << ext;
            EXPECT_EQ(r.Invert, st.Invert) << at << ext;
          }
          auto back = NewSculptState();
          const SculptMapReadResult given = ReadSculptMap(*back, file, false, StitchType::Torus);
          EXPECT_EQ(given.Stitch, StitchType::Torus) << at << ext;
          EXPECT_EQ(given.Source, StitchSource::Given) << at << ext;
          EXPECT_EQ(given.Mirror, st.Mirror) << at << ext;
          EXPECT_EQ(std::memcmp(file.Bits(), plain.Bits(), plain.ByteSize()), 0) << at << ext;
        }
      }
  // Texts another tool may have left there are no stitching.
  for (const char* text : {"", "Sphere", "torus mirrored", "plane invert mirror", "cylinder ", "cone"})
    EXPECT_EQ(ParseStitchingText(text), std::nullopt) << text;
}

// --- Grid OBJ -------------------------------------------------------------------------

struct ObjFile {
  std::vector<std::string> comments;
  int vertices = 0;
  std::vector<std::array<int, 3>> faces;
};

ObjFile ReadObjText(const std::string& text) {
  ObjFile f;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    const std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    if (line.starts_with("#")) f.comments.push_back(line);
    if (line.starts_with("v ")) ++f.vertices;
    if (line.starts_with("f ")) {
      std::array<int, 3> v{};
      std::sscanf(line.c_str(), "f %d// %d// %d//", &v[0], &v[1], &v[2]);
      f.faces.push_back(v);
    }
  }
  return f;
}

// Edges used by exactly one triangle; edges between equal indices do not count.
template <typename Tri>
int BoundaryEdges(const std::vector<Tri>& triangles) {
  std::map<std::pair<int, int>, int> uses;
  for (const Tri& t : triangles)
    for (int k = 0; k < 3; ++k) {
      const int a = t[k], b = t[(k + 1) % 3];
      if (a != b) ++uses[{std::min(a, b), std::max(a, b)}];
    }
  int open = 0;
  for (const auto& [edge, n] : uses) open += n == 1;
  return open;
}

int ExpectedOpenEdges(StitchType type, int across, int down) {
  switch (type) {
    case StitchType::Plane:
      return 2 * (across + down);
    case StitchType::Cylinder:
      return 2 * across;
    default:
      return 0;
  }
}

TEST(StitchingTest, GridObjOfEveryTypeNamesItAndReadsBack) {
  for (StitchType type : kTypes)
    for (int ar = 0; ar < kAspectRatioCount; ++ar) {
      const std::string at = std::string(StitchTypeName(type)) + " " + AspectRatioName(ar);
      auto s = MakeTypedGrid(ar, type);
      const GridSize g = GridOf(*s);
      // Values that eight decimals hold exactly, within [-1, 1] so nothing is refitted.
      for (int i = 0; i < g.GridW; ++i)
        for (int j = 0; j < g.GridH; ++j) {
          TVector3f& p = s->CP[i][j];
          p = {float((i % 128) - 64) / 64.0f, float(j % 64 + 64 * (i / 128)) / 256.0f,
               float((i * 3 + j) % 16) / 16.0f};
        }
      SyncSeams(*s, type);
      const std::string text = FormatGridObj(*s, Stitching{type, false, false});
      const ObjFile f = ReadObjText(text);
      if (type == StitchType::Sphere) {
        EXPECT_EQ(text, FormatGridObj(*s, Stitching{})) << at;
      } else {
        EXPECT_EQ(f.comments[1],
                  "# stitching " + std::string(StitchTypeName(type)) + " " + AspectRatioName(ar));
      }
      EXPECT_EQ(BoundaryEdges(f.faces), ExpectedOpenEdges(type, g.GridW - 1, g.GridH - 1)) << at;
      EXPECT_EQ(int(f.faces.size()),
                2 * (g.GridW - 1) * (g.GridH - 1) - (type == StitchType::Sphere ? 2 * (g.GridW - 1) : 0))
          << at;
      auto back = NewSculptState();
      InitSculpt(*back, 0);
      const GridObjReadResult r = ParseGridObj(*back, text);
      ASSERT_FALSE(r.FellBack) << at << ": " << r.Reason;
      EXPECT_EQ(r.Stitch, (Stitching{type, false, false})) << at;
      ASSERT_EQ(back->AR, ar) << at;
      int wrong = 0;
      for (int i = 0; i < g.GridW; ++i)
        for (int j = 0; j < g.GridH; ++j) wrong += !SamePoint(back->CP[i][j], s->CP[i][j]);
      EXPECT_EQ(wrong, 0) << at;
    }
}

TEST(StitchingTest, GridObjFlagsAndStitchingLinesWithoutAGrid) {
  auto s = MakeTypedGrid(0, StitchType::Sphere);
  const std::string text = FormatGridObj(*s, Stitching{StitchType::Sphere, true, true});
  EXPECT_EQ(ReadObjText(text).comments[1], "# stitching sphere 32x32 mirror invert");
  auto back = NewSculptState();
  EXPECT_EQ(ParseGridObj(*back, text).Stitch, (Stitching{StitchType::Sphere, true, true}));

  // Hand-written: a cylinder line without a grid; 32 x 33 distinct points fit 32x32 only.
  std::string cyl = "# stitching cylinder\n";
  for (int k = 0; k < 32 * 33; ++k) cyl += "v 0.5 " + std::to_string(k % 32) + " 0\n";
  const GridObjReadResult r = ParseGridObj(*back, cyl);
  ASSERT_FALSE(r.FellBack) << r.Reason;
  EXPECT_EQ(r.Stitch.Type, StitchType::Cylinder);
  EXPECT_EQ(back->AR, 0);
  EXPECT_TRUE(SamePoint(back->CP[32][5], back->CP[0][5]));
  // A count that fits the named grid of no type falls back.
  EXPECT_TRUE(ParseGridObj(*back, "# stitching plane 64x16\nv 0 0 0\n").FellBack);
}

// --- Preview mesh -----------------------------------------------------------------------

// Vertices welded by position: the copies a type joins coincide, all others differ.
int PreviewOpenEdges(const PreviewMesh& m) {
  std::map<std::array<float, 3>, int> ids;
  std::vector<int> id(size_t(m.VertexCount()));
  for (int v = 0; v < m.VertexCount(); ++v) {
    const std::array<float, 3> p{m.Vertices[3 * v], m.Vertices[3 * v + 1], m.Vertices[3 * v + 2]};
    id[size_t(v)] = ids.emplace(p, int(ids.size())).first->second;
  }
  std::vector<std::array<int, 3>> tris;
  for (int t = 0; t < m.TriangleCount(); ++t)
    tris.push_back({id[m.Indices[3 * t]], id[m.Indices[3 * t + 1]], id[m.Indices[3 * t + 2]]});
  return BoundaryEdges(tris);
}

TEST(StitchingTest, PreviewEdgesAndNormalsFollowTheType) {
  for (StitchType type : kTypes)
    for (int ar : {0, 2, 4})
      for (int step : {1, 2, 4}) {
        const std::string at =
            std::string(StitchTypeName(type)) + " " + AspectRatioName(ar) + " step " + std::to_string(step);
        auto s = MakeTypedGrid(ar, type);
        const GridSize g = GridOf(*s);
        PreviewMesh mesh;
        BuildPreviewMesh(*s, Stitching{type, false, false}, step, mesh);
        const int nu = (g.GridW - 1) / step + 1, nv = (g.GridH - 1) / step + 1;
        ASSERT_EQ(mesh.VertexCount(), nu * nv) << at;
        EXPECT_EQ(PreviewOpenEdges(mesh), ExpectedOpenEdges(type, nu - 1, nv - 1)) << at;
        auto normal = [&](int u, int v) {
          const float* n = &mesh.Normals[size_t(v * nu + u) * 3];
          return std::array<float, 3>{n[0], n[1], n[2]};
        };
        // Joined edges share one normal; the sphere keeps each side's own.
        const bool seam = type == StitchType::Cylinder || type == StitchType::Torus;
        EXPECT_EQ(normal(0, nv / 2) == normal(nu - 1, nv / 2), seam) << at;
        if (type != StitchType::Sphere) {  // a sphere's pole vertices have no normal at all
          EXPECT_EQ(normal(nu / 2, 0) == normal(nu / 2, nv - 1), type == StitchType::Torus) << at;
        }
      }
  // The sphere without flags is the mesh of the untyped call.
  auto s = MakeTypedGrid(1, StitchType::Sphere);
  PreviewMesh a, b;
  BuildPreviewMesh(*s, Stitching{}, 2, a);
  BuildPreviewMesh(*s, Stitching{}, 2, b);
  EXPECT_EQ(a.Vertices, b.Vertices);
  EXPECT_EQ(a.Normals, b.Normals);
  EXPECT_EQ(a.Indices, b.Indices);
}

// Mirror reflects the shape in Y and keeps it facing the same way; invert turns
// it inside out; both do both. Compared on the initial shape, a closed surface.
TEST(StitchingTest, PreviewMirrorAndInvertActAsInTheViewer) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  PreviewMesh plain;
  BuildPreviewMesh(*s, Stitching{StitchType::Cylinder, false, false}, 1, plain);
  const int nu = 33;
  for (int flags = 1; flags < 4; ++flags) {
    const bool mirror = flags & 1, invert = flags & 2;
    PreviewMesh m;
    BuildPreviewMesh(*s, Stitching{StitchType::Cylinder, mirror, invert}, 1, m);
    EXPECT_EQ(m.Indices, plain.Indices);
    EXPECT_EQ(m.TexCoords, plain.TexCoords);
    for (int v = 1; v < 32; ++v)
      for (int u = 0; u < nu; ++u) {
        // The vertex whose point this one now shows.
        const int from = mirror != invert ? nu - 1 - u : u;
        const float* p = &m.Vertices[size_t(v * nu + u) * 3];
        const float* q = &plain.Vertices[size_t(v * nu + from) * 3];
        ASSERT_EQ(p[0], q[0]);
        ASSERT_EQ(p[1], mirror ? -q[1] : q[1]);
        ASSERT_EQ(p[2], q[2]);
        // Which way the surface faces: away from the centre of the convex shape or towards it.
        auto facing = [&](const PreviewMesh& mm, int k) {
          const float* pp = &mm.Vertices[size_t(k) * 3];
          const float* n = &mm.Normals[size_t(k) * 3];
          return n[0] * pp[0] + n[1] * pp[1] + n[2] * pp[2] > 0;
        };
        ASSERT_EQ(facing(m, v * nu + u), facing(plain, v * nu + from) != invert)
            << flags << " " << u << "," << v;
      }
  }
}

// --- Point-grid selection --------------------------------------------------------------

TEST(StitchingTest, SelectingPointsLeavesAnOpenGridAlone) {
  for (StitchType type : {StitchType::Plane, StitchType::Cylinder, StitchType::Torus}) {
    auto s = MakeTypedGrid(0, type);
    auto before = NewSculptState();
    std::memcpy(before.get(), s.get(), sizeof(TSPCtrlState));
    // View column 3 shows grid column 29; view row 0 is grid row 0.
    ClickSelect(*s, PointCellX(3) + 2, PointCellY(0) + 2, false, type);
    EXPECT_EQ(s->Count, 1) << StitchTypeName(type);
    EXPECT_EQ(s->SP[29][0], 1);
    EXPECT_EQ(s->SP[0][0], 0);
    RangeSelect(*s, PointCellX(0), PointCellY(30), PointCellX(31), PointCellY(32), false, type);
    for (int i = 0; i < 33; ++i)
      EXPECT_EQ(std::memcmp(s->CP[i], before->CP[i], sizeof(TVector3f) * 33), 0) << StitchTypeName(type) << i;
    // Rows 30 to 32 over the 32 view columns, grid columns 32 down to 1 (a
    // torus's row 32 stands for its row 0; grid column 0 has no view column).
    EXPECT_EQ(s->Count, 32 * 3) << StitchTypeName(type);
    EXPECT_EQ(s->SP[0][31], type == StitchType::Plane ? 0 : 1);
    EXPECT_EQ(s->SP[5][0], type == StitchType::Torus ? 1 : 0);
  }
}

// --- Undo ---------------------------------------------------------------------------------

TEST(StitchingTest, UndoRestoresTheStitchingWithTheGrid) {
  auto u = std::make_unique<UndoHistory>();
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  ResetHistory(*u, *s, Stitching{});
  const Stitching torus{StitchType::Torus, false, true};
  PushSnapshot(*u, *s, torus);  // changing the type alone is a step
  Stitching now{StitchType::Plane, true, false};
  UndoStep(*u, *s, &now);
  EXPECT_EQ(now, Stitching{});
  RedoStep(*u, *s, &now);
  EXPECT_EQ(now, torus);
  UndoStep(*u, *s);  // callers that do not track it still step
  EXPECT_FALSE(CanUndo(*u));
}

}  // namespace
}  // namespace tornex
