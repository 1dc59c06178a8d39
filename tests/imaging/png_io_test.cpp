#include "imaging/png_io.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/picture_error.h"
#include "test_pictures.h"

namespace tornex {
namespace {

using testing::FilesDir;
using testing::MakePattern;
using testing::ReadFixture;
using testing::RefusalCode;

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Chunk(std::string_view type, std::string_view data) {
  std::string body = std::string(type) + std::string(data);
  return Be32(uint32_t(data.size())) + body + Be32(Crc32(body));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// Offset of the first chunk of the given type, or npos.
size_t FindChunk(const std::string& png, std::string_view type) {
  size_t pos = 8;
  while (pos + 8 <= png.size()) {
    const uint32_t len = uint32_t(uint8_t(png[pos])) << 24 | uint32_t(uint8_t(png[pos + 1])) << 16 |
                         uint32_t(uint8_t(png[pos + 2])) << 8 | uint8_t(png[pos + 3]);
    if (png.compare(pos + 4, 4, type) == 0) return pos;
    pos += 12 + len;
  }
  return std::string::npos;
}

std::string Ihdr(uint32_t w, uint32_t h, int depth, int colourType) {
  return Chunk("IHDR", Be32(w) + Be32(h) + std::string{char(depth), char(colourType), 0, 0, 0});
}

TEST(PngIoTest, RoundTripKeepsPixelsAlphaAndAuthor) {
  for (const std::string author : {"ORVEL PROJECT", "M\xc3\xbcller", "\xc5\x81\xc3\xb3\x64\xc5\xba", ""}) {
    TVCLBitmapEx pic = MakePattern(19, 11);
    pic.Author = author;
    TVCLBitmapEx back;
    DecodePng(EncodePng(pic), back);
    EXPECT_TRUE(testing::SamePixels(pic, back)) << author;
    EXPECT_TRUE(back.AlphaDefined);
    EXPECT_EQ(back.Author, author);
  }
}

TEST(PngIoTest, WritesRgba8NotInterlacedAtLevel9WithAuthorChunk) {
  TVCLBitmapEx pic = MakePattern(5, 3);
  pic.Author = "Someone";
  const std::string png = EncodePng(pic);
  ASSERT_EQ(png.compare(0, 8, kSignature), 0);
  ASSERT_EQ(png.compare(12, 4, "IHDR"), 0);
  EXPECT_EQ(png.substr(16, 8), Be32(5) + Be32(3));
  EXPECT_EQ(int(png[24]), 8);  // bits per sample
  EXPECT_EQ(int(png[25]), 6);  // colour with alpha
  EXPECT_EQ(int(png[28]), 0);  // no interlacing
  const size_t text = FindChunk(png, "tEXt");
  ASSERT_NE(text, std::string::npos);
  EXPECT_EQ(png.substr(text, 4), Be32(14));
  EXPECT_EQ(png.substr(text + 8, 14), std::string("Author\0Someone", 14));
  const size_t idat = FindChunk(png, "IDAT");
  ASSERT_NE(idat, std::string::npos);
  EXPECT_EQ(uint8_t(png[idat + 8]) & 0x0F, 8);  // deflate
  EXPECT_EQ(uint8_t(png[idat + 9]) >> 6, 3);    // zlib's level field: best compression

  pic.AlphaDefined = false;
  const std::string rgb = EncodePng(pic);
  EXPECT_EQ(int(rgb[25]), 2);
  TVCLBitmapEx back;
  DecodePng(rgb, back);
  EXPECT_FALSE(back.AlphaDefined);
  EXPECT_EQ(back.ScanLine(2)[4 * 4 + 3], 255);
}

TEST(PngIoTest, LastAuthorChunkWinsAndKeywordCaseMatters) {
  const std::string png = EncodePng(MakePattern(2, 2));
  const size_t iend = FindChunk(png, "IEND");
  ASSERT_NE(iend, std::string::npos);
  // One more before the pixels and two after them, where only a full read finds them.
  const size_t idat = FindChunk(png, "IDAT");
  std::string edited = png.substr(0, idat) + Chunk("tEXt", std::string("Author\0first", 12)) +
                       png.substr(idat, iend - idat) + Chunk("tEXt", std::string("Author\0second", 13)) +
                       Chunk("tEXt", std::string("author\0lower", 12)) + png.substr(iend);
  TVCLBitmapEx back;
  DecodePng(edited, back);
  EXPECT_EQ(back.Author, "second");
}

// Files written by ImageMagick, against the pixels ImageMagick reads from them.
TEST(PngIoTest, ReadsThirdPartyFilesOfEveryColourType) {
  // Scaling 16-bit samples to 8 bits may round differently by one.
  const struct {
    const char* name;
    int tolerance;
  } cases[] = {{"rgba", 0}, {"grey", 0}, {"palette", 0}, {"rgba16", 1}};
  for (const auto& c : cases) {
    const std::string file = FilesDir() + "magick/" + c.name + ".png";
    TVCLBitmapEx pic;
    DecodePng(ReadFixture(file), pic);
    EXPECT_LE(testing::MaxDifference(pic, ReadFixture(file + ".rgba"), 13, 7), c.tolerance) << c.name;
  }
}

// The levels the Second Life viewer reads from a map (tests/data/make_viewer_png_fixtures.py):
// a 16-bit sample by its high byte, not rounded; a gAMA chunk of 1.0 corrects
// every colour level for the viewer's screen gamma of 2.2, while gAMA 1/2.2
// (and no gAMA, as in the PNGs we write) leaves them as they are.
TEST(PngIoTest, ReadsLevelsAsTheViewerDoes) {
  const std::string dir = FilesDir() + "viewer_png/";
  const std::string levels = ReadFixture(dir + "levels.rgb");
  ASSERT_EQ(levels.size(), 64u * 64 * 3);
  auto level = [&](size_t k) { return int(uint8_t(levels[k])); };
  // The viewer's libpng corrects by its 8-bit table at 1 / (2.2 x gamma), in steps of 1/100000.
  auto corrected = [](int l) {
    return l == 0 || l == 255 ? l : int(std::floor(255 * std::pow(l / 255.0, 0.45455) + 0.5));
  };
  const struct {
    const char* file;
    double gamma;
  } cases[] = {{"deep16.png", 0}, {"srgb.png", 0}, {"linear.png", 1.0}};
  for (const auto& c : cases) {
    TVCLBitmapEx pic;
    DecodePng(ReadFixture(dir + c.file), pic);
    ASSERT_EQ(pic.Width(), 64) << c.file;
    EXPECT_EQ(pic.Gamma, c.gamma) << c.file;
    int wrong = 0, moved = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          const int want = level(size_t(y * 64 + x) * 3 + size_t(ch));
          const int got = pic.ScanLine(y)[4 * x + 2 - ch];
          wrong += got != (c.gamma > 0 ? corrected(want) : want);
          moved = std::max(moved, got - want);
        }
    EXPECT_EQ(wrong, 0) << c.file;
    if (c.gamma > 0) {
      EXPECT_GE(moved, 60) << c.file;
    }
  }
  // Our own PNGs carry no gAMA chunk: every reader takes their levels as written.
  EXPECT_EQ(FindChunk(EncodePng(MakePattern(4, 4)), "gAMA"), std::string::npos);
}

// A map's stitching text travels in a chunk of its own, beside the author.
TEST(PngIoTest, CarriesTheStitchingText) {
  TVCLBitmapEx pic = MakePattern(6, 6);
  pic.Author = "ORVEL PROJECT";
  pic.StitchingText = "torus mirror";
  const std::string png = EncodePng(pic);
  const size_t text = png.find(std::string("Stitching\0torus mirror", 22));
  ASSERT_NE(text, std::string::npos);
  EXPECT_EQ(png.compare(text - 4, 4, "tEXt"), 0);
  TVCLBitmapEx back;
  DecodePng(png, back);
  EXPECT_EQ(back.StitchingText, "torus mirror");
  EXPECT_EQ(back.Author, "ORVEL PROJECT");
  EXPECT_TRUE(testing::SamePixels(pic, back));
  pic.StitchingText.clear();
  EXPECT_EQ(EncodePng(pic).find("Stitching"), std::string::npos);
}

TEST(PngIoTest, RefusesBombsBeforeAllocating) {
  // A tiny IDAT: whatever it inflates to, the header's size cannot be met.
  const std::string idat = Chunk("IDAT", std::string("\x78\xda\x63\x00\x00\x00\x01\x00\x01", 9));
  const std::string iend = Chunk("IEND", "");
  struct Case {
    uint32_t w, h;
    int depth, colourType;
    PictureErrorCode code;
  } cases[] = {
      {100000, 100000, 8, 6, PictureErrorCode::TooLarge},      // over the pixel limit
      {8000, 8000, 8, 6, PictureErrorCode::SizeExceedsData},   // under it, but 256 MB from 50 bytes
      {65536, 1024, 1, 0, PictureErrorCode::SizeExceedsData},  // 1-bit grey still needs 8 MB of rows
  };
  for (const Case& c : cases) {
    TVCLBitmapEx pic(3, 3);
    EXPECT_EQ(RefusalCode<DecodeError>(
                  [&] { DecodePng(kSignature + Ihdr(c.w, c.h, c.depth, c.colourType) + idat + iend, pic); }),
              c.code)
        << c.w << " x " << c.h;
    EXPECT_EQ(pic.Width(), 3);  // the caller's picture is untouched
  }
}

TEST(PngIoTest, EveryPrefixOfAValidFileIsRefusedAsTruncated) {
  for (const std::string& png :
       {EncodePng(MakePattern(16, 9)), ReadFixture(FilesDir() + "magick/palette.png")}) {
    TVCLBitmapEx ok;
    ASSERT_NO_THROW(DecodePng(png, ok));
    for (size_t n = 0; n < png.size(); ++n) {
      TVCLBitmapEx pic;
      EXPECT_EQ(RefusalCode<DecodeError>([&] { DecodePng(std::string_view(png).substr(0, n), pic); }),
                n < 8 ? PictureErrorCode::NotThisFormat : PictureErrorCode::Truncated)
          << n;
    }
  }
}

TEST(PngIoTest, RefusesMalformedFilesCleanly) {
  TVCLBitmapEx pic;
  EXPECT_EQ(RefusalCode<DecodeError>([&] { DecodePng("GIF89a", pic); }), PictureErrorCode::NotThisFormat);
  // A corrupted pixel stream under a valid checksum: the inflater must refuse it.
  const std::string png = EncodePng(MakePattern(8, 8));
  const size_t idat = FindChunk(png, "IDAT");
  const uint32_t len = uint32_t(uint8_t(png[idat + 2])) << 8 | uint8_t(png[idat + 3]);
  std::string data = png.substr(idat + 8, len);
  for (size_t i = 2; i < data.size(); ++i) data[i] = char(0xFF);
  EXPECT_EQ(RefusalCode<DecodeError>([&] {
              DecodePng(png.substr(0, idat) + Chunk("IDAT", data) + png.substr(idat + 12 + len), pic);
            }),
            PictureErrorCode::CorruptData);
}

TEST(PngIoTest, EncodingAnEmptyPictureFails) {
  EXPECT_EQ(RefusalCode<DecodeError>([] { EncodePng(TVCLBitmapEx()); }), PictureErrorCode::EmptyPicture);
}

}  // namespace
}  // namespace tornex
