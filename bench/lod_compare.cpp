// Side by side for each sculpt given: the default export, the "Lightest"
// export and the viewer's own level generator fed our high level (a
// re-creation of LLModelPreview::genMeshOptimizerLODs in its automatic mode:
// meshopt_simplify on the loaded vertices, then with normals welded, then
// with texture coordinates welded, then meshopt_simplifySloppy; no error cap,
// nothing locked), asked for the default export's triangle counts. Printed:
// the download weight at the exported size and at 8 times it, and per level
// the triangles, bytes, Hausdorff and RMS distance to the set's own high
// level as a share of its box diagonal (points a 200th of the diagonal apart
// on both surfaces, both ways) and the largest texture shift on the level's
// surface as a share of the texture.
//
//   lod_compare MAP...        one line per set and export
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "export/download_weight.h"
#include "export/export_driver.h"
#include "export/llsd_asset.h"
#include "export/lod_bounds.h"
#include "export/surface_distance.h"
#include "export/upload_cost.h"
#include "files/sculpt_files.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

struct Set {
  ExportMesh levels[4];
  int bytes[4] = {0, 0, 0, 0};
};

// The loaded high level as one buffer, as the generator welds its faces.
struct Buffer {
  std::vector<float> p, n, t;
  std::vector<unsigned> indices;
};

Buffer LoadedHigh(const ExportMesh& high) {
  const std::vector<AssetCorner> corners = DocumentCorners(high);
  const AssetModel model = LoadAssetFaces(corners);
  Buffer b;
  for (const AssetFace& f : model.faces) {
    const unsigned shift = unsigned(b.t.size() / 2);
    b.p.insert(b.p.end(), f.p.begin(), f.p.end());
    b.n.insert(b.n.end(), f.n.begin(), f.n.end());
    b.t.insert(b.t.end(), f.t.begin(), f.t.end());
    for (uint16_t i : f.indices) b.indices.push_back(shift + i);
  }
  return b;
}

enum class Mode { Full, NoNormals, NoUvs, Sloppy };

// One attempt: the decimation reached (base / result indices), or -1.
double Attempt(const Buffer& b, double decimator, Mode mode, std::vector<unsigned>& out) {
  const size_t vc = b.t.size() / 2;
  std::vector<unsigned> source = b.indices;
  if (mode == Mode::NoNormals || mode == Mode::NoUvs) {
    std::vector<meshopt_Stream> streams{{b.p.data(), 12, 12}};
    if (mode == Mode::NoNormals) streams.push_back({b.t.data(), 8, 8});
    meshopt_generateShadowIndexBufferMulti(source.data(), b.indices.data(), b.indices.size(), vc,
                                           streams.data(), streams.size());
  }
  const size_t n = b.indices.size();
  const size_t target = size_t(std::clamp(std::floor(double(n) / decimator), 3.0, double(n)));
  out.resize(n);
  float err = 0;
  size_t got =
      mode == Mode::Sloppy
          ? meshopt_simplifySloppy(out.data(), source.data(), n, b.p.data(), vc, 12, target, 1.f, &err)
          : meshopt_simplify(out.data(), source.data(), n, b.p.data(), vc, 12, target, 1.f, 0, &err);
  out.resize(got);
  return got < 3 ? -1 : double(n) / double(got);
}

std::vector<unsigned> Generate(const Buffer& b, double decimator) {
  std::vector<unsigned> out;
  const double drift = 1.8;
  double precise = Attempt(b, decimator, Mode::Full, out);
  if (precise < 0 || precise * drift < decimator) precise = Attempt(b, decimator, Mode::NoNormals, out);
  if (precise < 0 || precise * drift < decimator) precise = Attempt(b, decimator, Mode::NoUvs, out);
  if (precise < 0 || precise * drift < decimator) {
    std::vector<unsigned> sloppyOut;
    double sloppy = Attempt(b, decimator, Mode::Sloppy, sloppyOut);
    double lastRatio = sloppy > 0 ? sloppy : 1e30;
    if (sloppy > decimator * 1.4 || sloppy < 0) {
      std::vector<unsigned> corrected;
      const double d2 = decimator * (decimator / sloppy + 1) / 2;
      const double r2 = sloppy > 0 ? Attempt(b, d2, Mode::Sloppy, corrected) : -1;
      if (r2 > 0 && !(sloppy > 0 && r2 < lastRatio)) sloppy = r2, sloppyOut = corrected;
    }
    if (sloppy < 0 || sloppy < precise) {
      if (precise < 0)
        out = b.indices;
      else
        Attempt(b, decimator, Mode::Full, out);
    } else {
      out = sloppyOut;
    }
  }
  return out;
}

// The generated level: its corners for the encoder, its surface for the distances.
void GeneratedLevel(const Buffer& b, const std::vector<unsigned>& idx, ExportMesh& mesh, int& bytes) {
  std::vector<AssetCorner> corners;
  mesh = ExportMesh{};
  const size_t vc = b.t.size() / 2;
  for (size_t v = 0; v < vc; ++v) {
    mesh.V.push_back({true, {b.p[3 * v], b.p[3 * v + 1], b.p[3 * v + 2]}, 0});
    mesh.T.push_back({true, {b.t[2 * v], b.t[2 * v + 1]}, 0});
  }
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    MeshTriangle f;
    f.used = true;
    for (int k = 0; k < 3; ++k) {
      const unsigned v = idx[i + size_t(k)];
      f.vertex[k] = f.texCoord[k] = int(v);
      AssetCorner c;
      for (int a = 0; a < 3; ++a) c.p[a] = b.p[3 * v + a], c.n[a] = b.n[3 * v + a];
      c.t[0] = b.t[2 * v], c.t[1] = b.t[2 * v + 1];
      corners.push_back(c);
    }
    mesh.F.push_back(f);
  }
  bytes = EncodeAssetLevel(corners).Bytes();
}

struct Dist {
  double h = 0, rms = 0, texture = 0;
};

Dist Distance(const ExportMesh& high, const ExportMesh& level) {
  const MeshBox box = BoundsOf(high);
  const double diag = Length(Sub(box.mx, box.mn));
  const double spacing = diag / 200;
  const SurfaceLocator hs(high);
  const Deviation d = MeasureDeviation(hs, SampleSurface(high, spacing), level, spacing);
  return {d.hausdorff / diag, d.rms / diag, d.texture};
}

float Weight(const Set& s, double scale) {
  return WeighDownload({s.bytes[0], s.bytes[1], s.bytes[2], s.bytes[3]}, InWorldRadius(s.levels[0], scale))
      .download;
}

void Report(const char* name, const char* what, const Set& s) {
  std::printf("%-22s %-9s %7.3f %7.3f", name, what, Weight(s, 1), Weight(s, 8));
  for (int l = 1; l < 4; ++l) {
    const Dist d = Distance(s.levels[0], s.levels[l]);
    std::printf(" | %4d %5d %6.2f%% %6.2f%% %5.1f%%", UsedTriangleCount(s.levels[l]), s.bytes[l], 100 * d.h,
                100 * d.rms, 100 * d.texture);
  }
  std::printf("\n");
}

int Run(int argc, char** argv) {
  std::printf("%-22s %-9s %7s %7s | %s\n", "set", "export", "w@1x", "w@8x",
              "medium: tris bytes hausdorff rms texture | low ... | lowest ...");
  for (int i = 1; i < argc; ++i) {
    auto state = NewSculptState();
    const SculptLoadResult r = LoadSculptFile(*state, argv[i]);
    if (!r.Read()) {
      std::fprintf(stderr, "%s: %s\n", argv[i], r.Reason.c_str());
      return 1;
    }
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    Set def, light, gen;
    Settings st;
    BuildExportLevels(*state, r.Stitch, st, "", def.levels);
    st.OptimizeMesh = kOptimizeLightest;
    BuildExportLevels(*state, r.Stitch, st, "", light.levels);
    for (Set* s : {&def, &light})
      for (int l = 0; l < 4; ++l) s->bytes[l] = EncodeAssetLevel(s->levels[l]).Bytes();
    gen.levels[0] = def.levels[0];
    gen.bytes[0] = def.bytes[0];
    const Buffer b = LoadedHigh(def.levels[0]);
    const double base = double(b.indices.size() / 3);
    for (int l = 1; l < 4; ++l)
      GeneratedLevel(b, Generate(b, base / std::max(1, UsedTriangleCount(def.levels[l]))), gen.levels[l],
                     gen.bytes[l]);
    Report(name.c_str(), "default", def);
    Report(name.c_str(), "lightest", light);
    Report(name.c_str(), "generator", gen);
  }
  return 0;
}

}  // namespace
}  // namespace tornex

int main(int argc, char** argv) {
  return tornex::Run(argc, argv);
}
