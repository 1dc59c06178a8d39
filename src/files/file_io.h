#pragma once
// The file-name forms of the core's readers and writers. The layers below
// take and give bytes (or a picture, a grid, a mesh) and never touch the file
// system; this is where a name is opened, read within the reader's limit and
// written atomically, and where a decoder's refusal becomes an IoError that
// names the file.

#include <optional>
#include <string>
#include <vector>

#include "editors/template_text.h"
#include "export/export_driver.h"
#include "imaging/bitmap.h"
#include "model/grid_obj.h"
#include "model/sculpt_map.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

// Where a load's bytes come from: the file of that name, read within the
// reader's limit, or bytes already in memory under that name. Either way the
// name's extension chooses the reader, the limit holds and a refusal names it.
struct LoadSource {
  std::string name;
  const std::string* bytes = nullptr;  // none: read the file named
  // The bytes, refused (IoErrorCode::TooLarge) when more than maxBytes.
  std::string Read(size_t maxBytes) const;
};

// Replaces the picture with the file's, decoded by the kind its extension
// names (at most kMaxPictureFileBytes are read). An unknown extension leaves
// an empty picture and reads nothing. Throws IoError naming the file when the
// file cannot be read or its decoder refuses it.
void LoadPictureFile(TVCLBitmapEx& picture, const std::string& fileName);
void LoadPictureFile(TVCLBitmapEx& picture, const LoadSource& source);
// Writes the picture in the format the extension names, atomically. Returns
// false, writing nothing, for an extension that names no format. Throws
// IoError naming the file when encoding or writing fails.
bool SavePictureFile(const TVCLBitmapEx& picture, const std::string& fileName);

// Loads the map file and reads it as ReadSculptMap does. A file that cannot be
// loaded, or that fits no layout, gives the initial cylinder; the reason names
// the file.
SculptMapReadResult ReadSculptMapFile(TSPCtrlState& s, const std::string& fileName, bool blenderLayout,
                                      std::optional<StitchType> type);
SculptMapReadResult ReadSculptMapFile(TSPCtrlState& s, const LoadSource& source, bool blenderLayout,
                                      std::optional<StitchType> type);
// Writes MakeSculptMapPicture, carrying stitch, as PNG when fileName ends in
// ".png" (any case), else as TGA under the name with its extension replaced
// by ".tga". Returns the name written. Throws IoError naming the file.
std::string WriteSculptMapFile(const TSPCtrlState& s, const Settings& settings, const std::string& fileName,
                               const Stitching& stitch);
// The bytes of that map as the picture format named (PNG or TGA); throws
// IoError naming fileName when encoding fails.
std::string SculptMapBytes(const TSPCtrlState& s, const Settings& settings, TPictureKind kind,
                           const Stitching& stitch, const std::string& fileName);

// Reads the file (at most kMaxGridObjBytes) as ParseGridObj does; one that
// cannot be read throws IoError and changes nothing.
GridObjReadResult ReadGridObjFile(TSPCtrlState& s, const std::string& fileName);
GridObjReadResult ReadGridObjFile(TSPCtrlState& s, const LoadSource& source);
// Writes FormatGridObj atomically; throws IoError naming the file.
void WriteGridObjFile(const TSPCtrlState& s, const Stitching& stitch, const std::string& fileName);

// LoadTemplateText on the file (at most kMaxTemplateBytes). Throws IoError
// when the file cannot be read; the grid then holds the initial shape.
TemplateLoadResult LoadTemplateFile(TControlPoints& cp, const GridSize& g, const std::string& fileName);
TemplateLoadResult LoadTemplateFile(TControlPoints& cp, const GridSize& g, const LoadSource& source);
// Writes the editor text of the format atomically; throws IoError naming the
// file (and std::invalid_argument for TemplateFormat::None).
void WriteTemplateFile(TemplateFormat format, const TControlPoints& cp, const GridSize& g,
                       const std::string& fileName);
// The editor text of the format (std::invalid_argument for TemplateFormat::None).
std::string TemplateText(TemplateFormat format, const TControlPoints& cp, const GridSize& g);

// Whether the name is a regular file that exists (following links).
bool IsRegularFile(const std::string& fileName);
// The name made absolute against the current folder, with "." and ".."
// resolved in the text (links are not followed): two names for one place
// compare equal.
std::string AbsoluteFileName(const std::string& fileName);

// The texture file as an export takes it: with embed (the export writes
// glTF), its picture as GltfImageOf gives it; otherwise the name alone. An
// empty name gives no texture. Throws IoError naming the file when it cannot
// be read or decoded.
ExportTexture ReadExportTexture(const std::string& textureFile, bool embed);

// Writes the files as one set: each goes to a temporary first, and only when
// all were written are they renamed over the old files. A failed write throws
// IoError and leaves the old files as they were. Each file's bytes are freed
// once staged, so a large set holds only the documents still to write.
// Without sync the data is not waited for on disk (see WriteFileAtomicallyNoSync).
void WriteExportedFiles(std::vector<ExportedFile>& files, bool sync = true);

}  // namespace tornex
