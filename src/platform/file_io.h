#pragma once
// Whole files in and out. Every save, export and autosave goes through
// WriteFileAtomically: the bytes go to a temporary sibling of the target,
// which is flushed and synced and then renamed over the target, so the target
// is either the old file or the new one, never half of either. Readers take a
// whole file into one buffer and parse it from there.
//
// The private scratch file holds the undo snapshots spilled out of memory: it
// is made with exclusive creation, readable by its owner only, in the user's
// runtime folder (else the cache folder), and unlinked at once, so that it
// vanishes with the process.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes.h"

// The system calls of an atomic write, replaceable by tests that inject a
// failure at one step. Each returns what its POSIX namesake returns.
struct AtomicWriteCalls {
    long (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
const AtomicWriteCalls& PosixWriteCalls();
// The calls every atomic write uses unless it is given others: the POSIX
// ones. Tests replace one of them to make a save fail at that step
// (ResetAtomicWriteCalls puts the POSIX ones back).
AtomicWriteCalls& ActiveWriteCalls();
void ResetAtomicWriteCalls();

// An atomic write in pieces, for a writer that makes more bytes than it
// should hold in memory at once: Open makes the temporary sibling, Append
// adds bytes at its end, WriteAt rewrites bytes already written (a header
// patched last), Commit flushes, syncs and renames it over the target. The
// first failure removes the temporary file and keeps a sentence naming the
// cause; so does a writer let go without Commit.
class AtomicFileWriter final : public ByteSink {
public:
    explicit AtomicFileWriter(const AtomicWriteCalls& calls = ActiveWriteCalls());
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(const std::string& path);
    bool Append(const void* data, std::size_t size) override;
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override;
    bool Commit();
    const std::string& Error() const { return m_error; }

private:
    bool FailAt(const char* step);
    void Abandon();
    AtomicWriteCalls m_calls;
    std::string m_path;
    std::string m_temp;
    std::string m_error;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// Writes the bytes as the whole content of the file at path (UTF-8). On
// failure the old file, if any, is unchanged, the temporary file is removed
// and error holds a sentence naming the cause. A new file gets the mode
// 0666 less the umask; a replaced file keeps its mode.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                         const AtomicWriteCalls& calls = ActiveWriteCalls());
inline bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                std::string& error) {
    return WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

// Reads the whole regular file at path into out. Files larger than maxSize
// bytes are refused before anything is allocated. On failure out is empty
// and error names the cause.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
                   std::uint64_t maxSize = (std::uint64_t{1} << 31) - 1);

// A file's bytes in a buffer that is never zero-filled first: a large file is
// read at the pace of the copy out of the system's cache, its pages faulted
// in ahead on the helper threads.
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};
bool ReadWholeFile(const std::string& path, FileBytes& out, std::string& error,
                   std::uint64_t maxSize = (std::uint64_t{1} << 31) - 1);

class PrivateScratchFile {
public:
    PrivateScratchFile() = default;
    ~PrivateScratchFile();
    PrivateScratchFile(const PrivateScratchFile&) = delete;
    PrivateScratchFile& operator=(const PrivateScratchFile&) = delete;

    // Makes the file in folder (empty: the user's runtime folder, else the
    // cache folder, else the temporary folder) with the prefix. False when it
    // cannot be made.
    bool Create(const std::string& prefix, const std::string& folder = std::string());
    bool IsOpen() const { return m_fd >= 0; }
    // Appends the bytes; their position, or -1 when they could not all be
    // written (the end of the file is put back).
    std::int64_t Append(const void* data, std::size_t size);
    // Reads exactly size bytes at the position; false for a short read.
    bool ReadAt(std::int64_t position, void* out, std::size_t size) const;
    std::int64_t Size() const { return m_size; }
    // Empties the file (the undo history was cleared).
    bool Truncate();

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
};
