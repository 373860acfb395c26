// The UI command cases of the snap toolbar: each of its seven snap buttons
// clicked twice, shown down and then up, the four point kinds snapping
// only while down; and the Quadrant button, shown disabled since there is
// no quadrant snap.

#include "selftest/uicases/SnapToolbarCases.h"

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/uicases/CaseHelpers.h"
#include "selftest/uicases/UiCases.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// The last flag is snaps. Where it is false the four coordinates are never read, and the zeros are
// only fillers.
constexpr SnapButtonRow kButtons[] = {
    {kIdSnapEndpoint, "End point button", 103, 3, 100, 0, true},
    {kIdSnapMidpoint, "Mid point button", 52, 3, 50, 0, true},
    {kIdSnapNearest, "Nearest button", 30, 4, 30, 0, true},
    {kIdSnapCenter, "Centre button", 203, 197, 200, 200, true},
    {kIdSnapPerpendicular, "Perpendicular button", 0, 0, 0, 0, false},
    {kIdSnapTangent, "Tangent button", 0, 0, 0, 0, false},
    {kIdSnapIntersection, "Intersection button", 0, 0, 0, 0, false},
};

constexpr const char* kSnapsExpected =
    "click: button down and points snap; click again: button up and points stay";
constexpr const char* kStateExpected = "click: button down; click again: button up";

// The test is that the command is disabled; nothing is clicked.
void NoQuadrant(Ctx& ctx, const Shape&) {
    if (ctx.enabled(kIdSnapQuadrant)) ctx.fail("enabled but there is no quadrant snap");
}
} // namespace

void RunSnapButtonCase(Ctx& ctx, const SnapButtonRow& row) {
    const unsigned char off[7] = {};
    AddSnapFigures(ctx);
    // A click toggles the button, so it must start up: if its snap were already on, the first
    // click would release it and both checks would be the wrong way round.
    ctx.setSnap(off);
    if (!ctx.command(row.id, row.label)) return;
    if (!ctx.checked(row.id)) ctx.fail("button not shown down after the click");
    if (row.snaps) ExpectSnap(ctx, row.x, row.y, row.wantX, row.wantY);
    // The result is not looked at here, since the button state and the point below show whether
    // the second click worked.
    ctx.command(row.id, row.label);
    if (ctx.checked(row.id)) ctx.fail("button still down after a second click");
    if (row.snaps) {
        // SnapPoint changes p in place, so p starts from the row's point and is compared with it
        // afterwards.
        CVector p = MakeVector(row.x, row.y);
        ctx.drawing->SnapPoint(p, ctx.dc);
        // The limit of 1.5 lies below the shift each snapping row would show: the mid point row
        // moves (52,3) to (50,0), 2 across and 3 down, and the nearest row moves 4 in y alone.
        if (std::abs(p.x - row.x) > 1.5 || std::abs(p.y - row.y) > 1.5)
            ctx.fail(Format("still snapping after the second click: (%.0f,%.0f) went to (%.1f,%.1f)", row.x, row.y,
                            p.x, p.y));
    }
    ctx.setSnap(off);
}

void SnapToolbarCases(std::vector<Case>& cases) {
    for (const SnapButtonRow& row : kButtons) {
        Case c;
        c.menu = "Snap";
        c.command = row.label;
        c.object = "snap toolbar";
        c.expected = row.snaps ? kSnapsExpected : kStateExpected;
        // The key comes from the command id, so it differs between buttons as long as their ids
        // do, and changes if an id is renumbered.
        c.key = Format("snapbutton%u", unsigned(row.id));
        c.run = [row](Ctx& ctx) { RunSnapButtonCase(ctx, row); };
        cases.push_back(std::move(c));
    }
    Add(cases, "Snap", "Quadrant button", nullptr, "there is no quadrant snap: shown disabled", NoQuadrant,
        "snapquad");
}
