// The profile editors on a sculpt that is not a sphere: selecting and editing
// keep the open rows and the open side as they are.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "../export/stitch_shapes.h"
#include "editors/bend.h"
#include "editors/extrusion.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

using testing::TypedShape;

int DistinctInRow(const TSPCtrlState& s, int row) {
  std::set<std::tuple<float, float, float>> seen;
  for (int i = 0; i < GridOf(s).GridW; ++i) seen.insert({s.CP[i][row].X, s.CP[i][row].Y, s.CP[i][row].Z});
  return int(seen.size());
}

bool SameGrid(const TSPCtrlState& a, const TSPCtrlState& b) {
  for (int i = 0; i < GridOf(a).GridW; ++i)
    if (std::memcmp(a.CP[i], b.CP[i], sizeof(TVector3f) * size_t(GridOf(a).GridH)) != 0) return false;
  return true;
}

constexpr int kFar = 100000;  // a selection rectangle round every handle

TEST(StitchingEditorsTest, SelectingLeavesAPlaneAlone) {
  const StitchType plane = StitchType::Plane;
  auto s = TypedShape(0, plane);
  const auto before = TypedShape(0, plane);
  const BendColumns cols = ResetBendColumns(GridOf(*s));
  LatheRangeSelect(*s, -kFar, -kFar, kFar, kFar, false, 2, 1, plane);
  EXPECT_TRUE(SameGrid(*s, *before));
  LathePick(*s, 0, 0, false, 2, 3, 1, plane);
  LatheSelectAll(*s, 1, plane);
  ExtrusionRangeSelect(*s, -kFar, -kFar, kFar, kFar, false, 2, 1, plane);
  ExtrusionPick(*s, 0, 0, true, 2, 3, 1, plane);
  ExtrusionSelectAll(*s, 1, plane);
  BendRangeSelect(*s, cols, -kFar, -kFar, kFar, kFar, false, 2, 1, plane);
  BendPick(*s, cols, 0, 0, true, 2, 3, 1, plane);
  BendSelectAll(*s, cols, 1, plane);
  EXPECT_TRUE(SameGrid(*s, *before));
  // The same selection in a sphere document pinches the end rows: what the type prevents.
  LatheSelectAll(*s, 1, StitchType::Sphere);
  EXPECT_EQ(DistinctInRow(*s, 0), 1);
}

TEST(StitchingEditorsTest, ProfileEditsKeepAPlanesRowsOpen) {
  const StitchType plane = StitchType::Plane;
  const int last = GridOf(*TypedShape(0, plane)).GridH - 1;
  struct Edit {
    const char* name;
    void (*run)(TSPCtrlState&);
  };
  const Edit kEdits[] = {
      {"lathe drag",
       [](TSPCtrlState& s) {
         LatheSelectAll(s, 1, StitchType::Plane);
         LatheDrag(s, 4, -3, 0, 1, StitchType::Plane);
       }},
      {"lathe align",
       [](TSPCtrlState& s) {
         LatheSelectAll(s, 1, StitchType::Plane);
         LatheAlign(s, false, StitchType::Plane);
       }},
      {"extrusion rotate",
       [](TSPCtrlState& s) {
         ExtrusionSelectAll(s, 1, StitchType::Plane);
         ExtrusionRotate(s, 30, StitchType::Plane);
       }},
      {"twist", [](TSPCtrlState& s) { TwistRows(s, 0, GridOf(s).GridH - 1, 90, StitchType::Plane); }},
      {"flip", [](TSPCtrlState& s) { LatheFlip(s, StitchType::Plane); }},
      {"bend drag",
       [](TSPCtrlState& s) {
         const BendColumns cols = ResetBendColumns(GridOf(s));
         BendSelectAll(s, cols, 1, StitchType::Plane);
         BendDrag(s, cols, 5, 2, 0, 1, StitchType::Plane);
       }},
  };
  for (const Edit& e : kEdits) {
    auto s = TypedShape(0, plane);
    e.run(*s);
    EXPECT_GT(DistinctInRow(*s, 0), 1) << e.name;
    EXPECT_GT(DistinctInRow(*s, last), 1) << e.name;
  }
}

// Off the sphere the last row is a ring, and a twist turns all of it.
TEST(StitchingEditorsTest, TwistTurnsAnOpenLastRowWhole) {
  auto s = TypedShape(0, StitchType::Cylinder);
  const auto before = TypedShape(0, StitchType::Cylinder);
  const int last = GridOf(*s).GridH - 1;
  TwistRows(*s, 0, last, 90, StitchType::Cylinder);
  for (int i : {0, 9, 20}) {
    const TVector3f &a = before->CP[i][last], &b = s->CP[i][last];
    // Turned about Z: the radius and height stay, the point moves.
    EXPECT_NEAR(a.X * a.X + a.Y * a.Y, b.X * b.X + b.Y * b.Y, 1e-5) << i;
    EXPECT_FLOAT_EQ(a.Z, b.Z);
    EXPECT_GT(std::abs(a.X - b.X) + std::abs(a.Y - b.Y), 0.1) << i;
  }
  EXPECT_EQ(s->CP[32][last].X, s->CP[0][last].X);  // the seam still joined
}

// Off the sphere the end rows are rings: an edit that moves every profile point
// carries them along like any other row, and a plane's last column, joined to
// nothing, moves with its ring.
TEST(StitchingEditorsTest, EndRowsAndAPlanesLastColumnFollowEveryEdit) {
  for (StitchType type : {StitchType::Cylinder, StitchType::Plane, StitchType::Torus}) {
    auto s = TypedShape(0, type);
    const GridSize g = GridOf(*s);
    const int last = g.GridH - 1, N = g.GridW - 1;
    const int rows[] = {0, last / 2, last};
    SCOPED_TRACE(int(type));

    // Lathe: a wider radius scales each ring about the axis by its own factor.
    LatheSelectAll(*s, 1, type);
    LatheDrag(*s, 12, 0, 0, 1, type);
    for (int j : rows) {
      if (type == StitchType::Torus && j == last) continue;  // joined to row 0
      const double k = s->CP[1][j].X / s->DP[1][j].X;
      EXPECT_GT(k, 1.01) << "row " << j;
      for (int i : {0, 7, N - 1, N}) {
        EXPECT_NEAR(s->CP[i][j].X, s->DP[i][j].X * k, 1e-5) << "lathe row " << j << " column " << i;
        EXPECT_NEAR(s->CP[i][j].Y, s->DP[i][j].Y * k, 1e-5) << "lathe row " << j << " column " << i;
      }
    }

    // Bend: the curves move sideways, and each whole ring moves with them.
    s = TypedShape(0, type);
    const BendColumns cols = ResetBendColumns(g);
    BendSelectAll(*s, cols, 1, type);
    BendDrag(*s, cols, 8, 0, 0, 1, type);
    for (int j : rows) {
      const double dx = s->CP[cols.A][j].X - s->DP[cols.A][j].X;
      EXPECT_LT(dx, -0.05) << "row " << j;
      for (int i : {0, 7, N - 1, N})
        EXPECT_NEAR(s->CP[i][j].X - s->DP[i][j].X, dx, 1e-5) << "bend row " << j << " column " << i;
    }

    // Extrusion: a moved point of the end row stays where it was moved, off the axis.
    s = TypedShape(0, type);
    ExtrusionSelectAll(*s, 1, type);
    ExtrusionDrag(*s, 10, 0, 0, kSymmetryNone, type);
    EXPECT_NEAR(s->CP[0][0].X, s->DP[0][0].X - 10 / 127.0, 1e-5);
    EXPECT_FLOAT_EQ(s->CP[0][0].Y, s->DP[0][0].Y);
  }
}

TEST(StitchingEditorsTest, PresetsKeepTheTypesEndsAndCloseAPlanesRing) {
  const StitchType cyl = StitchType::Cylinder;
  const int last = GridOf(*TypedShape(0, cyl)).GridH - 1, mid = last / 2;
  // Presets that do not make the ends points leave a tube's end rings open.
  const struct {
    const char* name;
    void (*run)(TSPCtrlState&);
  } kOpen[] = {
      {"bevel", [](TSPCtrlState& s) { LatheBevel(s, StitchType::Cylinder); }},
      {"extrusion polygon", [](TSPCtrlState& s) { ExtrusionPolygon(s, 5, true, StitchType::Cylinder); }},
      {"bend polygon",
       [](TSPCtrlState& s) { BendPolygon(s, ResetBendColumns(GridOf(s)), 6, false, StitchType::Cylinder); }},
  };
  for (const auto& c : kOpen) {
    auto s = TypedShape(0, cyl);
    c.run(*s);
    EXPECT_EQ(DistinctInRow(*s, 0), 32) << c.name;
    EXPECT_EQ(DistinctInRow(*s, last), 32) << c.name;
    EXPECT_EQ(s->CP[32][mid].X, s->CP[0][mid].X) << c.name;  // the seam still joined
  }
  // A bend polygon makes the end rings polygons like the rest: six corners
  // on the ring's circle, the same shape as the middle row's.
  auto bent = TypedShape(0, cyl);
  BendPolygon(*bent, ResetBendColumns(GridOf(*bent)), 6, false, cyl);
  for (int j : {0, last}) {
    const double r0 = std::hypot(bent->CP[0][j].X, bent->CP[0][j].Y);
    const double rm = std::hypot(bent->CP[0][mid].X, bent->CP[0][mid].Y);
    for (int i = 0; i < 32; ++i)
      EXPECT_NEAR(std::hypot(bent->CP[i][j].X, bent->CP[i][j].Y) / r0,
                  std::hypot(bent->CP[i][mid].X, bent->CP[i][mid].Y) / rm, 1e-4)
          << "row " << j << " column " << i;
  }

  // On a plane nothing joins the last column: the polygon closes its section rings itself.
  auto plane = TypedShape(0, StitchType::Plane);
  ExtrusionPolygon(*plane, 4, true, StitchType::Plane);
  for (int j = 1; j <= GridOf(*plane).CapRows; ++j) {
    EXPECT_FLOAT_EQ(plane->CP[32][j].X, plane->CP[0][j].X) << j;
    EXPECT_FLOAT_EQ(plane->CP[32][j].Y, plane->CP[0][j].Y) << j;
  }
  ExtrusionOptimize(*plane, StitchType::Plane);
  for (int j = 0; j <= GridOf(*plane).CapRows; ++j)
    EXPECT_FLOAT_EQ(plane->CP[32][j].X, plane->CP[0][j].X) << j;

  // The pillow ends in points on any type, and is the sphere's pillow elsewhere.
  auto pillow = TypedShape(0, StitchType::Plane);
  auto sphere = TypedShape(0, StitchType::Plane);
  ExtrusionCushion(*pillow, StitchType::Plane);
  ExtrusionCushion(*sphere, StitchType::Sphere);
  EXPECT_EQ(DistinctInRow(*pillow, 0), 1);
  EXPECT_EQ(DistinctInRow(*pillow, 32), 1);
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j <= 32; ++j) {
      EXPECT_EQ(pillow->CP[i][j].X, sphere->CP[i][j].X) << i << "," << j;
      EXPECT_EQ(pillow->CP[i][j].Z, sphere->CP[i][j].Z) << i << "," << j;
    }
}

}  // namespace
}  // namespace tornex
