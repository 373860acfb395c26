/*
 * Fetches the package for one manifest and hashes it while it is written, so the finished file
 * need not be read back for its checksum. DownloadUpdate opens a ".part" file and hands HttpsGet a
 * sink that checks for cancellation, then writes, hashes, counts and reports each piece. After the
 * transfer the order is fixed: close, compare digests, rename, so a download takes the final name
 * only once its digest has matched.
 */
#include "update/UpdateDownload.h"

#include "platform/https.h"
#include "update/UpdateCheck.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct Sha256Hasher::Impl {
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

Sha256Hasher::Sha256Hasher() : m_impl(std::make_unique<Impl>()) {}
Sha256Hasher::~Sha256Hasher() = default;

bool Sha256Hasher::IsValid() const {
    return m_impl && QCryptographicHash::hashLength(QCryptographicHash::Sha256) == 32;
}

void Sha256Hasher::Add(const unsigned char* bytes, std::size_t count) {
    m_impl->hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count)));
}

// Lower case matters: DownloadUpdate compares this as plain text with the manifest's digest, which
// ParseUpdateManifest has lower-cased.
std::string Sha256Hasher::FinishHex() {
    return m_impl->hash.result().toHex().toStdString();
}

namespace {
long PosixWrite(int fd, const void* bytes, std::size_t count) {
    return static_cast<long>(::write(fd, bytes, count));
}
} // namespace

std::string InstallerFileName(const std::string& version) {
    return "OrvoCAD-Setup-" + version + ".deb";
}

UpdateDownloadResult DownloadUpdate(const UpdateDownloadTask& task) {
    UpdateDownloadResult result;
    const std::string folder = UpdateFolder();
    // The version becomes part of a file name, so it is checked again here: digits and dots leave
    // no slash that could lead out of the folder.
    if (folder.empty() || !IsValidVersionText(task.manifest.version)) {
        result.error = "could not write to the temp folder";
        return result;
    }
    const std::string final = folder + "/" + InstallerFileName(task.manifest.version);
    const std::string part = final + ".part";
    ::unlink(part.c_str()); // an earlier attempt's, or a link in its place
    // O_EXCL makes the open fail if something has taken the name since the unlink. The owner-only
    // mode survives the rename, and VerifyInstallerFile later insists that group and others cannot
    // write.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        result.error = "could not write to the temp folder";
        return result;
    }
    Sha256Hasher hasher;
    bool ok = false;
    if (!hasher.IsValid()) {
        result.error = "the checksum could not be computed";
    } else {
        const auto write = task.write ? task.write : PosixWrite;
        std::uint64_t written = 0;
        std::uint64_t expected = 0;
        int lastPercent = -1;
        std::string& error = result.error;
        const HttpsSink sink = [&](const unsigned char* bytes, unsigned count) {
            if (task.cancel && task.cancel->load()) {
                error = "cancelled";
                return false;
            }
            if (write(fd, bytes, count) != static_cast<long>(count)) {
                error = "the disk is full";
                return false;
            }
            hasher.Add(bytes, count);
            written += count;
            if (written > kUpdateDownloadCap) {
                error = "the download is too big";
                return false;
            }
            // Multiplied before dividing, which 64 bits hold easily under the cap: 1500000 of
            // 6000000 bytes gives 25. Pieces that leave the percent unchanged cause no call.
            const int percent = expected ? static_cast<int>(written * 100 / expected) : -1;
            if (percent != lastPercent) {
                lastPercent = percent;
                if (task.progress) task.progress(percent);
            }
            return true;
        };
        // expected is filled when the answer's head ends, before the body.
        ok = HttpsGet(task.manifest.url, sink, result.error, &expected);
    }
    // close can report a write error that came late, so its result counts; an error already set by
    // the transfer is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        result.error = "the disk is full";
    }
    if (ok && hasher.FinishHex() != task.manifest.sha256) {
        ok = false;
        result.error = "the download did not match its SHA-256 checksum";
    }
    if (ok && std::rename(part.c_str(), final.c_str()) != 0) { // replaces an earlier download
        ok = false;
        result.error = "could not write to the temp folder";
    }
    if (!ok) ::unlink(part.c_str());
    result.ok = ok;
    if (ok) result.installerPath = final;
    return result;
}
