#include "platform/dialog_answer.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogAnswer, GivesUpAfter101FruitlessTicks) {
    int looks = 0;
    SetDialogAnswerFinder([&](int, const std::vector<DialogAnswerField>&, int) {
        ++looks;
        return false;
    });
    McpAnswerDialog({}, 7);
    for (int i = 0; i < 100; ++i)
        McpAnswerDialogTick();
    EXPECT_TRUE(McpAnswerDialogArmed());
    McpAnswerDialogTick();
    EXPECT_FALSE(McpAnswerDialogArmed());
    EXPECT_EQ(looks, 101);
    EXPECT_EQ(McpPendingDialogAnswer().ticks, 101);
    EXPECT_FALSE(McpPendingDialogAnswer().answered);
}

TEST(DialogAnswer, LooksForTheFirstFieldOrTheButtonAndDisarmsWhenAnswered) {
    std::vector<int> targets;
    bool shown = false;
    SetDialogAnswerFinder([&](int target, const std::vector<DialogAnswerField>& fields, int button) {
        targets.push_back(target);
        EXPECT_EQ(button, 1);
        EXPECT_EQ(fields.size(), 2u);
        return shown;
    });
    McpAnswerDialog({{1030, "2.5"}, {1031, "x"}}, 1);
    McpAnswerDialogTick();
    shown = true;
    McpAnswerDialogTick();
    EXPECT_EQ(targets, (std::vector<int>{1030, 1030}));
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_FALSE(McpAnswerDialogArmed());

    // Arming again starts afresh; no fields: the button is the target.
    SetDialogAnswerFinder([&](int target, const std::vector<DialogAnswerField>&, int) {
        targets.push_back(target);
        return false;
    });
    McpAnswerDialog({}, 6);
    EXPECT_FALSE(McpPendingDialogAnswer().answered);
    McpAnswerDialogTick();
    EXPECT_EQ(targets.back(), 6);
}

} // namespace
