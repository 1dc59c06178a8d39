#include "export/lightest_levels.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
static double gT[8];
struct Tm {
  int k;
  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
  ~Tm() { gT[k] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); }
};
#include <optional>

#include "export/export_driver.h"
#include "export/export_mesh.h"
#include "export/grid_thinning.h"
#include "export/llsd_asset.h"
#include "export/lod_bounds.h"
#include "export/simplify_mesh.h"
#include "export/surface_distance.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

// Points spread over a level for the budget check, as a share of the box
// diagonal. The high level's detail is checked at its own vertices and
// triangle centres; a level's triangles are flat, so a lattice this coarse
// finds where they sag from the high surface (a finer one only costs time).
constexpr double kCheckSpacing = 1.0 / 12;
// Steps of the search for meshoptimizer's target error, per level and variant.
constexpr int kBisectSteps = 3;

double HalfDiagonal(const MeshBox& box) {
  return Length(Sub(box.mx, box.mn)) / 2;
}

// The high level's vertices and triangle centres: where its detail is.
std::vector<SurfacePoint> HighPoints(const ExportMesh& high) {
  std::vector<SurfacePoint> out;
  std::vector<char> seen(high.V.size(), 0);
  for (const MeshTriangle& f : high.F) {
    if (!f.used) continue;
    SurfacePoint centre{};
    for (int k = 0; k < 3; ++k) {
      const SurfacePoint c{high.V[size_t(f.vertex[k])].v, high.T[size_t(f.texCoord[k])].t};
      if (!seen[size_t(f.vertex[k])]) out.push_back(c);
      seen[size_t(f.vertex[k])] = 1;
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
  int vertices = 0;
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
  std::fill(gT, gT + 8, 0.0);
  struct P {
    ~P() {
      if (std::getenv("TIMES"))
        fprintf(stderr, "thin %.1f levelpts %.1f full %.1f limit %.1f  L1 %.1f L2 %.1f L3 %.1f\n", gT[4],
                gT[7], gT[6], gT[0], gT[1], gT[2], gT[3]);
    }
  } printer;
  auto t00 = std::chrono::steady_clock::now();
  struct Q {
    std::chrono::steady_clock::time_point t;
    ~Q() {
      if (std::getenv("TIMES"))
        fprintf(stderr, "total %.1f\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    }
  } q{t00};
  const ExportMesh& high = levels[0];
  const MeshBox box = BoundsOf(high);
  const double radius = HalfDiagonal(box);
  const double spacing = 2 * radius * kCheckSpacing;
  const SurfaceLocator highSurface(high);
  const std::vector<SurfacePoint> highPoints = HighPoints(high);
  std::vector<SurfacePoint> highCorners;  // its vertices alone
  std::vector<char> seen(high.V.size(), 0);
  for (const MeshTriangle& f : high.F)
    for (int k = 0; k < 3 && f.used; ++k)
      if (!seen[size_t(f.vertex[k])]++)
        highCorners.push_back({high.V[size_t(f.vertex[k])].v, high.T[size_t(f.texCoord[k])].t});
  const GridSize g = GridOf(cs);
  LodGrid grid, highGrid;
  SampleLodGrid(cs, stitch, highGrid, 0);
  const MeshSimplifier simplifiers[3] = {MeshSimplifier(high, false), MeshSimplifier(high, true),
                                         MeshSimplifier(high, false, true)};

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
  int aboveBytes = -1;  // the high level's, encoded only when needed

  for (int level = 1; level < 4; ++level) {
    const double budget = kErrorBudgetPixels[level - 1] * radius / (kFocalPixels * SwitchFactor(level));
    const ExportMesh& above = levels[level - 1];
    const int aboveTriangles = UsedTriangleCount(above);
    const int aboveVertices = UploaderVertexCount(above);
    auto fits = [&](int triangles, int vertices) {
      return triangles > 0 && triangles <= aboveTriangles && vertices <= aboveVertices;
    };
    const double textureBudget = TextureBudget(level);
    // Where the default's own level is over the budget, a candidate need only be
    // no further than it: the builder gets that level from the default export.
    double distLimit = budget, textureLimit = textureBudget;
    if (haveUsual) {
      ReachBox(usual[level], high, box);
      Tm tm{0};
      if (!MeasureDeviation(highSurface, highPoints, usual[level], spacing, budget, textureBudget).within) {
        {
          Tm t7{7};
          MeasureDeviation(highSurface, {}, usual[level], spacing);
        }
        Tm tm6{6};
        const Deviation d = MeasureDeviation(highSurface, highPoints, usual[level], spacing);
        if (std::getenv("TIMES"))
          fprintf(stderr, "L%d full: %zu high points, usual %d tris\n", level, highPoints.size(),
                  UsedTriangleCount(usual[level]));
        distLimit = std::max(budget, d.hausdorff);
        textureLimit = std::max(textureBudget, d.texture);
      }
    }
    // The floor: the default's level, with its normals smoothed when that packs
    // into fewer bytes (the same surface; corners merge into fewer vertices),
    // when it fits under the level above, else the level above (as the default
    // repeats its own level above when one grows).
    ExportMesh floor;
    int floorBytes = -1;
    if (haveUsual) {
      ExportMesh smooth;
      if (settings.HardAngle < 180.0) {
        smooth = usual[level];
        BuildCornerNormals(smooth, 180.0);
      }
      for (ExportMesh* m : {&usual[level], &smooth}) {
        if (m->F.empty() || !fits(UsedTriangleCount(*m), UploaderVertexCount(*m))) continue;
        const int bytes = EncodeAssetLevel(*m).Bytes();
        if (floorBytes < 0 || bytes < floorBytes) floor = std::move(*m), floorBytes = bytes;
      }
    }
    if (floorBytes < 0) {
      if (aboveBytes < 0) aboveBytes = EncodeAssetLevel(above).Bytes();
      floor = above, floorBytes = aboveBytes;
    }
    const int floorTriangles = UsedTriangleCount(floor);
    const int floorVertices = UploaderVertexCount(floor);

    // The best so far: the floor, until a candidate with fewer bytes passes.
    levels[level] = std::move(floor);
    int bestBytes = floorBytes, bestTriangles = floorTriangles, bestVertices = floorVertices;
    auto passes = [&](const ExportMesh& mesh) {
      Tm tm{level};
      // A coarse look first (the high level's vertices, the level's corners)
      // rejects most failing candidates for a fraction of the full check.
      return MeasureDeviation(highSurface, highCorners, mesh, 2 * radius, distLimit, textureLimit).within &&
             MeasureDeviation(highSurface, highPoints, mesh, spacing, distLimit, textureLimit).within;
    };
    auto take = [&](Candidate& c) {
      bestBytes = c.bytes, bestTriangles = c.triangles, bestVertices = c.vertices;
      levels[level] = std::move(c.mesh);
    };
    // A candidate worth measuring: it fits under the level above and packs into
    // fewer bytes than the best. Screened before encoding: no fewer triangles
    // nor vertices than the best never packs into fewer bytes.
    static const bool trace = std::getenv("TORNEX_LIGHTEST_TRACE") != nullptr;
    const char* label = "";
    auto encode = [&](ExportMesh&& mesh, std::optional<Candidate>& out) {
      ReachBox(mesh, high, box);
      const int triangles = UsedTriangleCount(mesh);
      const int vertices = UploaderVertexCount(mesh);
      if (trace) {
        const Deviation d = MeasureDeviation(highSurface, highPoints, mesh, spacing);
        std::fprintf(stderr,
                     "L%d %-14s tris %4d verts %4d bytes %5d  px %7.2f (budget %.1f) tex %.3f (%.3f)%s\n",
                     level, label, triangles, vertices, EncodeAssetLevel(mesh).Bytes(),
                     ErrorPixels(d.hausdorff, radius, level), kErrorBudgetPixels[level - 1], d.texture,
                     textureBudget, fits(triangles, vertices) ? "" : " TOO BIG");
      }
      if (!fits(triangles, vertices)) return;
      if (triangles >= bestTriangles && vertices >= bestVertices) return;
      const int bytes = EncodeAssetLevel(mesh).Bytes();
      if (bytes < bestBytes) out = Candidate{std::move(mesh), bytes, triangles, vertices};
    };
    const double angles[2] = {settings.HardAngle, 180.0};
    const int angleCount = settings.HardAngle < 180.0 ? 2 : 1;

    // Grid candidates, measured cheapest first until one passes.
    std::vector<Candidate> candidates;
    std::vector<LodSize> sizes{LodGridSize(level, g.GridW, g.GridH)};
    for (const LodSize& s : ThinnedSizes(level, g.GridW, g.GridH)) sizes.push_back(s);
    for (const LodSize& s : sizes) {
      for (int a = 0; a < angleCount; ++a) {
        Settings at = settings;
        at.HardAngle = angles[a];
        ExportMesh mesh;
        BuildGridMesh(cs, stitch, at, grid, s, mesh);
        char buf[64];
        std::snprintf(buf, sizeof buf, "grid%dx%d@%d", s.nx, s.ny, int(at.HardAngle));
        label = buf;
        std::optional<Candidate> c;
        encode(std::move(mesh), c);
        if (c) candidates.push_back(std::move(*c));
      }
    }
    // The high level's grid keeping only the columns and rows that carry its
    // shape, at a few shares of the budget (the columns' and rows' errors add up
    // where both were removed).
    GridPick last;
    static constexpr double kShares[] = {1e-6, 0.3, 0.6, 1.0, 1.6, 2.5};
    for (const GridPick& pick :
         ThinGrid(highGrid, distLimit, textureLimit * highSurface.TextureScale(), kShares)) {
      if (pick.cols == last.cols && pick.rows == last.rows) continue;
      last = pick;
      PickGrid(highGrid, pick, grid);
      for (int a = 0; a < angleCount; ++a) {
        Settings at = settings;
        at.HardAngle = angles[a];
        ExportMesh mesh;
        BuildMeshOnGrid(grid, stitch, at, mesh);
        char buf[64];
        std::snprintf(buf, sizeof buf, "thin%dx%d@%d", grid.nx, grid.ny, int(at.HardAngle));
        label = buf;
        std::optional<Candidate> c;
        encode(std::move(mesh), c);
        if (c) candidates.push_back(std::move(*c));
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return a.bytes != b.bytes ? a.bytes < b.bytes : a.triangles < b.triangles;
    });
    for (Candidate& c : candidates) {
      if (c.bytes < bestBytes && passes(c.mesh)) {
        take(c);
        break;
      }
    }

    // meshoptimizer's simplification, its target error bisected against the
    // measured distance: its own estimate runs below it on curved surfaces. A
    // smaller target only adds triangles, so the search stops once a failing
    // result no longer packs into fewer bytes than the best.
    for (const int kind : {0, 1, 2}) {
      if (std::getenv("NOMO")) break;
      // Without hard edges (or poles) on the high level the simplifiers see the same vertices.
      if (kind > 0 && simplifiers[kind].VertexCount() == simplifiers[0].VertexCount()) continue;
      double pass = 0, fail = 2 * distLimit;
      double target = distLimit;
      for (int step = 0; step < kBisectSteps; ++step) {
        ExportMesh simplified;
        simplifiers[kind].Simplify(target, 1, angles[0], simplified);
        bool anyPassed = false, anyCheaper = false, failedOnce = false;
        for (int a = angleCount - 1; a >= 0 && !failedOnce; --a) {
          ExportMesh mesh = a == 0 ? std::move(simplified) : simplified;
          if (a == 1) BuildCornerNormals(mesh, angles[1]);  // the same triangles, smooth normals
          char buf[64];
          std::snprintf(buf, sizeof buf, "mo%c%.4f@%d", "nCP"[kind], target, a);
          label = buf;
          std::optional<Candidate> c;
          encode(std::move(mesh), c);
          if (!c) continue;
          anyCheaper = true;
          if (passes(c->mesh))
            take(*c), anyPassed = true;
          else
            failedOnce = true;  // the same triangles with the other normals fail too
        }
        if (anyPassed) {
          pass = target;
        } else {
          if (!anyCheaper) break;
          fail = target;
        }
        target = (pass + fail) / 2;
      }
    }
    aboveBytes = bestBytes;
  }
}

std::array<double, 4> LevelErrorPixels(const ExportMesh* levels, int count) {
  Tm tm{4};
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
