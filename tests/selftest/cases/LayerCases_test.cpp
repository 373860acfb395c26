/*
 * Checks the table of layer and library cases and the helpers they lean on: the expected box of a
 * drag preview, the temporary library folder and the reading of files. The cases are run here
 * without a program window, so those that need the side panel must report that and stop. The
 * folder tests look at the library override before, during and after a sandbox's life, because
 * that setting outlasts the sandbox object. They also build real files and links on disk to see
 * what the clean-up removes and what it leaves.
 */
#include "selftest/cases/LayerCases.h"

#include "drawing/file/LibraryFiles.h"
#include "selftest/UiCommandRunner.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
TEST(LayerCasesTest, TwentyNineRowsUnderLayersWithTheirOwnKeys) {
    std::vector<Case> cases;
    LayerCases(cases);
    ASSERT_EQ(cases.size(), 29u);
    // A set drops duplicates, so its size equals the number of cases only if no key appears twice.
    std::set<std::string> keys;
    for (const Case& c : cases) {
        EXPECT_EQ(c.menu, "Layers");
        EXPECT_TRUE(c.object.empty());
        keys.insert(c.key);
    }
    EXPECT_EQ(keys.size(), 29u);
    EXPECT_EQ(cases.front().key, "addlayer");
    EXPECT_EQ(cases[17].key, "layerupdown");
    EXPECT_EQ(cases[18].key, "libraryfiles");
    EXPECT_EQ(cases.back().key, "libraryclickafterdrop");
    // The same 29 as in the group, so no other group adds a case under this menu.
    const std::vector<Case> all = SelectCases(AllCases(), "layers", "", "");
    EXPECT_EQ(all.size(), 29u) << "the runner lists the group under its menu";
}

TEST(LayerCasesTest, WithoutASidePanelTheLibraryCasesSaySoAndEnd) {
    std::vector<Case> cases;
    LayerCases(cases);
    for (const char* key : {"libraryaddsel", "libraryadd2", "libraryaddfiles", "libraryaddbuiltin", "libraryadddialog",
                            "librarydragpreview", "librarydragcancel", "libraryclickafterdrop"}) {
        const auto found = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.key == key; });
        ASSERT_NE(found, cases.end()) << key;
        // A new one for each key, so that the failure text compared below holds the sentence of
        // this case alone.
        Ctx ctx; // the classic shell: no frame with a panel
        found->run(ctx);
        EXPECT_FALSE(ctx.ok) << key;
        EXPECT_EQ(ctx.failure, "no panel (new shell off); ") << key;
        // The early end has to leave no override behind, or later cases would work in a folder
        // that has been removed.
        EXPECT_FALSE(UserLibraryFolderOverride().has_value()) << key << ": the sandbox put the override back";
    }
}

// The shift is the drag position at the given step minus the first one, and y stays as it is. At
// step 1 that is -150 - (-300) = 150, so the left edge goes from -750 to -600; at step 2 it is
// 300, so it goes to -450.
TEST(ExpectedDragBoxTest, TheFirstStepsBoxMovesRightByHowFarTheDragWent) {
    const Box first{-750, -450, 150, 450};
    const Box now{-600, -450, 300, 450};
    const std::vector<double> dragX{-300, -150, 0};
    EXPECT_EQ(BoxText(ExpectedDragBox({}, now, dragX, 0)), BoxText(now)) << "no step yet: the block's box";
    EXPECT_EQ(BoxText(ExpectedDragBox({first}, now, dragX, 1)), "(-600,-450)-(300,450)");
    EXPECT_EQ(BoxText(ExpectedDragBox({first, first}, now, dragX, 2)), "(-450,-450)-(450,450)");
    EXPECT_EQ(BoxText(ExpectedDragBox({first}, now, {}, 2)), BoxText(first)) << "no drag points: no shift";
}

// stat also reports the file type in st_mode, so the mask keeps just the permission bits. 0700
// means access for the owner only; a folder that can't be read about counts as not private.
bool ModeIsPrivate(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && (info.st_mode & 0777) == 0700;
}

// A case that ends early inside its sandbox.
std::string EndsEarly(bool early, std::string& folder) {
    UserLibrarySandbox sandbox(nullptr);
    // Copied out because the sandbox is gone when the caller wants to look at its folder.
    folder = sandbox.folder;
    // The returned string is built before the sandbox is destroyed, so it holds the folder in
    // force during its life.
    if (early) return UserLibraryFolder();
    return {};
}

TEST(UserLibrarySandboxTest, PrivateFolderTheOverrideWhileItLivesAndThePreviousOneAfter) {
    TempFolder outside;
    ASSERT_TRUE(outside.Ok());
    // An override is set beforehand, so that restoring it can be told apart from simply clearing
    // it.
    SetUserLibraryFolderOverride(outside.File("earlier"));
    std::string folder;
    const std::string during = EndsEarly(true, folder);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(during, folder);
    EXPECT_EQ(UserLibraryFolderOverride(), std::optional<std::string>(outside.File("earlier")));
    EXPECT_FALSE(fs::exists(folder)) << "emptied and removed";

    SetUserLibraryFolderOverride(std::nullopt);
    {
        UserLibrarySandbox sandbox(nullptr);
        EXPECT_TRUE(ModeIsPrivate(sandbox.folder));
        EXPECT_EQ(UserLibraryFolder(), sandbox.folder);
    }
    EXPECT_FALSE(UserLibraryFolderOverride().has_value()) << "none before, none after";
}

// The folder gets a plain file, a link to a file, a link to a folder and a real subfolder. Clear
// takes the first three and leaves the subfolder, and because of that the folder itself can't be
// removed when the sandbox ends.
TEST(UserLibrarySandboxTest, ItsEndRemovesTheFilesInsideAndFollowsNoLink) {
    TempFolder outside;
    ASSERT_TRUE(outside.Ok());
    const std::string kept = outside.File("kept.ovd");
    std::ofstream(kept) << "mine";
    fs::create_directories(outside.File("dir"));
    std::string folder;
    {
        UserLibrarySandbox sandbox(nullptr);
        folder = sandbox.folder;
        std::ofstream(folder + "/test_lib.ovd") << "library";
        fs::create_symlink(kept, folder + "/link.ovd");
        fs::create_directory_symlink(outside.File("dir"), folder + "/dirlink");
        fs::create_directories(folder + "/sub");
        std::ofstream(folder + "/sub/inner.ovd") << "left alone";
        sandbox.Clear();
        EXPECT_FALSE(fs::exists(folder + "/test_lib.ovd"));
        // is_symlink looks at the link itself, whereas exists would follow it to the file outside.
        EXPECT_FALSE(fs::is_symlink(folder + "/link.ovd"));
        EXPECT_TRUE(fs::exists(folder + "/sub/inner.ovd")) << "subfolders stay";
    }
    EXPECT_TRUE(fs::exists(kept)) << "a link's target is never removed";
    EXPECT_TRUE(fs::is_directory(outside.File("dir")));
    EXPECT_TRUE(fs::exists(folder + "/sub/inner.ovd")) << "a folder with a subfolder stays";
    // exists follows links, and the target is known from the check above to be there, so false can
    // only mean that the link itself is gone.
    EXPECT_FALSE(fs::exists(folder + "/dirlink")) << "the link to a folder went, the folder stayed";
    // The test clears up what the sandbox left on purpose. remove_all deletes links without
    // following them.
    fs::remove_all(folder);
}

TEST(ReadFileBytesTest, TheWholeFileOrNothing) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // Binary mode on writing keeps the line end bytes as they are.
    std::ofstream(folder.File("a.bin"), std::ios::binary) << std::string("a\0b\r\n", 5);
    EXPECT_EQ(ReadFileBytes(folder.File("a.bin")), (std::vector<std::uint8_t>{'a', 0, 'b', '\r', '\n'}));
    // Failure is an empty result without an error, so a caller can't tell a missing file from an
    // empty one by the bytes alone.
    EXPECT_TRUE(ReadFileBytes(folder.File("none.bin")).empty());
    EXPECT_TRUE(ReadFileBytes(folder.Path().string()).empty()) << "a folder";
}
} // namespace
