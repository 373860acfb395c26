/*
 * Drives the dimension tools with simulated mouse and menu input, then checks the text, parts and
 * geometry they leave in the drawing. A placing case notes the figure count, runs a tool and gives
 * that count to expectNewDimension, which uses it as the index of the new figure. The follow and
 * Edit Value cases start from a set-up helper that puts the measured figures first and the
 * dimension after them, so their fixed indexes need a drawing that starts empty. A dimension is
 * read as a CLibS block whose parts are addressed by position. The two functions at the end
 * register the bodies as lambdas in the case list.
 */
#include "selftest/cases/DimensionCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/cases/Probes.h"

#include <cmath>
#include <cstdlib>

// The measured drag runs from (-100,0) to (100,80). Horizontal therefore expects 100 - (-100) =
// 200, Vertical 80 - 0 = 80, and Free Dimension the distance between the ends, the root of 200 *
// 200 + 80 * 80, which is 215.4 and shows as 215. The leader row expects a text in place of a
// measure.
const DimToolRow kPlacingRows[5] = {
    {"Horizontal", kIdDimHorizontal, "dimh", "200 mm"}, {"Vertical", kIdDimVertical, "dimv", "80 mm"},
    {"Free Dimension", kIdDimFree, "dimf", "215 mm"},   {"Outer Arrow", kIdDimOuterArrow, "diml", "80 mm"},
    {"Leader", kIdDrawLeader, "leader", "Leader text"},
};
// Both rows measure the radius-100 circle. The diameter text is split into two literals because a
// hex escape takes in every hex digit after it: \xD8 followed directly by 200 would be read as one
// large number. Ended after D8, it is the single byte of the diameter sign in Windows-1252.
const DimToolRow kCircleRows[2] = {
    {"Radial", kIdDimRadial, "dimr", "R100 mm"},
    {"Diameter", kIdDimDiameter, "dimd",
     "\xD8"
     "200 mm"},
};
// The release point's direction from (0,0) picks the wedge. (120,60) lies at about 27 degrees,
// between the lines at 0 and 45; (-60,100) at about 121, between 45 and 180; (-100,-60) at about
// 211, between 180 and 225; (60,-100) at about 301, between 225 and 360. The wedges are therefore
// 45, 135, 45 and 135 degrees wide.
const WedgeRow kWedgeRows[4] = {
    {"Angular, drag into the 45 wedge", 120, 60, "45 deg", "dimaw1"},
    {"Angular, drag into the 135 wedge", -60, 100, "135 deg", "dimaw2"},
    {"Angular, drag into the opposite 45 wedge", -100, -60, "45 deg", "dimaw3"},
    {"Angular, drag into the opposite 135 wedge", 60, -100, "135 deg", "dimaw4"},
};
// Measured from the corner (100,-50), the release points lie at (-40,30), (40,-40) and (40,30):
// inside the rectangle, diagonally outside it, and to its right above the line of the bottom side.
// The sides are perpendicular, so the expected angle is the same in each row and is not stored.
const CornerRow kCornerRows[3] = {
    {"Angular on a rectangle, inside corner", 60, -20, "dimarect1"},
    {"Angular on a rectangle, outside corner", 140, -90, "dimarect2"},
    {"Angular on a rectangle, beside (along the bottom)", 140, -20, "dimarect3"},
};

namespace {
constexpr const char* kDimensions = "Dimensions";
constexpr const char* kZoomed = "Zoomed";
constexpr double kPi = 3.14159265358979;
// Stands for "no such part". It lies so far from the expected coordinates that the position checks
// fail by themselves, and callers need no separate test for a missing part.
const CVector kNoPoint = MakeVector(1e9, 1e9);

void SelectToolCommand(Ctx& ctx) {
    ctx.command(kIdEditSelect, "Select tool");
}

// A picture of the region as the case's picture; nothing checked.
void Picture(Ctx& ctx, double x1, double y1, double x2, double y2) {
    ctx.expectPixels({}, Box{x1, y1, x2, y2});
}

CFigure* AddRectangle(Ctx& ctx, double x1, double y1, double x2, double y2) {
    auto* box = new CRectangle();
    box->SetCorners(MakeVector(x1, y1), MakeVector(x2, y2));
    // The figure is created here and handed over as a raw pointer. The second argument says
    // whether the figure keeps its own fill.
    return ctx.add(box, false);
}

CFigure* AddCircle(Ctx& ctx) {
    // release() gives up the smart pointer's ownership; with get() the temporary would delete the
    // circle at the end of the statement while the drawing still used it.
    return ctx.add(CCercle::FromCentreRadius(MakeVector(0, 0), 100).release(), false);
}

std::string TextOf(Ctx& ctx, int i) {
    // An index past the end gives an empty text, so a dimension that vanished shows up as a wrong
    // reading in the calling case and not as an access outside the list.
    return i < ctx.count() ? DimensionText(ctx.figure(i)) : std::string();
}

OutlinePolylines OutlineOf(CFigure* figure) {
    // Accepts null because a block's child may be null; the empty result then takes the callers'
    // "no outline" path.
    return figure ? figure->GetOutlinePolylines() : OutlinePolylines();
}

std::string PointText(const CVector& p) {
    return PointListText({p});
}

// A drag from end to end of a line with the tool chosen, the click placing
// the dimension line, then the Select tool and nothing selected.
void PlaceDimension(Ctx& ctx, double x1, double y1, double x2, double y2, double px, double py) {
    // The drag fixes the two measured ends. The cursor is then moved to the placing point before
    // the click, so the tool has followed it there with the button up. Changing to the Select tool
    // before deselecting leaves the caller free to click on figures straight away.
    ctx.dragWatching(x1, y1, x2, y2);
    ctx.hover(px, py);
    ctx.click(px, py);
    SelectToolCommand(ctx);
    ctx.deselect();
}

void ZoomedDimension(Ctx& ctx) {
    ctx.addLine(-2000, 0, 2000, 0);
    ctx.command(kIdViewZoomToFit, "Zoom to fit");
    ctx.redraw();
    // Counted after the line is added, so that the dimension is the one new figure and its index
    // equals this count.
    const int before = ctx.count();
    // When the command fails the placing is skipped, but the zoom is still reset below, so the
    // next case does not start at this scale. The expected text is 2000 - (-2000) = 4000.
    if (ctx.command(kIdDimHorizontal, "Dimension > Horizontal")) {
        PlaceDimension(ctx, -2000, 0, 2000, 0, 0, 600);
        ctx.expectNewDimension(before, "4000 mm", "Horizontal");
    }
    ResetZoom(ctx);
}

void ZoomedCorner(Ctx& ctx, int i) {
    ctx.addLine(-4000, 0, 0, 0);
    ctx.addLine(0, 0, 0, 4000);
    ctx.command(kIdViewZoomToFit, "Zoom to fit");
    ctx.redraw();
    ctx.selectTool();
    const bool answered =
        ctx.commandWithDialog(i == 0 ? kIdModifyFillet : kIdModifyChamfer,
                              i == 0 ? "Modify > Fillet" : "Modify > Chamfer", {{kChamferLength, "600"}});
    if (answered) {
        ctx.click(-2000, 0);
        ctx.click(0, 2000);
        ctx.selectTool();
        std::string list;
        bool found = false;
        // Figures 0 and 1 are the two lines, so a new corner piece can stand at index 2 or later.
        // The boxes met on the way are collected for the failure message.
        for (int k = 2; k < ctx.count(); ++k) {
            const Box b = FigureBoxOf(ctx.figure(k));
            list += BoxText(b) + " ";
            // Each side of the box may be off by less than 6 units, 1% of the 600 asked for: the
            // clicks are made at a scale where 4000 units fit the window.
            if (std::abs(b.minX + 600) < 6 && std::abs(b.minY) < 6 && std::abs(b.maxX) < 6 &&
                std::abs(b.maxY - 600) < 6)
                found = true;
        }
        if (!found) ctx.fail("no corner piece at (-600,0)-(0,600): " + list);
    }
    ResetZoom(ctx);
}

// The line is added before the count is taken, so only what the tool makes is counted. The drag
// uses the line's exact ends, and the placing click at (0,150) lies above both of them.
void PlacingCase(Ctx& ctx, const DimToolRow& row) {
    ctx.addLine(-100, 0, 100, 80);
    const int before = ctx.count();
    const std::string label = std::string("Dimension > ") + row.title;
    if (!ctx.command(row.command, label.c_str())) return;
    PlaceDimension(ctx, -100, 0, 100, 80, 0, 150);
    ctx.expectNewDimension(before, row.shown, row.title);
    Picture(ctx, -300, -100, 450, 220);
}

void AngularCase(Ctx& ctx) {
    ctx.addLine(0, 0, 200, 0);
    ctx.addLine(0, 0, 141, 141);
    const int before = ctx.count();
    if (!ctx.command(kIdDimAngular, "Dimension > Angular")) return;
    // The clicks at (150,0) and (106,106) each lie on one of the two lines, away from their shared
    // end at (0,0). The third click places the arc; at about 27 degrees it falls inside the 45
    // degree wedge.
    ctx.click(150, 0);
    ctx.click(106, 106);
    ctx.hover(120, 60);
    ctx.click(120, 60);
    SelectToolCommand(ctx);
    ctx.deselect();
    ctx.expectNewDimension(before, "45 deg", "Angular");
    Picture(ctx, -150, -150, 250, 200);
}

void CircleCase(Ctx& ctx, const DimToolRow& row) {
    AddCircle(ctx);
    const int before = ctx.count();
    const std::string label = std::string("Dimension > ") + row.title;
    if (!ctx.command(row.command, label.c_str())) return;
    // The drag starts at (100,0), on the edge of the circle of radius 100 about the origin. Where
    // it ends does not change the expected measure, which is the circle's radius or diameter.
    PlaceDimension(ctx, 100, 0, 150, 60, 160, 80);
    ctx.expectNewDimension(before, row.shown, row.title);
    Picture(ctx, -150, -150, 450, 150);
}

// Unlike AngularCase, the second line is picked by a press that is held: the same drag that
// follows chooses the wedge, and its release places the arc. No third click is made.
void WedgeCase(Ctx& ctx, const WedgeRow& row) {
    ctx.addLine(0, 0, 200, 0);
    ctx.addLine(0, 0, 141, 141);
    const int before = ctx.count();
    if (!ctx.command(kIdDimAngular, "Dimension > Angular")) return;
    ctx.click(150, 0);
    const CPoint press = ctx.toClient(106, 106);
    // The cursor first moves to the press point with no button down, as a real mouse would arrive
    // there, and only then is the button pressed.
    ctx.mouse(Ctx::Mouse::Move, press, 0);
    ctx.mouse(Ctx::Mouse::Down, press, kMkLButton);
    ctx.moveSteps(106, 106, row.x, row.y, kMkLButton, 8);
    // The release carries no button flag, since the left button is no longer down at that moment.
    ctx.mouse(Ctx::Mouse::Up, ctx.toClient(row.x, row.y), 0);
    // Lets the waiting messages be handled before the tool changes, so that the release has taken
    // effect by then.
    PumpMessages(60);
    SelectToolCommand(ctx);
    ctx.deselect();
    ctx.expectNewDimension(before, row.shown, row.title);
    Picture(ctx, -150, -150, 250, 200);
}

void CornerCase(Ctx& ctx, const CornerRow& row) {
    AddRectangle(ctx, -100, -50, 100, 50);
    const int before = ctx.count();
    if (!ctx.command(kIdDimAngular, "Dimension > Angular")) return;
    // The first click is the middle of the bottom side and the press the middle of the right side.
    // Both sides belong to one rectangle, so the tool has to tell two sides of the same figure
    // apart.
    ctx.click(0, -50);
    ctx.buttonDown(100, 0);
    ctx.moveSteps(100, 0, row.x, row.y, kMkLButton, 8);
    // Taken between the last move and the release, because the preview exists only while the
    // button is held.
    ctx.saveRenderPicture(std::string(row.key) + "_drag.png", Box{-150, -150, 250, 100}, false);
    ctx.buttonUp(row.x, row.y);
    SelectToolCommand(ctx);
    ctx.deselect();
    ctx.log(std::string("DIM ") + row.title + ": " + NewFiguresText(ctx, before));
    ctx.expectNewDimension(before, "90 deg", row.title);
    Picture(ctx, -150, -150, 250, 100);
}

// A leader needs a start and an end. Press and release at one point give it no length, so the
// figure count must stay as it was, including after the tool is left and the drawing repainted.
void LeaderClickCase(Ctx& ctx) {
    const int before = ctx.count();
    if (!ctx.command(kIdDrawLeader, "Dimension > Leader")) return;
    ctx.click(0, 150);
    SelectToolCommand(ctx);
    ctx.deselect();
    ctx.redraw();
    if (ctx.count() != before) ctx.fail("a leader was made: " + NewFiguresText(ctx, before));
}

// ---- The follow and Edit Value cases ---------------------------------------

void FollowNode(Ctx& ctx) {
    // (-60,16) is on the line: 40 of its 200 units along, it has risen 80 * 40 / 200 = 16. It is
    // clear of both ends, so the click picks the line as a whole.
    if (!AddLineWithDimension(ctx) || !ctx.clickSelect(-60, 16, 1)) return;
    ctx.command(kIdModifySelectedObject, "Modify Select");
    ctx.drag(100, 80, 150, 80);
    SelectToolCommand(ctx);
    ctx.deselect();
    ctx.redraw();
    // With the end moved to x 150 the width is 150 - (-100) = 250. Figure 0 is the line and figure
    // 1 the dimension, as AddLineWithDimension leaves them.
    const std::string text = TextOf(ctx, 1);
    if (text != "250 mm") ctx.fail("reads '" + text + "' (" + NewFiguresText(ctx, 0) + ")");
    // Parts 3 and 4 of a linear dimension start at its first and second measured point. This case
    // reads the second, FollowShape reads both.
    const CVector p = DimensionPartPoint(ctx, 1, 4);
    if (std::abs(p.x - 150) > 1.5 || std::abs(p.y - 80) > 1.5)
        ctx.fail("its second end is at " + PointText(p));
}

void FollowShape(Ctx& ctx) {
    if (!AddLineWithDimension(ctx) || !ctx.clickSelect(-60, 16, 1)) return;
    // With the Select tool still active, a drag on the selected line moves all of it by (0,50).
    // The ends go from (-100,0) and (100,80) to (-100,50) and (100,130); the width, and with it
    // the text, stays 200.
    ctx.drag(-60, 16, -60, 66);
    ctx.deselect();
    ctx.redraw();
    const std::string text = TextOf(ctx, 1);
    if (text != "200 mm") ctx.fail("reads '" + text + "'");
    const CVector a = DimensionPartPoint(ctx, 1, 3);
    const CVector b = DimensionPartPoint(ctx, 1, 4);
    if (std::abs(a.x + 100) > 1.5 || std::abs(a.y - 50) > 1.5 || std::abs(b.x - 100) > 1.5 ||
        std::abs(b.y - 130) > 1.5)
        ctx.fail("its ends are at " + PointListText({a, b}) + ", want (-100,50) (100,130)");
}

void DriveLine(Ctx& ctx) {
    // The dimension line was placed at y 150, so a click at that height picks the dimension and
    // not the line.
    if (!AddLineWithDimension(ctx) || !EditDimensionValue(ctx, -60, 150, "300")) return;
    // The first end stays at x -100 and the second goes to -100 + 300 = 200, with its y of 80
    // unchanged. Nodes are matched within 3 units.
    if (ctx.findFigureWithNodes({MakeVector(-100, 0), MakeVector(200, 80)}, 3) < 0)
        ctx.fail("line not (-100,0)-(200,80): " + ctx.describe());
    const std::string text = TextOf(ctx, 1);
    if (text != "300 mm") ctx.fail("dimension reads '" + text + "'");
    ctx.command(kIdEditUndo, "Edit > Undo");
    ctx.redraw();
    // A single Undo has to bring back the line's old end, so the edit must count as one step.
    if (ctx.findFigureWithNodes({MakeVector(-100, 0), MakeVector(100, 80)}, 3) < 0)
        ctx.fail("Undo did not put the line back: " + ctx.describe());
}

// A horizontal dimension dragged from (x1,-50) to (x2,-50) and placed at
// y -150; false (with the sentence) unless it is figure `index` reading 200 mm.
bool PlaceBottomDimension(Ctx& ctx, double x1, double x2, int index) {
    if (!ctx.command(kIdDimHorizontal, "Dimension > Horizontal")) return false;
    PlaceDimension(ctx, x1, -50, x2, -50, 0, -150);
    ctx.redraw();
    // The index must equal the number of figures before the call: with one rectangle it is 1, and
    // the count has to be 2 afterwards. The short-circuit keeps TextOf from reading anything when
    // the count is wrong.
    if (ctx.count() == index + 1 && TextOf(ctx, index) == "200 mm") return true;
    ctx.fail("no 200 mm dimension: " + NewFiguresText(ctx, index));
    return false;
}

void DriveRectangle(Ctx& ctx) {
    AddRectangle(ctx, -100, -50, 100, 50);
    if (!PlaceBottomDimension(ctx, -100, 100, 1) || !EditDimensionValue(ctx, -60, -150, "300")) return;
    // Both right corners must be at x 200. If just the dragged corner had moved, the figure would
    // no longer be a rectangle and the search for the four nodes would fail.
    if (ctx.findFigureWithNodes(
            {MakeVector(-100, -50), MakeVector(200, -50), MakeVector(200, 50), MakeVector(-100, 50)}, 3) < 0)
        ctx.fail("rectangle not (-100,-50)-(200,50): " + ctx.describe());
    const std::string text = TextOf(ctx, 1);
    if (text != "300 mm") ctx.fail("dimension reads '" + text + "'");
}

void DriveTwo(Ctx& ctx) {
    AddRectangle(ctx, -200, -50, -100, 50);
    AddRectangle(ctx, 100, -50, 200, 50);
    // The dimension spans the gap from A's right side at x -100 to B's left side at x 100.
    // Widening 200 to 300 shifts B by 100, from 100..200 to 200..300, and its width of 100 must
    // survive.
    if (!PlaceBottomDimension(ctx, -100, 100, 2) || !EditDimensionValue(ctx, -60, -150, "300")) return;
    ctx.expectBox(0, Box{-200, -50, -100, 50}, "box A", 3);
    ctx.expectBox(1, Box{200, -50, 300, 50}, "box B, moved", 3);
    const std::string text = TextOf(ctx, 2);
    if (text != "300 mm") ctx.fail("dimension reads '" + text + "'");
}

double FigureRadius(Ctx& ctx, int i) {
    // Half the width of the bounding box, which equals the radius for a full circle but not for an
    // arc or an ellipse.
    return FigureBoxOf(ctx.figure(i)).width() / 2;
}

void RadialFollow(Ctx& ctx) {
    // (-71,71) is 100.4 from the centre, so it lies on the circle's edge, and on the side away
    // from the dimension that was placed to the right.
    if (!AddCircleWithDimension(ctx, kIdDimRadial) || !ctx.clickSelect(-71, 71, 1)) return;
    ctx.drag(-71, 71, -71, 121);
    ctx.deselect();
    ctx.redraw();
    const Box circle = FigureBoxOf(ctx.figure(0));
    // The centre moves from (0,0) to (0,50), which puts the lowest point at 50 - 100 = -50 and the
    // highest at 50 + 100 = 150.
    if (std::abs(circle.minY + 50) > 3 || std::abs(circle.maxY - 150) > 3)
        ctx.fail("circle not moved: " + NewFiguresText(ctx, 0));
    const std::string text = TextOf(ctx, 1);
    if (text != "R100 mm") ctx.fail("reads '" + text + "'");
    auto* block = dynamic_cast<CLibS*>(ctx.figure(1));
    // Part 0 is the arrow, and the second point of its outline is taken as the tip. The size check
    // comes before that point is read.
    const OutlinePolylines arrow = block ? OutlineOf(block->Child(0)) : OutlinePolylines();
    if (arrow.empty() || arrow.front().size() < 2) {
        ctx.fail("no arrow");
        return;
    }
    const CVector p = arrow.front()[1];
    // The tip may be anywhere on the rim, so its distance from the new centre (0,50) is tested and
    // not its position; it has to be 100 within 2 units.
    if (std::abs(std::sqrt(p.x * p.x + (p.y - 50) * (p.y - 50)) - 100) > 2)
        ctx.fail("arrow tip at " + PointText(p) + ", not on the moved circle");
}

// Serves both tools: a radial value of 150 and a diameter value of 300 lead to the same radius,
// 150. What differs is the text, which the caller passes whole, prefix included.
void CircleDrive(Ctx& ctx, int command, const char* value, const std::string& want) {
    if (!AddCircleWithDimension(ctx, command) || !EditDimensionValue(ctx, 185, 60, value)) return;
    if (std::abs(FigureRadius(ctx, 0) - 150) > 2)
        ctx.fail(Format("circle radius %.1f, want 150", FigureRadius(ctx, 0)));
    const std::string text = TextOf(ctx, 1);
    if (text != want) ctx.fail("reads '" + text + "'");
}

void AngularFollow(Ctx& ctx) {
    // (180,180) is on the second line, beyond the points clicked to make the dimension and short
    // of the end at (212,212).
    if (!AddAngleWithDimension(ctx) || !ctx.clickSelect(180, 180, 1)) return;
    ctx.command(kIdModifySelectedObject, "Modify Select");
    ctx.drag(212, 212, 0, 212);
    SelectToolCommand(ctx);
    ctx.deselect();
    ctx.redraw();
    const OutlinePolylines line = OutlineOf(ctx.figure(1));
    if (line.empty() || line.front().size() < 2) {
        ctx.fail("no second line");
        return;
    }
    const CVector first = line.front().front();
    const CVector last = line.front().back();
    // One end stays near the corner at y 0, so the end with the larger height is the one that was
    // dragged. This works whichever way round the outline is stored.
    const CVector end = std::abs(first.y) > std::abs(last.y) ? first : last;
    const double a = std::atan2(end.y, end.x) * 180 / kPi;
    if (std::abs(a - 90) > 2) ctx.fail(Format("the line's end did not move to (0,212): %.1f degrees", a));
    // The wanted text comes from the angle the line really has, not from a fixed 90. If the drag
    // ends at 89.2 degrees, within the 2 allowed, the dimension must read "89 deg".
    const std::string want = Format("%.0f deg", a);
    const std::string text = TextOf(ctx, 2);
    if (text != want) ctx.fail("reads '" + text + "', want '" + want + "' (" + NewFiguresText(ctx, 1) + ")");
    const CVector c = AngularCorner(ctx);
    if (std::abs(c.x) > 1.5 || std::abs(c.y) > 1.5) ctx.fail("corner at " + PointText(c));
}

void AngularMove(Ctx& ctx) {
    if (!AddAngleWithDimension(ctx)) return;
    // The line is moved in code, with no mouse involved; NotifyMoved follows Move, and the repaint
    // comes last, before the dimension is read.
    CFigure* line = ctx.figure(1);
    line->Move(MakeVector(0, 50));
    line->NotifyMoved();
    ctx.redraw();
    const std::string text = TextOf(ctx, 2);
    if (text != "45 deg") ctx.fail("reads '" + text + "'");
    const CVector c = AngularCorner(ctx);
    // The moved line runs along y = x + 50 and meets the other line's axis, y = 0, at x = -50.
    // That point lies on neither segment, so the corner has to come from the lines prolonged. The
    // direction is unchanged, hence still 45 degrees.
    if (std::abs(c.x + 50) > 1.5 || std::abs(c.y) > 1.5)
        ctx.fail("corner at " + PointText(c) + " (" + NewFiguresText(ctx, 1) + ")");
}

void AngularDrive(Ctx& ctx) {
    // (124,51) is about 134 units from the corner, as is the placing click (120,60), so it falls
    // on the same arc, near the middle of the wedge.
    if (!AddAngleWithDimension(ctx) || !EditDimensionValue(ctx, 124, 51, "60")) return;
    if (std::abs(LineAngle(ctx, 1) - 60) > 0.5)
        ctx.fail(Format("second line at %.2f degrees: ", LineAngle(ctx, 1)) + NewFiguresText(ctx, 1));
    // Only the second line may turn; the first must stay at 0 degrees, or the angle could have
    // been reached by moving both.
    if (std::abs(LineAngle(ctx, 0)) > 0.5) ctx.fail("first line moved: " + NewFiguresText(ctx, 0));
    const std::string text = TextOf(ctx, 2);
    if (text != "60 deg") ctx.fail("reads '" + text + "'");
    ctx.command(kIdEditUndo, "Edit > Undo");
    ctx.redraw();
    if (std::abs(LineAngle(ctx, 1) - 45) > 0.5)
        ctx.fail("Undo did not turn it back: " + NewFiguresText(ctx, 1));
}

using Body = void (*)(Ctx&);
// One row of the follow and Edit Value table. The body is a plain function pointer, so a lambda
// used here cannot capture; the circle rows therefore write their command and values inside the
// lambda.
struct SingleCase {
    const char* title;
    const char* expected;
    Body body;
    const char* key;
};
const SingleCase kFollowCases[] = {
    {"Dimension follows a moved node",
     "dragging the line's end from (100,80) to (150,80): the dimension now reads 250 mm and its end is at x "
     "150",
     FollowNode, "dimfollownode"},
    {"Dimension follows a moved shape",
     "moving the whole line up by 50: the dimension still reads 200 mm, its ends moved with the line",
     FollowShape, "dimfollowshape"},
    {"Edit Value moves the line's end",
     "a 200 mm dimension on a line set to 300: the second end moves to (200,80), the first stays; Undo puts "
     "it back",
     DriveLine, "dimdriveline"},
    {"Edit Value resizes a rectangle",
     "a 200 mm dimension along a rectangle's bottom set to 300: its right side moves to x 200, it stays a "
     "rectangle",
     DriveRectangle, "dimdriverect"},
    {"Edit Value moves the second shape",
     "a 200 mm dimension from box A to box B set to 300: B moves 100 to the right, whole; A stays", DriveTwo,
     "dimdrivetwo"},
    {"Radial follows its circle",
     "moving the circle up by 50: the radial dimension still reads R100 mm and its arrow is on the circle's "
     "edge",
     RadialFollow, "dimrfollow"},
    {"Edit Value resizes a circle (radial)",
     "a radial dimension set to 150: the circle's radius becomes 150 about its centre; the dimension reads "
     "R150 mm",
     [](Ctx& ctx) { CircleDrive(ctx, kIdDimRadial, "150", "R150 mm"); }, "dimrdrive"},
    {"Edit Value resizes a circle (diameter)",
     "a diameter dimension set to 300: the circle's radius becomes 150",
     [](Ctx& ctx) {
         CircleDrive(ctx, kIdDimDiameter, "300",
                     "\xD8"
                     "300 mm");
     },
     "dimddrive"},
    {"Angular follows a turned line",
     "dragging the 45 degree line's end from (212,212) to (0,212): the angular dimension reads the line's "
     "new angle "
     "(about 90 deg), its corner still at (0,0)",
     AngularFollow, "dimafollow"},
    {"Angular follows a moved line",
     "moving the 45 degree line up by 50 (Translate): still 45 deg, its corner now where the lines cross, "
     "(-50,0)",
     AngularMove, "dimamove"},
    {"Edit Value turns the second line (angular)",
     "the 45 deg dimension set to 60: the second line turns about the corner to 60 degrees, the first stays; "
     "Undo "
     "turns it back",
     AngularDrive, "dimadrive"},
};
} // namespace

std::string NewFiguresText(Ctx& ctx, int first) {
    std::string text;
    for (int i = first; i < ctx.count(); ++i) {
        CFigure* figure = ctx.figure(i);
        const Box b = FigureBoxOf(figure);
        text += Format("[%s (%.0f,%.0f)-(%.0f,%.0f)", figure->GetClassName().c_str(), b.minX, b.minY, b.maxX,
                       b.maxY);
        if (auto* block = dynamic_cast<CLibS*>(figure)) {
            const int parts = block->ChildCount();
            text += Format(" %d parts:", parts);
            for (int k = 0; k < parts; ++k) {
                CFigure* part = block->Child(k);
                // A null child is skipped in the listing although it is included in the number of
                // parts printed before it.
                if (!part) continue;
                const Box pb = FigureBoxOf(part);
                text += Format(" %s(%.0f,%.0f)-(%.0f,%.0f)", part->GetClassName().c_str(), pb.minX, pb.minY,
                               pb.maxX, pb.maxY);
                if (auto* t = dynamic_cast<CTextCad*>(part)) text += "'" + t->GetText() + "'";
            }
        }
        text += "] ";
    }
    return text;
}

std::string DimensionText(CFigure* figure) {
    auto* block = dynamic_cast<CLibS*>(figure);
    if (!block) return {};
    // The first text part wins. A null figure, or one that is not a block, has already returned
    // empty, because dynamic_cast gives null for both.
    for (int k = 0; k < block->ChildCount(); ++k)
        if (auto* text = dynamic_cast<CTextCad*>(block->Child(k))) return text->GetText();
    return {};
}

void Ctx::expectNewDimension(int before, const std::string& want, const std::string& name) {
    redraw();
    const int added = count() - before;
    // Stops unless there is exactly one new figure; past this point figure(before) is known to
    // exist.
    if (added != 1) {
        fail(Format("%s: %d new figures, want 1 (%s)", name.c_str(), added,
                    NewFiguresText(*this, before).c_str()));
        return;
    }
    auto* block = dynamic_cast<CLibS*>(figure(before));
    bool hasText = false;
    // A figure that is no block leaves the loop at once and is reported as having no text part.
    // Looking for the part separately keeps a missing text apart from one that is present but
    // empty.
    for (int k = 0; block && k < block->ChildCount(); ++k)
        hasText = hasText || dynamic_cast<CTextCad*>(block->Child(k)) != nullptr;
    if (!hasText) {
        fail(name + ": no text part (" + NewFiguresText(*this, before) + ")");
        return;
    }
    const std::string text = DimensionText(figure(before));
    if (text != want) fail(name + " shows '" + text + "', want '" + want + "'");
}

double LineAngle(Ctx& ctx, int i) {
    const OutlinePolylines outline = i < ctx.count() ? OutlineOf(ctx.figure(i)) : OutlinePolylines();
    // 1e9 is no possible angle, so a comparison with an expected one fails without a further
    // check.
    if (outline.empty() || outline.front().size() < 2) return 1e9;
    const CVector first = outline.front().front();
    const CVector last = outline.front().back();
    const CVector end =
        std::abs(first.x) + std::abs(first.y) > std::abs(last.x) + std::abs(last.y) ? first : last;
    // The angle is taken from the origin, not from the line's other end, so it is the line's
    // direction only while that other end sits at (0,0), as in AddAngleWithDimension.
    return std::atan2(end.y, end.x) * 180 / kPi;
}

CVector DimensionPartPoint(Ctx& ctx, int i, int k) {
    auto* block = i < ctx.count() ? dynamic_cast<CLibS*>(ctx.figure(i)) : nullptr;
    if (!block || k >= block->ChildCount()) return kNoPoint;
    const OutlinePolylines outline = OutlineOf(block->Child(k));
    if (outline.empty() || outline.front().empty()) return kNoPoint;
    return outline.front().front();
}

CVector AngularCorner(Ctx& ctx) {
    return DimensionPartPoint(ctx, 2, 3);
}

bool AddLineWithDimension(Ctx& ctx) {
    ctx.addLine(-100, 0, 100, 80);
    if (!ctx.command(kIdDimHorizontal, "Dimension > Horizontal")) return false;
    PlaceDimension(ctx, -100, 0, 100, 80, 0, 150);
    ctx.redraw();
    // Needs an empty drawing at the start: the line becomes figure 0 and the dimension figure 1,
    // the indexes the callers use.
    if (ctx.count() == 2 && TextOf(ctx, 1) == "200 mm") return true;
    ctx.fail("no 200 mm dimension: " + NewFiguresText(ctx, 1));
    return false;
}

bool AddCircleWithDimension(Ctx& ctx, int command) {
    AddCircle(ctx);
    if (!ctx.command(command, "Dimension > Radial/Diameter")) return false;
    PlaceDimension(ctx, 100, 0, 150, 60, 160, 80);
    ctx.redraw();
    // Only the count is checked, since the text depends on the command; the callers compare it
    // after their own change.
    if (ctx.count() == 2) return true;
    ctx.fail("no dimension: " + NewFiguresText(ctx, 1));
    return false;
}

bool AddAngleWithDimension(Ctx& ctx) {
    ctx.addLine(0, 0, 200, 0);
    // The line is about 300 long, reaching well past the point clicked on it, which leaves room to
    // grab it at (180,180) and its end at (212,212).
    ctx.addLine(0, 0, 212, 212);
    if (!ctx.command(kIdDimAngular, "Dimension > Angular")) return false;
    ctx.click(150, 0);
    ctx.click(106, 106);
    ctx.hover(120, 60);
    ctx.click(120, 60);
    SelectToolCommand(ctx);
    ctx.deselect();
    ctx.redraw();
    if (ctx.count() == 3 && TextOf(ctx, 2) == "45 deg") return true;
    ctx.fail("no 45 deg dimension: " + NewFiguresText(ctx, 2));
    return false;
}

bool EditDimensionValue(Ctx& ctx, double x, double y, const std::string& value) {
    if (!ctx.clickSelect(x, y, 1)) return false;
    // The answer has to be armed before the command runs, because the command opens the dialog and
    // waits for it. Afterwards the answered flag tells whether the dialog really appeared.
    ArmDialogAnswer({{kDimensionValueEdit, value}}, kControlOk, 0);
    ctx.command(kIdDimEditValue, "Dimension > Edit Value");
    if (McpPendingDialogAnswer().answered) {
        ctx.deselect();
        ctx.redraw();
        return true;
    }
    ctx.fail("Edit Value asked nothing");
    return false;
}

void DimensionCases(std::vector<Case>& cases) {
    for (const DimToolRow& row : kPlacingRows) {
        const std::string expected =
            std::string("a drag from one end of a line (-100,0)-(100,80) to the other, then a "
                        "click to place it: shows '") +
            row.shown + "' (ends snap to the line's ends; units are mm)";
        Add(
            cases, kDimensions, row.title, nullptr, expected.c_str(),
            [row](Ctx& ctx, const Shape&) { PlacingCase(ctx, row); }, row.key);
    }
    Add(
        cases, kDimensions, "Angular", nullptr,
        "click the first line, the second, then inside the 45 degree wedge: the arc there, '45 deg'",
        [](Ctx& ctx, const Shape&) { AngularCase(ctx); }, "dima");
    for (const DimToolRow& row : kCircleRows) {
        const std::string expected =
            std::string("a drag from a radius-100 circle's edge out, then a click: shows '") + row.shown +
            "', nothing left by the click";
        Add(
            cases, kDimensions, row.title, nullptr, expected.c_str(),
            [row](Ctx& ctx, const Shape&) { CircleCase(ctx, row); }, row.key);
    }
    for (const WedgeRow& row : kWedgeRows) {
        const std::string expected = std::string("click the first line, press on the second and drag round "
                                                 "into that wedge, release: shows '") +
                                     row.shown + "'";
        Add(
            cases, kDimensions, row.title, nullptr, expected.c_str(),
            [row](Ctx& ctx, const Shape&) { WedgeCase(ctx, row); }, row.key);
    }
    for (const CornerRow& row : kCornerRows)
        Add(
            cases, kDimensions, row.title, nullptr,
            "a rectangle's bottom side, then press on its right side and drag: every wedge at that corner is "
            "90 deg",
            [row](Ctx& ctx, const Shape&) { CornerCase(ctx, row); }, row.key);
    // Just the function pointer is copied into the lambda; the Shape argument is not used by these
    // bodies.
    for (const SingleCase& single : kFollowCases)
        Add(
            cases, kDimensions, single.title, nullptr, single.expected,
            [body = single.body](Ctx& ctx, const Shape&) { body(ctx); }, single.key);
    Add(
        cases, kDimensions, "Leader by a click", nullptr,
        "a click without a drag with the Leader tool makes no leader",
        [](Ctx& ctx, const Shape&) { LeaderClickCase(ctx); }, "leaderclick");
}

void ZoomedCases(std::vector<Case>& cases) {
    Add(
        cases, kZoomed, "Horizontal dimension, zoomed out", nullptr,
        "a line (-2000,0)-(2000,0), Zoom to fit, a dimension dragged from end to end: '4000 mm' exactly",
        [](Ctx& ctx, const Shape&) { ZoomedDimension(ctx); }, "zoomdim");
    Add(
        cases, kZoomed, "Fillet, zoomed out", nullptr,
        "lines (-4000,0)-(0,0) and (0,0)-(0,4000), Zoom to fit, radius 600: a rounded corner from (-600,0) "
        "to (0,600)",
        [](Ctx& ctx, const Shape&) { ZoomedCorner(ctx, 0); }, "zoomfillet");
    Add(
        cases, kZoomed, "Chamfer, zoomed out", nullptr,
        "lines (-4000,0)-(0,0) and (0,0)-(0,4000), Zoom to fit, length 600: a chamfer from (-600,0) to "
        "(0,600)",
        [](Ctx& ctx, const Shape&) { ZoomedCorner(ctx, 1); }, "zoomchamfer");
}
