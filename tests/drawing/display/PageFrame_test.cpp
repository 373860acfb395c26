/*
 * Checks the page frame's label text, the device state around pixel drawing, and the painted
 * pixels. The pixel tests share a fixture: DrawPage paints a 100 x 80 mm page and then works out
 * from the same settings where the paper and its printable area lie in device pixels. The tests
 * read the bitmap at those places, so DrawPage has to run before paper and printable are used.
 */
#include "drawing/display/PageFrame.h"

#include <gtest/gtest.h>

#include "drawing/CDraw.h"
#include "drawing/display_figures.h"
#include "drawing/page/PrintSettings.h"

namespace {

PrintSettings Page(double width, double height, int orientation = PrintSettings::kPortrait, double paper = 1,
                   double drawing = 1) {
    PrintSettings s;
    s.paperWidth = width;
    s.paperHeight = height;
    s.orientation = orientation;
    s.scalePaper = paper;
    s.scaleDrawing = drawing;
    return s;
}

TEST(PageFrame, TheLabelNamesThePaperByItsSidesTheOrientationAndTheScale) {
    // The shorter side comes first in the label, whichever is the width, and a size 0.4 mm off
    // still gets its name. The scale reads paper to drawing: 1 and 50 give 1:50, 2.5 and 1 give
    // 2.5:1.
    const struct {
        PrintSettings settings;
        const char* label;
    } cases[] = {
        {Page(210, 297), "A4 portrait   1:1"},
        {Page(210, 297, PrintSettings::kLandscape), "A4 landscape   1:1"},
        {Page(297, 210.4, PrintSettings::kAutomatic), "A4 portrait   1:1"}, // sides, not width and height
        {Page(200, 300), "200 x 300 mm portrait   1:1"},
        {Page(300, 200), "200 x 300 mm portrait   1:1"},
        {Page(148, 210), "A5 portrait   1:1"}, // the first row of those sides
        {Page(210, 297, PrintSettings::kPortrait, 1, 50), "A4 portrait   1:50"},
        {Page(210, 297, PrintSettings::kPortrait, 2.5, 1), "A4 portrait   2.5:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageFrameLabel(c.settings), c.label);
}

TEST(PageFrame, PixelModeScopeGivesTheMappingAndOriginsBack) {
    DisplayCanvas canvas;
    // A mode and origins that differ from those the scope sets, so that a missed restore shows.
    canvas.dc.SetMapMode(MM_LOMETRIC);
    canvas.dc.SetViewportOrg(7, 9);
    canvas.dc.SetWindowOrg(-3, 4);
    {
        // The inner block ends the scope's life before the last three checks, which look at what
        // its destructor put back.
        PixelModeScope pixels(&canvas.dc);
        EXPECT_EQ(canvas.dc.GetMapMode(), MM_TEXT);
        EXPECT_EQ(canvas.dc.GetViewportOrg(), (CPoint{0, 0}));
        EXPECT_EQ(canvas.dc.GetWindowOrg(), (CPoint{0, 0}));
    }
    EXPECT_EQ(canvas.dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(canvas.dc.GetViewportOrg(), (CPoint{7, 9}));
    EXPECT_EQ(canvas.dc.GetWindowOrg(), (CPoint{-3, 4}));
    PixelModeScope none(nullptr); // harmless
}

class PageFramePixels : public testing::Test {
protected:
    // A small page (100 x 80 mm) in the middle of the canvas: one unit a pixel.
    void DrawPage(double margin) {
        settings = Page(100, 80);
        for (double& m : settings.margins)
            m = margin;
        CRect area{};
        // The canvas corners in device pixels, turned into logical units because the frame takes
        // its area in those.
        CPoint corners[2] = {{0, 0}, {400, 300}};
        canvas.dc.DPtoLP(corners, 2);
        area = CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        DrawPageFrame(&canvas.dc, settings, &area);
        double page[4], inner[4];
        // Each array holds two opposite corners as x1, y1, x2, y2.
        settings.Placement(1.0, page, inner);
        paper = DeviceSquareOf(page[0], page[1], page[2], page[3]);
        printable = DeviceSquareOf(inner[0], inner[1], inner[2], inner[3]);
    }
    CRect DeviceSquareOf(double x1, double y1, double x2, double y2) const {
        CPoint p[2] = {CVector(x1, y1, 0, 1).ToScreenPoint(), CVector(x2, y2, 0, 1).ToScreenPoint()};
        canvas.dc.LPtoDP(p, 2);
        // Sorts the corners, since the mapping may turn an axis round and the tests rely on left
        // <= right and top <= bottom.
        return CRect{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                     std::max(p[0].y, p[1].y)};
    }
    // The mask drops the top byte, so pixels compare as plain 24-bit colours.
    std::uint32_t At(int x, int y) const { return canvas.bitmap.Image()->pixel(x, y) & 0xFFFFFF; }
    int CountInRow(int y, std::uint32_t colour) const {
        int n = 0;
        for (int x = 0; x < 400; ++x)
            n += At(x, y) == colour;
        return n;
    }

    // Declared ahead of the canvas and needed though no test names it: the conversion of drawing
    // points to screen points relies on a view.
    CDraw draw; // sets up the start view
    DisplayCanvas canvas;
    PrintSettings settings;
    CRect paper;
    CRect printable;
};

TEST_F(PageFramePixels, SurroundShadowPaperBorderAndPrintableArea) {
    DrawPage(10);
    EXPECT_EQ(At(2, 2), 0xE8EAEEu);                              // surround
    EXPECT_EQ(At(paper.right + 2, paper.bottom + 2), 0xC4C8CFu); // shadow, 4 pixels out
    // With a 10 mm margin at one pixel a unit, 20 pixels in lies past both the border and the
    // dotted outline.
    EXPECT_EQ(At(paper.left + 20, (paper.top + paper.bottom) / 2), 0xFFFFFFu);
    EXPECT_EQ(At(paper.left, (paper.top + paper.bottom) / 2), 0xB4B9C1u); // border
    const int printableRow = printable.top;
    // The printable area is 100 - 10 - 10 = 80 pixels wide, so a count between 10 and 80 means a
    // line with gaps.
    EXPECT_GT(CountInRow(printableRow, 0x96AFD2u), 10); // dotted line
    EXPECT_LT(CountInRow(printableRow, 0x96AFD2u), 80);
    EXPECT_EQ(canvas.dc.GetMapMode(), MM_TEXT);
}

TEST_F(PageFramePixels, NoDottedOutlineWithoutMargins) {
    DrawPage(0);
    int dotted = 0;
    // Searches the whole canvas, as an outline drawn in the wrong place would count too.
    for (int y = 0; y < 300; ++y)
        dotted += CountInRow(y, 0x96AFD2u);
    EXPECT_EQ(dotted, 0);
}

TEST_F(PageFramePixels, TheLabelSitsAboveThePagesTopLeftCorner) {
    DrawPage(10);
    CFont font;
    // The size is in tenths of a point, so 85 is 8.5 points. The text is measured in this font to
    // bound the label's height below.
    font.CreatePointFont(85, "Segoe UI", &canvas.dc);
    const CFont old = canvas.dc.SelectObject(font);
    const CSize extent = canvas.dc.GetTextExtent(PageFrameLabel(settings));
    canvas.dc.SelectObject(old);
    // Starts from inverted bounds: if no label pixel turns up, bottom stays -1 and the assertion
    // after the loop stops the test.
    int top = 300, left = 400, bottom = -1;
    for (int y = 0; y < paper.top; ++y)
        for (int x = 0; x < 400; ++x) {
            const std::uint32_t c = At(x, y);
            // Above the paper, whatever is neither surround nor white counts as label, softened
            // glyph edges included.
            if (c == 0xE8EAEEu || c == 0xFFFFFFu) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
        }
    ASSERT_GT(bottom, 0) << "no label";
    EXPECT_GE(top, paper.top - extent.cy - 3);
    // The lowest label row is at most paper.top - 4, which keeps three rows clear above the paper.
    EXPECT_LT(bottom, paper.top - 3);
    EXPECT_GE(left, paper.left);
    EXPECT_LE(left, paper.left + 3);
}

TEST(PageFrame, NullArgumentsDrawNothing) {
    DisplayCanvas canvas;
    const std::vector<std::uint32_t> before = canvas.Snapshot();
    // The snapshot can show a stray mark from this call alone. The later one has no canvas to draw
    // on and just has to return.
    DrawPageFrame(&canvas.dc, PrintSettings{}, nullptr);
    CRect area{0, 0, 10, 10};
    DrawPageFrame(nullptr, PrintSettings{}, &area);
    EXPECT_EQ(canvas.Snapshot(), before);
}

} // namespace
