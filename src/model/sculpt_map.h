#pragma once
// Sculpt maps: the grid as a picture whose pixel colours hold the point
// coordinates (green X, red -Y, blue Z, 127 at the centre), one block of
// pixels per point, mirrored left to right.

#include <optional>
#include <string>

#include "imaging/bitmap.h"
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
  int SampleStep = 0;  // pixels per point, 2, 4, 8 or 16; 0 when not usable
  std::string Reason;  // why it is not usable, for a person
};
SculptMapLayout SculptMapLayoutOf(int width, int height);

struct SculptMapReadResult {
  bool FellBack = false;                   // the grid became the initial cylinder
  std::string Reason;                      // why, for a person; empty on success
  int SampleStep = 0;                      // pixels per point read; 0 after a fallback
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
