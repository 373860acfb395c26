#pragma once
// The installer's download without its bar: the file sink that writes,
// hashes and counts the body into the private update folder, the SHA-256
// check against the manifest and the move to the final name. Blocking; runs
// on a worker thread.

#include "update/UpdateManifest.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// SHA-256 over QCryptographicHash.
class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;
    bool IsValid() const;
    void Add(const unsigned char* bytes, std::size_t count);
    // 64 lower-case hexadecimal digits.
    std::string FinishHex();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The largest installer taken: one byte more fails the download.
constexpr std::uint64_t kUpdateDownloadCap = 209715200;

struct UpdateDownloadTask {
    UpdateManifest manifest;
    std::shared_ptr<std::atomic<bool>> cancel; // set: the download stops at its next piece
    // Called with each new percent (-1 without a Content-Length), on the
    // download's thread.
    std::function<void(int percent)> progress;
    // The write call of the sink (tests put a failing one in its place).
    long (*write)(int fd, const void* bytes, std::size_t count) = nullptr;
};

struct UpdateDownloadResult {
    bool ok = false;
    std::string installerPath; // set when ok
    std::string error;         // why it failed, or "cancelled"
};

// "OrvoCAD-Setup-" + version + ".deb" in the update folder: the Debian package
// (the name's ending tells the desktop what it is).
std::string InstallerFileName(const std::string& version);

// Downloads the manifest's url into "<installer>.part" (created afresh and
// exclusively, never through a link), checks its SHA-256 and renames it to
// the installer's name; on any failure the ".part" file is gone. Errors:
// "could not write to the temp folder", "cancelled", "the disk is full",
// "the download is too big", "the checksum could not be computed", "the
// download did not match its SHA-256 checksum", or the request's own.
UpdateDownloadResult DownloadUpdate(const UpdateDownloadTask& task);
