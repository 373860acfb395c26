#include "platform/gdi/CDC.h"

#include "support/fake_window.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory device context on a 64 x 64 white screen-compatible bitmap.
struct Canvas {
    CBitmap bitmap;
    CDC dc;
    explicit Canvas(int w = 64, int h = 64) {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        dc.SelectObject(bitmap);
        bitmap.Image()->fill(0xFFFFFFFFu);
    }
    COLORREF At(int x, int y) const {
        const std::uint32_t v = bitmap.Image()->pixel(x, y);
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // The run of pen pixels along row y from x0 to x1 inclusive: '#' drawn, '.' not.
    std::string Row(int y, int x0, int x1) const {
        std::string s;
        for (int x = x0; x <= x1; ++x)
            s += At(x, y) == kWhite ? '.' : '#';
        return s;
    }
};

CPen ExtPen(std::uint32_t style, int width, COLORREF colour, std::vector<std::uint32_t> dashes = {}) {
    CPen pen;
    EXPECT_TRUE(pen.CreatePen(style, width, LOGBRUSH{BS_SOLID, colour, 0}, int(dashes.size()),
                              dashes.empty() ? nullptr : dashes.data()));
    return pen;
}

CBrush Solid(COLORREF c) {
    CBrush b;
    b.CreateSolidBrush(c);
    return b;
}

} // namespace

TEST(CDCTest, FixedMappingModesMapLogicalUnitsToPixelsWithYUp) {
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
    CPoint probe[3] = {{10, 20}, {1010, 20}, {10, 1020}};
    dc.LPtoDP(probe, 3);
    EXPECT_EQ(probe[0], (CPoint{400, 300}));
    EXPECT_EQ(probe[1], (CPoint{400 + 378, 300})); // 1000 * 96 / 254 = 377.95
    EXPECT_EQ(probe[2], (CPoint{400, 300 - 378}));
    for (int x = -5; x <= 5; ++x) {
        CPoint p(400 + 13 * x, 300 - 7 * x);
        const CPoint device = p;
        dc.DPtoLP(&p);
        dc.LPtoDP(&p);
        EXPECT_EQ(p, device);
    }
}

TEST(CDCTest, ExtentsChangeOnlyInScalableModesAndIsotropicKeepsUnitsSquare) {
    CDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetWindowExt(10, 10);
    EXPECT_EQ(dc.GetWindowExt(), CSize(254, 254));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, -50);
    CPoint p(10, 10);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (CPoint{20, -5}));
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, -50);
    EXPECT_EQ(dc.GetViewportExt(), CSize(50, -50));
}

TEST(CDCTest, DevicePointsHoldWithinGdisCoordinateRange) {
    Canvas c;
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1, 1);
    c.dc.SetViewportExt(1000000, -1000000);
    CPoint p{100000, 100000};
    c.dc.LPtoDP(&p);
    EXPECT_EQ(p, (CPoint{(1 << 27) - 1, -(1 << 27) + 1}));
    c.dc.MoveTo(0, 0);
    EXPECT_TRUE(c.dc.LineTo(100000, 100000));
}

TEST(CDCTest, LinesLeaveOutTheirLastPixel) {
    Canvas c;
    c.dc.MoveTo(2, 5);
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
    EXPECT_EQ(c.At(7, 4), kBlack);
    EXPECT_EQ(c.At(8, 4), kWhite);

    Canvas n;
    n.dc.SelectObject(CPen::Stock(NULL_PEN));
    n.dc.SelectObject(Solid(kBlack));
    n.dc.Rectangle(2, 2, 8, 8); // without a pen the fill is one pixel smaller
    EXPECT_EQ(n.Row(3, 0, 9), "..#####...");
}

TEST(CDCTest, XorDrawingTwiceRestoresEveryPixel) {
    Canvas c;
    QImage& image = *c.bitmap.Image();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | ((x ^ y) * 4));
    const QImage before = image.copy();
    auto draw = [&] {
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
    EXPECT_EQ(c.At(2, 10), kBlack);
    EXPECT_EQ(c.At(25, 25), kWhite);
    // A white pen under NOT XOR changes nothing.
    c.dc.SelectObject(CPen::Stock(WHITE_PEN));
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(30, 10);
    EXPECT_EQ(c.At(10, 10), RGB(255, 0, 0));
}

TEST(CDCTest, DashPatternsFollowGdiLengths) {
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
    c.dc.LineTo(40, 10);
    EXPECT_EQ(c.Row(10, 0, 29), std::string(18, '#') + "......" + "######");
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
    for (int y = 6; y <= 14; ++y)
        column += c.At(10, y) == kBlack ? '#' : '.';
    EXPECT_EQ(column, "..#####..");
    EXPECT_EQ(c.Row(10, 0, 21), "..##################..");
}

TEST(CDCTest, FillModesDecideWhereNestedPolygonsOverlap) {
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
    c.dc.SetViewportOrg(0, 64);
    const int saved = c.dc.SaveDC();
    EXPECT_EQ(c.dc.IntersectClipRect(10, 50, 30, 30), SIMPLEREGION);
    c.dc.GetClipBox(&box);
    EXPECT_EQ(box, (CRect{10, 50, 30, 30})); // top above bottom, as the logical y axis points up
    c.dc.SelectObject(Solid(kBlack));
    c.dc.SelectObject(CPen::Stock(NULL_PEN));
    c.dc.Rectangle(0, 64, 64, 0);
    EXPECT_EQ(c.At(15, 20), kBlack); // logical (15, 44)
    EXPECT_EQ(c.At(15, 40), kWhite); // logical (15, 24), outside the clip
    EXPECT_EQ(c.dc.GetPixel(15, 24), CLR_INVALID);
    EXPECT_FALSE(c.dc.SetPixelV(15, 24, kBlack));
    c.dc.RestoreDC(saved);
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (CRect{0, 64, 64, 0}));

    // A polygon region ANDed in, in device pixels.
    CRgn triangle;
    const CPoint tri[] = {{0, 0}, {40, 0}, {0, 40}};
    triangle.CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_EQ(c.dc.ExtSelectClipRgn(&triangle, RGN_AND), COMPLEXREGION);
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
    EXPECT_EQ(c.dc.GetPixel(64, 0), CLR_INVALID);
    EXPECT_EQ(c.dc.GetPixel(-1, 0), CLR_INVALID);
    // The palette-relative flag byte is not part of the colour.
    c.dc.SetPixelV(5, 5, 0x02000000u | RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetPixel(5, 5), RGB(1, 2, 3));
}

TEST(CDCTest, AlphaBlendReadsStraightOrPremultipliedSourcePixels) {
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
        ASSERT_TRUE(target.dc.AlphaBlend(2, 2, 4, 4, &memory, 0, 0, 1, 1, blend));
        const COLORREF got = target.At(3, 3);
        EXPECT_NEAR(GetRValue(got), GetRValue(k.expected), 1) << std::hex << k.source;
        EXPECT_NEAR(GetGValue(got), GetGValue(k.expected), 1) << std::hex << k.source;
        EXPECT_NEAR(GetBValue(got), GetBValue(k.expected), 1) << std::hex << k.source;
        EXPECT_EQ(target.At(6, 3), kWhite);
    }
}

TEST(CDCTest, AlphaBlendRefusesASourceOutsideItsBitmap) {
    Canvas target, source(2, 2);
    EXPECT_FALSE(target.dc.AlphaBlend(0, 0, 4, 4, &source.dc, 1, 1, 2, 2, BLENDFUNCTION{}));
}

TEST(CDCTest, BitBltCopiesInLogicalUnitsOnBothSides) {
    Canvas from, to;
    from.dc.SelectObject(CPen::Stock(NULL_PEN));
    from.dc.SelectObject(Solid(RGB(0, 0, 255)));
    from.dc.Rectangle(0, 0, 11, 11); // fills 0..9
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
    EXPECT_EQ(words[0], 0x00010203u);
    EXPECT_EQ(words[5], 0x00040506u);

    BITMAPINFOHEADER bottomUp24 = topDown;
    bottomUp24.biHeight = 2;
    bottomUp24.biBitCount = 24;
    std::vector<unsigned char> bytes(2 * 12); // rows padded to 4 bytes
    ASSERT_EQ(c.bitmap.GetDIBits(0, 2, bytes.data(), bottomUp24), 2);
    EXPECT_EQ(bytes[6], 6); // bottom row first, blue byte first
    EXPECT_EQ(bytes[12], 3);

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
    ASSERT_EQ(c.dc.GetPath(nullptr, nullptr, 0), 6);
    ASSERT_EQ(c.dc.GetPath(points.data(), types.data(), 6), 6);
    EXPECT_EQ(points[0], (CPoint{11, 2}));
    EXPECT_EQ(types[0], PT_MOVETO);
    EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_EQ(types[4], PT_MOVETO);
    c.dc.SelectObject(Solid(kBlack));
    ASSERT_TRUE(c.dc.StrokeAndFillPath());
    EXPECT_EQ(c.At(6, 6), kBlack);
    EXPECT_EQ(c.dc.GetPath(nullptr, nullptr, 0), -1); // drawing uses the path up
}

TEST(CDCTest, FlattenPathTurnsBeziersIntoLinesThroughTheirEnds) {
    CDC dc;
    const CPoint curve[] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    dc.BeginPath();
    dc.PolyBezier(curve, 4);
    dc.EndPath();
    ASSERT_EQ(dc.GetPath(nullptr, nullptr, 0), 4);
    ASSERT_TRUE(dc.FlattenPath());
    const int n = dc.GetPath(nullptr, nullptr, 0);
    ASSERT_GT(n, 8);
    std::vector<CPoint> points(n);
    std::vector<std::uint8_t> types(n);
    dc.GetPath(points.data(), types.data(), n);
    EXPECT_EQ(points.front(), (CPoint{0, 0}));
    EXPECT_EQ(points.back(), (CPoint{100, 0}));
    EXPECT_EQ(points[n / 2].y, 75); // the curve's highest point
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(types[i], PT_LINETO);
}

TEST(CDCTest, ArcRunsCounterClockwiseOnTheScreen) {
    Canvas c;
    c.dc.Arc(10, 10, 41, 41, 40, 25, 25, 10); // from east to north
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
    EXPECT_EQ(metricFont.logFont.lfHeight, -34);

    screen.SelectObject(pixelFont);
    metric.SelectObject(metricFont);
    const CSize pixels = screen.GetTextExtent("Hello");
    const CSize tenths = metric.GetTextExtent("Hello");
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
    EXPECT_NEAR((minX + maxX) / 2.0, 100, 3);
}

TEST(CDCTest, SaveAndRestoreBringBackObjectsAndModes) {
    CDC dc;
    const int level = dc.SaveDC();
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(CPen::Stock(NULL_PEN));
    dc.SetROP2(R2_NOTXORPEN);
    dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetCurrentPen().style & PS_STYLE_MASK, PS_SOLID);
    EXPECT_FALSE(dc.RestoreDC(1));
}

TEST(CDCTest, PenCreationFollowsExtCreatePenRules) {
    CPen pen;
    EXPECT_FALSE(pen.CreatePen(PS_COSMETIC | PS_SOLID, 2, LOGBRUSH{}));         // cosmetic pens are 1 wide
    EXPECT_FALSE(pen.CreatePen(PS_GEOMETRIC | PS_USERSTYLE, 2, LOGBRUSH{}, 0)); // user styles need lengths
    EXPECT_FALSE(pen.CreatePen(PS_GEOMETRIC | PS_ALTERNATE, 2, LOGBRUSH{}));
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
    ASSERT_EQ(window.repaints.size(), 1u);
    const CRect r = window.repaints[0];
    EXPECT_TRUE(r.left <= 10 && r.right >= 30 && r.top <= 20 && r.bottom > 20);
    EXPECT_LE((r.right - r.left) * (r.bottom - r.top), 30 * 10);
    EXPECT_TRUE(dc.GetCurrentBitmap().IsNull());
}
