/*
 * Draws with each shape tool through simulated presses, moves and clicks, and compares the result
 * with the ideal curve by its outline points, its place in the figure list and the pixels on the
 * screen. The table in DrawToolSpecs feeds ToolCase and ToolAfterTextCase, which end in
 * Ctx::expectOneCurve. The other cases note the figure count first and address new figures
 * relative to it, so they stop as soon as a count is wrong. The opacity, fade and colour cases
 * read the presented frame and need a full repaint before each reading. Two scope objects restore
 * shared state, the near plane and the colour picker's preset, on every way out.
 */
#include "selftest/cases/DrawToolCases.h"

#include "app/CMainFrame.h"
#include "dialogs/ColourPicker.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/camera/CCAM.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "geometry/ViewState.h"
#include "geometry/attributes/CmykColor.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/render/d2d_on_dc.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/cases/Probes.h"
#include "ui/CModernSwatches.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr const char* kDraw = "Draw";
constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;
constexpr double kDiagonal = 70.7107; // 100 / sqrt(2), as the table gives it

// The part of the drawing, in drawing units, shown in the saved pictures. It holds the table's
// radius-100 shapes and the text placed beside them.
const Box kPictureArea{-250, -200, 300, 200};

CVector P(double x, double y) {
    return MakeVector(x, y);
}

// Selects the Select tool, deselects and repaints.
void Finish(Ctx& ctx) {
    // The tool is changed first, which ends whatever it still had open; the selection is then
    // cleared and the repaint shows the finished drawing alone.
    ctx.selectTool();
    ctx.deselect();
    ctx.redraw();
}

void ClickAt(Ctx& ctx, double x, double y) {
    // Press and release at the same point with no move between them, so a tool sees a click and
    // not a drag.
    ctx.buttonDown(x, y);
    ctx.buttonUp(x, y);
}

// A full repaint of every figure.
void RedrawAll(Ctx& ctx) {
    // The flag has to be set before the redraw, which otherwise need not draw unchanged figures
    // again.
    ctx.drawing->m_dirty = true;
    ctx.redraw();
}

CFigure* AddRectangle(Ctx& ctx, double x1, double y1, double x2, double y2, bool keepFill) {
    auto* box = new CRectangle();
    box->SetCorners(P(x1, y1), P(x2, y2));
    return ctx.add(box, keepFill);
}

CFigure* AddCircle(Ctx& ctx, double radius) {
    return ctx.add(CCercle::FromCentreRadius(P(0, 0), float(radius)).release(), false);
}

// A text figure made as the text tool makes one, added as the drawing adds
// it (keeping its own colours), then given its text.
CTextCad* AddText(Ctx& ctx, const CVector& from, const CVector& to, const std::string& text) {
    auto* note = new CTextCad();
    note->OnCreateButtonDown(from);
    note->OnCreateButtonUp(to);
    note->UpdateFrame();
    // If the drawing refuses the text it has not taken ownership, so the object is deleted here.
    // After success the drawing owns it and the returned pointer is only borrowed.
    if (!ctx.drawing->AddFigure(note)) {
        delete note;
        ctx.fail("the text could not be added");
        return nullptr;
    }
    note->SetText(ctx.dc, text, 0);
    ctx.redraw();
    return note;
}

std::string BoxSides(CFigure* figure) {
    const Box b = FigureBoxOf(figure);
    return Format("%.0f,%.0f to %.0f,%.0f", b.minX, b.minY, b.maxX, b.maxY);
}

// Fails with the sentence when the deviation is negative (no outline) or
// above the tolerance.
void CheckCircle(Ctx& ctx, double deviation, const std::string& sentence) {
    // A negative deviation means that no outline was found. It needs its own test, as it would
    // otherwise pass as smaller than the tolerance.
    if (deviation < 0 || CurveTolerance(ctx) < deviation) ctx.fail(sentence);
}

CFigure* FigureOrNull(Ctx& ctx, int i) {
    // Used where a figure may have disappeared: the null then flows through dynamic_cast or
    // WithClass and ends in a failure message.
    return i >= 0 && i < ctx.count() ? ctx.figure(i) : nullptr;
}

// The sentence followed by the class of the figure met in place of the one
// wanted.
std::string WithClass(const char* sentence, const CFigure* figure) {
    return Format("%s (%s)", sentence, figure ? figure->GetClassName().c_str() : "no figure");
}

// ---- The shape-tool table -----------------------------------------------------------------

void ToolCase(Ctx& ctx, const DrawToolSpec& row) {
    // The count is taken before the tool is chosen. dragExpectInk then performs the row's path and
    // looks for ink at the probe points, and expectOneCurve leaves the tool before it examines the
    // single new object.
    const int count0 = ctx.count();
    if (!ctx.command(row.command, row.label)) return;
    ctx.dragExpectInk(row.path, row.ink, std::string(row.key) + "_drag.png");
    ctx.expectOneCurve(count0, row.cx, row.cy, row.rx, row.ry, row.outline, row.label);
    ctx.saveRenderPicture(std::string(row.key) + "_done.png", kPictureArea, false);
}

void ToolAfterTextCase(Ctx& ctx, const DrawToolSpec& row) {
    // The text covers x -240 to -140, clear of the shapes, which reach to x -100 at most. It is
    // added before the count, so it is not taken for a result of the tool.
    if (!AddText(ctx, P(-240, 190), P(-140, 150), "Note")) return;
    const int count0 = ctx.count();
    if (!ctx.command(row.command, row.label)) return;
    ctx.dragExpectInk(row.path, row.ink, "");
    ctx.expectOneCurve(count0, row.cx, row.cy, row.rx, row.ry, row.outline, row.label);
    ctx.saveRenderPicture(std::string(row.key) + "_text_done.png", kPictureArea, false);
}

// ---- Circles, arcs and copies -------------------------------------------------------------

void CircleTwiceCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawCircle, "Circle")) return;
    ctx.dragExpectInk({P(-120, 0), P(-60, 0)}, {}, "");
    // The tool is not chosen again for the second circle, which tests that it starts afresh after
    // the first. Centre (120,30) and radius 50 put the probed top at (120,80).
    ctx.dragExpectInk({P(120, 30), P(170, 30)}, {P(120, 80)}, "tcircle2x_drag.png");
    Finish(ctx);
    if (!ctx.expectCount(count0 + 2, "two circles")) return;
    const double d1 = EllipseDeviation(ctx.figure(count0), -120, 0, 60, 60);
    // Both outlines are measured about their own centres. A second circle that kept the first
    // one's centre would miss this one by far more than the tolerance.
    const double d2 = EllipseDeviation(ctx.figure(count0 + 1), 120, 30, 50, 50);
    CheckCircle(ctx, d1, Format("first circle off by %.1f", d1));
    CheckCircle(ctx, d2,
                Format("second circle off by %.1f (box %s)", d2, BoxSides(ctx.figure(count0 + 1)).c_str()));
}

void CircleClicksCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawCircle, "Circle")) return;
    // The first two clicks make a circle of radius -40 - (-100) = 60. The click at (100,0) is a
    // centre that Esc drops, and the pair at (100,100) would have radius 0, so neither adds a
    // figure.
    ClickAt(ctx, -100, 0);
    ClickAt(ctx, -40, 0);
    ClickAt(ctx, 100, 0);
    ctx.key(kVkEscape);
    ClickAt(ctx, 100, 100);
    ClickAt(ctx, 100, 100);
    // A normal drag after the abandoned attempts shows that the tool still works and holds no old
    // centre: the circle must be about (150,-50) with radius 40.
    ctx.drag(150, -50, 190, -50);
    Finish(ctx);
    if (!ctx.expectCount(count0 + 2, "two circles")) return;
    const double d1 = EllipseDeviation(ctx.figure(count0), -100, 0, 60, 60);
    const double d2 = EllipseDeviation(ctx.figure(count0 + 1), 150, -50, 40, 40);
    CheckCircle(ctx, d1, Format("clicked circle off by %.1f", d1));
    CheckCircle(ctx, d2, Format("dragged circle off by %.1f", d2));
}

void CircleSeamCase(Ctx& ctx) {
    const int count0 = ctx.count();
    AddCircle(ctx, 100);
    if (!ctx.clickSelect(100, 0, 1)) return;
    auto* curve = dynamic_cast<CBezier*>(FigureOrNull(ctx, count0));
    // Four control points are a single cubic segment. A circle needs more than one, and its first
    // and last control points are the two ends that meet at the closing node.
    if (!curve || curve->ControlPointCount() <= 4) {
        ctx.fail(curve ? Format("not a curve (%d control points)", curve->ControlPointCount())
                       : WithClass("not a curve", FigureOrNull(ctx, count0)));
        return;
    }
    // Copied by value, because the drag changes the control point and the checks below compare
    // with where it was before.
    const CVector s = curve->controlPoints.front();
    if (!ctx.command(kIdModifySelectedObject, "Node tool")) return;
    ctx.drag(s.x, s.y, s.x - 50, s.y);
    Finish(ctx);
    // Looked up again by index, so the checks do not depend on the node tool having kept the same
    // object.
    curve = dynamic_cast<CBezier*>(FigureOrNull(ctx, count0));
    if (!curve || curve->ControlPointCount() == 0) {
        ctx.fail(curve ? std::string("not a curve (no control points)")
                       : WithClass("not a curve", FigureOrNull(ctx, count0)));
        return;
    }
    const CVector a = curve->controlPoints.front();
    const CVector b = curve->controlPoints.back();
    // The node must have followed the drag within 2 units. That it is still closed is checked far
    // more tightly, to 0.001, because both ends should hold the same position and not merely land
    // near each other.
    if (std::abs(a.x - (s.x - 50)) > 2 || std::abs(a.y - s.y) > 2)
        ctx.fail(Format("start node at %.1f,%.1f, want %.1f,%.1f; ", a.x, a.y, s.x - 50, s.y));
    if (std::abs(a.x - b.x) > 0.001 || std::abs(a.y - b.y) > 0.001)
        ctx.fail(Format("open: start %.1f,%.1f, end %.1f,%.1f", a.x, a.y, b.x, b.y));
}

// With arc = 0 it offsets a full circle, otherwise the half circle through (-100,0), (0,100) and
// (100,0). Both have radius 100 about the origin and both pass through (0,100), so one click
// selects either.
void OffsetCase(Ctx& ctx, int arc) {
    const int count0 = ctx.count();
    if (arc) {
        if (!ctx.command(kIdDrawArc3Points, "Arc 3 point")) return;
        ctx.dragExpectInk({P(-100, 0), P(100, 0), P(0, 100)}, {}, "");
    } else {
        AddCircle(ctx, 100);
    }
    ctx.selectTool();
    ctx.deselect();
    if (!ctx.expectCount(count0 + 1, "the shape")) return;
    if (!ctx.clickSelect(0, 100, 1)) return;
    {
        // OffsetSelection is called directly, without a menu or dialog. The device context is
        // prepared for the view first, and the inner block releases it before the repaint.
        CDC window(ctx.view);
        ctx.view->OnPrepareDC(&window);
        ctx.drawing->OffsetSelection(20);
    }
    ctx.deselect();
    ctx.redraw();
    if (!ctx.expectCount(count0 + 2, "the shape and its copy")) return;
    CFigure* copyFigure = ctx.figure(count0 + 1);
    auto* copy = dynamic_cast<CBezier*>(copyFigure);
    if (!copy) {
        ctx.fail(WithClass("the copy is no curve", copyFigure));
        return;
    }
    if (copy->ControlPointCount() == 0) {
        ctx.fail("the copy is no curve (no control points)");
        return;
    }
    const CVector& first = copy->controlPoints.front();
    const double r0 = std::hypot(first.x, first.y);
    // The copy may go outward or inward: 100 + 20 = 120 or 100 - 20 = 80. The radius found at the
    // first node then becomes the measure for the others.
    if (std::abs(r0 - 120) > 1.5 && std::abs(r0 - 80) > 1.5) {
        ctx.fail(Format("copy's first node at radius %.1f, want 120 or 80", r0));
        return;
    }
    // In a chain of cubic curves the points 0, 3, 6 and so on are nodes on the curve. The two
    // between them are handles, which lie off the circle and would fail a radius test.
    for (int k = 0; k < copy->ControlPointCount(); k += 3) {
        const CVector& p = copy->controlPoints[std::size_t(k)];
        const double r = std::hypot(p.x, p.y);
        if (std::abs(r - r0) > 1.5) {
            ctx.fail(Format("node %d at radius %.1f, want %.1f: not concentric", k, r, r0));
            return;
        }
    }
    if (!arc) {
        // Nodes at the right radius do not prove that the curve between them is round, so the
        // outline of the circle's copy is also compared with the ideal circle.
        const double d = EllipseDeviation(copy, 0, 0, r0, r0);
        CheckCircle(ctx, d, Format("outline off the circle of radius %.1f by %.1f", r0, d));
    }
}

void CircleAfterThreePointCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawEllipse, "Ellipse")) return;
    // Three tools run in a row without going back to the Select tool. The first two take three
    // points and the last takes two, so a point left over from them would shift the last circle's
    // centre away from (150,50).
    ctx.dragExpectInk({P(-150, 0), P(-100, 0), P(-150, 30)}, {}, "");
    ctx.command(kIdDrawCircle3Points, "Circle 3 point");
    ctx.dragExpectInk({P(-50, 0), P(50, 0), P(0, 50)}, {}, "");
    ctx.command(kIdDrawCircle, "Circle");
    ctx.dragExpectInk({P(150, 50), P(190, 50)}, {}, "");
    Finish(ctx);
    if (!ctx.expectCount(count0 + 3, "ellipse, circle, circle")) return;
    CFigure* f = ctx.figure(count0 + 2);
    // Just the last figure is measured. The first two only have to exist, so that the index count0
    // + 2 is right.
    const double d = EllipseDeviation(f, 150, 50, 40, 40);
    CheckCircle(ctx, d, Format("circle off by %.1f (box %s)", d, BoxSides(f).c_str()));
}

void ThreePointAfterCameraCase(Ctx& ctx, int command) {
    // Declared before the camera so that it records the near plane as it was, and restores it on
    // the early return too.
    NearPlaneScope nearPlane;
    { CCAM camera; }
    const int count0 = ctx.count();
    if (!ctx.command(command, "3-point tool")) return;
    // The path is the same as in the table's rows for these tools, so the expected curve is again
    // radius 100 about the origin; a change of scale in the clicks would show as a different
    // radius.
    ctx.dragExpectInk({P(-100, 0), P(100, 0), P(0, 100)}, {P(-kDiagonal, kDiagonal)}, "");
    ctx.expectOneCurve(count0, 0, 0, 100, 100, {P(-100, 0), P(100, 0), P(0, 100)}, "after a camera");
}

void CircleAfterHalfEllipseCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawEllipse, "Ellipse")) return;
    // One click leaves the ellipse unfinished. The next command has to drop it without a trace:
    // the count may rise by one only, and the circle must not take (-150,0) as a point of its own.
    ClickAt(ctx, -150, 0);
    ctx.command(kIdDrawCircle, "Circle");
    ctx.dragExpectInk({P(100, 20), P(160, 20)}, {P(100, 80)}, "");
    Finish(ctx);
    if (!ctx.expectCount(count0 + 1, "one circle")) return;
    CFigure* f = ctx.figure(count0);
    const double d = EllipseDeviation(f, 100, 20, 60, 60);
    CheckCircle(ctx, d, Format("circle off by %.1f (box %s)", d, BoxSides(f).c_str()));
}

void ArcAfterHalfArcCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawArcFromCenter, "Arc from center")) return;
    // The abandoned centre at (-150,-100) is far from the arc that follows, so a stale point would
    // bend the arc well off its circle.
    ClickAt(ctx, -150, -100);
    ctx.command(kIdDrawArc3Points, "Arc 3 point");
    ctx.dragExpectInk({P(-100, 0), P(100, 0), P(0, 100)}, {}, "");
    ctx.expectOneCurve(count0, 0, 0, 100, 100, {P(-100, 0), P(100, 0), P(0, 100)}, "arc");
}

// ---- Lines, rectangles, images and splines ------------------------------------------------

void LineCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawPolyline, "Line")) return;
    // Both probes lie on the line, which rises one unit for every two: (0,0) is the middle and
    // (90,45) is close to the cursor's end, so the preview must reach that far.
    ctx.dragExpectInk({P(-100, -50), P(100, 50)}, {P(0, 0), P(90, 45)}, "tline_drag.png");
    Finish(ctx);
    if (!ctx.expectCount(count0 + 1, "after the drag")) return;
    ctx.expectBox(ctx.count() - 1, Box{-100, -50, 100, 50}, "line", 3);
    if (!ctx.darkNear(0, 0)) ctx.fail("line not drawn");
}

// The figure's mesh holds exactly n vertices, with the ids 0 to n - 1.
void ExpectPoints(Ctx& ctx, int i, int n, const char* what) {
    const CMesh& mesh = ctx.figure(i)->GetMesh();
    const int held = int(mesh.GetVertexPositions().size());
    // The right number of vertices together with the presence of each id from 0 to n - 1 leaves no
    // room for a gap or a stray id.
    bool ok = held == n;
    for (int id = 0; ok && id < n; ++id)
        ok = mesh.HasVertex(id);
    if (!ok)
        ctx.fail(Format("%s: %d points, want %d (drawing: %s); ", what, held, n, ctx.describe().c_str()));
}

void DrawWithoutProbes(Ctx& ctx, double x1, double y1, double x2, double y2) {
    ctx.dragExpectInk({P(x1, y1), P(x2, y2)}, {}, "");
}

void LineChainCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawPolyline, "Line")) return;
    // The second drag starts at (-100,50), where the first ended, so it must extend the same
    // polyline: four drawn ends with one shared give 3 points in one object.
    DrawWithoutProbes(ctx, -200, -50, -100, 50);
    DrawWithoutProbes(ctx, -100, 50, 0, -50);
    ctx.selectTool();
    ctx.deselect();
    if (ctx.count() != count0 + 1) {
        ctx.fail(Format("polyline: %d objects, want 1 (drawing: %s)", ctx.count() - count0,
                        ctx.describe().c_str()));
        return;
    }
    ExpectPoints(ctx, count0, 3, "polyline");

    // The Select tool was chosen in between, so this line must be a new object with 2 points and
    // not a further part of the polyline.
    if (!ctx.command(kIdDrawPolyline, "Line")) return;
    DrawWithoutProbes(ctx, 50, -50, 150, 50);
    ctx.selectTool();
    ctx.deselect();
    if (ctx.count() != count0 + 2) {
        ctx.fail(Format("second line: %d objects, want 2", ctx.count() - count0));
        return;
    }
    ExpectPoints(ctx, count0 + 1, 2, "second line");

    // A different kind of figure now goes on top of the list. Its nodes and class are kept,
    // because the next line must neither replace nor change it.
    if (!ctx.command(kIdDrawRectangle, "Rectangle tool")) return;
    DrawWithoutProbes(ctx, 50, 100, 100, 150);
    ctx.selectTool();
    ctx.deselect();
    if (ctx.count() != count0 + 3) {
        ctx.fail(Format("rectangle: %d objects, want 3", ctx.count() - count0));
        return;
    }
    const std::vector<CVector> rectangleNodes = ctx.nodes(count0 + 2);
    const std::string rectangleClass = ctx.figure(count0 + 2)->GetClassName();

    // This line starts at (150,50), the end of the second line, which is no longer the newest
    // figure. It must neither join that line nor be written into the rectangle at the end of the
    // list.
    if (!ctx.command(kIdDrawPolyline, "Line")) return;
    DrawWithoutProbes(ctx, 150, 50, 250, 0);
    ctx.selectTool();
    ctx.deselect();
    if (ctx.count() != count0 + 4) {
        ctx.fail(Format("line after the rectangle: %d objects, want 4 (drawing: %s)", ctx.count() - count0,
                        ctx.describe().c_str()));
        return;
    }
    const std::vector<CVector> now = ctx.nodes(count0 + 2);
    // The sizes are compared before the loop, so the remembered nodes can be read with the same
    // index.
    bool same =
        ctx.figure(count0 + 2)->GetClassName() == rectangleClass && now.size() == rectangleNodes.size();
    for (std::size_t k = 0; same && k < now.size(); ++k)
        same = std::abs(now[k].x - rectangleNodes[k].x) <= 0.01 &&
               std::abs(now[k].y - rectangleNodes[k].y) <= 0.01;
    if (!same) ctx.fail("the rectangle was overwritten (drawing: " + ctx.describe() + "); ");
    ExpectPoints(ctx, count0 + 1, 2, "second line afterwards");
    ExpectPoints(ctx, count0 + 3, 2, "line after the rectangle");
}

void UndoDrawnCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawRectangle, "Rectangle tool")) return;
    ctx.drag(-150, -50, -50, 50);
    ctx.command(kIdDrawCircle, "Circle");
    ctx.drag(50, 0, 100, 0);
    ctx.command(kIdDrawPolyline, "Line");
    ctx.drag(-150, 100, 150, 100);
    ctx.selectTool();
    ctx.deselect();
    if (!ctx.expectCount(count0 + 3, "three shapes drawn")) return;
    // The shapes were drawn as rectangle, circle, line, so Undo must take them away in reverse,
    // one per step. The last one undone is the rectangle, and one Redo therefore has to bring back
    // that one.
    ctx.command(kIdEditUndo, "Undo");
    if (!ctx.expectCount(count0 + 2, "after Undo (line)")) return;
    ctx.command(kIdEditUndo, "Undo");
    if (!ctx.expectCount(count0 + 1, "after Undo (circle)")) return;
    ctx.command(kIdEditUndo, "Undo");
    if (!ctx.expectCount(count0, "after Undo (rectangle)")) return;
    ctx.command(kIdEditRedo, "Redo");
    if (!ctx.expectCount(count0 + 1, "after Redo")) return;
    if (!dynamic_cast<CRectangle*>(ctx.figure(count0)))
        ctx.fail(WithClass("Redo did not bring the rectangle back", ctx.figure(count0)));
}

void ClickImageCase(Ctx& ctx) {
    const int count0 = ctx.count();
    auto image = std::make_unique<CImage>();
    // SetCorners is called in a statement of its own. Inside the call below, the order of the
    // arguments is not fixed, and the pointer might already have been moved out of image.
    const bool placed = image->SetCorners(P(-150, -100), P(150, 100));
    if (!AddPlacedImage(ctx, std::move(image), placed)) return;
    AddRectangle(ctx, -50, -50, 50, 50, false);
    ctx.selectTool();
    ctx.deselect();
    // (-100,70) is inside the image but outside the rectangle, which covers -50 to 50 both ways,
    // and it is away from the image's edges.
    ctx.click(-100, 70);
    if (ctx.drawing->GetFirstSelected() != FigureOrNull(ctx, count0)) {
        ctx.fail("a click inside the image did not select it");
        return;
    }
    ctx.deselect();
    // (50,0) is on the rectangle's right side and also inside the image, so both could be picked;
    // the rectangle lying over the image has to win.
    ctx.click(50, 0);
    if (ctx.drawing->GetFirstSelected() != FigureOrNull(ctx, count0 + 1))
        ctx.fail("the rectangle over the image was not picked by its outline");
}

void RectangleRedrawnCase(Ctx& ctx, int big) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawRectangle, "Rectangle tool")) return;
    // The small form spans (-240,200) to (240,-200), the big one (-480,280) to (480,-280). The
    // opposite corner is the mirror image, so the middles of the sides lie on the axes.
    const double x1 = big ? -480 : -240, y1 = big ? 280 : 200;
    const double x2 = -x1, y2 = -y1;
    ctx.drag(x1, y1, x2, y2);
    ctx.selectTool();
    ctx.deselect();
    RedrawAll(ctx);
    if (ctx.count() != count0 + 1) {
        ctx.fail(Format("%d shapes, want %d", ctx.count(), count0 + 1));
        return;
    }
    // Probes the middle of the left side and the middle of the bottom side, which are clear of the
    // corners. A single missing side fails the case.
    if (!ctx.inkOnScreen(x1, 0) || !ctx.inkOnScreen(0, y2))
        ctx.fail(Format("not drawn after a full redraw (box %s)", BoxSides(ctx.figure(count0)).c_str()));
}

void SplineCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawSpline, "Bezier")) return;
    // The tool is ended by choosing the Select tool in Finish, with neither Esc nor a
    // double-click; the other spline cases cover those.
    ClickAt(ctx, -150, -50);
    ClickAt(ctx, -50, 50);
    ClickAt(ctx, 50, -50);
    ClickAt(ctx, 150, 50);
    Finish(ctx);
    if (!ctx.expectCount(count0 + 1, "after four clicks")) return;
    ctx.saveRenderPicture("tspline_done.png", Box{-250, -200, 300, 200}, false);
    CFigure* f = ctx.figure(ctx.count() - 1);
    // Only the two ends are tested, each with 4 units of play; the curve's course between the
    // inner clicks is left to the saved picture.
    if (!PassesNear(f, -150, -50, 4) || !PassesNear(f, 150, 50, 4))
        ctx.fail("the curve does not start and end at the first and last clicks");
    if (!ctx.darkNear(-150, -50) || !ctx.darkNear(150, 50)) ctx.fail("curve not drawn at its ends");
}

// The second curve of a spline case goes through neither the first curve's
// last click nor the origin.
void ExpectSecondCurveOnItsOwn(Ctx& ctx, CFigure* g) {
    if (PassesNear(g, -50, 150, 4) || PassesNear(g, 0, 0, 4))
        ctx.fail("the second curve starts at the first one's end");
}

void SplineAfterToolCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawSpline, "Bezier")) return;
    ClickAt(ctx, -150, 100);
    ClickAt(ctx, -50, 150);
    // The rectangle command arrives while the first curve is still open. That curve must be kept
    // as figure count0, with the rectangle and the second curve following it in this order.
    ctx.command(kIdDrawRectangle, "Rectangle tool");
    ctx.drag(-100, -50, 100, 50);
    ctx.command(kIdDrawSpline, "Bezier");
    ClickAt(ctx, 50, -150);
    ClickAt(ctx, 150, -100);
    Finish(ctx);
    if (!ctx.expectCount(count0 + 3, "after spline, rectangle, spline")) return;
    if (!dynamic_cast<CRectangle*>(ctx.figure(count0 + 1))) {
        ctx.fail(WithClass("the rectangle was replaced", ctx.figure(count0 + 1)));
        return;
    }
    CFigure* g = ctx.figure(count0 + 2);
    // Its own clicks are tested first, so that the check after it, which looks for points that
    // must be absent, cannot pass on an empty curve.
    if (!PassesNear(g, 50, -150, 4) || !PassesNear(g, 150, -100, 4))
        ctx.fail("the second curve is not through its own clicks");
    ExpectSecondCurveOnItsOwn(ctx, g);
}

void SplineEscCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawSpline, "Bezier")) return;
    ClickAt(ctx, -150, 100);
    ClickAt(ctx, -50, 150);
    // Esc closes a curve of two points, which is kept. The later single click at (200,200)
    // followed by Esc has too few points for a curve and must leave nothing, so the total is two.
    ctx.key(kVkEscape);
    ClickAt(ctx, 50, -150);
    ClickAt(ctx, 150, -100);
    ctx.key(kVkEscape);
    ClickAt(ctx, 200, 200);
    ctx.key(kVkEscape);
    Finish(ctx);
    if (!ctx.expectCount(count0 + 2, "two curves, no dot")) return;
    ExpectSecondCurveOnItsOwn(ctx, ctx.figure(count0 + 1));
}

// A double press at the point as a real double-click sends it: the second
// press arrives as a double-click event.
void DoubleClickAt(Ctx& ctx, double x, double y) {
    QWidget* viewport = ctx.view->viewport();
    const CPoint at = ctx.toClient(x, y);
    // The event needs the point twice, relative to the viewport and on the whole desktop.
    // sendEvent handles it before returning and does not take ownership, so an event on the stack
    // will do.
    const QPointF local(at.x, at.y);
    QMouseEvent event(QEvent::MouseButtonDblClick, local, viewport->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    ctx.buttonUp(x, y);
}

void SplineDoubleClickCase(Ctx& ctx) {
    const int count0 = ctx.count();
    if (!ctx.command(kIdDrawSpline, "Bezier")) return;
    ClickAt(ctx, -150, 100);
    // This click is the first press of the double-click; DoubleClickAt then sends the second one
    // at the same point. The two presses must end the curve and not add to the next one.
    ClickAt(ctx, -50, 150);
    DoubleClickAt(ctx, -50, 150);
    ClickAt(ctx, 50, -150);
    ClickAt(ctx, 150, -100);
    Finish(ctx);
    if (!ctx.expectCount(count0 + 2, "two curves")) return;
    ExpectSecondCurveOnItsOwn(ctx, ctx.figure(count0 + 1));
}

// ---- Opacity, fades and colours -------------------------------------------------------------

int GreenAt(Ctx& ctx, double x, double y) {
    // A COLORREF holds red in its lowest byte, green in the next and blue above that, so a shift
    // by 8 gives green.
    return int(ctx.screenPixel(x, y) >> 8 & 0xFF);
}

int DarkestIn(Ctx& ctx, double x1, double y1, double x2, double y2) {
    // Waiting messages are handled first, so that the presented frame already shows the latest
    // repaint.
    PumpMessages(50);
    return DarkestInFrame(ctx.view->PresentedFrame(), ctx.toClient(x1, y1), ctx.toClient(x2, y2));
}

int ColumnAt(Ctx& ctx, double x) {
    std::vector<CPoint> pixels;
    // Nine probes from y -64 to -56, the full thickness of FadeAlongCase's line, which is 8 wide
    // about y -60. Taking the darkest of them makes the reading insensitive to where pixel rows
    // fall.
    for (int y = -64; y <= -56; ++y)
        pixels.push_back(ctx.toClient(x, y));
    PumpMessages(50);
    return LeastGreenInFrame(ctx.view->PresentedFrame(), pixels);
}

bool AntialiasedRenderer() {
    return GetD2DRenderer() != nullptr;
}

// Without the antialiased renderer a case that measures it fails with this
// sentence: the runner has no skipped state, and a pass would claim more.
bool NeedAntialiasedRenderer(Ctx& ctx) {
    if (AntialiasedRenderer()) return true;
    ctx.fail("skipped: no antialiased renderer");
    return false;
}

void OpacityCase(Ctx& ctx) {
    const bool d2d = AntialiasedRenderer();
    CFigure* filled = AddRectangle(ctx, -250, -50, -150, 50, true);
    CFigure* outline = AddRectangle(ctx, -100, -50, 0, 50, false);
    outline->SetPenWidth(6);
    CTextCad* text = AddText(ctx, P(50, 200), P(300, 100), "Opacity");
    if (!text) return;
    int t = DarkestIn(ctx, 60, 110, 290, 190);
    // The text must be clearly dark before the change; otherwise "no longer dark" at 50% would
    // also be true of a text that was not drawn.
    if (t > 100) {
        ctx.fail(Format("the text is not drawn black at 100%% (darkest %d)", t));
        return;
    }
    // The figures are selected one at a time, so each gets the opacity through its own call and
    // one kind cannot hide a failure of another.
    for (CFigure* f : {filled, outline, static_cast<CFigure*>(text)}) {
        ctx.drawing->SelectFigures({f}, ctx.dc);
        ctx.drawing->SetSelectionOpacity(50);
    }
    ctx.deselect();
    RedrawAll(ctx);
    // The first area is the middle of the filled rectangle, away from its outline. The second is a
    // strip across the other rectangle's left side at x -100, wide enough for its pen width of 6.
    const int f = DarkestIn(ctx, -210, -10, -190, 10);
    const int o = DarkestIn(ctx, -104, -10, -96, 10);
    t = DarkestIn(ctx, 60, 110, 290, 190);
    // Half of 200 over white gives (200 + 255) / 2 = 227.5; the range 215 to 240 allows for
    // rounding and blending. This part is measured with either renderer, while the outline and
    // text need the antialiased one.
    if (f < 215 || f > 240) ctx.fail(Format("filled rectangle at %d, want 227 (its fill 200 at 50%%); ", f));
    if (!d2d) {
        ctx.fail("skipped: no antialiased renderer");
        return;
    }
    if (o < 100) ctx.fail(Format("outline still dark (%d); ", o));
    if (t < 100) ctx.fail(Format("text still dark (%d)", t));
    if (o < 100 || t < 100)
        ctx.fail(Format(" [levels %.2f %.2f %.2f, text through Direct2D %d]",
                        filled->GetExportStyle().opacity, outline->GetExportStyle().opacity,
                        text->GetExportStyle().opacity, text->SupportsD2D() ? 1 : 0));
}

void FadeCase(Ctx& ctx) {
    if (!NeedAntialiasedRenderer(ctx)) return;
    const int count0 = ctx.count();
    AddRectangle(ctx, -150, -100, 150, 100, true);
    if (!ctx.clickSelect(-150, 0, 1)) return;
    // The green level of the plain fill is read before there is a fade; it is the yardstick for
    // both fades below.
    const int fill = GreenAt(ctx, -50, -50);
    if (!ctx.command(kIdModifyFade, "Modify > Transparency fade")) return;
    ctx.drag(-150, 0, 150, 0);
    ctx.selectTool();
    ctx.deselect();
    RedrawAll(ctx);
    if (!ctx.figure(count0)->HasFade()) {
        ctx.fail("no fade after the drag");
        return;
    }
    // Along the drag from x -150 to 150 these points lie at 20 / 300 = 7%, 160 / 300 = 53% and 280
    // / 300 = 93%. The green level must stay near the fill at first and then rise, as the white
    // behind shows through.
    const int a = GreenAt(ctx, -130, -50), m = GreenAt(ctx, 10, -50), z = GreenAt(ctx, 130, -50);
    if (!(std::abs(a - fill) < 30 && m > a + 10 && z > m + 10 && z > 235))
        ctx.fail(
            Format("linear fade: %d / %d / %d along it (fill %d), want the fill, then lighter, then near "
                   "white; ",
                   a, m, z, fill));
    // Saved into a private folder and read back in place of the figures.
    ctx.saveAndOpen(0);
    RedrawAll(ctx);
    // The figures were replaced by the reading, so the rectangle is fetched anew as the last
    // figure; the count is tested first because an empty drawing has no last index.
    if (ctx.count() > 0 && ctx.figure(ctx.count() - 1)->HasFade()) {
        const int a2 = GreenAt(ctx, -130, -50), z2 = GreenAt(ctx, 130, -50);
        if (std::abs(a2 - a) > 12 || std::abs(z2 - z) > 12)
            ctx.fail(Format("after Save and Open: %d / %d, was %d / %d; ", a2, z2, a, z));
    } else {
        ctx.fail("the fade is not back after Save and Open; ");
    }
    if (!ctx.clickSelect(-150, 0, 1)) return;
    if (!ctx.command(kIdModifyRadialFade, "Modify > Radial transparency fade")) return;
    ctx.drag(0, 0, 150, 0);
    ctx.selectTool();
    ctx.deselect();
    RedrawAll(ctx);
    // With the centre at (0,0) and a radius of 150, the samples lie about 11, 140 and 140 units
    // out. Both sides must be lighter than the middle, which a linear fade along the same drag
    // would not give.
    const int c = GreenAt(ctx, -8, -8), r = GreenAt(ctx, 140, -10), l = GreenAt(ctx, -140, -10);
    if (!(std::abs(c - fill) < 30 && r > c + 30 && l > c + 30))
        ctx.fail(Format("radial fade: centre %d, out %d / %d (fill %d); ", c, r, l, fill));
    ctx.command(kIdEditUndo, "Undo");
    RedrawAll(ctx);
    if (ctx.count() == 0) {
        ctx.fail("Undo took the rectangle away");
        return;
    }
    CFigure* last = ctx.figure(ctx.count() - 1);
    if (last->GetFadeKind() != 1 && last->HasFade()) ctx.fail("Undo did not bring the linear fade back");
}

void FadeAlongCase(Ctx& ctx) {
    if (!NeedAntialiasedRenderer(ctx)) return;
    CFigure* line = ctx.add(new CLine(P(-200, -60), P(200, -60)), false);
    line->SetPenWidth(8);
    RedrawAll(ctx);
    if (!ctx.clickSelect(0, -60, 1)) return;
    if (!ctx.command(kIdModifyFadeAlongOutline, "Modify > Transparency fade along the outline")) return;
    // No drag follows the command: the fade takes its direction from the outline itself, so the
    // tool can be left at once.
    ctx.selectTool();
    ctx.deselect();
    RedrawAll(ctx);
    // The line runs from x -200 to 200, so the samples stand at 5%, 50% and 95% of its length.
    // Each must be clearly lighter than the one before.
    const int s = ColumnAt(ctx, -180), m = ColumnAt(ctx, 0), e = ColumnAt(ctx, 180);
    if (!(s < 80 && m > s + 20 && e > m + 20))
        ctx.fail(Format("%d / %d / %d along it, want dark, lighter, near white (outline loops %d)", s, m, e,
                        int(line->GetOutlinePolylines().size())));
}

void FadeGuideCase(Ctx& ctx) {
    if (!NeedAntialiasedRenderer(ctx)) return;
    const int count0 = ctx.count();
    AddRectangle(ctx, -200, -150, -20, -40, true);
    AddRectangle(ctx, 60, -150, 160, -40, true);
    RedrawAll(ctx);
    // Both fills are read before the fade, since each rectangle is later compared with its own
    // earlier level.
    const int fillA = GreenAt(ctx, -110, -95), fillB = GreenAt(ctx, 110, -95);
    if (!ctx.clickSelect(-200, -95, 1)) return;
    if (!ctx.command(kIdModifyFadeAlongCurve, "Modify > Transparency fade along a curve")) return;
    // Three clicks define the guide and Enter completes it. It starts and ends 5 units inside the
    // rectangle's left and right sides and arches up to y -60 in the middle.
    ctx.click(-195, -95);
    ctx.click(-110, -60);
    ctx.click(-25, -95);
    ctx.key(kVkReturn);
    ctx.selectTool();
    ctx.deselect();
    RedrawAll(ctx);
    if (!ctx.figure(count0)->HasFade()) {
        ctx.fail("no fade after Enter");
        return;
    }
    // The first two samples lie on the rectangle 5 units inside the guide's ends. The third is in
    // the middle of the second rectangle, which was not selected and may differ from its old level
    // by 10 at most.
    const int s = GreenAt(ctx, -190, -95), e = GreenAt(ctx, -30, -95), o = GreenAt(ctx, 110, -95);
    if (std::abs(s - fillA) >= 40 || e <= s + 60)
        ctx.fail(Format("along the guide: %d at its start, %d at its end (fill %d); ", s, e, fillA));
    if (std::abs(o - fillB) > 10) ctx.fail(Format("the other rectangle changed: %d, was %d", o, fillB));
}

int Red(COLORREF c) {
    return int(c & 0xFF);
}
int Green(COLORREF c) {
    return int(c >> 8 & 0xFF);
}
// As #RRGGBB reads.
unsigned Hex(COLORREF c) {
    // Swaps the red and blue bytes for the messages: the COLORREF 0x2828DC is printed as DC2828, a
    // red.
    return unsigned((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
}

void ColoursCase(Ctx& ctx) {
    CFigure* box = AddRectangle(ctx, -150, -100, 150, 100, false);
    box->SetPenWidth(6);
    if (!ctx.clickSelect(-150, 0, 1)) return;
    // The flag chooses what is coloured, false for the stroke and true for the fill. The value has
    // red in its low byte: DC is 220, with 40 each of green and blue.
    ctx.drawing->SetSelectionColour(ctx.dc, false, 0x2828DC);
    ctx.deselect();
    RedrawAll(ctx);
    // One pixel inside the rectangle and one on its left side. Both are read each time, because
    // setting one colour must leave the other alone.
    COLORREF in = ctx.screenPixel(-60, -50), edge = ctx.screenPixel(-150, -50);
    if (Red(edge) < 180 || Green(edge) > 90) ctx.fail(Format("outline not red (%06X); ", Hex(edge)));
    if (in != 0xFFFFFF) ctx.fail(Format("a stroke colour filled it (%06X); ", Hex(in)));
    if (!ctx.clickSelect(-150, 0, 1)) return;
    // Green is the strongest part here, 170 against 30 red and 60 blue, and the limits below leave
    // some room around these values.
    ctx.drawing->SetSelectionColour(ctx.dc, true, 0x3CAA1E);
    ctx.deselect();
    RedrawAll(ctx);
    in = ctx.screenPixel(-60, -50);
    edge = ctx.screenPixel(-150, -50);
    if (Green(in) < 140 || Red(in) > 80) ctx.fail(Format("not filled green (%06X); ", Hex(in)));
    if (Red(edge) < 180) ctx.fail(Format("the fill changed the outline (%06X); ", Hex(edge)));
    // Two colours were set, so two steps go back. The inside must be white on the screen and the
    // figure itself must say that it is unfilled.
    ctx.command(kIdEditUndo, "Undo");
    ctx.command(kIdEditUndo, "Undo");
    RedrawAll(ctx);
    in = ctx.screenPixel(-60, -50);
    if (in != 0xFFFFFF || box->IsFilled()) ctx.fail(Format("after Undo twice still filled (%06X)", Hex(in)));
}

void PickerCase(Ctx& ctx) {
    // Black and white belong to the list because they have no hue: the conversion must still
    // return them exactly. The other three go through different hues, and no rounding error of
    // even one level is accepted.
    for (COLORREF k : {COLORREF(0x000000), COLORREF(0xFFFFFF), COLORREF(0x2626DC), COLORREF(0xE71D1C),
                       COLORREF(0x5AC878)}) {
        double hue = 0, saturation = 0, value = 0;
        RgbToHsv(k, hue, saturation, value);
        const COLORREF k2 = HsvToRgb(hue, saturation, value);
        if (k2 != k) ctx.fail(Format("HSB round trip of %06X gives %06X; ", Hex(k), Hex(k2)));
    }
    CFigure* box = AddRectangle(ctx, -150, -100, 150, 100, false);
    if (!ctx.clickSelect(-150, 0, 1)) return;
    ColourPickRequest one;
    InitColourPickRequest(one);
    one.isCmyk = true;
    one.cmyk = PackCmyk(88, 87, 62, 9);
    // The plain colour is derived from the packed CMYK value, so the two describe the same colour
    // and the figure can be checked for both.
    one.colour = CmykToRgb(one.cmyk);
    one.opacity = 40;
    {
        // The preset stands in for the user's answer, and the inner block removes it as soon as
        // the edit is done, before the checks and before the second request.
        PickerPresetScope preset(one);
        EditSelectionColour(ctx.view, ctx.frame, false);
    }
    const CFigure::ExportStyle style = box->GetExportStyle();
    // The top byte is masked off on both sides, so only red, green and blue are compared.
    if ((style.stroke & 0xFFFFFF) != (one.colour & 0xFFFFFF))
        ctx.fail(
            Format("stroke %06X, want %06X; ", Hex(style.stroke & 0xFFFFFF), Hex(one.colour & 0xFFFFFF)));
    if (!(style.cmykFlags & 1) || style.strokeCmyk != one.cmyk) ctx.fail("the exact CMYK was not kept; ");
    // Adding 0.5 rounds to the nearest whole percent; without it an opacity stored as 0.39999
    // would be cut down to 39.
    const int p = int(style.opacity * 100 + 0.5);
    if (p != 40) ctx.fail(Format("opacity %d, want 40; ", p));
    if (box->IsFilled()) ctx.fail("a stroke colour filled it; ");
    ColourPickRequest two;
    InitColourPickRequest(two);
    two.byLayer = true;
    {
        PickerPresetScope preset(two);
        EditSelectionColour(ctx.view, ctx.frame, false);
    }
    // The lowest bit stands for the stroke here, as it does in the CMYK flags above. The stroke
    // must also take the layer's colour, which shows that the flag has an effect.
    if (!(box->GetByLayerFlags() & 1)) ctx.fail("By layer not set; ");
    if ((box->GetExportStyle().stroke & 0xFFFFFF) !=
        (ctx.drawing->GetLayerColour(box->GetLayerRef().name) & 0xFFFFFF))
        ctx.fail("By layer: not the layer's colour; ");
}
} // namespace

// ---- Shared checks ------------------------------------------------------------------------

std::vector<DrawToolSpec> DrawToolSpecs() {
    // Gives the point of a radius-100 circle at 45 degrees: 70.7107 squared, taken twice, is
    // 10000, the square of 100.
    const double d = kDiagonal;
    // After the command, label and key, each row lists the points given to the tool, the probes
    // that must show ink during the drag, the points the finished outline must pass through, and
    // last the centre and the two radii. The half circle through 2 points has no probes and lists
    // its ends alone, so the row does not say on which side it bulges.
    return {
        {kIdDrawCircle,
         "Circle",
         "tcircle",
         {P(0, 0), P(100, 0)},
         {P(0, 100), P(-100, 0)},
         {P(0, 100), P(-100, 0), P(0, -100)},
         0,
         0,
         100,
         100},
        {kIdDrawCircle2Points,
         "Circle 2 point",
         "tcircle2",
         {P(-100, 0), P(100, 0)},
         {P(0, 100), P(0, -100)},
         {P(-100, 0), P(100, 0), P(0, 100)},
         0,
         0,
         100,
         100},
        {kIdDrawCircle3Points,
         "Circle 3 point",
         "tcircle3",
         {P(-100, 0), P(100, 0), P(0, 100)},
         {P(0, -100), P(-d, d)},
         {P(-100, 0), P(100, 0), P(0, 100), P(0, -100)},
         0,
         0,
         100,
         100},
        {kIdDrawEllipse,
         "Ellipse",
         "tellipse",
         {P(0, 0), P(100, 0), P(0, 50)},
         {P(0, 50), P(-100, 0)},
         {P(100, 0), P(-100, 0), P(0, 50), P(0, -50)},
         0,
         0,
         100,
         50},
        {kIdDrawArcFromCenter,
         "Arc from center",
         "tarc",
         {P(0, 0), P(100, 0), P(0, 100)},
         {P(d, d)},
         {P(100, 0), P(0, 100), P(d, d)},
         0,
         0,
         100,
         100},
        {kIdDrawArc3Points,
         "Arc 3 point",
         "tarc3",
         {P(-100, 0), P(100, 0), P(0, 100)},
         {P(-d, d), P(d, d)},
         {P(-100, 0), P(100, 0), P(0, 100)},
         0,
         0,
         100,
         100},
        {kIdDrawArc2Points,
         "Arc 2 point (half circle)",
         "tarc2",
         {P(-100, 0), P(100, 0)},
         {},
         {P(-100, 0), P(100, 0)},
         0,
         0,
         100,
         100},
        {kIdDrawArcStartCenterEnd,
         "Arc start center end",
         "tarcsce",
         {P(100, 0), P(0, 0), P(0, 100)},
         {P(d, d)},
         {P(100, 0), P(0, 100)},
         0,
         0,
         100,
         100},
    };
}

double CurveToleranceOfPixels(int pixelsPer100Units) {
    // The allowance is 3 units plus the size of one pixel in units. At 50 pixels per 100 units a
    // pixel is 2 units wide and the result is 5; at 200 it is 3.5. A scale of zero or below gives
    // the bare 3 and avoids the division.
    const double s = double(pixelsPer100Units) / 100;
    return s > 0 ? 3 + 1 / s : 3;
}

double CurveTolerance(const Ctx& ctx) {
    // The scale is measured on the view itself, as the distance in pixels between the points (0,0)
    // and (100,0).
    return CurveToleranceOfPixels(ctx.toClient(100, 0).x - ctx.toClient(0, 0).x);
}

double EllipseDeviationOf(const std::vector<CVector>& points, double cx, double cy, double rx, double ry) {
    // -1 cannot be a real result, since the deviation is never below zero, so callers can tell "no
    // points" from a perfect fit. Neither radius may be zero.
    if (points.empty()) return -1;
    double worst = 0;
    for (const CVector& p : points) {
        // Dividing by the radii turns the ellipse into a circle of radius 1, and the distance from
        // 1 is scaled back by the smaller radius. With radii 100 and 50 the point (0,55) gives
        // 1.1, so 0.1 * 50 = 5. The points need not go all the way round, so an arc of the ellipse
        // passes too.
        const double u = (p.x - cx) / rx, v = (p.y - cy) / ry;
        worst = std::max(worst, std::abs(std::sqrt(u * u + v * v) - 1) * std::min(rx, ry));
    }
    return worst;
}

double EllipseDeviation(const CFigure* figure, double cx, double cy, double rx, double ry) {
    return figure ? EllipseDeviationOf(figure->GetVertexPositions(), cx, cy, rx, ry) : -1;
}

bool PassesNearPoints(const std::vector<CVector>& points, double x, double y, double tolerance) {
    // Looks at the given points only, not at the stretches between them, so a wanted place must
    // have an outline point near it. The tolerance applies to x and y separately, which makes the
    // area a square, its border included.
    return std::any_of(points.begin(), points.end(), [&](const CVector& p) {
        return std::abs(p.x - x) <= tolerance && std::abs(p.y - y) <= tolerance;
    });
}

bool PassesNear(const CFigure* figure, double x, double y, double tolerance) {
    return figure && PassesNearPoints(figure->GetVertexPositions(), x, y, tolerance);
}

int DarkestInFrame(const QImage& frame, CPoint a, CPoint b) {
    int darkest = 255;
    // The corners may come in any order, as y can run the other way on the screen, and the area is
    // cut to the frame. An area wholly outside leaves the loops empty and gives 255, the same as
    // white.
    const int left = std::max(0, std::min(a.x, b.x)), right = std::min(frame.width() - 1, std::max(a.x, b.x));
    const int top = std::max(0, std::min(a.y, b.y)),
              bottom = std::min(frame.height() - 1, std::max(a.y, b.y));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const QRgb rgb = frame.pixel(x, y);
            // A pixel counts by its strongest channel, so a pure red one is 255 and not dark; only
            // grey and black tones lower the result.
            darkest = std::min(darkest, std::max({qRed(rgb), qGreen(rgb), qBlue(rgb)}));
        }
    return darkest;
}

int LeastGreenInFrame(const QImage& frame, const std::vector<CPoint>& pixels) {
    int least = 255;
    for (const CPoint& at : pixels) {
        const COLORREF c = FramePixel(frame, at);
        // Points outside the frame come back as CLR_INVALID and are left out. If none is inside,
        // the result stays 255.
        if (c != CLR_INVALID) least = std::min(least, int(c >> 8 & 0xFF));
    }
    return least;
}

void Ctx::expectOneCurve(int count0, double cx, double cy, double rx, double ry,
                         const std::vector<CVector>& points, const char* label) {
    // Leaving the tool and deselecting come first, so that an unfinished object would be counted
    // and the ink checked below belongs to the drawing itself.
    Finish(*this);
    if (count() != count0 + 1) {
        fail(Format("%s: %d new objects, expected 1", label, count() - count0));
        return;
    }
    CFigure* f = figure(count() - 1);
    const double d = EllipseDeviation(f, cx, cy, rx, ry);
    if (d < 0) {
        fail(Format("%s: no outline", label));
        return;
    }
    // The fit is tested about the centre and radii of the row; the points below are then tested
    // one by one, because a short arc could lie on the right circle without reaching them.
    if (CurveTolerance(*this) < d)
        fail(Format("%s: off the expected curve by %.1f (box %s)", label, d, BoxSides(f).c_str()));
    for (const CVector& p : points) {
        // The two tests are independent: the first looks at the figure's outline, the second at
        // the screen, so a shape that is right but not drawn still fails.
        if (!PassesNear(f, p.x, p.y, 4)) fail(Format("%s: does not pass through (%g,%g)", label, p.x, p.y));
        if (!darkNear(p.x, p.y)) fail(Format("%s: not drawn at (%g,%g)", label, p.x, p.y));
    }
}

CImage* AddPlacedImage(Ctx& ctx, std::unique_ptr<CImage> image, bool placed) {
    if (!placed) {
        ctx.fail("no image");
        return nullptr; // never handed to the drawing: deleted here
    }
    // release() passes the image on as a raw pointer. The cast back to CImage relies on ctx.add
    // returning the same figure it was given.
    return static_cast<CImage*>(ctx.add(image.release(), false));
}

// Reads the near plane on creation and writes it back on destruction, so it must be created before
// the code that changes it.
NearPlaneScope::NearPlaneScope() : m_saved(GetNearPlane()) {}
NearPlaneScope::~NearPlaneScope() {
    SetNearPlane(m_saved);
}

PickerPresetScope::PickerPresetScope(ColourPickRequest& answer) {
    // Stores the address of the caller's request, not a copy, so the request has to outlive the
    // scope.
    ColourPickerTestPreset() = &answer;
}
PickerPresetScope::~PickerPresetScope() {
    // Clears the preset and does not restore an earlier one, so these scopes must not be nested.
    ColourPickerTestPreset() = nullptr;
}

void DrawToolCases(std::vector<Case>& cases) {
    // Adapts a body that takes just the context to the form the case list wants, with a Shape
    // argument that is ignored here. The body is copied into the lambda, because the parameter is
    // gone by the time the case runs.
    const auto add = [&](const char* key, const char* title, const char* expected,
                         std::function<void(Ctx&)> body) {
        Add(
            cases, kDraw, title, nullptr, expected, [body](Ctx& ctx, const Shape&) { body(ctx); }, key);
    };
    // The table is a temporary that lives only as long as this loop. The lambdas must therefore
    // capture the row by copy; a reference would point into a destroyed vector when the case runs.
    for (const DrawToolSpec& row : DrawToolSpecs()) {
        add(row.key, row.label,
            "drawn with the mouse: the shape shows while dragging the last point, and one object of that "
            "shape is "
            "made",
            [row](Ctx& ctx) { ToolCase(ctx, row); });
        // The second case of a row gets its own key, such as "tcircle_text", so the two cases of
        // one tool can be told apart.
        const std::string key = std::string(row.key) + "_text";
        const std::string title = std::string(row.label) + " after a text";
        add(key.c_str(), title.c_str(), "with a text object in the drawing, the tool draws the same shape",
            [row](Ctx& ctx) { ToolAfterTextCase(ctx, row); });
    }
    add("tline", "Line", "a drag draws one line from press to release, shown while dragging", LineCase);
    add("linechain", "Line tool: polyline, then a line of its own",
        "two drags end to start make one 3-point line; after the Select tool a new 2-point line; a "
        "rectangle, then "
        "a line from the old line's end: the rectangle stays and the new line has 2 points",
        LineChainCase);
    add("tcircletwice", "Circle twice", "two circles drawn one after the other, each at its own centre",
        CircleTwiceCase);
    add("tcircleclicks", "Circle by two clicks",
        "click the centre, click a point on the circle: one circle; click-Esc and click-click on the centre "
        "make "
        "nothing",
        CircleClicksCase);
    add("tundodrawn", "Undo a drawn shape",
        "rectangle, circle, line drawn with the tools: each Undo takes the last one away, Redo brings it "
        "back",
        UndoDrawnCase);
    add("tcircleseam", "Circle closing node drag",
        "node tool, the node where the circle closes dragged 50 out: both its ends go there, it stays closed",
        CircleSeamCase);
    add("tclickimage", "Click inside an image",
        "a click inside an image selects it; a click on a rectangle's outline over it selects the rectangle",
        ClickImageCase);
    add("toffsetcircle", "Parallel copy of a circle",
        "an offset of 20: a concentric copy, its nodes on the new radius",
        [](Ctx& ctx) { OffsetCase(ctx, 0); });
    add("toffsetarc", "Parallel copy of an arc",
        "an offset of 20: a concentric copy, its nodes on the new radius",
        [](Ctx& ctx) { OffsetCase(ctx, 1); });
    add("topacity", "Opacity of a shape and a text",
        "at 50%: a filled rectangle is half its fill, an outline and a text are no longer black",
        OpacityCase);
    add("tfade", "Transparency fade",
        "linear and radial fades on a filled rectangle; Undo takes a fade away; a saved drawing opens with "
        "its fade",
        FadeCase);
    add("tfadealong", "Transparency fade along the outline",
        "a thick line from left to right: dark at its start, near white at its end", FadeAlongCase);
    add("tfadeguide", "Transparency fade along a curve",
        "a guide across a filled rectangle: full where it starts, clear where it ends; other shapes "
        "unaffected",
        FadeGuideCase);
    add("tsmallrect", "Rectangle redrawn",
        "a rectangle drawn with the tool is still drawn after a full redraw",
        [](Ctx& ctx) { RectangleRedrawnCase(ctx, 0); });
    add("tbigrect", "Big rectangle redrawn",
        "a rectangle drawn with the tool is still drawn after a full redraw",
        [](Ctx& ctx) { RectangleRedrawnCase(ctx, 1); });
    add("tcolours", "Stroke and fill colours",
        "red stroke on an outline: red outline, still unfilled; green fill: filled green, outline still red; "
        "Undo "
        "twice: as before",
        ColoursCase);
    add("tpicker", "Colour picker",
        "the picker's CMYK colour and opacity go on the selected outline; By layer makes it follow its layer",
        PickerCase);
    add("tcircleafter3", "Circle after Ellipse and Circle 3 point",
        "a circle drawn after the 3-point tools is centred where it was pressed", CircleAfterThreePointCase);
    add("tcircle3cam", "Circle 3 point after a camera change",
        "the clicks keep their size after a camera has been set up",
        [](Ctx& ctx) { ThreePointAfterCameraCase(ctx, kIdDrawCircle3Points); });
    add("tarc3cam", "Arc through 3 points after a camera change",
        "the clicks keep their size after a camera has been set up",
        [](Ctx& ctx) { ThreePointAfterCameraCase(ctx, kIdDrawArc3Points); });
    add("tcirclehalf", "Circle after a half-drawn Ellipse",
        "one click of Ellipse, then the Circle tool: the circle is centred where it was pressed",
        CircleAfterHalfEllipseCase);
    add("tarchalf", "Arc after a half-drawn Arc from center",
        "one click of Arc from center, then the 3-point arc: it goes through its own three points",
        ArcAfterHalfArcCase);
    add("tspline", "Spline", "four clicks make one curve through its points", SplineCase);
    add("tsplinetool", "Spline after another tool",
        "spline, rectangle, spline: three shapes, the rectangle kept, the second curve on its own",
        SplineAfterToolCase);
    add("tsplineesc", "Spline ends with Esc",
        "Esc ends a curve; the next clicks make a new one; one click then Esc leaves nothing", SplineEscCase);
    add("tsplinedbl", "Spline ends with a double-click",
        "a double-click ends the curve at that point; the next click starts a new curve",
        SplineDoubleClickCase);
}
