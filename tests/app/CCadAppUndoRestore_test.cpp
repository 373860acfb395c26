// Undo as the saved file sees it: every kind of figure edited by the
// commands of the Edit, Transform, Modify, Format and Arrange menus and by a
// drag, then undone, saves the bytes it saved before the edit.

#include "app/CCadApp.h"

#include "app/dialog_answer_widgets.h"
#include "app/figure_checks.h"
#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "platform/bytes.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/gdi/CDC.h"
#include "view/CCadView.h"

#include <QApplication>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture drives the running app as a user would, through commands and mouse events, and
// compares drawings only by the bytes they save to. The helpers are public because the edits are
// free functions and lambdas outside the class that get the fixture by reference.
class UndoRestoreTest : public RunningAppFixture {
protected:
    void SetUp() override {
        // This goes to ShellFixture's SetUp directly, so a SetUp that RunningAppFixture might have
        // is not run; StartApp follows here instead. The dialog answer finder is installed after
        // that, before a test queues its first answer.
        ShellFixture::SetUp();
        StartApp();
        InstallDialogAnswerFinder();
    }
    void TearDown() override {
        // An answer that no dialog took would otherwise still be pending after the test, for
        // instance when a command did not run for a kind.
        ResetDialogAnswer();
        app.Document()->SetModifiedFlag(false);
    }

public:
    // A figure of each kind, made as the program makes it, and a point that picks it.
    struct Kind {
        // The name goes into the test trace, make returns null when the figure could not be made,
        // and pick is a world point on the finished figure. The drawing owns the figure; the
        // returned pointer only refers to it.
        const char* name;
        std::function<CFigure*(UndoRestoreTest&)> make;
        CVector pick;
    };
    // The order matters: the later tests take entries by index, 3 for the polyline, 6 for the text
    // and 7 for the dimension. New kinds belong at the end, or those indices must change too.
    static std::vector<Kind> Kinds() {
        // Wraps a maker that needs nothing from the app. Text and dimension do not use it, because
        // they need the view or the commands while they are being made.
        const auto owned = [](std::function<std::unique_ptr<CFigure>()> make) {
            return [make](UndoRestoreTest& t) { return t.Add(make()); };
        };
        return {
            {"rectangle", owned([] { return MakeRectangle(CVector(-100, -50, 0), CVector(100, 30, 0)); }),
             CVector(100, 0, 0)},
            {"circle", owned([] { return std::unique_ptr<CFigure>(CCercle::FromCentreRadius(CVector(0, 0, 0), 80)); }),
             CVector(80, 0, 0)},
            {"arc",
             owned([] {
                 auto arc = std::make_unique<CCercle>();
                 // The sweep of M_PI makes a half circle from (80, 0), and the picking point (0,
                 // 80) is also 80 from the centre, a quarter turn from the start.
                 MakeArcCurve(arc.get(), CVector(0, 0, 0), CVector(80, 0, 0), M_PI);
                 return std::unique_ptr<CFigure>(std::move(arc));
             }),
             CVector(0, 80, 0)},
            {"polyline", owned([] {
                 // The picking point (-50, 0) is the middle of the first segment, from (-100, -50)
                 // to (0, 50).
                 return std::make_unique<CLine>(
                     std::vector<CVector>{CVector(-100, -50, 0), CVector(0, 50, 0), CVector(100, -40, 0)});
             }),
             CVector(-50, 0, 0)},
            {"spline", owned([] {
                 // The control points are symmetric about the origin, (-100, -40) against (100,
                 // 40) and (-30, 60) against (30, -60), so the curve passes through its picking
                 // point (0, 0).
                 return std::unique_ptr<CFigure>(CBezier::FromControlPoints(
                     3, {CVector(-100, -40, 0), CVector(-30, 60, 0), CVector(30, -60, 0), CVector(100, 40, 0)},
                     false, nullptr));
             }),
             CVector(0, 0, 0)},
            {"block", owned([] {
                 auto block = std::make_unique<CLibS>();
                 // The two locals keep ownership of the parts and free them when the lambda
                 // returns, so the block must not depend on these very objects afterwards. The
                 // picking point (-100, 0) lies on the rectangle's left edge.
                 const auto rect = MakeRectangle(CVector(-100, -50, 0), CVector(0, 50, 0));
                 const auto line = std::make_unique<CLine>(CVector(0, 0, 0), CVector(100, 60, 0));
                 block->AddChild(rect.get());
                 block->AddChild(line.get());
                 return std::unique_ptr<CFigure>(std::move(block));
             }),
             CVector(-100, 0, 0)},
            {"text",
             [](UndoRestoreTest& t) -> CFigure* {
                 auto text = std::make_unique<CTextCad>();
                 // The text box is laid out as a creation drag would do it, button down at one
                 // corner and button up at the opposite one, before the text goes into the
                 // drawing.
                 text->OnCreateButtonDown(CVector(-150, 80, 0));
                 text->OnCreateButtonUp(CVector(150, -80, 0));
                 text->UpdateFrame();
                 // The plain pointer is taken first because release() leaves the unique_ptr empty,
                 // and the text is still filled in after the drawing has received it.
                 CTextCad* added = text.get();
                 if (!t.Drawing()->AddFigure(text.release())) return nullptr;
                 const std::unique_ptr<CDC> dc = t.View()->GetPreparedDC();
                 added->SetText(dc.get(), "Undo test", 0);
                 added->Refresh();
                 return added;
             },
             CVector(0, 0, 0)},
            {"dimension",
             [](UndoRestoreTest& t) -> CFigure* {
                 // The dimension measures this line, so the drawing holds two figures for this
                 // kind. Code that counts figures after Select All has to allow for that.
                 t.Add(std::make_unique<CLine>(CVector(-100, 0, 0), CVector(100, 0, 0)));
                 if (!t.Run(kIdDimHorizontal)) return nullptr;
                 // The drag spans the two ends of the line and the click then places the dimension
                 // at y -60. That same point picks it later, well away from the measured line at y
                 // 0.
                 t.Drag(CVector(-100, 0, 0), CVector(100, 0, 0));
                 t.Click(CVector(0, -60, 0));
                 // Back to the Select tool, so that the next click picks a figure instead of
                 // starting another dimension.
                 t.Run(kIdEditSelect);
                 // The dimension is the last figure in the drawing, since the line was added
                 // before it.
                 return t.Figure(t.Count() - 1);
             },
             CVector(0, -60, 0)},
        };
    }

    void Reset() {
        // The previous edit may have left its own tool active, which would take the clicks meant
        // to select the next figure.
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
        Drawing()->Clear();
        // Cleared after the drawing is emptied, so that an Undo in the next case cannot reach back
        // into the previous one.
        Drawing()->ClearUndoHistory();
        Frame();
    }
    // Ownership passes to the drawing, and the returned pointer stays usable only as long as the
    // drawing keeps the figure. The undo history is not touched here; callers that want no step
    // for the figure clear it themselves.
    CFigure* Add(std::unique_ptr<CFigure> figure) {
        CFigure* added = Drawing()->AddOwnedFigure(std::move(figure));
        added->Refresh();
        Drawing()->m_dirty = true;
        return added;
    }
    // The result tells whether the command ran, not whether it changed anything. Pending events
    // are handled first, so callers see the state after any work the command queued.
    bool Run(unsigned id) {
        const bool ran = Commands().Run(id);
        QApplication::processEvents();
        return ran;
    }
    void Click(CVector world) {
        const CPoint p = At(world);
        // The pointer moves there with no button held before the press, as a real mouse would. In
        // these calls the first button is the one that changed and the second is the state
        // afterwards, which is why the release passes no held button.
        Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    void Drag(CVector from, CVector to) {
        Mouse(QEvent::MouseMove, At(from), Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, At(from), Qt::LeftButton, Qt::LeftButton);
        // Eight moves with the left button held, so a tool sees a gradual drag and not one jump.
        // From (0, 0) to (40, 25), k = 4 gives (20, 12.5) and k = 8 gives exactly the end point,
        // where the button is then released.
        for (int k = 1; k <= 8; ++k)
            Mouse(QEvent::MouseMove,
                  At(CVector(from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8, 0)), Qt::NoButton,
                  Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(to), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    ViewTool Tool() { return View()->GetTool(); }
    // The edits outside the class reach the drawing through this.
    CDraw* Model() { return Drawing(); }
    // The drawing as Save writes it.
    std::vector<std::uint8_t> Saved() {
        ByteWriter file;
        CDC dc;
        // A failed write is reported but does not stop the test; the caller then compares whatever
        // bytes were written.
        EXPECT_TRUE(Drawing()->WriteDrawing(&dc, file));
        return file.Take();
    }
};

// The edits a user makes on one selected figure, some after a first edit
// that the Undo keeps.
struct Edit {
    const char* name;
    // False means that the edit does not apply to this kind of figure, and the main test skips the
    // pair. True promises only that the steps were carried out, not that the drawing changed.
    std::function<bool(UndoRestoreTest&, CVector pick)> apply;
    // Runs before the bytes to compare with are taken, so its result must survive the Undo. Unlike
    // apply, a false result here fails the test.
    std::function<bool(UndoRestoreTest&, CVector pick)> before = nullptr;
};

// A drag with the Rotate or the Scale tool from the picking point.
bool RotateDrag(UndoRestoreTest& t, CVector pick) {
    if (!t.Run(kIdTransformRotate)) return false;
    // For the rectangle, picked at (100, 0), the drag ends at (70, 70).
    t.Drag(pick, CVector(pick.x - 30, pick.y + 70, 0));
    return true;
}
bool ScaleDrag(UndoRestoreTest& t, CVector pick) {
    if (!t.Run(kIdTransformFreeScale)) return false;
    // The added 10 keeps the drag from having no length when the picking point is the origin: (0,
    // 0) goes to (10, 10), and (100, 0) goes to (150, 10).
    t.Drag(pick, CVector(pick.x * 1.4 + 10, pick.y * 1.4 + 10, 0));
    return true;
}

// A line added before the bytes are taken, with no undo step of its own,
// for the commands that take a second figure (an axis, a cutting figure's
// partner); the figure stays the selection.
std::function<bool(UndoRestoreTest&, CVector)> WithLine(CVector a, CVector b) {
    // The end points are captured by value because the returned function runs long after this call
    // has ended.
    return [a, b](UndoRestoreTest& t, CVector) {
        t.Add(std::make_unique<CLine>(a, b));
        t.Model()->ClearUndoHistory();
        // Exactly one selected figure shows that the added line did not join the selection.
        return t.Model()->GetSelectedCount() == 1;
    };
}

// A rectangle over part of the figure, both then selected, for the shape
// booleans; added with no undo step of its own.
bool WithOverlappingRectangle(UndoRestoreTest& t, CVector) {
    t.Add(MakeRectangle(CVector(-40, -30, 0), CVector(160, 70, 0)));
    t.Model()->ClearUndoHistory();
    if (!t.Run(kIdEditSelectAll)) return false;
    // Cleared a second time, so that nothing Select All may have recorded stands between the
    // coming boolean and the single Undo.
    t.Model()->ClearUndoHistory();
    // At least two, not exactly two: with a dimension, its measured line is selected as well,
    // which makes three.
    return t.Model()->GetSelectedCount() >= 2;
}

// A command whose length dialog is answered, then a click on the line and
// one on the figure: a fillet or a chamfer between them.
std::function<bool(UndoRestoreTest&, CVector)> CornerCommand(unsigned id) {
    return [id](UndoRestoreTest& t, CVector pick) {
        // The answer must be waiting before the command runs, because the dialog opens inside Run.
        // If no dialog took it, the pair is skipped, since the clicks would then go to some other
        // tool.
        McpAnswerDialog({{kChamferLength, "15"}}, kControlOk);
        if (!t.Run(id) || !McpPendingDialogAnswer().answered) return false;
        // The line that the before step adds runs diagonally from pick + 20 to pick + 170, so pick
        // + 100 lies on it. For the circle, picked at (80, 0), the line goes from (100, 20) to
        // (250, 170) and the click is at (180, 100).
        t.Click(CVector(pick.x + 100, pick.y + 100, 0));
        t.Click(pick);
        return true;
    };
}

// A command, then clicks at the points.
std::function<bool(UndoRestoreTest&, CVector)> CommandAndClicks(unsigned id, std::vector<CVector> clicks) {
    // With an empty list of points this is just the command, which is how the booleans and the
    // 3x3x3 deformer use it.
    return [id, clicks](UndoRestoreTest& t, CVector) {
        if (!t.Run(id)) return false;
        for (const CVector& p : clicks) t.Click(p);
        return true;
    };
}

// A node command, then clicks at the picking point, on the first node, or
// at both.
enum class NodeClicks { Pick, FirstNode, PickAndFirstNode };
std::function<bool(UndoRestoreTest&, CVector)> NodeCommand(unsigned id, NodeClicks clicks) {
    return [id, clicks](UndoRestoreTest& t, CVector pick) {
        CFigure* figure = t.Model()->GetFirstSelected();
        if (figure == nullptr) return false;
        // The nodes are read before the command runs and kept as plain points. A click that
        // changes the figure therefore cannot alter where the next click goes, and the figure
        // pointer is not needed again.
        const std::vector<CVector> nodes = Nodes(figure);
        // A figure without nodes is skipped only when a node has to be clicked; a click at the
        // picking point needs none.
        if (clicks != NodeClicks::Pick && nodes.empty()) return false;
        if (!t.Run(id)) return false;
        if (clicks != NodeClicks::FirstNode) t.Click(pick);
        if (clicks != NodeClicks::Pick) t.Click(nodes.front());
        return true;
    };
}

// A copy command answered in its dialog.
Edit DialogEdit(const char* name, unsigned id, std::vector<DialogAnswerField> fields) {
    return {name, [id, fields](UndoRestoreTest& t, CVector) {
                McpAnswerDialog(fields, kControlOk);
                // The order counts: only after the command has run can it be known whether a
                // dialog took the answer.
                return t.Run(id) && McpPendingDialogAnswer().answered;
            }};
}

// The points are chosen to fit every kind at once. The figures reach no higher than y 80, so Trim
// and Clip Shape click the vertical line above them at y 180, and Extend clicks at y 170, near the
// end at 160 that faces the figure.
std::vector<Edit> Edits() {
    // Shared by Polar copy and Angular array, which read the same dialog fields.
    const std::vector<DialogAnswerField> angle = {{kChooseAngleRotation, "60"},
                                                  {kChooseAngleCopies, "5"},
                                                  {kChooseAngleLevels, "1"},
                                                  {kChooseAngleLevelDistance, "1"}};
    std::vector<Edit> edits = {
        {"drag",
         [](UndoRestoreTest& t, CVector pick) {
             t.Drag(pick, CVector(pick.x + 40, pick.y + 25, 0));
             return true;
         }},
        {"Rotate", RotateDrag},
        {"Scale", ScaleDrag},
        {"Scale after Rotate", ScaleDrag, RotateDrag},
        {"Rotate after Scale", RotateDrag, ScaleDrag},
        {"Polar copy",
         [angle](UndoRestoreTest& t, CVector pick) {
             McpAnswerDialog(angle, kControlOk);
             if (!t.Run(kIdTransformPolarCopy) || !McpPendingDialogAnswer().answered) return false;
             // Turning about its own centre, the tool waits for the centre.
             if (t.Tool() == ViewTool::PolarCopy) t.Click(CVector(pick.x + 250, pick.y, 0));
             return true;
         }},
        DialogEdit("Angular array", kIdTransformAngularArray, angle),
        // Across a vertical line right of every figure, clicked on the line.
        {"Mirror", CommandAndClicks(kIdTransformMirror, {CVector(200, 60, 0)}),
         WithLine(CVector(200, -200, 0), CVector(200, 200, 0))},
        {"Mirror Without Copy on a line", CommandAndClicks(kIdTransformMirrorWithoutCopy, {CVector(200, 60, 0)}),
         WithLine(CVector(200, -200, 0), CVector(200, 200, 0))},
        {"Slide",
         [](UndoRestoreTest& t, CVector pick) {
             if (!t.Run(kIdTransformSlide)) return false;
             // The click on the added line comes first, and only then is the figure dragged from
             // its picking point.
             t.Click(CVector(200, 60, 0));
             t.Drag(pick, CVector(pick.x + 60, pick.y + 40, 0));
             return true;
         },
         WithLine(CVector(200, -200, 0), CVector(200, 200, 0))},
        {"Symmetric copy", CommandAndClicks(kIdTransformSymmetricCopy, {CVector(200, 60, 0)}),
         WithLine(CVector(200, -200, 0), CVector(200, 200, 0))},
        {"Mirror about two points", CommandAndClicks(kIdTransformMirror, {CVector(250, -100, 0), CVector(250, 100, 0)})},
        // The figure cuts, bounds or clips a vertical line through it.
        {"Trim", CommandAndClicks(kIdModifyTrim, {CVector(0, 180, 0)}),
         WithLine(CVector(0, -200, 0), CVector(0, 200, 0))},
        {"Extend", CommandAndClicks(kIdModifyExtend, {CVector(0, 170, 0)}),
         WithLine(CVector(0, 160, 0), CVector(0, 300, 0))},
        {"Clip Shape", CommandAndClicks(kIdModifyClipShape, {CVector(0, 180, 0)}),
         WithLine(CVector(0, -200, 0), CVector(0, 200, 0))},
        {"Fillet", CornerCommand(kIdModifyFillet), [](UndoRestoreTest& t, CVector pick) {
             return WithLine(CVector(pick.x + 20, pick.y + 20, 0), CVector(pick.x + 170, pick.y + 170, 0))(t, pick);
         }},
        {"Chamfer", CornerCommand(kIdModifyChamfer), [](UndoRestoreTest& t, CVector pick) {
             return WithLine(CVector(pick.x + 20, pick.y + 20, 0), CVector(pick.x + 170, pick.y + 170, 0))(t, pick);
         }},
        {"Transparency fade",
         [](UndoRestoreTest& t, CVector pick) {
             if (!t.Run(kIdModifyFade)) return false;
             t.Drag(pick, CVector(pick.x + 150, pick.y, 0));
             return true;
         }},
        {"Radial transparency fade",
         [](UndoRestoreTest& t, CVector) {
             if (!t.Run(kIdModifyRadialFade)) return false;
             // This drag starts at the origin, whatever the picking point of the figure is.
             t.Drag(CVector(0, 0, 0), CVector(150, 0, 0));
             return true;
         }},
        {"Transparency",
         [](UndoRestoreTest& t, CVector) {
             McpAnswerDialog({{kTransparencySlider, "25"}}, kControlOk);
             return t.Run(kIdModifyTransparency) && McpPendingDialogAnswer().answered;
         }},
        {"Fill", CommandAndClicks(kIdModifyFill, {CVector(0, -10, 0)})},
        {"Union", CommandAndClicks(kIdShapeUnion, {}), WithOverlappingRectangle},
        {"Difference", CommandAndClicks(kIdShapeDifference, {}), WithOverlappingRectangle},
        {"Intersection", CommandAndClicks(kIdShapeIntersection, {}), WithOverlappingRectangle},
        {"Exclude", CommandAndClicks(kIdShapeExclude, {}), WithOverlappingRectangle},
        {"Free Form Deformer 3x3x3", CommandAndClicks(kIdModifyFfd3, {})},
        {"Insert Node", NodeCommand(kIdTransformInsertNode, NodeClicks::Pick)},
        {"Break Curve", NodeCommand(kIdTransformBreakCurve, NodeClicks::PickAndFirstNode)},
        {"Delete Node", NodeCommand(kIdTransformDeleteNode, NodeClicks::FirstNode)},
        DialogEdit("Rectangular array", kIdTransformRectangularArray,
                   {{kRectArrayRows, "2"},
                    {kRectArrayColumns, "3"},
                    {kRectArrayColumnSpacing, "400"},
                    {kRectArrayRowSpacing, "300"},
                    {kRectArrayLevels, "1"},
                    {kRectArrayLevelSpacing, "0"}}),
        DialogEdit("Parallel copy", kIdTransformParallelCopy, {{kOffsetDistance, "20"}}),
    };
    // Commands that get no dialog answer and no clicks here. One that needs either belongs in the
    // list above.
    const std::pair<const char*, unsigned> commands[] = {
        {"Thin", kIdWidthThin},
        {"Thick", kIdWidthThick},
        {"Dash", kIdStyleDash},
        {"Dot", kIdStyleDot},
        {"Dash Dot", kIdStyleDashDot},
        {"Flip Horizontally", kIdTransformFlipHorizontally},
        {"Flip Vertically", kIdTransformFlipVertically},
        {"Mirror Without Copy", kIdTransformMirrorWithoutCopy},
        {"Close Curve", kIdTransformCloseCurve},
        {"Fill Even-Odd", kIdShapeFillEvenOdd},
        {"Fill Non-Zero", kIdShapeFillNonZero},
        {"Reverse Direction", kIdShapeReverseDirection},
        {"Start Arrow", kIdConnectorStartArrow},
        {"End Dot", kIdConnectorEndDot},
        {"Tile", kIdTextureTile},
        {"Texture Replace", kIdTextureReplace},
        {"Remove Fade", kIdModifyRemoveFade},
        {"Text Scales With Box", kIdFormatTextScalesWithBox},
        {"Group", kIdArrangeGroup},
        {"Ungroup", kIdArrangeUngroup},
        {"Send To Back", kIdArrangeSendToBack},
        {"Delete", kIdEditClear},
        {"Cut", kIdEditCut},
        {"Normal", kIdWidthNormal},
        {"Solid", kIdStyleSolid},
        {"Dash Dot Dot", kIdStyleDashDotDot},
        {"Stroke to Outline", kIdShapeStrokeToOutline},
        {"Free Form Deformer 2x2x2", kIdModifyFfd2},
        {"Convert to Curves", kIdFormatConvertToCurves},
        {"Text to Curves", kIdFormatTextToCurves},
        {"End Arrow", kIdConnectorEndArrow},
        {"Bring to Front", kIdArrangeSendToFront},
        {"Bring Forward", kIdArrangeSendForward},
        {"Send Backward", kIdArrangeSendBackward},
        {"Paste", kIdEditPaste},
    };
    for (const auto& [name, id] : commands)
        edits.push_back({name, [id = id](UndoRestoreTest& t, CVector) { return t.Run(id); }});
    return edits;
}

// Each pair of kind and edit starts from an emptied drawing: make, select, run the before step,
// save, edit, undo once, save again. A failed ASSERT ends the whole test, while a failed EXPECT
// lets the remaining pairs run.
TEST_F(UndoRestoreTest, UndoOfEveryEditSavesTheBytesSavedBefore) {
    int undone = 0;
    for (const Kind& kind : Kinds()) {
        for (const Edit& edit : Edits()) {
            SCOPED_TRACE(std::string(kind.name) + " / " + edit.name);
            Reset();
            ASSERT_NE(kind.make(*this), nullptr);
            // Without this, the Undo command would be enabled by the figure's creation, and an
            // edit that left no step would go unnoticed.
            Drawing()->ClearUndoHistory();
            Frame();
            Click(kind.pick);
            Frame();
            ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
            if (edit.before) {
                ASSERT_TRUE(edit.before(*this, kind.pick));
                Frame();
            }
            // Taken after the before step, so in "Scale after Rotate" one Undo must give back the
            // rotated figure, not the one first made.
            const std::vector<std::uint8_t> before = Saved();
            if (!edit.apply(*this, kind.pick)) continue;
            Frame();
            // Compared now, while the edit still stands, because the Undo below removes the
            // difference.
            const bool changed = Saved() != before;
            // An edit that changed the file left its undo step.
            EXPECT_TRUE(!changed || CommandEnabled(kIdEditUndo)) << "nothing to undo";
            // An edit that changed nothing and left no step has nothing to check. An edit whose
            // before step stays in the history must leave a step of its own, or this Undo would
            // take back the before step instead.
            if (!CommandEnabled(kIdEditUndo)) continue;
            ASSERT_TRUE(Run(kIdEditUndo));
            Frame();
            EXPECT_EQ(Saved(), before);
            ++undone;
        }
    }
    // Since pairs may be skipped, this keeps the test from passing when not a single Undo was run.
    EXPECT_GT(undone, 0);
}

} // namespace

namespace {

// A dimension's label dragged with the Select tool through the view, then
// Undo: the saved bytes are those before the drag.
TEST_F(UndoRestoreTest, ADragOnADimensionsLabelUndoesToTheBytesSavedBefore) {
    Reset();
    CFigure* made = Kinds()[7].make(*this);
    // The cast also gives null when the dimension could not be made, so one check covers both
    // cases.
    auto* dimension = dynamic_cast<CLibS*>(made);
    ASSERT_NE(dimension, nullptr);
    CFigure* label = nullptr;
    // There is no early exit, so if several children are texts the last one is taken.
    for (int i = 0; i < dimension->ChildCount(); ++i)
        if (dimension->Child(i)->GetClassNameRef() == "CTextCad") label = dimension->Child(i);
    ASSERT_NE(label, nullptr);
    Drawing()->ClearUndoHistory();
    Frame();
    // The centre is kept as a point; the label pointer is not used once the mouse events begin.
    const CVector at = label->CalcBoundingBox().Center();
    Click(at);
    Frame();
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    const std::vector<std::uint8_t> before = Saved();
    Drag(at, CVector(at.x + 40, at.y + 25, 0));
    Frame();
    // If the drag had no effect, the comparison after the Undo would hold without proving
    // anything.
    ASSERT_NE(Saved(), before) << "the drag moved the dimension";
    ASSERT_TRUE(Run(kIdEditUndo));
    Frame();
    EXPECT_EQ(Saved(), before);
}

// The line style and width commands are each one undo step: Ctrl+Z after
// Thick makes the line thin again and leaves the line that was drawn
// before.
TEST_F(UndoRestoreTest, UndoOfAStyleCommandUndoesThatCommandOnly) {
    const std::pair<const char*, unsigned> commands[] = {
        {"Thick", kIdWidthThick}, {"Dash", kIdStyleDash}, {"Text Scales With Box", kIdFormatTextScalesWithBox}};
    for (const auto& [name, id] : commands) {
        SCOPED_TRACE(name);
        Reset();
        // The text command is tried on the text, entry 6, and the two line commands on the
        // polyline, entry 3.
        const bool text = id == kIdFormatTextScalesWithBox;
        ASSERT_NE(Kinds()[text ? 6 : 3].make(*this), nullptr); // its creation stays in the history
        Frame();
        Click(Kinds()[text ? 6 : 3].pick);
        ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
        const std::vector<std::uint8_t> before = Saved();
        ASSERT_TRUE(Run(id));
        Frame();
        // The command has to show in the saved bytes, or undoing it could not be told from doing
        // nothing.
        ASSERT_NE(Saved(), before);
        ASSERT_TRUE(Run(kIdEditUndo));
        Frame();
        // The history still holds the step that made the figure, so an Undo that took both steps
        // together would leave a count of 0.
        EXPECT_EQ(Count(), 1) << "Undo took the figure away";
        EXPECT_EQ(Saved(), before);
    }
}

// Break Curve clicked twice on a dimension cuts nothing: the dimension stays
// a dimension, in the drawing and in the file.
TEST_F(UndoRestoreTest, ABreakThatCutsNothingLeavesADimensionADimension) {
    Reset();
    CFigure* made = Kinds()[7].make(*this);
    ASSERT_NE(made, nullptr);
    // A copy of the name, to compare with the figure's class after the clicks.
    const std::string kind = made->GetClassName();
    Drawing()->ClearUndoHistory();
    Frame();
    Click(Kinds()[7].pick);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    // Node positions are read before the command, as the second click needs the first node where
    // it stood at the start.
    const std::vector<CVector> nodes = Nodes(made);
    ASSERT_FALSE(nodes.empty());
    const std::vector<std::uint8_t> before = Saved();
    ASSERT_TRUE(Run(kIdTransformBreakCurve));
    Click(Kinds()[7].pick);
    Click(nodes.front());
    Frame();
    // The same pointer is read again here, so the test also relies on the dimension object itself
    // staying in the drawing.
    EXPECT_EQ(made->GetClassName(), kind);
    EXPECT_EQ(Saved(), before);
}

// The operands of a shape boolean come back with Undo in their drawing
// order, whichever was selected first.
TEST_F(UndoRestoreTest, UndoGivesAShapeBooleansOperandsBackInTheirOrder) {
    for (const bool upperFirst : {true, false}) {
        SCOPED_TRACE(upperFirst ? "upper first" : "lower first");
        Reset();
        Add(MakeRectangle(CVector(-100, -50, 0), CVector(100, 30, 0)));
        Add(MakeRectangle(CVector(-40, -30, 0), CVector(160, 70, 0)));
        // A figure that takes no part in the boolean. It is added last, so it starts at index 2,
        // above both rectangles.
        Add(std::make_unique<CLine>(CVector(-200, 150, 0), CVector(200, 150, 0)));
        Drawing()->ClearUndoHistory();
        Frame();
        // The list order is the selection order: Figure(1) is the upper rectangle and Figure(0)
        // the lower one.
        if (upperFirst)
            Drawing()->SelectFigures({Figure(1), Figure(0)}, nullptr);
        else
            Drawing()->SelectFigures({Figure(0), Figure(1)}, nullptr);
        ASSERT_EQ(Drawing()->GetSelectedCount(), 2);
        ASSERT_TRUE(Run(kIdShapeUnion));
        // The line and the one figure that the union made of the two rectangles.
        ASSERT_EQ(Count(), 2);
        ASSERT_TRUE(Run(kIdEditUndo));
        ASSERT_EQ(Count(), 3);
        // The rectangles are expected at 1 and 2, which leaves index 0 to the line. What is
        // checked is therefore their order relative to each other, not a return to the indices 0
        // and 1 they had before. The boxes tell them apart.
        EXPECT_TRUE(Near(BoxOf(Figure(1)), Box{-100, -50, 100, 30}, 1e-6)) << "the lower one";
        EXPECT_TRUE(Near(BoxOf(Figure(2)), Box{-40, -30, 160, 70}, 1e-6)) << "the upper one";
    }
}

} // namespace
