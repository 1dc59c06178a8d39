#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/io_error.h"
#include "error_codes.h"

namespace tornex {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tornex-atomic-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(AtomicFileTest, WritesAndReplacesLeavingNoTemporaryFile) {
  const std::string f = dir_ + "/a.txt";
  WriteFileAtomically(f, "first");
  WriteFileAtomically(f, std::string("sec\0nd", 6));
  EXPECT_EQ(ReadWholeFile(f), std::string("sec\0nd", 6));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, FailedWriteKeepsOldFileAndNamesTheFile) {
  const std::string f = dir_ + "/keep.txt";
  WriteFileAtomically(f, "old");
  ::chmod(dir_.c_str(), 0500);  // the folder takes no new file
  bool threw = false;
  if (::geteuid() != 0) {  // root ignores folder permissions
    try {
      WriteFileAtomically(f, "new");
    } catch (const IoError& e) {
      threw = true;
      EXPECT_EQ(e.code(), IoErrorCode::CannotCreate);
      EXPECT_EQ(e.fileName(), f);
    }
    EXPECT_TRUE(threw);
  }
  ::chmod(dir_.c_str(), 0700);
  EXPECT_EQ(ReadWholeFile(f), "old");

  try {
    WriteFileAtomically(dir_ + "/no/such/folder/x.txt", "x");
    FAIL() << "a write into a missing folder must fail";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), IoErrorCode::CannotCreate);
    EXPECT_EQ(e.fileName(), dir_ + "/no/such/folder/x.txt");
  }
  try {
    WriteFileAtomically(dir_, "x");
    FAIL() << "a folder must not be replaced";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), IoErrorCode::IsFolder);
  }
}

// Every refusal names the file and carries its reason's code, and none of
// them reads or waits: a wait on the pipe would hang the test, and TooLarge
// (not GrewTooLarge) comes only from the check made before reading.
TEST_F(AtomicFileTest, ReadErrorsNameTheFileAndTheReason) {
  WriteFileAtomically(dir_ + "/big", std::string(100, 'x'));
  WriteFileAtomically(dir_ + "/locked", "x");
  ::chmod((dir_ + "/locked").c_str(), 0);
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  { std::ofstream(dir_ + "/sparse"); }
  fs::resize_file(dir_ + "/sparse", uint64_t(4) << 30);
  struct Case {
    std::string file;
    size_t maxBytes;
    IoErrorCode code;
  } cases[] = {
      {dir_ + "/missing.obj", 1 << 20, IoErrorCode::NoSuchFile},
      {dir_, 1 << 20, IoErrorCode::NotRegularFile},
      {dir_ + "/fifo", 1 << 20, IoErrorCode::NotRegularFile},
      {dir_ + "/big", 10, IoErrorCode::TooLarge},
      {dir_ + "/sparse", size_t(1) << 30, IoErrorCode::TooLarge},
      {dir_ + "/locked", 1 << 20, IoErrorCode::CannotOpen},
  };
  for (const Case& c : cases) {
    if (c.code == IoErrorCode::CannotOpen && ::geteuid() == 0) continue;  // root opens any file
    try {
      ReadWholeFile(c.file, c.maxBytes);
      ADD_FAILURE() << c.file << " was read";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), c.code) << c.file;
      EXPECT_EQ(e.fileName(), c.file);
    }
  }
  // The message is for a person: the file, then what is wrong with it and the limit.
  try {
    ReadWholeFile(dir_ + "/big", 10);
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), (dir_ + "/big: file is too large (100 bytes, at most 10)").c_str());
  }
  EXPECT_EQ(ReadWholeFile(dir_ + "/big", 100), std::string(100, 'x'));  // the limit itself is allowed
}

// Files of the folder other than the ones named, e.g. temporaries left behind.
std::vector<std::string> OtherFiles(const std::string& dir, const std::set<std::string>& known) {
  std::vector<std::string> other;
  for (const auto& e : fs::directory_iterator(dir))
    if (!known.count(e.path().filename().string())) other.push_back(e.path().filename().string());
  return other;
}

TEST_F(AtomicFileTest, StagedSetChangesOnlyWhenEveryFileWasWritten) {
  const std::string a = dir_ + "/a.dae", b = dir_ + "/b.dae", c = dir_ + "/c.dae";
  for (const auto& f : {a, b, c}) WriteFileAtomically(f, "old");
  {
    StagedFiles set;
    set.Add(a, "new a");
    set.Add(b, "new b");
    // Staged, not yet visible; only the temporaries sit beside the old files.
    EXPECT_EQ(ReadWholeFile(a), "old");
    EXPECT_EQ(OtherFiles(dir_, {"a.dae", "b.dae", "c.dae"}).size(), 2u);
    set.Commit();
  }
  EXPECT_EQ(ReadWholeFile(a), "new a");
  EXPECT_EQ(ReadWholeFile(b), "new b");
  EXPECT_TRUE(OtherFiles(dir_, {"a.dae", "b.dae", "c.dae"}).empty());

  // Dropped without Commit: nothing changes and nothing is left behind.
  {
    StagedFiles set;
    set.Add(a, "newer a");
  }
  EXPECT_EQ(ReadWholeFile(a), "new a");
  EXPECT_TRUE(OtherFiles(dir_, {"a.dae", "b.dae", "c.dae"}).empty());
}

// A file-size limit makes the third write fail as a full disk would.
TEST_F(AtomicFileTest, StagedSetOnAFullDiskLeavesTheOldSetWhole) {
  const std::string a = dir_ + "/a.dae", b = dir_ + "/b.dae", c = dir_ + "/c.dae";
  for (const auto& f : {a, b, c}) WriteFileAtomically(f, "old");
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  std::error_code code;
  try {
    StagedFiles set;
    set.Add(a, std::string(50, 'a'));
    set.Add(b, std::string(90, 'b'));
    set.Add(c, std::string(4000, 'c'));
    set.Commit();
  } catch (const IoError& e) {
    error = e.fileName();
    code = e.code();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, c);
  EXPECT_EQ(code, IoErrorCode::CannotWrite);
  for (const auto& f : {a, b, c}) EXPECT_EQ(ReadWholeFile(f), "old") << f;
  EXPECT_TRUE(OtherFiles(dir_, {"a.dae", "b.dae", "c.dae"}).empty());
}

TEST_F(AtomicFileTest, SignalRemovesTheTemporariesInFlight) {
  const std::string a = dir_ + "/a.dae";
  WriteFileAtomically(a, "old");
  for (int sig : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(
        {
          RemoveTemporariesOnSignals();
          StagedFiles set;
          set.Add(a, "new");
          set.Add(dir_ + "/b.dae", "new");
          std::raise(sig);
        },
        ::testing::KilledBySignal(sig), "");
    EXPECT_EQ(ReadWholeFile(a), "old");
    EXPECT_TRUE(OtherFiles(dir_, {"a.dae"}).empty());
  }
}

}  // namespace
}  // namespace tornex
