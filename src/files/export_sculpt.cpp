#include "files/export_sculpt.h"

#include <array>
#include <future>

#include "export/upload_cost.h"
#include "files/file_io.h"

namespace tornex {
namespace {

// Modes 0 to 2 and Lightest, each exported in memory; ChooseOptimizeMode
// picks the one written.
std::vector<ExportedFile> AutoMode(const TSPCtrlState& s, const std::string& fileName,
                                   const SculptExportOptions& o, const ExportTexture& texture,
                                   SculptExportResult& r) {
  std::array<std::vector<ExportedFile>, kOptimizeLightest + 1> files;
  std::array<std::optional<UploadCost>, kOptimizeLightest + 1> costs;
  for (int mode = 0; mode <= kOptimizeLightest; ++mode) {
    Settings settings = o.settings;
    settings.OptimizeMesh = mode;
    std::future<UploadCost> weighing;
    files[size_t(mode)] =
        ColladaExportFiles(s, o.Stitch, settings, fileName, texture, o.Stamp, &weighing, o.MeasureErrors);
    costs[size_t(mode)] = weighing.get();
  }
  r.Optimize = ChooseOptimizeMode(costs);
  if (r.Optimize < 0)
    throw NothingToExport(ExportErrorCode::NoOptimizeModeFits,
                          "no \"Optimize Mesh\" mode gives levels the uploader accepts");
  r.Cost = costs[size_t(r.Optimize)];
  return std::move(files[size_t(r.Optimize)]);
}

}  // namespace

SculptExportResult ExportSculpt(const TSPCtrlState& s, const std::string& fileName,
                                const SculptExportOptions& o) {
  SculptExportResult r;
  // Read once, whichever modes are tried: a .glb embeds the picture.
  const ExportTexture texture = ReadExportTexture(o.TextureFile, ExportEmbedsTexture(o.settings));
  std::future<UploadCost> weighing;
  std::vector<ExportedFile> files =
      o.settings.OptimizeMesh == kOptimizeAuto
          ? AutoMode(s, fileName, o, texture, r)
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
