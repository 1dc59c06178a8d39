// The cost of weighing an export against the export itself, in one run:
// BM_Export is the whole COLLADA export to memory (BM_ExportToFiles the same
// written to disk, atomically and durably), the ...WithCost variants the same
// with the upload cost (its levels deflated on worker threads while the
// documents are made and written), BM_EncodeLevels the weighing alone on one
// thread (the meshes already built), BM_EstimateUploadCost the stand-alone
// estimate that builds the meshes again. Wall time is real time; the CPU
// column is the whole process's, worker threads included. Arguments:
// aspect-ratio tag (0: the 33 x 33 cylinder, 6: the 5 x 257 one) and
// "Optimize Mesh".
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/export_driver.h"
#include "export/export_mesh.h"
#include "export/upload_cost.h"
#include "files/export_sculpt.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

struct Fixture {
  std::unique_ptr<TSPCtrlState> state;
  Settings settings;
};

Fixture Make(const benchmark::State& st) {
  Fixture f{NewSculptState(), {}};
  InitSculpt(*f.state, int(st.range(0)));
  f.settings.OptimizeMesh = int(st.range(1));
  return f;
}

void BM_Export(benchmark::State& st) {
  const Fixture f = Make(st);
  for (auto _ : st) {
    auto files = ColladaExportFiles(*f.state, Stitching{}, f.settings, "/m/vase.dae",
                                    ExportTexture{"/m/tex/skin.png", {}});
    if (files.size() != 5) st.SkipWithError("unexpected export");
    benchmark::DoNotOptimize(files.data());
  }
}

void ExportToFiles(benchmark::State& st, bool weigh) {
  const Fixture f = Make(st);
  namespace fs = std::filesystem;
  std::string t = (fs::temp_directory_path() / "tornex_bench_XXXXXX").string();
  if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
  const std::string path = (fs::path(t) / "vase.dae").string();
  const std::string tex = (fs::path(t) / "skin.png").string();
  for (auto _ : st) {
    SculptExportOptions o;
    o.settings = f.settings;
    o.TextureFile = tex;
    o.Weigh = weigh;
    const SculptExportResult written = ExportSculpt(*f.state, path, o);
    if (weigh && written.Cost->levels.size() != 4) st.SkipWithError("unexpected cost");
    benchmark::DoNotOptimize(written.Files.data());
  }
  fs::remove_all(t);
}

void BM_ExportToFiles(benchmark::State& st) {
  ExportToFiles(st, false);
}
void BM_ExportToFilesWithCost(benchmark::State& st) {
  ExportToFiles(st, true);
}

void BM_ExportWithCost(benchmark::State& st) {
  const Fixture f = Make(st);
  for (auto _ : st) {
    std::future<UploadCost> weighing;
    auto files = ColladaExportFiles(*f.state, Stitching{}, f.settings, "/m/vase.dae",
                                    ExportTexture{"/m/tex/skin.png", {}}, {}, &weighing);
    const UploadCost c = weighing.get();
    if (files.size() != 5 || c.levels.size() != 4) st.SkipWithError("unexpected export");
    benchmark::DoNotOptimize(files.data());
  }
}

void BM_EncodeLevels(benchmark::State& st) {
  const Fixture f = Make(st);
  std::vector<ExportMesh> meshes(4);
  LodGrid grid;
  for (int level = 0; level < 4; ++level)
    BuildExportMesh(*f.state, Stitching{}, f.settings, grid, level, meshes[size_t(level)]);
  for (auto _ : st) {
    UploadCostMeter meter(f.settings.ExportScale);
    for (int level = 3; level >= 0; --level) meter.AddLevel(level, meshes[size_t(level)]);
    const UploadCost c = meter.Result();
    if (c.levels.size() != 4 || c.weight.download <= 0) st.SkipWithError("unexpected cost");
    benchmark::DoNotOptimize(c.weight.download);
  }
}

void BM_EstimateUploadCost(benchmark::State& st) {
  const Fixture f = Make(st);
  for (auto _ : st) {
    const UploadCost c = EstimateUploadCost(*f.state, Stitching{}, f.settings);
    benchmark::DoNotOptimize(c.weight.download);
  }
}

#define TORNEX_COST_ARGS ArgsProduct({{0, 6}, {0, 2}})->Unit(benchmark::kMillisecond)
// Each with-cost run right after its plain one with the same arguments, so the
// two see the same load on a shared machine.
const bool kPairsRegistered = [] {
  const std::pair<const char*, void (*)(benchmark::State&)> kPairs[] = {
      {"BM_Export", BM_Export},
      {"BM_ExportWithCost", BM_ExportWithCost},
      {"BM_ExportToFiles", BM_ExportToFiles},
      {"BM_ExportToFilesWithCost", BM_ExportToFilesWithCost}};
  for (int ar : {0, 6})
    for (int mode : {0, 2})
      for (const auto& [name, fn] : kPairs)
        benchmark::RegisterBenchmark(name, fn)
            ->Args({ar, mode})
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
  return true;
}();
BENCHMARK(BM_EncodeLevels)->TORNEX_COST_ARGS;
BENCHMARK(BM_EstimateUploadCost)->TORNEX_COST_ARGS;

}  // namespace
}  // namespace tornex
