#include "cli/sculpt_files.h"

#include "base/io_error.h"
#include "editors/template_text.h"
#include "files/sculpt_files.h"
#include "model/sculpt.h"

namespace tornex::cli {

int ParseAspectRatio(const std::string& value) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar)
    if (value == AspectRatioName(ar)) return ar;
  throw UsageError(UsageErrorCode::BadValue,
                   "--ar must be 32x32, 64x16, 128x8, 256x4, 16x64, 8x128 or 4x256, not '" + value + "'");
}

bool IsSculptInput(const std::string& fileName) {
  return SculptFileKindOf(fileName) != SculptFileKind::None;
}

bool IsSculptOutput(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  return ext == ".tga" || ext == ".png" || ext == ".obj" || ext == ".txt";
}

bool TakeWriteOption(const Args& args, size_t& i, WriteOptions& w) {
  const std::string& a = args[i];
  auto value = [&](const char* what) -> const std::string& {
    if (i + 1 == args.size()) throw UsageError(UsageErrorCode::MissingValue, a + " needs " + what);
    return args[++i];
  };
  if (a == "--transparent") {
    w.settings.SculptTransparent = true;
  } else if (a == "--tga-size") {
    const std::string& v = value("64 or 128");
    if (v != "64" && v != "128")
      throw UsageError(UsageErrorCode::BadValue, "--tga-size must be 64 or 128, not '" + v + "'");
    w.settings.TgaSize = v == "64" ? 64 : 128;
  } else if (a == "--text") {
    const std::string& v = value("tornex, pressolin or kurv");
    if (v == "tornex")
      w.text = TextFormat::Tornex;
    else if (v == "pressolin")
      w.text = TextFormat::Pressolin;
    else if (v == "kurv")
      w.text = TextFormat::Kurv;
    else
      throw UsageError(UsageErrorCode::BadValue, "--text must be tornex, pressolin or kurv, not '" + v + "'");
  } else {
    return false;
  }
  return true;
}

void CheckOutputName(const std::string& out, const WriteOptions& w) {
  if (!IsSculptOutput(out))
    throw UsageError(UsageErrorCode::BadOutputType,
                     "OUT must end in .tga, .png, .obj or .txt: '" + out + "'");
  const bool text = LowerExtension(out) == ".txt";
  // A text file holds one editor's data only, so its format is never guessed.
  if (text && w.text == TextFormat::None)
    throw UsageError(UsageErrorCode::MissingOption, "a .txt OUT needs --text tornex, pressolin or kurv");
  if (!text && w.text != TextFormat::None)
    throw UsageError(UsageErrorCode::OptionNotApplicable, "--text applies only to a .txt OUT");
}

// The tool starts every read from the initial 32x32 sculpt, and a file that
// reads only through a fallback is a failure: it never writes a shape the
// file does not hold.
std::string ReadSculptFile(TSPCtrlState& s, const std::string& fileName, const ReadOptions& r,
                           Stitching* stitch, SculptLoadResult* loaded) {
  InitSculpt(s, 0);
  SculptLoadOptions o;
  o.BlenderLayout = r.blender;
  o.TextAR = r.textAR;
  o.Stitch = r.stitch;
  o.Mirror = r.mirror;
  o.Invert = r.invert;
  const SculptLoadResult l = LoadSculptFile(s, fileName, o);
  if (stitch) *stitch = l.Stitch;
  if (loaded) *loaded = l;
  if (l.Read()) return {};
  std::string reason = l.Reason;
  // The usual cause: the file was written for another grid.
  if (l.Kind == SculptFileKind::Text && l.TextStatus == kTemplateWrongLineCount)
    reason += " It was read for the " + std::string(AspectRatioName(s.AR)) + " grid; --ar names another.";
  return reason;
}

// OUT's extension names the type; CheckOutputName has refused the names Save
// would change.
bool TakeStitchOption(const Args& args, size_t& i, ReadOptions& r) {
  const std::string& a = args[i];
  if (a == "--stitch") {
    if (i + 1 == args.size())
      throw UsageError(UsageErrorCode::MissingValue, "--stitch needs sphere, torus, plane or cylinder");
    r.stitch = ParseStitchType(args[++i]);
    if (!r.stitch)
      throw UsageError(UsageErrorCode::BadValue,
                       "--stitch must be sphere, torus, plane or cylinder, not '" + args[i] + "'");
  } else if (a == "--mirror") {
    r.mirror = true;
  } else if (a == "--invert") {
    r.invert = true;
  } else {
    return false;
  }
  return true;
}

void WriteSculptFile(const TSPCtrlState& s, const std::string& fileName, const WriteOptions& w,
                     const Stitching& stitch) {
  SculptSaveType type = SculptSaveType::SculptMap;
  const std::string ext = LowerExtension(fileName);
  if (ext == ".obj") {
    type = SculptSaveType::GridObj;
  } else if (ext == ".txt") {
    switch (w.text) {
      case TextFormat::Tornex:
        type = SculptSaveType::TornexText;
        break;
      case TextFormat::Pressolin:
        type = SculptSaveType::PressolinText;
        break;
      case TextFormat::Kurv:
        type = SculptSaveType::KurvText;
        break;
      case TextFormat::None:
        throw IoError(UsageErrorCode::MissingOption, fileName, "no text format chosen");
    }
  }
  SculptSaveOptions o;
  o.settings = w.settings;
  o.Stitch = stitch;
  SaveSculptFile(s, fileName, type, o);
}

}  // namespace tornex::cli
