#pragma once
// The point-grid editor: the whole grid as a table of cells laid out like the
// sculpt map, one cell per point, edited point by point in levels. Unlike the
// profile editors it regenerates nothing: every change acts on the selected
// points alone, and DP, Count and GP are left to the caller's refresh.
//
// Layout: cells are 18 pixels square and 19 apart. View column c
// (0 .. GridW - 2) shows grid column GridW - 1 - c, so view column 0 shows the
// seam and grid column 0 has no view column of its own (but on a plane, whose
// side is open, view column GridW - 1 shows it); view row o shows grid row o.

#include <optional>
#include <string_view>

#include "model/sculpt.h"

namespace tornex {

inline constexpr int kPointCellSize = 18;
inline constexpr int kPointCellPitch = 19;
inline constexpr int kPointLabelHeight = 13;  // Round(18 * 0.7)

// --- Geometry shared by the window, the drawing and the tests -----------------

struct PixelSize {
  int Width;
  int Height;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
// 19 (GridW - 1) + 1 by 19 GridH + 1 pixels.
// Where the type leaves the side open (a plane), grid column 0 is a point of
// its own: it gets view column GridW - 1, one column more than the sphere's.
inline int PointGridViewColumns(const GridSize& g, StitchType type) {
  return JoinsSeam(type) ? g.GridW - 1 : g.GridW;
}
PixelSize PointGridViewSize(const GridSize& g, StitchType type);
inline int GridColumnOfViewColumn(int c, const GridSize& g) {
  return g.GridW - 1 - c;
}
// Top-left pixel of the 18 x 18 cell of view column c and row o; its selection
// frame runs around it in the one-pixel gap, from (x - 1, y - 1) to (x + 18, y + 18).
inline int PointCellX(int c) {
  return kPointCellPitch * c + 1;
}
inline int PointCellY(int o) {
  return kPointCellPitch * o + 1;
}

// --- Levels ----------------------------------------------------------------------

struct Levels {
  int X;
  int Y;
  int Z;
  friend bool operator==(const Levels&, const Levels&) = default;
};
// Round(127 + 127 c): the expression rounded to a single float, then to the
// nearest integer, ties to even. The same rule for all three axes.
int PointLevel(float c);
Levels PointLevels(const TSPCtrlState& s, int column, int row);
// A level typed into a numeric field: the text's integer value, 127 when the
// text is no integer.
int LevelFromText(std::string_view text);

// --- Selection gestures (view pixels) --------------------------------------------

// Selects the point under (x, y); with toggle its flag is inverted, otherwise
// it becomes the only selected point. Outside the grid nothing changes. A pole
// cell selects the pole (poles only on a sphere), the seam column's flags live
// in column 0 where the seam is joined, a torus's last row in its first; ends
// with SyncSeams for the type. On a plane the view has one column more, the
// last showing grid column 0.
void ClickSelect(TSPCtrlState& s, int x, int y, bool toggle, StitchType type);
// Selects (or with toggle inverts) the points of the cells the rectangle
// touches; see the .cpp for how the poles and the seam take part. Ends with SyncSeams.
void RangeSelect(TSPCtrlState& s, int x0, int y0, int x1, int y1, bool toggle, StitchType type);

// --- Edits of the selected points -------------------------------------------------
// Both visit every grid point, seam and pole copies included, so copies stay equal.

// Adds dx, dy, dz levels to every selected point, clamped into [-1, 1].
void NudgeSelected(TSPCtrlState& s, int dx, int dy, int dz);
// Sets every selected point to the levels, clamped into [-1, 1].
void SetSelectedLevels(TSPCtrlState& s, Levels levels);

// --- The numeric fields and the copy store ------------------------------------------

// What the numeric fields show: enabled only while exactly one point is
// selected; otherwise they keep their last values. They start at "000".
struct PointFields {
  bool Enabled = false;
  Levels Values{0, 0, 0};
};
void ShowPointFields(const TSPCtrlState& s, PointFields& fields);

// The copy store of the levels (CpClip, CanCp), owned by the caller.
struct LevelClip {
  Levels CpClip{0, 0, 0};
  bool CanCp = false;
};
void CopyPointLevels(LevelClip& clip, const PointFields& fields);
// Sets the selected points to the copied levels; false (nothing done) before any copy.
bool PastePointLevels(TSPCtrlState& s, const LevelClip& clip);

// The pointer readout: the levels of the grid point under view pixel (x, y),
// the row taken at most GridH - 1; nothing when the pixel maps outside the grid.
std::optional<Levels> PointLevelsAtPixel(const TSPCtrlState& s, int x, int y);

}  // namespace tornex
