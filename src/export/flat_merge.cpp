/*
 * Finds flat areas in a grid of quad cells and joins them into rectangles. ComputeCellNormals
 * fills n, ComputeCornerNormals blends n into cornerNormal, and MergeFlatCells compares those
 * corner normals and tests the grid points through ModeTest, so the three have to run in that
 * order. They share only the LodCells passed in. A merge moves no point: it clears used on the
 * absorbed cells and stores the far end in the cell where the rectangle starts.
 */
#include "export/flat_merge.h"

#include "base/numeric.h"

namespace tornex {
namespace {

constexpr double kDirectionTol = 1e-6;

bool IsZero(const TDbl3D& v) {
  return Near(v, TDbl3D{}, kCoincidentTol);
}

bool SameCornerNormals(const LodCell& a, const LodCell& b) {
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx)
      if (!Near(a.cornerNormal[dy][dx], b.cornerNormal[dy][dx], kCoincidentTol)) return false;
  return true;
}

bool ModeTest(int mode, const MergeQuad& m) {
  return mode == 1 ? EvenSpacingTest(m) : CollinearityTest(m);
}

}  // namespace

void ComputeCellNormals(const LodGrid& grid, LodCells& cells) {
  for (int y = 0; y < grid.ny - 1; ++y) {
    for (int x = 0; x < grid.nx - 1; ++x) {
      const TDbl3D& a = grid.p(x, y);
      const TDbl3D& b = grid.p(x + 1, y);
      const TDbl3D& c = grid.p(x + 1, y + 1);
      const TDbl3D& d = grid.p(x, y + 1);
      // Both products run the same way round the quad, so on a flat convex cell f and g add up
      // instead of cancelling. With the edges normalised, a triangle's weight follows its angle,
      // not its area.
      const TDbl3D f = Cross(Normalise(Sub(b, a)), Normalise(Sub(c, a)));
      const TDbl3D g = Cross(Normalise(Sub(d, c)), Normalise(Sub(a, c)));
      cells.at(x, y).n = Normalise(Add(f, g));
    }
  }
}

void ComputeCornerNormals(const LodGrid& grid, LodCells& cells, double cosH, StitchType type) {
  const int cw = grid.nx - 1, ch = grid.ny - 1;
  const bool poles = HasPoles(type);
  // Each cell is compared with up to eight neighbours, by four corners:
  // the lengths once per cell, each neighbour's test once per cell.
  std::vector<double> len(cells.cells.size());
  for (size_t i = 0; i < len.size(); ++i) len[i] = Length(cells.cells[i].n);
  // With poles, the first and last rows get no corner normals; MergeFlatCells skips the same rows.
  // It also keeps y - 1 and y + 1 on the grid without wrapping.
  for (int y = poles ? 1 : 0; y <= (poles ? ch - 2 : ch - 1); ++y) {
    for (int x = 0; x < cw; ++x) {
      LodCell& o = cells.at(x, y);
      const double lo = len[size_t(y) * size_t(cells.w) + size_t(x)];
      // The neighbour at offset (i - 1, j - 1) if it exists and is alike.
      const TDbl3D* alike[3][3] = {};
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
          const int c[2] = {x + i - 1, y + j - 1};
          // Beyond an open edge there is no cell.
          if (!JoinsSeam(type) && (c[0] < 0 || c[0] >= cw)) continue;
          if (!poles && !JoinsRows(type) && (c[1] < 0 || c[1] >= ch)) continue;
          const int cx = Mod(c[0], cw), cy = poles ? c[1] : Mod(c[1], ch);
          if (cx == x && cy == y) continue;
          const LodCell& e = cells.at(cx, cy);
          const double lens = lo * len[size_t(cy) * size_t(cells.w) + size_t(cx)];
          // A zero normal has no direction to compare, so it counts as alike for any cosH below 1:
          // it adds nothing to a neighbour's sum and takes its own corners from the neighbours.
          if ((lens == 0 ? 1.0 : Dot(o.n, e.n) / lens) > cosH) alike[j][i] = &e.n;
        }
      }
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          // The four cells around the corner, in a fixed order; o is one of them.
          TDbl3D sum = o.n;
          for (const TDbl3D* en :
               {alike[dy][dx], alike[dy][dx + 1], alike[dy + 1][dx], alike[dy + 1][dx + 1]})
            if (en) sum = Add(sum, *en);
          o.cornerNormal[dy][dx] = Normalise(sum);
        }
      }
    }
  }
}

bool EvenSpacingTest(const MergeQuad& m) {
  const TDbl3D &a0 = m.q[0], &b0 = m.q[1], &a1 = m.q[2], &b1 = m.q[3], &a2 = m.q[4], &b2 = m.q[5];
  const TDbl3D a1x2{2 * a1.x, 2 * a1.y, 2 * a1.z};
  const TDbl3D b1x2{2 * b1.x, 2 * b1.y, 2 * b1.z};
  return IsZero(Sub(Add(a0, a2), a1x2)) && IsZero(Sub(Add(b0, b2), b1x2)) &&
         IsZero(Sub(Sub(a0, b0), Sub(a2, b2))) && IsZero(Sub(Sub(a1, b1), Sub(a2, b2)));
}

bool CollinearityTest(const MergeQuad& m) {
  const TDbl3D &a0 = m.q[0], &b0 = m.q[1], &a1 = m.q[2], &b1 = m.q[3], &a2 = m.q[4], &b2 = m.q[5];
  // Where the first two cross edges are collapsed, both lines run as one and the third must be
  // collapsed too. A middle edge collapsed alone rejects the merge.
  if (Coincident(a0, b0) && Coincident(a1, b1)) return Coincident(a2, b2);
  if (Coincident(a1, b1)) return false;
  // Spacing does not count: positions 0, 1, 3 pass because both directions from the third point
  // agree, while 0, 4, 3 fail.
  return Near(Normalise(Sub(a0, a2)), Normalise(Sub(a1, a2)), kDirectionTol) &&
         Near(Normalise(Sub(b0, b2)), Normalise(Sub(b1, b2)), kDirectionTol);
}

void MergeFlatCells(const LodGrid& grid, LodCells& cells, int mode, StitchType type) {
  if (mode != 1 && mode != 2) return;
  const bool poles = HasPoles(type);
  const int lastCol = grid.nx - 2;                        // last cell column
  const int firstRow = poles ? 1 : 0;                     // the pole fans stay as they are
  const int lastRow = poles ? grid.ny - 3 : grid.ny - 2;  // last cell row that may merge
  auto P = [&](int x, int y) -> const TDbl3D& { return grid.p(x, y); };
  for (int i = 0; i <= lastCol; ++i) {
    for (int j = firstRow; j <= lastRow; ++j) {
      const LodCell& start = cells.at(i, j);
      if (!start.used) continue;
      // Grow down the column.
      int k = j;
      bool ok = true;
      while (k < lastRow && ok) {
        ++k;
        const LodCell& c = cells.at(i, k);
        ok = c.used && SameCornerNormals(c, start) &&
             ModeTest(mode,
                      {{P(i, k - 1), P(i + 1, k - 1), P(i, k), P(i + 1, k), P(i, k + 1), P(i + 1, k + 1)}});
      }
      // k is the last row tried. From j = 2, if rows 3 and 4 pass and 5 fails, L is 4.
      const int L = ok ? k : k - 1;
      // Grow across the columns, the whole run of rows at a time.
      int l = i;
      ok = true;
      while (l < lastCol && ok) {
        ++l;
        // One failing row rejects the whole column, which keeps the result a rectangle.
        for (int r = j; r <= L && ok; ++r) {
          const LodCell& c = cells.at(l, r);
          ok = c.used && SameCornerNormals(c, start) &&
               ModeTest(mode,
                        {{P(l - 1, r), P(l - 1, r + 1), P(l, r), P(l, r + 1), P(l + 1, r), P(l + 1, r + 1)}});
        }
      }
      const int C = ok ? l : l - 1;
      if (L > j || C > i) {
        // Cleared cells are neither starts nor growth for later rectangles, so none is merged
        // twice. The start cell is set again to stand for them all.
        for (int c = i; c <= C; ++c)
          for (int r = j; r <= L; ++r) cells.at(c, r).used = false;
        LodCell& s = cells.at(i, j);
        s.used = true;
        s.endX = C;
        s.endY = L;
      }
    }
  }
}

}  // namespace tornex
