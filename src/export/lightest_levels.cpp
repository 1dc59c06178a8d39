#include "export/lightest_levels.h"

#include <algorithm>
#include <cmath>

#include "export/export_driver.h"
#include "export/export_mesh.h"
#include "export/llsd_asset.h"
#include "export/lod_bounds.h"
#include "export/simplify_mesh.h"
#include "export/surface_distance.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

// Points spread over a level for the budget check, as a share of the box
// diagonal: a few thousand points on a sculpt, where a level's triangles are
// no smaller than a fiftieth of it.
constexpr double kCheckSpacing = 1.0 / 48;

double HalfDiagonal(const MeshBox& box) {
  return Length(Sub(box.mx, box.mn)) / 2;
}

// The high level's vertices and triangle centres: where its detail is.
std::vector<SurfacePoint> HighPoints(const ExportMesh& high) {
  std::vector<SurfacePoint> out;
  std::vector<char> seen(high.V.size(), 0);
  for (const TFRec& f : high.F) {
    if (!f.isUse) continue;
    SurfacePoint centre{};
    for (int k = 0; k < 3; ++k) {
      const SurfacePoint c{high.V[size_t(f.vp[k])].v, high.T[size_t(f.tp[k])].t};
      if (!seen[size_t(f.vp[k])]) out.push_back(c);
      seen[size_t(f.vp[k])] = 1;
      centre.p = Add(centre.p, {c.p.x / 3, c.p.y / 3, c.p.z / 3});
      centre.t = {centre.t.x + c.t.x / 3, centre.t.y + c.t.y / 3};
    }
    out.push_back(centre);
  }
  return out;
}

// Grid sizes with the same number of quads as the level's own, each direction
// thinned by its own power of two, never below 4 quads (or the grid's side).
std::vector<LodSize> ThinnedSizes(int level, int GridW, int GridH) {
  std::vector<LodSize> out;
  const LodSize own = LodGridSize(level, GridW, GridH);
  const long quads = long(own.nx - 1) * long(own.ny - 1);
  for (int i = 0; i <= 2 * level + 2; ++i) {
    const int a = (GridW - 1) >> i;
    if (a < std::min(4, GridW - 1) || a == 0) break;
    const long b = quads / a;
    if (b < std::min(4, GridH - 1) || b > GridH - 1 || a * b != quads) continue;
    const LodSize s{a + 1, int(b) + 1};
    if (!(s == own)) out.push_back(s);
  }
  return out;
}

struct Candidate {
  ExportMesh mesh;
  int bytes = 0;
  int triangles = 0;
};

}  // namespace

double SwitchFactor(int level) {
  static constexpr double kFactor[4] = {0.24, 0.24, 0.06, 0.03};
  return kFactor[std::clamp(level, 0, 3)];
}

double TextureBudget(int level) {
  return kTextureBudget * SwitchFactor(1) / SwitchFactor(level);
}

double ErrorPixels(double distance, double radius, int level) {
  if (!(radius > 0)) return 0;
  return distance * kFocalPixels * SwitchFactor(level) / radius;
}

void BuildLightestLevels(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings,
                         ExportMesh (&levels)[4]) {
  const ExportMesh& high = levels[0];
  const MeshBox box = BoundsOf(high);
  const double radius = HalfDiagonal(box);
  const double spacing = 2 * radius * kCheckSpacing;
  const SurfaceLocator highSurface(high);
  const std::vector<SurfacePoint> highPoints = HighPoints(high);
  const GridSize g = GridOf(cs);
  TLodGrid grid;

  // The default export's levels are the floor: a level is replaced only by a
  // candidate with fewer bytes, so the mode never weighs more than the default.
  ExportMesh usual[4];
  Settings usualSettings = settings;
  usualSettings.OptimizeMesh = 0;
  bool haveUsual = true;
  try {
    BuildExportLevels(cs, stitch, usualSettings, "", usual);
  } catch (const NothingToExport&) {
    haveUsual = false;
  }
  int aboveBytes = EncodeAssetLevel(high).Bytes();

  for (int level = 1; level < 4; ++level) {
    const double budget = kErrorBudgetPixels[level - 1] * radius / (kFocalPixels * SwitchFactor(level));
    const ExportMesh& above = levels[level - 1];
    const int aboveTriangles = UsedTriangleCount(above);
    const int aboveVertices = UploaderVertexCount(above);
    auto fits = [&](const ExportMesh& m, int triangles) {
      return triangles > 0 && triangles <= aboveTriangles && UploaderVertexCount(m) <= aboveVertices;
    };
    // The default's level when it fits under the level above, else the level
    // above (as the default repeats its own level above when one grows).
    ExportMesh floor = above;
    int floorBytes = aboveBytes;
    if (haveUsual) {
      ReachBox(usual[level], high, box);
      if (fits(usual[level], UsedTriangleCount(usual[level]))) {
        const int bytes = EncodeAssetLevel(usual[level]).Bytes();
        if (bytes <= floorBytes) floor = std::move(usual[level]), floorBytes = bytes;
      }
    }
    // The floor's own surface with smooth normals: no further from the high
    // level than the floor, and corners merge into fewer vertices.
    if (settings.HardAngle < 180.0) {
      ExportMesh smooth = floor;
      BuildCornerNormals(smooth, 180.0);
      if (fits(smooth, UsedTriangleCount(smooth))) {
        const int bytes = EncodeAssetLevel(smooth).Bytes();
        if (bytes < floorBytes) floor = std::move(smooth), floorBytes = bytes;
      }
    }
    const int floorTriangles = UsedTriangleCount(floor);
    const int floorVertices = UploaderVertexCount(floor);

    std::vector<Candidate> candidates;
    auto add = [&](ExportMesh&& mesh) {
      ReachBox(mesh, high, box);
      const int triangles = UsedTriangleCount(mesh);
      if (!fits(mesh, triangles)) return;
      // Screened before encoding: no fewer triangles nor vertices than the floor
      // never packs into fewer bytes.
      if (triangles >= floorTriangles && UploaderVertexCount(mesh) >= floorVertices) return;
      const int bytes = EncodeAssetLevel(mesh).Bytes();
      if (bytes < floorBytes) candidates.push_back({std::move(mesh), bytes, triangles});
    };
    const double angles[2] = {settings.HardAngle, 180.0};
    const int angleCount = settings.HardAngle < 180.0 ? 2 : 1;
    std::vector<LodSize> sizes{LodGridSize(level, g.GridW, g.GridH)};
    for (const LodSize& s : ThinnedSizes(level, g.GridW, g.GridH)) sizes.push_back(s);
    for (const LodSize& s : sizes) {
      for (int a = 0; a < angleCount; ++a) {
        Settings at = settings;
        at.HardAngle = angles[a];
        ExportMesh mesh;
        BuildGridMesh(cs, stitch, at, grid, s, mesh);
        add(std::move(mesh));
      }
    }
    // meshoptimizer's error is its own estimate, so half the budget is tried as well.
    for (const double share : {1.0, 0.5}) {
      for (const bool creases : {false, true}) {
        ExportMesh mesh;
        SimplifyExportMesh(high, budget * share, 1, creases, angles[0], mesh);
        if (angleCount > 1) {
          ExportMesh smooth = mesh;  // the same triangles; BuildCornerNormals rebuilds the normals
          BuildCornerNormals(smooth, angles[1]);
          add(std::move(smooth));
        }
        add(std::move(mesh));
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return a.bytes != b.bytes ? a.bytes < b.bytes : a.triangles < b.triangles;
    });
    levels[level] = std::move(floor);
    aboveBytes = floorBytes;
    for (Candidate& c : candidates) {
      if (MeasureDeviation(highSurface, highPoints, c.mesh, spacing, budget, TextureBudget(level)).within) {
        levels[level] = std::move(c.mesh);
        aboveBytes = c.bytes;
        break;
      }
    }
  }
}

std::array<double, 4> LevelErrorPixels(const ExportMesh* levels, int count) {
  std::array<double, 4> px{0, 0, 0, 0};
  if (count < 2) return px;
  const MeshBox box = BoundsOf(levels[0]);
  const double radius = HalfDiagonal(box);
  const SurfaceLocator highSurface(levels[0]);
  const std::vector<SurfacePoint> highPoints = HighPoints(levels[0]);
  for (int level = 1; level < count; ++level) {
    const Deviation d = MeasureDeviation(highSurface, highPoints, levels[level], 2 * radius * kCheckSpacing);
    px[size_t(level)] = ErrorPixels(d.hausdorff, radius, level);
  }
  return px;
}

}  // namespace tornex
