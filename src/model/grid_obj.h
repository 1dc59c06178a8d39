#pragma once
// The grid as a plain Wavefront OBJ: distinct points once, closed with
// triangles. Reading uses only the vertices; their count gives the aspect ratio.

#include <string>

#include "tornex/plugin.h"

namespace tornex {

// The whole file text for the current grid (CR LF lines, "." decimals).
std::string FormatGridObj(const TSPCtrlState& s);
// Writes FormatGridObj atomically; throws IoError naming the file.
void WriteGridObj(const TSPCtrlState& s, const std::string& fileName);

struct GridObjReadResult {
  bool FellBack = false;  // the grid became the initial cylinder
  std::string Reason;     // why, for a person; empty on success
};

// Replaces AR and CP from the text of a grid OBJ. SP, Count, GP and DP are
// left alone. An unusable file gives the initial cylinder and says why.
GridObjReadResult ParseGridObj(TSPCtrlState& s, std::string_view text);
// Reads the file; one that cannot be opened throws IoError and changes nothing.
GridObjReadResult ReadGridObj(TSPCtrlState& s, const std::string& fileName);

}  // namespace tornex
