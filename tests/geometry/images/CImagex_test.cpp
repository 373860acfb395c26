/*
 * Feeds hand-made .bmp files to the CImagex reader and checks what it keeps and which message
 * boxes it raises. Bmp builds a valid file in memory, a test damages chosen header fields or cuts
 * the end, and ReadBitmapBytes or the constructor reads the result. The fixture answers each box
 * itself and records text and caption, so a failure is judged by its messages as well as by the
 * empty image left behind. A box appears once per file name and message until ResetImagexReports,
 * so tests that expect boxes need names not yet reported.
 */
#include "geometry/images/CImagex.h"

#include "platform/message_box.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes the low byte first, the order .bmp headers use, whatever the byte order of the machine.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// The low half goes first: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Overwrites four bytes in place, low byte first, without growing the buffer; at + 4 must not
// exceed its size.
void Set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offsets of the fields a case changes.
constexpr std::size_t kSize = 2, kOffBits = 10, kInfoSize = 14, kWidth = 18, kHeight = 22, kBitCount = 28,
                      kCompression = 30, kClrUsed = 46;

// A .bmp file: headers, `colours` table entries (entry i = i), then rows of
// the given bytes, each padded to whole words; bfSize tells the truth.
struct Bmp {
    // A negative height stands for a file stored top row first; Bytes writes as many rows as its
    // absolute value.
    std::int32_t width = 3, height = 2;
    int bits = 24;
    // This is the count the header claims, kept apart from the entries really written: an 8-bit
    // file may claim 0 and still carry all 256.
    std::uint32_t used = 0;
    int colours = 0;
    std::vector<std::uint8_t> Bytes() const {
        const std::int64_t rows = height < 0 ? -height : height;
        const std::int64_t stride = DibStride(width, bits);
        // The headers take 14 + 40 = 54 bytes and a table entry takes 4, so 16 colours put the
        // rows at 118 and 256 colours at 1078.
        const std::uint32_t offBits = 54 + static_cast<std::uint32_t>(colours) * 4;
        std::vector<std::uint8_t> b{'B', 'M'};
        // For the default picture this is 54 + 2 x 12 = 78, the file's exact length.
        Put32(b, offBits + static_cast<std::uint32_t>(stride * rows));
        Put32(b, 0);
        Put32(b, offBits);
        Put32(b, 40);
        Put32(b, static_cast<std::uint32_t>(width));
        Put32(b, static_cast<std::uint32_t>(height));
        Put16(b, 1);
        Put16(b, static_cast<std::uint32_t>(bits));
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, used);
        Put32(b, 0);
        for (int i = 0; i < colours; ++i)
            Put32(b, static_cast<std::uint32_t>(i));
        // Row r holds bytes 10 r + 1, 10 r + 2, ... (padding included).
        for (std::int64_t r = 0; r < rows; ++r)
            for (std::int64_t i = 0; i < stride; ++i)
                b.push_back(static_cast<std::uint8_t>(10 * r + i + 1));
        return b;
    }
};

class CImagexTest : public testing::Test {
protected:
    // Each box is answered with OK at once, so no test waits for a user.
    void SetUp() override {
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes.push_back(text);
            // The caption is taken while the box is being answered, which keeps it at the same
            // position as its text.
            captions.push_back(MessageBoxCaption());
            return kAnswerOk;
        });
    }
    std::vector<std::string> boxes, captions;
};

void ExpectEmpty(const CImagex& image) {
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetColourCount(), 0);
}

} // namespace

// Each case changes one valid file just enough to reach one failure. The expected list holds the
// messages in order, because a failed bitmap creation is followed by a second message from its
// caller.
TEST_F(CImagexTest, EveryMessageFromACraftedFile) {
    using Edit = std::function<void(std::vector<std::uint8_t>&)>;
    struct Case {
        const char* what;
        Edit edit;
        std::vector<std::string> messages;
    };
    const Bmp plain;
    const std::vector<Case> cases = {
        {"short file header", [](auto& b) { b.resize(10); }, {"Failed to read file header\n"}},
        {"not BM", [](auto& b) { b[0] = 'X'; }, {"Not a bitmap file\n"}},
        {"short info header", [](auto& b) { b.resize(30); }, {"Failed to read BITMAPINFOHEADER\n"}},
        {"V5 header", [](auto& b) { Set32(b, kInfoSize, 124); }, {" File is not a Windows DIB\n"}},
        {"7 bits", [](auto& b) { b[kBitCount] = 7; }, {"Error"}},
        {"colour table cut",
         [](auto& b) {
             // With no count in the header, 8 bits call for 256 entries or 1024 bytes, but only 6
             // bytes follow the headers.
             b[kBitCount] = 8;
             b.resize(60);
         },
         {"Failed to read color table\n"}},
        {"negative width", [](auto& b) { Set32(b, kWidth, 0xFFFFFFFDu); }, {"Out of memory for DIB bits\n"}},
        {"2^26 + 16384 pixels",
         [](auto& b) {
             Set32(b, kWidth, 16384);
             Set32(b, kHeight, 4097);
         },
         {"Out of memory for DIB bits\n"}},
        {"bits past the end", [](auto& b) { b.resize(b.size() - 1); }, {"Failed to read bits\n"}},
        {"offset past the end",
         [](auto& b) {
             // Both fields agree with each other, leaving 30 bytes for the 24 of the rows, so only
             // the real end of the data can reveal the problem.
             Set32(b, kOffBits, 1000);
             Set32(b, kSize, 1030);
         },
         {"Failed to read bits\n"}},
        {"zero width",
         [](auto& b) { Set32(b, kWidth, 0); },
         {"CreateDIBSection failed\n", "Failed to set bitmap info\n"}},
        {"zero height",
         [](auto& b) { Set32(b, kHeight, 0); },
         {"CreateDIBSection failed\n", "Failed to set bitmap info\n"}},
        {"zero width, top-down",
         [](auto& b) {
             // 0xFFFFFFFE is -2 as a signed height.
             Set32(b, kWidth, 0);
             Set32(b, kHeight, 0xFFFFFFFEu);
         },
         {"CreateDIBSection failed\n", "Failed to set bitmap info\n"}},
        {"4096 x 4096 promised by a header alone",
         [](auto& b) {
             // 2^24 pixels are within the limit, but their rows need 12288 x 4096 = 50331648 bytes
             // and only 17 follow the headers.
             Set32(b, kWidth, 4096);
             Set32(b, kHeight, 4096);
             Set32(b, kSize, 0);
             b.resize(71);
         },
         {"Failed to read bits\n"}},
        {"one row of 50 million pixels promised by a header alone",
         [](auto& b) {
             // The pixel count stays below 2^26, so the size check lets it pass; the missing row
             // data has to stop it. The height is -1, a single top-down row.
             Set32(b, kWidth, 50331651);
             Set32(b, kHeight, 0xFFFFFFFFu);
             b.resize(54);
         },
         {"Failed to read bits\n"}},
        {"more than the last row missing",
         [](auto& b) {
             // Four rows need 48 bytes and the file holds 24.
             Set32(b, kHeight, 4); // 2 of 4 rows held
             Set32(b, kSize, 0);
         },
         {"Failed to read bits\n"}},
        {"run-length compression",
         [](auto& b) { Set32(b, kCompression, 1); },
         {"CreateDIBSection failed\n", "Failed to set bitmap info\n"}},
    };
    for (const Case& c : cases) {
        boxes.clear();
        captions.clear();
        std::vector<std::uint8_t> bytes = plain.Bytes();
        c.edit(bytes);
        CImagex image;
        // The description doubles as the file name, and being different in each case it keeps an
        // earlier report from suppressing the box.
        EXPECT_FALSE(image.ReadBitmapBytes(bytes.data(), bytes.size(), c.what)) << c.what;
        ExpectEmpty(image);
        ASSERT_EQ(boxes.size(), c.messages.size()) << c.what;
        // Only the start is compared, the message plus the 8 characters of " failed:", because the
        // error number behind it is not part of the case.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i].substr(0, c.messages[i].size() + 8), c.messages[i] + " failed:") << c.what;
        EXPECT_EQ(captions, std::vector<std::string>(boxes.size(), "ERROR")) << c.what;
    }
    // A missing file, and the exact text with its error number.
    boxes.clear();
    // Error 2 is the Windows code for a file that is not found. The last argument is kept although
    // the load fails.
    CImagex missing(nullptr, "/nonexistent/texture.bmp", 0, 0xFFFFFF);
    ExpectEmpty(missing);
    EXPECT_EQ(missing.GetSecondValue(), 0xFFFFFF);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Could not open file. failed: GetLastError returned 2\n"}));
    EXPECT_EQ(ImagexFailureText("Not a bitmap file\n", 0),
              "Not a bitmap file\n failed: GetLastError returned 0\n");
}

TEST_F(CImagexTest, KeepsRowsAsStoredWithTheirPadding) {
    const Bmp bmp; // 24 bits, 3 wide: 9 bytes of pixels and 3 of padding a row
    const std::vector<std::uint8_t> bytes = bmp.Bytes();
    CImagex image;
    ASSERT_TRUE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "rows"));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    // Two rows of 12 bytes: the padding counts.
    ASSERT_EQ(image.GetBitsSize(), 24u);
    EXPECT_EQ(image.GetBits()[0], 1);
    // The last padding byte of the first row, kept with its value from the file.
    EXPECT_EQ(image.GetBits()[11], 12);
    EXPECT_EQ(image.GetBits()[12], 11); // the second stored row, 12 bytes on
    // The file's header says 0 here, so the reader must have filled in the real size.
    EXPECT_EQ(image.GetInfoHeader().biSizeImage, 24u);
    EXPECT_TRUE(boxes.empty());

    // The same through a file, which is closed again: it can be rewritten at once.
    QTemporaryDir dir;
    const QString path = dir.filePath("t.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();
    CImagex read(nullptr, path.toStdString(), 0, 0);
    EXPECT_EQ(read.GetBitsSize(), 24u);
    QFile again(path);
    EXPECT_TRUE(again.open(QIODevice::WriteOnly));
}

TEST_F(CImagexTest, StridesAndColourCounts) {
    struct Stride {
        std::int64_t width;
        int bits;
        std::int64_t bytes;
    };
    // A row is rounded up to whole 4-byte words: 33 pixels of 1 bit need 5 bytes and take 8.
    for (const Stride& s : {Stride{3, 24, 12}, Stride{1, 1, 4}, Stride{33, 1, 8}, Stride{5, 4, 4},
                            Stride{9, 8, 12}, Stride{3, 16, 8}, Stride{7, 32, 28}, Stride{16384, 32, 65536}})
        EXPECT_EQ(DibStride(s.width, s.bits), s.bytes) << s.width << " x " << s.bits;
    struct Count {
        int bits;
        std::uint32_t compression, used;
        int count;
    };
    // Up to 8 bits the count is the header's, or 2 to the power of the bits when that is 0 or too
    // large, so 300 becomes 256. Compression 3 stores three channel masks in place of a table, and
    // an unsupported depth gives -1.
    for (const Count& c : {Count{1, 0, 0, 2}, Count{4, 0, 0, 16}, Count{8, 0, 0, 256}, Count{8, 0, 16, 16},
                           Count{8, 0, 300, 256}, Count{16, 0, 0, 0}, Count{16, 3, 0, 3}, Count{32, 3, 0, 3},
                           Count{32, 0, 0, 0}, Count{24, 0, 0, 0}, Count{2, 0, 0, -1}})
        EXPECT_EQ(DibColourCount(c.bits, c.compression, c.used), c.count) << c.bits << " " << c.used;

    // An 8-bit file reads its used entries, or all 256.
    for (std::uint32_t used : {16u, 0u}) {
        Bmp bmp;
        bmp.bits = 8;
        bmp.used = used;
        bmp.colours = used == 0 ? 256 : static_cast<int>(used);
        const std::vector<std::uint8_t> bytes = bmp.Bytes();
        CImagex image;
        ASSERT_TRUE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "table")) << used;
        EXPECT_EQ(image.GetColourCount(), bmp.colours);
        ASSERT_EQ(image.GetColourTable().size(), static_cast<std::size_t>(bmp.colours));
        // Entry i was written as the number i, whose low byte is blue, so the last entry shows 15
        // or 255 if the whole table was read in order.
        EXPECT_EQ(image.GetColourTable().back().rgbBlue, static_cast<std::uint8_t>(bmp.colours - 1));
        EXPECT_EQ(image.GetBits()[0], 1); // the rows start after the table
    }
}

TEST_F(CImagexTest, LyingSizesAndTopDownFiles) {
    const Bmp bmp;
    {
        // bfSize says more than the rows: the rows only, nothing beyond.
        std::vector<std::uint8_t> bytes = bmp.Bytes();
        // The buffer really is 5000 bytes long, so the excess could be read; the 0xEE filler would
        // show if it were.
        Set32(bytes, kSize, 5000);
        bytes.resize(5000, 0xEE);
        CImagex image;
        ASSERT_TRUE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "large"));
        EXPECT_EQ(image.GetBitsSize(), 24u);
        // Byte 11 of row 1 is 10 + 11 + 1 = 22, the last byte that belongs to the picture.
        EXPECT_EQ(image.GetBits()[23], 22);
    }
    // The second size covers the headers and exactly one row of 12 bytes, so row 0 arrives and row
    // 1 stays zero; with size 0 neither arrives.
    for (std::uint32_t size : {0u, 54u + 12u}) {
        // bfSize says less (or nothing): the buffer is whole, the rest zero.
        std::vector<std::uint8_t> bytes = bmp.Bytes();
        Set32(bytes, kSize, size);
        CImagex image;
        ASSERT_TRUE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "small")) << size;
        ASSERT_EQ(image.GetBitsSize(), 24u);
        EXPECT_EQ(image.GetBits()[0], size == 0 ? 0 : 1);
        EXPECT_EQ(image.GetBits()[12], 0);
    }
    {
        Bmp topDown = bmp;
        // The reader turns the rows over and makes the height positive, so later code sees one row
        // order only.
        topDown.height = -2;
        const std::vector<std::uint8_t> bytes = topDown.Bytes();
        CImagex image;
        ASSERT_TRUE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "top-down"));
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetInfoHeader().biHeight, 2);
        EXPECT_EQ(image.GetBits()[0], 11); // the file's last row is the bottom one
        EXPECT_EQ(image.GetBits()[12], 1);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CImagexTest, OneBoxPerFileAndMessage) {
    std::vector<std::uint8_t> bytes = Bmp().Bytes();
    bytes[0] = 'X';
    CImagex image;
    // Every attempt fails, but only the first one raises a box.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "a.bmp"));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "b.bmp"));
    EXPECT_EQ(boxes.size(), 2u);
    bytes[0] = 'B';
    // 20 bytes get past the 14 of the file header and end inside the info header, which leads to a
    // different message.
    bytes.resize(20);
    EXPECT_FALSE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "a.bmp"));
    EXPECT_EQ(boxes.size(), 3u); // another message for the same file
    EXPECT_FALSE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "a.bmp"));
    EXPECT_EQ(boxes.size(), 3u);
    ResetImagexReports();
    EXPECT_FALSE(image.ReadBitmapBytes(bytes.data(), bytes.size(), "a.bmp"));
    EXPECT_EQ(boxes.size(), 4u);
}
