#include "view/SnapCommands.h"

#include <gtest/gtest.h>

#include "drawing/CDraw.h"
#include "platform/commands/commands.h"

namespace {
struct SnapCommandsTest : ::testing::Test {
    CDraw draw;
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
    } modes[] = {{5019, "mid"},    {5020, "end"},  {5021, "perp"},   {5022, "inter"},
                 {5023, "center"}, {5024, "near"}, {5025, "tangent"}};
    for (const auto& mode : modes) {
        EXPECT_TRUE(Commands().Run(mode.id)) << mode.name;
        EXPECT_TRUE(draw.IsSnapModeOn(mode.name)) << mode.name;
    }
    EXPECT_TRUE(commands.IsSnapping());
    EXPECT_TRUE(CDraw::IsSnapEnabled());
    EXPECT_FALSE(Commands().HasHandler(5026));
    // 5028 clears the modes; the snapping flags stay.
    EXPECT_TRUE(Commands().Run(kIdSnapClearModes));
    for (const auto& mode : modes)
        EXPECT_FALSE(draw.IsSnapModeOn(mode.name)) << mode.name;
    EXPECT_TRUE(CDraw::IsSnapEnabled());
}

TEST_F(SnapCommandsTest, TheSnappingSwitchFlipsTheViewsFlagIntoTheDrawings) {
    EXPECT_TRUE(Commands().Run(kIdSnapSwitch));
    EXPECT_TRUE(commands.IsSnapping());
    EXPECT_TRUE(CDraw::IsSnapEnabled());
    Commands().Run(kIdSnapEndpoint); // on again: the view's flag stays on
    Commands().Run(kIdSnapEndpoint); // off: the flags are left alone
    EXPECT_TRUE(commands.IsSnapping());
    EXPECT_TRUE(Commands().Run(kIdSnapSwitch));
    EXPECT_FALSE(commands.IsSnapping());
    EXPECT_FALSE(CDraw::IsSnapEnabled());
}

TEST_F(SnapCommandsTest, TheGridSwitchRepaintsAndIsCheckedWhileTheGridShows) {
    EXPECT_EQ(Commands().Update(kIdGridSwitch).check, 0);
    EXPECT_TRUE(Commands().Run(kIdGridSwitch));
    EXPECT_TRUE(draw.IsGridShown());
    EXPECT_TRUE(CDraw::IsSnapEnabled());
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(Commands().Update(kIdGridSwitch).check, 1);
    // Without a drawing nothing happens and nothing is checked.
    shown = nullptr;
    EXPECT_TRUE(Commands().Run(kIdGridSwitch));
    EXPECT_TRUE(Commands().Run(kIdSnapEndpoint));
    EXPECT_TRUE(Commands().Run(kIdSnapClearModes));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(Commands().Update(kIdGridSwitch).check, 0);
    EXPECT_FALSE(commands.Run(40322));
}
