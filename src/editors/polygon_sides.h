#pragma once
// How many ring points lie on each side of a regular polygon of 3 to 8 sides,
// for the ring sizes N = 4 .. 256 (powers of two). Side 0 comes first; the
// counts of one (N, sides) entry add up to N. A side with 0 points gets none,
// so its corner is not on the ring. Shared by the polygon presets of the
// extrusion and bend editors.

#include <bit>

namespace tornex {

inline constexpr int kPolygonSidesMin = 3;
inline constexpr int kPolygonSidesMax = 8;

namespace detail {
// [log2(N) - 2][sides - 3][side]; slots beyond the number of sides hold 0.
inline constexpr unsigned char kPolygonSideTable[7][6][8] = {
    {{1, 2, 1}, {1, 1, 1, 1}, {1, 1, 0, 1, 1}, {1, 0, 1, 1, 0, 1}, {1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1, 0, 1}},
    {{3, 2, 3}, {2, 2, 2, 2}, {2, 1, 2, 1, 2}, {1, 2, 1, 1, 2, 1}, {1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
    {{6, 4, 6}, {4, 4, 4, 4}, {4, 2, 4, 2, 4}, {2, 4, 2, 2, 4, 2}, {2, 2, 2, 4, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2}},
    {{12, 8, 12}, {8, 8, 8, 8}, {8, 4, 8, 4, 8}, {4, 8, 4, 4, 8, 4}, {4, 4, 4, 8, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4}},
    {{20, 24, 20},
     {16, 16, 16, 16},
     {16, 8, 16, 8, 16},
     {12, 8, 12, 12, 8, 12},
     {8, 12, 8, 8, 8, 12, 8},
     {8, 8, 8, 8, 8, 8, 8, 8}},
    {{44, 40, 44},
     {32, 32, 32, 32},
     {24, 28, 24, 28, 24},
     {20, 24, 20, 20, 24, 20},
     {16, 20, 20, 16, 20, 20, 16},
     {16, 16, 16, 16, 16, 16, 16, 16}},
    {{84, 88, 84},
     {64, 64, 64, 64},
     {52, 52, 48, 52, 52},
     {44, 40, 44, 44, 40, 44},
     {36, 36, 36, 40, 36, 36, 36},
     {32, 32, 32, 32, 32, 32, 32, 32}},
};
}  // namespace detail

// Number of ring points on side `side` of a `sides`-gon over a ring of n points.
// n must be a power of two in 4 .. 256 and sides in 3 .. 8; anything else gives 0.
constexpr int PolygonSideCount(int n, int sides, int side) {
  if (n < 4 || n > 256 || !std::has_single_bit(unsigned(n))) return 0;
  if (sides < kPolygonSidesMin || sides > kPolygonSidesMax || side < 0 || side >= sides) return 0;
  return detail::kPolygonSideTable[std::bit_width(unsigned(n)) - 3][sides - kPolygonSidesMin][side];
}

}  // namespace tornex
