// Sculpt model hot paths: each runs after every edit.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/preview_mesh.h"
#include "model/sculpt.h"
#include "model/undo.h"

namespace tornex {
namespace {

// Arguments: the aspect-ratio tag (0 gives 33 x 33, 3 gives 257 x 5).
std::unique_ptr<TSPCtrlState> MakeState(int ar) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  const GridSize g = GridOf(*s);
  for (int i = 0; i < g.GridW; i += 3)
    for (int j = 0; j < g.GridH; j += 2) s->SP[i][j] = 1;
  CopyCPToDP(*s);
  return s;
}

void BM_SyncSeams(benchmark::State& st) {
  auto s = MakeState(int(st.range(0)));
  for (auto _ : st) {
    SyncSeams(*s, StitchType::Sphere);
    benchmark::DoNotOptimize(s->GP);
  }
}
BENCHMARK(BM_SyncSeams)->Arg(0)->Arg(3);

void BM_PushSnapshotUndoStep(benchmark::State& st) {
  auto s = MakeState(int(st.range(0)));
  auto u = std::make_unique<UndoHistory>();
  ResetHistory(*u, *s, Stitching{});
  PushSnapshot(*u, *s, Stitching{});
  for (auto _ : st) {
    PushSnapshot(*u, *s, Stitching{});
    UndoStep(*u, *s);
    benchmark::DoNotOptimize(s->CP[1][1]);
  }
}
BENCHMARK(BM_PushSnapshotUndoStep)->Arg(0)->Arg(3);

void BM_BuildPreviewMeshNear(benchmark::State& st) {
  auto s = MakeState(int(st.range(0)));
  PreviewMesh mesh;
  BuildPreviewMesh(*s, Stitching{}, 1, mesh);
  for (auto _ : st) {
    BuildPreviewMesh(*s, Stitching{}, 1, mesh);
    benchmark::DoNotOptimize(mesh.Normals.data());
  }
}
BENCHMARK(BM_BuildPreviewMeshNear)->Arg(0)->Arg(3);

}  // namespace
}  // namespace tornex
