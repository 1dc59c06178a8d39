#pragma once
// An editing view as plain data: what a tab's 2-D view shows, in view pixels,
// for any painter (QPainter on the desktop, a canvas in the page). Values
// only, no pointers into the state, so a scene can be copied, compared and
// sent anywhere.
//
// A painter draws in this order, each list in its own order:
//   1. the ground colour over the whole view, or the background picture
//      stretched over it (darkened inside `Background.Shade`);
//   2. Fills, 3. GridLines, 4. Strokes, 5. Rects, 6. Markers, 7. Labels.

#include <cstdint>
#include <string>
#include <vector>

#include "model/sculpt.h"
#include "model/settings.h"

namespace tornex {

struct Rgba {
  uint8_t R = 0, G = 0, B = 0, A = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
inline Rgba ToRgba(Rgb c) {
  return {c.R, c.G, c.B, 255};
}

struct ScenePoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const ScenePoint&, const ScenePoint&) = default;
};

// A polygon filled in one colour, its edge drawn one pixel wide in the same
// colour; a point inside an odd number of edges is inside.
struct SceneFill {
  Rgba Colour;
  std::vector<ScenePoint> Points;
};

// An open line through the points (two points: one segment), PenWidth pixels wide.
struct SceneStroke {
  Rgba Colour;
  int PenWidth = 1;
  std::vector<ScenePoint> Points;
};

// The pixels X .. X + Width - 1 by Y .. Y + Height - 1: all of them (Frame 0),
// or a frame of the outermost Frame pixels.
struct SceneRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  Rgba Colour;
  int Frame = 0;
};

enum class MarkerShape : uint8_t { Square, Circle };

// A handle: a square or circle outline over the pixels X - HalfSize ..
// X + HalfSize - 1 (both directions), filled with its colour when Filled (selected).
struct SceneMarker {
  int X = 0, Y = 0;
  int HalfSize = 0;
  MarkerShape Shape = MarkerShape::Square;
  Rgba Colour;
  bool Filled = false;
};

// A line of text in a font whose line (ascent plus descent) is LineHeight
// pixels, its top-left at (X + (Width - text width) div 2, Y + (Height - LineHeight) div 2).
struct SceneText {
  int X = 0, Y = 0, Width = 0, Height = 0;
  int LineHeight = 0;
  Rgba Colour;
  std::string Text;
};

// The tab's background picture is kept at kBackgroundSize pixels square.
inline constexpr int kBackgroundSize = 512;

struct SceneBackground {
  bool Shown = false;  // the picture, stretched over the whole view, replaces the ground
  // Inside this polygon, in the kept picture's pixels, each colour byte of the
  // picture is darkened (Darken80) before the stretch; empty: nowhere.
  std::vector<ScenePoint> Shade;
};

struct ViewScene {
  int Width = 0, Height = 0;
  Rgba Ground;
  SceneBackground Background;
  std::vector<SceneFill> Fills;
  std::vector<SceneStroke> GridLines;
  std::vector<SceneStroke> Strokes;
  std::vector<SceneRect> Rects;
  std::vector<SceneMarker> Markers;
  std::vector<SceneText> Labels;
};

// One colour byte of the background darkened to 80 %: the product rounded to a
// single float, then to the nearest integer, ties to even.
int Darken80(int b);

// --- What the builders take besides the state ---------------------------------

struct ViewParams {
  int Zoom = 2;         // pixels per level
  int PointerSize = 3;  // a handle's half-size
  int LodStep = 1;      // handles on every 1st, 2nd or 4th row (and column)
  int Grid = 0;         // grid lines every Grid levels; 0: none
  bool BackgroundShown = false;
};
ViewParams ViewParamsOf(const Settings& settings, bool backgroundShown);

struct ViewColours {
  Rgba Ground{255, 255, 255};
  Rgba Silhouette{238, 238, 238};  // the lathe's shape, the bend's band
  Rgba Section{204, 204, 204};     // the extrusion's section without a background
  Rgba GridLine{192, 192, 192};
  Rgba Outline{0, 0, 0};  // the lathe's axis and profile, the bend's band edge
  Rgba AxisPlusY{0, 255, 0}, AxisMinusY{0, 153, 0}, AxisMinusX{255, 0, 0}, AxisPlusX{153, 0, 0};
  Rgba ButtonFace{240, 240, 240};  // the Bitmap tab's ground between the cells
  Rgba CellFrame{0, 0, 255};       // around a selected cell
  Rgba OpenEdge{255, 0, 0};        // the Bitmap tab's edges the stitching leaves open
};

}  // namespace tornex
