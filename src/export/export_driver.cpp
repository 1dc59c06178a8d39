#include "export/export_driver.h"

#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>

#include "base/threads.h"
#include "export/collada_writer.h"
#include "export/export_mesh.h"
#include "export/export_text.h"
#include "export/gltf_writer.h"
#include "export/lightest_levels.h"
#include "export/lod_bounds.h"
#include "export/obj_writer.h"
#include "model/levels.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

using Sink = std::function<void(const std::string& name, std::string bytes)>;

std::string NothingToExportText(const std::string& fileName, const char* why) {
  return "the sculpt \"" + FileNameOf(RemoveExtension(fileName)) + "\" has nothing to export: " + why +
         "; no file was written";
}

// Every document is built and checked before the first one goes to the sink,
// so a refused export writes nothing.
void RunExport(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings,
               const std::string& fileName, const ExportTexture& texture, const ExportStamp& stamp,
               const Sink& sink, std::future<UploadCost>* cost, bool measureErrors) {
  ColladaInfo info;
  info.base = RemoveExtension(fileName);
  info.textureFile = texture.file;
  info.scale = settings.ExportScale;
  info.author = stamp.author;
  info.date = stamp.date.empty() ? ColladaDate(std::time(nullptr)) : stamp.date;
  info.slNames = settings.SaveSLNames;

  ExportMesh levels[4];
  const int count = BuildExportLevels(cs, stitch, settings, fileName, levels);
  const MeshBox box = BoundsOf(levels[0]);
  ExportMesh physics;
  if (settings.SaveCubePhisics) {
    BuildPhysicsBox(box.mn, box.mx, physics);
    if (UsedTriangleCount(physics) == 0)
      throw NothingToExport(
          ExportErrorCode::PhysicsBoxFlat,
          NothingToExportText(fileName, "its points lie on one line, so the physics box has no face"));
  }

  // Every .glb carries the picture: a named texture without one is the caller's mistake.
  if (settings.SaveGLTF && !texture.file.empty() && texture.image.mimeType.empty())
    throw std::invalid_argument("a glTF export of a named texture needs the picture's bytes");
  const GltfImage& image = texture.image;

  if (cost) {
    // The workers get copies: the documents below are made from these meshes.
    ExportMesh copies[4];
    for (int level = 0; level < count; ++level) copies[level] = levels[level];
    *cost = WeighLevelsAsync(copies, count, settings.ExportScale, measureErrors);
  }

  auto emitCollada = [&](const char* word, ExportMesh& mesh) {
    info.levelWord = word;
    if (settings.SaveGLTF) {
      sink(GltfFileName(info.base, info.levelWord, info.slNames), GltfBytes(info, mesh, image));
      return;
    }
    std::string bytes = ColladaText(info, mesh);
    sink(ColladaFileName(info.base, info.levelWord, info.slNames), std::move(bytes));
  };
  if (settings.SaveLOD) {
    static constexpr const char* kWords[] = {"high", "medium", "low", "lowest"};
    for (int level = 3; level >= 0; --level) emitCollada(kWords[level], levels[level]);
  } else {
    emitCollada("", levels[0]);
  }
  if (settings.SaveOBJ2) {
    ObjFiles obj = ObjFilesText(fileName, texture.file, levels[0]);
    sink(obj.mtlName, std::move(obj.mtl));
    sink(obj.objName, std::move(obj.obj));
  }
  if (settings.SaveCubePhisics) emitCollada("phisics", physics);
}

}  // namespace

int BuildExportLevels(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings,
                      const std::string& fileName, ExportMesh (&levels)[4]) {
  // Auto is a choice among the other modes, made by whoever weighs them (ExportSculpt).
  if (settings.OptimizeMesh == kOptimizeAuto)
    throw std::invalid_argument("BuildExportLevels: choose a mode for kOptimizeAuto first");
  const int count = settings.SaveLOD ? 4 : 1;
  const bool lightest = settings.OptimizeMesh == kOptimizeLightest;
  {
    LodGrid grid;
    for (int level = 0; level < (lightest ? 1 : count); ++level) {
      BuildExportMesh(cs, stitch, settings, grid, level, levels[level]);
      if (UsedTriangleCount(levels[level]) == 0)
        throw NothingToExport(
            level == 0 ? ExportErrorCode::PointsCoincide : ExportErrorCode::CoarseLevelCollapses,
            NothingToExportText(fileName, level == 0 ? "its points coincide, so every triangle collapses"
                                                     : "every triangle of a coarser level collapses"));
    }
  }
  if (lightest) {
    if (count > 1) BuildLightestLevels(cs, stitch, settings, levels);
    return count;
  }
  const MeshBox box = BoundsOf(levels[0]);
  for (int level = 1; level < count; ++level) {
    ReachBox(levels[level], levels[0], box);
    // The uploader warns about a level larger than the one above it; the
    // level above is then the better choice for this one as well.
    if (UsedTriangleCount(levels[level]) > UsedTriangleCount(levels[level - 1]) ||
        UploaderVertexCount(levels[level]) > UploaderVertexCount(levels[level - 1]))
      levels[level] = levels[level - 1];
  }
  return count;
}

std::future<UploadCost> WeighLevelsAsync(ExportMesh (&levels)[4], int count, double exportScale,
                                         bool measureErrors) {
  auto meshes = std::make_shared<std::vector<ExportMesh>>();
  for (int level = 0; level < count; ++level) meshes->push_back(std::move(levels[level]));
  // Deflating at level 9 is the costly part, and the high level is about
  // three quarters of it: each level on its own thread, the high one here.
  return std::async(kWorkerLaunch, [meshes, exportScale, measureErrors] {
    const int n = int(meshes->size());
    std::vector<std::future<AssetLevel>> lower;
    for (int level = 1; level < n; ++level)
      lower.push_back(
          std::async(kWorkerLaunch, [meshes, level] { return EncodeAssetLevel((*meshes)[size_t(level)]); }));
    UploadCostMeter meter(exportScale);
    meter.AddLevel(0, (*meshes)[0], EncodeAssetLevel((*meshes)[0]));
    for (int level = 1; level < n; ++level)
      meter.AddLevel(level, (*meshes)[size_t(level)], lower[size_t(level - 1)].get());
    if (measureErrors) meter.SetErrors(LevelErrorPixels(meshes->data(), n));
    return meter.Result();
  });
}

std::vector<ExportedFile> ColladaExportFiles(const TSPCtrlState& cs, const Stitching& stitch,
                                             const Settings& settings, const std::string& fileName,
                                             const ExportTexture& texture, const ExportStamp& stamp,
                                             std::future<UploadCost>* cost, bool measureErrors) {
  std::vector<ExportedFile> files;
  RunExport(
      cs, stitch, settings, fileName, texture, stamp,
      [&](const std::string& name, std::string bytes) {
        files.push_back({name, std::move(bytes)});
      },
      cost, measureErrors);
  return files;
}

void BuildPhysicsBox(const TSPCtrlState& cs, ExportMesh& mesh) {
  const GridSize g = GridOf(cs);
  double mn[3] = {128.0 / kLevelScale, 128.0 / kLevelScale, 128.0 / kLevelScale};
  double mx[3] = {-1.0, -1.0, -1.0};
  for (int i = 0; i < g.GridW; ++i) {
    for (int j = 0; j < g.GridH; ++j) {
      const TVector3f& p = cs.CP[i][j];
      const double c[3] = {p.X, p.Y, p.Z};
      for (int a = 0; a < 3; ++a) {
        if (c[a] > mx[a]) mx[a] = c[a];
        if (c[a] < mn[a]) mn[a] = c[a];
      }
    }
  }
  BuildPhysicsBox({mn[0], mn[1], mn[2]}, {mx[0], mx[1], mx[2]}, mesh);
}

void BuildPhysicsBox(const TDbl3D& lo, const TDbl3D& hi, ExportMesh& mesh) {
  const double mn[3] = {lo.x, lo.y, lo.z};
  const double mx[3] = {hi.x, hi.y, hi.z};
  // Corner k: bit pattern of (x, y, z) taking mx or mn, as the triangle table expects.
  static constexpr bool kMax[8][3] = {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1},
                                      {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
  static constexpr int kTriangles[12][3] = {{0, 4, 1}, {1, 4, 5}, {1, 5, 2}, {2, 5, 6}, {2, 6, 3}, {3, 6, 7},
                                            {3, 7, 0}, {0, 7, 4}, {0, 1, 2}, {2, 3, 0}, {4, 6, 5}, {6, 4, 7}};
  mesh.V.assign(8, MeshVertex{});
  mesh.T.assign(8, MeshTexCoord{});
  mesh.N.clear();
  mesh.F.assign(12, MeshTriangle{});
  for (int k = 0; k < 8; ++k) {
    mesh.V[size_t(k)] = {
        true, {kMax[k][0] ? mx[0] : mn[0], kMax[k][1] ? mx[1] : mn[1], kMax[k][2] ? mx[2] : mn[2]}, 0};
    mesh.T[size_t(k)] = {true, {0.0, 0.0}, 0};
  }
  for (int t = 0; t < 12; ++t) {
    MeshTriangle& f = mesh.F[size_t(t)];
    f.used = true;
    for (int k = 0; k < 3; ++k) f.vertex[k] = kTriangles[t][k];
    SetupFace(mesh.V, f);
  }
  DropCollapsedFaces(mesh);
  DropUnusedVertices(mesh);
  BuildCornerNormals(mesh, 180.0);  // every triangle at a corner counts
  DropUnusedTexCoords(mesh);
}

}  // namespace tornex
