#pragma once
// The export's records: the sampled grid of one level, its cell table and the
// indexed triangle mesh (V, N, T, F) that the writers read. All of them are
// values the caller owns, so several exports can run at once.

#include <cmath>
#include <vector>

namespace tornex {

struct TDbl2D {
  double x = 0, y = 0;
};

struct TDbl3D {
  double x = 0, y = 0, z = 0;
};

// A mesh position in control-point units; p is the number a writer assigns.
struct MeshVertex {
  bool used = false;
  TDbl3D v;
  int p = 0;
};

// A unit normal or the zero vector.
struct MeshNormal {
  bool used = false;
  TDbl3D n;
  int p = 0;
};

struct MeshTexCoord {
  bool used = false;
  TDbl2D t;
  int p = 0;
};

// One triangle: indices into V, N and T, and its unnormalised face normal.
struct MeshTriangle {
  bool used = false;
  int vertex[3] = {0, 0, 0};    // indices into V
  int normal[3] = {0, 0, 0};    // indices into N
  int texCoord[3] = {0, 0, 0};  // indices into T
  TDbl3D n;
};

using MeshVertices = std::vector<MeshVertex>;
using MeshNormals = std::vector<MeshNormal>;
using MeshTexCoords = std::vector<MeshTexCoord>;
using MeshTriangles = std::vector<MeshTriangle>;

// The export mesh. Records whose used is false are skipped by every step and
// by the writers; a used triangle only points at used records.
struct ExportMesh {
  MeshVertices V;
  MeshNormals N;
  MeshTexCoords T;
  MeshTriangles F;
};

inline constexpr int kLodGridMax = 257;

// The sampled grid of one level: nx x ny points, p(x, y) is point x of row y.
// Point (x, y) has the texture coordinate (tu[x], tv[y]): the preview's
// coordinate of the control point it was sampled from, which runs from 1 at
// column and row 0 down to 0 at the last ones.
struct LodGrid {
  int nx = 0;
  int ny = 0;
  std::vector<TDbl3D> pts;  // nx * ny points, row by row
  std::vector<double> tu;   // nx values
  std::vector<double> tv;   // ny values

  void Resize(int w, int h) {
    nx = w;
    ny = h;
    pts.assign(size_t(w) * size_t(h), TDbl3D{});
    tu.resize(size_t(w));
    tv.resize(size_t(h));
    for (int x = 0; x < w; ++x) tu[size_t(x)] = w > 1 ? double(w - 1 - x) / double(w - 1) : 0.0;
    for (int y = 0; y < h; ++y) tv[size_t(y)] = h > 1 ? double(h - 1 - y) / double(h - 1) : 0.0;
  }
  TDbl3D& p(int x, int y) { return pts[size_t(y) * size_t(nx) + size_t(x)]; }
  const TDbl3D& p(int x, int y) const { return pts[size_t(y) * size_t(nx) + size_t(x)]; }
};

// Cell (x, y) is the quad of the points (x, y) .. (x+1, y+1); it covers the
// cells up to (endX, endY) once flat cells are merged.
struct LodCell {
  bool used = false;
  bool firstTriangle = false;   // its first triangle is kept
  bool secondTriangle = false;  // its second triangle is kept
  int endX = 0;
  int endY = 0;
  TDbl3D cornerNormal[2][2];  // cornerNormal[dy][dx]: corner normal of point (x+dx, y+dy)
  TDbl3D n;                   // cell normal
};

// The cells of a grid of nx x ny points: (nx-1) x (ny-1) cells.
struct LodCells {
  int w = 0;
  int h = 0;
  std::vector<LodCell> cells;

  void Resize(int cw, int ch) {
    w = cw;
    h = ch;
    cells.assign(size_t(cw) * size_t(ch), LodCell{});
  }
  LodCell& at(int x, int y) { return cells[size_t(y) * size_t(w) + size_t(x)]; }
  const LodCell& at(int x, int y) const { return cells[size_t(y) * size_t(w) + size_t(x)]; }
};

// Small vector arithmetic on TDbl3D, written out so the order of operations
// is fixed (results are compared bit for bit across implementations).
inline TDbl3D Add(const TDbl3D& a, const TDbl3D& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline TDbl3D Sub(const TDbl3D& a, const TDbl3D& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline double Dot(const TDbl3D& a, const TDbl3D& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline TDbl3D Cross(const TDbl3D& a, const TDbl3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const TDbl3D& a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// Divides by the length; a vector of length not above 0 becomes the zero vector.
inline TDbl3D Normalise(const TDbl3D& a) {
  const double len = Length(a);
  if (!(len > 0)) return {};
  return {a.x / len, a.y / len, a.z / len};
}
// Component-wise equality within an inclusive absolute tolerance.
inline bool Near(const TDbl3D& a, const TDbl3D& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}
inline constexpr double kCoincidentTol = 1e-5;
inline bool Coincident(const TDbl3D& a, const TDbl3D& b) {
  return Near(a, b, kCoincidentTol);
}

}  // namespace tornex
