#pragma once
// PNG coding through libpng, on bytes in memory.

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

namespace tornex {

// Decodes any colour type and bit depth to BGRA (16-bit samples scaled to 8).
// Author becomes the text of the last "Author" text chunk (keyword compared
// with case); AlphaDefined is set when the file carries alpha (an alpha
// channel or a transparency chunk). Throws DecodeError for bad or truncated
// data and for sizes its bytes cannot hold or over kMaxImagePixels, before
// allocating the picture.
void DecodePng(std::string_view data, TVCLBitmapEx& bmp);

// RGBA (or RGB when the alpha is not defined), 8 bits per sample, compression
// level 9, not interlaced, with an "Author" text chunk. Throws DecodeError when
// the picture is empty.
std::string EncodePng(const TVCLBitmapEx& bmp);

}  // namespace tornex
