#include "views/editor_scenes.h"

#include <algorithm>

#include "base/numeric.h"
#include "editors/extrusion.h"
#include "editors/lathe.h"
#include "model/point_grid.h"

namespace tornex {
namespace {

ScenePoint At(ViewPoint v) {
  return {v.X, v.Y};
}

// A profile tab's square of 255 x Zoom pixels, its ground and background.
ViewScene ProfileView(const ViewParams& p, const ViewColours& c) {
  ViewScene scene;
  scene.Width = scene.Height = 255 * p.Zoom;
  scene.Ground = c.Ground;
  scene.Background.Shown = p.BackgroundShown;
  return scene;
}

// Lines every Grid levels, through the positions the snap produces and the axis.
void AddGridLines(ViewScene& scene, const ViewParams& p, const ViewColours& c) {
  if (p.Grid <= 0) return;
  const int S = scene.Width;
  for (int u = (p.Grid - 1) * p.Zoom; u < S; u += p.Grid * p.Zoom) {
    scene.GridLines.push_back({c.GridLine, 1, {{u, 0}, {u, S}}});
    scene.GridLines.push_back({c.GridLine, 1, {{0, u}, {S, u}}});
  }
}

void AddLine(ViewScene& scene, Rgba colour, ScenePoint a, ScenePoint b) {
  scene.Strokes.push_back({colour, 1, {a, b}});
}

void AddMarker(ViewScene& scene, ViewPoint at, int pointerSize, Rgba colour, bool selected, bool square) {
  scene.Markers.push_back(
      {at.X, at.Y, pointerSize, square ? MarkerShape::Square : MarkerShape::Circle, colour, selected});
}

}  // namespace

ViewScene LatheScene(const TSPCtrlState& s, const ViewParams& p, const ViewColours& c) {
  const GridSize g = GridOf(s);
  const int zoom = p.Zoom, step = HandleStep(p.LodStep), last = g.GridH - 1;
  const int inner = (g.GridH - 2) / step;  // inner handle rows k * step, k = 1 .. inner
  ViewScene scene = ProfileView(p, c);

  // The profile's points in drawing order: pole, inner handle rows, pole.
  std::vector<ScenePoint> profile;
  profile.reserve(size_t(inner + 2));
  profile.push_back(At(LatheViewPoint(s, 0, zoom)));
  for (int k = 1; k <= inner; ++k) profile.push_back(At(LatheViewPoint(s, k * step, zoom)));
  profile.push_back(At(LatheViewPoint(s, last, zoom)));

  // The silhouette: the profile, then its mirror image on the axis's other side.
  SceneFill silhouette{c.Silhouette, profile};
  for (int k = inner; k >= 1; --k)
    silhouette.Points.push_back({254 * zoom - profile[size_t(k)].X, profile[size_t(k)].Y});
  scene.Fills.push_back(std::move(silhouette));
  AddGridLines(scene, p, c);
  AddLine(scene, c.Outline, {kLevelScale * zoom, 0}, {kLevelScale * zoom, 256 * zoom});
  scene.Strokes.push_back({c.Outline, 1, std::move(profile)});
  for (int k = 0; k <= last / step; ++k) {
    const int j = k * step;
    AddMarker(scene, LatheViewPoint(s, j, zoom), p.PointerSize, ToRgba(IndexPenColor(j, 1, g)),
              s.SP[0][j] != 0, j % 2 == 0);
  }
  return scene;
}

ViewScene ExtrusionScene(const TSPCtrlState& s, const ViewParams& p, const ViewColours& c) {
  const GridSize g = GridOf(s);
  const int zoom = p.Zoom, step = HandleStep(p.LodStep);
  const int rows = ExtrusionHandleRowCount(g, step), cols = ExtrusionHandleColumnCount(g, step);
  ViewScene scene = ProfileView(p, c);

  // The outline through the handle columns. Over a background it darkens the
  // picture as kept, 2 pixels per level, so it covers the same part of the
  // view at every zoom; otherwise it is filled grey in view pixels.
  std::vector<ScenePoint> outline;
  outline.reserve(size_t(cols));
  for (int m = 0; m < cols; ++m) {
    const int col = m * step;
    if (p.BackgroundShown) {
      const TVector3f& q = s.CP[col][g.CapRows];
      outline.push_back({RoundEven(double(InvLevel(q.X)) * 2), RoundEven(double(InvLevel(q.Y)) * 2)});
    } else {
      outline.push_back(At(ExtrusionViewPoint(s, col, g.CapRows, zoom)));
    }
  }
  if (p.BackgroundShown)
    scene.Background.Shade = std::move(outline);
  else
    scene.Fills.push_back({c.Section, std::move(outline)});
  AddGridLines(scene, p, c);

  const int mid = kLevelScale * zoom, end = 256 * zoom;
  AddLine(scene, c.AxisPlusY, {mid, 0}, {mid, mid});
  AddLine(scene, c.AxisMinusY, {mid, mid}, {mid, end});
  AddLine(scene, c.AxisMinusX, {mid, mid}, {end, mid});
  AddLine(scene, c.AxisPlusX, {0, mid}, {mid, mid});

  // Rings through the handle columns (the seam closes each), then spokes from the centre out.
  for (int k = 0; k < rows; ++k) {
    SceneStroke ring{ToRgba(IndexPenColor(k * step, 1, g)), 1, {}};
    for (int m = 0; m < cols; ++m) ring.Points.push_back(At(ExtrusionViewPoint(s, m * step, k * step, zoom)));
    scene.Strokes.push_back(std::move(ring));
  }
  for (int m = 0; m < cols; ++m) {
    SceneStroke spoke{ToRgba(IndexPenColor(m * step, 0, g)), 1, {}};
    for (int k = 0; k < rows; ++k)
      spoke.Points.push_back(At(ExtrusionViewPoint(s, m * step, k * step, zoom)));
    scene.Strokes.push_back(std::move(spoke));
  }
  for (int k = 0; k < rows; ++k) {
    const int r = k * step;
    const Rgba colour = ToRgba(IndexPenColor(r, 1, g));
    for (int m = 0; m < cols; ++m) {
      const int t = m * step;
      AddMarker(scene, ExtrusionViewPoint(s, t, r, zoom), p.PointerSize, colour, s.SP[t][r] != 0,
                r % 2 == 0 && t % 2 == 0);
    }
  }
  return scene;
}

ViewScene BendScene(const TSPCtrlState& s, BendColumns cols, const ViewParams& p, const ViewColours& c) {
  const GridSize g = GridOf(s);
  const BendColumns bc = UsableBendColumns(cols, g);
  const int zoom = p.Zoom, step = HandleStep(p.LodStep), last = g.GridH - 1;
  const int inner = (g.GridH - 2) / step;  // inner handle rows k * step, k = 1 .. inner
  ViewScene scene = ProfileView(p, c);
  auto at = [&](int column, int row) { return At(BendViewPoint(s, column, row, zoom)); };

  // Down curve A from pole to pole, back up curve B: the band.
  std::vector<ScenePoint> band;
  band.reserve(size_t(2 * inner + 3));
  band.push_back(at(bc.A, 0));
  for (int k = 1; k <= inner; ++k) band.push_back(at(bc.A, k * step));
  band.push_back(at(bc.A, last));
  for (int k = inner; k >= 1; --k) band.push_back(at(bc.B, k * step));
  scene.Fills.push_back({c.Silhouette, band});
  AddGridLines(scene, p, c);
  band.push_back(band.front());
  scene.Strokes.push_back({c.Outline, 1, std::move(band)});
  for (int k = 1; k <= inner; ++k) {
    const int j = k * step;
    AddLine(scene, ToRgba(IndexPenColor(j, 1, g)), at(bc.A, j), at(bc.B, j));
  }
  for (int k = 0; k <= last / step; ++k) {
    const int j = k * step;
    const Rgba colour = ToRgba(IndexPenColor(j, 1, g));
    for (int col : {bc.A, bc.B})
      AddMarker(scene, BendViewPoint(s, col, j, zoom), p.PointerSize, colour, s.SP[col][j] != 0, j % 2 == 0);
  }
  return scene;
}

Rgba PointLabelColour(int lx, int ly, int lz) {
  return RoundEven(0.299 * lx + 0.587 * ly + 0.114 * lz) > 127 ? Rgba{0, 0, 0} : Rgba{255, 255, 255};
}

ViewScene PointGridScene(const TSPCtrlState& s, StitchType type, const ViewColours& c) {
  const GridSize g = GridOf(s);
  const PixelSize size = PointGridViewSize(g, type);
  ViewScene scene;
  scene.Width = size.Width;
  scene.Height = size.Height;
  scene.Ground = c.ButtonFace;

  // Open edges: a line in the outer gap, under any selection frame.
  if (!HasPoles(type) && !JoinsRows(type)) {
    scene.Rects.push_back({0, 0, size.Width, 1, c.OpenEdge});
    scene.Rects.push_back({0, size.Height - 1, size.Width, 1, c.OpenEdge});
  }
  if (!JoinsSeam(type)) {
    scene.Rects.push_back({0, 0, 1, size.Height, c.OpenEdge});
    scene.Rects.push_back({size.Width - 1, 0, 1, size.Height, c.OpenEdge});
  }

  const auto byte = [](int level) { return uint8_t(std::clamp(level, 0, 255)); };
  for (int v = 0; v < PointGridViewColumns(g, type); ++v) {
    const int i = GridColumnOfViewColumn(v, g);
    for (int o = 0; o < g.GridH; ++o) {
      const int x = PointCellX(v), y = PointCellY(o);
      const Levels l = PointLevels(s, i, o);
      scene.Rects.push_back({x, y, kPointCellSize, kPointCellSize, {byte(l.X), byte(l.Y), byte(l.Z)}});
      // Two pixels wide: the one-pixel gap around the cell and the cell's own edge.
      if (s.SP[i][o])
        scene.Rects.push_back({x - 1, y - 1, kPointCellSize + 2, kPointCellSize + 2, c.CellFrame, 2});
      scene.Labels.push_back({x,
                              y,
                              kPointCellSize,
                              kPointCellSize,
                              kPointLabelHeight,
                              PointLabelColour(l.X, l.Y, l.Z),
                              {ColumnLabel(v, g), RowLabel(o, g)}});
    }
  }
  return scene;
}

}  // namespace tornex
