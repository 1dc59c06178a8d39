#pragma once
// The one exception type for failed reads and writes: its message says, for a
// person, what failed and with which file.

#include <stdexcept>
#include <string>

namespace tornex {

class IoError : public std::runtime_error {
 public:
  IoError(const std::string& fileName, const std::string& what)
      : std::runtime_error(fileName.empty() ? what : fileName + ": " + what), fileName_(fileName) {}
  const std::string& fileName() const { return fileName_; }

 private:
  std::string fileName_;
};

}  // namespace tornex

namespace tornex {

// A decoder's refusal of malformed data; the file layer adds the file's name
// and turns it into an IoError.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tornex
