#pragma once
// Helpers shared by the TGA and PSD tests: fixture files, test pictures and
// pixel comparisons.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace tornex::codec_test {

inline std::filesystem::path CodecData(const std::string& name) {
  return std::filesystem::path(TORNEX_TEST_DATA) / "codecs" / name;
}

// The kept hostile inputs (hand-made headers and anything a fuzzer crashed on)
// with the given extension.
inline std::vector<std::filesystem::path> RegressionFiles(const std::string& ext) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(CodecData("regress")))
    if (entry.path().extension() == ext) files.push_back(entry.path());
  return files;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A picture where neighbouring pixels differ in every channel, with a flat
// stretch so that run-length coders have runs to find.
inline TVCLBitmapEx MakePicture(int w, int h) {
  TVCLBitmapEx bmp(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const bool flat = y % 3 == 1 && x >= w / 4 && x < w / 2;
      row[4 * x + 0] = flat ? 10 : uint8_t(x * 7 + y * 3);
      row[4 * x + 1] = flat ? 20 : uint8_t(x * 3 + y * 11 + 1);
      row[4 * x + 2] = flat ? 30 : uint8_t(x * x + y * 5 + 2);
      row[4 * x + 3] = flat ? 40 : uint8_t(255 - x - 2 * y);
    }
  }
  return bmp;
}

// Builds a picture from rows of 0xAARRGGBB values.
inline TVCLBitmapEx PictureOf(const std::vector<std::vector<uint32_t>>& rows) {
  TVCLBitmapEx bmp(int(rows[0].size()), int(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const uint32_t v = rows[y][x];
      uint8_t* p = bmp.ScanLine(int(y)) + 4 * x;
      p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
    }
  }
  return bmp;
}

// Compares pixels (and, when withAlpha is false, only blue, green and red).
inline ::testing::AssertionResult SamePixels(const TVCLBitmapEx& a, const TVCLBitmapEx& b, bool withAlpha = true) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return ::testing::AssertionFailure() << "size " << a.Width() << "x" << a.Height() << " vs " << b.Width() << "x"
                                         << b.Height();
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
        const int va = a.ScanLine(y)[4 * x + c], vb = b.ScanLine(y)[4 * x + c];
        if (va != vb) {
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") byte " << c << ": " << va
                                               << " vs " << vb;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Compares with an RGBA dump (top row first), as another decoder reported it.
inline ::testing::AssertionResult MatchesRgba(const TVCLBitmapEx& bmp, const std::string& rgba) {
  if (rgba.size() != size_t(bmp.Width()) * size_t(bmp.Height()) * 4) {
    return ::testing::AssertionFailure() << "dump holds " << rgba.size() << " bytes for a " << bmp.Width() << "x"
                                         << bmp.Height() << " picture";
  }
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      const uint8_t* p = bmp.ScanLine(y) + 4 * x;
      const auto* q = reinterpret_cast<const uint8_t*>(rgba.data()) + (size_t(y) * bmp.Width() + x) * 4;
      if (p[2] != q[0] || p[1] != q[1] || p[0] != q[2] || p[3] != q[3]) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << "): ours RGBA " << int(p[2]) << "," << int(p[1]) << "," << int(p[0])
               << "," << int(p[3]) << " theirs " << int(q[0]) << "," << int(q[1]) << "," << int(q[2]) << ","
               << int(q[3]);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Compares with a picture another decoder returned as RGBA or RGB.
inline ::testing::AssertionResult MatchesForeign(const TVCLBitmapEx& bmp, const uint8_t* px, int w, int h,
                                                 int channels) {
  std::string rgba;
  for (int i = 0; i < w * h; ++i) {
    for (int c = 0; c < 3; ++c) rgba += char(px[i * channels + c]);
    rgba += char(channels == 4 ? px[i * 4 + 3] : 255);
  }
  if (w != bmp.Width() || h != bmp.Height()) return ::testing::AssertionFailure() << "size differs";
  return MatchesRgba(bmp, rgba);
}

}  // namespace tornex::codec_test
