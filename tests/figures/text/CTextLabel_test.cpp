// Labels: the frame measured around the string at the point, the editor set
// up once, and the label's string edited through the text dialog.

#include "figures/text/CTextCad.h"

#include "figures/text/TextCaches.h"
#include "figures/text/text_fixture.h"
#include "platform/text_dialog.h"

namespace {

class CTextLabelTest : public TextFixture {
protected:
    // What DrawLabel measures for the string in 10-point Tahoma at the point.
    CRect Expected(const std::string& s, const CVector& at) {
        CharFormat f;
        // 200 twips are 10 points, a twip being a twentieth of a point.
        f.yHeight = 200;
        f.SetFace("Tahoma");
        CFont font;
        font.CreateFontIndirect(LogFontFromCharFormat(f));
        const CFont old = dc->SelectObject(font);
        CRect m{0, 0, 0, 0};
        // With DT_CALCRECT the call only fills the rectangle with the string's extent and draws
        // nothing.
        dc->DrawText(s, &m, DT_CALCRECT);
        dc->SelectObject(old);
        dc->DPtoLP(&m);
        const CPoint p = at.ToScreenPoint();
        // The margin is 50 at each side and 10 above and below, added around the point in logical
        // coordinates.
        return {m.left + p.x - 50, m.top + p.y - 10, m.right + p.x + 50, m.bottom + p.y + 10};
    }
    static CAABB FrameBox(CTextCad& t) { return Box(t); }
};

TEST_F(CTextLabelTest, FrameIsTheMeasuredStringWithItsMargin) {
    CTextCad label;
    const CVector at(100, 200, 0);
    label.DrawLabel(dc.get(), at, "12.50");
    const CRect m = Expected("12.50", at);
    const CAABB box = FrameBox(label);
    const CVector a = CVector::FromScreenPoint(CPoint(m.left, m.top));
    const CVector b = CVector::FromScreenPoint(CPoint(m.right, m.bottom));
    // The corners are sorted with min and max, since top and bottom may change places between
    // screen and drawing coordinates.
    EXPECT_NEAR(box.min.x, std::min(a.x, b.x), 1e-3);
    EXPECT_NEAR(box.max.x, std::max(a.x, b.x), 1e-3);
    EXPECT_NEAR(box.min.y, std::min(a.y, b.y), 1e-3);
    EXPECT_NEAR(box.max.y, std::max(a.y, b.y), 1e-3);
    EXPECT_EQ(label.GetText(), "12.50");
    EXPECT_EQ(Doc().GetWindowText(), "12.50");
    EXPECT_FALSE(label.IsEditing());
    EXPECT_FALSE(label.EditingFlag());
    EXPECT_EQ(label.GetHeightVector().x, 200);

    // Two lines: a frame about two lines high.
    CTextCad two;
    two.DrawLabel(dc.get(), at, "A\nB");
    // The 20 is the margin of 10 above and below. It does not grow with the number of lines, so it
    // is taken off before the heights are compared.
    const double oneLine = box.max.y - box.min.y - 20;
    const CAABB twoBox = FrameBox(two);
    EXPECT_NEAR(twoBox.max.y - twoBox.min.y - 20, 2 * oneLine, 0.2 * oneLine);
}

TEST_F(CTextLabelTest, SecondLabelKeepsTheEditorSetUpAndAnEditTakesTheEditor) {
    auto other = TextWith("Editing");
    other->beginEdit();
    ASSERT_TRUE(other->IsEditing());
    CTextCad label;
    label.DrawLabel(dc.get(), CVector(0, 0, 0), "1");
    EXPECT_FALSE(other->IsEditing()) << "the label took the editor";
    // The editor's rectangle serves as the sign of a set-up: the second label is at another point
    // with a longer string, and still only the editor's text may change.
    const CRect editorAfterFirst = Editor().WindowRect();
    label.DrawLabel(dc.get(), CVector(300, 300, 0), "22.75");
    EXPECT_EQ(Editor().WindowRect(), editorAfterFirst) << "no second set-up";
    EXPECT_EQ(Doc().GetWindowText(), "22.75");
    EXPECT_FALSE(Editor().IsVisible());
    // The point's x of 300 less the margin of 50 leaves the frame near 250, clear of where the
    // first label stood.
    EXPECT_GT(Box(label).min.x, 200);

    // A label draws its string once laid out.
    label.Draw(dc.get());
    EXPECT_EQ(label.LaidOutCharCount(), 5);
}

TEST_F(CTextLabelTest, EditLabelTextTakesTheDialogsStringAndCancelChangesNothing) {
    CTextCad label;
    label.DrawLabel(dc.get(), CVector(0, 0, 0), "10");
    const CAABB before = Box(label);
    // Returning false stands for a cancelled dialog: string, editor and frame all have to stay as
    // they were.
    SetTextDialogAnswerer([](std::string&) { return false; });
    label.EditLabelText(dc.get(), CVector(0, 0, 0));
    EXPECT_EQ(label.GetText(), "10");
    EXPECT_EQ(Doc().GetWindowText(), "10");
    EXPECT_TRUE(Box(label).max.Equals(before.max));

    // The dialog is handed the label's current string and changes it in place; true accepts the
    // result.
    SetTextDialogAnswerer([](std::string& s) {
        EXPECT_EQ(s, "10");
        s = "10000";
        return true;
    });
    label.EditLabelText(dc.get(), CVector(0, 0, 0));
    EXPECT_EQ(label.GetText(), "10000");
    EXPECT_EQ(Doc().GetWindowText(), "10000");
    // The longer string must also have been measured again, which moves the frame's right edge
    // outwards.
    EXPECT_GT(Box(label).max.x, before.max.x);
    // The answerer stays set beyond the label, so it is taken back here for the tests that follow.
    ResetTextDialog();
}

} // namespace
