/*
 * Holds 32-bit pictures in memory, edits them and moves them to and from encoded bytes.
 * LoadFromMemory passes the bytes to the decoder for the given kind, which fills a temporary
 * picture; that picture replaces the current one only after decoding succeeded and its alpha was
 * settled. SaveToMemory goes the other way and returns the encoder's bytes. The pixels live in a
 * TPixelBuffer, which takes small blocks from calloc and large ones from mmap and remembers which,
 * because each must be released its own way.
 */
#include "imaging/bitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/io_error.h"
#include "imaging/bmp_io.h"
#include "imaging/jpeg_io.h"
#include "imaging/picture_error.h"
#include "imaging/png_io.h"
#include "imaging/psd.h"
#include "imaging/resample.h"
#include "imaging/tga.h"

namespace tornex {
namespace {

// The image ID of a TGA that carries a stitching text; readers skip the field.
constexpr std::string_view kTgaStitchingPrefix = "Stitching: ";

}  // namespace

const char* PictureKindName(TPictureKind kind) {
  switch (kind) {
    case TPictureKind::Jpeg:
      return "JPEG";
    case TPictureKind::Png:
      return "PNG";
    case TPictureKind::Psd:
      return "PSD";
    case TPictureKind::Bmp:
      return "BMP";
    case TPictureKind::Tga:
      return "TGA";
    case TPictureKind::None:
      // There is no default case, so a compiler that checks switches can report a kind added to
      // the enum but not named here.
      break;
  }
  return "none";
}

void TAlphaBitmap::SetSize(int width, int height) {
  // The product is taken in 64 bits because 65536 x 65536 would overflow an int. The limit is
  // 67108864 pixels, so 8192 x 8192 still passes.
  if (width < 0 || height < 0 || int64_t(width) * int64_t(height) > kMaxImagePixels)
    throw std::length_error("alpha picture size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is out of range");
  Width = width;
  Height = height;
  Bytes.assign(size_t(width) * size_t(height), 0);
}

void TVCLBitmapEx::SetSize(int width, int height) {
  if (width < 0 || height < 0 || int64_t(width) * int64_t(height) > kMaxImagePixels)
    throw std::length_error("picture size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is out of range");
  width_ = width;
  height_ = height;
  // Four bytes a pixel; a zero width or height leaves no buffer at all.
  pixels_.Reset(size_t(width) * size_t(height) * 4);
}

namespace {
constexpr size_t kMapThreshold = size_t(1) << 21;  // 2 MB: one huge page
}

void TPixelBuffer::Reset(size_t n) {
  // The old block goes first, so old and new never exist together, and a failed allocation leaves
  // a valid empty buffer.
  Release();
  if (n == 0) return;
  // A 1024 x 512 picture takes exactly 2 MB and is mapped; 512 x 512 takes 1 MB and comes from
  // calloc. Both sources give zeroed bytes. The huge-page request is only a hint, so its result is
  // not checked.
  if (n >= kMapThreshold) {
    void* m = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    ::madvise(m, n, MADV_HUGEPAGE);
    p_ = static_cast<uint8_t*>(m);
    mapped_ = true;
  } else {
    p_ = static_cast<uint8_t*>(std::calloc(n, 1));
    if (!p_) throw std::bad_alloc();
    mapped_ = false;
  }
  n_ = n;
}

void TPixelBuffer::Release() {
  if (p_) {
    // munmap needs the length, so n_ must still hold the size the block was mapped with.
    if (mapped_)
      ::munmap(p_, n_);
    else
      std::free(p_);
  }
  p_ = nullptr;
  n_ = 0;
  mapped_ = false;
}

// Reset frees this buffer's block before the copy, so o must be another buffer; the copy
// assignment checks that.
void TPixelBuffer::CopyFrom(const TPixelBuffer& o) {
  Reset(o.n_);
  if (o.n_) std::memcpy(p_, o.p_, o.n_);
}

TPixelBuffer& TPixelBuffer::operator=(TPixelBuffer&& o) noexcept {
  if (this != &o) {
    Release();
    p_ = o.p_;
    n_ = o.n_;
    mapped_ = o.mapped_;
    // The block now has one owner. The mapped_ flag of o may stay set, since Release reads it only
    // when there is a block.
    o.p_ = nullptr;
    o.n_ = 0;
  }
  return *this;
}

void TVCLBitmapEx::Fill(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = b;
    pixels_[i + 1] = g;
    pixels_[i + 2] = r;
    pixels_[i + 3] = a;
  }
}

void TVCLBitmapEx::LoadFromMemory(std::string_view data, TPictureKind kind) {
  Author.clear();
  SetSize(0, 0);
  // Decoding goes into pic, so a decoder that throws leaves this picture empty rather than half
  // filled.
  TVCLBitmapEx pic;
  switch (kind) {
    case TPictureKind::Jpeg:
      DecodeJpeg(data, pic);
      break;
    case TPictureKind::Png:
      DecodePng(data, pic);
      break;
    case TPictureKind::Bmp:
      DecodeBmp(data, pic);
      break;
    case TPictureKind::Psd:
      LoadPSDFile(data, pic);
      break;
    case TPictureKind::Tga: {
      TTGAParamsVals params;
      LoadTGAFile(data, pic, params);
      // Trailing zero bytes are padding and would otherwise end up in the text. An ID of
      // "Stitching: abc" followed by zeros gives "abc"; an ID without the prefix is not taken as
      // stitching.
      std::string_view id = params.TGA_Descriptor;
      while (!id.empty() && id.back() == '\0') id.remove_suffix(1);
      if (id.starts_with(kTgaStitchingPrefix)) pic.StitchingText = id.substr(kTgaStitchingPrefix.size());
      break;
    }
    case TPictureKind::None:
      return;
  }
  // Make sure of alpha: a picture whose alpha means nothing is opaque.
  if (!pic.AlphaDefined)
    for (size_t i = 3; i < pic.pixels_.size(); i += 4) pic.pixels_.data()[i] = 255;
  // The caller's own settings stay; only the picture and its author change.
  const int quality = CompressionQuality;
  *this = std::move(pic);
  // The move also brought over pic's own quality, so the saved value is put back.
  CompressionQuality = quality;
}

std::string TVCLBitmapEx::SaveToMemory(TPictureKind kind) const {
  switch (kind) {
    case TPictureKind::Jpeg:
      return EncodeJpeg(*this);
    case TPictureKind::Png:
      return EncodePng(*this);
    case TPictureKind::Bmp:
      return EncodeBmp(*this);
    case TPictureKind::Psd:
      return SavePSDFile(*this);
    case TPictureKind::Tga: {
      TTGAParamsVals params;
      params.ResetInfo();
      params.AlphaUsed = AlphaDefined;
      params.TGA_Compressed = false;
      // The prefix is what LoadFromMemory looks for when the file is read again.
      if (!StitchingText.empty()) params.TGA_Descriptor = std::string(kTgaStitchingPrefix) + StitchingText;
      return SaveTGAFile(*this, params);
    }
    case TPictureKind::None:
      break;
  }
  return {};
}

void TVCLBitmapEx::FlipHorizontal() {
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = ScanLine(y);
    // The two ends move towards each other: in a row of 5 pixels 0 and 4 swap, then 1 and 3, and
    // pixel 2 stays.
    for (int l = 0, r = width_ - 1; l < r; ++l, --r)
      std::swap_ranges(row + 4 * l, row + 4 * l + 4, row + 4 * r);
  }
}

void TVCLBitmapEx::FlipVertical() {
  const size_t rowBytes = size_t(width_) * 4;
  for (int t = 0, b = height_ - 1; t < b; ++t, --b)
    std::swap_ranges(ScanLine(t), ScanLine(t) + rowBytes, ScanLine(b));
}

void TVCLBitmapEx::LoadAlpha(const TAlphaBitmap& alpha) {
  // Bytes is compared as well because the fields are public and can disagree; the loop below
  // relies on its length.
  if (alpha.Width != width_ || alpha.Height != height_ || alpha.Bytes.size() != size_t(width_) * height_)
    return;
  for (size_t i = 0; i < alpha.Bytes.size(); ++i) pixels_[i * 4 + 3] = alpha.Bytes[i];
}

void TVCLBitmapEx::SaveAlpha(TAlphaBitmap& alpha) const {
  // A bitmap that already fits keeps its memory, as all its bytes are overwritten below.
  if (alpha.Width != width_ || alpha.Height != height_ || alpha.Bytes.size() != size_t(width_) * height_)
    alpha.SetSize(width_, height_);
  for (size_t i = 0; i < alpha.Bytes.size(); ++i) alpha.Bytes[i] = pixels_[i * 4 + 3];
}

// The cast does not check filter, so callers must pass a value of TResampleFilter.
void TVCLBitmapEx::Resample(int width, int height, int filter) {
  *this = ResamplePicture(*this, width, height, static_cast<TResampleFilter>(filter));
}

}  // namespace tornex
