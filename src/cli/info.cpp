// tornex-cli info FILE [--json]
//
// For a file that reads as a sculpt, also the download weight of its default
// export (--json: that figure as one JSON object, the description left out).

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <ostream>

#include "base/io_error.h"
#include "cli/commands.h"
#include "cli/sculpt_files.h"
#include "export/export_text.h"
#include "export/upload_cost_text.h"
#include "files/export_sculpt.h"
#include "files/file_io.h"
#include "imaging/bitmap.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"

namespace tornex::cli {
namespace {

// How a sculpt read, as JSON members after the input: its stitching, where a
// map's type came from, and the gamma a PNG map's levels were corrected for.
std::string ReadJsonMembers(const SculptLoadResult& r) {
  std::string out = ",\"stitching\":\"" + std::string(StitchTypeName(r.Stitch.Type)) + "\"";
  out += std::string(",\"mirror\":") + (r.Stitch.Mirror ? "true" : "false");
  out += std::string(",\"invert\":") + (r.Stitch.Invert ? "true" : "false");
  if (r.Kind == SculptFileKind::SculptMap) {
    out += ",\"stitching_from\":\"" + std::string(StitchSourceName(r.StitchFrom)) + "\"";
    out += std::string(",\"stitching_tolerant\":") + (r.StitchTolerant ? "true" : "false");
    out += ",\"gamma\":";
    if (r.Gamma > 0) {
      char number[32];
      std::snprintf(number, sizeof number, "%.5g", r.Gamma);
      out += number;
    } else {
      out += "null";
    }
  }
  return out;
}

// The files and cost of exporting file with the default settings beside it;
// nothing is written.
std::string DefaultExportCost(const std::string& file, bool json, const SculptReader& read) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  SculptExportOptions o;  // the export follows the type the file shows
  SculptLoadResult loaded;
  if (!IsSculptInput(file) || !read(*s, file, SculptLoadOptions{}, &o.Stitch, &loaded).empty()) return "";
  // Nothing is written: the names are what an export would write.
  o.Write = false;
  o.Weigh = true;
  o.MeasureErrors = json;
  SculptExportResult e;
  try {
    e = ExportSculpt(*s, SculptSaveName(file, ExportFormatOf(o.settings)), o);
  } catch (const NothingToExport& refused) {
    return json ? "" : std::string("download weight: none, ") + refused.what() + "\n";
  }
  const UploadCost cost = *e.Cost;
  if (json) return UploadCostJson(file, e.Files, cost, "would_write", ReadJsonMembers(loaded)) + "\n";
  const std::string line = UploadCostLine(FileNameOf(RemoveExtension(file)), cost);
  // "vase: download weight ..." -> "download weight ...": the file is named above.
  return "default export: " + line.substr(line.find(": ") + 2) + "\n";
}

int InfoGridObj(const std::string& file, std::ostream& out, std::ostream& err) {
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  const GridObjReadResult r = ReadGridObjFile(*s, file);
  if (r.FellBack) {
    err << "tornex-cli: " << file << ": " << r.Reason << "\n";
    return kExitFileError;
  }
  out << file << ": grid OBJ\n"
      << "aspect ratio: " << AspectRatioName(s->AR) << "\n"
      << "stitching: " << StitchTypeName(r.Stitch.Type) << (r.Stitch.Mirror ? ", mirror" : "")
      << (r.Stitch.Invert ? ", invert" : "") << "\n";
  return kExitOk;
}

int InfoPicture(const std::string& file, TPictureKind kind, std::ostream& out) {
  TVCLBitmapEx pic;
  LoadPictureFile(pic, file);
  out << file << ": " << PictureKindName(kind) << " picture\n"
      << "size: " << pic.Width() << " x " << pic.Height() << "\n"
      << "alpha: " << (pic.AlphaDefined ? "yes" : "no") << "\n"
      << "author: " << (pic.Author.empty() ? "(none)" : pic.Author) << "\n";
  auto s = NewSculptState();
  InitSculpt(*s, 0);
  const MapStitching st = StitchingOfMap(pic, std::nullopt);
  const SculptMapReadResult r = ReadSculptMapPicture(*s, pic, false, st.Stitch.Type);
  if (pic.Gamma > 0) out << "levels: " << GammaNote(pic.Gamma) << "\n";
  if (r.FellBack) {
    out << "sculpt map: no, " << r.Reason << "\n";
    return kExitOk;
  }
  out << "sculpt map: " << AspectRatioName(s->AR) << ", sample step " << r.SampleStep;
  // A small map: the viewer builds fewer faces than the grid has.
  if (r.Coarseness > 1) {
    const ViewerGrid faces = CoarseFaces(GridOf(*s), r.Coarseness);
    out << ", " << faces.Columns << " x " << faces.Rows
        << " faces in-world (the points between are interpolated)";
  }
  out << "\nstitching: " << StitchTypeName(r.Stitch) << (st.Stitch.Mirror ? ", mirror" : "")
      << (st.Stitch.Invert ? ", invert" : "")
      << (st.Source == StitchSource::Stored ? " (stored in the map)"
          : st.Tolerant ? " (detected from its edges with tolerance: the map is lossy or its edges only "
                          "near-equal; --stitch sets the type if it is wrong)"
                        : " (detected from its edges)")
      << "\n";
  return kExitOk;
}

}  // namespace

int RunInfo(const Args& args, std::ostream& out, std::ostream& err) {
  return RunInfo(args, out, err, ReadSculptFile);
}

int RunInfo(const Args& args, std::ostream& out, std::ostream& err, const SculptReader& read) {
  std::string file;
  bool json = false;
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (a.starts_with("--") || !file.empty()) {
      throw UsageError(UsageErrorCode::WrongFileCount, "expects one FILE");
    } else {
      file = a;
    }
  }
  if (file.empty()) throw UsageError(UsageErrorCode::WrongFileCount, "expects one FILE");
  try {
    // A name that is no file is said as such, whatever its extension.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 && errno == ENOENT)
      throw IoError(IoErrorCode::NoSuchFile, file, "no such file");
    if (json) {
      const std::string line = DefaultExportCost(file, true, read);
      if (line.empty()) {
        err << "tornex-cli: " << file << ": does not read as a sculpt with anything to export\n";
        return kExitFileError;
      }
      out << line;
      return kExitOk;
    }
    const std::optional<SculptFormat> format = FormatOfName(file, kInfo);
    if (!format) {
      err << "tornex-cli: " << file << ": unknown file type (not "
          << JoinWords(FormatExtensions(kInfo), " ", " ") << ")\n";
      return kExitFileError;
    }
    const int status = FormatRow(*format).kind == SculptFileKind::GridObj
                           ? InfoGridObj(file, out, err)
                           : InfoPicture(file, PictureKindOf(file), out);
    if (status == kExitOk) out << DefaultExportCost(file, false, read);
    return status;
  } catch (const IoError& e) {
    err << "tornex-cli: " << e.what() << "\n";
    return kExitFileError;
  }
}

}  // namespace tornex::cli
