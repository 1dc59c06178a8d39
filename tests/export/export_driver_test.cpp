#include "export/export_driver.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <csignal>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "error_codes.h"
#include "export/collada_writer.h"
#include "export/export_mesh.h"
#include "export/llsd_asset.h"
#include "export/lod_bounds.h"
#include "export/upload_cost.h"
#include "model/sculpt.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

using testing::Cylinder;

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "tornex_export_XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    path = t;
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

const ExportStamp kStamp{"Ann", "2024-05-06T07:08:09"};

std::vector<std::string> Names(const std::vector<ExportedFile>& files) {
  std::vector<std::string> n;
  for (const auto& f : files) n.push_back(f.name);
  return n;
}

TEST(ExportColladaTest, FilesAndTheirOrder) {
  auto s = Cylinder();
  struct Case {
    bool lod, obj, phys;
    std::vector<std::string> files;
  } cases[] = {
      {true,
       false,
       true,
       {"/m/vase-lowest.dae", "/m/vase-low.dae", "/m/vase-medium.dae", "/m/vase-high.dae",
        "/m/vase-phisics.dae"}},
      {false, true, false, {"/m/vase.dae", "/m/vase-Collada.mtl", "/m/vase-Collada.obj"}},
      {false,
       true,
       true,
       {"/m/vase.dae", "/m/vase-Collada.mtl", "/m/vase-Collada.obj", "/m/vase-phisics.dae"}},
      {true,
       true,
       false,
       {"/m/vase-lowest.dae", "/m/vase-low.dae", "/m/vase-medium.dae", "/m/vase-high.dae",
        "/m/vase-Collada.mtl", "/m/vase-Collada.obj"}},
  };
  for (const Case& c : cases) {
    Settings st;
    st.SaveLOD = c.lod;
    st.SaveOBJ2 = c.obj;
    st.SaveCubePhisics = c.phys;
    EXPECT_EQ(Names(ColladaExportFiles(*s, Stitching{}, st, "/m/vase.dae", ExportTexture{}, kStamp)),
              c.files);
  }
}

TEST(ExportColladaTest, ObjCopyHoldsTheFinestLevel) {
  auto s = Cylinder();
  Settings st;
  st.SaveOBJ2 = true;
  const auto files = ColladaExportFiles(*s, Stitching{}, st, "/m/vase.dae", ExportTexture{}, kStamp);
  ASSERT_EQ(files[5].name, "/m/vase-Collada.obj");
  EXPECT_NE(files[5].bytes.find("\r\n#994 vertices, 1984 faces\r\n"), std::string::npos);
  // The high document's mesh is the same one: 994 positions.
  EXPECT_NE(files[3].bytes.find("<accessor count=\"994\" source=\"#vase-Mesh-positions-array\""),
            std::string::npos);
  EXPECT_NE(files[3].bytes.find("<triangles count=\"1984\""), std::string::npos);
}

TEST(ExportColladaTest, SecondLifeNamesFromTheSetting) {
  auto s = Cylinder();
  Settings st;
  st.SaveSLNames = true;
  st.SaveOBJ2 = true;
  EXPECT_EQ(
      Names(ColladaExportFiles(*s, Stitching{}, st, "/m/vase.dae", ExportTexture{}, kStamp)),
      (std::vector<std::string>{"/m/vase_LOD0.dae", "/m/vase_LOD1.dae", "/m/vase_LOD2.dae", "/m/vase.dae",
                                "/m/vase-Collada.mtl", "/m/vase-Collada.obj", "/m/vase_PHYS.dae"}));
}

int TriangleCountOf(const std::string& doc) {
  const size_t at = doc.find("<triangles count=\"") + 18;
  return std::stoi(doc.substr(at, doc.find('"', at) - at));
}

// With flat cells merged, the 8x128 cylinder's lowest level would hold 24
// triangles and 48 uploader vertices against the low level's 32 and 44: it
// repeats the low level instead. No level ever has more triangles than the one above.
TEST(ExportColladaTest, NoLevelIsLargerThanTheOneAbove) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    auto s = Cylinder(ar);
    for (int mode = 0; mode <= kOptimizeLightest; ++mode) {
      Settings st;
      st.OptimizeMesh = mode;
      const auto files = ColladaExportFiles(*s, Stitching{}, st, "/m/vase.dae", ExportTexture{}, kStamp);
      for (size_t k = 0; k < 3; ++k)
        EXPECT_LE(TriangleCountOf(files[k].bytes), TriangleCountOf(files[k + 1].bytes))
            << files[k].name << " AR " << ar << " mode " << mode;
      if (ar == 4 && mode == 1) {
        EXPECT_EQ(files[0].bytes, files[1].bytes);
        EXPECT_EQ(TriangleCountOf(files[0].bytes), 32);
      }
    }
  }
}

// The positions of a document, as printed.
std::vector<TDbl3D> PrintedPositions(const std::string& doc) {
  const size_t at = doc.find("-positions-array\" count=\"");
  const size_t open = doc.find('>', at) + 1, close = doc.find("</float_array>", at);
  std::istringstream in(doc.substr(open, close - open));
  std::vector<TDbl3D> v;
  TDbl3D p;
  while (in >> p.x >> p.y >> p.z) v.push_back(p);
  return v;
}

MeshBox PrintedBox(const std::string& doc) {
  ExportMesh m;
  for (const TDbl3D& p : PrintedPositions(doc)) m.V.push_back({true, p, 0});
  return BoundsOf(m);
}

void ExpectSameBox(const MeshBox& a, const MeshBox& b, const std::string& what) {
  EXPECT_TRUE(a.mn.x == b.mn.x && a.mn.y == b.mn.y && a.mn.z == b.mn.z && a.mx.x == b.mx.x &&
              a.mx.y == b.mx.y && a.mx.z == b.mx.z)
      << what << ": (" << a.mn.x << " " << a.mn.y << " " << a.mn.z << ")-(" << a.mx.x << " " << a.mx.y << " "
      << a.mx.z << ") against (" << b.mn.x << " " << b.mn.y << " " << b.mn.z << ")-(" << b.mx.x << " "
      << b.mx.y << " " << b.mx.z << ")";
}

// A prism's lowest level skips its extreme rows, a 64x16 cone's coarser levels
// its tip: every level and the physics box must still span the high box, and
// every vertex the level had of its own is still there, unmoved.
TEST(ExportColladaTest, EveryLevelHasTheHighLevelsBox) {
  auto prism = Cylinder();
  CopyCPToDP(*prism);
  ExtrusionPolygon(*prism, 3, true, StitchType::Sphere);
  auto cone = Cylinder(1);
  CopyCPToDP(*cone);
  LatheBallShape(*cone, 2, StitchType::Sphere);
  for (auto* s : {prism.get(), cone.get()}) {
    for (int mode = 0; mode <= kOptimizeLightest; ++mode) {
      Settings st;
      st.OptimizeMesh = mode;
      const auto files = ColladaExportFiles(*s, Stitching{}, st, "/m/p.dae", ExportTexture{}, kStamp);
      const MeshBox high = PrintedBox(files[3].bytes);
      for (size_t k : {0, 1, 2, 4}) ExpectSameBox(PrintedBox(files[k].bytes), high, files[k].name);
      if (mode == kOptimizeLightest) continue;  // its levels are not the sampled grids
      LodGrid grid;
      for (int level = 1; level <= 3; ++level) {
        ExportMesh own;
        BuildExportMesh(*s, Stitching{}, st, grid, level, own);
        const auto printed = PrintedPositions(ColladaText({"/m/p", "", "", 1.0, "", ""}, own));
        const auto doc = PrintedPositions(files[size_t(3 - level)].bytes);
        for (const TDbl3D& p : printed)
          EXPECT_TRUE(std::any_of(doc.begin(), doc.end(), [&](const TDbl3D& q) { return Near(p, q, 0); }))
              << "level " << level;
      }
    }
  }
  // The one that was stretched by half: the prism's lowest level spans +-0.65463 in y.
  const auto files = ColladaExportFiles(*prism, Stitching{}, Settings{}, "/m/p.dae", ExportTexture{}, kStamp);
  EXPECT_NEAR(PrintedBox(files[0].bytes).mx.y, 0.65463, 1e-9);
}

// The cost is of the levels as written, not as first built: the prism's
// lowest level is stretched to the high box, the 128x8 cylinder's lowest
// level repeats the low one (Optimize Mesh 1). Weighed while the documents
// are made and estimated on its own, the figures agree.
TEST(ExportColladaTest, CostIsOfTheLevelsWritten) {
  auto prism = Cylinder();
  CopyCPToDP(*prism);
  ExtrusionPolygon(*prism, 3, true, StitchType::Sphere);
  auto flat = Cylinder(4);
  for (auto* s : {prism.get(), flat.get()}) {
    for (int mode = 0; mode <= 2; ++mode) {
      Settings st;
      st.OptimizeMesh = mode;
      std::future<UploadCost> weighing;
      const auto files =
          ColladaExportFiles(*s, Stitching{}, st, "/m/p.dae", ExportTexture{}, kStamp, &weighing);
      const UploadCost cost = weighing.get();
      ASSERT_EQ(cost.levels.size(), 4u);
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(cost.levels[k].name, LevelName(int(k)));
        EXPECT_EQ(cost.levels[k].triangles, TriangleCountOf(files[3 - k].bytes)) << files[3 - k].name;
      }
      EXPECT_TRUE(PassesUploaderChecks(cost));
      const UploadCost alone = EstimateUploadCost(*s, Stitching{}, st);
      ASSERT_EQ(alone.levels.size(), 4u);
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(alone.levels[k].bytes, cost.levels[k].bytes) << "mode " << mode << " level " << k;
        EXPECT_EQ(alone.levels[k].vertices, cost.levels[k].vertices);
      }
      EXPECT_EQ(alone.weight.download, cost.weight.download);
      EXPECT_EQ(alone.weight.radius, cost.weight.radius);
      if (s == flat.get() && mode == 1) {
        EXPECT_EQ(cost.levels[3].bytes, cost.levels[2].bytes);
        EXPECT_EQ(cost.levels[3].triangles, 32);
      }
    }
  }
  // Built on its own, the prism's lowest level has a smaller box, so other bytes.
  Settings st;
  std::future<UploadCost> weighing;
  ColladaExportFiles(*prism, Stitching{}, st, "/m/p.dae", ExportTexture{}, kStamp, &weighing);
  LodGrid grid;
  ExportMesh own;
  BuildExportMesh(*prism, Stitching{}, st, grid, 3, own);
  EXPECT_NE(weighing.get().levels[3].bytes, EncodeAssetLevel(own).Bytes());
}

// Refused exports leave no weighing behind: the error comes before any thread starts.
TEST(ExportColladaTest, RefusedExportHasNoCost) {
  auto s = Cylinder();
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) s->CP[i][j] = {0.5f, 0.5f, 0.5f};
  std::future<UploadCost> weighing;
  EXPECT_THROW(
      ColladaExportFiles(*s, Stitching{}, Settings{}, "/m/p.dae", ExportTexture{}, kStamp, &weighing),
      NothingToExport);
  EXPECT_FALSE(weighing.valid());
  EXPECT_THROW(EstimateUploadCost(*s, Stitching{}, Settings{}), NothingToExport);
}

TEST(ExportColladaTest, DotInTheNameKeepsOneFilePerLevel) {
  auto s = Cylinder();
  const auto files =
      ColladaExportFiles(*s, Stitching{}, Settings{}, "/m/robot.old.dae", ExportTexture{}, kStamp);
  EXPECT_EQ(Names(files), (std::vector<std::string>{"/m/robot.old-lowest.dae", "/m/robot.old-low.dae",
                                                    "/m/robot.old-medium.dae", "/m/robot.old-high.dae",
                                                    "/m/robot.old-phisics.dae"}));
}

TEST(ExportColladaTest, ThreadsExportingDifferentStatesAgreeWithOneByOne) {
  std::vector<std::unique_ptr<TSPCtrlState>> states;
  for (int ar = 0; ar < kAspectRatioCount; ++ar) states.push_back(Cylinder(ar));
  Settings st;
  st.OptimizeMesh = 2;
  st.SaveOBJ2 = true;
  std::vector<std::vector<ExportedFile>> alone, together(states.size());
  for (const auto& s : states)
    alone.push_back(
        ColladaExportFiles(*s, Stitching{}, st, "/m/v.dae", ExportTexture{"/m/t.png", {}}, kStamp));
  std::vector<std::thread> threads;
  for (size_t i = 0; i < states.size(); ++i)
    threads.emplace_back([&, i] {
      together[i] =
          ColladaExportFiles(*states[i], Stitching{}, st, "/m/v.dae", ExportTexture{"/m/t.png", {}}, kStamp);
    });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < states.size(); ++i) {
    ASSERT_EQ(together[i].size(), alone[i].size());
    for (size_t k = 0; k < alone[i].size(); ++k)
      EXPECT_EQ(together[i][k].bytes, alone[i][k].bytes) << i << " " << k;
  }
}

int UsedF(const ExportMesh& m) {
  int n = 0;
  for (const auto& f : m.F) n += f.used;
  return n;
}

TEST(BuildPhysicsBoxTest, BoxAroundThePointsWithSmoothCorners) {
  auto s = Cylinder();
  ExportMesh m;
  BuildPhysicsBox(*s, m);
  ASSERT_EQ(m.V.size(), 8u);
  ASSERT_EQ(UsedF(m), 12);
  ASSERT_EQ(m.N.size(), 36u);
  const double r = 96.0 / 127.0;
  EXPECT_NEAR(m.V[0].v.x, r, 1e-6);
  EXPECT_NEAR(m.V[0].v.z, r, 1e-6);
  EXPECT_NEAR(m.V[6].v.y, -r, 1e-6);
  EXPECT_NEAR(m.V[6].v.z, -r, 1e-6);
  // Each corner's normal points out into the corner's octant.
  for (const MeshTriangle& f : m.F) {
    for (int k = 0; k < 3; ++k) {
      const TDbl3D v = m.V[size_t(f.vertex[k])].v, n = m.N[size_t(f.normal[k])].n;
      EXPECT_GT(v.x * n.x, 0);
      EXPECT_GT(v.y * n.y, 0);
      EXPECT_GT(v.z * n.z, 0);
      EXPECT_NEAR(Length(n), 1.0, 1e-12);
    }
    // Wound counter-clockwise seen from outside: the face normal points away from the centre.
    const TDbl3D c =
        Add(Add(m.V[size_t(f.vertex[0])].v, m.V[size_t(f.vertex[1])].v), m.V[size_t(f.vertex[2])].v);
    EXPECT_GT(Dot(f.n, c), 0);
  }
  for (const MeshTexCoord& t : m.T) EXPECT_TRUE(t.used && t.t.x == 0 && t.t.y == 0);
}

TEST(BuildPhysicsBoxTest, FlatSculptLosesItsSideTriangles) {
  auto s = Cylinder();
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) s->CP[i][j].Z = 0;
  ExportMesh m;
  BuildPhysicsBox(*s, m);
  EXPECT_EQ(m.V[0].v.z, 0.0);
  EXPECT_EQ(m.V[6].v.z, 0.0);
  // Only the four triangles of the two z faces survive (eight sides collapse).
  for (int t = 0; t < 12; ++t) EXPECT_EQ(m.F[size_t(t)].used, t >= 8) << t;
  EXPECT_EQ(m.N.size(), 12u);
}

TEST(ExportColladaTest, AssimpReadsEveryDocumentAndTheObjCopy) {
  TempDir dir;
  auto s = Cylinder();
  Settings st;
  st.SaveOBJ2 = true;
  std::vector<std::string> files;
  for (const ExportedFile& f : ColladaExportFiles(*s, Stitching{}, st, dir / "vase.dae",
                                                  ExportTexture{dir / "skin.png", {}}, kStamp)) {
    WriteFileAtomically(f.name, f.bytes);
    files.push_back(f.name);
  }
  ASSERT_EQ(files.size(), 7u);
  // Used triangles per document: levels lowest .. high of the 33 x 33 cylinder, then the box.
  struct Doc {
    std::string file;
    unsigned triangles;
  } docs[] = {{files[0], 24}, {files[1], 112}, {files[2], 480}, {files[3], 1984}, {files[6], 12}};
  for (const Doc& d : docs) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(d.file, 0);
    ASSERT_NE(scene, nullptr) << d.file << ": " << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u) << d.file;
    const aiMesh* mesh = scene->mMeshes[0];
    EXPECT_EQ(mesh->mNumFaces, d.triangles) << d.file;
    EXPECT_EQ(mesh->mNumVertices, 3 * d.triangles) << d.file;  // one per corner: each has its own normal
    EXPECT_TRUE(mesh->HasNormals()) << d.file;
    EXPECT_TRUE(mesh->HasTextureCoords(0)) << d.file;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3u);
    aiString tex;
    ASSERT_GT(scene->mNumMaterials, 0u);
    bool found = false;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i)
      if (scene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS) found = true;
    EXPECT_TRUE(found) << d.file;
    EXPECT_NE(std::string(tex.C_Str()).find("skin.png"), std::string::npos) << d.file;
  }
  Assimp::Importer importer;
  const aiScene* obj = importer.ReadFile(dir / "vase-Collada.obj", 0);
  ASSERT_NE(obj, nullptr) << importer.GetErrorString();
  unsigned faces = 0;
  for (unsigned i = 0; i < obj->mNumMeshes; ++i) {
    faces += obj->mMeshes[i]->mNumFaces;
    EXPECT_TRUE(obj->mMeshes[i]->HasNormals());
    EXPECT_TRUE(obj->mMeshes[i]->HasTextureCoords(0));
  }
  EXPECT_EQ(faces, 1984u);
}

}  // namespace
}  // namespace tornex

namespace tornex {
namespace {

// The glTF set is the COLLADA set with .glb files: the same names (every
// naming), the same weight, the same refusals; a named texture must come with
// its picture.
TEST(ExportGltfTest, SameSetWeightAndRefusalsAsCollada) {
  auto s = testing::Cylinder();
  for (const bool lod : {true, false})
    for (const bool sl : {false, true}) {
      Settings st;
      st.SaveLOD = lod;
      st.SaveSLNames = sl;
      st.SaveOBJ2 = true;
      std::future<UploadCost> daeCost, glbCost;
      const auto dae =
          Names(ColladaExportFiles(*s, Stitching{}, st, "/m/vase.dae", ExportTexture{}, kStamp, &daeCost));
      st.SaveGLTF = true;
      auto glb =
          Names(ColladaExportFiles(*s, Stitching{}, st, "/m/vase.dae", ExportTexture{}, kStamp, &glbCost));
      for (std::string& n : glb)
        if (n.ends_with(".glb")) n.replace(n.size() - 4, 4, ".dae");
      EXPECT_EQ(glb, dae);
      EXPECT_EQ(glbCost.get().weight.download, daeCost.get().weight.download);
    }
  Settings st;
  st.SaveGLTF = true;
  // A named texture that was not read would go missing from every .glb.
  EXPECT_THROW(
      ColladaExportFiles(*s, Stitching{}, st, "/m/vase.dae", ExportTexture{"/m/skin.png", {}}, kStamp),
      std::invalid_argument);
  auto refusal = [&] {
    return testing::RefusalCode<NothingToExport>(
        [&] { ColladaExportFiles(*s, Stitching{}, st, "/m/vase.dae", ExportTexture{}, kStamp); });
  };
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) s->CP[i][j] = {0.25f, -0.5f, 0.125f};
  EXPECT_EQ(refusal(), ExportErrorCode::PointsCoincide);
  // Distinct points on one line: the levels have triangles, the physics box none.
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) s->CP[i][j] = {0, 0, float(i * 33 + j) / 1089.0f - 0.5f};
  EXPECT_EQ(refusal(), ExportErrorCode::PhysicsBoxFlat);
}

}  // namespace
}  // namespace tornex
