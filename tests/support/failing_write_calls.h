#pragma once
// Atomic-write system calls that fail at one step, for tests of what a
// failed save leaves behind.

#include "platform/file_io.h"

#include <cerrno>
#include <cstddef>

inline long FailingWrite(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}
inline int FailingFsync(int) {
    errno = EIO;
    return -1;
}
inline int FailingRename(const char*, const char*) {
    errno = EACCES;
    return -1;
}

// The POSIX calls with step 0 (write), 1 (fsync) or 2 (rename) failing.
inline AtomicWriteCalls CallsFailingAt(int step) {
    AtomicWriteCalls calls = PosixWriteCalls();
    if (step == 0) calls.write = FailingWrite;
    if (step == 1) calls.fsync = FailingFsync;
    if (step == 2) calls.rename = FailingRename;
    return calls;
}
