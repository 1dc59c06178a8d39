#pragma once
// How the process's heap gives memory back. Building and weighing levels of
// detail frees and allocates megabytes per sculpt; by default the C library
// returns the freed top of the heap to the system at once and maps each
// block over 128 KiB on its own, so the next sculpt takes every page again,
// one fault each (costly on virtual machines, where the faults took a
// seventh or more of the Lightest levels' time on one thread). KeepFreedHeap
// keeps up to kKeptHeapBytes for reuse instead. Called once, first thing in
// main.

#include <cstddef>

namespace tornex {

inline constexpr size_t kKeptHeapBytes = size_t(64) << 20;

void KeepFreedHeap();

}  // namespace tornex
