#pragma once
// The user settings with their defaults and the checks applied after reading
// them. The app stores them; operations take what they need as values.

#include <string>

namespace tornex {

struct Settings {
  // "Setup"
  int LodStep = 1;  // "View Level": 1 Near, 2 Middle, 4 Far
  int Zoom = 2;
  int PointerSize = 3;
  int Grid = 0;
  int RotateDegree = 30;
  int TwistDegree = 60;
  bool MaximizedWindow = false;
  double PreViewZoom = 1.02;
  int TgaSize = 64;
  bool SculptTransparent = false;
  // The preview lit from the camera instead of the flat texture.
  bool ShadedPreview = false;
  std::string LastFolder;  // where the window's file dialogs were used last ("": none yet)
  // "Collada"
  double HardAngle = 75.0;
  double ExportScale = 1.0;
  int OptimizeMesh = 0;  // 0, 1 "Keep UVMap", 2, kOptimizeLightest or kOptimizeAuto
  bool SaveOBJ2 = false;
  bool SaveLOD = true;
  bool SaveCubePhisics = true;
  // Names the uploader finds on its own: NAME.dae, NAME_LOD2/1/0.dae, NAME_PHYS.dae.
  bool SaveSLNames = false;
  // The mesh set as glTF binaries (.glb) instead of COLLADA documents (.dae).
  bool SaveGLTF = false;
};

// "Optimize Mesh" value of the mode whose lower levels are the lightest
// within a stated error (export/lightest_levels.h).
inline constexpr int kOptimizeLightest = 3;
// "Optimize Mesh" value that weighs modes 0 to kOptimizeLightest and exports
// the lightest the uploader accepts (files/export_sculpt.h).
inline constexpr int kOptimizeAuto = 4;

// Applies the read checks of the "Setup" settings in their order: out-of-range
// values are clamped or replaced by their default, as each setting's rule
// says. The export options' checks are their table's (files/export_options.h).
void CheckSettings(Settings& s);

}  // namespace tornex
