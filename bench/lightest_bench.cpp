// The "Lightest" levels against the default levels (BuildExportLevels), per
// sculpt: every map named on the command line after the benchmark options
// (lod_compare.sh passes the 16 shape sets).
//
//   bench_lightest [--benchmark_...] MAP...
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/heap.h"
#include "export/export_driver.h"
#include "export/lod_bounds.h"
#include "files/sculpt_files.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

struct Sculpt {
  std::unique_ptr<TSPCtrlState> state;
  Stitching stitch;
};

void BuildLevels(benchmark::State& st, const Sculpt* s, int optimize) {
  Settings set;
  set.OptimizeMesh = optimize;
  ExportMesh levels[4];
  // Checked before it is timed: no level larger than the one above.
  BuildExportLevels(*s->state, s->stitch, set, "", levels);
  for (int l = 1; l < 4; ++l)
    if (UsedTriangleCount(levels[l]) > UsedTriangleCount(levels[l - 1])) st.SkipWithError("a level grows");
  for (auto _ : st) {
    BuildExportLevels(*s->state, s->stitch, set, "", levels);
    benchmark::DoNotOptimize(levels[3].F.data());
  }
}

}  // namespace
}  // namespace tornex

int main(int argc, char** argv) {
  using namespace tornex;
  KeepFreedHeap();  // as tornex and tornex-cli run
  benchmark::Initialize(&argc, argv);
  static std::vector<std::unique_ptr<Sculpt>> sculpts;
  for (int i = 1; i < argc; ++i) {
    auto s = std::make_unique<Sculpt>();
    s->state = NewSculptState();
    const SculptLoadResult r = LoadSculptFile(*s->state, argv[i]);
    if (!r.Read()) continue;
    s->stitch = r.Stitch;
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    benchmark::RegisterBenchmark(("default/" + name).c_str(), BuildLevels, s.get(), 0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("lightest/" + name).c_str(), BuildLevels, s.get(), kOptimizeLightest)
        ->Unit(benchmark::kMillisecond);
    sculpts.push_back(std::move(s));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
