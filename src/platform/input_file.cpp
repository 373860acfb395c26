/*
 * Opens a regular file and reads it at given offsets through one owned descriptor. Open, Close and
 * Release change the descriptor and the size together, so a closed object has -1 and size 0, and
 * ReadAt then gives 0. Reads use pread and leave the object unchanged.
 */
#include "platform/input_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

InputFile::~InputFile() {
    Close();
}

bool InputFile::Open(const std::u16string& path) {
    Close();
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const QByteArray name = QFile::encodeName(QString::fromStdU16String(path));
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting. The type is checked
    // afterwards on the descriptor itself, so a path swapped in between cannot slip past the
    // check.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Kept aside because close may overwrite errno.
        const int why = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = why;
        return false;
    }
    m_fd = fd;
    m_size = static_cast<std::int64_t>(info.st_size);
    return true;
}

void InputFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

int InputFile::Release() {
    const int fd = m_fd;
    m_fd = -1;
    m_size = 0;
    return fd;
}

std::int64_t InputFile::ReadAt(std::int64_t offset, void* out, std::int64_t count) const {
    if (m_fd < 0 || offset < 0 || count <= 0) return 0;
    auto* dst = static_cast<char*>(out);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_fd, dst + done, static_cast<std::size_t>(count - done),
                                    static_cast<off_t>(offset + done));
        // A signal before any byte arrived is no end of file, so the same range is read again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    return done;
}
