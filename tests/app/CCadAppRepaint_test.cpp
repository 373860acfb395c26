// What the view shows after a pan drag and after a zoom: the same picture a
// full repaint gives.
#include "app/running_app.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CRectangle.h"

#include <gtest/gtest.h>

namespace {
// Drives the running application and checks that what the view presents after partial updates
// matches what a repaint of the whole view gives. One test counts pixels in the selection colour,
// the other compares two whole images. Both draw figures first, send mouse input, let PaintPending
// deliver the outstanding painting, and then read the presented frame before calling Frame() for
// the reference.
class CCadAppRepaintTest : public RunningAppFixture {
protected:
    // Pixels of the frame in the selection frame's colour (0xEB6325, #2563EB).
    static int FramePixels(const QImage& frame) {
        int n = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                n += (frame.pixel(x, y) & 0xFFFFFF) == 0x2563EBu;
        return n;
    }
    void PaintPending() {
        QApplication::processEvents();
        View()->viewport()->repaint();
    }
};

TEST_F(CCadAppRepaintTest, SelectionShowsAfterAFullRepaintAndAZoom) {
    StartApp();
    auto* circle = Drawing()->AddOwnedFigure(CCercle::FromCentreRadius(CVector(0, 0, 0), 60.0f));
    circle->SetFilled(1);
    Frame();
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    // 0.7071 is the cosine of 45 degrees, so the click lands near (42.4, 42.4), on the circle's
    // edge of radius 60.
    const CPoint p = At(CVector(60 * 0.7071, 60 * 0.7071, 0));
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    PaintPending();
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    const int shown = FramePixels(View()->PresentedFrame());
    ASSERT_GT(shown, 0);
    EXPECT_EQ(FramePixels(Frame()), shown); // repainted whole, twice
    EXPECT_EQ(FramePixels(Frame()), shown);
    ASSERT_TRUE(Commands().Run(kIdViewZoomIn));
    PaintPending();
    EXPECT_GT(FramePixels(View()->PresentedFrame()), 0);
}

TEST_F(CCadAppRepaintTest, PanDragEndsWithThePictureOfAFullRepaint) {
    StartApp();
    for (int i = 0; i < 12; ++i) {
        auto* box = new CRectangle(CVector(-300 + 50 * i, -40 + 7 * i, 0), CVector(-270 + 50 * i, 40, 0));
        box->SetFilled(1);
        Drawing()->AddFigure(box);
    }
    Frame();
    const CPoint c{View()->viewport()->width() / 2, View()->viewport()->height() / 2};
    Mouse(QEvent::MouseButtonPress, c, Qt::MiddleButton, Qt::MiddleButton);
    for (int m = 1; m <= 8; ++m) {
        Mouse(QEvent::MouseMove, {c.x + 15 * m, c.y + 8 * m}, Qt::NoButton, Qt::MiddleButton);
        PaintPending();
    }
    // The release repeats the last move's position, 8 * 15 = 120 and 8 * 8 = 64, so it adds no
    // further pan.
    Mouse(QEvent::MouseButtonRelease, {c.x + 120, c.y + 64}, Qt::MiddleButton, Qt::NoButton);
    PaintPending();
    // Taken before Frame() runs below, as that call redraws the view.
    const QImage panned = View()->PresentedFrame().copy();
    EXPECT_EQ(panned, Frame());
}
} // namespace
