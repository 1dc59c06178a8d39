#pragma once
// TVCLBitmapEx: the one 32-bit picture type of the program. Each pixel is four
// bytes blue, green, red, alpha; row 0 is the top row. `AlphaDefined` marks the
// alpha bytes as meaningful. Pictures are decoded from and encoded to bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tornex {

// Decoders refuse pictures larger than this before allocating.
inline constexpr int64_t kMaxImagePixels = int64_t(64) << 20;
// Picture files larger than this are refused before they are read.
inline constexpr size_t kMaxPictureFileBytes = size_t(512) << 20;

// The codecs pictures are read from and written to (files/ knows which
// extension names which).
enum class TPictureKind { None, Jpeg, Png, Psd, Bmp, Tga };

// "JPEG", "PNG", ... for messages; "none" for None.
const char* PictureKindName(TPictureKind kind);

// An 8-bit picture of alpha values, one byte a pixel, row 0 at the top.
struct TAlphaBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Bytes;  // Width * Height bytes

  void SetSize(int width, int height);
  uint8_t* ScanLine(int y) { return Bytes.data() + size_t(y) * size_t(Width); }
  const uint8_t* ScanLine(int y) const { return Bytes.data() + size_t(y) * size_t(Width); }
};

// Zero-filled pixel memory. Large pictures come straight from the kernel as
// lazily zeroed pages (asking for huge pages), so making a 64 MB picture costs
// no fill pass and few page faults.
class TPixelBuffer {
 public:
  TPixelBuffer() = default;
  ~TPixelBuffer() { Release(); }
  TPixelBuffer(const TPixelBuffer& o) { CopyFrom(o); }
  TPixelBuffer& operator=(const TPixelBuffer& o) {
    if (this != &o) CopyFrom(o);
    return *this;
  }
  TPixelBuffer(TPixelBuffer&& o) noexcept : p_(o.p_), n_(o.n_), mapped_(o.mapped_) {
    o.p_ = nullptr, o.n_ = 0;
  }
  TPixelBuffer& operator=(TPixelBuffer&& o) noexcept;

  // n bytes, all zero. Throws std::bad_alloc when the memory cannot be had.
  void Reset(size_t n);
  uint8_t* data() { return p_; }
  const uint8_t* data() const { return p_; }
  size_t size() const { return n_; }
  uint8_t& operator[](size_t i) { return p_[i]; }
  uint8_t operator[](size_t i) const { return p_[i]; }

 private:
  void Release();
  void CopyFrom(const TPixelBuffer& o);
  uint8_t* p_ = nullptr;
  size_t n_ = 0;
  bool mapped_ = false;
};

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

  // Replaces the picture with the one data holds in the given format. Author
  // is emptied and the picture made empty first. Throws DecodeError for bad
  // data; kind None leaves an empty picture. SaveToMemory throws DecodeError or
  // IoError (without a file name) when the picture cannot be encoded, and
  // returns no bytes for kind None. Files are read and written by files/.
  void LoadFromMemory(std::string_view data, TPictureKind kind);
  std::string SaveToMemory(TPictureKind kind) const;

  void FlipHorizontal();
  void FlipVertical();
  // Takes every pixel's alpha from alpha; does nothing unless its size equals the picture's.
  void LoadAlpha(const TAlphaBitmap& alpha);
  // Copies every pixel's alpha into alpha, resizing it to the picture's size.
  void SaveAlpha(TAlphaBitmap& alpha) const;
  // Resizes to width x height through ResamplePicture (imaging/resample.h);
  // filter is a TResampleFilter, passed as int because that header builds on this one.
  void Resample(int width, int height, int filter);

  bool AlphaDefined = true;
  int CompressionQuality = 80;  // 1..100, used when saving JPEG
  std::string Author;           // carried through TGA and PNG files (UTF-8)
  // A sculpt map's stitching, as text this layer does not interpret: carried
  // in a PNG text chunk "Stitching" and in a TGA's image ID ("Stitching: "
  // and the text), both of which other readers skip. Empty: none.
  std::string StitchingText;
  // The gamma of a PNG's gAMA chunk when its levels were corrected on
  // reading, as the Second Life viewer corrects them; 0 when they were not.
  double Gamma = 0.0;

 private:
  int width_ = 0;
  int height_ = 0;
  TPixelBuffer pixels_;
};

}  // namespace tornex
