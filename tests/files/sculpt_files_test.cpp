#include "files/sculpt_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "editors/template_text.h"
#include "error_codes.h"
#include "imaging/bitmap.h"
#include "imaging/picture_error.h"
#include "model/model_error.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;

class SculptFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tornex_files_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST(SculptFileNamesTest, SaveNameByType) {
  struct Case {
    const char* in;
    SculptFormat type;
    const char* out;
  } cases[] = {
      {"/a/b.tga", SculptFormat::Tga, "/a/b.tga"},
      {"/a/b.TGA", SculptFormat::Tga, "/a/b.TGA"},
      {"/a/b.Txt", SculptFormat::KurvText, "/a/b.Txt"},
      {"/a/b.PNG", SculptFormat::Tga, "/a/b.PNG"},
      {"/a/b.bmp", SculptFormat::Tga, "/a/b.tga"},
      {"/a.d/b", SculptFormat::Tga, "/a.d/b.tga"},
      {"/a/b.tga", SculptFormat::GridObj, "/a/b.obj"},
      {"/a/b.x.txt", SculptFormat::TornexText, "/a/b.x.txt"},
      {"/a/b", SculptFormat::PressolinText, "/a/b.txt"},
      {"/a/.hidden", SculptFormat::KurvText, "/a/.hidden.txt"},
      {"/a/b.obj", SculptFormat::Collada, "/a/b.dae"},
      {"/a/b.tga", SculptFormat::Png, "/a/b.png"},
      {"/a/b.Png", SculptFormat::Png, "/a/b.Png"},
      {"/a/b.tga", SculptFormat::Gltf, "/a/b.glb"},
      {"/a/b.GLB", SculptFormat::Gltf, "/a/b.GLB"},
  };
  for (const Case& c : cases) EXPECT_EQ(SculptSaveName(c.in, c.type), c.out) << c.in;
  // What Save cannot write is refused, never given some other format's name.
  for (const SculptFormat f :
       {SculptFormat::Bmp, SculptFormat::Jpeg, SculptFormat::BlenderTga, SculptFormat::Template})
    EXPECT_THROW(SculptSaveName("/a/b.tga", f), IoError) << FormatRow(f).caption;
}

TEST(SculptFileNamesTest, KindByExtension) {
  EXPECT_EQ(SculptFileKindOf("x.JPEG"), SculptFileKind::SculptMap);
  EXPECT_EQ(SculptFileKindOf("x.bmp"), SculptFileKind::SculptMap);
  EXPECT_EQ(SculptFileKindOf("x.Obj"), SculptFileKind::GridObj);
  EXPECT_EQ(SculptFileKindOf("x.txt"), SculptFileKind::Text);
  EXPECT_EQ(SculptFileKindOf("x.psd"), SculptFileKind::None);
  EXPECT_EQ(SculptFileKindOf("dir.tga/x"), SculptFileKind::None);
}

// Every save type reads back through the loader, into a grid of another
// aspect ratio where the file holds one.
TEST_F(SculptFilesTest, EverySaveTypeLoadsBack) {
  struct Case {
    SculptFormat type;
    SculptFileKind kind;
  } cases[] = {
      {SculptFormat::Tga, SculptFileKind::SculptMap},      {SculptFormat::Png, SculptFileKind::SculptMap},
      {SculptFormat::GridObj, SculptFileKind::GridObj},    {SculptFormat::TornexText, SculptFileKind::Text},
      {SculptFormat::PressolinText, SculptFileKind::Text}, {SculptFormat::KurvText, SculptFileKind::Text}};
  auto saved = NewSculptState();
  InitSculpt(*saved, 1);
  for (const Case& c : cases) {
    const std::string written = SaveSculptFile(*saved, Path("shape"), c.type, {});
    ASSERT_TRUE(fs::exists(written)) << written;
    auto loaded = NewSculptState();
    // A text file holds no aspect ratio: it is read into the grid it was written for.
    InitSculpt(*loaded, c.kind == SculptFileKind::Text ? 1 : 0);
    const SculptLoadResult r = LoadSculptFile(*loaded, written);
    EXPECT_EQ(r.Outcome, LoadOutcome::Read) << written << ": " << r.Reason;
    EXPECT_EQ(r.Kind, c.kind) << written;
    EXPECT_TRUE(r.Reason.empty()) << r.Reason;
    EXPECT_FALSE(r.Code) << r.Code;
    EXPECT_EQ(loaded->AR, 1) << written;
    // Save writes the file back in the type it was written as.
    EXPECT_EQ(r.SaveType, c.type) << written;
  }
}

// A map loads as the type it looks like, a grid OBJ as its line names, and
// the options override both; saving writes the OBJ line.
TEST_F(SculptFilesTest, LoadsAndSavesCarryTheStitching) {
  auto plane = NewSculptState();
  InitSculpt(*plane, 0);
  const GridSize g = GridOf(*plane);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j)
      plane->CP[i][j] = {(i - 16) / 20.0f, (j - 16) / 20.0f, ((i * j) % 7) / 10.0f};
  SculptSaveOptions asPlane;
  asPlane.Stitch = {StitchType::Plane};
  SaveSculptFile(*plane, Path("leaf.tga"), SculptFormat::Tga, asPlane);

  auto s = NewSculptState();
  SculptLoadResult r = LoadSculptFile(*s, Path("leaf.tga"));
  ASSERT_TRUE(r.Read()) << r.Reason;
  EXPECT_EQ(r.Stitch, Stitching{StitchType::Plane});
  EXPECT_NE(s->CP[3][0].X, s->CP[20][0].X);  // the first row stays a row

  SculptSaveOptions o;
  o.Stitch = {StitchType::Plane, false, true};
  const std::string obj = SaveSculptFile(*s, Path("leaf"), SculptFormat::GridObj, o);
  r = LoadSculptFile(*s, obj);
  ASSERT_TRUE(r.Read()) << r.Reason;
  EXPECT_EQ(r.Stitch, (Stitching{StitchType::Plane, false, true}));

  SculptLoadOptions sphere;
  sphere.Stitch = StitchType::Sphere;
  sphere.Mirror = true;
  for (const std::string& file : {Path("leaf.tga"), obj}) {
    r = LoadSculptFile(*s, file, sphere);
    ASSERT_TRUE(r.Read()) << r.Reason;
    EXPECT_EQ(r.Stitch.Type, StitchType::Sphere) << file;
    EXPECT_TRUE(r.Stitch.Mirror) << file;
    EXPECT_EQ(s->CP[3][0].X, s->CP[20][0].X) << file;  // now a pole
  }
  // A failed load is a sphere.
  r = LoadSculptFile(*s, Path("missing.tga"));
  EXPECT_FALSE(r.Read());
  EXPECT_EQ(r.Stitch, Stitching{});
}

// Files Save cannot write as they were read have no save type, nor has a failed load.
TEST_F(SculptFilesTest, SaveTypeOnlyForWhatSaveWritesBack) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  TVCLBitmapEx map(64, 64);
  map.Fill(10, 20, 30, 255);
  ASSERT_TRUE(map.SaveToFile(Path("map.bmp")));
  ASSERT_TRUE(map.SaveToFile(Path("map.tga")));
  WriteFileAtomically(Path("bad.obj"), "v 0 0 0\n");
  const SculptLoadResult bmp = LoadSculptFile(*s, Path("map.bmp"));
  ASSERT_TRUE(bmp.Read()) << bmp.Reason;
  EXPECT_FALSE(bmp.SaveType.has_value());
  const SculptLoadResult blender = LoadSculptFile(*s, Path("map.tga"), SculptFormat::BlenderTga);
  ASSERT_TRUE(blender.Read()) << blender.Reason;
  EXPECT_FALSE(blender.SaveType.has_value());
  EXPECT_EQ(LoadSculptFile(*s, Path("map.tga"), SculptFormat::Tga).SaveType, SculptFormat::Tga);
  EXPECT_FALSE(LoadSculptFile(*s, Path("bad.obj")).SaveType.has_value());
}

// Each export row writes its own format, whatever "Save glTF" says.
TEST_F(SculptFilesTest, ExportRowsWriteTheirFormat) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  SculptSaveOptions o;
  o.settings.SaveLOD = false;
  o.settings.SaveCubePhisics = false;
  o.settings.SaveGLTF = true;
  EXPECT_EQ(SaveSculptFile(*s, Path("cup"), SculptFormat::Collada, o), Path("cup.dae"));
  EXPECT_NE(ReadWholeFile(Path("cup.dae")).find("<COLLADA"), std::string::npos);
  o.settings.SaveGLTF = false;
  EXPECT_EQ(SaveSculptFile(*s, Path("jug"), SculptFormat::Gltf, o), Path("jug.glb"));
  EXPECT_EQ(ReadWholeFile(Path("jug.glb")).substr(0, 4), "glTF");
  EXPECT_FALSE(fs::exists(Path("jug.dae")));
}

TEST_F(SculptFilesTest, ColladaSaveWritesTheDocument) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  // The documents are named after shape.dae (levels and physics box).
  EXPECT_EQ(SaveSculptFile(*s, Path("shape.tga"), SculptFormat::Collada, {}), Path("shape.dae"));
  int documents = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().extension() != ".dae") continue;
    EXPECT_EQ(entry.path().filename().string().rfind("shape", 0), 0u) << entry.path();
    EXPECT_NE(ReadWholeFile(entry.path().string()).find("<COLLADA"), std::string::npos) << entry.path();
    ++documents;
  }
  EXPECT_GE(documents, 1);
}

// A load that does not read the file says so, names the file and carries the
// code of the reason from the layer that found it.
TEST_F(SculptFilesTest, FailedLoadsSayWhatHappened) {
  WriteFileAtomically(Path("bad.obj"), "v 0 0 0\n");
  WriteFileAtomically(Path("bad.tga"), "not a picture");
  WriteFileAtomically(Path("bad.txt"), "no header\n");
  struct Case {
    std::string file;
    LoadOutcome outcome;
    std::error_code code;
  } cases[] = {
      {Path("bad.obj"), LoadOutcome::FellBack, ModelErrorCode::VertexCountFitsNoGrid},
      {Path("bad.tga"), LoadOutcome::FellBack, PictureErrorCode::NotThisFormat},
      {Path("bad.txt"), LoadOutcome::FellBack, TemplateStatusCode{kTemplateNotRecognised}},
      {Path("missing.txt"), LoadOutcome::FellBack, IoErrorCode::NoSuchFile},
      {Path("shape.psd"), LoadOutcome::Refused, SculptFileErrorCode::UnknownFileType},
      {Path("missing.obj"), LoadOutcome::Refused, IoErrorCode::NoSuchFile},
  };
  for (const Case& c : cases) {
    auto s = NewSculptState();
    InitSculpt(*s, 2);
    const SculptLoadResult r = LoadSculptFile(*s, c.file);
    EXPECT_EQ(r.Outcome, c.outcome) << c.file << ": " << r.Reason;
    EXPECT_EQ(r.Code, c.code) << c.file << ": " << r.Reason;
    EXPECT_NE(r.Reason.find(fs::path(c.file).filename().string()), std::string::npos) << r.Reason;
    if (c.outcome == LoadOutcome::Refused) {
      EXPECT_EQ(s->AR, 2) << "a refused load changes nothing";
    }
  }
}

// The two layouts sample neighbouring pixel columns: a map whose columns all
// differ reads differently through the Blender TGA type.
TEST_F(SculptFilesTest, BlenderTgaTypeReadsTheOtherLayout) {
  TVCLBitmapEx map(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = map.ScanLine(y) + 4 * x;
      p[0] = uint8_t(4 * x), p[1] = uint8_t(2 * y), p[2] = uint8_t(3 * x + y), p[3] = 255;
    }
  ASSERT_TRUE(map.SaveToFile(Path("map.tga")));
  auto plain = NewSculptState();
  auto blender = NewSculptState();
  ASSERT_TRUE(LoadSculptFile(*plain, Path("map.tga"), SculptFormat::Tga).Read());
  ASSERT_TRUE(LoadSculptFile(*blender, Path("map.tga"), SculptFormat::BlenderTga).Read());
  // Point 1 of row 5 comes from pixel column 61 in one layout and 62 in the other.
  const TVector3f a = plain->CP[1][5], b = blender->CP[1][5];
  EXPECT_TRUE(a.X != b.X || a.Y != b.Y || a.Z != b.Z);
}

}  // namespace
}  // namespace tornex
