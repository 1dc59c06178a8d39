/*
 * Checks the BMP encoder and decoder against each other, against pixel dumps of stored files, and
 * with input that must be refused. Refusals are compared by error code, so a file rejected for the
 * wrong reason also fails.
 */
#include "imaging/bmp_io.h"

#include <gtest/gtest.h>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/picture_error.h"
#include "imaging/png_io.h"
#include "test_pictures.h"

namespace tornex {
namespace {

using testing::FilesDir;
using testing::MakePattern;
using testing::ReadFixture;
using testing::RefusalCode;

TEST(BmpIoTest, RoundTripWithAndWithoutAlpha) {
  TVCLBitmapEx pic = MakePattern(7, 5);  // odd width: rows are padded
  TVCLBitmapEx back;
  DecodeBmp(EncodeBmp(pic), back);
  EXPECT_TRUE(back.AlphaDefined);
  EXPECT_TRUE(testing::SamePixels(pic, back));

  // Without defined alpha the encoder writes 24 bits per pixel; seven pixels take 21 bytes, padded
  // to 24. Byte 28 of the file is the low byte of the header's bit count.
  pic.AlphaDefined = false;
  const std::string bmp24 = EncodeBmp(pic);
  EXPECT_EQ(bmp24[28], 24);
  back.LoadFromMemory(bmp24, TPictureKind::Bmp);
  // The same picture object was read with alpha before, so loading has to clear the flag as well
  // as set it.
  EXPECT_FALSE(back.AlphaDefined);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(back.ScanLine(y)[4 * x + c], c == 3 ? 255 : pic.ScanLine(y)[4 * x + c]) << x << "," << y;
}

// Files written by ImageMagick, against the pixels ImageMagick reads from them.
TEST(BmpIoTest, ReadsThirdPartyFiles) {
  for (const char* name : {"bmp24", "bmp32"}) {
    const std::string file = FilesDir() + "magick/" + name + ".bmp";
    TVCLBitmapEx pic;
    pic.LoadFromMemory(ReadFixture(file), TPictureKind::Bmp);
    // BMP pixels are stored without loss, so no difference is tolerated.
    EXPECT_EQ(testing::MaxDifference(pic, ReadFixture(file + ".rgba"), 13, 7), 0) << name;
  }
}

TEST(BmpIoTest, EveryPrefixOfAValidFileIsRefused) {
  for (const std::string& bmp :
       {ReadFixture(FilesDir() + "magick/bmp32.bmp"), EncodeBmp(MakePattern(5, 3))}) {
    TVCLBitmapEx ok;
    ASSERT_NO_THROW(DecodeBmp(bmp, ok));
    // Stops one byte short of the full file, so even a missing last byte must be noticed. The 26
    // below is the 14-byte file header plus the smallest, 12-byte, info header.
    for (size_t n = 0; n < bmp.size(); ++n) {
      TVCLBitmapEx pic;
      // Shorter than the smallest header, a file is not taken for a BMP at all.
      EXPECT_EQ(RefusalCode<DecodeError>([&] { DecodeBmp(std::string_view(bmp).substr(0, n), pic); }),
                n < 26 ? PictureErrorCode::NotThisFormat : PictureErrorCode::Truncated)
          << n;
    }
  }
}

TEST(BmpIoTest, RefusesSizesOverTheLimitFromTheHeader) {
  std::string bmp = EncodeBmp(MakePattern(4, 4));
  const char big[4] = {0, 0, 0x10, 0};  // 1,048,576
  // Width is at byte 18 and height at 22, both little-endian. The data still holds only 4 x 4
  // pixels, so getting TooLarge and not Truncated shows that the limit is checked before the
  // length.
  bmp.replace(18, 4, big, 4);
  bmp.replace(22, 4, big, 4);
  TVCLBitmapEx pic;
  EXPECT_EQ(RefusalCode<DecodeError>([&] { DecodeBmp(bmp, pic); }), PictureErrorCode::TooLarge);
  EXPECT_EQ(RefusalCode<DecodeError>([] { EncodeBmp(TVCLBitmapEx()); }), PictureErrorCode::EmptyPicture);
}

}  // namespace
}  // namespace tornex
