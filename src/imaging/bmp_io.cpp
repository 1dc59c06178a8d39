/*
 * Reads and writes BMP files in memory with the stb libraries, whose code is compiled privately
 * here. DecodeBmp first checks the header itself, then lets stb report the size and decode to red,
 * green, blue, alpha, and finally reorders the bytes into a new picture. The caller's picture is
 * replaced only at the end, so a refused file leaves it as it was. EncodeBmp reorders the other
 * way and collects stb's output in a string through a callback.
 */
#include "imaging/bmp_io.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/io_error.h"
#include "imaging/picture_error.h"

// The stb implementations are compiled here and nowhere else in the program,
// kept private to this file; only the BMP part of the reader is built.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace tornex {
namespace {

// Reads a little-endian number: the bytes 0x36 0x00 give 54. The casts to uint8_t matter where
// char is signed, as 0xFF would otherwise widen to a negative number. Neither reader checks
// bounds, so callers must test the size first.
uint32_t Le16(std::string_view d, size_t at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8;
}
uint32_t Le32(std::string_view d, size_t at) {
  return Le16(d, at) | Le16(d, at + 2) << 16;
}

// The header check the reader itself does not make: uncompressed pixel rows
// must lie inside the file, or the reader would pad a cut file with zeros.
void CheckBmpHeader(std::string_view d) {
  // 26 bytes are the 14-byte file header and the smallest info header of 12, which covers the
  // reads up to the bit count at 24.
  if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
    throw DecodeError(PictureErrorCode::NotThisFormat, "not a BMP file");
  const uint32_t offset = Le32(d, 10), headerSize = Le32(d, 14);
  int64_t width, height;
  uint32_t bits, compression = 0;
  if (headerSize == 12) {
    // This old header has 16-bit sizes and no compression field, so compression stays 0.
    width = int16_t(Le16(d, 18));
    height = int16_t(Le16(d, 20));
    bits = Le16(d, 24);
  } else if (headerSize == 40 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    // The last field read below is the palette count at 46 to 49, hence 50 bytes.
    if (d.size() < 50) throw DecodeError(PictureErrorCode::Truncated, "the file ends in its header");
    width = int32_t(Le32(d, 18));
    height = int32_t(Le32(d, 22));
    bits = Le16(d, 28);
    compression = Le32(d, 30);
  } else {
    throw DecodeError(PictureErrorCode::UnsupportedVersion,
                      "unsupported BMP header size " + std::to_string(headerSize));
  }
  // A negative height means rows stored from the top down; only its size matters here. In 64 bits
  // even the lowest 32-bit value can be negated.
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0) throw DecodeError(PictureErrorCode::BadSize, "bad BMP size");
  if (width * height > kMaxImagePixels)
    throw DecodeError(PictureErrorCode::TooLarge,
                      "the picture is larger than " + std::to_string(kMaxImagePixels) + " pixels");
  if (bits == 0 || bits > 32)
    throw DecodeError(PictureErrorCode::BadBitCount, "bad BMP bit count " + std::to_string(bits));
  // The reader sizes the palette from the pixel offset and ignores this count,
  // so a count the bit depth cannot index means a damaged header.
  if (headerSize >= 40 && bits <= 8 && Le32(d, 46) > (1u << bits))
    throw DecodeError(PictureErrorCode::BadPalette, "bad BMP palette size " + std::to_string(Le32(d, 46)));
  // 3 and 6 mean bit-field masks, whose pixel rows are still stored plainly, so the row arithmetic
  // below holds for them. Run-length coded files are refused.
  const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
  if (!uncompressed)
    throw DecodeError(PictureErrorCode::UnsupportedCompression,
                      "unsupported BMP compression " + std::to_string(compression));
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
  // The offset is tested first, because the subtraction would wrap round if it lay beyond the end.
  if (offset > d.size() || stride * uint64_t(height) > d.size() - offset)
    throw DecodeError(PictureErrorCode::Truncated, "the file ends before its pixel rows");
}

// Lets unique_ptr return stb's memory through stb's own function, also when making the picture
// throws.
struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// The writer may hand over its output in several pieces; context is the string in EncodeBmp that
// gathers them in order.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

void DecodeBmp(std::string_view data, TVCLBitmapEx& bmp) {
  CheckBmpHeader(data);
  // stb takes the length as an int, so a longer file could not be passed on.
  if (data.size() > size_t(INT32_MAX))
    throw DecodeError(PictureErrorCode::FileTooLarge, "the file is too large");
  const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, int(data.size()), &width, &height, &channels))
    throw DecodeError(PictureErrorCode::CorruptData, "bad BMP data");
  // The limit is applied again to the size stb itself found, before it allocates the pixels.
  if (int64_t(width) * height > kMaxImagePixels)
    throw DecodeError(PictureErrorCode::TooLarge,
                      "the picture is larger than " + std::to_string(kMaxImagePixels) + " pixels");
  // The final 4 asks for four bytes a pixel whatever the file holds, while channels still receives
  // the file's own count. That is why it can decide AlphaDefined below.
  std::unique_ptr<stbi_uc, StbFree> rgba(
      stbi_load_from_memory(bytes, int(data.size()), &width, &height, &channels, 4));
  if (!rgba) throw DecodeError(PictureErrorCode::CorruptData, "bad BMP data");
  TVCLBitmapEx pic(width, height);
  pic.AlphaDefined = channels == 4;
  const stbi_uc* src = rgba.get();
  uint8_t* dst = pic.Bits();
  // Swaps red and blue: 10, 20, 30, 255 from stb becomes 30, 20, 10, 255.
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i, src += 4, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = src[3];
  }
  // This replaces the whole object, its settings included; LoadFromMemory passes a temporary
  // picture and keeps its own quality.
  bmp = std::move(pic);
}

std::string EncodeBmp(const TVCLBitmapEx& bmp) {
  if (bmp.Empty())
    throw DecodeError(PictureErrorCode::EmptyPicture, "an empty picture cannot be written as BMP");
  // Without meaningful alpha the fourth byte is dropped, and dst advances by 3 while src still
  // advances by 4.
  const int channels = bmp.AlphaDefined ? 4 : 3;
  std::vector<uint8_t> samples(size_t(bmp.Width()) * size_t(bmp.Height()) * size_t(channels));
  const uint8_t* src = bmp.Bits();
  uint8_t* dst = samples.data();
  for (size_t i = 0, n = size_t(bmp.Width()) * size_t(bmp.Height()); i < n; ++i, src += 4, dst += channels) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    // With 3 channels dst[3] belongs to the next pixel, and after the last pixel it lies outside
    // samples.
    if (channels == 4) dst[3] = src[3];
  }
  std::string out;
  if (!stbi_write_bmp_to_func(AppendBytes, &out, bmp.Width(), bmp.Height(), channels, samples.data()))
    throw DecodeError(PictureErrorCode::EncodeFailed, "BMP encoding failed");
  return out;
}

}  // namespace tornex
