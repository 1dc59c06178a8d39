// libFuzzer target: the PSD reader must refuse or read any input without
// reading past it; a picture it reads must round-trip through the writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/io_error.h"
#include "imaging/psd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tornex::TVCLBitmapEx bmp;
  try {
    tornex::LoadPSDFile(std::string_view(reinterpret_cast<const char*>(data), size), bmp);
  } catch (const tornex::DecodeError&) {
    return 0;
  }
  if (bmp.Width() > 30000 || bmp.Height() > 30000) return 0;  // beyond what the writer stores
  tornex::TVCLBitmapEx back;
  tornex::LoadPSDFile(tornex::SavePSDFile(bmp), back);
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      const uint8_t* a = bmp.ScanLine(y) + 4 * x;
      const uint8_t* b = back.ScanLine(y) + 4 * x;
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) std::abort();
    }
  }
  return 0;
}
