#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(MessageBox, AnswererSeesTheTextAndGivesTheAnswer) {
    std::vector<std::string> seen;
    SetMessageBoxAnswerer([&](const std::string& text, int buttons) {
        seen.push_back(text);
        return buttons == kMessageBoxYesNo ? kAnswerYes : kAnswerOk;
    });
    EXPECT_EQ(ShowMessageBox("Trim Delete Egde Problem"), kAnswerOk);
    EXPECT_EQ(ShowMessageBox("Save?", kMessageBoxYesNo), kAnswerYes);
    EXPECT_EQ(seen, (std::vector<std::string>{"Trim Delete Egde Problem", "Save?"}));
}

TEST(MessageBox, WithoutAScreenNeverBlocksAndAnswersTheDefault) {
    // A presenter that would block must not be reached on the offscreen platform.
    bool presented = false;
    SetMessageBoxPresenter([&](const std::string&, int) {
        presented = true;
        return kAnswerYes;
    });
    EXPECT_EQ(ShowMessageBox("note"), kAnswerOk);
    EXPECT_EQ(ShowMessageBox("sure?", kMessageBoxYesNo), kAnswerNo);
    EXPECT_EQ(ShowMessageBox("go on?", kMessageBoxOkCancel), kAnswerCancel);
    EXPECT_FALSE(presented);
    SetMessageBoxPresenter(nullptr);
}

TEST(MessageBox, TheCaptionIsSeenWhileTheBoxIsShown) {
    std::vector<std::string> captions;
    SetMessageBoxAnswerer([&](const std::string&, int) {
        captions.push_back(MessageBoxCaption());
        return kAnswerOk;
    });
    ShowMessageBox("Not a bitmap file\n", kMessageBoxOk, "ERROR");
    ShowMessageBox("note");
    EXPECT_EQ(captions, (std::vector<std::string>{"ERROR", ""}));
    EXPECT_TRUE(MessageBoxCaption().empty());
}
