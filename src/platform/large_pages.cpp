/*
 * Grows and frees plain byte buffers that come either from malloc or, on Linux from
 * kLargeBufferBytes up, from their own mapping. The capacity alone tells which kind a buffer is,
 * so callers must pass back exactly the capacity they last asked for. Each new or moved mapping is
 * advised for large pages.
 */
#include "platform/large_pages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void AdviseLargePages(void* data, std::size_t size) {
#if defined(__linux__)
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Rounds the start up and the end down, so only whole large pages are advised. A buffer from 3
    // MiB to 9 MiB gets 4 MiB to 8 MiB; one holding no whole page gets nothing.
    const std::uintptr_t first = (begin + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const std::uintptr_t last = (begin + size) & ~(kLargePageBytes - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void* GrowBuffer(void* data, std::size_t used, std::size_t oldCapacity, std::size_t capacity) {
#if defined(__linux__)
    if (capacity >= kLargeBufferBytes) {
        const bool mapped = oldCapacity >= kLargeBufferBytes;
        // On success the old address range is gone, so data must not be freed here.
        void* larger = mapped ? mremap(data, oldCapacity, capacity, MREMAP_MAYMOVE) : MAP_FAILED;
        if (larger != MAP_FAILED) {
            AdviseLargePages(larger, capacity);
            return larger;
        }
        // A small buffer becoming large, or pages that could not be moved
        // (some tools refuse to): a fresh mapping, advised before anything
        // is copied in so that no page of it is faulted yet.
        larger = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (larger == MAP_FAILED) throw std::bad_alloc();
        AdviseLargePages(larger, capacity);
        // With used 0 data may be null, which memcpy does not accept.
        if (used != 0) std::memcpy(larger, data, used);
        FreeBuffer(data, oldCapacity);
        return larger;
    }
#endif
    (void)oldCapacity;
    (void)used;
    // Expects data from malloc, or null for a first buffer. A failed realloc leaves the old block
    // valid for its owner.
    void* larger = std::realloc(data, capacity);
    if (larger == nullptr) throw std::bad_alloc();
    return larger;
}

void FreeBuffer(void* data, std::size_t capacity) {
#if defined(__linux__)
    if (capacity >= kLargeBufferBytes) {
        munmap(data, capacity);
        return;
    }
#endif
    (void)capacity;
    std::free(data);
}
