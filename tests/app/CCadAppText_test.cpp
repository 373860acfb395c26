// Typing a text in place as a user meets it: a text in the view's drawing,
// the real main frame offscreen, keys typed into the editor widget and
// clicks on the view.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"
#include "view/ViewTextEditor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

class CCadAppTextTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        ASSERT_NE(CTextCad::ParentWindow(), nullptr) << "the view's initial update gives the texts their editor";
    }

    QTextEdit* Editor() { return View()->TextEditorHostOf()->EditorWidget(); }

    // A new text in the drawing with its frame, shown once.
    CTextCad* AddText(double x0, double y0, double x1, double y1) {
        auto* text = new CTextCad();
        text->OnCreateButtonDown(CVector(x0, y0, 0));
        text->OnCreateButtonUp(CVector(x1, y1, 0));
        text->UpdateFrame();
        EXPECT_TRUE(Drawing()->AddFigure(text));
        Paint();
        return text;
    }
    void Paint() {
        Drawing()->m_dirty = true;
        View()->InvalidateAll();
        View()->viewport()->repaint();
        QApplication::processEvents();
    }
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
    EXPECT_EQ(editor->objectName(), "215");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(text->IsEditing());
    // Over the frame's screen rectangle.
    const CPoint topLeft = View()->WorldToClient(CVector(-100, 40, 0));
    const CPoint bottomRight = View()->WorldToClient(CVector(100, -20, 0));
    EXPECT_NEAR(editor->geometry().left(), topLeft.x, 2);
    EXPECT_NEAR(editor->geometry().top(), topLeft.y, 2);
    EXPECT_NEAR(editor->geometry().right() + 1, bottomRight.x, 2);
    EXPECT_NEAR(editor->geometry().bottom() + 1, bottomRight.y, 2);
    // The OK button exists and is never shown.
    auto* ok = View()->viewport()->findChild<QPushButton*>("216");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isVisible());

    QTest::keyClicks(editor, "Hello");
    EXPECT_EQ(text->GetEditorText(), "Hello");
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
    CharFormat big;
    big.dwMask = CFM_SIZE;
    big.yHeight = 1440; // 72 points
    text->ApplyCharFormat(nullptr, big);
    QTest::keyClicks(editor, "Kitchen");
    EXPECT_TRUE(text->IsEditing());

    ASSERT_TRUE(Commands().Run(kIdSelectTool));
    Click(View()->WorldToClient(CVector(-300, -200, 0)));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(text->EditingFlag());
    EXPECT_EQ(text->GetEditorText(), "Kitchen");
    text->Refresh();
    const CAABB after = text->CalcBoundingBox();
    EXPECT_GT(after.max.x, before.max.x + 1) << "the word does not fit: the frame widens";
    EXPECT_NEAR(after.min.x, before.min.x, 1e-6) << "to the right";
    EXPECT_NEAR(after.max.y, before.max.y, 1e-6) << "the top stays";
}

} // namespace
