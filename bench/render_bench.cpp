// Redrawing an editor view happens on every mouse move of a drag.
#include <benchmark/benchmark.h>

#include "model/sculpt.h"
#include "render/extrusion_view.h"
#include "render/lathe_view.h"
#include "render/point_grid_view.h"

namespace tornex {
namespace {

using DrawProfileView = void (*)(QImage&, const TSPCtrlState&, const Settings&, const QImage*);

// Zoom 8 with grid lines, without (0) and with (1) a background; over a
// background the extrusion's section shading is the costliest ground.
void BM_DrawProfileViewZoom8(benchmark::State& st, DrawProfileView draw) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  Settings settings;
  settings.Zoom = 8;
  settings.Grid = 8;
  QImage background(512, 512, QImage::Format_RGB32);
  background.fill(QColor(90, 120, 150));
  const bool withBackground = st.range(0) != 0;
  QImage view;
  for (auto _ : st) {
    draw(view, *s, settings, withBackground ? &background : nullptr);
    benchmark::DoNotOptimize(view.constBits());
  }
}
BENCHMARK_CAPTURE(BM_DrawProfileViewZoom8, Lathe, DrawLatheView)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawProfileViewZoom8, Extrusion, DrawExtrusionView)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The Bitmap tab is redrawn after every click; 4x256 has the most cells (4 x 257).
void BM_DrawPointGrid4x256(benchmark::State& st) {
  auto s = NewSculptState();
  InitSculpt(*s, 6);
  QImage view;
  for (auto _ : st) {
    DrawPointGrid(view, *s, QColor(240, 240, 240), StitchType::Sphere);
    benchmark::DoNotOptimize(view.constBits());
  }
}
BENCHMARK(BM_DrawPointGrid4x256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tornex
