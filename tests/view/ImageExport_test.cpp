#include "view/ImageExport.h"

#include "drawing/CDraw.h"
#include "drawing/print/PageTiling.h"
#include "figures/lines/CLine.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QImageReader>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A drawing 100 x 50 across: a horizontal line along its bottom and a short
// one at its top left.
void AddLines(CDraw& drawing) {
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(100, 0, 0)));
    drawing.AddFigure(new CLine(CVector(0, 50, 0), CVector(1, 50, 0)));
}

// The row (from the bottom quarter) where the middle column is darkest.
int DarkestInBottomQuarter(const QImage& image, int& value) {
    int best = -1;
    value = 256;
    const int x = image.width() / 2;
    for (int y = image.height() * 3 / 4; y < image.height(); ++y) {
        const int v = qGray(image.pixel(x, y));
        if (v < value) {
            value = v;
            best = y;
        }
    }
    return best;
}
} // namespace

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

TEST(ImageExportTest, ExtentsGive1600PixelsOnTheLongerSide) {
    struct Case {
        double w, h;
        int width, height;
    } cases[] = {{100, 50, 1600, 800}, {50, 100, 800, 1600}, {100, 100, 1600, 1600}};
    for (const Case& c : cases) {
        CDraw drawing;
        drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(c.w, c.h, 0)));
        int width, height, dpi;
        ASSERT_TRUE(ImageExportSize(&drawing, width, height, dpi));
        EXPECT_EQ(width, c.width) << c.w << " x " << c.h;
        EXPECT_EQ(height, c.height) << c.w << " x " << c.h;
        EXPECT_EQ(dpi, 96);
    }
}

TEST(ImageExportTest, PngAndJpegReadBackWithTheirSizeDpiAndTheLine) {
    TempFolder folder;
    CDraw drawing;
    AddLines(drawing);
    for (bool jpeg : {false, true}) {
        const std::string path = folder.File(jpeg ? "plan.jpeg" : "plan.png");
        std::string error;
        ASSERT_TRUE(ExportImage(&drawing, path, jpeg, 1.0, error)) << error;
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
        QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << path;
        EXPECT_EQ(image.size(), QSize(1600, 800)) << path;
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 96, 0.5) << path;
        EXPECT_NEAR(image.dotsPerMeterY() * 0.0254, 96, 0.5) << path;
        // The bottom line crosses the middle column near the bottom edge;
        // the top of the picture there is white.
        int value = 0;
        const int row = DarkestInBottomQuarter(image, value);
        EXPECT_LT(value, 100) << path;
        EXPECT_GT(row, 760) << path;
        EXPECT_GT(qGray(image.pixel(800, 10)), 240) << path;
        EXPECT_GT(qGray(image.pixel(800, 400)), 240) << path;
    }
}

TEST(ImageExportTest, FailuresAreNamedAndWriteNothing) {
    TempFolder folder;
    std::string error;
    CDraw empty;
    EXPECT_FALSE(ExportImage(&empty, folder.File("empty.png"), false, 1.0, error));
    EXPECT_EQ(error, "There is nothing to draw.");

    CDraw huge;
    AddLines(huge);
    huge.m_pageSetup.showPage = true;
    huge.m_pageSetup.paperCode = -1;
    huge.m_pageSetup.paperWidth = 3400;
    EXPECT_FALSE(ExportImage(&huge, folder.File("huge.png"), false, 1.0, error));
    EXPECT_EQ(error, "The image would be too big.");

    CDraw drawing;
    AddLines(drawing);
    EXPECT_FALSE(ExportImage(&drawing, folder.File("no/such/folder/plan.png"), false, 1.0, error));
    EXPECT_EQ(error, "The image could not be written.");
    for (const char* name : {"empty.png", "huge.png"})
        EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
}

TEST(ImageExportTest, AShownPagePrintsItsPrintablePartAt150Dpi) {
    TempFolder folder;
    CDraw drawing;
    AddLines(drawing);
    drawing.m_pageSetup.showPage = true; // A4 portrait
    const PrintJobSettings options = MakePrintOptions(&drawing, 1.0);
    EXPECT_TRUE(options.useArea);
    EXPECT_GT(options.area.right, options.area.left);
    EXPECT_GT(options.area.bottom, options.area.top);
    std::string error;
    const std::string path = folder.File("page.png");
    ASSERT_TRUE(ExportImage(&drawing, path, false, 1.0, error)) << error;
    QImage image(QString::fromStdString(path));
    EXPECT_EQ(image.size(), QSize(1240, 1754));
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 150, 0.5);
}
