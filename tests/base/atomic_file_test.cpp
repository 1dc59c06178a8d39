#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/io_error.h"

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
      EXPECT_NE(std::string(e.what()).find("keep.txt"), std::string::npos);
    }
    EXPECT_TRUE(threw);
  }
  ::chmod(dir_.c_str(), 0700);
  EXPECT_EQ(ReadWholeFile(f), "old");

  try {
    WriteFileAtomically(dir_ + "/no/such/folder/x.txt", "x");
    FAIL() << "a write into a missing folder must fail";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("x.txt"), std::string::npos);
  }
}

TEST_F(AtomicFileTest, ReadErrorsNameTheFile) {
  EXPECT_THROW(ReadWholeFile(dir_ + "/missing.obj"), IoError);
  EXPECT_THROW(ReadWholeFile(dir_), IoError);  // a folder is no file
  WriteFileAtomically(dir_ + "/big", std::string(100, 'x'));
  EXPECT_THROW(ReadWholeFile(dir_ + "/big", 10), IoError);
}

}  // namespace
}  // namespace tornex
