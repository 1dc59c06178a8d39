/*
 * Turns a sculpt's control grid into an indexed triangle mesh. Points are sampled into a LodGrid,
 * a cell table over that grid records which quads and triangles survive, and the mesh arrays are
 * filled from both. Stitching then welds border vertices by rewriting triangle indices, and corner
 * normals come last because they smooth across shared vertices. Nothing is compacted on the way:
 * dropped records just lose their used flag, so an index computed from grid position stays valid
 * throughout.
 */
#include "export/export_mesh.h"

#include <cmath>
#include <numbers>

#include "base/numeric.h"
#include "export/flat_merge.h"
#include "model/sculpt.h"

namespace tornex {

// Each side is divided by 2^level. When a side would fall below 4 quads it is held at 4 and the
// other takes the rest of the quad budget. For 9 x 129 points at level 2, c is 4 and a would be 2,
// so a becomes 4 and b becomes 1024 / 64 = 16, giving 5 x 17 points.
LodSize LodGridSize(int level, int GridW, int GridH) {
  if (level <= 0) return {GridW, GridH};
  const int c = 1 << level;
  const int quads = (GridW - 1) * (GridH - 1);
  int a = (GridW - 1) / c;
  int b = (GridH - 1) / c;
  if (a < 4) {
    a = 4;
    b = quads / (4 * c * c);
  }
  if (b < 4) {
    a = quads / (4 * c * c);
    b = 4;
  }
  return {a + 1, b + 1};
}

void SampleLodGrid(const TSPCtrlState& cs, const Stitching& stitch, LodGrid& grid, int level) {
  const GridSize g = GridOf(cs);
  SampleGrid(cs, stitch, grid, LodGridSize(level, g.GridW, g.GridH));
}

void SampleGrid(const TSPCtrlState& cs, const Stitching& stitch, LodGrid& grid, LodSize s) {
  const GridSize g = GridOf(cs);
  grid.Resize(s.nx, s.ny);
  // The step divides by the number of intervals, so both sizes must be at least 2 points.
  const double sx = double(g.GridW - 1) / double(s.nx - 1);
  const double sy = double(g.GridH - 1) / double(s.ny - 1);
  // As the viewer builds the prim: the texture stays, the points of a reversed
  // sculpt come from the other end, and mirror negates the viewer's x (our Y).
  const bool reverse = ReversesColumns(stitch);
  const double ySign = stitch.Mirror ? -1.0 : 1.0;
  for (int y = 0; y < s.ny; ++y) {
    const int j = RoundEven(y * sy);
    grid.tv[size_t(y)] = double(g.GridH - 1 - j) / double(g.GridH - 1);
    for (int x = 0; x < s.nx; ++x) {
      const int i = RoundEven(x * sx);
      const TVector3f& c = cs.CP[reverse ? g.GridW - 1 - i : i][j];
      grid.p(x, y) = {double(c.X), ySign * double(c.Y), double(c.Z)};
    }
  }
  // Replaces the even spacing set by Resize with the coordinate of the column really sampled. The
  // index is not reversed here: in a reversed 33-column sculpt, x = 0 reads its point from column
  // 32 but keeps u = 1.
  for (int x = 0; x < s.nx; ++x)
    grid.tu[size_t(x)] = double(g.GridW - 1 - RoundEven(x * sx)) / double(g.GridW - 1);
}

void InitCells(const LodGrid& grid, LodCells& cells) {
  cells.Resize(grid.nx - 1, grid.ny - 1);
  for (int y = 0; y < cells.h; ++y) {
    for (int x = 0; x < cells.w; ++x) {
      LodCell& c = cells.at(x, y);
      c.used = true;
      // The end indices are inclusive, so a cell's far corner is the point (endX + 1, endY + 1).
      c.endX = x;
      c.endY = y;
    }
  }
}

// A cell is dropped only when two opposite edges both collapse, which leaves it no area. One
// collapsed edge, as at a pole, keeps the cell, and FlagTriangles then drops just the triangle on
// that edge.
void FlagDegenerateCells(const LodGrid& grid, LodCells& cells) {
  for (int y = 0; y < cells.h; ++y) {
    for (int x = 0; x < cells.w; ++x) {
      LodCell& c = cells.at(x, y);
      const TDbl3D& A = grid.p(x, y);
      const TDbl3D& B = grid.p(c.endX + 1, y);
      const TDbl3D& C = grid.p(c.endX + 1, c.endY + 1);
      const TDbl3D& D = grid.p(x, c.endY + 1);
      const bool sidesCollapsed = Coincident(A, D) && Coincident(B, C);
      const bool endsCollapsed = Coincident(A, B) && Coincident(D, C);
      c.used = !(sidesCollapsed || endsCollapsed);
    }
  }
}

// Corners are read through endX and endY, so a merged cell is spanned by two large triangles,
// A-B-C and C-D-A, that share the diagonal A-C.
void FlagTriangles(const LodGrid& grid, LodCells& cells) {
  for (int y = 0; y < cells.h; ++y) {
    for (int x = 0; x < cells.w; ++x) {
      LodCell& c = cells.at(x, y);
      c.firstTriangle = false;
      c.secondTriangle = false;
      if (!c.used) continue;
      const TDbl3D& A = grid.p(x, y);
      const TDbl3D& B = grid.p(c.endX + 1, y);
      const TDbl3D& C = grid.p(c.endX + 1, c.endY + 1);
      const TDbl3D& D = grid.p(x, c.endY + 1);
      c.firstTriangle = !Coincident(A, B) && !Coincident(B, C) && !Coincident(C, A);
      c.secondTriangle = !Coincident(C, D) && !Coincident(D, A) && !Coincident(A, C);
    }
  }
}

void SetupFace(const MeshVertices& V, MeshTriangle& f) {
  for (int k = 0; k < 3; ++k) f.texCoord[k] = f.vertex[k];
  const TDbl3D& a = V[size_t(f.vertex[0])].v;
  const TDbl3D& b = V[size_t(f.vertex[1])].v;
  const TDbl3D& c = V[size_t(f.vertex[2])].v;
  if (Coincident(a, b) || Coincident(b, c) || Coincident(c, a)) {
    f.used = false;
    f.n = {};
    return;
  }
  f.used = true;
  // Both edges are unit length, so the normal's length is the sine of the angle at a, whatever the
  // triangle's size: 1 for a right angle, 0.5 for 30 degrees. BuildCornerNormals sums these
  // vectors, so that sine is the face's weight.
  f.n = Cross(Normalise(Sub(b, a)), Normalise(Sub(c, a)));
}

void FillMeshArrays(const LodGrid& grid, const LodCells& cells, ExportMesh& mesh) {
  const int nx = grid.nx, ny = grid.ny;
  mesh.V.assign(size_t(nx) * size_t(ny), MeshVertex{});
  mesh.T.assign(size_t(nx) * size_t(ny), MeshTexCoord{});
  for (int y = 0; y < ny; ++y) {
    for (int x = 0; x < nx; ++x) {
      const size_t i = size_t(x) + size_t(y) * size_t(nx);
      mesh.V[i] = {true, grid.p(x, y), 0};
      mesh.T[i] = {true, {grid.tu[size_t(x)], grid.tv[size_t(y)]}, 0};
    }
  }
  mesh.F.assign(2 * size_t(nx - 1) * size_t(ny - 1), MeshTriangle{});
  auto idx = [nx](int a, int b) { return a + b * nx; };
  for (int y = 0; y < ny - 1; ++y) {
    for (int x = 0; x < nx - 1; ++x) {
      const LodCell& c = cells.at(x, y);
      // Every cell owns two slots even if its triangles are unused. With nx = 5, cell (1, 2) has j
      // = 2 * (4 * 2 + 1) = 18 and fills slots 18 and 19.
      const size_t j = 2 * (size_t(nx - 1) * size_t(y) + size_t(x));
      MeshTriangle& f1 = mesh.F[j];
      f1.used = c.firstTriangle;
      if (c.firstTriangle) {
        f1.vertex[0] = idx(x, y);
        f1.vertex[1] = idx(c.endX + 1, y);
        f1.vertex[2] = idx(c.endX + 1, c.endY + 1);
        SetupFace(mesh.V, f1);
      }
      MeshTriangle& f2 = mesh.F[j + 1];
      f2.used = c.secondTriangle;
      if (c.secondTriangle) {
        f2.vertex[0] = idx(c.endX + 1, c.endY + 1);
        f2.vertex[1] = idx(x, c.endY + 1);
        f2.vertex[2] = idx(x, y);
        SetupFace(mesh.V, f2);
      }
    }
  }
}

VertexCorners BuildVertexCorners(const ExportMesh& mesh) {
  VertexCorners adj;
  adj.head.assign(mesh.V.size(), -1);
  adj.next.assign(3 * mesh.F.size(), -1);
  // Corners are pushed at the front of their list, so walking backwards leaves each list in
  // ascending order. Corner 7 stands for triangle 2, k = 1.
  for (size_t t = mesh.F.size(); t-- > 0;) {
    const MeshTriangle& f = mesh.F[t];
    if (!f.used) continue;
    for (int k = 2; k >= 0; --k) {
      const int corner = int(3 * t) + k;
      const size_t v = size_t(f.vertex[k]);
      adj.next[size_t(corner)] = adj.head[v];
      adj.head[v] = corner;
    }
  }
  return adj;
}

// Vertex d keeps its own position; s is not averaged in. Only vertex indices change: texCoord
// still names the original grid point, so both sides of a seam keep their own texture coordinates,
// and face normals stay as computed before the weld.
void WeldVertex(ExportMesh& mesh, VertexCorners& adj, int s, int d) {
  if (s != d) {
    int last = -1;
    for (int c = adj.head[size_t(s)]; c != -1; c = adj.next[size_t(c)]) {
      MeshTriangle& f = mesh.F[size_t(c / 3)];
      if (f.used) f.vertex[c % 3] = d;
      last = c;
    }
    // Puts the whole list of s in front of d's, so a later weld of d also moves these corners.
    // With an empty list there is no tail to link.
    if (last != -1) {
      adj.next[size_t(last)] = adj.head[size_t(d)];
      adj.head[size_t(d)] = adj.head[size_t(s)];
      adj.head[size_t(s)] = -1;
    }
  }
  mesh.V[size_t(s)].used = false;
}

void StitchSphere(ExportMesh& mesh, int nx, int ny) {
  VertexCorners adj = BuildVertexCorners(mesh);
  auto idx = [nx](int a, int b) { return a + b * nx; };
  for (int k = 1; k <= nx - 1; ++k) {
    WeldVertex(mesh, adj, idx(k, 0), idx(0, 0));
    WeldVertex(mesh, adj, idx(k, ny - 1), idx(0, ny - 1));
  }
  // The pole rows are left out because the loop above has already welded both ends of the last
  // column into the poles.
  for (int y = 1; y <= ny - 2; ++y) WeldVertex(mesh, adj, idx(nx - 1, y), idx(0, y));
}

void StitchEdges(ExportMesh& mesh, int nx, int ny, StitchType type) {
  if (type == StitchType::Sphere) return StitchSphere(mesh, nx, ny);
  VertexCorners adj = BuildVertexCorners(mesh);
  auto idx = [nx](int a, int b) { return a + b * nx; };
  if (JoinsSeam(type))
    for (int y = 0; y < ny; ++y) WeldVertex(mesh, adj, idx(nx - 1, y), idx(0, y));
  // After the seam, the last row's seam corner already sits in column 0.
  if (JoinsRows(type))
    for (int x = 0; x < (JoinsSeam(type) ? nx - 1 : nx); ++x)
      WeldVertex(mesh, adj, idx(x, ny - 1), idx(x, 0));
}

// Compares indices, not positions as SetupFace does, because welding can join corners that lie
// apart. In the first row of a sphere, A and B both become the pole vertex, so A-B-C goes and
// C-D-A stays.
void DropCollapsedFaces(ExportMesh& mesh) {
  for (MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    if (f.vertex[0] == f.vertex[1] || f.vertex[1] == f.vertex[2] || f.vertex[2] == f.vertex[0]) {
      f.used = false;
      f.n = {};
    }
  }
}

void BuildMeshArrays(const LodGrid& grid, const LodCells& cells, ExportMesh& mesh, StitchType type) {
  FillMeshArrays(grid, cells, mesh);
  StitchEdges(mesh, grid.nx, grid.ny, type);
  DropCollapsedFaces(mesh);
}

void DropUnusedVertices(ExportMesh& mesh) {
  std::vector<char> referenced(mesh.V.size(), 0);
  for (const MeshTriangle& f : mesh.F)
    if (f.used)
      for (int v : f.vertex) referenced[size_t(v)] = 1;
  for (size_t j = 0; j < mesh.V.size(); ++j)
    if (!referenced[j]) mesh.V[j].used = false;
}

// Needs its own pass, since after welding a triangle's texCoord may differ from its vertex: the
// last column's vertices are retired at a seam while their coordinates remain in use.
void DropUnusedTexCoords(ExportMesh& mesh) {
  std::vector<char> referenced(mesh.T.size(), 0);
  for (const MeshTriangle& f : mesh.F)
    if (f.used)
      for (int t : f.texCoord) referenced[size_t(t)] = 1;
  for (size_t j = 0; j < mesh.T.size(); ++j)
    if (!referenced[j]) mesh.T[j].used = false;
}

void BuildCornerNormals(ExportMesh& mesh, double hardAngle) {
  const double cosH = std::cos(hardAngle * std::numbers::pi / 180.0);
  const size_t nv = mesh.V.size(), nf = mesh.F.size();
  // Triangles at each vertex, in triangle order (a compressed row table).
  std::vector<int> start(nv + 1, 0);
  // Counts a triangle once per distinct vertex, so a repeated index could not add its normal
  // twice.
  auto firstCorner = [](const MeshTriangle& f, int k) {
    for (int e = 0; e < k; ++e)
      if (f.vertex[e] == f.vertex[k]) return false;
    return true;
  };
  for (const MeshTriangle& f : mesh.F)
    if (f.used)
      for (int k = 0; k < 3; ++k)
        if (firstCorner(f, k)) ++start[size_t(f.vertex[k]) + 1];
  // Turns counts into offsets: vertices with 2, 3 and 1 triangles give start = 0, 2, 5, 6, and
  // vertex j owns the entries from start[j] up to start[j + 1].
  for (size_t j = 0; j < nv; ++j) start[j + 1] += start[j];
  std::vector<int> list(static_cast<size_t>(start[nv]));
  std::vector<int> corner(static_cast<size_t>(start[nv]));
  {
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (size_t t = 0; t < nf; ++t) {
      const MeshTriangle& f = mesh.F[t];
      if (!f.used) continue;
      for (int k = 0; k < 3; ++k) {
        if (!firstCorner(f, k)) continue;
        const size_t at = size_t(fill[size_t(f.vertex[k])]++);
        list[at] = int(t);
        corner[at] = k;
      }
    }
  }
  std::vector<double> len(nf, 0.0);
  for (size_t t = 0; t < nf; ++t)
    if (mesh.F[t].used) len[t] = Length(mesh.F[t].n);

  mesh.N.clear();
  mesh.N.reserve(size_t(start[nv]));
  for (size_t j = 0; j < nv; ++j) {
    if (!mesh.V[j].used) continue;
    const int b = start[j], e = start[j + 1];
    if (b == e) {
      mesh.V[j].used = false;
      continue;
    }
    // Each face is compared with its neighbours' own normals, not with the growing sum, so the
    // choice does not depend on order. At a hard angle of 60 degrees the limit is 0.5: faces 30
    // degrees apart (0.87) blend, faces 90 degrees apart (0) keep a crease.
    for (int l = b; l < e; ++l) {
      MeshTriangle& fl = mesh.F[size_t(list[size_t(l)])];
      const double ll = len[size_t(list[size_t(l)])];
      TDbl3D sum = fl.n;
      for (int m = b; m < e; ++m) {
        if (m == l) continue;
        const MeshTriangle& fm = mesh.F[size_t(list[size_t(m)])];
        const double lens = ll * len[size_t(list[size_t(m)])];
        // A zero normal has no direction; taking the cosine as 1 avoids dividing by zero and lets
        // such a face take on its neighbours' normals.
        const double c = lens == 0 ? 1.0 : Dot(fl.n, fm.n) / lens;
        if (c >= cosH) sum = Add(sum, fm.n);
      }
      fl.normal[corner[size_t(l)]] = int(mesh.N.size());
      mesh.N.push_back({true, Normalise(sum), 0});
    }
  }
}

void BuildExportMesh(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings, LodGrid& grid,
                     int level, ExportMesh& mesh) {
  const GridSize g = GridOf(cs);
  BuildGridMesh(cs, stitch, settings, grid, LodGridSize(level, g.GridW, g.GridH), mesh);
}

int MergeModeOf(int optimizeMesh) {
  if (optimizeMesh == 1 || optimizeMesh == 2) return optimizeMesh;
  // The lightest levels start from a high level that keeps the texture exact.
  return optimizeMesh == kOptimizeLightest ? 1 : 0;
}

void BuildGridMesh(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings, LodGrid& grid,
                   LodSize size, ExportMesh& mesh) {
  SampleGrid(cs, stitch, grid, size);
  BuildMeshOnGrid(grid, stitch, settings, mesh);
}

void BuildMeshOnGrid(const LodGrid& grid, const Stitching& stitch, const Settings& settings,
                     ExportMesh& mesh) {
  const int mode = MergeModeOf(settings.OptimizeMesh);
  LodCells cells;
  InitCells(grid, cells);
  FlagDegenerateCells(grid, cells);
  if (mode != 0) {
    // Cell and corner normals decide which cells are alike; only merging reads them.
    ComputeCellNormals(grid, cells);
    ComputeCornerNormals(grid, cells, std::cos(settings.HardAngle * std::numbers::pi / 180.0), stitch.Type);
    MergeFlatCells(grid, cells, mode, stitch.Type);
  }
  // Must follow merging, since the triangles span the merged extents. Normals in turn need the
  // welded indices, or a joined seam would be shaded as an open edge.
  FlagTriangles(grid, cells);
  BuildMeshArrays(grid, cells, mesh, stitch.Type);
  DropUnusedVertices(mesh);
  BuildCornerNormals(mesh, settings.HardAngle);
  DropUnusedTexCoords(mesh);
}

}  // namespace tornex
