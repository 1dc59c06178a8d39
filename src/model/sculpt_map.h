#pragma once
// Sculpt maps: the grid as a picture whose pixel colours hold the point
// coordinates (green X, red -Y, blue Z, 127 at the centre), one block of
// pixels per point, mirrored left to right.

#include <optional>
#include <string>

#include "imaging/bitmap.h"
#include "model/sculpt.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

// The picture of the grid, the same for every stitching type: blocks of TgaSize / 32 pixels, alpha 255, or 0
// when SculptTransparent is on; author "ORVEL PROJECT".
TVCLBitmapEx MakeSculptMapPicture(const TSPCtrlState& s, const Settings& settings);

// Writes the picture as PNG when fileName ends in ".png" (any case), else as
// TGA under the name with its extension replaced by ".tga". Returns the name
// written. Throws IoError naming the file when writing fails.
std::string WriteSculptMap(const TSPCtrlState& s, const Settings& settings, const std::string& fileName);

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
  std::string Reason;  // why it is not usable, for a person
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

struct SculptMapReadResult {
  bool FellBack = false;                   // the grid became the initial cylinder
  std::string Reason;                      // why, for a person; empty on success
  int SampleStep = 0;                      // pixels per point read; 0 after a fallback
  int Coarseness = 1;                      // as in SculptMapLayout
  StitchType Stitch = StitchType::Sphere;  // the type the map was read as
};

// The stitching type a map was most likely made for, from its edges: top and
// bottom rows each of one colour (each channel within 2 levels) -> sphere; else left and right edge columns
// equal -> cylinder, or torus when the top and bottom rows are equal too;
// else plane. Alpha is ignored; an empty picture gives sphere.
StitchType DetectStitchType(const TVCLBitmapEx& picture);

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
// as it was and writes the initial cylinder at that size. The form without a
// type reads a sphere.
SculptMapReadResult ReadSculptMapPicture(TSPCtrlState& s, const TVCLBitmapEx& picture, bool blenderLayout);
SculptMapReadResult ReadSculptMapPicture(TSPCtrlState& s, const TVCLBitmapEx& picture, bool blenderLayout,
                                         StitchType type);
// Loads the file first; one that cannot be loaded also gives the initial
// cylinder, and the reason names the file. With no type given, the typed form
// reads the map as DetectStitchType finds it; the result names the type.
SculptMapReadResult ReadSculptMap(TSPCtrlState& s, const std::string& fileName, bool blenderLayout);
SculptMapReadResult ReadSculptMap(TSPCtrlState& s, const std::string& fileName, bool blenderLayout,
                                  std::optional<StitchType> type);

}  // namespace tornex
