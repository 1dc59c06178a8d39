#pragma once
// The sculpts the export matrix tests run over: every shape preset on every
// aspect ratio (the cushion only on 32x32, where it exists), and a shape of
// each stitching type and flag on every aspect ratio.

#include <functional>
#include <memory>
#include <string>

#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "model/sculpt.h"
#include "model/stitching.h"
#include "stitch_shapes.h"

namespace tornex::testing {

struct ShapePreset {
  const char* name;
  std::function<void(TSPCtrlState&)> apply;
  bool only32x32 = false;
};

inline const ShapePreset kShapePresets[] = {
    {"cylinder", [](TSPCtrlState&) {}},
    {"ball", [](TSPCtrlState& s) { LatheBallShape(s, 0, StitchType::Sphere); }},
    {"cap", [](TSPCtrlState& s) { LatheBallShape(s, 1, StitchType::Sphere); }},
    {"cone", [](TSPCtrlState& s) { LatheBallShape(s, 2, StitchType::Sphere); }},
    {"bevel", [](TSPCtrlState& s) { LatheBevel(s, StitchType::Sphere); }},
    {"prism", [](TSPCtrlState& s) { ExtrusionPolygon(s, 3, true, StitchType::Sphere); }},
    {"pillar", [](TSPCtrlState& s) { ExtrusionPolygon(s, 4, true, StitchType::Sphere); }},
    {"pentagon", [](TSPCtrlState& s) { ExtrusionPolygon(s, 5, true, StitchType::Sphere); }},
    {"hexagon", [](TSPCtrlState& s) { ExtrusionPolygon(s, 6, true, StitchType::Sphere); }},
    {"heptagon", [](TSPCtrlState& s) { ExtrusionPolygon(s, 7, true, StitchType::Sphere); }},
    {"octagon", [](TSPCtrlState& s) { ExtrusionPolygon(s, 8, true, StitchType::Sphere); }},
    {"cushion", [](TSPCtrlState& s) { ExtrusionCushion(s, StitchType::Sphere); }, true},
};

inline const Stitching kStitchCases[] = {{StitchType::Sphere},
                                         {StitchType::Torus},
                                         {StitchType::Plane},
                                         {StitchType::Cylinder},
                                         {StitchType::Torus, true},
                                         {StitchType::Plane, false, true},
                                         {StitchType::Cylinder, true, true}};

inline std::unique_ptr<TSPCtrlState> PresetShape(const ShapePreset& shape, int ar) {
  auto s = NewSculptState();
  InitSculpt(*s, ar);
  CopyCPToDP(*s);
  shape.apply(*s);
  CopyCPToDP(*s);
  return s;
}

// Calls f(name, sculpt, stitching) for every preset on every aspect ratio,
// then for every stitching case on every aspect ratio; name is a file stem.
inline void ForEachMatrixSculpt(
    const std::function<void(const std::string&, const TSPCtrlState&, const Stitching&)>& f) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar)
    for (const ShapePreset& shape : kShapePresets)
      if (!shape.only32x32 || ar == 0)
        f(std::string(shape.name) + std::to_string(ar), *PresetShape(shape, ar), {});
  for (const Stitching& st : kStitchCases)
    for (int ar = 0; ar < kAspectRatioCount; ++ar)
      f("st-" + std::string(StitchTypeName(st.Type)) + (st.Mirror ? "M" : "") + (st.Invert ? "I" : "") +
            std::to_string(ar),
        *TypedShape(ar, st.Type), st);
}

}  // namespace tornex::testing
