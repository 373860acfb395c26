#include "figures/text/CTextCad.h"

#include "figures/lines/CRectangle.h"
#include "figures/text/text_fixture.h"
#include "platform/bytes.h"
#include "platform/text_dialog.h"

namespace {

class CTextCadTest : public TextFixture {};

TEST_F(CTextCadTest, DefaultTextIsEmptyAndSharesTheProcessFont) {
    auto a = std::make_unique<CTextCad>();
    CTextCad b;
    EXPECT_EQ(a->GetClassName(), "CTextCad");
    EXPECT_EQ(a->GetText(), "");
    EXPECT_FALSE(a->HasPendingContent());
    EXPECT_FALSE(a->HasRichContent());
    EXPECT_EQ(a->GetBoxScale(), 1.0);
    EXPECT_EQ(a->GetInvZoom(), 1.0f);
    EXPECT_EQ(a->GetRefHeightPixels(), 0.0f);
    EXPECT_TRUE(a->FontShared());
    ASSERT_NE(a->GetFont(), nullptr);
    EXPECT_EQ(a->GetFont(), b.GetFont());
    EXPECT_EQ(a->GetFont()->logFont.lfFaceName, "Times New Roman");
    a.reset();
    EXPECT_EQ(b.GetFont()->logFont.lfFaceName, "Times New Roman");
    // Nothing cold is made for a plain text.
    EXPECT_FALSE(b.HasRareMembers());
}

TEST_F(CTextCadTest, FirstDrawingOpensAnEmptyTextForTyping) {
    auto text = MakeText(0, 0, 1000, 300);
    text->Draw(dc.get());
    EXPECT_TRUE(text->HasRichContent());
    EXPECT_TRUE(text->EditingFlag());
    EXPECT_TRUE(text->IsEditing());
    EXPECT_EQ(CTextCad::ActiveText(), text.get());
    EXPECT_TRUE(Editor().HasFocus());
    // The editor lies over the frame: 1000 x 300 logical units at 96 dpi.
    const CRect r = Editor().WindowRect();
    EXPECT_NEAR(r.right - r.left, 378, 2);
    EXPECT_NEAR(r.bottom - r.top, 113, 2);
    // What is typed takes Segoe UI at 24 points.
    Doc().ReplaceSel("Hi");
    std::string face;
    int height = 0, effects = -1, alignment = 0;
    ASSERT_TRUE(text->QueryFormat(face, &height, &effects, &alignment));
    EXPECT_EQ(face, "Segoe UI");
    EXPECT_EQ(height, 480);
    EXPECT_EQ(effects, 0);
    EXPECT_EQ(alignment, 1);
    EXPECT_EQ(text->GetHeightVector().x, 480);
}

TEST_F(CTextCadTest, EveryOperationBeforeAHostDoesNothing) {
    CTextCad::SetParentWindow(nullptr);
    auto text = MakeText(0, 0, 1000, 300);
    text->SetText(nullptr, "Hello", 3);
    text->SetCharHeight(nullptr, 300);
    text->SetFaceName(nullptr, "Arial");
    text->beginEdit();
    text->EndEdit();
    text->CancelEdit();
    std::string face = "unchanged";
    int height = 7;
    EXPECT_FALSE(text->QueryFormat(face, &height, nullptr, nullptr));
    EXPECT_EQ(face, "unchanged");
    EXPECT_EQ(height, 7);
    EXPECT_EQ(text->GetEditorText(), "");
    EXPECT_FALSE(text->HasRichContent());
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_EQ(CTextCad::SharedEditor(), nullptr);
    EXPECT_EQ(CTextCad::ActiveText(), nullptr);
}

TEST_F(CTextCadTest, CloneTakesTheOwnersContentWithoutMovingItsSelection) {
    auto text = TextWith("Hello world");
    text->SetScaleWithBox(true);
    text->SetFrameSide(-1);
    text->SetBoxScale(1.0);
    text->beginEdit();
    Doc().SetSel(2, 5);
    auto copy = std::unique_ptr<CTextCad>(static_cast<CTextCad*>(text->Clone().release()));
    int start = 0, end = 0;
    Doc().GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5);
    EXPECT_TRUE(text->IsEditing()) << "cloning never takes the editor from an edit";
    EXPECT_TRUE(copy->GetScaleWithBox());
    EXPECT_EQ(copy->GetFrameSide(), -1);
    EXPECT_EQ(copy->GetCharSizes().size(), 11u);
    EXPECT_EQ(copy->GetEditorText(), "Hello world");
    EXPECT_EQ(CTextCad::ActiveText(), copy.get());
}

TEST_F(CTextCadTest, DestroyingTheOwnerFreesTheEditorAndItsFocus) {
    auto other = TextWith("Other");
    auto text = MakeText(0, 0, 1000, 300);
    text->Draw(dc.get()); // editing, the editor focused
    ASSERT_TRUE(Editor().HasFocus());
    other.reset(); // not the owner: the editor stays
    EXPECT_TRUE(Editor().IsVisible());
    EXPECT_EQ(CTextCad::ActiveText(), text.get());
    text.reset();
    EXPECT_FALSE(Editor().HasFocus());
    EXPECT_FALSE(Editor().IsVisible());
    EXPECT_EQ(CTextCad::ActiveText(), nullptr);
    EXPECT_FALSE(Editor().HandleEscape()) << "a dead owner's Esc callback is gone";
}

TEST_F(CTextCadTest, HitsSelectInsideTheBoxAndMissesEndTheEdit) {
    auto text = MakeText(0, 0, 1000, 300);
    text->Draw(dc.get());
    Doc().ReplaceSel("Typed");
    EXPECT_TRUE(text->HitTest(CVector(500, 150, 0)));
    EXPECT_EQ(text->GetSelectState(), 1);
    EXPECT_TRUE(text->IsEditing()) << "a hit keeps the edit";
    EXPECT_FALSE(text->HitTest(CVector(5000, 5000, 0)));
    EXPECT_EQ(text->GetSelectState(), 3);
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_FALSE(Editor().IsVisible());
    EXPECT_EQ(text->GetEditorText(), "Typed");
    // A miss while the text only owns the editor hides it.
    Editor().Show(true);
    EXPECT_FALSE(text->HitTestOutline(CVector(-5000, 0, 0)));
    EXPECT_FALSE(Editor().IsVisible());
}

TEST_F(CTextCadTest, BeginEditAtNeverReportsAndNeedsContent) {
    auto empty = MakeText(0, 0, 1000, 300);
    empty->BeginEditAt(CVector(500, 150, 0));
    EXPECT_FALSE(empty->EditingFlag());
    auto text = TextWith("Hello");
    text->BeginEditAt(CVector(500, 150, 0));
    EXPECT_TRUE(text->IsEditing());
}

TEST_F(CTextCadTest, FillColourIsNotSetAndStrokeColoursTheCharacters) {
    auto text = TextWith("Ab");
    const auto before = text->GetColourSet();
    text->SetFillColor(dc.get(), 0x123456);
    EXPECT_EQ(text->GetColourSet().fill, before.fill);
    text->SetStrokeColor(0x0000FF);
    CharFormat f;
    Doc().SetSel(0, 1);
    Doc().GetSelectionCharFormat(f);
    EXPECT_EQ(f.crTextColor, 0x0000FFu);
    EXPECT_EQ(text->GetColourSet().stroke, before.stroke) << "the figure's own colours stay";
}

TEST_F(CTextCadTest, ApplyFontSetsTheReferenceHeight) {
    auto plain = MakeText(0, 0, 1000, 300);
    CharFormat f;
    f.dwMask = CFM_SIZE;
    f.yHeight = 300;
    plain->ApplyFont(dc.get(), LOGFONT{}, 0, f);
    EXPECT_EQ(plain->GetHeightVector().x, 300);
    EXPECT_FLOAT_EQ(plain->GetRefHeightPixels(), 300.0f); // identity view: a unit a logical unit
    EXPECT_FALSE(plain->HasRichContent());

    auto text = TextWith("Hello");
    text->ApplyFont(dc.get(), LOGFONT{}, 0, f);
    Doc().SetSel(4, 5);
    CharFormat got;
    Doc().GetSelectionCharFormat(got);
    EXPECT_EQ(got.yHeight, 300);
}

TEST_F(CTextCadTest, IsSimpleLineNeedsACurrentLayoutOverTheFrame) {
    auto text = TextWith("Hello");
    EXPECT_FALSE(text->IsSimpleLine());
    TextLayoutCache& layout = text->MutableLayout();
    layout.valid = layout.current = true;
    layout.glyphs.resize(1);
    layout.origin = CVector(0, 0, 0);
    layout.frameWidth = 1000;
    layout.frameHeight = 300;
    EXPECT_TRUE(text->IsSimpleLine());
    layout.frameWidth = 1006; // 0.6 % off
    EXPECT_FALSE(text->IsSimpleLine());
    text->SetScaleWithBox(true);
    EXPECT_TRUE(text->IsSimpleLine());
    layout.origin = CVector(0.002, 0, 0);
    EXPECT_FALSE(text->IsSimpleLine());
}

TEST_F(CTextCadTest, BoundingBoxGrowsByTheLaidGlyphs) {
    auto text = TextWith("Hello");
    const CAABB plain = text->GetBoundingBox();
    TextLayoutCache& layout = text->MutableLayout();
    layout.valid = layout.current = true;
    layout.glyphs.resize(1);
    layout.glyphs[0].anchor = CVector(1000, 0, 0);
    layout.glyphs[0].font.lfHeight = -20;
    layout.pixelsPer100 = 0;
    EXPECT_EQ(text->GetBoundingBox().max.x, plain.max.x);
    layout.pixelsPer100 = 100;
    EXPECT_DOUBLE_EQ(text->GetBoundingBox().max.x, 1040);
    EXPECT_DOUBLE_EQ(text->GetBoundingBox().min.y, -20);
}

TEST_F(CTextCadTest, AssignmentGivesEachTextItsOwnFont) {
    ByteWriter w;
    TextWith("Font")->Save(w);
    ByteReader r(w.Data());
    auto read = CTextCad::FromStream(r, nullptr);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->FontShared());
    CTextCad copy;
    copy = *TextWith("x");
    EXPECT_TRUE(copy.FontShared());
    auto owning = std::make_unique<CTextCad>();
    *owning = *read;
    EXPECT_FALSE(owning->FontShared());
    EXPECT_EQ(owning->Pending()->text, "Font");
}

TEST_F(CTextCadTest, EditContentTakesTheDialogsText) {
    auto text = MakeText(0, 0, 1000, 300);
    std::string shown;
    SetTextDialogAnswerer([&](std::string& t) {
        shown = t;
        t = "Typed in the dialog";
        return true;
    });
    text->EditContent(dc.get());
    EXPECT_EQ(shown, "");
    EXPECT_EQ(text->GetText(), "Typed in the dialog");
    EXPECT_FALSE(text->GetOutlineOn()) << "the plain string is drawn without the outline";
    SetTextDialogAnswerer([](std::string& t) {
        t = "Cancelled";
        return false;
    });
    text->EditContent(dc.get());
    EXPECT_EQ(text->GetText(), "Typed in the dialog");
}

// Undo sees a change of the words or their format alone as a change.
TEST_F(CTextCadTest, ACopyDiffersWhenTheWordsOrTheirFormatDo) {
    auto text = MakeText(0, 0, 1000, 300);
    text->SetText(dc.get(), "abc", 0);
    const auto differs = [&](auto change) {
        std::unique_ptr<CFigure> other = text->Clone();
        change(static_cast<CTextCad&>(*other));
        return !text->IsSameAs(other.get());
    };
    EXPECT_FALSE(differs([](CTextCad&) {}));
    EXPECT_TRUE(differs([&](CTextCad& t) { t.SetText(dc.get(), "abd", 0); }));
    EXPECT_TRUE(differs([&](CTextCad& t) { t.SetCharHeight(dc.get(), 600); }));
    EXPECT_TRUE(differs([](CTextCad& t) { t.SetBoxScale(2.0); }));
}

} // namespace
