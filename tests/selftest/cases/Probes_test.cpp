/*
 * Checks the tools with which the cases move the mouse and read the screen. The plain functions
 * come first, with exact points and hand-painted frames. The fixture then starts the program and
 * puts an event filter on the viewport, so that each press, move and release sent through the
 * context can be compared with what the view received. Sent events and those of the platform are
 * kept apart, since moving the real cursor produces moves of its own.
 */
#include "selftest/cases/Probes.h"

#include "platform/message_pump.h"
#include "selftest/ui_case_app.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {
// Turns the points into standard pairs, which compare exactly and which the test library can print
// when a check fails.
std::vector<std::pair<double, double>> Pairs(const std::vector<CPointF>& points) {
    std::vector<std::pair<double, double>> out;
    for (const CPointF& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

using PairList = std::vector<std::pair<double, double>>;

TEST(StepPointsTest, EightStepsFromOneHundredGoBetweenPixelsToTheEnd) {
    // Each step adds 7 / 8 = 0.875 to x and -1 to y. The start is left out and the end is
    // included. Eighths are exact in binary, so the points can be compared without a tolerance.
    EXPECT_EQ(Pairs(StepPoints(CPointF{100, 100}, CPointF{107, 92}, 8)), (PairList{{100.875, 99},
                                                                                   {101.75, 98},
                                                                                   {102.625, 97},
                                                                                   {103.5, 96},
                                                                                   {104.375, 95},
                                                                                   {105.25, 94},
                                                                                   {106.125, 93},
                                                                                   {107, 92}}));
}

TEST(StepPointsTest, OneStepIsTheEndAndNoneOrLessIsNothing) {
    struct Row {
        int steps;
        PairList want;
    };
    // With a single step only the end comes back; zero and negative counts give an empty list.
    const Row rows[] = {{1, {{107.5, 92.25}}}, {0, {}}, {-3, {}}};
    for (const Row& row : rows)
        EXPECT_EQ(Pairs(StepPoints(CPointF{100, 100}, CPointF{107.5, 92.25}, row.steps)), row.want)
            << row.steps;
    // A drag that goes nowhere still yields one point per step, so the number of moves sent stays
    // as asked.
    EXPECT_EQ(Pairs(StepPoints(CPointF{5.5, 5}, CPointF{5.5, 5}, 3)),
              (PairList{{5.5, 5}, {5.5, 5}, {5.5, 5}}));
}

TEST(StepPointsTest, TheLastStepIsTheEndWhereTheSumIsNot) {
    // -731.272 + (694.867 + 731.272) x 3 / 3 is 694.8670000000001 in doubles.
    const std::vector<CPointF> points = StepPoints(CPointF{-731.272, 0.1}, CPointF{694.867, 0.7}, 3);
    ASSERT_EQ(points.size(), 3u);
    // Compared exactly on purpose: the last point has to be the given end itself, as the sum would
    // miss it in the last digits.
    EXPECT_EQ(points.back().x, 694.867);
    EXPECT_EQ(points.back().y, 0.7);
    EXPECT_DOUBLE_EQ(points[0].x, -731.272 + (694.867 + 731.272) / 3);
}

TEST(NearestPixelTest, RoundsHalfAwayFromZero) {
    // The negative half is the telling one: adding 0.5 and rounding down would give -3 instead of
    // -4.
    EXPECT_EQ(NearestPixel(CPointF{10.5, -3.5}), (CPoint{11, -4}));
    EXPECT_EQ(NearestPixel(CPointF{10.49, 2.51}), (CPoint{10, 3}));
}

TEST(PointListTextTest, RoundsToWholeUnitsOneBlankApart) {
    EXPECT_EQ(PointListText({CVector(0, 0, 0), CVector(12.6, -3.2, 0)}), "(0,0) (13,-3)");
    EXPECT_EQ(PointListText({}), "");
}

// The pixels of a new QImage are undefined, so it is painted white before a test sets its own.
QImage WhiteFrame(int w, int h) {
    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(Qt::white);
    return frame;
}

// The search reaches two pixels in each direction, corners included: from (10,10) it finds
// (12,12), while from (9,10) that pixel is three columns away. Dark means that no channel is above
// 169.
TEST(DarkNearInFrameTest, OneDarkPixelTwoAwayIsEnoughAndOffTheFrameIsNotDark) {
    QImage frame = WhiteFrame(20, 20);
    frame.setPixel(12, 12, qRgb(169, 169, 169));
    EXPECT_TRUE(DarkNearInFrame(frame, CPoint(10, 10)));
    EXPECT_FALSE(DarkNearInFrame(frame, CPoint(9, 10)));
    frame.setPixel(12, 12, qRgb(170, 0, 0));
    EXPECT_FALSE(DarkNearInFrame(frame, CPoint(10, 10))) << "one channel above 169";
    // Outside the frame there is no colour, and the invalid value must not pass as dark, or a
    // check beyond the edge would report ink.
    EXPECT_EQ(FramePixel(frame, CPoint(-1, 3)), CLR_INVALID);
    EXPECT_FALSE(IsDarkColour(CLR_INVALID));
    EXPECT_FALSE(DarkNearInFrame(frame, CPoint(-50, -50)));
    EXPECT_FALSE(DarkNearInFrame(QImage(), CPoint(0, 0)));
}

// A pixel is ink when its three channels add up to less than 600. The block covers x 5 to 14 and y
// 5 to 9, so 10 x 5 = 50 pixels.
TEST(CountInkedPixelsTest, CountsBelowSixHundredInsideTheAreaCutToTheFrame) {
    QImage frame = WhiteFrame(30, 20);
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 15; ++x)
            frame.setPixel(x, y, qRgb(200, 200, 199)); // 599
    frame.setPixel(20, 15, qRgb(200, 200, 200));        // 600: not ink
    EXPECT_EQ(CountInkedPixels(frame, CRect{0, 0, 29, 19}), 50);
    EXPECT_EQ(CountInkedPixels(frame, CRect{14, 9, 5, 5}), 50) << "corners in either order";
    // Columns 10 to 14 and rows 7 to 9 remain of the block, 5 x 3 = 15.
    EXPECT_EQ(CountInkedPixels(frame, CRect{10, 7, 100, 100}), 15) << "cut to the frame";
    // Equal top and bottom make the area empty, although with different ones both border rows are
    // counted.
    EXPECT_EQ(CountInkedPixels(frame, CRect{5, 5, 14, 5}), 0) << "a single row";
    EXPECT_EQ(CountInkedPixels(frame, CRect{40, 40, 50, 50}), 0);
}

// The mouse events the view's viewport receives.
struct MoveLog : QObject {
    std::vector<std::pair<QEvent::Type, QPointF>> events;
    // Runs parallel to events: entry i tells whether the left button was down during event i.
    std::vector<bool> held;
    QPointF lastMove; // of all moves, the platform's own too
    // Counts the moves that Qt marks as spontaneous, meaning they came from the window system.
    int platformMoves = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            lastMove = static_cast<QMouseEvent*>(e)->position();
            platformMoves += e->spontaneous() ? 1 : 0;
        }
        // The events sent (the platform's own, after the cursor moved, are not).
        if (!e->spontaneous() && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress ||
                                  e->type() == QEvent::MouseButtonRelease)) {
            // The condition above lets through mouse events only, and this cast relies on it.
            auto* m = static_cast<QMouseEvent*>(e);
            events.emplace_back(e->type(), m->position());
            held.push_back(bool(m->buttons() & Qt::LeftButton));
        }
        // False passes the event on to the view; true would swallow it and the tools would no
        // longer react.
        return false;
    }
};

class ProbesTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
        // Installed last, when the view exists, so the log starts without the events of the
        // start-up.
        View()->viewport()->installEventFilter(&log);
    }
    void TearDown() override {
        // Puts the default guards back, so that the next test doesn't inherit changed ones.
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    MoveLog log;
};

TEST_F(ProbesTest, MoveStepsSendsOneMovePerStepEndingOnTheEndPoint) {
    // No steps means no event at all, not even a jump to the end point.
    ctx.moveSteps(0, 0, 40, -30, kMkLButton, 0);
    EXPECT_TRUE(log.events.empty());
    ctx.moveSteps(0, 0, 40, -30, kMkLButton, 1);
    ASSERT_EQ(log.events.size(), 1u);
    const CPointF end = ctx.toClientF(40, -30);
    EXPECT_EQ(log.events[0].second, QPointF(end.x, end.y)) << "exactly, between pixels";
    EXPECT_TRUE(log.held[0]);
    // Emptied so that the eight moves can be counted on their own.
    log.events.clear();
    ctx.moveSteps(0, 0, 40, -30, 0, 8);
    ASSERT_EQ(log.events.size(), 8u);
    for (const auto& e : log.events)
        EXPECT_EQ(e.first, QEvent::MouseMove);
    EXPECT_EQ(log.events.back().second, QPointF(end.x, end.y));
    // The cursor can only stand on whole pixels, so it is compared with the rounded end, while the
    // event carries the exact one.
    EXPECT_EQ(QCursor::pos(),
              View()->viewport()->mapToGlobal(QPoint(NearestPixel(end).x, NearestPixel(end).y)))
        << "the cursor on the nearest pixel";
}

// The platform's own move to the cursor's pixel comes before the exact move,
// so the view is left at the exact position, between pixels.
TEST_F(ProbesTest, TheExactMoveComesAfterThePlatformsMoveOfTheCursor) {
    ctx.buttonDown(10, 10);
    ctx.moveSteps(10, 10, 40, -30, kMkLButton, 3);
    // Gives the platform's own moves time to arrive. Without the wait the check for them could
    // fail, and a late one could not be noticed.
    PumpMessages(100);
    const CPointF end = ctx.toClientF(40, -30);
    EXPECT_GT(log.platformMoves, 0) << "the cursor's moves reach the view";
    // A precondition of the next check: if the end fell on a whole pixel, both kinds of move would
    // carry the same position and their order could not be seen.
    EXPECT_NE(QPointF(NearestPixel(end).x, NearestPixel(end).y), QPointF(end.x, end.y)) << "between pixels";
    EXPECT_EQ(log.lastMove, QPointF(end.x, end.y));
    ctx.buttonUp(40, -30);
}

TEST_F(ProbesTest, ButtonDownMovesAndPressesButtonUpReleases) {
    ctx.buttonDown(10, 10);
    ctx.buttonUp(20, 10);
    // The press is preceded by a move to the same point with no button held, while the release
    // sends no move, so three events in all.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].first, QEvent::MouseMove);
    EXPECT_FALSE(log.held[0]);
    EXPECT_EQ(log.events[1].first, QEvent::MouseButtonPress);
    EXPECT_EQ(log.events[2].first, QEvent::MouseButtonRelease);
    const CPointF down = ctx.toClientF(10, 10), up = ctx.toClientF(20, 10);
    EXPECT_EQ(log.events[0].second, QPointF(down.x, down.y));
    EXPECT_EQ(log.events[1].second, QPointF(down.x, down.y));
    EXPECT_EQ(log.events[2].second, QPointF(up.x, up.y));
}

TEST_F(ProbesTest, ScreenProbesReadThePresentedFrameAndTheGrabARepaint) {
    ctx.add(new CRectangle(MakeVector(-50, -50), MakeVector(50, 50)), true);
    // (50,0) is the middle of the right edge of the rectangle, and (0,0), read next, lies inside
    // its fill.
    EXPECT_TRUE(ctx.darkNear(50, 0)) << "the outline";
    EXPECT_TRUE(ColoursNear(ctx.screenPixel(0, 0), kTestFill, 40));
    EXPECT_FALSE(ctx.darkNear(1e6, 1e6)) << "off the view";
    EXPECT_EQ(ctx.screenPixel(1e6, 1e6), CLR_INVALID);
    EXPECT_TRUE(ColoursNear(ctx.grabbedPixel(ctx.toClient(0, 0)), kTestFill, 40));
}

TEST_F(ProbesTest, ResetZoomLeavesNothingSelectedAtNormalSize) {
    // Starts with a selected figure, as an empty selection would make the first check hold by
    // itself.
    SelectNewRectangle(-50, -50, 50, 50);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    ResetZoom(ctx);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 0);
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    const CPoint before = ctx.toClient(100, 0);
    ResetZoom(ctx);
    // The pixel of (100,0) depends on the scale, so a second reset that changed the zoom would
    // move it.
    EXPECT_EQ(ctx.toClient(100, 0).x, before.x) << "normal size stays";
}

TEST_F(ProbesTest, DragExpectInkClicksTheFirstPointsAndNamesEachBlankCheck) {
    // Nothing is drawn at (300,300), so the check during the drag must fail and name that point.
    ctx.dragExpectInk({MakeVector(-100, 0), MakeVector(0, 0)}, {MakeVector(300, 300)}, "");
    EXPECT_FALSE(ctx.ok);
    EXPECT_EQ(ctx.failure, "while dragging, nothing drawn at (300,300); ");
    int presses = 0;
    for (const auto& e : log.events)
        presses += e.first == QEvent::MouseButtonPress ? 1 : 0;
    EXPECT_EQ(presses, 2) << "a click on the first point, then the press of the drag";
    // The failed check doesn't cut the drag short: the button is let go, and the next step doesn't
    // begin with it held.
    EXPECT_EQ(log.events.back().first, QEvent::MouseButtonRelease);
}
} // namespace
