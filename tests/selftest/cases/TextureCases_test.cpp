/*
 * Checks the texture cases and what they stand on: a checker picture with known pixels, the
 * reading of a picture's size, and the sandbox that replaces the user's texture folder for a
 * while. The pictures are written to disk and loaded again, so writer and reader are tested
 * against each other. Bad input must give false or an empty result.
 */
#include "selftest/cases/TextureCases.h"

#include "geometry/images/CImageFile.h"
#include "platform/text.h"
#include "selftest/UiCommandRunner.h"
#include "support/temp_folder.h"
#include "view/UserTextures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {
TEST(TextureCasesTest, OneTextureCaseThenTheTwoRegressions) {
    std::vector<Case> cases;
    TextureCases(cases);
    // Appends to the same vector, so its one case follows the two of the call before.
    GuideBugCases(cases);
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].key, "taddtexture");
    EXPECT_EQ(cases[0].menu, "Texture");
    EXPECT_EQ(cases[1].key, "textureundo");
    EXPECT_EQ(cases[1].menu, "Texture");
    EXPECT_EQ(cases[2].key, "text72");
    EXPECT_EQ(cases[2].menu, "Text");
    EXPECT_EQ(SelectCases(AllCases(), "texture", "", "").size(), 2u);
    // One and not three: "text" must match the whole menu name and not the beginning of Texture.
    EXPECT_EQ(SelectCases(AllCases(), "text", "", "").size(), 1u);
}

TEST(CheckerPixelsTest, FortyPixelSquaresBlueWhereTheSumIsEven) {
    // A pixel is blue when x / 40 + y / 40, both in whole numbers, is even. At (40,0) the sum is
    // 1, so it is red.
    const std::vector<std::uint32_t> p = CheckerPixels(120, 81);
    ASSERT_EQ(p.size(), 120u * 81u);
    // The pixels lie row by row, so a row further down is 120 entries on.
    const auto at = [&](int x, int y) { return p[std::size_t(y) * 120 + std::size_t(x)]; };
    EXPECT_EQ(at(0, 0), 0xFF2050C0u);
    EXPECT_EQ(at(39, 39), 0xFF2050C0u);
    EXPECT_EQ(at(40, 0), 0xFFD03020u);
    EXPECT_EQ(at(0, 40), 0xFFD03020u);
    EXPECT_EQ(at(40, 40), 0xFF2050C0u);
    EXPECT_EQ(at(119, 80), 0xFF2050C0u) << "2 + 2 is even";
    EXPECT_TRUE(CheckerPixels(0, 5).empty());
}

TEST(WriteCheckerPictureTest, WrittenPicturesReadBackWithTheirSizeAndPixels) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("checker.png");
    ASSERT_TRUE(WriteCheckerPicture(path, 100, 60));
    int w = 0, h = 0;
    ASSERT_TRUE(PictureSize(path, w, h));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 60);
    CImageFile image;
    ASSERT_TRUE(image.Load(Cp1252ToUtf16(path)));
    // Index 45 is x 45 in the top row: 1 + 0 is odd, so red. In a picture stored upside down it
    // would come from row 59, where 1 + 1 gives blue.
    EXPECT_EQ(image.pixels[45], 0xFFD03020u);
    EXPECT_FALSE(WriteCheckerPicture(folder.File("no/such/folder/c.png"), 10, 10));
    EXPECT_FALSE(WriteCheckerPicture(folder.File("empty.png"), 0, 10));
}

TEST(PictureSizeTest, AMissingOrBrokenFileIsNoSizeAtAll) {
    TempFolder folder;
    // Starting at 7 shows that the zeros below are written by the function even when it fails.
    int w = 7, h = 7;
    EXPECT_FALSE(PictureSize(folder.File("missing.png"), w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // A correct PNG signature followed by junk, so looking at the first bytes alone is not enough
    // to reject it.
    std::ofstream(folder.File("broken.png")) << "\x89PNG\r\n\x1a\nno";
    w = h = 7;
    EXPECT_FALSE(PictureSize(folder.File("broken.png"), w, h));
    EXPECT_EQ(w, 0);
}

TEST(TextureSandboxTest, APrivateFolderIsTheTextureFolderWhileItLivesAndThePreviousOneAfter) {
    // Only the setting is compared later, so this folder doesn't have to exist.
    SetUserTextureFolderOverride(std::string("/somewhere/else"));
    std::string folder;
    {
        TextureSandbox sandbox(nullptr);
        ASSERT_TRUE(sandbox.Ok());
        folder = sandbox.folder;
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(GetUserTextureFolder(), folder + "/orvocad_user_textures");
        // Leaves a file behind, so that the end has to remove a folder that isn't empty.
        std::ofstream(sandbox.File("left.png")) << "x";
        // The case ends early here: the end still puts everything back.
    }
    EXPECT_EQ(UserTextureFolderOverride(), std::optional<std::string>("/somewhere/else"));
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Second round with no override beforehand: the end must then leave none, not an empty path.
    SetUserTextureFolderOverride(std::nullopt);
    {
        TextureSandbox sandbox(nullptr);
    }
    EXPECT_FALSE(UserTextureFolderOverride().has_value());
}

TEST(TextureNameOfTest, NoFigureHasNoTexture) {
    EXPECT_EQ(TextureNameOf(nullptr), "");
}
} // namespace
