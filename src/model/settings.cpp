#include "model/settings.h"

#include <algorithm>
#include <cmath>

namespace tornex {

void CheckSettings(Settings& s) {
  if (s.LodStep != 1 && s.LodStep != 2 && s.LodStep != 4) s.LodStep = 1;
  s.Zoom = std::clamp(s.Zoom, 1, 8);
  s.PointerSize = std::clamp(s.PointerSize, 1, 20);
  s.Grid = std::clamp(s.Grid, 0, 8);
  s.RotateDegree = std::clamp(s.RotateDegree, 1, 180);
  s.TwistDegree = std::clamp(s.TwistDegree, 1, 180);
  if (s.TgaSize != 64 && s.TgaSize != 128) s.TgaSize = 64;
  // A NaN zoom base would make the 3-D view's focal length NaN.
  if (!std::isfinite(s.PreViewZoom) || s.PreViewZoom <= 0) s.PreViewZoom = 1.02;
}

}  // namespace tornex
