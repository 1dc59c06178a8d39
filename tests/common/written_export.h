#pragma once
// An export written as the program writes it (files/export_sculpt.h), for
// tests that read the files back with another program's reader.

#include <string>
#include <vector>

#include "files/export_sculpt.h"

namespace tornex::testing {

inline std::vector<std::string> WriteExport(const TSPCtrlState& s, const Stitching& stitch,
                                            const Settings& settings, const std::string& fileName,
                                            const std::string& texture = "", const ExportStamp& stamp = {}) {
  SculptExportOptions o;
  o.settings = settings;
  o.Stitch = stitch;
  o.TextureFile = texture;
  o.Stamp = stamp;
  return ExportSculpt(s, fileName, o).Files;
}

}  // namespace tornex::testing
