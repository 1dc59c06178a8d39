#pragma once
// Every change a front end makes to a sculpt document, as a plain value: a
// list of them replays the same edits in the window, in the page or in a
// test. Each carries what it reads besides the sculpt (the tab, the zoom, the
// steps), so a replay needs nothing else.

#include <string>
#include <variant>

#include "document/tab.h"
#include "editors/extrusion.h"
#include "files/sculpt_files.h"
#include "model/point_grid.h"
#include "model/stitching.h"

namespace tornex {

// How the view a gesture or a command acts in is shown: the settings of the
// moment (zoom, pointer size, level-of-detail step, grid) and the extrusion's
// symmetry mode.
struct EditorView {
  Tab tab = Tab::Lathe;
  int Zoom = 2;
  int PointerSize = 3;
  int LodStep = 1;
  int Grid = 0;
  ExtrusionSymmetry Symmetry = kSymmetryNone;
  friend bool operator==(const EditorView&, const EditorView&) = default;
};

enum class PointerButton { Left, Right, Middle };

// The Shape presets a new sculpt may start from (the initial cylinder, or one
// Shape command run on it).
enum class ShapePreset { Cylinder, Ball, Cap, Cone, Bevel, Polygon, Cushion };

namespace ops {

// File - New: the initial sculpt of the aspect ratio, a sphere, with the preset applied.
struct New {
  int AR = 0;
  ShapePreset Preset = ShapePreset::Cylinder;
  int Corners = 4;         // Polygon's corners, 3..8
  bool FromVertex = true;  // Polygon starts from a corner
};
// A sculpt file's bytes under its name (the extension chooses the reader).
struct Open {
  std::string Name;
  std::string Bytes;
  SculptLoadOptions Options;
};

// The 2-D view's gestures, at view pixels: a press picks a point (which then
// follows the pointer) or starts a rubber band; the release ends the gesture.
struct Press {
  EditorView View;
  PointerButton Button = PointerButton::Left;
  int X = 0, Y = 0;
  bool Shift = false;
};
struct Move {
  int X = 0, Y = 0;
};
struct Release {
  int X = 0, Y = 0;
  bool Shift = false;
};
// A profile tab's arrow key: the selection moved by whole levels, dy upwards.
struct Step {
  EditorView View;
  int Dx = 0, Dy = 0;
};

// Edit commands, on the tab named (a tab without the command still closes the step).
struct SelectAll {
  EditorView View;
};
struct Rotate {
  Tab tab = Tab::Lathe;
  int Degrees = 0;
};
struct Align {
  Tab tab = Tab::Lathe;
  bool Vertical = false;
};
struct EqualIntervals {
  Tab tab = Tab::Lathe;
};
struct Twist {
  Tab tab = Tab::Lathe;
  double Degrees = 0;
};
struct Flip {
  Tab tab = Tab::Lathe;
};
struct Optimize {
  Tab tab = Tab::Extrusion;
};
// Only the bend tab has it; elsewhere nothing happens at all.
struct SameWidth {
  Tab tab = Tab::Bend;
};

// Shape commands.
struct Polygon {
  Tab tab = Tab::Extrusion;
  int Corners = 4;
  bool FromVertex = true;
};
struct Bevel {};
struct Ball {
  int Kind = 0;  // 0 ball, 1 cap, 2 cone
};
struct Cushion {};
// Shape - Stitching: the grid takes the type's joins, as one undo step.
struct Stitch {
  Stitching To;
};

// The Bitmap tab's points, in levels: the step buttons (Key: the arrow and
// page keys, each an undo step of its own; a button's change joins the next
// step), Update, and copy/paste of a point's levels.
struct Nudge {
  int Dx = 0, Dy = 0, Dz = 0;
  bool Key = false;
};
struct SetLevels {
  Levels To{127, 127, 127};
};
struct CopyLevels {
  Levels From{127, 127, 127};
};
struct PasteLevels {};

struct Undo {};
struct Redo {};

}  // namespace ops

using Operation =
    std::variant<ops::New, ops::Open, ops::Press, ops::Move, ops::Release, ops::Step, ops::SelectAll,
                 ops::Rotate, ops::Align, ops::EqualIntervals, ops::Twist, ops::Flip, ops::Optimize,
                 ops::SameWidth, ops::Polygon, ops::Bevel, ops::Ball, ops::Cushion, ops::Stitch, ops::Nudge,
                 ops::SetLevels, ops::CopyLevels, ops::PasteLevels, ops::Undo, ops::Redo>;

}  // namespace tornex
