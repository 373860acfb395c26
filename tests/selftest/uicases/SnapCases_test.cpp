/*
 * Tests snapping from three sides: the listed snap cases, the settings that the context's setSnap
 * puts into the drawing, and the toolbar buttons. The settings tests pass an array of seven flags,
 * read the drawing's snap settings back, and where a point is given also check where it lands.
 * Snapping is state that lasts from one case to the next, so the case loops confirm after every
 * run that it is off again.
 */
#include "selftest/uicases/SnapToolbarCases.h"

#include "selftest/ui_case_app.h"
#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/uicases/CaseHelpers.h"
#include "selftest/uicases/UiCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
class SnapCasesTest : public UiCaseTest {
protected:
    // Checks the overall switch, asked of the class and not of the drawing object, as well as the
    // two settings for object snap and grid snap. The key names the case in the message.
    void ExpectSnappingOff(const std::string& key) {
        const SnapSettings s = Drawing()->GetSnapSettings();
        EXPECT_FALSE(CDraw::IsSnapEnabled()) << key;
        EXPECT_EQ(s.objectSnapOn, 0) << key;
        EXPECT_EQ(s.snapOn, 0) << key;
    }
};

TEST_F(SnapCasesTest, TheSixSnapCasesMeetTheirPointsAndLeaveSnappingOff) {
    std::vector<Case> cases;
    SnapCases(cases);
    const char* keys[] = {"snapend", "snapmid", "snapnear", "snapcenter", "snapgrid", "snapoff"};
    ASSERT_EQ(cases.size(), 6u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].key, keys[i]);
        EXPECT_EQ(cases[i].menu, "Snap");
        EXPECT_EQ(RunCase(cases[i]), "") << cases[i].key;
        EXPECT_TRUE(ctx.ok) << cases[i].key;
        // Checked inside the loop, so a case that leaves a snap on is named itself instead of
        // upsetting the one after it.
        ExpectSnappingOff(cases[i].key);
    }
}

TEST_F(SnapCasesTest, EachFlagTurnsOnItsOwnSnapAsThePagesDo) {
    AddSnapFigures(ctx);
    struct Row {
        int flag;
        // A pointer to member lets the table name the setting that belongs to a flag, read below
        // as s.*row.field.
        std::int32_t SnapSettings::*field;
        double x, y, wantX, wantY; // where the point goes with this snap alone
    };
    // With the end point snap, (103,3) goes to (100,0); with the nearest snap, (30,4) drops
    // straight to (30,0). The last two rows carry zeros because their points are not tried.
    const Row rows[] = {
        {0, &SnapSettings::snapEndPoint, 103, 3, 100, 0},   {1, &SnapSettings::snapMidPoint, 52, 3, 50, 0},
        {2, &SnapSettings::snapNearest, 30, 4, 30, 0},      {3, &SnapSettings::snapCenter, 203, 197, 200, 200},
        {4, &SnapSettings::snapPerpendicular, 0, 0, 0, 0},  {5, &SnapSettings::snapParallel, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        unsigned char flags[7] = {};
        flags[row.flag] = 1;
        ctx.setSnap(flags);
        const SnapSettings s = Drawing()->GetSnapSettings();
        EXPECT_EQ(s.*row.field, 1) << row.flag;
        EXPECT_EQ(s.objectSnapOn, 1) << row.flag;
        EXPECT_EQ(s.snapOn, 0) << row.flag;
        // The settings are 0 or 1, so a sum of 1 over ten of them, together with the check of the
        // row's own field, shows that no other snap came on. Four of the ten have no row in the
        // table.
        EXPECT_EQ(s.snapEndPoint + s.snapMidPoint + s.snapNearest + s.snapCenter + s.snapPerpendicular +
                      s.snapParallel + s.snapTangent + s.snapIntersection + s.apparentIntersection +
                      s.snapExtension,
                  1)
            << row.flag;
        EXPECT_TRUE(CDraw::IsSnapEnabled()) << row.flag;
        // Only flags 0 to 3 have a point to test; perpendicular and parallel are checked through
        // their settings alone.
        if (row.flag < 4) EXPECT_TRUE(ExpectSnap(ctx, row.x, row.y, row.wantX, row.wantY)) << row.flag;
    }
    // The seventh flag is the grid. It turns on snapOn and leaves objectSnapOn at 0, the reverse
    // of the six flags above.
    const unsigned char grid[7] = {0, 0, 0, 0, 0, 0, 1};
    ctx.setSnap(grid);
    const SnapSettings s = Drawing()->GetSnapSettings();
    EXPECT_EQ(s.objectSnapOn, 0);
    EXPECT_EQ(s.snapOn, 1);
    EXPECT_EQ(s.snapSpacingX, 50.0f);
    EXPECT_EQ(s.snapSpacingY, 50.0f);
    EXPECT_EQ(s.baseX, 0.0f);
    EXPECT_EQ(s.baseY, 0.0f);
    // With a spacing of 50 from base 0, 47 / 50 = 0.94 and 53 / 50 = 1.06 both round to 1, which
    // gives (50,50).
    EXPECT_TRUE(ExpectSnap(ctx, 47, 53, 50, 50));
    EXPECT_TRUE(ExpectSnap(ctx, 103, 3, 100, 0)) << "the grid, not the line's end";
    const unsigned char off[7] = {};
    ctx.setSnap(off);
    ExpectSnappingOff("off");
    // With everything off the point must come back unmoved.
    EXPECT_TRUE(ExpectSnap(ctx, 103, 3, 103, 3));
    EXPECT_EQ(ctx.failure, "");
}

TEST_F(SnapCasesTest, TheGridPageKeepsWhatItDoesNotSet) {
    // Starts from the current settings and changes only the fields under test, to values that
    // floats hold exactly, so they can be compared without a tolerance.
    SnapSettings start = Drawing()->GetSnapSettings();
    start.gridOn = 1;
    start.gridSpacingX = 12.5f;
    start.gridSpacingY = 7.0f;
    start.snapAngle = 30.0f;
    start.polarDistance = 4.0f;
    ASSERT_TRUE(Drawing()->ApplySnapSettings(start, ctx.dc));
    const unsigned char end[7] = {1, 0, 0, 0, 0, 0, 0};
    ctx.setSnap(end);
    const SnapSettings s = Drawing()->GetSnapSettings();
    EXPECT_EQ(s.gridOn, 1);
    EXPECT_EQ(s.gridSpacingX, 12.5f);
    EXPECT_EQ(s.gridSpacingY, 7.0f);
    EXPECT_EQ(s.snapAngle, 30.0f);
    EXPECT_EQ(s.polarDistance, 4.0f);
    EXPECT_EQ(s.snapSpacingX, 50.0f);
}

TEST_F(SnapCasesTest, APageValueThatIsNoNumberIsRefusedByThePageAndChangesNothing) {
    SnapSettings start = Drawing()->GetSnapSettings();
    start.snapAngle = std::nanf(""); // stored only, so the engine takes it; the page shows no number
    ASSERT_TRUE(Drawing()->ApplySnapSettings(start, ctx.dc));
    const unsigned char end[7] = {1, 0, 0, 0, 0, 0, 0};
    // The end point flag is asked for along with the bad angle. The refusal covers the whole page,
    // so that flag must not reach the drawing either.
    ctx.setSnap(end);
    EXPECT_FALSE(ctx.ok);
    EXPECT_EQ(ctx.failure, "the Snap And Grid page refused its values; ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "Angle: Please enter a number.");
    EXPECT_EQ(Drawing()->GetSnapSettings().snapEndPoint, 0) << "nothing applied";
    EXPECT_EQ(Drawing()->GetSnapSettings().objectSnapOn, 0);
}

TEST_F(SnapCasesTest, TheSnapButtonsShowTheirStateAndQuadrantIsDisabled) {
    std::vector<Case> cases;
    SnapToolbarCases(cases);
    const char* keys[] = {"snapbutton5020", "snapbutton5019", "snapbutton5024", "snapbutton5023",
                          "snapbutton5021", "snapbutton5025", "snapbutton5022", "snapquad"};
    ASSERT_EQ(cases.size(), 8u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].key, keys[i]);
        EXPECT_EQ(RunCase(cases[i]), "") << cases[i].key;
        ExpectSnappingOff(cases[i].key);
    }
    EXPECT_EQ(cases[4].expected, "click: button down; click again: button up");
    // The quadrant case, last in the list, passes by finding its button disabled and names no
    // object.
    EXPECT_EQ(cases[7].object, "");
}

TEST_F(SnapCasesTest, AButtonThatDoesNotToggleFailsOncePerStateItShouldHaveShown) {
    // "Snap off" runs but is never shown down, and snaps nothing.
    struct Row {
        SnapButtonRow button;
        const char* want;
    };
    // The first row earns two messages, one for the button and one for the point that stayed at
    // (103,3). The second has its last field false and gets the button message only. A disabled
    // button gives its own message and nothing after it.
    const Row rows[] = {
        {{kIdToolsSnappingOff, "Snap off", 103, 3, 100, 0, true},
         "button not shown down after the click; (103,3) snapped to (103.0,3.0), want (100,0); "},
        {{kIdToolsSnappingOff, "Snap off", 0, 0, 0, 0, false}, "button not shown down after the click; "},
        {{kIdSnapQuadrant, "Quadrant button", 0, 0, 0, 0, false}, "Quadrant button is disabled; "},
    };
    for (const Row& row : rows) {
        ctx.reset();
        // Messages are appended, so the text must be empty before each row for the exact
        // comparison to hold.
        ctx.failure.clear();
        RunSnapButtonCase(ctx, row.button);
        EXPECT_EQ(ctx.failure, row.want) << row.button.snaps;
    }
}

TEST_F(SnapCasesTest, TheRunnerListsBothGroupsUnderSnapAfterArrangeAndBeforeNames) {
    const std::vector<Case> all = AllCases();
    // Six snap cases and eight toolbar cases make 14. The menu is given in lower case here and
    // still matches "Snap".
    EXPECT_EQ(SelectCases(all, "snap", "", "").size(), 14u);
    // The first indexes start past the end so that any match lowers them, while the last indexes
    // simply take the latest match. Comparing last with first then proves that whole groups follow
    // one another, not just single cases.
    std::size_t lastArrange = 0, firstSnap = all.size(), lastSnap = 0, firstNames = all.size();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].menu == "Arrange") lastArrange = i;
        if (all[i].menu == "Snap") firstSnap = std::min(firstSnap, i), lastSnap = i;
        if (all[i].menu == "Names") firstNames = std::min(firstNames, i);
    }
    EXPECT_LT(lastArrange, firstSnap);
    EXPECT_LT(lastSnap, firstNames);
    EXPECT_EQ(all[firstSnap].key, "snapend");
    EXPECT_EQ(all[lastSnap].key, "snapquad");
}
} // namespace
