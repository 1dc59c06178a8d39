#include "export/grid_thinning.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace tornex {
namespace {

// Cost of point p against the kept points a and b around it, p lying at
// share t of the way from a to b in texture coordinates.
double PointCost(const TDbl3D& p, const TDbl3D& a, const TDbl3D& b, double t, double distLimit,
                 double shiftLimit) {
  const TDbl3D ab = Sub(b, a);
  const TDbl3D ap = Sub(p, a);
  const double len2 = Dot(ab, ab);
  const double s = len2 > 0 ? std::clamp(Dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
  const TDbl3D onLine = Add(a, {ab.x * s, ab.y * s, ab.z * s});
  const TDbl3D atCoord = Add(a, {ab.x * t, ab.y * t, ab.z * t});
  return std::max(Length(Sub(p, onLine)) / distLimit, Length(Sub(p, atCoord)) / shiftLimit);
}

double Get(const TDbl3D& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

struct Line {
  double cost;
  int axis;  // 0 column, 1 row
  int index;
  int stamp;
  bool operator>(const Line& o) const { return cost > o.cost; }
};

}  // namespace

std::vector<GridPick> ThinGrid(const LodGrid& grid, double distLimit, double shiftLimit,
                               std::span<const double> thresholds) {
  std::vector<GridPick> picks;
  if (thresholds.empty()) return picks;
  const double threshold = thresholds.back();
  const int n[2] = {grid.nx, grid.ny};
  // Kept lines as linked lists per axis.
  std::vector<int> prev[2], next[2], stamp[2];
  std::vector<char> kept[2];
  for (int axis = 0; axis < 2; ++axis) {
    prev[axis].resize(size_t(n[axis]));
    next[axis].resize(size_t(n[axis]));
    stamp[axis].assign(size_t(n[axis]), 0);
    kept[axis].assign(size_t(n[axis]), 1);
    for (int i = 0; i < n[axis]; ++i) prev[axis][size_t(i)] = i - 1, next[axis][size_t(i)] = i + 1;
  }
  const std::vector<double>* coord[2] = {&grid.tu, &grid.tv};
  // Removing line i leaves every line from prev to next (those removed before
  // it too) between the same two kept ones.
  auto lineCost = [&](int axis, int i) {
    const int a = prev[axis][size_t(i)], b = next[axis][size_t(i)];
    const std::vector<double>& c = *coord[axis];
    const double span = c[size_t(b)] - c[size_t(a)];
    double cost = 0;
    for (int m = a + 1; m < b && cost <= threshold; ++m) {
      const double t = span != 0 ? (c[size_t(m)] - c[size_t(a)]) / span : 0.5;
      for (int j = 0; j < n[1 - axis] && cost <= threshold; ++j) {
        if (axis == 0)
          cost =
              std::max(cost, PointCost(grid.p(m, j), grid.p(a, j), grid.p(b, j), t, distLimit, shiftLimit));
        else
          cost =
              std::max(cost, PointCost(grid.p(j, m), grid.p(j, a), grid.p(j, b), t, distLimit, shiftLimit));
      }
    }
    return cost;
  };
  // The lines through the grid's extreme points stay, so the level keeps the
  // high level's box without patches.
  std::vector<char> fixed[2];
  fixed[0].assign(size_t(n[0]), 0);
  fixed[1].assign(size_t(n[1]), 0);
  for (int axis = 0; axis < 3; ++axis) {
    for (const int sign : {-1, 1}) {
      int bx = 0, by = 0;
      for (int y = 0; y < n[1]; ++y)
        for (int x = 0; x < n[0]; ++x)
          if (sign * (Get(grid.p(x, y), axis) - Get(grid.p(bx, by), axis)) > 0) bx = x, by = y;
      fixed[0][size_t(bx)] = fixed[1][size_t(by)] = 1;
    }
  }
  std::priority_queue<Line, std::vector<Line>, std::greater<Line>> heap;
  for (int axis = 0; axis < 2; ++axis)
    for (int i = 1; i + 1 < n[axis]; ++i)
      if (!fixed[axis][size_t(i)]) heap.push({lineCost(axis, i), axis, i, 0});
  // The removals up to a smaller threshold are the first ones of a larger:
  // one run, a pick each time the cheapest line passes the next threshold.
  size_t due = 0;  // the next threshold to pick at
  auto snapshot = [&](double below) {
    while (due < thresholds.size() && thresholds[due] < below) {
      GridPick pick;
      for (int i = 0; i < n[0]; ++i)
        if (kept[0][size_t(i)]) pick.cols.push_back(i);
      for (int i = 0; i < n[1]; ++i)
        if (kept[1][size_t(i)]) pick.rows.push_back(i);
      picks.push_back(std::move(pick));
      ++due;
    }
  };
  while (!heap.empty()) {
    const Line top = heap.top();
    if (top.cost > threshold) break;
    if (kept[top.axis][size_t(top.index)] && top.stamp == stamp[top.axis][size_t(top.index)])
      snapshot(top.cost);
    heap.pop();
    if (!kept[top.axis][size_t(top.index)] || top.stamp != stamp[top.axis][size_t(top.index)]) continue;
    kept[top.axis][size_t(top.index)] = 0;
    const int a = prev[top.axis][size_t(top.index)], b = next[top.axis][size_t(top.index)];
    next[top.axis][size_t(a)] = b;
    prev[top.axis][size_t(b)] = a;
    // The neighbours now span the removed line: their costs change.
    for (const int i : {a, b}) {
      if (i <= 0 || i + 1 >= n[top.axis] || fixed[top.axis][size_t(i)]) continue;
      const int s = ++stamp[top.axis][size_t(i)];
      heap.push({lineCost(top.axis, i), top.axis, i, s});
    }
  }
  snapshot(std::numeric_limits<double>::infinity());
  return picks;
}

void PickGrid(const LodGrid& from, const GridPick& pick, LodGrid& out) {
  out.Resize(int(pick.cols.size()), int(pick.rows.size()));
  for (size_t x = 0; x < pick.cols.size(); ++x) out.tu[x] = from.tu[size_t(pick.cols[x])];
  for (size_t y = 0; y < pick.rows.size(); ++y) {
    out.tv[y] = from.tv[size_t(pick.rows[y])];
    for (size_t x = 0; x < pick.cols.size(); ++x) out.p(int(x), int(y)) = from.p(pick.cols[x], pick.rows[y]);
  }
}

}  // namespace tornex
