#include "export/collada_writer.h"

#include "export/export_text.h"
#include "model/levels.h"

namespace tornex {
namespace {

constexpr const char* kNamespace = "http://www.collada.org/2005/11/COLLADASchema";

class Lines {
 public:
  explicit Lines(std::string& out) : out_(out) {}
  // One line: indent blanks, the text pieces, CR LF.
  template <typename... Parts>
  void operator()(int indent, const Parts&... parts) {
    out_.append(size_t(indent), ' ');
    (out_.append(parts), ...);
    out_ += "\r\n";
  }

 private:
  std::string& out_;
};

// One source: positions, normals or the map. Numbers the used records.
template <typename Rec, typename Get>
void WriteSource(std::string& out, const std::string& geometryId, const char* suffix, std::vector<Rec>& recs,
                 int components, const char* const* names, Get get) {
  Lines line(out);
  const std::string id = geometryId + suffix;
  std::string values;
  values.reserve(recs.size() * size_t(components) * 10);  // " -0.12345" per number
  int k = 0;
  for (Rec& r : recs) {
    if (!r.used) continue;
    r.p = k++;
    double c[3];
    get(r, c);
    for (int i = 0; i < components; ++i) {
      values += ' ';
      AppendFixed5(values, c[i]);
    }
  }
  std::string count, total;
  AppendInt(count, k);
  AppendInt(total, (long long)k * components);
  std::string stride;
  AppendInt(stride, components);
  line(6, "<source id=\"", id, "\">");
  line(8, "<float_array id=\"", id, "-array\" count=\"", total, "\">", values, "</float_array>");
  line(8, "<technique_common>");
  line(10, "<accessor count=\"", count, "\" source=\"#", id, "-array\" stride=\"", stride, "\">");
  for (int i = 0; i < components; ++i) line(12, "<param name=\"", names[i], "\" type=\"float\"/>");
  line(10, "</accessor>");
  line(8, "</technique_common>");
  line(6, "</source>");
}

}  // namespace

std::string ColladaFileName(const std::string& base, const std::string& levelWord, bool slNames) {
  return LevelFileName(base, levelWord, slNames, ".dae");
}

std::string LevelFileName(const std::string& base, const std::string& levelWord, bool slNames,
                          const std::string& extension) {
  if (slNames) {
    static constexpr const char* kSuffixes[][2] = {
        {"high", ""}, {"medium", "_LOD2"}, {"low", "_LOD1"}, {"lowest", "_LOD0"}, {"phisics", "_PHYS"}};
    for (const auto& s : kSuffixes)
      if (levelWord == s[0]) return base + s[1] + extension;
  }
  return levelWord.empty() ? base + extension : base + "-" + levelWord + extension;
}

ColladaNames ColladaNamesOf(const std::string& base) {
  // The base has no extension of its own: a "." in its name stays part of the
  // name, so every level of an export keeps a file of its own.
  // Ids are NCNames so that every "#" reference resolves.
  const std::string name = XmlId(SanitisedName(FileNameOf(base)));
  return {name, name + "-Mesh", name + "-Material"};
}

std::string ColladaText(const ColladaInfo& info, ExportMesh& mesh) {
  const std::string file = ColladaFileName(info.base, info.levelWord);
  // The schema types the image's name attribute as an NCName too, so it takes the id's form.
  const ColladaNames names = ColladaNamesOf(info.base);
  const std::string& name = names.node;
  const std::string& geo = names.geometry;
  const std::string& mat = names.material;
  const std::string img = info.textureFile.empty() ? std::string() : XmlId(SanitisedStem(info.textureFile));
  const bool tex = !img.empty();
  const std::string date = XmlEscape(info.date);

  std::string out = "\xEF\xBB\xBF";
  // The three sources and the index list dominate the document.
  out.reserve(4096 + (mesh.V.size() * 3 + mesh.N.size() * 3 + mesh.T.size() * 2) * 10 +
              mesh.F.size() * 9 * 6);
  Lines line(out);
  line(0, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  line(0, "<COLLADA  xmlns=\"", kNamespace, "\" version=\"1.4.0\">");
  line(0, "<asset>");
  line(2, "<contributor>");
  line(4, "<author>", XmlText(info.author), "</author>");
  line(4, "<authoring_tool>ORVEL PROJECT TORNEX Pro</authoring_tool>");
  line(2, "</contributor>");
  line(2, "<created>", date, "</created>");
  line(2, "<modified>", date, "</modified>");
  line(2, "<up_axis>Z_UP</up_axis>");
  line(0, "</asset>");
  line(0, "<library_effects>");
  line(2, "<effect id=\"", mat, "-fx\">");
  line(4, "<profile_COMMON>");
  if (tex) {
    line(6, "<newparam sid=\"", img, "-surface\">");
    line(8, "<surface type=\"2D\">");
    line(10, "<init_from>", img, "-img</init_from>");
    line(10, "<format>A8R8G8B8</format>");
    line(8, "</surface>");
    line(6, "</newparam>");
    line(6, "<newparam sid=\"", img, "-sampler\">");
    line(8, "<sampler2D>");
    line(10, "<source>", img, "-surface</source>");
    line(10, "<minfilter>LINEAR_MIPMAP_LINEAR</minfilter>");
    line(10, "<magfilter>LINEAR</magfilter>");
    line(8, "</sampler2D>");
    line(6, "</newparam>");
  }
  line(6, "<technique sid=\"ORVEL_PROJECT\">");
  line(8, "<phong>");
  line(10, "<emission><color>0.0 0.0 0.0 1.0</color></emission>");
  line(10, "<ambient><color>1.0 1.0 1.0 1.0</color></ambient>");
  if (tex) {
    line(10, "<diffuse>");
    line(13, "<texture texcoord=\"", img, "-ch\" texture=\"", img, "-sampler\"/>");
    line(10, "</diffuse>");
  } else {
    line(10, "<diffuse><color>1.0 1.0 1.0 1.0</color></diffuse>");
  }
  line(10, "<specular><color>1.0 1.0 1.0 1.0</color></specular>");
  line(10, "<shininess><float>1.0</float></shininess>");
  line(8, "</phong>");
  line(6, "</technique>");
  line(4, "</profile_COMMON>");
  line(2, "</effect>");
  line(0, "</library_effects>");
  if (tex) {
    line(0, "<library_images>");
    line(2, "<image id=\"", img, "-img\" name=\"", img, "-img\">");
    line(4, "<init_from>", XmlText(RelativePathFrom(file, info.textureFile)), "</init_from>");
    line(2, "</image>");
    line(0, "</library_images>");
  }
  line(0, "<library_materials>");
  line(2, "<material id=\"", mat, "\">");
  line(4, "<instance_effect url=\"#", mat, "-fx\"/>");
  line(2, "</material>");
  line(0, "</library_materials>");
  line(0, "<library_geometries>");
  line(2, "<geometry id=\"", geo, "\">");
  line(4, "<mesh>");
  static const char* const kXyz[] = {"X", "Y", "Z"};
  static const char* const kUv[] = {"U", "V"};
  WriteSource(out, geo, "-positions", mesh.V, 3, kXyz,
              [](const MeshVertex& r, double* c) { c[0] = r.v.x, c[1] = r.v.y, c[2] = r.v.z; });
  WriteSource(out, geo, "-normals", mesh.N, 3, kXyz,
              [](const MeshNormal& r, double* c) { c[0] = r.n.x, c[1] = r.n.y, c[2] = r.n.z; });
  WriteSource(out, geo, "-map", mesh.T, 2, kUv,
              [](const MeshTexCoord& r, double* c) { c[0] = r.t.x, c[1] = r.t.y; });
  line(6, "<vertices id=\"", geo, "-vertices\">");
  line(8, "<input semantic=\"POSITION\" source=\"#", geo, "-positions\"/>");
  line(6, "</vertices>");
  std::string indices;
  indices.reserve(mesh.F.size() * 9 * 6);
  long long used = 0;
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    ++used;
    for (int k = 0; k < 3; ++k) {
      indices += ' ';
      AppendInt(indices, mesh.V[size_t(f.vertex[k])].p);
      indices += ' ';
      AppendInt(indices, mesh.N[size_t(f.normal[k])].p);
      indices += ' ';
      AppendInt(indices, mesh.T[size_t(f.texCoord[k])].p);
    }
  }
  std::string count;
  AppendInt(count, used);
  line(6, "<triangles count=\"", count, "\" material=\"", mat, "\">");
  line(8, "<input offset=\"0\" semantic=\"VERTEX\" source=\"#", geo, "-vertices\"/>");
  line(8, "<input offset=\"1\" semantic=\"NORMAL\" source=\"#", geo, "-normals\"/>");
  line(8, "<input offset=\"2\" semantic=\"TEXCOORD\" source=\"#", geo, "-map\"/>");
  line(8, "<p>", indices, "</p>");
  line(6, "</triangles>");
  line(4, "</mesh>");
  line(2, "</geometry>");
  line(0, "</library_geometries>");
  std::string s;
  AppendFixed5(s, ExportUnitScale(info.scale));
  line(0, "<library_visual_scenes>");
  line(2, "<visual_scene id=\"Scene\">");
  line(4, "<node id=\"", name, "\">");
  line(6, "<scale>", s, " ", s, " ", s, "</scale>");
  line(6, "<instance_geometry url=\"#", geo, "\">");
  line(8, "<bind_material>");
  line(10, "<technique_common>");
  line(12, "<instance_material symbol=\"", mat, "\" target=\"#", mat, "\">");
  if (tex)
    line(14, "<bind_vertex_input input_semantic=\"TEXCOORD\" input_set=\"1\" semantic=\"", img, "-ch\"/>");
  line(12, "</instance_material>");
  line(10, "</technique_common>");
  line(8, "</bind_material>");
  line(6, "</instance_geometry>");
  line(4, "</node>");
  line(2, "</visual_scene>");
  line(0, "</library_visual_scenes>");
  line(0, "<scene>");
  line(2, "<instance_visual_scene url=\"#Scene\"/>");
  line(0, "</scene>");
  line(0, "</COLLADA>");
  return out;
}

}  // namespace tornex
