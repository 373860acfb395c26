// In-place editing: hand-overs between texts, pending content, Esc, ending
// edits and the frame growing to the typed content.

#include "figures/text/text_fixture.h"
#include "figures/camera/CCAM.h"
#include "geometry/ViewState.h"
#include "platform/bytes.h"

namespace {

class CTextEditorTest : public TextFixture {
protected:
    std::vector<CharSize> SizesInEditor() {
        std::vector<CharSize> sizes;
        for (int i = 0; i < Doc().GetTextLength(); ++i) {
            Doc().SetSel(i, i + 1);
            CharFormat f;
            Doc().GetSelectionCharFormat(f);
            sizes.push_back({f.yHeight, f.yOffset});
        }
        return sizes;
    }
};

TEST_F(CTextEditorTest, HandOverKeepsSizesThatHalfPointsWouldRound) {
    auto a = TextWith("Alpha beta");
    a->SetCharHeight(dc.get(), 215);
    CharFormat raise;
    raise.dwMask = CFM_OFFSET;
    raise.yOffset = 37;
    a->beginEdit();
    Doc().SetSel(0, 2);
    a->ApplyCharFormat(dc.get(), raise);
    a->HideEditor();
    auto b = TextWith("Gamma");
    EXPECT_EQ(CTextCad::ActiveText(), b.get());
    ASSERT_EQ(a->GetCharSizes().size(), 10u);
    EXPECT_EQ(a->GetCharSizes()[0], (CharSize{215, 37}));
    EXPECT_EQ(a->GetCharSizes()[9], (CharSize{215, 0}));
    EXPECT_EQ(a->GetEditorText(), "Alpha beta"); // takes the editor back
    EXPECT_EQ(CTextCad::ActiveText(), a.get());
    const std::vector<CharSize> sizes = SizesInEditor();
    EXPECT_EQ(sizes, a->GetCharSizes());
    EXPECT_EQ(b->GetEditorText(), "Gamma");
}

TEST_F(CTextEditorTest, PendingContentLoadsOnTheFirstAcquire) {
    ByteWriter w;
    {
        auto source = TextWith("Kitchen");
        source->SetFaceName(dc.get(), "Arial");
        source->SetParagraphAlignment(dc.get(), PFA_CENTER);
        source->Save(w);
    }
    ByteReader r(w.Data());
    auto text = CTextCad::FromStream(r, nullptr);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->HasPendingContent());
    EXPECT_FALSE(text->HasRichContent());
    std::string face;
    int height = 0, alignment = 0;
    ASSERT_FALSE(text->QueryFormat(face, &height, nullptr, &alignment)) << "no content reached the editor yet";
    text->beginEdit(); // nothing to edit before the content is loaded
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_EQ(text->GetEditorText(), ""); // no rich content: nothing
    text->SetAlignmentByName("right");    // takes the editor: the content loads
    EXPECT_FALSE(text->HasPendingContent());
    EXPECT_TRUE(text->HasRichContent());
    ASSERT_TRUE(text->QueryFormat(face, &height, nullptr, &alignment));
    EXPECT_EQ(text->GetEditorText(), "Kitchen");
    EXPECT_EQ(face, "Arial");
    EXPECT_EQ(height, 480);
    EXPECT_EQ(alignment, PFA_RIGHT);
}

TEST_F(CTextEditorTest, EscRestoresTheEditsStart) {
    auto text = TextWith("Before");
    text->beginEdit();
    Doc().SetSel(0, -1);
    Doc().ReplaceSel("Typed over");
    text->beginEdit(); // a second start keeps the first snapshot
    ASSERT_TRUE(Editor().HandleEscape());
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_FALSE(Editor().IsVisible());
    EXPECT_EQ(text->GetEditorText(), "Before");
    EXPECT_EQ(host.Redraws() > 0, true);
    // Esc without an edit changes nothing.
    Doc().SetSel(0, -1);
    Doc().ReplaceSel("Kept");
    ASSERT_TRUE(Editor().HandleEscape());
    EXPECT_EQ(text->GetEditorText(), "Kept");
}

TEST_F(CTextEditorTest, EndingTheEditKeepsTheTypedText) {
    auto text = TextWith("One");
    text->beginEdit();
    Doc().SetSel(-1, -1);
    Doc().ReplaceSel(" two");
    host.ClickOk(); // the OK button ends it too
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_EQ(text->GetEditorText(), "One two");
    // An edit ended by another text taking the editor keeps what was typed.
    text->beginEdit();
    Doc().ReplaceSel(" three");
    auto other = TextWith("Other");
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_EQ(text->GetEditorText(), "One two three");
}

struct Growth {
    const char* name;
    const char* typed;
    bool scaleWithBox;
    bool wider;
    bool taller;
};

TEST_F(CTextEditorTest, FrameGrowsToTheTypedTextKeepingItsTopLeft) {
    const Growth cases[] = {
        {"fits", "Short", false, false, false},
        {"wide word", "Supercalifragilisticexpialidocious", false, true, false},
        {"more lines", "a\rb\rc\rd", false, false, true},
        {"scale with box", "Supercalifragilisticexpialidocious\ra\rb\rc", true, false, false},
    };
    for (const Growth& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = MakeText(0, 0, 1000, 300);
        text->Draw(dc.get());
        text->SetScaleWithBox(c.scaleWithBox);
        Doc().ReplaceSel(c.typed);
        const CAABB before = Box(*text);
        EXPECT_FALSE(text->HitTest(CVector(-9000, -9000, 0))); // a click outside ends the edit
        const CAABB after = Box(*text);
        EXPECT_NEAR(after.min.x, before.min.x, 1e-6);
        EXPECT_NEAR(after.max.y, before.max.y, 1e-6);
        EXPECT_EQ(after.max.x > before.max.x + 1, c.wider);
        EXPECT_EQ(after.min.y < before.min.y - 1, c.taller);
    }
}

TEST_F(CTextEditorTest, FrameNeverShrinksNorGrowsAfterAHandOver) {
    auto text = MakeText(0, 0, 1000, 300);
    text->Draw(dc.get());
    Doc().ReplaceSel("Supercalifragilisticexpialidocious");
    text->EndEdit();
    const CAABB grown = Box(*text);
    text->beginEdit();
    Doc().SetSel(0, -1);
    Doc().ReplaceSel("x");
    text->EndEdit();
    const CAABB after = Box(*text);
    EXPECT_DOUBLE_EQ(after.max.x, grown.max.x);
    EXPECT_DOUBLE_EQ(after.min.y, grown.min.y);

    text->beginEdit();
    Doc().ReplaceSel("\rOtherwordsthatarefartoolongforit\ra\rb\rc");
    auto other = TextWith("Other"); // takes the editor: the edit ends without growth
    EXPECT_DOUBLE_EQ(Box(*text).max.x, grown.max.x);
    EXPECT_DOUBLE_EQ(Box(*text).min.y, grown.min.y);
}

TEST_F(CTextEditorTest, ZoomDuringAnEditKeepsTheCharactersSizesOnTheScreen) {
    auto text = MakeText(0, 0, 1000, 300);
    text->Draw(dc.get());
    Doc().ReplaceSel("ab");
    CharFormat small;
    small.dwMask = CFM_SIZE;
    small.yHeight = 240;
    Doc().SetSel(1, 2);
    text->ApplyCharFormat(dc.get(), small);
    const int widthBefore = Editor().WindowRect().right - Editor().WindowRect().left;
    // The view zooms in twice.
    GetViewState().Camera[0][0] = 2;
    GetViewState().Camera[1][1] = 2;
    GetCameraZoom().current = 2;
    text->Draw(dc.get());
    EXPECT_EQ(SizesInEditor(), (std::vector<CharSize>{{960, 0}, {480, 0}})) << "mixed sizes keep their proportion";
    EXPECT_NEAR(Editor().WindowRect().right - Editor().WindowRect().left, 2 * widthBefore, 2);
    EXPECT_TRUE(text->IsEditing());
    text->Draw(dc.get()); // the same zoom again changes nothing
    EXPECT_EQ(SizesInEditor(), (std::vector<CharSize>{{960, 0}, {480, 0}}));
}

} // namespace
