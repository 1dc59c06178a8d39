#pragma once
// The sculpt document every front end drives: the sculpt state, its
// stitching, the undo history, the file it came from and whether it changed
// since, and every change a user makes to it as one call. The window (through
// a thin Qt adapter) and the page call the same operations, so the same
// operations give the same sculpt byte for byte; each is also a plain value
// (operations.h) that apply() replays.
//
// What every change leaves behind is the document's own: the grid clamped and
// its seams joined by the editors, then, as the change's kind says, DP := CP
// and one undo snapshot. What a front end shows (the view, the preview mesh,
// the title) it redraws from the Change each call returns.

#include <memory>
#include <optional>
#include <string>

#include "document/operations.h"
#include "document/tab.h"
#include "editors/lathe.h"
#include "files/export_sculpt.h"
#include "files/file_formats.h"
#include "files/sculpt_files.h"
#include "model/point_grid.h"
#include "model/preview_mesh.h"
#include "model/settings.h"
#include "model/stitching.h"
#include "model/undo.h"
#include "tornex/plugin.h"

namespace tornex {

// What a call changed, so a front end knows what to show again.
enum class Change {
  None,       // nothing (a refused step, a copy, Same Width off the bend tab)
  Drawing,    // only what the view draws: a pick's selection, points under a drag, a rubber band
  Selection,  // the selection, as one undo step
  Edit,       // the grid, as one undo step; DP := CP
  Pending,    // the grid moved by the Bitmap buttons or a paste: it joins the next undo step
  PointStep,  // a Bitmap key step: the grid, as one undo step; DP stays the drag reference
  Replaced,   // a new or opened sculpt, as one undo step; the file, its mark and the stitching are new
  Restored,   // Undo or Redo: the aspect ratio and the stitching may have changed too
  Stitching,  // the stitching and the grid's joins, as one undo step
};

// The 2-D gesture in progress. A press decides which one starts.
enum class Gesture {
  None,
  MovePoints,   // a picked point follows the pointer (profile tabs)
  RangeSelect,  // a rubber band selects on release
  ClickSelect,  // the Bitmap tab selects the cell under the release point
  ContextMenu,  // not a gesture: the press asks for the pop-up menu
};

class Document {
 public:
  // The initial 32x32 cylinder, a sphere, with a history of itself alone, saved as no file.
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const TSPCtrlState& state() const { return *state_; }
  const Stitching& stitching() const { return stitching_; }
  const UndoHistory& history() const { return *history_; }
  bool canUndo() const;
  bool canRedo() const;

  // The file the sculpt was last opened from or saved to ("" for none), and
  // the format that writes it back (none where Save cannot write what was read).
  const std::string& fileName() const { return fileName_; }
  std::optional<SculptFormat> saveFormat() const { return saveFormat_; }
  // The sculpt (aspect ratio, stitching, grid) differs from the one saved; the selection is no unsaved work.
  bool isModified() const;

  // Replays one operation; the named calls below do the same.
  Change apply(const Operation& op);

  // File - New.
  Change newSculpt(const ops::New& n);
  // Reads a sculpt from bytes under a name, or from the file of that name. Only
  // a file that was read replaces the sculpt (one undo step, its name and
  // format remembered, saved); one that fell back or was refused changes nothing.
  SculptLoadResult open(const std::string& name, const std::string& bytes, const SculptLoadOptions& o = {});
  SculptLoadResult openFile(const std::string& fileName, const SculptLoadOptions& o = {});
  // The bytes a save of the format writes (a sculpt map, a grid OBJ, an
  // editor text), with the settings' map size and transparency.
  std::string saveBytes(SculptFormat format, const Settings& settings) const;
  // Saves under the name Save gives it and marks the sculpt saved as that
  // file; returns the name written. Throws IoError naming the file.
  std::string saveFile(const std::string& fileName, SculptFormat format, const Settings& settings);
  // The export of the sculpt as stitched (options.Stitch is the document's);
  // an export is no save: the file and the mark stay.
  SculptExportResult exportTo(const std::string& fileName, SculptExportOptions options) const;
  // The same export's files as bytes, named after fileName, written nowhere
  // (the texture as the documents name or embed it). Throws NothingToExport.
  std::vector<ExportedFile> exportBytes(const std::string& fileName, const Settings& settings,
                                        const ExportTexture& texture = {},
                                        const ExportStamp& stamp = {}) const;
  // The 3-D preview's mesh at a level-of-detail step.
  void buildPreview(int lodStep, PreviewMesh& mesh) const;

  // The 2-D gestures (view pixels). press says which gesture began.
  Gesture press(const ops::Press& p);
  Change move(const ops::Move& m);
  Change release(const ops::Release& r);
  Gesture gesture() const { return gesture_; }
  ViewPoint gestureStart() const { return start_; }
  ViewPoint gestureCorner() const { return corner_; }
  Change step(const ops::Step& s);

  Change undo();
  Change redo();
  Change changeStitching(const Stitching& st);
  // Edit - Copy keeps these levels; Paste gives them to the selected points.
  const LevelClip& clip() const { return clip_; }

  // For changes made outside the operations (a plug-in, tests): the state to
  // change, then finish() with the change's kind closes it as any call does.
  TSPCtrlState& state() { return *state_; }
  Change finish(Change change);
  // The history holds the current state alone.
  void resetHistory();
  // One undo snapshot of the state as it is.
  void pushSnapshot();
  // The stitching without an undo step of its own.
  void setStitching(const Stitching& st) { stitching_ = st; }
  // The state now shown is what fileName holds ("": no file), written back as format.
  void markClean(const std::string& fileName, std::optional<SculptFormat> format = std::nullopt);

 private:
  Change run(const ops::New& o) { return newSculpt(o); }
  Change run(const ops::Open& o);
  Change run(const ops::Press& o);
  Change run(const ops::Move& o) { return move(o); }
  Change run(const ops::Release& o) { return release(o); }
  Change run(const ops::Step& o) { return step(o); }
  Change run(const ops::SelectAll& o);
  Change run(const ops::Rotate& o);
  Change run(const ops::Align& o);
  Change run(const ops::EqualIntervals& o);
  Change run(const ops::Twist& o);
  Change run(const ops::Flip& o);
  Change run(const ops::Optimize& o);
  Change run(const ops::SameWidth& o);
  Change run(const ops::Polygon& o);
  Change run(const ops::Bevel& o);
  Change run(const ops::Ball& o);
  Change run(const ops::Cushion& o);
  Change run(const ops::Stitch& o) { return changeStitching(o.To); }
  Change run(const ops::Nudge& o);
  Change run(const ops::SetLevels& o);
  Change run(const ops::CopyLevels& o);
  Change run(const ops::PasteLevels& o);
  Change run(const ops::Undo&) { return undo(); }
  Change run(const ops::Redo&) { return redo(); }
  SculptLoadResult take(const TSPCtrlState& loaded, const SculptLoadResult& r, const std::string& name);
  // Moves the picked points by whole levels from DP, dy upwards, as the view's editor does.
  void drag(const EditorView& view, int dx, int dy);
  StitchType type() const { return stitching_.Type; }

  std::unique_ptr<TSPCtrlState> state_;
  std::unique_ptr<UndoHistory> history_;
  Stitching stitching_;
  std::string fileName_;
  std::optional<SculptFormat> saveFormat_;
  // What the file holds, kept apart from the ring, which may reuse its slot.
  std::unique_ptr<UndoSnapshot> clean_;
  LevelClip clip_;
  Gesture gesture_ = Gesture::None;
  EditorView gestureView_;
  ViewPoint start_, corner_;
};

}  // namespace tornex
