#pragma once
// Flat-cell merging: rectangles of cells that lie flat become one cell, whose
// two triangles replace the rectangle's; the points inside it drop out.
//
// Mode 1 ("Keep UVMap") merges only evenly spaced cells, so texture
// coordinates interpolate as before; mode 2 only asks that the points lie on
// straight lines. The first and last cell rows (the pole fans) never merge and
// no rectangle crosses the seam. Without poles (every type but the sphere)
// the first and last rows merge as well. All steps are linear in the number of cells.

#include "export/export_types.h"
#include "model/stitching.h"

namespace tornex {

// Sets n of every cell: the normalised sum of its two triangle normals.
void ComputeCellNormals(const LodGrid& grid, LodCells& cells);

// Sets cornerNormal of the cells of rows 1 .. ny-3 (every row without poles): at each
// corner, the normalised sum of the cell's normal and the normals of the
// cells sharing the point (across the edges the type joins) that are alike to
// it (cosine strictly above cosH).
void ComputeCornerNormals(const LodGrid& grid, LodCells& cells, double cosH, StitchType type);

// Six points in the scan's order: a0 = q1, a1 = q3, a2 = q5 and b0 = q2,
// b1 = q4, b2 = q6; the edge a1-b1 is the one a merge removes.
struct MergeQuad {
  TDbl3D q[6];
};
// Mode 1: both lines evenly spaced and the three cross edges equal (1e-5).
bool EvenSpacingTest(const MergeQuad& m);
// Mode 2: each middle point on the ray from the line's third point through
// its first (directions equal within 1e-6); collapsed edges handled apart.
bool CollinearityTest(const MergeQuad& m);

// Merges runs of alike cells (mode 1 or 2; mode 0 changes nothing). Needs
// ComputeCornerNormals first and the degenerate cells flagged.
void MergeFlatCells(const LodGrid& grid, LodCells& cells, int mode, StitchType type);

}  // namespace tornex
