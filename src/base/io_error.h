#pragma once
// The one exception type for failed reads and writes: its message says, for a
// person, what failed and with which file; its code says why, for a program.

#include <stdexcept>
#include <string>
#include <system_error>

#include "base/error_code.h"

namespace tornex {

// Why a file could not be read or written.
enum class IoErrorCode {
  NoFileName = 1,  // an empty name was given to write
  IsFolder,        // the name to write is a folder
  CannotCreate,    // no temporary file could be made beside the target
  CannotWrite,
  CannotFlush,
  CannotClose,
  CannotReplace,  // the temporary could not be renamed over the target
  NoSuchFile,
  CannotOpen,
  CannotRead,
  NotRegularFile,
  TooLarge,      // more bytes than the reader takes, known from the file's size before reading
  GrewTooLarge,  // the file grew past that limit while it was read
};
const char* ErrorCodeName(IoErrorCode code);
inline const char* ErrorLayerName(IoErrorCode) {
  return "io";
}

}  // namespace tornex

TORNEX_ERROR_CODE_ENUM(tornex, IoErrorCode)

namespace tornex {

// A decoder's refusal of malformed data, with the code of its reason; the file
// layer adds the file's name and turns it into an IoError with the same code.
class DecodeError : public std::runtime_error {
 public:
  DecodeError(std::error_code code, const std::string& what) : std::runtime_error(what), code_(code) {}
  const std::error_code& code() const { return code_; }

 private:
  std::error_code code_;
};

class IoError : public std::runtime_error {
 public:
  IoError(std::error_code code, const std::string& fileName, const std::string& what)
      : std::runtime_error(fileName.empty() ? what : fileName + ": " + what),
        fileName_(fileName),
        code_(code) {}
  // A decoder's refusal of the named file: its message and code.
  IoError(const std::string& fileName, const DecodeError& e) : IoError(e.code(), fileName, e.what()) {}
  const std::string& fileName() const { return fileName_; }
  const std::error_code& code() const { return code_; }

 private:
  std::string fileName_;
  std::error_code code_;
};

}  // namespace tornex
