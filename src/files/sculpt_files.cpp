/*
 * Loads a sculpt from a file or from bytes and saves it in the chosen format. LoadSculpt finds the
 * kind from the name's extension, has LoadByKind call the matching reader, then applies the
 * caller's stitch options to a grid that was really read. Unusable content and IoErrors come back
 * as a result with a reason and a code, whereas saving throws its refusals. A save first settles
 * the target name in SculptSaveName, then writes a map, plain bytes or an export under it.
 */
#include "files/sculpt_files.h"

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "editors/template_text.h"
#include "files/export_sculpt.h"
#include "files/file_io.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"

namespace tornex {
namespace {

// Reason and code are kept only for a fallback, so callers can pass both without testing first.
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

// Gives the Save row matching the text format that was recognised, so the file can be saved back
// in the same format; None has no such row.
std::optional<SculptFormat> TextSaveType(TemplateFormat f) {
  switch (f) {
    case TemplateFormat::Tornex:
      return SculptFormat::TornexText;
    case TemplateFormat::Pressolin:
      return SculptFormat::PressolinText;
    case TemplateFormat::Kurv:
      return SculptFormat::KurvText;
    case TemplateFormat::None:
      break;
  }
  return std::nullopt;
}

SculptLoadResult LoadText(TSPCtrlState& s, const LoadSource& source, int textAR) {
  // A negative textAR keeps the present grid size. Otherwise InitSculpt has to run first, because
  // GridOf(s) below takes the size from the sculpt it sets up.
  if (textAR >= 0) InitSculpt(s, textAR);
  SculptLoadResult r;
  r.Kind = SculptFileKind::Text;
  try {
    const TemplateLoadResult t = LoadTemplateFile(s.CP, GridOf(s), source);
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

namespace {

// Runs the reader for the kind and translates its result into a SculptLoadResult. Text and map
// readers turn an IoError into a fallback; one from reading an OBJ file passes through to
// LoadSculpt.
SculptLoadResult LoadByKind(TSPCtrlState& s, SculptFileKind kind, const LoadSource& source,
                            const SculptLoadOptions& o) {
  const std::string& fileName = source.name;
  switch (kind) {
    case SculptFileKind::Text:
      return LoadText(s, source, o.TextAR);
    case SculptFileKind::GridObj: {
      const GridObjReadResult g = ReadGridObjFile(s, source);
      // The OBJ reader's reason gets the file name added here, unlike the map reader's, which
      // already has it.
      SculptLoadResult r = Outcome(kind, g.FellBack, fileName + ": " + g.Reason, g.Code);
      if (!g.FellBack) r.Stitch = g.Stitch;
      if (r.Read()) r.SaveType = SculptFormat::GridObj;
      return r;
    }
    case SculptFileKind::SculptMap: {
      // Read as the chosen type, or as the type the map looks like.
      const SculptMapReadResult m = ReadSculptMapFile(s, source, o.BlenderLayout, o.Stitch);
      SculptLoadResult r = Outcome(kind, m.FellBack, m.Reason, m.Code);  // the reason names the file
      if (!m.FellBack) r.Stitch = {m.Stitch, m.Mirror, m.Invert};
      r.StitchFrom = m.Source;
      r.StitchTolerant = !m.FellBack && m.StitchTolerant;
      r.Gamma = m.Gamma;
      r.Coarseness = m.Coarseness;
      r.SampleStep = m.SampleStep;
      r.PictureWidth = m.PictureWidth;
      r.PictureHeight = m.PictureHeight;
      // Written back as read when Save writes that picture format. Save has no
      // TGA in the 3-D package's layout; a PNG is a PNG whatever layout it was read in.
      const std::optional<SculptFormat> same = FormatOfName(fileName, kSaves);
      // Examples: "a.png" gets Png even in the Blender layout, "a.tga" gets Tga only in the normal
      // layout, and "a.bmp" gets none, as no Save row has that extension.
      if (r.Read() && same && (!o.BlenderLayout || *same != SculptFormat::Tga)) r.SaveType = same;
      return r;
    }
    case SculptFileKind::Picture:
    case SculptFileKind::Export:
    case SculptFileKind::None:
      break;
  }
  return {};
}

SculptLoadResult LoadSculpt(TSPCtrlState& s, const LoadSource& source, const SculptLoadOptions& o) {
  const std::string& fileName = source.name;
  const SculptFileKind kind = SculptFileKindOf(fileName);
  try {
    if (kind != SculptFileKind::None) {
      SculptLoadResult r = LoadByKind(s, kind, source, o);
      // After a fallback the sculpt holds no grid from the file, so the type, mirror and invert
      // options below are not applied.
      if (!r.Read()) return r;
      // Mostly matters for text and OBJ, whose readers are not given the chosen type; the map
      // reader is.
      if (o.Stitch && *o.Stitch != r.Stitch.Type) {
        // A grid read as another type gets that type's joins.
        r.Stitch.Type = *o.Stitch;
        // The seams must follow the new type, or the grid would keep the joins of the type it was
        // read with.
        SyncSeams(s, r.Stitch.Type);
      }
      // The options can switch mirror and invert on but cannot switch off what the file itself
      // says.
      r.Stitch.Mirror = r.Stitch.Mirror || o.Mirror;
      r.Stitch.Invert = r.Stitch.Invert || o.Invert;
      return r;
    }
  } catch (const IoError& e) {
    // Outcome stays at its default here, since no reader reported one; only the kind, reason and
    // code are filled in.
    SculptLoadResult r;
    r.Kind = kind;
    r.Reason = e.what();
    r.Code = e.code();
    return r;
  }
  // Reached for a name Load does not read, such as "a.psd", with the sculpt untouched. The message
  // lists .tga once, although two loading rows have it.
  SculptLoadResult r;
  r.Code = SculptFileErrorCode::UnknownFileType;
  r.Reason = fileName + ": unknown file type (not " + JoinWords(FormatExtensions(kLoads), " ", " ") + ")";
  return r;
}

// The bytes of a format Save writes itself (not an export), named fileName in a refusal.
std::string SavedBytes(const TSPCtrlState& s, SculptFormat format, const SculptSaveOptions& o,
                       const std::string& fileName) {
  // Only the text formats use this size; the map and OBJ writers take the whole sculpt.
  const GridSize g = GridOf(s);
  switch (format) {
    case SculptFormat::Tga:
      return SculptMapBytes(s, o.settings, TPictureKind::Tga, o.Stitch, fileName);
    case SculptFormat::Png:
      return SculptMapBytes(s, o.settings, TPictureKind::Png, o.Stitch, fileName);
    case SculptFormat::GridObj:
      return FormatGridObj(s, o.Stitch);
    case SculptFormat::TornexText:
      return TemplateText(TemplateFormat::Tornex, s.CP, g);
    case SculptFormat::PressolinText:
      return TemplateText(TemplateFormat::Pressolin, s.CP, g);
    case SculptFormat::KurvText:
      return TemplateText(TemplateFormat::Kurv, s.CP, g);
    default:
      break;
  }
  // Collada and Gltf end here when asked for through SculptFileBytes; SaveSculptFile sends them to
  // ExportSculpt instead.
  throw IoError(SculptFileErrorCode::FormatNotWritten, fileName,
                std::string(FormatRow(format).caption) + " is not written as bytes");
}

}  // namespace

SculptLoadResult LoadSculptFile(TSPCtrlState& s, const std::string& fileName, const SculptLoadOptions& o) {
  return LoadSculpt(s, LoadSource{fileName}, o);
}

SculptLoadResult LoadSculptBytes(TSPCtrlState& s, const std::string& name, const std::string& bytes,
                                 const SculptLoadOptions& o) {
  return LoadSculpt(s, LoadSource{name, &bytes}, o);
}

std::string SculptFileBytes(const TSPCtrlState& s, SculptFormat format, const SculptSaveOptions& o) {
  return SavedBytes(s, format, o, "");
}

SculptLoadResult LoadSculptFile(TSPCtrlState& s, const std::string& fileName, SculptFormat chosen) {
  SculptLoadOptions o;
  // The chosen format decides only the TGA layout. The reader still follows the extension, so
  // "a.obj" is read as an OBJ whatever was chosen.
  o.BlenderLayout = chosen == SculptFormat::BlenderTga;
  return LoadSculptFile(s, fileName, o);
}

std::string SculptSaveName(const std::string& fileName, SculptFormat format) {
  const FileFormat& row = FormatRow(format);
  // Rows that are neither saved nor exported, such as Bmp or Template, are refused before any name
  // is made.
  if (!(row.uses & (kSaves | kExports)))
    throw IoError(SculptFileErrorCode::FormatNotWritten, fileName,
                  std::string(row.caption) + " is not written");
  // A name that already has one of the format's extensions, in any letter case, is kept.
  if (HasExtension(row, LowerFileExtension(fileName))) return fileName;
  // TGA and PNG share one map writer, which goes by the extension: "a.png" with Tga chosen stays
  // as typed and is written as PNG. Other names change, so "a.bmp" becomes "a.tga".
  if (format == SculptFormat::Tga && FormatOfName(fileName, kSaves) == SculptFormat::Png) return fileName;
  return ChangeFileExtension(fileName, FirstExtension(row));
}

std::string SaveSculptFile(const TSPCtrlState& s, const std::string& fileName, SculptFormat format,
                           const SculptSaveOptions& o) {
  const std::string target = SculptSaveName(fileName, format);
  switch (format) {
    case SculptFormat::Tga:
    case SculptFormat::Png:
      // Returns the writer's name, not target, because the two can differ in letter case: "a.PNG"
      // is kept by SculptSaveName but written as "a.png".
      return WriteSculptMapFile(s, o.settings, target, o.Stitch);
    case SculptFormat::GridObj:
    case SculptFormat::TornexText:
    case SculptFormat::PressolinText:
    case SculptFormat::KurvText:
      WriteFileAtomically(target, SavedBytes(s, format, o, target));
      break;
    case SculptFormat::Collada:
    case SculptFormat::Gltf: {
      SculptExportOptions e;
      e.settings = o.settings;
      // Works on the copy in e, so the caller's settings keep their own export choice. It must
      // follow the assignment above, which would overwrite it.
      ChooseExportFormat(e.settings, format);
      e.Stitch = o.Stitch;
      e.TextureFile = o.TextureFile;
      e.Stamp = o.Stamp;
      ExportSculpt(s, target, e);
      break;
    }
    case SculptFormat::Bmp:
    case SculptFormat::Jpeg:
    case SculptFormat::BlenderTga:
    case SculptFormat::Psd:
    case SculptFormat::Gif:
    case SculptFormat::Template:
      break;  // SculptSaveName has refused them
  }
  return target;
}

}  // namespace tornex
