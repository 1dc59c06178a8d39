#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/io_error.h"
#include "error_codes.h"
#include "imaging/picture_error.h"
#include "imaging/resample.h"
#include "test_pictures.h"

// A second, independent decoder for the files we write.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace tornex {
namespace {

using testing::MakePattern;
using testing::ReadFixture;
using testing::TempDir;

TEST(BitmapTest, KindFollowsTheLastExtensionWithoutCase) {
  const struct {
    const char* name;
    TPictureKind kind;
  } cases[] = {
      {"a.jpg", TPictureKind::Jpeg},  {"a.JPG", TPictureKind::Jpeg},        {"a.Jpeg", TPictureKind::Jpeg},
      {"a.PnG", TPictureKind::Png},   {"x/a.psd", TPictureKind::Psd},       {"a.BMP", TPictureKind::Bmp},
      {"a.b.tga", TPictureKind::Tga}, {"a.tga.gif", TPictureKind::None},    {"a.gif", TPictureKind::None},
      {"tga", TPictureKind::None},    {"dir.png/file", TPictureKind::None}, {"a.", TPictureKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureKindOf(c.name), c.kind) << c.name;
}

// Files we write, read back by stb_image: the same pixels.
TEST(BitmapTest, FilesWeWriteReadTheSameInAnotherDecoder) {
  TempDir dir;
  TVCLBitmapEx pic = MakePattern(23, 9);
  for (const char* name : {"a.png", "a.bmp"}) {
    ASSERT_TRUE(pic.SaveToFile(dir / name));
    int w = 0, h = 0, n = 0;
    stbi_uc* rgba = stbi_load((dir / name).c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr) << name << ": " << stbi_failure_reason();
    EXPECT_EQ(
        testing::MaxDifference(pic, std::string(reinterpret_cast<char*>(rgba), size_t(w) * h * 4), w, h), 0)
        << name;
    stbi_image_free(rgba);
  }
  // JPEG is lossy: a flat picture must come back flat and opaque.
  pic.Fill(30, 140, 220, 7);
  ASSERT_TRUE(pic.SaveToFile(dir / "a.jpeg"));
  int w = 0, h = 0, n = 0;
  stbi_uc* rgba = stbi_load((dir / "a.jpeg").c_str(), &w, &h, &n, 4);
  ASSERT_NE(rgba, nullptr);
  pic.Fill(30, 140, 220, 255);
  EXPECT_LE(testing::MaxDifference(pic, std::string(reinterpret_cast<char*>(rgba), size_t(w) * h * 4), w, h),
            2);
  stbi_image_free(rgba);
}

TEST(BitmapTest, LoadAndSaveChooseTheCodecByExtension) {
  TempDir dir;
  TVCLBitmapEx pic = MakePattern(6, 4);
  pic.Author = "Someone";
  pic.StitchingText = "plane invert";
  for (const char* name : {"p.PNG", "p.Bmp", "p.tga", "p.JPG", "p.Jpeg", "p.psd"}) {
    ASSERT_TRUE(pic.SaveToFile(dir / name)) << name;
    TVCLBitmapEx back;
    back.CompressionQuality = 42;
    back.LoadFromFile(dir / name);
    EXPECT_EQ(back.Width(), 6) << name;
    EXPECT_EQ(back.Height(), 4) << name;
    EXPECT_EQ(back.CompressionQuality, 42) << name;
    const TPictureKind kind = PictureKindOf(name);
    if (kind == TPictureKind::Png || kind == TPictureKind::Bmp || kind == TPictureKind::Tga) {
      EXPECT_TRUE(testing::SamePixels(pic, back)) << name;
    }
    EXPECT_EQ(back.Author, kind == TPictureKind::Png || kind == TPictureKind::Tga ? "Someone" : "") << name;
    EXPECT_EQ(back.StitchingText,
              kind == TPictureKind::Png || kind == TPictureKind::Tga ? "plane invert" : "")
        << name;
  }
  // A TGA holds alpha only when the picture says its alpha means something.
  EXPECT_EQ(ReadFixture(dir / "p.tga")[16], 32);
  // It carries the stitching in its image ID, which readers skip: the pixels
  // follow it unchanged. An ID another tool wrote there is no stitching.
  const std::string typed = ReadFixture(dir / "p.tga");
  const std::string id = "Stitching: plane invert";
  ASSERT_EQ(uint8_t(typed[0]), id.size() + 1);
  EXPECT_EQ(typed.substr(18, id.size() + 1), id + '\0');
  pic.StitchingText.clear();
  const std::string plain = pic.SaveToMemory(TPictureKind::Tga);
  ASSERT_EQ(uint8_t(plain[0]), 1);
  EXPECT_EQ(typed.substr(18 + id.size() + 1, 6 * 4 * 4), plain.substr(19, 6 * 4 * 4));
  std::string other = typed;
  other.replace(18, 9, "Made with");
  TVCLBitmapEx fromOther;
  fromOther.LoadFromMemory(other, TPictureKind::Tga);
  EXPECT_EQ(fromOther.StitchingText, "");
  EXPECT_TRUE(testing::SamePixels(pic, fromOther));
  pic.AlphaDefined = false;
  ASSERT_TRUE(pic.SaveToFile(dir / "q.tga"));
  EXPECT_EQ(ReadFixture(dir / "q.tga")[16], 24);
}

TEST(BitmapTest, UnknownExtensionReadsAndWritesNothing) {
  TempDir dir;
  TVCLBitmapEx pic = MakePattern(3, 3);
  EXPECT_FALSE(pic.SaveToFile(dir / "p.gif"));
  EXPECT_FALSE(pic.SaveToFile(dir / "noextension"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  ASSERT_TRUE(pic.SaveToFile(dir / "p.png"));
  std::filesystem::copy_file(dir / "p.png", dir / "p.gif");
  pic.Author = "old";
  pic.LoadFromFile(dir / "p.gif");
  EXPECT_EQ(pic.Width(), 0);
  EXPECT_TRUE(pic.Author.empty());
}

TEST(BitmapTest, BadFilesThrowIoErrorNamingTheFileAndLeaveAnEmptyPicture) {
  TempDir dir;
  const std::string bad = dir / "bad.png";
  { std::ofstream(bad, std::ios::binary) << "not a picture"; }
  const struct {
    std::string name;
    std::error_code code;  // the decoder's reason survives the file's name being added
  } cases[] = {{bad, PictureErrorCode::NotThisFormat}, {dir / "missing.jpg", IoErrorCode::NoSuchFile}};
  for (const auto& [name, code] : cases) {
    TVCLBitmapEx pic = MakePattern(3, 3);
    pic.Author = "old";
    try {
      pic.LoadFromFile(name);
      ADD_FAILURE() << name << " loaded";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), code) << name;
      EXPECT_EQ(e.fileName(), name);
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos);
    }
    EXPECT_EQ(pic.Width(), 0);
    EXPECT_TRUE(pic.Author.empty());
  }
  // Encoders' refusals name the file too, and leave no file behind.
  try {
    TVCLBitmapEx().SaveToFile(dir / "empty.png");
    ADD_FAILURE() << "an empty picture was saved";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), PictureErrorCode::EmptyPicture);
    EXPECT_EQ(e.fileName(), dir / "empty.png");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

TEST(BitmapTest, FlipsMoveWholePixelsAndUndoThemselves) {
  const TVCLBitmapEx original = MakePattern(5, 3);
  TVCLBitmapEx pic = original;
  pic.FlipHorizontal();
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
  alpha.SetSize(9, 9);
  original.SaveAlpha(alpha);
  ASSERT_EQ(alpha.Width, 4);
  ASSERT_EQ(alpha.Height, 3);
  EXPECT_EQ(alpha.ScanLine(2)[3], original.ScanLine(2)[3 * 4 + 3]);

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
  EXPECT_EQ(pic.ScanLine(2)[4 * 4 + 2], 30);  // a flat picture stays flat
}

}  // namespace
}  // namespace tornex
