#include "export/export_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "export/flat_merge.h"
#include "model/preview_mesh.h"
#include "model/sculpt.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

using testing::Cylinder;

int UsedV(const ExportMesh& m) {
  int n = 0;
  for (const auto& r : m.V) n += r.used;
  return n;
}
int UsedF(const ExportMesh& m) {
  int n = 0;
  for (const auto& r : m.F) n += r.used;
  return n;
}
int UsedT(const ExportMesh& m) {
  int n = 0;
  for (const auto& r : m.T) n += r.used;
  return n;
}

TEST(LodGridSizeTest, LevelsOfTheNamedGrids) {
  struct Row {
    int w, h;
    LodSize levels[4];
  };
  const Row rows[] = {
      {33, 33, {{33, 33}, {17, 17}, {9, 9}, {5, 5}}}, {257, 5, {{257, 5}, {65, 5}, {17, 5}, {5, 5}}},
      {5, 257, {{5, 257}, {5, 65}, {5, 17}, {5, 5}}}, {65, 17, {{65, 17}, {33, 9}, {17, 5}, {5, 5}}},
      {9, 129, {{9, 129}, {5, 65}, {5, 17}, {5, 5}}},
  };
  for (const Row& r : rows) {
    for (int level = 0; level < 4; ++level) {
      const LodSize s = LodGridSize(level, r.w, r.h);
      EXPECT_EQ(s, r.levels[level]) << r.w << "x" << r.h << " level " << level;
      // Every level keeps 1024 / 4^level quads.
      EXPECT_EQ((s.nx - 1) * (s.ny - 1), 1024 >> (2 * level));
    }
  }
}

TEST(SampleLodGridTest, TakesEveryStepPointWidenedToDouble) {
  auto s = Cylinder(0);
  s->CP[4][8] = {0.1f, -0.2f, 0.3f};
  LodGrid grid;
  SampleLodGrid(*s, Stitching{}, grid, 2);  // 9 x 9: every 4th point
  ASSERT_EQ(grid.nx, 9);
  ASSERT_EQ(grid.ny, 9);
  EXPECT_EQ(grid.p(1, 2).x, double(0.1f));
  EXPECT_EQ(grid.p(1, 2).y, double(-0.2f));
  EXPECT_EQ(grid.p(8, 8).z, double(s->CP[32][32].Z));
}

TEST(BuildExportMeshTest, CylinderCountsPerLevel) {
  auto s = Cylinder(0);
  Settings st;
  LodGrid grid;
  ExportMesh m;
  // (n x n points): n*n - 2(n-1) pole points - (n-2) seam points; 2(n-1)^2 - 2(n-1) triangles.
  const int sizes[4] = {33, 17, 9, 5};
  for (int level = 0; level < 4; ++level) {
    const int n = sizes[level];
    BuildExportMesh(*s, Stitching{}, st, grid, level, m);
    EXPECT_EQ(UsedV(m), n * n - 2 * (n - 1) - (n - 2)) << level;
    EXPECT_EQ(UsedF(m), 2 * (n - 1) * (n - 1) - 2 * (n - 1)) << level;
    EXPECT_EQ(int(m.N.size()), 3 * UsedF(m)) << "one normal record per corner";
  }
  BuildExportMesh(*s, Stitching{}, st, grid, 0, m);
  EXPECT_EQ(UsedV(m), 994);
  EXPECT_EQ(UsedF(m), 1984);
}

TEST(BuildExportMeshTest, SeamCornersUseFirstColumnVertexAndLastColumnTexCoord) {
  auto s = Cylinder(0);
  LodGrid grid;
  ExportMesh m;
  BuildExportMesh(*s, Stitching{}, Settings{}, grid, 0, m);
  const int nx = 33;
  // Cell (31, 5): its triangles' corners at column 32 moved onto column 0.
  const MeshTriangle& f = m.F[2 * (32 * 5 + 31)];
  ASSERT_TRUE(f.used);
  EXPECT_EQ(f.vertex[1], 0 + 5 * nx);
  EXPECT_EQ(f.texCoord[1], 32 + 5 * nx);
  EXPECT_EQ(m.T[size_t(f.texCoord[1])].t.x, 0.0);  // the preview's u of the last column
  EXPECT_FALSE(m.V[32 + 5 * nx].used);
  EXPECT_TRUE(m.T[32 + 5 * nx].used);
  // Every used triangle points at used records only.
  for (const MeshTriangle& t : m.F) {
    if (!t.used) continue;
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(m.V[size_t(t.vertex[k])].used);
      EXPECT_TRUE(m.T[size_t(t.texCoord[k])].used);
      EXPECT_TRUE(m.N[size_t(t.normal[k])].used);
    }
  }
}

// The texture lands where the preview puts it: grid point (i, j) gets the
// preview's ((W-1-i)/(W-1), (H-1-j)/(H-1)) on every level, e.g. on 32x32
// point (8, 1) gets (0.75, 0.96875) where it used to get (0.25, 0.03125).
TEST(BuildExportMeshTest, TextureCoordinatesAreThePreviewsOnEveryLevel) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    auto s = NewSculptState();
    InitSculpt(*s, ar);
    const GridSize g = GridOf(*s);
    PreviewMesh preview;
    BuildPreviewMesh(*s, Stitching{}, 1, preview);
    LodGrid grid;
    ExportMesh m;
    for (int level = 0; level <= 3; ++level) {
      BuildExportMesh(*s, Stitching{}, Settings{}, grid, level, m);
      const int step = (g.GridW - 1) / (grid.nx - 1), stepY = (g.GridH - 1) / (grid.ny - 1);
      for (int y = 0; y < grid.ny; ++y)
        for (int x = 0; x < grid.nx; ++x) {
          const MeshTexCoord& t = m.T[size_t(x + y * grid.nx)];
          const size_t p = size_t(x * step + y * stepY * g.GridW);
          EXPECT_EQ(t.t.x, double(preview.TexCoords[2 * p])) << ar << " " << level << " " << x << " " << y;
          EXPECT_EQ(t.t.y, double(preview.TexCoords[2 * p + 1]))
              << ar << " " << level << " " << x << " " << y;
        }
    }
  }
  auto s32 = NewSculptState();  // texture coordinates do not depend on the shape
  InitSculpt(*s32, 0);
  LodGrid grid;
  ExportMesh m;
  BuildExportMesh(*s32, Stitching{}, Settings{}, grid, 0, m);
  EXPECT_EQ(m.T[8 + 1 * 33].t.x, 0.75);
  EXPECT_EQ(m.T[8 + 1 * 33].t.y, 0.96875);
}

TEST(BuildExportMeshTest, PoleRowWeldsOntoItsFirstPointEvenWhenOpen) {
  auto s = Cylinder(0);
  // Open the bottom: row 0 becomes a ring of half the next row's radius.
  for (int i = 0; i < 33; ++i) s->CP[i][0] = {s->CP[i][1].X / 2, s->CP[i][1].Y / 2, s->CP[i][0].Z};
  LodGrid grid;
  ExportMesh m;
  BuildExportMesh(*s, Stitching{}, Settings{}, grid, 0, m);
  for (int k = 1; k < 33; ++k) EXPECT_FALSE(m.V[size_t(k)].used) << k;
  ASSERT_TRUE(m.V[0].used);
  EXPECT_EQ(m.V[0].v.x, double(s->CP[0][0].X));
  EXPECT_EQ(m.V[0].v.y, 0.0);  // the rim's first point, not its centre
  // The rim's first triangles collapse onto vertex 0 like a closed pole's do.
  int atPole = 0;
  for (const MeshTriangle& f : m.F)
    if (f.used && (f.vertex[0] == 0 || f.vertex[1] == 0 || f.vertex[2] == 0)) ++atPole;
  EXPECT_EQ(atPole, 32);
  EXPECT_EQ(UsedV(m), 994);
  EXPECT_EQ(UsedF(m), 1984);
}

// Degenerate cells and collapsed edges, one cell (2 x 2 points) per case:
//   D(0,1) --- C(1,1)
//   A(0,0) --- B(1,0)
TEST(CellFlagsTest, DegenerateCellsAndCollapsedEdges) {
  const TDbl3D a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
  struct Case {
    const char* what;
    TDbl3D A, B, C, D;
    bool used, firstTriangle, secondTriangle;
  } cases[] = {
      {"quad", a, b, c, d, true, true, true},
      {"bottom edge collapsed: (A, B, C) goes", a, {0, 0, 0.000009}, c, d, true, false, true},
      {"top edge collapsed: (C, D, A) goes", a, b, c, {1, 1, 0}, true, true, false},
      {"both side edges collapsed", a, b, b, a, false, false, false},
      {"bottom and top collapsed", a, a, d, d, false, false, false},
      {"all four coincide", a, a, a, a, false, false, false},
      {"diagonal A-C collapsed", a, b, a, d, true, false, false},
      {"just apart (1.1e-5)", a, {0.000011, 0, 0}, c, d, true, true, true},
  };
  for (const Case& k : cases) {
    LodGrid g;
    g.Resize(2, 2);
    g.p(0, 0) = k.A, g.p(1, 0) = k.B, g.p(1, 1) = k.C, g.p(0, 1) = k.D;
    LodCells cells;
    InitCells(g, cells);
    FlagDegenerateCells(g, cells);
    FlagTriangles(g, cells);
    const LodCell& r = cells.at(0, 0);
    EXPECT_EQ(r.used, k.used) << k.what;
    EXPECT_EQ(r.firstTriangle, k.firstTriangle) << k.what;
    EXPECT_EQ(r.secondTriangle, k.secondTriangle) << k.what;
  }
}

// Four triangles around vertex 0 with axis-aligned normals, so the cosines are exact:
//   A (0,1,2): +z    B (0,2,1): -z    C (0,1,3): -y    D (0,4,2): +z (same as A)
ExportMesh Fan() {
  ExportMesh m;
  const TDbl3D pos[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 0}};
  for (const TDbl3D& p : pos) m.V.push_back({true, p, 0});
  for (int i = 0; i < 5; ++i) m.T.push_back({true, {}, 0});
  const int tri[4][3] = {{0, 1, 2}, {0, 2, 1}, {0, 1, 3}, {0, 4, 2}};
  for (const auto& t : tri) {
    MeshTriangle f;
    std::memcpy(f.vertex, t, sizeof f.vertex);
    SetupFace(m.V, f);
    m.F.push_back(f);
  }
  return m;
}

TEST(BuildCornerNormalsTest, HardAngleRule) {
  const double r = 1 / std::sqrt(2.0);
  struct Case {
    double angle;
    TDbl3D atVertex0[4];  // the normal of vertex 0's corner in A, B, C, D
  } cases[] = {
      // 180: everything joins, including B against A at exactly cos = -1 (the test is >=).
      {180, {{0, -r, r}, {0, -r, r}, {0, -r, r}, {0, -r, r}}},
      // 0: only the exactly parallel A and D join (cos = 1 >= 1).
      {0, {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}}},
      // 90: cos(90 deg) is a hair above 0, so the perpendicular C stays apart.
      {90, {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}}},
  };
  for (const Case& c : cases) {
    ExportMesh m = Fan();
    BuildCornerNormals(m, c.angle);
    ASSERT_EQ(m.N.size(), 12u);
    for (int t = 0; t < 4; ++t) {
      const TDbl3D n = m.N[size_t(m.F[size_t(t)].normal[0])].n;
      EXPECT_NEAR(n.x, c.atVertex0[t].x, 1e-15) << c.angle << " triangle " << t;
      EXPECT_NEAR(n.y, c.atVertex0[t].y, 1e-15) << c.angle << " triangle " << t;
      EXPECT_NEAR(n.z, c.atVertex0[t].z, 1e-15) << c.angle << " triangle " << t;
    }
    // Corners never share a record.
    std::vector<int> seen(12, 0);
    for (const MeshTriangle& f : m.F)
      for (int k : f.normal) ++seen[size_t(k)];
    for (int s : seen) EXPECT_EQ(s, 1);
  }
}

TEST(BuildCornerNormalsTest, RetiresLoneVertexAndJoinsZeroLengthFaces) {
  ExportMesh m = Fan();
  m.V.push_back({true, {5, 5, 5}, 0});  // no triangle refers to it
  BuildCornerNormals(m, 75);
  EXPECT_FALSE(m.V.back().used);
  // A face normal of zero length (from SetupFace's degenerate rule) gives the zero normal.
  ExportMesh z = Fan();
  z.F[1].n = {};
  z.F[3].n = {};
  BuildCornerNormals(z, 0);
  // B now has c = 1 against everything (zero length) and its own zero normal.
  const TDbl3D nb = z.N[size_t(z.F[1].normal[0])].n;
  EXPECT_EQ(nb.x, 0);
  EXPECT_NEAR(nb.y, -1 / std::sqrt(2.0), 1e-15);
}

// ---------------------------------------------------------------------------
// The straightforward quadratic scans, kept as the reference that the linear
// pipeline must match bit for bit.

void RefWeld(ExportMesh& m, int s, int d) {
  for (MeshTriangle& f : m.F)
    if (f.used)
      for (int& v : f.vertex)
        if (v == s) v = d;
  m.V[size_t(s)].used = false;
}

void RefStitch(ExportMesh& m, int nx, int ny) {
  auto idx = [nx](int a, int b) { return a + b * nx; };
  for (int k = 1; k <= nx - 1; ++k) {
    RefWeld(m, idx(k, 0), idx(0, 0));
    RefWeld(m, idx(k, ny - 1), idx(0, ny - 1));
  }
  for (int y = 1; y <= ny - 2; ++y) RefWeld(m, idx(nx - 1, y), idx(0, y));
}

void RefDropUnusedVertices(ExportMesh& m) {
  for (size_t j = 0; j < m.V.size(); ++j) {
    if (!m.V[j].used) continue;
    bool found = false;
    for (const MeshTriangle& f : m.F)
      if (f.used && (f.vertex[0] == int(j) || f.vertex[1] == int(j) || f.vertex[2] == int(j))) found = true;
    if (!found) m.V[j].used = false;
  }
}

void RefDropUnusedTexCoords(ExportMesh& m) {
  for (size_t j = 0; j < m.T.size(); ++j) {
    if (!m.T[j].used) continue;
    bool found = false;
    for (const MeshTriangle& f : m.F)
      if (f.used && (f.texCoord[0] == int(j) || f.texCoord[1] == int(j) || f.texCoord[2] == int(j)))
        found = true;
    if (!found) m.T[j].used = false;
  }
}

void RefCornerNormals(ExportMesh& m, double hardAngle) {
  const double cosH = std::cos(hardAngle * std::numbers::pi / 180.0);
  m.N.assign(1000, MeshNormal{});
  size_t i = 0;
  for (size_t j = 0; j < m.V.size(); ++j) {
    if (!m.V[j].used) continue;
    std::vector<size_t> list;
    for (size_t t = 0; t < m.F.size(); ++t)
      if (m.F[t].used &&
          (m.F[t].vertex[0] == int(j) || m.F[t].vertex[1] == int(j) || m.F[t].vertex[2] == int(j)))
        list.push_back(t);
    if (list.empty()) {
      m.V[j].used = false;
      continue;
    }
    for (size_t l : list) {
      MeshTriangle& fl = m.F[l];
      int k = 0;
      while (fl.vertex[k] != int(j)) ++k;
      TDbl3D sum = fl.n;
      for (size_t mm : list) {
        if (mm == l) continue;
        const MeshTriangle& fm = m.F[mm];
        const double lens = Length(fl.n) * Length(fm.n);
        const double c = lens == 0 ? 1.0 : Dot(fl.n, fm.n) / lens;
        if (c >= cosH) sum = Add(sum, fm.n);
      }
      if (i == m.N.size()) m.N.resize(m.N.size() + 1000);
      m.N[i] = {true, Normalise(sum), 0};
      fl.normal[k] = int(i);
      ++i;
    }
  }
  m.N.resize(i);
}

void RefBuildExportMesh(const TSPCtrlState& cs, const Settings& st, int level, ExportMesh& m) {
  LodGrid grid;
  SampleLodGrid(cs, Stitching{}, grid, level);
  LodCells cells;
  InitCells(grid, cells);
  FlagDegenerateCells(grid, cells);
  if (st.OptimizeMesh != 0) {
    ComputeCellNormals(grid, cells);
    ComputeCornerNormals(grid, cells, std::cos(st.HardAngle * std::numbers::pi / 180.0), StitchType::Sphere);
    MergeFlatCells(grid, cells, st.OptimizeMesh, StitchType::Sphere);
  }
  FlagTriangles(grid, cells);
  FillMeshArrays(grid, cells, m);
  RefStitch(m, grid.nx, grid.ny);
  DropCollapsedFaces(m);
  RefDropUnusedVertices(m);
  RefCornerNormals(m, st.HardAngle);
  RefDropUnusedTexCoords(m);
}

bool Same(const TDbl3D& a, const TDbl3D& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

void ExpectSameMesh(const ExportMesh& a, const ExportMesh& b, const std::string& what) {
  ASSERT_EQ(a.V.size(), b.V.size()) << what;
  ASSERT_EQ(a.N.size(), b.N.size()) << what;
  ASSERT_EQ(a.T.size(), b.T.size()) << what;
  ASSERT_EQ(a.F.size(), b.F.size()) << what;
  for (size_t i = 0; i < a.V.size(); ++i) {
    ASSERT_EQ(a.V[i].used, b.V[i].used) << what << " V" << i;
    ASSERT_TRUE(Same(a.V[i].v, b.V[i].v)) << what << " V" << i;
  }
  for (size_t i = 0; i < a.N.size(); ++i) ASSERT_TRUE(Same(a.N[i].n, b.N[i].n)) << what << " N" << i;
  for (size_t i = 0; i < a.T.size(); ++i) ASSERT_EQ(a.T[i].used, b.T[i].used) << what << " T" << i;
  for (size_t i = 0; i < a.F.size(); ++i) {
    ASSERT_EQ(a.F[i].used, b.F[i].used) << what << " F" << i;
    if (!a.F[i].used) continue;
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(a.F[i].vertex[k], b.F[i].vertex[k]) << what << " F" << i;
      ASSERT_EQ(a.F[i].normal[k], b.F[i].normal[k]) << what << " F" << i;
      ASSERT_EQ(a.F[i].texCoord[k], b.F[i].texCoord[k]) << what << " F" << i;
    }
    ASSERT_TRUE(Same(a.F[i].n, b.F[i].n)) << what << " F" << i;
  }
}

// A lumpy shape with flat patches and collapsed rings, so that welding,
// merging, degenerate cells and the hard angle all have work to do.
void Roughen(TSPCtrlState& s) {
  const GridSize g = GridOf(s);
  uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24);
  };
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 1; j < g.GridH - 1; ++j) {
      if ((i / 4 + j / 4) % 3 == 0) s.CP[i][j].Z = 0.25f;  // flat patches
      if (j % 7 == 3) s.CP[i][j].X *= 1.0f + 0.2f * rnd();
    }
  for (int i = 0; i < g.GridW; ++i) s.CP[i][g.GridH / 2] = {0.1f, 0.1f, 0.0f};  // a ring pinched to a point
  SyncSeams(s, StitchType::Sphere);
}

TEST(BuildExportMeshTest, LinearPipelineEqualsQuadraticScansEverywhere) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar) {
    for (bool rough : {false, true}) {
      auto s = Cylinder(ar);
      if (rough) Roughen(*s);
      for (int mode = 0; mode <= 2; ++mode) {
        Settings st;
        st.OptimizeMesh = mode;
        st.HardAngle = mode == 1 ? 180.0 : (mode == 2 ? 30.0 : 75.0);
        LodGrid grid;
        ExportMesh fast;
        for (int level = 0; level < 4; ++level) {
          ExportMesh ref;
          BuildExportMesh(*s, Stitching{}, st, grid, level, fast);
          RefBuildExportMesh(*s, st, level, ref);
          ExpectSameMesh(fast, ref,
                         "ar " + std::to_string(ar) + (rough ? " rough" : "") + " mode " +
                             std::to_string(mode) + " level " + std::to_string(level));
          EXPECT_GT(UsedF(fast), 0);
          EXPECT_GT(UsedT(fast), 0);
        }
      }
    }
  }
}

TEST(WeldVertexTest, ChainedWeldsFollowEachOther) {
  // 0 -> 1, then 1 -> 2: every former 0 ends at 2, as the plain scan gives.
  ExportMesh m = Fan();
  ExportMesh ref = m;
  VertexCorners adj = BuildVertexCorners(m);
  WeldVertex(m, adj, 4, 1);
  WeldVertex(m, adj, 1, 3);
  WeldVertex(m, adj, 3, 3);
  RefWeld(ref, 4, 1);
  RefWeld(ref, 1, 3);
  RefWeld(ref, 3, 3);
  ExpectSameMesh(m, ref, "chain");
  EXPECT_EQ(m.F[3].vertex[1], 3);
}

TEST(BuildExportMeshTest, CoincidentGridGivesEmptyMesh) {
  auto s = Cylinder(0);
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) s->CP[i][j] = {0.5f, 0.5f, 0.5f};
  LodGrid grid;
  ExportMesh m;
  BuildExportMesh(*s, Stitching{}, Settings{}, grid, 0, m);
  EXPECT_EQ(UsedF(m), 0);
  EXPECT_EQ(UsedV(m), 0);
  EXPECT_EQ(UsedT(m), 0);
  EXPECT_TRUE(m.N.empty());
}

}  // namespace
}  // namespace tornex
