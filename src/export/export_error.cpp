/*
 * Maps each reason for refusing an export to a short hyphenated text; a value outside the enum
 * leaves the switch and gives "unknown".
 */
#include "export/export_error.h"

namespace tornex {

const char* ErrorCodeName(ExportErrorCode code) {
  switch (code) {
    case ExportErrorCode::PointsCoincide:
      return "points-coincide";
    case ExportErrorCode::CoarseLevelCollapses:
      return "coarse-level-collapses";
    case ExportErrorCode::PhysicsBoxFlat:
      return "physics-box-flat";
    case ExportErrorCode::NoOptimizeModeFits:
      return "no-optimize-mode-fits";
  }
  return "unknown";
}

}  // namespace tornex
