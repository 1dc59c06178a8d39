/*
 * Sizes, fills and maintains the point grid that the editors and the preview work on. An aspect
 * ratio index picks the grid size, and the grid loops cover only that part of the arrays, column
 * first. After an edit of CP or SP, SyncSeams makes the joined copies equal again and recomputes
 * Count and GP; CopyCPToDP then passes the points on to DP. The last functions turn coordinates
 * and grid indices into view positions, labels and pen colours.
 */
#include "model/sculpt.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "base/numeric.h"

namespace tornex {
namespace {

constexpr int kGridWidths[kAspectRatioCount] = {33, 65, 129, 257, 17, 9, 5};
constexpr const char* kNames[kAspectRatioCount] = {"32x32", "64x16", "128x8", "256x4",
                                                   "16x64", "8x128", "4x256"};

}  // namespace

// An index outside the table gives the 33 x 33 grid. Cells across times cells down is 1024 for
// each width: width 65 has 64 columns of cells, so 1024 / 64 + 1 = 17 rows.
GridSize GridSizeOf(int32_t AR) {
  GridSize g{};
  g.GridW = (AR >= 0 && AR < kAspectRatioCount) ? kGridWidths[AR] : 33;
  g.GridH = 1024 / (g.GridW - 1) + 1;
  g.HalfW = (g.GridW - 1) / 2;
  g.HalfH = (g.GridH - 1) / 2;
  // At least 1, because MakeInitialShape divides by it, and small enough to leave rows for the
  // side: 5 rows give 0, raised to 1, and 33 rows give 14, cut to 8.
  int cap = (g.GridH - 1) / 2 - 2;
  if (cap > 8) cap = 8;
  if (cap < 1) cap = 1;
  g.CapRows = cap;
  g.TexW = 16 * (g.GridW - 1);
  g.TexH = 16 * (g.GridH - 1);
  return g;
}

const char* AspectRatioName(int32_t AR) {
  return (AR >= 0 && AR < kAspectRatioCount) ? kNames[AR] : nullptr;
}

std::unique_ptr<TSPCtrlState> NewSculptState() {
  return std::make_unique<TSPCtrlState>();
}

// DP is not written here, and the seam copies are not synchronised.
void InitSculpt(TSPCtrlState& s, int32_t AR) {
  s.AR = AR;
  const GridSize g = GridSizeOf(AR);
  s.Count = 0;
  s.GP = {0, 0, 0};
  ClearSelection(s.SP, g);
  MakeInitialShape(s.CP, g);
}

void MakeInitialShape(TControlPoints& grid, const GridSize& g) {
  const double R = 96.0 / kLevelScale;  // the initial radius: 96 levels
  const int C = g.CapRows;
  const int last = g.GridH - 1;
  for (int i = 0; i < g.GridW; ++i) {
    const double theta = 2.0 * std::numbers::pi * i / (g.GridW - 1);
    const long double c = std::cos(static_cast<long double>(theta));
    const long double s = std::sin(static_cast<long double>(theta));
    auto ring = [&](int j, double r, double z) {
      grid[i][j] = {static_cast<float>(r * c), static_cast<float>(r * s), static_cast<float>(z)};
    };
    for (int j = 0; j < C; ++j) ring(j, j * R / C, -R);
    // The side climbs evenly from -R to R; with 33 rows and C = 8 that is 16 steps of 12 levels.
    // The divisor stays above 0 through the limit on CapRows.
    for (int j = C; j <= last - C; ++j) ring(j, R, 2.0 * R * (j - C) / (last - 2 * C) - R);
    for (int j = g.GridH - C; j <= last; ++j) ring(j, (last - j) * R / C, R);
  }
}

void ClearSelection(TSelectedPoints& sp, const GridSize& g) {
  for (int i = 0; i < g.GridW; ++i) std::memset(sp[i], 0, size_t(g.GridH));
}

void SelectAllPoints(TSPCtrlState& s, StitchType type) {
  const GridSize g = GridOf(s);
  for (int i = 0; i < g.GridW; ++i) std::memset(s.SP[i], 1, size_t(g.GridH));
  SyncSeams(s, type);
  CopyCPToDP(s);
}

namespace {

// The sphere's seams: the seam column and both pole rows.
void SyncSphereSeams(TSPCtrlState& s) {
  const GridSize g = GridOf(s);
  const int W = g.GridW, last = g.GridH - 1;
  // The pole row left out here is filled by the loop below, which also reaches the seam column.
  std::memcpy(s.SP[W - 1], s.SP[0], size_t(last));
  std::memcpy(s.CP[W - 1], s.CP[0], sizeof(TVector3f) * size_t(last));
  for (int i = 1; i < W; ++i) {
    s.SP[i][0] = s.SP[0][0];
    s.SP[i][last] = s.SP[0][last];
    s.CP[i][0] = s.CP[0][0];
    s.CP[i][last] = s.CP[0][last];
  }
  float sx = 0, sy = 0, sz = 0;
  int count = 0;
  auto add = [&](const TVector3f& p) {
    sx += p.X;
    sy += p.Y;
    sz += p.Z;
    ++count;
  };
  // Each pole counts once and the seam column not at all, so a fully selected 33 x 33 sphere gives
  // 32 * 31 + 2 = 994.
  if (s.SP[0][0]) add(s.CP[0][0]);
  for (int i = 0; i <= W - 2; ++i)
    for (int j = 1; j <= last - 1; ++j)
      if (s.SP[i][j]) add(s.CP[i][j]);
  if (s.SP[0][last]) add(s.CP[0][last]);
  s.Count = count;
  if (count >= 1)
    s.GP = {sx / count, sy / count, sz / count};
  else
    s.GP = {0, 0, 0};
}

}  // namespace

// Column 0 and row 0 are the originals, so a change made only to a joined copy is lost here.
void SyncSeams(TSPCtrlState& s, StitchType type) {
  if (type == StitchType::Sphere) {
    SyncSphereSeams(s);
    return;
  }
  const GridSize g = GridOf(s);
  const int W = g.GridW, H = g.GridH;
  if (JoinsRows(type))
    for (int i = 0; i < W; ++i) {
      s.SP[i][H - 1] = s.SP[i][0];
      s.CP[i][H - 1] = s.CP[i][0];
    }
  if (JoinsSeam(type)) {
    std::memcpy(s.SP[W - 1], s.SP[0], size_t(H));
    std::memcpy(s.CP[W - 1], s.CP[0], sizeof(TVector3f) * size_t(H));
  }
  // Each distinct point once: a joined column or row counts through its original.
  const int columns = JoinsSeam(type) ? W - 1 : W;
  const int rows = JoinsRows(type) ? H - 1 : H;
  float sx = 0, sy = 0, sz = 0;
  int count = 0;
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j)
      if (s.SP[i][j]) {
        sx += s.CP[i][j].X;
        sy += s.CP[i][j].Y;
        sz += s.CP[i][j].Z;
        ++count;
      }
  s.Count = count;
  if (count >= 1)
    s.GP = {sx / count, sy / count, sz / count};
  else
    s.GP = {0, 0, 0};
}

void CopyCPToDP(TSPCtrlState& s) {
  const GridSize g = GridOf(s);
  for (int i = 0; i < g.GridW; ++i) std::memcpy(s.DP[i], s.CP[i], sizeof(TVector3f) * size_t(g.GridH));
}

// Rounds to whole multiples of grid levels from the centre: with grid 8, 21 levels become 24. The
// step is a divisor, so grid must not be 0. GP is left as it was.
void SnapSelected(TSPCtrlState& s, int grid) {
  const GridSize g = GridOf(s);
  const float step = static_cast<float>(LevelsToCoord<double>(grid));
  auto snap = [step](float& c) {
    const float q = static_cast<float>(double(c) / double(step));
    c = static_cast<float>(std::nearbyint(double(q)) * double(step));
  };
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j)
      if (s.SP[i][j]) {
        snap(s.CP[i][j].X);
        snap(s.CP[i][j].Y);
        snap(s.CP[i][j].Z);
      }
}

void ClampGrid(TControlPoints& grid, const GridSize& g) {
  auto clamp = [](float& c) {
    // Must come first: a NaN would pass both comparisons, and an infinity becomes 0 rather than a
    // limit.
    if (!std::isfinite(c)) c = 0.0f;
    if (c < -1.0f) c = -1.0f;
    if (c > 1.0f) c = 1.0f;
  };
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      clamp(grid[i][j].X);
      clamp(grid[i][j].Y);
      clamp(grid[i][j].Z);
    }
}

// Shrinks the whole grid about the origin by its largest absolute coordinate, which keeps the
// proportions; a grid already within [-1, 1] is untouched.
void FitGrid(TControlPoints& grid, const GridSize& g) {
  float hi = 0, lo = 0;
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j)
      for (float c : {grid[i][j].X, grid[i][j].Y, grid[i][j].Z}) {
        if (c > hi) hi = c;
        if (c < lo) lo = c;
      }
  const double m = std::max<double>(hi, -double(lo));
  if (!(m > 1.0)) return;
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j) {
      TVector3f& p = grid[i][j];
      p = {static_cast<float>(p.X / m), static_cast<float>(p.Y / m), static_cast<float>(p.Z / m)};
    }
}

int ViewPos(double c, int zoom) {
  const long double v = LevelOf<long double>(c) * zoom;
  return RoundEvenF(static_cast<float>(v));
}

namespace {
char LabelDigit(int n) {
  // Two indices share a digit, so 10 and 11 both give '5'. Index 32 would wrap to '0', which the
  // 'G' of the last line avoids on a 33-point side.
  return "0123456789ABCDEF"[Mod(n / 2, 16)];
}
}  // namespace

char ColumnLabel(int n, const GridSize& g) {
  return n == g.GridW - 1 ? 'G' : LabelDigit(n);
}
char RowLabel(int n, const GridSize& g) {
  return n == g.GridH - 1 ? 'G' : LabelDigit(n);
}

Rgb IndexPenColor(int n, int kind, const GridSize& g) {
  // Tested first, since CapRows can be 8 and would otherwise turn red. The later tests run from
  // coarse to fine because a multiple of 8 also divides by 4 and 2.
  if (kind == 1 && n == g.CapRows) return {255, 0, 255};
  if (Mod(n, 8) == 0) return {255, 0, 0};
  if (Mod(n, 4) == 0) return {0, 0, 255};
  if (Mod(n, 2) == 0) return {0, 0, 0};
  return {128, 128, 128};
}

}  // namespace tornex
