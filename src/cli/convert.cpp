// tornex-cli convert IN OUT [--blender] [--ar AR] [--tga-size 64|128] [--transparent] [--text FORMAT]
//                    [--stitch TYPE] [--mirror] [--invert]

#include <memory>
#include <ostream>

#include "base/io_error.h"
#include "cli/commands.h"
#include "cli/sculpt_files.h"
#include "files/sculpt_files.h"
#include "model/sculpt.h"

namespace tornex::cli {
namespace {

struct ConvertCall {
  std::string in, out;
  SculptLoadOptions read;
  OutputOptions write;
};

ConvertCall ParseConvert(const Args& args) {
  ConvertCall call;
  std::vector<std::string> files;
  bool arGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--blender") {
      call.read.BlenderLayout = true;
    } else if (a == "--ar") {
      if (i + 1 == args.size())
        throw UsageError(UsageErrorCode::MissingValue, "--ar needs an aspect ratio such as 32x32");
      call.read.TextAR = ParseAspectRatio(args[++i]);
      arGiven = true;
    } else if (TakeStitchOption(args, i, call.read)) {
      continue;
    } else if (TakeWriteOption(args, i, call.write)) {
      continue;
    } else if (a.starts_with("--")) {
      throw UsageError(UsageErrorCode::UnknownOption, "unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) throw UsageError(UsageErrorCode::WrongFileCount, "expects IN and OUT");
  call.in = files[0];
  call.out = files[1];
  CheckInputName(call.in);
  // Maps and OBJ files carry their own grid; only a text file needs one named.
  if (arGiven && SculptFileKindOf(call.in) != SculptFileKind::Text) throw ArWithoutTextInput();
  CheckOutputName(call.out, call.write);
  return call;
}

}  // namespace

int RunConvert(const Args& args, std::ostream&, std::ostream& err) {
  const ConvertCall call = ParseConvert(args);
  auto s = NewSculptState();
  Stitching stitch;
  // A map reads as the type it looks like, a grid OBJ as its stitching line
  // says, editor text as a sphere; --stitch, --mirror and --invert override.
  const std::string failed = ReadSculptFile(*s, call.in, call.read, &stitch);
  if (!failed.empty()) {
    err << "tornex-cli: " << failed << "\n";
    return kExitFileError;
  }
  try {
    WriteSculptFile(*s, call.out, call.write, stitch);
  } catch (const IoError& e) {
    err << "tornex-cli: " << e.what() << "\n";
    return kExitFileError;
  }
  return kExitOk;
}

}  // namespace tornex::cli
