/*
 * Runs the tool's export command and holds the files it writes against those ColladaExportFiles
 * makes in-process from the same grid and settings. The fixture writes vase.tga and keeps the grid
 * read back from it; a test runs the tool and passes the run, its settings and its document name
 * to ExpectDriverFiles, which compares the printed names first and then the bytes without their
 * dates. Other tests cover refused options, failing inputs among good ones, sets that cannot be
 * written whole, and runs ended by a signal. Status 2 stands for a usage error and 1 for an input
 * or output that failed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <set>
#include <thread>

#include "editors/lathe.h"
#include "editors/template_text.h"
#include "export/export_driver.h"
#include "files/file_io.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"
#include "model/sculpt_map.h"
#include "run_cli.h"

namespace tornex {
namespace {

// The lines of text, without the download weight line that follows the files
// of each input (upload_cost_cli_test.cpp checks those).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.find(": download weight ") == std::string::npos) lines.push_back(l);
  return lines;
}

// The export time is the only thing that differs between two runs.
using testing::WithoutDates;

class ExportFixture : public testing::CliTest {
 protected:
  // A cone on the 64x16 grid as a sculpt map: vase.tga.
  void SetUp() override {
    CliTest::SetUp();
    vase_ = NewSculptState();
    InitSculpt(*vase_, 1);
    LatheBallShape(*vase_, 2, StitchType::Sphere);
    WriteSculptMapFile(*vase_, Settings(), Path("vase.tga"), Stitching{});
    ReadSculptMapFile(*vase_, Path("vase.tga"), false, StitchType::Sphere);  // what the tool reads back
  }

  // Each file the command printed exists and holds what the export driver
  // makes in-process with the same settings.
  void ExpectDriverFiles(const testing::CliRun& run, const TSPCtrlState& s, const Settings& settings,
                         const std::string& document, const std::string& texture = "") {
    const std::vector<ExportedFile> want =
        ColladaExportFiles(s, Stitching{}, settings, document, ReadExportTexture(texture, settings.SaveGLTF),
                           {"ORVEL PROJECT", ""});
    std::vector<std::string> names;
    for (const ExportedFile& f : want) names.push_back(f.name);
    // A mismatch ends the helper here, before it reads files that may not exist; the calling test
    // itself goes on.
    ASSERT_EQ(Lines(run.out), names);
    for (const ExportedFile& f : want) {
      const std::string got = Slurp(f.name);
      EXPECT_EQ(WithoutDates(got), WithoutDates(f.bytes)) << f.name;
      // COLLADA files open with the UTF-8 byte order mark. The glTF sets checked through this
      // helper end in .glb and skip this.
      if (f.name.ends_with(".dae")) {
        EXPECT_TRUE(got.starts_with("\xEF\xBB\xBF<?xml")) << f.name;
      }
    }
  }

  // The cone as read back from vase.tga, rounded to the map's levels: the reference for exports of
  // that file.
  std::unique_ptr<TSPCtrlState> vase_;
};

TEST_F(ExportFixture, DefaultsWriteFourLevelsAndThePhysicsBoxBesideTheInput) {
  const testing::CliRun run = Run({"export", Path("vase.tga")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  // Without -o the names come from the input: vase.tga gives the stem vase, and each file adds its
  // own suffix, so no plain vase.dae appears.
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{Path("vase-lowest.dae"), Path("vase-low.dae"), Path("vase-medium.dae"),
                                      Path("vase-high.dae"), Path("vase-phisics.dae")}));
  ExpectDriverFiles(run, *vase_, Settings(), Path("vase.dae"));
  EXPECT_FALSE(std::filesystem::exists(Path("vase.dae")));
}

// Sets just the fields that the options of the cases below reach; the others keep their defaults,
// as they must when an option is left out.
Settings Make(bool lod, bool obj, bool physics, int optimize, double scale, double hardAngle) {
  Settings s;
  s.SaveLOD = lod;
  s.SaveOBJ2 = obj;
  s.SaveCubePhisics = physics;
  s.OptimizeMesh = optimize;
  s.ExportScale = scale;
  s.HardAngle = hardAngle;
  return s;
}

TEST_F(ExportFixture, OptionsReachTheDriverAsTheDialogSetsThem) {
  // The texture is an empty file, so the export must accept it without picture data to read.
  std::ofstream(Path("skin.png")) << "";
  const struct {
    std::vector<std::string> options;
    Settings settings;
    std::string texture;
  } cases[] = {
      {{"--no-lod", "--obj", "--no-physics"}, Make(false, true, false, 0, 1, 75), ""},
      {{"--scale", "2.5", "--hard-angle", "30", "--optimize", "2", "--texture", Path("skin.png")},
       Make(true, false, true, 2, 2.5, 30),
       Path("skin.png")},
      {{"--no-lod", "--optimize", "1", "--scale", "64", "--hard-angle", "0"},
       Make(false, false, true, 1, 64, 0),
       ""},
      {{"--no-physics", "--scale", "0.5", "--hard-angle", "180"}, Make(true, false, false, 0, 0.5, 180), ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case writes under its own name, out0.dae, out1.dae and so on, so files of an earlier
    // case cannot pass for its own.
    const std::string document = Path("out" + std::to_string(n++) + ".dae");
    std::vector<std::string> call = {"export", Path("vase.tga"), "-o", document};
    call.insert(call.end(), c.options.begin(), c.options.end());
    const testing::CliRun run = Run(call);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    ExpectDriverFiles(run, *vase_, c.settings, document, c.texture);
  }
}

// An angle out of its range is a usage error, as a scale out of its range is:
// nothing is written, and the message gives the range.
TEST_F(ExportFixture, HardAngleOutOfRangeIsRefused) {
  // 181 lies just past the upper end and -0.5 just below the lower one; the ends 0 and 180
  // themselves are accepted in the cases above. The value -0.5 must also be read as a number, not
  // as an option.
  for (const char* bad : {"181", "-0.5", "1000"}) {
    const testing::CliRun run = Run({"export", Path("vase.tga"), "--hard-angle", bad});
    EXPECT_EQ(run.status, 2) << bad << run.err;
    EXPECT_NE(run.err.find("--hard-angle must be from 0 to 180 degrees, not '" + std::string(bad) + "'"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(std::filesystem::exists(Path("vase-high.dae"))) << bad;
  }
}

TEST_F(ExportFixture, SeveralInputsOfEveryKindExportInTheirOrder) {
  auto cap = NewSculptState();
  // The inputs have grids of different shape, 16x64, 8x128 and 64x16, so one exported with its
  // neighbour's grid would show.
  InitSculpt(*cap, 4);
  LatheBallShape(*cap, 1, StitchType::Sphere);
  WriteGridObjFile(*cap, Stitching{}, Path("cap.obj"));
  ReadGridObjFile(*cap, Path("cap.obj"));
  auto ball = NewSculptState();
  InitSculpt(*ball, 5);
  LatheBallShape(*ball, 0, StitchType::Sphere);
  WriteTemplateFile(TemplateFormat::Tornex, ball->CP, GridOf(*ball), Path("ball.txt"));
  InitSculpt(*ball, 5);
  ASSERT_TRUE(LoadTemplateFile(ball->CP, GridOf(*ball), Path("ball.txt")).Built());
  std::filesystem::create_directories(Path("sub"));
  // The upper-case ending must still mark a map, and the output must land beside the input in sub.
  std::filesystem::copy_file(Path("vase.tga"), Path("sub/v.TGA"));

  // --no-sync must not change names or bytes: both passes meet the same expectations, the second
  // writing over the files of the first.
  for (const char* sync : {"--no-sync", ""}) {
    // --ar stands after ball.txt, the input that needs it, and between other inputs, so the order
    // of options and inputs must not matter.
    std::vector<std::string> call = {"export", "--no-lod", Path("cap.obj"),   Path("ball.txt"),
                                     "--ar",   "8x128",    Path("sub/v.TGA"), Path("vase.tga")};
    if (*sync) call.push_back(sync);
    const testing::CliRun run = Run(call);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  Path("cap.dae"), Path("cap-phisics.dae"), Path("ball.dae"), Path("ball-phisics.dae"),
                  Path("sub/v.dae"), Path("sub/v-phisics.dae"), Path("vase.dae"), Path("vase-phisics.dae")}));
    Settings noLod;
    noLod.SaveLOD = false;
    for (const auto& [s, name] :
         {std::pair{cap.get(), "cap"}, {ball.get(), "ball"}, {vase_.get(), "sub/v"}}) {
      const auto want = ColladaExportFiles(*s, Stitching{}, noLod, Path(std::string(name) + ".dae"),
                                           ExportTexture{}, {"ORVEL PROJECT", ""});
      for (const ExportedFile& f : want)
        EXPECT_EQ(WithoutDates(Slurp(f.name)), WithoutDates(f.bytes)) << f.name;
    }
  }
}

TEST_F(ExportFixture, BadInputsFailAfterTheOthersAreWritten) {
  std::ofstream(Path("notes.txt")) << "nothing here\n";
  TVCLBitmapEx square(100, 100);
  SavePictureFile(square, Path("square.png"));
  // The good input stands between failing ones, so its file shows that a failure neither stops the
  // batch nor undoes earlier output.
  const testing::CliRun run = Run({"export", "--no-physics", "--no-lod", Path("missing.tga"),
                                   Path("vase.tga"), Path("notes.txt"), Path("square.png")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.out), std::vector<std::string>{Path("vase.dae")});
  const std::vector<std::string> errors = Lines(run.err);
  ASSERT_EQ(errors.size(), 3u) << run.err;
  EXPECT_NE(errors[0].find("missing.tga"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("notes.txt is not a template file"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("square.png"), std::string::npos) << errors[2];
  EXPECT_NE(errors[2].find("fits no sample step"), std::string::npos) << errors[2];
  EXPECT_TRUE(std::filesystem::exists(Path("vase.dae")));
  for (const char* none : {"missing.dae", "notes.dae", "square.dae"})
    EXPECT_FALSE(std::filesystem::exists(Path(none)));

  // A missing texture is different: nothing is written, even though the input itself is good.
  const testing::CliRun noTexture =
      Run({"export", Path("vase.tga"), "-o", Path("t.dae"), "--texture", Path("skin.png")});
  EXPECT_EQ(noTexture.status, 1);
  EXPECT_NE(noTexture.err.find("skin.png: no such texture file"), std::string::npos) << noTexture.err;
  EXPECT_FALSE(std::filesystem::exists(Path("t-high.dae")));
}

// Entries of the test folder whose names hold a temporary's suffix.
std::vector<std::string> Temporaries(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(e.path().string());
  return found;
}

TEST_F(ExportFixture, AFailedWriteNamesTheFileAndWritesNoneOfTheSet) {
  const testing::CliRun noFolder = Run({"export", Path("vase.tga"), "-o", Path("no/such/x.dae")});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find(Path("no/such/x-lowest.dae")), std::string::npos) << noFolder.err;
  EXPECT_TRUE(noFolder.out.empty());

  // A folder where the physics document goes: the levels are not written either.
  std::filesystem::create_directories(Path("vase-phisics.dae"));
  // The physics document comes last in the set, so the four levels ahead of it must leave neither
  // finished files nor temporaries.
  const testing::CliRun blocked = Run({"export", Path("vase.tga"), "--no-sync"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_TRUE(blocked.out.empty()) << blocked.out;
  EXPECT_NE(blocked.err.find("vase-phisics.dae"), std::string::npos) << blocked.err;
  EXPECT_FALSE(std::filesystem::exists(Path("vase-high.dae")));
  EXPECT_FALSE(std::filesystem::exists(Path("vase-lowest.dae")));
  EXPECT_TRUE(Temporaries(dir_).empty());
}

TEST_F(ExportFixture, SecondLifeNamesAreExactlyTheFiveTheUploaderLooksFor) {
  const testing::CliRun run = Run({"export", "--sl-names", Path("vase.tga")});
  EXPECT_EQ(run.status, 0) << run.err;
  Settings st;
  st.SaveSLNames = true;
  ExpectDriverFiles(run, *vase_, st, Path("vase.dae"));
  std::set<std::string> dae;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().extension() == ".dae") dae.insert(e.path().filename().string());
  EXPECT_EQ(dae, (std::set<std::string>{"vase.dae", "vase_LOD2.dae", "vase_LOD1.dae", "vase_LOD0.dae",
                                        "vase_PHYS.dae"}));
}

TEST_F(ExportFixture, ASculptWithoutTrianglesIsRefusedAndNothingIsWritten) {
  auto dot = NewSculptState();
  InitSculpt(*dot, 0);
  // A 32x32 grid has 33 points each way. With each of them at one place, every triangle has zero
  // area.
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) dot->CP[i][j] = {0.5f, 0.5f, 0.5f};
  WriteSculptMapFile(*dot, Settings(), Path("dot.tga"), Stitching{});
  const testing::CliRun run = Run({"export", Path("dot.tga"), Path("vase.tga")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("dot.tga"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing to export"), std::string::npos) << run.err;
  EXPECT_EQ(Lines(run.out).size(), 5u) << run.out;  // the other input is exported
  for (const char* none : {"dot-lowest.dae", "dot-high.dae", "dot-phisics.dae"})
    EXPECT_FALSE(std::filesystem::exists(Path(none))) << none;
}

// Ctrl-C or a kill in the middle of a durable batch: whatever was in flight,
// no temporary stays behind.
TEST_F(ExportFixture, AnInterruptedBatchLeavesNoTemporaries) {
  std::vector<std::string> args = {"tornex-cli", "export"};
  // Sixty inputs at five files each make 300 files, enough work for a signal to land in the middle
  // of it.
  for (int k = 0; k < 60; ++k) {
    std::string stem = "v";
    stem += std::to_string(k);
    const std::string name = Path(stem + ".tga");
    std::filesystem::copy_file(Path("vase.tga"), name);
    args.push_back(name);
  }
  // execv wants a null-terminated array of writable strings. The pointers refer into args, which
  // must therefore not change from here on.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int interrupted = 0;
  for (int sig : {SIGINT, SIGTERM}) {
    // Different delays let the signal land at different stages, from start-up to the writing, or
    // after the run has ended.
    for (int delayMs : {20, 60, 120, 250}) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      // The child gives up its output and becomes the tool. If execv fails, _exit ends it at once,
      // so it does not go on running the tests; its 127 then fails the exit status check below.
      if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(TORNEX_CLI, argv.data());
        ::_exit(127);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      ::kill(pid, sig);
      // A child that ended early stays a zombie until waitpid, so the kill above cannot reach a
      // different process that got its number.
      int status = 0;
      ::waitpid(pid, &status, 0);
      // Two outcomes are right: death by the very signal sent, or a full run with status 0 that
      // was quicker than the delay.
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), sig);
        ++interrupted;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
      // The message with its [0] is evaluated just when the check fails, so the list is not empty
      // then.
      EXPECT_TRUE(Temporaries(dir_).empty())
          << sig << " after " << delayMs << " ms: " << Temporaries(dir_)[0];
    }
  }
  // If every run finished first, the checks above would pass without having tested an
  // interruption.
  EXPECT_GT(interrupted, 0) << "no run was interrupted; the batch is too short for this machine";
}

}  // namespace
}  // namespace tornex

namespace tornex {
namespace {

// --format gltf and -o NAME.glb write what the driver makes with "Save glTF"
// (the same names with .glb, --sl-names and --no-lod as for COLLADA), and
// --json weighs them as the COLLADA set: the uploader builds the same asset.
TEST_F(ExportFixture, GltfByFormatOrByTheOutputNameWithTheSameWeight) {
  Settings st;
  st.SaveGLTF = true;
  const testing::CliRun byFormat = Run({"export", "--format", "gltf", Path("vase.tga"), "--no-sync"});
  EXPECT_EQ(byFormat.status, 0) << byFormat.err;
  ExpectDriverFiles(byFormat, *vase_, st, Path("vase.dae"));
  EXPECT_EQ(Lines(byFormat.out).front(), Path("vase-lowest.glb"));

  st.SaveSLNames = true;
  // No --format here: the .glb ending of the output name alone selects glTF.
  const testing::CliRun byName = Run({"export", "-o", Path("out.glb"), "--sl-names", Path("vase.tga")});
  EXPECT_EQ(byName.status, 0) << byName.err;
  ExpectDriverFiles(byName, *vase_, st, Path("out.glb"));
  EXPECT_EQ(Lines(byName.out),
            (std::vector<std::string>{Path("out_LOD0.glb"), Path("out_LOD1.glb"), Path("out_LOD2.glb"),
                                      Path("out.glb"), Path("out_PHYS.glb")}));
  const testing::CliRun one =
      Run({"export", "--no-lod", "--no-physics", "-o", Path("one.glb"), Path("vase.tga")});
  EXPECT_EQ(Lines(one.out), std::vector<std::string>{Path("one.glb")}) << one.err;

  const testing::CliRun dae = Run({"export", "--json", Path("vase.tga"), "--no-sync"});
  const testing::CliRun glb = Run({"export", "--json", "--format", "gltf", Path("vase.tga"), "--no-sync"});
  std::string daeJson = dae.out;
  // Once each .dae is renamed to .glb, the two JSON texts must be equal as a whole, weights
  // included. The loop ends because the new text holds no .dae.
  for (size_t at; (at = daeJson.find(".dae")) != std::string::npos;) daeJson.replace(at, 4, ".glb");
  EXPECT_EQ(glb.out, daeJson);

  EXPECT_EQ(Run({"export", "--format", "obj", Path("vase.tga")}).status, 2);
  // A named format and an output ending that contradict each other are a usage error; neither
  // silently wins.
  const testing::CliRun clash = Run({"export", "--format", "collada", "-o", Path("x.glb"), Path("vase.tga")});
  EXPECT_EQ(clash.status, 2);
  EXPECT_NE(clash.err.find("--format collada"), std::string::npos) << clash.err;
}

}  // namespace
}  // namespace tornex
