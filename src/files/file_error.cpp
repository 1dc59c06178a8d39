/*
 * Gives each refusal code a fixed word, and "unknown" for a value outside the enum.
 */
#include "files/file_error.h"

namespace tornex {

const char* ErrorCodeName(SculptFileErrorCode code) {
  switch (code) {
    case SculptFileErrorCode::UnknownFileType:
      return "unknown-file-type";
    case SculptFileErrorCode::FormatNotWritten:
      return "format-not-written";
  }
  return "unknown";
}

}  // namespace tornex
