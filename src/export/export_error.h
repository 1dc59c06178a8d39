#pragma once
// Why an export was refused, one code per reason (NothingToExport carries it).

#include "base/error_code.h"

namespace tornex {

enum class ExportErrorCode {
  PointsCoincide = 1,    // every triangle of the high level collapses
  CoarseLevelCollapses,  // every triangle of a coarser level collapses
  PhysicsBoxFlat,        // the points lie on one line: the physics box has no face
  NoOptimizeModeFits,    // no "Optimize Mesh" mode gives levels the uploader accepts
};
const char* ErrorCodeName(ExportErrorCode code);
inline const char* ErrorLayerName(ExportErrorCode) {
  return "export";
}

}  // namespace tornex

TORNEX_ERROR_CODE_ENUM(tornex, ExportErrorCode)
