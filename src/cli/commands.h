#pragma once
// The subcommands of tornex-cli. Each takes the words after its name and the
// two output streams, and returns the process's exit status. Adding a command
// is one function here and one row in the table of main.cpp.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace tornex::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFileError = 1;  // a file could not be read or written
inline constexpr int kExitUsage = 2;      // a wrong call

// A wrong call: main prints the message and the command's usage line.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;

int RunInfo(const Args& args, std::ostream& out, std::ostream& err);
int RunConvert(const Args& args, std::ostream& out, std::ostream& err);
int RunNew(const Args& args, std::ostream& out, std::ostream& err);
int RunExport(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tornex::cli
