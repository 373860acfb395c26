/*
 * Tests what is on the screen while a dimension, leader or angle is being placed with the button
 * held. A case draws its lines if it needs them, picks them, drags to one position and then
 * another, and probes single points for ink: the new position must show the line and the old one
 * must be blank. The screen is not redrawn between the two moves, since that would remove the very
 * leftovers the cases look for. Pictures are saved before the probes, so a failed probe has a
 * picture of the same moment.
 */
#include "selftest/cases/DimPreviewCases.h"

#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"

#include <cmath>
#include <string>

// The points are the press, two cursor positions and the probe for each position. Probes are set
// off from the cursor and between the extension lines: for Horizontal these stand at x = -100 and
// 100, so (-60,100) is blank once the line has moved on to y = 150. The outer arrow is probed at y
// = -30, outside the measured span of 0 to 80, because its line reaches past the ends.
const DimPreviewRow kDimPreviewRows[3] = {
    {"Horizontal", kIdDimHorizontal, "pvdimh", MakeVector(0, 40), MakeVector(0, 100), MakeVector(0, 150),
     MakeVector(-60, 100), MakeVector(-60, 150)},
    {"Vertical", kIdDimVertical, "pvdimv", MakeVector(-120, 120), MakeVector(-150, 120),
     MakeVector(-220, 120), MakeVector(-150, 20), MakeVector(-220, 20)},
    {"Outer Arrow", kIdDimOuterArrow, "pvdiml", MakeVector(-120, 120), MakeVector(-150, 120),
     MakeVector(-220, 120), MakeVector(-150, -30), MakeVector(-220, -30)},
};

namespace {
constexpr const char* kDimensions = "Dimensions";
constexpr const char* kPlacingSentence =
    "while placing (button held), the dimension line is drawn where the cursor is "
    "and nowhere else; it stays there on release";
constexpr double kPi = 3.14159265358979;
const Box kPlacingArea{-300, -100, 450, 220};
const Box kAngularArea{-150, -150, 250, 200};

void Finish(Ctx& ctx) {
    ctx.command(kIdEditSelect, "Select tool");
    ctx.deselect();
}

// The drag from one end of the line (-100,0)-(100,80) to the other.
void PickLineEnds(Ctx& ctx) {
    // Press and release give the two measured points in one drag. The next press, made by the
    // caller, begins the placing.
    ctx.buttonDown(-100, 0);
    ctx.moveSteps(-100, 0, 100, 80, kMkLButton, 6);
    ctx.buttonUp(100, 80);
}

void PlacingPreview(Ctx& ctx, const DimPreviewRow& row) {
    ctx.addLine(-100, 0, 100, 80);
    ctx.redraw();
    const std::string label = std::string("Dimension > ") + row.title;
    if (!ctx.command(row.command, label.c_str())) return;
    PickLineEnds(ctx);
    ctx.buttonDown(row.press.x, row.press.y);
    ctx.moveSteps(row.press.x, row.press.y, row.drag1.x, row.drag1.y, kMkLButton, 4);
    ctx.saveRenderPicture(std::string(row.key) + "_1_placing.png", kPlacingArea, false);
    if (!ctx.inkOnScreen(row.probe1.x, row.probe1.y))
        ctx.fail("no dimension line at the cursor while placing");
    ctx.moveSteps(row.drag1.x, row.drag1.y, row.drag2.x, row.drag2.y, kMkLButton, 4);
    ctx.saveRenderPicture(std::string(row.key) + "_2_placing.png", kPlacingArea, false);
    if (!ctx.inkOnScreen(row.probe2.x, row.probe2.y))
        ctx.fail("the dimension line does not follow the cursor");
    // Without this probe a preview that is drawn at the new place but never erased at the old one
    // would pass.
    if (ctx.inkOnScreen(row.probe1.x, row.probe1.y)) ctx.fail("a mark is left where the dimension line was");
    ctx.buttonUp(row.drag2.x, row.drag2.y);
    Finish(ctx);
    // Only now is a full redraw wanted: it shows the finished dimension itself, not what the
    // preview left on the screen.
    ctx.redraw();
    if (!ctx.inkOnScreen(row.probe2.x, row.probe2.y)) ctx.fail("the dimension is not where it was released");
}

void FreePreview(Ctx& ctx) {
    // The unit normal of the line (-100,0)-(100,80): (-80,200) divided by its length 215.41. The
    // cursor path m starts from the line's middle (0,40), the probes p from its quarter point
    // (-50,20), so a probe is clear of the cursor and the middle. At 50 out the cursor is near
    // (-18.6,86.4) and the probe near (-68.6,66.4).
    const CVector n = MakeVector(-0.3714020427112349, 0.9285051067780873);
    const auto m = [&](double d) { return MakeVector(0 + d * n.x, 40 + d * n.y); };
    const auto p = [&](double d) { return MakeVector(-50 + d * n.x, 20 + d * n.y); };
    ctx.addLine(-100, 0, 100, 80);
    ctx.redraw();
    if (!ctx.command(kIdDimFree, "Dimension > Free Dimension")) return;
    PickLineEnds(ctx);
    const CVector m20 = m(20), m50 = m(50), m100 = m(100), p50 = p(50), p100 = p(100);
    ctx.buttonDown(m20.x, m20.y);
    ctx.moveSteps(m20.x, m20.y, m50.x, m50.y, kMkLButton, 4);
    ctx.saveRenderPicture("pvdimf_1_placing.png", kPlacingArea, false);
    if (!ctx.inkOnScreen(p50.x, p50.y)) ctx.fail("no dimension line 50 out while placing");
    ctx.moveSteps(m50.x, m50.y, m100.x, m100.y, kMkLButton, 4);
    ctx.saveRenderPicture("pvdimf_2_placing.png", kPlacingArea, false);
    if (!ctx.inkOnScreen(p100.x, p100.y)) ctx.fail("the dimension line does not follow out to 100");
    if (ctx.inkOnScreen(p50.x, p50.y)) ctx.fail("a mark is left 50 out");
    ctx.buttonUp(m100.x, m100.y);
    Finish(ctx);
}

// The first probe (-50,50) is the middle of the line from (-100,0) to (0,100). After the cursor
// goes on to (100,0) the line is level, so (-50,0) must have ink and (-50,50) none. The drawing
// starts empty, so one figure at the end is the leader.
void LeaderPreview(Ctx& ctx) {
    ctx.redraw();
    if (!ctx.command(kIdDrawLeader, "Dimension > Leader")) return;
    ctx.buttonDown(-100, 0);
    ctx.moveSteps(-100, 0, 0, 100, kMkLButton, 4);
    ctx.saveRenderPicture("pvleader_1.png", kPlacingArea, false);
    if (!ctx.inkOnScreen(-50, 50)) ctx.fail("no leader line to the cursor");
    ctx.moveSteps(0, 100, 100, 0, kMkLButton, 4);
    ctx.saveRenderPicture("pvleader_2.png", kPlacingArea, false);
    if (!ctx.inkOnScreen(-50, 0)) ctx.fail("the leader line does not follow the cursor");
    if (ctx.inkOnScreen(-50, 50)) ctx.fail("a mark is left where the leader was");
    ctx.buttonUp(100, 0);
    Finish(ctx);
    ctx.redraw();
    if (ctx.count() != 1) ctx.fail(Format("%d figures, want 1 leader", ctx.count()));
}

void AngularPreview(Ctx& ctx) {
    // Lines at 0 and 45 degrees make wedges of 45 and 135 degrees; these are the middle directions
    // of three of them: 22.5, 202.5 and -67.5 degrees. They keep clear of both lines, so ink found
    // there is not the lines' own. The cursor stops match: (120,60) is at about 27 degrees,
    // (-100,-60) at 211 and (60,-100) at -59.
    const double inside = kPi / 8, opposite = 9 * kPi / 8, below = -3 * kPi / 8;
    ctx.addLine(0, 0, 200, 0);
    ctx.addLine(0, 0, 141, 141);
    ctx.redraw();
    if (!ctx.command(kIdDimAngular, "Dimension > Angular")) return;
    ctx.click(150, 0);
    // The press on the second line both picks it and starts the placing, so the button stays down
    // through the three moves.
    ctx.buttonDown(106, 106);
    ctx.moveSteps(106, 106, 120, 60, kMkLButton, 4);
    ctx.saveRenderPicture("pvdima_1_inside.png", kAngularArea, false);
    if (!ArcInWedge(ctx, inside)) ctx.fail("no arc in the 45 wedge");
    ctx.moveSteps(120, 60, -100, -60, kMkLButton, 6);
    ctx.saveRenderPicture("pvdima_2_opposite.png", kAngularArea, false);
    if (!ArcInWedge(ctx, opposite)) ctx.fail("no arc in the opposite 45 wedge");
    if (ArcInWedge(ctx, inside)) ctx.fail("the first arc is still drawn");
    ctx.moveSteps(-100, -60, 60, -100, kMkLButton, 4);
    ctx.saveRenderPicture("pvdima_3_below.png", kAngularArea, false);
    if (!ArcInWedge(ctx, below)) ctx.fail("no arc in the 135 wedge below");
    if (ArcInWedge(ctx, opposite)) ctx.fail("the opposite arc is still drawn");
    ctx.buttonUp(60, -100);
    Finish(ctx);
}
} // namespace

std::vector<double> ArcInWedgeRadii() {
    std::vector<double> radii;
    // The arc's radius changes with the cursor, so 51 distances from 30 to 180 are tried. Starting
    // at 30 avoids the corner, where the two lines run close together; a wider step could miss a
    // thin arc.
    for (int r = 30; r <= 180; r += 3)
        radii.push_back(r);
    return radii;
}

bool ArcInWedge(Ctx& ctx, double angle) {
    for (double r : ArcInWedgeRadii())
        if (ctx.inkOnScreen(r * std::cos(angle), r * std::sin(angle))) return true;
    return false;
}

void DimPreviewCases(std::vector<Case>& cases) {
    for (const DimPreviewRow& row : kDimPreviewRows) {
        const std::string title = std::string(row.title) + " preview";
        // The row is copied into the body, which runs after this loop has ended.
        Add(
            cases, kDimensions, title.c_str(), nullptr, kPlacingSentence,
            [row](Ctx& ctx, const Shape&) { PlacingPreview(ctx, row); }, row.key);
    }
    Add(
        cases, kDimensions, "Free Dimension preview", nullptr,
        "while placing, the aligned dimension moves out with the cursor, leaving nothing behind",
        [](Ctx& ctx, const Shape&) { FreePreview(ctx); }, "pvdimf");
    Add(
        cases, kDimensions, "Leader preview", nullptr,
        "while dragging a leader, its line runs to the cursor; moving on leaves nothing behind",
        [](Ctx& ctx, const Shape&) { LeaderPreview(ctx); }, "pvleader");
    Add(
        cases, kDimensions, "Angular preview", nullptr,
        "dragging round after the second line: the arc (and its value) is drawn in the wedge the cursor is "
        "in, and "
        "moves with it",
        [](Ctx& ctx, const Shape&) { AngularPreview(ctx); }, "pvdima");
}
