/*
 * Checks VerifyInstallerFile on real files in a temporary folder. One table drives the test: a row
 * pairs a path with a digest and states whether the file is accepted and which error text comes
 * back. Wrong or absent digests give one message, unsuitable files another.
 */
#include "update/UpdateInstaller.h"

#include "support/temp_folder.h"

#include <QCryptographicHash>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
std::string Sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}
} // namespace

// Only the verified package itself, unchanged, writable by nobody else and
// not through a link, may go to the package installer.
TEST(VerifyInstallerFileTest, OnlyTheUnchangedFileOfThisUser) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string bytes = "the package";
    const std::string file = folder.File("OrvoCAD-Setup-1.2.deb");
    // The temporary stream closes here, so the bytes are written before the mode is set; chmod
    // then gives exactly 0600, whatever the umask.
    std::ofstream(file, std::ios::binary) << bytes;
    ::chmod(file.c_str(), 0600);
    fs::create_symlink(file, folder.File("link.deb"));
    // Holds the same bytes as the good file, so its digest matches and the group's write bit has
    // to be what refuses it.
    const std::string shared = folder.File("shared.deb");
    std::ofstream(shared, std::ios::binary) << bytes;
    ::chmod(shared.c_str(), 0660);
    struct {
        const char* name;
        std::string path, sha256;
        bool ok;
        const char* error;
    } rows[] = {
        {"the verified file", file, Sha256(bytes), true, ""},
        {"other contents", file, Sha256("another package"), false, "the download did not match its SHA-256 checksum"},
        {"no digest", file, "", false, "the download did not match its SHA-256 checksum"},
        {"a link to it", folder.File("link.deb"), Sha256(bytes), false, "the installer could not be started"},
        {"writable by the group", shared, Sha256(bytes), false, "the installer could not be started"},
        {"no such file", folder.File("none.deb"), Sha256(bytes), false, "the installer could not be started"},
        {"a folder", folder.Path().string(), Sha256(bytes), false, "the installer could not be started"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row, so an accepted file is expected to leave it empty.
        std::string error;
        EXPECT_EQ(VerifyInstallerFile(row.path, row.sha256, error), row.ok);
        EXPECT_EQ(error, row.error);
    }
}

