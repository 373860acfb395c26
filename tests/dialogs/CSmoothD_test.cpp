/*
 * Puts texts into the first of three fields and ends the dialog with done() to see which ones it
 * takes. A text must first be a whole number; then the function given to the constructor judges
 * the values, and an empty answer means accepted. Message boxes go to a global answerer that
 * refers to a local vector, so it is reset at the end.
 */
#include "dialogs/CSmoothD.h"

#include "platform/commands/control_ids.h"
#include "platform/message_box.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CSmoothD, StartsAtMinusOneAndRefusesWhatTheCheckRefuses) {
    std::vector<std::string> shown;
    SetMessageBoxAnswerer([&](const std::string& text, int) {
        shown.push_back(text);
        return kAnswerOk;
    });
    CSmoothD dialog(nullptr, [](int u, int v, int w) -> std::string {
        return u < -1 || v < -1 || w < -1 ? "below" : std::string();
    });
    EXPECT_EQ(dialog.windowTitle(), "Smooth");
    QLineEdit* edits[3] = {dialog.findChild<QLineEdit*>(QString::number(kSmoothU)),
                           dialog.findChild<QLineEdit*>(QString::number(kSmoothV)),
                           dialog.findChild<QLineEdit*>(QString::number(kSmoothW))};
    const char* tips[3] = {"Increase or Decrease the number of segment", "Increase or Decrease smoothness",
                           "Increase or Decrease depth"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(edits[i], nullptr);
        EXPECT_EQ(edits[i]->text(), "-1");
        EXPECT_EQ(edits[i]->toolTip(), tips[i]);
    }
    ASSERT_NE(dialog.findChild<QPushButton*>(QString::number(kControlOk)), nullptr);

    struct Entry {
        const char* u;
        bool taken;
        std::string message;
    };
    // "-99999999999" is beyond a 32-bit int, yet it must count as a number below -1 and not as bad
    // text.
    for (const Entry& e : {Entry{"4.5", false, "Please enter a whole number."},
                           Entry{"abc", false, "Please enter a whole number."}, Entry{"-2", false, "below"},
                           Entry{"-99999999999", false, "below"}, Entry{" 12 ", true, ""}}) {
        shown.clear();
        // Clears the result first, so that an old Accepted cannot pass for a new one.
        dialog.setResult(0);
        edits[0]->setText(e.u);
        dialog.done(QDialog::Accepted);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, e.taken) << e.u;
        EXPECT_EQ(shown.empty() ? std::string() : shown.front(), e.message) << e.u;
    }
    // The last entry is the one that was taken, without its blanks.
    EXPECT_EQ(dialog.U(), 12);
    EXPECT_EQ(dialog.V(), -1);
    EXPECT_EQ(dialog.W(), -1);
    ResetMessageBox();
}

} // namespace
