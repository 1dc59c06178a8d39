// One mouse-move step of an extrusion drag (section points from DP plus the
// offset, symmetry partners, propagation to the top cap and the wall, clamp,
// seam sync) and the inner-ring rebuild of a concave outline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "editors/extrusion.h"
#include "editors/extrusion_shapes.h"

namespace tornex {
namespace {

// range(0): aspect-ratio tag; range(1): 1 drags one outline handle, 0 the whole outline.
void BM_ExtrusionDrag(benchmark::State& state) {
  auto s = NewSculptState();
  InitSculpt(*s, static_cast<int32_t>(state.range(0)));
  const GridSize g = GridOf(*s);
  const int C = g.CapRows, last = g.GridH - 1;
  ClearSelection(s->SP, g);
  if (state.range(1) == 1)
    s->SP[0][C] = 1;
  else
    for (int i = 0; i < g.GridW; ++i) s->SP[i][C] = 1;
  SyncSeams(*s, StitchType::Sphere);
  CopyCPToDP(*s);
  // Check the work before timing it: the top rim and the wall follow the outline.
  ExtrusionDrag(*s, 10, 3, 0, kSymmetryFour, StitchType::Sphere);
  if (std::abs(s->CP[0][C].X - s->DP[0][C].X + 10 / 127.0) > 1e-6 ||
      std::abs(s->CP[0][last - C].Y - s->CP[0][C].Y) > 1e-6 ||
      std::abs(s->CP[0][C + 1].X - s->CP[0][C].X) > 1e-6) {
    state.SkipWithError("ExtrusionDrag gave a wrong result");
    return;
  }
  int dx = 0;
  for (auto _ : state) {
    dx = (dx + 7) % 21;  // a pointer moving back and forth
    ExtrusionDrag(*s, dx - 10, 2, 0, kSymmetryFour, StitchType::Sphere);
    benchmark::DoNotOptimize(s->CP[0][last - C]);
  }
  state.SetLabel(AspectRatioName(static_cast<int32_t>(state.range(0))));
}
BENCHMARK(BM_ExtrusionDrag)->Args({0, 1})->Args({3, 1})->Args({0, 0})->Args({3, 0});

// A five-lobed outline with every lobe folded over (the radius swings with the
// angle so far that many rays from the centre leave the section).
void BM_ExtrusionOptimize(benchmark::State& state) {
  auto s = NewSculptState();
  InitSculpt(*s, static_cast<int32_t>(state.range(0)));
  const GridSize g = GridOf(*s);
  const int N = g.GridW - 1, C = g.CapRows;
  for (int t = 0; t <= N; ++t) {
    const double a = 2 * std::numbers::pi * t / N;
    const double twisted = a + 0.6 * std::sin(5 * a);  // folds the outline back on itself
    const double rho = 0.55 + 0.35 * std::cos(5 * a);
    for (int j = C; j <= g.GridH - 1 - C; ++j) {
      s->CP[t][j].X = static_cast<float>(rho * std::cos(twisted));
      s->CP[t][j].Y = static_cast<float>(rho * std::sin(twisted));
    }
  }
  SyncSeams(*s, StitchType::Sphere);
  CopyCPToDP(*s);
  for (auto _ : state) {
    ExtrusionOptimize(*s, StitchType::Sphere);
    benchmark::DoNotOptimize(s->CP[1][1]);
  }
  state.SetLabel(AspectRatioName(static_cast<int32_t>(state.range(0))));
}
BENCHMARK(BM_ExtrusionOptimize)->Arg(0)->Arg(3)->Arg(6);

}  // namespace
}  // namespace tornex
