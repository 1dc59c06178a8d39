#include "export/surface_distance.h"

#include <algorithm>
#include <cmath>

namespace tornex {
namespace {

TDbl3D Scale(const TDbl3D& a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}

// The point of triangle abc nearest to p, as barycentric weights of a, b, c
// (Ericson, Real-Time Collision Detection, 5.1.5).
void ClosestOnTriangle(const TDbl3D& p, const TDbl3D& a, const TDbl3D& b, const TDbl3D& c, double w[3]) {
  const TDbl3D ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) {
    w[0] = 1, w[1] = 0, w[2] = 0;
    return;
  }
  const TDbl3D bp = Sub(p, b);
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) {
    w[0] = 0, w[1] = 1, w[2] = 0;
    return;
  }
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const double v = d1 / (d1 - d3);
    w[0] = 1 - v, w[1] = v, w[2] = 0;
    return;
  }
  const TDbl3D cp = Sub(p, c);
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) {
    w[0] = 0, w[1] = 0, w[2] = 1;
    return;
  }
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const double v = d2 / (d2 - d6);
    w[0] = 1 - v, w[1] = 0, w[2] = v;
    return;
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const double v = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    w[0] = 0, w[1] = 1 - v, w[2] = v;
    return;
  }
  const double sum = va + vb + vc;
  if (!(sum > 0)) {  // a sliver: its nearest corner
    const double da = Length(ap), db = Length(bp), dc = Length(cp);
    w[0] = da <= db && da <= dc, w[1] = !w[0] && db <= dc, w[2] = !w[0] && !w[1];
    return;
  }
  w[1] = vb / sum, w[2] = vc / sum, w[0] = 1 - w[1] - w[2];
}

// Texture shift along one direction, across the seam where 0 meets 1.
double WrappedShift(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, std::fabs(1 - d));
}
double SignedWrappedShift(double a, double b) {
  double d = a - b;
  if (d > 0.5) d -= 1;
  if (d < -0.5) d += 1;
  return d;
}

template <class Fn>
void ForEachTriangle(const ExportMesh& mesh, Fn fn) {
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    SurfacePoint q[3];
    for (int k = 0; k < 3; ++k) q[k] = {mesh.V[size_t(f.vertex[k])].v, mesh.T[size_t(f.texCoord[k])].t};
    fn(q);
  }
}

// Vertices whose triangles give them different texture coordinates (other
// than 0 against 1 across a seam): the poles, where the texture converges to
// a point and a shift of its coordinates moves nothing on the surface.
std::vector<char> TexturePoles(const ExportMesh& mesh) {
  std::vector<char> pole(mesh.V.size(), 0);
  std::vector<TDbl2D> first(mesh.V.size());
  std::vector<char> seen(mesh.V.size(), 0);
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    for (int k = 0; k < 3; ++k) {
      const size_t v = size_t(f.vertex[k]);
      const TDbl2D& t = mesh.T[size_t(f.texCoord[k])].t;
      if (!seen[v]) {
        seen[v] = 1;
        first[v] = t;
      } else if (WrappedShift(first[v].x, t.x) > 1e-6 || WrappedShift(first[v].y, t.y) > 1e-6) {
        pole[v] = 1;
      }
    }
  }
  return pole;
}

// Calls fn on the points SampleSurface gives, until it returns false; returns
// whether every point was visited.
template <class Fn>
bool ForEachSurfacePoint(const ExportMesh& mesh, double spacing, Fn fn) {
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    SurfacePoint q[3];
    for (int k = 0; k < 3; ++k) q[k] = {mesh.V[size_t(f.vertex[k])].v, mesh.T[size_t(f.texCoord[k])].t};
    const double edge =
        std::max({Length(Sub(q[1].p, q[0].p)), Length(Sub(q[2].p, q[1].p)), Length(Sub(q[0].p, q[2].p))});
    const int n = std::clamp(int(std::ceil(edge / spacing)), 1, 256);
    auto at = [&](double b, double c) {
      const double a = 1 - b - c;
      return fn(SurfacePoint{
          Add(Add(Scale(q[0].p, a), Scale(q[1].p, b)), Scale(q[2].p, c)),
          {q[0].t.x * a + q[1].t.x * b + q[2].t.x * c, q[0].t.y * a + q[1].t.y * b + q[2].t.y * c}});
    };
    // A sliver's inside lies within its small height of its edges: the edges
    // at full density, the inside on a lattice as fine as its area needs.
    const double area = Length(Cross(Sub(q[1].p, q[0].p), Sub(q[2].p, q[0].p))) / 2;
    const int m = std::clamp(int(std::ceil(2 * std::sqrt(area) / spacing)), 1, n);
    for (int i = 0; i <= m; ++i)
      for (int j = 0; i + j <= m; ++j)
        if (!at(double(i) / m, double(j) / m)) return false;
    if (m < n)
      for (int i = 1; i < n; ++i) {
        const double u = double(i) / n;
        if (!at(u, 0) || !at(0, u) || !at(u, 1 - u)) return false;
      }
  }
  return true;
}

}  // namespace

double SurfaceArea(const ExportMesh& mesh) {
  double area = 0;
  ForEachTriangle(mesh, [&](const SurfacePoint* q) {
    area += 0.5 * Length(Cross(Sub(q[1].p, q[0].p), Sub(q[2].p, q[0].p)));
  });
  return area;
}

std::vector<SurfacePoint> SampleSurface(const ExportMesh& mesh, double spacing) {
  std::vector<SurfacePoint> out;
  ForEachSurfacePoint(mesh, spacing, [&](const SurfacePoint& p) {
    out.push_back(p);
    return true;
  });
  return out;
}

SurfaceLocator::SurfaceLocator(const ExportMesh& mesh) {
  const std::vector<char> pole = TexturePoles(mesh);
  double area = 0, uvArea = 0;
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    Tri t;
    TDbl3D* p[3] = {&t.a, &t.b, &t.c};
    TDbl2D* uv[3] = {&t.ta, &t.tb, &t.tc};
    for (int k = 0; k < 3; ++k) {
      *p[k] = mesh.V[size_t(f.vertex[k])].v;
      *uv[k] = mesh.T[size_t(f.texCoord[k])].t;
      t.atPole = t.atPole || pole[size_t(f.vertex[k])];
    }
    // [b - a, c - a] = [dPdu, dPdv] [tb - ta, tc - ta]
    const double u1 = t.tb.x - t.ta.x, v1 = t.tb.y - t.ta.y, u2 = t.tc.x - t.ta.x, v2 = t.tc.y - t.ta.y;
    const double det = u1 * v2 - u2 * v1;
    const TDbl3D e1 = Sub(t.b, t.a), e2 = Sub(t.c, t.a);
    if (std::fabs(det) > 1e-12) {
      t.dPdu = Scale(Sub(Scale(e1, v2), Scale(e2, v1)), 1 / det);
      t.dPdv = Scale(Sub(Scale(e2, u1), Scale(e1, u2)), 1 / det);
    }
    area += 0.5 * Length(Cross(e1, e2));
    uvArea += 0.5 * std::fabs(det);
    tris_.push_back(t);
  }
  textureScale_ = uvArea > 0 ? std::sqrt(area / uvArea) : 0;
  if (tris_.empty()) return;
  TDbl3D lo = tris_[0].a, hi = lo;
  for (const Tri& t : tris_) {
    for (const TDbl3D* v : {&t.a, &t.b, &t.c}) {
      lo = {std::min(lo.x, v->x), std::min(lo.y, v->y), std::min(lo.z, v->z)};
      hi = {std::max(hi.x, v->x), std::max(hi.y, v->y), std::max(hi.z, v->z)};
    }
  }
  // About one triangle per cell over the box's surface.
  const TDbl3D size = Sub(hi, lo);
  const double extent = std::max({size.x, size.y, size.z, 1e-9});
  cell_ = std::max(extent / 64, std::sqrt(2 * (size.x * size.y + size.y * size.z + size.z * size.x) /
                                          double(tris_.size())));
  if (!(cell_ > 0)) cell_ = extent;
  origin_ = lo;
  const double ext[3] = {size.x, size.y, size.z};
  for (int a = 0; a < 3; ++a) dim_[a] = std::clamp(int(ext[a] / cell_) + 1, 1, 128);
  const size_t cells = size_t(dim_[0]) * size_t(dim_[1]) * size_t(dim_[2]);
  auto range = [&](const Tri& t, int a, int& c0, int& c1) {
    const double o[3] = {origin_.x, origin_.y, origin_.z};
    const double v[3][3] = {{t.a.x, t.a.y, t.a.z}, {t.b.x, t.b.y, t.b.z}, {t.c.x, t.c.y, t.c.z}};
    const double mn = std::min({v[0][a], v[1][a], v[2][a]}), mx = std::max({v[0][a], v[1][a], v[2][a]});
    c0 = std::clamp(int((mn - o[a]) / cell_), 0, dim_[a] - 1);
    c1 = std::clamp(int((mx - o[a]) / cell_), 0, dim_[a] - 1);
  };
  std::vector<int> count(cells + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < tris_.size(); ++i) {
      int r[3][2];
      for (int a = 0; a < 3; ++a) range(tris_[i], a, r[a][0], r[a][1]);
      for (int z = r[2][0]; z <= r[2][1]; ++z)
        for (int y = r[1][0]; y <= r[1][1]; ++y)
          for (int x = r[0][0]; x <= r[0][1]; ++x) {
            const size_t c = (size_t(z) * size_t(dim_[1]) + size_t(y)) * size_t(dim_[0]) + size_t(x);
            if (pass == 0)
              ++count[c + 1];
            else
              list_[size_t(start_[c] + count[c]++)] = int(i);
          }
    }
    if (pass == 0) {
      for (size_t c = 0; c < cells; ++c) count[c + 1] += count[c];
      start_ = count;
      list_.assign(size_t(start_[cells]), 0);
      std::fill(count.begin(), count.end(), 0);
    }
  }
}

bool SurfaceLocator::Nearest(const TDbl3D& p, double maxDist, Hit& hit) const {
  if (tris_.empty()) return false;
  const double rel[3] = {(p.x - origin_.x) / cell_, (p.y - origin_.y) / cell_, (p.z - origin_.z) / cell_};
  int c[3];
  for (int a = 0; a < 3; ++a) c[a] = std::clamp(int(std::floor(rel[a])), 0, dim_[a] - 1);
  double best = maxDist;
  int bestTri = -1;
  double bestW[3] = {0, 0, 0};
  const int maxRing = std::max({dim_[0], dim_[1], dim_[2]});
  for (int r = 0; r <= maxRing; ++r) {
    for (int z = c[2] - r; z <= c[2] + r; ++z) {
      if (z < 0 || z >= dim_[2]) continue;
      for (int y = c[1] - r; y <= c[1] + r; ++y) {
        if (y < 0 || y >= dim_[1]) continue;
        const bool inner = std::abs(z - c[2]) < r && std::abs(y - c[1]) < r;
        for (int x = c[0] - r; x <= c[0] + r; x += (inner ? 2 * r : 1)) {
          if (x >= 0 && x < dim_[0]) {
            const size_t cell = (size_t(z) * size_t(dim_[1]) + size_t(y)) * size_t(dim_[0]) + size_t(x);
            for (int k = start_[cell]; k < start_[cell + 1]; ++k) {
              const Tri& tri = tris_[size_t(list_[size_t(k)])];
              double w[3];
              ClosestOnTriangle(p, tri.a, tri.b, tri.c, w);
              const TDbl3D q = Add(Add(Scale(tri.a, w[0]), Scale(tri.b, w[1])), Scale(tri.c, w[2]));
              const double d = Length(Sub(p, q));
              if (d < best || (bestTri < 0 && d <= best)) {
                best = d;
                bestTri = list_[size_t(k)];
                std::copy(w, w + 3, bestW);
              }
            }
          }
          if (r == 0) break;
        }
      }
    }
    // Every cell not yet visited lies beyond a face of the block of rings
    // 0 .. r that the grid continues past.
    double reach = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
      if (c[a] - r > 0) reach = std::min(reach, (rel[a] - double(c[a] - r)) * cell_);
      if (c[a] + r < dim_[a] - 1) reach = std::min(reach, (double(c[a] + r + 1) - rel[a]) * cell_);
    }
    if (best <= reach || reach == std::numeric_limits<double>::infinity()) break;
  }
  if (bestTri < 0) return false;
  const Tri& tri = tris_[size_t(bestTri)];
  hit.dist = best;
  hit.t = {tri.ta.x * bestW[0] + tri.tb.x * bestW[1] + tri.tc.x * bestW[2],
           tri.ta.y * bestW[0] + tri.tb.y * bestW[1] + tri.tc.y * bestW[2]};
  hit.dPdu = tri.dPdu;
  hit.dPdv = tri.dPdv;
  hit.atPole = tri.atPole;
  return true;
}

Deviation MeasureDeviation(const SurfaceLocator& high, const std::vector<SurfacePoint>& highPoints,
                           const ExportMesh& level, double spacing, double distLimit, double textureLimit) {
  Deviation dev;
  double sum = 0;
  size_t n = 0;
  auto note = [&](bool found, double d) {
    if (!found) {
      dev.within = false;
      return false;
    }
    dev.hausdorff = std::max(dev.hausdorff, d);
    sum += d * d;
    ++n;
    return true;
  };
  const SurfaceLocator levelSurface(level);
  const double scale = high.TextureScale();
  // The high level's points first: they are fewer, and where a coarse level
  // cuts a corner off they fail first.
  for (const SurfacePoint& s : highPoints) {
    SurfaceLocator::Hit h;
    const bool found = levelSurface.Nearest(s.p, distLimit, h);
    if (!note(found, h.dist)) return dev;
  }
  const bool visited = ForEachSurfacePoint(level, spacing, [&](const SurfacePoint& s) {
    SurfaceLocator::Hit h;
    const bool found = high.Nearest(s.p, distLimit, h);
    if (!note(found, h.dist)) return false;
    if (h.atPole || !(scale > 0)) return true;
    const TDbl3D moved =
        Add(Scale(h.dPdu, SignedWrappedShift(s.t.x, h.t.x)), Scale(h.dPdv, SignedWrappedShift(s.t.y, h.t.y)));
    dev.texture = std::max(dev.texture, Length(moved) / scale);
    if (dev.texture > textureLimit) {
      dev.within = false;
      return false;
    }
    return true;
  });
  if (!visited) return dev;
  dev.rms = n ? std::sqrt(sum / double(n)) : 0;
  return dev;
}

}  // namespace tornex
