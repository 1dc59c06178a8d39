#pragma once
// A small hand-made export mesh for the writers' pinned documents. Unused
// records sit in between, so skipping and numbering both show:
//   V: 0 (0.5, -0.25, 1), [1 unused], 2 (0, 0, 0), 3 (1, 0.5, 0)
//   T: 0, [1 unused], 2 .. 6          N: 0 .. 8 (the last ones round)
//   F: [0 unused], 1 = vertices (0, 2, 3), texture (4, 5, 6), normals (6, 7, 8)
// so the one triangle is "f 1/4/7 2/5/8 3/6/9" in OBJ numbering.

#include "export/export_types.h"

namespace tornex::testing {

inline ExportMesh SmallMesh() {
  ExportMesh m;
  m.V = {{true, {0.5, -0.25, 1}, 0}, {false, {9, 9, 9}, 0}, {true, {0, 0, 0}, 0}, {true, {1, 0.5, 0}, 0}};
  m.T = {{true, {0, 0}, 0}, {false, {7, 7}, 0}, {true, {0.25, 0}, 0}, {true, {0.5, 0}, 0},
         {true, {1, 0}, 0}, {true, {1, 1}, 0},  {true, {0, 1}, 0}};
  const TDbl3D n[9] = {{0, 0, 1},     {0, 0, -1},     {1, 0, 0},
                       {-1, 0, 0},    {0, 1, 0},      {0, -1, 0},
                       {0.6, 0.8, 0}, {0, 0.6, -0.8}, {-4.9e-7, 1.0 / 3.0, 0.999999}};
  for (const TDbl3D& v : n) m.N.push_back({true, v, 0});
  MeshTriangle stale;
  stale.vertex[0] = stale.vertex[1] = stale.vertex[2] = 1;
  MeshTriangle f;
  f.used = true;
  const int vp[3] = {0, 2, 3}, tp[3] = {4, 5, 6}, np[3] = {6, 7, 8};
  for (int k = 0; k < 3; ++k) f.vertex[k] = vp[k], f.texCoord[k] = tp[k], f.normal[k] = np[k];
  m.F = {stale, f};
  return m;
}

}  // namespace tornex::testing
