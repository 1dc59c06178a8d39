// Pictures from Pillow's test suite (GIMP, Photoshop and Image Alchemy files,
// the BMP Suite, and files malformed on purpose): each reads to the pixels its
// tool shows, or is refused cleanly.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/bmp_io.h"
#include "imaging/picture_error.h"
#include "imaging/png_io.h"
#include "imaging/psd.h"
#include "imaging/tga.h"
#include "test_pictures.h"
#include "third_party_data.h"

namespace tornex {
namespace {

using testing::MatchesRgba;
using testing::MaxDifference;
using testing::ReadFixture;
using testing::SamePixels;
using testing::ThirdPartyFile;
using testing::ThirdPartyReading;

const std::string kPillow = "images/pillow/";

TVCLBitmapEx LoadTga(const std::string& data, TTGAParamsVals* out = nullptr) {
  TVCLBitmapEx bmp;
  TTGAParamsVals params;
  LoadTGAFile(data, bmp, params);
  if (out) *out = params;
  return bmp;
}

std::string TgaErrorOf(const std::string& data) {
  try {
    LoadTga(data);
  } catch (const DecodeError& e) {
    return e.what();
  }
  return "(loaded)";
}

TEST(ThirdPartyTga, FilesLoadToThePixelsTheirToolReads) {
  for (const char* name : {"tga/common/200x32_rgb_bl_rle", "tga/common/200x32_rgb_tl_raw",
                           "tga/common/200x32_rgba_bl_raw", "tga/common/200x32_rgba_tl_rle"}) {
    SCOPED_TRACE(name);
    const TVCLBitmapEx bmp = LoadTga(ReadFixture(ThirdPartyFile(kPillow + name + ".tga")));
    EXPECT_TRUE(MatchesRgba(bmp, ReadFixture(ThirdPartyReading(kPillow + name + ".rgba"))));
  }
  // Image Alchemy files (TGA 2.0) with the same pixel data under three row
  // orders: flagged right-to-left they mirror, flagged also top-down they turn
  // by 180 degrees. The pixel Pillow's tests pin: (90, 90) green, resp. black.
  const TVCLBitmapEx ref = LoadTga(ReadFixture(ThirdPartyFile(kPillow + "rgb32rle.tga")));
  const TVCLBitmapEx mirrored = LoadTga(ReadFixture(ThirdPartyFile(kPillow + "rgb32rle_bottom_right.tga")));
  const TVCLBitmapEx turned = LoadTga(ReadFixture(ThirdPartyFile(kPillow + "rgb32rle_top_right.tga")));
  ASSERT_EQ(ref.Width(), 199);
  ASSERT_EQ(ref.Height(), 199);
  for (int y = 0; y < 199; ++y) {
    for (int x = 0; x < 199; ++x) {
      ASSERT_EQ(std::memcmp(mirrored.ScanLine(y) + 4 * x, ref.ScanLine(y) + 4 * (198 - x), 4), 0);
      ASSERT_EQ(std::memcmp(turned.ScanLine(y) + 4 * x, ref.ScanLine(198 - y) + 4 * (198 - x), 4), 0);
    }
  }
  const uint8_t* m = mirrored.ScanLine(90) + 4 * 90;
  const uint8_t* t = turned.ScanLine(90) + 4 * 90;
  EXPECT_EQ((std::vector<int>{m[2], m[1], m[0], t[2], t[1], t[0]}), (std::vector<int>{0, 255, 0, 0, 0, 0}));
  TTGAParamsVals params;
  LoadTga(ReadFixture(ThirdPartyFile(kPillow + "tga_id_field.tga")), &params);
  EXPECT_EQ(params.TGA_Descriptor, "foobar");
  EXPECT_EQ(params.Width, 100);
}

TEST(ThirdPartyTga, FilesOfOtherKindsAreRefused) {
  // Grey, colour-mapped and 16-bit files, and Pillow's crash reproducers.
  for (const char* name :
       {"tga/common/200x32_l_bl_raw.tga", "tga/common/200x32_p_bl_rle.tga", "p_8.tga", "p_16.tga", "la.tga",
        "rgba16.tga", "cross_scan_line.tga", "cross_scan_line_truncated.tga"}) {
    EXPECT_EQ(TgaErrorOf(ReadFixture(ThirdPartyFile(kPillow + name))), "It is not TGA File.") << name;
  }
}

TEST(ThirdPartyPsd, FilesLoadToThePixelsTheirToolReads) {
  for (const char* name : {"hopper", "rgba", "five_channels"}) {
    SCOPED_TRACE(name);
    TVCLBitmapEx bmp;
    ASSERT_NO_THROW(LoadPSDFile(ReadFixture(ThirdPartyFile(kPillow + name + ".psd")), bmp));
    EXPECT_TRUE(MatchesRgba(bmp, ReadFixture(ThirdPartyReading(kPillow + name + ".rgba"))));
  }
}

TEST(ThirdPartyPsd, MalformedFilesAreReadOrRefusedCleanly) {
  // Pillow's crash and hang reproducers: most break the layer records, which
  // are skipped, so their merged picture reads; the rest are refused and leave
  // the picture handed in as it was.
  struct Case {
    const char* file;
    int width;  // 0: refused with `code`
    std::error_code code;
  };
  const Case cases[] = {
      {"combined_larger_than_size.psd", 0, PictureErrorCode::Truncated},
      {"negative_layer_count.psd", 100, {}},
      {"negative_top_left_layer.psd", 100, {}},
      {"psd-oob-write.psd", 100, {}},
      {"psd-oob-write-x.psd", 1, {}},
      {"psd-oob-write-y.psd", 1, {}},
      {"psd-oob-write-overflow.psd", 10, {}},
      {"timeout-1ee28a249896e05b83840ae8140622de8e648ba9.psd", 0, PictureErrorCode::UnsupportedCompression},
      {"timeout-598843abc37fc080ec36a2699ebbd44f795d3a6f.psd", 0, PictureErrorCode::UnsupportedCompression},
      {"timeout-c8efc3fded6426986ba867a399791bae544f59bc.psd", 0, PictureErrorCode::UnsupportedCompression},
      {"timeout-dedc7a4ebd856d79b4359bbcc79e8ef231ce38f6.psd", 128, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string data = ReadFixture(ThirdPartyFile(kPillow + c.file));
    ASSERT_FALSE(data.empty());
    TVCLBitmapEx bmp(1, 1), untouched(1, 1);
    bmp.Fill(1, 2, 3, 4);
    untouched.Fill(1, 2, 3, 4);
    try {
      LoadPSDFile(data, bmp);
      EXPECT_EQ(c.width, bmp.Width()) << "read, where it should be refused";
      EXPECT_EQ(c.width, bmp.Height());
    } catch (const DecodeError& e) {
      EXPECT_EQ(c.width, 0) << "refused: " << e.what();
      EXPECT_EQ(e.code(), c.code) << e.what();
      EXPECT_TRUE(SamePixels(bmp, untouched)) << "a refused file changed the picture";
    }
  }
}

// The BMP Suite's good files against ImageMagick's reading of them.
TEST(ThirdPartyBmp, BmpSuiteGoodFilesReadAsImageMagickReadsThem) {
  for (const char* name : {"rgb24", "rgb32", "rgb32bf", "pal8", "pal8os2", "pal8topdown", "pal8w125", "pal4",
                           "pal1", "rgb16-565"}) {
    const std::string file = kPillow + "bmp/g/" + name + ".bmp";
    TVCLBitmapEx pic;
    pic.LoadFromMemory(ReadFixture(ThirdPartyFile(file)), TPictureKind::Bmp);
    const bool small = std::string(name) == "pal8w125";
    EXPECT_EQ(MaxDifference(pic, ReadFixture(ThirdPartyReading(file + ".rgba")), small ? 125 : 127,
                            small ? 62 : 64),
              0)
        << name;
  }
  // Every prefix of a palette file is refused.
  const std::string pal4 = ReadFixture(ThirdPartyFile(kPillow + "bmp/g/pal4.bmp"));
  for (size_t n = 0; n < pal4.size(); ++n) {
    TVCLBitmapEx pic;
    EXPECT_THROW(DecodeBmp(std::string_view(pal4).substr(0, n), pic), DecodeError) << n;
  }
}

TEST(ThirdPartyBmp, BmpSuiteBadFilesAreRefusedCleanly) {
  for (const char* name : {"badbitcount", "badheadersize", "badplanes", "badwidth", "reallybig", "shortfile",
                           "badpalettesize", "badrle", "rletopdown"}) {
    TVCLBitmapEx pic;
    EXPECT_THROW(DecodeBmp(ReadFixture(ThirdPartyFile(kPillow + "bmp/b/" + name + ".bmp")), pic), DecodeError)
        << name;
  }
  // Indices past the palette: either refused or read, never a crash.
  TVCLBitmapEx pic;
  const std::string badIndex = ReadFixture(ThirdPartyFile(kPillow + "bmp/b/pal8badindex.bmp"));
  ASSERT_FALSE(badIndex.empty());
  try {
    DecodeBmp(badIndex, pic);
  } catch (const DecodeError&) {
  }
}

TEST(ThirdPartyPng, MalformedFilesAreRefusedCleanly) {
  for (const char* name :
       {"broken.png", "broken_data_stream.png", "truncated_image.png", "pngtest_bad.png.bin"}) {
    const std::string data = ReadFixture(ThirdPartyFile(kPillow + name));
    ASSERT_FALSE(data.empty()) << name;
    TVCLBitmapEx pic;
    EXPECT_THROW(DecodePng(data, pic), DecodeError) << name;
  }
}

}  // namespace
}  // namespace tornex
