/*
 * Gives each test a fresh folder, which SetUp makes and TearDown removes with all its contents.
 * Run does not change the working directory, so files land in that folder only when a test names
 * them through Path.
 */
#pragma once
// Runs the built tornex-cli in a temporary folder and captures what it says.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tornex::testing {

struct CliRun {
  int status = -1;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id keep tests that run at the same time out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("tornex_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  CliRun Run(const std::vector<std::string>& args) const {
    std::string command = std::string("'") + TORNEX_CLI + "'";
    for (const std::string& a : args) {
      command += " '";
      // A quote can't stand inside single quotes, so it closes them, adds an escaped quote and
      // opens them again: it's becomes 'it'\''s'.
      for (char c : a) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
      command += "'";
    }
    command += " >'" + Path("stdout.txt") + "' 2>'" + Path("stderr.txt") + "'";
    const int raw = std::system(command.c_str());
    CliRun run;
    // Without a normal exit the status is -1, which no test expects.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(Path("stdout.txt"));
    run.err = Slurp(Path("stderr.txt"));
    return run;
  }

  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
};

// A written document with every date (the export's time) replaced by "DATE",
// to compare two exports made a moment apart.
inline std::string WithoutDates(const std::string& doc) {
  // Static, so the pattern is compiled once. It ends at the seconds and leaves a following time
  // zone in place.
  static const std::regex date("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d");
  return std::regex_replace(doc, date, "DATE");
}

}  // namespace tornex::testing
