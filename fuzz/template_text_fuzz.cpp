// Loads arbitrary text as an editor text file on a grid chosen by the first
// byte; a file that loads must leave every coordinate finite and in the cube.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editors/template_text.h"
#include "model/sculpt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto state = tornex::NewSculptState();
  if (size == 0) return 0;
  tornex::InitSculpt(*state, data[0] % tornex::kAspectRatioCount);
  const tornex::GridSize g = tornex::GridOf(*state);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto r = tornex::LoadTemplateText(state->CP, g, text, "fuzz.txt");
  if (r.Built()) {
    for (int i = 0; i < g.GridW; ++i)
      for (int j = 0; j < g.GridH; ++j)
        for (float c : {state->CP[i][j].X, state->CP[i][j].Y, state->CP[i][j].Z})
          if (!std::isfinite(c) || c < -1.0f || c > 1.0f) __builtin_trap();
  }
  return 0;
}
