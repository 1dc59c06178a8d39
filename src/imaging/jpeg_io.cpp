#include "imaging/jpeg_io.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "base/io_error.h"
#include "imaging/picture_error.h"

namespace tornex {
namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
  bool corrupt;
  char warning[JMSG_LENGTH_MAX];  // the first corrupt-data warning
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// The library's warnings mean damaged data that it pads with grey and calls a
// success: a file that ends early, a scan cut short by a marker, a bad code.
// Each refuses the file, except two that say nothing about the pixels.
void OnMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  if (level >= 0) return;  // trace messages
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
  if (code == JWRN_JPEG_EOF) err->truncated = true;
  if (!err->corrupt) cinfo->err->format_message(cinfo, err->warning);
  err->corrupt = true;
}

// Every block of a Huffman-coded scan costs at least one bit (the shortest
// code), and the first scan codes every block of at least one component; so a
// file smaller than an eighth of the fewest blocks of any component cannot
// hold its picture. Arithmetic coding has no such floor.
bool SizeCanHoldPicture(const jpeg_decompress_struct& cinfo, size_t fileBytes) {
  if (cinfo.arith_code) return true;
  uint64_t fewest = UINT64_MAX;
  for (int c = 0; c < cinfo.num_components; ++c)
    fewest =
        std::min(fewest, uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks);
  return fewest / 8 <= fileBytes;
}

// Everything the setjmp-guarded code touches lives here.
struct JpegReadState {
  std::string_view data;
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  bool created = false;
  std::string error;
  PictureErrorCode code = PictureErrorCode::CorruptData;  // the reason of error
  TVCLBitmapEx pic;
  std::vector<uint8_t> cmykRow;
  ~JpegReadState() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

struct JpegWriteState {
  jpeg_compress_struct cinfo{};
  JpegError err{};
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  ~JpegWriteState() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
};

void SetUpErrors(JpegError& err) {
  jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnError;
  err.mgr.emit_message = OnMessage;
  err.truncated = false;
  err.corrupt = false;
  err.message[0] = 0;
  err.warning[0] = 0;
}

// Adobe writes CMYK inverted; that is what nearly every CMYK JPEG holds.
void CmykRowToBgra(const uint8_t* cmyk, uint8_t* bgra, int width) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgra += 4) {
    const int k = cmyk[3];
    bgra[0] = uint8_t((cmyk[2] * k + 127) / 255);
    bgra[1] = uint8_t((cmyk[1] * k + 127) / 255);
    bgra[2] = uint8_t((cmyk[0] * k + 127) / 255);
    bgra[3] = 255;
  }
}

// Damaged data the library read on: a file that ends early, or its first warning.
void NoteDamage(JpegReadState& st) {
  if (st.err.truncated) st.code = PictureErrorCode::Truncated;
  st.error = st.err.truncated ? std::string("the file ends early") : std::string(st.err.warning);
}

// Holds no object with a destructor: a library error returns here by longjmp.
bool RunDecode(JpegReadState& st) {
  SetUpErrors(st.err);
  st.cinfo.err = &st.err.mgr;
  if (setjmp(st.err.jump)) {
    // A library error after the data ran out is about the missing rest.
    if (st.err.truncated) st.code = PictureErrorCode::Truncated;
    st.error = st.err.message;
    return false;
  }
  jpeg_create_decompress(&st.cinfo);
  st.created = true;
  jpeg_mem_src(&st.cinfo, reinterpret_cast<const unsigned char*>(st.data.data()),
               static_cast<unsigned long>(st.data.size()));
  jpeg_read_header(&st.cinfo, TRUE);
  if (st.err.corrupt) {
    NoteDamage(st);
    return false;
  }
  const uint64_t width = st.cinfo.image_width, height = st.cinfo.image_height;
  if (width * height > uint64_t(kMaxImagePixels)) {
    st.code = PictureErrorCode::TooLarge;
    st.error = "the picture is larger than " + std::to_string(kMaxImagePixels) + " pixels";
    return false;
  }
  if (!SizeCanHoldPicture(st.cinfo, st.data.size())) {
    st.code = PictureErrorCode::SizeExceedsData;
    st.error = "a " + std::to_string(width) + " x " + std::to_string(height) + " picture cannot fit in " +
               std::to_string(st.data.size()) + " bytes";
    return false;
  }
  const bool cmyk = st.cinfo.jpeg_color_space == JCS_CMYK || st.cinfo.jpeg_color_space == JCS_YCCK;
  st.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&st.cinfo);
  if (st.cinfo.output_width != width || st.cinfo.output_height != height || st.cinfo.output_components != 4) {
    st.code = PictureErrorCode::UnsupportedLayout;
    st.error = "unsupported colour layout";
    return false;
  }
  st.pic.SetSize(int(width), int(height));
  st.pic.AlphaDefined = false;
  if (cmyk) st.cmykRow.resize(size_t(width) * 4);
  while (st.cinfo.output_scanline < st.cinfo.output_height) {
    const int y = int(st.cinfo.output_scanline);
    JSAMPROW row = cmyk ? st.cmykRow.data() : st.pic.ScanLine(y);
    if (jpeg_read_scanlines(&st.cinfo, &row, 1) != 1 || st.err.corrupt) {
      NoteDamage(st);
      return false;
    }
    if (cmyk) CmykRowToBgra(st.cmykRow.data(), st.pic.ScanLine(y), int(width));
  }
  jpeg_finish_decompress(&st.cinfo);
  if (st.err.corrupt) {
    NoteDamage(st);
    return false;
  }
  return true;
}

bool RunEncode(JpegWriteState& st, const TVCLBitmapEx& bmp) {
  SetUpErrors(st.err);
  st.cinfo.err = &st.err.mgr;
  if (setjmp(st.err.jump)) return false;
  jpeg_create_compress(&st.cinfo);
  st.created = true;
  jpeg_mem_dest(&st.cinfo, &st.buffer, &st.size);
  st.cinfo.image_width = JDIMENSION(bmp.Width());
  st.cinfo.image_height = JDIMENSION(bmp.Height());
  st.cinfo.input_components = 4;
  st.cinfo.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&st.cinfo);
  jpeg_set_quality(&st.cinfo, std::clamp(bmp.CompressionQuality, 1, 100), TRUE);
  jpeg_start_compress(&st.cinfo, TRUE);
  while (st.cinfo.next_scanline < st.cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bmp.ScanLine(int(st.cinfo.next_scanline)));
    jpeg_write_scanlines(&st.cinfo, &row, 1);
  }
  jpeg_finish_compress(&st.cinfo);
  return true;
}

}  // namespace

void DecodeJpeg(std::string_view data, TVCLBitmapEx& bmp) {
  if (data.size() < 3 || static_cast<unsigned char>(data[0]) != 0xFF ||
      static_cast<unsigned char>(data[1]) != 0xD8)
    throw DecodeError(PictureErrorCode::NotThisFormat, "not a JPEG file");
  JpegReadState st;
  st.data = data;
  if (!RunDecode(st)) throw DecodeError(st.code, "bad JPEG data: " + st.error);
  bmp = std::move(st.pic);
}

std::string EncodeJpeg(const TVCLBitmapEx& bmp) {
  if (bmp.Empty())
    throw DecodeError(PictureErrorCode::EmptyPicture, "an empty picture cannot be written as JPEG");
  if (bmp.Width() > JPEG_MAX_DIMENSION || bmp.Height() > JPEG_MAX_DIMENSION)
    throw DecodeError(PictureErrorCode::TooLargeToWrite, "the picture is too large for JPEG");
  JpegWriteState st;
  if (!RunEncode(st, bmp))
    throw DecodeError(PictureErrorCode::EncodeFailed, std::string("JPEG encoding failed: ") + st.err.message);
  return std::string(reinterpret_cast<const char*>(st.buffer), st.size);
}

}  // namespace tornex
