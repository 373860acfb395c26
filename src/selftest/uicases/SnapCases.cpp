// The UI command cases of object and grid snapping: the drawing's snapping
// set as the snap settings pages set it (end point, mid point, nearest,
// centre, a grid of 50, nothing), and where the snap engine then puts a
// point near a line and a circle.

#include "selftest/uicases/UiCases.h"

#include "dialogs/CSnapDlg.h"
#include "drawing/CDraw.h"
#include "platform/commands/control_ids.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/uicases/CaseHelpers.h"

#include <QCheckBox>
#include <QLineEdit>

#include <string>
#include <vector>

namespace {
// Finds the box by its object name, which on these pages is the control's id in decimal. An id the
// page does not have is passed over without a word, so a mistyped id shows up only as a wrong snap
// later.
void Tick(QWidget& page, int id, bool on) {
    if (auto* box = page.findChild<QCheckBox*>(QString::number(id))) box->setChecked(on);
}

// Same lookup as Tick, for an edit field. The text is only put in the field here; it is read and
// judged when the page's Store runs.
void Type(QWidget& page, int id, const char* text) {
    if (auto* edit = page.findChild<QLineEdit*>(QString::number(id))) edit->setText(text);
}

struct SnapCaseRow {
    const char* label;
    // Order as setSnap reads it: end point, mid point, nearest, centre, perpendicular, parallel,
    // then the grid at index 6.
    unsigned char flags[7];
    double x, y, wantX, wantY;
    const char* expected;
    const char* key;
};

const std::vector<SnapCaseRow>& SnapCaseRows() {
    static const std::vector<SnapCaseRow> rows = {
        {"End point", {1, 0, 0, 0, 0, 0, 0}, 103, 3, 100, 0,
         "a point 3 units from the end of a line snaps to the end", "snapend"},
        {"Mid point", {0, 1, 0, 0, 0, 0, 0}, 52, 3, 50, 0, "a point near the middle of a line snaps to the middle",
         "snapmid"},
        {"Nearest", {0, 0, 1, 0, 0, 0, 0}, 30, 4, 30, 0, "a point 4 units off a line snaps onto it", "snapnear"},
        {"Centre", {0, 0, 0, 1, 0, 0, 0}, 203, 197, 200, 200, "a point near a circle's centre snaps to the centre",
         "snapcenter"},
        {"Grid", {0, 0, 0, 0, 0, 0, 1}, 47, 53, 50, 50, "grid spacing 50: (47,53) snaps to (50,50)", "snapgrid"},
        {"Off", {0, 0, 0, 0, 0, 0, 0}, 103, 3, 103, 3, "with snapping off the point stays where it is", "snapoff"},
    };
    return rows;
}

// Switches everything off again at the end, because setSnap also sets a switch on the CDraw class
// itself, which is not tied to this case's drawing.
void RunSnapCase(Ctx& ctx, const SnapCaseRow& row) {
    AddSnapFigures(ctx);
    ctx.setSnap(row.flags);
    ExpectSnap(ctx, row.x, row.y, row.wantX, row.wantY);
    const unsigned char off[7] = {};
    ctx.setSnap(off);
}
} // namespace

void Ctx::setSnap(const unsigned char flags[7]) {
    CSnapGridDlg grid;
    CSnapObjectDlg object;
    CPolarTrackDlg polar; // keeps its switches to itself
    const SnapSettings before = drawing->GetSnapSettings();
    grid.Load(before);
    object.Load(before);

    // The master switch follows the six object kinds only. A row with just the grid flag,
    // {0,0,0,0,0,0,1}, leaves object snapping off and ticks kSnapOn instead.
    bool anyObject = false;
    for (int i = 0; i < 6; ++i)
        anyObject = anyObject || flags[i] != 0;
    Tick(object, kObjectSnapOn, anyObject);
    Tick(object, kObjectSnapEndPoint, flags[0] != 0);
    Tick(object, kObjectSnapMidPoint, flags[1] != 0);
    Tick(object, kObjectSnapNearest, flags[2] != 0);
    Tick(object, kObjectSnapCenter, flags[3] != 0);
    Tick(object, kObjectSnapPerpendicular, flags[4] != 0);
    Tick(object, kObjectSnapParallel, flags[5] != 0);
    // No flag stands for these, so they are cleared by hand; otherwise Load could leave one ticked
    // from the drawing's earlier settings and it might catch the test point first.
    for (int id : {kObjectSnapTrackingOn, kObjectSnapTangent, kObjectSnapApparentIntersection, kObjectSnapExtension,
                   kObjectSnapIntersection})
        Tick(object, id, false);

    Tick(grid, kSnapOn, flags[6] != 0);
    // Filled in even when the grid is off. With spacing 50 and base 0 the grid points are
    // multiples of 50, so (47,53) goes to (50,50).
    Type(grid, kSnapSpacingX, "50");
    Type(grid, kSnapSpacingY, "50");
    Type(grid, kSnapBaseX, "0");
    Type(grid, kSnapBaseY, "0");

    // Starts from the old settings so that whatever neither page writes is kept. Both pages then
    // store into the same copy, and the drawing is touched only after the grid page has accepted
    // its values.
    SnapSettings read = before;
    object.Store(read);
    if (!grid.Store(read)) {
        fail("the Snap And Grid page refused its values");
        return;
    }
    if (!drawing->ApplySnapSettings(read, dc)) {
        fail("the drawing refused the snap settings");
        return;
    }
    // Either kind of snapping is enough to enable it, so with all seven flags zero this turns
    // snapping off altogether.
    CDraw::SetSnapEnabled(read.objectSnapOn != 0 || read.snapOn != 0);
}

// Each closure holds its own copy of the row, so it does not depend on the loop variable when the
// case runs later.
void SnapCases(std::vector<Case>& cases) {
    for (const SnapCaseRow& row : SnapCaseRows()) {
        Case c;
        c.menu = "Snap";
        c.command = row.label;
        c.object = "line (0,0)-(100,0), circle at (200,200)";
        c.expected = row.expected;
        c.key = row.key;
        c.run = [row](Ctx& ctx) { RunSnapCase(ctx, row); };
        cases.push_back(std::move(c));
    }
}
