// The side panel's glyphs and texts painted into an image, and the outlines
// a library preview is drawn from.
#include "ui/panel/PanelGlyphs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "figures/blocks/CLibS.h"
#include "figures/lines/CRectangle.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

namespace {

// Paints the side panel's glyphs, tabs and texts into small in-memory images and checks single
// pixels, then counts the outlines collected for a preview. The pixel tests share one pattern:
// fill an image with a known background, paint inside an inner scope so that the painter has
// finished before the image is read, then probe points that must or must not carry ink. The
// outline test needs no image and compares polyline counts only.
QImage Blank(int w = 100, int h = 100) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Half grey is the limit, so an antialiased edge pixel of black on white counts as ink only when
// the black clearly prevails.
bool Dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

TEST(PanelGlyphsTest, EyeAndPadlockShowTheirStateInTheBoxTheyAreGiven) {
    const CRect box{0, 0, 100, 100};
    const struct {
        const char* what;
        bool lock, on;
        // The two states of a glyph swap their points: what is ink in one must be blank in the
        // other. A glyph that ignored its state would therefore fail one of the two rows.
        QPoint ink, blank;
    } cases[] = {
        {"open eye: the pupil", false, true, {50, 62}, {14, 82}},
        {"closed eye: struck through", false, false, {14, 82}, {50, 62}},
        {"locked: the shackle down on the body", true, true, {50, 11}, {66, 8}},
        {"open: the shackle raised to the right", true, false, {66, 8}, {50, 11}},
    };
    for (const auto& c : cases) {
        QImage image = Blank();
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            if (c.lock)
                PaintLockGlyph(painter, box, 0x000000, c.on, 1.0f);
            else
                PaintEyeGlyph(painter, box, 0x000000, c.on, 1.0f);
        }
        EXPECT_TRUE(Dark(image, c.ink.x(), c.ink.y())) << c.what;
        EXPECT_FALSE(Dark(image, c.blank.x(), c.blank.y())) << c.what;
        if (c.lock) {
            EXPECT_TRUE(Dark(image, 50, 91)) << c.what << ": the body's lower edge";
        }
    }
}

TEST(PanelGlyphsTest, TheSelectedTabStandsOnAnAccentBarTheOtherOnABorderLine) {
    const UiTheme& theme = GetUiTheme();
    const CRect tabs[2] = {{10, 8, 110, 38}, {110, 8, 210, 38}};
    for (int selected : {0, 1}) {
        QImage image(220, 50, QImage::Format_RGB32);
        image.fill(ToGdiColor(theme.window));
        {
            QPainter painter(&image);
            PaintPanelTabs(painter, tabs, selected, 2.0f);
        }
        const CRect& on = tabs[selected];
        const CRect& off = tabs[1 - selected];
        // The bottom edge is exclusive: with bottom 38 the accent must fill rows 34 and 37, while
        // the other tab has the border colour in row 37 only and the window colour again in row
        // 36.
        for (int y : {on.bottom - 4, on.bottom - 1})
            EXPECT_EQ(image.pixel(on.left + 5, y), ToGdiColor(theme.accent).rgb());
        EXPECT_EQ(image.pixel(off.left + 5, off.bottom - 1), ToGdiColor(theme.border).rgb());
        EXPECT_EQ(image.pixel(off.left + 5, off.bottom - 2), ToGdiColor(theme.window).rgb());
        // Both labels are drawn, around the middle of their tabs.
        for (const CRect& r : tabs) {
            bool ink = false;
            // Scans the middle row, y = 23 here, and stops at the first pixel that differs from
            // the background.
            for (int x = r.left; x < r.right && !ink; ++x)
                ink = image.pixel(x, (r.top + r.bottom) / 2) != ToGdiColor(theme.window).rgb();
            EXPECT_TRUE(ink) << "tab at " << r.left << ", selected " << selected;
        }
    }
}

TEST(PanelGlyphsTest, TextsOfAnyLengthStayInsideTheirBox) {
    const CRect box{20, 20, 120, 60};
    const std::string longName(10000, 'W');
    for (PanelTextFlags flags :
         {PanelTextFlags::Line, PanelTextFlags::Plain, PanelTextFlags::Right, PanelTextFlags::Wrap,
          PanelTextFlags::CentredLine, PanelTextFlags::CentredTop}) {
        QImage image = Blank(140, 80);
        {
            QPainter painter(&image);
            painter.setFont(GetUiFont(1.0f, 9, false));
            painter.setPen(Qt::black);
            DrawPanelText(painter, box, longName, flags);
            DrawPanelText(painter, CRect{0, 0, 0, 0}, longName, flags); // an empty box draws nothing
        }
        // Both flags are needed: a text that drew nothing would also stay inside its box.
        bool inside = false, outside = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Dark(image, x, y)) (RectContains(box, x, y) ? inside : outside) = true;
        EXPECT_TRUE(inside) << int(flags);
        EXPECT_FALSE(outside) << int(flags);
    }
    EXPECT_GT(PanelTextWidth(GetUiFont(1.0f, 9, false), "Width"), 0);
}

TEST(PanelGlyphsTest, PreviewOutlinesReachSixNestedBlocksButNotSeven) {
    const CRectangle box(CVector(0, 0, 0), CVector(10, 5, 0));
    const std::size_t own = box.GetOutlinePolylines().size();
    ASSERT_GT(own, 0u);
    for (int depth : {0, 1, 2, 6, 7, 8}) {
        std::unique_ptr<CFigure> figure = box.Clone();
        for (int i = 0; i < depth; ++i) {
            auto block = std::make_unique<CLibS>();
            // The unique_ptr still owns the child after both calls, and the assignment below
            // deletes it, so the loop relies on the block not keeping this pointer.
            block->AddChild(figure.get());
            block->AddChild(figure.get()); // two children, collected in order
            figure = std::move(block);
        }
        // Starts with one entry, so the count also shows that earlier contents survive.
        OutlinePolylines out(1); // appended to
        CollectPreviewOutlines(figure.get(), out, 0);
        // Each level doubles the outlines: depth 2 gives own * 4 and depth 6 own * 64. From depth
        // 7 on nothing is added, not even a part.
        const std::size_t expected = depth < 7 ? own << depth : 0;
        EXPECT_EQ(out.size(), 1 + expected) << depth << " nested blocks";
    }
    OutlinePolylines out;
    CollectPreviewOutlines(nullptr, out, 0);
    EXPECT_TRUE(out.empty());
}
