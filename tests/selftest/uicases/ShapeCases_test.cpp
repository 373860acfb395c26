/*
 * Tests the ground the shape cases stand on: when the boolean commands are enabled, what the
 * prepared figures look like, and what the context's shape check reports. A started application
 * supplies the drawing, and the tests reach it through the bound context. Failures gather as text
 * in that context, so several tests provoke one on purpose and compare the exact message.
 */
#include "selftest/uicases/Loops.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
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
class ShapeCasesAppTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
    }
    void TearDown() override {
        // The run guards outlive a single test, so they go back to their default values before the
        // base fixture takes the application down.
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
};

TEST_F(ShapeCasesAppTest, WithNothingSelectedTheBooleansAreDisabledAndNeverSent) {
    ctx.addTestRectangle();
    ctx.deselect();
    ASSERT_EQ(ctx.drawing->GetSelectedCount(), 0);
    for (int id : {kIdShapeUnion, kIdShapeDifference, kIdShapeIntersection, kIdShapeExclude})
        EXPECT_FALSE(ctx.enabled(id)) << id;
    // A disabled command returns false and leaves a message in the context, which is why the
    // failure text is expected here.
    EXPECT_FALSE(ctx.command(kIdShapeUnion, "Modify > Shape > Union"));
    EXPECT_EQ(ctx.failure, "Modify > Shape > Union is disabled; ");
    EXPECT_EQ(ctx.count(), 1);
    EXPECT_DOUBLE_EQ(FigureArea(ctx.figure(0)), 60000) << "the drawing unchanged";
}

TEST_F(ShapeCasesAppTest, TheTwoRectanglesArePickedOnTheirOuterEdges) {
    ASSERT_TRUE(ctx.selectTwoRectangles()) << ctx.failure;
    ASSERT_EQ(ctx.count(), 2);
    EXPECT_DOUBLE_EQ(FigureArea(ctx.figure(0)), 20000);
    EXPECT_DOUBLE_EQ(FigureArea(ctx.figure(1)), 40000);
    EXPECT_TRUE(ctx.figure(0)->IsFilled() && ctx.figure(1)->IsFilled());
    EXPECT_TRUE(ctx.enabled(kIdShapeUnion));
    // Nothing has been united yet, so the check must fail; it reports the figure count alone and
    // says nothing of the area.
    ctx.expectOneShape(1, 50000, "two");
    EXPECT_EQ(ctx.failure, "two: 2 figures, want 1; ");
}

TEST_F(ShapeCasesAppTest, TheSameWayRingIsTwoClosedCounterClockwiseLoops) {
    CFigure* ring = ctx.addSameWayRing();
    const OutlinePolylines loops = ring->GetOutlinePolylines();
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(ClosedLoopCount(loops), 2);
    EXPECT_DOUBLE_EQ(SignedLoopArea(loops[0]), 40000);
    EXPECT_DOUBLE_EQ(SignedLoopArea(loops[1]), 10000);
    EXPECT_TRUE(ring->IsFilled());
    EXPECT_EQ(ring->GetExportStyle().fillRule, 0u) << "even-odd by default";
    // Both loops have positive area, so they add up: 40000 + 10000 = 50000. An inner loop running
    // the other way would count as -10000 and give the 30000 that the second call asks for and
    // must not find.
    ctx.expectOneShape(2, 50000, "ring");
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    ctx.expectOneShape(2, 30000, "ring as a hole");
    EXPECT_EQ(ctx.failure, "ring as a hole: 2 loops, area 50000, want 2 loops, area 30000; ");
}

TEST_F(ShapeCasesAppTest, TheGroupHasTenModifyCasesWithoutAShape) {
    std::vector<Case> cases;
    ShapeCases(cases);
    ASSERT_EQ(cases.size(), 10u);
    for (const Case& c : cases) {
        EXPECT_EQ(c.menu, "Modify") << c.key;
        EXPECT_EQ(c.object, "") << c.key;
    }
    EXPECT_EQ(cases.front().key, "union");
    EXPECT_EQ(cases.back().key, "fillrulesaved");
}
} // namespace
