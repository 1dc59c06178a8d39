#include "imaging/psd.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/io_error.h"
#include "imaging/packbits.h"
#include "imaging/picture_error.h"

namespace tornex {

namespace {

constexpr size_t kHeaderSize = 26;
constexpr uint32_t kMaxSide = 30000;  // version 1 documents

enum ColorMode : uint16_t { kBitmapMode = 0, kGrayscaleMode = 1, kRgbMode = 3 };

// What the header says; the merged picture is decoded straight into the result.
struct TPSDFile {
  uint16_t ColorMode = 0;
  uint16_t Depth = 0;
  uint16_t Channels = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Big-endian reads that refuse to pass the end of the data.
class Reader {
 public:
  explicit Reader(std::string_view data)
      : data_(reinterpret_cast<const uint8_t*>(data.data())), size_(data.size()) {}

  size_t Remaining() const { return size_ - pos_; }
  const uint8_t* Here() const { return data_ + pos_; }

  void Skip(uint64_t n, const char* section) {
    if (n > Remaining()) Truncated(section);
    pos_ += size_t(n);
  }
  uint16_t Be16(const char* section) {
    const uint8_t* p = Here();
    Skip(2, section);
    return uint16_t(p[0] << 8 | p[1]);
  }
  uint32_t Be32(const char* section) {
    const uint32_t hi = Be16(section);
    return hi << 16 | Be16(section);
  }

  [[noreturn]] static void Truncated(const char* section) {
    throw DecodeError(PictureErrorCode::Truncated,
                      std::string("PSD file ends early in its ") + section + ".");
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

uint16_t Be16At(const uint8_t* p) {
  return uint16_t(p[0] << 8 | p[1]);
}

TPSDFile ReadHeader(Reader& in) {
  if (in.Remaining() < 4 || std::memcmp(in.Here(), "8BPS", 4) != 0)
    throw DecodeError(PictureErrorCode::NotThisFormat, "It is not a PSD file.");
  in.Skip(4, "header");
  const uint16_t version = in.Be16("header");
  if (version != 1)
    throw DecodeError(PictureErrorCode::UnsupportedVersion,
                      "PSD version " + std::to_string(version) + " is not supported.");
  in.Skip(6, "header");
  TPSDFile f;
  f.Channels = in.Be16("header");
  const uint32_t height = in.Be32("header");
  const uint32_t width = in.Be32("header");
  f.Depth = in.Be16("header");
  f.ColorMode = in.Be16("header");
  const bool handled = (f.ColorMode == kBitmapMode && f.Depth == 1) ||
                       ((f.ColorMode == kGrayscaleMode || f.ColorMode == kRgbMode) && f.Depth == 8);
  if (!handled) {
    throw DecodeError(PictureErrorCode::UnsupportedLayout, "PSD colour mode " + std::to_string(f.ColorMode) +
                                                               " with " + std::to_string(f.Depth) +
                                                               " bits per channel is not supported.");
  }
  if (f.Channels == 0) throw DecodeError(PictureErrorCode::NoChannels, "PSD file has no channels.");
  if (width == 0 || height == 0) throw DecodeError(PictureErrorCode::BadSize, "PSD picture has no pixels.");
  if (uint64_t(width) * height > uint64_t(kMaxImagePixels)) {
    throw DecodeError(PictureErrorCode::TooLarge, "PSD picture of " + std::to_string(width) + " x " +
                                                      std::to_string(height) +
                                                      " pixels is larger than the limit of " +
                                                      std::to_string(kMaxImagePixels) + " pixels.");
  }
  f.Width = int32_t(width);
  f.Height = int32_t(height);
  return f;
}

// Channels read, in file order. RGB: red, green, blue, then alpha. Grayscale:
// grey, then alpha. Bitmap mode: the one bit plane. Later channels are skipped.
int ChannelsRead(const TPSDFile& f) {
  const int used = f.ColorMode == kRgbMode ? 4 : f.ColorMode == kGrayscaleMode ? 2 : 1;
  return std::min<int>(f.Channels, used);
}

// One pixel row from its channel rows; a missing colour channel is 0 and a
// missing alpha channel 255.
void ComposeRow(const TPSDFile& f, int channels, const uint8_t* const* rows, uint8_t* bits,
                const uint8_t* zeros, const uint8_t* opaque, uint8_t* dst) {
  const uint8_t *r, *g, *b, *a;
  if (f.ColorMode == kRgbMode) {
    r = rows[0];
    g = channels > 1 ? rows[1] : zeros;
    b = channels > 2 ? rows[2] : zeros;
    a = channels > 3 ? rows[3] : opaque;
  } else {
    if (f.ColorMode == kBitmapMode) {
      for (int x = 0; x < f.Width; ++x)
        bits[x] = (rows[0][x >> 3] >> (7 - (x & 7)) & 1) ? 0 : 255;  // set bits are black
      r = g = b = bits;
    } else {
      r = g = b = rows[0];
    }
    a = channels > 1 ? rows[1] : opaque;
  }
  for (int x = 0; x < f.Width; ++x) {
    const uint32_t v = uint32_t(b[x]) | uint32_t(g[x]) << 8 | uint32_t(r[x]) << 16 | uint32_t(a[x]) << 24;
    std::memcpy(dst + 4 * size_t(x), &v, 4);
  }
}

}  // namespace

void LoadPSDFile(std::string_view data, TVCLBitmapEx& bmp) {
  Reader in(data);
  const TPSDFile f = ReadHeader(in);
  if (in.Be32("colour mode data") != 0) {
    throw DecodeError(PictureErrorCode::UnsupportedColourData,
                      "PSD colour mode data (indexed or duotone colours) is not supported.");
  }
  in.Skip(in.Be32("image resources"), "image resources");
  in.Skip(in.Be32("layer and mask information"), "layer and mask information");
  const uint16_t compression = in.Be16("image data");
  if (compression > 1) {
    throw DecodeError(PictureErrorCode::UnsupportedCompression,
                      "PSD image data compression " + std::to_string(compression) + " is not supported.");
  }

  // Every row is located and checked before the picture is touched: the sizes
  // against the data, and with PackBits each row's packets.
  const size_t rowBytes = (size_t(f.Width) * f.Depth + 7) / 8;
  const int channels = ChannelsRead(f);
  const size_t rows = size_t(channels) * size_t(f.Height);
  std::vector<const uint8_t*> rowData;
  std::vector<uint16_t> rowSize;
  if (compression == 0) {
    if (uint64_t(rows) * rowBytes > in.Remaining()) Reader::Truncated("image data");
    rowData.resize(rows);
    for (size_t r = 0; r < rows; ++r) rowData[r] = in.Here() + r * rowBytes;
  } else {
    const uint8_t* counts = in.Here();
    in.Skip(uint64_t(f.Channels) * uint64_t(f.Height) * 2, "row byte counts");
    uint64_t total = 0;
    for (size_t r = 0; r < rows; ++r) {
      const uint16_t count = Be16At(counts + 2 * r);
      if (MaxUnpackedSize(count) < rowBytes)
        throw DecodeError(PictureErrorCode::RowTooShort,
                          "PSD PackBits row is too short for the picture's width.");
      total += count;
    }
    if (total > in.Remaining()) Reader::Truncated("image data");
    rowData.resize(rows);
    rowSize.resize(rows);
    const uint8_t* src = in.Here();
    for (size_t r = 0; r < rows; ++r) {
      rowData[r] = src;
      rowSize[r] = Be16At(counts + 2 * r);
      if (UnpackedBitsSize(src, rowSize[r]) < rowBytes) {
        throw DecodeError(PictureErrorCode::RowTooShort,
                          "PSD PackBits row decodes to fewer bytes than the picture's width.");
      }
      src += rowSize[r];
    }
  }

  // Nothing can fail from here on: decode into the caller's picture, reusing
  // its memory when the size matches. Rows go through small buffers so that
  // each pixel row is written once.
  if (bmp.Width() != f.Width || bmp.Height() != f.Height) bmp.SetSize(f.Width, f.Height);
  bmp.AlphaDefined = true;
  std::vector<uint8_t> buffers(rowBytes * size_t(channels) + 3 * size_t(f.Width));
  uint8_t* zeros = buffers.data() + rowBytes * size_t(channels);
  uint8_t* opaque = zeros + f.Width;
  uint8_t* bits = opaque + f.Width;
  std::memset(opaque, 255, size_t(f.Width));
  const uint8_t* channelRows[4] = {};
  for (int y = 0; y < f.Height; ++y) {
    for (int c = 0; c < channels; ++c) {
      const size_t r = size_t(c) * size_t(f.Height) + size_t(y);
      if (compression == 0) {
        channelRows[c] = rowData[r];
      } else {
        uint8_t* buffer = buffers.data() + size_t(c) * rowBytes;
        UnpackBitsRow(rowData[r], rowSize[r], buffer, rowBytes);
        channelRows[c] = buffer;
      }
    }
    ComposeRow(f, channels, channelRows, bits, zeros, opaque, bmp.ScanLine(y));
  }
}

namespace {

void PutBe16(std::string& out, uint32_t v) {
  out += char(v >> 8);
  out += char(v);
}
void PutBe32(std::string& out, uint32_t v) {
  PutBe16(out, v >> 16);
  PutBe16(out, v);
}
void PatchBe16(std::string& out, size_t at, uint32_t v) {
  out[at] = char(v >> 8);
  out[at + 1] = char(v);
}

}  // namespace

std::string SavePSDFile(const TVCLBitmapEx& bmp) {
  const int w = bmp.Width(), h = bmp.Height();
  if (bmp.Empty())
    throw IoError(PictureErrorCode::EmptyPicture, "", "An empty picture cannot be saved as PSD.");
  if (uint32_t(w) > kMaxSide || uint32_t(h) > kMaxSide) {
    throw IoError(PictureErrorCode::TooLargeToWrite, "",
                  "A picture of " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels is larger than PSD allows (30000 x 30000).");
  }
  std::string out;
  out.reserve(kHeaderSize + 48 + size_t(h) * 6 + size_t(w) * size_t(h) * 3 +
              size_t(h) * 3 * (size_t(w) / 128 + 1));
  out.append("8BPS", 4);
  PutBe16(out, 1);
  out.append(6, '\0');
  PutBe16(out, 3);
  PutBe32(out, uint32_t(h));
  PutBe32(out, uint32_t(w));
  PutBe16(out, 8);
  PutBe16(out, kRgbMode);
  PutBe32(out, 0);  // colour mode data

  // Image resources: one resolution block (300 pixels per inch both ways).
  const size_t lengthAt = out.size();
  PutBe32(out, 0);
  if (out.size() % 2) out += '\0';
  out.append("8BIM", 4);
  PutBe16(out, 1005);
  PutBe16(out, 0);  // empty name, padded
  PutBe32(out, 16);
  for (int axis = 0; axis < 2; ++axis) {
    PutBe32(out, 0x012C0000);  // 300.0 in 16.16 fixed point
    PutBe16(out, 1);           // pixels per inch
    PutBe16(out, 1);           // inches
  }
  if (out.size() % 2) out += '\0';
  const uint32_t resourcesLength = uint32_t(out.size() - lengthAt - 4);
  out[lengthAt] = char(resourcesLength >> 24);
  out[lengthAt + 1] = char(resourcesLength >> 16);
  out[lengthAt + 2] = char(resourcesLength >> 8);
  out[lengthAt + 3] = char(resourcesLength);

  PutBe32(out, 0);  // layer and mask information
  PutBe16(out, 1);  // PackBits
  const size_t tableAt = out.size();
  out.append(size_t(3) * size_t(h) * 2, '\0');
  for (int c = 0; c < 3; ++c) {
    for (int y = 0; y < h; ++y) {
      const size_t before = out.size();
      AppendPackBitsRow(out, bmp.ScanLine(y) + (2 - c), size_t(w), 4);
      PatchBe16(out, tableAt + (size_t(c) * size_t(h) + size_t(y)) * 2, uint32_t(out.size() - before));
    }
  }
  return out;
}

}  // namespace tornex
