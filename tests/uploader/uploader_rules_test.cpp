// Every export of every aspect ratio, shape preset and "Optimize Mesh" mode,
// read back the way the Second Life uploader reads it: the documents open and
// resolve, and the levels arrive as the editor shows the sculpt.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "../export/export_matrix.h"
#include "export/export_driver.h"
#include "files/file_io.h"
#include "model/preview_mesh.h"
#include "model/sculpt.h"
#include "uploader_reader.h"
#include "written_export.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;
using testing::ReadAsTheUploader;
using testing::UploaderModel;

using testing::kShapePresets;
using testing::kStitchCases;
using testing::PresetShape;

// A number as the documents print it, read back as the uploader's float.
float Printed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.5f", v);
  return std::strtof(buf, nullptr);
}

using Position = std::array<float, 3>;
using Uv = std::array<float, 2>;

// Every grid point's position with the texture coordinates the preview gives it.
// With a stitching, the points are those the viewer builds: mirror negates Y,
// and exactly one flag takes each column's point from the other end.
std::map<Position, std::set<Uv>> PreviewTexels(const TSPCtrlState& s, const Stitching& st) {
  PreviewMesh preview;
  BuildPreviewMesh(s, st, 1, preview);
  const GridSize g = GridOf(s);
  const float ySign = st.Mirror ? -1.0f : 1.0f;
  std::map<Position, std::set<Uv>> texels;
  for (int j = 0; j < g.GridH; ++j)
    for (int i = 0; i < g.GridW; ++i) {
      const TVector3f& p = s.CP[ReversesColumns(st) ? g.GridW - 1 - i : i][j];
      const size_t k = size_t(j * g.GridW + i);
      texels[{Printed(p.X), Printed(ySign * p.Y), Printed(p.Z)}].insert(
          {Printed(preview.TexCoords[2 * k]), Printed(preview.TexCoords[2 * k + 1])});
    }
  return texels;
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "tornex_uploader_XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    path = t;
  }
  ~TempDir() { fs::remove_all(path); }
};

// The uploader's rules for one export; returns what breaks them.
std::vector<std::string> CheckExport(const TSPCtrlState& s, const std::vector<std::string>& files,
                                     const Stitching& st) {
  std::vector<std::string> bad;
  std::vector<UploaderModel> docs;
  for (const std::string& f : files) {
    docs.push_back(ReadAsTheUploader(f));
    for (const std::string& p : docs.back().problems) bad.push_back(f + ": " + p);
  }
  if (!bad.empty() || docs.size() != 5) return bad;
  const UploaderModel& high = docs[3];
  const auto texels = PreviewTexels(s, st);
  for (size_t d = 0; d < docs.size(); ++d) {
    const UploaderModel& m = docs[d];
    if (m.label != high.label)
      bad.push_back(files[d] + ": named " + m.label + ", the high level " + high.label);
    if (m.mn != high.mn || m.mx != high.mx)
      bad.push_back(files[d] + ": bounding box differs from the high level's");
    if (d + 1 < 4 && (m.vertices > docs[d + 1].vertices || m.triangles > docs[d + 1].triangles))
      bad.push_back(files[d] + ": " + std::to_string(m.triangles) + " triangles / " +
                    std::to_string(m.vertices) + " vertices, the level above " +
                    std::to_string(docs[d + 1].triangles) + " / " + std::to_string(docs[d + 1].vertices));
    for (size_t c = 0; c + 3 <= m.corners.size(); c += 3) {
      const auto& a = m.corners[c].position;
      const auto& b = m.corners[c + 1].position;
      const auto& e = m.corners[c + 2].position;
      if (a == b || b == e || e == a) {
        bad.push_back(files[d] + ": a degenerate triangle");
        break;
      }
    }
    if (d == 4) continue;  // the physics box carries no texture
    int wrong = 0, unknown = 0;
    for (const auto& c : m.corners) {
      const auto t = texels.find(c.position);
      if (t == texels.end())
        ++unknown;
      else if (!t->second.count(c.uv))
        ++wrong;
    }
    if (wrong)
      bad.push_back(files[d] + ": " + std::to_string(wrong) +
                    " corners with another texel than the preview's");
    if (d == 3 && unknown) bad.push_back(files[d] + ": corners at no grid point");
  }
  return bad;
}

TEST(UploaderRulesTest, EveryAspectRatioShapeAndMode) {
  TempDir dir;
  int exports = 0;
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    for (const testing::ShapePreset& shape : kShapePresets) {
      if (shape.only32x32 && ar != 0) continue;
      auto s = PresetShape(shape, ar);
      for (int mode = 0; mode <= kOptimizeLightest; ++mode) {
        Settings st;
        st.OptimizeMesh = mode;
        st.SaveSLNames = mode == 1;  // both namings resolve alike
        const std::string base =
            (dir.path / (std::string(shape.name) + std::to_string(ar) + "m" + std::to_string(mode) + ".dae"))
                .string();
        const auto files =
            testing::WriteExport(*s, Stitching{}, st, base, "", {"ORVEL PROJECT", "2024-05-06T07:08:09"});
        ++exports;
        for (const std::string& problem : CheckExport(*s, files, Stitching{}))
          ADD_FAILURE() << shape.name << " AR " << ar << " --optimize " << mode << ": " << problem;
      }
    }
  }
  EXPECT_EQ(exports, (kAspectRatioCount * 11 + 1) * 4);
}

// Every stitching type, and each flag, on every aspect ratio and mode: open
// borders and mirrored, turned-round meshes pass the same rules.
TEST(UploaderRulesTest, EveryStitchingTypeAndFlag) {
  TempDir dir;
  for (const Stitching& st : kStitchCases)
    for (int ar = 0; ar < kAspectRatioCount; ++ar) {
      auto s = testing::TypedShape(ar, st.Type);
      for (int mode = 0; mode <= kOptimizeLightest; ++mode) {
        Settings set;
        set.OptimizeMesh = mode;
        const std::string name = std::string(StitchTypeName(st.Type)) + (st.Mirror ? "M" : "") +
                                 (st.Invert ? "I" : "") + std::to_string(ar) + "m" + std::to_string(mode);
        const auto files = testing::WriteExport(*s, st, set, (dir.path / (name + ".dae")).string(), "",
                                                {"ORVEL PROJECT", "2024-05-06T07:08:09"});
        for (const std::string& problem : CheckExport(*s, files, st))
          ADD_FAILURE() << name << ": " << problem;
      }
    }
}

// Names that are no NCName give ids that collada-dom resolves.
TEST(UploaderRulesTest, AnyFileNameResolves) {
  TempDir dir;
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  fs::create_directory(dir.path / "tex");
  std::FILE* f = std::fopen((dir.path / "tex" / "50% #1.png").c_str(), "wb");
  ASSERT_TRUE(f);
  std::fclose(f);
  for (const char* name : {"Tom & Jerry", "<vase>", "#1", "50%", "3d",
                           "\xC3\x9C"
                           "ber",
                           "-x"}) {
    const auto files =
        testing::WriteExport(*s, Stitching{}, Settings{}, (dir.path / (std::string(name) + ".dae")).string(),
                             (dir.path / "tex" / "50% #1.png").string(), {"ORVEL PROJECT", ""});
    for (const std::string& problem : CheckExport(*s, files, Stitching{}))
      ADD_FAILURE() << name << ": " << problem;
  }
}

}  // namespace
}  // namespace tornex
