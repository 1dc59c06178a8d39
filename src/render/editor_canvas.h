#pragma once
// Lays down the ground of a profile editor's view before the editor draws:
// the view is 255 x zoom pixels square, covered by the tab's background picture
// (stretched) or white. The extrusion editor's variant also shades the inside
// of its cross-section outline.

#include <QImage>
#include <QPolygon>

namespace tornex {

inline constexpr int kBackgroundSize = 512;  // backgrounds are kept at 512 x 512

// Returns the view size S. `background` is null when the tab shows none.
int PrepareView(QImage& view, int zoom, const QImage* background);

// `outline` is in pixels of the 512 x 512 working picture (2 per level) when a
// background is shown, in view pixels otherwise. Inside it the background is
// darkened to 80 % (ties to even); without a background it is grey (204, 204, 204).
int PrepareSectionView(QImage& view, int zoom, const QImage* background, const QPolygon& outline);

// One colour byte darkened to 80 %: the product rounded to a single float, then
// to the nearest integer, ties to even.
int Darken80(int b);

}  // namespace tornex
