/*
 * Runs the snapping and grid commands through the shared command table and checks their effect on
 * the drawing, the view's own snapping flag and the snap switch that CDraw keeps statically. The
 * handlers ask for the drawing at each use and report repaints through a callback, so a test can
 * take the drawing away or count repaints.
 */
#include "view/SnapCommands.h"

#include <gtest/gtest.h>

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

namespace {
struct SnapCommandsTest : ::testing::Test {
    CDraw draw;
    // Kept apart from draw so that a test can set it to null; the lambda reads the member at the
    // time of the call.
    CDraw* shown = &draw;
    int repaints = 0;
    SnapCommands commands{[this] { return shown; }, [this] { ++repaints; }};
    SnapCommandsTest() { commands.Register(Commands(), this); }
};
} // namespace

TEST_F(SnapCommandsTest, ModeCommandsToggleTheirModesAndTurnSnappingOn) {
    const struct {
        unsigned id;
        const char* name;
    } modes[] = {{kIdSnapMidpoint, "mid"},  {kIdSnapEndpoint, "end"},         {kIdSnapPerpendicular, "perp"},
                 {kIdSnapIntersection, "inter"}, {kIdSnapCenter, "center"}, {kIdSnapNearest, "near"},
                 {kIdSnapTangent, "tangent"}};
    for (const auto& mode : modes) {
        EXPECT_TRUE(Commands().Run(mode.id)) << mode.name;
        EXPECT_TRUE(draw.IsSnapModeOn(mode.name)) << mode.name;
    }
    EXPECT_TRUE(commands.IsSnapping());
    EXPECT_TRUE(CDraw::IsSnapEnabled());
    EXPECT_FALSE(Commands().HasHandler(kIdSnapQuadrant));
    // Snapping Off clears the modes; the snapping flags stay.
    EXPECT_TRUE(Commands().Run(kIdToolsSnappingOff));
    for (const auto& mode : modes)
        EXPECT_FALSE(draw.IsSnapModeOn(mode.name)) << mode.name;
    EXPECT_TRUE(CDraw::IsSnapEnabled());
}

TEST_F(SnapCommandsTest, TheSnappingSwitchFlipsTheViewsFlagIntoTheDrawings) {
    EXPECT_TRUE(Commands().Run(kIdToolsSnappingOn));
    EXPECT_TRUE(commands.IsSnapping());
    EXPECT_TRUE(CDraw::IsSnapEnabled());
    Commands().Run(kIdSnapEndpoint); // on again: the view's flag stays on
    Commands().Run(kIdSnapEndpoint); // off: the flags are left alone
    EXPECT_TRUE(commands.IsSnapping());
    // The same command switches both ways: the flag is on here, so this run turns it off.
    EXPECT_TRUE(Commands().Run(kIdToolsSnappingOn));
    EXPECT_FALSE(commands.IsSnapping());
    EXPECT_FALSE(CDraw::IsSnapEnabled());
}

TEST_F(SnapCommandsTest, TheGridSwitchRepaintsAndIsCheckedWhileTheGridShows) {
    EXPECT_EQ(Commands().Update(kIdMacroEdit).check, 0);
    EXPECT_TRUE(Commands().Run(kIdMacroEdit));
    EXPECT_TRUE(draw.IsGridShown());
    EXPECT_TRUE(CDraw::IsSnapEnabled());
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(Commands().Update(kIdMacroEdit).check, 1);
    // Without a drawing nothing happens and nothing is checked.
    shown = nullptr;
    // Run still returns true without a drawing, because a handler took the command; the unchanged
    // repaint count shows that it did nothing.
    EXPECT_TRUE(Commands().Run(kIdMacroEdit));
    EXPECT_TRUE(Commands().Run(kIdSnapEndpoint));
    EXPECT_TRUE(Commands().Run(kIdToolsSnappingOff));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(Commands().Update(kIdMacroEdit).check, 0);
    EXPECT_FALSE(commands.Run(kIdToolsSnap));
}
