#pragma once
// The subcommands of tornex-cli. Each takes the words after its name and the
// two output streams, and returns the process's exit status. Adding a command
// is one function here and one row in the table of main.cpp.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/error_code.h"

namespace tornex::cli {

// Why a call is wrong, one code per reason.
enum class UsageErrorCode {
  UnknownOption = 1,
  MissingValue,         // an option at the end of the call without its value
  BadValue,             // a value the option does not take
  WrongFileCount,       // too few or too many file names
  BadInputType,         // an IN whose extension names no sculpt file
  BadOutputType,        // an OUT whose extension names no sculpt file
  MissingOption,        // an OUT that needs an option not given
  OptionNotApplicable,  // an option that does not apply to the files given
  ConflictingOptions,   // options or files that contradict each other
};
const char* ErrorCodeName(UsageErrorCode code);
inline const char* ErrorLayerName(UsageErrorCode) {
  return "usage";
}

}  // namespace tornex::cli

TORNEX_ERROR_CODE_ENUM(tornex::cli, UsageErrorCode)

namespace tornex::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFileError = 1;  // a file could not be read or written
inline constexpr int kExitUsage = 2;      // a wrong call

// A wrong call: main prints the message and the command's usage line.
class UsageError : public std::runtime_error {
 public:
  UsageError(UsageErrorCode code, const std::string& what) : std::runtime_error(what), code_(code) {}
  std::error_code code() const { return code_; }

 private:
  UsageErrorCode code_;
};

using Args = std::vector<std::string>;

int RunInfo(const Args& args, std::ostream& out, std::ostream& err);
int RunConvert(const Args& args, std::ostream& out, std::ostream& err);
int RunNew(const Args& args, std::ostream& out, std::ostream& err);
int RunExport(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tornex::cli
