// The Edit menu, arrangement and the transforms of the selection as a user
// meets them: commands by id through the registry, keys through the
// accelerators, presses and drags on the view of the real main frame, read
// from the drawing and the presented frame.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/figure_checks.h"
#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "ui/CModernBar.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A test shape: its maker, a point on its outline that picks it, a second
// one the drags start from, and whether it is judged by its box. A shape the
// drawing itself makes (a text) has a placer instead of a maker.
struct Shape {
    // Names the shape in the trace when a check inside a loop fails.
    const char* key;
    std::function<std::unique_ptr<CFigure>()> make;
    CVector pick;
    // Where drags begin, on a different part of the figure from pick, so a selected figure must
    // also be movable by a point that did not select it.
    CVector second;
    // Curved shapes are compared by their bounding box, the others node by node.
    bool curved;
    // Make looks at this first and calls make only when it is empty, so a shape needs just one of
    // the two.
    std::function<CFigure*(CDraw&, CDC*)> place = nullptr;
};

// Built once, at the first call. The order is relied on: tests take the rectangle with front() and
// the polyline with index 2, so new shapes belong at the end.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"rect", [] { return MakeRectangle(CVector(-100, -50, 0), CVector(100, 30, 0)); }, CVector(100, 0, 0),
         CVector(-100, 0, 0), false},
        {"circl", [] { return std::unique_ptr<CFigure>(CCercle::FromCentreRadius(CVector(0, 0, 0), 80)); },
         CVector(80, 0, 0), CVector(56.5685, -56.5685, 0), true},
        {"pline",
         [] {
             // Both probe points are segment middles: (-50, 0) between the first two nodes and
             // (50, 5) between the last two.
             return std::make_unique<CLine>(
                 std::vector<CVector>{CVector(-100, -50, 0), CVector(0, 50, 0), CVector(100, -40, 0)});
         },
         CVector(-50, 0, 0), CVector(50, 5, 0), false},
        {"block",
         [] {
             auto block = std::make_unique<CLibS>();
             const auto rect = MakeRectangle(CVector(-100, -50, 0), CVector(0, 50, 0));
             const auto line = std::make_unique<CLine>(CVector(0, 0, 0), CVector(100, 60, 0));
             // The two unique_ptrs still destroy their figures when this lambda returns, so the
             // block must not go on using the pointers it is given here.
             block->AddChild(rect.get());
             block->AddChild(line.get());
             return std::unique_ptr<CFigure>(std::move(block));
         },
         CVector(-100, 0, 0), CVector(-50, -50, 0), false},
        {"arc",
         [] {
             auto arc = std::make_unique<CCercle>();
             // Starting at (80, 0) and turning by pi, the arc passes its top at (0, 80). The drag
             // point is at 135 degrees, where 80 times the cosine is -56.5685.
             MakeArcCurve(arc.get(), CVector(0, 0, 0), CVector(80, 0, 0), M_PI); // the upper half
             return std::unique_ptr<CFigure>(std::move(arc));
         },
         CVector(0, 80, 0), CVector(-56.5685, 56.5685, 0), true},
        {"spline",
         [] {
             // With cubic weights 1, 3, 3, 1 over 8 the curve is at (0, 0) halfway. At a quarter
             // the weights are 27, 27, 9, 1 over 64, which gives x = -3140 / 64 = -49.0625 and y =
             // 40 / 64 = 0.625.
             return std::unique_ptr<CFigure>(CBezier::FromControlPoints(
                 3, {CVector(-100, -40, 0), CVector(-30, 60, 0), CVector(30, -60, 0), CVector(100, 40, 0)}, false,
                 nullptr));
         },
         CVector(0, 0, 0), CVector(-49.0625, 0.625, 0), true}, // the curve at 1/2 and 1/4
        {"text", nullptr, CVector(0, 0, 0), CVector(75, 80, 0), false,
         [](CDraw& drawing, CDC* dc) -> CFigure* { // its frame (-150,-80)-(150,80)
             auto text = std::make_unique<CTextCad>();
             // Two opposite corners are given the way the mouse would give them, top left at the
             // press and bottom right at the release.
             text->OnCreateButtonDown(CVector(-150, 80, 0));
             text->OnCreateButtonUp(CVector(150, -80, 0));
             text->UpdateFrame();
             // Kept before release() empties the unique_ptr, because the text itself is set only
             // after the drawing has taken the figure.
             CTextCad* added = text.get();
             if (!drawing.AddFigure(text.release())) return nullptr;
             added->SetText(dc, "Edit test", 0);
             return added;
         }},
    };
    return shapes;
}

class CCadAppEditTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
    }
    // Clearing the modified mark here and not at the end of each test also covers a test that
    // stopped early at a failed ASSERT.
    void TearDown() override { app.Document()->SetModifiedFlag(false); }


    // A new empty drawing with the select tool, as before each case.
    void Reset() {
        // The select tool comes first so that no other tool is active when its figures disappear.
        // The history is emptied after the drawing, so nothing recorded on the way remains. A
        // failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
        Drawing()->Clear();
        Drawing()->ClearUndoHistory();
        Frame();
    }
    // Puts a figure straight into the drawing without any tool. The drawing owns it, and the
    // caller gets a borrowed pointer for further settings.
    CFigure* Add(std::unique_ptr<CFigure> figure) {
        CFigure* added = Drawing()->AddOwnedFigure(std::move(figure));
        added->Refresh();
        Drawing()->m_dirty = true;
        return added;
    }
    // Adds one shape by its placer or its maker and then forgets the history, so making the figure
    // is not an undo step and the next Undo concerns only what the test does.
    CFigure* Make(const Shape& shape) {
        CFigure* figure = nullptr;
        if (shape.place) {
            // Only a placed shape needs a device context, because its text is set against one. It
            // is given up again at the end of this branch.
            const std::unique_ptr<CDC> dc = View()->GetPreparedDC();
            figure = shape.place(*Drawing(), dc.get());
            figure->Refresh();
            Drawing()->m_dirty = true;
        } else {
            figure = Add(shape.make());
        }
        Drawing()->ClearUndoHistory();
        Frame();
        return figure;
    }


    // The point is converted to a pixel once, so press and release fall on the same spot and
    // cannot be taken for a small drag. The modifier keys are passed with both events, which is
    // how Ctrl-clicks are made.
    void Click(CVector world, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const CPoint p = At(world);
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, keys);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, keys);
        QApplication::processEvents();
    }
    // A press, eight moves and a release, from one drawing point to another.
    void Drag(CVector from, CVector to) {
        std::vector<CVector> path;
        for (int k = 0; k <= 8; ++k)
            path.push_back(CVector(from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8, 0));
        DragPath(path);
    }
    // A press at the first point, a move to each further one, the release at the last.
    void DragPath(const std::vector<CVector>& path) {
        Mouse(QEvent::MouseButtonPress, At(path.front()), Qt::LeftButton, Qt::LeftButton);
        for (std::size_t i = 1; i < path.size(); ++i)
            Mouse(QEvent::MouseMove, At(path[i]), Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(path.back()), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    // A click on empty paper: nothing selected.
    void Deselect() {
        Mouse(QEvent::MouseButtonPress, CPoint{8, 8}, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, CPoint{8, 8}, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    // Tells whether exactly want figures are selected after the click. With want 0 it checks that
    // a click misses.
    bool ClickSelect(CVector world, int want) {
        Click(world);
        Frame();
        return Drawing()->GetSelectedCount() == want;
    }
    // Does not look at the enabled state itself, so tests can also run a command that a menu would
    // show as disabled. The events are processed so that work the command posted is finished
    // before the result is read.
    bool Run(unsigned id) {
        const bool ran = Commands().Run(id);
        QApplication::processEvents();
        return ran;
    }

    // Pixel of the presented frame at a drawing point.
    QColor PixelAt(CVector world) {
        const QImage frame = Frame();
        const CPoint p = At(world);
        return frame.pixelColor(p.x, p.y);
    }

};

// ---- The Edit menu over every shape --------------------------------------------------

TEST_F(CCadAppEditTest, DeleteCutCopyPasteUndoAndRedoOverEveryShape) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.key);
        // Delete; Undo puts it back where it was; Redo deletes it again.
        Reset();
        // The box of the untouched shape is the reference for all the cases below. Each of them
        // makes the same shape again at the same place.
        const Box b = BoxOf(Make(shape));
        ASSERT_TRUE(ClickSelect(shape.pick, 1));
        ASSERT_TRUE(Run(kIdEditClear));
        Deselect();
        EXPECT_EQ(Count(), 0);
        ASSERT_TRUE(Run(kIdEditUndo));
        ASSERT_EQ(Count(), 1);
        EXPECT_TRUE(Near(BoxOf(Figure(0)), b, 3)) << Text(BoxOf(Figure(0)));
        ASSERT_TRUE(Run(kIdEditRedo));
        EXPECT_EQ(Count(), 0);

        // Cut, then Paste centred at the click.
        Reset();
        Make(shape);
        ASSERT_TRUE(ClickSelect(shape.pick, 1));
        ASSERT_TRUE(Run(kIdEditCut));
        Deselect();
        ASSERT_EQ(Count(), 0);
        ASSERT_TRUE(Run(kIdEditPaste));
        // Paste only picks up the tool. The figure is placed by the click that follows, after
        // which the select tool returns.
        EXPECT_EQ(View()->GetTool(), ViewTool::Paste);
        Click(CVector(250, 50, 0));
        EXPECT_EQ(View()->GetTool(), ViewTool::Select);
        ASSERT_EQ(Count(), 1);
        // Paste centres the box on the click: the rectangle of 200 by 80 clicked at (250, 50) ends
        // up at (150, 10)-(350, 90).
        EXPECT_TRUE(Near(BoxOf(Figure(0)), b.CentredAt(250, 50), 3)) << Text(BoxOf(Figure(0)));

        // Copy and Paste: the original stays; Undo takes the copy, Redo gives it back.
        Reset();
        Make(shape);
        ASSERT_TRUE(ClickSelect(shape.pick, 1));
        ASSERT_TRUE(Run(kIdEditCopy));
        ASSERT_TRUE(Run(kIdEditPaste));
        Click(CVector(250, 50, 0));
        Deselect();
        ASSERT_EQ(Count(), 2);
        EXPECT_TRUE(Near(BoxOf(Figure(0)), b, 3));
        // The copy is added after the original, so it has index 1.
        EXPECT_TRUE(Near(BoxOf(Figure(1)), b.CentredAt(250, 50), 3)) << Text(BoxOf(Figure(1)));
        ASSERT_TRUE(Run(kIdEditUndo));
        ASSERT_EQ(Count(), 1);
        EXPECT_TRUE(Near(BoxOf(Figure(0)), b, 3));
        ASSERT_TRUE(Run(kIdEditRedo));
        ASSERT_EQ(Count(), 2);
        EXPECT_TRUE(Near(BoxOf(Figure(1)), b.CentredAt(250, 50), 3));

        // A drag; Undo puts it back, Redo moves it again.
        Reset();
        Make(shape);
        ASSERT_TRUE(ClickSelect(shape.pick, 1));
        // The press is on the second point, not the one that selected the figure. The rectangle
        // goes from (-100, -50)-(100, 30) to (20, 10)-(220, 90).
        Drag(shape.second, CVector(shape.second.x + 120, shape.second.y + 60, 0));
        Deselect();
        ASSERT_TRUE(Near(BoxOf(Figure(0)), b.Shifted(120, 60), 3)) << Text(BoxOf(Figure(0)));
        ASSERT_TRUE(Run(kIdEditUndo));
        EXPECT_TRUE(Near(BoxOf(Figure(0)), b, 3)) << Text(BoxOf(Figure(0)));
        ASSERT_TRUE(Run(kIdEditRedo));
        EXPECT_TRUE(Near(BoxOf(Figure(0)), b.Shifted(120, 60), 3)) << Text(BoxOf(Figure(0)));
    }
}

TEST_F(CCadAppEditTest, TheDeleteKeyAndTheRightClickDeleteAndCut) {
    const Shape& rect = Shapes().front();
    Reset();
    Make(rect);
    ASSERT_TRUE(ClickSelect(rect.pick, 1));
    // The view needs the focus for its keys to work as shortcuts of the frame.
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(Count(), 0);

    Reset();
    Make(rect);
    ASSERT_TRUE(ClickSelect(rect.pick, 1));
    // Deleting has a second command id beside kIdEditClear, and both must remove the selection.
    ASSERT_TRUE(Run(kIdEditDelete));
    EXPECT_EQ(Count(), 0);

    Reset();
    Make(rect);
    ASSERT_TRUE(ClickSelect(rect.pick, 1));
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Count(), 0);
    QTest::keyClick(View(), Qt::Key_V, Qt::ControlModifier);
    Click(CVector(250, 50, 0));
    EXPECT_EQ(Count(), 1);
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    // Cut and Paste are separate steps, so this takes back only the pasted figure. The drawing is
    // empty again because the cut still stands.
    EXPECT_EQ(Count(), 0);
    QTest::keyClick(View(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Count(), 1);
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 1);
}

TEST_F(CCadAppEditTest, PasteIsEnabledOnceCopyCutOrDeleteRanAndPasteSpecialNever) {
    EXPECT_FALSE(CommandEnabled(kIdEditPaste));
    EXPECT_FALSE(CommandEnabled(kIdEditPasteSpecial)); // Paste Special does nothing: disabled
    EXPECT_FALSE(CommandEnabled(kIdArrangeUngroup));
    // These stay enabled on an empty drawing with nothing selected, so each of them has to cope
    // with an empty selection when run.
    for (unsigned id :
         {kIdEditCopy, kIdEditCut, kIdEditSelectAll,
          kIdArrangeGroup, kIdArrangeSendToFront, kIdArrangeSendToBack, kIdArrangeSendForward,
          kIdArrangeSendBackward, kIdTransformFlipHorizontally, kIdTransformFlipVertically,
          kIdTransformRotate, kIdTransformFreeScale})
        EXPECT_TRUE(CommandEnabled(id)) << id;
    // Each of the three enables Paste, with nothing selected too; the menu
    // item and the toolbar button follow at the next idle pass.
    QAction* paste = app.MainFrame()->Actions().Action(kIdEditPaste);
    ASSERT_NE(paste, nullptr);
    // The action keeps its old state until an update pass runs, while CommandEnabled answers at
    // once. Without the pass the check would read a stale value.
    app.MainFrame()->UpdatePass();
    EXPECT_FALSE(paste->isEnabled());
    ASSERT_TRUE(Run(kIdEditCopy));
    EXPECT_TRUE(CommandEnabled(kIdEditPaste));
    app.MainFrame()->UpdatePass();
    EXPECT_TRUE(paste->isEnabled());
    // An empty clipboard pastes nothing and gives the select tool back.
    ASSERT_TRUE(Run(kIdEditPaste));
    Click(CVector(0, 0, 0));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
    // A paste of nothing must not leave an undo step that does nothing.
    EXPECT_TRUE(Drawing()->m_undoNames.empty());
}

TEST_F(CCadAppEditTest, UndoAndRedoAreEnabledOnlyWithSomethingToUndoOrRedo) {
    CModernBar* bar = app.MainFrame()->ModernBar();
    ASSERT_NE(bar, nullptr);
    // A button that is not found is reported as a failure. Returning false alone would let a
    // missing button pass for a disabled one.
    const auto barEnabled = [&](unsigned id) {
        for (const UiBarItem& item : bar->m_items)
            if (item.id == id) return item.enabled;
        ADD_FAILURE() << "no bar button " << id;
        return false;
    };
    // The menu items, the top bar's buttons and the keys, after the idle pass.
    const auto expectState = [&](bool undo, bool redo) {
        app.MainFrame()->UpdatePass();
        EXPECT_EQ(CommandEnabled(kIdEditUndo), undo);
        EXPECT_EQ(CommandEnabled(kIdEditRedo), redo);
        EXPECT_EQ(app.MainFrame()->Actions().Action(kIdEditUndo)->isEnabled(), undo);
        EXPECT_EQ(app.MainFrame()->Actions().Action(kIdEditRedo)->isEnabled(), redo);
        EXPECT_EQ(barEnabled(kIdEditUndo), undo);
        EXPECT_EQ(barEnabled(kIdEditRedo), redo);
    };
    const Shape& rect = Shapes().front();
    Reset();
    expectState(false, false);
    Make(rect);
    // Make empties the history, so the new figure gives nothing to undo.
    expectState(false, false);
    // Select clicks, on the figure and beside it, leave nothing to undo.
    ASSERT_TRUE(ClickSelect(rect.pick, 1));
    Deselect();
    ASSERT_TRUE(ClickSelect(rect.pick, 1));
    expectState(false, false);
    EXPECT_TRUE(Drawing()->m_undoNames.empty()) << "no step left behind by the clicks";
    // A drag is one step; its Undo and Redo hand the state over.
    Drag(rect.second, CVector(rect.second.x + 120, rect.second.y + 60, 0));
    Deselect();
    expectState(true, false);
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    expectState(false, true);
    // The place after the Undo is kept for two uses: the next Ctrl+Z must leave it unchanged, and
    // the last Redo must move away from it.
    const Box back = BoxOf(Figure(0));
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier); // disabled: nothing
    EXPECT_TRUE(Near(BoxOf(Figure(0)), back, 1e-6));
    QTest::keyClick(View(), Qt::Key_Y, Qt::ControlModifier);
    expectState(true, false);
    // A select click after an Undo keeps Redo, and Redo still moves it.
    ASSERT_TRUE(Run(kIdEditUndo));
    ASSERT_TRUE(ClickSelect(rect.pick, 1));
    Deselect();
    expectState(false, true);
    ASSERT_TRUE(Run(kIdEditRedo));
    // The redone drag shifts the figure by 120 and 60, far more than the tolerance of 1.
    EXPECT_FALSE(Near(BoxOf(Figure(0)), back, 1));
}

TEST_F(CCadAppEditTest, DeleteIsEnabledOnlyWithAFigureSelected) {
    const Shape& rect = Shapes().front();
    Reset();
    // The steps build on each other and must run in this order: each starts from the drawing and
    // selection the one before it left.
    const struct {
        const char* step;
        std::function<void()> run;
        bool enabled;
    } steps[] = {
        {"empty drawing", [] {}, false},
        {"a figure, none selected", [&] { Make(rect); }, false},
        {"selected", [&] { ClickSelect(rect.pick, 1); }, true},
        {"deleted", [&] { Run(kIdEditClear); }, false},
        {"a click on empty paper", [&] { Deselect(); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.run();
        app.MainFrame()->UpdatePass();
        for (unsigned id : {kIdEditClear, kIdEditDelete}) {
            EXPECT_EQ(CommandEnabled(id), step.enabled) << id;
            const QAction* action = app.MainFrame()->Actions().Action(id);
            // An id may have no action of its own, in which case only the registry's answer is
            // checked.
            if (action != nullptr) EXPECT_EQ(action->isEnabled(), step.enabled) << id;
        }
    }
}

TEST_F(CCadAppEditTest, ASelectClickInsideAFilledFigurePicksItAndInsideAnUnfilledOneNot) {
    // The rectangle spans (-100, -50)-(100, 30), so (0, -10) is its centre, (100, 0) is on the
    // right edge and (115, -10) is 15 units outside. Hidden and locked must win over the fill: the
    // same inside click then selects nothing.
    const struct {
        const char* key;
        bool filled, hidden, locked;
        CVector click;
        int want;
    } cases[] = {
        {"filled, inside", true, false, false, CVector(0, -10, 0), 1},
        {"filled, on the outline", true, false, false, CVector(100, 0, 0), 1},
        {"filled, outside near", true, false, false, CVector(115, -10, 0), 0},
        {"unfilled, inside", false, false, false, CVector(0, -10, 0), 0},
        {"unfilled, on the outline", false, false, false, CVector(100, 0, 0), 1},
        {"filled and hidden, inside", true, true, false, CVector(0, -10, 0), 0},
        {"filled and locked, inside", true, false, true, CVector(0, -10, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Reset();
        CFigure* figure = Make(Shapes().front()); // (-100,-50)-(100,30)
        figure->SetFilled(c.filled ? 1 : 0);
        figure->SetHidden(c.hidden);
        figure->SetLocked(c.locked);
        // Paints once so that the click meets the figure as it now looks.
        Frame();
        EXPECT_TRUE(ClickSelect(c.click, c.want));
        if (c.want == 1) EXPECT_EQ(Drawing()->GetFirstSelected(), figure);
    }
}

TEST_F(CCadAppEditTest, CutEnablesPaste) {
    // Cut and Delete each get a test of their own with a new application, because once Paste is
    // enabled a second command could no longer show its effect. The check up front confirms that
    // it starts disabled.
    EXPECT_FALSE(CommandEnabled(kIdEditPaste));
    ASSERT_TRUE(Run(kIdEditCut));
    EXPECT_TRUE(CommandEnabled(kIdEditPaste));
}

TEST_F(CCadAppEditTest, DeleteEnablesPaste) {
    EXPECT_FALSE(CommandEnabled(kIdEditPaste));
    // Runs with nothing selected: it is the command that enables Paste, not a figure being
    // removed.
    ASSERT_TRUE(Run(kIdEditDelete));
    EXPECT_TRUE(CommandEnabled(kIdEditPaste));
}

TEST_F(CCadAppEditTest, StyleAndWidthCommandsEachActOnAFigureSelectedByOneClick) {
    // The hover picks and the paints between the commands clear the figure's
    // marks; the commands still take the selection the selection bar shows.
    Reset();
    const Shape& line = Shapes()[2];
    CFigure* figure = Make(line);
    ASSERT_TRUE(ClickSelect(line.pick, 1));
    // Each step starts from the style the one before it left. The dash is set at width 1 and must
    // leave the width alone, and the last step must keep the line solid.
    const struct {
        unsigned id;
        int width;
        std::uint32_t dash;
    } steps[] = {
        {kIdWidthThin, 0, PS_SOLID}, {kIdWidthThick, 3, PS_SOLID}, {kIdWidthNormal, 1, PS_SOLID},
        {kIdStyleDash, 1, PS_DASH},  {kIdStyleSolid, 1, PS_SOLID}, {kIdWidthThick, 3, PS_SOLID},
    };
    for (const auto& step : steps) {
        // Moves the cursor well away from the line, so that the figure under the cursor is not the
        // selected one when the command runs.
        Mouse(QEvent::MouseMove, At(CVector(300, 300, 0)), Qt::NoButton, Qt::NoButton);
        Frame();
        ASSERT_TRUE(Run(step.id)) << step.id;
        Frame();
        EXPECT_EQ(figure->GetPenWidth(), step.width) << step.id;
        // The pen style packs other settings, such as caps and joins, into the same number; the
        // mask keeps only the dash part.
        EXPECT_EQ(figure->GetExportStyle().penStyle & PS_STYLE_MASK, step.dash) << step.id;
        EXPECT_EQ(Drawing()->GetSelectedCount(), 1);
    }
}

// ---- Transforms over every shape ----------------------------------------------------

TEST_F(CCadAppEditTest, MoveRotateAndFlipOverEveryShape) {
    const auto mapped = [](const std::vector<CVector>& nodes, const std::function<CVector(CVector)>& map) {
        std::vector<CVector> out;
        for (const CVector& p : nodes)
            out.push_back(map(p));
        return out;
    };
    // Maps all four corners, because after a turn a different corner holds the smallest x. The box
    // starts inside out, so the first corner sets every side. A quarter turn of (-100, -50)-(100,
    // 30) about (0, -10) sends (100, 30) to (-40, 90) and gives (-40, -110)-(40, 90).
    const auto mappedBox = [](const Box& b, const std::function<CVector(CVector)>& map) {
        Box out{1e300, 1e300, -1e300, -1e300};
        for (const CVector& c : {CVector(b.minX, b.minY, 0), CVector(b.maxX, b.minY, 0),
                                 CVector(b.maxX, b.maxY, 0), CVector(b.minX, b.maxY, 0)}) {
            const CVector p = map(c);
            out = {std::min(out.minX, p.x), std::min(out.minY, p.y), std::max(out.maxX, p.x),
                   std::max(out.maxY, p.y)};
        }
        return out;
    };
    for (const Shape& shape : Shapes()) {
        struct Case {
            const char* key;
            std::function<void()> act;
            std::function<CVector(CVector)> map;
        };
        Reset();
        const Box b = BoxOf(Make(shape));
        const std::vector<CVector> n = Nodes(Figure(0));
        // Turning and flipping are expected about the centre of the selection's box, so every map
        // below is written around this point.
        const double cx = b.CentreX(), cy = b.CentreY();
        const Case cases[] = {
            {"move", [&] { Drag(shape.second, CVector(shape.second.x + 120, shape.second.y + 60, 0)); },
             [](CVector p) { return CVector(p.x + 120, p.y + 60, 0); }},
            {"rotate",
             [&] {
                 // An ASSERT inside a lambda leaves only the lambda. The comparison after act()
                 // still runs, and then fails as well.
                 ASSERT_TRUE(Run(kIdTransformRotate));
                 EXPECT_EQ(View()->GetTool(), ViewTool::Rotate);
                 EXPECT_TRUE(Commands().Update(kIdTransformRotate).radio);
                 std::vector<CVector> path;
                 // Goes a quarter circle in 24 steps of 3.75 degrees, counter-clockwise since y
                 // points up. The radius of 220 keeps the press outside all the shapes, the widest
                 // of which reaches 150 from its centre.
                 for (int k = 0; k <= 24; ++k) {
                     const double a = 1.570796326794895 * k / 24;
                     path.push_back(CVector(cx + 220 * std::cos(a), cy + 220 * std::sin(a), 0));
                 }
                 DragPath(path);
                 EXPECT_EQ(View()->GetTool(), ViewTool::Rotate); // the tool stays
             },
             [&](CVector p) { return CVector(cx - (p.y - cy), cy + (p.x - cx), 0); }},
            {"fliph", [&] { ASSERT_TRUE(Run(kIdTransformFlipHorizontally)); },
             [&](CVector p) { return CVector(2 * cx - p.x, p.y, 0); }},
            {"flipv", [&] { ASSERT_TRUE(Run(kIdTransformFlipVertically)); },
             [&](CVector p) { return CVector(p.x, 2 * cy - p.y, 0); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shape.key) + " " + c.key);
            Reset();
            Make(shape);
            ASSERT_TRUE(ClickSelect(shape.pick, 1));
            c.act();
            Deselect();
            // The rotate tool remains active after its drag, so the select tool is taken up again
            // before going on.
            ASSERT_TRUE(Run(kIdEditSelect));
            ASSERT_EQ(Count(), 1);
            // A flip about a figure's own centre leaves its box as it was, so for curved shapes
            // this shows only that they stayed in place. The node comparison can tell a mirrored
            // polyline from an untouched one.
            if (shape.curved)
                EXPECT_TRUE(Near(BoxOf(Figure(0)), mappedBox(b, c.map), 4)) << Text(BoxOf(Figure(0)));
            else
                EXPECT_TRUE(SameNodes(Nodes(Figure(0)), mapped(n, c.map), 3)) << Text(BoxOf(Figure(0)));
            // One Undo puts it back.
            ASSERT_TRUE(Run(kIdEditUndo));
            EXPECT_TRUE(Near(BoxOf(Figure(0)), b, 3)) << Text(BoxOf(Figure(0)));
        }
    }
}

// ---- Arrangement ----------------------------------------------------------------------

class CCadAppArrangeTest : public CCadAppEditTest {
protected:
    // The rectangle (-150,-50)-(-50,50) and the circle about (150, 0) of radius 50.
    void AddPair() {
        // Does not reset the drawing, so figures already there stay beneath the pair. Clearing the
        // history afterwards makes the test's next action the first undo step.
        Add(MakeRectangle(CVector(-150, -50, 0), CVector(-50, 50, 0)));
        Add(std::unique_ptr<CFigure>(CCercle::FromCentreRadius(CVector(150, 0, 0), 50)));
        Drawing()->ClearUndoHistory();
        Frame();
    }
    // Clicks the right edge of the rectangle and then, with Ctrl, the rightmost point of the
    // circle at 150 + 50 = 200. Ctrl adds to the selection; a plain click would replace it.
    void SelectPair() {
        ASSERT_TRUE(ClickSelect(CVector(-50, 0, 0), 1));
        Click(CVector(200, 0, 0), Qt::ControlModifier);
        Frame();
        ASSERT_EQ(Drawing()->GetSelectedCount(), 2);
    }
    // The grid of 300 small rectangles, selected with a selection rectangle.
    void AddGrid() {
        // Fills 15 rows of 20; i / 20 is a whole-number division that gives the row. The last one,
        // i = 299, is at (135, 78)-(143, 83), so the grid covers (-150, -90)-(143, 83), inside the
        // selection rectangle from (-160, 100) to (160, -100).
        for (int i = 0; i < 300; ++i) {
            const double x = (i % 20) * 15 - 150, y = (i / 20) * 12 - 90;
            Add(MakeRectangle(CVector(x, y, 0), CVector(x + 8, y + 5, 0)));
        }
        Drawing()->ClearUndoHistory();
        Frame();
        ASSERT_TRUE(Run(kIdEditSelect));
        // The press must fall on empty paper, as a press on a figure would drag it instead of
        // opening a selection rectangle.
        const CPoint p = At(CVector(-160, 100, 0)), q = At(CVector(160, -100, 0));
        Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, CPoint{p.x + 1, p.y + 1}, Qt::NoButton, Qt::LeftButton);
        for (int k = 1; k <= 8; ++k)
            Mouse(QEvent::MouseMove, CPoint{p.x + (q.x - p.x) * k / 8, p.y + (q.y - p.y) * k / 8},
                  Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, q, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        Frame();
        ASSERT_EQ(Drawing()->GetSelectedCount(), 300);
    }
    std::vector<Box> Boxes() {
        std::vector<Box> boxes;
        for (int i = 0; i < Count(); ++i)
            boxes.push_back(BoxOf(Figure(i)));
        return boxes;
    }
    // Counts the pairs at the same index that differ, so a changed order counts too. Only the
    // common length is compared; a figure that is missing goes unnoticed unless the caller also
    // checks the count.
    int Differing(const std::vector<Box>& a, const std::vector<Box>& b, double tolerance) {
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += Near(a[i], b[i], tolerance) ? 0 : 1;
        return n;
    }
};

TEST_F(CCadAppArrangeTest, GroupMakesOneBlockThatUngroupTakesApartAndUndoGivesBack) {
    EXPECT_FALSE(CommandEnabled(kIdArrangeUngroup));
    AddPair();
    SelectPair();
    ASSERT_TRUE(Run(kIdArrangeGroup));
    EXPECT_FALSE(Commands().Update(kIdArrangeGroup).radio); // back to plain select
    Deselect();
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(Figure(0)->IsComposite());
    EXPECT_EQ(Figure(0)->ChildCount(), 2);
    // The union of both figures: the left side from the rectangle, the right side 200 from the
    // circle.
    EXPECT_TRUE(Near(BoxOf(Figure(0)), {-150, -50, 200, 50}, 4)) << Text(BoxOf(Figure(0)));
    // Ungroup is enabled although nothing is selected at this point; it was disabled before there
    // was a group in the drawing.
    EXPECT_TRUE(CommandEnabled(kIdArrangeUngroup));

    ASSERT_TRUE(ClickSelect(CVector(-50, 0, 0), 1));
    ASSERT_TRUE(Run(kIdArrangeUngroup));
    Deselect();
    ASSERT_EQ(Count(), 2);
    // Either order of the two parts is accepted, as only their places matter here.
    EXPECT_TRUE(Near(BoxOf(Figure(0)), {-150, -50, -50, 50}, 4) ||
                Near(BoxOf(Figure(1)), {-150, -50, -50, 50}, 4));
    EXPECT_TRUE(Near(BoxOf(Figure(0)), {100, -50, 200, 50}, 4) ||
                Near(BoxOf(Figure(1)), {100, -50, 200, 50}, 4));

    // With a line first: Group, then one Undo gives the three figures back.
    Reset();
    // A figure outside the group shows that Group and Undo leave the others alone.
    Add(std::make_unique<CLine>(CVector(-300, -200, 0), CVector(300, -200, 0)));
    AddPair();
    SelectPair();
    ASSERT_TRUE(Run(kIdArrangeGroup));
    Deselect();
    ASSERT_EQ(Count(), 2);
    ASSERT_TRUE(Run(kIdEditUndo));
    ASSERT_EQ(Count(), 3);
    int lines = 0, rects = 0, circles = 0;
    // Counts by box and not by index, so the test does not depend on where Undo puts the figures
    // in the list. Each kind must turn up exactly once.
    for (int i = 0; i < 3; ++i) {
        const Box b = BoxOf(Figure(i));
        lines += Near(b, {-300, -200, 300, -200}, 3) ? 1 : 0;
        rects += Near(b, {-150, -50, -50, 50}, 3) ? 1 : 0;
        // The circle must also not be a composite, so a block left over with the same box is not
        // taken for it.
        circles += Near(b, {100, -50, 200, 50}, 4) && !Figure(i)->IsComposite() ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(rects, 1);
    EXPECT_EQ(circles, 1);
}

TEST_F(CCadAppArrangeTest, TheFourSendCommandsChangeWhichColourShows) {
    struct Send {
        const char* key;
        CVector click;
        unsigned id;
        CVector first;
        QRgb firstColour;
        CVector second;
        QRgb secondColour;
    };
    const QRgb blue = qRgb(0x1E, 0x3C, 0xDC), green = qRgb(0x1E, 0xAA, 0x3C), yellow = qRgb(0xF0, 0xD2, 0x28);
    // The points are where two squares overlap: (25, 25) in blue and green, (100, 100) in green
    // and yellow. At first they show green and yellow. Blue moved up turns the first one blue;
    // yellow moved down turns the second one green. The clicks are on edges outside the other
    // squares, so exactly the intended one is picked.
    const Send sends[] = {
        {"sendfront", CVector(-100, -50, 0), kIdArrangeSendToFront, CVector(25, 25, 0), blue,
         CVector(100, 100, 0), yellow},
        {"sendback", CVector(160, 110, 0), kIdArrangeSendToBack, CVector(100, 100, 0), green,
         CVector(25, 25, 0), green},
        {"sendforward", CVector(-100, -50, 0), kIdArrangeSendForward, CVector(25, 25, 0), blue,
         CVector(100, 100, 0), yellow},
        {"sendbackward", CVector(160, 110, 0), kIdArrangeSendBackward, CVector(100, 100, 0), green,
         CVector(25, 25, 0), green},
    };
    // Allows 30 per channel, which is far less than what separates the three colours.
    const auto near = [](QColor c, QRgb want) {
        return std::abs(c.red() - qRed(want)) <= 30 && std::abs(c.green() - qGreen(want)) <= 30 &&
               std::abs(c.blue() - qBlue(want)) <= 30;
    };
    for (const Send& send : sends) {
        SCOPED_TRACE(send.key);
        Reset();
        const struct {
            double x0, y0, x1, y1;
            QRgb colour;
        } squares[] = {{-100, -100, 50, 50, blue}, {0, 0, 130, 130, green}, {60, 60, 160, 160, yellow}};
        for (const auto& s : squares) {
            CFigure* square = Add(MakeRectangle(CVector(s.x0, s.y0, 0), CVector(s.x1, s.y1, 0)));
            // COLORREF and QRgb hold red and blue in opposite places, so the colour is put
            // together again channel by channel.
            const COLORREF colour = RGB(qRed(s.colour), qGreen(s.colour), qBlue(s.colour));
            square->SetStrokeColor(colour);
            square->SetFillColor(nullptr, colour);
        }
        Drawing()->ClearUndoHistory();
        ASSERT_TRUE(ClickSelect(send.click, 1));
        ASSERT_TRUE(Run(send.id));
        // Deselects before the pixels are read, so that nothing drawn for the selection can cover
        // them.
        Deselect();
        const QColor first = PixelAt(send.first), second = PixelAt(send.second);
        EXPECT_TRUE(near(first, send.firstColour)) << first.name().toStdString();
        EXPECT_TRUE(near(second, send.secondColour)) << second.name().toStdString();
        // One Undo puts the order back.
        ASSERT_TRUE(Run(kIdEditUndo));
        EXPECT_TRUE(near(PixelAt(CVector(100, 100, 0)), yellow));
        EXPECT_TRUE(near(PixelAt(CVector(25, 25, 0)), green));
    }
}

TEST_F(CCadAppArrangeTest, ABigRotateOrScaleIsOneUndoAndOneRedo) {
    for (const unsigned id : {kIdTransformRotate, kIdTransformFreeScale}) {
        SCOPED_TRACE(id);
        Reset();
        AddGrid();
        const std::vector<Box> before = Boxes();
        // The middle of the grid: (-150 + 143) / 2 and (-90 + 83) / 2 are both -3.5. Both drags
        // are laid out around it.
        const double cx = -3.5, cy = -3.5;
        ASSERT_TRUE(Run(id));
        std::vector<CVector> path;
        if (id == kIdTransformFreeScale) {
            // Moves straight away from the centre, from an offset of (200, 150) to (248, 186),
            // which is 1.24 times as far in both directions.
            for (int k = 0; k <= 12; ++k)
                path.push_back(CVector(cx + 200 + 4 * k, cy + 150 + 3 * k, 0));
        } else {
            for (int c = 0; c <= 24; ++c) {
                const double a = 1.570796326794895 * c / 24;
                path.push_back(CVector(cx + 220 * std::cos(a), cy + 220 * std::sin(a), 0));
            }
        }
        DragPath(path);
        Deselect();
        ASSERT_TRUE(Run(kIdEditSelect));
        ASSERT_EQ(Count(), 300);
        const std::vector<Box> after = Boxes();
        // Not all 300 are required to differ, because rectangles near the centre hardly move. This
        // only makes sure the drag did real work before Undo and Redo are judged.
        ASSERT_GE(Differing(before, after, 1), 200);
        ASSERT_TRUE(Run(kIdEditUndo));
        EXPECT_EQ(Differing(before, Boxes(), 0.5), 0);
        ASSERT_TRUE(Run(kIdEditRedo));
        EXPECT_EQ(Differing(after, Boxes(), 0.5), 0);
        // A second Undo after the Redo shows that the step can be used again and that Redo did not
        // damage what it restores.
        ASSERT_TRUE(Run(kIdEditUndo));
        EXPECT_EQ(Differing(before, Boxes(), 0.5), 0);
    }
}

TEST_F(CCadAppArrangeTest, SelectAllTakesTheShownUnlockedFiguresAndFlipIsOneStep) {
    AddPair();
    CFigure* hidden = Add(MakeRectangle(CVector(300, 0, 0), CVector(320, 20, 0)));
    hidden->SetHidden(true);
    Drawing()->ClearUndoHistory();
    // Starts from another tool on purpose, to show that Select All switches back to the select
    // tool.
    ASSERT_TRUE(Run(kIdTransformRotate));
    ASSERT_TRUE(Run(kIdEditSelectAll));
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
    // The drawing holds three figures, but the hidden one is left out.
    EXPECT_EQ(Drawing()->GetSelectedCount(), 2);
    const std::vector<Box> before = Boxes();
    ASSERT_TRUE(Run(kIdTransformFlipVertically));
    ASSERT_TRUE(Run(kIdTransformFlipHorizontally));
    ASSERT_TRUE(Run(kIdEditUndo));
    ASSERT_TRUE(Run(kIdEditUndo));
    EXPECT_EQ(Differing(before, Boxes(), 0.01), 0);
    // Two flips and two Undos leave the history empty, so each flip recorded exactly one step for
    // both figures together.
    EXPECT_TRUE(Drawing()->m_undoNames.empty());
}

TEST_F(CCadAppArrangeTest, BadInputChangesNothing) {
    // An empty drawing: every command runs and records nothing.
    for (unsigned id : {kIdEditUndo, kIdEditRedo, kIdEditCopy,
                        kIdEditCut, kIdEditDelete, kIdEditSelectAll,
                        kIdArrangeGroup, kIdArrangeSendToFront, kIdArrangeSendBackward,
                        kIdTransformFlipHorizontally, kIdTransformFlipVertically, kIdTransformRotate})
        EXPECT_TRUE(Run(id)) << id;
    // The last command of the loop left the rotate tool active, so this is a click with it on an
    // empty drawing.
    Click(CVector(0, 0, 0));
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(Drawing()->m_undoNames.empty());

    // Figures but an empty selection.
    AddPair();
    // The results are ignored, since a command may refuse to run without a selection. What counts
    // is that the figures and the history stay the same.
    for (unsigned id : {kIdEditCut, kIdEditDelete, kIdArrangeGroup,
                        kIdArrangeUngroup, kIdArrangeSendToBack, kIdTransformFlipHorizontally})
        Run(id);
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(Drawing()->m_undoNames.empty());

    // Undo in the middle of a Rotate drag ends the drag; the rest of it turns nothing.
    SelectPair();
    ASSERT_TRUE(Run(kIdTransformRotate));
    const std::vector<Box> before = Boxes();
    // The press is far to the right of the pair and the moves go round it, so by the time of the
    // Undo the figures have visibly begun to turn.
    Mouse(QEvent::MouseButtonPress, At(CVector(300, 0, 0)), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(CVector(280, 100, 0)), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(CVector(200, 200, 0)), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(Run(kIdEditUndo));
    const std::vector<Box> undone = Boxes();
    EXPECT_EQ(Differing(before, undone, 0.5), 0);
    // The button is still down as far as the view was told, so these events reach it after the
    // Undo has ended the drag. They must neither turn the figures nor begin anew.
    Mouse(QEvent::MouseMove, At(CVector(0, 300, 0)), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(CVector(0, 300, 0)), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(Differing(undone, Boxes(), 0.01), 0);

    // A figure deleted while the press's put-off snapshots wait.
    Reset();
    AddGrid();
    ASSERT_TRUE(Run(kIdTransformFreeScale));
    Mouse(QEvent::MouseButtonPress, At(CVector(200, 150, 0)), Qt::LeftButton, Qt::LeftButton);
    // Deletes with the button still held, so the move and release that follow refer to a selection
    // that is no longer in the drawing.
    ASSERT_TRUE(Run(kIdEditDelete));
    EXPECT_EQ(Count(), 0);
    Mouse(QEvent::MouseMove, At(CVector(240, 180, 0)), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(CVector(240, 180, 0)), Qt::LeftButton, Qt::NoButton);
    // One Undo has to bring back all 300, so the interrupted scale must not have left a step of
    // its own on top of the delete.
    ASSERT_TRUE(Run(kIdEditUndo));
    EXPECT_EQ(Count(), 300);
}

} // namespace
