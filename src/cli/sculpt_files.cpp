#include "cli/sculpt_files.h"

#include "base/io_error.h"
#include "editors/template_text.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"

namespace tornex::cli {
namespace {

bool IsPictureExtension(const std::string& ext) {
  return ext == ".tga" || ext == ".png" || ext == ".bmp" || ext == ".jpg" || ext == ".jpeg";
}

std::string ReadTextFile(TSPCtrlState& s, const std::string& fileName, int textAR) {
  InitSculpt(s, textAR);
  const GridSize g = GridOf(s);
  const TemplateLoadResult r = LoadTemplateFile(s.CP, g, fileName);
  if (r.Built()) return {};
  std::string reason = r.Message;
  // The usual cause: the file was written for another grid.
  if (r.Status == kTemplateWrongLineCount)
    reason += " It was read for the " + std::string(AspectRatioName(s.AR)) + " grid; --ar names another.";
  return reason;
}

}  // namespace

int ParseAspectRatio(const std::string& value) {
  for (int ar = 0; ar < kAspectRatioCount; ++ar)
    if (value == AspectRatioName(ar)) return ar;
  throw UsageError("--ar must be 32x32, 64x16, 128x8, 256x4, 16x64, 8x128 or 4x256, not '" + value + "'");
}

bool IsSculptInput(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  return IsPictureExtension(ext) || ext == ".obj" || ext == ".txt";
}

bool IsSculptOutput(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  return ext == ".tga" || ext == ".png" || ext == ".obj" || ext == ".txt";
}

bool TakeWriteOption(const Args& args, size_t& i, WriteOptions& w) {
  const std::string& a = args[i];
  auto value = [&](const char* what) -> const std::string& {
    if (i + 1 == args.size()) throw UsageError(a + " needs " + what);
    return args[++i];
  };
  if (a == "--transparent") {
    w.settings.SculptTransparent = true;
  } else if (a == "--tga-size") {
    const std::string& v = value("64 or 128");
    if (v != "64" && v != "128") throw UsageError("--tga-size must be 64 or 128, not '" + v + "'");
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
      throw UsageError("--text must be tornex, pressolin or kurv, not '" + v + "'");
  } else {
    return false;
  }
  return true;
}

void CheckOutputName(const std::string& out, const WriteOptions& w) {
  if (!IsSculptOutput(out)) throw UsageError("OUT must end in .tga, .png, .obj or .txt: '" + out + "'");
  const bool text = LowerExtension(out) == ".txt";
  // A text file holds one editor's data only, so its format is never guessed.
  if (text && w.text == TextFormat::None)
    throw UsageError("a .txt OUT needs --text tornex, pressolin or kurv");
  if (!text && w.text != TextFormat::None) throw UsageError("--text applies only to a .txt OUT");
}

std::string ReadSculptFile(TSPCtrlState& s, const std::string& fileName, const ReadOptions& r) {
  const std::string ext = LowerExtension(fileName);
  try {
    if (ext == ".txt") return ReadTextFile(s, fileName, r.textAR);
    InitSculpt(s, 0);
    if (ext == ".obj") {
      const GridObjReadResult g = ReadGridObj(s, fileName);
      return g.FellBack ? fileName + ": " + g.Reason : std::string();
    }
    if (IsPictureExtension(ext)) {
      const SculptMapReadResult m = ReadSculptMap(s, fileName, r.blender);
      return m.FellBack ? m.Reason : std::string();  // the reason names the file
    }
    return fileName + ": unknown file type (not .tga .png .bmp .jpg .jpeg .obj .txt)";
  } catch (const IoError& e) {
    return e.what();
  }
}

void WriteSculptFile(const TSPCtrlState& s, const std::string& fileName, const WriteOptions& w) {
  const std::string ext = LowerExtension(fileName);
  const GridSize g = GridOf(s);
  if (ext == ".obj") {
    WriteGridObj(s, fileName);
  } else if (ext == ".txt") {
    switch (w.text) {
      case TextFormat::Tornex: WriteTornexText(s.CP, g, fileName); break;
      case TextFormat::Pressolin: WritePressolinText(s.CP, g, fileName); break;
      case TextFormat::Kurv: WriteKurvText(s.CP, g, fileName); break;
      case TextFormat::None: throw IoError(fileName, "no text format chosen");
    }
  } else {
    WriteSculptMap(s, w.settings, fileName);
  }
}

}  // namespace tornex::cli
