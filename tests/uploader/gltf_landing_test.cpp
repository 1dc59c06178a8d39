// Every .glb of the export matrix lands, as the Second Life uploader's glTF
// import places it, exactly where the COLLADA document of the same level lands
// through its COLLADA import: each triangle at the same place with the same
// normal and texture position (v may move by a whole number, as textures
// repeat), with the same vertices, names and materials.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../export/export_matrix.h"
#include "base/atomic_file.h"
#include "export/export_driver.h"
#include "files/file_io.h"
#include "glb_reader.h"
#include "uploader_reader.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;
using testing::UploaderCorner;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "tornex_landing_XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    path = t;
  }
  ~TempDir() { fs::remove_all(path); }
};

struct Landed {
  std::string node, mesh, material;
  int vertices = 0;
  std::vector<UploaderCorner> corners;  // three per triangle
};

// The glTF import: the node's transform baked into the vertices (we write a
// scale only; anything else is refused here), then (x, y, z) -> (x, -z, y);
// normals through the inverse transpose, normalised; texture (u, v) -> (u, -v).
Landed LandGlb(const std::string& file) {
  const testing::Glb g = testing::ReadGlb(ReadWholeFile(file));
  const auto& j = g.json;
  if (j.has("extensionsRequired")) throw std::runtime_error("a required extension");
  const auto& node = j["nodes"][size_t(j["scenes"][size_t(j["scene"].integer())]["nodes"][0].integer())];
  for (const auto& [key, value] : node.members)
    if (key != "name" && key != "mesh" && key != "scale") throw std::runtime_error("node member " + key);
  float s[3] = {1, 1, 1};
  if (node.has("scale"))
    for (size_t a = 0; a < 3; ++a) s[a] = float(node["scale"][a].num);
  const auto& mesh = j["meshes"][size_t(node["mesh"].integer())];
  if (mesh["primitives"].size() != 1) throw std::runtime_error("not one primitive");
  const auto& prim = mesh["primitives"][0];
  if (prim["mode"].integer() != 4) throw std::runtime_error("not triangles");
  Landed l;
  l.node = node["name"].str;
  l.mesh = mesh["name"].str;
  l.material = j["materials"][size_t(prim["material"].integer())]["name"].str;
  const auto& at = prim["attributes"];
  const auto p = g.Values(size_t(at["POSITION"].integer()));
  const auto n = g.Values(size_t(at["NORMAL"].integer()));
  const auto t = g.Values(size_t(at["TEXCOORD_0"].integer()));
  const auto idx = g.Values(size_t(prim["indices"].integer()));
  l.vertices = int(p.size() / 3);
  for (const double i : idx) {
    const size_t v = size_t(i);
    const float x = s[0] * float(p[3 * v]), y = s[1] * float(p[3 * v + 1]), z = s[2] * float(p[3 * v + 2]);
    float nx = float(n[3 * v]) / s[0], ny = float(n[3 * v + 1]) / s[1], nz = float(n[3 * v + 2]) / s[2];
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len, ny /= len, nz /= len;
    l.corners.push_back({{x, -z, y}, {nx, -nz, ny}, {float(t[2 * v]), -float(t[2 * v + 1])}});
  }
  return l;
}

// What differs between the two landings of one level; empty when none.
std::string Compare(const testing::UploaderModel& dae, const Landed& glb) {
  if (!dae.problems.empty()) return "COLLADA: " + dae.problems[0];
  if (glb.corners.size() != dae.corners.size())
    return std::to_string(glb.corners.size() / 3) + " triangles, the COLLADA " +
           std::to_string(dae.corners.size() / 3);
  if (glb.vertices != dae.vertices)
    return std::to_string(glb.vertices) + " vertices, the COLLADA " + std::to_string(dae.vertices);
  int moved = 0, turned = 0, shifted = 0;
  for (size_t c = 0; c < glb.corners.size(); c += 3) {
    double shift = 0;
    for (size_t k = 0; k < 3; ++k) {
      const UploaderCorner& a = dae.corners[c + k];
      const UploaderCorner& b = glb.corners[c + k];
      bool place = true, normal = true;
      for (size_t i = 0; i < 3; ++i) {
        const float landed = a.position[i] * dae.scale[i];
        place = place && std::fabs(b.position[i] - landed) <= 1e-6f * std::max(1.0f, std::fabs(landed));
        normal = normal && std::fabs(b.normal[i] - a.normal[i]) <= 2e-5f;
      }
      // A corner without a normal in the COLLADA has a unit one in the .glb (its triangle's).
      const bool noNormal = a.normal[0] == 0 && a.normal[1] == 0 && a.normal[2] == 0;
      moved += !place;
      turned += !normal && !noNormal;
      const double dv = double(b.uv[1]) - double(a.uv[1]);
      if (k == 0) shift = std::nearbyint(dv);
      shifted += b.uv[0] != a.uv[0] || std::fabs(dv - shift) > 1e-6;
    }
  }
  if (moved || turned || shifted)
    return std::to_string(moved) + " corners elsewhere, " + std::to_string(turned) + " normals turned, " +
           std::to_string(shifted) + " texture positions moved";
  return {};
}

// The set's files, written without waiting for the disk (thousands of them).
std::vector<std::string> WriteAll(const std::vector<ExportedFile>& files) {
  std::vector<std::string> names;
  for (const ExportedFile& f : files) {
    WriteFileAtomicallyNoSync(f.name, f.bytes);
    names.push_back(f.name);
  }
  return names;
}

TEST(GltfLandingTest, EveryGlbLandsWhereItsColladaLands) {
  TempDir dir;
  int levels = 0, differences = 0;
  testing::ForEachMatrixSculpt([&](const std::string& name, const TSPCtrlState& s, const Stitching& st) {
    for (int mode = 0; mode <= 2; ++mode) {
      Settings set;
      set.OptimizeMesh = mode;
      set.ExportScale = 1 + mode * 1.37;  // the node scale lands too
      const std::string doc = (dir.path / (name + "m" + std::to_string(mode) + ".dae")).string();
      const auto dae = WriteAll(ColladaExportFiles(s, st, set, doc, ExportTexture{}));
      set.SaveGLTF = true;
      const auto glb = WriteAll(ColladaExportFiles(s, st, set, doc, ExportTexture{}));
      ASSERT_EQ(dae.size(), glb.size());
      std::string material;
      for (size_t i = 0; i < dae.size(); ++i) {
        const Landed l = LandGlb(glb[i]);
        const testing::UploaderModel m = testing::ReadAsTheUploader(dae[i]);
        ++levels;
        EXPECT_EQ(l.node, l.mesh) << glb[i];
        EXPECT_EQ(l.node, m.label + "-Mesh") << glb[i];  // the COLLADA geometry's name
        if (i == 0) material = l.material;
        EXPECT_EQ(l.material, material) << glb[i];  // one material name in every file
        const std::string d = Compare(m, l);
        if (!d.empty()) ++differences, ADD_FAILURE() << glb[i] << ": " << d;
      }
    }
  });
  EXPECT_EQ(levels, ((kAspectRatioCount * 11 + 1) + 7 * kAspectRatioCount) * 3 * 5);
  std::printf("glTF landing: %d levels compared, %d with differences\n", levels, differences);
}

}  // namespace
}  // namespace tornex
