/*
 * Checks the drawing helpers: scaling of lengths, the font cache, the conversion of colours and
 * rounded boxes. A scale can be forced for the whole program, and ScaleOverride makes sure it is
 * taken back. Boxes are painted into a small white image and judged by counts and single pixels.
 * The font cache lives on between calls, so its size is compared only with an earlier reading.
 */
#include "ui/UiPaint.h"

#include "ui/UiTheme.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// The destructor takes the scale back however the scope is left. The object needs a name, since a
// temporary would end at its semicolon.
struct ScaleOverride {
    explicit ScaleOverride(float s) { SetDpiScaleOverride(s); }
    ~ScaleOverride() { SetDpiScaleOverride(0); }
};

int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}
} // namespace

TEST(UiPaintTest, ScaleRoundsLengthsAtEachScale) {
    QWidget window;
    // The offscreen platform has 96 dpi.
    EXPECT_FLOAT_EQ(GetDpiScale(&window), 1.0f);
    EXPECT_FLOAT_EQ(GetDpiScale(nullptr), 1.0f);
    struct Case {
        float scale;
        double length;
        int pixels;
    };
    // The product is rounded to the nearest pixel with halves going up: 9 x 1.25 = 11.25 gives 11,
    // 5 x 1.5 = 7.5 gives 8 and 0.3 x 2 = 0.6 gives 1.
    for (Case c : {Case{1, 20, 20}, Case{1, 5.5, 6}, Case{1.25, 20, 25}, Case{1.25, 9, 11}, Case{1.5, 20, 30},
                   Case{1.5, 5, 8}, Case{2, 20, 40}, Case{2, 0.3, 1}}) {
        ScaleOverride scale(c.scale);
        EXPECT_EQ(ScaleForFrame(&window, c.length), c.pixels) << c.scale << " " << c.length;
        EXPECT_EQ(ScaleForFrame(nullptr, c.length), c.pixels);
    }
}

TEST(UiPaintTest, FontsAreCachedByPixelSizeAndWeight) {
    const QFont& regular = GetUiFont(1.25f, 9, false);
    EXPECT_EQ(regular.pixelSize(), 11); // 9 x 1.25 + 0.5 = 11.75
    EXPECT_EQ(regular.weight(), QFont::Normal);
    const int cached = UiFontCacheSize();
    // Adding the bold font must not move the regular one: the reference taken above is used again
    // below.
    const QFont& bold = GetUiFont(1.25f, 9, true);
    EXPECT_EQ(bold.weight(), QFont::DemiBold);
    EXPECT_EQ(UiFontCacheSize(), cached + 1);
    // The same size again is the same font; 11 pixels from another scale too.
    EXPECT_EQ(&GetUiFont(1.25f, 9, false), &regular);
    // 11 x 1.0 + 0.5 = 11.5 is cut to 11, the same pixel size as 9 at 1.25, so no new entry is
    // made.
    EXPECT_EQ(&GetUiFont(1.0f, 11, false), &regular);
    EXPECT_EQ(UiFontCacheSize(), cached + 1);
    EXPECT_FALSE(regular.family().isEmpty());
}

TEST(UiPaintTest, ColoursKeepTheirBytes) {
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there. The three channels differ,
    // so a swap would show.
    QColor c = ToGdiColor(MakeUiTheme(false).accent, 255);
    EXPECT_EQ(c.alpha(), 255);
    EXPECT_EQ(c.red(), 47);
    EXPECT_EQ(c.green(), 111);
    EXPECT_EQ(c.blue(), 235);
    EXPECT_EQ(ToGdiColor(RGB(1, 2, 3), 77).alpha(), 77);
}

TEST(UiPaintTest, RoundedBoxesFillOutlineAndLimitTheirCorners) {
    const QColor fill(255, 0, 0), edge(0, 0, 255);
    // A null brush leaves out the fill and a null pen the outline.
    auto paint = [](const QColor* brush, const QColor* pen, CRect box, float corner) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RoundedBoxPath(painter, brush, pen, box, corner);
        return image;
    };
    // Only the fill, only the outline.
    QImage filled = paint(&fill, nullptr, CRect{5, 5, 55, 35}, 6);
    // The box covers 50 x 30 = 1500 pixels, less the rounded corners.
    EXPECT_GT(Count(filled, fill.rgb()), 1000);
    EXPECT_EQ(Count(filled, edge.rgb()), 0);
    QImage outlined = paint(nullptr, &edge, CRect{5, 5, 55, 35}, 6);
    EXPECT_EQ(Count(outlined, fill.rgb()), 0);
    EXPECT_EQ(outlined.pixel(30, 20), qRgb(255, 255, 255));
    int bluish = 0;
    // A smooth outline mixes with the white, so pixels count when blue leads red by more than 60
    // and not only on an exact match. The box is 160 pixels around, so 80 is half of it.
    for (int y = 0; y < outlined.height(); ++y)
        for (int x = 0; x < outlined.width(); ++x)
            bluish += qBlue(outlined.pixel(x, y)) > qRed(outlined.pixel(x, y)) + 60;
    EXPECT_GT(bluish, 80);
    // A 20-pixel box with a corner of 40 has semicircular ends (corner 19):
    // the middle of its left end is inked, the corners are not.
    QImage pill = paint(&fill, nullptr, CRect{10, 10, 50, 30}, 40);
    EXPECT_EQ(pill.pixel(12, 19), fill.rgb());
    // Inside the box but outside the curve of its end.
    EXPECT_EQ(pill.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(pill.pixel(48, 28), qRgb(255, 255, 255));
    EXPECT_EQ(pill.pixel(30, 20), fill.rgb());
    EXPECT_EQ(pill, paint(&fill, nullptr, CRect{10, 10, 50, 30}, 19));
}
