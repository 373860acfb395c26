/*
 * Finds the program's folders and looks up files in them by name. ProgramFolder prefers the test
 * override, then derives the folder from the running executable through ProgramFolderFor. Failures
 * of the file system come back as empty or fallback paths.
 */
#include "platform/app_folders.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <system_error>

namespace {

std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

// Folds only A to Z, byte by byte, so the bytes of a non-ASCII UTF-8 character must match exactly.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

} // namespace

std::string UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    if (QCoreApplication::instance() == nullptr) return {};
    return ProgramFolderFor(QCoreApplication::applicationDirPath().toStdString());
}

std::string ProgramFolderFor(const std::string& executableFolder) {
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(executableFolder).lexically_normal();
    // A trailing slash leaves the path without a filename: "/usr/bin/" steps up to "/usr/bin", so
    // the test for "bin" still holds.
    const fs::path folder = bin.has_filename() ? bin : bin.parent_path();
    if (folder.filename() == "bin") {
        const fs::path shared = folder.parent_path() / "share" / "orvocad";
        std::error_code error;
        if (fs::is_directory(shared, error)) return shared.string();
    }
    return executableFolder;
}

void SetProgramFolderForTests(const std::string& folder) { ProgramFolderOverride() = folder; }

std::string FindInFolderNoCase(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    if (folder.empty() || name.empty()) return {};
    std::error_code error;
    const fs::path exact = fs::path(folder) / name;
    if (fs::exists(exact, error)) return exact.string();
    // Directory order is unspecified, so when two entries differ only in case and neither matches
    // exactly, either may be returned.
    fs::directory_iterator it(fs::path(folder), error);
    if (error) return {};
    // Advanced with increment(error), since ++ would throw when reading the folder fails midway.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        if (SameNoCase(it->path().filename().string(), name)) return it->path().string();
    }
    return {};
}
