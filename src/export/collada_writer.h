#pragma once
// The COLLADA 1.4 document of one export mesh: one geometry, one Phong
// material with an optional texture, and one scene node carrying the export
// scale. UTF-8 with a byte-order mark, every line ended by CR LF.

#include <string>

#include "export/export_types.h"

namespace tornex {

struct ColladaInfo {
  std::string base;         // export path without extension
  std::string levelWord;    // "lowest", "low", "medium", "high", "phisics" or empty
  std::string textureFile;  // the preview's texture image, or empty
  double scale = 1.0;       // setting "Scale"
  std::string author;
  std::string date;      // "yyyy-mm-ddThh:nn:ss", used for created and modified
  bool slNames = false;  // setting "SL File Names": the file names of ColladaFileName
};

// base + "-" + level word (when given) + ".dae". With slNames, the names the
// Second Life uploader looks for beside the high level's file: high is
// base + ".dae", medium, low and lowest base + "_LOD2", "_LOD1", "_LOD0",
// the physics box base + "_PHYS" (each + ".dae").
std::string ColladaFileName(const std::string& base, const std::string& levelWord, bool slNames = false);
// The same names with another extension (".glb"): every mesh format of the
// export names its files alike.
std::string LevelFileName(const std::string& base, const std::string& levelWord, bool slNames,
                          const std::string& extension);

// The names a document of the export base gives its node, geometry and
// material. The uploader pairs levels by the geometry's name and materials by
// theirs, so every format writes these.
struct ColladaNames {
  std::string node;
  std::string geometry;
  std::string material;
};
ColladaNames ColladaNamesOf(const std::string& base);

// The document's bytes. Numbers the used V, N and T records (p = 0, 1, ...)
// while writing their sources.
std::string ColladaText(const ColladaInfo& info, ExportMesh& mesh);

}  // namespace tornex
