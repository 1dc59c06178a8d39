#pragma once
// PNG coding through libpng, on bytes in memory.

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

namespace tornex {

// Decodes any colour type and bit depth to BGRA as the Second Life viewer
// does: 16-bit samples keep their high byte, and a gAMA chunk whose gamma does
// not cancel the viewer's screen gamma of 2.2 (as 1/2.2 does) has the colour
// levels corrected, Gamma then holding the file's gamma.
// Author and StitchingText become the texts of the last "Author" and
// "Stitching" text chunks (keywords compared with case); AlphaDefined is set
// when the file carries alpha (an alpha channel or a transparency chunk). Throws DecodeError for bad or
// truncated data and for sizes its bytes cannot hold or over kMaxImagePixels, before allocating the picture.
void DecodePng(std::string_view data, TVCLBitmapEx& bmp);

// RGBA (or RGB when the alpha is not defined), 8 bits per sample, compression
// level 9, not interlaced, with an "Author" text chunk and, when
// StitchingText is set, a "Stitching" one; no gAMA chunk, so every reader
// takes the levels as they are. Throws DecodeError when
// the picture is empty.
std::string EncodePng(const TVCLBitmapEx& bmp);

}  // namespace tornex
