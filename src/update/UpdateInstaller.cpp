/*
 * Checks a downloaded package again and hands it to the desktop. VerifyInstallerFile examines the
 * file and has DigestOf hash it through the same descriptor. OpenWithPackageInstaller takes only a
 * path and checks nothing itself, so its caller has to verify first.
 */
#include "update/UpdateInstaller.h"

#include "update/UpdateDownload.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The digest of the whole file behind fd, read from its start.
std::string DigestOf(int fd) {
    Sha256Hasher hasher;
    if (!hasher.IsValid() || ::lseek(fd, 0, SEEK_SET) != 0) return {};
    std::vector<unsigned char> buffer(65536);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any data came, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        hasher.Add(buffer.data(), static_cast<std::size_t>(n));
    }
    return hasher.FinishHex();
}

std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
} // namespace

bool VerifyInstallerFile(const std::string& path, const std::string& sha256, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = "the installer could not be started";
        return false;
    }
    struct stat st {};
    // These tests and the digest use the open descriptor, so owner, mode and contents belong to
    // one file even if the path changes meanwhile.
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    // DigestOf gives an empty text on a read error; the test for an empty sha256 keeps that from
    // counting as a match.
    const bool same = ours && !sha256.empty() && DigestOf(fd) == sha256;
    ::close(fd);
    if (!same) {
        error =
            ours ? "the download did not match its SHA-256 checksum" : "the installer could not be started";
        return false;
    }
    return true;
}

bool OpenWithPackageInstaller(const std::string& path) {
    if (Opener()) return Opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void SetPackageOpenerForTests(std::function<bool(const std::string& path)> opener) {
    Opener() = std::move(opener);
}
