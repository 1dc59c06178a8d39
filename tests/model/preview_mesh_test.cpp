#include "model/preview_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/sculpt.h"

namespace tornex {
namespace {

TEST(PreviewMeshTest, CountsPerLevelOfDetail) {
  struct Case {
    int ar, step, vertices, triangles;
  };
  const Case cases[] = {
      {0, 1, 1089, 2048},  {0, 2, 289, 512},   {0, 4, 81, 128},
      {3, 4, 65 * 2, 128}, {6, 1, 1285, 2048}, {6, 4, 2 * 65, 128},
  };
  auto s = NewSculptState();
  PreviewMesh mesh;
  for (const Case& c : cases) {
    InitSculpt(*s, c.ar);
    BuildPreviewMesh(*s, Stitching{}, c.step, mesh);
    EXPECT_EQ(mesh.VertexCount(), c.vertices) << c.ar << "/" << c.step;
    EXPECT_EQ(mesh.TriangleCount(), c.triangles) << c.ar << "/" << c.step;
    EXPECT_EQ(mesh.TexCoords.size(), size_t(c.vertices) * 2);
    EXPECT_EQ(mesh.Normals.size(), size_t(c.vertices) * 3);
  }
}

TEST(PreviewMeshTest, VerticesTexCoordsAndTriangleOrder) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  s->CP[1][0] = {0.5f, 0.25f, 0.75f};  // a point becomes (-x, y, -z)
  PreviewMesh mesh;
  BuildPreviewMesh(*s, Stitching{}, 1, mesh);
  EXPECT_EQ(mesh.Vertices[3], -0.5f);
  EXPECT_EQ(mesh.Vertices[4], 0.25f);
  EXPECT_EQ(mesh.Vertices[5], -0.75f);
  EXPECT_EQ(mesh.TexCoords[0], 1.0f);  // grid point (0, 0)
  EXPECT_EQ(mesh.TexCoords[1], 1.0f);
  const size_t last = size_t(mesh.VertexCount() - 1) * 2;  // grid point (32, 32)
  EXPECT_EQ(mesh.TexCoords[last], 0.0f);
  EXPECT_EQ(mesh.TexCoords[last + 1], 0.0f);
  EXPECT_EQ(mesh.TexCoords[2], 31.0f / 32.0f);
  // The first cell: a = 0, b = 1, c = 33, d = 34 gives (a, d, c) and (a, b, d).
  const uint32_t first[6] = {0, 34, 33, 0, 1, 34};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(mesh.Indices[size_t(k)], first[k]);

  // At step 2 vertex (u, v) is grid point (2u, 2v).
  BuildPreviewMesh(*s, Stitching{}, 2, mesh);
  const int nu = 17;
  const size_t k = size_t(3 * nu + 5) * 3;
  EXPECT_EQ(mesh.Vertices[k], -s->CP[10][6].X);
  EXPECT_EQ(mesh.Vertices[k + 2], -s->CP[10][6].Z);
}

TEST(PreviewMeshTest, NormalsAreUnitAndPointOutwardOnTheWall) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  PreviewMesh mesh;
  BuildPreviewMesh(*s, Stitching{}, 1, mesh);
  // Pole vertices at the seam touch only collapsed faces; every vertex off the
  // pole rows has a unit normal.
  for (int v = 33; v < mesh.VertexCount() - 33; ++v) {
    const float* n = &mesh.Normals[size_t(v) * 3];
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    EXPECT_NEAR(len, 1.0f, 1e-5) << v;
  }
  // A wall vertex: its normal is parallel to its radial direction (either way
  // round, as the triangle winding decides), with no vertical part.
  const int v = 16 * 33 + 8;
  const float* n = &mesh.Normals[size_t(v) * 3];
  const float* p = &mesh.Vertices[size_t(v) * 3];
  const float r = std::hypot(p[0], p[1]);
  EXPECT_NEAR(std::fabs(n[0] * p[0] / r + n[1] * p[1] / r), 1.0f, 1e-4);
  EXPECT_NEAR(n[2], 0.0f, 1e-4);
}

TEST(PreviewMeshTest, RefreshCopiesCPIntoDP) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  s->CP[4][4].X = 0.125f;
  PreviewMesh mesh;
  RefreshPreview(*s, Stitching{}, 1, mesh);
  EXPECT_EQ(s->DP[4][4].X, 0.125f);
}

}  // namespace
}  // namespace tornex
