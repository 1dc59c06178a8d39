#include "files/sculpt_files.h"

#include <cctype>

#include "base/io_error.h"
#include "editors/template_text.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"

namespace tornex {
namespace {

SculptLoadResult Outcome(SculptFileKind kind, bool fellBack, std::string reason, std::error_code code) {
  SculptLoadResult r;
  r.Kind = kind;
  r.Outcome = fellBack ? LoadOutcome::FellBack : LoadOutcome::Read;
  if (fellBack) {
    r.Reason = std::move(reason);
    r.Code = code;
  }
  return r;
}

std::optional<SculptSaveType> TextSaveType(TemplateFormat f) {
  switch (f) {
    case TemplateFormat::Tornex:
      return SculptSaveType::TornexText;
    case TemplateFormat::Pressolin:
      return SculptSaveType::PressolinText;
    case TemplateFormat::Kurv:
      return SculptSaveType::KurvText;
    case TemplateFormat::None:
      break;
  }
  return std::nullopt;
}

SculptLoadResult LoadText(TSPCtrlState& s, const std::string& fileName, int textAR) {
  if (textAR >= 0) InitSculpt(s, textAR);
  SculptLoadResult r;
  r.Kind = SculptFileKind::Text;
  try {
    const TemplateLoadResult t = LoadTemplateFile(s.CP, GridOf(s), fileName);
    r.TextStatus = t.Status;
    r.Outcome = t.Built() ? LoadOutcome::Read : LoadOutcome::FellBack;
    if (t.Built()) {
      r.SaveType = TextSaveType(t.Format);
    } else {
      r.Reason = t.Message;
      r.Code = t.Code;
    }
  } catch (const IoError& e) {
    // The loader resets the grid before it reads: the sculpt holds the initial shape.
    r.Outcome = LoadOutcome::FellBack;
    r.Reason = e.what();
    r.Code = e.code();
  }
  return r;
}

}  // namespace

std::string LowerFileExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string ChangeFileExtension(const std::string& fileName, const std::string& ext) {
  const size_t slash = fileName.find_last_of('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = fileName.find_last_of('.');
  // A name that starts with its only dot (".tga") is all stem.
  if (dot == std::string::npos || dot <= start) return fileName + ext;
  return fileName.substr(0, dot) + ext;
}

SculptFileKind SculptFileKindOf(const std::string& fileName) {
  const std::string ext = LowerFileExtension(fileName);
  if (ext == ".tga" || ext == ".png" || ext == ".bmp" || ext == ".jpg" || ext == ".jpeg")
    return SculptFileKind::SculptMap;
  if (ext == ".obj") return SculptFileKind::GridObj;
  if (ext == ".txt") return SculptFileKind::Text;
  return SculptFileKind::None;
}

namespace {

SculptLoadResult LoadByKind(TSPCtrlState& s, SculptFileKind kind, const std::string& fileName,
                            const SculptLoadOptions& o) {
  switch (kind) {
    case SculptFileKind::Text:
      return LoadText(s, fileName, o.TextAR);
    case SculptFileKind::GridObj: {
      const GridObjReadResult g = ReadGridObj(s, fileName);
      SculptLoadResult r = Outcome(kind, g.FellBack, fileName + ": " + g.Reason, g.Code);
      if (!g.FellBack) r.Stitch = g.Stitch;
      if (r.Read()) r.SaveType = SculptSaveType::GridObj;
      return r;
    }
    case SculptFileKind::SculptMap: {
      // Read as the chosen type, or as the type the map looks like.
      const SculptMapReadResult m = ReadSculptMap(s, fileName, o.BlenderLayout, o.Stitch);
      SculptLoadResult r = Outcome(kind, m.FellBack, m.Reason, m.Code);  // the reason names the file
      if (!m.FellBack) r.Stitch = {m.Stitch, m.Mirror, m.Invert};
      r.StitchFrom = m.Source;
      r.Gamma = m.Gamma;
      r.Coarseness = m.Coarseness;
      const std::string ext = LowerFileExtension(fileName);
      if (r.Read() && !o.BlenderLayout && ext == ".tga") r.SaveType = SculptSaveType::SculptMap;
      if (r.Read() && ext == ".png") r.SaveType = SculptSaveType::Png;
      return r;
    }
    case SculptFileKind::None:
      break;
  }
  return {};
}

}  // namespace

SculptLoadResult LoadSculptFile(TSPCtrlState& s, const std::string& fileName, const SculptLoadOptions& o) {
  const SculptFileKind kind = SculptFileKindOf(fileName);
  try {
    if (kind != SculptFileKind::None) {
      SculptLoadResult r = LoadByKind(s, kind, fileName, o);
      if (!r.Read()) return r;
      if (o.Stitch && *o.Stitch != r.Stitch.Type) {
        // A grid read as another type gets that type's joins.
        r.Stitch.Type = *o.Stitch;
        SyncSeams(s, r.Stitch.Type);
      }
      r.Stitch.Mirror = r.Stitch.Mirror || o.Mirror;
      r.Stitch.Invert = r.Stitch.Invert || o.Invert;
      return r;
    }
  } catch (const IoError& e) {
    SculptLoadResult r;
    r.Kind = kind;
    r.Reason = e.what();
    r.Code = e.code();
    return r;
  }
  SculptLoadResult r;
  r.Code = SculptFileErrorCode::UnknownFileType;
  r.Reason = fileName + ": unknown file type (not .tga .png .bmp .jpg .jpeg .obj .txt)";
  return r;
}

SculptLoadResult LoadSculptFile(TSPCtrlState& s, const std::string& fileName, SculptLoadType type) {
  SculptLoadOptions o;
  o.BlenderLayout = type == SculptLoadType::BlenderTga;
  return LoadSculptFile(s, fileName, o);
}

std::string SculptSaveName(const std::string& fileName, SculptSaveType type) {
  // A name that already has the type's extension, in any letter case, is kept.
  const std::string ext = LowerFileExtension(fileName);
  auto withExtension = [&](const char* wanted) {
    return ext == wanted ? fileName : ChangeFileExtension(fileName, wanted);
  };
  switch (type) {
    case SculptSaveType::SculptMap:
      return ext == ".png" ? fileName : withExtension(".tga");
    case SculptSaveType::GridObj:
      return withExtension(".obj");
    case SculptSaveType::TornexText:
    case SculptSaveType::PressolinText:
    case SculptSaveType::KurvText:
      return withExtension(".txt");
    case SculptSaveType::Collada:
      return withExtension(".dae");
    case SculptSaveType::Png:
      return withExtension(".png");
  }
  throw IoError(SculptFileErrorCode::UnknownSaveType, fileName,
                "unknown save type " + std::to_string(int(type)));
}

std::string SaveSculptFile(const TSPCtrlState& s, const std::string& fileName, SculptSaveType type,
                           const SculptSaveOptions& o) {
  const std::string target = SculptSaveName(fileName, type);
  const GridSize g = GridOf(s);
  switch (type) {
    case SculptSaveType::SculptMap:
    case SculptSaveType::Png:
      return WriteSculptMap(s, o.settings, target, o.Stitch);
    case SculptSaveType::GridObj:
      WriteGridObj(s, o.Stitch, target);
      break;
    case SculptSaveType::TornexText:
      WriteTornexText(s.CP, g, target);
      break;
    case SculptSaveType::PressolinText:
      WritePressolinText(s.CP, g, target);
      break;
    case SculptSaveType::KurvText:
      WriteKurvText(s.CP, g, target);
      break;
    case SculptSaveType::Collada:
      ExportCollada(s, o.Stitch, o.settings, target, o.TextureFile, o.Stamp);
      break;
  }
  return target;
}

}  // namespace tornex
