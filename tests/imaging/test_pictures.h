#pragma once
// Small helpers shared by the picture-file tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "imaging/bitmap.h"

namespace tornex::testing {

inline std::string ReadFixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string FilesDir() { return std::string(TORNEX_TEST_DATA) + "/files/"; }

// A picture whose every pixel differs: colour from the position, alpha varied.
inline TVCLBitmapEx MakePattern(int width, int height) {
  TVCLBitmapEx pic(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = pic.ScanLine(y) + 4 * x;
      p[0] = uint8_t(x * 7 + y * 3);
      p[1] = uint8_t(x * 11 + 40);
      p[2] = uint8_t(y * 13 + 5);
      p[3] = uint8_t((x + y * 5) * 17);
    }
  return pic;
}

// The largest difference of one channel between pic and 8-bit RGBA samples;
// alpha is compared only when withAlpha is set. 256 when the sizes differ.
inline int MaxDifference(const TVCLBitmapEx& pic, const std::string& rgba, int width, int height,
                         bool withAlpha = true) {
  if (pic.Width() != width || pic.Height() != height || rgba.size() != size_t(width) * height * 4) return 256;
  int worst = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = pic.ScanLine(y) + 4 * x;
      const auto* q = reinterpret_cast<const uint8_t*>(rgba.data()) + (size_t(y) * width + x) * 4;
      worst = std::max({worst, std::abs(p[2] - q[0]), std::abs(p[1] - q[1]), std::abs(p[0] - q[2])});
      if (withAlpha) worst = std::max(worst, std::abs(p[3] - q[3]));
    }
  return worst;
}

inline bool SamePixels(const TVCLBitmapEx& a, const TVCLBitmapEx& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Bits(), a.Bits() + a.ByteSize(), b.Bits());
}

// A fresh, empty folder for one test's files, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("tornex_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tornex::testing
