#include "selftest/cases/Probes.h"

#include "selftest/ui_case_app.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"

#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {
std::vector<std::pair<int, int>> Pairs(const std::vector<CPoint>& points) {
    std::vector<std::pair<int, int>> out;
    for (const CPoint& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

TEST(StepPointsTest, EightStepsFromOneHundredLandOnEveryPixelToTheEnd) {
    EXPECT_EQ(Pairs(StepPoints(CPoint(100, 100), CPoint(107, 92), 8)),
              (std::vector<std::pair<int, int>>{
                  {100, 99}, {101, 98}, {102, 97}, {103, 96}, {104, 95}, {105, 94}, {106, 93}, {107, 92}}));
}

TEST(StepPointsTest, OneStepIsTheEndAndNoneOrLessIsNothing) {
    struct Row {
        int steps;
        std::vector<std::pair<int, int>> want;
    };
    const Row rows[] = {{1, {{107, 92}}}, {0, {}}, {-3, {}}};
    for (const Row& row : rows)
        EXPECT_EQ(Pairs(StepPoints(CPoint(100, 100), CPoint(107, 92), row.steps)), row.want) << row.steps;
    EXPECT_EQ(Pairs(StepPoints(CPoint(5, 5), CPoint(5, 5), 3)),
              (std::vector<std::pair<int, int>>{{5, 5}, {5, 5}, {5, 5}}));
    // Past 16 bits the points are whole.
    EXPECT_EQ(Pairs(StepPoints(CPoint(0, 0), CPoint(70000, -70000), 1)),
              (std::vector<std::pair<int, int>>{{70000, -70000}}));
}

TEST(PointListTextTest, RoundsToWholeUnitsOneBlankApart) {
    EXPECT_EQ(PointListText({CVector(0, 0, 0), CVector(12.6, -3.2, 0)}), "(0,0) (13,-3)");
    EXPECT_EQ(PointListText({}), "");
}

QImage WhiteFrame(int w, int h) {
    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(Qt::white);
    return frame;
}

TEST(DarkNearInFrameTest, OneDarkPixelTwoAwayIsEnoughAndOffTheFrameIsNotDark) {
    QImage frame = WhiteFrame(20, 20);
    frame.setPixel(12, 12, qRgb(169, 169, 169));
    EXPECT_TRUE(DarkNearInFrame(frame, CPoint(10, 10)));
    EXPECT_FALSE(DarkNearInFrame(frame, CPoint(9, 10)));
    frame.setPixel(12, 12, qRgb(170, 0, 0));
    EXPECT_FALSE(DarkNearInFrame(frame, CPoint(10, 10))) << "one channel above 169";
    EXPECT_EQ(FramePixel(frame, CPoint(-1, 3)), CLR_INVALID);
    EXPECT_FALSE(IsDarkColour(CLR_INVALID));
    EXPECT_FALSE(DarkNearInFrame(frame, CPoint(-50, -50)));
    EXPECT_FALSE(DarkNearInFrame(QImage(), CPoint(0, 0)));
}

TEST(CountInkedPixelsTest, CountsBelowSixHundredInsideTheAreaCutToTheFrame) {
    QImage frame = WhiteFrame(30, 20);
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 15; ++x)
            frame.setPixel(x, y, qRgb(200, 200, 199)); // 599
    frame.setPixel(20, 15, qRgb(200, 200, 200));        // 600: not ink
    EXPECT_EQ(CountInkedPixels(frame, CRect{0, 0, 29, 19}), 50);
    EXPECT_EQ(CountInkedPixels(frame, CRect{14, 9, 5, 5}), 50) << "corners in either order";
    EXPECT_EQ(CountInkedPixels(frame, CRect{10, 7, 100, 100}), 15) << "cut to the frame";
    EXPECT_EQ(CountInkedPixels(frame, CRect{5, 5, 14, 5}), 0) << "a single row";
    EXPECT_EQ(CountInkedPixels(frame, CRect{40, 40, 50, 50}), 0);
}

// The mouse events the view's viewport receives.
struct MoveLog : QObject {
    std::vector<std::pair<QEvent::Type, QPoint>> events;
    std::vector<bool> held;
    bool eventFilter(QObject*, QEvent* e) override {
        // The events sent (the platform's own, after the cursor moved, are not).
        if (!e->spontaneous() && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress ||
                                  e->type() == QEvent::MouseButtonRelease)) {
            auto* m = static_cast<QMouseEvent*>(e);
            events.emplace_back(e->type(), m->position().toPoint());
            held.push_back(bool(m->buttons() & Qt::LeftButton));
        }
        return false;
    }
};

class ProbesTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
        View()->viewport()->installEventFilter(&log);
    }
    void TearDown() override {
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    MoveLog log;
};

TEST_F(ProbesTest, MoveStepsSendsOneMovePerStepEndingOnTheEndPoint) {
    ctx.moveSteps(0, 0, 40, -30, kMkLButton, 0);
    EXPECT_TRUE(log.events.empty());
    ctx.moveSteps(0, 0, 40, -30, kMkLButton, 1);
    ASSERT_EQ(log.events.size(), 1u);
    const CPoint end = ctx.toClient(40, -30);
    EXPECT_EQ(log.events[0].second, QPoint(end.x, end.y));
    EXPECT_TRUE(log.held[0]);
    log.events.clear();
    ctx.moveSteps(0, 0, 40, -30, 0, 8);
    ASSERT_EQ(log.events.size(), 8u);
    for (const auto& e : log.events)
        EXPECT_EQ(e.first, QEvent::MouseMove);
    EXPECT_EQ(log.events.back().second, QPoint(end.x, end.y));
}

TEST_F(ProbesTest, ButtonDownMovesAndPressesButtonUpReleases) {
    ctx.buttonDown(10, 10);
    ctx.buttonUp(20, 10);
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].first, QEvent::MouseMove);
    EXPECT_FALSE(log.held[0]);
    EXPECT_EQ(log.events[1].first, QEvent::MouseButtonPress);
    EXPECT_EQ(log.events[2].first, QEvent::MouseButtonRelease);
    const CPoint up = ctx.toClient(20, 10);
    EXPECT_EQ(log.events[2].second, QPoint(up.x, up.y));
}

TEST_F(ProbesTest, ScreenProbesReadThePresentedFrameAndTheGrabARepaint) {
    ctx.add(new CRectangle(MakeVector(-50, -50), MakeVector(50, 50)), true);
    EXPECT_TRUE(ctx.darkNear(50, 0)) << "the outline";
    EXPECT_TRUE(ColoursNear(ctx.screenPixel(0, 0), kTestFill, 40));
    EXPECT_FALSE(ctx.darkNear(1e6, 1e6)) << "off the view";
    EXPECT_EQ(ctx.screenPixel(1e6, 1e6), CLR_INVALID);
    EXPECT_TRUE(ColoursNear(ctx.grabbedPixel(ctx.toClient(0, 0)), kTestFill, 40));
}

TEST_F(ProbesTest, ResetZoomLeavesNothingSelectedAtNormalSize) {
    SelectNewRectangle(-50, -50, 50, 50);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    ResetZoom(ctx);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 0);
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    const CPoint before = ctx.toClient(100, 0);
    ResetZoom(ctx);
    EXPECT_EQ(ctx.toClient(100, 0).x, before.x) << "normal size stays";
}

TEST_F(ProbesTest, DragExpectInkClicksTheFirstPointsAndNamesEachBlankCheck) {
    ctx.dragExpectInk({MakeVector(-100, 0), MakeVector(0, 0)}, {MakeVector(300, 300)}, "");
    EXPECT_FALSE(ctx.ok);
    EXPECT_EQ(ctx.failure, "while dragging, nothing drawn at (300,300); ");
    int presses = 0;
    for (const auto& e : log.events)
        presses += e.first == QEvent::MouseButtonPress ? 1 : 0;
    EXPECT_EQ(presses, 2) << "a click on the first point, then the press of the drag";
    EXPECT_EQ(log.events.back().first, QEvent::MouseButtonRelease);
}
} // namespace
