#pragma once
// The OBJ copy of an export mesh with its MTL file pointing at the texture:
// "<base>-Collada.obj" and "<base>-Collada.mtl" for an export path
// "<base>.dae". Positions in control-point units (no export scale), every line
// ended by CR LF, numbers from 1 for v, vt and vn separately.

#include <string>

#include "export/export_types.h"

namespace tornex {

struct ObjFiles {
  std::string mtlName;
  std::string mtl;
  std::string objName;
  std::string obj;
};

// The two files' names and bytes. Numbers the used V, T and N records
// (p = 1, 2, ...).
ObjFiles ObjFilesText(const std::string& path, const std::string& textureFile, ExportMesh& mesh);

}  // namespace tornex
