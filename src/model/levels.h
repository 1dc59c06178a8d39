#pragma once
// The sculpt map's level scale. A channel holds a coordinate c in [-1, 1] as
// the level 127 + 127 c, so 127 is both the level of coordinate 0 and the
// number of levels per coordinate unit; the editors' views, the text formats
// and the export use the same scale. Every helper keeps the arithmetic of the
// expression it names (type and order), because outputs are pinned bit for bit:
// pick the Real the caller computed in.

namespace tornex {

inline constexpr int kLevelScale = 127;

// 127 + 127 c.
template <typename Real = double>
constexpr Real LevelOf(Real c) {
  return kLevelScale + kLevelScale * c;
}
// The level of c on an inverted axis: 127 - 127 c.
template <typename Real = double>
constexpr Real InvLevelOf(Real c) {
  return kLevelScale - kLevelScale * c;
}
inline float InvLevel(double c) {
  return static_cast<float>(InvLevelOf(c));
}
// The coordinate of a level: (level - 127) / 127; written so that level 127 gives +0.
template <typename Real = double>
constexpr Real CoordOfLevel(Real level) {
  return (level - kLevelScale) / kLevelScale;
}
// The coordinate of a level on an inverted axis: (127 - level) / 127, +0 at 127.
template <typename Real = double>
constexpr Real CoordOfInvLevel(Real level) {
  return (kLevelScale - level) / kLevelScale;
}
// A distance of n levels in coordinate units: n / 127.
template <typename Real = double>
constexpr Real LevelsToCoord(Real n) {
  return n / kLevelScale;
}
// Metres per coordinate unit of an export at `scale` metres: the grid spans
// 254 levels, 127 either side of the centre.
inline double ExportUnitScale(double scale) {
  return scale * kLevelScale / (2.0 * kLevelScale);
}

}  // namespace tornex
