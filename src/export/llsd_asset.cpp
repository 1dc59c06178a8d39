#include "export/llsd_asset.h"

#include <zlib.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "base/float_chars.h"
#include "base/numeric.h"

namespace tornex {
namespace {

// The loader closes a face once it holds this many vertices, at a triangle's end.
constexpr size_t kFaceVertexLimit = 65532;
// The viewer's tolerance for "approximately equal" vectors (strictly below).
constexpr float kApproximatelyZero = 0.00001f;

uint32_t Bits(float f) {
  return BitCast<uint32_t>(f);
}

// The loader keys vertices by exact position; -0 and +0 are the same key.
struct PositionKey {
  uint32_t x, y, z;
  bool operator==(const PositionKey&) const = default;
};
PositionKey KeyOf(const float* p) {
  return {Bits(p[0] + 0.0f), Bits(p[1] + 0.0f), Bits(p[2] + 0.0f)};
}
struct PositionHash {
  size_t operator()(const PositionKey& k) const {
    return size_t(MixBits(MixBits((uint64_t(k.x) << 32) | k.y) ^ k.z));
  }
};

bool Within(const float* a, const float* b) {
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(a[k] - b[k]) < kApproximatelyZero)) return false;
  return true;
}

// Float to 16 bits as the viewer's (U16) cast does on x86-64: truncation to a
// 32-bit integer (out of range and NaN give 0x80000000), then the low 16 bits.
uint16_t TruncateU16(float q) {
  if (!(q > -2147483648.0f && q < 2147483648.0f)) return 0;
  return uint16_t(uint32_t(int32_t(q)));
}

// Builds the faces of LoadAssetFaces: one face in progress at a time.
class FaceLoader {
 public:
  explicit FaceLoader(AssetModel& model) : model_(model) {}

  void Add(const AssetCorner& c) {
    AssetFace& f = Current();
    const size_t inTriangle = f.indices.size() % 3;
    bool found = false;
    auto it = heads_.find(KeyOf(c.p));
    if (it != heads_.end()) {
      for (int v = it->second; v != -1; v = next_[size_t(v)]) {
        if (!Matches(f, v, c)) continue;
        // A corner never shares a vertex of its own triangle; the loader then
        // adds a vertex rather than trying the next candidate.
        const uint16_t s = uint16_t(v);
        const size_t n = f.indices.size();
        if ((inTriangle < 1 || f.indices[n - 1] != s) && (inTriangle < 2 || f.indices[n - 2] != s)) {
          f.indices.push_back(s);
          found = true;
        }
        break;
      }
    }
    if (!found) {
      const int v = f.VertexCount();
      f.p.insert(f.p.end(), c.p, c.p + 3);
      f.n.insert(f.n.end(), c.n, c.n + 3);
      f.t.insert(f.t.end(), c.t, c.t + 2);
      f.indices.push_back(uint16_t(v));
      next_.push_back(-1);
      if (it == heads_.end()) {
        heads_.emplace(KeyOf(c.p), v);
      } else {
        // Candidates are tried in the order they were added.
        int last = it->second;
        while (next_[size_t(last)] != -1) last = next_[size_t(last)];
        next_[size_t(last)] = v;
      }
    }
    if (f.indices.size() % 3 == 0 && size_t(f.VertexCount()) >= kFaceVertexLimit) open_ = false;
  }

 private:
  AssetFace& Current() {
    if (!open_) {
      model_.faces.emplace_back();
      heads_.clear();
      next_.clear();
      open_ = true;
    }
    return model_.faces.back();
  }

  static bool Matches(const AssetFace& f, int v, const AssetCorner& c) {
    const size_t i = size_t(v);
    return Within(&f.p[3 * i], c.p) && f.t[2 * i] == c.t[0] && f.t[2 * i + 1] == c.t[1] &&
           Within(&f.n[3 * i], c.n);
  }

  AssetModel& model_;
  bool open_ = false;
  std::unordered_map<PositionKey, int, PositionHash> heads_;
  std::vector<int> next_;
};

// Merges vertices whose position, normal and texture coordinate are equal bit
// for bit, numbering them in the order the triangle list first uses them.
void RemapFace(AssetFace& f) {
  struct Key {
    uint32_t b[8];
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t h = 0;
      for (int i = 0; i < 8; i += 2) h = MixBits(h ^ ((uint64_t(k.b[i]) << 32) | k.b[i + 1]));
      return size_t(h);
    }
  };
  const size_t nv = size_t(f.VertexCount());
  std::unordered_map<Key, uint16_t, Hash> seen;
  seen.reserve(nv);
  std::vector<int> remap(nv, -1);
  AssetFace out;
  out.p.reserve(f.p.size());
  out.n.reserve(f.n.size());
  out.t.reserve(f.t.size());
  out.indices.reserve(f.indices.size());
  for (uint16_t idx : f.indices) {
    const size_t v = idx;
    if (remap[v] == -1) {
      Key k;
      for (int c = 0; c < 3; ++c) k.b[c] = Bits(f.p[3 * v + size_t(c)]);
      for (int c = 0; c < 3; ++c) k.b[3 + c] = Bits(f.n[3 * v + size_t(c)]);
      for (int c = 0; c < 2; ++c) k.b[6 + c] = Bits(f.t[2 * v + size_t(c)]);
      auto [it, added] = seen.emplace(k, uint16_t(out.VertexCount()));
      if (added) {
        out.p.insert(out.p.end(), &f.p[3 * v], &f.p[3 * v] + 3);
        out.n.insert(out.n.end(), &f.n[3 * v], &f.n[3 * v] + 3);
        out.t.insert(out.t.end(), &f.t[2 * v], &f.t[2 * v] + 2);
      }
      remap[v] = it->second;
    }
    out.indices.push_back(uint16_t(remap[v]));
  }
  f = std::move(out);
}

// LLSD binary writer: big-endian lengths and reals, keys given in byte order.
class LlsdWriter {
 public:
  explicit LlsdWriter(std::string& out) : out_(out) {}
  void BeginArray(uint32_t n) { Tagged('[', n); }
  void EndArray() { out_ += ']'; }
  void BeginMap(uint32_t n) { Tagged('{', n); }
  void EndMap() { out_ += '}'; }
  void Key(const char* k) {
    const uint32_t n = uint32_t(std::strlen(k));
    Tagged('k', n);
    out_.append(k, n);
  }
  void Real(double v) {
    out_ += 'r';
    const uint64_t b = BitCast<uint64_t>(v);
    for (int s = 56; s >= 0; s -= 8) out_ += char((b >> s) & 0xFF);
  }
  void RealArray(const float* v, int n) {
    BeginArray(uint32_t(n));
    for (int i = 0; i < n; ++i) Real(double(v[i]));
    EndArray();
  }
  void True() { out_ += '1'; }
  // A binary value of n 16-bit little-endian words, filled by fill(word index).
  template <typename Fill>
  void Words(size_t n, Fill fill) {
    Tagged('b', uint32_t(2 * n));
    const size_t at = out_.size();
    out_.resize(at + 2 * n);
    char* d = out_.data() + at;
    for (size_t i = 0; i < n; ++i) {
      const uint16_t w = fill(i);
      d[2 * i] = char(w & 0xFF);
      d[2 * i + 1] = char(w >> 8);
    }
  }

 private:
  void Tagged(char tag, uint32_t n) {
    out_ += tag;
    for (int s = 24; s >= 0; s -= 8) out_ += char((n >> s) & 0xFF);
  }
  std::string& out_;
};

void Domain(LlsdWriter& w, const float* mn, const float* mx, int n) {
  w.BeginMap(2);
  w.Key("Max");
  w.RealArray(mx, n);
  w.Key("Min");
  w.RealArray(mn, n);
  w.EndMap();
}

}  // namespace

float DocumentFloat(double v) {
  const double s = v * 1e5;
  if (std::fabs(s) < 1e9) {
    // Far from a tie the product's rounding cannot change the five decimals,
    // and k / 1e5 is the double nearest to the decimal, as a reader parses it.
    const double frac = std::fabs(s - std::trunc(s));
    if (std::fabs(frac - 0.5) > 1e-6) return float(std::nearbyint(s) / 1e5);
  }
  char buf[400];
  const auto r = FloatToChars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
  double d = 0;
  FloatFromChars(buf, r.ptr, d);
  return float(d);
}

std::vector<AssetCorner> DocumentCorners(const ExportMesh& mesh) {
  // Each vertex, normal and texture coordinate is shared by several corners:
  // written once.
  std::vector<std::array<float, 3>> p(mesh.V.size()), n(mesh.N.size());
  std::vector<std::array<float, 2>> t(mesh.T.size());
  std::vector<char> done(p.size() + n.size() + t.size(), 0);
  char* const pDone = done.data();
  char* const nDone = pDone + p.size();
  char* const tDone = nDone + n.size();
  std::vector<AssetCorner> corners;
  corners.reserve(3 * mesh.F.size());
  for (const MeshTriangle& f : mesh.F) {
    if (!f.used) continue;
    for (int k = 0; k < 3; ++k) {
      const size_t iv = size_t(f.vertex[k]), in = size_t(f.normal[k]), it = size_t(f.texCoord[k]);
      if (!pDone[iv]) {
        const TDbl3D& v = mesh.V[iv].v;
        p[iv] = {DocumentFloat(v.x), DocumentFloat(v.y), DocumentFloat(v.z)};
        pDone[iv] = 1;
      }
      if (!nDone[in]) {
        const TDbl3D& v = mesh.N[in].n;
        n[in] = {DocumentFloat(v.x), DocumentFloat(v.y), DocumentFloat(v.z)};
        nDone[in] = 1;
      }
      if (!tDone[it]) {
        const TDbl2D& v = mesh.T[it].t;
        t[it] = {DocumentFloat(v.x), DocumentFloat(v.y)};
        tDone[it] = 1;
      }
      corners.push_back(
          {{p[iv][0], p[iv][1], p[iv][2]}, {n[in][0], n[in][1], n[in][2]}, {t[it][0], t[it][1]}});
    }
  }
  return corners;
}

AssetModel LoadAssetFaces(std::span<const AssetCorner> corners) {
  AssetModel model;
  FaceLoader loader(model);
  // Only whole triangles are read.
  const size_t n = corners.size() - corners.size() % 3;
  for (size_t i = 0; i < n; ++i) loader.Add(corners[i]);
  return model;
}

namespace {

// The box of every position of the model; false, with a zero box, when it has none.
bool PositionBox(const AssetModel& model, float (&mn)[3], float (&mx)[3]) {
  bool any = false;
  for (int k = 0; k < 3; ++k) mn[k] = mx[k] = 0;
  for (const AssetFace& f : model.faces) {
    for (size_t i = 0; i < f.p.size(); i += 3) {
      for (int k = 0; k < 3; ++k) {
        const float c = f.p[i + size_t(k)];
        if (!any || c < mn[k]) mn[k] = c;
        if (!any || c > mx[k]) mx[k] = c;
      }
      any = true;
    }
  }
  return any;
}

}  // namespace

void FitAssetFaces(AssetModel& model) {
  float mn[3], mx[3];
  if (!PositionBox(model, mn, mx)) return;
  float trans[3], scale[3], invScale[3];
  for (int k = 0; k < 3; ++k) {
    trans[k] = (mn[k] + mx[k]) * -0.5f;
    float size = mx[k] - mn[k];
    if (std::fabs(size) < kApproximatelyZero) size = 1.0f;  // a flat model keeps that axis
    scale[k] = 1.0f / size;
    invScale[k] = 1.0f / scale[k];
    model.normalizedScale[k] = invScale[k];
  }
  static constexpr float kZero[3] = {0, 0, 0};
  for (AssetFace& f : model.faces) {
    for (size_t i = 0; i < f.p.size(); i += 3) {
      float* p = &f.p[i];
      for (int k = 0; k < 3; ++k) p[k] = (p[k] + trans[k]) * scale[k];
      float* n = &f.n[i];
      if (Within(n, kZero)) continue;
      for (int k = 0; k < 3; ++k) n[k] *= invScale[k];
      const float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
      const float r = 1.0f / std::sqrt(len2);
      for (int k = 0; k < 3; ++k) n[k] *= r;
    }
    RemapFace(f);
  }
}

std::string AssetLevelLlsd(const AssetModel& model) {
  std::string out;
  size_t estimate = 16;
  for (const AssetFace& f : model.faces)
    estimate += 300 + 2 * (f.p.size() + f.n.size() + f.t.size() + f.indices.size());
  out.reserve(estimate);
  LlsdWriter w(out);

  // One position domain for the whole model, starting from its first vertex.
  float mn[3], mx[3];
  PositionBox(model, mn, mx);
  float range[3];
  for (int k = 0; k < 3; ++k) range[k] = mx[k] - mn[k];

  w.BeginArray(uint32_t(model.faces.size()));
  for (const AssetFace& f : model.faces) {
    const size_t nv = size_t(f.VertexCount());
    if (nv < 3) {
      w.BeginMap(1);
      w.Key("NoGeometry");
      w.True();
      w.EndMap();
      continue;
    }
    float tmn[2] = {f.t[0], f.t[1]}, tmx[2] = {f.t[0], f.t[1]};
    for (size_t i = 0; i < f.t.size(); i += 2) {
      for (int k = 0; k < 2; ++k) {
        const float c = f.t[i + size_t(k)];
        if (c < tmn[k]) tmn[k] = c;
        if (c > tmx[k]) tmx[k] = c;
      }
    }
    const float trange[2] = {tmx[0] - tmn[0], tmx[1] - tmn[1]};

    w.BeginMap(7);
    w.Key("Normal");
    w.Words(3 * nv, [&](size_t i) { return TruncateU16((f.n[i] + 1.f) * 0.5f * 65535.0f); });
    w.Key("NormalizedScale");
    w.RealArray(model.normalizedScale, 3);
    w.Key("Position");
    w.Words(3 * nv, [&](size_t i) {
      const size_t k = i % 3;
      return TruncateU16(((f.p[i] - mn[k]) / range[k]) * 65535.0f);
    });
    w.Key("PositionDomain");
    Domain(w, mn, mx, 3);
    w.Key("TexCoord0");
    w.Words(2 * nv, [&](size_t i) {
      const size_t k = i % 2;
      return TruncateU16((f.t[i] - tmn[k]) / trange[k] * 65535.0f);
    });
    w.Key("TexCoord0Domain");
    Domain(w, tmn, tmx, 2);
    w.Key("TriangleList");
    w.Words(f.indices.size(), [&](size_t i) { return f.indices[i]; });
    w.EndMap();
  }
  w.EndArray();
  return out;
}

namespace {
// One deflate stream per thread, reset between blocks: the same bytes as
// compress2, without setting up (and touching) its window for every level.
class BlockDeflater {
 public:
  BlockDeflater() {
    if (deflateInit(&stream_, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("zlib could not start");
  }
  ~BlockDeflater() { deflateEnd(&stream_); }
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;
  std::string Deflate(const std::string& in) {
    if (deflateReset(&stream_) != Z_OK)
      throw std::runtime_error("zlib could not compress a mesh level block");
    std::string out(deflateBound(&stream_, uLong(in.size())), '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream_.avail_in = uInt(in.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = uInt(out.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END)
      throw std::runtime_error("zlib could not compress a mesh level block");
    out.resize(stream_.total_out);
    return out;
  }

 private:
  z_stream stream_{};
};
}  // namespace

std::string DeflateAssetBlock(const std::string& llsd) {
  thread_local BlockDeflater deflater;
  return deflater.Deflate(llsd);
}

AssetLevel EncodeAssetLevel(std::span<const AssetCorner> corners) {
  AssetLevel level;
  AssetModel model = LoadAssetFaces(corners);
  if (model.faces.empty()) return level;
  FitAssetFaces(model);
  for (const AssetFace& f : model.faces) {
    level.triangles += int(f.indices.size() / 3);
    level.vertices += f.VertexCount();
  }
  level.llsd = AssetLevelLlsd(model);
  level.block = DeflateAssetBlock(level.llsd);
  return level;
}

AssetLevel EncodeAssetLevel(const ExportMesh& mesh) {
  return EncodeAssetLevel(DocumentCorners(mesh));
}

}  // namespace tornex
