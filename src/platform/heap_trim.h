#pragma once
// Freed heap memory stays the process's until the allocator gives it back:
// a large block freed below the top of the heap (a read file's text, which
// the allocator keeps in the heap once it has seen blocks of that size come
// and go) keeps its pages resident. After a large read has let go of its
// buffers, the pages of every free block go back to the system.

#include <cstddef>

// The reads whose buffers are at least this large give their pages back.
constexpr std::size_t kTrimAfterReadBytes = std::size_t{4} << 20;

// Gives the pages of the heap's free blocks back to the system (nothing
// where the allocator has no such request).
void ReturnFreedHeapPages();
