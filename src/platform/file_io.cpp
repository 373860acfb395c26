#include "platform/file_io.h"

#include "platform/fault_ahead.h"
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

long PosixWrite(int fd, const void* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}
int PosixFsync(int fd) {
    return ::fsync(fd);
}
int PosixRename(const char* from, const char* to) {
    return ::rename(from, to);
}

std::string Why(const char* step, const std::string& path, int err) {
    return std::string(step) + " \"" + path + "\" failed: " + std::strerror(err);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The umask without changing it (umask() would, for a moment, for every thread).
mode_t CurrentUmask() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    unsigned mask = 022;
    if (status) {
        char line[128];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(status);
    }
    return static_cast<mode_t>(mask & 0777);
}

// The most bytes handed to one write call. The system copies a large write
// into a new file's cache several times slower than the same bytes in calls of
// a megabyte (measured: 8.6 MB in one call 20-25 ms, in pieces of 1 MB 3 ms).
constexpr std::size_t kMostBytesAWrite = std::size_t{1} << 20;

// Writes all bytes through the injected call, a megabyte at most at a time,
// going on after short writes.
bool WriteAll(const AtomicWriteCalls& calls, int fd, const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const long n = calls.write(fd, at, size < kMostBytesAWrite ? size : kMostBytesAWrite);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A replaced file at least this large is let go on a helper thread.
constexpr std::int64_t kLargeReplacedFile = std::int64_t{4} << 20;

// A reference to the file a rename is about to replace, or -1 (none, or a
// small one). Renaming over a file's last link frees its blocks inside the
// rename, which for a file of tens of megabytes takes as long as writing it
// anew; with the file still referenced the rename only unlinks it, and the
// blocks are freed when the reference goes (ReleaseReplaced).
int HoldReplaced(const std::string& path) {
#if defined(O_PATH)
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
        info.st_size >= kLargeReplacedFile)
        return fd;
    ::close(fd);
#else
    (void)path;
#endif
    return -1;
}

// Lets the replaced file go on a helper thread, so the save does not wait
// for its blocks to be freed (at once when no thread can be started).
void ReleaseReplaced(int fd) {
    if (fd < 0) return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

} // namespace

const AtomicWriteCalls& PosixWriteCalls() {
    static const AtomicWriteCalls calls{PosixWrite, PosixFsync, PosixRename};
    return calls;
}

AtomicWriteCalls& ActiveWriteCalls() {
    static AtomicWriteCalls calls = PosixWriteCalls();
    return calls;
}

void ResetAtomicWriteCalls() {
    ActiveWriteCalls() = PosixWriteCalls();
}

AtomicFileWriter::AtomicFileWriter(const AtomicWriteCalls& calls) : m_calls(calls) {}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Abandon() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}

bool AtomicFileWriter::FailAt(const char* step) {
    if (m_error.empty()) m_error = Why(step, m_path, errno);
    Abandon();
    return false;
}

bool AtomicFileWriter::Open(const std::string& path) {
    Abandon();
    m_path = path;
    m_error.clear();
    m_size = 0;
    if (path.empty()) {
        m_error = "No file name was given.";
        return false;
    }
    std::string temp = path + ".XXXXXX";
    m_fd = ::mkstemp(temp.data());
    if (m_fd < 0) return FailAt("Creating a file beside");
    m_temp = std::move(temp);
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(m_fd, mode) != 0) return FailAt("Setting the mode of");
    return true;
}

bool AtomicFileWriter::Append(const void* data, std::size_t size) {
    if (m_fd < 0) return false;
    if (!WriteAll(m_calls, m_fd, data, size)) return FailAt("Writing");
#if defined(SYNC_FILE_RANGE_WRITE)
    // The disk starts on these bytes now, while the next ones are made, so
    // that the flush at the end waits only for the last of them. Only a hint:
    // Commit's fsync is what makes the file durable.
    ::sync_file_range(m_fd, static_cast<off_t>(m_size), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#endif
    m_size += size;
    return true;
}

bool AtomicFileWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (m_fd < 0) return false;
    if (offset > m_size || m_size - offset < size) {
        errno = EINVAL;
        return FailAt("Writing");
    }
    if (::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) < 0 || !WriteAll(m_calls, m_fd, data, size) ||
        ::lseek(m_fd, static_cast<off_t>(m_size), SEEK_SET) < 0)
        return FailAt("Writing");
    return true;
}

bool AtomicFileWriter::Commit() {
    if (m_fd < 0) return false;
    if (m_calls.fsync(m_fd) != 0) return FailAt("Flushing");
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) return FailAt("Closing");
    const int replaced = HoldReplaced(m_path);
    if (m_calls.rename(m_temp.c_str(), m_path.c_str()) != 0) {
        const int err = errno;
        if (replaced >= 0) ::close(replaced);
        errno = err;
        return FailAt("Replacing");
    }
    m_temp.clear();
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(FolderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // After the folder's flush, which would otherwise wait for the freeing.
    ReleaseReplaced(replaced);
    return true;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                         const AtomicWriteCalls& calls) {
    AtomicFileWriter file(calls);
    const bool written = file.Open(path) && file.Append(data, size) && file.Commit();
    error = written ? std::string() : file.Error();
    return written;
}

namespace {

// Reads up to size bytes from offset at of fd into room; the number read
// (fewer where the file ends sooner), or -1 with errno set.
std::int64_t ReadRange(int fd, std::uint8_t* room, std::size_t size, std::uint64_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, room + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break; // the file shrank meanwhile
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

// A file at least this large is read in parts, one a thread: the copy out of
// the system's cache, and the faults of the pages it fills, then share the
// cores instead of queueing on one.
constexpr std::size_t kPartedRead = std::size_t{16} << 20;
constexpr int kReadParts = 4;

// Reads size bytes of fd into room, as one read or in parts read at once;
// the bytes read up to the first part that came short (the file shrank
// meanwhile), or -1 with errno set.
std::int64_t ReadParts(int fd, std::uint8_t* room, std::size_t size) {
    if (size < kPartedRead) return ReadRange(fd, room, size, 0);
    const std::size_t part = (size + kReadParts - 1) / kReadParts;
    std::int64_t got[kReadParts] = {};
    int errors[kReadParts] = {};
    const auto readPart = [&](int k) {
        const std::size_t from = std::min(size, static_cast<std::size_t>(k) * part);
        got[k] = ReadRange(fd, room + from, std::min(part, size - from), from);
        errors[k] = got[k] < 0 ? errno : 0;
    };
    std::thread helpers[kReadParts - 1];
    int started = 0;
    try {
        for (; started < kReadParts - 1; ++started)
            helpers[started] = std::thread(readPart, started + 1);
    } catch (const std::system_error&) {
    }
    readPart(0);
    for (int k = 0; k < started; ++k)
        helpers[k].join();
    for (int k = started + 1; k < kReadParts; ++k)
        readPart(k);
    std::int64_t done = 0;
    for (int k = 0; k < kReadParts; ++k) {
        if (got[k] < 0) {
            errno = errors[k];
            return -1;
        }
        done += got[k];
        const std::size_t from = std::min(size, static_cast<std::size_t>(k) * part);
        if (static_cast<std::size_t>(got[k]) < std::min(part, size - from)) break;
    }
    return done;
}

// Reads the regular file at path into the room that take(size) gives; the
// number of bytes read, or -1 with error set.
template <typename Take>
std::int64_t ReadFileInto(const std::string& path, std::string& error, std::uint64_t maxSize, Take take) {
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = Why("Opening", path, errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = Why("Opening", path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return -1;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxSize) {
        error = "The file \"" + path + "\" is too large.";
        ::close(fd);
        return -1;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    std::uint8_t* room = take(size);
    const std::int64_t done = ReadParts(fd, room, size);
    if (done < 0) error = Why("Reading", path, errno);
    ::close(fd);
    return done;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
                   std::uint64_t maxSize) {
    out.clear();
    const std::int64_t done = ReadFileInto(path, error, maxSize, [&out](std::size_t size) {
        out.resize(size);
        return out.data();
    });
    if (done < 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(done));
    return true;
}

bool ReadWholeFile(const std::string& path, FileBytes& out, std::string& error, std::uint64_t maxSize) {
    out = FileBytes();
    std::unique_ptr<FaultAhead> ahead;
    const std::int64_t done = ReadFileInto(path, error, maxSize, [&](std::size_t size) {
        out.data.reset(new std::uint8_t[size == 0 ? 1 : size]);
        // Below a megabyte the helpers cost more than the faults they save.
        if (size >= (std::size_t{1} << 20)) ahead = std::make_unique<FaultAhead>(out.data.get(), size, false);
        return out.data.get();
    });
    if (ahead) ahead->Abandon();
    if (done < 0) {
        out = FileBytes();
        return false;
    }
    out.size = static_cast<std::size_t>(done);
    return true;
}

PrivateScratchFile::~PrivateScratchFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool PrivateScratchFile::Create(const std::string& prefix, const std::string& folder) {
    if (m_fd >= 0) return true;
    std::string dir = folder;
    if (dir.empty()) {
        for (const auto where :
             {QStandardPaths::RuntimeLocation, QStandardPaths::CacheLocation, QStandardPaths::TempLocation}) {
            const QString found = QStandardPaths::writableLocation(where);
            if (found.isEmpty()) continue;
            dir = found.toStdString();
            if (where == QStandardPaths::CacheLocation) ::mkdir(dir.c_str(), 0700);
            break;
        }
    }
    if (dir.empty()) return false;
    std::string name = dir + "/" + prefix + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC); // mode 0600, created new
    if (fd < 0) return false;
    ::unlink(name.c_str());
    m_fd = fd;
    m_size = 0;
    return true;
}

std::int64_t PrivateScratchFile::Append(const void* data, std::size_t size) {
    if (m_fd < 0) return -1;
    const std::int64_t at = m_size;
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_fd, p + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (::ftruncate(m_fd, static_cast<off_t>(at)) != 0) {
                // The tail stays; it is never read.
            }
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    m_size = at + static_cast<std::int64_t>(size);
    return at;
}

bool PrivateScratchFile::ReadAt(std::int64_t position, void* out, std::size_t size) const {
    if (m_fd < 0 || position < 0 || position + static_cast<std::int64_t>(size) > m_size) return false;
    auto* p = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_fd, p + done, size - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PrivateScratchFile::Truncate() {
    if (m_fd < 0) return false;
    if (::ftruncate(m_fd, 0) != 0) return false;
    m_size = 0;
    return true;
}
