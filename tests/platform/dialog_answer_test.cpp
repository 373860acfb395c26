/*
 * Exercises an answer that is armed in advance and given to a dialog once one shows up. Arming
 * stores fields, a button and optionally a control to read back; each tick then asks the finder
 * callback to look for the dialog, until it reports success or the ticks run out. A message box
 * can take the armed button directly, without a tick. The pending answer is shared by the whole
 * process, so each case arms afresh and reads the outcome from that state.
 */
#include "platform/dialog_answer.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogAnswer, GivesUpAfter101FruitlessTicks) {
    int looks = 0;
    SetDialogAnswerFinder([&](int, const std::vector<DialogAnswerField>&, int) {
        ++looks;
        return false;
    });
    McpAnswerDialog({}, 7);
    // After 100 failed looks the answer is still armed; the 101st is the last one and disarms it.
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
    // Field 1030 comes first in the list, so both ticks look for it and neither for 1031 or button
    // 1.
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

TEST(DialogAnswer, ReadsBackBeforeTypingAtMost126Characters) {
    std::vector<std::string> steps;
    // Longer than the limit on purpose: of these 200 characters 126 are kept.
    std::string shownText(200, 'w');
    SetDialogAnswerReader([&](int target, int control) {
        steps.push_back("read " + std::to_string(target) + " " + std::to_string(control));
        return shownText;
    });
    SetDialogAnswerFinder([&](int, const std::vector<DialogAnswerField>&, int) {
        steps.push_back("type");
        shownText = "typed";
        return true;
    });
    ArmDialogAnswer({{1000, "12"}}, 1, 1102);
    McpAnswerDialogTick();
    // The order matters because typing changes the text: a read after it would have given "typed".
    EXPECT_EQ(steps, (std::vector<std::string>{"read 1000 1102", "type"}));
    EXPECT_EQ(McpPendingDialogAnswer().readBackText, std::string(126, 'w'));
    EXPECT_TRUE(McpPendingDialogAnswer().answered);

    // A dialog without the read-back control: empty, the fields still typed.
    shownText.clear();
    ArmDialogAnswer({{1000, "12"}}, 1, 1102);
    // Checked before the tick as well: arming alone has dropped the 126 characters of the previous
    // answer.
    EXPECT_EQ(McpPendingDialogAnswer().readBackText, "");
    McpAnswerDialogTick();
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(McpPendingDialogAnswer().readBackText, "");
    ResetDialogAnswer();
}

TEST(DialogAnswer, AnArmedButtonAnswersAMessageBoxThatHasIt) {
    struct Row {
        int armedButton;
        bool withField;
        int boxButtons;
        bool taken;
    };
    // A box takes the answer only if it has the armed button and no fields are armed. Button 6
    // fits a Yes/No box but not OK/Cancel, and button 1 with a field is refused even by an OK box,
    // since a message box has nowhere to type it.
    const Row rows[] = {{6, false, kMessageBoxYesNo, true},     {7, false, kMessageBoxYesNoCancel, true},
                        {6, false, kMessageBoxOkCancel, false}, {1, false, kMessageBoxOk, true},
                        {1, true, kMessageBoxOk, false},        {2, false, kMessageBoxYesNo, false}};
    for (const Row& row : rows) {
        SetDialogAnswerFinder([](int, const std::vector<DialogAnswerField>&, int) { return false; });
        ArmDialogAnswer(row.withField ? std::vector<DialogAnswerField>{{1049, "x"}}
                                      : std::vector<DialogAnswerField>{},
                        row.armedButton, 0);
        int answer = 0;
        EXPECT_EQ(AnswerMessageBoxWithArmed(row.boxButtons, answer), row.taken) << row.armedButton;
        EXPECT_EQ(McpPendingDialogAnswer().answered, row.taken);
        // A refused answer stays armed, so a later dialog can still take it.
        EXPECT_EQ(McpAnswerDialogArmed(), !row.taken);
        if (row.taken) EXPECT_EQ(answer, row.armedButton);
        int again = 0;
        EXPECT_FALSE(
            AnswerMessageBoxWithArmed(row.boxButtons, again)); // the same box again: taken once at most
    }
    ResetDialogAnswer();
}

} // namespace
