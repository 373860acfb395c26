#include "drawing/print/PageTiling.h"

#include "drawing/CDraw.h"
#include "drawing/page/PrintSettings.h"
#include "figures/lines/CLine.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

namespace {
// A4 portrait at 254 dpi: ten pixels per millimetre, no unprintable edge.
DeviceMetrics A4At254() {
    DeviceMetrics m;
    m.dpiX = m.dpiY = 254;
    m.paper = CSize(2100, 2970);
    m.printable = CSize(2100, 2970);
    return m;
}

// 1 : 1 on several pages, 10 mm margins and overlap, from the margin.
PrintJobSettings Tiled() {
    PrintJobSettings s;
    s.fit = false;
    s.scale = 1.0;
    s.centre = false;
    s.severalPages = true;
    return s;
}

// A drawing of w x h millimetres at one view unit per millimetre.
CRect Drawing(int w, int h) {
    return CRect{0, 0, w, h};
}
} // namespace

TEST(PageTilingTest, TiledGridsFromTheExamples) {
    const DeviceMetrics a4 = A4At254();
    struct Case {
        int w, h;
        double overlap;
        int pageIndex;
        int columns, rows, column, row;
    } cases[] = {
        {300, 200, 10, 0, 2, 1, 0, 0},
        {300, 200, 10, 1, 2, 1, 1, 0},
        {500, 400, 10, 0, 3, 2, 0, 0},
        {500, 400, 10, 7, 3, 2, 2, 1},   // clamped to the sixth page
        {500, 400, 10, -3, 3, 2, 0, 0},
        {370, 100, 0, 0, 2, 1, 0, 0},    // 374 mm with its edge room on two pages of 190 mm
        {100000, 100, 10, 0, 50, 5, 0, 0}, // at most 50 columns (the edge room makes it 1100 mm tall)
    };
    for (const Case& c : cases) {
        PrintJobSettings s = Tiled();
        s.overlap = c.overlap;
        s.pageIndex = c.pageIndex;
        PrintPlacement p;
        ASSERT_TRUE(ComputePageTiling(nullptr, Drawing(c.w, c.h), 1.0, s, p, &a4)) << c.w;
        EXPECT_EQ(p.columns, c.columns) << c.w << " x " << c.h;
        EXPECT_EQ(p.rows, c.rows) << c.w << " x " << c.h;
        EXPECT_EQ(p.column, c.column) << c.w << " page " << c.pageIndex;
        EXPECT_EQ(p.row, c.row) << c.w << " page " << c.pageIndex;
        EXPECT_FALSE(p.overflow);
        EXPECT_EQ(p.printable, (CRect{100, 100, 2000, 2870}));
    }
}

TEST(PageTilingTest, TheSecondPageStarts180MillimetresFurtherAlong) {
    const DeviceMetrics a4 = A4At254();
    PrintJobSettings s = Tiled();
    PrintPlacement first, second;
    ASSERT_TRUE(ComputePageTiling(nullptr, Drawing(300, 200), 1.0, s, first, &a4));
    s.pageIndex = 1;
    ASSERT_TRUE(ComputePageTiling(nullptr, Drawing(300, 200), 1.0, s, second, &a4));
    EXPECT_EQ(first.target.left, 100);
    EXPECT_EQ(first.target.left - second.target.left, 1800);
    EXPECT_EQ(first.target.right - first.target.left, 3040); // 304 mm with the edge room
    EXPECT_NEAR(second.overlapX, 100, 1e-9);
    EXPECT_NEAR(second.overlapY, 100, 1e-9);
}

TEST(PageTilingTest, OnePageJobs) {
    const DeviceMetrics a4 = A4At254();
    // Fit always gives one page; a 30 mm left margin leaves 30 mm empty.
    PrintJobSettings fit = Tiled();
    fit.fit = true;
    fit.margins[0] = 30;
    PrintPlacement p;
    ASSERT_TRUE(ComputePageTiling(nullptr, Drawing(5000, 4000), 1.0, fit, p, &a4));
    EXPECT_EQ(p.PageCount(), 1);
    EXPECT_GE(p.target.left, 300);
    EXPECT_LE(p.target.right, 2000);
    EXPECT_FALSE(p.overflow);

    // Without several pages a large drawing overflows its one page.
    PrintJobSettings one = Tiled();
    one.severalPages = false;
    ASSERT_TRUE(ComputePageTiling(nullptr, Drawing(500, 400), 1.0, one, p, &a4));
    EXPECT_EQ(p.PageCount(), 1);
    EXPECT_TRUE(p.overflow);
    EXPECT_EQ(p.target.left, 100);

    // Margins that leave nothing are dropped.
    PrintJobSettings wide = Tiled();
    wide.margins[0] = wide.margins[2] = 105;
    ASSERT_TRUE(ComputePageTiling(nullptr, Drawing(10, 10), 1.0, wide, p, &a4));
    EXPECT_EQ(p.printable, (CRect{0, 0, 2100, 2970}));

    // Nothing to place.
    EXPECT_FALSE(ComputePageTiling(nullptr, CRect{5, 5, 5, 5}, 1.0, one, p, &a4));

    // A page set-up of 10^6 : 1 from a file: the target is clamped, not wrapped.
    PrintJobSettings huge = one;
    huge.scale = 1e6;
    ASSERT_TRUE(ComputePageTiling(nullptr, Drawing(5000, 4000), 1.0, huge, p, &a4));
    EXPECT_EQ(p.target.left, 100);
    EXPECT_EQ(p.target.right, 1 << 29);
    EXPECT_EQ(p.target.bottom, 1 << 29);
    EXPECT_TRUE(p.overflow);
}

TEST(PageTilingTest, JobSettingsFromTheStoredPageSetUp) {
    PrintSettings stored;
    stored.fitToPage = false;
    stored.scalePaper = 1;
    stored.scaleDrawing = 2;
    stored.severalPages = true;
    stored.centerOnPage = false;
    stored.margins[0] = 15;
    stored.colourMode = PrintSettings::kGreyscale;
    PrintJobSettings job = MakePrintSettings(stored, 1.0);
    EXPECT_FALSE(job.fit);
    EXPECT_DOUBLE_EQ(job.scale, 0.5); // 1 : 2
    EXPECT_TRUE(job.severalPages);
    EXPECT_FALSE(job.centre);
    EXPECT_EQ(job.defaultMargin, 15);
    EXPECT_EQ(job.Margin(0), 15);
    EXPECT_EQ(job.colourMode, 1);
    EXPECT_FALSE(job.useArea);

    // A shown page frame prints one centred page at the scale.
    stored.showPage = true;
    job = MakePrintSettings(stored, 1.0);
    EXPECT_FALSE(job.fit);
    EXPECT_FALSE(job.severalPages);
    EXPECT_TRUE(job.centre);
}

TEST(PageTilingTest, AMemoryDeviceIsAPageOfItsOwnSize) {
    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 300, 200));
    CBitmap previous = dc.SelectObject(bitmap);
    DeviceMetrics m = MeasureDevice(&dc);
    EXPECT_EQ(m.printable, CSize(300, 200));
    EXPECT_EQ(m.paper, CSize(300, 200));
    EXPECT_EQ(m.printableOffset, (CPoint{0, 0}));
    EXPECT_GT(m.dpiX, 0);
    dc.SelectObject(previous);
}

TEST(PageTilingTest, PageCountIsOneUnlessADrawingIsTiled) {
    const DeviceMetrics a4 = A4At254();
    CDraw drawing;
    PrintJobSettings s = Tiled();
    EXPECT_EQ(GetPrintPageCount(nullptr, &drawing, s, &a4), 1); // no figures
    EXPECT_EQ(GetPrintPageCount(nullptr, nullptr, s, &a4), 1);
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
    s.useArea = true;
    s.area = CRect{0, 0, int(500 * ViewUnitsPerMm()), int(400 * ViewUnitsPerMm())};
    EXPECT_EQ(GetPrintPageCount(nullptr, &drawing, s, &a4), 6);
    s.fit = true;
    EXPECT_EQ(GetPrintPageCount(nullptr, &drawing, s, &a4), 1);
}

TEST(PageTilingTest, AWideDrawingWithoutItsPageIsPrintedLandscape) {
    EXPECT_FALSE(IsDrawingWide(nullptr));
    CDraw wide;
    wide.AddFigure(new CLine(CVector(0, 0, 0), CVector(300, 100, 0)));
    EXPECT_TRUE(IsDrawingWide(&wide));
    wide.m_pageSetup.showPage = true;
    EXPECT_FALSE(IsDrawingWide(&wide));
    CDraw tall;
    tall.AddFigure(new CLine(CVector(0, 0, 0), CVector(100, 300, 0)));
    EXPECT_FALSE(IsDrawingWide(&tall));
}
