#pragma once
// Photoshop document (version 1) codec for the merged picture: reads bitmap-mode
// (1 bit), grayscale and RGB (8 bits) documents, raw or PackBits; writes a
// minimal PackBits RGB document with no layers. Layer records, masks and image
// resources are skipped, never interpreted. Works on bytes in memory.

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

namespace tornex {

// Decodes the merged picture of a PSD file into `bmp` (alpha 255 unless the
// file has an alpha channel; AlphaDefined is set). Throws DecodeError naming the
// reason for a file it does not read (signature, version, colour mode or depth,
// colour mode data, compression, size limit, truncated or corrupt data); `bmp`
// is then unchanged.
void LoadPSDFile(std::string_view data, TVCLBitmapEx& bmp);

// Encodes the red, green and blue of `bmp` as a PSD file and returns its bytes
// (alpha is not written). Throws IoError when the picture is empty or larger
// than the format's 30000 x 30000.
std::string SavePSDFile(const TVCLBitmapEx& bmp);

}  // namespace tornex
