/*
 * Maps each IoErrorCode to a fixed, hyphenated, lower-case word held in a string literal, so the
 * caller may keep the pointer and never frees it.
 */
#include "base/io_error.h"

namespace tornex {

const char* ErrorCodeName(IoErrorCode code) {
  // There is no default case, so a compiler that checks enum switches can report a code added
  // without its word.
  switch (code) {
    case IoErrorCode::NoFileName:
      return "no-file-name";
    case IoErrorCode::IsFolder:
      return "is-folder";
    case IoErrorCode::CannotCreate:
      return "cannot-create";
    case IoErrorCode::CannotWrite:
      return "cannot-write";
    case IoErrorCode::CannotFlush:
      return "cannot-flush";
    case IoErrorCode::CannotClose:
      return "cannot-close";
    case IoErrorCode::CannotReplace:
      return "cannot-replace";
    case IoErrorCode::NoSuchFile:
      return "no-such-file";
    case IoErrorCode::CannotOpen:
      return "cannot-open";
    case IoErrorCode::CannotRead:
      return "cannot-read";
    case IoErrorCode::NotRegularFile:
      return "not-regular-file";
    case IoErrorCode::TooLarge:
      return "too-large";
    case IoErrorCode::GrewTooLarge:
      return "grew-too-large";
  }
  // Reached only by a value that is no enumerator, such as 0.
  return "unknown";
}

}  // namespace tornex
