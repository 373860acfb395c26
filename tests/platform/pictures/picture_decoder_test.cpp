#include "platform/pictures/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::u16string U16(const QString& s) {
    return s.toStdU16String();
}

// A 2 x 2 picture with one translucent pixel, saved as PNG.
QString WriteSamplePng(const QTemporaryDir& dir) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFFFF0000u);
    image.setPixel(1, 0, 0x8000FF00u);
    image.setPixel(0, 1, 0xFF0000FFu);
    image.setPixel(1, 1, 0x00000000u);
    const QString path = dir.filePath("sample.png");
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The headers of a 32-bit BMP of the size, followed by no pixel data.
std::vector<std::uint8_t> BmpHeader(std::int32_t w, std::int32_t h) {
    std::vector<std::uint8_t> b{'B', 'M'};
    Put32(b, 54 + static_cast<std::uint32_t>(w) * h * 4);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(w));
    Put32(b, static_cast<std::uint32_t>(h));
    Put16(b, 1);
    Put16(b, 32);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    return b;
}

} // namespace

TEST(PictureDecoderTest, DecodesTheFirstFrameAsStraightAlphaPixels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DecodedPicture picture;
    ASSERT_TRUE(DecodePictureFile(U16(WriteSamplePng(dir)), picture));
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.pixels,
              (std::vector<std::uint32_t>{0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00000000u}));
}

// The decoder keeps the last small picture it read; a file rewritten in
// place with other pixels of the same size must still give the new ones.
TEST(PictureDecoderTest, DecodesAFileRewrittenInPlaceAfresh) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("texture.png");
    for (const std::uint32_t colour : {0xFF102030u, 0xFF102030u, 0x80405060u}) {
        QImage image(3, 1, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
        DecodedPicture picture;
        ASSERT_TRUE(DecodePictureFile(U16(path), picture));
        EXPECT_EQ(picture.width, 3);
        EXPECT_EQ(picture.height, 1);
        EXPECT_EQ(picture.pixels, std::vector<std::uint32_t>(3, colour));
    }
}

TEST(PictureDecoderTest, RefusesWhatIsNoRegularPictureFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile text(dir.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    const QString pipe = dir.filePath("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path :
         {dir.filePath("notes.png"), pipe, dir.path(), dir.filePath("missing.png"), QString()}) {
        DecodedPicture picture;
        picture.width = 7;
        EXPECT_FALSE(DecodePictureFile(U16(path), picture)) << path.toStdString(); // a pipe must not block
        EXPECT_EQ(picture.width, 0);
        EXPECT_TRUE(picture.pixels.empty());
    }
}

TEST(PictureDecoderTest, RefusesAPictureAbove2To26PixelsFromItsHeader) {
    const std::vector<std::uint8_t> oversized = BmpHeader(16384, 4097);
    DecodedPicture picture;
    EXPECT_FALSE(DecodePictureBytes(oversized.data(), oversized.size(), picture));
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(oversized.data()), static_cast<qint64>(oversized.size()));
    file.close();
    EXPECT_FALSE(DecodePictureFile(U16(path), picture));

    // A small BMP of the same layout decodes (bottom-up rows).
    std::vector<std::uint8_t> small = BmpHeader(1, 2);
    Put32(small, 0xFF0000FFu);
    Put32(small, 0xFFFF0000u);
    ASSERT_TRUE(DecodePictureBytes(small.data(), small.size(), picture));
    EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
    EXPECT_FALSE(DecodePictureBytes(nullptr, 0, picture));
}

// Decoders fill the rows a file lacks: a header alone must not promise a
// picture its bytes cannot hold. An uncompressed BMP may lack its last row
// at most; a compressed format at most 8256 pixels a byte.
TEST(PictureDecoderTest, RefusesAPromiseTheBytesCannotHold) {
    DecodedPicture picture;
    std::vector<std::uint8_t> empty = BmpHeader(4096, 4096);
    empty.resize(71, 0);
    EXPECT_FALSE(DecodePictureBytes(empty.data(), empty.size(), picture));
    EXPECT_TRUE(picture.pixels.empty());

    std::vector<std::uint8_t> lastRowShort = BmpHeader(2, 3);
    for (int i = 0; i < 4; ++i)
        Put32(lastRowShort, 0xFF00FF00u);
    EXPECT_TRUE(DecodePictureBytes(lastRowShort.data(), lastRowShort.size(), picture));
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 3);
    std::vector<std::uint8_t> twoRowsShort = BmpHeader(2, 4);
    for (int i = 0; i < 4; ++i)
        Put32(twoRowsShort, 0xFF00FF00u);
    EXPECT_FALSE(DecodePictureBytes(twoRowsShort.data(), twoRowsShort.size(), picture));
    // Top-down (a negative height) with a single row of 10^7 pixels: the
    // row's 40 MB are not there.
    std::vector<std::uint8_t> oneRow = BmpHeader(10000000, -1);
    EXPECT_FALSE(DecodePictureBytes(oneRow.data(), oneRow.size(), picture));

    // A plain white 2000 x 2000 PNG compresses far, yet within the bound.
    QImage white(2000, 2000, QImage::Format_RGB32);
    white.fill(0xFFFFFFFFu);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(white.save(&buffer, "PNG"));
    ASSERT_TRUE(DecodePictureBytes(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                   static_cast<std::size_t>(png.size()), picture));
    EXPECT_EQ(picture.width, 2000);
}
