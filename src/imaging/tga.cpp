/*
 * Turns TGA bytes into a 32-bit BGRA bitmap plus parameters, and back. Loading parses the fixed
 * header, takes metadata from the extension area that the footer points to, steps over the ID text
 * and colour map, and checks that the pixel data suffices before it touches the bitmap. Saving
 * emits the parts front to back, because the footer needs the offset at which the extension area
 * landed. On reading, a run-length packet may cross rows, so its state outlives a row; the writer
 * ends its packets within the row. Texts are Latin-1 in the parameters and UTF-8 in the bitmap's
 * Author.
 */
#include "imaging/tga.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/io_error.h"
#include "imaging/picture_error.h"

namespace tornex {

namespace {

constexpr size_t kHeaderSize = 18;
constexpr size_t kExtensionSize = 495;
constexpr size_t kFooterSize = 26;
constexpr size_t kTextFieldSize = 41;  // 40 characters and the terminating zero
// The header stores the ID length in one byte and the writer adds a terminating zero, so 254 + 1 =
// 255 is the most that fits.
constexpr size_t kMaxDescriptor = 254;
constexpr std::string_view kSignature = "TRUEVISION-XFILE.";
constexpr char kNotTga[] = "It is not TGA File.";

// Day number of a proleptic Gregorian date, 0 on 1 January 1970.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is taken to start in March, which puts the leap day at its very end and keeps the
  // month formula free of leap cases.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted to round down: year -1 falls in
  // era -1 as year 399 of it.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, built on the same 400-year eras of 146097 days and years that start in
// March.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March. Day 306 of such a year gives mp = 1532 / 153 = 10, which is
  // January, and day 306 - 306 + 1 = 1; January and February then add one to the year.
  const int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2));
}

// Comes to -25569. Adding it turns a day count from 30 December 1899 into one from 1970,
// subtracting it does the reverse.
constexpr int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table directly; callers test the month first.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The current local date at midnight, used by LoadTGAFile as the date of a file that carries no
// valid one.
double Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return EncodeTGADateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0);
}

uint16_t Le16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
// The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Keeps only the low 16 bits of v, which lets PutLe32 pass its value on unmasked.
void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

struct TgaHeader {
  uint8_t idLength = 0;
  uint8_t colorMapType = 0;
  uint8_t imageType = 0;
  uint16_t colorMapLength = 0;
  uint8_t colorMapEntryBits = 0;
  uint16_t xOrigin = 0;
  uint16_t yOrigin = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 0;
  uint8_t descriptor = 0;
};

// The header test: everything this codec reads is decided from these 18 bytes.
bool ParseHeader(std::string_view data, TgaHeader& h) {
  if (data.size() < kHeaderSize) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  h.idLength = p[0];
  h.colorMapType = p[1];
  h.imageType = p[2];
  // Bytes 3 and 4, the first colour-map index, are not kept: the map is only skipped, and its
  // length and entry size are enough for that.
  h.colorMapLength = Le16(p + 5);
  h.colorMapEntryBits = p[7];
  h.xOrigin = Le16(p + 8);
  h.yOrigin = Le16(p + 10);
  h.width = Le16(p + 12);
  h.height = Le16(p + 14);
  h.depth = p[16];
  h.descriptor = p[17];
  // The fields are already filled when this fails, so h has a meaning only after a true result.
  return (h.imageType == 2 || h.imageType == 10) && (h.depth == 24 || h.depth == 32) && h.colorMapType <= 1 &&
         h.width >= 1 && h.height >= 1;
}

// The search for the zero is bounded by the field, so a field without a terminator yields its full
// size.
std::string FieldText(const uint8_t* field, size_t size) {
  const auto* end = static_cast<const uint8_t*>(std::memchr(field, 0, size));
  return std::string(reinterpret_cast<const char*>(field), end ? size_t(end - field) : size);
}

// The field must be zeroed beforehand. At most 40 bytes are copied, so the 41st stays zero and
// terminates the text.
void PutFieldText(uint8_t* field, std::string_view text) {
  const size_t n = std::min(text.size(), kTextFieldSize - 1);
  std::memcpy(field, text.data(), n);
}

// A zero in either half counts as "not given" and yields the fallback, which also rules out a
// division by zero.
double Ratio(const uint8_t* p, double fallback) {
  const uint16_t num = Le16(p);
  const uint16_t den = Le16(p + 2);
  return num != 0 && den != 0 ? double(num) / double(den) : fallback;
}

// Fixed point with denominator 10000, truncated, kept inside 16 bits.
uint16_t RatioNumerator(double v) {
  // Zero is what Ratio reads back as "not given", so a NaN or infinity returns as the default on
  // loading.
  if (!std::isfinite(v)) return 0;
  const double n = std::trunc(v * 10000.0);
  // Clamping comes before the cast because converting an out-of-range double is undefined. The
  // largest ratio that can be stored is 6.5535; 2.2 becomes 22000.
  return uint16_t(std::clamp(n, 0.0, 65535.0));
}

// Reads the TGA 2.0 extension area named by the footer, if any. Offset 0 means
// the file has none (as does one inside the header); an offset past the data
// reads as zeros. Either way the defaults stay.
void ReadExtensionArea(std::string_view data, TTGAParamsVals& p) {
  if (data.size() < kFooterSize) return;
  const auto* footer = reinterpret_cast<const uint8_t*>(data.data() + data.size() - kFooterSize);
  // The signature is compared as zero-terminated text in the last 18 bytes; without it the file is
  // taken to have no footer.
  if (FieldText(footer + 8, kFooterSize - 8) != kSignature) return;
  // Zeroed so that the fields of an area cut off by the end of the data read as zeros, not as
  // leftover memory.
  uint8_t ext[kExtensionSize] = {};
  const uint32_t offset = Le32(footer);
  if (offset >= kHeaderSize && offset < data.size()) {
    std::memcpy(ext, data.data() + offset, std::min(kExtensionSize, data.size() - offset));
  }
  p.TGA_Author = FieldText(ext + 2, kTextFieldSize);
  const int month = Le16(ext + 367), day = Le16(ext + 369), year = Le16(ext + 371);
  const int hour = Le16(ext + 373), minute = Le16(ext + 375), second = Le16(ext + 377);
  // The month test must precede DaysInMonth, which indexes by it. A date that fails any test
  // leaves TGA_Date at the value the caller put there.
  if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1 && year <= 2499 && hour < 24 &&
      minute < 60 && second < 60 && day <= DaysInMonth(year, month)) {
    p.TGA_Date = EncodeTGADateTime(year, month, day, hour, minute, second);
  }
  p.TGA_ImageName = FieldText(ext + 379, kTextFieldSize);
  p.TGA_Background.r = ext[471];
  p.TGA_Background.g = ext[472];
  p.TGA_Background.b = ext[473];
  // The current values serve as fallbacks, so the caller has to set its defaults before this
  // function runs.
  p.TGA_AspectRatio = Ratio(ext + 474, p.TGA_AspectRatio);
  p.TGA_Gamma = Ratio(ext + 478, p.TGA_Gamma);
}

[[noreturn]] void ThrowTruncated() {
  throw DecodeError(PictureErrorCode::Truncated, "TGA file ends before its picture is complete.");
}

uint32_t LoadPixel(const uint8_t* src, int bpp) {
  return bpp == 4 ? Le32(src)
                  : (uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16 | 0xFF000000u);
}

// memcpy allows unaligned destinations. The value is stored in host byte order, so B, G, R, A in
// memory relies on a little-endian host.
void StorePixel(uint8_t* dst, uint32_t v) {
  std::memcpy(dst, &v, 4);
}

// Copies n file pixels to BGRA. The caller has checked that n * bpp bytes exist.
void CopyPixels(const uint8_t* src, uint8_t* dst, int n, int bpp) {
  if (bpp == 4) {
    std::memcpy(dst, src, size_t(n) * 4);
    return;
  }
  // Four-byte loads over three-byte pixels; the last pixel is done alone so the
  // load never reaches past its three bytes.
  int i = 0;
  for (; i + 1 < n; ++i) {
    uint32_t v;
    std::memcpy(&v, src + 3 * i, 4);
    // The fourth byte loaded belongs to the next pixel; the OR overwrites it with alpha 255.
    StorePixel(dst + 4 * i, v | 0xFF000000u);
  }
  if (i < n) StorePixel(dst + 4 * i, LoadPixel(src + 3 * i, 3));
}

// A packet may run past the end of a row; what it still owes carries over.
struct RunLengthPacket {
  // Pixels the current packet still owes; at 0 the next byte read is a packet header.
  int left = 0;
  bool run = false;
  uint32_t value = 0;
};

// src and packet are carried from row to row by reference. With header 0x83, a run of 4, and 2
// pixels left in the row, 2 are written here and the next call starts with the other 2, without
// reading a header.
void DecodeRunLengthRow(const uint8_t*& src, const uint8_t* end, uint8_t* row, int width, int bpp,
                        RunLengthPacket& packet) {
  int x = 0;
  while (x < width) {
    if (packet.left == 0) {
      if (src == end) ThrowTruncated();
      const uint8_t h = *src++;
      // The low seven bits hold the count less one, so 0x00 means 1 pixel and 0x7F means 128.
      packet.left = (h & 0x7F) + 1;
      packet.run = (h & 0x80) != 0;
      if (packet.run) {
        if (end - src < bpp) ThrowTruncated();
        packet.value = LoadPixel(src, bpp);
        src += bpp;
      }
    }
    const int n = std::min(packet.left, width - x);
    uint8_t* dst = row + size_t(x) * 4;
    if (packet.run) {
      for (int i = 0; i < n; ++i) StorePixel(dst + 4 * i, packet.value);
    } else {
      // Raw pixels are checked for the part used in this row only, since the rest of the packet is
      // checked when the next row takes it.
      if (end - src < ptrdiff_t(n) * bpp) ThrowTruncated();
      CopyPixels(src, dst, n, bpp);
      src += size_t(n) * bpp;
    }
    x += n;
    packet.left -= n;
  }
}

// Walks the packets without decoding them, so that a file that ends early is
// refused before any pixel of the caller's picture changes. Reads what
// DecodeRunLengthRow reads: a raw packet at the end only for the pixels used.
void CheckRunLengthData(const uint8_t* src, const uint8_t* end, int64_t pixels, int bpp) {
  int64_t covered = 0;
  while (covered < pixels) {
    if (src == end) ThrowTruncated();
    const uint8_t h = *src++;
    const int64_t n = (h & 0x7F) + 1;
    // A run costs one pixel value whatever its length. A raw packet is charged only for pixels
    // inside the picture, so surplus ones at the end may be absent.
    const int64_t bytes = (h & 0x80) ? bpp : std::min(n, pixels - covered) * bpp;
    if (end - src < bytes) ThrowTruncated();
    src += bytes;
    covered += n;
  }
}

// Swaps from both ends inward; the middle pixel of an odd width stays where it is.
void MirrorRow(uint8_t* row, int width) {
  for (int i = 0, j = width - 1; i < j; ++i, --j) {
    uint32_t a, b;
    std::memcpy(&a, row + 4 * i, 4);
    std::memcpy(&b, row + 4 * j, 4);
    StorePixel(row + 4 * i, b);
    StorePixel(row + 4 * j, a);
  }
}

// Three-byte output drops the alpha byte. The string is grown once and then filled, which avoids
// an append per pixel.
void AppendPixels(std::string& out, const uint8_t* bgra, int n, int bpp) {
  if (bpp == 4) {
    out.append(reinterpret_cast<const char*>(bgra), size_t(n) * 4);
    return;
  }
  const size_t at = out.size();
  out.resize(at + size_t(n) * 3);
  char* dst = out.data() + at;
  for (int i = 0; i < n; ++i) std::memcpy(dst + 3 * i, bgra + 4 * i, 3);
}

}  // namespace

// The fields are not validated. 1 January 1900 at 12:00 gives 2.5, and 29 December 1899 at 06:00
// gives -1.25, not -0.75, so the whole part still names the day.
double EncodeTGADateTime(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
  const double time =
      (double(hour) * 3600000.0 + double(minute) * 60000.0 + double(second) * 1000.0) / kMsPerDay;
  // Before the epoch the fraction still counts forward from midnight.
  return days >= 0 ? double(days) + time : double(days) - time;
}

// The outputs are zeroed first, so a value out of range leaves six zeros, which SaveTGAFile writes
// as an unset date.
void DecodeTGADateTime(double value, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  year = month = day = hour = minute = second = 0;
  // 1 January 0001 to 31 December 9999; anything else has no field values.
  if (!std::isfinite(value) || value <= -693594.0 || value >= 2958466.0) return;
  const double whole = std::trunc(value);
  // The sign of the fraction is dropped to match EncodeTGADateTime, and rounding to milliseconds
  // absorbs floating-point error that would otherwise lose a second.
  int64_t ms = std::llrint(std::fabs(value - whole) * kMsPerDay);
  // Rounding can reach a full 86400000 ms; the cap gives 23:59:59 instead of hour 24.
  ms = std::min<int64_t>(ms, int64_t(kMsPerDay) - 1);
  CivilFromDays(int64_t(whole) + kEpochDays, year, month, day);
  const int64_t secs = ms / 1000;
  hour = int(secs / 3600);
  minute = int(secs / 60 % 60);
  second = int(secs % 60);
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto c = uint8_t(utf8[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool valid = len > 0 && i + size_t(len) <= utf8.size();
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; valid && k < len; ++k) {
      const auto cc = uint8_t(utf8[i + size_t(k)]);
      valid = (cc & 0xC0) == 0x80;
      cp = cp << 6 | (cc & 0x3F);
    }
    if (!valid) {
      // Only this one byte is consumed, so the text after a bad byte is examined afresh. A lone
      // 0xE9 before a space stays 0xE9, and the space survives.
      out += char(c);
      ++i;
      continue;
    }
    // C3 A9 gives 3 << 6 | 0x29 = 0xE9 and fits one byte; E2 82 AC gives 0x20AC and becomes '?'.
    out += cp <= 0xFF ? char(cp) : '?';
    i += size_t(len);
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size() * 2);
  for (const char ch : latin1) {
    const auto c = uint8_t(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Two bytes suffice for 0x80 to 0xFF: 0xE9 becomes C3 A9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Looks at the header alone, so a true result does not promise that LoadTGAFile will find the
// pixel data complete.
bool IsTGAStream(std::string_view data) {
  TgaHeader h;
  return ParseHeader(data, h);
}

void LoadTGAFile(std::string_view data, TVCLBitmapEx& bmp, TTGAParamsVals& params) {
  // Everything is gathered in a local and moved to params at the end, so a thrown error leaves the
  // caller's params as they were.
  TTGAParamsVals p;
  p.ResetInfo();
  TgaHeader h;
  if (!ParseHeader(data, h)) throw DecodeError(PictureErrorCode::NotThisFormat, kNotTga);

  // These defaults must be in place before ReadExtensionArea, which replaces only what the file
  // states validly.
  p.TGA_Date = Today();
  p.TGA_AspectRatio = 1.0;
  p.TGA_Gamma = 2.2;
  ReadExtensionArea(data, p);

  size_t pos = kHeaderSize;
  // ParseHeader has ensured at least 18 bytes, and pos advances only after a check, so these
  // unsigned subtractions cannot wrap.
  if (data.size() - pos < h.idLength) ThrowTruncated();
  p.TGA_Descriptor.assign(data.data() + pos, h.idLength);
  pos += h.idLength;
  if (h.colorMapType == 1) {
    // Rounded up to whole bytes: 3 entries of 15 bits are 45 bits and take 6 bytes.
    const size_t mapBytes = (size_t(h.colorMapLength) * h.colorMapEntryBits + 7) / 8;
    if (data.size() - pos < mapBytes) ThrowTruncated();
    pos += mapBytes;
  }

  const int bpp = h.depth / 8;
  p.Width = p.OriginalWidth = h.width;
  p.Height = p.OriginalHeight = h.height;
  p.BitsPerSample = 8;
  p.SamplesPerPixel = bpp;
  p.TGA_XPos = h.xOrigin;
  p.TGA_YPos = h.yOrigin;
  p.TGA_Compressed = h.imageType == 10;

  // Limits before allocation: the pixel cap, then what the remaining bytes can
  // hold (a run packet of 1 + bpp bytes yields at most 128 pixels).
  const int64_t pixels = int64_t(h.width) * h.height;
  if (pixels > kMaxImagePixels) {
    throw DecodeError(PictureErrorCode::TooLarge, "TGA picture of " + std::to_string(h.width) + " x " +
                                                      std::to_string(h.height) +
                                                      " pixels is larger than the limit of " +
                                                      std::to_string(kMaxImagePixels) + " pixels.");
  }
  const uint64_t remaining = data.size() - pos;
  // With 10 bytes left and 24-bit pixels this allows 3 raw pixels, or 2 * 128 = 256 packed ones.
  // The raw bound is exact; the packed one is only an upper limit, hence CheckRunLengthData.
  const uint64_t maxPixels =
      p.TGA_Compressed ? remaining / uint64_t(1 + bpp) * 128 : remaining / uint64_t(bpp);
  if (uint64_t(pixels) > maxPixels) ThrowTruncated();
  const auto* src = reinterpret_cast<const uint8_t*>(data.data()) + pos;
  const auto* end = reinterpret_cast<const uint8_t*>(data.data()) + data.size();
  if (p.TGA_Compressed) CheckRunLengthData(src, end, pixels, bpp);

  // Nothing can fail from here on, so the caller's picture is written in place
  // (its memory reused when the size matches).
  if (bmp.Width() != h.width || bmp.Height() != h.height) bmp.SetSize(h.width, h.height);
  // Bit 5 set means that the first row in the file is the top one; otherwise rows are stored from
  // the bottom up and go to the scan lines in reverse.
  const bool topDown = (h.descriptor & 0x20) != 0;
  const bool rightToLeft = (h.descriptor & 0x10) != 0;
  RunLengthPacket packet;
  for (int i = 0; i < h.height; ++i) {
    uint8_t* row = bmp.ScanLine(topDown ? i : h.height - 1 - i);
    if (p.TGA_Compressed) {
      DecodeRunLengthRow(src, end, row, h.width, bpp, packet);
    } else {
      CopyPixels(src, row, h.width, bpp);
      src += size_t(h.width) * bpp;
    }
    // Mirroring waits until the row is complete, so both decoders can write left to right.
    if (rightToLeft) MirrorRow(row, h.width);
  }
  bmp.Author = Latin1ToUtf8(p.TGA_Author);
  // Alpha is reported through the bitmap only; AlphaUsed in params stays false even for a 32-bit
  // file.
  bmp.AlphaDefined = bpp == 4;
  params = std::move(p);
}

void AppendTGARunLengthRow(std::string& out, const uint8_t* bgra, int width, int bpp) {
  // For 24-bit output the alpha byte is masked out of comparisons, so pixels that differ only in
  // alpha still form a run.
  const uint32_t mask = bpp == 4 ? 0xFFFFFFFFu : 0x00FFFFFFu;
  auto px = [&](int i) {
    uint32_t v;
    std::memcpy(&v, bgra + 4 * i, 4);
    return v & mask;
  };
  int x = 0;
  while (x < width) {
    const uint32_t p = px(x);
    int n = 1;
    while (n < 128 && x + n < width && px(x + n) == p) ++n;
    if (n >= 2) {
      // A run of 3 gets header 0x82, followed by the pixel value once.
      out += char(0x80 + n - 1);
      AppendPixels(out, bgra + 4 * x, 1, bpp);
      x += n;
      continue;
    }
    // Raw: stop before two equal neighbours, which start a run; the row's last
    // pixel always joins the packet that reaches it.
    n = 0;
    while (x + n < width - 1 && n < 127 && px(x + n) != px(x + n + 1)) ++n;
    // Adding the last pixel brings a raw packet to 128 at most, since the loop stops at 127. n is
    // at least 1 here, as the first two pixels differ or only one is left. The row A B C C gives
    // 0x01 A B, then 0x81 C.
    if (x + n == width - 1) ++n;
    out += char(n - 1);
    AppendPixels(out, bgra + 4 * x, n, bpp);
    x += n;
  }
}

std::string SaveTGAFile(const TVCLBitmapEx& bmp, TTGAParamsVals& params) {
  const int w = bmp.Width(), h = bmp.Height();
  if (bmp.Empty())
    throw IoError(PictureErrorCode::EmptyPicture, "", "An empty picture cannot be saved as TGA.");
  if (w > 65535 || h > 65535) {
    throw IoError(PictureErrorCode::TooLargeToWrite, "",
                  "A picture of " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels is larger than TGA allows (65535 x 65535).");
  }
  params.TGA_Author = Utf8ToLatin1(bmp.Author);
  // Pictures with alpha are written uncompressed, and the caller sees the flag cleared in params.
  if (params.AlphaUsed) params.TGA_Compressed = false;
  const int bpp = params.AlphaUsed ? 4 : 3;
  const std::string_view descriptor = std::string_view(params.TGA_Descriptor)
                                          .substr(0, std::min(params.TGA_Descriptor.size(), kMaxDescriptor));

  std::string out;
  out.reserve(kHeaderSize + descriptor.size() + 1 + size_t(w) * size_t(h) * size_t(bpp) + kExtensionSize +
              kFooterSize);
  uint8_t header[kHeaderSize] = {};
  // The count includes the zero appended after the descriptor.
  header[0] = uint8_t(descriptor.size() + 1);
  header[2] = params.TGA_Compressed ? 10 : 2;
  PutLe16(header + 8, uint32_t(params.TGA_XPos));
  PutLe16(header + 10, uint32_t(params.TGA_YPos));
  PutLe16(header + 12, uint32_t(w));
  PutLe16(header + 14, uint32_t(h));
  header[16] = uint8_t(bpp * 8);
  // 0x20 marks rows stored from the top, matching the loop below; the added 8 states the number of
  // alpha bits.
  header[17] = params.AlphaUsed ? 0x28 : 0x20;
  out.append(reinterpret_cast<const char*>(header), kHeaderSize);
  out.append(descriptor);
  out += '\0';

  for (int y = 0; y < h; ++y) {
    if (params.TGA_Compressed) {
      AppendTGARunLengthRow(out, bmp.ScanLine(y), w, bpp);
    } else {
      AppendPixels(out, bmp.ScanLine(y), w, bpp);
    }
  }

  // Has to be taken before the area is appended, as the footer records where it begins.
  const size_t extensionOffset = out.size();
  uint8_t ext[kExtensionSize] = {};
  // The area opens with its own size.
  PutLe16(ext, kExtensionSize);
  PutFieldText(ext + 2, params.TGA_Author);
  int year, month, day, hour, minute, second;
  DecodeTGADateTime(params.TGA_Date, year, month, day, hour, minute, second);
  const int date[6] = {month, day, year, hour, minute, second};
  for (int i = 0; i < 6; ++i) PutLe16(ext + 367 + 2 * i, uint32_t(date[i]));
  PutFieldText(ext + 379, params.TGA_ImageName);
  ext[471] = params.TGA_Background.r;
  ext[472] = params.TGA_Background.g;
  ext[473] = params.TGA_Background.b;
  PutLe16(ext + 474, RatioNumerator(params.TGA_AspectRatio));
  PutLe16(ext + 476, 10000);
  PutLe16(ext + 478, RatioNumerator(params.TGA_Gamma));
  PutLe16(ext + 480, 10000);
  out.append(reinterpret_cast<const char*>(ext), kExtensionSize);

  // Zeroing leaves bytes 4 to 7 at 0, meaning no developer directory, and supplies the zero after
  // the 17-character signature.
  uint8_t footer[kFooterSize] = {};
  PutLe32(footer, uint32_t(extensionOffset));
  std::memcpy(footer + 8, kSignature.data(), kSignature.size());
  out.append(reinterpret_cast<const char*>(footer), kFooterSize);
  return out;
}

}  // namespace tornex
