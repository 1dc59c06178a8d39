/*
 * Runs the readers and writers for pictures, sculpt maps, grid OBJs, templates and export textures
 * on real files in temporary folders. Most tests write a file, read it back and compare pixels,
 * grid points or bytes. Failures are reported in two ways: most readers throw an IoError that
 * carries a code and the file's name, while ReadSculptMapFile returns a result that says why it
 * fell back and leaves the initial cylinder in the grid. The tests therefore spoil the target
 * object before a failing read, to see whether it was cleared, reset or left alone.
 */
#include "files/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "error_codes.h"
#include "files/file_formats.h"
#include "imaging/picture_error.h"
#include "model/sculpt.h"
#include "sculpt_fixture.h"
#include "stb_decoder.h"
#include "test_pictures.h"

namespace tornex {
namespace {

using testing::Cylinder;
using testing::MakePattern;
using testing::ReadFixture;
using testing::TempDir;

Settings WithTgaSize(int size) {
  Settings s;
  s.TgaSize = size;
  return s;
}

using testing::IsInitialCylinder;
using testing::SameGrid;
using testing::VariedLevelGrid;

// Files we write, read back by stb_image: the same pixels.
TEST(PictureFileTest, FilesWeWriteReadTheSameInAnotherDecoder) {
  TempDir dir;
  // Width and height differ so that a mix-up of the two would show.
  TVCLBitmapEx pic = MakePattern(23, 9);
  for (const char* name : {"a.png", "a.bmp"}) {
    ASSERT_TRUE(SavePictureFile(pic, dir / name));
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file stores, so the buffer holds w * h * 4 bytes; n
    // only receives the file's own channel count.
    stbi_uc* rgba = stbi_load((dir / name).c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr) << name << ": " << stbi_failure_reason();
    EXPECT_EQ(
        testing::MaxDifference(pic, std::string(reinterpret_cast<char*>(rgba), size_t(w) * h * 4), w, h), 0)
        << name;
    // stb_image allocated the buffer and must release it; the comparison above worked on a copy in
    // a std::string.
    stbi_image_free(rgba);
  }
  // JPEG is lossy: a flat picture must come back flat and opaque.
  pic.Fill(30, 140, 220, 7);
  ASSERT_TRUE(SavePictureFile(pic, dir / "a.jpeg"));
  int w = 0, h = 0, n = 0;
  stbi_uc* rgba = stbi_load((dir / "a.jpeg").c_str(), &w, &h, &n, 4);
  ASSERT_NE(rgba, nullptr);
  // JPEG has no alpha, so the decoder supplies 255. The expected picture is refilled with that,
  // since the 7 it was saved with must not come back.
  pic.Fill(30, 140, 220, 255);
  EXPECT_LE(testing::MaxDifference(pic, std::string(reinterpret_cast<char*>(rgba), size_t(w) * h * 4), w, h),
            2);
  stbi_image_free(rgba);
}

TEST(PictureFileTest, LoadAndSaveChooseTheCodecByExtension) {
  TempDir dir;
  TVCLBitmapEx pic = MakePattern(6, 4);
  pic.Author = "Someone";
  pic.StitchingText = "plane invert";
  for (const char* name : {"p.PNG", "p.Bmp", "p.tga", "p.JPG", "p.Jpeg", "p.psd"}) {
    ASSERT_TRUE(SavePictureFile(pic, dir / name)) << name;
    TVCLBitmapEx back;
    // Set before loading to show that a load replaces the picture but keeps this setting.
    back.CompressionQuality = 42;
    LoadPictureFile(back, dir / name);
    EXPECT_EQ(back.Width(), 6) << name;
    EXPECT_EQ(back.Height(), 4) << name;
    EXPECT_EQ(back.CompressionQuality, 42) << name;
    const TPictureKind kind = PictureKindOf(name);
    // Only these kinds are held to identical pixels; JPEG loses some detail by design.
    if (kind == TPictureKind::Png || kind == TPictureKind::Bmp || kind == TPictureKind::Tga) {
      EXPECT_TRUE(testing::SamePixels(pic, back)) << name;
    }
    // Author and stitching survive in PNG and TGA only; the other kinds must come back with both
    // empty.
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
  // Byte 0 of a TGA is the length of the image ID that follows the header. The text has 23
  // characters and a closing NUL, so it is 24 and the pixels start at 18 + 24 = 42.
  ASSERT_EQ(uint8_t(typed[0]), id.size() + 1);
  EXPECT_EQ(typed.substr(18, id.size() + 1), id + '\0');
  pic.StitchingText.clear();
  const std::string plain = pic.SaveToMemory(TPictureKind::Tga);
  // Without stitching the ID is still one byte long, so the pixels start at 19. Either way they
  // take 6 * 4 * 4 = 96 bytes.
  ASSERT_EQ(uint8_t(plain[0]), 1);
  EXPECT_EQ(typed.substr(18 + id.size() + 1, 6 * 4 * 4), plain.substr(19, 6 * 4 * 4));
  std::string other = typed;
  // The replacement has nine characters like the word it overwrites, so the length byte and the
  // pixel offset stay right and only the ID's meaning changes.
  other.replace(18, 9, "Made with");
  TVCLBitmapEx fromOther;
  fromOther.LoadFromMemory(other, TPictureKind::Tga);
  EXPECT_EQ(fromOther.StitchingText, "");
  EXPECT_TRUE(testing::SamePixels(pic, fromOther));
  pic.AlphaDefined = false;
  ASSERT_TRUE(SavePictureFile(pic, dir / "q.tga"));
  EXPECT_EQ(ReadFixture(dir / "q.tga")[16], 24);
}

// An unsupported extension is not an error in either direction: saving returns false and creates
// no file, while loading returns normally with an empty picture.
TEST(PictureFileTest, UnknownExtensionReadsAndWritesNothing) {
  TempDir dir;
  TVCLBitmapEx pic = MakePattern(3, 3);
  EXPECT_FALSE(SavePictureFile(pic, dir / "p.gif"));
  EXPECT_FALSE(SavePictureFile(pic, dir / "noextension"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  ASSERT_TRUE(SavePictureFile(pic, dir / "p.png"));
  // The content is a valid PNG, so the empty result below shows that the name alone picks the
  // codec.
  std::filesystem::copy_file(dir / "p.png", dir / "p.gif");
  pic.Author = "old";
  LoadPictureFile(pic, dir / "p.gif");
  EXPECT_EQ(pic.Width(), 0);
  EXPECT_TRUE(pic.Author.empty());
}

TEST(PictureFileTest, BadFilesThrowIoErrorNamingTheFileAndLeaveAnEmptyPicture) {
  TempDir dir;
  const std::string bad = dir / "bad.png";
  { std::ofstream(bad, std::ios::binary) << "not a picture"; }
  const struct {
    std::string name;
    std::error_code code;  // the decoder's reason survives the file's name being added
  } cases[] = {{bad, PictureErrorCode::NotThisFormat}, {dir / "missing.jpg", IoErrorCode::NoSuchFile}};
  for (const auto& [name, code] : cases) {
    // Starts with pixels and an author so that the checks after the catch can tell a cleared
    // picture from an untouched one.
    TVCLBitmapEx pic = MakePattern(3, 3);
    pic.Author = "old";
    try {
      LoadPictureFile(pic, name);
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
    SavePictureFile(TVCLBitmapEx(), dir / "empty.png");
    ADD_FAILURE() << "an empty picture was saved";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), PictureErrorCode::EmptyPicture);
    EXPECT_EQ(e.fileName(), dir / "empty.png");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

TEST(GridObjFileTest, FilesOnDisk) {
  // mkdtemp writes the folder's final name over the X's, so this must be a writable array and not
  // a pointer to a literal.
  char tmpl[] = "/tmp/tornex-obj-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  auto s = NewSculptState();
  InitSculpt(*s, 1);
  WriteGridObjFile(*s, Stitching{}, dir + "/g.obj");
  auto t = NewSculptState();
  EXPECT_FALSE(ReadGridObjFile(*t, dir + "/g.obj").FellBack);
  EXPECT_EQ(t->AR, 1);
  // Differs from the 1 in the file, so a failed read that still changed the state would be
  // noticed.
  t->AR = 4;
  try {
    ReadGridObjFile(*t, dir + "/missing.obj");
    ADD_FAILURE() << "a missing file must throw";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), IoErrorCode::NoSuchFile);
    EXPECT_EQ(e.fileName(), dir + "/missing.obj");
  }
  EXPECT_EQ(t->AR, 4);  // unchanged
  std::filesystem::remove_all(dir);
}

// Ten million vertex lines (80 MB) are refused from the file's size, without
// reading it.
TEST(GridObjFileTest, HugeFileRefusedAtOnce) {
  // A sparse 64 GiB file: refused from its size alone, before any byte is
  // read or any room for it is made (reading it would fail for lack of memory
  // or take minutes). Only that check gives TooLarge.
  char tmpl[] = "/tmp/tornex-obj-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string file = dir + "/huge.obj";
  std::ofstream(file, std::ios::binary) << "v 0 0 0\n";
  // The cast comes before the shift because 64 << 30 does not fit in a 32-bit int. Growing the
  // file this way writes no data where the file system supports holes.
  std::filesystem::resize_file(file, uint64_t(64) << 30);
  auto s = NewSculptState();
  InitSculpt(*s, 3);
  try {
    ReadGridObjFile(*s, file);
    ADD_FAILURE() << "a 64 GiB grid OBJ must be refused";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), IoErrorCode::TooLarge);
  }
  EXPECT_EQ(s->AR, 3);  // unchanged
  std::filesystem::remove_all(dir);
}

// Gives each test its own folder, named after the test and the process id so that test processes
// running side by side do not share one.
class SculptMapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() /
        ("tornex_sculpt_map_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         std::to_string(::getpid()));
    // Clears anything left under the same name by a run that ended before TearDown, since process
    // ids are reused.
    std::filesystem::remove_all(dir_);
    // A folder with a dot in its name, for the case where the file itself has no extension:
    // with.dot/f must become with.dot/f.tga.
    std::filesystem::create_directories(dir_ / "with.dot");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(SculptMapFileTest, WritesPngOrTgaByNameAndReadsBack) {
  // The writer may change the name it is given: .PNG becomes lower case, and a missing extension
  // or one other than PNG or TGA ends as .tga. Callers must use the returned path, not the one
  // they passed.
  const struct {
    const char* given;
    const char* written;
  } cases[] = {
      {"a.png", "a.png"}, {"b.PNG", "b.png"}, {"c.tga", "c.tga"},
      {"d.bmp", "d.tga"}, {"e", "e.tga"},     {"with.dot/f", "with.dot/f.tga"},
  };
  auto s = VariedLevelGrid(4);
  for (const auto& c : cases) {
    const std::string written = WriteSculptMapFile(*s, WithTgaSize(64), Path(c.given), Stitching{});
    EXPECT_EQ(written, Path(c.written));
    ASSERT_TRUE(std::filesystem::exists(written)) << written;
    TVCLBitmapEx pic;
    LoadPictureFile(pic, written);
    EXPECT_EQ(pic.Author, "ORVEL PROJECT") << written;
    // Starts as the plain initial shape, so a match with s can only come from the file.
    auto back = NewSculptState();
    InitSculpt(*back, 0);
    const SculptMapReadResult r = ReadSculptMapFile(*back, written, false, StitchType::Sphere);
    EXPECT_FALSE(r.FellBack) << r.Reason;
    EXPECT_TRUE(SameGrid(*back, *s)) << written;
  }
  std::ifstream tga(Path("c.tga"), std::ios::binary);
  char header[18];
  tga.read(header, 18);
  EXPECT_EQ(header[16], 32);  // 32 bits per pixel, with alpha
}

// The folder "missing" does not exist and the writer does not create it. Unlike reading a sculpt
// map, writing one has no fallback and throws.
TEST_F(SculptMapFileTest, WriteErrorsAreReported) {
  auto s = VariedLevelGrid(0);
  EXPECT_THROW(WriteSculptMapFile(*s, WithTgaSize(64), Path("missing/a.tga"), Stitching{}), IoError);
}

TEST_F(SculptMapFileTest, UnreadableFilesFallBackAndSayWhy) {
  { std::ofstream(Path("bad.png"), std::ios::binary) << "garbage"; }
  // note.txt is never created, yet its code is NotAPicture and not NoSuchFile: the extension is
  // judged before the file is looked for.
  const struct {
    std::string name;
    std::error_code code;
  } cases[] = {
      {Path("bad.png"), PictureErrorCode::NotThisFormat},
      {Path("missing.tga"), IoErrorCode::NoSuchFile},
      {Path("note.txt"), PictureErrorCode::NotAPicture},
  };
  for (const auto& [name, code] : cases) {
    auto s = NewSculptState();
    InitSculpt(*s, 5);
    // Moves one point so that the reset to the initial cylinder can be seen; the fallback replaces
    // the points but keeps AR at 5.
    s->CP[1][1] = {1, 1, 1};
    const SculptMapReadResult r = ReadSculptMapFile(*s, name, true, StitchType::Sphere);
    EXPECT_TRUE(r.FellBack) << name;
    EXPECT_EQ(r.Code, code) << name;
    EXPECT_NE(r.Reason.find(name), std::string::npos) << r.Reason;
    EXPECT_EQ(s->AR, 5);
    EXPECT_TRUE(IsInitialCylinder(*s)) << name;
  }
}

// Each test gets a new folder from mkdtemp, removed with its contents afterwards, so tests can
// reuse plain file names.
class TemplateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tornex-template-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(TemplateFileTest, WritersReplaceTheFileAndReadersReadIt) {
  auto s = Cylinder();
  const GridSize g = GridOf(*s);
  const std::string f = dir_ + "/profile.txt";
  WriteTemplateFile(TemplateFormat::Kurv, s->CP, g, f);
  // Written over the Kurv file at the same path: the equality below fails if anything of the
  // earlier text remains.
  WriteTemplateFile(TemplateFormat::Tornex, s->CP, g, f);
  EXPECT_EQ(ReadWholeFile(f), FormatTornexText(s->CP, g));
  auto t = NewSculptState();
  InitSculpt(*t, 0);
  const TemplateLoadResult r = LoadTemplateFile(t->CP, g, f);
  EXPECT_EQ(r.Format, TemplateFormat::Tornex);
  EXPECT_EQ(r.Status, kTemplateAllRead);
  auto u = NewSculptState();
  InitSculpt(*u, 0);
  // Loads the same text from memory, so that reading through a file must give the grid that
  // parsing alone gives.
  LoadTemplateText(u->CP, g, FormatTornexText(s->CP, g), f);
  EXPECT_TRUE(SameGrid(*t, *u));
  // A format that cannot be written is refused before the file is touched, as the unchanged
  // content on the next line shows.
  EXPECT_THROW(WriteTemplateFile(TemplateFormat::None, s->CP, g, f), std::invalid_argument);
  EXPECT_EQ(ReadWholeFile(f), FormatTornexText(s->CP, g));
}

TEST_F(TemplateFileTest, UnreadableFilesAndRefusedFilesNameTheFile) {
  auto s = Cylinder();
  const GridSize g = GridOf(*s);
  const std::string missing = dir_ + "/missing.txt";
  try {
    LoadTemplateFile(s->CP, g, missing);
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), IoErrorCode::NoSuchFile);
    EXPECT_EQ(e.fileName(), missing);
  }
  const std::string lower = dir_ + "/lower.txt";
  WriteFileAtomically(lower, "--tornex data v3\r\n0\t31\r\n--END OF TORNEX DATA V3\r\n");

  // Moves a point off the cylinder. A refused template does not throw: it reports the reason in
  // the result and leaves the initial cylinder, not the edited grid.
  s->CP[0][16].X = 0.1f;
  const TemplateLoadResult r = LoadTemplateFile(s->CP, g, lower);
  EXPECT_EQ(r.Format, TemplateFormat::Tornex);  // recognised without regard to case...
  EXPECT_TRUE(r.Refused);                       // ...but the reader needs the exact header
  EXPECT_FALSE(r.Built());
  EXPECT_EQ(r.Code, TemplateStatusCode{kTemplateNoHeader});
  EXPECT_NE(r.Message.find(lower), std::string::npos) << r.Message;
  EXPECT_TRUE(IsInitialCylinder(*s));
}
// The picture a glTF export embeds is read here, once; the COLLADA export only
// names it and reads nothing.
TEST(ExportTextureTest, ReadOnlyToEmbedAndRefusalsNameTheFile) {
  TempDir dir;
  TVCLBitmapEx pic = MakePattern(5, 3);
  pic.AlphaDefined = false;
  ASSERT_TRUE(SavePictureFile(pic, dir / "skin.tga"));
  ASSERT_TRUE(SavePictureFile(pic, dir / "skin.jpg"));
  // glTF embeds PNG or JPEG images, so the TGA is converted to PNG.
  const ExportTexture tga = ReadExportTexture(dir / "skin.tga", true);
  EXPECT_EQ(tga.file, dir / "skin.tga");
  EXPECT_EQ(tga.image.mimeType, "image/png");
  const ExportTexture jpeg = ReadExportTexture(dir / "skin.jpg", true);
  EXPECT_EQ(jpeg.image.mimeType, "image/jpeg");
  // A JPEG is embedded byte for byte, which avoids a second lossy encoding.
  EXPECT_EQ(jpeg.image.bytes, ReadFixture(dir / "skin.jpg"));

  // With false the name is kept without opening the file, so a missing picture is no error here.
  const ExportTexture named = ReadExportTexture(dir / "missing.png", false);
  EXPECT_EQ(named.file, dir / "missing.png");
  EXPECT_TRUE(named.image.mimeType.empty());
  // An empty name means no texture, even when embedding is asked for.
  EXPECT_TRUE(ReadExportTexture("", true).image.mimeType.empty());

  WriteFileAtomically(dir / "bad.tga", "not a picture");
  for (const std::string& name : {dir / "missing.png", dir / "bad.tga", dir / "skin.gif"}) {
    // Made from a readable TGA so that the .gif is refused for what it is and not for being
    // absent.
    if (name.ends_with(".gif")) std::filesystem::copy_file(dir / "skin.tga", name);
    try {
      ReadExportTexture(name, true);
      ADD_FAILURE() << name << " was embedded";
    } catch (const IoError& e) {
      EXPECT_EQ(e.fileName(), name);
    }
  }
}

}  // namespace
}  // namespace tornex
