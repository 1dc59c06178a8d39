#pragma once
// TVCLBitmapEx: the one 32-bit picture type of the program. Each pixel is four
// bytes blue, green, red, alpha; row 0 is the top row. `AlphaDefined` marks the
// alpha bytes as meaningful. Files are loaded and saved by extension.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tornex {

// Decoders refuse pictures larger than this before allocating.
inline constexpr int64_t kMaxImagePixels = int64_t(64) << 20;

class TVCLBitmapEx {
 public:
  TVCLBitmapEx() = default;
  TVCLBitmapEx(int width, int height) { SetSize(width, height); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Resizes to width x height, all bytes zero. Throws std::length_error when the
  // size is negative or exceeds kMaxImagePixels.
  void SetSize(int width, int height);

  uint8_t* ScanLine(int y) { return pixels_.data() + size_t(y) * size_t(width_) * 4; }
  const uint8_t* ScanLine(int y) const { return pixels_.data() + size_t(y) * size_t(width_) * 4; }
  uint8_t* Bits() { return pixels_.data(); }
  const uint8_t* Bits() const { return pixels_.data(); }
  size_t ByteSize() const { return pixels_.size(); }

  // Sets every pixel to (b, g, r, a).
  void Fill(uint8_t b, uint8_t g, uint8_t r, uint8_t a);

  bool AlphaDefined = true;
  int CompressionQuality = 80;  // 1..100, used when saving JPEG
  std::string Author;           // carried through TGA and PNG files (UTF-8)

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace tornex
