// The Rotate and Scale tools and the command line as a user meets them on
// the real frame, offscreen: the figures they leave, one Undo giving the
// figure back, the presented frame with no mark left over, and where the
// keys go after a typed command.

#include "app/CCadApp.h"

#include "app/CMainFrame.h"
#include "app/dialog_answer_widgets.h"
#include "app/figure_checks.h"
#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "platform/bytes.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/gdi/CDC.h"
#include "ui/CCommandPalette.h"
#include "ui/CModernBar.h"
#include "ui/CModernCommandBar.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

class TransformToolsTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
    }
    void TearDown() override { app.Document()->SetModifiedFlag(false); }

    // The L of 200 x 100 around the origin, selected alone.
    CFigure* SelectL() {
        auto* l = new CLine(
            std::vector<CVector>{CVector(-100, 50, 0), CVector(-100, -50, 0), CVector(100, -50, 0)});
        Drawing()->AddFigure(l);
        l->Refresh();
        Drawing()->ClearUndoHistory();
        Frame();
        Click(CVector(0, -50, 0));
        return l;
    }
    // A move to the point, a press and a release there.
    void Click(CVector world) {
        const CPoint p = At(world);
        for (const auto& [type, button, buttons] :
             {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
              std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}})
            Mouse(type, p, button, buttons);
        QApplication::processEvents();
    }
    void Drag(CVector from, CVector to) {
        Mouse(QEvent::MouseMove, At(from), Qt::NoButton, Qt::NoButton);
        DragOnView(View()->viewport(), At(from), At(to));
        QApplication::processEvents();
    }
    // The box of the frame points the figure's grips are drawn on (the
    // corners, the middle and the middles of the sides).
    static Box GripBox(const CFigure* figure) {
        const std::vector<CVector>& frame = figure->FramePoints();
        Box box{1e300, 1e300, -1e300, -1e300};
        for (std::size_t i = 0; i < frame.size() && i < 13; ++i)
            box = {std::min(box.minX, frame[i].x), std::min(box.minY, frame[i].y),
                   std::max(box.maxX, frame[i].x), std::max(box.maxY, frame[i].y)};
        return box;
    }
    // Whether the frame the view presents is the one a full repaint gives:
    // no mark of a tool's step is left on it.
    std::vector<std::uint8_t> Saved() {
        ByteWriter file;
        CDC dc;
        EXPECT_TRUE(Drawing()->WriteDrawing(&dc, file));
        return file.Take();
    }
    bool PresentedIsRepainted() {
        QApplication::processEvents();
        const QImage presented = View()->PresentedFrame().copy();
        return presented == Frame();
    }
};

TEST_F(TransformToolsTest, AScaleDragScalesAboutTheCentreByTheRatioOfDistances) {
    struct Case {
        const char* name;
        CVector from, to;
        double factor; // the ratio of the pointer's distances from the centre
    };
    const Case cases[] = {
        {"from the right side outward", CVector(100, 0, 0), CVector(160, 0, 0), 1.6},
        {"from beyond the corner", CVector(150, 100, 0), CVector(195, 130, 0), 1.3},
        {"from the top inward", CVector(0, 80, 0), CVector(0, 40, 0), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing()->Clear();
        CFigure* l = SelectL();
        ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
        const Box before = BoxOf(l);
        ASSERT_TRUE(Commands().Run(kIdTransformFreeScale));
        Drag(c.from, c.to);
        const Box after = BoxOf(l);
        // Pixels round the pointer: a few drawing units at this zoom.
        EXPECT_TRUE(Near(after, Box{-100 * c.factor, -50 * c.factor, 100 * c.factor, 50 * c.factor}, 3))
            << after.minX << " " << after.minY << " " << after.maxX << " " << after.maxY;
        EXPECT_NEAR((after.maxX - after.minX) / (after.maxY - after.minY), 2.0, 0.01)
            << "the shape keeps its aspect";
        EXPECT_TRUE(Near(GripBox(l), after, 1)) << "the grips stay on the old box " << Text(GripBox(l));
        EXPECT_TRUE(PresentedIsRepainted()) << "a mark of the drag is left on screen";
        ASSERT_TRUE(Commands().Run(kIdEditUndo));
        EXPECT_TRUE(Near(BoxOf(l), before, 1e-9));
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
    }
}

TEST_F(TransformToolsTest, ARotateDragTurnsTheFigureAndLeavesNoMark) {
    CFigure* l = SelectL();
    const Box before = BoxOf(l);
    ASSERT_TRUE(Commands().Run(kIdTransformRotate));
    // A quarter turn toward the pointer about the box centre.
    Drag(CVector(150, 0, 0), CVector(0, 150, 0));
    const Box turned = BoxOf(l);
    EXPECT_TRUE(Near(turned, Box{-50, -100, 50, 100}, 3))
        << turned.minX << " " << turned.minY << " " << turned.maxX << " " << turned.maxY;
    EXPECT_TRUE(Near(GripBox(l), turned, 1)) << "the grips stay on the old box";
    EXPECT_TRUE(PresentedIsRepainted()) << "a mark of the drag is left on screen";
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_TRUE(Near(BoxOf(l), before, 1e-9));
}

TEST_F(TransformToolsTest, MirrorTakesTwoClickedPointsAsItsAxis) {
    Drawing()->AddOwnedFigure(MakeRectangle(CVector(50, 0, 0), CVector(150, 100, 0)))->Refresh();
    Drawing()->ClearUndoHistory();
    Frame();
    Click(CVector(150, 50, 0));
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    ASSERT_TRUE(Commands().Run(kIdTransformMirror));
    EXPECT_EQ(View()->StepPrompt(), "Mirror: click the axis line, or the first point of the axis");
    Click(CVector(0, -100, 0));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(View()->StepPrompt(), "Mirror: click the second point of the axis");
    Click(CVector(0, 100, 0));
    ASSERT_EQ(Count(), 2);
    EXPECT_TRUE(Near(BoxOf(Figure(1)), Box{-150, 0, -50, 100}, 3));
    EXPECT_TRUE(PresentedIsRepainted()) << "a mark of the clicks is left on screen";
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Count(), 1);
}

// The user's trial: one line selected by a click, Transform > Polar copy,
// 60 degrees, 5 copies, 1 level, OK. Turning about its own centre, every
// copy would lie on the line: the tool asks for the centre, and the click
// there makes the copies. The menu item, the Modify tab's button and the
// command palette alike.
TEST_F(TransformToolsTest, PolarCopyAsksForItsCentreAndCopiesRoundTheClick) {
    InstallDialogAnswerFinder();
    const auto answerDialog = [] {
        McpAnswerDialog({{kChooseAngleRotation, "60"},
                         {kChooseAngleCopies, "5"},
                         {kChooseAngleLevels, "1"},
                         {kChooseAngleLevelDistance, "1"}},
                        kControlOk);
    };
    CModernBar* bar = app.MainFrame()->ModernBar();
    ASSERT_NE(bar, nullptr);
    struct Launcher {
        const char* name;
        std::function<void()> run;
    };
    const Launcher launchers[] = {
        {"Transform > Polar copy",
         [this] {
             QAction* item = app.MainFrame()->Actions().Action(kIdTransformPolarCopy);
             ASSERT_NE(item, nullptr);
             ASSERT_TRUE(item->isEnabled());
             item->trigger();
         }},
        {"the Modify tab",
         [bar] {
             bar->SelectTab(1);
             for (const UiBarItem& item : bar->m_items)
                 if (item.id == kIdTransformPolarCopy) {
                     const QPoint middle((item.rect.left + item.rect.right) / 2,
                                         (item.rect.top + item.rect.bottom) / 2);
                     QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, middle);
                     return;
                 }
             ADD_FAILURE() << "no Polar copy button on the Modify tab";
         }},
        {"the command palette",
         [this] {
             CCommandPalette::Open(app.MainFrame());
             CCommandPalette* palette = CCommandPalette::Current();
             ASSERT_NE(palette, nullptr);
             palette->SearchEdit()->setText("Polar copy");
             palette->Filter();
             ASSERT_FALSE(palette->Visible().empty());
             ASSERT_EQ(palette->Entries()[std::size_t(palette->Visible().front())].id, kIdTransformPolarCopy);
             palette->RunSelected(0);
         }},
    };
    for (const Launcher& launcher : launchers) {
        SCOPED_TRACE(launcher.name);
        Drawing()->Clear();
        CFigure* line =
            Drawing()->AddOwnedFigure(std::make_unique<CLine>(CVector(50, 0, 0), CVector(150, 0, 0)));
        line->Refresh();
        Drawing()->ClearUndoHistory();
        Frame();
        Click(CVector(100, 0, 0));
        ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
        const std::vector<std::uint8_t> before = Saved();
        answerDialog();
        launcher.run();
        QApplication::processEvents();
        ASSERT_TRUE(McpPendingDialogAnswer().answered);
        EXPECT_EQ(Count(), 1);
        ASSERT_EQ(View()->GetTool(), ViewTool::PolarCopy);
        EXPECT_EQ(View()->StepPrompt(), "Polar copy: click the centre of the copies");
        EXPECT_TRUE(PresentedIsRepainted());

        Click(CVector(0, 0, 0));
        ASSERT_EQ(Count(), 6);
        EXPECT_EQ(View()->GetTool(), ViewTool::Select);
        // The copies travel round the clicked centre and stay level.
        const CVector centre = line->GetReferencePoint();
        EXPECT_NEAR(centre.x, 0, 3);
        EXPECT_NEAR(centre.y, 0, 3);
        EXPECT_TRUE(Near(BoxOf(line), Box{50, 0, 150, 0}, 1e-9)) << "the line itself moved";
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(k);
            const double a = k * 60 * M_PI / 180;
            const double x = centre.x + (100 - centre.x) * std::cos(a) + centre.y * std::sin(a);
            const double y = centre.y + (100 - centre.x) * std::sin(a) - centre.y * std::cos(a);
            EXPECT_TRUE(Near(BoxOf(Figure(k)), Box{x - 50, y, x + 50, y}, 1e-6)) << Text(BoxOf(Figure(k)));
        }
        EXPECT_TRUE(PresentedIsRepainted()) << "the click left a mark on screen";
        ASSERT_TRUE(Commands().Run(kIdEditUndo));
        EXPECT_EQ(Count(), 1) << "the copies are one undo step";
        EXPECT_EQ(Saved(), before);
    }

    // Esc gives the waiting copy up.
    Click(CVector(100, 0, 0));
    answerDialog();
    ASSERT_TRUE(Commands().Run(kIdTransformPolarCopy));
    QApplication::processEvents();
    ASSERT_EQ(View()->GetTool(), ViewTool::PolarCopy);
    QTest::keyClick(View(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
    EXPECT_EQ(View()->StepPrompt(), "");
    Click(CVector(-300, 200, 0));
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(PresentedIsRepainted()) << "the click left a mark on screen";
    ResetDialogAnswer();
}

TEST_F(TransformToolsTest, ATypedCommandGivesTheKeysBackToTheDrawing) {
    CModernCommandBar* bar = app.MainFrame()->ModernCommandBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Edit(), nullptr);
    app.MainFrame()->activateWindow();
    QApplication::setActiveWindow(app.MainFrame());
    bar->FocusEdit();
    QApplication::processEvents();
    QTest::keyClicks(bar->Edit(), "rect <-100,-50> <100,50>");
    QTest::keyClick(bar->Edit(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(View()->hasFocus()) << "the command line kept the keys";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Count(), 0) << "Ctrl+Z did not undo the drawing";

    // From the empty command line Ctrl+Y reaches the drawing too.
    bar->FocusEdit();
    QApplication::processEvents();
    ASSERT_TRUE(bar->Edit()->hasFocus());
    QTest::keyClick(bar->Edit(), Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Count(), 1) << "Ctrl+Y in the empty command line did not redo";

    // A typed scale of the selection about its centre.
    Click(CVector(100, 0, 0));
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    bar->RunLine("scale 1.5");
    EXPECT_TRUE(Near(BoxOf(Figure(0)), Box{-150, -75, 150, 75}, 1e-6));

    // A press outside a text field takes the keys from the command line.
    bar->FocusEdit();
    QApplication::processEvents();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QApplication::processEvents();
    EXPECT_FALSE(bar->Edit()->hasFocus());
}

} // namespace
