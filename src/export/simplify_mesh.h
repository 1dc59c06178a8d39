#pragma once
// A coarser level made by meshoptimizer's edge-collapse simplification of the
// high level. Its vertices are the distinct (position, texture coordinate)
// corners of the high level: vertices that share a position but not a
// texture coordinate form a seam, which meshoptimizer collapses only along
// itself, so texture seams stay where they are. Normals are then rebuilt at hardAngle.
// With weldPoles, a position that carries more than two texture coordinates
// (a sculpt's pole, where a whole row of the map meets) is one vertex to the
// simplifier, so the pole may move like any other; each triangle at it then
// takes the pole coordinate nearest its other corners', as the sculpt has it.
// Cost: about linear in the high level's triangles; the simplifier's input is
// made once, so a search over the error target repeats only the collapses.

#include <vector>

#include "export/export_types.h"

namespace tornex {

class MeshSimplifier {
 public:
  // high must outlive the simplifier.
  MeshSimplifier(const ExportMesh& high, bool weldPoles);
  // Simplifies until the next collapse would move the surface by more than
  // maxError (control-point units) or targetTriangles is reached. Returns
  // meshoptimizer's own estimate of the error, in the same units.
  double Simplify(double maxError, int targetTriangles, double hardAngle, ExportMesh& out) const;
  size_t VertexCount() const { return vpOf_.size(); }

 private:
  const ExportMesh& high_;
  std::vector<int> vpOf_, tpOf_;              // tpOf_ -1: a welded pole
  std::vector<std::vector<int>> poleCoords_;  // per vertex record: its texture records, at poles
  std::vector<float> positions_;
  std::vector<unsigned> indices_;
  float scale_ = 1;
};

}  // namespace tornex
