#pragma once
// A coarser level that keeps some of a sampled grid's columns and rows: the
// ones that carry its shape. A sculpt is a grid, so a prism needs only the
// columns at its corners and a cylinder only the rows where its side ends;
// keeping whole columns and rows leaves every kept point, and the texture
// coordinate it carries, exactly where the high level has it.
//
// ThinGrid removes, cheapest first, the inner column or row whose removal
// leaves the dropped points (its own and those dropped before between the
// same kept neighbours) nearest the straight lines between those neighbours. A point's
// cost is the larger of its distance from that line over distLimit and its
// distance from the point at the same texture coordinate on the line over
// shiftLimit (how far the texture slides along the surface). A line's cost is
// its points' largest; removal stops when every remaining line costs more
// than the threshold, and ThinGrid gives the lines kept at each of the
// ascending thresholds (one run: a smaller threshold's removals are the first
// ones of a larger). The first and last column and row always stay (they hold
// the seams and poles), and so do the lines through the grid's extreme point
// on each side of its box, so the level has the high level's box as it is. Each removal costs the points
// between its kept neighbours; a few passes over the grid in all.

#include <span>
#include <vector>

#include "export/export_types.h"

namespace tornex {

struct GridPick {
  std::vector<int> cols;  // kept x, ascending, first and last included
  std::vector<int> rows;  // kept y
};

std::vector<GridPick> ThinGrid(const LodGrid& grid, double distLimit, double shiftLimit,
                               std::span<const double> thresholds);

// The grid of the picked points, with their texture coordinates.
void PickGrid(const LodGrid& from, const GridPick& pick, LodGrid& out);

}  // namespace tornex
