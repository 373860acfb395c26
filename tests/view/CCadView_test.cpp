#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "geometry/CTVector.h"
#include "geometry/CVector.h"
#include "geometry/ViewState.h"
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

// The drawing point under a client pixel is the one the figures are drawn
// at: FromScreenPoint of its logical point, under any view, zoomed or not.
TEST_F(CCadViewTest, CoordinatesMapClientPixelsToLogicalUnitsAndTheDrawing) {
    CCadView view;
    view.resize(500, 400);
    view.SetScreenDpi(96);
    for (double zoom : {1.0, 2.5}) {
        CTVector builder;
        builder.Scale(zoom, zoom, 1);
        builder.ApplyCompose();
        for (CPoint p : {CPoint{0, 0}, CPoint{10, 20}, CPoint{250, 199}, CPoint{-30, 480}}) {
            CVector logical = view.ClientToLogical(p);
            EXPECT_EQ(logical.z, 0);
            EXPECT_EQ(logical.w, 1);
            // y points up in logical units: lower client rows are smaller values.
            if (p.y > 0) {
                EXPECT_LT(logical.y, 0);
            }
            CVector world = view.ClientToWorld(p);
            CVector expected = CVector::FromScreenPoint({int(logical.x), int(logical.y)});
            EXPECT_NEAR(world.x, expected.x, 1.5) << zoom << " " << p.x << "," << p.y;
            EXPECT_NEAR(world.y, expected.y, 1.5) << zoom << " " << p.x << "," << p.y;
            EXPECT_EQ(world.z, 0);
            EXPECT_EQ(world.w, 1);
            // And back to the client pixel it came from.
            CPoint back = view.WorldToClient(world);
            EXPECT_NEAR(back.x, p.x, 1) << zoom << " " << p.x << "," << p.y;
            EXPECT_NEAR(back.y, p.y, 1) << zoom << " " << p.x << "," << p.y;
        }
        ResetViewState();
        UseIdentityView();
    }
}

// With the document's drawing, the initial update spans the view state over
// the window, so the drawing's origin shows in the middle of it, and the page
// frame stands at the page size.
TEST_F(CCadViewTest, InitialUpdateFitsTheViewStateToTheWindowAndPlacesThePage) {
    CDraw drawing;
    CCadView view;
    view.resize(500, 400);
    view.SetScreenDpi(96);
    view.SetDrawingSource([&drawing] { return &drawing; });
    view.OnInitialUpdate();
    const QSize client = view.viewport()->size();
    CPoint origin = view.WorldToClient(CVector(0, 0, 0));
    EXPECT_NEAR(origin.x, client.width() / 2, 2);
    EXPECT_NEAR(origin.y, client.height() / 2, 2);
    CVector back = view.ClientToWorld(origin);
    EXPECT_NEAR(back.x, 0, 1.5);
    EXPECT_NEAR(back.y, 0, 1.5);
    CRect page;
    drawing.GetPageBox(page);
    EXPECT_EQ(std::abs(page.right - page.left), 850);
    EXPECT_EQ(std::abs(page.bottom - page.top), 1100);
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
