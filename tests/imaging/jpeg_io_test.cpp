#include "imaging/jpeg_io.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/picture_error.h"
#include "test_pictures.h"

namespace tornex {
namespace {

using testing::FilesDir;
using testing::ReadFixture;
using testing::RefusalCode;

// Smooth enough that JPEG keeps it close at a high quality.
TVCLBitmapEx MakeGradient(int width, int height) {
  TVCLBitmapEx pic(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = pic.ScanLine(y) + 4 * x;
      p[0] = uint8_t(40 + 3 * x);
      p[1] = uint8_t(200 - 2 * y);
      p[2] = uint8_t(90 + x + y);
      p[3] = uint8_t(x * 9);
    }
  return pic;
}

// Files written by ImageMagick, against the pixels ImageMagick reads from
// them; two JPEG decoders may differ slightly in upsampling and IDCT.
TEST(JpegIoTest, ReadsThirdPartyFilesWithOpaqueAlpha) {
  const struct {
    const char* name;
    int width, height;
  } cases[] = {{"photo", 48, 32}, {"grey", 24, 16}, {"cmyk", 24, 16}};
  for (const auto& c : cases) {
    const std::string file = FilesDir() + "magick/" + c.name + ".jpg";
    TVCLBitmapEx pic;
    pic.LoadFromMemory(ReadFixture(file), TPictureKind::Jpeg);
    EXPECT_FALSE(pic.AlphaDefined);
    EXPECT_LE(testing::MaxDifference(pic, ReadFixture(file + ".rgba"), c.width, c.height, false), 3)
        << c.name;
    for (size_t i = 3; i < pic.ByteSize(); i += 4) ASSERT_EQ(pic.Bits()[i], 255) << c.name << " byte " << i;
  }
}

TEST(JpegIoTest, RoundTripFollowsTheQuality) {
  TVCLBitmapEx pic = MakeGradient(40, 24);
  pic.CompressionQuality = 98;
  const std::string fine = EncodeJpeg(pic);
  pic.CompressionQuality = 5;
  const std::string coarse = EncodeJpeg(pic);
  EXPECT_LT(coarse.size(), fine.size());
  TVCLBitmapEx back;
  back.LoadFromMemory(fine, TPictureKind::Jpeg);
  ASSERT_EQ(back.Width(), 40);
  ASSERT_EQ(back.Height(), 24);
  int worst = 0;
  for (size_t i = 0; i < pic.ByteSize(); ++i)
    worst = std::max(worst,
                     i % 4 == 3 ? std::abs(back.Bits()[i] - 255) : std::abs(back.Bits()[i] - pic.Bits()[i]));
  EXPECT_LE(worst, 6);
  // Qualities outside 1..100 are clamped, not refused.
  pic.CompressionQuality = 0;
  TVCLBitmapEx lowest = pic;
  lowest.CompressionQuality = 1;
  EXPECT_EQ(EncodeJpeg(pic), EncodeJpeg(lowest));
}

TEST(JpegIoTest, EveryPrefixOfAValidFileIsRefusedAsTruncated) {
  const std::string jpeg = ReadFixture(FilesDir() + "magick/photo.jpg");
  for (size_t n = 0; n < jpeg.size(); ++n) {
    TVCLBitmapEx pic;
    EXPECT_EQ(RefusalCode<DecodeError>([&] { DecodeJpeg(std::string_view(jpeg).substr(0, n), pic); }),
              n < 3 ? PictureErrorCode::NotThisFormat : PictureErrorCode::Truncated)
        << n;
  }
}

TEST(JpegIoTest, RefusesOversizedAndForeignData) {
  std::string jpeg = ReadFixture(FilesDir() + "magick/photo.jpg");
  const size_t sof = jpeg.find("\xff\xc0", 0, 2);
  ASSERT_NE(sof, std::string::npos);
  jpeg[sof + 5] = jpeg[sof + 7] = char(0xEA);  // 60000 x 60000
  jpeg[sof + 6] = jpeg[sof + 8] = char(0x60);
  TVCLBitmapEx pic(2, 2);
  using enum PictureErrorCode;
  EXPECT_EQ(RefusalCode<DecodeError>([&] { DecodeJpeg(jpeg, pic); }), TooLarge);
  EXPECT_EQ(pic.Width(), 2);
  EXPECT_EQ(RefusalCode<DecodeError>([&] { DecodeJpeg("\x89PNG\r\n\x1a\n", pic); }), NotThisFormat);
  EXPECT_EQ(
      RefusalCode<DecodeError>([&] { DecodeJpeg(std::string("\xff\xd8\xff\xe0\x00\x02garbage", 14), pic); }),
      Truncated);
  EXPECT_EQ(RefusalCode<DecodeError>([&] { EncodeJpeg(TVCLBitmapEx()); }), EmptyPicture);
}

// The library pads a damaged scan with grey and reports only a warning; such a
// file must be refused, not shown as a picture.
TEST(JpegIoTest, RefusesAScanCutShortAndClosed) {
  TVCLBitmapEx source = MakeGradient(64, 64);
  source.CompressionQuality = 90;
  const std::string jpeg = EncodeJpeg(source);
  const size_t sos = jpeg.find("\xff\xda", 0, 2);
  ASSERT_NE(sos, std::string::npos);
  const size_t scanStart = sos + 2 + ((uint8_t(jpeg[sos + 2]) << 8) | uint8_t(jpeg[sos + 3]));
  const std::string cut = jpeg.substr(0, scanStart + (jpeg.size() - scanStart) / 2) + "\xff\xd9";
  TVCLBitmapEx pic;
  EXPECT_EQ(RefusalCode<DecodeError>([&] { DecodeJpeg(cut, pic); }), PictureErrorCode::CorruptData);
  TVCLBitmapEx whole;
  EXPECT_NO_THROW(DecodeJpeg(jpeg, whole));
}

// A tiny file whose header claims 8000 x 8000 is refused before the picture
// is allocated; a flat picture, the most compressible kind, still reads.
TEST(JpegIoTest, RefusesSizesTheFileCannotHold) {
  TVCLBitmapEx small(8, 8);
  std::fill(small.Bits(), small.Bits() + small.ByteSize(), uint8_t(128));
  std::string jpeg = EncodeJpeg(small);
  const size_t sof = jpeg.find("\xff\xc0", 0, 2);
  ASSERT_NE(sof, std::string::npos);
  jpeg[sof + 5] = jpeg[sof + 7] = char(8000 >> 8);
  jpeg[sof + 6] = jpeg[sof + 8] = char(8000 & 0xff);
  ASSERT_LT(jpeg.size(), 1000u);
  // The reason comes from the header check alone (no other check gives
  // SizeExceedsData), and the picture handed in is left as it was: nothing
  // was decoded or made room for.
  TVCLBitmapEx pic(1, 1), untouched(1, 1);
  pic.Fill(1, 2, 3, 4);
  untouched.Fill(1, 2, 3, 4);
  try {
    DecodeJpeg(jpeg, pic);
    ADD_FAILURE() << "accepted";
  } catch (const DecodeError& e) {
    EXPECT_EQ(e.code(), PictureErrorCode::SizeExceedsData);
    EXPECT_EQ(std::string(e.what()),
              "bad JPEG data: a 8000 x 8000 picture cannot fit in " + std::to_string(jpeg.size()) + " bytes");
  }
  EXPECT_TRUE(testing::SamePixels(pic, untouched));

  TVCLBitmapEx flat(2048, 2048);
  std::fill(flat.Bits(), flat.Bits() + flat.ByteSize(), uint8_t(200));
  for (int quality : {1, 100}) {
    flat.CompressionQuality = quality;
    const std::string flatJpeg = EncodeJpeg(flat);
    TVCLBitmapEx read;
    EXPECT_NO_THROW(DecodeJpeg(flatJpeg, read))
        << "quality " << quality << ", " << flatJpeg.size() << " bytes";
    EXPECT_EQ(read.Width(), 2048);
  }
}

}  // namespace
}  // namespace tornex
