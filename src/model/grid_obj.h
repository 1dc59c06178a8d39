#pragma once
// The grid as a plain Wavefront OBJ: distinct points once, joined with
// triangles as the stitching type joins them. Reading uses only the vertices
// and one comment line: spheres are written as they always were and their
// vertex count gives the aspect ratio; any other stitching (or a flag) adds
// the line "# stitching TYPE AR [mirror] [invert]", e.g. "# stitching plane 32x32".

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

// Grid OBJ files larger than this are refused before they are read. Our files
// are about 80 KB; the cap leaves room for the normals, texture coordinates and
// comments another program may add, and keeps a huge file from being read at all.
inline constexpr size_t kMaxGridObjBytes = size_t(8) << 20;

// The whole file text for the current grid (CR LF lines, "." decimals).
std::string FormatGridObj(const TSPCtrlState& s, const Stitching& stitch);

struct GridObjReadResult {
  bool FellBack = false;  // the grid became the initial cylinder
  std::string Reason;     // why, for a person; empty on success
  std::error_code Code;   // why, for a program (ModelErrorCode); none on success
  Stitching Stitch;       // from the stitching line; sphere without one or after a fallback
};

// Replaces AR and CP from the text of a grid OBJ; the copies the stitching
// joins are filled in. SP, Count, GP and DP are left alone. An unusable file
// gives the initial cylinder and says why.
GridObjReadResult ParseGridObj(TSPCtrlState& s, std::string_view text);

}  // namespace tornex
