#pragma once
// What the process holds: the heap in use (the allocator's count) and its
// resident bytes (from /proc/self/statm; 0 when unreadable).
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

inline std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

inline std::size_t ResidentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long total = 0, resident = 0;
    const bool read = std::fscanf(file, "%lu %lu", &total, &resident) == 2;
    std::fclose(file);
    return read ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}
