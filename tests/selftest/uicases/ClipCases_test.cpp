/*
 * Tests how outline loops are measured and how the clip cases use those measures. The first group
 * feeds hand-made point lists to the area, closing and text helpers; the second starts the
 * program, draws figures and reads their outlines back. Area depends on the direction of a loop
 * and closing on its end points, and the two are judged independently, so a list may add area
 * without being a closed loop. A failed expectation is gathered in the context's failure text,
 * which the tests compare.
 */
#include "selftest/uicases/Loops.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"
#include "selftest/ui_case_app.h"
#include "selftest/uicases/UiCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The list is taken as given and not closed, so a caller that wants a closed loop has to repeat
// the first point.
OutlinePoints Points(const std::vector<std::pair<double, double>>& xy) {
    OutlinePoints out;
    for (const auto& [x, y] : xy)
        out.push_back(MakeVector(x, y));
    return out;
}

// The square (0,0)-(side,side) counter-clockwise, its first point repeated.
OutlinePoints Square(double side) {
    return Points({{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}});
}

// A closed list begins and ends on the same point, so it stays closed when reversed; its direction
// changes, and with it the sign of its area.
OutlinePoints Reversed(OutlinePoints points) {
    return OutlinePoints(points.rbegin(), points.rend());
}

TEST(LoopHelpers, ListsOfTwoPointsOrFewerEncloseNothing) {
    EXPECT_EQ(LoopsArea({}), 0);
    EXPECT_EQ(LoopsArea({Points({{0, 0}, {100, 100}})}), 0);
    EXPECT_EQ(LoopsArea({Points({{5, 5}})}), 0);
    EXPECT_EQ(LoopsArea({Points({}), Points({{0, 0}, {100, 100}})}), 0);
    EXPECT_DOUBLE_EQ(LoopsArea({Square(10), Points({{0, 0}, {1000, 1000}})}), 100) << "the short list adds nothing";
}

TEST(LoopHelpers, ALoopRunningAgainstTheOuterOneSubtracts) {
    EXPECT_DOUBLE_EQ(LoopsArea({Square(10)}), 100);
    EXPECT_DOUBLE_EQ(LoopsArea({Reversed(Square(10))}), 100) << "absolute value of the total";
    OutlinePoints hole = Reversed(Square(4));
    // The comma joins both shifts into one statement, since the loop has no braces. The hole then
    // spans 3 to 7 on both axes, inside the square of 10: 100 - 16 = 84.
    for (CVector& p : hole)
        p.x += 3, p.y += 3;
    EXPECT_DOUBLE_EQ(LoopsArea({Square(10), hole}), 84);
    // This square lies inside the larger one too, yet it adds: 100 + 16 = 116. The direction
    // decides, not the position.
    EXPECT_DOUBLE_EQ(LoopsArea({Square(10), Square(4)}), 116) << "a loop running the same way adds";
}

TEST(LoopHelpers, SignedAreaIsPositiveCounterClockwise) {
    EXPECT_DOUBLE_EQ(SignedLoopArea(Square(10)), 100);
    EXPECT_DOUBLE_EQ(SignedLoopArea(Reversed(Square(10))), -100);
    // No closing pair: the terms of the open list's own edges only, so an
    // open list away from the origin counts what its edges sweep about it.
    EXPECT_DOUBLE_EQ(SignedLoopArea(Points({{0, 0}, {10, 0}, {10, 10}})), 50);
    // Worked through x1 * y2 - x2 * y1, the two edges give 100 + 100, and half of that is 100. The
    // closing edge from (0,10) back to (10,0) brings -100, which makes the 50 of the next check.
    EXPECT_DOUBLE_EQ(SignedLoopArea(Points({{10, 0}, {10, 10}, {0, 10}})), 100);
    EXPECT_DOUBLE_EQ(SignedLoopArea(Points({{10, 0}, {10, 10}, {0, 10}, {10, 0}})), 50);
    EXPECT_EQ(SignedLoopArea({}), 0);
}

TEST(LoopHelpers, ClosedLoopsHaveMoreThanThreePointsEndingOnTheFirst) {
    struct Row {
        OutlinePoints points;
        int closed;
        const char* why;
    };
    // The three-point list does end on its first point, but it runs out and back along one edge,
    // so the length rule turns it down. The end may miss the start by 1e-7, whereas 2e-6 on either
    // axis leaves the loop open.
    const Row rows[] = {
        {Square(10), 1, "square"},
        {Points({{0, 0}, {10, 0}, {0, 0}}), 0, "three points"},
        {Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 0, "open"},
        {Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1e-7, -1e-7}}), 1, "within 1e-6"},
        {Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2e-6, 0}}), 0, "2e-6 off in x"},
        {Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 2e-6}}), 0, "2e-6 off in y"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ClosedLoopCount({row.points}), row.closed) << row.why;
    // An open list is not counted, but its area terms still are.
    const OutlinePolylines mixed = {Square(10), Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
    EXPECT_EQ(ClosedLoopCount(mixed), 1);
    // The open square still gives its full 100, since the edge it lacks runs from (0,10) to the
    // origin and its term would be zero.
    EXPECT_DOUBLE_EQ(LoopsArea(mixed), 100 + 100);
}

TEST(LoopHelpers, TheTextCountsEveryListAndRoundsTheArea) {
    EXPECT_EQ(LoopsText({}), "0 loops, area 0");
    // The two-point list is counted in the text, unlike in ClosedLoopCount, though it adds no
    // area. In the next check 100.3 squared is 10060.09, shown as a whole number.
    EXPECT_EQ(LoopsText({Square(10), Points({{0, 0}, {5, 5}})}), "2 loops, area 100");
    EXPECT_EQ(LoopsText({Square(100.3)}), "1 loops, area 10060");
    EXPECT_EQ(FigureArea(nullptr), 0);
}

class ClipCasesAppTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
    }
    void TearDown() override {
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
};

TEST_F(ClipCasesAppTest, ExpectLoopsFailsWithItsTextOnAWrongCountOrArea) {
    ctx.addTestRectangle();
    ASSERT_EQ(ctx.count(), 1);
    EXPECT_DOUBLE_EQ(FigureArea(ctx.figure(0)), 60000);
    EXPECT_TRUE(ctx.figure(0)->IsFilled());
    ctx.expectLoops(0, 1, 60000, "whole");
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    // The margin is taken from the wanted area: 1 % of 60606 plus 2 is 608.06, and the difference
    // of 606 fits. One percent of the measured 60000 would allow just 602. For 61000 the margin is
    // 612 and the difference 1000.
    ctx.expectLoops(0, 1, 60606, "within 1 % + 2 of the wanted area");
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    ctx.expectLoops(0, 1, 61000, "past the margin");
    // A second failure is appended to the first, each with its own label and separator, so the
    // order of these two calls fixes the text compared below.
    ctx.expectLoops(0, 2, 60000, "clipped");
    EXPECT_FALSE(ctx.ok);
    EXPECT_EQ(ctx.failure, "past the margin: 1 loops, area 60000, want 1 loops, area 61000; "
                           "clipped: 1 loops, area 60000, want 2 loops, area 60000; ");
}

TEST_F(ClipCasesAppTest, ClippedLoopsApplyTheClipFiguresToACopy) {
    CFigure* shape = ctx.addTestRectangle();
    CFigure* frame = ctx.addRectangle(-50, -50, 50, 50);
    EXPECT_FALSE(frame->IsFilled()) << "a clip frame is an outline only";
    // The frame measures 100 by 100 and lies within the shape, so the clipped outline has an area
    // of 10000.
    shape->AddClipFigure(frame);
    EXPECT_NEAR(LoopsArea(ctx.clippedLoops(0)), 10000, 1);
    EXPECT_EQ(ClosedLoopCount(ctx.clippedLoops(0)), 1);
    EXPECT_DOUBLE_EQ(FigureArea(shape), 60000) << "the figure itself is not changed";
    // Index 5 is past the two figures and yields an empty list, not an error.
    EXPECT_TRUE(ctx.clippedLoops(5).empty());
}

TEST_F(ClipCasesAppTest, AClosedLineJoinsTheLastPointBackToTheFirst) {
    // The points run clockwise and do not repeat the first. LoopsArea takes the absolute total, so
    // the direction does not matter, but ClosedLoopCount can read 1 only if the closing point has
    // been added.
    ctx.addClosedLine({MakeVector(-50, -50), MakeVector(-50, 50), MakeVector(50, 50), MakeVector(50, -50)}, false);
    const OutlinePolylines loops = ctx.figure(0)->GetOutlinePolylines();
    EXPECT_EQ(ClosedLoopCount(loops), 1) << LoopsText(loops);
    EXPECT_NEAR(LoopsArea(loops), 10000, 1e-6);
    EXPECT_FALSE(ctx.figure(0)->IsFilled());
}

TEST_F(ClipCasesAppTest, TheGestureSendsNothingWhenTheShapeWasPicked) {
    ctx.addTestRectangle();
    ctx.addRectangle(-50, -50, 50, 50);
    // The first pair of numbers is the pick meant for the clip figure. It lands on the shape, so
    // the gesture stops there, and the checks below find the shape with its area unchanged.
    EXPECT_FALSE(ctx.clipWith(-150, 0, 0, 0)) << "a pick on the shape's edge";
    EXPECT_NE(ctx.failure.find("the click selected the shape, not the clip figure"), std::string::npos)
        << ctx.failure;
    EXPECT_EQ(ctx.count(), 2);
    EXPECT_DOUBLE_EQ(FigureArea(ctx.figure(0)), 60000);
    EXPECT_EQ(ctx.drawing->GetSelectedCount(), 1) << "Clip Shape was not sent, so no click followed";
}

TEST_F(ClipCasesAppTest, AClipThatMissesOrTouchesACornerLeavesNothing) {
    std::vector<Case> cases;
    ClipCases(cases);
    ASSERT_EQ(cases.size(), 14u);
    for (const Case& c : cases) {
        EXPECT_EQ(c.menu, "Modify");
        EXPECT_EQ(c.object, "");
    }
    for (const char* key : {"clipoutside", "cliptouch"}) {
        ctx.reset();
        // Failure texts add up in the context, so both fields are cleared per key; otherwise
        // trouble in the first case would be reported again under the second.
        ctx.ok = true;
        ctx.failure.clear();
        for (const Case& c : cases)
            if (c.key == key) c.run(ctx);
        EXPECT_TRUE(ctx.ok) << key << ": " << ctx.failure;
        EXPECT_EQ(ctx.count(), 1) << key << ": only the frame is left";
    }
}
} // namespace
