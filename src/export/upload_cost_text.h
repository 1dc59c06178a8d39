#pragma once
// The cost of an export as people and scripts read it: one line of text, or
// one JSON object per sculpt (JSON Lines). Numbers are written independently
// of the locale.

#include <string>
#include <vector>

#include "export/upload_cost.h"

namespace tornex {

// "vase: download weight 1.84 (high 1984 tris/13.2 kB, medium 480 tris/3.2 kB, ...)"
// (kB = 1000 bytes), without a line end.
std::string UploadCostLine(const std::string& name, const UploadCost& cost);

// {"input": ..., "files": [...], "radius": ..., "download_weight": ...,
//  "server_weight": 0.5, "physics_weight": null, "land_impact": ...,
//  "levels": [{"name", "triangles", "vertices", "bytes"}, ...]} on one line,
// without a line end. The physics weight is null: it is not estimated.
// Bytes that are not UTF-8 in names become U+FFFD. filesKey names the file
// list ("would_write" where nothing was written); members, when not empty,
// are more members (",\"key\":value..."), placed after the input.
std::string UploadCostJson(const std::string& input, const std::vector<std::string>& files,
                           const UploadCost& cost, const char* filesKey = "files",
                           const std::string& members = "");

// s as a JSON string literal, quotes included.
std::string JsonString(const std::string& s);

}  // namespace tornex
