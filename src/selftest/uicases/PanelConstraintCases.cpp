// The panel cases of constraints: how the side panel lists the constraints
// of the selected figure and edits them (the row count and its bin, a
// distance's value box, an angle's drop-down and value, a deletion undone,
// the size and the sentence of a constrained mouse-drawn line), and
// constraints started from the panel's "+ Add constraint" list, then picked
// in the view (Parallel, Distance, Point, undo and redo, what the screen
// shows right after).
#include "selftest/uicases/PanelCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/uicases/CaseHelpers.h"
#include "ui/CSelectionBar.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// Checks constraints from three sides: the geometry they force on the lines, the number the
// drawing holds for a figure, and the row the panel shows for the selected one. The helpers lay
// out pairs of lines, pick them in the view and answer the distance dialog; the bodies then edit,
// delete, undo or redo and compare again. Figures are addressed by their index in the drawing, so
// the order in which lines are added matters. Panel rows are read while a line is selected, which
// is why bodies select the first line again before reading a row after Undo.
bool NodesAt(const Ctx& ctx, double x1, double y1, double x2, double y2) {
    return ctx.findFigureWithNodes({MakeVector(x1, y1), MakeVector(x2, y2)}, 3) >= 0;
}

// The angle in degrees between the first segments of figures 1 and 0.
double LinesAngle(const Ctx& ctx) {
    // The indices are fixed, so this fits only cases whose two lines are the first figures of the
    // drawing. For the slanted pair (-200,0)-(0,0) and (50,0)-(150,100) it starts at 45.
    return AngleBetween(FigureDirection(ctx, 1), FigureDirection(ctx, 0));
}

// The value of the first constraint row as a number.
double RowValue(CModernPanel& panel) {
    // atof reads the leading number and ignores what follows it, so a unit after the value does no
    // harm. A text without a number gives 0, which fails the checks for 90, 120 and 150.
    return std::atof(panel.RowText(0).c_str());
}

// An index past the last figure gives 0 as well, so a zero alone does not tell a missing figure
// from an unconstrained one.
int ConstraintCount(const Ctx& ctx, int i) {
    return i < ctx.count() ? int(ctx.drawing->ConstraintsOf(ctx.figure(i)).size()) : 0;
}

// The answer of the Distance Constraint dialog: 150, its text read first.
void ArmDistanceAnswer() {
    ArmDialogAnswer({{kDistanceConstraintValue, "150"}}, kControlOk, kDistanceConstraintValue);
}

// An answer that was not used is disarmed, otherwise the next dialog to open, perhaps in another
// case, would receive the 150.
bool DistanceAnswered() {
    if (McpPendingDialogAnswer().answered) return true;
    McpDisarmDialogAnswer();
    return false;
}

// The Distance tool's picks of the ends at (-50,0) and (50,0), the dialog
// answered with 150; false with "distance dialog not shown".
bool PickEndsForDistance(Ctx& ctx) {
    // The answer has to be armed before the clicks, because the dialog comes up while the second
    // pick is being handled and nothing here could fill it in then.
    ArmDistanceAnswer();
    ctx.click(-50, 0);
    ctx.click(50, 0);
    if (DistanceAnswered()) return true;
    ctx.fail("distance dialog not shown");
    return false;
}

// Compares the figure itself, not just the number selected, and asks for the count before it takes
// figure 0 so that an empty drawing gives false.
bool SelectionIsFirstFigure(const Ctx& ctx) {
    return ctx.drawing->GetSelectedCount() == 1 && ctx.count() > 0 && ctx.drawing->GetSelected(0) == ctx.figure(0);
}

// Adds the closing parenthesis, so the lead has to end inside an open one, as "end not moved
// (drawing: " does.
std::string WithDrawing(const Ctx& ctx, const std::string& lead) {
    return lead + ctx.describe() + ")";
}

// Two lines, the first picked and the second added by a Ctrl+click at the
// point; false with "could not select both lines" unless both are selected.
bool SelectBoth(Ctx& ctx, double pickX, double pickY, double otherX, double otherY) {
    if (!ctx.clickSelect(pickX, pickY, 1)) return false;
    ctx.ctrlClick(otherX, otherY);
    if (ctx.drawing->GetSelectedCount() == 2) return true;
    ctx.fail("could not select both lines");
    return false;
}

// The lines (-200,0)-(0,0) and (50,0)-(150,100) with a Perpendicular
// constraint from the Modify menu, then the first line selected alone;
// false when a guarded step failed.
bool PerpendicularLines(Ctx& ctx) {
    ctx.addLine(-200, 0, 0, 0);
    ctx.addLine(50, 0, 150, 100);
    if (!SelectBoth(ctx, -100, 0, 100, 50)) return false;
    // The command is given with both lines selected, yet each line still has to be picked by a
    // click afterwards.
    if (!ctx.command(kIdConstraintPerpendicular, "Perpendicular")) return false;
    ctx.click(-100, 0);
    ctx.click(100, 50);
    ctx.deselect();
    // The line picked first is expected to stay where it was, so (-100,0) still hits it after the
    // second line has turned.
    return ctx.clickSelect(-100, 0, 1);
}
} // namespace

// ---- Constraint rows of the panel ------------------------------------------------------------

void PanelConstraintsCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    ctx.addLine(-100, 0, 100, 80);
    if (!ctx.command(kIdDimHorizontal, "Dimension > Horizontal")) return;
    // The drag goes from one end of the line to the other, which ties both ends of the dimension
    // to it: these are the two links counted below. The hover and click at (-60,150) then place
    // the dimension above the line.
    ctx.dragWatching(-100, 0, 100, 80);
    ctx.hover(-60, 150);
    ctx.click(-60, 150);
    ctx.command(kIdEditSelect, "Select tool");
    ctx.deselect();
    // (0,40) is the middle of the line: halfway from -100 to 100, and halfway from 0 to 80.
    if (!ctx.clickSelect(0, 40, 1)) return;
    int n = panel->CountConstraintRows();
    if (n != 2) {
        ctx.fail(Format("%d constraints listed, want 2", n));
        return;
    }
    // The result is not used, since the new count shows whether the row went. The rows are counted
    // afresh because deleting one changes the list.
    panel->DeleteNthConstraint(0);
    n = panel->CountConstraintRows();
    if (n != 1) ctx.fail(Format("%d left after deleting one, want 1", n));
    ctx.deselect();
}

// The first line's end at -50 is the fixed side, so the second line's start is expected at -50 +
// distance: 100 for 150, then 70 for 120. Its other end stays at 200, so the line changes length
// instead of moving.
void PanelConstraintDistanceCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    ctx.addLine(-200, 0, -50, 0);
    ctx.addLine(50, 0, 200, 0);
    if (!SelectBoth(ctx, -100, 0, 125, 0)) return;
    if (!ctx.command(kIdModifyDistanceConstraint, "Distance Constraint")) return;
    if (!PickEndsForDistance(ctx)) return;
    ctx.deselect();
    if (!ctx.clickSelect(-150, 0, 1)) return;
    // Half a unit of slack allows for rounding in the shown text.
    if (std::abs(RowValue(*panel) - 150) > 0.5) {
        ctx.fail("panel shows " + panel->RowText(0) + ", want 150");
        return;
    }
    if (!panel->TypeConstraintValue(0, "120")) {
        ctx.fail("no value box on the constraint row");
        return;
    }
    ctx.redraw();
    if (!NodesAt(ctx, 70, 0, 200, 0)) {
        ctx.fail(WithDrawing(ctx, "end not moved to (70,0) (drawing: "));
        return;
    }
    if (std::abs(RowValue(*panel) - 120) > 0.5) ctx.fail("panel shows " + panel->RowText(0) + " after typing 120");
    // One Undo may take back only the typed value. The start must return to 100, where the 150
    // constraint holds it, and not to 50, where it was drawn.
    ctx.command(kIdEditUndo, "Undo");
    if (!NodesAt(ctx, 100, 0, 200, 0)) {
        ctx.fail(WithDrawing(ctx, "Undo did not put the end back at (100,0) (drawing: "));
        return;
    }
    // The position alone does not prove the Undo, so the row is read too: the constraint's stored
    // value must have gone back together with the geometry.
    if (!ctx.clickSelect(-150, 0, 1)) return;
    if (std::abs(RowValue(*panel) - 150) > 0.5) {
        ctx.fail("value after Undo " + panel->RowText(0) + ", want 150");
        return;
    }
    ctx.command(kIdEditRedo, "Redo");
    if (!NodesAt(ctx, 70, 0, 200, 0))
        ctx.fail(WithDrawing(ctx, "Redo did not move the end to (70,0) again (drawing: "));
    ctx.deselect();
}

void PanelConstraintAngleCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel || !PerpendicularLines(ctx)) return;
    if (std::abs(RowValue(*panel) - 90) > 0.5) {
        ctx.fail("panel shows " + panel->RowText(0) + ", want 90");
        return;
    }
    // Row 0, entry 1 of the drop-down, which is Parallel.
    if (!panel->ChooseConstraintAngle(0, 1)) {
        ctx.fail("no angle drop-down on the constraint row");
        return;
    }
    ctx.redraw();
    if (LinesAngle(ctx) > 1) {
        ctx.fail(Format("angle %.1f after Parallel, want 0 (drawing: %s)", LinesAngle(ctx), ctx.describe().c_str()));
        return;
    }
    // Selects the first line again so that the row to type into belongs to a known selection.
    if (!ctx.clickSelect(-100, 0, 1)) return;
    if (!panel->TypeConstraintValue(0, "45")) {
        ctx.fail("could not type an angle");
        return;
    }
    if (std::abs(LinesAngle(ctx) - 45) > 1) {
        ctx.fail(Format("angle %.1f after typing 45, want 45 (drawing: %s)", LinesAngle(ctx), ctx.describe().c_str()));
        return;
    }
    // Two panel edits have been made by now, Parallel and then 45. Undo must step back over the
    // second only, so the expected angle is 0, not the 90 of the start.
    ctx.command(kIdEditUndo, "Undo");
    if (LinesAngle(ctx) > 1)
        ctx.fail(Format("angle %.1f after Undo, want 0 (drawing: %s)", LinesAngle(ctx), ctx.describe().c_str()));
    ctx.deselect();
}

// Counts the constraints in the drawing rather than the panel's rows, so each step is checked on
// the data itself. The panel is read only once, after Undo, to see that the row came back with its
// value.
void PanelDeleteUndoCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel || !PerpendicularLines(ctx)) return;
    if (ConstraintCount(ctx, 0) != 1) {
        ctx.fail("no constraint to delete");
        return;
    }
    if (!panel->DeleteNthConstraint(0)) {
        ctx.fail("could not delete in the panel");
        return;
    }
    if (ConstraintCount(ctx, 0) != 0) {
        ctx.fail("not deleted");
        return;
    }
    ctx.command(kIdEditUndo, "Undo");
    if (ConstraintCount(ctx, 0) != 1) {
        ctx.fail("not back after Undo");
        return;
    }
    if (!ctx.clickSelect(-100, 0, 1)) return;
    // Recorded without a return, so that Redo is still tried when only the shown text is wrong.
    if (std::abs(RowValue(*panel) - 90) > 0.5) ctx.fail("the row after Undo shows " + panel->RowText(0) + ", want 90; ");
    ctx.command(kIdEditRedo, "Redo");
    if (ConstraintCount(ctx, 0) != 0) ctx.fail("still there after Redo");
    ctx.deselect();
}

// Draws with the mouse tools instead of adding figures directly, so the lines are those a user
// would get. The rectangle drawn in between makes the two lines non-neighbours in the drawing:
// they are figures start and start + 2.
void PanelLineDistanceCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    const int start = ctx.count();
    const struct {
        int command;
        const char* what;
        double x1, y1, x2, y2;
    } strokes[] = {{kIdDrawPolyline, "Line", -200, 0, -50, 0},
                   {kIdDrawRectangle, "Rectangle tool", -150, 100, -100, 150},
                   {kIdDrawPolyline, "Line", 50, 0, 200, 0}};
    for (const auto& s : strokes) {
        if (!ctx.command(s.command, s.what)) return;
        ctx.dragExpectInk({MakeVector(s.x1, s.y1), MakeVector(s.x2, s.y2)}, {}, "");
        // Leaves the drawing tool after each stroke, so the next one begins a new figure and does
        // not continue this one.
        ctx.selectTool();
        ctx.deselect();
    }
    if (ctx.count() != start + 3) {
        ctx.fail(Format("%d objects, want 3 (drawing: %s)", ctx.count() - start, ctx.describe().c_str()));
        return;
    }
    CFigure* second = ctx.figure(start + 2);
    // The line tool makes polylines, which can hold more points. The checks below need a plain
    // two-point line, whose start and end are its only nodes.
    if (second->GetMesh().GetVertexPositions().size() != 2) {
        ctx.fail(WithDrawing(ctx, "the second line has more than 2 points (drawing: "));
        return;
    }
    if (!SelectBoth(ctx, -100, 0, 125, 0)) return;
    if (!ctx.command(kIdModifyDistanceConstraint, "Distance Constraint")) return;
    if (!PickEndsForDistance(ctx)) return;
    ctx.deselect();
    if (!NodesAt(ctx, 100, 0, 200, 0)) {
        ctx.fail(WithDrawing(ctx, "the second line is not (100,0)-(200,0) (drawing: "));
        return;
    }
    // (150,0) is the middle of the line in its new place, 100 to 200. It was drawn 150 wide, from
    // 50 to 200, so a Width of 100 shows that the panel has the size after the constraint and not
    // the drawn one.
    if (!ctx.clickSelect(150, 0, 1)) return;
    const std::string width = panel->GetRowValue("Width"), height = panel->GetRowValue("Height");
    if (width != "100" || height != "0")
        ctx.fail("panel shows Width " + width + ", Height " + height + ", want 100 and 0; ");
    if (CSelectionBar* bar = ctx.frame->SelectionBar()) {
        SelectionBarForceShow() = true; // it stays set
        bar->UpdatePosition();
        PumpMessages(100);
        if (bar->GetText().rfind("100", 0) != 0) ctx.fail("toolbar shows '" + bar->GetText() + "'; ");
    }
    const auto constraints = ctx.drawing->ConstraintsOf(second);
    if (constraints.size() != 1) {
        ctx.fail("the second line has no constraint");
        return;
    }
    CFigure* first = ctx.figure(start);
    const FigureNamer lineNamer = [first](const CFigure* f) { return std::string(f == first ? "Line 1" : "Line 2"); };
    std::string label, sentence;
    // The sentence is told from the second line's side: its start was picked against the first
    // line's end, hence "start to end". Asked from the first line the order would be the other way
    // round.
    constraints.front().second->DescribeFrom(second, lineNamer, label, sentence);
    if (sentence.rfind("start to end", 0) != 0)
        ctx.fail("its row says '" + label + " / " + sentence + "', want 'start to end ...'; ");
    ctx.deselect();
}

// ---- Constraints added from the panel --------------------------------------------------------

namespace {
// The panel's adding started for the command; false with "could not start
// adding" when the panel refused.
bool StartFromPanel(Ctx& ctx, CModernPanel& panel, unsigned command) {
    if (panel.StartConstraintFromPanel(command)) return true;
    ctx.fail("could not start adding");
    return false;
}

// The lines (-200,0)-(0,0) and (50,0)-(150,100) (45 degrees), the first
// selected, Parallel started from the panel and both edges picked.
bool ParallelFromPanel(Ctx& ctx, CModernPanel& panel) {
    // The second line rises 100 over 100, so it starts at 45 degrees and has to turn visibly to
    // become parallel. True means only that the picks were made; whether a constraint came of them
    // is for the caller to check.
    ctx.addLine(-200, 0, 0, 0);
    ctx.addLine(50, 0, 150, 100);
    if (!ctx.clickSelect(-100, 0, 1) || !StartFromPanel(ctx, panel, kIdConstraintParallel)) return false;
    ctx.click(-100, 0);
    ctx.click(100, 50);
    return true;
}
} // namespace

void PanelAddParallelCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel || !ParallelFromPanel(ctx, *panel)) return;
    ctx.redraw();
    // The drawing keeps a nonzero value here while picks for a panel constraint are still awaited,
    // so zero means the second click finished the job.
    if (ctx.drawing->m_panelConstraintPending != 0) ctx.fail("still picking after the second click; ");
    if (!SelectionIsFirstFigure(ctx)) ctx.fail("the selection did not stay on the first line; ");
    const int n = ConstraintCount(ctx, 0);
    if (n != 1) {
        ctx.fail(Format("%d constraints on the first line, want 1", n));
        return;
    }
    if (LinesAngle(ctx) > 1)
        ctx.fail(Format("angle %.1f, want 0 (drawing: %s)", LinesAngle(ctx), ctx.describe().c_str()));
    ctx.deselect();
}

// Only the first line is selected when adding starts; the second is reached by the pick alone.
void PanelAddDistanceCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    ctx.addLine(-200, 0, -50, 0);
    ctx.addLine(50, 0, 200, 0);
    if (!ctx.clickSelect(-125, 0, 1) || !StartFromPanel(ctx, *panel, kIdModifyDistanceConstraint)) return;
    if (!PickEndsForDistance(ctx)) return;
    // The text was read from the dialog before 150 was put in, so it is the dialog's own proposal:
    // the present distance of the picked ends, 50 - (-50) = 100.
    const std::string shown = McpPendingDialogAnswer().readBackText;
    if (std::abs(std::atof(shown.c_str()) - 100) > 1) ctx.fail("dialog not prefilled with 100 but " + shown + "; ");
    ctx.deselect();
    // The second line's start is expected at -50 + 150 = 100, with its far end still at 200.
    if (!NodesAt(ctx, 100, 0, 200, 0)) ctx.fail(WithDrawing(ctx, "end not moved to (100,0) (drawing: "));
    if (ConstraintCount(ctx, 0) != 1) ctx.fail("no constraint on the first line");
}

// Adding a constraint changes two things, the constraint list and the second line's direction, and
// both must go and come back in a single step. After Undo the count is 0 and the angle 45 again;
// after Redo they are 1 and 0.
void PanelAddUndoCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel || !ParallelFromPanel(ctx, *panel)) return;
    if (ConstraintCount(ctx, 0) != 1) {
        ctx.fail("not added");
        return;
    }
    ctx.command(kIdEditUndo, "Undo");
    if (ConstraintCount(ctx, 0) != 0) ctx.fail("still there after Undo; ");
    if (std::abs(LinesAngle(ctx) - 45) > 1)
        ctx.fail(Format("angle %.1f after Undo, want 45 (drawing: %s); ", LinesAngle(ctx), ctx.describe().c_str()));
    ctx.command(kIdEditRedo, "Redo");
    if (ConstraintCount(ctx, 0) != 1) ctx.fail("not back after Redo; ");
    if (LinesAngle(ctx) > 1)
        ctx.fail(Format("angle %.1f after Redo, want 0 (drawing: %s)", LinesAngle(ctx), ctx.describe().c_str()));
    ctx.deselect();
}

void ConstraintShowsAtOnceCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    ctx.addLine(-200, 0, 0, 0);
    ctx.addLine(50, 0, 150, 100);
    // Brings the screen up to date before the constraint starts, so whatever the later probes see
    // was painted by the picks and not left over from adding the lines.
    ctx.redraw();
    if (!ctx.clickSelect(-100, 0, 1) || !StartFromPanel(ctx, *panel, kIdConstraintParallel)) return;
    ctx.click(-100, 0);
    ctx.click(100, 50);
    // No redraw asked for: the screen as the picks left it.
    if (!ctx.notWhiteOnScreen(120, 0) && !ctx.notWhiteOnScreen(25, 0))
        ctx.fail("Parallel: the line is not drawn where it turned to; ");
    // (125,75) lies on the line as it was drawn, 75 along and 75 up from (50,0). Ink there would
    // mean that the old place was not repainted.
    if (ctx.notWhiteOnScreen(125, 75)) ctx.fail("Parallel: the line is still drawn where it was; ");
    if (!ctx.view->IsSelectTool()) ctx.fail("Parallel: the tool is not Select after it; ");
    if (!SelectionIsFirstFigure(ctx)) ctx.fail("Parallel: the first line is no longer selected; ");
    ctx.deselect();

    // A second pair, 150 lower, keeps clear of the first one, which is still in the drawing. These
    // lines are figures 2 and 3, so LinesAngle would measure the wrong pair here.
    ctx.addLine(-200, -150, 0, -150);
    ctx.addLine(50, -150, 150, -50);
    ctx.redraw();
    if (!ctx.clickSelect(-100, -150, 1)) return;
    // The menu command works on two selected lines, where the panel started from one.
    ctx.ctrlClick(100, -100);
    if (!ctx.command(kIdConstraintPerpendicular, "Perpendicular")) return;
    ctx.click(-100, -150);
    ctx.click(100, -100);
    // The second line is about 141 long, and turned upright about its start (50,-150) it may point
    // up or down. The probes lie 110 from that start on either side, so one of them is on the line
    // whichever way it went.
    if (!ctx.notWhiteOnScreen(50, -40) && !ctx.notWhiteOnScreen(50, -260))
        ctx.fail(WithDrawing(ctx, "Perpendicular: the line is not drawn where it turned to (drawing: ") + "; ");
    if (ctx.notWhiteOnScreen(125, -75)) ctx.fail("Perpendicular: the line is still drawn where it was; ");
    if (!ctx.view->IsSelectTool()) ctx.fail("Perpendicular: the tool is not Select after it");
    ctx.deselect();
}

void PanelAddPointCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    ctx.addLine(-200, 0, 0, 0);
    ctx.addLine(50, 50, 150, 150);
    if (!ctx.clickSelect(-100, 0, 1) || !StartFromPanel(ctx, *panel, kIdModifyPointConstraint)) return;
    // The picks are the first line's end and the second line's start, 50 apart in both directions,
    // so the points do not coincide beforehand.
    ctx.click(0, 0);
    ctx.click(50, 50);
    // Tying two points together must neither add a figure nor swallow one. A wrong count ends the
    // case, because the check after it goes by figure index.
    if (ctx.count() != 2) {
        ctx.fail(Format("%d objects after it, want 2 (drawing: %s)", ctx.count(), ctx.describe().c_str()));
        return;
    }
    if (ConstraintCount(ctx, 0) != 1) ctx.fail(WithDrawing(ctx, "no constraint (drawing: ") + "; ");
    if (!ctx.view->IsSelectTool()) ctx.fail("the tool is not Select; ");
    ctx.deselect();
}

