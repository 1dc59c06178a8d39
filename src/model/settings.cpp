#include "model/settings.h"

#include <algorithm>
#include <cmath>

namespace tornex {
namespace {

double ClampDouble(double v, double lo, double hi, double fallback) {
  if (std::isnan(v)) return fallback;
  return std::clamp(v, lo, hi);
}

}  // namespace

bool IsExportScale(double scale) {
  if (!(scale >= kMinExportScale && scale <= kMaxExportScale)) return false;
  const double hundredths = scale * 100.0;
  return std::abs(hundredths - std::nearbyint(hundredths)) < 1e-6;
}

double CheckedExportScale(double scale) {
  if (std::isnan(scale)) return 1.0;
  return std::clamp(std::nearbyint(scale * 100.0) / 100.0, kMinExportScale, kMaxExportScale);
}

void CheckSettings(Settings& s) {
  if (s.LodStep != 1 && s.LodStep != 2 && s.LodStep != 4) s.LodStep = 1;
  s.Zoom = std::clamp(s.Zoom, 1, 8);
  s.PointerSize = std::clamp(s.PointerSize, 1, 20);
  s.Grid = std::clamp(s.Grid, 0, 8);
  s.RotateDegree = std::clamp(s.RotateDegree, 1, 180);
  s.TwistDegree = std::clamp(s.TwistDegree, 1, 180);
  if (s.TgaSize != 64 && s.TgaSize != 128) s.TgaSize = 64;
  s.HardAngle = ClampDouble(s.HardAngle, 0.0, 180.0, 75.0);
  s.ExportScale = CheckedExportScale(s.ExportScale);
  s.OptimizeMesh = std::clamp(s.OptimizeMesh, 0, kOptimizeLightest);
  // A NaN zoom base would make the 3-D view's focal length NaN.
  if (!std::isfinite(s.PreViewZoom) || s.PreViewZoom <= 0) s.PreViewZoom = 1.02;
}

}  // namespace tornex
