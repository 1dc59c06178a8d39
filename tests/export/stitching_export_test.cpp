// Export meshes of every stitching type: open edges where the type leaves
// them open, welds where it joins them, mirror and invert as the viewer
// builds the prim, and flat-cell merging on open rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "boundary_edges.h"
#include "export/export_driver.h"
#include "export/export_mesh.h"
#include "model/sculpt.h"
#include "stitch_shapes.h"

namespace tornex {
namespace {

using testing::BoundaryEdges;
using testing::TypedShape;

constexpr StitchType kTypes[] = {StitchType::Sphere, StitchType::Torus, StitchType::Plane,
                                 StitchType::Cylinder};

int ExpectedOpenEdges(StitchType type, int nx, int ny) {
  switch (type) {
    case StitchType::Plane:
      return 2 * (nx - 1) + 2 * (ny - 1);  // one loop round the sheet
    case StitchType::Cylinder:
      return 2 * (nx - 1);  // the two end rings
    default:
      return 0;
  }
}

int UsedFaces(const ExportMesh& m) {
  int n = 0;
  for (const MeshTriangle& f : m.F) n += f.used;
  return n;
}

TEST(StitchingExportTest, EveryLevelIsOpenWhereTheTypeLeavesItOpen) {
  for (StitchType type : kTypes)
    for (int ar = 0; ar < kAspectRatioCount; ++ar) {
      auto s = TypedShape(ar, type);
      const GridSize g = GridOf(*s);
      LodGrid grid;
      for (int level = 0; level < 4; ++level) {
        ExportMesh mesh;
        BuildExportMesh(*s, Stitching{type}, Settings{}, grid, level, mesh);
        const LodSize n = LodGridSize(level, g.GridW, g.GridH);
        EXPECT_EQ(BoundaryEdges(mesh), ExpectedOpenEdges(type, n.nx, n.ny))
            << StitchTypeName(type) << " " << AspectRatioName(ar) << " level " << level;
        // No triangle is lost away from the sphere's pole fans.
        if (type != StitchType::Sphere) {
          EXPECT_EQ(UsedFaces(mesh), 2 * (n.nx - 1) * (n.ny - 1));
        }
      }
    }
}

// Six times the enclosed volume, signed by the winding.
double SignedVolume6(const ExportMesh& m) {
  double v = 0;
  for (const MeshTriangle& f : m.F) {
    if (!f.used) continue;
    const TDbl3D& a = m.V[size_t(f.vertex[0])].v;
    const TDbl3D& b = m.V[size_t(f.vertex[1])].v;
    const TDbl3D& c = m.V[size_t(f.vertex[2])].v;
    v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
  }
  return v;
}

std::vector<std::array<double, 3>> Points(const ExportMesh& m, double ySign) {
  std::vector<std::array<double, 3>> p;
  for (const MeshVertex& r : m.V)
    if (r.used) p.push_back({r.v.x, ySign * r.v.y, r.v.z});
  std::sort(p.begin(), p.end());
  return p;
}

TEST(StitchingExportTest, MirrorAndInvertActAsInTheViewer) {
  for (StitchType type : {StitchType::Sphere, StitchType::Torus}) {
    auto s = TypedShape(0, type);
    LodGrid grid;
    ExportMesh plain, mirror, invert, both;
    BuildExportMesh(*s, Stitching{type}, Settings{}, grid, 0, plain);
    BuildExportMesh(*s, Stitching{type, true, false}, Settings{}, grid, 0, mirror);
    BuildExportMesh(*s, Stitching{type, false, true}, Settings{}, grid, 0, invert);
    BuildExportMesh(*s, Stitching{type, true, true}, Settings{}, grid, 0, both);
    const double v = SignedVolume6(plain);
    ASSERT_GT(std::abs(v), 0.1) << StitchTypeName(type);
    // Invert alone turns the surface inside out; mirror reflects it and keeps it outward.
    EXPECT_NEAR(SignedVolume6(invert), -v, 1e-9);
    EXPECT_NEAR(SignedVolume6(mirror), v, 1e-9);
    EXPECT_NEAR(SignedVolume6(both), -v, 1e-9);
    for (const ExportMesh* m : {&mirror, &invert, &both}) EXPECT_EQ(BoundaryEdges(*m), 0);
    // Mirror negates Y: the mirrored points are the plain ones reflected.
    EXPECT_EQ(Points(mirror, -1), Points(plain, 1));
    EXPECT_EQ(Points(invert, 1), Points(plain, 1));
  }
}

// A flat, evenly spaced sheet merges into one cell once no pole rows hold it back.
TEST(StitchingExportTest, FlatCellsMergeOnOpenRows) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  const GridSize g = GridOf(*s);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) s->CP[i][j] = {float(i) / 16 - 1, float(j) / 16 - 1, 0};
  for (int mode : {1, 2}) {
    Settings st;
    st.OptimizeMesh = mode;
    LodGrid grid;
    for (int level = 0; level < 4; ++level) {
      ExportMesh mesh;
      BuildExportMesh(*s, Stitching{StitchType::Plane}, st, grid, level, mesh);
      EXPECT_EQ(UsedFaces(mesh), 2) << "mode " << mode << " level " << level;
      EXPECT_EQ(BoundaryEdges(mesh), 4);
    }
  }
}

}  // namespace
}  // namespace tornex
