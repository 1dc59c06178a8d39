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
