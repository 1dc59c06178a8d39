#pragma once
// Why the dispatcher refused a file by its type, one code per reason. A load
// that fails below it carries the code of that layer's reason instead.

#include "base/error_code.h"

namespace tornex {

enum class SculptFileErrorCode {
  UnknownFileType = 1,  // the extension names no kind of file that holds a sculpt
  FormatNotWritten,     // a format that is read but never written
};
const char* ErrorCodeName(SculptFileErrorCode code);
inline const char* ErrorLayerName(SculptFileErrorCode) {
  return "files";
}

}  // namespace tornex

TORNEX_ERROR_CODE_ENUM(tornex, SculptFileErrorCode)
