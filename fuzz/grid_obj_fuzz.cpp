// Parses arbitrary text as a grid OBJ; a parsed grid must format and parse
// again (checked on one input in eight: the check costs twice the parse).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_sample.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto state = tornex::NewSculptState();  // 1.65 MB, reused between runs
  tornex::InitSculpt(*state, 0);
  const auto r = tornex::ParseGridObj(*state, std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.FellBack && SampledInput(data, size)) {
    const std::string text = tornex::FormatGridObj(*state, r.Stitch);
    if (tornex::ParseGridObj(*state, text).FellBack) __builtin_trap();
  }
  return 0;
}
