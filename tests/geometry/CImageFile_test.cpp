/*
 * Exercises an image record that holds a width, a height, a pixel vector and a path through its
 * three ways of being filled: copying, loading from disk and taking a raw pixel buffer. The load
 * test writes its own PNG into a temporary folder, so it needs no fixture files. Pixels are 32-bit
 * values with alpha in the top byte.
 */
#include "geometry/CImageFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

TEST(CImageFileTest, LoadKeepsThePathAndAFailureLeavesTheRecordEmpty) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.fill(0xFF204060u);
    const QString path = dir.filePath("three.png");
    ASSERT_TRUE(picture.save(path));
    CImageFile image;
    ASSERT_TRUE(image.Load(path.toStdU16String()));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>(3, 0xFF204060u)));
    EXPECT_EQ(image.path, path.toStdU16String());

    // The same record is reused after a good load, so this shows that a failure clears the old
    // pixels, size and path.
    EXPECT_FALSE(image.Load(dir.filePath("absent.png").toStdU16String()));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_TRUE(image.path.empty());
}

TEST(CImageFileTest, SetPixelsCopiesAndClearsThePath) {
    const std::uint32_t data[] = {1, 2, 3, 4, 5, 6, 7};
    CImageFile image;
    image.path = u"old.png";
    // Seven values are on offer, but 3 x 2 takes just the first six.
    image.SetPixels(3, 2, data);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(image.path.empty());
    // A negative width becomes 0 while the height of 2 is kept, so a non-zero height does not
    // prove there are pixels.
    image.SetPixels(-3, 2, data);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetPixels(), nullptr);
    image.SetPixels(2, 2, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.GetPixels(), nullptr);
}
