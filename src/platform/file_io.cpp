#include "platform/file_io.h"

#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// Writes all bytes through the injected call, going on after short writes.
bool WriteAll(const AtomicWriteCalls& calls, int fd, const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const long n = calls.write(fd, at, size);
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

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                         const AtomicWriteCalls& calls) {
    error.clear();
    if (path.empty()) {
        error = "No file name was given.";
        return false;
    }
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = Why("Creating a file beside", path, errno);
        return false;
    }
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    const char* step = nullptr;
    int err = 0;
    const auto fail = [&](const char* what) {
        step = what;
        err = errno;
    };
    if (::fchmod(fd, mode) != 0) fail("Setting the mode of");
    else if (!WriteAll(calls, fd, data, size)) fail("Writing");
    else if (calls.fsync(fd) != 0) fail("Flushing");
    if (::close(fd) != 0 && !step) fail("Closing");
    if (!step && calls.rename(temp.c_str(), path.c_str()) != 0) fail("Replacing");
    if (step) {
        error = Why(step, path, err);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
                   std::uint64_t maxSize) {
    out.clear();
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = Why("Opening", path, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = Why("Opening", path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxSize) {
        error = "The file \"" + path + "\" is too large.";
        ::close(fd);
        return false;
    }
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Why("Reading", path, errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break; // the file shrank meanwhile
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    ::close(fd);
    return true;
}

PrivateScratchFile::~PrivateScratchFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool PrivateScratchFile::Create(const std::string& prefix, const std::string& folder) {
    if (m_fd >= 0) return true;
    std::string dir = folder;
    if (dir.empty()) {
        for (const auto where : {QStandardPaths::RuntimeLocation, QStandardPaths::CacheLocation,
                                 QStandardPaths::TempLocation}) {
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
