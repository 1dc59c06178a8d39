#pragma once
// How far one triangle surface lies from another: points spread over each
// surface, and for each point the nearest point of the other surface (and the
// texture coordinate there), found through a tree of bounding boxes.
//
// SurfaceLocator: each node of the tree holds its two children's boxes; the
// splits fall where the children's surface areas times their triangles sum
// to the least, over 12 bins along the longest side (about n log n to build).
// A query tries the hint first, then goes down the nearer child of each node
// and keeps the farther for later, passing over every box that lies beyond
// the best distance found so far, so each triangle is tried at most once and
// empty space costs nothing. On the shape sets a query visits 7 to 17 nodes
// and tries 6 to 12 triangles, on the surface or a tenth of the diagonal off
// it (a uniform grid tried 16 to 116, a triangle once for every cell it
// overlaps). The answer does not depend on the order of the visit: the
// nearest triangle, the lowest number among equals.

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "export/export_types.h"

namespace tornex {

// A point on a surface with the texture coordinate there.
struct SurfacePoint {
  TDbl3D p;
  TDbl2D t;
};

// The corners of every used triangle and points on a barycentric lattice
// inside it, no further apart than about spacing (at least the corners).
std::vector<SurfacePoint> SampleSurface(const ExportMesh& mesh, double spacing);

// Total area of the used triangles.
double SurfaceArea(const ExportMesh& mesh);

class SurfaceLocator {
 public:
  explicit SurfaceLocator(const ExportMesh& mesh);
  struct Hit {
    double dist = 0;
    TDbl2D t;           // the texture coordinate there
    TDbl3D dPdu, dPdv;  // how the surface moves with the texture coordinate there
    // On a triangle at a texture pole: a vertex whose triangles give it
    // different texture coordinates (other than 0 against 1 across a seam).
    bool atPole = false;
    int triangle = -1;  // the triangle's number among the used ones
  };
  // The point of the surface nearest to p, when one lies within maxDist.
  // Among triangles at the same distance the lowest number wins. hint, a
  // triangle number (a nearby query's answer), is tried first: the answer is
  // the same, it is only found sooner.
  bool Nearest(const TDbl3D& p, double maxDist, Hit& hit, int hint = -1) const;
  // Whether some point of the surface lies within dist of p (as Nearest
  // measures it); hint as for Nearest, set to the triangle found.
  bool Within(const TDbl3D& p, double dist, int& hint) const;
  bool empty() const { return corners_.empty(); }
  // Surface length per unit of texture coordinate over the whole surface:
  // the square root of its area over the area it covers in the texture.
  double TextureScale() const { return textureScale_; }

 private:
  // A triangle's corners, what every visit reads.
  struct Corners {
    TDbl3D a, b, c;
  };
  // What only the answer reads.
  struct Shade {
    TDbl2D ta, tb, tc;
    TDbl3D dPdu, dPdv;
    bool atPole = false;
    int index = 0;  // the triangle's number among the used ones: ties go to the lowest
  };
  struct Box {
    TDbl3D lo, hi;
  };
  // A node of the tree of boxes: its two children's boxes and codes. A code
  // of 0 or more is a node's number; ~(first * (kLeafSize + 1) + count) is a
  // leaf of count triangles from first in corners_ and shade_.
  struct Node {
    Box box[2];
    int child[2] = {0, 0};
  };
  static constexpr int kLeafSize = 4;
  // Levels of the tree: below kMaxDepth / 2 the splits go at the median, so
  // up to 2^31 triangles fit.
  static constexpr int kMaxDepth = 64;
  double textureScale_ = 0;
  double slack_ = 0;
  std::vector<Corners> corners_;  // leaf by leaf
  std::vector<Shade> shade_;
  std::vector<int> place_;  // per triangle number: its place in corners_
  std::vector<Node> nodes_;
  int root_ = 0;  // the code of the whole tree
  Box rootBox_;
};

// A locator's Nearest answers kept by the exact point asked about: levels
// built from the same grid share most of their corners. The answers are
// those of the locator.
class NearestMemo {
 public:
  explicit NearestMemo(const SurfaceLocator& surface) : surface_(surface) {}
  const SurfaceLocator& Surface() const { return surface_; }
  bool Nearest(const TDbl3D& p, double maxDist, SurfaceLocator::Hit& hit, int hint = -1);

 private:
  using Key = std::array<uint64_t, 3>;  // the point's bits
  struct Entry {
    bool found = false;  // hit is the nearest point; else none lies within limit
    double limit = 0;
    SurfaceLocator::Hit hit;
  };
  // Open addressing on the key's hash, probing on: a slot holds its key and
  // the number of its entry plus one (0: free). Kept under half full.
  struct Slot {
    Key key;
    uint32_t entry = 0;
  };
  static size_t Hash(const Key& k);
  const SurfaceLocator& surface_;
  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
};

// The deviation of a level from the high level, both ways.
struct Deviation {
  double hausdorff = 0;  // largest distance, either way
  double rms = 0;        // root mean square over all points of both sides
  // The largest shift of the texture on the level's surface, as a share of
  // the texture at its mean scale on the high level.
  double texture = 0;
  bool within = true;  // no distance above distLimit and no shift above textureLimit
};

// Distances from the level's points (spread at spacing) to the high surface,
// and from highPoints to the level's surface. Texture shifts are measured on
// the level's points: the coordinate the level shows there against the one
// the high level shows at the nearest point, across the seams (a shift of
// 0.98 is one of 0.02), taken onto the surface there (so a shift where the
// texture is squeezed counts for little) and back to texture units at the
// mean scale; the triangles at texture poles are left out. Stops at the first point beyond a limit (within is
// then false and the figures are partial). The first leadPoints of
// highPoints (say the high level's vertices) are tried first, then the
// level's corners, then the rest: a level that fails at all mostly fails
// there. Without rms (left 0), highPoints no further from the level than
// the largest distance found so far are not searched to their nearest point.
Deviation MeasureDeviation(const SurfaceLocator& high, const std::vector<SurfacePoint>& highPoints,
                           const ExportMesh& level, double spacing,
                           double distLimit = std::numeric_limits<double>::infinity(),
                           double textureLimit = std::numeric_limits<double>::infinity(),
                           size_t leadPoints = 0, bool rms = true);
// The same, the high level's answers kept in high.
Deviation MeasureDeviation(NearestMemo& high, const std::vector<SurfacePoint>& highPoints,
                           const ExportMesh& level, double spacing,
                           double distLimit = std::numeric_limits<double>::infinity(),
                           double textureLimit = std::numeric_limits<double>::infinity(),
                           size_t leadPoints = 0, bool rms = true);

}  // namespace tornex
