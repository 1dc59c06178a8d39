#include "export/surface_distance.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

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

double Coord(const TDbl3D& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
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

// Calls fn on the points SampleSurface gives, with the vertex's number for
// a triangle's corners (-1 for the rest), until it returns false; returns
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
    auto at = [&](double b, double c, int vertex = -1) {
      const double a = 1 - b - c;
      return fn(SurfacePoint{Add(Add(Scale(q[0].p, a), Scale(q[1].p, b)), Scale(q[2].p, c)),
                             {q[0].t.x * a + q[1].t.x * b + q[2].t.x * c,
                              q[0].t.y * a + q[1].t.y * b + q[2].t.y * c}},
                vertex);
    };
    // A sliver's inside lies within its small height of its edges: the edges
    // at full density, the inside on a lattice as fine as its area needs.
    const double area = Length(Cross(Sub(q[1].p, q[0].p), Sub(q[2].p, q[0].p))) / 2;
    const int m = std::clamp(int(std::ceil(2 * std::sqrt(area) / spacing)), 1, n);
    for (int i = 0; i <= m; ++i)
      for (int j = 0; i + j <= m; ++j) {
        int vertex = -1;  // lattice points (0, 0), (m, 0) and (0, m) are the corners
        if (i + j == 0)
          vertex = f.vertex[0];
        else if (i == m)
          vertex = f.vertex[1];
        else if (j == m)
          vertex = f.vertex[2];
        if (!at(double(i) / m, double(j) / m, vertex)) return false;
      }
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
  ForEachSurfacePoint(mesh, spacing, [&](const SurfacePoint& p, int) {
    out.push_back(p);
    return true;
  });
  return out;
}

SurfaceLocator::SurfaceLocator(const ExportMesh& mesh) {
  const std::vector<char> pole = TexturePoles(mesh);
  double area = 0, uvArea = 0;
  std::vector<Corners> corners;
  std::vector<Shade> shade;
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    Corners g;
    Shade t;
    TDbl3D* p[3] = {&g.a, &g.b, &g.c};
    TDbl2D* uv[3] = {&t.ta, &t.tb, &t.tc};
    for (int k = 0; k < 3; ++k) {
      *p[k] = mesh.V[size_t(f.vertex[k])].v;
      *uv[k] = mesh.T[size_t(f.texCoord[k])].t;
      t.atPole = t.atPole || pole[size_t(f.vertex[k])];
    }
    // [b - a, c - a] = [dPdu, dPdv] [tb - ta, tc - ta]
    const double u1 = t.tb.x - t.ta.x, v1 = t.tb.y - t.ta.y, u2 = t.tc.x - t.ta.x, v2 = t.tc.y - t.ta.y;
    const double det = u1 * v2 - u2 * v1;
    const TDbl3D e1 = Sub(g.b, g.a), e2 = Sub(g.c, g.a);
    if (std::fabs(det) > 1e-12) {
      t.dPdu = Scale(Sub(Scale(e1, v2), Scale(e2, v1)), 1 / det);
      t.dPdv = Scale(Sub(Scale(e2, u1), Scale(e1, u2)), 1 / det);
    }
    area += 0.5 * Length(Cross(e1, e2));
    uvArea += 0.5 * std::fabs(det);
    t.index = int(shade.size());
    corners.push_back(g);
    shade.push_back(t);
  }
  textureScale_ = uvArea > 0 ? std::sqrt(area / uvArea) : 0;
  if (corners.empty()) return;
  const size_t n = corners.size();
  std::vector<Box> box(n);
  std::vector<TDbl3D> centre(n);
  for (size_t i = 0; i < n; ++i) {
    const Corners& t = corners[i];
    box[i] = {
        {std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.y, t.b.y, t.c.y}), std::min({t.a.z, t.b.z, t.c.z})},
        {std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.y, t.b.y, t.c.y}), std::max({t.a.z, t.b.z, t.c.z})}};
    centre[i] = Scale(Add(box[i].lo, box[i].hi), 0.5);
  }
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = int(i);
  nodes_.reserve(n / kLeafSize + 1);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const Box kEmpty{{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};
  auto merge = [](Box& q, const Box& r) {
    q.lo = {std::min(q.lo.x, r.lo.x), std::min(q.lo.y, r.lo.y), std::min(q.lo.z, r.lo.z)};
    q.hi = {std::max(q.hi.x, r.hi.x), std::max(q.hi.y, r.hi.y), std::max(q.hi.z, r.hi.z)};
  };
  auto surface = [](const Box& q) {
    const TDbl3D e = Sub(q.hi, q.lo);
    return e.x * e.y + e.y * e.z + e.z * e.x;
  };
  // Top down, each node's triangles split where the two boxes' surface areas
  // times their triangles sum to the least. Gives the child's code (a node
  // number, or a leaf's range of triangles) and its box.
  auto build = [&](auto& self, int first, int count, int depth, Box& b) -> int {
    b = kEmpty;
    Box centres = kEmpty;
    for (int k = first; k < first + count; ++k) {
      const size_t i = size_t(order[size_t(k)]);
      merge(b, box[i]);
      merge(centres, {centre[i], centre[i]});
    }
    if (count <= kLeafSize) return ~(first * (kLeafSize + 1) + count);
    // Split along the longest side of the centres' box, at the boundary
    // between bins of centres where the two boxes' surface areas times their
    // triangles sum to the least (when all centres coincide, in the middle).
    constexpr int kBins = 12;
    const TDbl3D ext = Sub(centres.hi, centres.lo);
    const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : ext.y >= ext.z ? 1 : 2;
    const double start = Coord(centres.lo, axis), width = Coord(ext, axis);
    auto binOf = [&](int i) {
      return std::min(kBins - 1, int(kBins * (Coord(centre[size_t(i)], axis) - start) / width));
    };
    int half = count / 2;
    if (depth >= kMaxDepth / 2) {
      // Deep down (uneven splits of oddly spread triangles), at the median:
      // the depth stays below kMaxDepth.
      std::nth_element(
          order.begin() + first, order.begin() + first + half, order.begin() + first + count,
          [&](int i, int j) { return Coord(centre[size_t(i)], axis) < Coord(centre[size_t(j)], axis); });
    } else if (width > 0) {
      Box bins[kBins];
      int counts[kBins] = {};
      std::fill(bins, bins + kBins, kEmpty);
      for (int k = first; k < first + count; ++k) {
        const int i = order[size_t(k)], bin = binOf(i);
        merge(bins[bin], box[size_t(i)]);
        ++counts[bin];
      }
      double rightArea[kBins];
      int rightCount[kBins];
      Box acc = kEmpty;
      for (int bin = kBins - 1, n = 0; bin > 0; --bin) {
        merge(acc, bins[bin]);
        rightArea[bin] = surface(acc);
        rightCount[bin] = n += counts[bin];
      }
      acc = kEmpty;
      int cut = -1;
      double least = std::numeric_limits<double>::infinity();
      for (int bin = 0, n = 0; bin + 1 < kBins; ++bin) {
        merge(acc, bins[bin]);
        n += counts[bin];
        if (n == 0 || rightCount[bin + 1] == 0) continue;
        const double cost = surface(acc) * n + rightArea[bin + 1] * rightCount[bin + 1];
        if (cost < least) least = cost, cut = bin;
      }
      half = int(std::partition(order.begin() + first, order.begin() + first + count,
                                [&](int i) { return binOf(i) <= cut; }) -
                 (order.begin() + first));
      if (half == 0 || half == count) half = count / 2;  // not met: the end bins hold a centre each
    }
    const int at = int(nodes_.size());
    nodes_.push_back({});
    Node node;
    node.child[0] = self(self, first, half, depth + 1, node.box[0]);
    node.child[1] = self(self, first + half, count - half, depth + 1, node.box[1]);
    nodes_[size_t(at)] = node;
    return at;
  };
  root_ = build(build, 0, int(n), 0, rootBox_);
  corners_.reserve(n);
  shade_.reserve(n);
  place_.resize(n);
  for (size_t k = 0; k < n; ++k) {
    place_[size_t(order[k])] = int(k);
    corners_.push_back(corners[size_t(order[k])]);
    shade_.push_back(shade[size_t(order[k])]);
  }
  // The rounding of a nearest point computed on a triangle: a few units in
  // the last place of the coordinates.
  const Box& b = rootBox_;
  slack_ = 1e-9 *
           std::max({b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z, std::fabs(b.lo.x), std::fabs(b.lo.y),
                     std::fabs(b.lo.z), std::fabs(b.hi.x), std::fabs(b.hi.y), std::fabs(b.hi.z), 1e-9});
}

namespace {

// The squared distance from p to a box (0 inside it).
template <class Box>
double BoxDistance2(const Box& b, const TDbl3D& p) {
  const double dx = std::max(std::max(b.lo.x - p.x, p.x - b.hi.x), 0.0);
  const double dy = std::max(std::max(b.lo.y - p.y, p.y - b.hi.y), 0.0);
  const double dz = std::max(std::max(b.lo.z - p.z, p.z - b.hi.z), 0.0);
  return dx * dx + dy * dy + dz * dz;
}

// The squared distance from p to a triangle, w the nearest point's weights.
template <class Corners>
double TriangleDistance2(const Corners& tri, const TDbl3D& p, double (&w)[3]) {
  ClosestOnTriangle(p, tri.a, tri.b, tri.c, w);
  const TDbl3D pq = Sub(p, Add(Add(Scale(tri.a, w[0]), Scale(tri.b, w[1])), Scale(tri.c, w[2])));
  return pq.x * pq.x + pq.y * pq.y + pq.z * pq.z;
}

}  // namespace

bool SurfaceLocator::Nearest(const TDbl3D& p, double maxDist, Hit& hit, int hint) const {
  if (corners_.empty()) return false;
  auto boxDist2 = [&](const Box& b) { return BoxDistance2(b, p); };
  double best = maxDist;
  // A box is passed over only when it lies clearly beyond the best distance
  // (past the rounding of the distances computed on its triangles), so the
  // answer is that of trying every triangle.
  auto reachOf = [&](double d) { return d + d * 1e-12 + slack_; };
  double reach = reachOf(best), reach2 = reach * reach;
  int bestAt = -1;
  double bestW[3] = {0, 0, 0};
  auto tryTriangle = [&](int k) {
    double w[3];
    const double d2 = TriangleDistance2(corners_[size_t(k)], p, w);
    if (d2 > reach2) return;
    const double d = std::sqrt(d2);  // Length(pq)
    // Equal distances (a corner shared by several triangles) go to the
    // lowest triangle number, whatever the order of the visit.
    if (d < best || (d == best && (bestAt < 0 || shade_[size_t(k)].index < shade_[size_t(bestAt)].index))) {
      best = d;
      reach = reachOf(best);
      reach2 = reach * reach;
      bestAt = k;
      std::copy(w, w + 3, bestW);
    }
  };
  if (hint >= 0 && size_t(hint) < place_.size()) tryTriangle(place_[size_t(hint)]);
  struct Pending {
    int node;
    double dist2;
  };
  Pending stack[kMaxDepth];
  int top = 0;
  // Down the nearer child, the farther one kept for later; a kept child is
  // passed over when the best has come nearer than its box meanwhile.
  int next = root_;
  bool more = boxDist2(rootBox_) <= reach2;
  while (more) {
    if (next < 0) {
      const int first = ~next / (kLeafSize + 1), count = ~next % (kLeafSize + 1);
      for (int k = first; k < first + count; ++k) tryTriangle(k);
    } else {
      const Node& n = nodes_[size_t(next)];
      Pending near{n.child[0], boxDist2(n.box[0])}, far{n.child[1], boxDist2(n.box[1])};
      if (far.dist2 < near.dist2) std::swap(near, far);
      if (near.dist2 <= reach2) {
        if (far.dist2 <= reach2) stack[top++] = far;
        next = near.node;
        continue;
      }
    }
    more = false;
    while (top > 0 && !more) {
      const Pending& q = stack[--top];
      more = q.dist2 <= reach2;
      next = q.node;
    }
  }
  if (bestAt < 0) return false;
  const Shade& tri = shade_[size_t(bestAt)];
  hit.dist = best;
  hit.t = {tri.ta.x * bestW[0] + tri.tb.x * bestW[1] + tri.tc.x * bestW[2],
           tri.ta.y * bestW[0] + tri.tb.y * bestW[1] + tri.tc.y * bestW[2]};
  hit.dPdu = tri.dPdu;
  hit.dPdv = tri.dPdv;
  hit.atPole = tri.atPole;
  hit.triangle = tri.index;
  return true;
}

bool SurfaceLocator::Within(const TDbl3D& p, double dist, int& hint) const {
  if (corners_.empty()) return false;
  auto near = [&](int k) {
    double w[3];
    // The distance as Nearest computes it, so the two agree at the limit.
    if (std::sqrt(TriangleDistance2(corners_[size_t(k)], p, w)) > dist) return false;
    hint = shade_[size_t(k)].index;
    return true;
  };
  if (hint >= 0 && size_t(hint) < place_.size() && near(place_[size_t(hint)])) return true;
  auto boxDist2 = [&](const Box& b) { return BoxDistance2(b, p); };
  const double reach = dist + dist * 1e-12 + slack_, reach2 = reach * reach;
  if (!(boxDist2(rootBox_) <= reach2)) return false;
  // Depth first, both children pushed: at most two per level of the tree.
  int stack[2 * kMaxDepth];
  int top = 0;
  stack[top++] = root_;
  while (top > 0) {
    const int code = stack[--top];
    if (code < 0) {
      const int first = ~code / (kLeafSize + 1), count = ~code % (kLeafSize + 1);
      for (int k = first; k < first + count; ++k)
        if (near(k)) return true;
      continue;
    }
    const Node& n = nodes_[size_t(code)];
    const double d0 = boxDist2(n.box[0]), d1 = boxDist2(n.box[1]);
    // The nearer child on top, tried first.
    const int nearer = d1 < d0 ? 1 : 0;
    if ((nearer ? d0 : d1) <= reach2) stack[top++] = n.child[1 - nearer];
    if ((nearer ? d1 : d0) <= reach2) stack[top++] = n.child[nearer];
  }
  return false;
}

namespace {

// onHigh answers as SurfaceLocator::Nearest does on the high level's surface.
template <class OnHigh>
Deviation Measure(OnHigh&& onHigh, double scale, const std::vector<SurfacePoint>& highPoints,
                  const ExportMesh& level, double spacing, double distLimit, double textureLimit,
                  size_t leadPoints, bool rms) {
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
  // Points come surface by surface, each near the one before: the last
  // answer is tried first.
  int hint = -1;
  auto fromHigh = [&](size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) {
      // Without the mean, a point no further than the largest distance so
      // far changes nothing: a triangle that near is enough.
      if (!rms && levelSurface.Within(highPoints[i].p, dev.hausdorff, hint)) continue;
      SurfaceLocator::Hit h;
      const bool found = levelSurface.Nearest(highPoints[i].p, distLimit, h, hint);
      if (!note(found, h.dist)) return false;
      hint = h.triangle;
    }
    return true;
  };
  // A corner is shared by several of the level's triangles: searched once.
  struct Answer {
    bool known = false, found = false;
    SurfaceLocator::Hit hit;
  };
  std::vector<Answer> corner(level.V.size());
  // The level's points at the given spacing; recorded in the figures, or
  // only held to the limits.
  auto fromLevel = [&](double at, bool record) {
    hint = -1;
    return ForEachSurfacePoint(level, at, [&](const SurfacePoint& s, int vertex) {
      Answer fresh;
      Answer& a = vertex >= 0 ? corner[size_t(vertex)] : fresh;
      if (!a.known) {
        a.found = onHigh(s.p, distLimit, a.hit, hint);
        a.known = true;
      }
      const SurfaceLocator::Hit& h = a.hit;
      if (!a.found) dev.within = false;
      if (!(record ? note(a.found, h.dist) : a.found)) return false;
      hint = h.triangle;
      if (h.atPole || !(scale > 0)) return true;
      const TDbl3D moved = Add(Scale(h.dPdu, SignedWrappedShift(s.t.x, h.t.x)),
                               Scale(h.dPdv, SignedWrappedShift(s.t.y, h.t.y)));
      const double shift = Length(moved) / scale;
      if (record) dev.texture = std::max(dev.texture, shift);
      if (shift > textureLimit) {
        dev.within = false;
        return false;
      }
      return true;
    });
  };
  // The high level's lead points and the level's corners first: where a
  // coarse level cuts a corner off, they fail first, for a fraction of the
  // whole check.
  const size_t lead = std::min(leadPoints, highPoints.size());
  if (!fromHigh(0, lead)) return dev;
  if (lead > 0 && !fromLevel(std::numeric_limits<double>::infinity(), false)) return dev;
  if (!fromHigh(lead, highPoints.size()) || !fromLevel(spacing, true)) return dev;
  dev.rms = rms && n ? std::sqrt(sum / double(n)) : 0;
  return dev;
}

}  // namespace

Deviation MeasureDeviation(const SurfaceLocator& high, const std::vector<SurfacePoint>& highPoints,
                           const ExportMesh& level, double spacing, double distLimit, double textureLimit,
                           size_t leadPoints, bool rms) {
  return Measure([&](const TDbl3D& p, double maxDist, SurfaceLocator::Hit& hit,
                     int hint) { return high.Nearest(p, maxDist, hit, hint); },
                 high.TextureScale(), highPoints, level, spacing, distLimit, textureLimit, leadPoints, rms);
}

Deviation MeasureDeviation(NearestMemo& high, const std::vector<SurfacePoint>& highPoints,
                           const ExportMesh& level, double spacing, double distLimit, double textureLimit,
                           size_t leadPoints, bool rms) {
  return Measure([&](const TDbl3D& p, double maxDist, SurfaceLocator::Hit& hit,
                     int hint) { return high.Nearest(p, maxDist, hit, hint); },
                 high.Surface().TextureScale(), highPoints, level, spacing, distLimit, textureLimit,
                 leadPoints, rms);
}

size_t NearestMemo::Hash(const Key& k) {
  uint64_t h = 0;
  for (const uint64_t v : k) h = MixBits(h ^ v);
  return size_t(h);
}

bool NearestMemo::Nearest(const TDbl3D& p, double maxDist, SurfaceLocator::Hit& hit, int hint) {
  const Key key{BitCast<uint64_t>(p.x), BitCast<uint64_t>(p.y), BitCast<uint64_t>(p.z)};
  if (2 * (entries_.size() + 1) > slots_.size()) {
    // Twice the slots (at least 1024), every entry placed anew.
    std::vector<Slot> old(std::max<size_t>(1024, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.entry == 0) continue;
      size_t at = Hash(s.key);
      while (slots_[at &= slots_.size() - 1].entry != 0) ++at;
      slots_[at] = s;
    }
  }
  size_t at = Hash(key);
  Entry* known = nullptr;
  for (;; ++at) {
    const Slot& s = slots_[at &= slots_.size() - 1];
    if (s.entry == 0) break;
    if (s.key == key) {
      known = &entries_[s.entry - 1];
      break;
    }
  }
  if (known) {
    if (known->found) {
      // The nearest point within any limit it lies within.
      if (!(known->hit.dist <= maxDist)) return false;
      hit = known->hit;
      return true;
    }
    if (maxDist <= known->limit) return false;  // none within a larger limit either
  }
  const bool found = surface_.Nearest(p, maxDist, hit, hint);
  const Entry fresh = found ? Entry{true, 0, hit} : Entry{false, maxDist, {}};
  if (known) {
    *known = fresh;
  } else {
    entries_.push_back(fresh);
    slots_[at] = {key, uint32_t(entries_.size())};
  }
  return found;
}

}  // namespace tornex
