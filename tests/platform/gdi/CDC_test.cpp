/*
 * Drives the CDC drawing class with its pens, brushes, fonts, regions and bitmaps, and checks
 * pixels, memory words and return values against fixed expectations. Many tests draw through a
 * Canvas or an ExportSheet, whose device context writes into a bitmap the test can read; others
 * use a FakeWindow, which also records the repaints asked for. The last part compares two ways of
 * doing XOR drawing: DrawXorScene rebuilds a whole scene from a seed, and CDCAccess switches
 * between the ways. That switch is shared by all contexts, so code that turns it on has to turn it
 * off again before other tests draw.
 */
#include "platform/gdi/CDC.h"

#include "platform/font_faces.h"
#include "platform/gdi/CDCAccess.h"
#include "support/fake_window.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory device context on a 64 x 64 white screen-compatible bitmap.
struct Canvas {
    // Declared before the device context, so it is destroyed after it: members go in reverse order
    // of declaration, and the bitmap outlives the context it is selected into.
    CBitmap bitmap;
    CDC dc;
    explicit Canvas(int w = 64, int h = 64) {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        dc.SelectObject(bitmap);
        // White is the value that Row and the counting loops take as "not drawn", so the fill has
        // to come before any drawing.
        bitmap.Image()->fill(0xFFFFFFFFu);
    }
    COLORREF At(int x, int y) const {
        const std::uint32_t v = bitmap.Image()->pixel(x, y);
        // QImage gives 0xAARRGGBB while a COLORREF keeps red in its lowest byte, so the channels
        // are taken apart and packed again. The pixel 0xFFFF0000 becomes RGB(255, 0, 0), which is
        // 0x000000FF; the alpha byte is dropped.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // The run of pen pixels along row y from x0 to x1 inclusive: '#' drawn, '.' not.
    std::string Row(int y, int x0, int x1) const {
        // Whatever is not pure white counts as drawn, so a coloured brush or an antialiased edge
        // shows as '#' just as a black pen does.
        std::string s;
        for (int x = x0; x <= x1; ++x)
            s += At(x, y) == kWhite ? '.' : '#';
        return s;
    }
};

CPen ExtPen(std::uint32_t style, int width, COLORREF colour, std::vector<std::uint32_t> dashes = {}) {
    CPen pen;
    // Without dashes a null pointer goes with the count 0, since data() of an empty vector need
    // not be null. A refused pen is reported as a test failure here, but the helper still returns
    // it and the test runs on.
    EXPECT_TRUE(pen.CreatePen(style, width, LOGBRUSH{BS_SOLID, colour, 0}, int(dashes.size()),
                              dashes.empty() ? nullptr : dashes.data()));
    return pen;
}

CBrush Solid(COLORREF c) {
    CBrush b;
    b.CreateSolidBrush(c);
    return b;
}

// A 32-bit top-down DIB section of white words with alpha 0, as the picture
// export makes it, selected into a memory device context.
struct ExportSheet {
    CBitmap dib;
    CDC dc;
    explicit ExportSheet(int w = 64, int h = 64) {
        BITMAPINFOHEADER header;
        header.biWidth = w;
        // The negative height asks for top-down rows, so Bits()[0] is the top left pixel and Word
        // can index downwards. With a positive height the first row in memory would be the bottom
        // one.
        header.biHeight = -h;
        EXPECT_TRUE(dib.CreateDIBSection(header));
        // The tests compare whole words with this value, so a drawing call that disturbs the alpha
        // byte shows up even when its colour is right.
        std::fill(dib.Bits(), dib.Bits() + w * h, 0x00FFFFFFu);
        dc.SelectObject(dib);
    }
    // Relies on one word per pixel and no padding between rows: on the default sheet Word(2, 10)
    // reads index 10 * 64 + 2 = 642. The coordinates are not checked, so they must lie on the
    // sheet.
    std::uint32_t Word(int x, int y) { return dib.Bits()[y * dib.GetSize().cx + x]; }
};

} // namespace

TEST(CDCTest, FixedMappingModesMapLogicalUnitsToPixelsWithYUp) {
    // Each case pairs a logical point with the pixel it must land on at 96 dpi. In MM_HIMETRIC
    // 2540 units are 25.4 mm, one inch, so x becomes 96. In the metric and English modes y points
    // up, which is why logical y -200 in hundredths of an inch gives device y +192.
    struct Case {
        int mode;
        CPoint logical;
        CPoint device;
    } cases[] = {
        {MM_TEXT, {7, 9}, {7, 9}},
        {MM_LOMETRIC, {254, 254}, {96, -96}},   // 25.4 mm is an inch: 96 pixels
        {MM_LOENGLISH, {100, -200}, {96, 192}}, // hundredths of an inch
        {MM_HIMETRIC, {2540, 0}, {96, 0}},
    };
    for (const auto& c : cases) {
        CDC dc;
        dc.SetMapMode(c.mode);
        CPoint p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(p, c.device) << "mode " << c.mode;
    }
}

TEST(CDCTest, OriginsShiftTheMappingAndDevicePointsRoundTrip) {
    CDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(400, 300);
    dc.SetWindowOrg(10, 20);
    // The first probe is the window origin itself, which must land exactly on the viewport origin.
    // The other two lie 1000 units away along one axis each, so swapped axes or a wrong sign of y
    // would show.
    CPoint probe[3] = {{10, 20}, {1010, 20}, {10, 1020}};
    dc.LPtoDP(probe, 3);
    EXPECT_EQ(probe[0], (CPoint{400, 300}));
    EXPECT_EQ(probe[1], (CPoint{400 + 378, 300})); // 1000 * 96 / 254 = 377.95
    EXPECT_EQ(probe[2], (CPoint{400, 300 - 378}));
    // The trip starts from pixels because only that direction is exact. A pixel is about 2.65
    // units wide, so rounding to a whole unit moves a point by at most 0.5 / 2.65 = 0.19 pixel,
    // and rounding back finds the same pixel. Starting from units would fail, as several of them
    // share one pixel.
    for (int x = -5; x <= 5; ++x) {
        CPoint p(400 + 13 * x, 300 - 7 * x);
        const CPoint device = p;
        dc.DPtoLP(&p);
        dc.LPtoDP(&p);
        EXPECT_EQ(p, device);
    }
}

TEST(CDCTest, TheUnroundedMappingsKeepFractionsAndUndoEachOther) {
    CDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(400, 300);
    dc.SetWindowOrg(10, 20);
    // One pixel is 254 / 96 = 2.6458 units: a third of a pixel is 0.8819.
    const CPointF l = dc.DPtoLPF(CPointF{400 + 1.0 / 3, 300});
    EXPECT_NEAR(l.x, 10 + 254.0 / 96 / 3, 1e-9);
    EXPECT_NEAR(l.y, 20, 1e-9);
    // The samples include negative and fractional positions, where a hidden rounding or a cut
    // towards zero would miss the tolerance of 1e-9 by far.
    for (const CPointF d : {CPointF{0.25, 0.75}, CPointF{-13.5, 7.125}, CPointF{1234.9, -0.1}}) {
        const CPointF back = dc.LPtoDPF(dc.DPtoLPF(d));
        EXPECT_NEAR(back.x, d.x, 1e-9);
        EXPECT_NEAR(back.y, d.y, 1e-9);
    }
    // The whole forms round what the unrounded ones give.
    CPoint p{401, 300};
    dc.DPtoLP(&p);
    // One pixel to the right of the viewport origin is 10 + 2.6458 = 12.65 units, which rounds to
    // 13; cutting off the fraction would give 12.
    EXPECT_EQ(p, (CPoint{13, 20}));
}

TEST(CDCTest, ExtentsChangeOnlyInScalableModesAndIsotropicKeepsUnitsSquare) {
    CDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    // Must have no effect: MM_LOMETRIC is a fixed mode and keeps its own extents, here 254 units
    // for one inch of 96 pixels.
    dc.SetWindowExt(10, 10);
    EXPECT_EQ(dc.GetWindowExt(), CSize(254, 254));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, -50);
    // With a window of 100 x 100 on a viewport of 200 x -50, a unit is 2 pixels wide and -0.5
    // pixel high, so (10, 10) goes to (20, -5).
    CPoint p(10, 10);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (CPoint{20, -5}));
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    // The isotropic mode makes a unit as long in x as in y by shrinking the larger viewport
    // extent. For the square 100 x 100 window, 200 x -50 becomes 50 x -50, and the negative sign
    // of y is kept. The window extent is set first, because the viewport is fitted to it.
    dc.SetViewportExt(200, -50);
    EXPECT_EQ(dc.GetViewportExt(), CSize(50, -50));
}

TEST(CDCTest, DevicePointsHoldWithinGdisCoordinateRange) {
    Canvas c;
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1, 1);
    c.dc.SetViewportExt(1000000, -1000000);
    // At a million pixels to the unit this point would lie 1e11 pixels out. LPtoDP holds each
    // coordinate at 2^27 - 1 = 134217727, keeps its sign and reports FALSE.
    CPoint p{100000, 100000};
    EXPECT_FALSE(c.dc.LPtoDP(&p)); // held at the edge of the range
    EXPECT_EQ(p, (CPoint{(1 << 27) - 1, -(1 << 27) + 1}));
    // Ten units are 1e7 pixels, well inside 134217727, so the same mapping succeeds for a nearer
    // point.
    CPoint near{10, 10};
    EXPECT_TRUE(c.dc.LPtoDP(&near));
    c.dc.MoveTo(0, 0);
    // LineTo takes the very point that LPtoDP had to hold back, and still succeeds.
    EXPECT_TRUE(c.dc.LineTo(100000, 100000));
}

TEST(CDCTest, LinesLeaveOutTheirLastPixel) {
    Canvas c;
    c.dc.MoveTo(2, 5);
    // From 2 to 10 the line covers x 2 to 9, eight pixels, while the current position moves to 10.
    // A following LineTo starts there and draws that pixel itself, so joined segments do not cover
    // it twice, which would cancel out under XOR.
    c.dc.LineTo(10, 5);
    EXPECT_EQ(c.Row(5, 0, 12), "..########...");
    EXPECT_EQ(c.dc.GetCurrentPosition(), (CPoint{10, 5}));
}

TEST(CDCTest, RectangleLeavesOutTheRightAndBottomEdges) {
    Canvas c;
    c.dc.SelectObject(Solid(RGB(255, 0, 0)));
    c.dc.Rectangle(2, 2, 8, 8);
    EXPECT_EQ(c.Row(2, 0, 9), "..######..");
    EXPECT_EQ(c.At(4, 4), RGB(255, 0, 0));
    // Column 7 is the last one covered and belongs to the black border of the default pen, not to
    // the red fill; column 8 is already outside.
    EXPECT_EQ(c.At(7, 4), kBlack);
    EXPECT_EQ(c.At(8, 4), kWhite);

    Canvas n;
    n.dc.SelectObject(CPen::Stock(NULL_PEN));
    n.dc.SelectObject(Solid(kBlack));
    n.dc.Rectangle(2, 2, 8, 8); // without a pen the fill is one pixel smaller
    // The fill takes x 2 to 6, five pixels. The border column 7 stays white: it is not handed to
    // the brush when the pen is missing.
    EXPECT_EQ(n.Row(3, 0, 9), "..#####...");
}

TEST(CDCTest, XorDrawingTwiceRestoresEveryPixel) {
    Canvas c;
    QImage& image = *c.bitmap.Image();
    // Neighbouring pixels differ in their values, so a badly restored pixel cannot hide on an even
    // background. The factor 4 keeps each channel at 63 * 4 = 252 or less, and so within its byte.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | ((x ^ y) * 4));
    const QImage before = image.copy();
    // The lambda sets all the state it depends on, pens, brush and starting positions, so both
    // calls cover the same pixels with the same dashes. State left over from the first call would
    // otherwise change the second.
    auto draw = [&] {
        // This operation undoes itself. With a pen byte of 0x28 over 0x64 the first drawing gives
        // NOT 0x4C = 0xB3, and the second NOT(0x28 XOR 0xB3) = NOT 0x9B = 0x64 again.
        c.dc.SetROP2(R2_NOTXORPEN);
        c.dc.SelectObject(ExtPen(PS_GEOMETRIC | PS_DASH, 5, RGB(40, 112, 219)));
        c.dc.SelectObject(Solid(RGB(200, 30, 60)));
        c.dc.Ellipse(5, 5, 40, 30);
        c.dc.SelectObject(ExtPen(PS_COSMETIC | PS_DASH, 1, RGB(19, 219, 49)));
        const CPoint band[] = {{3, 60}, {30, 35}, {60, 58}, {3, 60}};
        c.dc.Polyline(band, 4);
        c.dc.MoveTo(0, 0);
        c.dc.LineTo(63, 63);
        c.dc.LineTo(63, 0);
    };
    draw();
    // Without this check a drawing that did nothing at all would pass the comparison after the
    // second call.
    EXPECT_NE(image, before);
    draw();
    EXPECT_EQ(image, before);
}

TEST(CDCTest, XorCombinesEachCoveredPixelOnceWithTheColourDrawnThere) {
    Canvas c;
    c.dc.SetROP2(R2_NOTXORPEN);
    c.dc.SelectObject(Solid(RGB(255, 0, 0)));
    c.dc.Rectangle(2, 2, 20, 20);
    // NOT(pen XOR white) is the pen colour itself.
    EXPECT_EQ(c.At(10, 10), RGB(255, 0, 0));
    // A border pixel is combined with the pen alone. Black over white gives NOT(0x00 XOR 0xFF) =
    // 0, black. Had the red fill been combined there first, the black pen would have turned red
    // into its complement, RGB(0, 255, 255).
    EXPECT_EQ(c.At(2, 10), kBlack);
    EXPECT_EQ(c.At(25, 25), kWhite);
    // A white pen under NOT XOR changes nothing.
    c.dc.SelectObject(CPen::Stock(WHITE_PEN));
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(30, 10);
    EXPECT_EQ(c.At(10, 10), RGB(255, 0, 0));
}

TEST(CDCTest, DashPatternsFollowGdiLengths) {
    // The rows start where the lines start, so each string shows its pattern from the first dash
    // on. The cosmetic dash runs 18 pixels on and 6 off whatever the mapping. Geometric styles
    // grow with the pen: at width 2 the dash of 3 widths and the gap of 1 width make 6 on and 2
    // off. User lengths {5, 3} at width 1 appear as given.
    struct Case {
        const char* name;
        CPen pen;
        std::string row;
    } cases[] = {
        {"cosmetic dash", ExtPen(PS_COSMETIC | PS_DASH, 1, kBlack),
         std::string(18, '#') + "......" + "######"},
        {"cosmetic dot", ExtPen(PS_COSMETIC | PS_DOT, 1, kBlack), "###...###...###...###...###..."},
        {"alternate", ExtPen(PS_COSMETIC | PS_ALTERNATE, 1, kBlack), "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
        {"geometric dash width 2", ExtPen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 2, kBlack),
         "######..######..######..######"},
        {"user style", ExtPen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 1, kBlack, {5, 3}),
         "#####...#####...#####...#####."},
    };
    for (auto& k : cases) {
        Canvas c;
        c.dc.SelectObject(k.pen);
        c.dc.MoveTo(0, 10);
        c.dc.LineTo(40, 10);
        EXPECT_EQ(c.Row(10, 0, 29), k.row) << k.name;
    }
}

TEST(CDCTest, DashesRunOnAcrossLineToAndRestartAtMoveTo) {
    Canvas c;
    c.dc.SelectObject(ExtPen(PS_COSMETIC | PS_DASH, 1, kBlack));
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(10, 10);
    // The first segment used 10 of the dash's 18 pixels, so this one goes on with the remaining 8
    // and the row looks like a single line from 0 to 40. A pattern starting afresh at x 10 would
    // stay black up to x 27.
    c.dc.LineTo(40, 10);
    EXPECT_EQ(c.Row(10, 0, 29), std::string(18, '#') + "......" + "######");
    // MoveTo begins the pattern anew: x 20 to 37 are the 18 pixels of the dash, and 38 and 39 fall
    // into the gap.
    c.dc.MoveTo(20, 12);
    c.dc.LineTo(40, 12);
    EXPECT_EQ(c.Row(12, 20, 39), std::string(18, '#') + "..");
}

TEST(CDCTest, WidePensScaleWithTheMappingAndCosmeticPensDoNot) {
    Canvas c;
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1, 1);
    c.dc.SetViewportExt(4, 4);
    c.dc.SelectObject(ExtPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 2, kBlack)); // 8 pixels wide
    c.dc.MoveTo(1, 5);
    c.dc.LineTo(10, 5);
    int thick = 0;
    for (int y = 0; y < 64; ++y)
        thick += c.At(20, y) == kBlack;
    EXPECT_EQ(thick, 8);
    // A cosmetic width counts device pixels, so the factor 4 of the mapping does not apply to it.
    // The line below runs from device (4, 48) to (4, 60), and row 52 cuts across it, well clear of
    // the thick line around row 20.
    c.dc.SelectObject(ExtPen(PS_COSMETIC, 1, kBlack));
    c.dc.MoveTo(1, 12);
    c.dc.LineTo(1, 15);
    int wide = 0;
    for (int x = 0; x < 64; ++x)
        wide += c.At(x, 52) == kBlack;
    EXPECT_EQ(wide, 1);
}

TEST(CDCTest, WideLinesLieEvenlyAboutTheirAxis) {
    Canvas c;
    c.dc.SelectObject(ExtPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 5, kBlack));
    c.dc.MoveTo(2, 10);
    c.dc.LineTo(20, 10);
    std::string column;
    // The axis is row 10, so a pen 5 wide must cover rows 8 to 12, two on each side of it. Looking
    // from 6 to 14 leaves two clear rows above and below, which would reveal a shift by one.
    for (int y = 6; y <= 14; ++y)
        column += c.At(10, y) == kBlack ? '#' : '.';
    EXPECT_EQ(column, "..#####..");
    // Flat caps stop at the end points: x 2 to 19 is 18 pixels. Round or square caps would add
    // about half the width, 2.5 pixels, at each end.
    EXPECT_EQ(c.Row(10, 0, 21), "..##################..");
}

TEST(CDCTest, FillModesDecideWhereNestedPolygonsOverlap) {
    // Two nested squares whose corners run the same way round. At (20, 20) the winding number is
    // 2, so WINDING fills it, while ALTERNATE counts two edges crossed, an even number, and leaves
    // a hole. If the inner square ran the other way, the winding number would be 0 and both modes
    // would leave the hole.
    const CPoint points[] = {{4, 4}, {40, 4}, {40, 40}, {4, 40}, {14, 14}, {30, 14}, {30, 30}, {14, 30}};
    const int counts[] = {4, 4};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c;
        c.dc.SelectObject(CPen::Stock(NULL_PEN));
        c.dc.SelectObject(Solid(kBlack));
        c.dc.SetPolyFillMode(mode);
        c.dc.PolyPolygon(points, counts, 2);
        EXPECT_EQ(c.At(8, 8), kBlack);
        EXPECT_EQ(c.At(20, 20), mode == WINDING ? kBlack : kWhite) << mode;
    }
}

TEST(CDCTest, ClipBoxesAreLogicalAndClippingHoldsForEveryCall) {
    Canvas c;
    CRect box;
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (CRect{0, 0, 64, 64}));

    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1, -1); // y up, one unit per pixel
    c.dc.SetViewportExt(1, 1);
    // Puts logical y 0 at the lower edge, so device y is 64 - logical y; logical y 44 is row 20.
    c.dc.SetViewportOrg(0, 64);
    const int saved = c.dc.SaveDC();
    EXPECT_EQ(c.dc.IntersectClipRect(10, 50, 30, 30), SIMPLEREGION);
    c.dc.GetClipBox(&box);
    EXPECT_EQ(box, (CRect{10, 50, 30, 30})); // top above bottom, as the logical y axis points up
    c.dc.SelectObject(Solid(kBlack));
    c.dc.SelectObject(CPen::Stock(NULL_PEN));
    // Covers the whole surface, so what stays white was held back by the clip. Logical y 50 to 30
    // are rows 14 to 33, and the columns are 10 to 29: (15, 20) lies inside, (15, 40) below.
    c.dc.Rectangle(0, 64, 64, 0);
    EXPECT_EQ(c.At(15, 20), kBlack); // logical (15, 44)
    EXPECT_EQ(c.At(15, 40), kWhite); // logical (15, 24), outside the clip
    // Reading obeys the clip as well as drawing: the pixel exists on the bitmap, yet GetPixel
    // refuses it.
    EXPECT_EQ(c.dc.GetPixel(15, 24), CLR_INVALID);
    EXPECT_FALSE(c.dc.SetPixelV(15, 24, kBlack));
    // Brings back the clip from before IntersectClipRect. Without it the triangle below would be
    // cut down to the small rectangle as well.
    c.dc.RestoreDC(saved);
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (CRect{0, 64, 64, 0}));

    // A polygon region ANDed in, in device pixels.
    CRgn triangle;
    const CPoint tri[] = {{0, 0}, {40, 0}, {0, 40}};
    triangle.CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_EQ(c.dc.ExtSelectClipRgn(&triangle, RGN_AND), COMPLEXREGION);
    // The mapping changes after the region was set, and the clip stays where it was on the device.
    // The slanted edge is x + y = 40, so (5, 5) lies inside and (60, 2) outside.
    c.dc.SetMapMode(MM_TEXT);
    c.dc.SetViewportOrg(0, 0);
    c.dc.PatBlt(0, 0, 64, 64, BLACKNESS);
    EXPECT_EQ(c.At(60, 2), kWhite);
    EXPECT_EQ(c.At(5, 5), kBlack);
    c.dc.SelectClipRgn(nullptr);
    c.dc.GetClipBox(&box);
    EXPECT_EQ(box, (CRect{0, 0, 64, 64}));
}

TEST(CDCTest, PixelsReadAndWriteAsColorrefs) {
    Canvas c;
    EXPECT_TRUE(c.dc.SetPixelV(3, 4, RGB(10, 20, 30)));
    EXPECT_EQ(c.dc.GetPixel(3, 4), RGB(10, 20, 30));
    // 64 is one past the last column. Reads beyond either side give CLR_INVALID, not a pixel of a
    // neighbouring row.
    EXPECT_EQ(c.dc.GetPixel(64, 0), CLR_INVALID);
    EXPECT_EQ(c.dc.GetPixel(-1, 0), CLR_INVALID);
    // The palette-relative flag byte is not part of the colour.
    c.dc.SetPixelV(5, 5, 0x02000000u | RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetPixel(5, 5), RGB(1, 2, 3));
}

TEST(CDCTest, AlphaBlendReadsStraightOrPremultipliedSourcePixels) {
    // The first case traced: the alpha is 0x80 = 128, so white keeps 255 * 127 / 255 = 127 in each
    // channel, and the source adds its red 128 as it stands, giving 255, 127, 127. Multiplying the
    // red by its alpha once more would give only 64 + 127 = 191.
    struct Case {
        std::uint32_t source;
        std::uint8_t format;
        std::uint8_t constant;
        COLORREF expected;
    } cases[] = {
        {0x80800000u, AC_SRC_ALPHA, 255, RGB(255, 127, 127)}, // premultiplied half red over white
        {0x80FF0000u, AC_SRC_ALPHA, 255, RGB(255, 127, 127)}, // a colour above its alpha counts as the alpha
        {0x80800000u, 0, 255, RGB(128, 0, 0)},                // alpha ignored: opaque
        {0x00FF0000u, 0, 128, RGB(255, 127, 127)},            // constant alpha alone
        {0x80800000u, AC_SRC_ALPHA, 0, kWhite},
    };
    for (const auto& k : cases) {
        Canvas target;
        CBitmap dib;
        BITMAPINFOHEADER header;
        header.biWidth = 1;
        header.biHeight = -1;
        ASSERT_TRUE(dib.CreateDIBSection(header));
        dib.Bits()[0] = k.source;
        CDC memory;
        memory.CreateCompatibleDC(&target.dc);
        memory.SelectObject(dib);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, k.constant, k.format};
        // The single source pixel is stretched over columns and rows 2 to 5, so (3, 3) lies inside
        // and (6, 3) is the first column beyond the target.
        ASSERT_TRUE(target.dc.AlphaBlend(2, 2, 4, 4, &memory, 0, 0, 1, 1, blend));
        EXPECT_EQ(target.At(3, 3), k.expected) << std::hex << k.source;
        EXPECT_EQ(target.At(6, 3), kWhite);
    }
}

TEST(CDCTest, AlphaBlendRefusesASourceOutsideItsBitmap) {
    Canvas target, source(2, 2);
    // A block of 2 x 2 from (1, 1) would reach past a bitmap of 2 x 2. The whole call is refused,
    // whereas BitBlt copies the part that exists.
    EXPECT_FALSE(target.dc.AlphaBlend(0, 0, 4, 4, &source.dc, 1, 1, 2, 2, BLENDFUNCTION{}));
}

TEST(CDCTest, BitBltCopiesInLogicalUnitsOnBothSides) {
    Canvas from, to;
    from.dc.SelectObject(CPen::Stock(NULL_PEN));
    from.dc.SelectObject(Solid(RGB(0, 0, 255)));
    from.dc.Rectangle(0, 0, 11, 11); // fills 0..9
    // The mode changes only after the rectangle was drawn, so the blue square sits at pixels 0 to
    // 9 while the copy is given in tenths of a millimetre. 170 units are 170 * 96 / 254 = 64.25
    // pixels, enough for the whole surface, and the height is negative because y points up.
    for (CDC* dc : {&from.dc, &to.dc}) {
        dc->SetMapMode(MM_LOMETRIC);
    }
    // The whole 64 x 64 surface is (0, 0) to (169, -169) in 0.1 mm.
    ASSERT_TRUE(to.dc.BitBlt(0, 0, 170, -170, &from.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(to.At(9, 9), RGB(0, 0, 255));
    EXPECT_EQ(to.At(10, 10), kWhite);
}

TEST(CDCTest, BitBltLeavesPixelsWithoutASourceAlone) {
    Canvas from(4, 4), to(16, 16);
    from.bitmap.Image()->fill(0xFF0000FFu);
    // The source starts at -2, so target columns 2 and 3 have nothing to copy. The four real
    // columns land on 4 to 7, and 8 and 9 have no source again; all of those keep their white.
    ASSERT_TRUE(to.dc.BitBlt(2, 2, 8, 8, &from.dc, -2, -2, SRCCOPY));
    EXPECT_EQ(to.Row(5, 0, 11), "....####....");
    EXPECT_EQ(to.At(3, 3), kWhite);
    EXPECT_EQ(to.At(4, 4), RGB(0, 0, 255));
    EXPECT_EQ(to.At(7, 7), RGB(0, 0, 255));
    EXPECT_EQ(to.At(8, 8), kWhite);
}

TEST(CDCTest, DibBitsRoundTripInEitherRowOrder) {
    Canvas c(3, 2);
    c.dc.SetPixelV(0, 0, RGB(1, 2, 3));
    c.dc.SetPixelV(2, 1, RGB(4, 5, 6));
    BITMAPINFOHEADER topDown;
    topDown.biWidth = 3;
    topDown.biHeight = -2;
    std::vector<std::uint32_t> words(6);
    ASSERT_EQ(c.bitmap.GetDIBits(0, 2, words.data(), topDown), 2);
    // A DIB word is 0x00RRGGBB, while RGB(1, 2, 3) packs red into the lowest byte, so the order
    // turns round. words[5] is row 1, column 2 of the top-down layout: 1 * 3 + 2.
    EXPECT_EQ(words[0], 0x00010203u);
    EXPECT_EQ(words[5], 0x00040506u);

    BITMAPINFOHEADER bottomUp24 = topDown;
    bottomUp24.biHeight = 2;
    bottomUp24.biBitCount = 24;
    std::vector<unsigned char> bytes(2 * 12); // rows padded to 4 bytes
    ASSERT_EQ(c.bitmap.GetDIBits(0, 2, bytes.data(), bottomUp24), 2);
    // Byte 6 begins the third pixel of the first stored row and holds the blue 6 of RGB(4, 5, 6).
    // Byte 12 begins the second stored row, the top one, with the blue 3 of RGB(1, 2, 3).
    EXPECT_EQ(bytes[6], 6); // bottom row first, blue byte first
    EXPECT_EQ(bytes[12], 3);

    // Word 1 is the middle pixel of the top row. SetDIBits writes to a bitmap that is still
    // selected, and the device context has to see the new colour at once.
    words[1] = 0x00FF0000u;
    ASSERT_EQ(c.bitmap.SetDIBits(0, 2, words.data(), topDown), 2);
    EXPECT_EQ(c.dc.GetPixel(1, 0), RGB(255, 0, 0));
}

TEST(CDCTest, PathsRecordFiguresAndDrawOnlyWhenAsked) {
    Canvas c;
    c.dc.BeginPath();
    c.dc.Rectangle(2, 2, 12, 12);
    c.dc.MoveTo(20, 20);
    c.dc.LineTo(30, 20);
    c.dc.EndPath();
    EXPECT_EQ(c.At(2, 2), kWhite);
    std::vector<CPoint> points(6);
    std::vector<std::uint8_t> types(6);
    // A count of 0 with null pointers asks just for the number of points: 4 for the rectangle and
    // 2 for the line.
    ASSERT_EQ(c.dc.GetPath(nullptr, nullptr, 0), 6);
    ASSERT_EQ(c.dc.GetPath(points.data(), types.data(), 6), 6);
    // The recorded rectangle begins at its upper right corner. As the right edge is left out, that
    // corner is x 11 and not 12.
    EXPECT_EQ(points[0], (CPoint{11, 2}));
    EXPECT_EQ(types[0], PT_MOVETO);
    // The close flag on the fourth point joins it to the first, so the start is not stored a
    // second time.
    EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_EQ(types[4], PT_MOVETO);
    // Chosen after the recording ended, and still used for the fill: the brush counts when the
    // path is drawn, not when it is recorded.
    c.dc.SelectObject(Solid(kBlack));
    ASSERT_TRUE(c.dc.StrokeAndFillPath());
    EXPECT_EQ(c.At(6, 6), kBlack);
    EXPECT_EQ(c.dc.GetPath(nullptr, nullptr, 0), -1); // drawing uses the path up
}

TEST(CDCTest, FlattenPathTurnsBeziersIntoLinesThroughTheirEnds) {
    CDC dc;
    // Both control points sit at y 100, so halfway along the curve y is (3 * 100 + 3 * 100) / 8 =
    // 75 at x 50. That is the point looked for in the middle of the flattened path.
    const CPoint curve[] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    dc.BeginPath();
    dc.PolyBezier(curve, 4);
    dc.EndPath();
    ASSERT_EQ(dc.GetPath(nullptr, nullptr, 0), 4);
    ASSERT_TRUE(dc.FlattenPath());
    // Flattening replaces the four recorded points by as many as the chords need, so the count
    // must be asked again before the vectors are sized.
    const int n = dc.GetPath(nullptr, nullptr, 0);
    ASSERT_GT(n, 8);
    std::vector<CPoint> points(n);
    std::vector<std::uint8_t> types(n);
    dc.GetPath(points.data(), types.data(), n);
    EXPECT_EQ(points.front(), (CPoint{0, 0}));
    EXPECT_EQ(points.back(), (CPoint{100, 0}));
    EXPECT_EQ(points[n / 2].y, 75); // the curve's highest point
    // Starts at 1 because the first point opens the figure with a move; each later one must be a
    // line, with no Bezier type left over.
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(types[i], PT_LINETO);
}

TEST(CDCTest, ArcRunsCounterClockwiseOnTheScreen) {
    Canvas c;
    c.dc.Arc(10, 10, 41, 41, 40, 25, 25, 10); // from east to north
    // The box has its centre near (25, 25). Going counter-clockwise from east to north covers just
    // the upper right quarter; a clockwise arc would take the other three quarters, and their
    // pixels would be counted in bottomLeft.
    int topRight = 0, bottomLeft = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (c.At(x, y) == kBlack) (x >= 25 && y <= 25 ? topRight : bottomLeft)++;
    EXPECT_GT(topRight, 15);
    EXPECT_EQ(bottomLeft, 0);
}

TEST(CDCTest, PointFontsAndTextExtentsFollowTheMapping) {
    // 10 points at 96 dpi are 13 pixels (MulDiv rounds 13.33), or 34 tenths of a millimetre.
    CDC screen;
    CFont pixelFont;
    pixelFont.CreatePointFont(100, "Arial", &screen);
    EXPECT_EQ(pixelFont.logFont.lfHeight, -13);
    CDC metric;
    metric.SetMapMode(MM_LOMETRIC);
    CFont metricFont;
    metricFont.CreatePointFont(100, "Arial", &metric);
    // The size is rounded to whole pixels first and converted afterwards: 13 * 254 / 96 = 34.4, so
    // 34. Converting 10 points directly would give 35.3 and thus 35.
    EXPECT_EQ(metricFont.logFont.lfHeight, -34);

    screen.SelectObject(pixelFont);
    metric.SelectObject(metricFont);
    const CSize pixels = screen.GetTextExtent("Hello");
    const CSize tenths = metric.GetTextExtent("Hello");
    // A tolerance is needed because the two fonts are not quite the same size: 34 tenths of a
    // millimetre are 12.85 pixels, not 13.
    EXPECT_NEAR(tenths.cx * 96.0 / 254.0, pixels.cx, 2.0);
    EXPECT_NEAR(tenths.cy * 96.0 / 254.0, pixels.cy, 1.0);
}

TEST(CDCTest, TextOutDrawsAtTheAlignedReferencePoint) {
    Canvas c(120, 40);
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(lf);
    c.dc.SelectObject(font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextAlign(TA_BASELINE);
    c.dc.TextOut(10, 30, "HH");
    int above = 0, below = 0, left = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            if (c.At(x, y) == kWhite) continue;
            (y < 30 ? above : below)++;
            if (x < 10) ++left;
        }
    EXPECT_GT(above, 50);
    EXPECT_EQ(below, 0); // capitals sit on the baseline
    EXPECT_EQ(left, 0);
    const CSize extent = c.dc.GetTextExtent("HH");
    EXPECT_GT(extent.cx, 20);
    // The exact height below holds for this substitute face alone. Another installed face stops
    // the test here, with a clearer message than a wrong number of pixels would give.
    ASSERT_EQ(InstalledFontFace("Arial"), "Liberation Sans");
    EXPECT_EQ(extent.cy, 22); // Liberation Sans at 20 pixels: ascent 18 + descent 4
}

TEST(CDCTest, DrawTextMeasuresWithCalcRect) {
    Canvas c(200, 60);
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -16;
    lf.lfFaceName = "Arial";
    font.CreateFontIndirect(lf);
    c.dc.SelectObject(font);
    // An empty rectangle at (5, 5). Measuring keeps the upper left corner, moves the right and
    // bottom edges to fit the text, and returns the height.
    CRect r{5, 5, 5, 5};
    const int h = c.dc.DrawText("One line", &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 5);
    EXPECT_GT(r.right, 40);
    EXPECT_EQ(r.bottom - r.top, h);
    EXPECT_EQ(c.At(10, 10), kWhite); // measuring draws nothing

    CRect box{0, 0, 200, 60};
    c.dc.DrawText("Centred", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int minX = 200, maxX = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.At(x, y) != kWhite) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    // The ink is measured here, while the text is centred by its extent, which includes the space
    // beside the letters; hence the tolerance of 3 pixels.
    EXPECT_NEAR((minX + maxX) / 2.0, 100, 3);
}

TEST(CDCTest, SaveAndRestoreBringBackObjectsAndModes) {
    CDC dc;
    // The returned level names this state, so a later RestoreDC can come straight back to it,
    // whatever was saved in between.
    const int level = dc.SaveDC();
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(CPen::Stock(NULL_PEN));
    dc.SetROP2(R2_NOTXORPEN);
    dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    // -1 stands for the latest save, so this undoes only the change to MM_TEXT and the earlier
    // level stays available.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetCurrentPen().style & PS_STYLE_MASK, PS_SOLID);
    // Both saved states have been used up by now, so there is nothing left to restore at level 1.
    EXPECT_FALSE(dc.RestoreDC(1));
}

TEST(CDCTest, PenCreationFollowsExtCreatePenRules) {
    CPen pen;
    EXPECT_FALSE(pen.CreatePen(PS_COSMETIC | PS_SOLID, 2, LOGBRUSH{}));         // cosmetic pens are 1 wide
    EXPECT_FALSE(pen.CreatePen(PS_GEOMETRIC | PS_USERSTYLE, 2, LOGBRUSH{}, 0)); // user styles need lengths
    EXPECT_FALSE(pen.CreatePen(PS_GEOMETRIC | PS_ALTERNATE, 2, LOGBRUSH{}));
    // A new context already has a valid pen. Selecting the refused one must leave that pen in
    // place, since later drawing would have no usable pen otherwise.
    CDC dc;
    dc.SelectObject(pen); // a pen that failed changes nothing
    EXPECT_TRUE(dc.GetCurrentPen().valid);
}

TEST(CDCTest, WindowDrawingLandsOnTheScreenImageAndAsksForARepaint) {
    FakeWindow window(50, 40);
    CDC dc(&window);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (CRect{0, 0, 50, 40}));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 50);
    dc.MoveTo(10, 20);
    dc.LineTo(30, 20);
    EXPECT_EQ(window.image.pixel(15, 20), 0xFF000000u);
    // One line gives one repaint request; MoveTo draws nothing and asks for none.
    ASSERT_EQ(window.repaints.size(), 1u);
    const CRect r = window.repaints[0];
    EXPECT_TRUE(r.left <= 10 && r.right >= 30 && r.top <= 20 && r.bottom > 20);
    // The request has to stay near the line: at most 300 of the window's 50 * 40 = 2000 pixels.
    // Asking for the whole window would pass the check before but not this one.
    EXPECT_LE((r.right - r.left) * (r.bottom - r.top), 30 * 10);
    EXPECT_TRUE(dc.GetCurrentBitmap().IsNull());
}

// ---- Surfaces, alpha and raster operations ---------------------------------------------

TEST(CDCTest, XorTwiceRestoresEveryWordOnSectionsAndWindowSurfaces) {
    struct Shape {
        const char* name;
        std::function<void(CDC&)> draw;
    } shapes[] = {
        {"line",
         [](CDC& dc) {
             dc.MoveTo(1, 3);
             dc.LineTo(60, 47);
         }},
        {"polyline",
         [](CDC& dc) {
             const CPoint p[] = {{3, 60}, {30, 35}, {60, 58}, {3, 60}};
             dc.Polyline(p, 4);
         }},
        {"ellipse", [](CDC& dc) { dc.Ellipse(5, 5, 40, 30); }},
        {"rectangle", [](CDC& dc) { dc.Rectangle(10, 12, 50, 44); }},
        {"arc", [](CDC& dc) { dc.Arc(4, 4, 60, 60, 60, 30, 4, 30); }},
    };
    const std::vector<CPen> pens = {CPen::Stock(BLACK_PEN),
                                    ExtPen(PS_COSMETIC | PS_DASH, 1, RGB(19, 219, 49)),
                                    ExtPen(PS_COSMETIC | PS_ALTERNATE, 1, RGB(200, 0, 90)),
                                    ExtPen(PS_GEOMETRIC | PS_DOT, 5, RGB(40, 112, 219))};
    FakeWindow opaque(64, 64);
    FakeWindow section(64, 64);
    // The third surface is a window whose image has an alpha byte, filled with 0. In this format
    // QImage compares the alpha as well, so the restore must bring back the full word and not just
    // the colour.
    section.image = QImage(64, 64, QImage::Format_ARGB32);
    section.image.fill(0x00FFFFFFu);
    for (int surface = 0; surface < 3; ++surface) {
        ExportSheet sheet;
        CDC onOpaque(&opaque), onSection(&section);
        CDC& dc = surface == 0 ? sheet.dc : surface == 1 ? onOpaque : onSection;
        const QImage& image = surface == 0 ? *sheet.dib.Image() : surface == 1 ? opaque.image : section.image;
        for (const Shape& shape : shapes)
            for (const CPen& pen : pens) {
                // A deep copy, taken anew for each pair of drawings. Since a correct pair puts
                // everything back, the next shape and pen start from the same surface.
                const QImage before = image.copy();
                dc.SetROP2(R2_NOTXORPEN);
                dc.SelectObject(pen);
                dc.SelectObject(Solid(RGB(200, 30, 60)));
                shape.draw(dc);
                EXPECT_NE(image, before) << shape.name;
                shape.draw(dc);
                EXPECT_EQ(image, before) << shape.name << " on surface " << surface;
            }
    }
}

TEST(CDCTest, GdiCallsIgnoreTheAlphaByteOfASection) {
    ExportSheet sheet;
    // In the opaque mode the gaps of the dashed pen would be filled with the background colour, so
    // a pixel in a gap could not be called untouched.
    sheet.dc.SetBkMode(TRANSPARENT);
    sheet.dc.SelectObject(ExtPen(PS_COSMETIC | PS_DASH, 1, RGB(255, 0, 0)));
    sheet.dc.MoveTo(0, 10);
    sheet.dc.LineTo(60, 10);
    // The dash covers x 0 to 17 and the gap 18 to 23, so x 2 is drawn and x 20 is not.
    EXPECT_EQ(sheet.Word(2, 10), 0x00FF0000u);  // red drawn, alpha left at 0
    EXPECT_EQ(sheet.Word(20, 10), 0x00FFFFFFu); // a gap: untouched
    EXPECT_EQ(sheet.Word(2, 11), 0x00FFFFFFu);
    EXPECT_TRUE(sheet.dc.SetPixelV(5, 5, RGB(1, 2, 3)));
    EXPECT_EQ(sheet.Word(5, 5), 0x00010203u);
    EXPECT_EQ(sheet.dc.GetPixel(5, 5), RGB(1, 2, 3));
}

TEST(CDCTest, AlphaBlendGivesGdisNumbersOnAnAlphaZeroSection) {
    ExportSheet sheet;
    CBitmap red;
    BITMAPINFOHEADER header;
    header.biWidth = 1;
    header.biHeight = -1;
    ASSERT_TRUE(red.CreateDIBSection(header));
    // The alpha byte of the source is 0 too. The blend below has format 0, so that byte is not
    // read: the pixel counts as opaque red, weighted by the constant 128 alone.
    red.Bits()[0] = 0x00FF0000u;
    CDC source;
    source.SelectObject(red);
    ASSERT_TRUE(sheet.dc.AlphaBlend(0, 0, 8, 8, &source, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
    // 255 x 128 / 255 + 255 x 127 / 255 and 0 + 255 x 127 / 255; the alpha
    // blends from 0 as a channel does.
    EXPECT_EQ(sheet.Word(3, 3) & 0xFFFFFFu, 0xFF7F7Fu);
    EXPECT_EQ(sheet.Word(3, 3) >> 24, 128u);
    EXPECT_EQ(sheet.Word(9, 3), 0x00FFFFFFu);
}

TEST(CDCTest, WindowSurfacesOfOtherFormatsAreNotDrawnOn) {
    FakeWindow window(20, 20);
    // Premultiplied words hold scaled colours, so writing plain colours with an arbitrary top byte
    // would break the format. The context refuses such a surface: LineTo reports FALSE and the
    // pixels stay as they were.
    window.image = QImage(20, 20, QImage::Format_ARGB32_Premultiplied);
    window.image.fill(0xFFFFFFFFu);
    CDC dc(&window);
    dc.MoveTo(0, 5);
    EXPECT_FALSE(dc.LineTo(19, 5));
    EXPECT_EQ(window.image.pixel(3, 5), 0xFFFFFFFFu);
}

TEST(CDCTest, OpaqueBackgroundFillsTheGapsOfStyledPens) {
    const COLORREF red = RGB(255, 0, 0);
    for (std::uint32_t style : {PS_DASH, PS_DOT, PS_ALTERNATE}) {
        for (int mode : {OPAQUE, TRANSPARENT}) {
            Canvas c;
            c.dc.SetBkMode(mode);
            c.dc.SetBkColor(red);
            c.dc.SelectObject(ExtPen(PS_COSMETIC | style, 1, kBlack));
            c.dc.MoveTo(0, 10);
            c.dc.LineTo(40, 10);
            // A gap pixel is red in the opaque mode and still white in the transparent one. All 30
            // pixels lie on the line, so each must be one of the two kinds; a skipped or mixed
            // pixel makes the sum fall short of 30.
            int black = 0, gap = 0;
            for (int x = 0; x < 30; ++x) {
                black += c.At(x, 10) == kBlack;
                gap += c.At(x, 10) == (mode == OPAQUE ? red : kWhite);
            }
            EXPECT_GT(black, 0) << style;
            EXPECT_EQ(black + gap, 30) << style << " mode " << mode;
            EXPECT_EQ(c.At(5, 11), kWhite); // beside the line nothing changes
        }
    }
    // A solid pen has no gaps to fill.
    Canvas c;
    c.dc.SetBkColor(red);
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(40, 10);
    EXPECT_EQ(c.At(45, 10), kWhite);
}

// ---- World transform and printing ------------------------------------------------------

namespace {
// The matrix works on row vectors: x' = x * m11 + y * m21 + dx and y' = x * m12 + y * m22 + dy. So
// Xf(0, 1, -1, 0, 0, 0) sends (3, 0) to (0, 3), a quarter turn that looks clockwise where y points
// down.
XFORM Xf(float m11, float m12, float m21, float m22, float dx, float dy) {
    XFORM x;
    x.eM11 = m11;
    x.eM12 = m12;
    x.eM21 = m21;
    x.eM22 = m22;
    x.eDx = dx;
    x.eDy = dy;
    return x;
}
} // namespace

TEST(CDCTest, WorldTransformsNeedTheAdvancedModeAndCompose) {
    CDC dc;
    // A new context starts in the compatible mode, where even a valid transform is refused.
    EXPECT_FALSE(dc.SetWorldTransform(Xf(2, 0, 0, 2, 0, 0)));
    EXPECT_EQ(dc.SetGraphicsMode(GM_ADVANCED), GM_COMPATIBLE);
    // With determinant 0 there is no inverse, so DPtoLP could not lead back to logical units; the
    // advanced mode refuses it as well.
    EXPECT_FALSE(dc.SetWorldTransform(Xf(0, 0, 0, 0, 0, 0))); // singular
    ASSERT_TRUE(dc.SetWorldTransform(Xf(2, 0, 0, 2, 10, 0)));
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), 0); // not while a transform is set
    // Left-multiplied factors act first: a turn by 90 degrees, then the scale.
    const XFORM turn = Xf(0, 1, -1, 0, 0, 0);
    ASSERT_TRUE(dc.ModifyWorldTransform(&turn, MWT_LEFTMULTIPLY));
    CPoint p{3, 0};
    EXPECT_TRUE(dc.LPtoDP(&p));
    EXPECT_EQ(p, (CPoint{10, 6})); // (3, 0) -> (0, 3) -> (10, 6)
    dc.DPtoLP(&p);
    EXPECT_EQ(p, (CPoint{3, 0}));
    dc.SetMapMode(MM_LOMETRIC); // the page transform comes after the world's
    // The turn gives (0, 127), then the scale with its shift gives (10, 254). In tenths of a
    // millimetre those 10 units are 3.78 pixels, which round to 4.
    p = {127, 0};
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (CPoint{4, -96})); // (0, 254) page units -> 96 pixels up, 10 units right
    // The identity has to be back before the mode can change; the same change was refused above
    // while a transform was set.
    EXPECT_TRUE(dc.ModifyWorldTransform(nullptr, MWT_IDENTITY));
    EXPECT_EQ(dc.GetWorldTransform(), XFORM());
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), GM_ADVANCED);
}

TEST(CDCTest, WorldTransformsScaleTurnAndShearLinesPensAndClips) {
    // A turn by 90 degrees: a logical horizontal line runs down the device.
    Canvas turned;
    turned.dc.SetGraphicsMode(GM_ADVANCED);
    // Here x' = 40 - y and y' = x, so the line runs from device (30, 5) down to (30, 30). Without
    // the transform it would have covered (15, 10), the pixel checked for white.
    turned.dc.SetWorldTransform(Xf(0, 1, -1, 0, 40, 0));
    turned.dc.MoveTo(5, 10);
    turned.dc.LineTo(30, 10);
    EXPECT_EQ(turned.At(30, 15), kBlack);
    EXPECT_EQ(turned.At(15, 10), kWhite);

    // A scale by 3 widens a geometric pen 2 wide to 6 pixels.
    Canvas scaled;
    scaled.dc.SetGraphicsMode(GM_ADVANCED);
    scaled.dc.SetWorldTransform(Xf(3, 0, 0, 3, 0, 0));
    scaled.dc.SelectObject(ExtPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 2, kBlack));
    scaled.dc.MoveTo(1, 5);
    scaled.dc.LineTo(18, 5);
    int thick = 0;
    for (int y = 0; y < 64; ++y)
        thick += scaled.At(30, y) == kBlack;
    EXPECT_EQ(thick, 6);

    // A shear x' = x + y slants a vertical pen 4 wide and keeps its width
    // along the rows, as LPtoDP maps the pen's edges.
    Canvas sheared;
    sheared.dc.SetGraphicsMode(GM_ADVANCED);
    sheared.dc.SetWorldTransform(Xf(1, 0, 1, 1, 0, 0));
    sheared.dc.SelectObject(ExtPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 4, kBlack));
    sheared.dc.MoveTo(10, 4);
    sheared.dc.LineTo(10, 40);
    // The axis crosses row y at x = 10 + y, so at 22 and at 40. A pen 4 pixels thick measured
    // across the slant would cover 4 * 1.41 = 5.7 pixels of a row, which the tolerance of 1 rules
    // out.
    for (int y : {12, 30}) {
        int first = -1, count = 0;
        for (int x = 0; x < 64; ++x)
            if (sheared.At(x, y) == kBlack) {
                if (first < 0) first = x;
                ++count;
            }
        EXPECT_NEAR(count, 4, 1) << y;
        EXPECT_NEAR(first + count / 2.0, 10 + y, 1.5) << y;
    }

    // A clip rectangle turned by 45 degrees clips to a diamond.
    Canvas clipped;
    clipped.dc.SetGraphicsMode(GM_ADVANCED);
    const float h = float(std::sqrt(0.5));
    clipped.dc.SetWorldTransform(Xf(h, h, -h, h, 32, 4));
    // The corners land near (32, 4), (60.3, 32.3), (32, 60.6) and (3.7, 32.3), so the bounding box
    // is about 57 pixels wide and its corners lie outside the clip.
    clipped.dc.IntersectClipRect(0, 0, 40, 40);
    // Going back to the identity must not move the clip, which was fixed on the device when it was
    // set. It also lets FillRect below cover the surface in plain pixels.
    clipped.dc.ModifyWorldTransform(nullptr, MWT_IDENTITY);
    clipped.dc.FillRect(CRect{0, 0, 64, 64}, Solid(kBlack));
    EXPECT_EQ(clipped.At(32, 30), kBlack); // the diamond's middle
    EXPECT_EQ(clipped.At(33, 6), kBlack);
    EXPECT_EQ(clipped.At(4, 6), kWhite); // beside its top corner
    EXPECT_EQ(clipped.At(60, 6), kWhite);
    CRect box;
    EXPECT_EQ(clipped.dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_NEAR(box.right - box.left, 57, 2);
}

TEST(CDCTest, WorldTransformsScaleText) {
    auto inkHeight = [](float scale) {
        Canvas c(200, 120);
        LOGFONT lf;
        lf.lfHeight = -16;
        lf.lfFaceName = "Arial";
        CFont font;
        font.CreateFontIndirect(lf);
        c.dc.SelectObject(font);
        c.dc.SetBkMode(TRANSPARENT);
        c.dc.SetGraphicsMode(GM_ADVANCED);
        c.dc.SetWorldTransform(Xf(scale, 0, 0, scale, 0, 0));
        c.dc.TextOut(2, 2, "HH");
        // Both start values lie outside the surface, so the first ink pixel replaces them. The
        // result counts the first and last ink rows, hence the + 1.
        int top = 1000, bottom = -1;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                if (c.At(x, y) != kWhite) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    const int plain = inkHeight(1), doubled = inkHeight(2);
    EXPECT_GT(plain, 8);
    // Not exactly double: partly covered rows at the edges of the letters count as ink too, at
    // either size.
    EXPECT_NEAR(doubled, 2 * plain, 2);
}

TEST(CDCTest, PrinterDeviceContextsTellTheirPageAndPreviewMeasuresOnThePrinter) {
    PrinterPage page;
    page.dpiX = page.dpiY = 300;
    page.paper = {2480, 3508};
    // The unprintable margin is 50 pixels left and right and 60 above and below: 2480 - 100 = 2380
    // and 3508 - 120 = 3388. HORZRES must report the printable width, and PHYSICALWIDTH the paper.
    page.printableOffset = {50, 60};
    page.printable = {2380, 3388};
    CDC printer;
    ASSERT_TRUE(printer.CreatePrinterDC(page));
    EXPECT_TRUE(printer.IsPrinting());
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALWIDTH), 2480);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALHEIGHT), 3508);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETX), 50);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETY), 60);
    EXPECT_EQ(printer.GetDeviceCaps(HORZRES), 2380);
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSY), 300);
    // The page is not handed out as a selected bitmap; what was drawn is read through PageImage
    // instead.
    EXPECT_TRUE(printer.GetCurrentBitmap().IsNull());
    printer.MoveTo(100, 100);
    printer.LineTo(200, 100);
    EXPECT_EQ(printer.PageImage().Image()->pixel(150, 100), 0xFF000000u);

    CDC screen;
    EXPECT_FALSE(screen.IsPrinting());
    EXPECT_EQ(screen.GetDeviceCaps(PHYSICALWIDTH), 0);

    // Print preview: drawing here, measuring on the printer.
    Canvas preview;
    preview.dc.SetAttribDC(&printer);
    EXPECT_TRUE(preview.dc.IsPrinting());
    EXPECT_EQ(preview.dc.GetAttribDC(), &printer);
    EXPECT_EQ(preview.dc.GetDeviceCaps(LOGPIXELSX), 300);
    preview.dc.SetMapMode(MM_LOMETRIC);
    EXPECT_EQ(printer.GetMapMode(), MM_LOMETRIC); // set on both
    // 300 pixels at the printer's 300 dpi are one inch, 254 units. Through the 96 dpi of the
    // canvas they would be 300 * 254 / 96 = 794 units, so the expected value tells which
    // resolution was used.
    CPoint p{300, -300};
    preview.dc.DPtoLP(&p); // through the printer's 300 dpi
    EXPECT_EQ(p, (CPoint{254, 254}));
    // After this IsPrinting answers for the canvas itself again, which is no printer.
    preview.dc.SetAttribDC(nullptr);
    EXPECT_FALSE(preview.dc.IsPrinting());
}

// ---- Deep zoom -------------------------------------------------------------------------

TEST(CDCTest, AFarEndedSegmentKeepsItsSlopeAtEveryZoom) {
    for (int zoom : {1, 100, 10000}) {
        Canvas c;
        c.dc.SetMapMode(MM_ANISOTROPIC);
        c.dc.SetWindowExt(1, 1);
        c.dc.SetViewportExt(zoom, zoom);
        c.dc.SetViewportOrg(10, 10);
        // From pixel (10, 10) to a point 1e9 pixels away at slope 1/2.
        const int far = 1000000000 / zoom;
        c.dc.MoveTo(0, 0);
        c.dc.LineTo(far, far / 2);
        for (int x : {30, 50, 60})
            EXPECT_EQ(c.At(x, 10 + (x - 10) / 2), kBlack) << "zoom " << zoom << " x " << x;
        EXPECT_EQ(c.At(50, 50), kWhite) << "zoom " << zoom; // not at 45 degrees
    }
    // A polygon with a far corner fills the half it covers.
    Canvas c;
    // The far corner still fits a 32-bit int. At x 40 the upper edge lies at row 20 and the lower
    // one near row 60 + 20 = 80, so (40, 30) is inside and (40, 10) is not.
    const CPoint wedge[] = {{0, 0}, {2000000000, 1000000000}, {0, 60}};
    c.dc.SelectObject(Solid(kBlack));
    c.dc.Polygon(wedge, 3);
    EXPECT_EQ(c.At(40, 30), kBlack);
    EXPECT_EQ(c.At(40, 10), kWhite); // above the edge of slope 1/2
}

// ---- Clipping by the update region -----------------------------------------------------

TEST(CDCTest, TheUpdateRegionClipsAWindowAndOutlivesSelectClipRgnNull) {
    FakeWindow window(40, 40);
    CDC dc(&window);
    CRgn update;
    update.CreateRectRgn(10, 10, 20, 20);
    dc.SetUpdateRegion(&update);
    CRgn inner;
    inner.CreateRectRgn(0, 0, 15, 15);
    // The chosen clip is ANDed with the update region: 0 to 15 and 10 to 20 leave 10 to 15 on both
    // axes.
    dc.SelectClipRgn(&inner);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (CRect{10, 10, 15, 15}));
    // Null removes the clip chosen by the caller; the update region goes on limiting the context,
    // so the box grows to 10 to 20 and not to the full window.
    dc.SelectClipRgn(nullptr);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (CRect{10, 10, 20, 20}));
    dc.FillSolidRect(0, 0, 40, 40, kBlack);
    // (12, 18) lies in the update region but outside the inner one, so it turns black only because
    // the inner clip is gone.
    EXPECT_EQ(window.image.pixel(12, 18), 0xFF000000u);
    EXPECT_EQ(window.image.pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(window.image.pixel(25, 12), 0xFFFFFFFFu);
    EXPECT_FALSE(dc.SetPixelV(25, 12, kBlack));
    EXPECT_EQ(dc.GetPixel(25, 12), CLR_INVALID);
}

// ---- DIBs and pattern brushes ----------------------------------------------------------

TEST(CDCTest, SetDIBitsToDeviceCopiesRowsInTheirOrderUnscaled) {
    // 2 x 2 pixels, bottom-up: the first row in memory is the bottom one.
    const std::uint32_t bottomUp[] = {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0x00000000u};
    BITMAPINFO info;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    Canvas c;
    EXPECT_EQ(c.dc.SetDIBitsToDevice(5, 6, 2, 2, 0, 0, 0, 2, bottomUp, info, DIB_RGB_COLORS), 2);
    // Index 2 opens the second row in memory, which is the upper one on the screen, so its
    // 0x00FF0000 shows as red at (5, 6). Index 0 comes out below it as blue.
    EXPECT_EQ(c.At(5, 6), RGB(255, 0, 0));
    EXPECT_EQ(c.At(6, 6), kBlack);
    EXPECT_EQ(c.At(5, 7), RGB(0, 0, 255));
    EXPECT_EQ(c.At(6, 7), RGB(0, 255, 0));
    EXPECT_EQ(c.At(7, 7), kWhite);

    // 8 bits with a colour table, rows padded to 4 bytes, top-down.
    const std::uint8_t indexed[] = {1, 0, 0, 0, 0, 1, 0, 0};
    BITMAPINFO table;
    table.bmiHeader.biWidth = 2;
    table.bmiHeader.biHeight = -2;
    table.bmiHeader.biBitCount = 8;
    table.bmiHeader.biClrUsed = 2;
    // Each byte of the image is an index into this table, whose entries are ordered blue, green,
    // red, reserved, so index 1 is green 200. Two pixels use 2 of the 4 bytes in a row, and the
    // second row begins at byte 4.
    table.bmiColors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 200, 0, 0}};
    EXPECT_EQ(c.dc.SetDIBitsToDevice(20, 20, 2, 2, 0, 0, 0, 2, indexed, table, DIB_RGB_COLORS), 2);
    EXPECT_EQ(c.At(20, 20), RGB(0, 200, 0));
    EXPECT_EQ(c.At(21, 21), RGB(0, 200, 0));
    EXPECT_EQ(c.At(21, 20), kBlack);
}

TEST(CDCTest, PatternBrushesTileFromTheBrushOrigin) {
    CBitmap checker;
    checker.CreateCompatibleBitmap(nullptr, 2, 2);
    checker.Image()->setPixel(0, 0, 0xFF000000u);
    checker.Image()->setPixel(1, 1, 0xFF000000u);
    checker.Image()->setPixel(1, 0, 0xFFFFFFFFu);
    checker.Image()->setPixel(0, 1, 0xFFFFFFFFu);
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(checker));
    Canvas c;
    c.dc.FillRect(CRect{0, 0, 8, 8}, brush);
    // Row 3 falls on tile row 3 % 2 = 1, whose black pixel is the one in column 1, so the odd
    // columns are black.
    EXPECT_EQ(c.Row(3, 0, 7), ".#.#.#.#");
    // Shifts the tiling one pixel to the right: column 0 now shows tile column 1, and black and
    // white change places along the row.
    c.dc.SetBrushOrg(1, 0);
    c.dc.FillRect(CRect{0, 0, 8, 8}, brush);
    EXPECT_EQ(c.Row(3, 0, 7), "#.#.#.#.");
    c.dc.SelectObject(brush);
    c.dc.SelectObject(CPen::Stock(NULL_PEN));
    c.dc.SetBrushOrg(0, 0);
    c.dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(c.Row(12, 10, 15), "#.#.#.");
}

TEST(CDCTest, SectionsOfFewerBitsKeepFileLayoutAndServeAsSources) {
    BITMAPINFO info;
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 2; // bottom-up
    info.bmiHeader.biBitCount = 24;
    CBitmap rgb;
    ASSERT_TRUE(rgb.CreateDIBSection(info));
    EXPECT_EQ(rgb.DibSize(), 24); // rows of 9 bytes padded to 12
    // Bits() is for sections of 32-bit words, so it gives null here; the bytes of other depths are
    // reached through DibBits().
    EXPECT_EQ(rgb.Bits(), nullptr);
    auto* bytes = static_cast<std::uint8_t*>(rgb.DibBits());
    bytes[2] = 255;      // bottom-left pixel red (blue, green, red)
    // 12 skips the bottom row, 6 the two pixels before this one, and 1 more the blue byte, which
    // leads to green.
    bytes[12 + 7] = 255; // top row, third pixel green
    CDC source;
    source.SelectObject(rgb);
    Canvas c;
    ASSERT_TRUE(c.dc.BitBlt(0, 0, 3, 2, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(c.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.At(2, 0), RGB(0, 255, 0));
    // Bytes that were not written are 0 in the new section, so this pixel is copied as black over
    // the white canvas.
    EXPECT_EQ(c.At(1, 0), kBlack);

    BITMAPINFO four;
    four.bmiHeader.biWidth = 4;
    four.bmiHeader.biHeight = 1;
    four.bmiHeader.biBitCount = 4;
    four.bmiColors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 0, 0, 0}};
    CBitmap nibbles;
    ASSERT_TRUE(nibbles.CreateDIBSection(four));
    RGBQUAD table[16];
    // Two colours were given, but 4 bits can name 2^4 = 16 entries, and the section has a table of
    // that full length.
    EXPECT_EQ(nibbles.GetDIBColorTable(0, 16, table), 16);
    EXPECT_EQ(table[1].rgbBlue, 255);
    const RGBQUAD yellow{0, 255, 255, 0};
    // Starts at entry 2 and replaces one entry; the result is the number of entries set.
    EXPECT_EQ(nibbles.SetDIBColorTable(2, 1, &yellow), 1);
    // The high half of the byte is the left pixel. Entry 1 is the blue given at creation and entry
    // 2 the yellow set just above, so both sources of the table are checked.
    static_cast<std::uint8_t*>(nibbles.DibBits())[0] = 0x12; // pixels 0 and 1: entries 1 and 2
    CDC nibbleSource;
    nibbleSource.SelectObject(nibbles);
    ASSERT_TRUE(c.dc.BitBlt(10, 10, 4, 1, &nibbleSource, 0, 0, SRCCOPY));
    EXPECT_EQ(c.At(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(c.At(11, 10), RGB(255, 255, 0));

    BITMAPINFO bad;
    bad.bmiHeader.biWidth = 4;
    bad.bmiHeader.biHeight = 1;
    // 12 bits per pixel is not a supported depth: creation fails and the bitmap stays null.
    bad.bmiHeader.biBitCount = 12;
    CBitmap none;
    EXPECT_FALSE(none.CreateDIBSection(bad));
    EXPECT_TRUE(none.IsNull());
}

// ---- Raster operations on covered pixels only -------------------------------------------

namespace {

// One randomly made XOR drawing on a noisy surface, rebuilt the same from its
// seed: a surface kind and size, a mapping, a clip, a pen, a brush and a shape.
// Gives the surface's words after the drawing and the repaints it asked for.
struct XorScene {
    QImage image;
    std::vector<CRect> repaints;
    // Collects the choices made for the scene, so that a failing seed can be described in the
    // message.
    std::string what;
    // Stays false when no colour changed, for example when the shape fell outside the clip or a
    // white pen drew it without a fill.
    bool drew = false;
};

// twice: the shape is drawn again after part of the image changed, as a
// rubber band is erased after other drawing.
XorScene DrawXorScene(std::uint32_t seed, bool twice = false) {
    // Each choice comes from this one generator, one after the other, so a seed gives the same
    // scene again within a build. Adding, removing or moving a single draw changes what follows it
    // for every seed. The numbers of mt19937 are fixed by the C++ standard, but the distribution's
    // way of using them is not, so another standard library may build other scenes from the same
    // seeds.
    std::mt19937 rng(seed);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto chance = [&](int percent) { return uniform(0, 99) < percent; };
    XorScene out;
    const bool large = uniform(0, 99) < 15;
    const int w = large ? uniform(160, 480) : uniform(16, 160),
              h = large ? uniform(160, 400) : uniform(16, 160);
    const int surface = uniform(0, 3); // bitmap, section, opaque window, window with alpha
    FakeWindow window(w, h);
    // The new image holds undefined content until the noise loop below has written its words.
    if (surface == 3) window.image = QImage(w, h, QImage::Format_ARGB32);
    CBitmap bitmap;
    if (surface == 1) {
        BITMAPINFOHEADER header;
        header.biWidth = w;
        header.biHeight = -h;
        EXPECT_TRUE(bitmap.CreateDIBSection(header));
    } else {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
    }
    QImage& image = surface >= 2 ? window.image : *bitmap.Image();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Random words make a pixel combined once too often, or with the wrong colour, stand
            // out. RGB32 expects 0xFF in the top byte, so it is forced there; the other formats
            // get random alpha too, which the drawing must treat the same in both ways.
            const std::uint32_t noise = std::uint32_t(rng());
            reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x] =
                image.format() == QImage::Format_RGB32 ? noise | 0xFF000000u : noise;
        }
    std::unique_ptr<CDC> dc = surface >= 2 ? std::make_unique<CDC>(&window) : std::make_unique<CDC>();
    if (surface < 2) dc->SelectObject(bitmap);
    out.what = "surface " + std::to_string(surface) + " " + std::to_string(w) + "x" + std::to_string(h);

    // The mapping: origins, a fixed or scaled mode, a world transform.
    const int mapping = uniform(0, 4);
    dc->SetWindowOrg(uniform(-20, 20), uniform(-20, 20));
    dc->SetViewportOrg(uniform(-20, 20), uniform(-20, 20));
    if (mapping == 1) {
        dc->SetMapMode(MM_LOMETRIC);
        dc->SetViewportOrg(uniform(0, w), uniform(h / 2, h));
    }
    if (mapping == 2) {
        dc->SetMapMode(chance(50) ? MM_ANISOTROPIC : MM_ISOTROPIC);
        // The extents start at 1, since an extent of 0 would leave no scale. A negative one
        // mirrors its axis.
        dc->SetWindowExt(uniform(1, 40) * (chance(30) ? -1 : 1), uniform(1, 40) * (chance(30) ? -1 : 1));
        dc->SetViewportExt(uniform(1, 60) * (chance(30) ? -1 : 1), uniform(1, 60) * (chance(30) ? -1 : 1));
    }
    if (mapping == 3) {
        dc->SetGraphicsMode(GM_ADVANCED);
        const double turn = uniform(0, 359) * 3.14159265358979 / 180, scale = uniform(3, 30) / 10.0;
        XFORM xf;
        xf.eM11 = float(scale * std::cos(turn));
        xf.eM12 = float(scale * std::sin(turn));
        // The added shear and the factor -0.5 in the next line make the matrix more than a turn
        // with an even scale, so wide pens are stretched by different amounts in different
        // directions.
        xf.eM21 = float(-scale * std::sin(turn) + (chance(40) ? uniform(-10, 10) / 10.0 : 0));
        xf.eM22 = float(scale * std::cos(turn) * (chance(30) ? -0.5 : 1));
        xf.eDx = float(uniform(-20, 60));
        xf.eDy = float(uniform(-20, 60));
        EXPECT_TRUE(dc->SetWorldTransform(xf));
    }
    out.what += " mapping " + std::to_string(mapping);

    // The clip: a rectangle, a triangle region, a window's update region.
    const int clip = uniform(0, 3);
    if (clip == 1)
        dc->IntersectClipRect(uniform(-10, w / 2), uniform(-10, h / 2), uniform(w / 2, w + 10),
                              uniform(h / 2, h + 10));
    if (clip == 2) {
        CRgn region;
        // The corners go top, right, left, bottom, so the last edge normally crosses the middle
        // one and the region becomes two triangles that meet at the crossing.
        const CPoint corners[] = {
            {uniform(0, w), 0}, {w, uniform(0, h)}, {0, uniform(0, h)}, {uniform(0, w), h}};
        region.CreatePolygonRgn(corners, 4, chance(50) ? ALTERNATE : WINDING);
        dc->SelectClipRgn(&region);
    }
    // Declared outside the branch, so that the region stays alive while the shape is drawn.
    CRgn update;
    if (clip == 3 && surface >= 2) {
        update.CreateRectRgn(uniform(0, w / 2), uniform(0, h / 2), uniform(w / 2, w), uniform(h / 2, h));
        dc->SetUpdateRegion(&update);
    }
    out.what += " clip " + std::to_string(clip);

    // The pen: stock, plain widths and styles, extended ones with caps, joins and user dashes.
    const COLORREF colour = RGB(uniform(0, 255), uniform(0, 255), uniform(0, 255));
    CPen pen;
    const int penKind = uniform(0, 3);
    // PS_NULL stands last on purpose: the plain pens pick from all six entries, the geometric ones
    // stop at index 4 and so leave it out.
    const std::uint32_t styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
    if (penKind == 0) {
        pen = CPen::Stock(chance(80) ? BLACK_PEN : WHITE_PEN); // white leaves every pixel
    } else if (penKind == 1) {
        EXPECT_TRUE(
            pen.CreatePen(styles[uniform(0, 5)], chance(50) ? uniform(0, 1) : uniform(2, 14), colour));
    } else if (penKind == 2) {
        const std::uint32_t caps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
        const std::uint32_t joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
        pen = ExtPen(PS_GEOMETRIC | styles[uniform(0, 4)] | caps[uniform(0, 2)] | joins[uniform(0, 2)],
                     uniform(1, 12), colour);
    } else if (chance(30)) {
        pen = ExtPen(PS_COSMETIC | PS_ALTERNATE, 1, colour);
    } else {
        // A cosmetic pen must be 1 wide or its creation is refused, so the width is random for the
        // geometric kind alone. The dash lengths start at 1, which keeps zero lengths out.
        const bool geometric = chance(50);
        pen = ExtPen(
            (geometric ? PS_GEOMETRIC : PS_COSMETIC) | PS_USERSTYLE, geometric ? uniform(1, 8) : 1, colour,
            {std::uint32_t(uniform(1, 9)), std::uint32_t(uniform(1, 9)), std::uint32_t(uniform(1, 9))});
    }
    dc->SelectObject(pen);
    dc->SetBkMode(chance(50) ? OPAQUE : TRANSPARENT);
    dc->SetBkColor(RGB(uniform(0, 255), uniform(0, 255), uniform(0, 255)));

    // The brush: hollow, solid or a pattern.
    const int brushKind = uniform(0, 2);
    CBrush brush = CBrush::Stock(NULL_BRUSH);
    if (brushKind == 1) brush = Solid(RGB(uniform(0, 255), uniform(0, 255), uniform(0, 255)));
    if (brushKind == 2) {
        CBitmap tile;
        tile.CreateCompatibleBitmap(nullptr, 3, 2);
        // Walks the 3 x 2 tile by column i % 3 and row i / 3; i = 4 is pixel (1, 1). The odd width
        // shows mistakes in the tiling that a tile of 2 or 4 pixels could hide.
        for (int i = 0; i < 6; ++i)
            tile.Image()->setPixel(i % 3, i / 3, 0xFF000000u | std::uint32_t(rng()));
        EXPECT_TRUE(brush.CreatePatternBrush(tile));
        dc->SetBrushOrg(uniform(0, 3), uniform(0, 3));
    }
    dc->SelectObject(brush);
    dc->SetPolyFillMode(chance(50) ? ALTERNATE : WINDING);
    out.what += " pen " + std::to_string(penKind) + " brush " + std::to_string(brushKind);

    // The shape, from points chosen on the device over the surface and now
    // and then far off it; lines run at every slant and length.
    const auto logical = [&](CPoint device) {
        dc->DPtoLP(&device);
        return device;
    };
    const auto point = [&] {
        // About 8 points in 100 lie up to 200000 pixels away, so that shapes with far ends are
        // compared as well.
        if (chance(8)) return logical(CPoint{uniform(-200000, 200000), uniform(-200000, 200000)});
        return logical(CPoint{uniform(-w / 4, w + w / 4), uniform(-h / 4, h + h / 4)});
    };
    std::vector<CPoint> points(size_t(uniform(2, 7)));
    for (CPoint& p : points)
        p = point();
    const QImage before = image.copy();
    dc->SetROP2(R2_NOTXORPEN);
    // Keeps the generator as it stands before the shape is chosen. The second pass goes back to it
    // and so makes the same choices again, including the points drawn inside the switch; otherwise
    // it would draw another shape.
    const std::mt19937 shapeStart = rng;
    for (int pass = 0; pass < (twice ? 2 : 1); ++pass) {
    if (pass == 1) {
        // Changes the upper half of the rows between the passes and leaves the top byte alone. A
        // second drawing that reused colours remembered from the first would put old words back
        // there, while the lower half checks the plain restore.
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x] ^= 0x00A5C33Cu;
        rng = shapeStart;
    }
    const int shape = uniform(0, 9);
    if (pass == 0) out.what += " shape " + std::to_string(shape);
    switch (shape) {
    case 0: {
        // The slant is chosen in tenths of a degree: 900 is a quarter turn, 900 * pi / 1800 = pi /
        // 2.
        const double slant = uniform(0, 3599) * 3.14159265358979 / 1800;
        // One line in five is at most 3 pixels long, where rounding and the left-out last pixel
        // weigh most. The others reach up to three times the larger side, so they often cross the
        // whole surface.
        const double length = chance(20) ? uniform(0, 3) : uniform(1, 3 * std::max(w, h));
        const CPoint from{uniform(-w / 2, w + w / 2), uniform(-h / 2, h + h / 2)};
        dc->MoveTo(logical(from));
        dc->LineTo(logical(CPoint{from.x + int(std::lround(length * std::cos(slant))),
                                  from.y + int(std::lround(length * std::sin(slant)))}));
        break;
    }
    case 1:
        dc->MoveTo(points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            dc->LineTo(points[i]);
        break;
    case 2:
        dc->Polyline(points.data(), int(points.size()));
        break;
    case 3:
        dc->Polygon(points.data(), int(points.size()));
        break;
    case 4: {
        // The first figure takes two points and the second the rest: 7 points split into 2 and 5.
        // With 2 or 3 points the second would have fewer than two, and the scene draws nothing.
        const int counts[] = {2, int(points.size()) - 2};
        if (counts[1] >= 2) dc->PolyPolygon(points.data(), counts, 2);
        break;
    }
    case 5:
        dc->Rectangle(points[0].x, points[0].y, points[1].x, points[1].y);
        break;
    case 6:
        dc->Ellipse(points[0].x, points[0].y, points[1].x, points[1].y);
        break;
    case 7:
        dc->Arc(CRect{points[0].x, points[0].y, points[1].x, points[1].y}, point(), point());
        break;
    case 8: {
        std::vector<CPoint> bezier = {point(), point(), point(), point()};
        dc->PolyBezier(bezier.data(), 4);
        break;
    }
    default:
        dc->BeginPath();
        dc->Polygon(points.data(), int(points.size()));
        dc->Ellipse(points[0].x, points[0].y, points[1].x, points[1].y);
        dc->EndPath();
        if (chance(50))
            dc->StrokeAndFillPath();
        else
            dc->StrokePath();
        break;
    }
    }
    // A deep copy, since the bitmap or window that holds the pixels is destroyed when this
    // function returns.
    out.image = image.copy();
    // Stays empty for the bitmap and the section, whose drawing does not go through the window.
    out.repaints = window.repaints;
    out.drew = out.image != before;
    return out;
}

} // namespace

// Bands on a surface wider than a thousand pixels, whose reach runs over many
// columns of tiles: each drawn the kept way gives the words of the composed
// layer, and drawn again gives back the surface.
TEST(CDCTest, XorOnAWideSurfaceMatchesTheComposedLayerAndDrawnTwiceRestoresIt) {
    constexpr int w = 1400, h = 300;
    struct Case {
        const char* what;
        std::function<void(CDC&)> draw;
    };
    // A start and four Bezier pieces of three points each, 1 + 4 * 3 = 13. The last point repeats
    // the first, so the curve closes.
    const CPoint chain[] = {{20, 150},  {20, 60},    {330, 10},   {700, 10},   {1070, 10},
                            {1380, 60}, {1380, 150}, {1380, 240}, {1070, 290}, {700, 290},
                            {330, 290}, {20, 240},   {20, 150}};
    const CPoint polygon[] = {{5, 5}, {1395, 40}, {900, 295}, {450, 120}, {30, 280}};
    const Case cases[] = {
        {"line across",
         [](CDC& dc) {
             dc.MoveTo(3, 2);
             dc.LineTo(1397, 297);
         }},
        {"line beyond both sides",
         [](CDC& dc) {
             // Both ends lie off the surface. The line comes in on the left near row 40 + 220 *
             // 900 / 3200 = 102 and leaves on the right near row 198, so it crosses the full
             // width.
             dc.MoveTo(-900, 40);
             dc.LineTo(2300, 260);
         }},
        {"closed curve chain", [&](CDC& dc) { dc.PolyBezier(chain, 13); }},
        {"curve chain through a path",
         [&](CDC& dc) {
             dc.BeginPath();
             dc.PolyBezier(chain, 13);
             dc.EndPath();
             dc.StrokePath();
         }},
        {"filled polygon",
         [&](CDC& dc) {
             dc.SelectObject(Solid(RGB(200, 30, 60)));
             dc.Polygon(polygon, 5);
         }},
        {"wide pen",
         [&](CDC& dc) {
             dc.SelectObject(ExtPen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, 9, RGB(40, 112, 219)));
             dc.Polyline(polygon, 5);
         }},
        {"clipped curve",
         [&](CDC& dc) {
             // Runs again when the case is drawn twice; cutting the clip with the same rectangle a
             // second time changes nothing, so both drawings cover the same pixels.
             dc.IntersectClipRect(500, 0, 1100, 200);
             dc.PolyBezier(chain, 13);
         }},
    };
    // The fixed seed gives the same noise in each run. One noise image is made for all cases, and
    // each drawing starts on its own copy of it, so results can be compared byte for byte.
    std::mt19937 rng(58);
    QImage noise(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<std::uint32_t*>(noise.scanLine(y))[x] = std::uint32_t(rng()) | 0xFF000000u;
    // Draws a case the given number of times on a fresh bitmap and context, so a pen, brush or
    // clip chosen by one case cannot reach the next. composed selects the reference way, in which
    // the drawing goes through a composed layer.
    const auto drawn = [&](const Case& c, bool composed, int times) {
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        *bitmap.Image() = noise.copy();
        CDC dc;
        dc.SelectObject(bitmap);
        dc.SetROP2(R2_NOTXORPEN);
        dc.SelectObject(CPen::Stock(BLACK_PEN));
        dc.SelectObject(CBrush::Stock(NULL_BRUSH));
        CDCAccess::SetComposedRasterOps(composed);
        for (int i = 0; i < times; ++i)
            c.draw(dc);
        // Set back before returning, because the switch belongs to no single context and would
        // otherwise carry over into later drawings and tests.
        CDCAccess::SetComposedRasterOps(false);
        return bitmap.Image()->copy();
    };
    for (const Case& c : cases) {
        const QImage composed = drawn(c, true, 1);
        const QImage covered = drawn(c, false, 1);
        EXPECT_NE(covered, noise) << c.what;
        EXPECT_EQ(std::memcmp(covered.constBits(), composed.constBits(), size_t(composed.sizeInBytes())), 0)
            << c.what;
        // The layer must be white again once a drawing has ended. Under R2_NOTXORPEN white changes
        // nothing, as NOT(0xFF XOR v) is v, whereas a mark left behind could show up in a later
        // drawing.
        EXPECT_TRUE(CDCAccess::RasterLayerIsWhite()) << c.what;
        const QImage twice = drawn(c, false, 2);
        EXPECT_EQ(std::memcmp(twice.constBits(), noise.constBits(), size_t(noise.sizeInBytes())), 0)
            << c.what;
    }
}

TEST(CDCTest, XorCombinesCoveredPixelsExactlyAsALayerComposedThroughQPainter) {
    int drew = 0;
    // Each seed is drawn four times, in both ways with one pass and with two, which makes 6000
    // scenes. The first mismatch ends the test, and its seed is enough to rebuild the scene.
    for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
        CDCAccess::SetComposedRasterOps(true);
        const XorScene composed = DrawXorScene(seed);
        CDCAccess::SetComposedRasterOps(false);
        const XorScene covered = DrawXorScene(seed);
        ASSERT_EQ(covered.image, composed.image) << "seed " << seed << ": " << composed.what;
        // QImage compares RGB32 pixels without their alpha byte.
        ASSERT_EQ(std::memcmp(covered.image.constBits(), composed.image.constBits(),
                              size_t(composed.image.sizeInBytes())),
                  0)
            << "seed " << seed << ": " << composed.what;
        // Equal pixels are not enough: both ways must also ask for the same repaint rectangles, in
        // the same order.
        ASSERT_EQ(covered.repaints, composed.repaints) << "seed " << seed;
        ASSERT_TRUE(CDCAccess::RasterLayerIsWhite()) << "seed " << seed << ": " << composed.what;
        // Drawn again after other drawing: the second drawing, which
        // combines the pixels the first one covered, gives the same words.
        CDCAccess::SetComposedRasterOps(true);
        const XorScene composedTwice = DrawXorScene(seed, true);
        CDCAccess::SetComposedRasterOps(false);
        const XorScene coveredTwice = DrawXorScene(seed, true);
        ASSERT_EQ(std::memcmp(coveredTwice.image.constBits(), composedTwice.image.constBits(),
                              size_t(composedTwice.image.sizeInBytes())),
                  0)
            << "seed " << seed << " twice: " << composed.what;
        ASSERT_TRUE(CDCAccess::RasterLayerIsWhite()) << "seed " << seed << " twice";
        drew += composed.drew;
    }
    // Half of the 1500 seeds have to change the surface. Otherwise the comparisons could pass
    // simply because neither way drew anything.
    EXPECT_GT(drew, 750); // most scenes draw something
}
