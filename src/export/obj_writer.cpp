#include "export/obj_writer.h"

#include "export/export_text.h"

namespace tornex {
namespace {

template <typename Rec>
int NumberUsed(std::vector<Rec>& recs) {
  int k = 0;
  for (Rec& r : recs)
    if (r.used) r.p = ++k;
  return k;
}

void AppendCoords(std::string& out, const char* keyword, const double* c, int n) {
  out += keyword;
  out += ' ';
  for (int i = 0; i < n; ++i) {
    out += ' ';
    AppendFixed5(out, c[i]);
  }
  out += "\r\n";
}

}  // namespace

ObjFiles ObjFilesText(const std::string& path, const std::string& textureFile, ExportMesh& mesh) {
  ObjFiles files;
  const std::string base = RemoveExtension(path) + "-Collada";
  files.objName = base + ".obj";
  files.mtlName = base + ".mtl";

  files.mtl = "newmtl quilo\r\nmap_Kd ";
  if (!textureFile.empty()) files.mtl += RelativePathFrom(files.objName, textureFile);
  files.mtl += "\r\n";

  const int vertices = NumberUsed(mesh.V);
  long long faces = 0;
  for (const MeshTriangle& f : mesh.F) faces += f.used ? 1 : 0;
  NumberUsed(mesh.T);
  NumberUsed(mesh.N);

  std::string& o = files.obj;
  o += "# Exported from TORNEX Pro\r\n";
  o += "mtllib " + FileNameOf(files.mtlName) + "\r\n";
  o += "o TORNEX Pro_ORVEL\r\n";
  o += '#';
  AppendInt(o, vertices);
  o += " vertices, ";
  AppendInt(o, faces);
  o += " faces\r\n";
  for (const MeshVertex& r : mesh.V) {
    if (!r.used) continue;
    const double c[3] = {r.v.x, r.v.y, r.v.z};
    AppendCoords(o, "v", c, 3);
  }
  for (const MeshTexCoord& r : mesh.T) {
    if (!r.used) continue;
    const double c[2] = {r.t.x, r.t.y};
    AppendCoords(o, "vt", c, 2);
  }
  for (const MeshNormal& r : mesh.N) {
    if (!r.used) continue;
    const double c[3] = {r.n.x, r.n.y, r.n.z};
    AppendCoords(o, "vn", c, 3);
  }
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    o += 'f';
    for (int k = 0; k < 3; ++k) {
      o += ' ';
      AppendInt(o, mesh.V[size_t(f.vertex[k])].p);
      o += '/';
      AppendInt(o, mesh.T[size_t(f.texCoord[k])].p);
      o += '/';
      AppendInt(o, mesh.N[size_t(f.normal[k])].p);
    }
    o += "\r\n";
  }
  return files;
}

}  // namespace tornex
