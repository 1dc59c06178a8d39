#pragma once
// The "Lightest" levels of detail: below a high level built as "Keep UVMap"
// builds it, each level is the candidate with the fewest uploaded bytes whose
// surface stays within that level's error budget of the high level's.
//
// The budget is in screen terms. The viewer switches to a level at a
// distance proportional to the object's radius r (medium from r / 0.24, low
// from r / 0.06, lowest from r / 0.03, the distances the download weight
// charges by); seen from there in a 1920 x 1080 view at the viewer's default
// vertical field of view of 60 degrees (DEFAULT_FIELD_OF_VIEW, the
// "CameraAngle" setting of 1.047197551 rad), no point of the level's surface
// is further from the high level's, nor any point of the high level's from
// the level's, than kErrorBudgetPixels (0.5, 1.25 and 4.5 pixels). On the level's surface the
// texture shows no further than kTextureBudget of the texture from where the
// high level shows it. Both measures scale with the object, so the levels do
// not depend on the export scale.
//
// Candidates per level: the default export's own level; the grid sampled as
// the other modes sample it; the grid thinned by a different step in each
// direction, to the same number of quads (a 64 x 16 grid keeps its short
// side); the high level's grid keeping only the columns and rows that carry
// its shape (grid_thinning.h); meshoptimizer's simplification of the high
// level within the limit, with texture seams kept and sculpt poles free to
// move; each with normals at the
// "Hard Angle" and smoothed (180 degrees: shading detail is invisible at the
// distance a level is shown, and smooth corners merge into fewer vertices).
// Every candidate gets the high level's box (ReachBox) and none has more
// triangles or vertices than the level above.
//
// The choice: the fewest uploaded bytes within the budget, except that bytes
// the weight does not charge (kMeshMetaDataDiscount + kMeshMinimumByteSize)
// are free, so among candidates charged alike the nearest wins. Where the
// default's own level is over the budget, its bytes are a ceiling and its
// deviation the limit: the medium and low levels take the lightest candidate
// within the budget under that ceiling, else the nearest under it; the lowest
// level, most of a small object's weight, takes the lightest no further off
// than the default's. So the mode never weighs more than the default export.

#include <array>

#include "export/export_types.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

// Focal length in pixels of the view the budget is stated for: 1080 / 2
// pixels span half the 60 degree vertical field, 540 / tan(30 degrees).
inline constexpr double kFocalPixels = 935.3074360871938;
// The largest distance between a level's surface and the high level's, in
// pixels of that view, from where the level starts to be shown: medium,
// low, lowest. Half a pixel where the medium level takes over from the high
// one, where the object spans some 450 pixels: the switch moves no edge by a
// pixel. The low level, where the object spans some 110 pixels, and the
// lowest, some 56 pixels, may show more: the levels the viewer's uploader
// generates itself at our triangle counts are 0.9 to 2.6 pixels off on the
// low level and 4.7 or more on the lowest (bench/lod_compare.sh), and the
// lowest level is most of a small object's weight. A level whose default is
// further off is held to that default instead (see above).
inline constexpr double kErrorBudgetPixels[3] = {0.5, 1.25, 4.5};
// The largest texture shift on the medium level's surface, as a share of the
// texture; lower levels may shift it in proportion to their switch distance,
// so the shift stays the same on the screen (low 8 %, lowest 16 %).
inline constexpr double kTextureBudget = 0.02;

// The radius divided by the distance at which level 1 .. 3 starts to be
// shown: 0.24, 0.06, 0.03 (level 0: 0.24, the high level's own limit).
double SwitchFactor(int level);
// kTextureBudget scaled to level 1 .. 3.
double TextureBudget(int level);
// A distance in the object's units as pixels at level's switch distance, for
// an object of radius r (half its box diagonal) in the same units.
double ErrorPixels(double distance, double radius, int level);

// Fills levels[1 .. 3] below levels[0], which BuildExportMesh made with
// settings (OptimizeMesh kOptimizeLightest builds it as mode 1). grid is
// work space.
void BuildLightestLevels(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings,
                         ExportMesh (&levels)[4]);

// For levels[1 .. count-1]: the largest distance either way between the
// level's surface and levels[0]'s, in pixels at the level's switch distance
// (index 0 stays 0).
std::array<double, 4> LevelErrorPixels(const ExportMesh* levels, int count);

}  // namespace tornex
