#pragma once
// Large buffers that are written once from start to end, mostly into memory
// never touched before: faulting them in by large pages costs a fraction of
// the faults of small ones.

#include <cstddef>

// The size of a large page; buffers below twice this gain nothing.
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// Asks the system to back the whole large pages inside the buffer with large
// pages; a hint, nothing when the system has none.
void AdviseLargePages(void* data, std::size_t size);

// A growing buffer of plain bytes (numbers, flags) whose owner keeps its
// capacity: one of capacity kLargeBufferBytes and more is mapped on its own
// with large pages advised, and grows by moving its pages rather than
// copying them; a smaller one comes from malloc. GrowBuffer returns a buffer
// of capacity bytes holding the first used bytes of data, which it replaces
// (data null when capacity 0); it throws std::bad_alloc and leaves data as
// it was when there is no memory.
constexpr std::size_t kLargeBufferBytes = 2 * kLargePageBytes;
void* GrowBuffer(void* data, std::size_t used, std::size_t oldCapacity, std::size_t capacity);
void FreeBuffer(void* data, std::size_t capacity);
