/*
 * Checks that the text dialog turns its caller's CRLF line ends into bare line feeds for the edit
 * control and back again.
 */
#include "dialogs/CTextDi.h"

#include "platform/commands/control_ids.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(CTextDi, ShowsAndGivesBackLinesWithCrLf) {
    CTextDi dialog;
    EXPECT_EQ(dialog.windowTitle(), "Enter your text");
    auto* edit = dialog.findChild<QPlainTextEdit*>(QString::number(kEnterTextEdit));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(dialog.findChild<QPushButton*>(QString::number(kControlOk)), nullptr);
    ASSERT_NE(dialog.findChild<QPushButton*>(QString::number(kControlCancel)), nullptr);
    // The single byte E9 is an e with acute in code page 1252.
    dialog.SetText("Caf\xE9\r\nline two");
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("Caf\u00e9\nline two"));
    edit->setPlainText("a\nb");
    EXPECT_EQ(dialog.GetText(), "a\r\nb");
}
