// libFuzzer target: the TGA reader must refuse or read any input without
// reading past it; a picture it reads must round-trip through the writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/io_error.h"
#include "imaging/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tornex::TVCLBitmapEx bmp;
  tornex::TTGAParamsVals params;
  try {
    tornex::LoadTGAFile(bytes, bmp, params);
  } catch (const tornex::DecodeError&) {
    return 0;
  }
  tornex::TTGAParamsVals out;
  out.AlphaUsed = true;
  tornex::TVCLBitmapEx back;
  tornex::TTGAParamsVals again;
  tornex::LoadTGAFile(tornex::SaveTGAFile(bmp, out), back, again);
  if (back.Width() != bmp.Width() || back.Height() != bmp.Height() ||
      std::string_view(reinterpret_cast<const char*>(back.Bits()), back.ByteSize()) !=
          std::string_view(reinterpret_cast<const char*>(bmp.Bits()), bmp.ByteSize())) {
    std::abort();
  }
  return 0;
}
