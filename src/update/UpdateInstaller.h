#pragma once
// The hand-off to the installer without its bar. The installer is the
// program's Debian package: the verified download goes to the desktop's
// package installer (the handler the desktop has for the file), which asks
// the user and installs it.

#include <functional>
#include <string>

// True when the file is still the one that was verified: a plain file of
// this user's (not a link), writable by nobody else, whose SHA-256, computed
// again here, equals sha256. Otherwise error is "the download did not match
// its SHA-256 checksum" (other contents) or "the installer could not be
// started" (no such file, another owner's, writable by others).
bool VerifyInstallerFile(const std::string& path, const std::string& sha256, std::string& error);

// Opens the package with the desktop's handler for it (QDesktopServices);
// false when the desktop could not start one. Tests put their own opener in
// its place (empty: the desktop's).
bool OpenWithPackageInstaller(const std::string& path);
void SetPackageOpenerForTests(std::function<bool(const std::string& path)> opener);
