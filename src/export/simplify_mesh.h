#pragma once
// A coarser level made by meshoptimizer's edge-collapse simplification of the
// high level. Its vertices are the distinct (position, texture coordinate)
// corners of the high level, and with keepCreases also the distinct normals:
// vertices that share a position but not those values form a seam, which
// meshoptimizer collapses only along itself, so texture seams (and hard
// edges) stay where they are. Normals are then rebuilt at hardAngle.
// Cost: about linear in the high level's triangles.

#include "export/export_types.h"

namespace tornex {

// Simplifies high until the next collapse would move the surface by more
// than maxError (control-point units) or targetTriangles is reached.
// Returns meshoptimizer's own estimate of the error, in the same units.
double SimplifyExportMesh(const ExportMesh& high, double maxError, int targetTriangles, bool keepCreases,
                          double hardAngle, ExportMesh& out);

}  // namespace tornex
