// The UI command cases of the Modify > Shape commands that combine or turn
// closed outlines: Union, Difference, Intersection, Exclude, the two fill
// rules and Reverse Direction. A boolean replaces its operands by one figure
// (Difference keeps the first-drawn minus the later), a hole is a loop of its
// own, one Undo gives both operands back; the fill rule decides whether a
// second loop running the same way is a hole and is kept in the file;
// reversing an outline flips the sign of its area, not its look.

#include "selftest/uicases/Loops.h"
#include "selftest/uicases/UiCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
CFigure* AddFilledRectangle(Ctx& ctx, double x1, double y1, double x2, double y2) {
    auto* rectangle = new CRectangle();
    rectangle->SetCorners(MakeVector(x1, y1), MakeVector(x2, y2));
    return ctx.add(rectangle, true);
}

// A square's corners counter-clockwise from the lower left, the first again
// at the end.
OutlinePoints Square(double half) {
    return {MakeVector(-half, -half), MakeVector(half, -half), MakeVector(half, half), MakeVector(-half, half),
            MakeVector(-half, -half)};
}
} // namespace

bool Ctx::selectTwoRectangles() {
    AddFilledRectangle(*this, -150, -50, 50, 50);
    AddFilledRectangle(*this, -50, -100, 150, 100);
    if (!clickSelect(-150, 0, 1)) return false;
    ctrlClick(150, 0);
    if (drawing->GetSelectedCount() == 2) return true;
    fail("could not select both rectangles");
    return false;
}

void Ctx::expectOneShape(int loops, double area, const char* what) {
    if (count() != 1) {
        fail(Format("%s: %d figures, want 1", what, count()));
        return;
    }
    const OutlinePolylines got = figure(0)->GetOutlinePolylines();
    if (ClosedLoopCount(got) == loops && std::abs(LoopsArea(got) - area) <= area * 0.01 + 2) return;
    fail(Format("%s: %s, want %d loops, area %.0f", what, LoopsText(got).c_str(), loops, area));
}

CFigure* Ctx::addSameWayRing() {
    auto* line = new CLine();
    line->SetOutline({MakeVector(-100, -100), MakeVector(100, -100)}, {MakeVector(100, -100), MakeVector(100, 100)});
    line->RebuildMesh();
    add(line, true);
    line->SetMeshFromPolylines({Square(100), Square(50)});
    redraw();
    return line;
}

namespace {
const Box kPictureBox{-150, -100, 150, 100};
const Box kRingBox{-100, -100, 100, 100};

// The two rectangles combined by the command, nothing selected after.
bool Combine(Ctx& ctx, int id, const char* what) {
    if (!ctx.selectTwoRectangles() || !ctx.command(id, what)) return false;
    ctx.deselect();
    return true;
}

void Union(Ctx& ctx, const Shape&) {
    if (!Combine(ctx, kIdShapeUnion, "Modify > Shape > Union")) return;
    ctx.expectOneShape(1, 50000, "union");
    ctx.expectPixels({{-100, 0, 0, "in A only"}, {100, 80, 0, "in B only"}, {-100, 80, 1, "outside both"}},
                     kPictureBox);
}

void Difference(Ctx& ctx, const Shape&) {
    if (!Combine(ctx, kIdShapeDifference, "Modify > Shape > Difference")) return;
    ctx.expectOneShape(1, 10000, "difference");
    ctx.expectPixels({{-100, 0, 0, "A outside B"}, {0, 0, 1, "where they overlapped"}, {100, 0, 1, "B"}},
                     kPictureBox);
}

void Intersection(Ctx& ctx, const Shape&) {
    if (!Combine(ctx, kIdShapeIntersection, "Modify > Shape > Intersection")) return;
    ctx.expectOneShape(1, 10000, "intersection");
    ctx.expectPixels({{0, 0, 0, "the overlap"}, {-100, 0, 1, "A only"}, {100, 0, 1, "B only"}}, kPictureBox);
}

void Exclude(Ctx& ctx, const Shape&) {
    if (!Combine(ctx, kIdShapeExclude, "Modify > Shape > Exclude")) return;
    const OutlinePolylines loops = ctx.count() == 1 ? ctx.figure(0)->GetOutlinePolylines() : OutlinePolylines();
    if (ctx.count() != 1 || std::abs(LoopsArea(loops) - 40000) > 400)
        ctx.fail(Format("%d figures, %s, want 1 figure, area 40000", ctx.count(), LoopsText(loops).c_str()));
    ctx.expectPixels({{-100, 0, 0, "A only"}, {100, 0, 0, "B only"}, {0, 0, 1, "the overlap"}}, kPictureBox);
}

void DifferenceHole(Ctx& ctx, const Shape&) {
    AddFilledRectangle(ctx, -150, -100, 150, 100);
    AddFilledRectangle(ctx, -50, -50, 50, 50);
    if (!ctx.clickSelect(-150, 0, 1)) return;
    ctx.ctrlClick(50, 0);
    if (ctx.drawing->GetSelectedCount() != 2) {
        ctx.fail("could not select both");
        return;
    }
    if (!ctx.command(kIdShapeDifference, "Modify > Shape > Difference")) return;
    ctx.deselect();
    ctx.expectOneShape(2, 50000, "difference");
    ctx.expectPixels({{-100, 0, 0, "the frame"}, {0, 0, 1, "the hole"}}, kPictureBox);
}

void UnionUndo(Ctx& ctx, const Shape&) {
    if (!Combine(ctx, kIdShapeUnion, "Modify > Shape > Union")) return;
    if (ctx.count() != 1) {
        ctx.fail("no union");
        return;
    }
    ctx.command(kIdEditUndo, "Edit > Undo");
    if (ctx.count() != 2) {
        ctx.fail(Format("after Undo: %d figures, want 2 (drawing: %s)", ctx.count(), ctx.describe().c_str()));
        return;
    }
    const int a = std::max(0, ctx.findFigureWithNodes({MakeVector(-150, -50), MakeVector(50, 50)}, 3));
    ctx.expectBox(a, Box{-150, -50, 50, 50}, "rectangle A after Undo", 3);
    ctx.command(kIdEditRedo, "Edit > Redo");
    ctx.expectOneShape(1, 50000, "after Redo");
}

void FillRule(Ctx& ctx, const Shape&) {
    ctx.addSameWayRing();
    if (!ctx.clickSelect(-100, 0, 1)) return;
    if (!ctx.checked(kIdShapeFillEvenOdd) || ctx.checked(kIdShapeFillNonZero)) ctx.fail("Even-Odd not checked at first");
    ctx.deselect();
    ctx.expectPixels({{0, 0, 1, "even-odd: the hole"}, {-75, 0, 0, "even-odd: the ring"}}, kRingBox);
    if (!ctx.clickSelect(-100, 0, 1)) return;
    if (!ctx.command(kIdShapeFillNonZero, "Modify > Shape > Fill Rule Non-Zero")) return;
    if (!ctx.checked(kIdShapeFillNonZero)) ctx.fail("Non-Zero not checked after choosing it");
    ctx.deselect();
    ctx.expectPixels({{0, 0, 0, "non-zero: the middle is filled"}}, kRingBox);
}

double FirstLoopSignedArea(CFigure* figure) {
    const OutlinePolylines loops = figure->GetOutlinePolylines();
    return loops.empty() ? 0 : SignedLoopArea(loops.front());
}

void Reverse(Ctx& ctx, const Shape&) {
    CFigure* rectangle = AddFilledRectangle(ctx, -150, -100, 150, 100);
    const double s1 = FirstLoopSignedArea(rectangle);
    if (!ctx.clickSelect(-150, 0, 1)) return;
    if (!ctx.command(kIdShapeReverseDirection, "Modify > Shape > Reverse Direction")) return;
    ctx.deselect();
    const double s2 = ctx.count() > 0 ? FirstLoopSignedArea(ctx.figure(0)) : 0;
    if (std::abs(s1 + s2) > 1 || std::abs(s2) < 1000) ctx.fail(Format("signed area %.0f before, %.0f after", s1, s2));
    ctx.expectPixels({{0, 0, 0, "still filled"}}, kPictureBox);
}

void NonZeroHole(Ctx& ctx, const Shape&) {
    CFigure* ring = ctx.addSameWayRing();
    ring->SetFillRule(1);
    OutlinePolylines loops = ring->GetOutlinePolylines();
    if (loops.size() != 2) {
        ctx.fail("ring has no two loops");
        return;
    }
    std::reverse(loops[1].begin(), loops[1].end());
    ring->SetMeshFromPolylines(loops);
    ctx.redraw();
    ctx.expectPixels({{0, 0, 1, "the inner loop runs the other way: a hole"}, {-75, 0, 0, "the ring"}}, kRingBox);
}

void FillRuleSaved(Ctx& ctx, const Shape&) {
    ctx.addSameWayRing()->SetFillRule(1);
    ctx.saveAndOpen(0);
    if (ctx.count() != 1)
        ctx.fail("not opened");
    else if (ctx.figure(0)->GetExportStyle().fillRule != 1)
        ctx.fail("fill rule back to even-odd after opening");
}
} // namespace

void ShapeCases(std::vector<Case>& cases) {
    struct Row {
        const char* key;
        const char* command;
        const char* expected;
        void (*body)(Ctx&, const Shape&);
    };
    static const Row rows[] = {
        {"union", "Shape > Union", "two overlapping rectangles become one shape (area 20000 + 40000 - 10000)", Union},
        {"difference", "Shape > Difference",
         "the bottom rectangle minus the top one: (-150,-50)-(-50,50) is left (area 10000)", Difference},
        {"intersection", "Shape > Intersection", "only the overlap (-50,-50)-(50,50) is left (area 10000)",
         Intersection},
        {"exclude", "Shape > Exclude", "everything but the overlap: two loops, area 50000 - 10000", Exclude},
        {"differencehole", "Shape > Difference makes a hole",
         "a big rectangle minus a small one inside it: a shape with a hole (area 60000 - 10000)", DifferenceHole},
        {"unionundo", "Shape > Union, Undo, Redo",
         "one Undo brings both rectangles back as they were; Redo makes the union again", UnionUndo},
        {"fillrule", "Shape > Fill Rule",
         "a ring whose two loops run the same way: even-odd shows a hole, non-zero fills it; the menu checks the rule "
         "in use",
         FillRule},
        {"reverse", "Shape > Reverse Direction",
         "the outline runs the other way (its signed area changes sign); the shape looks the same", Reverse},
        {"nonzerohole", "Shape > Non-zero ring reversed inside",
         "non-zero ring: reversing the inner loop's direction (a Difference result) makes it a hole again",
         NonZeroHole},
        {"fillrulesaved", "Shape > Fill rule saved", "a non-zero ring saved and opened again is still non-zero",
         FillRuleSaved},
    };
    for (const Row& row : rows)
        Add(cases, "Modify", row.command, nullptr, row.expected, row.body, row.key);
}
