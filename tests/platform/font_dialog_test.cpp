/*
 * Walks a table of answers to the font dialog, given by a callback in place of a user. The face
 * goes in as the starting choice and is replaced only when the callback returns true with a name
 * that is not empty.
 */
#include "platform/font_dialog.h"

#include <gtest/gtest.h>

#include <string>

TEST(FontDialog, AnswersChooseAFaceOrLeaveItAsItWas) {
    struct Case {
        bool answerer; // else only a presenter, which the offscreen platform never shows
        bool ok;
        const char* answer;
        bool chosen;
        const char* face; // afterwards
    };
    const Case cases[] = {
        {true, true, "Georgia", true, "Georgia"},
        {true, false, "Georgia", false, "Arial"}, // Cancel
        {true, true, "", false, "Arial"},         // OK without a face chooses nothing
        {false, true, "Georgia", false, "Arial"},
    };
    for (const Case& c : cases) {
        std::string seen;
        const auto handler = [&](std::string& face) {
            seen = face;
            // Written even when the row answers Cancel, so that row proves the caller's face is
            // kept although the callback changed its copy.
            face = c.answer;
            return c.ok;
        };
        if (c.answerer)
            SetFontDialogAnswerer(handler);
        else
            SetFontDialogPresenter(handler);
        std::string face = "Arial";
        EXPECT_EQ(ShowFontFaceDialog(face), c.chosen) << c.answer;
        EXPECT_EQ(face, c.face) << c.answer;
        EXPECT_EQ(seen, c.answerer ? "Arial" : "") << "the dialog starts from the face";
        ResetFontDialog();
        SetFontDialogPresenter(nullptr);
    }
}
