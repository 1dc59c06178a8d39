#include "model/sculpt_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/picture_error.h"
#include "model/model_error.h"
#include "model/sculpt.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

using testing::Level;

struct Rgba {
  int R, G, B, A;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
std::ostream& operator<<(std::ostream& o, const Rgba& c) {
  return o << "(" << c.R << ", " << c.G << ", " << c.B << ", " << c.A << ")";
}

Rgba PixelAt(const TVCLBitmapEx& pic, int x, int y) {
  const uint8_t* p = pic.ScanLine(y) + 4 * x;
  return {p[2], p[1], p[0], p[3]};
}

void SetPixel(TVCLBitmapEx& pic, int x, int y, Rgba c) {
  uint8_t* p = pic.ScanLine(y) + 4 * x;
  p[0] = uint8_t(c.B), p[1] = uint8_t(c.G), p[2] = uint8_t(c.R), p[3] = uint8_t(c.A);
}

Settings WithTgaSize(int size, bool transparent = false) {
  Settings s;
  s.TgaSize = size;
  s.SculptTransparent = transparent;
  return s;
}

using testing::IsInitialCylinder;
using testing::SameGrid;
using testing::VariedLevelGrid;

TEST(SculptMapTest, InitialCylinderAt64) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  const TVCLBitmapEx pic = MakeSculptMapPicture(*s, WithTgaSize(64), std::nullopt);
  ASSERT_EQ(pic.Width(), 64);
  ASSERT_EQ(pic.Height(), 64);
  EXPECT_EQ(pic.Author, "ORVEL PROJECT");
  EXPECT_TRUE(pic.AlphaDefined);
  EXPECT_EQ(PixelAt(pic, 0, 0), (Rgba{127, 127, 31, 255}));
  EXPECT_EQ(PixelAt(pic, 63, 63), (Rgba{127, 127, 223, 255}));
  for (int x = 0; x < 64; ++x) EXPECT_EQ(PixelAt(pic, x, 32).B, 127) << x;
}

TEST(SculptMapTest, PictureSizesFollowTgaSize) {
  const int expected[kAspectRatioCount][4] = {{64, 64, 128, 128}, {128, 32, 256, 64}, {256, 16, 512, 32},
                                              {512, 8, 1024, 16}, {32, 128, 64, 256}, {16, 256, 32, 512},
                                              {8, 512, 16, 1024}};
  auto s = NewSculptState();
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    InitSculpt(*s, ar);
    const TVCLBitmapEx small = MakeSculptMapPicture(*s, WithTgaSize(64), std::nullopt);
    const TVCLBitmapEx large = MakeSculptMapPicture(*s, WithTgaSize(128), std::nullopt);
    EXPECT_EQ(small.Width(), expected[ar][0]) << ar;
    EXPECT_EQ(small.Height(), expected[ar][1]) << ar;
    EXPECT_EQ(large.Width(), expected[ar][2]) << ar;
    EXPECT_EQ(large.Height(), expected[ar][3]) << ar;
  }
}

// Grid column i is drawn mirrored, its a x a block centred on the pixel corner (a(W-1-i), a j).
TEST(SculptMapTest, EncodesPointsMirroredIntoBlocks) {
  const struct {
    TVector3f point;
    Rgba colour;
  } cases[] = {
      {{1, -1, 0}, {254, 254, 127, 255}},
      {{0.5f / 127, 0, 0}, {127, 128, 127, 255}},  // 127.5 rounds to even
      {{1.5f / 127, 0, 0}, {127, 128, 127, 255}},  // 128.5 too
      {{2, 0, -2}, {127, 125, 129, 255}},          // outside the cube: the low 8 bits
      {{NAN, 0, 0}, {127, 127, 127, 255}},
  };
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  for (const auto& c : cases) {
    s->CP[5][7] = c.point;
    const TVCLBitmapEx pic = MakeSculptMapPicture(*s, WithTgaSize(64), std::nullopt);
    // Column 5 of 33 is image column 27: pixels 53..54, rows 13..14.
    for (int x : {53, 54})
      for (int y : {13, 14}) EXPECT_EQ(PixelAt(pic, x, y), c.colour) << x << "," << y;
    EXPECT_NE(PixelAt(pic, 55, 14), c.colour);
  }
}

TEST(SculptMapTest, BothVariantsReadBackWhatWasWrittenAtBothSizes) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    auto written = VariedLevelGrid(ar);
    for (int size : {64, 128})
      for (bool blender : {false, true}) {
        auto read = NewSculptState();
        InitSculpt(*read, ar == 0 ? 3 : 0);
        const SculptMapReadResult r =
            ReadSculptMapPicture(*read, MakeSculptMapPicture(*written, WithTgaSize(size), std::nullopt),
                                 blender, StitchType::Sphere);
        EXPECT_FALSE(r.FellBack) << r.Reason;
        EXPECT_EQ(r.SampleStep, size / 32);
        EXPECT_TRUE(SameGrid(*read, *written)) << "AR " << ar << ", size " << size << ", blender " << blender;
      }
  }
}

// The standard reading takes the seam where the viewer does: the left edge, in
// the pixel row just above the block's second row (row 2j - 1); the Blender
// variant takes it from the left edge in row 2j. The right edge is read by neither.
TEST(SculptMapTest, VariantsTakeTheSeamFromTheirOwnPixels) {
  auto s = VariedLevelGrid(0);
  TVCLBitmapEx pic = MakeSculptMapPicture(*s, WithTgaSize(64), std::nullopt);
  const Rgba viewer{200, 210, 220, 255}, left{10, 20, 30, 255}, right{90, 91, 92, 255};
  for (int j = 1; j <= 31; ++j) {
    SetPixel(pic, 0, 2 * j - 1, viewer);
    SetPixel(pic, 0, 2 * j, left);
    SetPixel(pic, 63, 2 * j - 1, right);
    SetPixel(pic, 63, 2 * j, right);
  }
  const TVector3f fromLeft{Level(20), -Level(10), Level(30)}, fromViewer{Level(210), -Level(200), Level(220)};
  auto standard = NewSculptState(), blender = NewSculptState();
  ReadSculptMapPicture(*standard, pic, false, StitchType::Sphere);
  ReadSculptMapPicture(*blender, pic, true, StitchType::Sphere);
  for (int j = 1; j <= 31; ++j)
    for (int i : {0, 32}) {
      EXPECT_EQ(std::memcmp(&standard->CP[i][j], &fromViewer, 12), 0) << i << "," << j;
      EXPECT_EQ(std::memcmp(&blender->CP[i][j], &fromLeft, 12), 0) << i << "," << j;
    }
}

TEST(SculptMapTest, ProportionsAndWidthsChooseTheLayout) {
  using enum ModelErrorCode;
  const struct {
    int width, height;
    int AR, step;          // AR -1: falls back
    std::error_code code;  // none: read
    int coarseness = 1;
  } cases[] = {
      {512, 128, 1, 8, {}},
      {64, 64, 0, 2, {}},
      {4096, 64, 3, 16, {}},
      {8, 512, 6, 2, {}},
      // Smaller maps: the viewer builds 16 x 16, 8 x 8, 4 x 4 faces, ... of them.
      {32, 32, 0, 2, {}, 2},
      {8, 8, 0, 2, {}, 8},
      {16, 64, 4, 2, {}, 2},
      {32, 8, 1, 2, {}, 4},
      // Its coarser grid does not divide ours evenly both ways.
      {256, 4, -1, 0, NoSampleStep},
      {16, 4, -1, 0, NoSampleStep},
      {4, 4, -1, 0, NoSampleStep},
      {1024, 1024, -1, 0, NoSampleStep},
      {100, 100, -1, 0, NoSampleStep},
      {48, 48, -1, 0, NoSampleStep},
      {96, 32, -1, 0, NoAspectRatio},
      {0, 0, -1, 0, EmptyMap},
  };
  for (const auto& c : cases) {
    auto s = NewSculptState();
    InitSculpt(*s, 1);
    s->CP[3][3] = {0.5f, 0.5f, 0.5f};
    TVCLBitmapEx pic(c.width, c.height);
    pic.Fill(127, 127, 127, 255);
    const SculptMapReadResult r = ReadSculptMapPicture(*s, pic, false, StitchType::Sphere);
    const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height);
    EXPECT_EQ(r.FellBack, c.AR < 0) << name;
    EXPECT_EQ(r.SampleStep, c.step) << name;
    EXPECT_EQ(r.Coarseness, c.coarseness) << name;
    EXPECT_EQ(r.Code, c.code) << name << ": " << r.Reason;
    if (c.AR >= 0) {
      EXPECT_EQ(s->AR, c.AR) << name;
      EXPECT_EQ(s->CP[3][3].X, 0.0f) << name;
    } else {
      // The previous aspect ratio stays, with the cylinder at its size.
      EXPECT_EQ(s->AR, 1) << name;
      EXPECT_TRUE(IsInitialCylinder(*s)) << name;
    }
  }
}

TEST(SculptMapTest, ChannelValue255ReadsPastOneAndWritesBack) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  TVCLBitmapEx pic = MakeSculptMapPicture(*s, WithTgaSize(64), std::nullopt);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pic.ScanLine(y)[4 * x + 1] = 255;
  SetPixel(pic, 12, 9, {255, 255, 0, 255});  // read for grid column 32 - 6, row 5
  ReadSculptMapPicture(*s, pic, false, StitchType::Sphere);
  EXPECT_EQ(s->CP[9][9].X, static_cast<float>(128.0L / 127));
  EXPECT_EQ(s->CP[26][5].Y, static_cast<float>(-128.0L / 127));
  const TVCLBitmapEx again = MakeSculptMapPicture(*s, WithTgaSize(64), std::nullopt);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(PixelAt(again, x, y).G, 255) << x << "," << y;
  EXPECT_EQ(PixelAt(again, 11, 10).R, 255);
  EXPECT_EQ(PixelAt(again, 12, 9).R, 255);
}

TEST(SculptMapTest, TransparentMapsKeepTheirColours) {
  auto s = VariedLevelGrid(2);
  const TVCLBitmapEx opaque = MakeSculptMapPicture(*s, WithTgaSize(128, false), std::nullopt);
  const TVCLBitmapEx clear = MakeSculptMapPicture(*s, WithTgaSize(128, true), std::nullopt);
  ASSERT_EQ(opaque.ByteSize(), clear.ByteSize());
  for (size_t i = 0; i < opaque.ByteSize(); ++i)
    ASSERT_EQ(clear.Bits()[i], i % 4 == 3 ? 0 : opaque.Bits()[i]) << i;
  for (size_t i = 3; i < opaque.ByteSize(); i += 4) ASSERT_EQ(opaque.Bits()[i], 255);
}

}  // namespace
}  // namespace tornex
