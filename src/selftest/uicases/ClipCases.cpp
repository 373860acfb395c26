// The UI command cases of Modify > Clip Shape: a clip figure picked with a
// click, the command, a click on the figure to cut; then the cut figure's
// loops (how many are closed, the area they enclose) and pixels of the view.
// Only what lies inside the clip stays, whichever way either outline runs; a
// clip that misses or only touches the shape leaves nothing of it; a concave
// clip may leave pieces, a ring clip a hole, an open line the piece inside;
// the cut is one undo step and stays when its clip figure moves or goes.
// Also the shapes, the clip gesture and the loop helpers that the shape
// boolean and stroke cases share.

#include "selftest/uicases/Loops.h"
#include "selftest/uicases/UiCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Signed areas are added first and the absolute value is taken once at the end, so a hole that
// runs opposite to its outer loop is subtracted: 10000 and -2500 give 7500. Two loops in the same
// direction would add up instead.
double LoopsArea(const OutlinePolylines& loops) {
    double total = 0;
    for (const OutlinePoints& points : loops) {
        // Two points or fewer enclose nothing, so such pieces are left out of the sum.
        if (points.size() <= 2) continue;
        total += SignedLoopArea(points);
    }
    return std::abs(total);
}

// The shoelace sum: positive for a counter-clockwise loop with y up, negative for a clockwise one.
// No term joins the last point to the first, so the list must repeat its first point at the end to
// give the area of a closed loop.
double SignedLoopArea(const OutlinePoints& points) {
    double sum = 0;
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge unsigned value for
    // an empty list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        sum += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
    return sum / 2;
}

// A closed loop repeats its first point at the end, so even a triangle has 4 points; that is why
// more than 3 are required. Open pieces are not counted.
int ClosedLoopCount(const OutlinePolylines& loops) {
    int n = 0;
    for (const OutlinePoints& points : loops)
        if (points.size() > 3 && std::abs(points.back().x - points.front().x) <= 1e-6 &&
            std::abs(points.back().y - points.front().y) <= 1e-6)
            ++n;
    return n;
}

// The count here takes in open pieces too, so in a failure text it can be higher than the number
// ClosedLoopCount compared.
std::string LoopsText(const OutlinePolylines& loops) {
    return Format("%d loops, area %.0f", int(loops.size()), LoopsArea(loops));
}

double FigureArea(CFigure* figure) {
    return figure ? LoopsArea(figure->GetOutlinePolylines()) : 0;
}

// 300 by 200, so its uncut area is 60000, the number the cases below start from.
CFigure* Ctx::addTestRectangle() {
    auto* rectangle = new CRectangle();
    rectangle->SetCorners(MakeVector(-150, -100), MakeVector(150, 100));
    return add(rectangle, true);
}

CFigure* Ctx::addRectangle(double x1, double y1, double x2, double y2) {
    auto* rectangle = new CRectangle();
    rectangle->SetCorners(MakeVector(x1, y1), MakeVector(x2, y2));
    return add(rectangle, false);
}

namespace {
// The two point lists of a line joining each point to the next, the last to
// the first, appended to a and b.
void AppendClosedPairs(const std::vector<CVector>& points, std::vector<CVector>& a, std::vector<CVector>& b) {
    // The modulo wraps the last point to the first: 4 points give 4 pairs, the last from point 3
    // to point 0. Since the lists are appended to, several loops can go into one figure without an
    // edge between them, which the ring clip relies on.
    for (std::size_t i = 0; i < points.size(); ++i) {
        a.push_back(points[i]);
        b.push_back(points[(i + 1) % points.size()]);
    }
}
} // namespace

// The points keep their given order, so a case chooses the direction in which the outline runs by
// the order it lists them.
CFigure* Ctx::addClosedLine(const std::vector<CVector>& points, bool filled) {
    auto* line = new CLine();
    std::vector<CVector> a, b;
    AppendClosedPairs(points, a, b);
    line->SetOutline(a, b);
    line->RebuildMesh();
    line->Refresh();
    return add(line, filled);
}

// The clip figure must be the one added last, and (x, y) must lie on its outline where the click
// cannot take the shape instead. (shapeX, shapeY) then points at the figure to cut. True means
// that the gesture ran through, not that the cut came out right; the caller checks that
// afterwards.
bool Ctx::clipWith(double x, double y, double shapeX, double shapeY) {
    if (!clickSelect(x, y, 1)) return false;
    // If the click took the shape, the command would run with the roles swapped, and the later
    // area check would fail with a misleading text.
    if (drawing->GetFirstSelected() != figure(count() - 1)) {
        fail("the click selected the shape, not the clip figure");
        return false;
    }
    if (!command(kIdModifyClipShape, "Modify > Clip Shape")) return false;
    click(shapeX, shapeY);
    deselect();
    return true;
}

// Works on a CLine copy of the figure, so measuring does not alter the drawing. Any clip figures
// the source still reports are applied to the copy in turn; with none, the result is simply the
// figure's own outline. An index out of range gives no loops, so a check on a removed figure fails
// by its count instead of reading past the end.
std::vector<std::vector<CVector>> Ctx::clippedLoops(int i) const {
    if (i < 0 || i >= count()) return {};
    CFigure* source = figure(i);
    auto copy = std::make_unique<CLine>();
    copy->CopyFrom(*source);
    const std::vector<CFigure*> clips = source->GetClipFigures();
    for (CFigure* clip : clips)
        copy->ClipBy(clip, false);
    return copy->GetOutlinePolylines();
}

void Ctx::expectLoops(int i, int loops, double area, const char* what) {
    const OutlinePolylines got = clippedLoops(i);
    // The area may differ by 1 percent plus 2: 102 either way for 10000, 602 for 60000. The fixed
    // 2 keeps some slack when the wanted area is small. The loop count must match exactly.
    if (ClosedLoopCount(got) == loops && std::abs(LoopsArea(got) - area) <= area * 0.01 + 2) return;
    fail(Format("%s: %s, want %d loops, area %.0f", what, LoopsText(got).c_str(), loops, area));
}

namespace {
// The same corners as the test rectangle; cases with figures that reach further and matter to the
// pixels pass a wider box.
const Box kPictureBox{-150, -100, 150, 100};

// Clip (-50,-50)-(50,50) picked on its left edge, the shape clicked outside
// it: the pixels of the cut square.
std::vector<PixelCheck> SquareLeft(const char* in, const char* out) {
    // In these pixel rows the third value is 0 at a point where the filled shape should remain and
    // 1 where it should be gone.
    return {{0, 0, 0, in}, {-120, 0, 1, out}};
}

void ClipInside(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    ctx.addRectangle(-50, -50, 50, 50);
    // The second click, at x = -120, falls between the shape's left edge at -150 and the clip's at
    // -50, so it hits the shape but lies outside the clip.
    if (!ctx.clipWith(-50, 0, -120, 0)) return;
    ctx.expectLoops(0, 1, 10000, "clipped");
    ctx.expectPixels(SquareLeft("inside the frame", "outside the frame"), kPictureBox);
}

void ClipContains(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    ctx.addRectangle(-200, -200, 200, 200);
    if (!ctx.clipWith(-200, 0, 0, 0)) return;
    ctx.expectLoops(0, 1, 60000, "clipped");
}

// The shape ends at x = 150 and the frame starts at 250. An empty result removes the shape from
// the drawing, so the count drops from 2 to 1 and there is no figure to measure, just a pixel to
// look at.
void ClipOutside(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    ctx.addRectangle(250, -50, 350, 50);
    if (!ctx.clipWith(250, 0, 0, 0)) return;
    if (!ctx.expectCount(1, "only the frame left")) return;
    ctx.expectPixels({{0, 0, 1, "where the rectangle was"}}, kPictureBox);
}

void ClipShared(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    ctx.addRectangle(0, -100, 150, 100);
    // Picked on x = 0, the one clip edge that does not coincide with an edge of the shape; on the
    // shared edges the click could take either figure. The part left is 150 by 200, so 30000.
    if (!ctx.clipWith(0, 50, -100, 0)) return;
    ctx.expectLoops(0, 1, 30000, "clipped");
}

void ClipClockwise(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    // Listed up the left side first, which runs clockwise with y up; the expected square is the
    // same as for the frame in ClipInside.
    ctx.addClosedLine({MakeVector(-50, -50), MakeVector(-50, 50), MakeVector(50, 50), MakeVector(50, -50)}, false);
    if (!ctx.clipWith(-50, 0, -120, 0)) return;
    ctx.expectLoops(0, 1, 10000, "clockwise clip");
    ctx.expectPixels(SquareLeft("inside the clip", "outside the clip"), kPictureBox);
}

void ClipReversed(Ctx& ctx, const Shape&) {
    // Here the shape, not the clip, runs clockwise. It is filled so that the pixel check has
    // something to see.
    ctx.addClosedLine({MakeVector(-150, -100), MakeVector(-150, 100), MakeVector(150, 100), MakeVector(150, -100)},
                      true);
    ctx.addRectangle(-50, -50, 50, 50);
    if (!ctx.clipWith(-50, 0, -120, 0)) return;
    ctx.expectLoops(0, 1, 10000, "reversed shape");
    ctx.expectPixels(SquareLeft("inside the clip", "outside the clip"), kPictureBox);
}

void ClipPermanent(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    ctx.addRectangle(-50, -50, 50, 50);
    if (!ctx.clipWith(-50, 0, -120, 0)) return;
    if (!ctx.clickSelect(-50, 0, 1)) return;
    // Moves the frame that was just picked. The cut square must stay, so a cut that still followed
    // its frame would show up in the checks below.
    ctx.drawing->MoveSelection(200, 0);
    ctx.deselect();
    ctx.redraw();
    ctx.expectLoops(0, 1, 10000, "after moving the frame");
    ctx.expectPixels(SquareLeft("the cut square, where it was", "outside the cut"), kPictureBox);
    // Two steps back: the first undoes the move of the frame, the second the cut. The single Redo
    // further down therefore brings back the cut but not the move.
    ctx.command(kIdEditUndo, "Undo");
    ctx.command(kIdEditUndo, "Undo");
    ctx.expectLoops(0, 1, 60000, "after Undo");
    // The area alone would also fit a plain outline of the same size, so the type is checked too.
    // The count comes first because figure(0) needs a figure to exist.
    if (ctx.count() == 0 || !dynamic_cast<CRectangle*>(ctx.figure(0)))
        ctx.fail("Undo did not bring the rectangle back");
    ctx.command(kIdEditRedo, "Redo");
    ctx.expectLoops(0, 1, 10000, "after Redo");
}

// The two figures share just the point (150, 100). Either outcome passes: the shape removed from
// the drawing, or a remainder with an area of at most 1.
void ClipTouch(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    ctx.addRectangle(150, 100, 250, 200);
    if (!ctx.clipWith(200, 200, 0, 0)) return;
    if (ctx.count() == 1) return;
    const OutlinePolylines loops = ctx.clippedLoops(0);
    if (LoopsArea(loops) > 1) ctx.fail("clipped: " + LoopsText(loops) + ", want nothing");
}

void ClipConcave(Ctx& ctx, const Shape&) {
    auto* band = new CRectangle();
    band->SetCorners(MakeVector(-200, -20), MakeVector(200, 20));
    ctx.add(band, true);
    // The arms cover x -150 to -50 and 50 to 150, while the bar joining them lies at y 50 to 100,
    // above the band's y -20 to 20. The band is therefore cut by the arms alone, giving two pieces
    // of 100 by 40, together 8000.
    ctx.addClosedLine({MakeVector(-150, -100), MakeVector(-50, -100), MakeVector(-50, 50), MakeVector(50, 50),
                       MakeVector(50, -100), MakeVector(150, -100), MakeVector(150, 100), MakeVector(-150, 100)},
                      false);
    if (!ctx.clipWith(-150, -60, -180, 0)) return;
    ctx.expectLoops(0, 2, 8000, "clipped");
    ctx.expectPixels({{-100, 0, 0, "left piece"},
                      {100, 0, 0, "right piece"},
                      {0, 0, 1, "in the U's gap"},
                      {-180, 0, 1, "outside the U"}},
                     Box{-200, -100, 200, 100});
}

void ClipHole(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    // The outer square runs counter-clockwise and the inner one clockwise, which marks the inner
    // as a hole when signed areas are added.
    const std::vector<std::vector<CVector>> loops = {
        {MakeVector(-50, -50), MakeVector(50, -50), MakeVector(50, 50), MakeVector(-50, 50)},
        {MakeVector(-25, -25), MakeVector(-25, 25), MakeVector(25, 25), MakeVector(25, -25)},
    };
    auto* ring = new CLine();
    std::vector<CVector> a, b;
    for (const std::vector<CVector>& loop : loops)
        AppendClosedPairs(loop, a, b);
    ring->SetOutline(a, b);
    ring->RebuildMesh();
    // The mesh again, loop by loop: one vertex per point, each joined to the
    // next of its loop and the last to the first.
    CMesh& mesh = ring->GetMesh();
    mesh.Clear();
    for (const std::vector<CVector>& loop : loops) {
        std::vector<CVertex*> vertices;
        for (std::size_t k = 0; k < loop.size(); ++k)
            vertices.push_back(mesh.AppendVertex(new CVertex(loop[k], float(k), 0, -1)));
        // The wrap closes each loop on itself, and because the vertex list is new for each loop,
        // no edge runs from the outer square to the inner one.
        for (std::size_t k = 0; k < vertices.size(); ++k)
            mesh.AppendEdge(vertices[k], vertices[(k + 1) % vertices.size()]);
    }
    ring->Refresh();
    ctx.add(ring, false);
    if (!ctx.clipWith(-50, 0, -120, 0)) return;
    // 10000 - 2500. LoopsArea gives this if the hole in the result runs opposite to the outer
    // loop; with equal directions it would be 12500 and the case would fail.
    ctx.expectLoops(0, 2, 7500, "clipped");
    ctx.expectPixels({{-40, 0, 0, "in the ring"}, {0, 0, 1, "in the hole"}, {-120, 0, 1, "outside the ring"}},
                     kPictureBox);
}

// The line is the shape and the circle the clip, picked at its top, 100 away from the line. What
// stays is an open piece, which has no area to compare, so its length and x range are measured
// instead: 200, the diameter, from -100 to 100.
void ClipLine(Ctx& ctx, const Shape&) {
    ctx.addLine(-300, 0, 300, 0);
    ctx.add(CCercle::FromCentreRadius(MakeVector(0, 0), 100).release(), false);
    if (!ctx.clipWith(0, 100, -250, 0)) return;
    const OutlinePolylines pieces = ctx.clippedLoops(0);
    // The extreme start values are replaced by the first point; they remain if no piece is left,
    // but then the piece count already fails the case.
    double length = 0, lowX = 1e30, highX = -1e30;
    for (const OutlinePoints& piece : pieces)
        for (std::size_t k = 0; k < piece.size(); ++k) {
            if (k > 0) length += std::hypot(piece[k].x - piece[k - 1].x, piece[k].y - piece[k - 1].y);
            lowX = std::min(lowX, piece[k].x);
            highX = std::max(highX, piece[k].x);
        }
    if (pieces.size() != 1 || std::abs(length - 200) > 3 || lowX < -101 || highX > 101)
        ctx.fail(Format("%d pieces, length %.1f, from x %.1f to %.1f", int(pieces.size()), length, lowX, highX));
}

void ClipCurve(Ctx& ctx, const Shape&) {
    ctx.add(CCercle::FromCentreRadius(MakeVector(0, 0), 100).release(), true);
    ctx.addRectangle(0, -200, 200, 200);
    // The clip is picked on its right edge at x = 200, clear of the circle, because its left edge
    // runs through the circle's middle. This case checks pixels alone, not loops.
    if (!ctx.clipWith(200, 0, -50, 0)) return;
    ctx.expectPixels({{50, 0, 0, "right half"}, {-50, 0, 1, "left half"}}, Box{-100, -100, 200, 100});
}

void ClipLive(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    ctx.addRectangle(-100, -50, 0, 150);
    // The frame rises to y = 150 and the shape stops at 100, so a click at y = 130 can only meet
    // the frame. The overlap is x -100 to 0 and y -50 to 100, so 100 by 150 = 15000.
    if (!ctx.clipWith(-100, 130, -120, 80)) return;
    ctx.expectLoops(0, 1, 15000, "before the drag");
    if (!ctx.clickSelect(-100, 130, 1)) return;
    ctx.drag(-100, 130, 0, 130);
    ctx.deselect();
    const OutlinePolylines loops = ctx.clippedLoops(0);
    double lowX = 1e30;
    for (const OutlinePoints& loop : loops)
        for (const CVector& p : loop)
            lowX = std::min(lowX, p.x);
    // The area cannot tell whether the cut moved: a frame at x 0 to 100 would also leave 15000.
    // The left edge can, as it would then be 0 instead of -100.
    if (std::abs(LoopsArea(loops) - 15000) > 150 || std::abs(lowX + 100) > 2)
        ctx.fail(Format("after the drag: %s, left edge %.1f, want 15000 from x -100", LoopsText(loops).c_str(), lowX));
    ctx.expectPixels({{50, 50, 1, "in the moved frame"}, {-50, 50, 0, "where the frame was"}}, kPictureBox);
}

void ClipDeleted(Ctx& ctx, const Shape&) {
    ctx.addTestRectangle();
    ctx.addRectangle(-50, -50, 50, 150);
    // The second click selects the frame again, since clipWith ends with nothing selected and
    // Delete acts on the selection. It is made at y = 130, above the shape, so that the cut part
    // is not deleted by mistake.
    if (!ctx.clipWith(-50, 130, -120, 0) || !ctx.clickSelect(-50, 130, 1)) return;
    ctx.command(kIdEditClear, "Edit > Delete");
    ctx.redraw();
    if (ctx.count() != 1) {
        ctx.fail("frame not deleted");
        return;
    }
    // With the frame gone, the 15000 has to come from the outline of the cut figure itself.
    ctx.expectLoops(0, 1, 15000, "after deleting the frame");
    ctx.expectPixels({{-120, 0, 1, "outside the cut"}, {0, 0, 0, "the cut part"}}, kPictureBox);
}
} // namespace

// Turns the table into cases, in table order, under the Modify group. A new clip case needs a body
// in the namespace above and a row here; the expected text should state the same numbers that the
// body checks.
void ClipCases(std::vector<Case>& cases) {
    struct Row {
        const char* key;
        const char* command;
        const char* expected;
        void (*body)(Ctx&, const Shape&);
    };
    static const Row rows[] = {
        {"clipinside", "Clip Shape: clip inside the shape",
         "a 100 x 100 frame inside the rectangle: only that square is left (area 10000)", ClipInside},
        {"clipcontains", "Clip Shape: shape inside the clip",
         "a frame around the whole rectangle: the rectangle is left as it is", ClipContains},
        {"clipoutside", "Clip Shape: no overlap",
         "a frame away from the rectangle: nothing of it is left (it is deleted)", ClipOutside},
        {"clipshared", "Clip Shape: shared edge",
         "a frame on the right half sharing three edges: the right half is left (area 30000)", ClipShared},
        {"clipcw", "Clip Shape: clip drawn clockwise",
         "the same 100 x 100 clip drawn clockwise and counter-clockwise clips the same square (area 10000)",
         ClipClockwise},
        {"clipreversed", "Clip Shape: shape drawn reversed",
         "a shape whose outline runs the other way is clipped the same (area 10000)", ClipReversed},
        {"clippermanent", "Clip Shape: a permanent cut",
         "after the cut, moving the clip frame away leaves the square where it was; Undo gives the rectangle back, "
         "Redo the square",
         ClipPermanent},
        {"cliptouch", "Clip Shape: touching corner", "a frame touching only the top right corner: nothing is left",
         ClipTouch},
        {"clipconcave", "Clip Shape: concave clip, two pieces",
         "a U-shaped clip across a band: two pieces are left, 100 x 40 each (area 8000)", ClipConcave},
        {"cliphole", "Clip Shape: clip with a hole",
         "a ring-shaped clip (a frame with a square hole): the rectangle is left with a hole (area 10000 - 2500)",
         ClipHole},
        {"clipline", "Clip Shape: open line", "a line through a circle: only the 200 long piece inside the circle is left",
         ClipLine},
        {"clipcurve", "Clip Shape: curve (circle)",
         "a filled circle clipped by a frame over its right half: only the right half is drawn", ClipCurve},
        {"cliplive", "Clip Shape: the cut stays when its frame moves",
         "after the clip frame is dragged 100 to the right, the cut part stays where it was", ClipLive},
        {"clipdeleted", "Clip Shape: clip figure deleted", "deleting the clip frame leaves the cut part as it is",
         ClipDeleted},
    };
    for (const Row& row : rows)
        Add(cases, "Modify", row.command, nullptr, row.expected, row.body, row.key);
}
