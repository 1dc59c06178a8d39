#pragma once
// One COLLADA export: the levels of detail (or the high level alone), the
// optional OBJ/MTL copy of the high level, and the optional physics box, in
// that order. Owns its work arrays, so exports of different states may run on
// several threads at once.

#include <string>
#include <vector>

#include "export/export_types.h"
#include "model/settings.h"
#include "tornex/plugin.h"

namespace tornex {

struct ExportStamp {
  std::string author;
  std::string date;  // "yyyy-mm-ddThh:nn:ss"; empty: the local time at the start of the export
};

struct ExportedFile {
  std::string name;
  std::string bytes;
};

// The files of an export of cs to fileName (its extension is replaced),
// in the order they are written. "Save LOD", "Save OBJ2", "Save Cube Phisics",
// "Scale", "Hard Angle" and "Optimize Mesh" come from settings.
std::vector<ExportedFile> ColladaExportFiles(const TSPCtrlState& cs, const Settings& settings,
                                             const std::string& fileName, const std::string& textureFile,
                                             const ExportStamp& stamp = {});

// Writes those files one after the other, each atomically, and returns their
// names. A failed write throws IoError; the files written before it stay.
std::vector<std::string> ExportCollada(const TSPCtrlState& cs, const Settings& settings,
                                       const std::string& fileName, const std::string& textureFile,
                                       const ExportStamp& stamp = {});

// The box around every control point as an export mesh: 8 vertices, 12
// triangles wound counter-clockwise from outside, smooth corner normals.
void BuildPhysicsBox(const TSPCtrlState& cs, ExportMesh& mesh);

}  // namespace tornex
