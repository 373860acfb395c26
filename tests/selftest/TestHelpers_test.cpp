/*
 * Checks the helpers the self tests share: colour arithmetic, the checker texture, message
 * pumping, the BMP writer, the chip search, captures, drawing and figure deletion. The
 * TestHelpersTest cases work on plain values, temporary files, bare widgets and the event loop,
 * while the TestHelpersAppTest cases start the program and take the view, drawing and device
 * context from it. Colours written as COLORREF hold blue in the high byte and red in the low one,
 * whereas pixels of a loaded image are 0xAARRGGBB, so red and blue swap places between the two.
 */
#include "selftest/TestHelpers.h"

#include "app/running_app.h"
#include "dialogs/ColourChips.h"
#include "figures/blocks/CLibS.h"
#include "geometry/images/CImageFile.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/render/d2d_on_dc.h"
#include "selftest/TestDrawings.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {
TEST(TestHelpersTest, ColourArithmetic) {
    EXPECT_EQ(BlendColour(0x2828C8, 0xFFFFFF, 0.5), COLORREF(0x9494E4)); // 227.5 -> 228, 147.5 -> 148
    // The last argument is the share of the first colour: 1.0 returns that colour and 0.0 the
    // second. The FF in the top byte of the next case must not reach the result.
    EXPECT_EQ(BlendColour(0x123456, 0xABCDEF, 1.0), COLORREF(0x123456));
    EXPECT_EQ(BlendColour(0xFF123456, 0xABCDEF, 0.0), COLORREF(0xABCDEF));
    struct Near {
        COLORREF a, b;
        int tolerance;
        bool near;
    };
    // The tolerance holds for each channel by itself. 0x102030 and 0x0C2434 differ by 4 in all
    // three channels and are near at 4, although the differences add up to 12; 0x0B2030 is off by
    // 5 in one channel and is not. The top byte is ignored.
    const Near cases[] = {{0x102030, 0x102030, 0, true},
                          {0xFF102030, 0x00102030, 0, true},
                          {0x102030, 0x102031, 0, false},
                          {0x102030, 0x0C2434, 4, true},
                          {0x102030, 0x0B2030, 4, false}};
    for (const Near& c : cases)
        EXPECT_EQ(ColoursNear(c.a, c.b, c.tolerance), c.near) << std::hex << c.a << " " << c.b;
    // Red sits in the low byte of a COLORREF but comes first in the text, so 0x2828C8 gives C8
    // first. The next case shows that each channel keeps its leading zero.
    EXPECT_EQ(ColourHex(0x2828C8), "#C82828");
    EXPECT_EQ(ColourHex(0x0A0B0C), "#0C0B0A");
}

TEST(TestHelpersTest, CheckerTextureHasItsSquaresAndTransparentCentre) {
    TempFolder folder;
    const std::string path = folder.File("texture_checker.png");
    EnsureCheckerTexture(path);
    CImageFile image;
    ASSERT_TRUE(image.Load(QString::fromStdString(path).toStdU16String()));
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 64);
    // Row first, then column. The factor 64 relies on the width asserted above.
    auto at = [&](int r, int c) { return image.pixels[std::size_t(r * 64 + c)]; };
    EXPECT_EQ(at(0, 0), 0xFF1E3CDCu);  // blue
    EXPECT_EQ(at(0, 8), 0xFFDC1E1Eu);  // red
    EXPECT_EQ(at(32, 0), 0xFFF0D228u); // yellow
    EXPECT_EQ(at(63, 0), 0xFF1EAA3Cu); // green
    EXPECT_EQ(at(24, 24) >> 24, 0u);   // the centre is transparent
    EXPECT_EQ(at(39, 39) >> 24, 0u);
    // Rows 24 and 39 are still inside the hole and rows 23 and 40 are outside, which makes it 39 -
    // 24 + 1 = 16 rows high.
    EXPECT_EQ(at(23, 24) >> 24, 255u);
    EXPECT_EQ(at(40, 39) >> 24, 255u);

    // An existing file stays as it is.
    const std::string other = folder.File("other.png");
    { std::ofstream(other) << "not a picture"; }
    // The file is no picture at all, so a helper that checked the content instead of mere
    // existence would replace it and be noticed.
    EnsureCheckerTexture(other);
    std::ifstream in(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a picture");
}

TEST(TestHelpersTest, PumpHandlesWhatIsQueuedAndEndsUnderASteadyStream) {
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    // Even with a limit of 0 the pump has to handle what is already queued.
    PumpMessages(0);
    EXPECT_TRUE(handled);

    // A timer firing at every turn and a posted call that posts itself again.
    QTimer busy;
    int ticks = 0;
    QObject::connect(&busy, &QTimer::timeout, [&] { ++ticks; });
    busy.start(0);
    bool stop = false;
    int posts = 0;
    // Held in a named std::function so that the lambda can post itself again through the captured
    // reference.
    std::function<void()> again = [&] {
        ++posts;
        if (!stop) QMetaObject::invokeMethod(QCoreApplication::instance(), again, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(QCoreApplication::instance(), again, Qt::QueuedConnection);
    // Neither source ever runs dry, so the call returns only if the limit is also checked while
    // messages keep coming.
    PumpMessages(30);
    busy.stop();
    // Set before the last processEvents: the call still queued then runs once more without posting
    // again, and nothing is left that refers to the locals of this test.
    stop = true;
    QCoreApplication::processEvents();
    EXPECT_GT(ticks, 0);
    EXPECT_GT(posts, 0);
}

TEST(TestHelpersTest, WriteBmpFileLaysOutRowsFromTheBottom) {
    struct Size {
        int width, stride;
    };
    // Rows take 3 bytes a pixel and are padded to a multiple of 4: widths 1 to 5 need 3, 6, 9, 12
    // and 15 bytes and so get 4, 8, 12, 12 and 16. Width 4 is the case without padding.
    for (const Size s : {Size{1, 4}, Size{2, 8}, Size{3, 12}, Size{4, 12}, Size{5, 16}}) {
        TempFolder folder;
        BITMAPINFOHEADER header;
        header.biWidth = s.width;
        // A negative height makes the section top-down, so the first s.width pixels below are the
        // top row.
        header.biHeight = -2;
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateDIBSection(header));
        for (int i = 0; i < s.width * 2; ++i)
            bitmap.Bits()[i] = i < s.width ? 0xFF112233u : 0xFF445566u;
        const std::string path = folder.File("a.bmp");
        ASSERT_TRUE(WriteBmpFile(bitmap, path));
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        // 14 bytes of file header and 40 of info header come before the two rows; width 1 gives 54
        // + 8 = 62.
        ASSERT_EQ(bytes.size(), std::size_t(54 + 2 * s.stride)) << s.width;
        auto u32 = [&](int at) {
            // Little-endian. The top byte is made unsigned first, because shifting it by 24 as an
            // int could run into the sign bit.
            return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | unsigned(bytes[at + 3]) << 24;
        };
        auto u16 = [&](int at) { return bytes[at] | bytes[at + 1] << 8; };
        // 19778 is 0x4D42, the letters BM as a little-endian word.
        EXPECT_EQ(u16(0), 19778);
        EXPECT_EQ(u32(2), unsigned(54 + 2 * s.stride));
        EXPECT_EQ(u32(6), 0u);
        EXPECT_EQ(u32(10), 54u);
        EXPECT_EQ(u32(14), 40u);
        EXPECT_EQ(u32(18), unsigned(s.width));
        EXPECT_EQ(u32(22), 2u); // positive: bottom-up
        EXPECT_EQ(u16(26), 1);
        EXPECT_EQ(u16(28), 24);
        EXPECT_EQ(u32(30), 0u);
        EXPECT_EQ(u32(34), unsigned(2 * s.stride));
        // The bottom row first, blue green red.
        EXPECT_EQ(bytes[54], 0x66);
        EXPECT_EQ(bytes[55], 0x55);
        EXPECT_EQ(bytes[56], 0x44);
        // The top row follows one full stride later, padding included; 0xFF112233 is stored as 33
        // 22 11 and its alpha is dropped.
        EXPECT_EQ(bytes[54 + s.stride], 0x33);
        EXPECT_EQ(bytes[54 + s.stride + 2], 0x11);
    }
}

TEST(TestHelpersTest, FindColourChipOnABarWithoutChipsFindsNone) {
    QWidget bar;
    // A child of another type, so the search has to go by class and not take just any child. The
    // bar owns its children and deletes them.
    new QPushButton(&bar);
    EXPECT_EQ(FindColourChip(&bar, [](CRecColor*) { return true; }), nullptr);
    auto* first = new CRecColor(&bar);
    auto* second = new CRecColor(&bar);
    // With a predicate that accepts everything the chip created first wins, so the order of
    // creation matters here.
    EXPECT_EQ(FindColourChip(&bar, [](CRecColor*) { return true; }), first);
    EXPECT_EQ(FindColourChip(&bar, [&](CRecColor* chip) { return chip != first; }), second);
    EXPECT_EQ(FindPatternChip(&bar, [](CRecPattern*) { return true; }), nullptr);
}

class TestHelpersAppTest : public RunningAppFixture {};

TEST_F(TestHelpersAppTest, SaveCapturePngClipsAndMakesOpaque) {
    StartApp();
    auto dc = View()->GetPreparedDC();
    CaptureDC capture(*View(), dc.get());
    // Both points far beyond the left edge: nothing to save.
    const std::string none = folder.File("none.png");
    // Clipped to the capture this rectangle is empty, and then no file may be written.
    SaveCapturePng(capture, none, -1e5, 0, -0.9e5, 10);
    EXPECT_FALSE(std::filesystem::exists(none));
    // Off the capture there is no colour.
    EXPECT_EQ(capture.pixelAt(-1e5, 0), CLR_INVALID);
    EXPECT_EQ(capture.pixelAt(0, 0), COLORREF(0xFFFFFF));
    // The capture's own pixels carry alpha 0; the picture is opaque.
    capture.Bitmap().Image()->fill(Qt::transparent);
    const std::string some = folder.File("some.png");
    SaveCapturePng(capture, some, -10, -10, 10, 10);
    CImageFile image;
    ASSERT_TRUE(image.Load(QString::fromStdString(some).toStdU16String()));
    EXPECT_GT(image.width, 20);
    EXPECT_FALSE(image.HasTransparency());
}

TEST_F(TestHelpersAppTest, DrawFigureForTestSplitsABlockBetweenThePaths) {
    StartApp();
    CLibS block;
    CRectangle rect(CVector(-60, -40, 0), CVector(-10, 40, 0));
    rect.SetFilled(1);
    CLibS inner;
    CRectangle innerRect(CVector(10, -40, 0), CVector(60, 40, 0));
    inner.AddChild(&innerRect);
    block.AddChild(&rect);
    block.AddChild(&inner);
    block.Refresh();
    auto dc = View()->GetPreparedDC();
    CaptureDC capture(*View(), dc.get());
    // False is expected although the renderer is asked for, as this block is not drawn by it as a
    // whole.
    EXPECT_FALSE(DrawFigureForTest(&block, capture.DC(), true, GetD2DRenderer()));
    // Both halves were drawn: their outlines show.
    auto inkNear = [&](double x) {
        // Looks up to 2 pixels to either side, so that rounding in the conversion cannot hide a
        // thin outline. World y = 0 crosses the vertical edges halfway up.
        const CPoint p = WorldToDevice(capture.DC(), x, 0);
        for (int dx = -2; dx <= 2; ++dx)
            if (DevicePixel(capture.DC(), p.x + dx, p.y) != COLORREF(0xFFFFFF)) return true;
        return false;
    };
    EXPECT_TRUE(inkNear(-60));
    EXPECT_TRUE(inkNear(60));
    // The rectangles end at x = -10 and begin again at x = 10, so the middle must stay white. This
    // rules out that the two checks above passed on a painted background.
    EXPECT_FALSE(inkNear(0));
    // Without the renderer asked for, all of it goes through GDI.
    CaptureDC plain(*View(), dc.get());
    EXPECT_FALSE(DrawFigureForTest(&rect, plain.DC(), false, GetD2DRenderer()));
}

TEST_F(TestHelpersAppTest, DeleteFigureLeavesNothingPointingAtIt) {
    StartApp();
    // Has the same corners as the rectangle kept below, so a deletion that compared shapes instead
    // of pointers would remove the wrong figure.
    CRectangle outside(CVector(0, 0, 0), CVector(10, 10, 0));
    auto* kept = SelectNewRectangle(0, 0, 10, 10);
    auto* gone = SelectNewRectangle(20, 0, 30, 10);
    ASSERT_EQ(Count(), 2);
    DeleteFigure(*Drawing(), &outside); // not in the drawing: nothing happens
    EXPECT_EQ(Count(), 2);
    DeleteFigure(*Drawing(), gone); // selected and with a "create" entry
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Figure(0), kept);
    // An entry left behind for the deleted rectangle would be replayed by this pair. Comparing the
    // pointer afterwards shows that the same object came back and not a copy.
    Drawing()->Undo();
    Drawing()->Redo();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Figure(0), kept);
}
} // namespace
