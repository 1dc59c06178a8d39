#pragma once
// Truevision TGA 2.0 codec for true-colour pictures: 24 or 32 bits per pixel,
// uncompressed (image type 2) or run-length encoded (image type 10), with the
// author text, date, job name, key colour, aspect ratio and gamma of the
// extension area. Works on bytes in memory; the file layer adds names and
// atomic writing.

#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/bitmap.h"

namespace tornex {

struct TRGB {
  uint8_t b = 0;
  uint8_t g = 0;
  uint8_t r = 0;
};

// What the codec learned from, or will write to, the header and extension area.
// Texts are single-byte (Latin-1) as stored in the file.
class TTGAParamsVals {
 public:
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t OriginalWidth = 0;
  int32_t OriginalHeight = 0;
  int32_t BitsPerSample = 0;
  int32_t SamplesPerPixel = 0;
  bool AlphaUsed = false;
  int32_t TGA_XPos = 0;
  int32_t TGA_YPos = 0;
  bool TGA_Compressed = false;
  std::string TGA_Descriptor;
  std::string TGA_Author;
  double TGA_Date = 0.0;  // days since 30 December 1899, time of day as the fraction
  std::string TGA_ImageName;
  TRGB TGA_Background;
  double TGA_AspectRatio = 0.0;
  double TGA_Gamma = 0.0;

  void ResetInfo() {
    TGA_Descriptor.clear();
    TGA_Author.clear();
    TGA_ImageName.clear();
  }
};

// True when `data` starts with a TGA header this codec reads (type 2 or 10,
// 24 or 32 bits, colour-map type 0 or 1, non-zero size).
bool IsTGAStream(std::string_view data);

// Decodes a whole TGA file into `bmp` (32 bits per pixel; 24-bit files get
// alpha 255 and AlphaDefined false) and fills `params`; bmp.Author becomes the extension area's author
// as UTF-8. Throws DecodeError("It is not TGA File.") for a header it does not
// read, or a DecodeError naming the fault for a size over kMaxImagePixels or a
// file that ends early. On any error `bmp` is left unchanged.
void LoadTGAFile(std::string_view data, TVCLBitmapEx& bmp, TTGAParamsVals& params);

// Encodes `bmp` as a TGA 2.0 file and returns its bytes: 32 bits with alpha when
// params.AlphaUsed, else 24 bits (run-length encoded when params.TGA_Compressed).
// params.TGA_Author is set from bmp.Author (UTF-8 to Latin-1); every other field
// is written as the caller left it. Throws IoError when the picture is empty or
// larger than the format's 65535 x 65535.
std::string SaveTGAFile(const TVCLBitmapEx& bmp, TTGAParamsVals& params);

// Appends one row of `width` BGRA pixels run-length encoded with `bytesPerPixel`
// (3 or 4) bytes per pixel value; no packet leaves the row.
void AppendTGARunLengthRow(std::string& out, const uint8_t* bgra, int width, int bytesPerPixel);

// Single-byte text conversions at the codec boundary. Characters outside
// Latin-1 become '?'; malformed UTF-8 bytes are taken as Latin-1.
std::string Utf8ToLatin1(std::string_view utf8);
std::string Latin1ToUtf8(std::string_view latin1);

// Calendar conversions of the TGA date field; a date-time is days since
// 30 December 1899 with the time of day as the fraction.
double EncodeTGADateTime(int year, int month, int day, int hour, int minute, int second);
void DecodeTGADateTime(double value, int& year, int& month, int& day, int& hour, int& minute, int& second);

}  // namespace tornex
