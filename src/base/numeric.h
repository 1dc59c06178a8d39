#pragma once
// Number conventions shared by every layer: rounding is half-to-even and index
// arithmetic wraps with the mathematical modulo.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tornex {

// Mathematical modulo: Mod(-1, n) == n - 1.
constexpr int Mod(int a, int n) {
  int r = a % n;
  return r < 0 ? r + n : r;
}

// Round to the nearest integer, ties to even (the default FP rounding mode).
inline int RoundEven(double v) {
  return static_cast<int>(std::lrint(v));
}
inline int RoundEvenF(float v) {
  return static_cast<int>(std::lrintf(v));
}

// A non-finite value from outside becomes 0 so later integer conversions are defined.
inline float FiniteOrZero(float v) {
  return std::isfinite(v) ? v : 0.0f;
}

// The bits of one value as another type of the same size (std::bit_cast,
// which the web build's library lacks).
template <class To, class From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// splitmix64's finaliser: every bit of h reaches every bit of the result
// (the bits of whole numbers as floats end in zeros; hash tables read the
// low ones).
inline uint64_t MixBits(uint64_t h) {
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

}  // namespace tornex
