#pragma once
// One input in eight, picked by its length and two of its bytes: for checks
// that cost more than the code under test. A flag byte would not do: inputs
// that take the check reach more code, so the fuzzer would soon set the flag
// in most of the corpus.
#include <cstddef>
#include <cstdint>

inline bool SampledInput(const uint8_t* data, size_t size) {
  const uint32_t mix = uint32_t(size) * 2654435761u ^ (size ? data[size / 2] * 40503u + data[size - 1] : 0);
  return (mix >> 7) % 8 == 0;
}
