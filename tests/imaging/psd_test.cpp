#include "imaging/psd.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/packbits.h"
#include "imaging/picture_error.h"
#include "test_pictures.h"

namespace tornex {
namespace {

using testing::CodecData;
using testing::MakePicture;
using testing::MatchesForeign;
using testing::MatchesRgba;
using testing::PictureOf;
using testing::ReadFixture;
using testing::SamePixels;

std::string Be16(uint32_t v) {
  return {char(v >> 8), char(v)};
}
std::string Be32(uint32_t v) {
  return Be16(v >> 16) + Be16(v);
}
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += char(v);
  return s;
}

struct PsdLayout {
  uint16_t channels = 3;
  uint32_t width = 1, height = 1;
  uint16_t depth = 8, mode = 3;
  uint16_t compression = 0;
  std::string imageData;  // after the compression code
  std::string colourModeData, resources, layers;
  uint16_t version = 1;
};

PsdLayout Layout(uint16_t channels, uint32_t width, uint32_t height, uint16_t depth, uint16_t mode,
                 uint16_t compression, std::string imageData) {
  PsdLayout s;
  s.channels = channels, s.width = width, s.height = height, s.depth = depth, s.mode = mode;
  s.compression = compression;
  s.imageData = std::move(imageData);
  return s;
}

std::string PsdFile(const PsdLayout& s) {
  return "8BPS" + Be16(s.version) + std::string(6, '\0') + Be16(s.channels) + Be32(s.height) + Be32(s.width) +
         Be16(s.depth) + Be16(s.mode) + Be32(uint32_t(s.colourModeData.size())) + s.colourModeData +
         Be32(uint32_t(s.resources.size())) + s.resources + Be32(uint32_t(s.layers.size())) + s.layers +
         Be16(s.compression) + s.imageData;
}

TVCLBitmapEx Load(std::string_view data) {
  TVCLBitmapEx bmp;
  LoadPSDFile(data, bmp);
  return bmp;
}

// The picture handed in has the given size, so the decoder could write in place:
// a refused file must leave it exactly as it was.
// The refusal of data, none when it loaded; a refusal leaves the picture as it was.
std::optional<DecodeError> RefusalOf(std::string_view data, int w = 1, int h = 1) {
  TVCLBitmapEx bmp(w, h), untouched(w, h);
  bmp.Fill(1, 2, 3, 4);
  untouched.Fill(1, 2, 3, 4);
  try {
    LoadPSDFile(data, bmp);
  } catch (const DecodeError& e) {
    EXPECT_TRUE(SamePixels(bmp, untouched)) << "a refused file changed the picture";
    return e;
  }
  return std::nullopt;
}

std::error_code RefusalCodeOf(std::string_view data) {
  const std::optional<DecodeError> e = RefusalOf(data);
  return e ? e->code() : std::error_code();
}

TVCLBitmapEx Opaque(TVCLBitmapEx bmp) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) bmp.ScanLine(y)[4 * x + 3] = 255;
  return bmp;
}

TEST(PsdCodec, RoundTripKeepsColoursWithOpaqueAlpha) {
  TVCLBitmapEx wide(300, 3);  // runs longer than one packet
  for (int x = 0; x < 300; ++x) wide.ScanLine(1)[4 * x + 1] = uint8_t(x < 250 ? 7 : x);
  for (const TVCLBitmapEx& picture : {MakePicture(45, 11), MakePicture(1, 1), wide}) {
    const TVCLBitmapEx back = Load(SavePSDFile(picture));
    EXPECT_TRUE(SamePixels(back, Opaque(picture)));
    EXPECT_TRUE(back.AlphaDefined);
  }
}

TEST(PsdCodec, TwoByTwoFileIsPinned) {
  const TVCLBitmapEx picture = PictureOf({{0x00010203, 0x00010203}, {0x00040506, 0x00070809}});
  const std::string expected =
      "8BPS" + Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 8, 0, 3}) + Be32(0) +
      Be32(28) + "8BIM" +
      Bytes({0x03, 0xED, 0, 0, 0, 0, 0, 16, 0x01, 0x2C, 0, 0, 0, 1, 0, 1, 0x01, 0x2C, 0, 0, 0, 1, 0, 1}) +
      Be32(0) + Be16(1) + Bytes({0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3}) +
      Bytes({1, 1, 1, 1, 4, 7, 1, 2, 2, 1, 5, 8, 1, 3, 3, 1, 6, 9});
  const std::string f = SavePSDFile(picture);
  EXPECT_EQ(f, expected);
  EXPECT_EQ(f.substr(30, 4), Be32(28));  // image resources length
  EXPECT_EQ(f.substr(62, 4), Be32(0));   // layer and mask information
  EXPECT_EQ(f.substr(66, 2), Be16(1));   // image data: PackBits
}

TEST(PsdCodec, PackBitsEncoding) {
  auto enc = [](const std::string& row) {
    std::string out;
    AppendPackBitsRow(out, reinterpret_cast<const uint8_t*>(row.data()), row.size());
    return out;
  };
  std::string distinct130;
  for (int i = 0; i < 130; ++i) distinct130 += char(i);
  struct Case {
    const char* what;
    std::string row, bytes;
  };
  const Case cases[] = {
      {"one byte", "a", Bytes({0}) + "a"},
      {"200 equal: 128 and 72", std::string(200, 'z'), Bytes({0x81}) + "z" + Bytes({0xB9}) + "z"},
      {"three equal stay literal", "aaab", Bytes({3}) + "aaab"},
      {"four equal run", "aaaa", Bytes({0xFD}) + "a"},
      {"run between literals", "xaaaay", Bytes({0}) + "x" + Bytes({0xFD}) + "a" + Bytes({0}) + "y"},
      {"129 equal", std::string(129, 'q'), Bytes({0x81}) + "q" + Bytes({0}) + "q"},
      {"literal of 128, then 2", distinct130,
       Bytes({0x7F}) + distinct130.substr(0, 128) + Bytes({1}) + distinct130.substr(128)},
  };
  for (const Case& c : cases) EXPECT_EQ(enc(c.row), c.bytes) << c.what;

  // A one-pixel-wide picture: every row is the literal header 0 and the byte.
  const std::string f = SavePSDFile(PictureOf({{0x00AABBCC}, {0x00DDEEFF}}));
  EXPECT_EQ(f.substr(68), Bytes({0, 2,    0, 2,    0, 2,    0, 2,    0, 2,    0, 2,
                                 0, 0xAA, 0, 0xDD, 0, 0xBB, 0, 0xEE, 0, 0xCC, 0, 0xFF}));
}

TEST(PsdCodec, PackBitsDecoding) {
  // The published example, with a no-op header -128 inserted.
  const std::string packed =
      Bytes({0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0x80, 0xFD, 0xAA, 0x03, 0x80, 0x00, 0x2A, 0x22, 0xF7, 0xAA});
  const std::string unpacked =
      Bytes({0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0x00,
             0x2A, 0x22, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
  const auto* src = reinterpret_cast<const uint8_t*>(packed.data());
  std::string out(24, '\0');
  EXPECT_EQ(UnpackBitsRow(src, packed.size(), reinterpret_cast<uint8_t*>(out.data()), 24), 24u);
  EXPECT_EQ(out, unpacked);
  // Output past the row is dropped, never written.
  std::string small(11, '#');
  EXPECT_EQ(UnpackBitsRow(src, packed.size(), reinterpret_cast<uint8_t*>(small.data()), 10), 10u);
  EXPECT_EQ(small, unpacked.substr(0, 10) + "#");
  // Every fourth byte, as the reader writes one channel into BGRA pixels.
  std::string strided(4 * 24, '-');
  UnpackBitsRow(src, packed.size(), reinterpret_cast<uint8_t*>(strided.data()) + 1, 24, 4);
  for (size_t i = 0; i < 24; ++i)
    EXPECT_EQ(strided.substr(4 * i, 4), std::string("-") + unpacked[i] + "--") << i;
  // Packets that need more bytes than the row has.
  for (const std::string& bad : {Bytes({0x02, 0x01, 0x02}), Bytes({0x00, 0x01, 0xFE})}) {
    EXPECT_THROW(UnpackBitsRow(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(),
                               reinterpret_cast<uint8_t*>(out.data()), 24),
                 DecodeError);
  }
}

TEST(PsdCodec, ChannelsMapToPixelBytesByModeAndOrder) {
  struct Case {
    const char* what;
    PsdLayout layout;
    TVCLBitmapEx expected;
  };
  const Case cases[] = {
      {"RGB, fourth channel alpha, fifth ignored",
       Layout(5, 2, 1, 8, 3, 0, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
       PictureOf({{0x07010305, 0x08020406}})},
      {"RGB, PackBits",
       Layout(3, 2, 1, 8, 3, 1, Be16(2) + Be16(3) + Be16(2) + Bytes({0xFF, 9, 1, 5, 6, 0xFF, 7})),
       PictureOf({{0xFF090507, 0xFF090607}})},
      {"grey", Layout(1, 2, 1, 8, 1, 0, Bytes({10, 200})), PictureOf({{0xFF0A0A0A, 0xFFC8C8C8}})},
      {"grey, second channel alpha, third ignored",
       Layout(3, 2, 1, 8, 1, 0, Bytes({10, 200, 30, 40, 99, 99})), PictureOf({{0x1E0A0A0A, 0x28C8C8C8}})},
      // 10 pixels in 2 bytes per row; set bits are black.
      {"bitmap mode", Layout(1, 10, 1, 1, 0, 0, Bytes({0b10100000, 0b01000000})),
       PictureOf({{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                   0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}})},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SamePixels(Load(PsdFile(c.layout)), c.expected)) << c.what;
  }
  // Sections before the image data are skipped whatever they hold.
  PsdLayout skipped = Layout(3, 1, 1, 8, 3, 0, Bytes({1, 2, 3}));
  skipped.resources = "8BIM anything at all";
  skipped.layers = std::string(37, '\x7F');
  EXPECT_TRUE(SamePixels(Load(PsdFile(skipped)), PictureOf({{0xFF010203}})));
}

TEST(PsdCodec, FilesItDoesNotReadAreRefused) {
  const PsdLayout ok = Layout(3, 1, 1, 8, 3, 0, Bytes({1, 2, 3}));
  auto with = [&](auto change) {
    PsdLayout s = ok;
    change(s);
    return PsdFile(s);
  };
  using enum PictureErrorCode;
  struct Case {
    const char* what;
    std::string data;
    PictureErrorCode code;
  };
  const Case cases[] = {
      {"not a PSD", "GIF89a" + PsdFile(ok).substr(6), NotThisFormat},
      {"empty", "", NotThisFormat},
      {"version 2", with([](PsdLayout& s) { s.version = 2; }), UnsupportedVersion},
      {"16 bits", with([](PsdLayout& s) { s.depth = 16; }), UnsupportedLayout},
      {"indexed", with([](PsdLayout& s) { s.mode = 2, s.channels = 1; }), UnsupportedLayout},
      {"CMYK", with([](PsdLayout& s) { s.mode = 4, s.channels = 4; }), UnsupportedLayout},
      {"1-bit grey", with([](PsdLayout& s) { s.mode = 1, s.depth = 1; }), UnsupportedLayout},
      {"colour mode data", with([](PsdLayout& s) { s.colourModeData = std::string(768, '\0'); }),
       UnsupportedColourData},
      {"compression 2", with([](PsdLayout& s) { s.compression = 2; }), UnsupportedCompression},
      {"no channels", with([](PsdLayout& s) { s.channels = 0; }), NoChannels},
      {"no pixels", with([](PsdLayout& s) { s.width = 0; }), BadSize},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefusalCodeOf(c.data), c.code) << c.what;
  }
}

TEST(PsdCodec, SizesTheDataCannotHoldAreRefusedBeforeAllocating) {
  struct Case {
    const char* what;
    PsdLayout layout;
    PictureErrorCode code;
  };
  using enum PictureErrorCode;
  std::string zeroCounts;
  for (int i = 0; i < 300; ++i) zeroCounts += Be16(0);
  const Case cases[] = {
      {"30000 x 30000, no data", Layout(3, 30000, 30000, 8, 3, 1, ""), TooLarge},
      {"5000 x 5000 raw, no data", Layout(3, 5000, 5000, 8, 3, 0, ""), Truncated},
      {"5000 x 5000 PackBits, no table", Layout(3, 5000, 5000, 8, 3, 1, ""), Truncated},
      {"rows of zero bytes", Layout(3, 100, 100, 8, 3, 1, zeroCounts), RowTooShort},
      {"counts beyond the data", Layout(1, 3, 2, 8, 1, 1, Be16(2) + Be16(2) + Bytes({0xFE, 1})), Truncated},
      {"a row that decodes short", Layout(1, 3, 1, 8, 1, 1, Be16(2) + Bytes({0xFF, 1})), RowTooShort},
      {"a literal past its row", Layout(1, 3, 1, 8, 1, 1, Be16(2) + Bytes({0x02, 1})), RowOverrun},
      {"huge channel count", Layout(65535, 1, 30000, 8, 3, 1, ""), Truncated},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefusalCodeOf(PsdFile(c.layout)), c.code) << c.what;
  }
}

TEST(PsdCodec, EveryPrefixOfAFileFailsCleanly) {
  const PsdLayout raw = Layout(4, 5, 3, 8, 3, 0, std::string(60, '\x42'));
  for (const std::string& file : {SavePSDFile(MakePicture(21, 4)), PsdFile(raw)}) {
    const TVCLBitmapEx whole = Load(file);
    for (size_t n = 0; n < file.size(); ++n) {
      EXPECT_TRUE(RefusalOf(std::string_view(file).substr(0, n), whole.Width(), whole.Height())) << n;
    }
  }
}

TEST(PsdCodec, ThirdPartyFilesLoadToThePixelsTheirToolReads) {
  for (const char* name : {"im_psd_rgb_raw", "im_psd_rgb_rle", "im_psd_rgba_rle", "im_psd_gray_rle",
                           "im_psd_graya_raw", "im_psd_bitmap"}) {
    SCOPED_TRACE(name);
    TVCLBitmapEx bmp;
    ASSERT_NO_THROW(LoadPSDFile(ReadFixture(CodecData(std::string(name) + ".psd")), bmp));
    EXPECT_TRUE(MatchesRgba(bmp, ReadFixture(CodecData(std::string(name) + ".rgba"))));
  }
  const std::optional<DecodeError> rgb16 = RefusalOf(ReadFixture(CodecData("im_psd_rgb16.psd")));
  ASSERT_TRUE(rgb16);
  EXPECT_EQ(rgb16->code(), PictureErrorCode::UnsupportedLayout);
  EXPECT_STREQ(rgb16->what(), "PSD colour mode 3 with 16 bits per channel is not supported.");
}

TEST(PsdCodec, AnotherDecoderReadsOurFiles) {
  const TVCLBitmapEx picture = MakePicture(150, 13);
  const std::string f = SavePSDFile(picture);
  int w = 0, h = 0, n = 0;
  stbi_uc* px =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(f.data()), int(f.size()), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  EXPECT_TRUE(MatchesForeign(Opaque(picture), px, w, h, 3));
  stbi_image_free(px);
}

}  // namespace
}  // namespace tornex
