#include "export/surface_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace tornex {
namespace {

// A closed lumpy ball of lat x lon quads (two triangles each), pole rows
// included, so vertices are shared by up to lon triangles and the poles are
// texture poles.
ExportMesh LumpyBall(int lat, int lon, double lumps, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> lump(1 - lumps, 1 + lumps);
  ExportMesh m;
  for (int i = 0; i <= lat; ++i)
    for (int j = 0; j <= lon; ++j) {
      const double th = std::numbers::pi * i / lat, ph = 2 * std::numbers::pi * j / lon;
      const double r = (i == 0 || i == lat || j == lon) ? 1.0 : lump(rng);
      m.V.push_back(
          {true, {r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), r * std::cos(th)}, 0});
      m.T.push_back({true, {double(j) / lon, double(i) / lat}, 0});
    }
  auto at = [&](int i, int j) { return i * (lon + 1) + j; };
  auto add = [&](int a, int b, int c) {
    MeshTriangle f;
    f.used = true;
    const int v[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) f.vertex[k] = f.texCoord[k] = v[k];
    m.F.push_back(f);
  };
  for (int i = 0; i < lat; ++i)
    for (int j = 0; j < lon; ++j) {
      add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  // The seam's last column repeats the first one's positions.
  for (int i = 0; i <= lat; ++i) m.V[size_t(at(i, lon))].v = m.V[size_t(at(i, 0))].v;
  return m;
}

// A flat n x n grid of unit cells, every triangle listed twice with other
// texture coordinates, plus an unused one and a sliver: exact ties everywhere.
ExportMesh FlatTwice(int n) {
  ExportMesh m;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) {
      m.V.push_back({true, {double(x), double(y), 0}, 0});
      m.T.push_back({true, {double(x) / n, double(y) / n}, 0});
    }
  const int shifted = int(m.T.size());
  for (int k = 0; k < shifted; ++k) m.T.push_back({true, {m.T[size_t(k)].t.y, m.T[size_t(k)].t.x}, 0});
  auto add = [&](int a, int b, int c, int t0, bool used = true) {
    MeshTriangle f;
    f.used = used;
    const int v[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) f.vertex[k] = v[k], f.texCoord[k] = t0 + v[k];
    m.F.push_back(f);
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
      for (int t0 : {shifted, 0}) {
        add(a, b, c, t0);
        add(a, c, d, t0);
      }
    }
  add(0, 1, n + 2, 0, false);
  add(0, n + 1, 2 * (n + 1), 0);  // three corners on a line
  return m;
}

// Triangles along a line, each half the size and distance from the origin
// of the one before: splits by surface area peel off a few at a time, so
// the tree grows deep.
ExportMesh Shrinking(int n) {
  ExportMesh m;
  m.T.push_back({true, {0.5, 0.5}, 0});
  for (int k = 0; k < n; ++k) {
    const double x = std::ldexp(4.0, -k);
    for (const TDbl3D& v : {TDbl3D{x, 0, 0}, TDbl3D{x * 1.5, x, 0}, TDbl3D{x, 0, x}})
      m.V.push_back({true, v, 0});
    MeshTriangle f;
    f.used = true;
    for (int c = 0; c < 3; ++c) f.vertex[c] = 3 * k + c;
    m.F.push_back(f);
  }
  return m;
}

// What trying every triangle in turn gives: each on its own (a locator over
// that one triangle computes the same distance and texture values), the
// nearest within maxDist, ties to the lowest number.
struct BruteForce {
  explicit BruteForce(const ExportMesh& mesh) {
    for (const MeshTriangle& f : mesh.F) {
      if (!f.used) continue;
      ExportMesh one = mesh;
      one.F = {f};
      alone.emplace_back(one);
    }
  }
  bool Nearest(const TDbl3D& p, double maxDist, SurfaceLocator::Hit& hit, int& triangle) const {
    triangle = -1;
    for (size_t i = 0; i < alone.size(); ++i) {
      SurfaceLocator::Hit h;
      EXPECT_TRUE(alone[i].Nearest(p, std::numeric_limits<double>::infinity(), h));
      if (h.dist <= maxDist && (triangle < 0 || h.dist < hit.dist)) hit = h, triangle = int(i);
    }
    return triangle >= 0;
  }
  std::vector<SurfaceLocator> alone;
};

// Points off and on each surface, searched against the other: the locator's
// answer is the brute force's, bit for bit, at every limit, ties included.
TEST(SurfaceDistanceTest, NearestIsTheBestOfEveryTriangleTriedInTurn) {
  const ExportMesh dense = LumpyBall(16, 24, 0.15, 1), coarse = LumpyBall(3, 5, 0.3, 2), flat = FlatTwice(6),
                   deep = Shrinking(300);
  const struct {
    const ExportMesh& target;
    const ExportMesh& from;
  } pairs[] = {{dense, coarse}, {coarse, dense}, {flat, flat}, {dense, dense}, {deep, coarse}};
  std::mt19937 rng(7);
  int ties = 0, limited = 0;
  for (const auto& pair : pairs) {
    const SurfaceLocator locator(pair.target);
    const BruteForce brute(pair.target);
    std::vector<TDbl3D> points;
    for (const SurfacePoint& s : SampleSurface(pair.from, 0.4)) points.push_back(s.p);
    std::uniform_real_distribution<double> box(-1.3, 7.3);
    for (int k = 0; k < 100; ++k) points.push_back({box(rng), box(rng), box(rng) * 0.3});
    int hint = -1;
    for (const TDbl3D& p : points) {
      SurfaceLocator::Hit want;
      int wantTriangle;
      ASSERT_TRUE(brute.Nearest(p, std::numeric_limits<double>::infinity(), want, wantTriangle));
      for (int t = 0; t < int(brute.alone.size()); ++t) {
        SurfaceLocator::Hit h;
        brute.alone[size_t(t)].Nearest(p, 1e300, h);
        ties += t != wantTriangle && h.dist == want.dist;
      }
      // No limit, the answer's own distance as the limit, and a hair below it.
      const double limits[] = {std::numeric_limits<double>::infinity(), want.dist,
                               std::nextafter(want.dist, 0.0)};
      for (const double limit : limits) {
        SurfaceLocator::Hit got;
        const bool wantFound = brute.Nearest(p, limit, want, wantTriangle);
        // The last answer as the hint, as MeasureDeviation gives it.
        const bool found = locator.Nearest(p, limit, got, hint);
        ASSERT_EQ(found, wantFound) << p.x << " " << p.y << " " << p.z << " limit " << limit;
        limited += !found;
        if (!found) continue;
        hint = got.triangle;
        ASSERT_EQ(got.triangle, wantTriangle) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(got.dist, want.dist);
        EXPECT_EQ(got.t.x, want.t.x);
        EXPECT_EQ(got.t.y, want.t.y);
        EXPECT_EQ(got.dPdu.x, want.dPdu.x);
        EXPECT_EQ(got.dPdv.y, want.dPdv.y);
      }
    }
  }
  // The cases the comparison is about did occur.
  EXPECT_GT(ties, 100);
  EXPECT_GT(limited, 100);
}

// MeasureDeviation searches a corner shared by several triangles once: its
// figures are those of searching every point SampleSurface gives.
TEST(SurfaceDistanceTest, DeviationIsThatOfEveryPointSearched) {
  const ExportMesh high = LumpyBall(16, 24, 0.15, 3), level = LumpyBall(4, 6, 0.3, 4);
  const SurfaceLocator highSurface(high), levelSurface(level);
  const std::vector<SurfacePoint> highPoints = SampleSurface(high, 0.2);
  const double spacing = 0.3;
  double largest = 0, sum = 0;
  size_t n = 0;
  auto add = [&](const SurfaceLocator& to, const SurfacePoint& s) {
    SurfaceLocator::Hit h;
    ASSERT_TRUE(to.Nearest(s.p, std::numeric_limits<double>::infinity(), h));
    largest = std::max(largest, h.dist), sum += h.dist * h.dist, ++n;
  };
  for (const SurfacePoint& s : highPoints) add(levelSurface, s);
  const std::vector<SurfacePoint> levelPoints = SampleSurface(level, spacing);
  for (const SurfacePoint& s : levelPoints) add(highSurface, s);
  ASSERT_GT(levelPoints.size(), 3 * level.F.size());  // corners come again and again
  const Deviation d = MeasureDeviation(highSurface, highPoints, level, spacing);
  EXPECT_EQ(d.hausdorff, largest);
  EXPECT_EQ(d.rms, std::sqrt(sum / double(n)));
}

// The shortcuts a build of many levels takes give the locator's own answers:
// Within agrees with Nearest at the limit, kept answers are those of asking
// again whatever limits come in whatever order, and the largest distance
// comes out the same without the mean and with kept answers.
TEST(SurfaceDistanceTest, ShortcutsGiveTheLocatorsOwnAnswers) {
  const ExportMesh high = LumpyBall(16, 24, 0.15, 5), level = LumpyBall(4, 6, 0.3, 6), flat = FlatTwice(6);
  std::mt19937 rng(11);
  for (const ExportMesh* target : {&high, &flat}) {
    const SurfaceLocator locator(*target);
    NearestMemo memo(locator);
    std::vector<TDbl3D> points;
    for (const SurfacePoint& s : SampleSurface(target == &flat ? flat : level, 0.4)) points.push_back(s.p);
    std::uniform_real_distribution<double> box(-1.3, 7.3);
    for (int k = 0; k < 50; ++k) points.push_back({box(rng), box(rng), box(rng) * 0.3});
    int kept = 0;
    for (int round = 0; round < 3; ++round) {
      for (const TDbl3D& p : points) {
        SurfaceLocator::Hit want;
        ASSERT_TRUE(locator.Nearest(p, std::numeric_limits<double>::infinity(), want));
        const double limits[] = {std::nextafter(want.dist, 0.0), want.dist, want.dist / 2, 2 * want.dist + 1,
                                 std::numeric_limits<double>::infinity()};
        for (int k = 0; k < 5; ++k) {
          // Each round asks in another order: failed limits below, then above.
          const double limit = limits[size_t((k + 2 * round) % 5)];
          int hint = -1;
          EXPECT_EQ(locator.Within(p, limit, hint), want.dist <= limit) << limit;
          SurfaceLocator::Hit got, direct;
          const bool found = memo.Nearest(p, limit, got);
          ASSERT_EQ(found, locator.Nearest(p, limit, direct)) << limit;
          kept += round > 0;
          if (!found) continue;
          EXPECT_EQ(got.triangle, direct.triangle);
          EXPECT_EQ(got.dist, direct.dist);
          EXPECT_EQ(got.t.x, direct.t.x);
          EXPECT_EQ(got.t.y, direct.t.y);
        }
      }
    }
    EXPECT_GT(kept, 0);
  }
  const SurfaceLocator highSurface(high);
  NearestMemo memo(highSurface);
  const std::vector<SurfacePoint> highPoints = SampleSurface(high, 0.2);
  const Deviation full = MeasureDeviation(highSurface, highPoints, level, 0.3);
  for (int pass = 0; pass < 2; ++pass) {
    const Deviation quick =
        MeasureDeviation(memo, highPoints, level, 0.3, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::infinity(), 100, false);
    EXPECT_EQ(quick.hausdorff, full.hausdorff);
    EXPECT_EQ(quick.texture, full.texture);
    EXPECT_EQ(quick.rms, 0.0);
    // A limit at the largest distance passes, one a hair below fails.
    EXPECT_TRUE(
        MeasureDeviation(memo, highPoints, level, 0.3, full.hausdorff, full.texture, 100, false).within);
    EXPECT_FALSE(MeasureDeviation(memo, highPoints, level, 0.3, std::nextafter(full.hausdorff, 0.0),
                                  full.texture, 100, false)
                     .within);
  }
}

}  // namespace
}  // namespace tornex
