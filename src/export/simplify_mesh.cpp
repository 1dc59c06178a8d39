#include "export/simplify_mesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "export/export_mesh.h"

namespace tornex {

MeshSimplifier::MeshSimplifier(const ExportMesh& high, bool weldPoles) : high_(high) {
  poleCoords_.resize(high.V.size());
  if (weldPoles) {
    for (const MeshTriangle& f : high.F)
      for (int k = 0; k < 3 && f.used; ++k) {
        std::vector<int>& coords = poleCoords_[size_t(f.vertex[k])];
        if (std::find(coords.begin(), coords.end(), f.texCoord[k]) == coords.end())
          coords.push_back(f.texCoord[k]);
      }
    for (std::vector<int>& coords : poleCoords_)
      if (coords.size() <= 2) coords.clear();
  }
  // One simplifier vertex per distinct corner; positions stay shared through the vertex indices.
  std::map<std::pair<int, int>, unsigned> vertexOf;
  for (const MeshTriangle& f : high.F) {
    if (!f.used) continue;
    for (int k = 0; k < 3; ++k) {
      const bool pole = !poleCoords_[size_t(f.vertex[k])].empty();
      const auto key = std::make_pair(f.vertex[k], pole ? -1 : f.texCoord[k]);
      auto [it, added] = vertexOf.try_emplace(key, unsigned(vpOf_.size()));
      if (added) {
        vpOf_.push_back(f.vertex[k]);
        tpOf_.push_back(pole ? -1 : f.texCoord[k]);
        const TDbl3D& v = high.V[size_t(f.vertex[k])].v;
        positions_.insert(positions_.end(), {float(v.x), float(v.y), float(v.z)});
      }
      indices_.push_back(it->second);
    }
  }
  if (!indices_.empty()) scale_ = meshopt_simplifyScale(positions_.data(), vpOf_.size(), 3 * sizeof(float));
}

double MeshSimplifier::Simplify(double maxError, int targetTriangles, double hardAngle,
                                ExportMesh& out) const {
  out = ExportMesh{};
  if (indices_.empty()) return 0;
  std::vector<unsigned> kept(indices_.size());
  float relError = 0;
  const size_t target = size_t(std::max(targetTriangles, 1)) * 3;
  kept.resize(meshopt_simplify(kept.data(), indices_.data(), indices_.size(), positions_.data(), vpOf_.size(),
                               3 * sizeof(float), target, float(maxError / double(scale_)), 0, &relError));

  out.V = high_.V;
  out.T = high_.T;
  for (MeshVertex& r : out.V) r.used = true;
  for (MeshTexCoord& r : out.T) r.used = true;
  for (size_t i = 0; i + 2 < kept.size(); i += 3) {
    MeshTriangle f;
    for (int k = 0; k < 3; ++k) f.vertex[k] = vpOf_[kept[i + size_t(k)]];
    SetupFace(out.V, f);  // the normal, and drops a triangle that collapsed
    for (int k = 0; k < 3; ++k) f.texCoord[k] = tpOf_[kept[i + size_t(k)]];
    for (int k = 0; k < 3; ++k) {
      if (f.texCoord[k] >= 0) continue;
      // A welded pole: the coordinate whose u is nearest the mean u of the other corners.
      double u = 0;
      int n = 0;
      for (int j = 1; j < 3; ++j) {
        const int t = f.texCoord[(k + j) % 3];
        if (t >= 0) u += high_.T[size_t(t)].t.x, ++n;
      }
      u = n > 0 ? u / n : 0.5;
      const std::vector<int>& coords = poleCoords_[size_t(f.vertex[k])];
      f.texCoord[k] = *std::min_element(coords.begin(), coords.end(), [&](int a, int b) {
        return std::abs(high_.T[size_t(a)].t.x - u) < std::abs(high_.T[size_t(b)].t.x - u);
      });
    }
    if (f.used) out.F.push_back(f);
  }
  DropUnusedVertices(out);
  BuildCornerNormals(out, hardAngle);
  DropUnusedTexCoords(out);
  return double(relError) * double(scale_);
}

}  // namespace tornex
