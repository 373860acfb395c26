// The UI command cases of the Transform menu on every test shape: a move by
// a drag, a quarter-turn Rotate drag, the flips, Mirror with and without a
// copy, the symmetric copy, the polar and angular array copies, the parallel
// and rectangular array copies, and Slide along a line; and Slide from a
// resize handle of a rectangle.

#include "selftest/uicases/UiCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/uicases/CaseHelpers.h"

#include <cmath>
#include <functional>
#include <string>

namespace {
using Map = std::function<CVector(const CVector&)>;

// The drag of a shape from its second pick point.
constexpr double kDragX = 120, kDragY = 60;
// The mirror line, vertical at x = 300, and where it is clicked.
constexpr double kMirrorX = 300, kMirrorPickY = 60;
// The rail of Slide, horizontal at y = -250, and where it is clicked.
constexpr double kRailY = -250, kRailPickX = 100;

// TransformCases hands out the addresses of these shapes, so the list is built once and kept for
// the rest of the run. It must not be changed, or those addresses would go stale.
const std::vector<Shape>& TransformShapes() {
    static const std::vector<Shape> shapes = Shapes();
    return shapes;
}

// What a body takes right after the shape is made.
struct Before {
    // The figure's nodes and box before the command; every expected position is worked out from
    // these, never from the figure after it has changed.
    std::vector<CVector> nodes;
    Box box;
    double cx = 0, cy = 0;
};

// Must come before any other figure is added, since it reads the shape as figure 0. When nothing
// was made, the box and its centre stay at their defaults.
Before Make(Ctx& ctx, const Shape& shape) {
    shape.make(ctx);
    Before b;
    b.nodes = ctx.nodes(0);
    if (ctx.count() > 0) b.box = FigureBoxOf(ctx.figure(0));
    b.cx = b.box.centreX();
    b.cy = b.box.centreY();
    return b;
}

bool Select(Ctx& ctx, const Shape& shape) {
    return ctx.clickSelect(shape.pickX, shape.pickY, 1);
}

// Starts at the shape's second pick point, not at the one Select clicks. The offset is that of the
// mouse; Slide expects the shape to follow only a part of it.
void DragBy(Ctx& ctx, const Shape& shape, double dx, double dy) {
    ctx.drag(shape.secondX, shape.secondY, shape.secondX + dx, shape.secondY + dy);
}

// i is the index of the figure to test, either the shape itself or a copy; b is always the
// original's state, and the map says where each of its points should now be.
void Expect(Ctx& ctx, const Shape& shape, const Before& b, int i, const Map& map, const char* what) {
    ctx.expectTransformed(i, b.nodes, b.box, map, IsCurvedShape(shape), what);
}

CVector Identity(const CVector& p) {
    return MakeVector(p.x, p.y);
}

// Captures the offsets by value, so the map stays valid after this function has returned.
Map Shift(double dx, double dy) {
    return [dx, dy](const CVector& p) { return MakeVector(p.x + dx, p.y + dy); };
}

void Move(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    if (!Select(ctx, shape)) return;
    DragBy(ctx, shape, kDragX, kDragY);
    ctx.deselect();
    Expect(ctx, shape, b, 0, Shift(kDragX, kDragY), "moved");
}

void Rotate(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    if (!Select(ctx, shape) || !ctx.command(kIdTransformRotate, "Transform > Rotate")) return;
    ctx.log("rotate mode on");
    std::vector<CVector> path;
    for (int k = 0; k <= 24; ++k) {
        // A quarter of a circle in 24 steps of 3.75 degrees, on a radius of 220 round the box's
        // centre, from (cx + 220, cy) to (cx, cy + 220). The mouse so turns by 90 degrees round
        // the very point the wanted result is turned round.
        const double a = 1.570796326794895 * k / 24;
        path.push_back(MakeVector(b.cx + 220 * std::cos(a), b.cy + 220 * std::sin(a)));
    }
    ctx.dragPath(path);
    ctx.deselect();
    Expect(ctx, shape, b, 0, [&](const CVector& p) { return RotateQuarterTurn(p, b.cx, b.cy); }, "rotated");
}

void FlipH(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    if (!Select(ctx, shape)) return;
    ctx.command(kIdTransformFlipHorizontally, "Transform > Flip horizontally");
    ctx.deselect();
    // Reflection in the vertical line through the box's centre: with cx = 10 a node at x = 40 goes
    // to -20. The box stays where it was, which is why the nodes matter here.
    Expect(ctx, shape, b, 0, [&](const CVector& p) { return MakeVector(2 * b.cx - p.x, p.y); }, "flipped");
}

void FlipV(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    if (!Select(ctx, shape)) return;
    ctx.command(kIdTransformFlipVertically, "Transform > Flip vertically");
    ctx.deselect();
    Expect(ctx, shape, b, 0, [&](const CVector& p) { return MakeVector(p.x, 2 * b.cy - p.y); }, "flipped");
}

// With the line at x = 300, a point at x = 100 goes to 500; y stays, as the line is vertical.
CVector MirrorImage(const CVector& p) {
    return MakeVector(2 * kMirrorX - p.x, p.y);
}

void AddMirrorLine(Ctx& ctx) {
    ctx.addLine(kMirrorX, -250, kMirrorX, 250);
}

void Mirror(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    // Added after the shape, so the shape keeps index 0, the mirror line is 1 and the image is 2.
    AddMirrorLine(ctx);
    if (!Select(ctx, shape) || !ctx.command(kIdTransformMirror, "Transform > Mirror")) return;
    // With the command active, this click does not select: it picks the line to mirror across.
    ctx.click(kMirrorX, kMirrorPickY);
    ctx.deselect();
    if (!ctx.expectCount(3, "after Mirror")) return;
    Expect(ctx, shape, b, 0, Identity, "original");
    Expect(ctx, shape, b, 2, MirrorImage, "mirror image");
}

void MirrorNoCopy(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    AddMirrorLine(ctx);
    if (!Select(ctx, shape) || !ctx.command(kIdTransformMirrorWithoutCopy, "Transform > Mirror without copy"))
        return;
    ctx.click(kMirrorX, kMirrorPickY);
    ctx.deselect();
    // Two figures are the shape and the mirror line; a third would mean a copy was made after all.
    if (!ctx.expectCount(2, "after Mirror")) return;
    Expect(ctx, shape, b, 0, MirrorImage, "mirrored");
}

void SymmetricCopy(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    // Twice the distance from the shape's centre to the line. A shape centred at x = 0 is copied
    // 600 to the right, where its mirror image would be centred, but keeps its orientation, so the
    // map is a plain shift.
    const double d = 2 * (kMirrorX - b.cx);
    AddMirrorLine(ctx);
    if (!Select(ctx, shape) || !ctx.command(kIdTransformSymmetricCopy, "Symmetric copy")) return;
    ctx.click(kMirrorX, kMirrorPickY);
    ctx.deselect();
    if (!ctx.expectCount(3, "after Symmetric copy")) return;
    Expect(ctx, shape, b, 2, Shift(d, 0), "copy");
}

// Select, Rotate, and the rotation centre dragged 300 to the right.
bool MoveRotationCentre(Ctx& ctx, const Shape& shape, const Before& b) {
    if (!Select(ctx, shape) || !ctx.command(kIdTransformRotate, "Transform > Rotate")) return false;
    // The drag begins at the middle of the shape's box, where the rotation centre is expected to
    // sit once Rotate is on.
    ctx.drag(b.cx, b.cy, b.cx + 300, b.cy);
    return true;
}

void PolarCopy(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    if (!MoveRotationCentre(ctx, shape, b)) return;
    // The copies are not turned, so only the shape's centre is rotated round the new pivot and the
    // difference used as a shift. The centre lies 300 left of the pivot and goes to 300 straight
    // above or below it: dx is 300 and dy 300 in size.
    const CVector turned = RotateQuarterTurn(MakeVector(b.cx, b.cy), b.cx + 300, b.cy);
    const double dx = turned.x - b.cx, dy = turned.y - b.cy;
    if (!ctx.commandWithDialog(kIdTransformPolarCopy, "Transform > Polar copy", ChooseAngleAnswer())) return;
    ctx.deselect();
    // The original and three copies. Only the first copy's place is checked; the others are
    // checked by number alone.
    if (!ctx.expectCount(4, "after Polar copy")) return;
    Expect(ctx, shape, b, 0, Identity, "original");
    Expect(ctx, shape, b, 1, Shift(dx, dy), "first copy");
}

void AngularCopy(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    if (!MoveRotationCentre(ctx, shape, b)) return;
    if (!ctx.commandWithDialog(kIdTransformAngularArray, "Transform > Angular array copy", ChooseAngleAnswer()))
        return;
    ctx.deselect();
    if (!ctx.expectCount(4, "after Angular copy")) return;
    Expect(ctx, shape, b, 0, Identity, "original");
    // Unlike in PolarCopy, each node is turned round the moved pivot, so the copy's orientation
    // changes too.
    Expect(ctx, shape, b, 1, [&](const CVector& p) { return RotateQuarterTurn(p, b.cx + 300, b.cy); },
           "first copy");
}

bool Within(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

// Each side of the box within 3 of the given one.
bool BoxIs(const Box& c, double minX, double minY, double maxX, double maxY) {
    return Within(c.minX, minX, 3) && Within(c.minY, minY, 3) && Within(c.maxX, maxX, 3) && Within(c.maxY, maxY, 3);
}

void ParallelCopy(Ctx& ctx, const Shape& shape) {
    const Before before = Make(ctx, shape);
    const Box& b = before.box;
    if (!Select(ctx, shape)) return;
    if (!ctx.commandWithDialog(kIdTransformParallelCopy, "Transform > Parallel copy", OffsetAnswer())) return;
    ctx.deselect();
    if (!ctx.expectCount(2, "after Parallel copy")) return;
    const Box c = FigureBoxOf(ctx.figure(1));
    // Held as a std::string so that the comparisons below compare the text and not two pointers.
    const std::string key = shape.key;
    bool outside = false, inside = false;
    if (key == "pline") {
        // Only two sides of the polyline's box move with the offset: outside, the lower y goes
        // down and the right side out by 20. The other two sides stay.
        outside = BoxIs(c, b.minX, b.minY - 20, b.maxX + 20, b.maxY);
        inside = BoxIs(c, b.minX, b.minY + 20, b.maxX - 20, b.maxY);
    } else if (key == "arc") {
        // The sides must be at 120 or at 80, 20 either way from a radius of 100 round the origin.
        // The box's minY is left out of the test.
        outside = std::abs(c.minX + 120) < 4 && std::abs(c.maxX - 120) < 4 && std::abs(c.maxY - 120) < 4;
        inside = std::abs(c.minX + 80) < 4 && std::abs(c.maxX - 80) < 4 && std::abs(c.maxY - 80) < 4;
    } else if (key == "spline") {
        // No exact box is expected for a spline. At least one side must have moved by more than 3
        // and none by 25 or more; outside then stands for either direction.
        const double off[] = {std::abs(c.minX - b.minX), std::abs(c.maxX - b.maxX), std::abs(c.minY - b.minY),
                              std::abs(c.maxY - b.maxY)};
        bool moved = false, near = true;
        for (double o : off) {
            moved = moved || o > 3;
            near = near && o < 25;
        }
        outside = moved && near;
    } else {
        // For the other shapes all four sides move together: a box (-150,-100)-(150,100) becomes
        // (-170,-120)-(170,120) or (-130,-80)-(130,80).
        outside = BoxIs(c, b.minX - 20, b.minY - 20, b.maxX + 20, b.maxY + 20);
        inside = BoxIs(c, b.minX + 20, b.minY + 20, b.maxX - 20, b.maxY - 20);
    }
    if (!outside && !inside)
        ctx.fail(Format("copy at %s, want 20 outside or inside %s", BoxText(c).c_str(), BoxText(b).c_str()));
}

void ArrayCopy(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    if (!Select(ctx, shape)) return;
    if (!ctx.commandWithDialog(kIdTransformRectangularArray, "Transform > Rectangular array copy",
                               RectangularArrayAnswer()))
        return;
    ctx.deselect();
    // 2 rows x 3 columns, with the original counted as row 1, column 1.
    if (!ctx.expectCount(6, "after the array copy")) return;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            bool found = false;
            for (int i = 0; i < ctx.count() && !found; ++i) {
                // Searches all figures for each place, so the order in which copies are added does
                // not matter. Rows may run up or down, as both signs of 300 x r are accepted; the
                // width check rejects a resized copy.
                const Box f = FigureBoxOf(ctx.figure(i));
                found = Within(f.centreX(), b.cx + 400 * c, 3) &&
                        (Within(f.centreY(), b.cy + 300 * r, 3) || Within(f.centreY(), b.cy - 300 * r, 3)) &&
                        Within(f.width(), b.box.width(), 3);
            }
            if (!found) ctx.fail(Format("no copy in row %d, column %d", r + 1, c + 1));
        }
}

CFigure* AddRail(Ctx& ctx) {
    return ctx.addLine(-300, kRailY, 300, kRailY);
}

void Slide(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    CFigure* rail = AddRail(ctx);
    // Noted before the command, so that the check at the end can tell whether picking the line as
    // a rail left its stroke colour or fill changed.
    const COLORREF stroke = rail->GetColourSet().stroke;
    const bool filled = rail->IsFilled() != 0;
    if (!Select(ctx, shape) || !ctx.command(kIdTransformSlide, "Transform > Slide")) return;
    ctx.click(kRailPickX, kRailY);
    DragBy(ctx, shape, kDragX, kDragY);
    ctx.deselect();
    // The mouse moves by (120,60), but the rail is horizontal, so only the 120 across may take
    // effect.
    Expect(ctx, shape, b, 0, Shift(kDragX, 0), "slid");
    if (rail->GetColourSet().stroke != stroke || (rail->IsFilled() != 0) != filled)
        ctx.fail("the rail line changed colour");
}

void SlideEnds(Ctx& ctx, const Shape& shape) {
    const Before b = Make(ctx, shape);
    AddRail(ctx);
    if (!Select(ctx, shape) || !ctx.command(kIdTransformSlide, "Transform > Slide")) return;
    ctx.click(kRailPickX, kRailY);
    ctx.deselect();
    // Deselecting is what should end Slide. The same drag as in Slide, after a fresh selection,
    // must now move the shape by the full (120,60).
    if (!Select(ctx, shape)) return;
    DragBy(ctx, shape, kDragX, kDragY);
    ctx.deselect();
    Expect(ctx, shape, b, 0, Shift(kDragX, kDragY), "moved");
}

void SlideHandle(Ctx& ctx, const Shape&) {
    auto* box = new CRectangle();
    box->SetCorners(MakeVector(-150, -100), MakeVector(150, 100));
    ctx.add(box, true);
    AddRail(ctx);
    // Picks the top edge a quarter of the way in from the corner, away from the corner and the
    // edge's middle.
    if (!ctx.clickSelect(75, 100, 1)) return;
    if (!ctx.command(kIdTransformSlide, "Transform > Slide")) return;
    ctx.click(kRailPickX, kRailY);
    // Starts on the middle of the right edge. Taken as a resize, the drag would bring that edge
    // onto the left one and leave almost no width; taken as a slide, it moves the 300 x 200 box by
    // -300 to a centre of (-300,0).
    ctx.drag(150, 0, -150, 0);
    ctx.deselect();
    const Box r = FigureBoxOf(ctx.figure(0));
    if (!(Within(r.width(), 300, 3) && Within(r.height(), 200, 3) && Within(r.centreX(), -300, 3) &&
          Within(r.centreY(), 0, 3)))
        ctx.fail("box " + BoxText(r) + ", want (-450,-100)-(-150,100)");
}

struct TransformRow {
    const char* key;
    const char* command;
    const char* expected;
    CaseBody body;
};

const TransformRow kShapeRows[] = {
    {"move", "Move (drag)", "moves by the drag", Move},
    {"rotate", "Rotate", "a quarter-turn drag round its middle turns it 90 degrees", Rotate},
    {"fliph", "Flip Horizontally", "mirrored left-right in place", FlipH},
    {"flipv", "Flip Vertically", "mirrored top-bottom in place", FlipV},
    {"mirror", "Mirror", "a mirror image across the line clicked is added", Mirror},
    {"mirrornocopy", "Mirror Without Copy", "the object itself is mirrored across the line clicked", MirrorNoCopy},
    {"symcopy", "Symmetric Copy", "a copy, not mirrored, as far on the other side of the line clicked",
     SymmetricCopy},
    {"polarcopy", "Polar Copy",
     "rotation centre dragged 300 to the right: 3 copies go round it, 90 degrees apart, keeping their orientation",
     PolarCopy},
    {"angcopy", "Angular Array Copy",
     "rotation centre dragged 300 to the right: 3 copies turned 90, 180, 270 degrees round it", AngularCopy},
    {"parallelcopy", "Parallel Copy", "a copy 20 units outside (or inside) the outline", ParallelCopy},
    {"arraycopy", "Rectangular Array Copy", "2 rows x 3 columns, 400 apart across, 300 apart down", ArrayCopy},
    {"slide", "Slide", "after Slide on a horizontal line, a drag moves it along that line only", Slide},
    {"slideends", "Slide ends", "Slide on a line, then deselect: the next drag moves it freely again", SlideEnds},
};
} // namespace

void TransformCases(std::vector<Case>& cases) {
    for (const Shape& shape : TransformShapes())
        for (const TransformRow& row : kShapeRows)
            Add(cases, "Transform", row.command, &shape, row.expected, row.body, row.key);
    // This case makes its own rectangle, so it is added once, outside the loop over the shapes,
    // with no shape passed.
    Add(cases, "Transform", "Slide by a handle spot", nullptr,
        "Slide on a line, then a drag from the rectangle's right-edge middle (a resize handle) 300 to the left: it "
        "slides 300 along the line, same size (it was resized, squashed to 1 px wide)",
        SlideHandle, "slidehandle");
}
