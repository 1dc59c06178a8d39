#pragma once
// BMP coding through stb_image / stb_image_write, on bytes in memory.

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

namespace tornex {

// Decodes the uncompressed BMP variants (1 to 32 bits, bit fields, OS/2 and V2
// to V5 headers) to BGRA. AlphaDefined is set for files with an alpha channel.
// Throws DecodeError for bad data, for files shorter than their pixel rows,
// and for sizes over kMaxImagePixels, before allocating the picture.
void DecodeBmp(std::string_view data, TVCLBitmapEx& bmp);

// 32 bits with alpha (V4 header) when AlphaDefined, else 24 bits. Throws
// DecodeError when the picture is empty.
std::string EncodeBmp(const TVCLBitmapEx& bmp);

}  // namespace tornex
