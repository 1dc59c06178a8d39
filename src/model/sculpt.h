#pragma once
// The sculpt control state and the small grid operations every editor calls.
// The grid size is never stored apart from AR: it is derived from it by
// GridSizeOf, so the two cannot disagree.

#include <cstdint>
#include <memory>

#include "model/levels.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

inline constexpr int kAspectRatioCount = 7;
inline constexpr int kGridMax = TORNEX_GRID_MAX;

// The grid size and the values derived from it.
struct GridSize {
  int GridW;
  int GridH;
  int HalfW;
  int HalfH;
  int CapRows;
  int TexW;
  int TexH;
};

// Pure: the grid size of an aspect-ratio tag; a tag outside 0..6 gives 33 x 33.
GridSize GridSizeOf(int32_t AR);
inline GridSize GridOf(const TSPCtrlState& s) {
  return GridSizeOf(s.AR);
}

// "32x32", "64x16", ... for tags 0..6; nullptr for any other tag.
const char* AspectRatioName(int32_t AR);

// A zero-filled state on the heap (1.65 MB).
std::unique_ptr<TSPCtrlState> NewSculptState();

void InitSculpt(TSPCtrlState& s, int32_t AR);
void MakeInitialShape(TControlPoints& grid, const GridSize& g);
void ClearSelection(TSelectedPoints& sp, const GridSize& g);
void SelectAllPoints(TSPCtrlState& s, StitchType type);
// Copies what the stitching type joins from the points that stand for it, and
// recounts Count and GP over the distinct points. Sphere: the seam column from
// column 0 and both pole rows from their column-0 point. Cylinder: the seam
// column only. Torus: the seam column and the last row from the first. Plane:
// nothing is copied.
void SyncSeams(TSPCtrlState& s, StitchType type);
void CopyCPToDP(TSPCtrlState& s);
// Rounds every selected coordinate to the nearest multiple of grid / 127.
void SnapSelected(TSPCtrlState& s, int grid);
// Clamps every coordinate into [-1, 1]; a non-finite coordinate becomes 0.
void ClampGrid(TControlPoints& grid, const GridSize& g);
// Scales the whole grid down uniformly so that every coordinate fits [-1, 1].
void FitGrid(TControlPoints& grid, const GridSize& g);

// Pixel position of coordinate c in a profile editor's view at the given zoom.
int ViewPos(double c, int zoom);

char ColumnLabel(int n, const GridSize& g);
char RowLabel(int n, const GridSize& g);

struct Rgb {
  uint8_t R, G, B;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Pen colour of grid line or profile point n; kind 0 for columns, 1 for rows.
Rgb IndexPenColor(int n, int kind, const GridSize& g);

}  // namespace tornex
