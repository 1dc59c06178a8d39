// A bend drag runs on every mouse move; the Bitmap tab redraws its whole table
// after every nudge and selection gesture.
#include <benchmark/benchmark.h>

#include "editors/bend.h"
#include "model/sculpt.h"
#include "render/point_grid_view.h"

namespace tornex {
namespace {

// Every handle of both curves selected, then the drag moves them all and
// rebuilds every ring: the heaviest drag step there is. Arg: aspect ratio.
void BM_BendDrag(benchmark::State& st) {
  auto s = NewSculptState();
  InitSculpt(*s, static_cast<int>(st.range(0)));
  const BendColumns cols = ResetBendColumns(GridOf(*s));
  BendSelectAll(*s, cols, 1, StitchType::Sphere);
  int dx = 0;
  for (auto _ : st) {
    BendDrag(*s, cols, dx % 20 - 10, 3, 0, 1, StitchType::Sphere);
    ++dx;
    benchmark::DoNotOptimize(s->CP[1][1]);
  }
}
BENCHMARK(BM_BendDrag)->Arg(0)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_DrawPointGrid(benchmark::State& st) {
  auto s = NewSculptState();
  InitSculpt(*s, static_cast<int>(st.range(0)));
  for (int j = 0; j < GridOf(*s).GridH; j += 3) s->SP[1][j] = 1;
  SyncSeams(*s, StitchType::Sphere);
  QImage view;
  for (auto _ : st) {
    DrawPointGrid(view, *s, QColor(240, 240, 240), StitchType::Sphere);
    benchmark::DoNotOptimize(view.constBits());
  }
}
BENCHMARK(BM_DrawPointGrid)->Arg(6)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tornex
