// One mouse-move step of a lathe drag: profile points from DP plus the offset,
// ring rebuild, clamp and seam sync over the whole grid.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "editors/lathe.h"

namespace tornex {
namespace {

// range(0): aspect-ratio tag; range(1): 1 drags one row, 0 drags every row.
void BM_LatheDrag(benchmark::State& state) {
  auto s = NewSculptState();
  InitSculpt(*s, static_cast<int32_t>(state.range(0)));
  const GridSize g = GridOf(*s);
  ClearSelection(s->SP, g);
  if (state.range(1) == 1) {
    s->SP[0][g.GridH / 2] = 1;
  } else {
    for (int j = 0; j < g.GridH; ++j) s->SP[0][j] = 1;
  }
  SyncSeams(*s, StitchType::Sphere);
  CopyCPToDP(*s);
  // Check the work before timing it: the dragged row's ring follows its profile point.
  const int row = g.GridH / 2;
  LatheDrag(*s, 10, 3, 0, 1, StitchType::Sphere);
  const double r = std::hypot(s->CP[3][row].X, s->CP[3][row].Y);
  if (std::abs(r - 106.0 / 127.0) > 1e-5 || std::abs(s->CP[3][row].Z + 3.0 / 127.0) > 1e-5) {
    state.SkipWithError("LatheDrag gave a wrong result");
    return;
  }
  int dx = 0;
  for (auto _ : state) {
    dx = (dx + 7) % 21;  // a pointer moving back and forth
    LatheDrag(*s, dx - 10, 2, 0, 1, StitchType::Sphere);
    benchmark::DoNotOptimize(s->CP[1][row]);
  }
  state.SetLabel(AspectRatioName(static_cast<int32_t>(state.range(0))));
}
BENCHMARK(BM_LatheDrag)->Args({0, 1})->Args({6, 1})->Args({0, 0})->Args({6, 0});

}  // namespace
}  // namespace tornex
