#include "export/lod_bounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tornex {
namespace {

double Get(const TDbl3D& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void Extend(MeshBox& b, const TDbl3D& v) {
  if (b.empty) {
    b.empty = false;
    b.mn = b.mx = v;
    return;
  }
  b.mn = {std::min(b.mn.x, v.x), std::min(b.mn.y, v.y), std::min(b.mn.z, v.z)};
  b.mx = {std::max(b.mx.x, v.x), std::max(b.mx.y, v.y), std::max(b.mx.z, v.z)};
}

TDbl3D Clamp(const TDbl3D& v, const MeshBox& b) {
  return {std::clamp(v.x, b.mn.x, b.mx.x), std::clamp(v.y, b.mn.y, b.mx.y), std::clamp(v.z, b.mn.z, b.mx.z)};
}

// Sine of the angle at corner k of a triangle; 0 for a collapsed corner.
double SineAt(const MeshVertices& V, const MeshTriangle& f, int k) {
  const TDbl3D& p = V[size_t(f.vertex[k])].v;
  const TDbl3D a = Sub(V[size_t(f.vertex[(k + 1) % 3])].v, p);
  const TDbl3D b = Sub(V[size_t(f.vertex[(k + 2) % 3])].v, p);
  const double la = Length(a), lb = Length(b);
  if (!(la > 0) || !(lb > 0)) return 0;
  return Length(Cross(a, b)) / (la * lb);
}

// The patch at vertex vp of high: the best-shaped used triangle there, cut
// down to edges of kPatchSize from P. Returns false when no triangle uses vp.
bool AddPatch(ExportMesh& level, const ExportMesh& high, int vp, const MeshBox& box) {
  int best = -1, bestCorner = 0;
  double bestSine = -1;
  for (size_t t = 0; t < high.F.size(); ++t) {
    const MeshTriangle& f = high.F[t];
    if (!f.used) continue;
    for (int k = 0; k < 3; ++k) {
      if (f.vertex[k] != vp) continue;
      const double s = SineAt(high.V, f, k);
      if (s > bestSine) bestSine = s, best = int(t), bestCorner = k;
    }
  }
  if (best < 0) return false;
  const MeshTriangle& f = high.F[size_t(best)];
  const TDbl3D& p = high.V[size_t(vp)].v;
  double shortest = 0;
  for (int e = 1; e <= 2; ++e) {
    const double len = Length(Sub(high.V[size_t(f.vertex[(bestCorner + e) % 3])].v, p));
    shortest = e == 1 ? len : std::min(shortest, len);
  }
  const double t = shortest > kPatchSize ? kPatchSize / shortest : 1.0;

  MeshTriangle patch;
  patch.used = true;
  const TDbl3D& nP = high.N[size_t(f.normal[bestCorner])].n;
  const TDbl2D& uvP = high.T[size_t(f.texCoord[bestCorner])].t;
  for (int k = 0; k < 3; ++k) {
    const double w = k == bestCorner ? 0.0 : t;  // weight of corner k against P
    const TDbl3D& v = high.V[size_t(f.vertex[k])].v;
    const TDbl3D& n = high.N[size_t(f.normal[k])].n;
    const TDbl2D& uv = high.T[size_t(f.texCoord[k])].t;
    // Inside the box in exact arithmetic; the clamp keeps rounding from
    // reaching past it.
    const TDbl3D pos =
        k == bestCorner ? p : Clamp(Add(p, {w * (v.x - p.x), w * (v.y - p.y), w * (v.z - p.z)}), box);
    patch.vertex[k] = int(level.V.size());
    level.V.push_back({true, pos, 0});
    patch.normal[k] = int(level.N.size());
    level.N.push_back({true, Normalise(Add(nP, {w * (n.x - nP.x), w * (n.y - nP.y), w * (n.z - nP.z)})), 0});
    patch.texCoord[k] = int(level.T.size());
    level.T.push_back({true, {uvP.x + w * (uv.x - uvP.x), uvP.y + w * (uv.y - uvP.y)}, 0});
  }
  const TDbl3D& a = level.V[size_t(patch.vertex[0])].v;
  const TDbl3D& b = level.V[size_t(patch.vertex[1])].v;
  const TDbl3D& c = level.V[size_t(patch.vertex[2])].v;
  patch.n = Cross(Normalise(Sub(b, a)), Normalise(Sub(c, a)));
  level.F.push_back(patch);
  return true;
}

}  // namespace

MeshBox BoundsOf(const ExportMesh& mesh) {
  MeshBox b;
  for (const MeshVertex& r : mesh.V)
    if (r.used) Extend(b, r.v);
  return b;
}

void ReachBox(ExportMesh& level, const ExportMesh& high, const MeshBox& box) {
  if (box.empty) return;
  MeshBox have = BoundsOf(level);
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      const double want = Get(side == 0 ? box.mn : box.mx, axis);
      if (!have.empty && Get(side == 0 ? have.mn : have.mx, axis) == want) continue;
      // The first high vertex on that side that a triangle uses.
      for (size_t j = 0; j < high.V.size(); ++j) {
        if (!high.V[j].used || Get(high.V[j].v, axis) != want) continue;
        if (!AddPatch(level, high, int(j), box)) continue;
        for (size_t k = level.V.size() - 3; k < level.V.size(); ++k) Extend(have, level.V[k].v);
        break;
      }
    }
  }
}

int UsedTriangleCount(const ExportMesh& mesh) {
  int n = 0;
  for (const MeshTriangle& f : mesh.F) n += f.used ? 1 : 0;
  return n;
}

int UploaderVertexCount(const ExportMesh& mesh) {
  // Corners grouped by vertex record (a compressed row table), each with its
  // normal and texture coordinate in units of the last printed digit.
  using Key = std::array<int64_t, 5>;
  // Rounded half to even as std::nearbyint rounds, without a call into the
  // library: below 2^51, adding and taking away 1.5 * 2^52 leaves no
  // fraction (normals and texture coordinates are far below).
  auto digits = [](double v) {
    constexpr double kShift = 6755399441055744.0;
    const double x = v * 1e5;
    return std::fabs(x) < 0x1p51 ? int64_t((x + kShift) - kShift) : int64_t(std::nearbyint(x));
  };
  // A texture coordinate serves several corners: its digits once.
  std::vector<std::array<int64_t, 2>> uv(mesh.T.size());
  std::vector<char> uvDone(mesh.T.size(), 0);
  const size_t nv = mesh.V.size();
  std::vector<int> start(nv + 1, 0);
  for (const MeshTriangle& f : mesh.F)
    if (f.used)
      for (int v : f.vertex) ++start[size_t(v) + 1];
  for (size_t j = 0; j < nv; ++j) start[j + 1] += start[j];
  std::vector<Key> keys(static_cast<size_t>(start[nv]));
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    for (int k = 0; k < 3; ++k) {
      const TDbl3D& n = mesh.N[size_t(f.normal[k])].n;
      const size_t it = size_t(f.texCoord[k]);
      if (!uvDone[it]) {
        uv[it] = {digits(mesh.T[it].t.x), digits(mesh.T[it].t.y)};
        uvDone[it] = 1;
      }
      keys[size_t(fill[size_t(f.vertex[k])]++)] = {digits(n.x), digits(n.y), digits(n.z), uv[it][0],
                                                   uv[it][1]};
    }
  }
  int count = 0;
  for (size_t j = 0; j < nv; ++j) {
    const auto b = keys.begin() + start[j], e = keys.begin() + start[j + 1];
    for (auto k = b; k != e; ++k) count += std::find(b, k, *k) == k ? 1 : 0;
  }
  return count;
}

}  // namespace tornex
