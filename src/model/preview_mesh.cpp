#include "model/preview_mesh.h"

#include <cmath>

#include "model/sculpt.h"

namespace tornex {

void BuildPreviewMesh(const TSPCtrlState& s, int lodStep, PreviewMesh& mesh) {
  const GridSize g = GridOf(s);
  const int step = (lodStep == 2 || lodStep == 4) ? lodStep : 1;
  const int nu = (g.GridW - 1) / step + 1;
  const int nv = (g.GridH - 1) / step + 1;
  const int n = nu * nv;
  mesh.Vertices.resize(size_t(n) * 3);
  mesh.TexCoords.resize(size_t(n) * 2);
  mesh.Normals.assign(size_t(n) * 3, 0.0f);
  mesh.Indices.resize(size_t(nu - 1) * size_t(nv - 1) * 6);

  float* vp = mesh.Vertices.data();
  float* tp = mesh.TexCoords.data();
  const float du = 1.0f / float(g.GridW - 1), dv = 1.0f / float(g.GridH - 1);
  for (int v = 0; v < nv; ++v)
    for (int u = 0; u < nu; ++u) {
      const int i = u * step, j = v * step;
      const TVector3f& p = s.CP[i][j];
      *vp++ = -p.X;
      *vp++ = p.Y;
      *vp++ = -p.Z;
      *tp++ = float(g.GridW - 1 - i) * du;
      *tp++ = float(g.GridH - 1 - j) * dv;
    }

  uint32_t* ip = mesh.Indices.data();
  const float* V = mesh.Vertices.data();
  float* N = mesh.Normals.data();
  auto addFace = [&](uint32_t a, uint32_t b, uint32_t c) {
    *ip++ = a;
    *ip++ = b;
    *ip++ = c;
    const float* pa = V + 3 * a;
    const float* pb = V + 3 * b;
    const float* pc = V + 3 * c;
    const float e1[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    const float e2[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
    float nx = e1[1] * e2[2] - e1[2] * e2[1];
    float ny = e1[2] * e2[0] - e1[0] * e2[2];
    float nz = e1[0] * e2[1] - e1[1] * e2[0];
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len <= 0.0f) return;  // a collapsed face adds nothing
    nx /= len, ny /= len, nz /= len;
    for (uint32_t k : {a, b, c}) {
      N[3 * k] += nx;
      N[3 * k + 1] += ny;
      N[3 * k + 2] += nz;
    }
  };
  for (int v = 0; v + 1 < nv; ++v)
    for (int u = 0; u + 1 < nu; ++u) {
      const uint32_t a = uint32_t(v * nu + u), b = a + 1, c = a + uint32_t(nu), d = c + 1;
      addFace(a, d, c);
      addFace(a, b, d);
    }
  for (int k = 0; k < n; ++k) {
    float* q = N + 3 * k;
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    if (len > 0.0f) q[0] /= len, q[1] /= len, q[2] /= len;
  }
}

void RefreshPreview(TSPCtrlState& s, int lodStep, PreviewMesh& mesh) {
  CopyCPToDP(s);
  BuildPreviewMesh(s, lodStep, mesh);
}

}  // namespace tornex
