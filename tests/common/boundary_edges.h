#pragma once
// The open edges of an export mesh, as the viewer would see holes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "export/export_mesh.h"

namespace tornex::testing {

// Edges of used triangles that only one triangle uses.
inline int BoundaryEdges(const ExportMesh& m) {
  std::map<std::pair<int, int>, int> uses;
  for (const MeshTriangle& f : m.F) {
    if (!f.used) continue;
    for (int k = 0; k < 3; ++k) {
      const int a = f.vertex[k], b = f.vertex[(k + 1) % 3];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  int open = 0;
  for (const auto& [edge, n] : uses) {
    EXPECT_LE(n, 2) << "edge " << edge.first << "-" << edge.second << " shared by " << n << " triangles";
    open += n == 1;
  }
  return open;
}

}  // namespace tornex::testing
