/*
 * Checks which figures a paint really renders and when the buffer is shown as it is. Probe figures
 * write to a shared log when drawn, so a test typically clears the log after Show, changes or
 * invalidates something, paints, and then counts draws or compares pixels. Without the clear, the
 * first render would be counted too. Other tests cover text put off to a timer, the measure
 * readout, copying the buffer out, and the rectangle and pen outline helpers.
 */
#include "view/CCadView.h"

#include "drawing/display/DrawDisplay.h"
#include "geometry/perf_log.h"
#include "view/view_fixture.h"

namespace {
class CCadViewPaintTest : public ViewFixture {};

// The middle pixel of a probe square at (x, y).
CPoint Middle(CCadView& view, double x, double y, double side) {
    return view.WorldToClient(CVector(x + side / 2, y + side / 2, 0, 1));
}
} // namespace

TEST_F(CCadViewPaintTest, APaintWithoutARequestShowsTheBufferUnchanged) {
    Add("A", 0, 0, 100);
    Show(400, 300);
    ASSERT_GE(Draws("A"), 1);
    const QImage before = view->PresentedFrame().copy();
    log.clear();
    // Both calls ask Qt for a paint without telling the view that anything changed, so the buffer
    // is shown again and no figure is drawn.
    view->viewport()->update();
    view->viewport()->repaint();
    Paint();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(view->PresentedFrame(), before);
}

// One small figure re-renders only its box grown by 24 px: a figure changed
// elsewhere without an invalidation stays as it was.
TEST_F(CCadViewPaintTest, OneSmallFigureReRendersOnlyItsArea) {
    ProbeFigure* a = Add("A", 0, 0, 60);
    ProbeFigure* b = Add("B", 400, 0, 60);
    Show(400, 300);
    ASSERT_GE(Draws("B"), 1);
    ASSERT_EQ(Pixel(Middle(*view, 0, 0, 60)), kRed);
    log.clear();
    a->colour = RGB(0, 0, 255);
    // B changes colour too but is not named to the view. Staying red shows that the paint kept to
    // A's area.
    b->colour = RGB(0, 0, 255);
    view->InvalidateFigures({a});
    Paint();
    EXPECT_EQ(Draws("A"), 1);
    EXPECT_EQ(Draws("B"), 0);
    EXPECT_EQ(Pixel(Middle(*view, 0, 0, 60)), kBlue);
    EXPECT_EQ(Pixel(Middle(*view, 400, 0, 60)), kRed);
    // A figure no longer in the drawing, or no figure, repaints nothing.
    log.clear();
    // Shares the test's log, so a draw of it would show up there although the drawing does not
    // hold it.
    ProbeFigure outside("X", &log, false);
    view->InvalidateFigures({&outside});
    view->InvalidateFigures({});
    Paint();
    EXPECT_TRUE(log.empty());
}

TEST_F(CCadViewPaintTest, ManyFiguresALargeAreaAnEmptyBoxOrAWiderPaintRenderEverything) {
    struct Case {
        const char* name;
        std::function<void(CCadViewPaintTest&, ProbeFigure* small)> invalidate;
    } cases[] = {
        {"401 small figures",
         [](CCadViewPaintTest& t, ProbeFigure* small) {
             // The same small figure 401 times: the area stays tiny, so it is the length of the
             // list that leads to the full render.
             t.view->InvalidateFigures(std::vector<CFigure*>(401, small));
         }},
        {"over 60 per cent",
         [](CCadViewPaintTest& t, ProbeFigure*) { t.view->InvalidateFigures({t.Add("L", -1000, -1000, 2000)}); }},
        {"an empty box",
         [](CCadViewPaintTest& t, ProbeFigure* small) {
             // A plain CFigure has no extent from which a dirty area could be taken, so the small
             // figure beside it does not keep the render partial.
             t.view->InvalidateFigures({small, t.drawing.AddOwnedFigure(std::make_unique<CFigure>())});
         }},
        {"a dirty area smaller than the paint",
         [](CCadViewPaintTest& t, ProbeFigure*) {
             t.view->AddDirtyRect(CRect{0, 0, 10, 10});
             t.view->InvalidateAll();
         }},
    };
    for (const Case& c : cases) {
        drawing.m_figures.Clear();
        ProbeFigure* small = Add("A", 0, 0, 20);
        Add("B", 400, 0, 60);
        NewView();
        Show(400, 300);
        log.clear();
        drawing.m_dirty = true;
        c.invalidate(*this, small);
        Paint();
        // B is the bystander: no case invalidates it by name, so its one draw proves that
        // everything was rendered, and rendered once.
        EXPECT_EQ(Draws("B"), 1) << c.name;
    }
}

// A render over the time budget leaves texts for the background fill, which
// shows them from the buffer and ends with one full render.
TEST_F(CCadViewPaintTest, TextsPutOffByARenderAreFilledByTheTimerChain) {
    // The clock must be replaced before Show, whose first render is the one that has to run over
    // its budget: drawing S counts as 250 ms, and T, a plain text added after it, is put off.
    SetPerfClockForTesting(&DisplayTestClock);
    Add("S", 0, 0, 20)->drawMs = 250.0;
    ProbeFigure* text = Add("T", 100, 0, 20, RGB(0, 0, 255));
    text->plainText = true;
    Show(400, 300);
    EXPECT_EQ(Draws("T"), 0);
    EXPECT_TRUE(drawing.HasPendingTextLayout());
    EXPECT_EQ(view->TimerPeriod(kTextFillTimer), 1);

    log.clear();
    // Runs the timer's step directly. One step is enough for the single waiting text, after which
    // the timer is off and the closing render is requested.
    view->OnTimer(kTextFillTimer);
    EXPECT_FALSE(drawing.HasPendingTextLayout());
    EXPECT_FALSE(view->IsTimerArmed(kTextFillTimer));
    EXPECT_TRUE(view->IsRedrawPending());
    Paint();
    // The closing render lays out every text at once.
    EXPECT_EQ(Draws("S"), 1);
    EXPECT_GE(Draws("T"), 1);
    EXPECT_EQ(Pixel(Middle(*view, 100, 0, 20)), kBlue);
    EXPECT_FALSE(view->IsTimerArmed(kTextFillTimer));
    // The clock is set through a free function and outlives the fixture, so it is put back for the
    // tests that follow.
    SetPerfClockForTesting(nullptr);
}

TEST_F(CCadViewPaintTest, MeasureReadoutFormatsMillimetresAndDrawsNothingForNoLength) {
    // The length is rounded to a tenth and a zero decimal is dropped: 12.04 becomes 12.0 and reads
    // "12 mm", while 0.04 reads "0 mm".
    EXPECT_EQ(CCadView::MeasureText(12.04), "12 mm");
    EXPECT_EQ(CCadView::MeasureText(12.0), "12 mm");
    EXPECT_EQ(CCadView::MeasureText(7.5), "7.5 mm");
    EXPECT_EQ(CCadView::MeasureText(0.04), "0 mm");

    Show(400, 300);
    const QImage blank = view->PresentedFrame().copy();
    view->SetTool(ViewTool::DimFree);
    view->m_measureOn = true;
    view->m_measureFrom = CVector(0, 0, 0, 1);
    // A length of 1e-10 counts as none, so the image stays equal to the blank one although the
    // measure is on.
    view->m_measureTo = CVector(1e-10, 0, 0, 1);
    view->InvalidateAll();
    Paint();
    EXPECT_EQ(view->PresentedFrame(), blank);
    view->m_measureTo = CVector(120, 0, 0, 1);
    view->InvalidateAll();
    Paint();
    EXPECT_NE(view->PresentedFrame(), blank);
    // The overlay is drawn on the screen image only.
    view->m_measureOn = false;
    // A bare viewport update repaints the image that already holds the readout, so it stays
    // visible with the measure off. It goes away with the next requested redraw.
    view->viewport()->update();
    Paint();
    EXPECT_NE(view->PresentedFrame(), blank);
    view->InvalidateAll();
    Paint();
    EXPECT_EQ(view->PresentedFrame(), blank);
}

// The horizontal measure's leader, from the measured end up to the pointer,
// is dotted: one pixel on, one off.
TEST_F(CCadViewPaintTest, MeasureLeaderIsDotted) {
    Show(400, 300);
    const QImage blank = view->PresentedFrame().copy();
    view->SetTool(ViewTool::DimHorizontal);
    view->m_measureOn = true;
    view->m_measureFrom = CVector(0, 0, 0, 1);
    view->m_measureTo = CVector(60, 60, 0, 1);
    view->InvalidateAll();
    Paint();
    const QImage frame = view->PresentedFrame().copy();
    // The horizontal measure keeps the start's y and takes the pointer's x, so it ends at (60, 0),
    // and the leader runs straight up from there to (60, 60).
    const CPoint b = view->WorldToClient(CVector(60, 0, 0, 1));
    const CPoint t = view->WorldToClient(view->m_measureTo);
    // The sampling loop below ends on !=, so it relies on this distance. It leaves out 8 pixels at
    // one end and 2 at the other: the shortest leader allowed, 21 pixels, gives 11 samples.
    ASSERT_GT(std::abs(t.y - b.y), 20);
    ASSERT_TRUE(frame.rect().contains(b.x, b.y) && frame.rect().contains(t.x, t.y));
    const int step = t.y > b.y ? 1 : -1;
    std::vector<bool> on;
    for (int y = b.y + 8 * step; y != t.y - 2 * step; y += step)
        on.push_back(frame.pixel(b.x, y) != blank.pixel(b.x, y));
    ASSERT_GT(on.size(), 10u);
    for (std::size_t i = 1; i < on.size(); ++i)
        EXPECT_NE(on[i], on[i - 1]) << "pixel " << i << " of the leader";
}

TEST_F(CCadViewPaintTest, CopyBackBufferRefusesAStaleOrMostlyPendingBuffer) {
    Add("A", 0, 0, 100);
    Show(400, 300);
    CDC target;
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 400, 300);
    target.SelectObject(bitmap);
    // Starts with a value that is neither result, so the call has to write it: an empty rectangle
    // on success, the area still to be painted on refusal.
    CRect update{1, 1, 1, 1};
    ASSERT_TRUE(view->CopyBackBuffer(&target, CRect{0, 0, 400, 300}, update));
    EXPECT_EQ(update, CRect{});
    EXPECT_EQ(*bitmap.Image(), view->PresentedFrame());

    view->InvalidateAll(); // the whole client waits for a repaint
    EXPECT_FALSE(view->CopyBackBuffer(&target, CRect{0, 0, 400, 300}, update));
    EXPECT_EQ(update, (CRect{0, 0, 400, 300}));
    Paint();
    ASSERT_TRUE(view->PanByScroll(CSize(10, 0)));
    EXPECT_FALSE(view->CopyBackBuffer(&target, CRect{0, 0, 400, 300}, update));
    Paint();
    ASSERT_TRUE(view->CopyBackBuffer(&target, CRect{0, 0, 400, 300}, update));
    view->OnMouseWheel(0, 120, CPoint{200, 150});
    ASSERT_TRUE(view->IsWheelBurst());
    Paint();
    // Refused even after a paint, because during a wheel burst the image is a stretched preview.
    EXPECT_FALSE(view->CopyBackBuffer(&target, CRect{0, 0, 400, 300}, update));
}

TEST_F(CCadViewPaintTest, UnionPointRectGrowsByWholePixels) {
    CRect r;
    // An empty rectangle takes on the point's own pixel instead of stretching from (0, 0). Right
    // and bottom are exclusive, so (5, 7) gives {5, 7, 6, 8}, and adding (2, 9) moves just left
    // and bottom.
    UnionPointRect(r, CPoint{5, 7});
    EXPECT_EQ(r, (CRect{5, 7, 6, 8}));
    UnionPointRect(r, CPoint{2, 9});
    EXPECT_EQ(r, (CRect{2, 7, 6, 10}));
}

TEST_F(CCadViewPaintTest, AZeroSizeClientHasNoBufferAndPaintsNothing) {
    Add("A", 0, 0, 100);
    view->resize(0, 0);
    view->show();
    Paint();
    // Without a buffer there is nothing to shift, so the pan is refused; the calls after it have
    // to return without drawing.
    EXPECT_FALSE(view->PanByScroll(CSize(5, 5)));
    view->FitToContent();
    view->InvalidateAll();
    Paint();
    EXPECT_EQ(Draws("A"), 0);
}

TEST_F(CCadViewPaintTest, ThePenOutlineFollowsThePenOrItsNib) {
    const std::vector<CVector> stroke = {CVector(0, 0, 0, 1), CVector(40, 10, 0, 1), CVector(80, 0, 0, 1)};
    const OutlineSet broad = view->BuildPenOutline(stroke, false);
    ASSERT_FALSE(broad.empty());
    // No nib is set yet, and asking for one still gives an outline. The square set next, 6 units
    // wide, has to change the result.
    EXPECT_FALSE(view->BuildPenOutline(stroke, true).empty());
    view->m_penNib = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    const OutlineSet nib = view->BuildPenOutline(stroke, true);
    ASSERT_FALSE(nib.empty());
    // The square tip sweeps its own outline, not the broad nib's.
    auto points = [](const OutlineSet& set) {
        std::vector<std::pair<double, double>> all;
        for (const auto& ring : set)
            for (const PointD& p : ring)
                all.emplace_back(p.x, p.y);
        return all;
    };
    EXPECT_NE(points(nib), points(broad));
    EXPECT_TRUE(view->BuildPenOutline({}, true).empty());
}
