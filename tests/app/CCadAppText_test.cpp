// Typing a text in place as a user meets it: a text in the view's drawing,
// the real main frame offscreen, keys typed into the editor widget and
// clicks on the view.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/running_app.h"
#include "app/view_mouse.h"
#include "app/dialog_answer_widgets.h"
#include "platform/dialog_answer.h"
#include "drawing/CDraw.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "view/CCadView.h"
#include "view/ViewTextEditor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <cmath>
#include <vector>

namespace {

// The helpers share the view's one editor widget. AddText leaves its text open for typing, so keys
// sent to Editor() go into the text opened last. AddText takes drawing units with y upward, while
// Click takes viewport pixels with y downward; View()->WorldToClient or At leads from the first to
// the second.
class CCadAppTextTest : public RunningAppFixture {
protected:
    // StartApp has to come before any helper, since they all reach through View() or Drawing(). A
    // failed assertion here keeps the test body from running at all.
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        ASSERT_NE(CTextCad::ParentWindow(), nullptr) << "the view's initial update gives the texts their editor";
    }

    QTextEdit* Editor() { return View()->TextEditorHostOf()->EditorWidget(); }

    // A new text in the drawing with its frame, shown once.
    CTextCad* AddText(double x0, double y0, double x1, double y1) {
        // The drawing is handed the bare pointer and no test deletes it. A test may use the
        // returned pointer only as long as the figure stays in the drawing.
        auto* text = new CTextCad();
        // Press and release give two opposite corners of the frame, here bottom left and top right
        // when y1 is above y0.
        text->OnCreateButtonDown(CVector(x0, y0, 0));
        text->OnCreateButtonUp(CVector(x1, y1, 0));
        text->UpdateFrame();
        EXPECT_TRUE(Drawing()->AddFigure(text));
        Paint();
        return text;
    }
    // The flag and the invalidation come first because repaint() paints at once instead of
    // queueing a paint. The events are then processed so that whatever the paint posted has run
    // before the caller looks.
    void Paint() {
        Drawing()->m_dirty = true;
        View()->InvalidateAll();
        View()->viewport()->repaint();
        QApplication::processEvents();
    }
    // The buttons value is the state after the event, as Qt reports it: left held on the press,
    // none on the release. sendEvent delivers synchronously, so the event may live on the stack;
    // only posted work waits for processEvents.
    void Click(CPoint p) {
        QWidget* target = View()->viewport();
        for (auto [type, button, buttons] :
             {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
            const QPointF local(p.x, p.y);
            QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
        QApplication::processEvents();
    }
    double Width(CTextCad* text) {
        text->Refresh();
        const CAABB box = text->CalcBoundingBox();
        return box.max.x - box.min.x;
    }

};

TEST_F(CCadAppTextTest, NewTextOpensForTypingOverItsFrameAndEscRestores) {
    CTextCad* text = AddText(-100, -20, 100, 40);
    QTextEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), QString::number(kViewTextEditor));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(text->IsEditing());
    // Over the frame's screen rectangle.
    const CPoint topLeft = View()->WorldToClient(CVector(-100, 40, 0));
    // The y axis flips between drawing and screen: the top left corner takes the smallest x with
    // the largest y (-100, 40), the bottom right the largest x with the smallest y (100, -20).
    const CPoint bottomRight = View()->WorldToClient(CVector(100, -20, 0));
    EXPECT_NEAR(editor->geometry().left(), topLeft.x, 2);
    EXPECT_NEAR(editor->geometry().top(), topLeft.y, 2);
    // QRect::right() is the last pixel inside, left + width - 1. With left 10 and width 200 it
    // gives 209, so one is added to reach the edge at 210; bottom() works the same way.
    EXPECT_NEAR(editor->geometry().right() + 1, bottomRight.x, 2);
    EXPECT_NEAR(editor->geometry().bottom() + 1, bottomRight.y, 2);
    // The OK button exists and is never shown.
    auto* ok = View()->viewport()->findChild<QPushButton*>(QString::number(kViewTextEditorOk));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isVisible());

    QTest::keyClicks(editor, "Hello");
    EXPECT_EQ(text->GetEditorText(), "Hello");
    // Return does not end the edit. It starts a new line, which GetEditorText reports as a
    // carriage return and a line feed.
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "there");
    EXPECT_EQ(text->GetEditorText(), "Hello\r\nthere");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_EQ(text->GetEditorText(), "") << "Esc puts back the text of the edit's start";
}

TEST_F(CCadAppTextTest, ClickOutsideEndsTheEditAndWidensTheFrameToTheRight) {
    CTextCad* text = AddText(0, 0, 100, 40);
    QTextEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    text->Refresh();
    const CAABB before = text->CalcBoundingBox();
    // Only the fields named in dwMask count, so the face and the colour stay as they are. The
    // format is applied before the typing so that the word comes out in the large size.
    CharFormat big;
    big.dwMask = CFM_SIZE;
    big.yHeight = 1440; // 72 points
    text->ApplyCharFormat(nullptr, big);
    QTest::keyClicks(editor, "Kitchen");
    EXPECT_TRUE(text->IsEditing());

    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    Click(View()->WorldToClient(CVector(-300, -200, 0)));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_EQ(text->GetEditorText(), "Kitchen");
    text->Refresh();
    const CAABB after = text->CalcBoundingBox();
    // Three edges are compared: the right one must move by more than a unit, while the left and
    // the top hold to 1e-6. The bottom is not compared, so the test says nothing about the height.
    EXPECT_GT(after.max.x, before.max.x + 1) << "the word does not fit: the frame widens";
    EXPECT_NEAR(after.min.x, before.min.x, 1e-6) << "to the right";
    EXPECT_NEAR(after.max.y, before.max.y, 1e-6) << "the top stays";
}

TEST_F(CCadAppTextTest, TheTextToolMakesATextByDragOrClickOpenForTyping) {
    ASSERT_TRUE(Commands().Run(kIdDrawText));
    EXPECT_TRUE(Commands().Update(kIdDrawText).radio);
    QWidget* viewport = View()->viewport();
    // The drag spans 200 by 80 pixels and must leave exactly one figure, recorded as one "create"
    // step and already open for typing.
    DragOnView(viewport, CPoint{100, 100}, CPoint{300, 180});
    ASSERT_EQ(Count(), 1);
    auto* dragged = dynamic_cast<CTextCad*>(Figure(0));
    ASSERT_NE(dragged, nullptr);
    EXPECT_TRUE(dragged->IsEditing());
    EXPECT_EQ(Drawing()->m_undoNames.back(), "create");
    EXPECT_EQ(View()->GetTool(), ViewTool::Text) << "the tool stays";
    QTest::keyClicks(Editor(), "Hello");

    // A click: one line of the default size at the press.
    Click(CPoint{120, 300});
    ASSERT_EQ(Count(), 2);
    auto* clicked = dynamic_cast<CTextCad*>(Figure(1));
    ASSERT_NE(clicked, nullptr);
    EXPECT_TRUE(clicked->IsEditing());
    // One click does two things: it ends the edit of the first text and opens the second. "Hello"
    // and "World" are compared at the end to show that neither went into the other text.
    EXPECT_FALSE(dragged->IsEditing());
    const CPoint a = At(CVector(clicked->CalcBoundingBox().min.x, clicked->CalcBoundingBox().max.y, 0));
    const CPoint b = At(CVector(clicked->CalcBoundingBox().max.x, clicked->CalcBoundingBox().min.y, 0));
    EXPECT_NEAR(a.x, 120, 2);
    EXPECT_NEAR(a.y, 300, 2);
    // The default frame of 200 by 48 pixels is measured before any typing, because a text made by
    // a click is fitted to its content when the edit ends.
    EXPECT_NEAR(b.x - a.x, 200, 2);
    EXPECT_NEAR(b.y - a.y, 48, 2);
    QTest::keyClicks(Editor(), "World");

    // With the Text tool still active, the click at (800, 600) would make a third text.
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    Click(CPoint{800, 600});
    EXPECT_FALSE(clicked->IsEditing());
    EXPECT_EQ(dragged->GetEditorText(), "Hello");
    EXPECT_EQ(clicked->GetEditorText(), "World");
    std::string face;
    int height = 0;
    ASSERT_TRUE(dragged->QueryFormat(face, &height, nullptr, nullptr));
    EXPECT_EQ(face, "Segoe UI");
    // Heights are in twentieths of a point: 480 / 20 = 24 points.
    EXPECT_EQ(height, 480);
}

// The client rectangle of a text's box.
struct ClientBox {
    // These are edges in pixels with y downward, so a width is right - left with no 1 added,
    // unlike with QRect.
    int left, top, right, bottom;
};

TEST_F(CCadAppTextTest, ATextMadeByAClickFitsItsFrameToTheTextAndAFrameDragBesideItSelects) {
    auto boxOf = [this](CTextCad* text) {
        text->Refresh();
        const CAABB box = text->CalcBoundingBox();
        const CPoint a = At(CVector(box.min.x, box.max.y, 0)), b = At(CVector(box.max.x, box.min.y, 0));
        return ClientBox{a.x, a.y, b.x, b.y};
    };
    ASSERT_TRUE(Commands().Run(kIdDrawText));
    DragOnView(View()->viewport(), CPoint{100, 100}, CPoint{300, 180});
    ASSERT_EQ(Count(), 1);
    auto* dragged = dynamic_cast<CTextCad*>(Figure(0));
    ASSERT_NE(dragged, nullptr);
    // Two letters are far narrower than the 200 pixels drawn, so a dragged frame that was wrongly
    // fitted would show up below.
    QTest::keyClicks(Editor(), "Hi");
    Click(CPoint{120, 300});
    ASSERT_EQ(Count(), 2);
    auto* clicked = dynamic_cast<CTextCad*>(Figure(1));
    ASSERT_NE(clicked, nullptr);
    QTest::keyClicks(Editor(), "Hello");
    // The width has to be read while the editor still holds "Hello", before the edit ends. It is
    // rounded up to whole pixels so that it can serve as the lower bound of the fitted frame.
    const int textWidth = int(std::ceil(Editor()->document()->idealWidth()));
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    Click(CPoint{800, 600});
    ASSERT_FALSE(clicked->IsEditing());

    const ClientBox drawn = boxOf(dragged);
    EXPECT_NEAR(drawn.right - drawn.left, 200, 2) << "a dragged frame keeps the size it was given";
    EXPECT_NEAR(drawn.bottom - drawn.top, 80, 2);
    const ClientBox fitted = boxOf(clicked);
    EXPECT_NEAR(fitted.left, 120, 2) << "the top left stays";
    EXPECT_NEAR(fitted.top, 300, 2);
    EXPECT_GE(fitted.right - fitted.left, textWidth) << "the text fits";
    EXPECT_LE(fitted.right - fitted.left, textWidth + 24) << "with a small margin";
    EXPECT_LE(fitted.bottom - fitted.top, 64);

    // A drag from beside the text, where the first frame was, draws a
    // selection frame and leaves the text where it is.
    const CPoint beside{fitted.right + 20, fitted.top + 10};
    // Makes sure that the press lies inside the 200 pixels the frame first had. A fitted right
    // edge at 200 puts the press at 220, below 320; had the frame kept its old width, the press
    // would land on the text and not beside it.
    ASSERT_LT(beside.x, 120 + 200);
    DragOnView(View()->viewport(), beside, CPoint{beside.x + 80, beside.y + 60});
    const ClientBox after = boxOf(clicked);
    EXPECT_EQ(after.left, fitted.left);
    EXPECT_EQ(after.top, fitted.top);
    // The empty selection shows that the press did not pick the text and that the frame dragged to
    // the right caught nothing.
    EXPECT_TRUE(Drawing()->m_selection.empty());
}

TEST_F(CCadAppTextTest, BadGesturesLeaveNoHalfMadeText) {
    ASSERT_TRUE(Commands().Run(kIdDrawText));
    QWidget* viewport = View()->viewport();
    // A release without its press.
    SendViewMouse(viewport, QEvent::MouseButtonRelease, CPoint{200, 200}, Qt::LeftButton, Qt::NoButton);
    // Esc in the middle of a drag.
    SendViewMouse(viewport, QEvent::MouseButtonPress, CPoint{100, 100}, Qt::LeftButton, Qt::LeftButton);
    SendViewMouse(viewport, QEvent::MouseMove, CPoint{200, 160}, Qt::NoButton, Qt::LeftButton);
    // Esc drops the drag, so the release that follows arrives without a press and must not make a
    // text.
    QTest::keyClick(viewport, Qt::Key_Escape);
    SendViewMouse(viewport, QEvent::MouseButtonRelease, CPoint{220, 170}, Qt::LeftButton, Qt::NoButton);
    // A command in the middle of a drag.
    ASSERT_TRUE(Commands().Run(kIdDrawText));
    SendViewMouse(viewport, QEvent::MouseButtonPress, CPoint{100, 100}, Qt::LeftButton, Qt::LeftButton);
    SendViewMouse(viewport, QEvent::MouseMove, CPoint{200, 160}, Qt::NoButton, Qt::LeftButton);
    // Running the same command again while the button is down must drop the started drag too.
    ASSERT_TRUE(Commands().Run(kIdDrawText));
    SendViewMouse(viewport, QEvent::MouseButtonRelease, CPoint{220, 170}, Qt::LeftButton, Qt::NoButton);
    // A drag along a line: a frame without height.
    DragOnView(viewport, CPoint{100, 100}, CPoint{300, 100});
    // Checked once for all the gestures above: a text left by any of them would raise the count,
    // and one made and then removed could still show as an undo name.
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(Drawing()->m_undoNames.empty());
    // Keys typed on the view with the Text tool and no text do nothing; Esc
    // takes the Select tool.
    QTest::keyClicks(viewport, "ab");
    QTest::keyClick(viewport, Qt::Key_Return);
    QTest::keyClick(viewport, Qt::Key_Backspace);
    QTest::keyClick(viewport, Qt::Key_Shift);
    EXPECT_EQ(Count(), 0);
    QTest::keyClick(viewport, Qt::Key_Escape);
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
}

TEST_F(CCadAppTextTest, DoubleClickEditsATextButNotOnALockedLayer) {
    CTextCad* text = AddText(0, 0, 200, 60);
    text->SetText(nullptr, "Room", 0);
    // AddText left the text open. Checking here that it is closed means that the edit seen below
    // can only come from the double click.
    ASSERT_FALSE(text->IsEditing());
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    const CPoint inside = At(CVector(100, 30, 0));
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(inside.x, inside.y));
    QApplication::processEvents();
    EXPECT_TRUE(text->IsEditing());
    EXPECT_TRUE(Editor()->isVisible());
    ASSERT_TRUE(Commands().Run(kIdEditSelect));
    EXPECT_FALSE(text->IsEditing()) << "Select ends the edit of the last text";

    // The record is a copy, so the lock takes effect only once SetLayer hands it back to the text.
    LayerRecord locked = text->GetLayerRecord();
    locked.locked = true;
    text->SetLayer(locked);
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(inside.x, inside.y));
    QApplication::processEvents();
    EXPECT_FALSE(text->IsEditing());
}

TEST_F(CCadAppTextTest, ChangeFontThroughItsDialogRestylesTheSelectedText) {
    CTextCad* text = AddText(0, 0, 300, 80);
    text->SetText(nullptr, "Styled", 0);
    CTextCad* other = AddText(0, 200, 300, 280);
    other->SetText(nullptr, "Plain", 0);
    Drawing()->SelectFigures({text}, nullptr);
    InstallDialogAnswerFinder();
    // The answer has to be prepared before the command runs, because the dialog is opened and
    // closed within Run.
    McpAnswerDialog(
        {{kFontFace, "Liberation Serif"}, {kFontSize, "30"}, {kFontBold, "1"}, {kFontColour, "#ff0000"}},
        kControlOk);
    ASSERT_TRUE(Commands().Run(kIdTextFont));
    std::string face;
    int height = 0, effects = 0;
    ASSERT_TRUE(text->QueryFormat(face, &height, &effects, nullptr));
    EXPECT_EQ(face, "Liberation Serif");
    // 30 points times 20 is 600.
    EXPECT_EQ(height, 600);
    EXPECT_EQ(effects & int(CFE_BOLD), int(CFE_BOLD));
    std::string content;
    CharFormat format;
    text->GetExportContent(content, format);
    // The colour is stored with red in the lowest byte, so #ff0000 reads back as 0x0000FF. The
    // mask drops the top byte, which holds no colour channel.
    EXPECT_EQ(format.crTextColor & 0xFFFFFFu, 0x0000FFu);
    ASSERT_TRUE(other->QueryFormat(face, &height, &effects, nullptr));
    EXPECT_EQ(face, "Segoe UI") << "only the selected text";

    // Cancel changes nothing.
    McpAnswerDialog({{kFontFace, "Liberation Mono"}}, kControlCancel);
    ASSERT_TRUE(Commands().Run(kIdTextFont));
    ASSERT_TRUE(text->QueryFormat(face, &height, &effects, nullptr));
    EXPECT_EQ(face, "Liberation Serif");
}

TEST_F(CCadAppTextTest, ConvertTextToCurvesAndUndoBringsItBack) {
    CTextCad* text = AddText(0, 0, 300, 80);
    text->SetText(nullptr, "Io", 0);
    EXPECT_FALSE(Commands().Update(kIdFormatTextToCurves).enabled) << "no text selected";
    Drawing()->SelectFigures({text}, nullptr);
    EXPECT_TRUE(Commands().Update(kIdFormatTextToCurves).enabled);
    ASSERT_TRUE(Commands().Run(kIdFormatTextToCurves));
    // The count goes from one to two and both figures are lines, so the curves replace the text
    // instead of joining it.
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Figure(0)->GetClassName(), "CLine");
    EXPECT_EQ(Figure(1)->GetClassName(), "CLine");
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    ASSERT_EQ(Count(), 1);
    // The text is looked up again in the drawing, since the pointer from before the conversion may
    // no longer be the figure that Undo brings back. A single Undo both removes the two curves and
    // restores the text.
    auto* back = dynamic_cast<CTextCad*>(Figure(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetEditorText(), "Io");
}

} // namespace
