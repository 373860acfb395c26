#include "geometry/CImageFile.h"

#include <gtest/gtest.h>

TEST(CImageFileTest, DefaultRecordIsEmpty) {
    const CImageFile image;
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_TRUE(image.path.empty());
}

TEST(CImageFileTest, CopiesOwnTheirPixels) {
    CImageFile image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0xFF102030u, 0x80FFFFFFu};
    image.path = u"brick.png";
    CImageFile copy(image);
    ASSERT_NE(copy.GetPixels(), nullptr);
    EXPECT_NE(copy.GetPixels(), image.GetPixels());
    EXPECT_EQ(copy.GetPixels()[1], 0x80FFFFFFu);
    EXPECT_EQ(copy.GetHeight(), 1);
    EXPECT_EQ(copy.path, u"brick.png");
}
