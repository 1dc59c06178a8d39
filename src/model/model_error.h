#pragma once
// Why a sculpt map or a grid OBJ file could not be used (the grid then holds
// the initial cylinder), one code per reason.

#include "base/error_code.h"

namespace tornex {

enum class ModelErrorCode {
  EmptyMap = 1,           // a sculpt map without pixels
  NoAspectRatio,          // a map whose proportions name no aspect ratio
  NoSampleStep,           // a map whose width fits no sample step of its aspect ratio
  VertexNotThreeNumbers,  // a grid OBJ vertex line without exactly three numbers
  VertexCountFitsNoGrid,  // a grid OBJ whose vertex count fits no aspect ratio
};
const char* ErrorCodeName(ModelErrorCode code);
inline const char* ErrorLayerName(ModelErrorCode) {
  return "model";
}

}  // namespace tornex

TORNEX_ERROR_CODE_ENUM(tornex, ModelErrorCode)
