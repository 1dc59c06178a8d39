/*
 * Keeps one sculpt together with its stitching, undo history and a snapshot of its last clean
 * state, and turns operations into editor calls on them. apply passes an operation to the run
 * overload for its type, and commands that alter the sculpt mostly end in finish, where the kind
 * of Change decides whether an undo step is pushed and whether the reference copy used by drags is
 * refreshed. A pointer gesture goes through press, move and release, the last two working with the
 * view and start point that press stored. Loading works on a separate state that replaces the
 * document's own only after a successful read.
 */
#include "document/document.h"

#include <cmath>

#include "editors/bend.h"
#include "editors/extrusion_shapes.h"
#include "editors/lathe.h"
#include "model/sculpt.h"

namespace tornex {
namespace {

// A pointer offset in view pixels as whole levels: the quotient rounded to a
// single float first, then to the nearest integer, ties to even.
int PixelsToLevels(int pixels, int zoom) {
  // At zoom 2, 3 pixels give 1.5 and so 2 levels, while 5 pixels give 2.5 and also 2, under the
  // default rounding mode. The zoom must not be zero, as an infinite quotient has no int value.
  return static_cast<int>(std::nearbyint(static_cast<float>(double(pixels) / double(zoom))));
}

// The bend curves are always columns 0 and HalfW of the current grid.
BendColumns Curves(const TSPCtrlState& s) {
  return ResetBendColumns(GridOf(s));
}

// Expects a freshly initialised grid: Cylinder is that grid left as it is. Corners and FromVertex
// matter to Polygon alone.
void ApplyPreset(TSPCtrlState& s, const ops::New& n, StitchType type) {
  switch (n.Preset) {
    case ShapePreset::Cylinder:
      break;
    case ShapePreset::Ball:
    case ShapePreset::Cap:
    case ShapePreset::Cone:
      // Ball becomes 0, and Cap and Cone their distance from it, so these enumerators must stay in
      // the order in which LatheBallShape numbers its shapes.
      LatheBallShape(s, int(n.Preset) - int(ShapePreset::Ball), type);
      break;
    case ShapePreset::Bevel:
      LatheBevel(s, type);
      break;
    case ShapePreset::Polygon:
      ExtrusionPolygon(s, n.Corners, n.FromVertex, type);
      break;
    case ShapePreset::Cushion:
      ExtrusionCushion(s, type);
      break;
  }
}

}  // namespace

Document::Document()
    : state_(NewSculptState()),
      history_(std::make_unique<UndoHistory>()),
      clean_(std::make_unique<UndoSnapshot>()) {
  InitSculpt(*state_, 0);
  CopyCPToDP(*state_);
  ClearSelection(state_->SP, GridOf(*state_));
  // The history and the clean snapshot both record the current state, so they come after the
  // sculpt is complete. A new document therefore starts out unmodified.
  resetHistory();
  markClean("");
}

Document::~Document() = default;

bool Document::canUndo() const {
  return CanUndo(*history_);
}
bool Document::canRedo() const {
  return CanRedo(*history_);
}

// Compares contents instead of keeping a flag, so undoing back to the saved sculpt makes the
// document unmodified again. A change of stitching counts as well.
bool Document::isModified() const {
  return !SameSculpt(*clean_, *state_, stitching_);
}

void Document::resetHistory() {
  ResetHistory(*history_, *state_, stitching_);
}

void Document::pushSnapshot() {
  PushSnapshot(*history_, *state_, stitching_);
}

void Document::markClean(const std::string& fileName, std::optional<SculptFormat> format) {
  TakeSnapshot(*clean_, *state_, stitching_);
  fileName_ = fileName;
  // An empty name stands for a sculpt without a file, so a format passed along with it is dropped.
  saveFormat_ = fileName.empty() ? std::nullopt : format;
}

// Closes an operation and returns the same change, so that callers can return the call itself.
// Selection, PointStep, Replaced and Stitching push a step but leave the reference copy alone;
// code that replaces the grid or its stitching must refresh the copy beforehand, as newSculpt,
// take and changeStitching do.
Change Document::finish(Change change) {
  switch (change) {
    case Change::Edit:
      CopyCPToDP(*state_);
      pushSnapshot();
      break;
    case Change::Selection:
    case Change::PointStep:
    case Change::Replaced:
    case Change::Stitching:
      pushSnapshot();
      break;
    // No step is pushed here, because this state has just come out of the history.
    case Change::Restored:
      // The restored grid is the reference of the next drag.
      CopyCPToDP(*state_);
      break;
    case Change::None:
    case Change::Drawing:
    // Pending means that the grid has changed but its undo step is left to a later operation that
    // pushes one.
    case Change::Pending:
      break;
  }
  return change;
}

// ---------------------------------------------------------------------------
// Files

Change Document::newSculpt(const ops::New& n) {
  InitSculpt(*state_, n.AR);
  stitching_ = {};      // a new sculpt is a sphere
  CopyCPToDP(*state_);  // the presets that propagate work from the reference copy
  ApplyPreset(*state_, n, type());
  CopyCPToDP(*state_);
  // The replacement is an undo step of its own, so undo can bring the former sculpt back. The file
  // name is not part of that step and stays empty after markClean.
  finish(Change::Replaced);
  markClean("");
  return Change::Replaced;
}

SculptLoadResult Document::take(const TSPCtrlState& loaded, const SculptLoadResult& r,
                                const std::string& name) {
  // Leaves the document, its history and its file name untouched when the read failed, since the
  // loader wrote only to the caller's copy.
  if (!r.Read()) return r;
  *state_ = loaded;
  stitching_ = r.Stitch;
  CopyCPToDP(*state_);
  finish(Change::Replaced);
  markClean(name, r.SaveType);
  return r;
}

SculptLoadResult Document::open(const std::string& name, const std::string& bytes,
                                const SculptLoadOptions& o) {
  // Read into a copy: a text file fits the grid it was written for, so the aspect ratio stays.
  std::unique_ptr<TSPCtrlState> loaded = NewSculptState();
  *loaded = *state_;
  // take receives the state by reference, and its body starts only after the load has finished, so
  // it sees the loaded grid whichever argument is evaluated first.
  return take(*loaded, LoadSculptBytes(*loaded, name, bytes, o), name);
}

SculptLoadResult Document::openFile(const std::string& fileName, const SculptLoadOptions& o) {
  std::unique_ptr<TSPCtrlState> loaded = NewSculptState();
  *loaded = *state_;
  return take(*loaded, LoadSculptFile(*loaded, fileName, o), fileName);
}

// Reports only whether the document was replaced; a caller that needs the reason for a failure has
// to call open, which returns the whole load result.
Change Document::run(const ops::Open& o) {
  return open(o.Name, o.Bytes, o.Options).Read() ? Change::Replaced : Change::None;
}

// Does not touch the clean snapshot, so a modified document still counts as modified after its
// bytes were taken.
std::string Document::saveBytes(SculptFormat format, const Settings& settings) const {
  SculptSaveOptions o;
  o.settings = settings;
  o.Stitch = stitching_;
  return SculptFileBytes(*state_, format, o);
}

std::string Document::saveFile(const std::string& fileName, SculptFormat format, const Settings& settings) {
  SculptSaveOptions o;
  o.settings = settings;
  o.Stitch = stitching_;
  // The name actually written can differ from the one asked for, so the returned one is
  // remembered. If saving throws, markClean is not reached and the document keeps its former name
  // and modified state.
  const std::string target = SaveSculptFile(*state_, fileName, format, o);
  markClean(target, format);
  return target;
}

// Takes the options by value because the document's own stitching overrides the one in them.
SculptExportResult Document::exportTo(const std::string& fileName, SculptExportOptions options) const {
  options.Stitch = stitching_;
  return ExportSculpt(*state_, fileName, options);
}

std::vector<ExportedFile> Document::exportBytes(const std::string& fileName, const Settings& settings,
                                                const ExportTexture& texture,
                                                const ExportStamp& stamp) const {
  return ColladaExportFiles(*state_, stitching_, settings, fileName, texture, stamp);
}

void Document::buildPreview(int lodStep, PreviewMesh& mesh) const {
  BuildPreviewMesh(*state_, stitching_, lodStep, mesh);
}

// ---------------------------------------------------------------------------
// Gestures

// The profile tabs: the left button picks a point (which then moves) or
// starts a rubber band; any other asks for the pop-up menu. The Bitmap tab:
// the right button draws a rubber band, any other selects on release.
Gesture Document::press(const ops::Press& p) {
  const EditorView& v = p.View;
  Gesture g;
  if (v.tab == Tab::Bitmap) {
    g = p.Button == PointerButton::Right ? Gesture::RangeSelect : Gesture::ClickSelect;
  } else if (p.Button != PointerButton::Left) {
    // Returns before the stored gesture is changed, so asking for the menu neither starts a
    // gesture nor ends one in progress.
    return Gesture::ContextMenu;
  } else {
    TSPCtrlState& s = *state_;
    bool picked = false;
    switch (v.tab) {
      case Tab::Lathe:
        picked = LathePick(s, p.X, p.Y, p.Shift, v.Zoom, v.PointerSize, v.LodStep, type());
        break;
      case Tab::Extrusion:
        picked = ExtrusionPick(s, p.X, p.Y, p.Shift, v.Zoom, v.PointerSize, v.LodStep, type());
        break;
      case Tab::Bend:
        picked = BendPick(s, Curves(s), p.X, p.Y, p.Shift, v.Zoom, v.PointerSize, v.LodStep, type());
        break;
      case Tab::Bitmap:
        break;
    }
    g = picked ? Gesture::MovePoints : Gesture::RangeSelect;
  }
  gesture_ = g;
  // Keeping the view of the press means that tab, zoom and grid stay the same until the release.
  // Both band corners start at the pressed point, so a release without a move selects with a band
  // of no extent.
  gestureView_ = v;
  start_ = corner_ = {p.X, p.Y};
  return g;
}

Change Document::run(const ops::Press& o) {
  // A click selection takes effect only on release and the menu changes no points, so neither has
  // anything to draw yet.
  const Gesture g = press(o);
  return g == Gesture::ContextMenu || g == Gesture::ClickSelect ? Change::None : Change::Drawing;
}

// Moves the selection by an offset in levels without refreshing the reference copy or pushing a
// step; both are up to the caller.
void Document::drag(const EditorView& v, int dx, int dy) {
  TSPCtrlState& s = *state_;
  switch (v.tab) {
    case Tab::Lathe:
      LatheDrag(s, dx, dy, v.Grid, v.LodStep, type());
      break;
    case Tab::Extrusion:
      ExtrusionDrag(s, dx, dy, v.Grid, v.Symmetry, type());
      break;
    case Tab::Bend:
      BendDrag(s, Curves(s), dx, dy, v.Grid, v.LodStep, type());
      break;
    case Tab::Bitmap:
      break;
  }
}

// A moving point follows the pointer from where the press picked it; the
// preview and the undo step wait for the release.
Change Document::move(const ops::Move& m) {
  if (gesture_ == Gesture::MovePoints) {
    const int zoom = gestureView_.Zoom;
    // The offset is the whole way from the press, not from the previous move, so rounding errors
    // do not add up. Y is subtracted the other way round because pixels count downwards and levels
    // upwards. From (10, 20) to (15, 14) at zoom 2 gives 5 / 2 = 2.5, rounded to 2, and 6 / 2 = 3.
    drag(gestureView_, PixelsToLevels(m.X - start_.X, zoom), PixelsToLevels(start_.Y - m.Y, zoom));
    return Change::Drawing;
  }
  if (gesture_ == Gesture::RangeSelect) {
    corner_ = {m.X, m.Y};
    return Change::Drawing;
  }
  return Change::None;
}

// Every gesture ends in an undo step, even one that changed nothing.
Change Document::release(const ops::Release& r) {
  const Gesture g = gesture_;
  // Cleared before the work, so a second release without a press finds None and does nothing.
  gesture_ = Gesture::None;
  const EditorView& v = gestureView_;
  TSPCtrlState& s = *state_;
  switch (g) {
    case Gesture::MovePoints:
      return finish(Change::Edit);
    case Gesture::RangeSelect: {
      // The band ends at the last move, not at the position of the release; only Shift is taken
      // from r. ClickSelect below does use the release position.
      const int x0 = start_.X, y0 = start_.Y, x1 = corner_.X, y1 = corner_.Y;
      switch (v.tab) {
        case Tab::Lathe:
          LatheRangeSelect(s, x0, y0, x1, y1, r.Shift, v.Zoom, v.LodStep, type());
          break;
        case Tab::Extrusion:
          ExtrusionRangeSelect(s, x0, y0, x1, y1, r.Shift, v.Zoom, v.LodStep, type());
          break;
        case Tab::Bend:
          BendRangeSelect(s, Curves(s), x0, y0, x1, y1, r.Shift, v.Zoom, v.LodStep, type());
          break;
        case Tab::Bitmap:
          RangeSelect(s, x0, y0, x1, y1, r.Shift, type());
          break;
      }
      return finish(Change::Selection);
    }
    case Gesture::ClickSelect:
      ClickSelect(s, r.X, r.Y, r.Shift, type());
      return finish(Change::Selection);
    case Gesture::ContextMenu:
    case Gesture::None:
      break;
  }
  return Change::None;
}

// An arrow key moves the selection as a drag would, from the grid as it is:
// the Bitmap tab's nudges and pastes change it without moving the reference.
Change Document::step(const ops::Step& o) {
  CopyCPToDP(*state_);
  drag(o.View, o.Dx, o.Dy);
  return finish(Change::Edit);
}

// ---------------------------------------------------------------------------
// Edit and Shape commands: each ends as an edit, also on a tab without it.

Change Document::run(const ops::SelectAll& o) {
  TSPCtrlState& s = *state_;
  const int lod = o.View.LodStep;
  switch (o.View.tab) {
    case Tab::Lathe:
      LatheSelectAll(s, lod, type());
      break;
    case Tab::Extrusion:
      ExtrusionSelectAll(s, lod, type());
      break;
    case Tab::Bend:
      BendSelectAll(s, Curves(s), lod, type());
      break;
    case Tab::Bitmap:
      SelectAllPoints(s, type());
      break;
  }
  return finish(Change::Edit);
}

Change Document::run(const ops::Rotate& o) {
  TSPCtrlState& s = *state_;
  if (o.tab == Tab::Lathe) LatheRotate(s, o.Degrees, type());
  if (o.tab == Tab::Extrusion) ExtrusionRotate(s, o.Degrees, type());
  if (o.tab == Tab::Bend) BendRotate(s, Curves(s), o.Degrees, type());
  return finish(Change::Edit);
}

Change Document::run(const ops::Align& o) {
  TSPCtrlState& s = *state_;
  if (o.tab == Tab::Lathe) LatheAlign(s, o.Vertical, type());
  if (o.tab == Tab::Extrusion) ExtrusionAlign(s, o.Vertical, type());
  if (o.tab == Tab::Bend) BendAlign(s, Curves(s), o.Vertical, type());
  return finish(Change::Edit);
}

Change Document::run(const ops::EqualIntervals& o) {
  TSPCtrlState& s = *state_;
  if (o.tab == Tab::Lathe) LatheEqualIntervals(s, type());
  if (o.tab == Tab::Extrusion) ExtrusionEqualIntervals(s, type());
  if (o.tab == Tab::Bend) BendEqualIntervals(s, Curves(s), type());
  return finish(Change::Edit);
}

// The lathe twists the rows between its first and last selected profile
// point; the extrusion its whole wall, the caps excluded.
Change Document::run(const ops::Twist& o) {
  TSPCtrlState& s = *state_;
  if (o.tab == Tab::Lathe) {
    const SelectedRows rows = SelectedProfileRows(s, 0);
    // Fewer than two selected profile points span no rows to twist, so the grid stays as it is,
    // though the undo step is still pushed.
    if (rows.Count > 1) TwistRows(s, rows.First, rows.Last, o.Degrees, type());
  } else if (o.tab == Tab::Extrusion) {
    const GridSize g = GridOf(s);
    // Both bounds are wall rows: with GridH 33 and, for instance, CapRows 4, the first is 4 and
    // the last 33 - 4 - 1 = 28.
    TwistRows(s, g.CapRows, g.GridH - g.CapRows - 1, o.Degrees, type());
  }
  return finish(Change::Edit);
}

Change Document::run(const ops::Flip& o) {
  if (o.tab == Tab::Lathe) LatheFlip(*state_, type());
  return finish(Change::Edit);
}

Change Document::run(const ops::Optimize& o) {
  if (o.tab == Tab::Extrusion) ExtrusionOptimize(*state_, type());
  return finish(Change::Edit);
}

Change Document::run(const ops::SameWidth& o) {
  // Unlike the commands above, this one pushes no undo step on a tab it does not apply to.
  if (o.tab != Tab::Bend) return Change::None;
  BendSameWidth(*state_, Curves(*state_), type());
  return finish(Change::Edit);
}

// The polygon presets shape the extrusion section everywhere but on the bend tab.
Change Document::run(const ops::Polygon& o) {
  TSPCtrlState& s = *state_;
  if (o.tab == Tab::Bend)
    BendPolygon(s, Curves(s), o.Corners, o.FromVertex, type());
  else
    ExtrusionPolygon(s, o.Corners, o.FromVertex, type());
  return finish(Change::Edit);
}

Change Document::run(const ops::Bevel&) {
  LatheBevel(*state_, type());
  return finish(Change::Edit);
}

Change Document::run(const ops::Ball& o) {
  LatheBallShape(*state_, o.Kind, type());
  return finish(Change::Edit);
}

Change Document::run(const ops::Cushion&) {
  ExtrusionCushion(*state_, type());
  return finish(Change::Edit);
}

Change Document::changeStitching(const Stitching& st) {
  // Choosing the stitching already in use must not add an undo step.
  if (st == stitching_) return Change::None;
  stitching_ = st;
  // The seams are brought in line with the new type, which can alter the grid, so the reference
  // copy is refreshed here; finish does not do it for Stitching. The new value is already stored
  // by then, as the snapshot includes it.
  SyncSeams(*state_, st.Type);
  CopyCPToDP(*state_);
  return finish(Change::Stitching);
}

// ---------------------------------------------------------------------------
// The Bitmap tab's points

Change Document::run(const ops::Nudge& o) {
  NudgeSelected(*state_, o.Dx, o.Dy, o.Dz);
  // A nudge by key is a complete undo step, while any other stays pending so that a run of them
  // can share one. Neither refreshes the reference copy, which is why step does so first.
  return finish(o.Key ? Change::PointStep : Change::Pending);
}

Change Document::run(const ops::SetLevels& o) {
  SetSelectedLevels(*state_, o.To);
  return Change::Pending;
}

Change Document::run(const ops::CopyLevels& o) {
  // Only the clipboard changes, so there is nothing to undo or redraw.
  CopyPointLevels(clip_, PointFields{true, o.From});
  return Change::None;
}

Change Document::run(const ops::PasteLevels&) {
  return PastePointLevels(*state_, clip_) ? Change::Pending : Change::None;
}

// ---------------------------------------------------------------------------
// Undo and Redo

Change Document::undo() {
  if (!canUndo()) return Change::None;
  // Stitching is restored along with the grid, hence the pointer. The file name and the clean
  // snapshot stay, so isModified judges the restored sculpt against the last clean one.
  UndoStep(*history_, *state_, &stitching_);
  return finish(Change::Restored);
}

Change Document::redo() {
  if (!canRedo()) return Change::None;
  RedoStep(*history_, *state_, &stitching_);
  return finish(Change::Restored);
}

Change Document::apply(const Operation& op) {
  // The overload is chosen at compile time for each alternative, so a type added to Operation
  // needs a run that accepts it before this compiles.
  return std::visit([this](const auto& o) { return run(o); }, op);
}

}  // namespace tornex
