// tornex-cli convert IN OUT [--blender] [--tga-size 64|128] [--transparent]

#include <memory>
#include <ostream>

#include "base/io_error.h"
#include "cli/commands.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "model/settings.h"

namespace tornex::cli {
namespace {

struct ConvertCall {
  std::string in, out;
  bool blender = false;
  Settings settings;
};

ConvertCall ParseConvert(const Args& args) {
  ConvertCall call;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--blender") {
      call.blender = true;
    } else if (a == "--transparent") {
      call.settings.SculptTransparent = true;
    } else if (a == "--tga-size") {
      if (i + 1 == args.size()) throw UsageError("--tga-size needs 64 or 128");
      const std::string& v = args[++i];
      if (v != "64" && v != "128") throw UsageError("--tga-size must be 64 or 128, not '" + v + "'");
      call.settings.TgaSize = v == "64" ? 64 : 128;
    } else if (a.starts_with("--")) {
      throw UsageError("unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) throw UsageError("expects IN and OUT");
  call.in = files[0];
  call.out = files[1];
  const std::string inExt = LowerExtension(call.in), outExt = LowerExtension(call.out);
  if (inExt != ".obj" && inExt != ".tga" && inExt != ".png" && inExt != ".bmp" && inExt != ".jpg" &&
      inExt != ".jpeg")
    throw UsageError("IN must end in .tga, .png, .bmp, .jpg, .jpeg or .obj: '" + call.in + "'");
  if (outExt != ".obj" && outExt != ".tga" && outExt != ".png")
    throw UsageError("OUT must end in .tga, .png or .obj: '" + call.out + "'");
  return call;
}

}  // namespace

std::string LowerExtension(const std::string& fileName) {
  const size_t dot = fileName.find_last_of('.');
  const size_t slash = fileName.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return {};
  std::string ext = fileName.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext;
}

int RunConvert(const Args& args, std::ostream&, std::ostream& err) {
  const ConvertCall call = ParseConvert(args);
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  try {
    // A file read only through the fallback to the initial cylinder is an
    // error here: converting it would write a shape the file does not hold.
    std::string fellBack;
    if (LowerExtension(call.in) == ".obj") {
      const GridObjReadResult r = ReadGridObj(*s, call.in);
      if (r.FellBack) fellBack = call.in + ": " + r.Reason;
    } else {
      const SculptMapReadResult r = ReadSculptMap(*s, call.in, call.blender);
      if (r.FellBack) fellBack = r.Reason;
    }
    if (!fellBack.empty()) {
      err << "tornex-cli: " << fellBack << "\n";
      return kExitFileError;
    }
    if (LowerExtension(call.out) == ".obj")
      WriteGridObj(*s, call.out);
    else
      WriteSculptMap(*s, call.settings, call.out);
  } catch (const IoError& e) {
    err << "tornex-cli: " << e.what() << "\n";
    return kExitFileError;
  }
  return kExitOk;
}

}  // namespace tornex::cli
