#include "base/heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// The sanitizers bring their own allocator, which the C library's settings
// do not reach.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORNEX_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TORNEX_OWN_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && !defined(TORNEX_OWN_ALLOCATOR)
#include <malloc.h>

namespace tornex {
namespace {

// A freed block of a few MiB stays in the heap for the next one, where the
// library would map it on its own and hand it back at once.
TEST(HeapTest, FreedBlocksStayForReuse) {
  KeepFreedHeap();
  constexpr size_t kBlock = size_t(4) << 20;
  const size_t mappedBefore = mallinfo2().hblkhd;
  char* block = static_cast<char*>(std::malloc(kBlock));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, kBlock);
  EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "a block under the threshold was mapped on its own";
  const size_t heapWhileHeld = mallinfo2().arena;
  std::free(block);
  EXPECT_GE(mallinfo2().arena, heapWhileHeld) << "the freed top of the heap went back to the system";
  EXPECT_GE(mallinfo2().fordblks, kBlock);
}

}  // namespace
}  // namespace tornex
#endif
