/*
 * Exercises the in-memory picture class through its pixel rows: mirroring, moving alpha out and
 * back, refusing damaged files and resizing. Pixels take four bytes with alpha in the last, so the
 * tests address column x at byte 4 * x of a ScanLine. Apart from the stored regression files, each
 * test makes its own small picture and compares bytes with an untouched copy or known values.
 */
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/picture_error.h"
#include "imaging/resample.h"
#include "stb_decoder.h"
#include "test_pictures.h"

namespace tornex {
namespace {

using testing::MakePattern;
using testing::ReadFixture;
using testing::TempDir;

TEST(BitmapTest, FlipsMoveWholePixelsAndUndoThemselves) {
  const TVCLBitmapEx original = MakePattern(5, 3);
  TVCLBitmapEx pic = original;
  pic.FlipHorizontal();
  // Five pixels make a 20-byte row, so offset 16 is the last pixel, which must now come first with
  // its four bytes in their old order.
  EXPECT_EQ(std::memcmp(pic.ScanLine(1), original.ScanLine(1) + 16, 4), 0);
  EXPECT_EQ(std::memcmp(pic.ScanLine(1) + 8, original.ScanLine(1) + 8, 4), 0);  // the middle column stays
  pic.FlipHorizontal();
  EXPECT_TRUE(testing::SamePixels(pic, original));
  pic.FlipVertical();
  EXPECT_EQ(std::memcmp(pic.ScanLine(0), original.ScanLine(2), 20), 0);
  EXPECT_EQ(std::memcmp(pic.ScanLine(1), original.ScanLine(1), 20), 0);
  pic.FlipVertical();
  EXPECT_TRUE(testing::SamePixels(pic, original));
}

TEST(BitmapTest, AlphaGoesToAndComesFromAnEightBitPicture) {
  const TVCLBitmapEx original = MakePattern(4, 3);
  TAlphaBitmap alpha;
  // Starts at the wrong size on purpose: SaveAlpha has to resize the target to 4 x 3.
  alpha.SetSize(9, 9);
  original.SaveAlpha(alpha);
  ASSERT_EQ(alpha.Width, 4);
  ASSERT_EQ(alpha.Height, 3);
  EXPECT_EQ(alpha.ScanLine(2)[3], original.ScanLine(2)[3 * 4 + 3]);

  // A mask of another width, 3 against 4, must leave the whole picture alone, not fill the columns
  // it covers.
  TVCLBitmapEx pic = original;
  TAlphaBitmap narrow;
  narrow.SetSize(3, 3);
  std::fill(narrow.Bytes.begin(), narrow.Bytes.end(), 9);
  pic.LoadAlpha(narrow);
  EXPECT_TRUE(testing::SamePixels(pic, original));

  std::fill(alpha.Bytes.begin(), alpha.Bytes.end(), 0);
  alpha.ScanLine(1)[2] = 77;
  pic.LoadAlpha(alpha);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t* p = pic.ScanLine(y) + 4 * x;
      EXPECT_EQ(p[3], y == 1 && x == 2 ? 77 : 0);
      EXPECT_EQ(std::memcmp(p, original.ScanLine(y) + 4 * x, 3), 0);
    }
}

// Every codec's kept hostile inputs (hand-made headers and what the fuzzers
// found), one table: each file is refused cleanly. An empty or missing folder
// is a failure, not a pass.
TEST(BitmapTest, RegressionFilesAreRefused) {
  const std::string codecs = std::string(TORNEX_TEST_DATA) + "/codecs/regress/";
  const struct {
    std::string folder;
    const char* ext;  // nullptr: every file of the folder
    TPictureKind kind;
  } sets[] = {
      {codecs, ".tga", TPictureKind::Tga},
      {codecs, ".psd", TPictureKind::Psd},
      {testing::FilesDir() + "fuzz/png", nullptr, TPictureKind::Png},
  };
  for (const auto& set : sets) {
    SCOPED_TRACE(set.folder + (set.ext ? std::string(" *") + set.ext : std::string()));
    ASSERT_TRUE(std::filesystem::is_directory(set.folder));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(set.folder)) {
      // The extension match is exact and case-sensitive. Without an extension every entry in the
      // folder is replayed, so each must be something the decoder refuses.
      if (set.ext && entry.path().extension() != set.ext) continue;
      TVCLBitmapEx pic;
      EXPECT_THROW(pic.LoadFromMemory(ReadFixture(entry.path()), set.kind), DecodeError) << entry.path();
      ++replayed;
    }
    EXPECT_GE(replayed, 1);
  }
}

TEST(BitmapTest, ResampleResizesAndKeepsTheFields) {
  TVCLBitmapEx pic(8, 6);
  pic.Fill(10, 20, 30, 40);
  pic.Author = "kept";
  pic.Resample(5, 3, rfLanczos3);
  ASSERT_EQ(pic.Width(), 5);
  ASSERT_EQ(pic.Height(), 3);
  EXPECT_EQ(pic.Author, "kept");
  // Checks the last pixel, column 4 of row 2, where the filter reaches past the edge. Its weights
  // must still add up to one there for the third channel to stay 30.
  EXPECT_EQ(pic.ScanLine(2)[4 * 4 + 2], 30);  // a flat picture stays flat
}

}  // namespace
}  // namespace tornex
