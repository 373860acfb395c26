#include "view/CCadView.h"

#include "geometry/CVector.h"
#include "geometry/identity_view.h"
#include "mesh/PickTolerance.h"
#include "support/process_state.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {
class CCadViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        UseIdentityView();
    }
    void TearDown() override { ResetProcessState(); }
};
} // namespace

TEST_F(CCadViewTest, StartsUninitialisedAndInitialUpdateSetsItAndTheCurrentView) {
    CCadView view;
    view.resize(400, 300);
    EXPECT_FALSE(view.IsInitialised());
    EXPECT_EQ(view.MapMode(), MM_LOMETRIC);
    EXPECT_EQ(view.PageSize(), CSize(850, -1100));
    view.OnInitialUpdate();
    EXPECT_TRUE(view.IsInitialised());
    EXPECT_EQ(CurrentView(), &view);
}

TEST_F(CCadViewTest, ScrollSizeIsThreeTimesWithSmallSidesAsOne) {
    struct Case {
        CSize in, out;
    } cases[] = {{{100, 200}, {300, 600}}, {{2, 2}, {6, 6}},     {{1, 500}, {3, 1500}},
                 {{0, 0}, {3, 3}},         {{-40, -1}, {3, 3}}, {{850, 1100}, {2550, 3300}}};
    for (const Case& c : cases)
        EXPECT_EQ(CCadView::ScrollSizeOf(c.in), c.out) << c.in.cx << "," << c.in.cy;
}

// Four device-independent pixels in logical units, whatever the screen's
// resolution: at 144 dpi six screen pixels' worth.
TEST_F(CCadViewTest, PickToleranceIsFourIndependentPixelsAtEachResolution) {
    CCadView view;
    view.resize(400, 300);
    double at96 = 0;
    for (int dpi : {96, 100, 144}) {
        ResetPickTolerance();
        view.SetScreenDpi(dpi);
        auto dc = view.GetPreparedDC();
        EXPECT_EQ(dc->GetMapMode(), MM_LOMETRIC);
        // The logical length of four device-independent pixels, measured on
        // the prepared device context itself.
        CPoint p[2] = {{0, 0}, {int(100 * dpi / 96.0), 0}};
        dc->DPtoLP(p, 2);
        double expected = 4.0 * (p[1].x - p[0].x) / 100.0;
        EXPECT_NEAR(PickTolerance(), expected, 1e-9) << dpi;
        EXPECT_GT(PickTolerance(), 0) << dpi;
        // The identity view state maps one logical unit to one drawing unit.
        EXPECT_NEAR(PickToleranceState().world, PickTolerance(), 1e-9) << dpi;
        if (dpi == 96)
            at96 = PickTolerance();
        else
            EXPECT_NEAR(PickTolerance(), at96, 0.05 * at96) << dpi;
    }
}

TEST_F(CCadViewTest, CoordinatesMapClientPixelsToLogicalUnitsAndTheDrawing) {
    CCadView view;
    view.resize(500, 400);
    view.SetScreenDpi(96);
    CVector origin = CVector::FromScreenPoint({0, 0});
    for (CPoint p : {CPoint{0, 0}, CPoint{10, 20}, CPoint{250, 199}, CPoint{-30, 480}}) {
        CVector logical = view.ClientToLogical(p);
        EXPECT_EQ(logical.z, 0);
        EXPECT_EQ(logical.w, 1);
        // y points up in logical units: lower client rows are smaller values.
        if (p.y > 0)
            EXPECT_LT(logical.y, 0);
        // The drawing point is the logical origin's plus the exact logical
        // offset, within the rounding of the integer conversion.
        CVector world = view.ClientToWorld(p);
        EXPECT_NEAR(world.x, origin.x + logical.x, 1.5);
        EXPECT_NEAR(world.y, origin.y + logical.y, 1.5);
        EXPECT_EQ(world.z, 0);
        // A drawing point goes back to the client pixel it came from.
        CVector onScreen = CVector::FromScreenPoint({int(logical.x), int(logical.y)});
        CPoint back = view.WorldToClient(onScreen);
        EXPECT_NEAR(back.x, p.x, 1) << p.x << "," << p.y;
        EXPECT_NEAR(back.y, p.y, 1) << p.x << "," << p.y;
    }
}

TEST_F(CCadViewTest, RedrawRendersTheWholeBackBufferIntoThePresentedFrame) {
    CCadView view;
    view.resize(300, 200);
    int calls = 0;
    view.SetRenderer([&](CDC* dc) {
        ++calls;
        EXPECT_EQ(dc->GetMapMode(), MM_LOMETRIC);
        dc->SetMapMode(MM_TEXT);
        dc->FillSolidRect(CRect{10, 10, 30, 20}, RGB(255, 0, 0));
    });
    view.show();
    view.OnInitialUpdate();
    view.InvalidateAll();
    view.viewport()->repaint();
    QApplication::processEvents();
    ASSERT_GE(calls, 1);
    const QImage& frame = view.PresentedFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(100, 100), qRgb(255, 255, 255));
}
