/*
 * Drives a shown view through its pans, zooms, keys, wheel, scroll bars and commands, and checks
 * both where the picture goes and how it is rendered. Movement is measured as the shift of the
 * world origin in client pixels around an action; rendering is judged from the draw log, the
 * pending flags and the presented image. A pan by scrolling reuses the last image and leaves
 * strips for the next paint, so the flags are read before Paint and the pixels after it. View and
 * test share one drawing, which holds the camera and the figures, and a full render serves as the
 * reference picture.
 */
#include "view/CCadView.h"

#include "geometry/CObserver.h"
#include "geometry/observer_events.h"
#include "platform/commands/commands.h"
#include "scripting/CParser.h"
#include "view/view_fixture.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

namespace {
class CCadViewNavigateTest : public ViewFixture {
protected:
    // A few figures across the client.
    void Scatter() {
        Add("A", 0, 0, 100);
        Add("B", 300, 200, 150, RGB(0, 160, 0));
        Add("C", -400, -300, 200, RGB(0, 0, 255));
        Add("D", 600, -200, 80);
    }
    // No paint is needed between the two readings. Positive x means the picture moved right and
    // positive y that it moved down: Page Down on a view 400 high gives (0, -300), the picture
    // going up. The result is a difference, so the camera may start anywhere.
    CSize OriginMoveOf(const std::function<void()>& action) {
        const CPoint before = At(0, 0);
        action();
        const CPoint after = At(0, 0);
        return CSize(after.x - before.x, after.y - before.y);
    }
    // Whether the images agree inside their 2-pixel border within 1 per
    // channel. The camera moves by whole logical units (0.1 mm), which are
    // not whole pixels, so an edge may land one pixel over: each pixel may
    // match its neighbour.
    static bool SameInside(const QImage& a, const QImage& b) {
        auto close = [](QRgb p, QRgb q) {
            return std::abs(qRed(p) - qRed(q)) <= 1 && std::abs(qGreen(p) - qGreen(q)) <= 1 &&
                   std::abs(qBlue(p) - qBlue(q)) <= 1;
        };
        // Starting 2 pixels in keeps the neighbour search, which reaches 1 pixel further, inside
        // the image. b must be at least as large as a, since a's size alone bounds the loops.
        for (int y = 2; y < a.height() - 2; ++y)
            for (int x = 2; x < a.width() - 2; ++x) {
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = close(a.pixel(x, y), b.pixel(x + dx, y + dy));
                if (!found)
                    return false;
            }
        return true;
    }
};
} // namespace

TEST_F(CCadViewNavigateTest, AFastPanShowsWhatAFullRenderShows) {
    Scatter();
    Show(400, 300);
    log.clear();
    // ASSERT_TRUE returns from the function it stands in, so it needs this void lambda; a failure
    // leaves the lambda only, and the move is still measured.
    CSize moved = OriginMoveOf([&] { ASSERT_TRUE(view->PanByScroll(CSize(37, -12))); });
    EXPECT_EQ(moved, CSize(37, -12));
    EXPECT_TRUE(view->AreStripsPending());
    EXPECT_TRUE(view->IsPanReferenceValid());
    Paint();
    // The copy must be taken before FullRender replaces the presented image, or the reference
    // would be compared with itself.
    const QImage fast = view->PresentedFrame().copy();
    EXPECT_FALSE(view->AreStripsPending());
    // Only strips were rendered: the panned figures fully inside are not.
    EXPECT_TRUE(view->IsPanReferenceValid());
    EXPECT_TRUE(SameInside(fast, FullRender()));
    // The next full render ends the pan reference.
    EXPECT_FALSE(view->IsPanReferenceValid());

    // Repeated small pans keep matching.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(view->PanByScroll(CSize(-16, 9)));
    // The three pans add up to (-48, 27) before this one paint, so the strips have to cover the
    // whole sum and not just the last step.
    Paint();
    const QImage again = view->PresentedFrame().copy();
    EXPECT_TRUE(SameInside(again, FullRender()));

    // Without the axis marks only the two uncovered sides are rendered.
    drawing.m_showAxes = false;
    // Renders once without the axes, so that the image shifted by the next pan no longer holds
    // them.
    FullRender();
    ASSERT_TRUE(view->PanByScroll(CSize(37, -12)));
    // The picture moves 37 pixels right and 12 up, which bares one strip at the left and one along
    // the bottom.
    EXPECT_EQ(view->Strips().size(), 2u);
    Paint();
    const QImage plain = view->PresentedFrame().copy();
    EXPECT_TRUE(SameInside(plain, FullRender()));
}

TEST_F(CCadViewNavigateTest, DriftOverOnePixelFallsBackToAFullRender) {
    Scatter();
    Show(400, 300);
    ASSERT_TRUE(view->PanByScroll(CSize(20, 0)));
    Paint();
    // The camera moves behind the view's back.
    drawing.OrbitCamera(0, CVector(0, 0, 0, 1), CVector(10, 10, 0, 1));
    // The pan itself succeeds, but the shifted image no longer agrees with the camera, so the view
    // gives up the strips and the reference and asks for a full redraw.
    ASSERT_TRUE(view->PanByScroll(CSize(20, 0)));
    EXPECT_FALSE(view->AreStripsPending());
    EXPECT_FALSE(view->IsPanReferenceValid());
    EXPECT_TRUE(view->IsRedrawPending());
    // Too large a shift is left to the caller.
    EXPECT_FALSE(view->PanByScroll(CSize(400, 0)));
}

TEST_F(CCadViewNavigateTest, AnEditBetweenAPanAndItsPaintShows) {
    ProbeFigure* a = Add("A", 0, 0, 100);
    Show(400, 300);
    ASSERT_TRUE(view->PanByScroll(CSize(5, 5)));
    // (50, 50) is the middle of the 100-unit square, away from the 5-pixel strips. It turns blue
    // only if the paint renders the invalidated figure as well as the strips.
    a->colour = RGB(0, 0, 255);
    view->InvalidateFigures({a});
    Paint();
    EXPECT_EQ(Pixel(At(50, 50)), kBlue);
    // A full redraw request cancels the strips.
    ASSERT_TRUE(view->PanByScroll(CSize(5, 5)));
    view->InvalidateAll();
    EXPECT_FALSE(view->AreStripsPending());
}

TEST_F(CCadViewNavigateTest, KeysPanByTheirSteps) {
    // A page is three quarters of the height and an arrow step a tenth of the side: 400 gives 300
    // and 40, a width of 500 gives 50. Two small cases pin the lower limits: a height of 15 would
    // give 11 but moves 16, and a width of 60 would give 6 but moves 8.
    struct Case {
        int w, h;
        unsigned key;
        CSize moved;
    } cases[] = {
        {400, 400, VK_NEXT, {0, -300}},  {400, 15, VK_NEXT, {0, -16}},  {400, 400, VK_PRIOR, {0, 300}},
        {500, 400, VK_RIGHT, {-50, 0}},  {500, 400, VK_LEFT, {50, 0}},  {500, 400, VK_UP, {0, 40}},
        {500, 400, VK_DOWN, {0, -40}},   {60, 50, VK_LEFT, {8, 0}},
    };
    for (const Case& c : cases) {
        NewView();
        Show(c.w, c.h);
        EXPECT_EQ(OriginMoveOf([&] { view->OnKeyDown(c.key); }), c.moved) << c.key << " " << c.h;
    }
    // With the select tool and a selection the arrows do not pan.
    drawing.m_selection.push_back(Add("A", 0, 0, 10));
    EXPECT_EQ(OriginMoveOf([&] { view->OnKeyDown(VK_RIGHT); }), CSize(0, 0));
    drawing.m_selection.clear();

}

// Enter ends the command through the document's parser and tells the
// command lines; Esc tells them it was cancelled.
TEST_F(CCadViewNavigateTest, EnterEndsTheCommandAndEscCancelsIt) {
    // Records the notices in order as text. For events::kView, data points to an array of two
    // string pointers, written as name(first|second); an empty second string leaves nothing after
    // the bar. For other names data is not touched.
    struct Listener : CObserver {
        void Update(const std::string& name, void* data) override {
            std::string text = name;
            if (name == events::kView) {
                auto** texts = static_cast<std::string**>(data);
                text += "(" + *texts[0] + "|" + *texts[1] + ")";
            }
            told.push_back(text);
        }
        std::vector<std::string> told;
    } listener;
    CParser parser(CommandTarget{&drawing, nullptr});
    view->SetCommandParserSource([&] { return &parser; });
    view->Attach(&listener);
    const struct {
        ViewTool tool;
        unsigned key;
        const char* told; // "" nothing
        ViewTool toolAfter;
    } cases[] = {
        {ViewTool::Line, VK_RETURN, "View(end command|)", ViewTool::TypedCommand},
        {ViewTool::TypedCommand, VK_RETURN, "", ViewTool::TypedCommand},
        {ViewTool::Text, VK_RETURN, "", ViewTool::Text},
        {ViewTool::Select, VK_ESCAPE, "CancelCommand", ViewTool::Select},
        {ViewTool::TypedCommand, VK_ESCAPE, "", ViewTool::TypedCommand},
    };
    for (const auto& c : cases) {
        // Cleared before SetTool, so a notice sent by the tool change itself would also fail the
        // comparison.
        listener.told.clear();
        parser.lastTranscript.clear();
        view->SetTool(c.tool);
        view->OnKeyDown(c.key);
        EXPECT_EQ(listener.told, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{})
            << int(c.tool) << " " << c.key;
        EXPECT_EQ(view->GetTool(), c.toolAfter) << int(c.tool) << " " << c.key;
        // The parser ran the line once, only for Enter's "View".
        EXPECT_EQ(parser.lastTranscript.starts_with("end command\r\n"), std::string(c.told).starts_with("View"));
    }
    // The listener lives on this test's stack while the view belongs to the fixture, so it has to
    // be detached before the test returns.
    view->Detach(&listener);
}

TEST_F(CCadViewNavigateTest, TheWheelZoomsAboutTheCursorAndPansWithShiftOrControl) {
    Scatter();
    Show(800, 500);
    // One notch is a delta of 120 and pans a tenth of the client: 80 of 800 with Shift, 50 of 500
    // with Control. The sign of the delta gives the direction.
    EXPECT_EQ(OriginMoveOf([&] { view->OnMouseWheel(MK_SHIFT, 120, CPoint{10, 10}); }), CSize(80, 0));
    EXPECT_EQ(OriginMoveOf([&] { view->OnMouseWheel(MK_CONTROL, -120, CPoint{10, 10}); }), CSize(0, -50));
    Paint();

    // Three notches: stretched previews, then one render when the burst ends.
    const CPoint cursor{530, 170};
    // Remembers the world point below the cursor, to see after the zooms where it is drawn. The
    // CPoint cuts the logical coordinates to whole numbers, which is one reason for the pixel of
    // tolerance below.
    const CVector logical = view->ClientToLogical(cursor);
    const CVector under = CVector::FromScreenPoint(CPoint{int(logical.x), int(logical.y)});
    const double before = drawing.GetViewScale();
    log.clear();
    for (int i = 0; i < 3; ++i) {
        view->OnMouseWheel(0, 120, cursor);
        EXPECT_TRUE(view->IsWheelBurst());
        EXPECT_EQ(view->TimerPeriod(kWheelBurstTimer), 300);
        Paint();
    }
    EXPECT_TRUE(log.empty());
    // Zooming in makes the scale smaller, by 1.25 per notch: 1.25 cubed is 1.953125, so a scale of
    // 1 would become 0.512.
    EXPECT_NEAR(drawing.GetViewScale(), before / (1.25 * 1.25 * 1.25), 1e-6);
    const CPoint now = view->WorldToClient(under);
    EXPECT_LE(std::abs(now.x - cursor.x), 1);
    EXPECT_LE(std::abs(now.y - cursor.y), 1);
    // Calling the handler ends the burst without waiting out the 300 ms. The log was empty until
    // here, so the single draw of A counted below belongs to the closing render.
    view->OnTimer(kWheelBurstTimer);
    EXPECT_FALSE(view->IsWheelBurst());
    Paint();
    EXPECT_EQ(Draws("A"), 1);

    const double now1 = drawing.GetViewScale();
    // Half a notch: the factor is 1.25 to the power of delta / 120, so 60 gives the square root,
    // about 1.118, and two halves equal one notch.
    view->OnMouseWheel(0, 60, CPoint{400, 250});
    EXPECT_NEAR(drawing.GetViewScale(), now1 / std::sqrt(1.25), 1e-6);
}

TEST_F(CCadViewNavigateTest, TheAxisMarksStayOnTheOriginAtEveryZoomAndPan) {
    Show(800, 500);
    drawing.m_showAxes = true;
    // Looks for a pixel that is not pure white in the 5 by 5 square around p, ignoring alpha.
    // Points beyond the frame are skipped, so a mark outside the image counts as missing.
    const auto inkNear = [](const QImage& frame, CPoint p) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = p.x + dx, y = p.y + dy;
                if (x >= 0 && y >= 0 && x < frame.width() && y < frame.height() &&
                    (frame.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
            }
        return false;
    };
    // Three notches in about one point and three out about another: the
    // scale is back, the camera has moved.
    for (int notch = 0; notch < 6; ++notch) {
        // Zooming by k = 1.953125 about c1 and back about c2 moves the picture by (c2 - c1) * (1 -
        // 1/k): (-200, 100) times 0.488 is about (-98, 49). The Shift notch after the loop then
        // adds 80 to the right.
        view->OnMouseWheel(0, notch < 3 ? 120 : -120, notch < 3 ? CPoint{500, 200} : CPoint{300, 300});
        view->OnTimer(kWheelBurstTimer);
    }
    view->OnMouseWheel(MK_SHIFT, 120, CPoint{10, 10}); // a pan
    const QImage frame = FullRender();
    // Along the X and the Y mark, 100 units long from the origin.
    for (const CPoint p : {At(0, 0), At(50, 0), At(0, 50)})
        EXPECT_TRUE(inkNear(frame, p)) << p.x << ", " << p.y;
    const CPoint o = At(0, 0);
    EXPECT_TRUE(o.x > 10 && o.y > 10 && o.x < 790 && o.y < 490) << "the origin left the view";
}

TEST_F(CCadViewNavigateTest, ZeroHugeAndExtremeWheelDeltasChangeNothingOrStopAtTheClamp) {
    Scatter();
    Show(400, 300);
    const double start = drawing.GetViewScale();
    EXPECT_EQ(OriginMoveOf([&] { view->OnMouseWheel(0, 0, CPoint{5, 5}); }), CSize(0, 0));
    EXPECT_EQ(drawing.GetViewScale(), start);
    // 1 << 30 is nearly nine million notches, and 1.25 to that power overflows a double; 32767 and
    // -32768 are the ends of a signed 16-bit delta, about 273 notches. The scale has to stay
    // finite and above zero after each, because the next delta starts from it.
    for (int delta : {1 << 30, -(1 << 30), 32767, -32768}) {
        view->OnMouseWheel(0, delta, CPoint{200, 150});
        view->OnMouseWheel(MK_SHIFT, delta, CPoint{200, 150});
        EXPECT_TRUE(std::isfinite(drawing.GetViewScale()));
        EXPECT_GT(drawing.GetViewScale(), 0);
        Paint();
    }
    // Such factors must not reach the scale: a NaN in it would spread to each later product.
    view->ZoomAtPoint(std::nan(""), CPoint{1, 1});
    view->ZoomAtPoint(0, CPoint{1, 1});
    view->ZoomAtPoint(INFINITY, CPoint{1, 1});
    EXPECT_TRUE(std::isfinite(drawing.GetViewScale()));
}

TEST_F(CCadViewNavigateTest, ScrollBarsPanAsEndlessControls) {
    Show(300, 100);
    // The line step is a twentieth, 15 of 300; for 100 that would be 5, but 8 is expected as the
    // lower limit. A page is three quarters, 75 of 100.
    EXPECT_EQ(OriginMoveOf([&] { view->ScrollByBar(SB_VERT, SB_LINEDOWN); }), CSize(0, -8));
    EXPECT_EQ(OriginMoveOf([&] { view->ScrollByBar(SB_VERT, SB_PAGEUP); }), CSize(0, 75));
    EXPECT_EQ(OriginMoveOf([&] { view->ScrollByBar(SB_HORZ, SB_LINEUP); }), CSize(15, 0));
    QScrollBar* bar = view->horizontalScrollBar();
    const int middle = (bar->minimum() + bar->maximum()) / 2;
    EXPECT_EQ(bar->value(), middle);
    const int page = bar->pageStep();
    EXPECT_EQ(OriginMoveOf([&] {
                  view->ScrollByBar(SB_HORZ, SB_THUMBTRACK, bar->value() + page / 2);
                  view->ScrollByBar(SB_HORZ, SB_THUMBTRACK, bar->value() + page);
              }),
              CSize(-300, 0));
    bar->setValue(bar->maximum());
    // Letting go puts the thumb back in the middle, which leaves room to drag either way again
    // however far the picture has moved.
    view->ScrollByBar(SB_HORZ, SB_ENDSCROLL);
    EXPECT_EQ(bar->value(), middle);
    // Through the bar's own actions too.
    EXPECT_EQ(OriginMoveOf([&] { view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }),
              CSize(0, -75));
    EXPECT_EQ(OriginMoveOf([] {}), CSize(0, 0));
}

TEST_F(CCadViewNavigateTest, ZoomPanAndPageCommands) {
    Show(400, 320);
    // At zoom 1 a pan lands on its pixel.
    struct Case {
        int id;
        CSize moved;
    } pans[] = {{kIdViewPanLeft, {50, 0}},
                {kIdViewPanRight, {-50, 0}},
                {kIdViewPanUp, {0, 40}},
                {kIdViewPanDown, {0, -40}}};
    for (const Case& c : pans)
        EXPECT_EQ(OriginMoveOf([&] { view->OnCommand(c.id); }), c.moved) << c.id;

    const double start = drawing.GetViewScale();
    // The two commands are not inverses: zooming in halves the scale and zooming out multiplies it
    // by 1.5, so one of each leaves 0.75 of the start.
    ASSERT_TRUE(view->OnCommand(kIdViewZoomIn));
    EXPECT_DOUBLE_EQ(drawing.GetViewScale(), start * 0.5);
    ASSERT_TRUE(view->OnCommand(kIdViewZoomOut));
    EXPECT_DOUBLE_EQ(drawing.GetViewScale(), start * 0.75);
    int modified = 0;
    view->SetModifiedHook([&] { ++modified; });
    const bool shown = drawing.m_pageSetup.showPage;
    // checked starts as the opposite of the expected answer, so the call has to write it.
    bool enabled = false, checked = !shown;
    ASSERT_TRUE(view->OnUpdateCommand(kIdViewPage, &enabled, &checked));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(checked, shown);
    view->OnCommand(kIdViewPage);
    EXPECT_EQ(drawing.m_pageSetup.showPage, !shown);
    EXPECT_EQ(modified, 1);
    view->OnUpdateCommand(kIdViewPage, &enabled, &checked);
    EXPECT_EQ(checked, !shown);
    // The same through the program's command registry.
    EXPECT_EQ(Commands().Update(kIdViewPage).check, shown ? 0 : 1);
    ASSERT_TRUE(Commands().Run(kIdViewPage));
    EXPECT_EQ(drawing.m_pageSetup.showPage, shown);
    EXPECT_TRUE(Commands().Enabled(kIdViewZoomIn));
    const double before = drawing.GetViewScale();
    ASSERT_TRUE(Commands().Run(kIdViewZoomIn));
    EXPECT_DOUBLE_EQ(drawing.GetViewScale(), before * 0.5);
    EXPECT_FALSE(view->OnCommand(1));
    EXPECT_FALSE(view->OnUpdateCommand(1, &enabled, &checked));

    view->OnZoomNormal();
    EXPECT_EQ(drawing.GetViewScale(), 1.0);
}

TEST_F(CCadViewNavigateTest, FitToContentCentresTheContentAtNinetyPerCent) {
    Add("A", 900, 700, 300);
    Show(400, 300);
    view->SetViewPreset(6);
    view->OnZoomToFit();
    view->FitToContent();
    // The square runs from (900, 700) to (1200, 1000), so these corners span the whole content. On
    // a client of 400 by 300 the height limits the fit: 0.9 of 300 is 270 pixels, just 0.675 of
    // the width, and max picks the 0.9.
    const CPoint a = At(900, 700), b = At(1200, 1000);
    const double w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
    EXPECT_NEAR((a.x + b.x) / 2.0, 200, 3);
    EXPECT_NEAR((a.y + b.y) / 2.0, 150, 3);
    EXPECT_NEAR(std::max(w / 400, h / 300), 0.9, 0.03);
}

TEST_F(CCadViewNavigateTest, QtKeyAndWheelEventsReachTheHandlers) {
    Scatter();
    Show(400, 400);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // The key goes to the view itself and the wheel to its viewport, the widget on which a Qt
    // scroll area gets its mouse input.
    EXPECT_EQ(OriginMoveOf([&] { QApplication::sendEvent(view.get(), &pageDown); }), CSize(0, -300));
    const QPointF at(10, 10);
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    EXPECT_EQ(OriginMoveOf([&] { QApplication::sendEvent(view->viewport(), &wheel); }), CSize(40, 0));
    QWheelEvent still(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    const double scale = drawing.GetViewScale();
    QApplication::sendEvent(view->viewport(), &still);
    EXPECT_EQ(drawing.GetViewScale(), scale);
}

TEST_F(CCadViewNavigateTest, PansMoveThePictureByTheirPixelsAtAnyZoom) {
    Scatter();
    Show(400, 300);
    // Zoomed so that a pixel is no whole number of the camera's pan units.
    for (double factor : {1.0, 0.37, 2.9}) {
        // The view is not reset between rounds, so each zoom starts from the scale and position
        // the last one left.
        view->ZoomAtPoint(factor, CPoint{200, 150});
        Paint();
        const CPoint before = At(0, 0);
        for (int i = 0; i < 5; ++i)
            view->PanBy(CSize(30, 16));
        const CPoint after = At(0, 0);
        // Five pans of (30, 16) have to add up to (150, 80) within one pixel in all. Half a pixel
        // lost in each would make 2.5, so rounding must not pile up.
        EXPECT_NEAR(after.x - before.x, 150, 1) << factor;
        EXPECT_NEAR(after.y - before.y, 80, 1) << factor;
    }
}

TEST_F(CCadViewNavigateTest, AFigureFarFromTheStartViewIsDrawnOnceTheCameraShowsIt) {
    Show(400, 300);
    Add("far", 2950, -50, 100);
    // The camera is moved through the drawing and not through the view, so the render has to
    // choose the visible figures by the present camera. The square spans 2950 to 3050 and -50 to
    // 50, which puts its middle at (3000, 0).
    drawing.ZoomToFit(nullptr);
    log.clear();
    FullRender();
    EXPECT_GT(Draws("far"), 0);
    EXPECT_EQ(Pixel(At(3000, 0)), kRed);
}
