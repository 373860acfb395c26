#include "view/ImageExport.h"

#include "drawing/CDraw.h"

#include <gtest/gtest.h>

TEST(ImageExportTest, WholePixelsAt96) {
    EXPECT_TRUE(IsWholePixelsAt96(25.4));
    EXPECT_TRUE(IsWholePixelsAt96(508.0));  // 1920 px
    EXPECT_TRUE(IsWholePixelsAt96(0.0));
    EXPECT_TRUE(IsWholePixelsAt96(1920 * 25.4 / 96 + 0.0001));
    EXPECT_FALSE(IsWholePixelsAt96(210.0)); // 793.7 px
    EXPECT_FALSE(IsWholePixelsAt96(0.2));
}

TEST(ImageExportTest, ShownPageIsThePaperAt150OrACustomPixelPageAt96) {
    struct Case {
        int code;
        double w, h;
        int orientation;
        int width, height, dpi;
        bool ok;
    } cases[] = {
        {9, 210, 297, 0, 1240, 1754, 150, true},          // A4, automatic counts as portrait
        {9, 297, 210, 0, 1240, 1754, 150, true},
        {-1, 508, 285.75, 2, 1920, 1080, 96, true},       // 1920 x 1080 px, landscape
        {-1, 210, 297, 0, 1240, 1754, 150, true},         // custom but not whole pixels
        {256, 20000 * 25.4 / 150, 20000 * 25.4 / 150, 0, 20000, 20000, 150, true}, // the largest
        {-1, 3400, 100, 0, 0, 0, 150, false},             // 20079 px: too big
    };
    for (const Case& c : cases) {
        CDraw drawing;
        drawing.m_pageSetup.showPage = true;
        drawing.m_pageSetup.paperCode = c.code;
        drawing.m_pageSetup.paperWidth = c.w;
        drawing.m_pageSetup.paperHeight = c.h;
        drawing.m_pageSetup.orientation = c.orientation;
        int width, height, dpi;
        EXPECT_EQ(ImageExportSize(&drawing, width, height, dpi), c.ok) << c.w << " x " << c.h;
        EXPECT_EQ(dpi, c.dpi) << c.w;
        if (c.ok) {
            EXPECT_EQ(width, c.width) << c.w;
            EXPECT_EQ(height, c.height) << c.w;
        }
    }
}

TEST(ImageExportTest, HiddenPageGivesTheExtentAt1600OnTheLongerSide) {
    CDraw drawing;
    drawing.m_pageSetup.showPage = false;
    int width, height, dpi;
    ASSERT_TRUE(ImageExportSize(&drawing, width, height, dpi)); // no figures: a square
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(height, 1600);
    EXPECT_EQ(dpi, 96);
    EXPECT_FALSE(ImageExportSize(nullptr, width, height, dpi));
}
