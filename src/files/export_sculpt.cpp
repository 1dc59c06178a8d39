#include "files/export_sculpt.h"

#include <future>

#include "export/upload_cost.h"
#include "files/file_io.h"

namespace tornex {
namespace {

// Modes 0 to 2 and Lightest, each exported in memory; the lightest the
// uploader accepts wins (the first on a tie).
std::vector<ExportedFile> LightestMode(const TSPCtrlState& s, const std::string& fileName,
                                       const SculptExportOptions& o, const ExportTexture& texture,
                                       SculptExportResult& r) {
  std::vector<ExportedFile> best;
  for (const int mode : {0, 1, 2, kOptimizeLightest}) {
    Settings settings = o.settings;
    settings.OptimizeMesh = mode;
    std::future<UploadCost> weighing;
    std::vector<ExportedFile> files =
        ColladaExportFiles(s, o.Stitch, settings, fileName, texture, o.Stamp, &weighing, o.MeasureErrors);
    const UploadCost cost = weighing.get();
    if (!PassesUploaderChecks(cost)) continue;
    if (r.Optimize < 0 || cost.weight.download < r.Cost->weight.download) {
      best = std::move(files);
      r.Cost = cost;
      r.Optimize = mode;
    }
  }
  if (r.Optimize < 0)
    throw NothingToExport(ExportErrorCode::NoOptimizeModeFits,
                          "no \"Optimize Mesh\" mode gives levels the uploader accepts");
  return best;
}

}  // namespace

SculptExportResult ExportSculpt(const TSPCtrlState& s, const std::string& fileName,
                                const SculptExportOptions& o) {
  SculptExportResult r;
  // Read once, whichever modes are tried: a .glb embeds the picture.
  const ExportTexture texture = ReadExportTexture(o.TextureFile, o.settings.SaveGLTF);
  std::future<UploadCost> weighing;
  std::vector<ExportedFile> files =
      o.ChooseOptimize ? LightestMode(s, fileName, o, texture, r)
                       : ColladaExportFiles(s, o.Stitch, o.settings, fileName, texture, o.Stamp,
                                            o.Weigh ? &weighing : nullptr, o.MeasureErrors);
  for (const ExportedFile& f : files) r.Files.push_back(f.name);
  if (o.Write && (!o.MayWrite || o.MayWrite(r.Files))) {
    // The files of one export change together or not at all.
    WriteExportedFiles(files, o.Sync);
    r.Written = true;
  }
  // Weighed on other threads while the files were written.
  if (weighing.valid()) r.Cost = weighing.get();
  return r;
}

}  // namespace tornex
