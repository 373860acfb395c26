/*
 * Opens the chamfer length dialog with 5, feeds it texts it must refuse and then one it accepts,
 * and counts the message boxes raised on the way.
 */
#include "dialogs/CChamfD.h"

#include "platform/commands/control_ids.h"
#include "platform/message_box.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(CChamfD, TakesAWholeNumberAndKeepsAWordOpenWithAMessage) {
    std::vector<std::string> boxes;
    // Answers each box with OK at once and records its text. It refers to the local vector, so it
    // has to be removed before the test returns.
    SetMessageBoxAnswerer([&](const std::string& text, int) {
        boxes.push_back(text);
        return int(kAnswerOk);
    });
    CChamfD dialog(5);
    EXPECT_EQ(dialog.objectName(), QString::number(kDialogChamfer));
    EXPECT_EQ(dialog.windowTitle(), "Chamfer/Fillet Length");
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(kChamferLength));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "5");
    // A child widget counts as visible only once its window is shown.
    dialog.show();
    // OK and Cancel show, and the window has room for its whole title.
    for (int id : {kControlOk, kControlCancel}) {
        auto* button = dialog.findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
    }
    EXPECT_GT(dialog.width(), dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 100);
    // The last text is a whole number but too large for a 32-bit int. Each refusal raises one box
    // and leaves the length at 5.
    for (const char* refused : {"abc", "2.5", "", "99999999999"}) {
        edit->setText(refused);
        dialog.done(QDialog::Accepted);
        EXPECT_TRUE(dialog.isVisible()) << refused;
    }
    EXPECT_EQ(boxes.size(), 4u);
    EXPECT_EQ(dialog.Length(), 5);
    // Enter is OK.
    edit->setText("30");
    emit edit->returnPressed();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Length(), 30);
    SetMessageBoxAnswerer(nullptr);
}
