/*
 * Turns an export mesh and an optional picture into the bytes of one .glb file. ValuesOf converts
 * the mesh's numbers to glTF floats, and GltfBytes joins equal triangle corners into numbered
 * vertices through a hash map. The binary part is built before the JSON, because the JSON states
 * its offsets, sizes and bounds; both are padded before the total length is taken. GltfImageOf
 * prepares the picture beforehand, and its media type decides whether any texture entries are
 * written.
 */
#include "export/gltf_writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/float_chars.h"
#include "base/io_error.h"
#include "export/export_text.h"
#include "imaging/bitmap.h"
#include "imaging/picture_error.h"
#include "model/levels.h"

namespace tornex {
namespace {

static_assert(std::endian::native == std::endian::little, "GLB numbers are little-endian");

// One vertex as the uploader compares them: position, normal and texture
// coordinate, each number the float our COLLADA document gives for it.
struct Corner {
  float p[3], n[3], t[2];
  // Equality is by bits, so 0.0 and -0.0 would be two different vertices; Turn adds 0.0f to its
  // negated value for that reason.
  bool operator==(const Corner& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
// Eight floats of 4 bytes with no padding: the comparison and the hash both read the raw bytes,
// and padding would bring in undefined ones.
static_assert(sizeof(Corner) == 32);

struct CornerHash {
  size_t operator()(const Corner& c) const {
    uint32_t w[8];
    std::memcpy(w, &c, sizeof w);
    uint64_t h = 0x9E3779B97F4A7C15ull;
    // Multiplying carries changes only towards the higher bits; the shift brings them back down to
    // the low bits.
    for (uint32_t x : w) h = (h ^ x) * 0x100000001B3ull, h ^= h >> 29;
    return size_t(h);
  }
};

// Every value once: the same text as the COLLADA sources, read back as floats,
// turned to glTF's axes (X, Z, -Y) and texture rows (u, 1 - v).
struct Values {
  std::vector<std::array<float, 3>> p, n;
  std::vector<std::array<float, 2>> t;
};

std::array<float, 3> Turn(const TDbl3D& a) {
  // This is a rotation, not a mirroring, so it serves normals as well and the triangles keep their
  // winding: (1, 2, 3) becomes (1, 3, -2). Adding 0.0f turns a -0.0 from the negation into 0.0.
  return {Fixed5Float(a.x), Fixed5Float(a.z), -Fixed5Float(a.y) + 0.0f};
}

Values ValuesOf(const ExportMesh& mesh) {
  Values v;
  // The arrays keep the mesh's own numbering, so a triangle's indices work in them unchanged.
  // Unused entries stay zero.
  v.p.resize(mesh.V.size());
  v.n.resize(mesh.N.size());
  v.t.resize(mesh.T.size());
  const auto turn = Turn;
  for (size_t i = 0; i < mesh.V.size(); ++i)
    if (mesh.V[i].used) v.p[i] = turn(mesh.V[i].v);
  for (size_t i = 0; i < mesh.N.size(); ++i)
    if (mesh.N[i].used) v.n[i] = turn(mesh.N[i].n);
  for (size_t i = 0; i < mesh.T.size(); ++i)
    if (mesh.T[i].used) v.t[i] = {Fixed5Float(mesh.T[i].t.x), 1.0f - Fixed5Float(mesh.T[i].t.y) + 0.0f};
  return v;
}

template <typename T>
void AppendRaw(std::string& out, const T* data, size_t count) {
  out.append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

void Pad4(std::string& s, char fill) {
  while (s.size() % 4) s += fill;
}

// Shortest text that reads back as exactly this double (a float widened reads back as that float).
void AppendNumber(std::string& out, double v) {
  char buf[32];
  const auto r = FloatToChars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendJsonString(std::string& out, const std::string& s) {
  out += '"';
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 15];
      out += kHex[c & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// The length leaves out these 8 header bytes but counts padding, so data has to be padded before
// the call.
void AppendChunk(std::string& out, uint32_t type, const std::string& data) {
  const uint32_t head[2] = {uint32_t(data.size()), type};
  AppendRaw(out, head, 2);
  out += data;
}

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegSignature = "\xFF\xD8\xFF";

}  // namespace

bool GltfEmbedsAsIs(std::string_view bytes) {
  // These are the signatures GltfImageOf tests, so the two functions have to change together.
  return bytes.starts_with(kPngSignature) || bytes.starts_with(kJpegSignature);
}

GltfImage GltfImageOf(std::string bytes, TPictureKind kind) {
  // The uploader takes PNG and JPEG as they are; whatever the name says, the bytes decide.
  if (bytes.starts_with(kPngSignature)) return {"image/png", std::move(bytes)};
  if (bytes.starts_with(kJpegSignature)) return {"image/jpeg", std::move(bytes)};
  // Only here does kind matter: PNG bytes under a .tga name have already returned above.
  TVCLBitmapEx picture;
  picture.LoadFromMemory(bytes, kind);
  if (picture.Empty())
    throw DecodeError(PictureErrorCode::NotAPicture,
                      "not a picture that can be embedded (PNG, JPEG, TGA, BMP, PSD)");
  return {"image/png", picture.SaveToMemory(TPictureKind::Png)};
}

std::string GltfFileName(const std::string& base, const std::string& levelWord, bool slNames) {
  return LevelFileName(base, levelWord, slNames, ".glb");
}

std::string GltfBytes(const ColladaInfo& info, const ExportMesh& mesh, const GltfImage& image) {
  const Values values = ValuesOf(mesh);
  // One vertex per distinct corner, numbered in the order the triangles first use them.
  std::vector<Corner> vertices;
  std::vector<uint32_t> indices;
  {
    std::unordered_map<Corner, uint32_t, CornerHash> index;
    index.reserve(mesh.F.size() * 2);
    indices.reserve(mesh.F.size() * 3);
    for (const MeshTriangle& f : mesh.F) {
      if (!f.used) continue;
      for (int k = 0; k < 3; ++k) {
        Corner c;
        std::memcpy(c.p, values.p[size_t(f.vertex[k])].data(), sizeof c.p);
        std::memcpy(c.n, values.n[size_t(f.normal[k])].data(), sizeof c.n);
        std::memcpy(c.t, values.t[size_t(f.texCoord[k])].data(), sizeof c.t);
        // A corner whose faces cancel has no normal; glTF needs a unit one (the
        // uploader would divide by zero): the triangle's own, else straight up.
        if (c.n[0] == 0 && c.n[1] == 0 && c.n[2] == 0) {
          // The replacement goes in before the lookup, so corners at one point whose triangles
          // face different ways stay separate vertices. The fixed up vector is already in glTF's
          // axes and skips Turn.
          const TDbl3D n = Normalise(f.n);
          const std::array<float, 3> up = {0, 1, 0};
          const std::array<float, 3> turned = n.x == 0 && n.y == 0 && n.z == 0 ? up : Turn(n);
          std::memcpy(c.n, turned.data(), sizeof c.n);
        }
        // The number is used only if the corner is new. Triangles A B C and A C D with matching
        // corners give the indices 0 1 2 0 2 3 and four vertices.
        const auto [it, added] = index.try_emplace(c, uint32_t(vertices.size()));
        if (added) vertices.push_back(c);
        indices.push_back(it->second);
      }
    }
  }
  const size_t nv = vertices.size();
  // 65,535 is the primitive restart value, which an index may not take.
  const bool wide = nv > 65535;

  // BIN: positions, normals, texture coordinates, indices, picture; each view starts at a multiple of 4.
  std::string bin;
  bin.reserve(nv * 32 + indices.size() * 4 + image.bytes.size() + 8);
  // glTF requires bounds for the positions. The first vertex sets them, and an empty mesh leaves
  // them at zero.
  float mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
  for (size_t i = 0; i < nv; ++i) {
    AppendRaw(bin, vertices[i].p, 3);
    for (int a = 0; a < 3; ++a) {
      const float v = vertices[i].p[a];
      if (i == 0 || v < mn[a]) mn[a] = v;
      if (i == 0 || v > mx[a]) mx[a] = v;
    }
  }
  // Three vertices and three short indices put normals at 36, texture coordinates at 72, indices
  // at 96 and their end at 102; padding then starts the picture at 104. The float blocks are
  // multiples of 4 by themselves.
  const size_t normalsAt = bin.size();
  for (const Corner& c : vertices) AppendRaw(bin, c.n, 3);
  const size_t uvAt = bin.size();
  for (const Corner& c : vertices) AppendRaw(bin, c.t, 2);
  const size_t indicesAt = bin.size();
  if (wide) {
    AppendRaw(bin, indices.data(), indices.size());
  } else {
    std::vector<uint16_t> narrow(indices.begin(), indices.end());
    AppendRaw(bin, narrow.data(), narrow.size());
  }
  // Taken before the padding, so the index view covers just the indices.
  const size_t indicesEnd = bin.size();
  Pad4(bin, '\0');
  const size_t imageAt = bin.size();
  // This one flag governs the picture bytes, the material's texture reference, the image entry and
  // the fifth view; they have to appear or be left out together.
  const bool textured = !image.mimeType.empty();
  if (textured) bin += image.bytes;
  const size_t binUsed = bin.size();
  Pad4(bin, '\0');

  const ColladaNames names = ColladaNamesOf(info.base);
  // The scale the COLLADA document prints, so both land at the same size.
  const double scale = double(Fixed5Float(ExportUnitScale(info.scale)));
  std::string j;
  j.reserve(2048);
  auto num = [&](double v) { AppendNumber(j, v); };
  auto view = [&](size_t at, size_t end, int target) {
    j += "{\"buffer\":0,\"byteOffset\":";
    num(double(at));
    j += ",\"byteLength\":";
    num(double(end - at));
    if (target) {
      j += ",\"target\":";
      num(target);
    }
    j += '}';
  };
  j += "{\"asset\":{\"version\":\"2.0\",\"generator\":\"ORVEL PROJECT TORNEX Pro\"},\"scene\":0,";
  j += "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":";
  AppendJsonString(j, names.geometry);
  j += ",\"mesh\":0,\"scale\":[";
  num(scale), j += ',', num(scale), j += ',', num(scale);
  j += "]}],\"meshes\":[{\"name\":";
  AppendJsonString(j, names.geometry);
  j += ",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2},\"indices\":3,"
       "\"material\":0,\"mode\":4}]}],\"materials\":[{\"name\":";
  AppendJsonString(j, names.material);
  j += ",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,1,1,1],";
  if (textured) j += "\"baseColorTexture\":{\"index\":0},";
  j += "\"metallicFactor\":0,\"roughnessFactor\":1}}],";
  if (textured) {
    j += "\"textures\":[{\"source\":0}],\"images\":[{\"bufferView\":4,\"mimeType\":";
    AppendJsonString(j, image.mimeType);
    j += "}],";
  }
  j += "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":";
  num(double(nv));
  j += ",\"type\":\"VEC3\",\"min\":[";
  num(mn[0]), j += ',', num(mn[1]), j += ',', num(mn[2]);
  j += "],\"max\":[";
  num(mx[0]), j += ',', num(mx[1]), j += ',', num(mx[2]);
  j += "]},{\"bufferView\":1,\"componentType\":5126,\"count\":";
  num(double(nv));
  j += ",\"type\":\"VEC3\"},{\"bufferView\":2,\"componentType\":5126,\"count\":";
  num(double(nv));
  j += ",\"type\":\"VEC2\"},{\"bufferView\":3,\"componentType\":";
  // Has to follow the same flag that chose the index width in the binary part.
  num(wide ? 5125 : 5123);
  j += ",\"count\":";
  num(double(indices.size()));
  j += ",\"type\":\"SCALAR\"}],\"bufferViews\":[";
  // Views are referred to by position: the accessors name 0 to 3 in this order and the image names
  // 4, so the picture's view comes last.
  view(0, normalsAt, 34962), j += ',';
  view(normalsAt, uvAt, 34962), j += ',';
  view(uvAt, indicesAt, 34962), j += ',';
  view(indicesAt, indicesEnd, 34963);
  if (textured) j += ',', view(imageAt, binUsed, 0);
  j += "],\"buffers\":[{\"byteLength\":";
  num(double(bin.size()));
  j += "}]}";
  Pad4(j, ' ');

  std::string out;
  // 12 bytes of file header and 8 per chunk header: 1000 bytes of JSON and 104 of binary data give
  // 1132. Both parts must already be padded.
  const uint32_t total = uint32_t(12 + 8 + j.size() + 8 + bin.size());
  out.reserve(total);
  const uint32_t header[3] = {0x46546C67u /* "glTF" */, 2u, total};
  AppendRaw(out, header, 3);
  AppendChunk(out, 0x4E4F534Au /* "JSON" */, j);
  AppendChunk(out, 0x004E4942u /* "BIN\0" */, bin);
  return out;
}

}  // namespace tornex
