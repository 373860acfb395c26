#include "drawing/print/PrintDrawing.h"

#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
constexpr int kSide = 200;

struct PagePixels {
    int coloured = 0; // channels that differ
    int red = 0;
    int blue = 0;
    int black = 0;
    int ink = 0;      // anything not white
    int inkOutside = 0; // outside the placement's printable region
};

// Draws the drawing as one page on a white 200 x 200 bitmap under the
// view's mapping and counts its pixels.
bool PrintPage(CDraw& drawing, const PrintJobSettings& settings, PagePixels& out) {
    BITMAPINFOHEADER header;
    header.biWidth = kSide;
    header.biHeight = -kSide;
    CBitmap bitmap;
    if (!bitmap.CreateDIBSection(header)) return false;
    std::uint32_t* bits = bitmap.Bits();
    std::fill(bits, bits + kSide * kSide, 0x00FFFFFFu);
    DeviceMetrics metrics;
    metrics.paper = metrics.printable = CSize(kSide, kSide);
    CDC dc;
    CBitmap previous = dc.SelectObject(bitmap);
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
            if (x < r.left || x > r.right || y < r.top || y > r.bottom) ++out.inkOutside;
        }
        if (r != g || g != b) ++out.coloured;
        if (r > 200 && g < 80 && b < 80) ++out.red;
        if (b > 200 && r < 80 && g < 80) ++out.blue;
        if (r < 40 && g < 40 && b < 40) ++out.black;
    }
    return drawn;
}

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
    EXPECT_FALSE(blue->GetLayerRecord().hidden);
    EXPECT_EQ(blue->GetLayerRecord().name, "Walls");
}

// 1 : 1 on pages of 53 mm with 5 mm margins: the 100 mm drawing is tiled,
// neighbouring pages both carry ink, and none falls in the margins.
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
        EXPECT_EQ(pixels.inkOutside, 0) << page;
    }
    EXPECT_EQ(pagesWithInk, 2);
    DeviceMetrics metrics;
    metrics.paper = metrics.printable = CSize(kSide, kSide);
    EXPECT_GE(GetPrintPageCount(nullptr, &drawing, tiled, &metrics), 4);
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
    EXPECT_EQ(a.MapRect(identity, CRect{0, 0, 2, 2}), (CRect{10, -11, 14, -5}));
    ViewAffine flat;
    flat.xAxisX = 0;
    flat.yAxisX = 0;
    flat.ToDrawing(3, 3, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}
