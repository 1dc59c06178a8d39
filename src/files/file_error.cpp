#include "files/file_error.h"

namespace tornex {

const char* ErrorCodeName(SculptFileErrorCode code) {
  switch (code) {
    case SculptFileErrorCode::UnknownFileType:
      return "unknown-file-type";
    case SculptFileErrorCode::UnknownSaveType:
      return "unknown-save-type";
  }
  return "unknown";
}

}  // namespace tornex
