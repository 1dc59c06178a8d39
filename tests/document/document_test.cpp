// The document replays edits exactly as the editors make them, keeps its
// undo ring across new sculpts, knows when it holds unsaved work, and reads
// back what it writes in every format.
#include "document/document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "base/atomic_file.h"
#include "base/io_error.h"
#include "editors/bend.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "model/grid_obj.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

// The same grid, bit for bit, within the aspect ratio's size.
bool SameGrid(const TSPCtrlState& a, const TSPCtrlState& b) {
  // The ratio comes first because one GridSize then serves both grids. Beyond the points this
  // compares the drag base DP and the selection, so two sculpts of equal shape but different
  // selection are not the same here.
  if (a.AR != b.AR || a.Count != b.Count) return false;
  const GridSize g = GridOf(a);
  for (int i = 0; i < g.GridW; ++i)
    for (int j = 0; j < g.GridH; ++j)
      if (std::memcmp(&a.CP[i][j], &b.CP[i][j], sizeof(TVector3f)) != 0 ||
          std::memcmp(&a.DP[i][j], &b.DP[i][j], sizeof(TVector3f)) != 0 || a.SP[i][j] != b.SP[i][j])
        return false;
  return true;
}

// The PNG map made without a Document, to hold against saveBytes. It carries the stitching, which
// SameGrid cannot see.
std::string MapBytes(const TSPCtrlState& s, const Stitching& st) {
  SculptSaveOptions o;
  o.Stitch = st;
  return SculptFileBytes(s, SculptFormat::Png, o);
}

// A script of the window's gestures and commands on every tab, replayed as
// values, against the same editor calls made by hand on a state of its own.
TEST(Document, ReplayedEditsGiveTheEditorsOwnSculpt) {
  // The other three views are copies of this one, so they share zoom 2, pointer size 3 and grid 4;
  // those numbers come back as arguments in the calls made by hand below.
  EditorView lathe{.tab = Tab::Lathe, .Zoom = 2, .PointerSize = 3, .LodStep = 1, .Grid = 4};
  EditorView extrusion = lathe;
  extrusion.tab = Tab::Extrusion;
  extrusion.Symmetry = kSymmetryMirror;
  EditorView bend = lathe;
  bend.tab = Tab::Bend;
  bend.LodStep = 2;
  EditorView bitmap = lathe;
  bitmap.tab = Tab::Bitmap;

  auto direct = NewSculptState();
  InitSculpt(*direct, 0);
  CopyCPToDP(*direct);
  // Taken from the hand-made state before anything moves. The script's first press lands on the
  // point of row 10 only if a new Document starts with the same sculpt.
  const ViewPoint handle = LatheViewPoint(*direct, 10, lathe.Zoom);
  const StitchType torus = StitchType::Torus;

  // Order matters: each operation works on the grid and selection left by the one before. The
  // sixth sets the torus stitching, which is why the calls by hand pass Sphere up to there and
  // torus afterwards.
  const std::vector<Operation> script = {
      ops::Press{lathe, PointerButton::Left, handle.X, handle.Y, false},
      ops::Move{handle.X + 21, handle.Y - 9},
      ops::Release{handle.X + 21, handle.Y - 9, false},
      ops::Rotate{Tab::Lathe, 30},
      ops::Twist{Tab::Lathe, 60},  // one row selected: no twist, but a step
      ops::Stitch{{torus, true, false}},
      ops::SelectAll{extrusion},
      ops::Step{extrusion, -4, 8},
      ops::Polygon{Tab::Extrusion, 5, false},
      ops::Press{bend, PointerButton::Left, 0, 0, false},
      ops::Move{400, 300},
      ops::Release{400, 300, true},
      ops::Rotate{Tab::Bend, -30},
      ops::Press{bitmap, PointerButton::Right, 30, 30, false},
      ops::Move{120, 90},
      ops::Release{120, 90, false},
      ops::Nudge{5, -3, 2, false},
      ops::Nudge{1, 1, 1, true},
      ops::Align{Tab::Extrusion, true},
      ops::Twist{Tab::Extrusion, -60},
  };
  Document doc;
  for (const Operation& op : script) doc.apply(op);

  TSPCtrlState& s = *direct;
  // Must hit, or the drag that follows would have no point to move and the comparison would prove
  // little.
  ASSERT_TRUE(LathePick(s, handle.X, handle.Y, false, 2, 3, 1, StitchType::Sphere));
  // The first 10 is the horizontal offset, not the row. The pointer goes up by 9 pixels, to a
  // smaller Y, while the drag gets a positive 4: the two run in opposite directions.
  LatheDrag(s, 10, 4, 4, 1, StitchType::Sphere);  // 21 / 2 = 10.5 and 9 / 2 = 4.5, both to even
  CopyCPToDP(s);
  LatheRotate(s, 30, StitchType::Sphere);
  CopyCPToDP(s);
  CopyCPToDP(s);  // the twist needs two rows
  SyncSeams(s, torus);
  CopyCPToDP(s);
  ExtrusionSelectAll(s, 1, torus);
  CopyCPToDP(s);
  CopyCPToDP(s);
  ExtrusionDrag(s, -4, 8, 4, kSymmetryMirror, torus);
  CopyCPToDP(s);
  ExtrusionPolygon(s, 5, false, torus);
  CopyCPToDP(s);
  const BendColumns cols = ResetBendColumns(GridOf(s));
  // The press in the corner hits no point, so the gesture turns into a range selection from there
  // to (400, 300), with the shift flag taken from the release.
  EXPECT_FALSE(BendPick(s, cols, 0, 0, false, 2, 3, 2, torus));
  BendRangeSelect(s, cols, 0, 0, 400, 300, true, 2, 2, torus);
  BendRotate(s, cols, -30, torus);
  CopyCPToDP(s);
  RangeSelect(s, 30, 30, 120, 90, false, torus);
  // Both nudges act on the same selection; the script's first leaves its step open and the second
  // closes it.
  NudgeSelected(s, 5, -3, 2);
  NudgeSelected(s, 1, 1, 1);
  ExtrusionAlign(s, true, torus);
  CopyCPToDP(s);
  // The twisted range starts CapRows rows from the first row and ends equally far from the last.
  const GridSize g = GridOf(s);
  TwistRows(s, g.CapRows, g.GridH - g.CapRows - 1, -60, torus);
  CopyCPToDP(s);

  EXPECT_TRUE(SameGrid(doc.state(), s));
  EXPECT_EQ(doc.saveBytes(SculptFormat::Png, {}), MapBytes(s, {torus, true, false}));
  // Guards against an empty selection at the end, with which the last edits could agree by doing
  // nothing.
  EXPECT_GT(doc.state().Count, 0);
}

// Which gestures end in an undo step: every completed one, even when it
// changed nothing; the pop-up menu's press none.
TEST(Document, GesturesEndInOneUndoStepEach) {
  // What press must return for a button on a tab, and whether undo must be possible once the
  // button is released.
  struct Case {
    const char* what;
    Tab tab;
    PointerButton button;
    Gesture began;
    bool step;
  };
  const Case cases[] = {
      {"lathe, left on nothing", Tab::Lathe, PointerButton::Left, Gesture::RangeSelect, true},
      {"lathe, right", Tab::Lathe, PointerButton::Right, Gesture::ContextMenu, false},
      {"bend, middle", Tab::Bend, PointerButton::Middle, Gesture::ContextMenu, false},
      {"bitmap, left", Tab::Bitmap, PointerButton::Left, Gesture::ClickSelect, true},
      {"bitmap, right", Tab::Bitmap, PointerButton::Right, Gesture::RangeSelect, true},
  };
  for (const Case& c : cases) {
    // A new document for each case, so that canUndo speaks of this gesture alone.
    Document doc;
    EXPECT_EQ(doc.press({EditorView{.tab = c.tab}, c.button, 2, 2, false}), c.began) << c.what;
    // Sent after a context menu press too: the stray move and release must leave neither a gesture
    // nor a step.
    doc.move({5, 5});
    doc.release({5, 5, false});
    EXPECT_EQ(doc.gesture(), Gesture::None) << c.what;
    EXPECT_EQ(doc.canUndo(), c.step) << c.what;
  }
}

// Three steps are taken: ball, stitching, new sculpt. Two undos lead back to the ball and two
// redos to the new sculpt; a third redo finds nothing left.
TEST(Document, UndoAndRedoCrossANewAspectRatio) {
  Document doc;
  doc.apply(ops::Ball{1});
  // A copy, because state() shows the live sculpt, which the next operations change.
  std::unique_ptr<TSPCtrlState> cap = NewSculptState();
  *cap = doc.state();
  doc.apply(ops::Stitch{{StitchType::Plane, false, true}});
  EXPECT_EQ(doc.newSculpt({.AR = 6, .Preset = ShapePreset::Polygon, .Corners = 3}), Change::Replaced);
  // The new grid has another size than the one before, so undo has to bring back the dimensions as
  // well as the points.
  EXPECT_EQ(GridOf(doc.state()).GridW, 5);
  EXPECT_EQ(doc.stitching(), Stitching{});

  ASSERT_EQ(doc.undo(), Change::Restored);
  EXPECT_EQ(doc.state().AR, 0);
  EXPECT_EQ(doc.stitching(), (Stitching{StitchType::Plane, false, true}));
  ASSERT_EQ(doc.undo(), Change::Restored);
  EXPECT_TRUE(SameGrid(doc.state(), *cap));
  EXPECT_EQ(doc.stitching(), Stitching{});
  ASSERT_EQ(doc.redo(), Change::Restored);
  ASSERT_EQ(doc.redo(), Change::Restored);
  EXPECT_EQ(doc.state().AR, 6);
  EXPECT_EQ(doc.redo(), Change::None);
}

// Takes 300 steps, more than the history holds, so the oldest ones must drop out while the newest
// 255 can still be undone.
TEST(Document, TheHistoryReachesBack255Steps) {
  Document doc;
  // Change k leaves k thousandths in one coordinate.
  for (int k = 1; k <= 300; ++k) {
    // Writes into the live state and takes the step by hand with finish, without going through an
    // operation.
    doc.state().CP[5][5].Z = 0.001f * float(k);
    doc.finish(Change::Edit);
  }
  int steps = 0;
  while (doc.undo() == Change::Restored) ++steps;
  EXPECT_EQ(steps, 255);
  // 300 changes less 255 undone leave change 45, so the coordinate is 0.045. The expression is the
  // same as in the loop, which makes exact equality fair.
  EXPECT_EQ(doc.state().CP[5][5].Z, 0.001f * float(300 - 255));
  // A new step cuts the redo chain.
  doc.redo();
  // One of the 255 undone steps was just redone, so 254 could still be redone if this nudge did
  // not cut them off.
  doc.apply(ops::Nudge{0, 0, 1, true});
  EXPECT_FALSE(doc.canRedo());
}

TEST(Document, TheUnsavedMarkFollowsTheSculptNotTheSelection) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "document_mark";
  std::filesystem::create_directories(dir);
  Document doc;
  EXPECT_FALSE(doc.isModified());
  doc.apply(ops::Bevel{});
  EXPECT_TRUE(doc.isModified());
  // The name is given without an extension; saveFile adds the format's own, returns the full name
  // and makes it the document's file name.
  const std::string saved = doc.saveFile((dir / "vase").string(), SculptFormat::Tga, {});
  EXPECT_EQ(saved, (dir / "vase.tga").string());
  EXPECT_EQ(doc.fileName(), saved);
  EXPECT_EQ(doc.saveFormat(), SculptFormat::Tga);
  EXPECT_FALSE(doc.isModified());

  doc.apply(ops::SelectAll{EditorView{.tab = Tab::Lathe}});
  EXPECT_FALSE(doc.isModified());  // a selection is no unsaved work
  // Stitching does count as unsaved work, and undoing it clears the mark again although the
  // selection made after the save remains.
  doc.apply(ops::Stitch{{StitchType::Cylinder, false, false}});
  EXPECT_TRUE(doc.isModified());
  doc.undo();
  EXPECT_FALSE(doc.isModified());
  // Bitmap buttons change the grid before their step is taken.
  doc.apply(ops::Nudge{3, 0, 0, false});
  EXPECT_TRUE(doc.isModified());

  // A file that cannot be used changes nothing, the mark included.
  const SculptLoadResult r = doc.openFile((dir / "missing.png").string());
  EXPECT_FALSE(r.Read());
  EXPECT_TRUE(doc.isModified());
  EXPECT_EQ(doc.fileName(), saved);
  // Opening drops the pending nudge and clears the mark, since the sculpt now equals its file.
  ASSERT_TRUE(doc.openFile(saved).Read());
  EXPECT_FALSE(doc.isModified());
  EXPECT_TRUE(doc.canUndo());  // the open is a step of its own
  // A new sculpt belongs to no file, so it loses the old name, and it starts unmarked.
  doc.newSculpt({});
  EXPECT_EQ(doc.fileName(), "");
  EXPECT_FALSE(doc.isModified());
  std::filesystem::remove_all(dir);
}

// Each format Save writes is read back to the same bytes, and a file saved by
// name holds what saveBytes gives.
TEST(Document, EveryFormatReadsBackWhatItWrote) {
  struct Case {
    SculptFormat format;
    const char* name;
    ops::New shape;
    Stitching stitch;
  };
  // The three text cases share the name s.txt, so the reader must tell their formats apart by
  // content. They keep the default stitching, which is not compared for text files.
  const Case cases[] = {
      {SculptFormat::Tga, "s.tga", {.AR = 1, .Preset = ShapePreset::Cone}, {StitchType::Torus, true, false}},
      {SculptFormat::Png, "s.png", {.AR = 4, .Preset = ShapePreset::Bevel}, {StitchType::Plane, false, true}},
      {SculptFormat::GridObj, "s.obj", {.AR = 2, .Preset = ShapePreset::Polygon}, {StitchType::Cylinder}},
      {SculptFormat::TornexText, "s.txt", {.AR = 0, .Preset = ShapePreset::Ball}, {}},
      {SculptFormat::PressolinText, "s.txt", {.AR = 0, .Preset = ShapePreset::Polygon, .Corners = 6}, {}},
      {SculptFormat::KurvText, "s.txt", {.AR = 0, .Preset = ShapePreset::Cylinder}, {}},
  };
  const Settings settings;
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "document_formats";
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    const std::string what = c.name + std::string(" ") + std::string(FormatRow(c.format).caption);
    Document doc;
    doc.newSculpt(c.shape);
    doc.changeStitching(c.stitch);
    const std::string bytes = doc.saveBytes(c.format, settings);
    ASSERT_FALSE(bytes.empty()) << what;

    Document back;
    // Text files are opened into a sculpt of the right aspect ratio. The others get a default
    // document and must bring their own ratio: the grid OBJ goes from 0 to 2.
    if (FormatRow(c.format).kind == SculptFileKind::Text) back.newSculpt({.AR = c.shape.AR});
    const SculptLoadResult r = back.open(c.name, bytes);
    ASSERT_TRUE(r.Read()) << what << ": " << r.Reason;
    EXPECT_EQ(r.SaveType, c.format) << what;
    // Compares a second save rather than the grids, since a format may round the points on the
    // first one.
    EXPECT_EQ(back.saveBytes(c.format, settings), bytes) << what;
    EXPECT_EQ(back.fileName(), c.name) << what;
    if (FormatRow(c.format).kind != SculptFileKind::Text) {
      EXPECT_EQ(back.stitching(), c.stitch) << what;
    }

    const std::string written = doc.saveFile((dir / "f").string(), c.format, settings);
    Document fromFile;
    if (FormatRow(c.format).kind == SculptFileKind::Text) fromFile.newSculpt({.AR = c.shape.AR});
    ASSERT_TRUE(fromFile.openFile(written).Read()) << what;
    // Reading from disk and reading from memory must lead to the same sculpt, selection included.
    EXPECT_TRUE(SameGrid(fromFile.state(), back.state())) << what;
  }
  std::filesystem::remove_all(dir);
}

// An export in memory holds the files an export to disk writes, byte for byte.
TEST(Document, AnExportAsBytesIsTheExportWritten) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "document_export";
  std::filesystem::create_directories(dir);
  Document doc;
  doc.newSculpt({.AR = 0, .Preset = ShapePreset::Cone});
  doc.changeStitching({StitchType::Cylinder, true, false});
  // Runs once without and once with glTF; the detail levels are saved both times.
  for (const bool gltf : {false, true}) {
    SculptExportOptions o;
    o.settings.SaveLOD = true;
    o.settings.SaveGLTF = gltf;
    const std::string name = (dir / "cone.dae").string();
    const SculptExportResult written = doc.exportTo(name, o);
    const std::vector<ExportedFile> files = doc.exportBytes(name, o.settings);
    // Stops here if the counts differ, because the loop indexes both lists. The order of the files
    // must agree too.
    ASSERT_EQ(files.size(), written.Files.size());
    ASSERT_GE(files.size(), 4u);
    for (size_t k = 0; k < files.size(); ++k) {
      EXPECT_EQ(files[k].name, written.Files[k]);
      // The names carry the full path, so each can be read back from where exportTo put it.
      EXPECT_EQ(files[k].bytes, ReadWholeFile(files[k].name)) << files[k].name;
    }
  }
  EXPECT_EQ(doc.fileName(), "");  // an export is no save
  std::filesystem::remove_all(dir);
}

// Bytes are held to the reader's limit as a file is, and a name no reader
// takes is refused; neither changes the sculpt.
TEST(Document, RefusedBytesChangeNothing) {
  Document doc;
  doc.apply(ops::Ball{0});
  std::unique_ptr<TSPCtrlState> before = NewSculptState();
  *before = doc.state();
  // One byte over the limit. Blanks are no grid either, so the code shows that the size is what
  // gets reported.
  const SculptLoadResult big = doc.open("big.obj", std::string(kMaxGridObjBytes + 1, ' '));
  EXPECT_EQ(big.Code, IoErrorCode::TooLarge);
  const SculptLoadResult unknown = doc.open("x.dae", "<COLLADA/>");
  EXPECT_EQ(unknown.Code, SculptFileErrorCode::UnknownFileType);
  // Here the name is accepted and the content fails. The outcome is FellBack, yet the document
  // keeps its own sculpt instead of taking a fallback shape.
  const SculptLoadResult broken = doc.open("x.png", "not a png");
  EXPECT_EQ(broken.Outcome, LoadOutcome::FellBack);
  EXPECT_TRUE(SameGrid(doc.state(), *before));
  EXPECT_TRUE(doc.isModified());
  // Collada cannot be had from saveBytes, which throws rather than returning empty bytes.
  EXPECT_THROW(doc.saveBytes(SculptFormat::Collada, {}), IoError);
}

// Selects one point with a click on the bitmap tab, then copies and pastes levels. Copying reports
// no change, since it leaves the sculpt alone; pasting changes the point.
TEST(Document, CopiedLevelsPasteOntoTheSelection) {
  Document doc;
  EXPECT_EQ(doc.apply(ops::PasteLevels{}), Change::None);  // nothing copied yet
  doc.press(
      {EditorView{.tab = Tab::Bitmap}, PointerButton::Left, PointCellX(3) + 2, PointCellY(4) + 2, false});
  doc.release({PointCellX(3) + 2, PointCellY(4) + 2, false});
  ASSERT_EQ(doc.state().Count, 1);
  EXPECT_EQ(doc.apply(ops::CopyLevels{{10, 200, 30}}), Change::None);
  EXPECT_EQ(doc.apply(ops::PasteLevels{}), Change::Pending);
  const GridSize g = GridOf(doc.state());
  // The view's columns are numbered differently from the grid's, so column 3 is translated before
  // the point is read.
  EXPECT_EQ(PointLevels(doc.state(), GridColumnOfViewColumn(3, g), 4), (Levels{10, 200, 30}));
}

}  // namespace
}  // namespace tornex
