#pragma once
// Export mesh construction: samples the control grid at one level of detail and
// turns it into an indexed triangle mesh with per-corner hard-angle normals.
//
// Pipeline of one level (BuildExportMesh): SampleLodGrid, InitCells,
// FlagDegenerateCells, flat-cell merging (flat_merge.h), FlagTriangles,
// BuildMeshArrays (SetupFace, StitchSphere/WeldVertex, DropCollapsedFaces),
// DropUnusedVertices, BuildCornerNormals, DropUnusedTexCoords.
//
// Every step is linear in the grid size except BuildCornerNormals, which is
// linear in the sum over vertices of (triangles at the vertex)^2; only the two
// pole vertices have more than six triangles (at most 256 each).

#include "export/export_types.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

struct LodSize {
  int nx;
  int ny;
  friend bool operator==(const LodSize&, const LodSize&) = default;
};

// Points of level 0 (high) .. 3 (lowest) for a GridW x GridH grid: every level
// has 1024 / 4^level quads and never fewer than 4 quads along a side.
LodSize LodGridSize(int level, int GridW, int GridH);

// Fills grid with the points of the level, taken from cs.CP at the nearest
// indices (ties to even), widened to double, as the viewer builds a sculpt
// with these flags: when exactly one of mirror and invert is set the points
// come from the mirrored column (the texture coordinates stay), and mirror
// negates Y; the triangles then turn round.
void SampleLodGrid(const TSPCtrlState& cs, const Stitching& stitch, LodGrid& grid, int level);
// The same at any size: s.nx x s.ny points spread evenly over the grid, so
// each direction can be thinned by its own step.
void SampleGrid(const TSPCtrlState& cs, const Stitching& stitch, LodGrid& grid, LodSize s);

// Sizes the cell table to the grid; every cell is used and covers itself.
void InitCells(const LodGrid& grid, LodCells& cells);
// Unuses cells whose two side edges, or whose bottom and top edges, collapse.
void FlagDegenerateCells(const LodGrid& grid, LodCells& cells);
// Sets firstTriangle / secondTriangle of used cells: a triangle without coincident corners.
void FlagTriangles(const LodGrid& grid, LodCells& cells);

// Step 7.1 and 7.2: one V and T record per grid point, two F records per cell
// (set up with SetupFace when the cell's triangle is used).
void FillMeshArrays(const LodGrid& grid, const LodCells& cells, ExportMesh& mesh);
// texCoord = vertex; drops the triangle when two corners coincide, else sets its
// unnormalised normal normalise(b - a) x normalise(c - a).
void SetupFace(const MeshVertices& V, MeshTriangle& f);

// The corners (3 * triangle + k) of used triangles that reference each vertex,
// as linked lists, so a weld touches only the corners it rewrites.
struct VertexCorners {
  std::vector<int> head;  // per vertex: first corner, or -1
  std::vector<int> next;  // per corner: next corner of the same vertex, or -1
};
VertexCorners BuildVertexCorners(const ExportMesh& mesh);

// Replaces vertex s by d in every used triangle and retires V[s]. adj is
// kept up to date. O(triangles at s).
void WeldVertex(ExportMesh& mesh, VertexCorners& adj, int s, int d);
// Welds each pole row into its column-0 point and the last column onto the
// first. nx, ny: the grid the mesh was filled from.
void StitchSphere(ExportMesh& mesh, int nx, int ny);
// Welds what the type joins: the sphere as StitchSphere; cylinder the last
// column onto the first; torus that and the last row onto the first; plane nothing.
void StitchEdges(ExportMesh& mesh, int nx, int ny, StitchType type);
// Unuses triangles with two equal vertex indices.
void DropCollapsedFaces(ExportMesh& mesh);
// FillMeshArrays, StitchEdges, DropCollapsedFaces.
void BuildMeshArrays(const LodGrid& grid, const LodCells& cells, ExportMesh& mesh, StitchType type);

// Unuses vertices that no used triangle references.
void DropUnusedVertices(ExportMesh& mesh);
// Gives every corner of every used triangle a normal record of its own: the
// normalised sum of the face normals at that vertex within the hard angle
// (degrees; the test is c >= cos(angle)). Rebuilds N.
void BuildCornerNormals(ExportMesh& mesh, double hardAngle);
// Unuses texture coordinates that no used triangle references.
void DropUnusedTexCoords(ExportMesh& mesh);

// The whole pipeline for one level (0 high .. 3 lowest), reading
// "Hard Angle" and "Optimize Mesh" from settings. grid is reused across levels.
// Open edges stay open, normals meet only across the edges the stitching type joins.
void BuildExportMesh(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings, LodGrid& grid,
                     int level, ExportMesh& mesh);
// The same pipeline on a grid of the given size.
void BuildGridMesh(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings, LodGrid& grid,
                   LodSize size, ExportMesh& mesh);
// The pipeline after sampling, on a grid already filled.
void BuildMeshOnGrid(const LodGrid& grid, const Stitching& stitch, const Settings& settings,
                     ExportMesh& mesh);
// The flat-cell merging mode (0, 1 or 2) an "Optimize Mesh" value builds with.
int MergeModeOf(int optimizeMesh);

}  // namespace tornex
