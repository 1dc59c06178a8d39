// Public sculpt maps made by another tool, one row each: they read as the
// stitching type they were made for, our maps of them make the viewer build
// the same prim point for point, and they export with every level spanning
// the high level's box.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/export_driver.h"
#include "export/lod_bounds.h"
#include "files/sculpt_files.h"
#include "model/sculpt_map.h"
#include "test_pictures.h"
#include "third_party_data.h"
#include "viewer_sampling.h"
#include "written_export.h"

namespace tornex {
namespace {

using testing::ReadFixture;
using testing::ThirdPartyFile;
using testing::ViewerMesh;
using testing::ViewerSample;

// The kind comes from the file's name, so this reads the .png and .tga rows as well as the maps
// saved again below.
TVCLBitmapEx Decode(const std::filesystem::path& file) {
  TVCLBitmapEx pic;
  pic.LoadFromMemory(ReadFixture(file), PictureKindOf(file.string()));
  return pic;
}

// The number of vertices whose pixel differs between the two meshes; a
// different mesh size counts every vertex.
int DifferingVertices(const ViewerMesh& a, const ViewerMesh& b) {
  // The early return also keeps the loop below from indexing b past its end, as it runs over a's
  // count alone.
  if (a.SizeS != b.SizeS || a.SizeT != b.SizeT) return int(std::max(a.Rgb.size(), b.Rgb.size()));
  int n = 0;
  for (size_t k = 0; k < a.Rgb.size(); ++k) n += a.Rgb[k] != b.Rgb[k];
  return n;
}

// Corners are compared exactly, with no tolerance. An empty box matches nothing, not even another
// empty one, so a level without geometry fails the check.
bool SameBox(const MeshBox& a, const MeshBox& b) {
  return !a.empty && !b.empty && a.mn.x == b.mn.x && a.mn.y == b.mn.y && a.mn.z == b.mn.z &&
         a.mx.x == b.mx.x && a.mx.y == b.mx.y && a.mx.z == b.mx.z;
}

TEST(ThirdPartySculptMaps, ReadSaveAndExportAsTheViewerShowsThem) {
  struct Row {
    const char* file;
    StitchType type;
  };
  const Row rows[] = {
      {"Block_Standard.png", StitchType::Sphere},
      {"Block_Tall.png", StitchType::Sphere},
      {"Block_Grooved.png", StitchType::Sphere},
      {"Block_Hollow.png", StitchType::Sphere},
      {"Block_Bottomless.png", StitchType::Cylinder},
      {"Block_Tunnel.png", StitchType::Torus},
      {"Cube_Standard.png", StitchType::Sphere},
      {"Cube_Tall.png", StitchType::Sphere},
      {"Cube_Grooved.png", StitchType::Sphere},
      {"Cube_Hollow.png", StitchType::Sphere},
      {"Cube_Bottomless.png", StitchType::Cylinder},
      {"Cube_Tunnel.png", StitchType::Torus},
      {"Hourglass.png", StitchType::Sphere},
      {"Mushroom.png", StitchType::Cylinder},
      {"uv_guide.tga", StitchType::Plane},
  };
  // The rows share this folder and the same base names, so what a row writes is checked within its
  // own pass.
  testing::TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const std::filesystem::path file = ThirdPartyFile(std::string("sculptmaps/") + row.file);
    const TVCLBitmapEx original = Decode(file);
    ASSERT_GT(original.Width(), 0);
    // Types are compared by name so that a failure prints readable names.
    EXPECT_STREQ(StitchTypeName(DetectStitchType(original)), StitchTypeName(row.type));

    auto s = NewSculptState();
    InitSculpt(*s, 0);
    const SculptLoadResult loaded = LoadSculptFile(*s, file.string());
    ASSERT_TRUE(loaded.Read()) << loaded.Reason;
    EXPECT_STREQ(StitchTypeName(loaded.Stitch.Type), StitchTypeName(row.type));
    const Stitching stitch = loaded.Stitch;

    // The reference is sampled from the decoded original, not from the loaded state, so a loss in
    // either loading or saving shows up as differing vertices.
    const ViewerMesh shown = ViewerSample(original, row.type, false, false);
    SculptSaveOptions o;
    o.Stitch = stitch;
    for (const SculptFormat type : {SculptFormat::Tga, SculptFormat::Png}) {
      // The returned name is what gets decoded, since the path passed in has no extension.
      const std::string saved = SaveSculptFile(*s, dir / "map", type, o);
      EXPECT_EQ(DifferingVertices(ViewerSample(Decode(saved), row.type, false, false), shown), 0) << saved;
    }

    Settings settings;
    ExportMesh levels[4];
    // This must stop the test on failure, because the loop below reads levels[1] to levels[3].
    ASSERT_EQ(BuildExportLevels(*s, stitch, settings, "map.dae", levels), 4);
    const MeshBox high = BoundsOf(levels[0]);
    for (int k = 1; k < 4; ++k) EXPECT_TRUE(SameBox(BoundsOf(levels[k]), high)) << "level " << k;
    const auto files = testing::WriteExport(*s, stitch, settings, dir / "map.dae");
    // Five files are the four levels and the physics box.
    EXPECT_EQ(files.size(), 5u);
    for (const std::string& f : files) EXPECT_GT(std::filesystem::file_size(f), 0u) << f;
  }
}

}  // namespace
}  // namespace tornex
