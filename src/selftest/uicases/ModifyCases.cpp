// The UI command cases of the Modify menu: trim (lines, a curve with a
// circle, a circle with a curve), chamfer, fillet, flood fill, extend, clip
// shape, the Transparency item, the light window, the disabled NURBS item,
// the deformer, smoothing and cap on a circle; then every constraint
// command on one polyline or between two lines. Also the overlapping
// rectangles of the test context that the Arrange cases pick.

#include "selftest/uicases/UiCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/uicases/CaseHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

// Draws small figures with known coordinates, sends a Modify or constraint command, clicks where a
// user would, and compares the resulting boxes, nodes, angles or pixels with values worked out by
// hand. ModifyCases registers each body with its texts and key. A body usually selects a figure,
// starts the command, clicks, deselects and then checks, and it returns early when a guarded step
// fails. Many bodies address figures by index from 0, so they need an empty drawing and a fixed
// drawing order. The rectangles made here are separate from that: they are added to the context
// for other cases to pick.
void Ctx::addOverlappingRects() {
    struct Row {
        double x1, y1, x2, y2;
        COLORREF fill;
    };
    // The colours are COLORREF values, with blue in the high byte and red in the low one: 0xDC3C1E
    // is red 0x1E, green 0x3C, blue 0xDC. Blue and green overlap from (0,0) to (50,50), green and
    // yellow from (60,60) to (150,150); blue and yellow don't touch.
    static const Row kRows[] = {
        {-100, -100, 50, 50, 0xDC3C1E}, // blue
        {0, 0, 150, 150, 0x3CAA1E},     // green
        {60, 60, 160, 160, 0x28D2F0},   // yellow
    };
    for (const Row& row : kRows) {
        auto* rectangle = new CRectangle();
        rectangle->SetCorners(MakeVector(row.x1, row.y1), MakeVector(row.x2, row.y2));
        add(rectangle, true);
        rectangle->SetColors(dc, 0, row.fill);
    }
    redraw();
}

namespace {
constexpr int kVkEscape = 0x1B;

// The text has to end inside an open bracket, as in "(drawing: ", because the closing one is added
// here.
std::string WithDrawing(const Ctx& ctx, const std::string& text) {
    return text + ctx.describe() + ")";
}

// release() gives up the smart pointer's ownership, so the figure is handed to the context as a
// raw pointer.
void AddCircle(Ctx& ctx, double x, double y, double r, bool keepFill) {
    ctx.add(CCercle::FromCentreRadius(MakeVector(x, y), static_cast<float>(r)).release(), keepFill);
}

void AddRectangle(Ctx& ctx, double x1, double y1, double x2, double y2, bool keepFill) {
    auto* rectangle = new CRectangle();
    rectangle->SetCorners(MakeVector(x1, y1), MakeVector(x2, y2));
    ctx.add(rectangle, keepFill);
}

// Distance from the origin, which is the centre of the circles in the two curve trimming cases, so
// a point on their outline gives 100.
double Radius(const CVector& p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// A spline through the four clicks, the tool left and nothing selected.
bool DrawSpline(Ctx& ctx, double y1, double y2) {
    if (!ctx.command(kIdDrawSpline, "Bezier")) return false;
    ctx.click(-200, 0);
    ctx.click(-60, y1);
    ctx.click(60, y2);
    ctx.click(200, 0);
    ctx.key(kVkEscape);
    ctx.selectTool();
    ctx.deselect();
    return true;
}

// The selected vertical line is the cutter, and the click on the right half says which side goes.
// The horizontal line must be left as (-200,0)-(0,0). The cutter is picked at (0,50), away from
// the crossing, where the pick would be ambiguous.
void Trim(Ctx& ctx, const Shape&) {
    ctx.addLine(-200, 0, 200, 0);
    ctx.addLine(0, -100, 0, 100);
    if (!ctx.clickSelect(0, 50, 1) || !ctx.command(kIdModifyTrim, "Modify > Trim")) return;
    ctx.click(100, 0);
    ctx.deselect();
    int piece = -1;
    // The piece is looked up by its form, not by index, so the case doesn't depend on whether the
    // trim changes a figure or replaces it. The vertical line has no width and is passed over.
    for (int i = 0; i < ctx.count(); ++i) {
        const Box b = FigureBoxOf(ctx.figure(i));
        if (b.height() < 1 && b.width() > 1) {
            if (piece >= 0) ctx.fail("more than one horizontal piece");
            piece = i;
        }
    }
    if (piece >= 0)
        ctx.expectBox(piece, Box{-200, 0, 0, 0}, "the horizontal line, trimmed at the vertical one", 3);
    else
        ctx.fail(WithDrawing(ctx, "no horizontal line left (drawing: "));
}

// The circle is the cutter here. The middle of the spline must go, and the two outer pieces must
// end on the circle. Counts start from s, and one Undo has to give the whole spline back.
void TrimCurve(Ctx& ctx, const Shape&) {
    const int s = ctx.count();
    if (!DrawSpline(ctx, 40, -40)) return;
    AddCircle(ctx, 0, 0, 100, false);
    if (!ctx.expectCount(s + 2, "spline and circle") || !ctx.clickSelect(0, 100, 1) ||
        !ctx.command(kIdModifyTrim, "Modify > Trim"))
        return;
    ctx.click(0, 0);
    ctx.click(-200, 0);
    ctx.selectTool();
    ctx.deselect();
    // The circle plus the two outer pieces make s + 3.
    if (ctx.count() != s + 3) {
        ctx.fail(Format("%d shapes, want the circle and two pieces (drawing: %s)", ctx.count() - s,
                        ctx.describe().c_str()));
        return;
    }
    for (int i = s; i < ctx.count(); ++i) {
        CFigure* figure = ctx.figure(i);
        if (dynamic_cast<CCercle*>(figure)) continue;
        const Box b = FigureBoxOf(figure);
        if (b.minX > -150 && b.maxX < 150) ctx.fail(Format("a piece inside the circle (box %.0f..%.0f)", b.minX, b.maxX));
        // The spline crosses the circle close to x = -100 and x = 100, so the outer pieces stay
        // well clear of the band from -70 to 70. A piece that enters the band still has some of
        // the cut part.
        if (b.maxX > -70 && b.minX < 70)
            ctx.fail(Format("a piece reaches into the circle (box %.0f..%.0f); ", b.minX, b.maxX));
        auto* curve = dynamic_cast<CBezier*>(figure);
        if (curve && curve->ControlPointCount() >= 4) {
            const double r1 = Radius(curve->controlPoints.front()), r2 = Radius(curve->controlPoints.back());
            // Takes the end that is nearer to the circle, as the other is the spline's own end.
            // With radii 200 and 99.5 it picks 99.5, which is within the 2 allowed.
            const double end = std::abs(r2 - 100) > std::abs(r1 - 100) ? r1 : r2;
            if (std::abs(end - 100) > 2)
                ctx.fail(Format("no end node on the circle (ends at radius %.1f and %.1f)", r1, r2));
        } else {
            ctx.fail("a piece is not a curve");
        }
    }
    // Trimming made two pieces out of one curve, but it must count as a single step: one Undo has
    // to bring back both the count and the full length.
    ctx.command(kIdEditUndo, "Undo");
    if (ctx.count() == s + 2) {
        bool whole = false;
        for (int i = s; i < ctx.count(); ++i) {
            if (dynamic_cast<CCercle*>(ctx.figure(i))) continue;
            const Box b = FigureBoxOf(ctx.figure(i));
            // The untrimmed spline runs from -200 to 200, so a single figure must reach past 190
            // on both sides. Two pieces that together cover that width don't pass.
            whole = whole || (b.minX < -190 && b.maxX > 190);
        }
        if (!whole) ctx.fail(Format("one Undo did not give the whole spline back (drawing: %s)", ctx.describe().c_str()));
    } else {
        ctx.fail(Format("after Undo %d shapes, want 2 (drawing: %s)", ctx.count() - s, ctx.describe().c_str()));
    }
}

// The reverse of TrimCurve: the spline is the cutter and the circle loses its top. The spline is
// picked at its end (-200,0), which lies outside the circle.
void TrimCircle(Ctx& ctx, const Shape&) {
    const int s = ctx.count();
    AddCircle(ctx, 0, 0, 100, false);
    if (!DrawSpline(ctx, 20, -20)) return;
    if (!ctx.expectCount(s + 2, "circle and spline") || !ctx.clickSelect(-200, 0, 1) ||
        !ctx.command(kIdModifyTrim, "Modify > Trim"))
        return;
    ctx.click(0, 100);
    ctx.selectTool();
    ctx.deselect();
    int arc = -1;
    for (int i = s; i < ctx.count(); ++i) {
        const Box b = FigureBoxOf(ctx.figure(i));
        // The full circle fails the maxY test with 100, and the flat spline doesn't get down to
        // -90, so only a bottom arc fits.
        if (b.maxX - b.minX > 150 && b.maxY < 60 && b.minY < -90) arc = i;
    }
    if (arc < 0) {
        ctx.fail(Format("no bottom arc left (drawing: %s)", ctx.describe().c_str()));
        return;
    }
    const Box b = FigureBoxOf(ctx.figure(arc));
    // The search above accepts a top up to 60 and this limit is 40. An arc that ends between the
    // two is found and reported as too high, instead of as absent.
    if (b.maxY > 40) ctx.fail(Format("the arc reaches the top (box y %.0f..%.0f)", b.minY, b.maxY));
    auto* curve = dynamic_cast<CBezier*>(ctx.figure(arc));
    if (!curve || curve->controlPoints.empty()) {
        ctx.fail("the arc is not a curve");
        return;
    }
    // Both ends must lie on the circle and near the spline, whose clicks are at heights between
    // -20 and 20. An end on the circle but farther up or down wasn't cut at the crossing.
    for (const CVector& p : {curve->controlPoints.front(), curve->controlPoints.back()})
        if (std::abs(Radius(p) - 100) > 2 || std::abs(p.y) > 30)
            ctx.fail(Format("an end node at (%.1f, %.1f) is not a crossing", p.x, p.y));
    // Measured on the outline points and not on the control points, because the inner control
    // points of a Bezier arc lie off the curve. It catches a cut that keeps the ends but bends the
    // arc between them.
    double off = 0;
    for (const auto& polyline : curve->GetOutlinePolylines())
        for (const CVector& p : polyline)
            off = std::max(off, std::abs(Radius(p) - 100));
    if (off > 1.5) ctx.fail(Format("the arc is no longer round: a point %.1f off the radius", off));
}

// The corner at the origin cut by the command with length 30.
bool CutCorner(Ctx& ctx, int id, const char* what) {
    // The lines meet at the origin in a right angle, one coming from the left and one going up.
    // Their order makes them figures 0 and 1.
    ctx.addLine(-200, 0, 0, 0);
    ctx.addLine(0, 0, 0, 200);
    ctx.selectTool();
    if (!ctx.commandWithDialog(id, what, {{kChamferLength, "30"}})) return false;
    ctx.click(-100, 0);
    ctx.click(0, 100);
    ctx.selectTool();
    return true;
}

// The chamfer line is found by its two end nodes, whichever index it has.
void Chamfer(Ctx& ctx, const Shape&) {
    if (!CutCorner(ctx, kIdModifyChamfer, "Modify > Chamfer")) return;
    if (ctx.findFigureWithNodes({MakeVector(-30, 0), MakeVector(0, 30)}, 3) < 0)
        ctx.fail(WithDrawing(ctx, "no chamfer line (drawing: "));
}

void Fillet(Ctx& ctx, const Shape&) {
    if (!CutCorner(ctx, kIdModifyFillet, "Modify > Fillet")) return;
    // Figures 0 and 1 are the two lines, so the search for the arc starts behind them. The quarter
    // circle around (-30,30) has the box (-30,0)-(0,30).
    for (int i = 2; i < ctx.count(); ++i) {
        const Box b = FigureBoxOf(ctx.figure(i));
        if (std::abs(b.minX + 30) < 4 && std::abs(b.minY) < 4 && std::abs(b.maxX) < 4 && std::abs(b.maxY - 30) < 4)
            return;
    }
    ctx.fail(WithDrawing(ctx, "no fillet arc in (-30,0)-(0,30) (drawing: "));
}

// The rectangle is added without keeping a fill and is picked on its right edge. The click inside
// must fill it, and the second point, 30 below the bottom edge, shows that the fill didn't spread
// outside.
void FloodFill(Ctx& ctx, const Shape&) {
    AddRectangle(ctx, -150, -100, 150, 100, false);
    if (!ctx.clickSelect(150, 0, 1) || !ctx.command(kIdModifyFloodFill, "Modify > Flood Fill")) return;
    ctx.click(0, 0);
    ctx.expectPixels({{0, 0, 0, "inside"}, {0, -130, 1, "outside"}}, Box{-150, -100, 150, 100});
}

// The selected vertical line at x = 100 is the limit. The short line ends at -50 and must reach
// 100 with its left end unmoved.
void Extend(Ctx& ctx, const Shape&) {
    ctx.addLine(-200, 0, -50, 0);
    ctx.addLine(100, -100, 100, 100);
    if (!ctx.clickSelect(100, 50, 1) || !ctx.command(kIdModifyExtend, "Modify > Extend")) return;
    ctx.click(-100, 0);
    ctx.deselect();
    ctx.expectBox(0, Box{-200, 0, 100, 0}, "the horizontal line, extended", 3);
    // (50,0) lies in the former gap between -50 and 100, so the pixel shows that the longer line
    // is also drawn, not just stored.
    ctx.expectPixels({{50, 0, 2, "the extended part"}}, Box{-220, -110, 120, 110});
}

// The circle covers x from 70 to 230 and the rectangle ends at 150. The circle is picked at
// (230,0), where the rectangle doesn't reach, and the rectangle is clicked at (-150,0), where the
// circle doesn't.
void ClipShape(Ctx& ctx, const Shape&) {
    AddRectangle(ctx, -150, -100, 150, 100, true);
    AddCircle(ctx, 150, 0, 80, false);
    if (!ctx.clickSelect(230, 0, 1) || !ctx.command(kIdModifyClipShape, "Modify > Clip Shape")) return;
    ctx.click(-150, 0);
    // (-100,0) is 250 from the circle's centre and must be cleared; (120,0) is 30 from it and must
    // keep the fill.
    ctx.expectPixels({{-100, 0, 1, "rectangle outside the circle"}, {120, 0, 0, "rectangle inside the circle"}},
                     Box{-150, -100, 230, 100});
}

// Looks only at the menu entry and the command id behind it; the command isn't sent.
void TransparencyMenu(Ctx& ctx, const Shape&) {
    if (!ctx.menuHasItem("Modify", "Transparency", kIdModifyTransparency))
        ctx.fail("Modify > Transparency is not the Transparency command");
}

void Luminosity(Ctx& ctx, const Shape&) {
    // Other dialogs may be visible already, so the case looks for an increase and not for a fixed
    // number.
    const int before = CountVisibleDialogs();
    if (!ctx.command(kIdModifyLuminosity, "Modify > Luminosity")) return;
    if (CountVisibleDialogs() <= before) ctx.fail("no light settings window");
    // Hides the window again so that it doesn't stay over the view or raise the count for later
    // cases. It runs after a failed check too.
    ForEachTopLevelWindow(HideDialogProc, 0);
}

void NurbsDirect(Ctx& ctx, const Shape&) {
    if (ctx.enabled(kIdModifyNurbsDirect)) ctx.fail("enabled but not implemented");
}

// A filled circle selected, the command sent; its box must not change.
void OnCircle(Ctx& ctx, const std::function<void()>& send) {
    // The box is measured before the command, and the circle is picked on its outline at (100,0).
    // Since the check expects no change, a command that does nothing to the circle passes.
    AddCircle(ctx, 0, 0, 100, true);
    const Box b = FigureBoxOf(ctx.figure(0));
    if (!ctx.clickSelect(100, 0, 1)) return;
    send();
    ctx.deselect();
    ctx.expectBox(0, b, "circle", 4);
}

void Ffd(Ctx& ctx, const Shape&) {
    OnCircle(ctx, [&] { ctx.command(kIdModifyFfd2, "Free Form Deformer 2x2x2"); });
}

void Smoothing(Ctx& ctx, const Shape&) {
    // The empty list fills in no field, so the dialog is answered with the values it opens with.
    OnCircle(ctx, [&] { ctx.commandWithDialog(kIdModifySurfaceSmoothing, "Modify > Surface Smoothing", {}); });
}

void SurfaceCap(Ctx& ctx, const Shape&) {
    OnCircle(ctx, [&] { ctx.commandWithDialog(kIdModifySurfaceCap, "Modify > Surface cap", {}); });
}

// ---- Constraints ------------------------------------------------------------------

void HorizontalVertical(Ctx& ctx, bool horizontal) {
    // The slanted line has the direction (200,100) or (100,200), clearly off the wanted axis. It
    // is selected at one point and then clicked at the mirrored point on its other half.
    if (horizontal)
        ctx.addLine(-100, -50, 100, 50);
    else
        ctx.addLine(-50, -100, 50, 100);
    if (!ctx.clickSelect(horizontal ? 50 : 25, horizontal ? 25 : 50, 1)) return;
    if (!ctx.command(horizontal ? kIdConstraintHorizontal : kIdConstraintVertical,
                     horizontal ? "Horizontal" : "Vertical"))
        return;
    ctx.click(horizontal ? -50 : -25, horizontal ? -25 : -50);
    ctx.deselect();
    // Only the direction is checked, so the constraint is free to choose which point it keeps in
    // place.
    const CVector d = FigureDirection(ctx, 0);
    if (horizontal && std::abs(d.y) > 1) ctx.fail(Format("direction (%.0f,%.0f), not horizontal", d.x, d.y));
    if (!horizontal && std::abs(d.x) > 1) ctx.fail(Format("direction (%.0f,%.0f), not vertical", d.x, d.y));
}

void Horizontal(Ctx& ctx, const Shape&) {
    HorizontalVertical(ctx, true);
}

void Vertical(Ctx& ctx, const Shape&) {
    HorizontalVertical(ctx, false);
}

// The bent polyline picked and the constraint command sent; false when a
// guarded step failed.
bool BentPolylineWith(Ctx& ctx, int id, const char* what) {
    // The polyline runs from (-200,0) over (0,0) to (100,100), which puts 45 degrees between its
    // edges. It is picked in the middle of the first edge.
    AddBentPolyline(ctx);
    return ctx.clickSelect(-100, 0, 1) && ctx.command(id, what);
}

// The angle between the polyline's edges after clicks on both; -1 (with
// the failure recorded) when the polyline lost its nodes.
double EdgesAngleAfterClicks(Ctx& ctx) {
    // The order matters: the first click names the edge that is kept as reference, the second the
    // edge to be turned.
    ctx.click(-100, 0);
    ctx.click(50, 50);
    ctx.deselect();
    CVector first, second;
    if (!PolylineEdges(ctx, first, second)) {
        ctx.fail("polyline lost its nodes");
        return -1;
    }
    return AngleBetween(first, second);
}

void Perpendicular(Ctx& ctx, const Shape&) {
    if (!BentPolylineWith(ctx, kIdConstraintPerpendicular, "Perpendicular")) return;
    const double a = EdgesAngleAfterClicks(ctx);
    // The test for a >= 0 keeps the -1 of a broken polyline from being reported a second time as a
    // wrong angle.
    if (a >= 0 && std::abs(a - 90) > 1)
        ctx.fail(Format("angle %.1f degrees, want 90 (drawing: %s)", a, ctx.describe().c_str()));
}

void Parallel(Ctx& ctx, const Shape&) {
    if (!BentPolylineWith(ctx, kIdConstraintParallel, "Parallel")) return;
    const double a = EdgesAngleAfterClicks(ctx);
    // The -1 of a broken polyline doesn't exceed 1, so it adds no second message.
    if (a > 1) ctx.fail(Format("angle %.1f degrees, want 0", a));
}

void Colinear(Ctx& ctx, const Shape&) {
    if (!BentPolylineWith(ctx, kIdConstraintColinear, "Colinear")) return;
    const double a = EdgesAngleAfterClicks(ctx);
    if (a < 0) return;
    // An angle of 0 alone would also fit a polyline turned as a whole. All nodes must therefore
    // still lie on y = 0, the line of the first edge.
    bool off = false;
    for (const CVector& p : ctx.nodes(0))
        off = off || std::abs(p.y) > 1.5;
    if (a > 1 || off) ctx.fail(Format("angle %.1f, nodes off the line (drawing: %s)", a, ctx.describe().c_str()));
}

// The limit of 3 applies to x and y separately, so a node counts within a square around the point.
bool HasNodeNear(const std::vector<CVector>& nodes, double x, double y) {
    for (const CVector& p : nodes)
        if (std::abs(p.x - x) < 3 && std::abs(p.y - y) < 3) return true;
    return false;
}

// Ties the first node to the last. Dragging the last from (100,100) to (150,130) is a move by
// (50,30), which must take the first from (-200,0) to (-150,30).
void PointConstraint(Ctx& ctx, const Shape&) {
    if (!BentPolylineWith(ctx, kIdModifyPointConstraint, "Point Constraint")) return;
    ctx.click(-200, 0);
    ctx.click(100, 100);
    // Switches from the constraint tool to editing the selected object, so that the drag takes
    // hold of a node.
    ctx.command(kIdModifySelectedObject, "Modify Select");
    ctx.drag(100, 100, 150, 130);
    ctx.deselect();
    // The dragged node is checked first: if it didn't move, there is no move for the tied node to
    // follow, and only that cause is reported.
    const std::vector<CVector> nodes = ctx.nodes(0);
    if (!HasNodeNear(nodes, 150, 130))
        ctx.fail(WithDrawing(ctx, "the dragged node did not move (drawing: "));
    else if (!HasNodeNear(nodes, -150, 30))
        ctx.fail(WithDrawing(ctx, "the tied node did not follow to (-150,30) (drawing: "));
}

// Dragging the free node to (-200,-100) turns the first edge by about 26.6 degrees. The second
// edge has to turn with it; if it stayed, the angle would fall from 45 to about 18.4 and miss the
// limit of 2.
void VectorConstraint(Ctx& ctx, const Shape&) {
    if (!BentPolylineWith(ctx, kIdConstraintVector, "Vector Constraint")) return;
    ctx.click(-100, 0);
    ctx.click(50, 50);
    ctx.command(kIdModifySelectedObject, "Modify Select");
    ctx.drag(-200, 0, -200, -100);
    ctx.deselect();
    CVector first, second;
    if (!PolylineEdges(ctx, first, second)) {
        ctx.fail("polyline lost its nodes");
        return;
    }
    if (const double a = AngleBetween(first, second); std::abs(a - 45) > 2)
        ctx.fail(Format("angle %.1f degrees after the drag, want 45 (drawing: %s)", a, ctx.describe().c_str()));
}

// Line B slanted at 45 degrees against the horizontal line A.
bool SelectSlantedPair(Ctx& ctx) {
    // Line A is (-200,0)-(0,0) and line B is (50,0)-(150,100); the last four numbers are the pick
    // points, the middle of each line.
    return SelectTwoLines(ctx, -200, 0, 0, 0, 50, 0, 150, 100, -100, 0, 100, 50);
}

// Relies on the drawing order of SelectTwoLines: figure 0 is the first line, figure 1 the second.
double LinesAngle(const Ctx& ctx) {
    return AngleBetween(FigureDirection(ctx, 0), FigureDirection(ctx, 1));
}

// Starts from 45 degrees, so a constraint that does nothing is reported. Only the angle between
// the lines counts, not where the second one ends up.
void Perpendicular2(Ctx& ctx, const Shape&) {
    if (!SelectSlantedPair(ctx) || !ctx.command(kIdConstraintPerpendicular, "Perpendicular")) return;
    ctx.click(-100, 0);
    ctx.click(100, 50);
    ctx.deselect();
    if (const double a = LinesAngle(ctx); std::abs(a - 90) > 1)
        ctx.fail(Format("angle %.1f degrees, want 90 (drawing: %s)", a, ctx.describe().c_str()));
}

void Parallel2(Ctx& ctx, const Shape&) {
    if (!SelectSlantedPair(ctx) || !ctx.command(kIdConstraintParallel, "Parallel")) return;
    ctx.click(-100, 0);
    ctx.click(100, 50);
    ctx.deselect();
    if (const double a = LinesAngle(ctx); a > 1)
        ctx.fail(Format("angle %.1f degrees, want 0 (drawing: %s)", a, ctx.describe().c_str()));
}

// Ties the right end of the first line to the left end of the second without joining them; their
// offset is kept. Moving the second line by (60,60) must take the tied end from (-50,0) to
// (10,60), while the other end stays at (-200,0).
void PointConstraint2(Ctx& ctx, const Shape&) {
    if (!SelectTwoLines(ctx, -200, 0, -50, 0, 50, 50, 200, 50, -100, 0, 125, 50)) return;
    if (!ctx.command(kIdModifyPointConstraint, "Point Constraint")) return;
    ctx.click(-50, 0);
    ctx.click(50, 50);
    ctx.deselect();
    // Only the second line is selected for the drag, so any movement of the first comes from the
    // constraint.
    if (!ctx.clickSelect(125, 50, 1)) return;
    ctx.drag(160, 50, 220, 110);
    ctx.deselect();
    if (ctx.findFigureWithNodes({MakeVector(110, 110), MakeVector(260, 110)}, 3) < 0)
        ctx.fail(WithDrawing(ctx, "the second line did not move by (60,60) (drawing: "));
    else if (ctx.findFigureWithNodes({MakeVector(-200, 0), MakeVector(10, 60)}, 3) < 0)
        ctx.fail(WithDrawing(ctx, "the tied end of the first line did not follow to (10,60) (drawing: "));
}

// The second line starts tilted and above the first. Each of its nodes must come down to y = 0,
// which rules out a line that was only made parallel.
void Colinear2(Ctx& ctx, const Shape&) {
    if (!SelectTwoLines(ctx, -200, 0, 0, 0, 50, 30, 150, 80, -100, 0, 100, 55) ||
        !ctx.command(kIdConstraintColinear, "Colinear"))
        return;
    ctx.click(-100, 0);
    ctx.click(100, 55);
    ctx.deselect();
    for (const CVector& p : ctx.nodes(1))
        if (std::abs(p.y) > 1.5) {
            ctx.fail(WithDrawing(ctx, "second line not on y = 0 (drawing: "));
            // One message is enough, even if both nodes are off the line.
            break;
        }
}

// The second line is 50 long and must become 200 long like the first, from its start: (50,50)
// stays and the end goes from (100,50) to (250,50).
void Equal2(Ctx& ctx, const Shape&) {
    if (!SelectTwoLines(ctx, -200, 0, 0, 0, 50, 50, 100, 50, -100, 0, 75, 50) ||
        !ctx.command(kIdConstraintEqual, "Equal"))
        return;
    ctx.click(-100, 0);
    ctx.click(75, 50);
    ctx.deselect();
    if (ctx.findFigureWithNodes({MakeVector(50, 50), MakeVector(250, 50)}, 3) < 0)
        ctx.fail(WithDrawing(ctx, "second line not (50,50)-(250,50) (drawing: "));
}

// The second edge goes from (0,0) to (100,100), about 141.4 long. At length 200 in the same
// direction it ends at 200 divided by the root of 2, which is 141.4 in both x and y.
void Equal(Ctx& ctx, const Shape&) {
    if (!BentPolylineWith(ctx, kIdConstraintEqual, "Equal")) return;
    ctx.click(-100, 0);
    ctx.click(50, 50);
    ctx.deselect();
    if (ctx.findFigureWithNodes({MakeVector(-200, 0), MakeVector(0, 0), MakeVector(141.4, 141.4)}, 3) < 0)
        ctx.fail(WithDrawing(ctx, "second edge not 200 long towards (141,141) (drawing: "));
}

// The smallest |distance - 150| between a node of figure 0 and one of figure 1.
double TiedEndsMiss(const Ctx& ctx) {
    // With fewer than two figures this large start value is returned, so the callers' limit of 1.5
    // fails instead of passing by accident.
    double best = 1e9;
    if (ctx.count() < 2) return best;
    for (const CVector& a : ctx.nodes(0))
        for (const CVector& b : ctx.nodes(1))
            best = std::min(best, std::abs(std::hypot(a.x - b.x, a.y - b.y) - 150));
    return best;
}

// The two lines picked, the Distance Constraint tool started and the
// answer of its dialog (150, read back first) armed; false when a guarded
// step failed.
bool StartDistance(Ctx& ctx) {
    if (!SelectTwoLines(ctx, -200, 0, -50, 0, 50, 0, 200, 0, -100, 0, 125, 0)) return false;
    if (!ctx.command(kIdModifyDistanceConstraint, "Distance Constraint")) return false;
    // The answer has to be ready before the clicks, because the second click opens the dialog. The
    // facing ends are at -50 and 50, so the value read back should be 100.
    ArmDialogAnswer({{kDistanceConstraintValue, "150"}}, kControlOk, kDistanceConstraintValue);
    return true;
}

bool DistanceDialogShown(Ctx& ctx) {
    if (McpPendingDialogAnswer().answered) return true;
    // An answer left armed could be taken by the dialog of a later case.
    McpDisarmDialogAnswer();
    ctx.fail("distance dialog not shown");
    return false;
}

// The value 150 must move the second line's near end from 50 to 100, that is 150 from the first
// line's end at -50. The first line is then moved to see that the distance still holds.
void Distance2(Ctx& ctx, const Shape&) {
    if (!StartDistance(ctx)) return;
    ctx.click(-50, 0);
    ctx.click(50, 0);
    if (!DistanceDialogShown(ctx)) return;
    if (const std::string failure = PrefillFailure(McpPendingDialogAnswer().readBackText, 100); !failure.empty())
        ctx.fail(failure);
    ctx.deselect();
    if (ctx.findFigureWithNodes({MakeVector(100, 0)}, 3) < 0)
        ctx.fail(WithDrawing(ctx, "end not moved to (100,0) (drawing: "));
    if (!ctx.clickSelect(-150, 0, 1)) return;
    ctx.drag(-150, 0, -150, 80);
    ctx.deselect();
    // The first line went up by 80. Had the second stayed behind, the tied ends would be about 170
    // apart, a miss of 20.
    if (TiedEndsMiss(ctx) > 1.5)
        ctx.fail(WithDrawing(ctx, "the tied ends are no longer 150 apart after the move (drawing: "));
}

// Sends the second click as a move and a press with no release, since with a real mouse the dialog
// gets the release. The view must not take the following moves for a drag.
void Distance2Hand(Ctx& ctx, const Shape&) {
    if (!StartDistance(ctx)) return;
    ctx.click(-50, 0);
    const CPoint at = ctx.toClient(50, 0);
    ctx.mouse(Ctx::Mouse::Move, at, 0);
    ctx.mouse(Ctx::Mouse::Down, at, kMkLButton);
    PumpMessages(60);
    if (!DistanceDialogShown(ctx)) return;
    const CVector lineA[] = {MakeVector(-200, 0), MakeVector(-50, 0)};
    // The first line is the reference and must be where it was drawn; only the second may be moved
    // by the constraint.
    if (ctx.findFigureWithNodes({lineA[0], lineA[1]}, 3) < 0) {
        ctx.fail(WithDrawing(ctx, "moved already at the press (drawing: "));
        return;
    }
    // Eight moves from (80,-60) to (220,-165) with no button held. If the view still believed the
    // button was down, the lines would follow them.
    for (int i = 0; i < 8; ++i)
        ctx.mouse(Ctx::Mouse::Move, ctx.toClient(80 + 20 * i, -60 - 15 * i), 0);
    PumpMessages(60);
    ctx.deselect();
    if (ctx.findFigureWithNodes({lineA[0], lineA[1]}, 3) < 0)
        ctx.fail(WithDrawing(ctx, "the first line moved (drawing: "));
    if (ctx.findFigureWithNodes({MakeVector(100, 0)}, 3) < 0) {
        ctx.fail(WithDrawing(ctx, "end not at (100,0) (drawing: "));
        return;
    }
    if (!ctx.clickSelect(-150, 0, 1)) return;
    ctx.drag(-150, 0, -150, 80);
    ctx.deselect();
    // The nodes are read only when a second figure exists; otherwise the list stays empty and the
    // size test below reports it.
    const std::vector<CVector> second = ctx.count() > 1 ? ctx.nodes(1) : std::vector<CVector>();
    if (TiedEndsMiss(ctx) > 1.5 || second.size() < 2) {
        ctx.fail(WithDrawing(ctx, "the tied end did not follow (drawing: "));
        return;
    }
    if (std::abs(second[0].y) + std::abs(second[1].y) < 1) {
        ctx.fail(WithDrawing(ctx, "the second line did not move (drawing: "));
        return;
    }
    // Picks the second line at the middle of its new position, so that hit testing is checked as
    // well as the stored nodes.
    if (!ctx.clickSelect((second[0].x + second[1].x) / 2, (second[0].y + second[1].y) / 2, 1))
        ctx.fail(WithDrawing(ctx, "the second line cannot be picked where it moved (drawing: "));
    ctx.deselect();
}

void VectorConstraint2(Ctx& ctx, const Shape&) {
    if (!SelectSlantedPair(ctx) || !ctx.command(kIdConstraintVector, "Vector Constraint")) return;
    ctx.click(-100, 0);
    ctx.click(100, 50);
    ctx.command(kIdModifySelectedObject, "Modify Select");
    ctx.drag(-200, 0, -200, -100);
    ctx.deselect();
    if (const double a = LinesAngle(ctx); std::abs(a - 45) > 2)
        ctx.fail(Format("angle %.1f degrees after the drag, want 45 (drawing: %s)", a, ctx.describe().c_str()));
}
} // namespace

// To add a case, write a body with the shared signature and give it a row. The table is local, but
// its texts are string literals, so the pointers passed on outlive it.
void ModifyCases(std::vector<Case>& cases) {
    struct Row {
        const char* key;
        const char* command;
        const char* expected;
        CaseBody body;
    };
    const Row rows[] = {
        {"trim", "Trim", "with a vertical line selected, a click on the right half of a horizontal line trims that half off",
         Trim},
        {"trimcurve", "Trim a curve with a circle",
         "the part of a spline inside a circle is cut away; two pieces stay, ending on the circle; Undo gives the "
         "spline back",
         TrimCurve},
        {"trimcircle", "Trim a circle with a curve",
         "a spline across a circle, the spline selected, a click on the circle's top: that arc goes, the bottom arc "
         "stays",
         TrimCircle},
        {"chamfer", "Chamfer", "length 30, then clicks on the two lines of a corner: a chamfer line from (-30,0) to (0,30)",
         Chamfer},
        {"fillet", "Fillet", "radius 30, then clicks on the two lines of a corner: a rounded corner from (-30,0) to (0,30)",
         Fillet},
        {"floodfill", "Flood Fill", "a click inside a selected outline fills it", FloodFill},
        {"extend", "Extend",
         "with a vertical line at x=100 selected, a click on a short horizontal line extends it to x=100", Extend},
        {"clipshape", "Clip Shape",
         "with a circle selected, a click on a filled rectangle clips it to the circle: only the part inside the "
         "circle is left",
         ClipShape},
        {"transparencymenu", "Transparency (menu)", "Modify > Transparency opens the Transparency command",
         TransparencyMenu},
        {"luminosity", "Luminosity", "opens the light settings window", Luminosity},
        {"nurbsdm", "NURBS Direct Manipulation", "not implemented: shown disabled", NurbsDirect},
        {"ffd", "Free Form Deformer 2x2x2",
         "on a selected circle: the command runs, the circle is unchanged until the box is edited", Ffd},
        {"smoothing", "Surface Smoothing", "on a selected circle (not a surface): OK changes nothing and nothing fails",
         Smoothing},
        {"surfacecap", "Surface cap", "on a selected circle (not a surface): OK changes nothing and nothing fails",
         SurfaceCap},
        {"horizontal", "Horizontal constraint", "a click on a slanted line makes it horizontal", Horizontal},
        {"vertical", "Vertical constraint", "a click on a slanted line makes it vertical", Vertical},
        {"perpendicular", "Perpendicular constraint",
         "clicks on the two edges of a polyline turn the second square to the first", Perpendicular},
        {"parallel", "Parallel constraint",
         "clicks on the two edges of a polyline turn the second parallel to the first (no parallel constraint exists "
         "yet)",
         Parallel},
        {"pointconstraint", "Point constraint",
         "tie the polyline's first node to its last; dragging the last node (Modify Select) moves the first by the "
         "same amount",
         PointConstraint},
        {"vectorconstraint", "Vector constraint",
         "tie the polyline's two edges; turning the first (drag its free node) keeps the 45 degree angle between them",
         VectorConstraint},
        {"perpendicular2", "Perpendicular constraint (two lines)",
         "clicks on a horizontal line then a slanted one turn the second square to the first", Perpendicular2},
        {"parallel2", "Parallel constraint (two lines)",
         "clicks on a horizontal line then a slanted one turn the second parallel to the first", Parallel2},
        {"pointconstraint2", "Point constraint (two lines)",
         "tie the end of one line to the start of another; dragging the second line by (60,60) moves the tied end by "
         "the same amount",
         PointConstraint2},
        {"colinear2", "Colinear constraint (two lines)", "the second line is moved onto the first line's line (y = 0)",
         Colinear2},
        {"colinear", "Colinear constraint (polyline)", "the polyline's second edge turns into line with its first",
         Colinear},
        {"equal2", "Equal constraint (two lines)", "a 50-long line takes the 200 length of the first, from its start (50,50)",
         Equal2},
        {"equal", "Equal constraint (polyline)",
         "the 141-long second edge takes the 200 length of the first, same direction", Equal},
        {"distance2", "Distance constraint (two lines)",
         "dialog shows the current 100; 150 puts the second line's end 150 away, and it stays 150 away when the first "
         "line moves",
         Distance2},
        {"distance2hand", "Distance constraint by hand (dialog takes the button-up)",
         "as distance2, but the second click's release goes to the dialog as with a real mouse, then the mouse moves "
         "over the view with no button held: the lines stay where the constraint put them",
         Distance2Hand},
        {"vectorconstraint2", "Vector constraint (two lines)",
         "tie two lines' directions; turning the first (drag its free end) keeps the 45 degree angle",
         VectorConstraint2},
    };
    // Cases are added in table order. The key comes first in a row but last in the call, and the
    // shape is null because these bodies draw their own figures.
    for (const Row& row : rows)
        Add(cases, "Modify", row.command, nullptr, row.expected, row.body, row.key);
}
