#pragma once
// What uploading an export costs: per level the triangles, the vertices and
// the bytes of the block the uploader would send, and the download weight of
// the object at the export's scale.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export/download_weight.h"
#include "export/export_types.h"
#include "export/llsd_asset.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

struct LevelCost {
  std::string name;  // "high", "medium", "low", "lowest"
  int triangles = 0;
  int vertices = 0;  // distinct position + normal + texture coordinate corners
  int bytes = 0;     // the deflated block (system zlib; the viewer's may differ by ~35 bytes)
  // The largest distance between this level's surface and the high level's,
  // in pixels where the viewer starts to show the level (lightest_levels.h);
  // negative when not measured.
  double errorPixels = -1;
};

struct UploadCost {
  std::vector<LevelCost> levels;  // high to lowest, the levels the export writes
  DownloadWeight weight;
};

// The level word of export level 0 (high) .. 3 (lowest).
const char* LevelName(int level);

// The node scale the COLLADA document carries for the "Scale" setting, as written.
float DocumentNodeScale(double exportScale);

// The object's radius in world (metres): half the diagonal of the box of the
// high level's used vertices as the document holds them, times the node scale.
float InWorldRadius(const ExportMesh& high, double exportScale);

// Collects the levels of one export as they are built, in any order, and
// weighs them. Levels never added are not uploaded (the viewer then charges
// the next higher one in their place).
class UploadCostMeter {
 public:
  explicit UploadCostMeter(double exportScale) : scale_(exportScale) {}
  // level: 0 high .. 3 lowest.
  void AddLevel(int level, const ExportMesh& mesh);
  // The same with the level already encoded (EncodeAssetLevel(mesh)).
  void AddLevel(int level, const ExportMesh& mesh, const AssetLevel& encoded);
  // The error of each level added, as LevelErrorPixels gives it (after AddLevel).
  void SetErrors(const std::array<double, 4>& errorPixels);
  UploadCost Result() const;

 private:
  double scale_;
  bool have_[4] = {false, false, false, false};
  LevelCost levels_[4];
  float radius_ = 0;
};

// What the uploader checks in the counts of a set of levels: none empty, and
// none with more triangles or vertices than the level above it.
bool PassesUploaderChecks(const UploadCost& cost);

// The "Optimize Mesh" mode kOptimizeAuto chooses among weighed modes (the
// index is the mode; nullopt: that mode was refused): the lowest download
// weight whose levels the uploader accepts, the first on a tie; -1 when none.
int ChooseOptimizeMode(std::span<const std::optional<UploadCost>> costs);

// The cost of the export ColladaExportFiles makes of cs with settings: the
// four levels with "Save LOD", else the high level alone, built as the export
// builds them, with each level's error; with kOptimizeAuto, that of the mode
// it chooses. Throws NothingToExport when the export would be refused.
UploadCost EstimateUploadCost(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings);

}  // namespace tornex
