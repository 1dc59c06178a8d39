#pragma once
// JPEG coding through libjpeg(-turbo), on bytes in memory.

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

namespace tornex {

// Decodes greyscale, colour and CMYK files to BGRA with alpha 255; AlphaDefined
// is cleared. Throws DecodeError for bad or truncated data and for sizes over
// kMaxImagePixels, before allocating the picture.
void DecodeJpeg(std::string_view data, TVCLBitmapEx& bmp);

// Baseline colour JPEG at bmp.CompressionQuality (clamped to 1..100).
// Throws DecodeError when the picture is empty or too large for the format.
std::string EncodeJpeg(const TVCLBitmapEx& bmp);

}  // namespace tornex
