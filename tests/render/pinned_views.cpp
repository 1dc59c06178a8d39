#include "pinned_views.h"

#include <QColor>
#include <array>
#include <memory>

#include "editors/bend.h"
#include "editors/extrusion.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "model/sculpt.h"
#include "model/settings.h"
#include "render/bend_view.h"
#include "render/extrusion_view.h"
#include "render/lathe_view.h"
#include "render/point_grid_view.h"

namespace tornex {
namespace {

const char* TabName(PinnedTab t) {
  switch (t) {
    case PinnedTab::Lathe:
      return "lathe";
    case PinnedTab::Extrusion:
      return "extrusion";
    case PinnedTab::PointGrid:
      return "bitmap";
    case PinnedTab::Bend:
      return "bend";
  }
  return "?";
}

// Blocks of flat colour (small files) whose bytes hit the darkening's ties,
// crossed by a diagonal so that the stretch shows.
QImage PinnedBackground() {
  QImage bg(512, 512, QImage::Format_RGB32);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const int b = (x / 64) + 8 * (y / 64);
      QRgb c = qRgb(100 + (b * 37) % 156, 200 - (b * 11) % 150, 50 + (b * 23) % 200);
      if (b % 5 == 0) c = qRgb(101, 101, 101);
      if (x == y || x + 1 == y) c = qRgb(20, 20, 200);
      bg.setPixel(x, y, c);
    }
  return bg;
}

// Moves every point by up to 20 levels on each axis, from integer arithmetic
// alone, so the state is the same on every machine.
void Wobble(TSPCtrlState& s, const GridSize& g) {
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      TVector3f& p = s.CP[i][j];
      p.X += float((i * 37 + j * 61) % 41 - 20) / 127.0f;
      p.Y += float((i * 53 + j * 17) % 41 - 20) / 127.0f;
      p.Z += float((i * 29 + j * 43) % 41 - 20) / 127.0f;
    }
  ClampGrid(s.CP, g);
}

void TabPreset(TSPCtrlState& s, PinnedTab tab, BendColumns cols, StitchType type) {
  switch (tab) {
    case PinnedTab::Lathe:
      LatheBallShape(s, 0, type);
      break;
    case PinnedTab::Extrusion:
      ExtrusionPolygon(s, 5, true, type);
      break;
    case PinnedTab::PointGrid:
      ExtrusionCushion(s, type);
      break;
    case PinnedTab::Bend:
      BendPolygon(s, cols, 3, false, type);
      break;
  }
}

void SelectAll(TSPCtrlState& s, PinnedTab tab, BendColumns cols, StitchType type) {
  switch (tab) {
    case PinnedTab::Lathe:
      LatheSelectAll(s, 1, type);
      break;
    case PinnedTab::Extrusion:
      ExtrusionSelectAll(s, 1, type);
      break;
    case PinnedTab::PointGrid:
      SelectAllPoints(s, type);
      break;
    case PinnedTab::Bend:
      BendSelectAll(s, cols, 1, type);
      break;
  }
}

}  // namespace

std::string PinnedView::Name() const {
  std::string n = TabName(Tab);
  n += "_";
  n += AspectRatioName(AR);
  n += "_shape" + std::to_string(Shape) + "_sel" + std::to_string(Selection);
  if (Tab == PinnedTab::PointGrid) {
    n += "_";
    n += StitchTypeName(Type);
  } else {
    n += "_z" + std::to_string(Zoom) + "_lod" + std::to_string(LodStep) + "_grid" + std::to_string(Grid) +
         "_p" + std::to_string(PointerSize);
    if (Background) n += "_bg";
  }
  return n + ".png";
}

std::vector<PinnedView> PinnedViews() {
  constexpr std::array<int, 3> kSteps{1, 2, 4};
  constexpr std::array<int, 4> kGrids{0, 1, 4, 8};
  constexpr std::array<int, 4> kPointers{3, 5, 1, 8};
  constexpr std::array<StitchType, 4> kTypes{StitchType::Sphere, StitchType::Torus, StitchType::Plane,
                                             StitchType::Cylinder};
  std::vector<PinnedView> rows;
  for (PinnedTab tab : {PinnedTab::Lathe, PinnedTab::Extrusion, PinnedTab::PointGrid, PinnedTab::Bend})
    for (int ar = 0; ar < kAspectRatioCount; ++ar)
      for (int var = 0; var < 3; ++var) {
        // The Bitmap tab's pictures are large (a label on every cell): one variant per ratio.
        if (tab == PinnedTab::PointGrid && var != ar % 3) continue;
        PinnedView v{};
        v.Tab = tab;
        v.AR = ar;
        v.Shape = var;
        v.Selection = tab == PinnedTab::PointGrid ? (ar + ar / 3) % 3 : (2 * ar + var) % 3;
        v.Zoom = 1 + (ar + var) % 3;
        v.LodStep = kSteps[size_t((ar + 2 * var) % 3)];
        v.Grid = kGrids[size_t((ar + var) % 4)];
        v.PointerSize = kPointers[size_t((2 * ar + var) % 4)];
        v.Background = tab != PinnedTab::PointGrid && (ar + var) % 2 == 1;
        v.Type = tab == PinnedTab::PointGrid ? kTypes[size_t((ar + var) % 4)] : StitchType::Sphere;
        rows.push_back(v);
      }
  return rows;
}

QImage PaintPinnedView(const PinnedView& v) {
  std::unique_ptr<TSPCtrlState> s = NewSculptState();
  InitSculpt(*s, v.AR);
  const GridSize g = GridOf(*s);
  const BendColumns cols = ResetBendColumns(g);
  if (v.Shape == 1) Wobble(*s, g);
  if (v.Shape == 2) TabPreset(*s, v.Tab, cols, v.Type);
  SyncSeams(*s, v.Type);
  ClearSelection(s->SP, g);
  if (v.Selection == 1) SelectAll(*s, v.Tab, cols, v.Type);
  if (v.Selection == 2)
    for (int i = 0; i < g.GridW; ++i)
      for (int j = 0; j < g.GridH; ++j) s->SP[i][j] = (i * 7 + j * 3) % 5 == 0;
  SyncSeams(*s, v.Type);
  CopyCPToDP(*s);

  Settings st;
  st.Zoom = v.Zoom;
  st.LodStep = v.LodStep;
  st.Grid = v.Grid;
  st.PointerSize = v.PointerSize;
  const QImage background = PinnedBackground();
  const QImage* shown = v.Background ? &background : nullptr;
  QImage view;
  switch (v.Tab) {
    case PinnedTab::Lathe:
      DrawLatheView(view, *s, st, shown);
      break;
    case PinnedTab::Extrusion:
      DrawExtrusionView(view, *s, st, shown);
      break;
    case PinnedTab::PointGrid:
      DrawPointGrid(view, *s, QColor(240, 240, 240), v.Type);
      break;
    case PinnedTab::Bend:
      DrawBendView(view, *s, st, shown, cols);
      break;
  }
  return view;
}

}  // namespace tornex
