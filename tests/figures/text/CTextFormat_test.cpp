// The formatting operations, in an edit and outside one.

#include "figures/text/text_fixture.h"

#include "drawing/CDraw.h"

namespace {

class CTextFormatTest : public TextFixture {
protected:
    // Reads one character's format by selecting it in the shared document, so each call moves the
    // selection. A test that cares about the caret has to read it before calling this, and one
    // that formats a selection has to set it again afterwards.
    CharFormat At(int i) {
        Doc().SetSel(i, i + 1);
        CharFormat f;
        Doc().GetSelectionCharFormat(f);
        return f;
    }
};

TEST_F(CTextFormatTest, SetTextMarksTheFirstCharacters) {
    auto text = MakeText(0, 0, 1000, 300);
    // The 7 is how many characters from the start are marked, here "Kitchen": those are bold with
    // colour 200, and the blank at index 7 is already plain.
    text->SetText(dc.get(), "Kitchen sink", 7);
    EXPECT_EQ(text->GetText(), "Kitchen sink");
    EXPECT_FALSE(text->EditingFlag());
    for (int i = 0; i < 12; ++i) {
        const CharFormat f = At(i);
        EXPECT_EQ((f.dwEffects & CFE_BOLD) != 0, i < 7) << i;
        EXPECT_EQ(f.crTextColor, i < 7 ? 200u : 0u) << i;
    }
    // With a count of 0 no character is marked, and the bold of the text before must not carry
    // over to the new one.
    text->SetText(dc.get(), "Plain", 0);
    EXPECT_EQ(At(0).dwEffects & CFE_BOLD, 0u);
}

TEST_F(CTextFormatTest, CharFormatInAnEditFollowsCaretOrSelection) {
    auto text = TextWith("Hello world");
    text->beginEdit();
    CharFormat big;
    big.dwMask = CFM_SIZE;
    big.yHeight = 600;
    // A selection: only it changes.
    Doc().SetSel(0, 5);
    text->ApplyCharFormat(dc.get(), big);
    EXPECT_EQ(At(0).yHeight, 600);
    EXPECT_EQ(At(6).yHeight, 480);
    // A caret: the whole text, and the caret stays.
    big.yHeight = 700;
    Doc().SetSel(3, 3);
    text->ApplyCharFormat(dc.get(), big);
    int start = 0, end = 0;
    // Read before the calls of At below, which would replace the caret with selections of their
    // own.
    Doc().GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(At(0).yHeight, 700);
    EXPECT_EQ(At(10).yHeight, 700);
    EXPECT_TRUE(text->IsEditing());
}

TEST_F(CTextFormatTest, CharFormatOutsideAnEditGrowsTheFrameButCharHeightDoesNot) {
    auto text = TextWith("Word", 200, 300);
    text->Refresh();
    const double right = text->CalcBoundingBox().max.x;
    // Both calls set the same height of 2000, so the different right edges come from the method
    // used and not from the size.
    text->SetCharHeight(dc.get(), 2000);
    EXPECT_DOUBLE_EQ(text->CalcBoundingBox().max.x, right);
    CharFormat huge;
    huge.dwMask = CFM_SIZE;
    huge.yHeight = 2000;
    text->ApplyCharFormat(dc.get(), huge);
    EXPECT_GT(text->CalcBoundingBox().max.x, right + 1);
    EXPECT_FALSE(text->EditingFlag());
}

TEST_F(CTextFormatTest, ColoursInAnEditGoToTheSelectionOrWhatIsTypedNext) {
    auto text = TextWith("abc");
    text->beginEdit();
    Doc().SetSel(1, 2);
    text->SetColors(nullptr, 0x00FF00, 0);
    EXPECT_EQ(At(1).crTextColor, 0x00FF00u);
    EXPECT_EQ(At(0).crTextColor, 0u);
    // An empty selection at the start: the colour is then kept for what is typed and no existing
    // character takes it. The d lands at index 3 and is the only one in the new colour.
    Doc().SetSel(0, 0);
    text->SetColors(nullptr, 0x0000FF, 0);
    Doc().ReplaceSel("d"); // typed at the caret, which went to the end
    EXPECT_EQ(Doc().GetWindowText(), "abcd");
    EXPECT_EQ(At(0).crTextColor, 0u) << "a caret colours only what is typed next";
    EXPECT_EQ(At(2).crTextColor, 0u);
    EXPECT_EQ(At(3).crTextColor, 0x0000FFu);
}

TEST_F(CTextFormatTest, QueryAndSelectionFormatOutsideAnEdit) {
    auto text = TextWith("Ab");
    CharFormat first;
    first.dwMask = CFM_BOLD | CFM_ITALIC | CFM_FACE;
    first.dwEffects = CFE_BOLD | CFE_ITALIC;
    first.SetFace("Courier New");
    text->beginEdit();
    // Only the A gets the new format, so the query below, which reports Courier New, answers for
    // the start of the text, while the caret at the end reports the b's Segoe UI.
    Doc().SetSel(0, 1);
    text->ApplyCharFormat(dc.get(), first);
    text->HideEditor();
    std::string face;
    int height = 0, effects = 0, alignment = 0;
    ASSERT_TRUE(text->QueryFormat(face, &height, &effects, &alignment));
    EXPECT_EQ(face, "Courier New");
    EXPECT_EQ(effects, CFE_BOLD | CFE_ITALIC);
    EXPECT_EQ(alignment, 1); // alignment 0 reports left
    Doc().SetSel(-1, -1);
    CharFormat end;
    text->GetSelectionCharFormat(end);
    EXPECT_EQ(end.Face(), "Segoe UI");
    int start = 0, stop = 0;
    Doc().GetSel(start, stop);
    // The selection of -1, -1 has become a caret behind the second character, and reading the
    // format has left it there.
    EXPECT_EQ(start, 2);
    EXPECT_EQ(stop, 2);
}

TEST_F(CTextFormatTest, FacesAreCutTo31Bytes) {
    auto text = TextWith("x");
    // A face name has room for 32 bytes with its terminating zero, so 31 of the 40 remain.
    text->SetFaceName(dc.get(), std::string(40, 'F'));
    std::string face;
    ASSERT_TRUE(text->QueryFormat(face, nullptr, nullptr, nullptr));
    EXPECT_EQ(face, std::string(31, 'F'));
}

struct BoxScaleCase {
    double scale;
    int height;
    // The scale is 1 once it has been folded into the heights, so that it is not applied a second
    // time.
    double scaleAfter;
};

TEST_F(CTextFormatTest, BoxScaleFoldsIntoTheCharacterHeights) {
    // A scale very near 1 is left alone: 1.0005 changes neither heights nor scale, while 1.0011 is
    // folded. Heights are rounded to whole numbers: 480 times 1.0011 is 480.528 and becomes 481.
    const BoxScaleCase cases[] = {{1.0005, 480, 1.0005}, {2.0, 960, 1.0}, {0.5, 240, 1.0}, {1.0011, 481, 1.0}};
    for (const BoxScaleCase& c : cases) {
        SCOPED_TRACE(c.scale);
        auto text = TextWith("ab");
        text->SetScaleWithBox(true);
        text->SetBoxScale(c.scale);
        text->ApplyBoxScale();
        EXPECT_EQ(At(0).yHeight, c.height);
        EXPECT_EQ(At(1).yHeight, c.height);
        EXPECT_DOUBLE_EQ(text->GetBoxScale(), c.scaleAfter);
    }
    // Without scaling with the box nothing is folded.
    auto text = TextWith("ab");
    text->SetBoxScale(2.0);
    text->ApplyBoxScale();
    EXPECT_EQ(At(0).yHeight, 480);
}

TEST_F(CTextFormatTest, ScaleWithBoxToItsOwnValueDoesNothing) {
    auto text = TextWith("ab");
    // Counted as a difference, because making the text may already have caused redraws.
    const int redraws = host.Redraws();
    text->SetScaleWithBox(false);
    EXPECT_EQ(host.Redraws(), redraws);
    text->SetScaleWithBox(true);
    EXPECT_EQ(host.Redraws(), redraws + 1);
}

TEST_F(CTextFormatTest, AlignmentByNameAndParagraphAlignment) {
    auto text = TextWith("a\rb");
    text->SetParagraphAlignment(dc.get(), PFA_CENTER);
    int alignment = 0;
    std::string face;
    ASSERT_TRUE(text->QueryFormat(face, nullptr, nullptr, &alignment));
    EXPECT_EQ(alignment, PFA_CENTER);
    // 0 to -1 selects the whole text, so the alignment given by name reaches both paragraphs.
    Doc().SetSel(0, -1);
    text->SetAlignment("justify");
    ASSERT_TRUE(text->QueryFormat(face, nullptr, nullptr, &alignment));
    EXPECT_EQ(alignment, PFA_JUSTIFY);
}

TEST_F(CTextFormatTest, AChangeOfTheFormatAloneIsUndoneByItselfInADrawing) {
    CDraw draw;
    auto* text = static_cast<CTextCad*>(draw.AddOwnedFigure(TextWith("Label")));
    // Taken after the text was added, so the equality at the end shows that the undo removed just
    // the one step recorded below.
    const std::size_t depth = draw.UndoEntryCount();
    // The state is recorded before the change and the recording closed after it; the format change
    // has to lie between the two calls to be undone.
    draw.PushMemento(text);
    CharFormat bold;
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    text->ApplyCharFormat(dc.get(), bold);
    draw.EndMementoRecording();
    draw.Undo();
    // The text stays, without bold: Undo did not pass the step over.
    ASSERT_EQ(draw.GetFigureCount(), 1);
    // The figure is fetched again from the drawing, and the earlier pointer is not used after the
    // undo.
    auto* back = dynamic_cast<CTextCad*>(draw.GetFigure(0));
    ASSERT_NE(back, nullptr);
    std::string face;
    // -1 has the bold bit set, so a query that wrote nothing would fail the check instead of
    // passing it.
    int effects = -1;
    back->QueryFormat(face, nullptr, &effects, nullptr);
    EXPECT_EQ(effects & CFE_BOLD, 0);
    EXPECT_EQ(draw.UndoEntryCount(), depth);
}

} // namespace
