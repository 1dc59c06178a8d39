/*
 * Turns each model error code into a fixed lowercase text; the switch has no default, so a value
 * outside the enum, such as 0, gives "unknown".
 */
#include "model/model_error.h"

namespace tornex {

const char* ErrorCodeName(ModelErrorCode code) {
  switch (code) {
    case ModelErrorCode::EmptyMap:
      return "empty-map";
    case ModelErrorCode::NoAspectRatio:
      return "no-aspect-ratio";
    case ModelErrorCode::NoSampleStep:
      return "no-sample-step";
    case ModelErrorCode::VertexNotThreeNumbers:
      return "vertex-not-three-numbers";
    case ModelErrorCode::VertexCountFitsNoGrid:
      return "vertex-count-fits-no-grid";
  }
  return "unknown";
}

}  // namespace tornex
