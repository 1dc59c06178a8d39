#pragma once
// Sculpt maps: the grid as a picture whose pixel colours hold the point
// coordinates (green X, red -Y, blue Z, 127 at the centre), one block of
// pixels per point, mirrored left to right.

#include <string>

#include "imaging/bitmap.h"
#include "model/settings.h"
#include "tornex/plugin.h"

namespace tornex {

// The picture of the grid: blocks of TgaSize / 32 pixels, alpha 255, or 0 when
// SculptTransparent is on; author "ORVEL PROJECT".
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
  bool FellBack = false;  // the grid became the initial cylinder
  std::string Reason;     // why, for a person; empty on success
  int SampleStep = 0;     // pixels per point read; 0 after a fallback
};

// Sets AR and fills CP from a sculpt-map picture; blenderLayout samples the
// first pixel after each block centre and takes the seam from the left edge.
// SP, Count, GP and DP are left alone. A picture that fits no layout leaves AR
// as it was and writes the initial cylinder at that size.
SculptMapReadResult ReadSculptMapPicture(TSPCtrlState& s, const TVCLBitmapEx& picture, bool blenderLayout);
// Loads the file first; one that cannot be loaded also gives the initial
// cylinder, and the reason names the file.
SculptMapReadResult ReadSculptMap(TSPCtrlState& s, const std::string& fileName, bool blenderLayout);

}  // namespace tornex
