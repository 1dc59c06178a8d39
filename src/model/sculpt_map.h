#pragma once
// Sculpt maps: the grid as a picture whose pixel colours hold the point
// coordinates (green X, red -Y, blue Z, 127 at the centre), one block of
// pixels per point, mirrored left to right.

#include <optional>
#include <string>
#include <system_error>

#include "imaging/bitmap.h"
#include "model/sculpt.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

// The picture of the grid, the same pixels for every stitching type: blocks of TgaSize / 32 pixels, alpha
// 255, or 0 when SculptTransparent is on; author "ORVEL PROJECT". With a stitching given, the picture
// carries it as its StitchingText (metadata only: the pixels stay the same).
TVCLBitmapEx MakeSculptMapPicture(const TSPCtrlState& s, const Settings& settings,
                                  const std::optional<Stitching>& stitch);

// How a picture of a given size reads as a sculpt map.
struct SculptMapLayout {
  bool Usable = false;
  int AR = -1;         // the aspect ratio its proportions name, or -1
  int SampleStep = 0;  // pixels per point read, 2, 4, 8 or 16; 0 when not usable
  // 1, or for a map with fewer pixels than the grid has points (32 x 32 for
  // the 33 x 33 grid, ...) how many grid cells one of the viewer's cells spans
  // each way: 2, 4 or 8. Smaller maps whose viewer grid does not divide ours
  // evenly both ways are not usable.
  int Coarseness = 1;
  std::string Reason;    // why it is not usable, for a person
  std::error_code Code;  // why, for a program (ModelErrorCode)
};
SculptMapLayout SculptMapLayoutOf(int width, int height);

// The faces across and down that the viewer's finest level of detail builds
// from a map of this size: 32 x 32 for every size our maps have, fewer when
// the map has fewer than four pixels per face. Zero for an empty size.
struct ViewerGrid {
  int Columns = 0, Rows = 0;
};
ViewerGrid ViewerGridOf(int width, int height);
// The viewer's faces for a grid read with the given Coarseness.
inline ViewerGrid CoarseFaces(const GridSize& g, int coarseness) {
  return {(g.GridW - 1) / coarseness, (g.GridH - 1) / coarseness};
}

// Where the type a map was read as came from.
enum class StitchSource { Detected, Stored, Given };
// "detected", "stored", "given".
const char* StitchSourceName(StitchSource source);

struct SculptMapReadResult {
  bool FellBack = false;                   // the grid became the initial cylinder
  std::string Reason;                      // why, for a person; empty on success
  std::error_code Code;                    // why, for a program: the picture's or the layout's code
  int SampleStep = 0;                      // pixels per point read; 0 after a fallback
  int Coarseness = 1;                      // as in SculptMapLayout
  StitchType Stitch = StitchType::Sphere;  // the type the map was read as
  StitchSource Source = StitchSource::Detected;
  // Detected, but only by judging an edge or a pole equal within the map's own
  // noise (a lossy or rounded map): the user may need to set the type.
  bool StitchTolerant = false;
  bool Mirror = false, Invert = false;  // the flags the map carries (none: both off)
  double Gamma = 0;  // as TVCLBitmapEx::Gamma: the levels were corrected as the viewer does
  int PictureWidth = 0, PictureHeight = 0;  // the picture read, also when it fell back
};

// The stitching type a map was most likely made for, from its edges, judged
// on the pixels the viewer's finest level of detail reads. Top and bottom
// rows that each pinch to a pole -> sphere (torus when both are the same point
// and the seam closes: a torus joins those rows); else a closed seam ->
// cylinder, or torus when the rows close too; else plane. A row pinches when
// it is of one colour (each channel within 2 levels), or when it is a small
// ring that closes within one more step: at most half the size of the next
// row's ring and no farther from it than that row is from the one after. An
// edge closes when its edge lines are equal, or when in every channel the step
// across it (last column to the first) lies between the steps beside it, give
// or take the rounding of the levels: tubes baked over [0, 1) repeat no
// column, and the viewer closes them all the same. Every "equal" and "within"
// also allows for the map's own noise, measured on it (a lossy format, a
// baker's rounding): edge lines one level apart still count as equal, and a
// noisy map's edge holds when most of its lines do. Alpha is ignored; an
// empty picture gives sphere.
StitchType DetectStitchType(const TVCLBitmapEx& picture);
struct StitchDetection {
  StitchType Type = StitchType::Sphere;
  // The map's noise: how far in levels, on average, a pixel lies from a clean
  // map's (of blocks, or baked smooth); and whether the type holds only by
  // allowing for noise or rounding: judged exactly, the edges read otherwise.
  double Noise = 0;
  bool Tolerant = false;
};
StitchDetection DetectStitching(const TVCLBitmapEx& picture);

// How a map is read: as given, else as the stitching it carries, else as
// DetectStitchType finds it. The flags are the ones it carries.
struct MapStitching {
  Stitching Stitch;
  StitchSource Source = StitchSource::Detected;
  bool Tolerant = false;  // as SculptMapReadResult::StitchTolerant
};
MapStitching StitchingOfMap(const TVCLBitmapEx& picture, std::optional<StitchType> given);

// For a map whose levels were corrected on reading (Gamma > 0): "this map
// carries gamma 1.0: in-world its levels change; loaded as the viewer reads it".
std::string GammaNote(double gamma);

// What a map that cannot be used leaves: the initial shape at the state's AR,
// FellBack, the reason and its code.
SculptMapReadResult FallBackToInitialShape(TSPCtrlState& s, std::error_code code, std::string reason);

// Sets AR and fills CP from a sculpt-map picture read as the given type: every
// grid point takes the pixel the viewer's finest level of detail reads for
// that vertex (column t / (GridW - 1) * width, row s / (GridH - 1) * height
// from the bottom, with the type's edge rules), so the grid holds what the
// prim shows in-world and every copy the type joins is already equal.
// blenderLayout samples the first pixel after each block centre and takes the
// seam from the left edge (sphere: the poles from the first and last pixel).
// A map with fewer pixels than points (Coarseness > 1) gives every
// Coarseness-th point as the viewer reads it on its coarser grid and the
// points between on the viewer's triangles, whatever blenderLayout says.
// SP, Count, GP and DP are left alone. A picture that fits no layout leaves AR
// as it was and writes the initial cylinder at that size.
SculptMapReadResult ReadSculptMapPicture(TSPCtrlState& s, const TVCLBitmapEx& picture, bool blenderLayout,
                                         StitchType type);
// Reads a decoded map: with no type given, as the type it carries or, for a
// map without one, as DetectStitchType finds it; the result names the type,
// where it came from, the flags the map carries and a corrected gamma. A map
// that fits no layout gives the initial cylinder; the reason does not name a file.
SculptMapReadResult ReadSculptMap(TSPCtrlState& s, const TVCLBitmapEx& picture, bool blenderLayout,
                                  std::optional<StitchType> type);

}  // namespace tornex
