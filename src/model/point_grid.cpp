#include "model/point_grid.h"

#include <algorithm>
#include <charconv>

#include "base/numeric.h"

namespace tornex {
namespace {

float ClampUnit(float c) {
  return std::clamp(c, -1.0f, 1.0f);
}

// Grid column of a view x; "div" truncates toward zero.
int ColumnAt(int x, const GridSize& g) {
  return g.GridW - 1 - x / kPointCellPitch;
}

// Column of the flag that stands for grid column i: a joined seam's flags live in column 0.
int FlagColumn(int i, const GridSize& g, StitchType type) {
  return JoinsSeam(type) && i == g.GridW - 1 ? 0 : i;
}
// Row of the flag that stands for grid row j: a torus's last row is its first.
int FlagRow(int j, const GridSize& g, StitchType type) {
  return JoinsRows(type) && j == g.GridH - 1 ? 0 : j;
}

}  // namespace

PixelSize PointGridViewSize(const GridSize& g, StitchType type) {
  return {kPointCellPitch * PointGridViewColumns(g, type) + 1, kPointCellPitch * g.GridH + 1};
}

int PointLevel(float c) {
  return RoundEvenF(static_cast<float>(LevelOf<double>(c)));
}

Levels PointLevels(const TSPCtrlState& s, int column, int row) {
  const TVector3f& p = s.CP[column][row];
  return {PointLevel(p.X), PointLevel(p.Y), PointLevel(p.Z)};
}

int LevelFromText(std::string_view text) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return kLevelScale;  // coordinate 0
  return v;
}

void ClickSelect(TSPCtrlState& s, int x, int y, bool toggle, StitchType type) {
  const GridSize g = GridOf(s);
  int i = ColumnAt(x, g);
  int j = y / kPointCellPitch;
  if (0 <= i && i < g.GridW && 0 <= j && j < g.GridH) {
    if (HasPoles(type) && (j == 0 || j == g.GridH - 1)) i = 0;  // a pole cell stands for the pole
    i = FlagColumn(i, g, type);
    j = FlagRow(j, g, type);
    if (toggle) {
      s.SP[i][j] = !s.SP[i][j];
    } else {
      ClearSelection(s.SP, g);
      s.SP[i][j] = 1;
    }
  }
  SyncSeams(s, type);
}

// The poles' flags are inverted once more after the loop, on top of what the
// loop did to column 0 of the pole row; since SyncSeams spreads column 0 along
// the pole rows, a pole ends up inverted unless the columns reach exactly one
// of column 0 and the seam.
void RangeSelect(TSPCtrlState& s, int x0, int y0, int x1, int y1, bool toggle, StitchType type) {
  const GridSize g = GridOf(s);
  const int last = g.GridH - 1;
  const int i0 = ColumnAt(x0, g), i1 = ColumnAt(x1, g);
  const int j0 = y0 / kPointCellPitch, j1 = y1 / kPointCellPitch;
  const int lo = std::max(std::min(i0, i1), 0), hi = std::min(std::max(i0, i1), g.GridW - 1);
  const int rlo = std::max(std::min(j0, j1), 0), rhi = std::min(std::max(j0, j1), last);
  if (!toggle) ClearSelection(s.SP, g);
  // A rectangle that misses the grid selects nothing, not even a pole.
  if (lo <= hi && rlo <= rhi) {
    for (int i = lo; i <= hi; ++i)
      for (int j = rlo; j <= rhi; ++j) {
        uint8_t& f = s.SP[FlagColumn(i, g, type)][FlagRow(j, g, type)];
        f = toggle ? !f : 1;
      }
    if (HasPoles(type))
      for (int pole : {0, last})
        if (rlo == pole || rhi == pole) s.SP[0][pole] = toggle ? !s.SP[0][pole] : 1;
  }
  SyncSeams(s, type);
}

void NudgeSelected(TSPCtrlState& s, int dx, int dy, int dz) {
  const GridSize g = GridOf(s);
  const long double ox = LevelsToCoord<long double>(dx), oy = LevelsToCoord<long double>(dy),
                    oz = LevelsToCoord<long double>(dz);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      if (!s.SP[i][j]) continue;
      TVector3f& p = s.CP[i][j];
      p.X = ClampUnit(static_cast<float>(p.X + ox));
      p.Y = ClampUnit(static_cast<float>(p.Y + oy));
      p.Z = ClampUnit(static_cast<float>(p.Z + oz));
    }
}

void SetSelectedLevels(TSPCtrlState& s, Levels l) {
  const GridSize g = GridOf(s);
  const TVector3f v{ClampUnit(static_cast<float>(CoordOfLevel<long double>(l.X))),
                    ClampUnit(static_cast<float>(CoordOfLevel<long double>(l.Y))),
                    ClampUnit(static_cast<float>(CoordOfLevel<long double>(l.Z)))};
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j)
      if (s.SP[i][j]) s.CP[i][j] = v;
}

void ShowPointFields(const TSPCtrlState& s, PointFields& fields) {
  fields.Enabled = s.Count == 1;
  if (!fields.Enabled) return;
  const GridSize g = GridOf(s);
  // Every copy of the one selected point carries the same levels.
  for (int j = 0; j < g.GridH; ++j)
    for (int i = 0; i < g.GridW; ++i)
      if (s.SP[i][j]) {
        fields.Values = PointLevels(s, i, j);
        return;
      }
}

void CopyPointLevels(LevelClip& clip, const PointFields& fields) {
  clip.CpClip = fields.Values;
  clip.CanCp = true;
}

bool PastePointLevels(TSPCtrlState& s, const LevelClip& clip) {
  if (!clip.CanCp) return false;
  SetSelectedLevels(s, clip.CpClip);
  return true;
}

std::optional<Levels> PointLevelsAtPixel(const TSPCtrlState& s, int x, int y) {
  const GridSize g = GridOf(s);
  const int i = ColumnAt(x, g);
  const int j = std::min(y / kPointCellPitch, g.GridH - 1);
  if (i < 0 || i >= g.GridW || j < 0) return std::nullopt;
  return PointLevels(s, i, j);
}

}  // namespace tornex
