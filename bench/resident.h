#pragma once
// The process's memory as the kernel counts it: its resident bytes now, the
// peak of its resident size, and a reset of that peak to the size now.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The process's resident bytes, from /proc/self/statm; 0 when unreadable.
inline std::size_t ResidentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long total = 0, resident = 0;
    const bool read = std::fscanf(file, "%lu %lu", &total, &resident) == 2;
    std::fclose(file);
    return read ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// The peak of the resident size (VmHWM of /proc/self/status); 0 when unreadable.
inline std::size_t PeakResidentBytes() {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return 0;
    char line[256];
    std::size_t kb = 0;
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::strtoull(line + 6, nullptr, 10);
            break;
        }
    std::fclose(file);
    return kb * 1024;
}

// Sets the peak of the resident size back to the resident size now.
inline void ResetPeakResident() {
    if (std::FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", file);
        std::fclose(file);
    }
}
