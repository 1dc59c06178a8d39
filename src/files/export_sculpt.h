#pragma once
// The one way a sculpt is exported to files, for the window, the
// command-line tool and the load/save dispatcher alike: the export's
// documents (export/export_driver.h makes their bytes) written as one set,
// weighed while they are written.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/export_driver.h"
#include "export/upload_cost.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

struct SculptExportOptions {
  // "Save LOD", "Save glTF", "Optimize Mesh", ... as the export reads them. With
  // "Optimize Mesh" kOptimizeAuto each of the modes 0 to 2 and Lightest is
  // exported in memory and the one ChooseOptimizeMode picks is written; that
  // implies weighing.
  Settings settings;
  Stitching Stitch;         // the mesh follows the sculpt's stitching
  std::string TextureFile;  // the picture the documents name (a .glb carries it); "" for none
  ExportStamp Stamp;        // author and date in every document
  // Staging: the files go to temporaries and replace the old ones only once
  // every one was written. Off, nothing is written: the result names the
  // files an export would write (and weighs them when asked).
  bool Write = true;
  // Durability: wait for the disk after each file. Off only for batches
  // where speed matters more than a power cut.
  bool Sync = true;
  // Weighing: the upload cost of the levels written, weighed on worker
  // threads while the files are written; with MeasureErrors each level's
  // error in pixels as well.
  bool Weigh = false;
  bool MeasureErrors = false;
  // Asked with the names once the files are made, before any is written;
  // false writes nothing.
  std::function<bool(const std::vector<std::string>& names)> MayWrite;
};

struct SculptExportResult {
  std::vector<std::string> Files;  // in the order they are written
  bool Written = false;            // false when Write was off or MayWrite said no
  std::optional<UploadCost> Cost;  // with Weigh or kOptimizeAuto
  int Optimize = -1;               // the mode kOptimizeAuto chose
};

// Whether the export's files carry the texture inside (glTF binaries); when
// not, the documents name it and the set needs it beside them.
inline bool ExportEmbedsTexture(const Settings& s) {
  return s.SaveGLTF;
}

// Exports s under fileName (its extension is replaced by each file's own).
// Throws NothingToExport when a level would hold no triangle (nothing is
// written) and IoError naming the file when one cannot be read or written
// (the old files stay as they were).
SculptExportResult ExportSculpt(const TSPCtrlState& s, const std::string& fileName,
                                const SculptExportOptions& options);

}  // namespace tornex
