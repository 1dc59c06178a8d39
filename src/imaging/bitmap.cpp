#include "imaging/bitmap.h"

#include <stdexcept>

namespace tornex {

void TVCLBitmapEx::SetSize(int width, int height) {
  if (width < 0 || height < 0 || int64_t(width) * int64_t(height) > kMaxImagePixels)
    throw std::length_error("picture size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is out of range");
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * size_t(height) * 4, 0);
}

void TVCLBitmapEx::Fill(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = b;
    pixels_[i + 1] = g;
    pixels_[i + 2] = r;
    pixels_[i + 3] = a;
  }
}

}  // namespace tornex
