#include "imaging/png_io.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "base/io_error.h"
#include "imaging/picture_error.h"

namespace tornex {
namespace {

// Deflate cannot expand data by more than about 1032 times, so a file whose
// pixel rows would need more is a decompression bomb, refused before inflating.
constexpr uint64_t kMaxDeflateRatio = 1040;

// The screen gamma the viewer's PNG reader corrects for, and how far from
// cancelling it a file gamma must be before libpng changes any level.
constexpr double kViewerScreenGamma = 2.2;
constexpr double kGammaThreshold = 0.05;

// The text chunk our sculpt maps carry their stitching in.
constexpr char kStitchingKey[] = "Stitching";

std::string Latin1ToUtf8Text(const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x80) {
      out += char(*p);
    } else {
      out += char(0xC0 | (*p >> 6));
      out += char(0x80 | (*p & 0x3F));
    }
  }
  return out;
}

// Latin-1 text when every character fits; false when the text needs UTF-8.
bool Utf8ToLatin1Text(const std::string& utf8, std::string& latin1) {
  latin1.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      latin1 += char(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      latin1 += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// Everything the setjmp-guarded code touches lives here, outside the frames
// that a libpng error unwinds with longjmp.
struct PngReadState {
  std::string_view data;
  size_t pos = 0;
  std::string error;
  PictureErrorCode code = PictureErrorCode::CorruptData;  // the reason of error
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  TVCLBitmapEx pic;
  ~PngReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct PngWriteState {
  std::string out;
  std::string error;
  bool outOfMemory = false;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> row;
  std::string authorLatin1;
  std::string stitchingLatin1;
  ~PngWriteState() { png_destroy_write_struct(&png, &info); }
};

[[noreturn]] void OnReadError(png_structp png, png_const_charp message) {
  static_cast<PngReadState*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

[[noreturn]] void OnWriteError(png_structp png, png_const_charp message) {
  static_cast<PngWriteState*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, size_t count) {
  auto* st = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (count > st->data.size() - st->pos) {
    st->code = PictureErrorCode::Truncated;
    png_error(png, "the file ends early");
  }
  std::memcpy(out, st->data.data() + st->pos, count);
  st->pos += count;
}

void WriteBytes(png_structp png, png_bytep bytes, size_t count) {
  auto* st = static_cast<PngWriteState*>(png_get_io_ptr(png));
  try {
    st->out.append(reinterpret_cast<const char*>(bytes), count);
  } catch (...) {
    st->outOfMemory = true;
  }
  if (st->outOfMemory) png_error(png, "out of memory");
}

void FlushBytes(png_structp) {}

// Holds no object with a destructor: a libpng error returns here by longjmp.
bool RunDecode(PngReadState& st) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  png_set_read_fn(st.png, &st, ReadBytes);
  png_set_user_limits(st.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_cache_max(st.png, 1000);
  png_set_chunk_malloc_max(st.png, 8u << 20);
  png_read_info(st.png, st.info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(st.png, st.info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  if (uint64_t(width) * height > uint64_t(kMaxImagePixels)) {
    st.code = PictureErrorCode::TooLarge;
    st.error = "the picture is larger than " + std::to_string(kMaxImagePixels) + " pixels";
    return false;
  }
  const uint64_t rowBytes = (uint64_t(width) * png_get_channels(st.png, st.info) * depth + 7) / 8;
  if ((rowBytes + 1) * height > kMaxDeflateRatio * st.data.size()) {
    st.code = PictureErrorCode::SizeExceedsData;
    st.error =
        "the file is too small for a " + std::to_string(width) + " x " + std::to_string(height) + " picture";
    return false;
  }

  png_set_expand(st.png);
  // As the viewer reads a map: 16-bit samples keep their high byte, and a file
  // gamma is corrected for its screen gamma of 2.2. libpng leaves the levels
  // alone when the two cancel (gAMA 1/2.2 or none), and so do we.
  if (depth == 16) png_set_strip_16(st.png);
  double gamma = 0;
  if (png_get_gAMA(st.png, st.info, &gamma) && gamma > 0) {
    png_set_gamma(st.png, kViewerScreenGamma, gamma);
    if (std::abs(kViewerScreenGamma * gamma - 1) >= kGammaThreshold) st.pic.Gamma = gamma;
  }
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(st.png);
  const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(st.png, st.info, PNG_INFO_tRNS);
  if (!hasAlpha) png_set_filler(st.png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(st.png);
  png_set_interlace_handling(st.png);
  png_read_update_info(st.png, st.info);
  if (png_get_rowbytes(st.png, st.info) != size_t(width) * 4) {
    st.code = PictureErrorCode::UnsupportedLayout;
    st.error = "unsupported sample layout";
    return false;
  }

  const double fileGamma = st.pic.Gamma;
  st.pic.SetSize(int(width), int(height));
  st.pic.Gamma = fileGamma;
  st.pic.AlphaDefined = hasAlpha;
  st.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) st.rows[y] = st.pic.ScanLine(int(y));
  png_read_image(st.png, st.rows.data());
  png_read_end(st.png, st.info);

  png_textp text = nullptr;
  const int count = png_get_text(st.png, st.info, &text, nullptr);
  for (int i = 0; i < count; ++i) {
    std::string* field = std::strcmp(text[i].key, "Author") == 0        ? &st.pic.Author
                         : std::strcmp(text[i].key, kStitchingKey) == 0 ? &st.pic.StitchingText
                                                                        : nullptr;
    if (!field) continue;
    // tEXt and zTXt hold Latin-1, iTXt holds UTF-8.
    if (text[i].compression >= PNG_ITXT_COMPRESSION_NONE)
      *field = text[i].text ? text[i].text : "";
    else
      *field = Latin1ToUtf8Text(text[i].text ? text[i].text : "");
  }
  return true;
}

// A tEXt chunk when the text is Latin-1, else an iTXt one; latin1 keeps the
// converted text alive until the chunk is written.
void FillText(png_text& t, const char* key, const std::string& utf8, std::string& latin1) {
  t.key = const_cast<char*>(key);
  if (Utf8ToLatin1Text(utf8, latin1)) {
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.text = latin1.data();
    t.text_length = latin1.size();
  } else {
    t.compression = PNG_ITXT_COMPRESSION_NONE;
    t.text = const_cast<char*>(utf8.c_str());
    t.itxt_length = utf8.size();
  }
}

bool RunEncode(PngWriteState& st, const TVCLBitmapEx& bmp) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  const bool alpha = bmp.AlphaDefined;
  png_set_write_fn(st.png, &st, WriteBytes, FlushBytes);
  png_set_compression_level(st.png, 9);
  png_set_IHDR(st.png, st.info, png_uint_32(bmp.Width()), png_uint_32(bmp.Height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_text texts[2]{};
  int count = 0;
  FillText(texts[count++], "Author", bmp.Author, st.authorLatin1);
  if (!bmp.StitchingText.empty())
    FillText(texts[count++], kStitchingKey, bmp.StitchingText, st.stitchingLatin1);
  png_set_text(st.png, st.info, texts, count);
  png_write_info(st.png, st.info);

  const int channels = alpha ? 4 : 3;
  st.row.resize(size_t(bmp.Width()) * channels);
  for (int y = 0; y < bmp.Height(); ++y) {
    const uint8_t* src = bmp.ScanLine(y);
    uint8_t* dst = st.row.data();
    for (int x = 0; x < bmp.Width(); ++x, src += 4, dst += channels) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (alpha) dst[3] = src[3];
    }
    png_write_row(st.png, st.row.data());
  }
  png_write_end(st.png, st.info);
  return true;
}

// Walks the chunk list before libpng sees it: every chunk must lie inside the
// file and the list must reach IEND. libpng would otherwise allocate what a
// forged length asks for before noticing that the file ends.
void CheckChunks(std::string_view data) {
  size_t pos = 8;
  while (true) {
    if (data.size() - pos < 12) throw DecodeError(PictureErrorCode::Truncated, "the file ends early");
    const auto byte = [&](size_t at) { return uint32_t(static_cast<unsigned char>(data[at])); };
    const uint32_t length = byte(pos) << 24 | byte(pos + 1) << 16 | byte(pos + 2) << 8 | byte(pos + 3);
    const std::string_view type = data.substr(pos + 4, 4);
    if (length > data.size() - pos - 12)
      throw DecodeError(PictureErrorCode::Truncated, "chunk '" + std::string(type) + "' claims " +
                                                         std::to_string(length) +
                                                         " bytes, more than the file holds");
    if (type == "IEND") return;
    pos += 12 + size_t(length);
  }
}

}  // namespace

void DecodePng(std::string_view data, TVCLBitmapEx& bmp) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0)
    throw DecodeError(PictureErrorCode::NotThisFormat, "not a PNG file");
  CheckChunks(data);
  PngReadState st;
  st.data = data;
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, OnReadError, OnWarning);
  if (st.png) st.info = png_create_info_struct(st.png);
  if (!st.png || !st.info) throw DecodeError(PictureErrorCode::OutOfMemory, "out of memory");
  if (!RunDecode(st)) throw DecodeError(st.code, "bad PNG data: " + st.error);
  bmp = std::move(st.pic);
}

std::string EncodePng(const TVCLBitmapEx& bmp) {
  if (bmp.Empty())
    throw DecodeError(PictureErrorCode::EmptyPicture, "an empty picture cannot be written as PNG");
  PngWriteState st;
  st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, OnWriteError, OnWarning);
  if (st.png) st.info = png_create_info_struct(st.png);
  if (!st.png || !st.info) throw DecodeError(PictureErrorCode::OutOfMemory, "out of memory");
  if (!RunEncode(st, bmp))
    throw DecodeError(PictureErrorCode::EncodeFailed, "PNG encoding failed: " + st.error);
  return std::move(st.out);
}

}  // namespace tornex
