#include "base/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tornex {

void KeepFreedHeap() {
#if defined(__GLIBC__)
  // Blocks up to 32 MiB (the largest the library takes) come from the heap,
  // and its free top is trimmed only past kKeptHeapBytes.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, int(kKeptHeapBytes));
#endif
}

}  // namespace tornex
