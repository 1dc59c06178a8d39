#pragma once
// The 3-D preview's mesh as plain arrays: built from CP at a level-of-detail
// step, with per-vertex normals averaged from the adjacent faces. The arrays
// keep their capacity between builds, so rebuilding does not allocate.

#include <cstdint>
#include <vector>

#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

struct PreviewMesh {
  std::vector<float> Vertices;    // x, y, z per vertex
  std::vector<float> TexCoords;   // u, v per vertex
  std::vector<float> Normals;     // x, y, z per vertex, unit length (0 where undefined)
  std::vector<uint32_t> Indices;  // three per triangle

  int VertexCount() const { return static_cast<int>(Vertices.size() / 3); }
  int TriangleCount() const { return static_cast<int>(Indices.size() / 3); }
};

// lodStep is the "View Level" step: 1, 2 or 4. The mesh keeps one vertex per
// grid point (the texture needs both sides of a seam), so the stitching shows
// in the normals: where the type joins an edge, the copies on both sides share
// one normal; where it leaves it open, each side has its own. The sphere's
// mesh is as it always was. Mirror and invert act as in the viewer: exactly
// one of them walks the columns backwards (turning the triangles round), and
// mirror also negates Y.
void BuildPreviewMesh(const TSPCtrlState& s, const Stitching& stitch, int lodStep, PreviewMesh& mesh);
// CopyCPToDP, then BuildPreviewMesh: the step every completed change runs.
void RefreshPreview(TSPCtrlState& s, const Stitching& stitch, int lodStep, PreviewMesh& mesh);

}  // namespace tornex
