/*
 * Exercises image export from the choice of pixel size and resolution, through the written PNG or
 * JPEG, to a pixel comparison with the SVG export. The size tests call ImageExportSize directly;
 * the file tests export into a temporary folder and read the result back with Qt. The last test
 * recomputes the placement of the drawing on the PNG, renders the SVG with rsvg-convert, and maps
 * ink pixels of each picture through drawing coordinates into the other. That mapping holds only
 * while the view zoom set up in the test is in force.
 */
#include "view/ImageExport.h"

#include "drawing/CDraw.h"
#include "drawing/exchange/SvgExport.h"
#include "drawing/print/PageTiling.h"
#include "drawing/print/PrintDrawing.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "support/outside_tools.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// A drawing 100 x 50 across: a horizontal line along its bottom and a short
// one at its top left.
void AddLines(CDraw& drawing) {
    // This line spans the full width and is the one that crosses the middle column. The short line
    // at y = 50 gives the extent its height, which makes the picture 1600 x 800.
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(100, 0, 0)));
    drawing.AddFigure(new CLine(CVector(0, 50, 0), CVector(1, 50, 0)));
}

// The row (from the bottom quarter) where the middle column is darkest.
int DarkestInBottomQuarter(const QImage& image, int& value) {
    int best = -1;
    // One above the largest grey value, so the first row scanned is taken whatever its shade. The
    // strict comparison below then keeps the upper of two equally dark rows.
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
    // 0.0001 mm is about 0.0004 px at 96 dpi, so the test for whole pixels must allow a small
    // tolerance.
    EXPECT_TRUE(IsWholePixelsAt96(1920 * 25.4 / 96 + 0.0001));
    EXPECT_FALSE(IsWholePixelsAt96(210.0)); // 793.7 px
    // 0.2 mm is about 0.76 px: more than nothing, yet not a whole pixel.
    EXPECT_FALSE(IsWholePixelsAt96(0.2));
}

// Millimetres become pixels as mm * dpi / 25.4, rounded: 210 mm at 150 dpi is 1240.2, so 1240, and
// 508 mm at 96 dpi is 1920. In the second row the paper is given sideways, and automatic
// orientation still yields the portrait size.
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
        // A refused size still reports its dpi, but the zero width and height in that row are
        // placeholders and are not compared.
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
    // A null drawing is refused, whereas a drawing without figures still gets a size.
    EXPECT_FALSE(ImageExportSize(nullptr, width, height, dpi));
}

TEST(ImageExportTest, ExtentsGive1600PixelsOnTheLongerSide) {
    struct Case {
        double w, h;
        int width, height;
    } cases[] = {{100, 50, 1600, 800}, {50, 100, 800, 1600}, {100, 100, 1600, 1600}};
    for (const Case& c : cases) {
        CDraw drawing;
        // The diagonal runs from corner to corner, so its extent is w x h. For 100 x 50 the scale
        // is 1600 / 100 = 16 pixels per unit, hence 800 for the shorter side.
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
        // QImage holds the resolution as whole dots per metre: 96 dpi is 3779.5, and 3780 reads
        // back as 96.01, so an exact comparison would fail.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 96, 0.5) << path;
        EXPECT_NEAR(image.dotsPerMeterY() * 0.0254, 96, 0.5) << path;
        // The bottom line crosses the middle column near the bottom edge;
        // the top of the picture there is white.
        int value = 0;
        const int row = DarkestInBottomQuarter(image, value);
        // Shades are compared with limits because JPEG is lossy and need not return pure black or
        // white.
        EXPECT_LT(value, 100) << path;
        // Row 760 of 800 leaves the lowest twentieth of the picture for the line.
        EXPECT_GT(row, 760) << path;
        EXPECT_GT(qGray(image.pixel(800, 10)), 240) << path;
        EXPECT_GT(qGray(image.pixel(800, 400)), 240) << path;
    }
}

TEST(ImageExportTest, FailuresAreNamedAndWriteNothing) {
    TempFolder folder;
    std::string error;
    CDraw empty;
    // ImageExportSize accepts a drawing without figures, so this refusal has to come from the
    // export itself.
    EXPECT_FALSE(ExportImage(&empty, folder.File("empty.png"), false, 1.0, error));
    EXPECT_EQ(error, "There is nothing to draw.");

    CDraw huge;
    AddLines(huge);
    huge.m_pageSetup.showPage = true;
    huge.m_pageSetup.paperCode = -1;
    // The width alone is enough: 3400 mm at 150 dpi is 20079 px, above the limit of 20000.
    huge.m_pageSetup.paperWidth = 3400;
    EXPECT_FALSE(ExportImage(&huge, folder.File("huge.png"), false, 1.0, error));
    EXPECT_EQ(error, "The image would be too big.");

    CDraw drawing;
    AddLines(drawing);
    // Missing parent folders are not created for the image; the export fails instead.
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
    // The picture has the size of the whole A4 sheet, although the print options name an area of
    // it.
    EXPECT_EQ(image.size(), QSize(1240, 1754));
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 150, 0.5);
}

namespace {
// Dark in some channel, as the outside-tools ink box counts it.
bool Ink(const QImage& image, int x, int y) {
    // Points outside the picture count as blank, so InkNear can probe past an edge without
    // clamping.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
    const QRgb c = image.pixel(x, y);
    // The high limit lets faint antialiased edge pixels count as ink along with the solid ones.
    return qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250;
}

// Searches a square of 2 * reach + 1 pixels a side around the rounded point; a reach of 2 covers
// up to 25 pixels.
bool InkNear(const QImage& image, double x, double y, int reach) {
    const int cx = int(std::lround(x)), cy = int(std::lround(y));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (Ink(image, cx + dx, cy + dy)) return true;
    return false;
}

// The share of from's ink pixels that have ink of to within two pixels,
// from's pixel taken through map into to's pixels.
template <class Map>
double InkFound(const QImage& from, const QImage& to, Map map) {
    long ink = 0, found = 0;
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            if (!Ink(from, x, y)) continue;
            ++ink;
            double tx = 0, ty = 0;
            // The map works on pixel centres and the half is taken off again to get an index:
            // pixel 3 has its centre at 3.5, and an identity map returns it to 3.
            map(x + 0.5, y + 0.5, tx, ty);
            found += InkNear(to, tx - 0.5, ty - 0.5, 2) ? 1 : 0;
        }
    // A picture without ink scores 0, so a blank rendering fails the 98 % check instead of passing
    // it.
    return ink == 0 ? 0.0 : double(found) / double(ink);
}
} // namespace

// The SVG export and the PNG export draw the same ink: rsvg-convert's
// rendering of the SVG, mapped back through its view box and origin, and the
// PNG, mapped through the export's placement, agree within two pixels for at
// least 98 % of the ink pixels of each.
TEST(ImageExportTest, SvgInkMatchesThePngExport) {
    if (!ToolAvailable("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
    TempFolder folder;
    CDraw drawing;
    // The rectangle encloses the other figures and so sets the extent of 800 x 400, giving a PNG
    // of about two pixels per drawing unit.
    drawing.AddFigure(new CRectangle(CVector(0, 0, 0), CVector(800, 400, 0)));
    drawing.AddFigure(new CLine(CVector(40, 40, 0), CVector(760, 360, 0)));
    drawing.AddFigure(new CLine(std::vector<CVector>{CVector(60, 300, 0), CVector(200, 380, 0), CVector(300, 250, 0)}));
    drawing.AddFigure(CCercle::FromCentreRadius(CVector(560, 200, 0), 120.0f).release());
    drawing.AddFigure(CBezier::FromControlPoints(
                          3, {CVector(100, 60, 0), CVector(200, 200, 0), CVector(300, 0, 0), CVector(420, 160, 0)},
                          false, nullptr)
                          .release());

    // The PNG and where the export placed the drawing on it.
    const std::string png = folder.File("plan.png");
    std::string error;
    ASSERT_TRUE(ExportImage(&drawing, png, false, 1.0, error)) << error;
    const QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());
    // ExportImage reports only success and an error text, so the placement is worked out again
    // here. These settings have to match the ones the export uses, or toPicture would point at the
    // wrong pixels.
    PrintJobSettings options = MakePrintOptions(&drawing, 1.0);
    options.fit = true;
    options.severalPages = false;
    options.centre = true;
    options.defaultMargin = 0;
    for (double& margin : options.margins) margin = 0;
    DeviceMetrics metrics;
    // Paper and printable part are both the whole picture, so no border is taken off.
    metrics.paper = metrics.printable = CSize(picture.width(), picture.height());
    PrintPlacement placement;
    ASSERT_TRUE(ComputePageTiling(nullptr, drawing.GetExtent(), ViewUnitsPerMm(), options, placement, &metrics));
    // The export draws in view units close to its pixels: the same zoom here.
    PrintZoomScope zoom;
    const double u = ViewUnitsPerMm();
    // Pixels per view unit, capped at 16: a target 1600 wide over an area 400 wide gives 4. The
    // lower bound of 1 on the area keeps a very narrow one from dividing by zero.
    const double f = std::min(16.0, (double(placement.target.right) - placement.target.left) /
                                        std::max(1.0, double(placement.area.right) - placement.area.left));
    if (f > 1.25) {
        zoom.Push(f);
        // If the first push made the view units per millimetre smaller, the reciprocal is pushed.
        // The assertion then requires the ratio to be f within 2 %.
        if (ViewUnitsPerMm() < u) zoom.Push(1 / f);
        ASSERT_NEAR(ViewUnitsPerMm() / u, f, 0.02 * f);
        // The zoom changed the view units, so the earlier area no longer fits them and the
        // placement is computed afresh.
        ASSERT_TRUE(ComputePageTiling(nullptr, drawing.GetExtent(), ViewUnitsPerMm(), options, placement, &metrics));
    }
    const CRect& area = placement.area;
    const CRect& target = placement.target;
    const double sx = (double(target.right) - target.left) / (double(area.right) - area.left);
    const double sy = (double(target.bottom) - target.top) / (double(area.bottom) - area.top);
    // Drawing point to PNG pixel: view units (y up) onto the target.
    const auto toPicture = [&](double x, double y, double& px, double& py) {
        double vx = 0, vy = 0;
        // ToScreenXY depends on the current view, so this function agrees with area only while the
        // zoom scope lives.
        CVector(x, y, 0).ToScreenXY(vx, vy);
        px = target.left + (vx - area.left) * sx;
        // View y points up and pixel rows go down: a point at area.bottom, the highest view y,
        // lands on target.top.
        py = target.top + (area.bottom - vy) * sy;
    };
    // The PNG's pixels per drawing unit, from two drawing points.
    double ax = 0, ay = 0, bx = 0, by = 0;
    toPicture(0, 0, ax, ay);
    // A span of 1000 units spreads any rounding in the projection thinly over the scale. The point
    // (ax, ay) is the drawing origin's pixel and is used again for the inverse mapping.
    toPicture(1000, 0, bx, by);
    const double k = (bx - ax) / 1000.0;
    // k is a divisor further down, and a coarser picture would make a tolerance of two pixels mean
    // little.
    ASSERT_GT(k, 0.5);

    // The SVG rendered at the same pixels per unit.
    const std::string svg = folder.File("plan.svg");
    ASSERT_TRUE(ExportSvg(drawing, svg, error)) << error;
    const std::string text = BuildSvg(drawing);
    double width = 0, height = 0, ox = 0, oy = 0;
    // The width in millimetres is later multiplied by k, pixels per drawing unit, so one
    // millimetre of the SVG stands for one drawing unit.
    ASSERT_EQ(std::sscanf(text.c_str() + text.find(" width=\""), " width=\"%lfmm\" height=\"%lfmm\"", &width,
                          &height),
              2);
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("data-orvocad-origin"), "data-orvocad-origin=\"%lf %lf", &ox, &oy), 2);
    const std::string rendered = svg + ".png";
    // The white background matters because Ink looks at colour alone and would take transparent
    // black for ink.
    const ToolRun run = RunTool("rsvg-convert", {"-b", "white", "-w", QString::number(int(std::lround(width * k))),
                                                 "-o", QString::fromStdString(rendered), QString::fromStdString(svg)});
    ASSERT_TRUE(run.ran && run.status == 0) << run.output;
    const QImage drawn(QString::fromStdString(rendered));
    ASSERT_FALSE(drawn.isNull());
    // The requested width was rounded to whole pixels, so the scale is taken from the actual
    // picture instead of reusing k.
    const double ks = drawn.width() / width;

    // SVG pixel to drawing point and back.
    const auto svgToDrawing = [&](double px, double py, double& x, double& y) {
        // Pixel (0, 0) maps to (ox, oy): the origin read from the SVG is the drawing point at its
        // top left corner.
        x = px / ks + ox;
        y = oy - py / ks;
    };
    const auto drawingToSvg = [&](double x, double y, double& px, double& py) {
        px = (x - ox) * ks;
        py = (oy - y) * ks;
    };
    const double svgInPng = InkFound(drawn, picture, [&](double px, double py, double& tx, double& ty) {
        double x = 0, y = 0;
        svgToDrawing(px, py, x, y);
        toPicture(x, y, tx, ty);
    });
    // Both directions are needed: the first finds SVG ink that the PNG lacks, this one finds PNG
    // ink that the SVG lacks.
    const double pngInSvg = InkFound(picture, drawn, [&](double px, double py, double& tx, double& ty) {
        // PNG pixel to drawing point: the inverse of toPicture along each axis.
        const double x = (px - ax) / k;
        // The scale is negated because rows grow downwards. Using k for both axes relies on the
        // fit scaling x and y alike.
        const double y = (py - ay) / -k;
        drawingToSvg(x, y, tx, ty);
    });
    EXPECT_GE(svgInPng, 0.98);
    EXPECT_GE(pngInSvg, 0.98);
}
