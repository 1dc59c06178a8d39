#pragma once
// A table of editing-view states whose pictures are kept under
// tests/data/views/, so that any change to what the views paint shows up
// pixel by pixel (pinned_views_test.cpp).
//
// The pictures are written only on purpose, by the pin_views tool:
//   cmake --build build --target pin_views && build/tests/render/pin_views tests/data/views
// Regenerate them only when a change to the pictures is intended, and look at
// the differences before committing them.

#include <QImage>
#include <string>
#include <vector>

#include "model/stitching.h"

namespace tornex {

enum class PinnedTab { Lathe, Extrusion, PointGrid, Bend };

struct PinnedView {
  PinnedTab Tab;
  int AR;         // aspect-ratio tag 0..6
  int Shape;      // 0 the initial cylinder, 1 a wobbled grid, 2 the tab's own preset
  int Selection;  // 0 none, 1 the tab's Select All at step 1, 2 a sparse pattern
  int Zoom;       // 1..3
  int LodStep;    // 1, 2 or 4
  int Grid;       // 0, 1, 4 or 8 levels
  int PointerSize;
  bool Background;           // the profile tabs' background picture shown
  StitchType Type;           // what the point grid shows as open edges
  std::string Name() const;  // the picture's file name without folder
};

// Every tab x every aspect ratio x three variants (one on the Bitmap tab)
// that between them cover zooms 1..3, steps 1/2/4, grids, pointer sizes, the
// selections, the background and the stitching types.
std::vector<PinnedView> PinnedViews();

// Paints the row's view with the render layer's drawing functions.
QImage PaintPinnedView(const PinnedView& v);

}  // namespace tornex
