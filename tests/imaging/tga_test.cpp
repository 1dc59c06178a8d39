#include "imaging/tga.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/picture_error.h"
#include "test_pictures.h"

// The one place in the imaging tests that compiles stb_image's implementation;
// the other imaging tests include <stb/stb_image.h> for declarations only.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace tornex {
namespace {

using testing::CodecData;
using testing::MakePicture;
using testing::MatchesForeign;
using testing::MatchesRgba;
using testing::PictureOf;
using testing::ReadFixture;
using testing::RefusalCode;
using testing::SamePixels;

// A TGA file built by hand: header, image ID, optional colour map, then body.
std::string TgaFile(uint8_t imageType, uint8_t depth, uint8_t descriptor, int w, int h,
                    const std::string& body, const std::string& id = "", uint8_t mapType = 0,
                    uint16_t mapLength = 0, uint8_t mapBits = 0) {
  std::string f(18, '\0');
  f[0] = char(id.size());
  f[1] = char(mapType);
  f[2] = char(imageType);
  f[5] = char(mapLength), f[6] = char(mapLength >> 8), f[7] = char(mapBits);
  f[12] = char(w), f[13] = char(w >> 8), f[14] = char(h), f[15] = char(h >> 8);
  f[16] = char(depth);
  f[17] = char(descriptor);
  f += id;
  f += std::string((size_t(mapLength) * mapBits + 7) / 8, '\x5A');  // map contents are never looked at
  return f + body;
}

// File bytes of pixel 0xAARRGGBB at 3 or 4 bytes per pixel.
std::string Px(uint32_t v, int bpp = 3) {
  std::string s{char(v), char(v >> 8), char(v >> 16)};
  if (bpp == 4) s += char(v >> 24);
  return s;
}

uint16_t Le16At(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
uint32_t Le32At(const std::string& s, size_t at) {
  return Le16At(s, at) | uint32_t(Le16At(s, at + 2)) << 16;
}

TVCLBitmapEx Load(std::string_view data, TTGAParamsVals* out = nullptr) {
  TVCLBitmapEx bmp;
  TTGAParamsVals params;
  LoadTGAFile(data, bmp, params);
  if (out) *out = params;
  return bmp;
}

std::string Save(const TVCLBitmapEx& bmp, bool alpha, bool compressed = false) {
  TTGAParamsVals params;
  params.ResetInfo();
  params.AlphaUsed = alpha;
  params.TGA_Compressed = compressed;
  return SaveTGAFile(bmp, params);
}

std::error_code RefusalCodeOf(std::string_view data) {
  return RefusalCode<DecodeError>([&] { Load(data); });
}

TEST(TgaCodec, RoundTripKeepsColoursAlphaAndAuthor) {
  struct Case {
    bool alpha, compressed;
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "alpha " << c.alpha << " compressed " << c.compressed);
    TVCLBitmapEx bmp = MakePicture(37, 9);
    bmp.Author = "ORVEL PROJECT";
    TTGAParamsVals params;
    const TVCLBitmapEx back = Load(Save(bmp, c.alpha, c.compressed), &params);
    EXPECT_TRUE(SamePixels(bmp, back, /*withAlpha=*/c.alpha));
    if (!c.alpha) {
      for (int y = 0; y < back.Height(); ++y)
        for (int x = 0; x < back.Width(); ++x) ASSERT_EQ(back.ScanLine(y)[4 * x + 3], 255);
    }
    EXPECT_EQ(back.AlphaDefined, c.alpha);  // a 24-bit file carries no alpha
    EXPECT_EQ(back.Author, "ORVEL PROJECT");
    EXPECT_EQ(params.TGA_Author, "ORVEL PROJECT");
    EXPECT_EQ(params.Width, 37);
    EXPECT_EQ(params.OriginalHeight, 9);
    EXPECT_EQ(params.BitsPerSample, 8);
    EXPECT_EQ(params.SamplesPerPixel, c.alpha ? 4 : 3);
    // 32-bit files are never compressed.
    EXPECT_EQ(params.TGA_Compressed, c.compressed && !c.alpha);
    EXPECT_EQ(params.TGA_Descriptor, std::string(1, '\0'));
    EXPECT_EQ(params.TGA_Date, 0.0);  // the written date 30 December 1899 reads back as 0
  }
}

TEST(TgaCodec, WrittenFileLayoutIsPinned) {
  TVCLBitmapEx bmp = PictureOf({{0x80112233, 0x7F445566}});
  bmp.Author = "ORVEL PROJECT";
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    const std::string f = Save(bmp, alpha);
    const int bpp = alpha ? 4 : 3;
    const std::string header{
        1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, char(bpp * 8), alpha ? '\x28' : '\x20'};
    EXPECT_EQ(f.substr(0, 18), header);
    EXPECT_EQ(f[18], '\0');  // the image ID: an empty descriptor and its zero byte
    EXPECT_EQ(f.substr(19, size_t(2 * bpp)), Px(0x80112233, bpp) + Px(0x7F445566, bpp));
    const size_t ext = 19 + 2 * bpp;
    ASSERT_EQ(f.size(), ext + 495 + 26);
    EXPECT_EQ(Le16At(f, ext), 495);
    EXPECT_EQ(f.substr(ext + 2, 14), std::string("ORVEL PROJECT") + '\0');
    EXPECT_EQ(Le16At(f, ext + 367), 12);  // date 0: 30 December 1899, 00:00:00
    EXPECT_EQ(Le16At(f, ext + 369), 30);
    EXPECT_EQ(Le16At(f, ext + 371), 1899);
    for (size_t at : {373, 375, 377, 474, 478}) EXPECT_EQ(Le16At(f, ext + at), 0) << at;
    EXPECT_EQ(Le16At(f, ext + 476), 10000);
    EXPECT_EQ(Le16At(f, ext + 480), 10000);
    const std::string footer = f.substr(f.size() - 26);
    EXPECT_EQ(Le32At(footer, 0), ext);
    EXPECT_EQ(Le32At(footer, 4), 0u);
    EXPECT_EQ(footer.substr(8), std::string("TRUEVISION-XFILE.") + '\0');
  }
}

TEST(TgaCodec, LongAndNonAsciiTextsAreCutAndConverted) {
  TVCLBitmapEx bmp = MakePicture(2, 2);
  bmp.Author = "Ñandú € " + std::string(50, 'x');
  TTGAParamsVals saved;
  saved.TGA_Descriptor = std::string(300, 'd');
  saved.TGA_ImageName = std::string(45, 'j');
  const std::string f = SaveTGAFile(bmp, saved);
  EXPECT_EQ(uint8_t(f[0]), 255);  // 254 characters and the zero byte
  TTGAParamsVals params;
  const TVCLBitmapEx back = Load(f, &params);
  EXPECT_EQ(params.TGA_Author,
            "\xD1"
            "and\xFA"
            " ? " +
                std::string(32, 'x'));
  EXPECT_EQ(back.Author, "Ñandú ? " + std::string(32, 'x'));
  EXPECT_EQ(params.TGA_ImageName, std::string(40, 'j'));
  EXPECT_EQ(params.TGA_Descriptor, std::string(254, 'd') + '\0');
}

TEST(TgaCodec, AllRowOrdersReadToTheSamePicture) {
  // Picture: top row A B C, bottom row D E F.
  const uint32_t A = 0x010203, B = 0x040506, C = 0x070809, D = 0x0A0B0C, E = 0x0D0E0F, F = 0x101112;
  const TVCLBitmapEx expected = PictureOf(
      {{A | 0xFF000000, B | 0xFF000000, C | 0xFF000000}, {D | 0xFF000000, E | 0xFF000000, F | 0xFF000000}});
  struct Case {
    uint8_t descriptor;
    std::vector<uint32_t> fileOrder;
  };
  const Case cases[] = {
      {0x00, {D, E, F, A, B, C}},  // bottom-up
      {0x20, {A, B, C, D, E, F}},  // top-down
      {0x10, {F, E, D, C, B, A}},  // bottom-up, right-to-left
      {0x30, {C, B, A, F, E, D}},  // top-down, right-to-left
      {0x2F, {A, B, C, D, E, F}},  // bits 0-3 do not matter
  };
  for (const Case& c : cases) {
    std::string body;
    for (uint32_t v : c.fileOrder) body += Px(v);
    EXPECT_TRUE(SamePixels(Load(TgaFile(2, 24, c.descriptor, 3, 2, body)), expected)) << int(c.descriptor);
  }
}

TEST(TgaCodec, RunLengthPacketsMayCrossRowEnds) {
  // 4 x 3, top-down: P P P P / P P Q R / S T U U, with distinct alphas for 32 bits.
  const uint32_t P = 0x11223344, Q = 0x22334455, R = 0x33445566, S = 0x44556677, T = 0x55667788,
                 U = 0x66778899;
  for (const int bpp : {3, 4}) {
    SCOPED_TRACE(bpp);
    const uint32_t alphaMask = bpp == 4 ? 0 : 0xFF000000;
    auto v = [&](uint32_t x) { return x | alphaMask; };
    const TVCLBitmapEx expected =
        PictureOf({{v(P), v(P), v(P), v(P)}, {v(P), v(P), v(Q), v(R)}, {v(S), v(T), v(U), v(U)}});
    const std::string across = "\x85" + Px(P, bpp) + "\x03" + Px(Q, bpp) + Px(R, bpp) + Px(S, bpp) +
                               Px(T, bpp) + "\x81" + Px(U, bpp);
    const std::string perRow = "\x83" + Px(P, bpp) + "\x81" + Px(P, bpp) + "\x01" + Px(Q, bpp) + Px(R, bpp) +
                               "\x01" + Px(S, bpp) + Px(T, bpp) + "\x81" + Px(U, bpp);
    const uint8_t depth = uint8_t(bpp * 8);
    EXPECT_TRUE(SamePixels(Load(TgaFile(10, depth, 0x20, 4, 3, across)), expected));
    EXPECT_TRUE(SamePixels(Load(TgaFile(10, depth, 0x20, 4, 3, perRow)), expected));
    // A packet that runs past the last row is cut there.
    EXPECT_TRUE(SamePixels(
        Load(TgaFile(10, depth, 0x20, 4, 3, across.substr(0, across.size() - 1 - bpp) + "\x85" + Px(U, bpp))),
        expected));
  }
}

TEST(TgaCodec, ColourMapOfATrueColourFileIsSkipped) {
  const TVCLBitmapEx expected = PictureOf({{0xFF010203, 0xFF040506}});
  const std::string body = Px(0x010203) + Px(0x040506);
  struct Case {
    uint16_t length;
    uint8_t bits;
  };
  for (const Case c : {Case{3, 24}, Case{3, 15}, Case{256, 32}, Case{0, 24}}) {
    TTGAParamsVals params;
    const TVCLBitmapEx bmp = Load(TgaFile(2, 24, 0x20, 2, 1, body, "id!", 1, c.length, c.bits), &params);
    EXPECT_TRUE(SamePixels(bmp, expected)) << c.length << " x " << int(c.bits);
    EXPECT_EQ(params.TGA_Descriptor, "id!");
  }
}

TEST(TgaCodec, HeadersItDoesNotReadAreNotTga) {
  const std::string body(64, '\0');
  const std::string valid = TgaFile(2, 24, 0, 2, 2, body);
  struct Case {
    const char* what;
    std::string data;
  };
  const Case cases[] = {
      {"colour-mapped", TgaFile(1, 8, 0, 2, 2, body, "", 1, 2, 24)},
      {"grey", TgaFile(3, 8, 0, 2, 2, body)},
      {"run-length grey", TgaFile(11, 8, 0, 2, 2, body)},
      {"16 bits", TgaFile(2, 16, 0, 2, 2, body)},
      {"zero width", TgaFile(2, 24, 0, 0, 2, body)},
      {"zero height", TgaFile(10, 32, 0, 2, 0, body)},
      {"colour-map type 2", TgaFile(2, 24, 0, 2, 2, body, "", 2)},
      {"17 bytes", valid.substr(0, 17)},
      {"empty", ""},
  };
  EXPECT_TRUE(IsTGAStream(valid));
  for (const Case& c : cases) {
    EXPECT_FALSE(IsTGAStream(c.data)) << c.what;
    TVCLBitmapEx bmp(1, 1);
    bmp.Fill(1, 2, 3, 4);
    TTGAParamsVals params;
    try {
      LoadTGAFile(c.data, bmp, params);
      ADD_FAILURE() << c.what << " loaded";
    } catch (const DecodeError& e) {
      EXPECT_EQ(e.code(), PictureErrorCode::NotThisFormat) << c.what;
      EXPECT_STREQ(e.what(), "It is not TGA File.") << c.what;
    }
    EXPECT_EQ(bmp.Width(), 1) << c.what;
    EXPECT_EQ(bmp.ScanLine(0)[3], 4) << c.what;
  }
}

TEST(TgaCodec, SizesTheDataCannotHoldAreRefusedBeforeAllocating) {
  // 65535 x 65535 in a 100-byte file: over the pixel limit.
  EXPECT_EQ(RefusalCodeOf(TgaFile(2, 24, 0, 65535, 65535, std::string(82, '\0'))),
            PictureErrorCode::TooLarge);
  // 8000 x 8000 is under the limit, but 82 bytes of run-length data expand to
  // at most 20 packets of 128 pixels.
  for (const uint8_t type : {2, 10}) {
    EXPECT_EQ(RefusalCodeOf(TgaFile(type, 32, 0, 8000, 8000, std::string(82, '\xFF'))),
              PictureErrorCode::Truncated);
  }
  // At the bound exactly: 1024 x 64 made of nothing but 128-pixel runs loads;
  // one byte less does not.
  std::string runs;
  for (int i = 0; i < 1024 * 64 / 128; ++i) {
    runs += '\xFF';
    runs += Px(uint32_t(i) * 977, 4);
  }
  const TVCLBitmapEx bmp = Load(TgaFile(10, 32, 0x20, 1024, 64, runs));
  EXPECT_EQ(bmp.ScanLine(63)[4 * 1023], uint8_t(511 * 977));
  EXPECT_EQ(RefusalCodeOf(TgaFile(10, 32, 0x20, 1024, 64, runs.substr(0, runs.size() - 1))),
            PictureErrorCode::Truncated);
}

TEST(TgaCodec, EveryPrefixOfAFileFailsCleanlyOrLoadsWhole) {
  const TVCLBitmapEx picture = MakePicture(29, 5);
  std::string rle32 = TgaFile(10, 32, 0x08, 29, 5, "");
  for (int y = 4; y >= 0; --y) AppendTGARunLengthRow(rle32, picture.ScanLine(y), 29, 4);
  const std::string files[] = {Save(picture, true), Save(picture, false, true), rle32};
  for (const std::string& file : files) {
    const size_t pixelEnd = file.size() > 26 && file.substr(file.size() - 18, 17) == "TRUEVISION-XFILE."
                                ? Le32At(file, file.size() - 26)
                                : file.size();
    for (size_t n = 0; n < file.size(); ++n) {
      // Same size as the file's picture: the decoder may write in place, but
      // only once it knows that it will succeed.
      TVCLBitmapEx bmp(29, 5);
      bmp.Fill(1, 2, 3, 4);
      TTGAParamsVals params;
      try {
        LoadTGAFile(std::string_view(file).substr(0, n), bmp, params);
        ASSERT_GE(n, pixelEnd) << "a prefix without all pixels loaded";
        ASSERT_TRUE(SamePixels(bmp, picture, file[16] == 32));
        ASSERT_EQ(params.TGA_Author, "");
      } catch (const DecodeError& e) {
        ASSERT_LT(n, pixelEnd) << "a prefix with all pixels was refused";
        ASSERT_EQ(e.code(), n < 18 ? PictureErrorCode::NotThisFormat : PictureErrorCode::Truncated) << n;
        TVCLBitmapEx untouched(29, 5);
        untouched.Fill(1, 2, 3, 4);
        ASSERT_TRUE(SamePixels(bmp, untouched)) << n;
      }
    }
  }
}

// The footer names the extension area at `at`, or where it really is.
std::string WithExtension(const std::function<void(std::string&)>& fill, std::optional<uint32_t> at = {}) {
  std::string f = TgaFile(2, 24, 0, 1, 1, Px(0x010203));
  std::string ext(495, '\0');
  fill(ext);
  const uint32_t offset = at.value_or(uint32_t(f.size()));
  f += ext;
  f += std::string{char(offset), char(offset >> 8), char(offset >> 16), char(offset >> 24), 0, 0, 0, 0};
  f += std::string("TRUEVISION-XFILE.") + '\0';
  return f;
}

void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = char(v);
  s[at + 1] = char(v >> 8);
}

double TodayAsDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return EncodeTGADateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0);
}

TEST(TgaCodec, ExtensionAreaFieldsAreRead) {
  auto date = [](std::string& e, int mo, int d, int y, int h, int mi, int s) {
    const int v[6] = {mo, d, y, h, mi, s};
    for (int i = 0; i < 6; ++i) Put16(e, 367 + 2 * size_t(i), uint16_t(v[i]));
  };
  TTGAParamsVals p;
  Load(WithExtension([&](std::string& e) {
         e.replace(2, 4, std::string("Ann") + '\0');
         date(e, 2, 29, 2024, 13, 45, 30);
         e.replace(379, 3, "Job");
         e[470] = 9, e[471] = 1, e[472] = 2, e[473] = 3;
         Put16(e, 474, 3), Put16(e, 476, 2), Put16(e, 478, 22), Put16(e, 480, 10);
       }),
       &p);
  EXPECT_EQ(p.TGA_Author, "Ann");
  EXPECT_EQ(p.TGA_ImageName, "Job");
  EXPECT_DOUBLE_EQ(p.TGA_Date, EncodeTGADateTime(2024, 2, 29, 13, 45, 30));
  EXPECT_EQ(p.TGA_Background.r, 1);
  EXPECT_EQ(p.TGA_Background.g, 2);
  EXPECT_EQ(p.TGA_Background.b, 3);
  EXPECT_DOUBLE_EQ(p.TGA_AspectRatio, 1.5);
  EXPECT_DOUBLE_EQ(p.TGA_Gamma, 2.2);

  // Impossible dates, zero ratios and an extension area past the end keep the defaults.
  const std::string defaults[] = {
      WithExtension([&](std::string& e) { date(e, 2, 30, 2023, 0, 0, 0); }),
      WithExtension([&](std::string& e) { date(e, 1, 1, 2500, 0, 0, 0); }),
      WithExtension([&](std::string& e) { date(e, 1, 1, 2000, 24, 0, 0); }),
      WithExtension([&](std::string& e) { Put16(e, 474, 3), Put16(e, 478, 0), Put16(e, 480, 5); }),
      WithExtension([&](std::string& e) { e.replace(2, 3, "Bob"); }, 100000),
      // Offset 0 says there is no extension area: the header is not read as one.
      WithExtension([&](std::string& e) { e.replace(2, 3, "Bob"); }, 0),
      TgaFile(2, 24, 0, 1, 1, Px(0x010203)),
  };
  for (const std::string& f : defaults) {
    const double before = TodayAsDate();
    Load(f, &p);
    EXPECT_EQ(p.TGA_Author, "");
    EXPECT_TRUE(p.TGA_Date == before || p.TGA_Date == TodayAsDate()) << p.TGA_Date;
    EXPECT_EQ(p.TGA_AspectRatio, 1.0);
    EXPECT_EQ(p.TGA_Gamma, 2.2);
  }
}

TEST(TgaCodec, DateTimesConvertBothWays) {
  struct Case {
    int y, mo, d, h, mi, s;
    double value;
  };
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0},      {1900, 1, 1, 0, 0, 0, 2.0},
      {2000, 1, 1, 12, 0, 0, 36526.5},   {1800, 1, 1, 6, 0, 0, -36522.25},
      {2024, 2, 29, 18, 0, 0, 45351.75}, {2499, 12, 31, 23, 59, 59, 219147 + 86399.0 / 86400},
  };
  for (const Case& c : cases) {
    const double v = EncodeTGADateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_DOUBLE_EQ(v, c.value) << c.y;
    int y, mo, d, h, mi, s;
    DecodeTGADateTime(v, y, mo, d, h, mi, s);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.s}));
  }
  int y, mo, d, h, mi, s;
  DecodeTGADateTime(std::nan(""), y, mo, d, h, mi, s);
  EXPECT_EQ(y, 0);
}

TEST(TgaCodec, RunLengthRowEncoding) {
  auto row = [](const std::vector<uint32_t>& px) { return PictureOf({px}); };
  auto enc = [](const TVCLBitmapEx& b, int bpp) {
    std::string out;
    AppendTGARunLengthRow(out, b.ScanLine(0), b.Width(), bpp);
    return out;
  };
  std::vector<uint32_t> distinct128, distinct129;
  std::string raw128, raw127, raw2;
  for (uint32_t i = 0; i < 129; ++i) {
    (i < 128 ? distinct128 : distinct129).push_back(i);
    if (i < 128) raw128 += Px(i);
    (i < 127 ? raw127 : raw2) += Px(i);
  }
  distinct129.insert(distinct129.begin(), distinct128.begin(), distinct128.end());
  const uint32_t A = 0xA1A2A3, B = 0xB1B2B3, C = 0xC1C2C3, D = 0xD1D2D3;
  struct Case {
    const char* what;
    std::vector<uint32_t> px;
    std::string bytes;
  };
  const Case cases[] = {
      {"one pixel", {A}, std::string(1, '\0') + Px(A)},
      {"two equal start a run", {A, A}, "\x81" + Px(A)},
      {"raw stops before a pair", {A, B, B}, std::string(1, '\0') + Px(A) + "\x81" + Px(B)},
      {"mixed", {A, B, C, C, C, D}, "\x01" + Px(A) + Px(B) + "\x82" + Px(C) + std::string(1, '\0') + Px(D)},
      {"129 equal", std::vector<uint32_t>(129, A), "\xFF" + Px(A) + std::string(1, '\0') + Px(A)},
      {"alpha is not compared", {A | 0x01000000, A | 0x02000000}, "\x81" + Px(A)},
      {"128 distinct: the last pixel joins", distinct128, "\x7F" + raw128},
      {"129 distinct", distinct129, "\x7E" + raw127 + "\x01" + raw2},
  };
  for (const Case& c : cases) EXPECT_EQ(enc(row(c.px), 3), c.bytes) << c.what;
  EXPECT_EQ(enc(row({A | 0x01000000, A | 0x02000000}), 4),
            "\x01" + Px(A | 0x01000000, 4) + Px(A | 0x02000000, 4));
}

TEST(TgaCodec, SavingRefusesSizesTheFormatCannotHold) {
  TTGAParamsVals params;
  EXPECT_EQ(RefusalCode<IoError>([&] { SaveTGAFile(TVCLBitmapEx(), params); }),
            PictureErrorCode::EmptyPicture);
  EXPECT_EQ(RefusalCode<IoError>([&] { SaveTGAFile(TVCLBitmapEx(65536, 1), params); }),
            PictureErrorCode::TooLargeToWrite);
}

TEST(TgaCodec, ThirdPartyFilesLoadToThePixelsTheirToolReads) {
  for (const char* name : {"im_tga24_raw_bl", "im_tga24_raw_tl", "im_tga24_rle_bl", "im_tga24_rle_tl",
                           "im_tga32_raw_bl", "im_tga32_raw_tl", "im_tga32_rle_bl", "im_tga32_rle_tl"}) {
    SCOPED_TRACE(name);
    const TVCLBitmapEx bmp = Load(ReadFixture(CodecData(std::string(name) + ".tga")));
    EXPECT_TRUE(MatchesRgba(bmp, ReadFixture(CodecData(std::string(name) + ".rgba"))));
  }
}

TEST(TgaCodec, AnotherDecoderReadsOurFiles) {
  const TVCLBitmapEx picture = MakePicture(61, 17);
  for (const auto& [alpha, compressed] : {std::pair{false, false}, {false, true}, {true, false}}) {
    const std::string f = Save(picture, alpha, compressed);
    int w = 0, h = 0, n = 0;
    stbi_uc* px =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(f.data()), int(f.size()), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    TVCLBitmapEx expected = picture;
    if (!alpha)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) expected.ScanLine(y)[4 * x + 3] = 255;
    EXPECT_TRUE(MatchesForeign(expected, px, w, h, 4)) << alpha << compressed;
    stbi_image_free(px);
  }
}

}  // namespace
}  // namespace tornex
