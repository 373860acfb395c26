// The UI command cases of node editing on the two curved test shapes:
// Insert Node, Delete Node, Break and Close chosen from the right-click menu
// on the selected curve, then applied with a click on it.

#include "selftest/uicases/UiCases.h"

#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/uicases/CaseHelpers.h"

#include <string>

namespace {
// A curve shape and where its cases click.
struct CurveRow {
    // Matched by text against the key of a shape in CurveShapes, which ties the click points to
    // that curve.
    const char* shapeKey;
    CVector insertAt, deleteAt, firstBreak, secondBreak;
};

// The arc's points all lie at distance 100 from the origin: (70.7, 70.7) is 45 degrees, (0, 100)
// is 90 and (-70.7, 70.7) is 135. If a test shape changes, its points here must move with it.
const CurveRow kCurveRows[] = {
    {"arc", MakeVector(70.7, 70.7), MakeVector(0, 100), MakeVector(-70.7, 70.7), MakeVector(70.7, 70.7)},
    {"spline", MakeVector(-100, 0), MakeVector(-50, 50), MakeVector(-100, 0), MakeVector(100, 0)},
};

// Built once and kept for the whole run, because NodeCurveCases hands out the addresses of its
// elements; a local vector would leave those pointers dangling.
const std::vector<Shape>& CurveShapes() {
    static const std::vector<Shape> shapes = Shapes();
    return shapes;
}

bool Select(Ctx& ctx, const Shape& shape) {
    return ctx.clickSelect(shape.pickX, shape.pickY, 1);
}

// Gives -1 when nothing was drawn, so the checks for a change of 3 fail in that case too.
int Controls(Ctx& ctx) {
    return ctx.count() > 0 ? ControlPointCount(ctx.figure(0)) : -1;
}

void InsertNode(Ctx& ctx, const Shape& shape, const CurveRow& row) {
    shape.make(ctx);
    const int n = Controls(ctx);
    // The box must be measured before the edit, since it is what the curve is compared with
    // afterwards.
    const Box b = ctx.count() > 0 ? FigureBoxOf(ctx.figure(0)) : Box();
    if (!Select(ctx, shape) || !ctx.popupCommand(kIdTransformInsertNode, "Insert Node")) return;
    ctx.click(row.insertAt.x, row.insertAt.y);
    ctx.deselect();
    // In a chain of cubic segments that share their end nodes, k segments take 3k + 1 control
    // points, so splitting one of two segments goes from 7 to 10.
    if (const int now = Controls(ctx); now != n + 3) ctx.fail(Format("control points %d -> %d, want +3", n, now));
    ctx.expectBox(0, b, "same curve", 4);
}

void DeleteNode(Ctx& ctx, const Shape& shape, const CurveRow& row) {
    shape.make(ctx);
    const int n = Controls(ctx);
    if (!Select(ctx, shape) || !ctx.popupCommand(kIdTransformDeleteNode, "Delete Node")) return;
    ctx.click(row.deleteAt.x, row.deleteAt.y);
    ctx.deselect();
    // The reverse of the insert check, for example 10 down to 7. The box isn't compared, as a
    // curve may change shape when it loses a node.
    if (const int now = Controls(ctx); n != now + 3) ctx.fail(Format("control points %d -> %d, want -3", n, now));
}

void Break(Ctx& ctx, const Shape& shape, const CurveRow& row) {
    shape.make(ctx);
    const Box b = ctx.count() > 0 ? FigureBoxOf(ctx.figure(0)) : Box();
    if (!Select(ctx, shape) || !ctx.popupCommand(kIdTransformBreakCurve, "Break Curve or Line")) return;
    ctx.click(row.firstBreak.x, row.firstBreak.y);
    ctx.click(row.secondBreak.x, row.secondBreak.y);
    ctx.deselect();
    // Returning here on a wrong count keeps the loop from asking for a piece that doesn't exist.
    if (!ctx.expectCount(2, "after Break")) return;
    for (int i = 0; i < 2; ++i) {
        const Box piece = FigureBoxOf(ctx.figure(i));
        // Each piece must be narrower than the whole by more than 1: for a curve 200 wide, a piece
        // of 199 fails and one of 198 passes. Only widths are compared.
        if (piece.width() >= b.width() - 1)
            ctx.fail(Format("piece %d spans %s, as wide as the whole curve %s", i, BoxText(piece).c_str(),
                            BoxText(b).c_str()));
    }
}

void Close(Ctx& ctx, const Shape& shape, const CurveRow&) {
    shape.make(ctx);
    // A curve that began closed would pass the final check even if the command did nothing.
    if (ctx.count() > 0 && IsClosedCurve(ctx.figure(0))) {
        ctx.fail("already closed before Close");
        return;
    }
    if (!Select(ctx, shape) || !ctx.popupCommand(kIdTransformCloseCurve, "Close Curve or Line")) return;
    ctx.click(shape.pickX, shape.pickY);
    ctx.deselect();
    if (ctx.count() == 0 || !IsClosedCurve(ctx.figure(0)))
        ctx.fail("still open (first and last control points differ)");
}

using CurveBody = void (*)(Ctx&, const Shape&, const CurveRow&);

void AddCurveCase(std::vector<Case>& cases, const Shape& shape, const CurveRow& row, const char* command,
                  const char* expected, CurveBody body, const char* key) {
    // The lambda copies row and body, so the case doesn't depend on this function's reference
    // parameters when it runs later; the shape is handed in again at that time.
    Add(cases, "Node edit", command, &shape, expected,
        [row, body](Ctx& ctx, const Shape& s) { body(ctx, s, row); }, key);
}
} // namespace

// Adds four cases for each row whose shape is found. Both curves share the same four keys, so a
// key alone doesn't identify a case without its shape.
void NodeCurveCases(std::vector<Case>& cases) {
    const std::vector<Shape>& shapes = CurveShapes();
    for (const CurveRow& row : kCurveRows) {
        const Shape* shape = nullptr;
        for (const Shape& s : shapes)
            if (std::string(s.key) == row.shapeKey) shape = &s;
        // A row whose key matches no shape adds no cases.
        if (!shape) continue;
        AddCurveCase(cases, *shape, row, "Insert Node", "one more node (3 control points), same curve", InsertNode,
                     "insertnode");
        AddCurveCase(cases, *shape, row, "Delete Node", "one node fewer (3 control points)", DeleteNode,
                     "deletenode");
        AddCurveCase(cases, *shape, row, "Break Curve", "two pieces: before the first click and after the second",
                     Break, "break");
        AddCurveCase(cases, *shape, row, "Close Curve", "a closing segment joins the last node to the first", Close,
                     "close");
    }
}
