#include "export/lightest_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "base/numeric.h"
#include "export/download_weight.h"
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

double HalfDiagonal(const MeshBox& box) {
  return Length(Sub(box.mx, box.mn)) / 2;
}

// The high level's vertices, then its triangle centres: where its detail is.
struct HighSamples {
  std::vector<SurfacePoint> points;
  size_t corners = 0;  // the vertices lead
};
HighSamples HighPoints(const ExportMesh& high) {
  HighSamples out;
  std::vector<SurfacePoint> centres;
  std::vector<char> seen(high.V.size(), 0);
  for (const MeshTriangle& f : high.F) {
    if (!f.used) continue;
    SurfacePoint centre{};
    for (int k = 0; k < 3; ++k) {
      const SurfacePoint c{high.V[size_t(f.vertex[k])].v, high.T[size_t(f.texCoord[k])].t};
      if (!seen[size_t(f.vertex[k])]++) out.points.push_back(c);
      centre.p = Add(centre.p, {c.p.x / 3, c.p.y / 3, c.p.z / 3});
      centre.t = {centre.t.x + c.t.x / 3, centre.t.y + c.t.y / 3};
    }
    centres.push_back(centre);
  }
  out.corners = out.points.size();
  out.points.insert(out.points.end(), centres.begin(), centres.end());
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

// The same key for meshes with the same triangles (positions and texture
// coordinates, in any order): candidates that differ in their normals alone
// are measured once.
uint64_t SurfaceKey(const ExportMesh& mesh) {
  uint64_t key = 0;
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    uint64_t h = 1469598103934665603ull;
    for (int k = 0; k < 3; ++k) {
      const TDbl3D& p = mesh.V[size_t(f.vertex[k])].v;
      const TDbl2D& t = mesh.T[size_t(f.texCoord[k])].t;
      for (const double v : {p.x, p.y, p.z, t.x, t.y})
        h = (h ^ MixBits(BitCast<uint64_t>(v + 0.0))) * 1099511628211ull;
    }
    key += h * 0x9E3779B97F4A7C15ull + (h >> 29);
  }
  return key;
}

// The same key for the same corners, in the same order (FNV-1a over their bits).
uint64_t CornersKey(const std::vector<AssetCorner>& corners) {
  uint64_t h = 1469598103934665603ull;
  for (const AssetCorner& c : corners)
    for (const float v : {c.p[0], c.p[1], c.p[2], c.n[0], c.n[1], c.n[2], c.t[0], c.t[1]})
      h = (h ^ BitCast<uint32_t>(v)) * 1099511628211ull;
  return h;
}

// Fewer uploaded bytes than a level of t triangles and v vertices packs
// into: on the shape sets and the public maps every candidate took at least
// 0.92 * (3 t + 5 v) bytes (the median 1.6 times that).
long LeastBytes(int t, int v) {
  return (3 * long(t) + 5 * long(v)) * 3 / 4;
}

// The bytes the download weight charges a level: the first
// kMeshMetaDataDiscount + kMeshMinimumByteSize bytes cost the same.
int ChargedBytes(int bytes) {
  return std::max(bytes - int(kMeshMetaDataDiscount), int(kMeshMinimumByteSize));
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
  const HighSamples highPoints = HighPoints(high);
  // Candidates of a level share most of their corners with each other.
  NearestMemo highMemo(highSurface);
  // Where a level fails, mostly at the high level's vertices or its own
  // corners: those are tried first.
  auto measure = [&](const ExportMesh& mesh, double distLimit, double textureLimit) {
    return MeasureDeviation(highMemo, highPoints.points, mesh, spacing, distLimit, textureLimit,
                            highPoints.corners, false);
  };
  const GridSize g = GridOf(cs);
  LodGrid grid, highGrid;
  SampleLodGrid(cs, stitch, highGrid, 0);
  // Poles free to move (where there are none, the plain simplification):
  // keeping them, or hard edges, never gave a lighter level on the shape sets
  // nor the public maps.
  const MeshSimplifier simplifier(high, true);
  const double angles[2] = {settings.HardAngle, 180.0};
  const int angleCount = settings.HardAngle < 180.0 ? 2 : 1;

  // The default export's levels: candidates, and where one is over its
  // budget, the yardstick of its level (the builder gets it from the default
  // export anyway).
  ExportMesh usual[4];
  Settings usualSettings = settings;
  usualSettings.OptimizeMesh = 0;
  bool haveUsual = true;
  try {
    BuildExportLevels(cs, stitch, usualSettings, "", usual);
  } catch (const NothingToExport&) {
    haveUsual = false;
  }

  for (int level = 1; level < 4; ++level) {
    const double budget = kErrorBudgetPixels[level - 1] * radius / (kFocalPixels * SwitchFactor(level));
    const double textureBudget = TextureBudget(level);
    // Per surface (candidates that differ in their normals alone share one):
    // its exact figures once it passed, else the limits it failed.
    struct Measured {
      bool passed = false;
      double dist = 0, texture = 0;
    };
    std::unordered_map<uint64_t, Measured> measured;
    // Where the default's level is over the budget, the limits are its own
    // deviation: it is a candidate, so the level never weighs more than it.
    // On the medium and low levels its bytes are then a ceiling as well.
    double distLimit = budget, textureLimit = textureBudget;
    if (haveUsual) {
      ReachBox(usual[level], high, box);
      Deviation d = measure(usual[level], budget, textureBudget);
      if (!d.within) {
        d = measure(usual[level], std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity());
        distLimit = std::max(budget, d.hausdorff);
        textureLimit = std::max(textureBudget, d.texture);
      }
      measured[SurfaceKey(usual[level])] = Measured{true, d.hausdorff, d.texture};
    }
    // Uploaded bytes by the hash of what the uploader reads: different
    // builds often give the same mesh, packed once.
    std::unordered_map<uint64_t, std::pair<std::vector<AssetCorner>, int>> packed;
    auto packedBytes = [&](std::vector<AssetCorner>&& corners) {
      const auto [it, fresh] = packed.try_emplace(CornersKey(corners));
      auto& [seen, known] = it->second;
      if (!fresh && seen.size() == corners.size() &&
          std::memcmp(seen.data(), corners.data(), corners.size() * sizeof(AssetCorner)) == 0)
        return known;
      const int bytes = EncodeAssetLevel(corners).Bytes();
      if (fresh) seen = std::move(corners), known = bytes;
      return bytes;
    };
    const bool overBudget = distLimit != budget || textureLimit != textureBudget;
    const int ceiling = overBudget && level < 3 ? packedBytes(DocumentCorners(usual[level]))
                                                : std::numeric_limits<int>::max();

    const ExportMesh& above = levels[level - 1];
    const int aboveTriangles = UsedTriangleCount(above);
    const int aboveVertices = UploaderVertexCount(above);
    // Every candidate made for this level: both passes below share them.
    std::deque<Candidate> pool;
    int overCeiling = 0;  // builds sure to pack over the ceiling
    // A candidate that fits under the level above, with its encoded size.
    auto make = [&](ExportMesh&& mesh) -> Candidate* {
      ReachBox(mesh, high, box);
      const int triangles = UsedTriangleCount(mesh);
      const int vertices = UploaderVertexCount(mesh);
      if (triangles <= 0 || triangles > aboveTriangles || vertices > aboveVertices) return nullptr;
      // One sure to pack into more bytes than the ceiling is not packed at all.
      if (LeastBytes(triangles, vertices) > long(ceiling)) {
        ++overCeiling;
        return nullptr;
      }
      const int bytes = packedBytes(DocumentCorners(mesh));
      return &pool.emplace_back(Candidate{std::move(mesh), bytes, triangles});
    };
    // A mesh built at the "Hard Angle" and with smooth normals (build fills
    // it with the given settings), both made candidates.
    auto makeAtBothAngles = [&](std::vector<Candidate*>& out, auto build) {
      for (int a = 0; a < angleCount; ++a) {
        Settings at = settings;
        at.HardAngle = angles[a];
        ExportMesh mesh;
        build(at, mesh);
        if (Candidate* c = make(std::move(mesh))) out.push_back(c);
      }
    };
    // Candidates that do not depend on the limits: the default's level (also
    // with smooth normals: the same surface, corners merge into fewer
    // vertices), the grid sampled as the other modes sample it and thinned by
    // its own step in each direction, each at both angles.
    std::vector<Candidate*> fixed;
    if (haveUsual) {
      for (int a = 0; a < angleCount; ++a) {
        ExportMesh mesh = usual[level];
        if (a == 1) BuildCornerNormals(mesh, angles[1]);
        if (Candidate* c = make(std::move(mesh))) fixed.push_back(c);
      }
    }
    std::vector<LodSize> sizes{LodGridSize(level, g.GridW, g.GridH)};
    for (const LodSize& s : ThinnedSizes(level, g.GridW, g.GridH)) sizes.push_back(s);
    for (const LodSize& s : sizes)
      makeAtBothAngles(
          fixed, [&](const Settings& at, ExportMesh& mesh) { BuildGridMesh(cs, stitch, at, grid, s, mesh); });
    // The high level's grid thinned to a set of columns and rows, once per set.
    struct PickMade {
      std::vector<Candidate*> candidates;
      bool overCeiling = false;  // every build sure to pack over the ceiling
    };
    std::map<std::pair<std::vector<int>, std::vector<int>>, PickMade> onPick;
    auto pickCandidates = [&](const GridPick& pick) -> const PickMade& {
      auto [it, fresh] = onPick.try_emplace({pick.cols, pick.rows});
      if (fresh) {
        PickGrid(highGrid, pick, grid);
        overCeiling = 0;
        makeAtBothAngles(it->second.candidates, [&](const Settings& at, ExportMesh& mesh) {
          BuildMeshOnGrid(grid, stitch, at, mesh);
        });
        it->second.overCeiling = overCeiling == angleCount;
      }
      return it->second;
    };
    // ThinGrid's picks at a few shares of the given limits (the columns' and
    // rows' errors add up where both were removed), once per pair of limits.
    static constexpr double kShares[] = {0.3, 0.6, 1.0, 1.6};
    std::map<std::pair<double, double>, std::vector<GridPick>> thinnedAt;
    auto thinned = [&](double distLimit, double textureLimit) -> const std::vector<GridPick>& {
      auto [it, fresh] = thinnedAt.try_emplace({distLimit, textureLimit});
      if (fresh)
        it->second = ThinGrid(highGrid, distLimit, textureLimit * highSurface.TextureScale(), kShares);
      return it->second;
    };
    // The largest distance to the high level, when within the limits.
    auto passes = [&](const ExportMesh& mesh, double distLimit,
                      double textureLimit) -> std::optional<double> {
      const uint64_t key = SurfaceKey(mesh);
      if (const auto it = measured.find(key); it != measured.end()) {
        const Measured& m = it->second;
        if (m.passed) {
          if (m.dist <= distLimit && m.texture <= textureLimit) return m.dist;
          return std::nullopt;
        }
        if (distLimit <= m.dist && textureLimit <= m.texture) return std::nullopt;
      }
      Measured m{false, distLimit, textureLimit};
      if (const Deviation d = measure(mesh, distLimit, textureLimit); d.within)
        m = Measured{true, d.hausdorff, d.texture};
      measured[key] = m;
      return m.passed ? std::optional<double>(m.dist) : std::nullopt;
    };

    // The lightest candidate within the limits: the fixed ones, the high
    // level's grid thinned to the columns and rows that carry its shape
    // (thinned) and meshoptimizer's simplification.
    // With nearest, the candidate nearest the high level among those within
    // the limits and byteCeiling, else the lightest.
    auto choose = [&](double distLimit, double textureLimit, int byteCeiling, bool nearest) -> Candidate* {
      std::vector<Candidate*> order = fixed;
      // The thinnest grid first: the others keep every line it keeps, so
      // (flat cells merging aside) no fewer triangles and vertices; once one
      // is sure to pack over the ceiling, so are the rest.
      bool thinnestOver = false;
      auto take = [&](const std::vector<GridPick>& nested) {
        for (auto pick = nested.rbegin(); pick != nested.rend(); ++pick) {
          const PickMade& made = pickCandidates(*pick);
          if (pick == nested.rbegin()) thinnestOver = made.overCeiling;
          if (made.overCeiling) break;
          for (Candidate* c : made.candidates)
            if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
        }
      };
      take(thinned(distLimit, textureLimit));
      // The nearest search also takes the grids thinned to the budget.
      if (nearest) take(thinned(budget, textureBudget));
      std::stable_sort(order.begin(), order.end(), [](const Candidate* a, const Candidate* b) {
        return a->bytes != b->bytes ? a->bytes < b->bytes : a->triangles < b->triangles;
      });
      Candidate* best = nullptr;
      double bestDistance = 0;
      if (nearest) {
        // Heaviest first: it is likely the nearest, and the lighter ones then
        // stop measuring as soon as they are further.
        std::erase_if(order, [&](const Candidate* c) { return c->bytes > byteCeiling; });
        std::reverse(order.begin(), order.end());
      }
      for (Candidate* c : order) {
        if (c->bytes > byteCeiling) break;
        // Bytes the weight does not charge are free: among candidates charged
        // alike, the one nearest the high level.
        if (!nearest && best && ChargedBytes(c->bytes) > ChargedBytes(best->bytes)) break;
        // Once one is found, only a nearer one can replace it.
        const std::optional<double> within = passes(c->mesh, best ? bestDistance : distLimit, textureLimit);
        if (!within) continue;
        const double d = *within;
        // Of two alike, the one with fewer bytes (met later when heaviest come first).
        if (!best || d < bestDistance || (nearest && d == bestDistance)) best = c, bestDistance = d;
        if (d == 0 && !nearest) break;
      }
      if (nearest) return best;
      // meshoptimizer's simplification within the limit, at both angles (one
      // surface: one check decides for both). Its own estimate of the error
      // runs below the measured one on curved surfaces; a smaller target
      // searched for never gave a lighter level on the shape sets nor the
      // public maps.
      // Where even the thinnest grid within the limit is sure to pack over
      // the ceiling, neither did the simplification within it on the shape
      // sets and the public maps.
      if (thinnestOver) return best;
      ExportMesh simplified;
      simplifier.Simplify(distLimit, 1, angles[0], simplified);
      std::vector<Candidate*> made;
      for (int a = angleCount - 1; a >= 0; --a) {
        ExportMesh mesh = a == 0 ? std::move(simplified) : simplified;
        if (a == 1) BuildCornerNormals(mesh, angles[1]);  // the same triangles, smooth normals
        if (Candidate* c = make(std::move(mesh))) made.push_back(c);
      }
      std::erase_if(made, [&](const Candidate* c) {
        return c->bytes > byteCeiling || (best && c->bytes >= best->bytes);
      });
      std::sort(made.begin(), made.end(),
                [](const Candidate* a, const Candidate* b) { return a->bytes < b->bytes; });
      if (!made.empty() && passes(made.front()->mesh, distLimit, textureLimit)) best = made.front();
      return best;
    };

    Candidate* chosen = nullptr;
    if (!overBudget) {
      chosen = choose(budget, textureBudget, ceiling, false);
    } else {
      // Over its budget the default's level is the ceiling: a lighter level
      // within the budget, else (on the medium and low levels, whose bytes
      // weigh little) the nearest the default's bytes buy, else (the lowest,
      // most of a small object's weight) the lightest no further than it.
      if (level < 3) chosen = choose(budget, textureBudget, ceiling, false);
      if (!chosen) chosen = choose(distLimit, textureLimit, ceiling, level < 3);
    }
    // Nothing fits under the level above within the limits: the level above
    // again (as the default repeats its own level above when one grows).
    levels[level] = chosen ? std::move(chosen->mesh) : ExportMesh(above);
  }
}

std::array<double, 4> LevelErrorPixels(const ExportMesh* levels, int count) {
  std::array<double, 4> px{0, 0, 0, 0};
  if (count < 2) return px;
  const MeshBox box = BoundsOf(levels[0]);
  const double radius = HalfDiagonal(box);
  const SurfaceLocator highSurface(levels[0]);
  const std::vector<SurfacePoint> highPoints = HighPoints(levels[0]).points;
  for (int level = 1; level < count; ++level) {
    const Deviation d = MeasureDeviation(highSurface, highPoints, levels[level], 2 * radius * kCheckSpacing);
    px[size_t(level)] = ErrorPixels(d.hausdorff, radius, level);
  }
  return px;
}

}  // namespace tornex
