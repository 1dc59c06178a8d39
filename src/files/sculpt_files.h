#pragma once
// Loading and saving a whole sculpt by format (the rows of file_formats.h):
// sculpt maps, also in the 3-D package's TGA layout, grid OBJ, the three
// editor text formats and, for Save, the exports. One dispatcher for the
// command-line tool and the window; it never falls back silently: every load
// says whether the file was read, fell back to the initial shape, or was
// refused, with a reason that names the file.

#include <optional>
#include <string>
#include <system_error>

#include "export/export_driver.h"
#include "files/file_error.h"
#include "files/file_formats.h"
#include "model/sculpt_map.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

enum class LoadOutcome {
  Read,      // the sculpt now holds what the file holds
  FellBack,  // the file could not be used: the grid holds the initial shape
  Refused,   // nothing was loaded, the sculpt is unchanged (no such kind of file, a file that cannot be read)
};

struct SculptLoadOptions {
  bool BlenderLayout = false;  // sculpt maps in the layout of the 3-D package's exporter
  // A text file holds no aspect ratio: -1 reads it into the sculpt's own grid;
  // 0..6 first makes the sculpt the initial one of that aspect ratio.
  int TextAR = -1;
  // The stitching the user chose over what the file says or looks like: the
  // map is read as that type, any other grid gets that type's joins. Mirror
  // and Invert are added to the file's flags.
  std::optional<StitchType> Stitch;
  bool Mirror = false;
  bool Invert = false;
};

struct SculptLoadResult {
  LoadOutcome Outcome = LoadOutcome::Refused;
  SculptFileKind Kind = SculptFileKind::None;
  std::string Reason;  // empty when Read; otherwise one line for a person, naming the file
  // Empty when Read; otherwise the reason's code, from the layer that found it
  // (IoErrorCode, PictureErrorCode, ModelErrorCode, TemplateStatusCode or
  // SculptFileErrorCode).
  std::error_code Code;
  int TextStatus = 0;  // for a text file: the reader's status code (kTemplate...)
  // How the sculpt is stitched: a map's as it carries it or as detected from
  // its edges, a grid OBJ's from its stitching line, a text file's sphere; the
  // options override.
  // Sphere after a fallback or a refusal.
  Stitching Stitch;
  // For a sculpt map: whether the type was stored in it, detected, or given
  // in the options.
  StitchSource StitchFrom = StitchSource::Detected;
  // Detected only within the map's noise (lossy or near-equal edges): worth
  // telling the user, with how to set the type.
  bool StitchTolerant = false;
  // A PNG map whose levels were corrected for its gamma, as the viewer reads
  // it: that gamma (see GammaNote); 0 otherwise.
  double Gamma = 0;
  // A sculpt map with fewer pixels than the grid has points: how many grid
  // cells one cell of the viewer's coarser mesh spans each way; 1 otherwise.
  int Coarseness = 1;
  // For a sculpt map: the pixels per grid point read, and the picture's size (0 otherwise).
  int SampleStep = 0;
  int PictureWidth = 0, PictureHeight = 0;
  // The format that writes the file back as it was read; none for what Save
  // cannot write (BMP, JPEG, the 3-D package's layout) or a failed load.
  std::optional<SculptFormat> SaveType;
  bool Read() const { return Outcome == LoadOutcome::Read; }
};

// Reads fileName into s by its extension. Never throws for a file it cannot
// use; the result says what happened.
SculptLoadResult LoadSculptFile(TSPCtrlState& s, const std::string& fileName,
                                const SculptLoadOptions& o = {});
// The same for bytes already in memory (the page has no files): name's
// extension chooses the reader and names the bytes in a reason, and the
// reader's size limit holds as for a file.
SculptLoadResult LoadSculptBytes(TSPCtrlState& s, const std::string& name, const std::string& bytes,
                                 const SculptLoadOptions& o = {});
// The same for a format chosen in the Load dialog (BlenderTga reads the
// 3-D package's layout; every other format goes by the extension).
SculptLoadResult LoadSculptFile(TSPCtrlState& s, const std::string& fileName, SculptFormat chosen);

// The name Save writes for fileName and format: a name that has one of the
// format's extensions already, in any letter case, is kept; any other gets
// the format's first. A TGA sculpt map keeps a PNG name too: the map writer
// chooses the picture format by the name. Throws IoError for a format Save
// does not write.
std::string SculptSaveName(const std::string& fileName, SculptFormat format);

struct SculptSaveOptions {
  Settings settings;  // TgaSize and SculptTransparent for sculpt maps; the export settings for an export
  std::string TextureFile;  // export: the picture the documents name as texture ("" for none)
  ExportStamp Stamp;        // export: author and date
  Stitching Stitch;         // grid OBJ: the stitching line (none for a plain sphere); sculpt map: the
                            // stitching it carries; export: the mesh built
};

// Writes s as format under SculptSaveName(fileName, format), atomically, and
// returns that name: the file written or, for an export, the name its files
// are named after (one per level and the physics box, as the settings say).
// Throws IoError naming the file when writing fails.
std::string SaveSculptFile(const TSPCtrlState& s, const std::string& fileName, SculptFormat format,
                           const SculptSaveOptions& o);
// The bytes SaveSculptFile writes for a sculpt map (Tga or Png), a grid OBJ or
// an editor text; throws IoError for a format it does not write as one file
// (an export goes through ExportSculpt).
std::string SculptFileBytes(const TSPCtrlState& s, SculptFormat format, const SculptSaveOptions& o);

}  // namespace tornex
