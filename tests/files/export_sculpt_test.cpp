#include "files/export_sculpt.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "../imaging/test_pictures.h"
#include "base/atomic_file.h"
#include "base/io_error.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "error_codes.h"
#include "model/sculpt.h"
#include "sculpt_fixture.h"

namespace tornex {
namespace {

using testing::Cylinder;
using testing::RefusalCode;

namespace fs = std::filesystem;

using testing::TempDir;

// The files in the folder.
long CountIn(const TempDir& dir) {
  return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
}

const ExportStamp kStamp{"Ann", "2024-05-06T07:08:09"};

SculptExportOptions Options(const Settings& settings = {}, const std::string& texture = "") {
  SculptExportOptions o;
  o.settings = settings;
  o.TextureFile = texture;
  o.Stamp = kStamp;
  return o;
}

std::vector<std::string> Names(const std::vector<ExportedFile>& files) {
  std::vector<std::string> n;
  for (const auto& f : files) n.push_back(f.name);
  return n;
}

// The export writes exactly the files the driver makes, in their order, with
// or without waiting for the disk; a file that cannot be written leaves no
// file of the set.
TEST(ExportSculptTest, WritesTheDriversFilesAsOneSet) {
  auto s = Cylinder();
  for (const bool sync : {true, false}) {
    TempDir dir;
    const std::string path = dir / "vase.dae";
    const auto made =
        ColladaExportFiles(*s, Stitching{}, Settings{}, path, ExportTexture{dir / "skin.png", {}}, kStamp);
    SculptExportOptions o = Options({}, dir / "skin.png");
    o.Sync = sync;
    const SculptExportResult r = ExportSculpt(*s, path, o);
    EXPECT_TRUE(r.Written);
    EXPECT_EQ(r.Files, Names(made));
    EXPECT_FALSE(r.Cost);  // not asked to weigh
    for (const auto& f : made) EXPECT_EQ(ReadWholeFile(f.name), f.bytes) << f.name;
    EXPECT_FALSE(fs::exists(dir / "vase.dae"));
  }

  // A folder standing where the medium level goes: no document is written.
  TempDir dir;
  fs::create_directory(dir / "vase-medium.dae");
  EXPECT_EQ(RefusalCode<IoError>([&] { ExportSculpt(*s, dir / "vase.dae", Options()); }),
            IoErrorCode::IsFolder);
  EXPECT_EQ(CountIn(dir), 1);
}

// A file-size limit between the low and the medium document's sizes fails the
// medium one as a full disk would: the old set stays whole, no temporary stays.
TEST(ExportSculptTest, FullDiskLeavesTheOldSetWhole) {
  TempDir dir;
  auto old = Cylinder();
  ExportSculpt(*old, dir / "vase.dae", Options());
  auto s = Cylinder();
  LatheBallShape(*s, 0, StitchType::Sphere);
  const auto texts =
      ColladaExportFiles(*s, Stitching{}, Settings{}, dir / "vase.dae", ExportTexture{}, kStamp);
  ASSERT_LT(texts[1].bytes.size(), texts[2].bytes.size());
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = texts[1].bytes.size() + 1;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string failed;
  std::error_code code;
  try {
    ExportSculpt(*s, dir / "vase.dae", Options());
  } catch (const IoError& e) {
    failed = e.fileName();
    code = e.code();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(code, IoErrorCode::CannotWrite);
  EXPECT_EQ(failed, dir / "vase-medium.dae");
  const auto oldTexts =
      ColladaExportFiles(*old, Stitching{}, Settings{}, dir / "vase.dae", ExportTexture{}, kStamp);
  for (const auto& f : oldTexts) EXPECT_EQ(ReadWholeFile(f.name), f.bytes) << f.name;
  EXPECT_EQ(CountIn(dir), 5);
}

// Every refusal, in either format, comes before the first file is written.
TEST(ExportSculptTest, RefusalsWriteNothing) {
  auto s = Cylinder();
  auto point = Cylinder();
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) point->CP[i][j] = {0.25f, -0.5f, 0.125f};
  for (const bool gltf : {false, true}) {
    Settings st;
    st.SaveGLTF = gltf;
    const std::string ext = gltf ? ".glb" : ".dae";
    TempDir dir;
    // Every triangle collapses: refused, naming the sculpt.
    try {
      ExportSculpt(*point, dir / "vase.dae", Options(st));
      ADD_FAILURE() << "an export without a triangle must be refused";
    } catch (const NothingToExport& e) {
      EXPECT_EQ(e.code(), ExportErrorCode::PointsCoincide);
      EXPECT_NE(std::string(e.what()).find("\"vase\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(CountIn(dir), 0) << ext;
    // A texture that cannot be read: a .glb carries it, a document only names it.
    if (gltf) {
      EXPECT_EQ(
          RefusalCode<IoError>([&] { ExportSculpt(*s, dir / "vase.dae", Options(st, dir / "missing.png")); }),
          IoErrorCode::NoSuchFile);
      EXPECT_EQ(CountIn(dir), 0);
    }
    fs::create_directory(dir / ("vase-medium" + ext));
    EXPECT_EQ(RefusalCode<IoError>([&] { ExportSculpt(*s, dir / "vase.dae", Options(st)); }),
              IoErrorCode::IsFolder)
        << ext;
    EXPECT_EQ(CountIn(dir), 1) << ext;
  }
}

// Without Write, or when MayWrite says no, nothing is written, but the names
// (and, when asked, the weight) are those of the export that would be.
TEST(ExportSculptTest, NamesAndWeightWithoutWriting) {
  TempDir dir;
  auto s = Cylinder();
  std::future<UploadCost> weighing;
  const auto made =
      ColladaExportFiles(*s, Stitching{}, Settings{}, dir / "vase.dae", ExportTexture{}, kStamp, &weighing);
  const UploadCost cost = weighing.get();

  SculptExportOptions dry = Options();
  dry.Write = false;
  dry.Weigh = true;
  SculptExportResult r = ExportSculpt(*s, dir / "vase.dae", dry);
  EXPECT_FALSE(r.Written);
  EXPECT_EQ(r.Files, Names(made));
  ASSERT_TRUE(r.Cost);
  EXPECT_EQ(r.Cost->weight.download, cost.weight.download);
  EXPECT_EQ(CountIn(dir), 0);

  std::vector<std::string> asked;
  SculptExportOptions declined = Options();
  declined.MayWrite = [&](const std::vector<std::string>& names) {
    asked = names;
    return false;
  };
  r = ExportSculpt(*s, dir / "vase.dae", declined);
  EXPECT_FALSE(r.Written);
  EXPECT_EQ(asked, Names(made));
  EXPECT_EQ(CountIn(dir), 0);

  SculptExportOptions agreed = Options();
  agreed.Weigh = true;
  agreed.MayWrite = [](const std::vector<std::string>&) { return true; };
  r = ExportSculpt(*s, dir / "vase.dae", agreed);
  EXPECT_TRUE(r.Written);
  EXPECT_EQ(CountIn(dir), long(made.size()));
  ASSERT_TRUE(r.Cost);
  EXPECT_EQ(r.Cost->weight.download, cost.weight.download);
  ASSERT_EQ(r.Cost->levels.size(), cost.levels.size());
  for (size_t k = 0; k < cost.levels.size(); ++k) EXPECT_EQ(r.Cost->levels[k].bytes, cost.levels[k].bytes);
}

// "Optimize Mesh" auto writes the set of the mode with the lowest download
// weight (Lightest among them).
TEST(ExportSculptTest, AutoOptimizeWritesTheLightestMode) {
  auto prism = Cylinder();
  CopyCPToDP(*prism);
  ExtrusionPolygon(*prism, 3, true, StitchType::Sphere);
  auto flat = Cylinder(4);
  for (const TSPCtrlState* s : {prism.get(), flat.get()}) {
    int best = -1;
    double lowest = 0;
    std::vector<ExportedFile> bestFiles;
    for (const int mode : {0, 1, 2, kOptimizeLightest}) {
      Settings st;
      st.OptimizeMesh = mode;
      std::future<UploadCost> weighing;
      auto files = ColladaExportFiles(*s, Stitching{}, st, "/m/p.dae", ExportTexture{}, kStamp, &weighing);
      const UploadCost cost = weighing.get();
      if (PassesUploaderChecks(cost) && (best < 0 || cost.weight.download < lowest)) {
        best = mode;
        lowest = cost.weight.download;
        bestFiles = std::move(files);
      }
    }
    ASSERT_GE(best, 0);
    TempDir dir;
    Settings st;
    st.OptimizeMesh = kOptimizeAuto;
    SculptExportOptions o = Options(st);
    const SculptExportResult r = ExportSculpt(*s, dir / "p.dae", o);
    EXPECT_EQ(r.Optimize, best);
    ASSERT_TRUE(r.Cost);
    EXPECT_EQ(r.Cost->weight.download, lowest);
    ASSERT_EQ(r.Files.size(), bestFiles.size());
    for (size_t k = 0; k < bestFiles.size(); ++k)
      EXPECT_TRUE(ReadWholeFile(r.Files[k]) == bestFiles[k].bytes) << r.Files[k];
  }
}

}  // namespace
}  // namespace tornex
