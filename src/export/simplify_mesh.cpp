#include "export/simplify_mesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "export/export_mesh.h"

namespace tornex {

double SimplifyExportMesh(const ExportMesh& high, double maxError, int targetTriangles, bool keepCreases,
                          double hardAngle, ExportMesh& out) {
  // One simplifier vertex per distinct corner; positions stay shared through vp.
  std::map<std::tuple<int, int, int>, unsigned> vertexOf;
  std::vector<int> vpOf, tpOf;
  std::vector<float> positions;
  std::vector<unsigned> indices;
  for (const TFRec& f : high.F) {
    if (!f.isUse) continue;
    for (int k = 0; k < 3; ++k) {
      const auto key = std::make_tuple(f.vp[k], f.tp[k], keepCreases ? f.np[k] : 0);
      auto [it, added] = vertexOf.try_emplace(key, unsigned(vpOf.size()));
      if (added) {
        vpOf.push_back(f.vp[k]);
        tpOf.push_back(f.tp[k]);
        const TDbl3D& v = high.V[size_t(f.vp[k])].v;
        positions.insert(positions.end(), {float(v.x), float(v.y), float(v.z)});
      }
      indices.push_back(it->second);
    }
  }
  out = ExportMesh{};
  if (indices.empty()) return 0;
  const size_t vertexCount = vpOf.size();
  const float scale = meshopt_simplifyScale(positions.data(), vertexCount, 3 * sizeof(float));
  std::vector<unsigned> kept(indices.size());
  float relError = 0;
  const size_t target = size_t(std::max(targetTriangles, 1)) * 3;
  kept.resize(meshopt_simplify(kept.data(), indices.data(), indices.size(), positions.data(), vertexCount,
                               3 * sizeof(float), target, float(maxError / double(scale)), 0, &relError));

  out.V = high.V;
  out.T = high.T;
  for (TVRec& r : out.V) r.isUse = true;
  for (TTRec& r : out.T) r.isUse = true;
  for (size_t i = 0; i + 2 < kept.size(); i += 3) {
    TFRec f;
    for (int k = 0; k < 3; ++k) f.vp[k] = vpOf[kept[i + size_t(k)]];
    SetupFace(out.V, f);  // the normal, and drops a triangle that collapsed
    for (int k = 0; k < 3; ++k) f.tp[k] = tpOf[kept[i + size_t(k)]];
    if (f.isUse) out.F.push_back(f);
  }
  DropUnusedVertices(out);
  BuildCornerNormals(out, hardAngle);
  DropUnusedTexCoords(out);
  return double(relError) * double(scale);
}

}  // namespace tornex
