#include "export/lightest_levels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "export/download_weight.h"
#include "export/export_driver.h"
#include "export/llsd_asset.h"
#include "export/lod_bounds.h"
#include "export/surface_distance.h"
#include "export/upload_cost.h"
#include "model/sculpt.h"
#include "stitch_shapes.h"

namespace tornex {
namespace {

// Two unit squares (two triangles each), the second lifted by h at one corner:
//   (0,1) +----+ (1,1)        the lifted corner is (1,1, h)
//         | \  |
//   (0,0) +----+ (1,0)
ExportMesh Square(double lift) {
  ExportMesh m;
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    m.V.push_back({true, {xy[k][0], xy[k][1], k == 2 ? lift : 0.0}, 0});
    m.T.push_back({true, {xy[k][0], xy[k][1]}, 0});
  }
  for (const auto& t : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
    MeshTriangle f;
    f.used = true;
    for (int k = 0; k < 3; ++k) f.vertex[k] = f.texCoord[k] = t[size_t(k)];
    m.F.push_back(f);
  }
  return m;
}

TEST(SurfaceDistanceTest, HausdorffBothWaysAndLimits) {
  const ExportMesh flat = Square(0), lifted = Square(0.3);
  const SurfaceLocator flatSurface(flat);
  const Deviation d = MeasureDeviation(flatSurface, SampleSurface(flat, 0.05), lifted, 0.05);
  // The lifted corner is the furthest point: 0.3 above the flat square.
  EXPECT_NEAR(d.hausdorff, 0.3, 1e-12);
  EXPECT_GT(d.rms, 0.0);
  EXPECT_LT(d.rms, 0.3);
  EXPECT_TRUE(d.within);
  EXPECT_FALSE(MeasureDeviation(flatSurface, SampleSurface(flat, 0.05), lifted, 0.05, 0.29).within);
  EXPECT_NEAR(MeasureDeviation(flatSurface, SampleSurface(flat, 0.05), flat, 0.05).hausdorff, 0.0, 1e-12);
  // Nearest from far away still finds the surface.
  SurfaceLocator::Hit h;
  ASSERT_TRUE(flatSurface.Nearest({3, 0.5, 4}, 1e9, h));
  EXPECT_NEAR(h.dist, std::sqrt(4.0 + 16.0), 1e-12);
  EXPECT_NEAR(h.t.x, 1.0, 1e-12);
  EXPECT_FALSE(flatSurface.Nearest({3, 0.5, 4}, 1.0, h));
}

// The lightest levels stay within their budgets (or no further than the
// default export's own level, where that is over it), keep the invariants and weigh no more than the
// default export at the exported size.
TEST(LightestLevelsTest, WithinBudgetLighterThanDefaultAndInvariantsKept) {
  for (StitchType type : {StitchType::Sphere, StitchType::Cylinder, StitchType::Plane}) {
    auto s = testing::TypedShape(0, type);
    Settings def;
    Settings light;
    light.OptimizeMesh = kOptimizeLightest;
    ExportMesh levels[4];
    ASSERT_EQ(BuildExportLevels(*s, Stitching{type}, light, "x", levels), 4);
    ExportMesh usual[4];
    BuildExportLevels(*s, Stitching{type}, def, "x", usual);
    const std::array<double, 4> px = LevelErrorPixels(levels, 4);
    // The default's levels measured against the same high level.
    usual[0] = levels[0];
    const std::array<double, 4> usualPx = LevelErrorPixels(usual, 4);
    const MeshBox box = BoundsOf(levels[0]);
    for (int l = 1; l < 4; ++l) {
      // Over its budget only where the default's own level is, and then no further than it.
      EXPECT_LE(px[size_t(l)], std::max(kErrorBudgetPixels[l - 1], usualPx[size_t(l)]) + 1e-9)
          << int(type) << " level " << l;
      // No more bytes than the default's level, but for those the weight does not charge.
      auto charged = [](const ExportMesh& m) {
        return std::max(float(EncodeAssetLevel(m).Bytes()) - kMeshMetaDataDiscount, kMeshMinimumByteSize);
      };
      EXPECT_LE(charged(levels[l]), charged(usual[l])) << int(type) << " level " << l;
      EXPECT_LE(UsedTriangleCount(levels[l]), UsedTriangleCount(levels[l - 1]));
      const MeshBox b = BoundsOf(levels[l]);
      EXPECT_TRUE(Near(b.mn, box.mn, 1e-12) && Near(b.mx, box.mx, 1e-12)) << int(type) << " level " << l;
    }
    const UploadCost lc = EstimateUploadCost(*s, Stitching{type}, light);
    const UploadCost dc = EstimateUploadCost(*s, Stitching{type}, def);
    EXPECT_TRUE(PassesUploaderChecks(lc));
    EXPECT_LE(lc.weight.download, dc.weight.download) << int(type);
    for (size_t l = 1; l < lc.levels.size(); ++l) EXPECT_GE(lc.levels[l].errorPixels, 0.0);
  }
}

enum class Shape { Cylinder, Ball, Cone, Prism, Bevel, Cushion };

// A shape of the comparison in bench/ on the grid of aspect ratio ar (0 32x32, 1 64x16, 4 16x64).
std::unique_ptr<TSPCtrlState> ShapeSet(Shape shape, int ar) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  CopyCPToDP(*s);
  switch (shape) {
    case Shape::Cylinder:
      break;
    case Shape::Ball:
      LatheBallShape(*s, 0, StitchType::Sphere);
      break;
    case Shape::Cone:
      LatheBallShape(*s, 2, StitchType::Sphere);
      break;
    case Shape::Prism:
      ExtrusionPolygon(*s, 3, true, StitchType::Sphere);
      break;
    case Shape::Bevel:
      LatheBevel(*s, StitchType::Sphere);
      break;
    case Shape::Cushion:
      ExtrusionCushion(*s, StitchType::Sphere);
      break;
  }
  CopyCPToDP(*s);
  return s;
}

// The shapes the comparison in bench/ runs (ball, cone, cylinder, prism and
// bevel on the 32x32, 64x16 and 16x64 grids; the cushion on 32x32): at the
// exported size and at 8 times it the mode never weighs more than the default.
TEST(LightestLevelsTest, NeverHeavierThanTheDefaultOnTheShapeSets) {
  struct Set {
    Shape shape;
    int ar;
  };
  std::vector<Set> sets;
  for (Shape shape : {Shape::Cylinder, Shape::Ball, Shape::Cone, Shape::Prism, Shape::Bevel})
    for (int ar : {0, 1, 4}) sets.push_back({shape, ar});
  sets.push_back({Shape::Cushion, 0});
  for (const Set& set : sets) {
    auto s = ShapeSet(set.shape, set.ar);
    for (const double scale : {1.0, 8.0}) {
      Settings def;
      def.ExportScale = scale;
      Settings light = def;
      light.OptimizeMesh = kOptimizeLightest;
      const UploadCost lc = EstimateUploadCost(*s, Stitching{}, light);
      const UploadCost dc = EstimateUploadCost(*s, Stitching{}, def);
      EXPECT_LE(lc.weight.download, dc.weight.download)
          << "shape " << int(set.shape) << " grid " << set.ar << " at " << scale << "x";
      EXPECT_TRUE(PassesUploaderChecks(lc)) << "shape " << int(set.shape) << " grid " << set.ar;
    }
  }
}

// Shapes with flat sides or straight lines keep only the grid lines at their
// corners: the lowest level fits in the bytes the weight does not charge and
// is no further from the high level than the default's (which the sampled
// grid misses the corners of).
TEST(LightestLevelsTest, CornersKeptInALowestLevelTheWeightDoesNotCharge) {
  for (const Shape shape : {Shape::Prism, Shape::Cone, Shape::Cylinder}) {
    for (const int ar : {0, 1, 4}) {
      auto s = ShapeSet(shape, ar);
      Settings def;
      Settings light;
      light.OptimizeMesh = kOptimizeLightest;
      ExportMesh levels[4], usual[4];
      ASSERT_EQ(BuildExportLevels(*s, Stitching{}, light, "x", levels), 4);
      BuildExportLevels(*s, Stitching{}, def, "x", usual);
      usual[0] = levels[0];
      const std::array<double, 4> px = LevelErrorPixels(levels, 4), usualPx = LevelErrorPixels(usual, 4);
      EXPECT_LE(EncodeAssetLevel(levels[3]).Bytes(), int(kMeshMetaDataDiscount + kMeshMinimumByteSize))
          << "shape " << int(shape) << " grid " << ar;
      EXPECT_LE(px[3], usualPx[3] + 1e-9) << "shape " << int(shape) << " grid " << ar;
    }
  }
}

}  // namespace
}  // namespace tornex
