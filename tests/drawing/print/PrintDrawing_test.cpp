/*
 * Prints a small drawing of crossing red and blue lines into memory bitmaps and checks the result
 * by counting or sampling pixels. PrintPage sets up the bitmap and device context, passes
 * hand-made DeviceMetrics so that the page size needs no real printer, calls PrintDrawing and
 * sorts the pixels into a PagePixels. The crop mark test builds its own larger bitmap because it
 * needs positions rather than totals. The last test leaves printing aside and checks the
 * ViewAffine arithmetic with plain numbers.
 */
#include "drawing/print/PrintDrawing.h"

#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int kSide = 200;

// The groups overlap: a pure red pixel counts in coloured, red and ink, and in colouredOutside too
// when it lies off the printable region.
struct PagePixels {
    int coloured = 0; // channels that differ
    int red = 0;
    int blue = 0;
    int black = 0;
    int ink = 0;      // anything not white
    int colouredOutside = 0; // drawing ink outside the placement's printable region
};

// Draws the drawing as one page on a white 200 x 200 bitmap under the
// view's mapping and counts its pixels.
bool PrintPage(CDraw& drawing, const PrintJobSettings& settings, PagePixels& out) {
    BITMAPINFOHEADER header;
    header.biWidth = kSide;
    // A negative height makes the rows run from the top down, so pixel i lies at x = i % kSide, y
    // = i / kSide and can be compared with placement.printable directly.
    header.biHeight = -kSide;
    CBitmap bitmap;
    if (!bitmap.CreateDIBSection(header)) return false;
    std::uint32_t* bits = bitmap.Bits();
    std::fill(bits, bits + kSide * kSide, 0x00FFFFFFu);
    DeviceMetrics metrics;
    metrics.paper = metrics.printable = CSize(kSide, kSide);
    CDC dc;
    CBitmap previous = dc.SelectObject(bitmap);
    // A mapping in tenths of a millimetre with y upward, unlike the pixels counted below.
    // PrintDrawing must put this mode and the identity transform back, which the two expectations
    // after the call check.
    dc.SetMapMode(MM_LOMETRIC);
    PrintPlacement placement;
    const bool drawn = PrintDrawing(&dc, &drawing, settings, &placement, &metrics);
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(dc.GetWorldTransform(), XFORM());
    dc.SelectObject(previous);
    out = PagePixels();
    for (int i = 0; i < kSide * kSide; ++i) {
        const int r = (bits[i] >> 16) & 0xFF, g = (bits[i] >> 8) & 0xFF, b = bits[i] & 0xFF;
        if ((bits[i] & 0xFFFFFF) != 0xFFFFFF) {
            ++out.ink;
            const int x = i % kSide, y = i / kSide;
            const CRect& r = placement.printable;
            // Unequal channels mean drawing ink. Marks and labels are black, so their channels
            // agree and they may lie in the margin uncounted. The right and bottom edges
            // themselves count as inside.
            const bool coloured = (bits[i] & 0xFF) != ((bits[i] >> 8) & 0xFF) || (bits[i] & 0xFF) != ((bits[i] >> 16) & 0xFF);
            if (coloured && (x < r.left || x > r.right || y < r.top || y > r.bottom)) ++out.colouredOutside;
        }
        if (r != g || g != b) ++out.coloured;
        if (r > 200 && g < 80 && b < 80) ++out.red;
        if (b > 200 && r < 80 && g < 80) ++out.blue;
        if (r < 40 && g < 40 && b < 40) ++out.black;
    }
    return drawn;
}

// Settings for one page without margins. Both kinds are zeroed because an entry of margins takes
// the place of defaultMargin for its side, as the bottom margin in the crop mark test does.
PrintJobSettings OnePage(int colourMode) {
    PrintJobSettings s;
    s.defaultMargin = 0;
    for (double& m : s.margins)
        m = 0;
    s.colourMode = colourMode;
    return s;
}

class PrintDrawingTest : public ::testing::Test {
protected:
    // The lines are the diagonals of a 100 x 100 square. UseLayer comes between the two AddFigure
    // calls so that only the blue line lands on Walls.
    void SetUp() override {
        red = new CLine(CVector(0, 0, 0), CVector(100, 100, 0));
        drawing.AddFigure(red);
        red->SetStrokeColor(RGB(255, 0, 0));
        drawing.UseLayer("Walls");
        blue = new CLine(CVector(0, 100, 0), CVector(100, 0, 0));
        drawing.AddFigure(blue);
        blue->SetStrokeColor(RGB(0, 0, 255));
    }
    CDraw drawing;
    CLine* red = nullptr;
    CLine* blue = nullptr;
};
} // namespace

TEST_F(PrintDrawingTest, ColourModesConvertForThePageAndPutTheColoursBack) {
    const CFigure::ColourSet redBefore = red->GetColourSet(), blueBefore = blue->GetColourSet();
    PagePixels asDrawn, grey, black;
    ASSERT_TRUE(PrintPage(drawing, OnePage(0), asDrawn));
    EXPECT_GT(asDrawn.red, 20);
    EXPECT_GT(asDrawn.blue, 20);
    ASSERT_TRUE(PrintPage(drawing, OnePage(1), grey));
    EXPECT_EQ(grey.coloured, 0);
    EXPECT_GT(grey.ink, 40);
    ASSERT_TRUE(PrintPage(drawing, OnePage(2), black));
    EXPECT_EQ(black.coloured, 0);
    // A grey conversion also leaves coloured at 0, so that check cannot tell mode 2 from mode 1;
    // the growth in black pixels does.
    EXPECT_GT(black.black, asDrawn.black);
    for (const auto& [figure, before] : {std::pair{red, redBefore}, std::pair{blue, blueBefore}}) {
        const CFigure::ColourSet after = figure->GetColourSet();
        EXPECT_EQ(after.stroke, before.stroke);
        EXPECT_EQ(after.strokeCopy, before.strokeCopy);
        EXPECT_EQ(after.fill, before.fill);
    }
}

TEST_F(PrintDrawingTest, AFigureOnAHiddenLayerOfTheListIsLeftOutAndKeepsItsRecord) {
    auto walls = std::find_if(drawing.m_layers.begin(), drawing.m_layers.end(),
                              [](const LayerRecord& l) { return l.name == "Walls"; });
    ASSERT_NE(walls, drawing.m_layers.end());
    walls->hidden = true; // the figure's own copy stays shown
    ASSERT_FALSE(blue->GetLayerRecord().hidden);
    PagePixels page;
    ASSERT_TRUE(PrintPage(drawing, OnePage(0), page));
    EXPECT_GT(page.red, 20);
    EXPECT_EQ(page.blue, 0);
    // The layer list decides what is printed, yet printing must not copy its flag into the
    // figure's own record.
    EXPECT_FALSE(blue->GetLayerRecord().hidden);
    EXPECT_EQ(blue->GetLayerRecord().name, "Walls");
}

// 1 : 1 on pages of 53 mm with 5 mm margins: the 100 mm drawing is tiled,
// neighbouring pages both carry ink, and none of the drawing's falls in the
// margins (the black marks and label do).
TEST_F(PrintDrawingTest, TiledPagesCarryInkOnlyInsideTheirMargins) {
    PrintJobSettings tiled;
    tiled.fit = false;
    tiled.scale = 1.0;
    tiled.centre = false;
    tiled.severalPages = true;
    tiled.defaultMargin = 5;
    int pagesWithInk = 0;
    for (int page = 0; page < 2; ++page) {
        tiled.pageIndex = page;
        PagePixels pixels;
        ASSERT_TRUE(PrintPage(drawing, tiled, pixels)) << page;
        if (pixels.ink > 10) ++pagesWithInk;
        EXPECT_EQ(pixels.colouredOutside, 0) << page;
    }
    EXPECT_EQ(pagesWithInk, 2);
    DeviceMetrics metrics;
    metrics.paper = metrics.printable = CSize(kSide, kSide);
    // 200 pixels at 96 dpi are 52.9 mm, or 42.9 mm inside the margins, so 100 mm needs more than
    // one page each way and the count cannot fall below 2 x 2.
    EXPECT_GE(GetPrintPageCount(nullptr, &drawing, tiled, &metrics), 4);
}

// A 200 x 100 mm drawing at 1 : 1 on pages of 400 x 400 pixels at 96 dpi
// with 10 mm margins and 10 mm overlap takes 3 x 2 pages. The third page
// (first row, last column) carries crop marks at its corners, an overlap
// mark at its left and bottom (a page left of it and one below) but none at
// its right, and its label below the region, or above it when the printable
// area ends too soon.
TEST_F(PrintDrawingTest, TiledPagesCarryCropAndOverlapMarksAndALabel) {
    // Widens the drawing from 100 to 200 mm. A page is 400 / 96 * 25.4 = 105.8 mm, 85.8 mm inside
    // its margins, and each further one adds 75.8 mm after the overlap: two columns reach only
    // 161.6 mm, so a third is needed, while two rows cover the height.
    drawing.AddFigure(new CLine(CVector(100, 0, 0), CVector(200, 100, 0)));
    PrintJobSettings tiled;
    tiled.fit = false;
    tiled.scale = 1.0;
    tiled.severalPages = true;
    tiled.defaultMargin = 10;
    tiled.overlap = 10;
    tiled.pageIndex = 2;
    constexpr int kPage = 400;
    const double mm = 96 / 25.4;
    struct Case {
        double bottomMargin;
        bool labelBelow;
    };
    for (const Case& c : {Case{10, true}, Case{0.5, false}}) {
        SCOPED_TRACE(c.bottomMargin);
        // Index 3 is the bottom margin. 0.5 mm is about 2 pixels, too little for a line of text,
        // so the second case forces the label above the region.
        tiled.margins[3] = c.bottomMargin;
        BITMAPINFOHEADER header;
        header.biWidth = kPage;
        header.biHeight = -kPage;
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateDIBSection(header));
        std::uint32_t* bits = bitmap.Bits();
        std::fill(bits, bits + kPage * kPage, 0x00FFFFFFu);
        DeviceMetrics metrics;
        metrics.paper = metrics.printable = CSize(kPage, kPage);
        CDC dc;
        CBitmap previous = dc.SelectObject(bitmap);
        dc.SetMapMode(MM_LOMETRIC);
        PrintPlacement p;
        ASSERT_TRUE(PrintDrawing(&dc, &drawing, tiled, &p, &metrics));
        dc.SelectObject(previous);
        ASSERT_EQ(p.columns, 3);
        ASSERT_EQ(p.rows, 2);
        EXPECT_EQ(p.column, 2);
        EXPECT_EQ(p.row, 0);
        // Black within a pixel of (x, y).
        auto dark = [&](double x, double y) {
            // Marks may land a pixel off after rounding, so a 3 x 3 block is searched; neighbours
            // off the page are skipped to keep the index inside the bitmap.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
                    if (px >= 0 && py >= 0 && px < kPage && py < kPage && (bits[py * kPage + px] & 0xFFFFFF) == 0)
                        return true;
                }
            return false;
        };
        auto inkIn = [&](double x0, double y0, double x1, double y1) {
            int ink = 0;
            for (int y = std::max(0, int(y0)); y < std::min(kPage, int(y1)); ++y)
                for (int x = std::max(0, int(x0)); x < std::min(kPage, int(x1)); ++x)
                    if ((bits[y * kPage + x] & 0xFFFFFF) != 0xFFFFFF) ++ink;
            return ink;
        };
        const CRect& r = p.printable;
        EXPECT_TRUE(dark(r.left - 3 * mm, r.top));
        EXPECT_TRUE(dark(r.left, r.top - 3 * mm));
        EXPECT_TRUE(dark(r.right + 3 * mm, r.top));
        EXPECT_TRUE(dark(r.right, r.top - 3 * mm));
        EXPECT_TRUE(dark(r.left + p.overlapX, r.top - 3 * mm)) << "a page on the left";
        EXPECT_FALSE(dark(r.right - p.overlapX, r.top - 3 * mm)) << "no page on the right";
        EXPECT_TRUE(dark(r.left - 3 * mm, r.bottom - p.overlapY)) << "a page below";
        EXPECT_FALSE(dark(r.left - 3 * mm, r.top + p.overlapY)) << "no page above";
        // Starts past the overlap mark at r.left + overlapX, and 60 mm further on still stops
        // short of the marks at the right corner, so no mark is counted as label ink.
        const double labelLeft = r.left + 3 * mm + p.overlapX;
        const int below = inkIn(labelLeft, r.bottom + 1.5 * mm, labelLeft + 60 * mm, r.bottom + 4.5 * mm);
        const int above = inkIn(labelLeft, r.top - 4.5 * mm, labelLeft + 60 * mm, r.top - 1.5 * mm);
        EXPECT_EQ(below > 20, c.labelBelow) << below;
        EXPECT_EQ(above > 20, !c.labelBelow) << above;
        EXPECT_EQ(inkIn(0, 0, r.left - 6 * mm, r.top - 6 * mm), 0) << "nothing beyond the crop marks";
    }
}

TEST_F(PrintDrawingTest, NothingToDrawDrawsNothing) {
    CDraw empty;
    PagePixels page;
    EXPECT_FALSE(PrintPage(empty, OnePage(0), page));
    EXPECT_EQ(page.ink, 0);
    PrintJobSettings area = OnePage(0);
    EXPECT_FALSE(PrintDrawing(nullptr, &drawing, area, nullptr, nullptr));
    CDC dc;
    EXPECT_FALSE(PrintDrawing(&dc, nullptr, area, nullptr, nullptr));
}

TEST(ViewAffineTest, MapsBothWaysAndBoxesARectangle) {
    ViewAffine a;
    a.originX = 10;
    a.originY = -5;
    a.xAxisX = 2;
    a.yAxisY = -3;
    double vx, vy, dx, dy;
    a.ToView(4, 6, vx, vy);
    EXPECT_DOUBLE_EQ(vx, 18);
    EXPECT_DOUBLE_EQ(vy, -23);
    a.ToDrawing(vx, vy, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 4);
    EXPECT_DOUBLE_EQ(dy, 6);
    ViewAffine identity;
    // The negative y scale flips the box: y 0 and 2 map to -5 and -11, and the result is ordered
    // again with the smaller value as top.
    EXPECT_EQ(a.MapRect(identity, CRect{0, 0, 2, 2}), (CRect{10, -11, 14, -5}));
    // With both x coefficients at 0 the map has no inverse; ToDrawing then answers (0, 0) instead
    // of dividing by a zero determinant.
    ViewAffine flat;
    flat.xAxisX = 0;
    flat.yAxisX = 0;
    flat.ToDrawing(3, 3, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}
