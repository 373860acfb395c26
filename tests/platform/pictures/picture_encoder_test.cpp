#include "platform/pictures/picture_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(PictureEncoderTest, TheExtensionNamesTheContainer) {
    const std::pair<std::u16string, PictureContainer> cases[] = {
        {u"a.jpg", PictureContainer::Jpeg},  {u"a.JPEG", PictureContainer::Jpeg},
        {u"a.bmp", PictureContainer::Bmp},   {u"a.Tif", PictureContainer::Tiff},
        {u"a.tiff", PictureContainer::Tiff}, {u"a.GIF", PictureContainer::Gif},
        {u"a.png", PictureContainer::Png},   {u"a.webp", PictureContainer::Png},
        {u"noext", PictureContainer::Png},   {u"dir.jpg/file", PictureContainer::Png},
        {u"a.", PictureContainer::Png},      {u"", PictureContainer::Png},
    };
    for (const auto& [path, container] : cases)
        EXPECT_EQ(PictureContainerForPath(path), container) << std::string(path.begin(), path.end());
}

TEST(PictureEncoderTest, RefusesPicturesThatAreNotWhole) {
    const std::vector<std::uint32_t> three(3, 0xFF000000u);
    std::vector<std::uint32_t> out{7};
    EXPECT_FALSE(EncodePictureFile(u"/tmp/never.png", 2, 2, three)); // too few pixels
    EXPECT_FALSE(EncodePictureFile(u"", 1, 3, three));
    EXPECT_FALSE(ScalePicture(2, 2, three, 4, 4, out));
    EXPECT_FALSE(ScalePicture(3, 1, three, 0, 4, out));
    EXPECT_EQ(out, std::vector<std::uint32_t>{7});
    ASSERT_TRUE(ScalePicture(3, 1, three, 6, 2, out));
    EXPECT_EQ(out, std::vector<std::uint32_t>(12, 0xFF000000u));
}
