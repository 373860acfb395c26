/*
 * Exercises the image record through its whole life: filling it from memory or a file, copying,
 * saving, scaling and emptying it. Pixels are 32-bit values with alpha in the top byte, then red,
 * green and blue, stored row by row without padding. The file tests write into a temporary folder,
 * read the result back and compare it with a picture built in memory. A failed load empties the
 * record, while a refused resize leaves it alone.
 */
#include "geometry/images/CImageFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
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
    // Different addresses show that the copy has its own buffer; equal values alone would also
    // hold for a shared one.
    EXPECT_NE(copy.GetPixels(), image.GetPixels());
    EXPECT_EQ(copy.GetPixels()[1], 0x80FFFFFFu);
    EXPECT_EQ(copy.GetHeight(), 1);
    EXPECT_EQ(copy.path, u"brick.png");
}

TEST(CImageFileTest, LoadKeepsThePathAndAFailureLeavesTheRecordEmpty) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(3, 1, QImage::Format_ARGB32);
    // PNG is lossless, so the loaded pixels can be compared exactly.
    picture.fill(0xFF204060u);
    const QString path = dir.filePath("three.png");
    ASSERT_TRUE(picture.save(path));
    CImageFile image;
    ASSERT_TRUE(image.Load(path.toStdU16String()));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>(3, 0xFF204060u)));
    EXPECT_EQ(image.path, path.toStdU16String());

    // The same record is loaded again while it still holds the first picture, so anything left
    // over from that picture would show here.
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
    // Seven values are offered but 3 x 2 takes only the first six.
    image.SetPixels(3, 2, data);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(image.path.empty());
    // A negative width is stored as 0 while the height stays 2, so the height alone does not tell
    // whether a record holds pixels.
    image.SetPixels(-3, 2, data);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetPixels(), nullptr);
    // Without data the width drops to 0 as well, even though the requested size was valid.
    image.SetPixels(2, 2, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.GetPixels(), nullptr);
}

namespace {

std::u16string U16(const QString& s) {
    return s.toStdU16String();
}

// A w x h picture of four colour blocks with one translucent quarter.
CImageFile Quarters(int w, int h, bool opaque) {
    CImageFile image;
    // Widening before the multiplication keeps the product out of int range trouble.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The blocks meet at half the size: for 64 x 32 the right half starts at x = 32 and
            // the bottom half at y = 16.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            std::uint32_t c = !right && !bottom  ? 0xFFE01010u
                              : right && !bottom ? 0xFF10E010u
                              : !right           ? 0xFF1010E0u
                                                 : 0x80F0F0F0u;
            // Only the bottom right block changes, from 0x80F0F0F0 to 0xFFF0F0F0; the other three
            // are opaque already.
            if (opaque) c |= 0xFF000000u;
            px[static_cast<std::size_t>(y) * w + x] = c;
        }
    image.SetPixels(w, h, px.data());
    return image;
}

// Shift 0 is blue, 8 green, 16 red and 24 alpha. The result is signed so that two channels can be
// subtracted.
int Channel(std::uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFFu);
}

// Every channel of every pixel within the tolerance; a lossy format is
// compared only at least `margin` pixels away from the blocks' edges (its
// chroma is smoothed across them).
void ExpectNear(const CImageFile& a, const CImageFile& b, int tolerance, int margin, const char* what) {
    ASSERT_EQ(a.width, b.width) << what;
    ASSERT_EQ(a.height, b.height) << what;
    // Collecting the largest difference gives one failure per picture instead of one per pixel.
    int worst = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // Doubling keeps the distance from a pixel's centre to the middle line in whole
            // numbers. With a width of 64 and a margin of 4, columns 28 to 35 are left out; with a
            // margin of 0 nothing is, since an absolute value is never below 0.
            if (std::abs(2 * x + 1 - a.width) < 2 * margin || std::abs(2 * y + 1 - a.height) < 2 * margin)
                continue;
            const std::size_t i = static_cast<std::size_t>(y) * a.width + x;
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(Channel(a.pixels[i], shift) - Channel(b.pixels[i], shift)));
        }
    EXPECT_LE(worst, tolerance) << what;
}

QByteArray FormatOf(const QString& path) {
    // The reader checks the content and does not settle for the extension: a PNG saved as f.webp
    // has to be reported as png below.
    QImageReader reader(path);
    return reader.format();
}

} // namespace

TEST(CImageFileTest, SaveRoundTripsInEachFormat) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        bool opaque; // the format keeps no alpha: compared with the opaque picture
        // JPEG is lossy, GIF keeps 5 bits a channel in its palette, TIFF
        // stores translucent pixels premultiplied.
        int tolerance;
        const char* format;
    };
    const Case cases[] = {
        {"p.png", false, 0, "png"},  {"p.tiff", false, 1, "tiff"}, {"p.bmp", true, 0, "bmp"},
        {"p.jpg", true, 24, "jpeg"}, {"p.gif", true, 8, "gif"},
    };
    for (const Case& c : cases) {
        // JPEG and GIF are written from the translucent picture: the writer
        // drops the alpha.
        const CImageFile source = Quarters(64, 32, c.opaque && std::string(c.format) == "bmp");
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(source.Save(U16(path))) << c.name;
        EXPECT_EQ(FormatOf(path), QByteArray(c.format)) << c.name;
        CImageFile back;
        ASSERT_TRUE(back.Load(U16(path))) << c.name;
        // Only JPEG and GIF have a tolerance above 1 and get the margin of 4. PNG, TIFF and BMP
        // are compared right up to the block edges.
        ExpectNear(back, Quarters(64, 32, c.opaque), c.tolerance, c.tolerance > 1 ? 4 : 0, c.name);
        if (c.opaque) {
            EXPECT_FALSE(back.HasTransparency()) << c.name;
        }
    }
}

// An extension that is missing, empty or not among the handled ones falls back to PNG, and the
// file keeps the name it was given.
TEST(CImageFileTest, TheExtensionChoosesTheFormatInAnyCase) {
    const QTemporaryDir dir;
    const CImageFile source = Quarters(4, 4, true);
    const std::pair<const char*, const char*> cases[] = {
        {"a.JPEG", "jpeg"}, {"b.Jpg", "jpeg"}, {"c.TIF", "tiff"}, {"d.BMP", "bmp"}, {"e.GiF", "gif"},
        {"nodot", "png"},   {"f.webp", "png"}, {"g.", "png"},     {"h.png", "png"},
    };
    for (const auto& [name, format] : cases) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(source.Save(U16(path))) << name;
        EXPECT_EQ(FormatOf(path), QByteArray(format)) << name;
    }
    // An empty record has nothing to write, so saving it fails even with a good path.
    EXPECT_FALSE(CImageFile().Save(U16(dir.filePath("empty.png"))));
}

TEST(CImageFileTest, AFailedSaveKeepsTheOldFile) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("keep.gif");
    // A small picture goes to the path first, so that the failing save has an old file it could
    // damage.
    ASSERT_TRUE(Quarters(4, 4, true).Save(U16(path)));
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    // GIF sizes are 16-bit: this picture cannot be written as GIF.
    CImageFile wide;
    // 70000 is above 65535, the largest size 16 bits can hold.
    const std::vector<std::uint32_t> row(70000, 0xFF000000u);
    wide.SetPixels(70000, 1, row.data());
    EXPECT_FALSE(wide.Save(U16(path)));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The comparison is byte for byte: a file that was rewritten or cut short would fail here.
    EXPECT_EQ(after.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.gif"}); // no temporary left
    // A folder that does not exist: false, nothing written.
    EXPECT_FALSE(Quarters(4, 4, true).Save(U16(dir.filePath("none/x.png"))));
}

TEST(CImageFileTest, LoadKeepsTheFirstFrameOfAnAnimatedGif) {
    // Two 1 x 1 frames: palette entry 0 (red), then entry 1 (blue).
    const unsigned char gif[] = {
        'G',  'I',  'F', '8', '9', 'a',  1, 0, 1, 0, 0x80, 0, 0,                    // screen, 2-entry table
        0xFF, 0,    0,   0,   0,   0xFF,                                            // red, blue
        0x21, 0xF9, 4,   0,   10,  0,    0, 0,                                      // frame delay
        0x2C, 0,    0,   0,   0,   1,    0, 1, 0, 0, 2,    2, 0x44, 0x01, 0,        // frame 1: index 0
        0x21, 0xF9, 4,   0,   10,  0,    0, 0,                                      //
        0x2C, 0,    0,   0,   0,   1,    0, 1, 0, 0, 2,    2, 0x4C, 0x01, 0, 0x3B}; // frame 2: index 1
    const QTemporaryDir dir;
    const QString path = dir.filePath("two.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(gif), sizeof gif);
    file.close();
    QImageReader reader(path);
    // Makes sure that Qt sees both frames; with a single readable frame the check below would
    // prove nothing.
    ASSERT_EQ(reader.imageCount(), 2);
    CImageFile image;
    ASSERT_TRUE(image.Load(U16(path)));
    // Red is the first frame; the second would give 0xFF0000FF.
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFFFF0000u}));
}

TEST(CImageFileTest, ThePixelLimitHoldsAtTwoTo26) {
    const QTemporaryDir dir;
    // 16384 x 4096 is exactly 2^26 pixels: it loads.
    QImage largest(16384, 4096, QImage::Format_Mono);
    largest.fill(1);
    const QString path = dir.filePath("largest.png");
    ASSERT_TRUE(largest.save(path));
    // Frees the source picture before the load needs its own memory.
    largest = QImage();
    {
        // The loaded record takes 4 bytes for each of 2^26 pixels, 256 MiB, and the block gives
        // them back before the rest of the test runs.
        CImageFile image;
        ASSERT_TRUE(image.Load(U16(path)));
        EXPECT_EQ(image.width, 16384);
        EXPECT_EQ(image.GetHeight(), 4096);
        EXPECT_EQ(image.pixels.size(), std::size_t{1} << 26);
    }
    // One row more is refused from the header alone: a PNG that declares
    // 16384 x 4097 and holds no picture data at all.
    const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                    0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x40, 0,
                                    0,    0,   0x10, 0x01, 1,    0,    0,    0,    0};
    // The length is passed explicitly because the header contains zero bytes, at which a plain C
    // string would end.
    QByteArray bytes(reinterpret_cast<const char*>(header), sizeof header);
    const quint32 crc = 0; // a wrong CRC does not matter: the size is read first
    bytes.append(reinterpret_cast<const char*>(&crc), 4);
    const QString over = dir.filePath("over.png");
    QFile file(over);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    CImageFile image;
    // A path set beforehand shows that the refusal clears it instead of just leaving an empty one
    // empty.
    image.path = u"old";
    EXPECT_FALSE(image.Load(U16(over)));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_TRUE(image.path.empty());
}

TEST(CImageFileTest, ANonPictureLeavesAnEmptyRecord) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("text.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words, no picture");
    file.close();
    // The record starts with pixels and a path, so the failed load has something to clear. The
    // file's name ends in .png, but its content decides.
    CImageFile image = Quarters(2, 2, true);
    image.path = u"x.png";
    EXPECT_FALSE(image.Load(U16(path)));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_TRUE(image.path.empty());
}

TEST(CImageFileTest, TransparencyAndEmptiness) {
    CImageFile image = Quarters(4, 4, true);
    EXPECT_FALSE(image.HasTransparency());
    EXPECT_FALSE(image.IsEmpty());
    // An alpha of 0xFE is one step below opaque, the smallest change that must count as
    // transparency.
    image.pixels[5] = 0xFE123456u;
    EXPECT_TRUE(image.HasTransparency());
    EXPECT_TRUE(CImageFile().IsEmpty());
    EXPECT_FALSE(CImageFile().HasTransparency());
    const std::uint32_t one = 0xFF000000u;
    // The data pointer is valid here, so it is the negative width alone that empties the record.
    image.SetPixels(-1, 1, &one);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetWidth(), 0);
}

TEST(CImageFileTest, ResizeScalesWithinATolerance) {
    // The sides grow by different factors, 2 across and 4 down, so mixing up width and height
    // would show.
    CImageFile image = Quarters(8, 8, true);
    image.path = u"kept.png";
    ASSERT_TRUE(image.Resize(16, 32));
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.GetHeight(), 32);
    EXPECT_EQ(image.path, u"kept.png");
    // Away from the block edges every pixel keeps its block's colour.
    const CImageFile expected = Quarters(16, 32, true);
    // The blocks of the scaled picture meet at x = 8 and y = 16. The samples include the corners
    // and stay clear of those lines, where smoothing mixes two colours.
    for (int y : {0, 5, 26, 31})
        for (int x : {0, 2, 13, 15}) {
            const std::uint32_t got = image.pixels[static_cast<std::size_t>(y) * 16 + x];
            const std::uint32_t want = expected.pixels[static_cast<std::size_t>(y) * 16 + x];
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR(Channel(got, shift), Channel(want, shift), 2) << x << "," << y;
        }
    // Refusals leave the record as it was.
    const CImageFile before = image;
    EXPECT_FALSE(image.Resize(0, 5));
    EXPECT_FALSE(image.Resize(5, -1));
    // One row above 2^26 pixels: scaling obeys the same limit as loading.
    EXPECT_FALSE(image.Resize(16384, 4097));
    EXPECT_EQ(image.pixels, before.pixels);
    EXPECT_EQ(image.GetWidth(), 16);
    CImageFile empty;
    EXPECT_FALSE(empty.Resize(4, 4));
    // Assignment copies all four fields.
    CImageFile assigned;
    assigned = before;
    EXPECT_EQ(assigned.pixels, before.pixels);
    EXPECT_EQ(assigned.path, u"kept.png");
    // Assignment, like copy construction, must give the target its own buffer.
    EXPECT_NE(assigned.GetPixels(), before.GetPixels());
}
