#include "platform/app_folders.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Where the program finds what ships with it: the installed layout
// "<prefix>/bin" beside "<prefix>/share/orvocad", or else the executable's own
// folder, as in the build tree.
TEST(ProgramFolderTest, InstalledLayoutOrTheExecutablesOwnFolder) {
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    const std::string prefix = root.File("usr");
    fs::create_directories(prefix + "/bin");
    fs::create_directories(prefix + "/share/orvocad");
    fs::create_directories(root.File("build/release"));
    fs::create_directories(root.File("bare/bin"));
    fs::create_directories(root.File("tools/share/orvocad"));
    struct {
        std::string executableFolder;
        std::string expected;
    } rows[] = {
        {prefix + "/bin", prefix + "/share/orvocad"},
        {prefix + "/bin/", prefix + "/share/orvocad"},
        {prefix + "/share/../bin", prefix + "/share/orvocad"},
        // The build tree, and a bin folder without the shared folder beside it.
        {root.File("build/release"), root.File("build/release")},
        {root.File("bare/bin"), root.File("bare/bin")},
        // A share/orvocad beside a folder that is not bin counts for nothing.
        {root.File("tools/lib"), root.File("tools/lib")},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.executableFolder);
        EXPECT_EQ(ProgramFolderFor(row.executableFolder), row.expected);
    }
    // "share/orvocad" that is a file, not a folder, is not the installed layout.
    fs::create_directories(root.File("odd/bin"));
    fs::create_directories(root.File("odd/share"));
    {
        std::FILE* f = std::fopen(root.File("odd/share/orvocad").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_EQ(ProgramFolderFor(root.File("odd/bin")), root.File("odd/bin"));
}
