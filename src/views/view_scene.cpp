/*
 * Computes darkened background bytes and gathers view parameters from settings.
 */
#include "views/view_scene.h"

#include <cmath>

namespace tornex {

int Darken80(int b) {
  // 128 gives 102.4, hence 102.
  return static_cast<int>(std::nearbyint(static_cast<float>(b * 0.8)));
}

ViewParams ViewParamsOf(const Settings& st, bool backgroundShown) {
  // Filled by position, so the order must match ViewParams' fields.
  return {st.Zoom, st.PointerSize, st.LodStep, st.Grid, backgroundShown};
}

}  // namespace tornex
