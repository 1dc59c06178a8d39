#include "files/export_sculpt.h"

#include <future>

#include "base/atomic_file.h"
#include "export/upload_cost.h"

namespace tornex {
namespace {

// Modes 0 to 2, each exported in memory; the lightest the uploader accepts
// wins. Lightest is not among them: its search takes some 20 to 40 ms a
// sculpt (bench_lightest) against under 1 ms for the others, too slow to try
// for every sculpt of a batch.
std::vector<ExportedFile> LightestMode(const TSPCtrlState& s, const std::string& fileName,
                                       const SculptExportOptions& o, SculptExportResult& r) {
  std::vector<ExportedFile> best;
  for (int mode = 0; mode <= 2; ++mode) {
    Settings settings = o.settings;
    settings.OptimizeMesh = mode;
    std::future<UploadCost> weighing;
    std::vector<ExportedFile> files = ColladaExportFiles(s, o.Stitch, settings, fileName, o.TextureFile,
                                                         o.Stamp, &weighing, o.MeasureErrors);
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
  std::future<UploadCost> weighing;
  std::vector<ExportedFile> files =
      o.ChooseOptimize ? LightestMode(s, fileName, o, r)
                       : ColladaExportFiles(s, o.Stitch, o.settings, fileName, o.TextureFile, o.Stamp,
                                            o.Weigh ? &weighing : nullptr, o.MeasureErrors);
  for (const ExportedFile& f : files) r.Files.push_back(f.name);
  if (o.Write && (!o.MayWrite || o.MayWrite(r.Files))) {
    // The files of one export change together or not at all.
    StagedFiles set(o.Sync);
    for (ExportedFile& f : files) {
      set.Add(f.name, f.bytes);
      std::string().swap(f.bytes);  // keep only the files still to write
    }
    set.Commit();
    r.Written = true;
  }
  // Weighed on other threads while the files were written.
  if (weighing.valid()) r.Cost = weighing.get();
  return r;
}

}  // namespace tornex
