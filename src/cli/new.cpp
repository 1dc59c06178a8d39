// tornex-cli new OUT [--ar AR] [--shape SHAPE] [--from-vertex|--no-from-vertex]
//                    [--stitch TYPE] [--mirror] [--invert] [output options]

#include <ostream>
#include <string_view>

#include "base/io_error.h"
#include "cli/commands.h"
#include "cli/sculpt_files.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "model/sculpt.h"

namespace tornex::cli {
namespace {

enum class Preset { Cylinder, Lathe, Bevel, Polygon, Cushion };

// The Shape menu's presets as the tool offers them; `arg` is the menu tag.
struct ShapeRow {
  std::string_view name;
  Preset preset;
  int arg;
};

constexpr ShapeRow kShapes[] = {
    {"cylinder", Preset::Cylinder, 0}, {"ball", Preset::Lathe, 0},       {"cap", Preset::Lathe, 1},
    {"cone", Preset::Lathe, 2},        {"bevel", Preset::Bevel, 0},      {"prism", Preset::Polygon, 3},
    {"pillar", Preset::Polygon, 4},    {"pentagon", Preset::Polygon, 5}, {"hexagon", Preset::Polygon, 6},
    {"heptagon", Preset::Polygon, 7},  {"octagon", Preset::Polygon, 8},  {"cushion", Preset::Cushion, 0},
};

std::string ShapeNames() {
  std::string names;
  for (const ShapeRow& r : kShapes) names += (names.empty() ? "" : ", ") + std::string(r.name);
  return names;
}

struct NewCall {
  std::string out;
  int AR = 0;
  const ShapeRow* shape = &kShapes[0];
  bool fromVertex = true;  // "Start from Vertex" is on at start
  Stitching stitch;        // the presets keep what the type leaves open; a grid OBJ names it
  OutputOptions write;
};

NewCall ParseNew(const Args& args) {
  NewCall call;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--ar" || a == "--shape") {
      if (i + 1 == args.size()) throw UsageError(UsageErrorCode::MissingValue, a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--ar") {
        call.AR = ParseAspectRatio(v);
        continue;
      }
      call.shape = nullptr;
      for (const ShapeRow& r : kShapes)
        if (v == r.name) call.shape = &r;
      if (!call.shape)
        throw UsageError(UsageErrorCode::BadValue,
                         "--shape must be one of " + ShapeNames() + ", not '" + v + "'");
    } else if (a == "--from-vertex" || a == "--no-from-vertex") {
      call.fromVertex = a == "--from-vertex";
    } else if (TakeWriteOption(args, i, call.write)) {
      continue;
    } else if (SculptLoadOptions r; TakeStitchOption(args, i, r)) {
      if (r.Stitch) call.stitch.Type = *r.Stitch;
      call.stitch.Mirror |= r.Mirror;
      call.stitch.Invert |= r.Invert;
    } else if (a.starts_with("--")) {
      throw UsageError(UsageErrorCode::UnknownOption, "unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 1) throw UsageError(UsageErrorCode::WrongFileCount, "expects one OUT");
  call.out = files[0];
  CheckOutputName(call.out, call.write);
  // The pillow is defined on the 33 x 33 grid only; the menu disables it elsewhere.
  if (call.shape->preset == Preset::Cushion && call.AR != 0)
    throw UsageError(UsageErrorCode::ConflictingOptions,
                     "--shape cushion needs the 32x32 grid, not " + std::string(AspectRatioName(call.AR)));
  return call;
}

void ApplyShape(TSPCtrlState& s, const NewCall& call) {
  const StitchType type = call.stitch.Type;
  switch (call.shape->preset) {
    case Preset::Cylinder:
      break;
    case Preset::Lathe:
      LatheBallShape(s, call.shape->arg, type);
      break;
    case Preset::Bevel:
      LatheBevel(s, type);
      break;
    case Preset::Polygon:
      ExtrusionPolygon(s, call.shape->arg, call.fromVertex, type);
      break;
    case Preset::Cushion:
      ExtrusionCushion(s, type);
      break;
  }
}

}  // namespace

int RunNew(const Args& args, std::ostream&, std::ostream& err) {
  const NewCall call = ParseNew(args);
  auto s = NewSculptState();
  InitSculpt(*s, call.AR);
  CopyCPToDP(*s);  // the presets that propagate work from the reference copy
  ApplyShape(*s, call);
  CopyCPToDP(*s);  // as after any Shape command
  try {
    WriteSculptFile(*s, call.out, call.write, call.stitch);
  } catch (const IoError& e) {
    err << "tornex-cli: " << e.what() << "\n";
    return kExitFileError;
  }
  return kExitOk;
}

}  // namespace tornex::cli
