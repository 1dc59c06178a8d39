#pragma once
// The files of one export, made in memory: the levels of detail (or the high
// level alone), the optional OBJ/MTL copy of the high level, and the optional
// physics box, in that order. Owns its work arrays, so exports of different
// states may run on several threads at once. files/export_sculpt.h writes them.

#include <future>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "export/export_error.h"
#include "export/export_types.h"
#include "export/gltf_writer.h"
#include "export/upload_cost.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "tornex/plugin.h"

namespace tornex {

struct ExportStamp {
  std::string author;
  std::string date;  // "yyyy-mm-ddThh:nn:ss"; empty: the local time at the start of the export
};

// The picture the documents name as their texture. glTF embeds it, so an
// export with "Save glTF" needs its bytes as well (files/ reads them).
struct ExportTexture {
  std::string file;  // the name the documents give, "" for none
  GltfImage image;   // embedded in every .glb; no media type: none
};

struct ExportedFile {
  std::string name;
  std::string bytes;
};

// An export refused because a document would hold no triangle (the uploader
// rejects such a set as a whole). Its message names the sculpt; its code
// (ExportErrorCode) says why.
class NothingToExport : public std::runtime_error {
 public:
  NothingToExport(ExportErrorCode code, const std::string& what) : std::runtime_error(what), code_(code) {}
  std::error_code code() const { return code_; }

 private:
  ExportErrorCode code_;
};

// The files of an export of cs to fileName (its extension is replaced),
// in the order they are written. "Save LOD", "Save OBJ2", "Save Cube Phisics",
// "Scale", "Hard Angle", "Optimize Mesh" and "SL File Names" come from settings;
// with "Save glTF" the levels and the physics box are .glb files (the same
// meshes, names and staging; texture.image embedded in each, which must then
// be given for a named texture).
// Every level and the physics box share the high level's bounding box, and no
// level holds more vertices or triangles than the level above it (such a
// level repeats the one above). Throws NothingToExport when a level or the
// physics box has no triangle.
// With cost, *cost receives the upload cost of exactly the levels made,
// weighed on worker threads while the documents are made: get() it once the
// files are on disk, so the deflating overlaps the writing.
// With measureErrors the cost also holds each level's error in pixels.
std::vector<ExportedFile> ColladaExportFiles(const TSPCtrlState& cs, const Stitching& stitch,
                                             const Settings& settings, const std::string& fileName,
                                             const ExportTexture& texture, const ExportStamp& stamp = {},
                                             std::future<UploadCost>* cost = nullptr,
                                             bool measureErrors = false);

// The levels ColladaExportFiles writes, high first: four with "Save LOD",
// else the high level alone; returns how many. Throws NothingToExport (naming
// fileName) when a level has no triangle.
int BuildExportLevels(const TSPCtrlState& cs, const Stitching& stitch, const Settings& settings,
                      const std::string& fileName, ExportMesh (&levels)[4]);

// Weighs levels[0 .. count-1] (as BuildExportLevels gives them) on worker
// threads, one per level; the meshes are taken over. With measureErrors each
// level's error in pixels is measured as well.
std::future<UploadCost> WeighLevelsAsync(ExportMesh (&levels)[4], int count, double exportScale,
                                         bool measureErrors = false);

// The box around every control point as an export mesh: 8 vertices, 12
// triangles wound counter-clockwise from outside, smooth corner normals.
void BuildPhysicsBox(const TSPCtrlState& cs, ExportMesh& mesh);
// The same for the box from lo to hi (the export uses the high level's box).
void BuildPhysicsBox(const TDbl3D& lo, const TDbl3D& hi, ExportMesh& mesh);

}  // namespace tornex
