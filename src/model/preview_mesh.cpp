#include "model/preview_mesh.h"

#include <cmath>

#include "model/sculpt.h"

namespace tornex {

void BuildPreviewMesh(const TSPCtrlState& s, const Stitching& stitch, int lodStep, PreviewMesh& mesh) {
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
  const bool reverse = ReversesColumns(stitch);
  const float ySign = stitch.Mirror ? -1.0f : 1.0f;
  for (int v = 0; v < nv; ++v)
    for (int u = 0; u < nu; ++u) {
      const int i = u * step, j = v * step;
      // The texture stays put; only the points come from the other end.
      const TVector3f& p = s.CP[reverse ? g.GridW - 1 - i : i][j];
      *vp++ = -p.X;
      *vp++ = ySign * p.Y;
      *vp++ = -p.Z;
      *tp++ = float(g.GridW - 1 - i) * du;
      *tp++ = float(g.GridH - 1 - j) * dv;
    }

  // Faces cell by cell: (a, d, c) and (a, b, d) share the diagonal a-d. Each
  // unit face normal is added to its three corners, then every sum is normalised.
  uint32_t* ip = mesh.Indices.data();
  const float* V = mesh.Vertices.data();
  float* N = mesh.Normals.data();
  auto unit = [](float& x, float& y, float& z) {
    const float len2 = x * x + y * y + z * z;
    if (len2 > 0.0f) {
      const float inv = 1.0f / std::sqrt(len2);
      x *= inv, y *= inv, z *= inv;
    } else {
      x = y = z = 0.0f;  // a collapsed face adds nothing
    }
  };
  for (int v = 0; v + 1 < nv; ++v)
    for (int u = 0; u + 1 < nu; ++u) {
      const uint32_t a = uint32_t(v * nu + u), b = a + 1, c = a + uint32_t(nu), d = c + 1;
      ip[0] = a, ip[1] = d, ip[2] = c, ip[3] = a, ip[4] = b, ip[5] = d;
      ip += 6;
      const float* pa = V + 3 * a;
      const float* pb = V + 3 * b;
      const float* pc = V + 3 * c;
      const float* pd = V + 3 * d;
      const float ad[3] = {pd[0] - pa[0], pd[1] - pa[1], pd[2] - pa[2]};
      const float ac[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
      const float ab[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
      float n1x = ad[1] * ac[2] - ad[2] * ac[1], n1y = ad[2] * ac[0] - ad[0] * ac[2],
            n1z = ad[0] * ac[1] - ad[1] * ac[0];
      float n2x = ab[1] * ad[2] - ab[2] * ad[1], n2y = ab[2] * ad[0] - ab[0] * ad[2],
            n2z = ab[0] * ad[1] - ab[1] * ad[0];
      unit(n1x, n1y, n1z);
      unit(n2x, n2y, n2z);
      const float sx = n1x + n2x, sy = n1y + n2y, sz = n1z + n2z;
      float* na = N + 3 * a;
      float* nb = N + 3 * b;
      float* nc = N + 3 * c;
      float* nd = N + 3 * d;
      na[0] += sx, na[1] += sy, na[2] += sz;
      nd[0] += sx, nd[1] += sy, nd[2] += sz;
      nc[0] += n1x, nc[1] += n1y, nc[2] += n1z;
      nb[0] += n2x, nb[1] += n2y, nb[2] += n2z;
    }
  // The two copies of a joined edge get the sum of both sides. The seam goes
  // first, so a torus's four corners all end up with the same sum.
  auto share = [N](int a, int b) {
    float* na = N + 3 * a;
    float* nb = N + 3 * b;
    for (int c = 0; c < 3; ++c) na[c] = nb[c] = na[c] + nb[c];
  };
  if (stitch.Type != StitchType::Sphere) {
    if (JoinsSeam(stitch.Type))
      for (int v = 0; v < nv; ++v) share(v * nu, v * nu + nu - 1);
    if (JoinsRows(stitch.Type))
      for (int u = 0; u < nu; ++u) share(u, (nv - 1) * nu + u);
  }
  for (int k = 0; k < n; ++k) {
    float* q = N + 3 * k;
    unit(q[0], q[1], q[2]);
  }
}

void RefreshPreview(TSPCtrlState& s, const Stitching& stitch, int lodStep, PreviewMesh& mesh) {
  CopyCPToDP(s);
  BuildPreviewMesh(s, stitch, lodStep, mesh);
}

}  // namespace tornex
