// The texture folders and the import of pictures as textures.
#include "view/UserTextures.h"

#include "geometry/images/CImageFile.h"
#include "platform/app_folders.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {
// Gives each test its own temporary tree and points both the user texture folder and the program
// folder into it. Both settings belong to the whole process, so TearDown has to undo them or later
// tests would look in a deleted folder.
class UserTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        // Several levels are missing, so a successful import must create the whole chain.
        userFolder = folder.File("user/deeper/texture");
        ::setenv("ORVOCAD_USER_TEXTURE_DIR", userFolder.c_str(), 1);
        SetProgramFolderForTests(folder.File("program"));
    }
    void TearDown() override {
        ::unsetenv("ORVOCAD_USER_TEXTURE_DIR");
        SetProgramFolderForTests("");
    }
    // A picture of the size written to the path (its format from the extension).
    std::string Picture(const std::string& name, int w, int h) {
        const std::string path = folder.File(name);
        CImageFile image;
        // One flat colour is enough, since the tests compare sizes and names and not contents.
        std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h), 0xFF3366CCu);
        image.SetPixels(w, h, pixels.data());
        EXPECT_TRUE(image.Save(Cp1252ToUtf16(path))) << name;
        return path;
    }
    static CImageFile Read(const std::string& path) {
        CImageFile image;
        EXPECT_TRUE(image.Load(Cp1252ToUtf16(path))) << path;
        return image;
    }
    static void Touch(const std::string& path) {
        // An ofstream creates the file but no folders. The content is no picture, which suits the
        // listing test, where names decide.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "x";
    }
    TempFolder folder;
    std::string userFolder;
};
} // namespace

TEST_F(UserTexturesTest, ImportsIntoAMissingFolderUnderFreshNamesAndNeverOverwrites) {
    const std::string source = Picture("brick.jpg", 40, 30);
    std::string error;
    // The source is a JPEG but is stored as PNG, and numbering starts at (2) because the first
    // copy has no number.
    const std::string names[] = {"brick.png", "brick (2).png", "brick (3).png"};
    for (const std::string& name : names) {
        EXPECT_EQ(ImportTextureImage(source, error), userFolder + "/" + name);
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(Read(userFolder + "/" + name).width, 40);
    }
    // A name that is only an extension is stored as "texture.png".
    const std::string bare = Picture(".png", 8, 8);
    EXPECT_EQ(ImportTextureImage(bare, error), userFolder + "/texture.png");
}

TEST_F(UserTexturesTest, PicturesAboveFiveHundredTwelvePixelsAreScaledDown) {
    struct Case {
        int w, h, storedW, storedH;
    };
    // The longer side is brought to 512 and the other follows: 2000 x 1000 becomes 512 x 256, and
    // 300 x 100 stays. For 1025 x 1 the short side would be 0.4995, so it must be held at one
    // pixel.
    const Case cases[] = {{2000, 1000, 512, 256}, {300, 100, 300, 100}, {1025, 1, 512, 1}, {1, 1025, 1, 512}};
    for (const Case& c : cases) {
        const std::string source = Picture("p" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png", c.w, c.h);
        std::string error;
        const std::string stored = ImportTextureImage(source, error);
        ASSERT_FALSE(stored.empty()) << error;
        EXPECT_EQ(stored.substr(stored.size() - 4), ".png");
        const CImageFile image = Read(stored);
        EXPECT_EQ(image.width, c.storedW) << c.w << " x " << c.h;
        EXPECT_EQ(image.height, c.storedH) << c.w << " x " << c.h;
    }
    // GIF and TIFF pictures are imported too (stored as PNG).
    for (const char* name : {"anim.gif", "scan.tif"}) {
        std::string error;
        const std::string stored = ImportTextureImage(Picture(name, 10, 10), error);
        EXPECT_FALSE(stored.empty()) << name << ": " << error;
    }
}

TEST_F(UserTexturesTest, EachFailureHasItsOwnSentenceAndWritesNothing) {
    const std::string empty = folder.File("empty.png");
    std::ofstream(empty).close();
    const std::string corrupt = folder.File("corrupt.png");
    // The file starts with the genuine PNG signature, so looking at the first bytes is not enough
    // to reject it.
    std::ofstream(corrupt) << "\x89PNG\r\n\x1a\nnot really";
    std::string error;
    for (const std::string& bad : {empty, corrupt, folder.File("missing.png")}) {
        // Cleared so that a sentence left by the previous file cannot satisfy this pass.
        error.clear();
        EXPECT_EQ(ImportTextureImage(bad, error), "");
        EXPECT_EQ(error, "This file could not be read as an image.");
    }
    // The folder is still missing, so the picture has to be read before the folder is created.
    EXPECT_FALSE(std::filesystem::exists(userFolder));
    // The folder's name is taken by a file.
    const std::string good = Picture("good.png", 4, 4);
    // A plain file stands where the folder should be, so creating the folder fails even for root.
    const std::string file = folder.File("a_file");
    std::ofstream(file) << "x";
    ::setenv("ORVOCAD_USER_TEXTURE_DIR", file.c_str(), 1);
    EXPECT_EQ(ImportTextureImage(good, error), "");
    EXPECT_EQ(error, "Could not create the folder " + file + ".");
    // A folder that cannot be written to.
    if (::geteuid() != 0) {
        // Root is left out above because it may write despite mode 0555. The mode is restored at
        // the end so that the folder can be written to again.
        const std::string locked = folder.File("locked");
        std::filesystem::create_directories(locked);
        ::chmod(locked.c_str(), 0555);
        ::setenv("ORVOCAD_USER_TEXTURE_DIR", locked.c_str(), 1);
        EXPECT_EQ(ImportTextureImage(good, error), "");
        EXPECT_EQ(error, "Could not save " + locked + "/good.png.");
        ::chmod(locked.c_str(), 0755);
    }
}

TEST_F(UserTexturesTest, TheListTakesTheFourExtensionsInAnyCaseUserFolderFirstEachSorted) {
    // GIF and TIFF can be imported, as they are stored as PNG, but files with those extensions are
    // not listed.
    for (const char* name : {"b.PNG", "A.Jpg", "c.jpeg", "d.bmp", "e.gif", "f.tiff", "g.txt", "noext"})
        Touch(userFolder + "/" + name);
    // A folder whose name ends in .png must not be listed as a picture.
    std::filesystem::create_directories(userFolder + "/sub.png");
    for (const char* name : {"Z.png", "y.BMP"}) Touch(folder.File("program/texture/") + name);
    // The current folder's "texture" is never read.
    Touch("texture/current.png");
    std::vector<std::string> paths;
    CollectTexturePaths(paths);
    // The relative path lies in the working directory, outside the temporary folder, so it is
    // removed by hand.
    std::filesystem::remove_all("texture");
    const std::string p = folder.File("program/texture/");
    // Sorting ignores case within each folder: y.BMP comes before Z.png, where plain byte order
    // would put the capital first.
    EXPECT_EQ(paths, (std::vector<std::string>{userFolder + "/A.Jpg", userFolder + "/b.PNG", userFolder + "/c.jpeg",
                                               userFolder + "/d.bmp", p + "y.BMP", p + "Z.png"}));
    EXPECT_TRUE(LessNoCase("apple", "Banana"));
    EXPECT_FALSE(LessNoCase("B", "a"));
}

TEST_F(UserTexturesTest, TheInProcessOverrideWinsOverTheEnvironmentAndLeavesItAlone) {
    // The override is held for the whole process, so one left by another test would spoil the
    // steps below.
    ASSERT_FALSE(UserTextureFolderOverride().has_value());
    const std::string own = folder.File("own");
    SetUserTextureFolderOverride(own);
    EXPECT_EQ(GetUserTextureFolder(), own);
    std::string error;
    const std::string imported = ImportTextureImage(Picture("p.png", 4, 4), error);
    EXPECT_EQ(imported, own + "/p.png") << error;
    // The import went to the override alone; the folder named by the environment was not even
    // created.
    EXPECT_FALSE(std::filesystem::exists(userFolder));
    EXPECT_STREQ(std::getenv("ORVOCAD_USER_TEXTURE_DIR"), userFolder.c_str());
    // An empty override counts as none.
    SetUserTextureFolderOverride(std::string());
    EXPECT_EQ(GetUserTextureFolder(), userFolder);
    // TearDown does not touch the override, so the test has to end with none set.
    SetUserTextureFolderOverride(std::nullopt);
    EXPECT_EQ(GetUserTextureFolder(), userFolder);
}
