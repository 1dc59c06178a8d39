#pragma once
// How the viewer joins the edges of a sculpt's grid: the stitching type and
// the two flags that go with it. Kept with the document beside TSPCtrlState,
// whose byte layout the plug-ins rely on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tornex {

// Sphere: seam column joined, top and bottom rows pinched to poles.
// Torus: seam column joined, last row joined to the first.
// Plane: nothing joined. Cylinder: seam column joined, rows left open.
enum class StitchType : uint8_t { Sphere = 0, Torus = 1, Plane = 2, Cylinder = 3 };
inline constexpr int kStitchTypeCount = 4;

struct Stitching {
  StitchType Type = StitchType::Sphere;
  bool Mirror = false;  // the viewer negates its x axis (our -Y) and reverses the columns
  bool Invert = false;  // the viewer reverses the columns: the surface turns inside out
  friend bool operator==(const Stitching&, const Stitching&) = default;
};

// "sphere", "torus", "plane", "cylinder".
const char* StitchTypeName(StitchType t);
// The inverse of StitchTypeName; nothing for any other text.
std::optional<StitchType> ParseStitchType(std::string_view name);

// The stitching as our sculpt maps carry it: the type's name, then " mirror"
// and " invert" when set ("torus", "plane mirror invert"). Parsing refuses
// anything else, so a text another tool left there counts as none.
std::string StitchingText(const Stitching& st);
std::optional<Stitching> ParseStitchingText(std::string_view text);

// What the type joins.
inline bool JoinsSeam(StitchType t) {
  return t != StitchType::Plane;
}
inline bool JoinsRows(StitchType t) {
  return t == StitchType::Torus;
}
inline bool HasPoles(StitchType t) {
  return t == StitchType::Sphere;
}
// The viewer walks the columns backwards when exactly one of the flags is set.
inline bool ReversesColumns(const Stitching& st) {
  return st.Mirror != st.Invert;
}

}  // namespace tornex
