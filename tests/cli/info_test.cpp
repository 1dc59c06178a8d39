/*
 * Checks what the info command prints and how it exits by running the built tool on small files.
 * The tests on pictures and grids write their input with the program's own model and imaging code,
 * then look for expected phrases in the captured output. The viewer maps come from the test data
 * folder instead, and one of them also goes through convert so its pixels can be compared. The
 * last test hands over files that can't be described and expects a single line of error with the
 * file and the reason.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "imaging/bitmap.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "run_cli.h"

namespace tornex {
namespace {

using CliInfoTest = testing::CliTest;

TEST_F(CliInfoTest, DescribesPicturesAndHowTheyReadAsSculptMaps) {
  auto s = NewSculptState();
  InitSculpt(*s, 1);
  Settings settings;
  // The 64x16 grid written with TgaSize 128 becomes a 256 x 64 picture, which has the same 16384
  // pixels as 128 x 128. The sample step expected below follows from it: 256 / 64 = 64 / 16 = 4.
  settings.TgaSize = 128;
  WriteSculptMap(*s, settings, Path("map.png"), Stitching{});
  TVCLBitmapEx pic(100, 100);
  pic.AlphaDefined = false;
  pic.SaveToFile(Path("square.bmp"));
  pic.SaveToFile(Path("photo.JPG"));
  // At sample step 2 these 32 x 8 pixels hold only 16 x 4 faces, fewer than the 64x16 the map
  // reads as, so the expected line also speaks of interpolated points.
  TVCLBitmapEx small(32, 8);
  small.Fill(10, 20, 30, 255);
  small.SaveToFile(Path("small.png"));

  const struct {
    const char* file;
    std::vector<std::string> lines;
  } cases[] = {
      {"map.png",
       {"PNG picture", "size: 256 x 64", "alpha: yes", "author: ORVEL PROJECT",
        "sculpt map: 64x16, sample step 4"}},
      {"square.bmp",
       {"BMP picture", "size: 100 x 100", "alpha: no", "author: (none)",
        "sculpt map: no, a 100 x 100 picture fits no sample step"}},
      {"photo.JPG", {"JPEG picture", "alpha: no"}},
      {"small.png",
       {"size: 32 x 8",
        "sculpt map: 64x16, sample step 2, 16 x 4 faces in-world (the points between are interpolated)\n"}},
  };
  for (const auto& c : cases) {
    const testing::CliRun run = Run({"info", Path(c.file)});
    // square.bmp fits no sample step and still expects 0: a picture that is no sculpt map is
    // described, not refused.
    EXPECT_EQ(run.status, 0) << c.file << run.err;
    for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
  }
}

// PNG maps read as the viewer reads them (tests/data/make_viewer_png_fixtures.py):
// a gamma that changes the levels in-world is said, in text and JSON, and a
// 16-bit map converts to its samples' high bytes.
TEST_F(CliInfoTest, SaysWhenAMapsLevelsAreReadAsTheViewerReadsThem) {
  const std::string dir = std::string(TORNEX_TEST_DATA) + "/files/viewer_png/";
  // The line breaks at both ends make the search match a whole line, so extra words on it would
  // fail the test.
  const std::string note =
      "\nlevels: this map carries gamma 1.0: in-world its levels change; loaded as the viewer reads it\n";
  const testing::CliRun linear = Run({"info", dir + "linear.png"});
  EXPECT_EQ(linear.status, 0) << linear.err;
  EXPECT_NE(linear.out.find(note), std::string::npos) << linear.out;
  // JSON writes the gamma as the bare number 1 where the text says 1.0; the commas on both sides
  // keep a value such as 1.8 from matching.
  EXPECT_NE(Run({"info", "--json", dir + "linear.png"}).out.find(",\"gamma\":1,"), std::string::npos);
  for (const char* plain : {"srgb.png", "deep16.png"}) {
    EXPECT_EQ(Run({"info", dir + plain}).out.find("levels:"), std::string::npos) << plain;
    EXPECT_NE(Run({"info", "--json", dir + plain}).out.find(",\"gamma\":null,"), std::string::npos) << plain;
  }
  // The 16-bit map converts as its high bytes, written as an 8-bit map, do.
  std::ifstream in(dir + "levels.rgb", std::ios::binary);
  // The parentheses around the first iterator keep the compiler from reading this line as the
  // declaration of a function.
  const std::string levels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TVCLBitmapEx bytes(64, 64);
  // 64 x 64 pixels at four bytes make 16384 bytes in the bitmap, so the file must hold 12288,
  // three for each pixel. The loop below indexes levels without another check.
  ASSERT_EQ(levels.size(), bytes.ByteSize() / 4 * 3);
  for (size_t k = 0; k < bytes.ByteSize() / 4; ++k) {
    uint8_t* p = bytes.Bits() + 4 * k;
    // The file stores red, green, blue and the bitmap blue first, so bytes 0 and 2 of each pixel
    // trade places.
    p[0] = uint8_t(levels[3 * k + 2]), p[1] = uint8_t(levels[3 * k + 1]), p[2] = uint8_t(levels[3 * k]);
    p[3] = 255;
  }
  bytes.SaveToFile(Path("bytes.png"));
  // Both maps take the same path through convert to TGA, so whatever that path does to the pixels
  // happens to both, and only the reading of 16-bit samples can set them apart.
  ASSERT_EQ(Run({"convert", dir + "deep16.png", Path("deep.tga")}).status, 0);
  ASSERT_EQ(Run({"convert", Path("bytes.png"), Path("bytes.tga")}).status, 0);
  TVCLBitmapEx deep, high;
  deep.LoadFromFile(Path("deep.tga"));
  high.LoadFromFile(Path("bytes.tga"));
  // Equal sizes must be certain first, since memcmp reads as many bytes from high as deep has.
  ASSERT_EQ(deep.ByteSize(), high.ByteSize());
  EXPECT_EQ(std::memcmp(deep.Bits(), high.Bits(), deep.ByteSize()), 0);
}

TEST_F(CliInfoTest, GivesTheAspectRatioOfAGridObj) {
  auto s = NewSculptState();
  InitSculpt(*s, 5);
  WriteGridObj(*s, Stitching{}, Path("grid.obj"));
  const testing::CliRun run = Run({"info", Path("grid.obj")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("grid OBJ\naspect ratio: 8x128\n"), std::string::npos) << run.out;
}

TEST_F(CliInfoTest, UnreadableFilesExitWithOneAndTheReason) {
  {
    // These eight bytes are the PNG signature and nothing more, so the file is known as a PNG but
    // ends before its first chunk. Binary mode keeps the line ends in it as they are.
    std::ofstream(Path("cut.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n";
    std::ofstream(Path("few.obj")) << "v 0 0 0\n";
    std::ofstream(Path("notes.txt")) << "no sculpt\n";
  }
  // A FIFO without a writer used to make the tool wait forever.
  ASSERT_EQ(::mkfifo(Path("pipe.tga").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Path("pipe.obj").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder.png"));
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {
      {Path("cut.png"), "ends early"},
      {Path("missing.tga"), "no such file"},
      {Path("missing.xyz"), "no such file"},
      {Path("pipe.tga"), "not a regular file"},
      {Path("pipe.obj"), "not a regular file"},
      {Path("folder.png"), "not a regular file"},
      {Path("few.obj"), "1 vertices fit no aspect ratio"},
      {Path("notes.txt"), "unknown file type"},
  };
  // missing.xyz expects "no such file" although its type is unknown too, so a missing file has to
  // be reported ahead of a bad extension.
  for (const auto& c : cases) {
    const testing::CliRun run = Run({"info", c.file});
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // One line break means the whole message is one line, with no usage text after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
}  // namespace tornex
