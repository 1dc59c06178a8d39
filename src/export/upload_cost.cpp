/*
 * Turns built export levels into counts, encoded sizes and a download weight, and picks the
 * cheapest optimize mode. Each level goes into the slot of its number; Result then packs the
 * filled slots from high to lowest and weighs their bytes with the radius, which comes from level
 * 0 alone. The automatic mode repeats the whole estimate for each mode and compares the outcomes.
 */
#include "export/upload_cost.h"

#include "export/export_driver.h"
#include "model/levels.h"

namespace tornex {

const char* LevelName(int level) {
  static constexpr const char* kNames[] = {"high", "medium", "low", "lowest"};
  return level >= 0 && level < 4 ? kNames[level] : "";
}

float DocumentNodeScale(double exportScale) {
  return DocumentFloat(ExportUnitScale(exportScale));
}

float InWorldRadius(const ExportMesh& high, double exportScale) {
  bool any = false;
  float mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
  for (const MeshVertex& r : high.V) {
    if (!r.used) continue;
    const float c[3] = {DocumentFloat(r.v.x), DocumentFloat(r.v.y), DocumentFloat(r.v.z)};
    for (int k = 0; k < 3; ++k) {
      // The first used vertex sets both bounds whatever its value. Without any, the starting zeros
      // would pull the origin in: x from 5 to 7 would span 7, not 2.
      if (!any || c[k] < mn[k]) mn[k] = c[k];
      if (!any || c[k] > mx[k]) mx[k] = c[k];
    }
    any = true;
  }
  const float s = DocumentNodeScale(exportScale);
  return ObjectRadius((mx[0] - mn[0]) * s, (mx[1] - mn[1]) * s, (mx[2] - mn[2]) * s);
}

void UploadCostMeter::AddLevel(int level, const ExportMesh& mesh) {
  if (level < 0 || level > 3) return;
  AddLevel(level, mesh, EncodeAssetLevel(mesh));
}

void UploadCostMeter::AddLevel(int level, const ExportMesh& mesh, const AssetLevel& a) {
  if (level < 0 || level > 3) return;
  // Replaces the whole entry, so errorPixels falls back to -1; hence SetErrors has to come
  // afterwards.
  levels_[level] = {LevelName(level), a.triangles, a.vertices, a.Bytes()};
  have_[level] = true;
  if (level == 0) radius_ = InWorldRadius(mesh, scale_);
}

void UploadCostMeter::SetErrors(const std::array<double, 4>& errorPixels) {
  for (int i = 0; i < 4; ++i) levels_[i].errorPixels = errorPixels[size_t(i)];
}

UploadCost UploadCostMeter::Result() const {
  UploadCost c;
  LevelBytes bytes{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    if (!have_[i]) continue;
    c.levels.push_back(levels_[i]);
    // Bytes stay at the level's own index while c.levels is packed: with levels 0 and 2 added,
    // c.levels has two entries and bytes is {b0, 0, b2, 0}.
    bytes[size_t(i)] = levels_[i].bytes;
  }
  c.weight = WeighDownload(bytes, radius_);
  return c;
}

bool PassesUploaderChecks(const UploadCost& cost) {
  if (cost.levels.empty()) return false;
  for (size_t i = 0; i < cost.levels.size(); ++i) {
    const LevelCost& l = cost.levels[i];
    if (l.triangles <= 0 || l.vertices <= 0 || l.bytes <= 0) return false;
    // Compares with the previous level present; equal counts pass.
    if (i > 0 && (l.triangles > cost.levels[i - 1].triangles || l.vertices > cost.levels[i - 1].vertices))
      return false;
  }
  return true;
}

int ChooseOptimizeMode(std::span<const std::optional<UploadCost>> costs) {
  int best = -1;
  for (int mode = 0; mode < int(costs.size()); ++mode) {
    const std::optional<UploadCost>& c = costs[size_t(mode)];
    if (!c || !PassesUploaderChecks(*c)) continue;
    // Strictly less, so weights 3.0, 2.5, 2.5 choose mode 1.
    if (best < 0 || c->weight.download < costs[size_t(best)]->weight.download) best = mode;
  }
  return best;
}

UploadCost EstimateUploadCost(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings) {
  if (settings.OptimizeMesh == kOptimizeAuto) {
    std::array<std::optional<UploadCost>, kOptimizeLightest + 1> costs;
    // kOptimizeAuto must lie outside this range, or the nested call would recurse without end.
    for (int mode = 0; mode <= kOptimizeLightest; ++mode) {
      Settings m = settings;
      m.OptimizeMesh = mode;
      try {
        costs[size_t(mode)] = EstimateUploadCost(cs, stitch, m);
      } catch (const NothingToExport&) {
        // that mode is refused; another may do
      }
    }
    const int best = ChooseOptimizeMode(costs);
    if (best < 0)
      throw NothingToExport(ExportErrorCode::NoOptimizeModeFits,
                            "no \"Optimize Mesh\" mode gives levels the uploader accepts");
    // Holds a value, since ChooseOptimizeMode skips refused modes.
    return *costs[size_t(best)];
  }
  ExportMesh levels[4];
  const int count = BuildExportLevels(cs, stitch, settings, "", levels);
  return WeighLevelsAsync(levels, count, settings.ExportScale, true).get();
}

}  // namespace tornex
