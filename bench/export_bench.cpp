// A full default COLLADA export (four levels and the physics box, flat cells
// merged with "Optimize vertices"), to memory and to files, per aspect ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "export/export_driver.h"
#include "export/export_mesh.h"
#include "files/export_sculpt.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;

// Argument: the aspect-ratio tag (0 gives the 33 x 33 cylinder, 6 the 5 x 257 one).
std::unique_ptr<TSPCtrlState> MakeState(int ar) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  return s;
}

Settings ExportSettings() {
  Settings st;
  st.OptimizeMesh = 2;
  return st;
}

// Checks the export before it is timed: five documents, the high one whole.
void Verify(const std::vector<ExportedFile>& files, benchmark::State& st) {
  if (files.size() != 5 || files[3].bytes.find("<triangles count=\"") == std::string::npos)
    st.SkipWithError("unexpected export");
}

void BM_ExportToMemory(benchmark::State& st) {
  auto s = MakeState(int(st.range(0)));
  const Settings set = ExportSettings();
  Verify(ColladaExportFiles(*s, Stitching{}, set, "/m/vase.dae", ExportTexture{"/m/tex/skin.png", {}}), st);
  size_t bytes = 0;
  for (auto _ : st) {
    auto files =
        ColladaExportFiles(*s, Stitching{}, set, "/m/vase.dae", ExportTexture{"/m/tex/skin.png", {}});
    bytes = 0;
    for (const auto& f : files) bytes += f.bytes.size();
    benchmark::DoNotOptimize(files.data());
  }
  st.counters["bytes"] = double(bytes);
}

void BM_ExportToFiles(benchmark::State& st) {
  auto s = MakeState(int(st.range(0)));
  const Settings set = ExportSettings();
  std::string t = (fs::temp_directory_path() / "tornex_bench_XXXXXX").string();
  if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
  const std::string path = (fs::path(t) / "vase.dae").string();
  const std::string tex = (fs::path(t) / "skin.png").string();
  for (auto _ : st) {
    SculptExportOptions o;
    o.settings = set;
    o.TextureFile = tex;
    auto written = ExportSculpt(*s, path, o).Files;
    benchmark::DoNotOptimize(written.data());
  }
  fs::remove_all(t);
}

// One level-0 mesh per aspect ratio: every grid has 1024 quads, so the times
// should be alike whatever the proportions (no step grows with a side).
void BM_BuildExportMesh(benchmark::State& st) {
  auto s = MakeState(int(st.range(0)));
  const Settings set = ExportSettings();
  LodGrid grid;
  ExportMesh mesh;
  for (auto _ : st) {
    BuildExportMesh(*s, Stitching{}, set, grid, 0, mesh);
    benchmark::DoNotOptimize(mesh.N.data());
  }
}

// The same export as COLLADA documents (format 0) and as glTF binaries
// (format 1), side by side in one run: the ratio of the two is the figure.
void BM_ExportFormat(benchmark::State& st) {
  auto s = MakeState(int(st.range(0)));
  Settings set = ExportSettings();
  set.SaveGLTF = st.range(1) == 1;
  const auto check = ColladaExportFiles(*s, Stitching{}, set, "/m/vase.dae", ExportTexture{});
  if (check.size() != 5 || !check[3].name.ends_with(set.SaveGLTF ? ".glb" : ".dae"))
    st.SkipWithError("unexpected export");
  for (auto _ : st) {
    auto files = ColladaExportFiles(*s, Stitching{}, set, "/m/vase.dae", ExportTexture{});
    benchmark::DoNotOptimize(files.data());
  }
}

BENCHMARK(BM_ExportToMemory)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFormat)
    ->ArgsProduct({{0, 6}, {0, 1}})
    ->ArgNames({"ar", "gltf"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportToFiles)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildExportMesh)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tornex
