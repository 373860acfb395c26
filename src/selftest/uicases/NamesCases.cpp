// The UI command cases of names, all through the Properties dialog: an
// object and a block made by Group take a name, an emptied field clears
// one, and the constraints of a figure are listed with both figures' names,
// renamed (and seen so from both figures) and deleted (and no longer act).
// Also the two named lines joined by a perpendicular constraint that these
// cases and the save cases start from.

#include "selftest/uicases/UiCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/uicases/CaseHelpers.h"

#include <cmath>
#include <string>
#include <vector>

// Draws the wall flat from (-200, 0) to (0, 0) and the door on a 45 degree slope from (50, 0) to
// (150, 100), then constrains them through the same clicks a user makes. The drawing has to be
// empty beforehand: callers take figure 0 as the wall and figure 1 as the door, which is the order
// of adding. On true, exactly one constraint exists and the selection has been cleared.
bool Ctx::addConstrainedPair() {
    SetFigureName(addLine(-200, 0, 0, 0), "wall");
    SetFigureName(addLine(50, 0, 150, 100), "door");
    if (!clickSelect(-100, 0, 1)) return false;
    ctrlClick(100, 50);
    // A missed ctrl-click is caught here, so it isn't reported later as a failure of the
    // constraint command.
    if (drawing->GetSelectedCount() != 2) {
        fail("could not select both lines");
        return false;
    }
    if (!command(kIdConstraintPerpendicular, "Perpendicular")) return false;
    // The command is followed by a click on each line, wall first and then door, at their
    // midpoints.
    click(-100, 0);
    click(100, 50);
    deselect();
    if (drawing->ConstraintsOf(figure(0)).size() == 1) return true;
    fail("perpendicular constraint not made");
    return false;
}

namespace {
// An index past the last figure gives an empty name, so a check for "wall" fails with '' in its
// message and no missing figure is read.
std::string NameOf(const Ctx& ctx, int i) {
    return i < ctx.count() ? ctx.figure(i)->GetNameRecord().name : std::string();
}

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// never scanned.
bool StartsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

// The setName flag travels with the text because ClearName passes an empty string, which must
// count as a name to enter.
PropertiesAnswer NameAnswer(const char* name) {
    PropertiesAnswer answer;
    answer.setName = true;
    answer.name = name;
    return answer;
}

// Checks two things in turn: the name held by the figure after the first dialog, then the text a
// second dialog shows once the line has been deselected and picked again.
void NameObject(Ctx& ctx, const Shape&) {
    ctx.addLine(-200, 0, 200, 0);
    if (!ctx.clickSelect(-100, 0, 1)) return;
    if (!ctx.properties(NameAnswer("wall"))) return;
    if (const std::string name = NameOf(ctx, 0); name != "wall") ctx.fail("name not kept: '" + name + "'");
    ctx.deselect();
    if (!ctx.clickSelect(-100, 0, 1)) return;
    if (ctx.properties(PropertiesAnswer()) && LastPropertiesAnswer().nameRead != "wall")
        ctx.fail("Properties opened with '" + LastPropertiesAnswer().nameRead + "'");
}

void NameBlock(Ctx& ctx, const Shape&) {
    auto* rectangle = new CRectangle();
    rectangle->SetCorners(MakeVector(-150, -50), MakeVector(-50, 50));
    ctx.add(rectangle, true);
    ctx.add(CCercle::FromCentreRadius(MakeVector(150, 0), 50).release(), true);
    // (-50, 0) is the middle of the rectangle's right edge, and (200, 0) below is the circle's
    // rightmost point, 150 + 50. Both clicks land on an outline.
    if (!ctx.clickSelect(-50, 0, 1)) return;
    ctx.ctrlClick(200, 0);
    ctx.command(kIdArrangeGroup, "Arrange > Group");
    ctx.deselect();
    // Two figures must have become one; a failed grouping would leave 2 and end the case before
    // anything is named.
    if (!ctx.expectCount(1, "after Group")) return;
    if (!ctx.clickSelect(-50, 0, 1)) return;
    if (!ctx.properties(NameAnswer("table"))) return;
    if (const std::string name = NameOf(ctx, 0); name != "table") ctx.fail("block name not kept: '" + name + "'");
}

void ClearName(Ctx& ctx, const Shape&) {
    // The starting name is set directly on the figure, so this case doesn't rely on typing a name
    // in the dialog.
    SetFigureName(ctx.addLine(-200, 0, 200, 0), "wall");
    if (!ctx.clickSelect(-100, 0, 1)) return;
    if (ctx.properties(NameAnswer("")))
        if (const std::string name = NameOf(ctx, 0); !name.empty()) ctx.fail("name still '" + name + "'");
}

// The pair made and the wall selected.
bool WallSelected(Ctx& ctx) {
    return ctx.addConstrainedPair() && ctx.clickSelect(-150, 0, 1);
}

void ListConstraints(Ctx& ctx, const Shape&) {
    // The answer is left at its defaults, so the dialog is opened just to read its list.
    if (!WallSelected(ctx) || !ctx.properties(PropertiesAnswer())) return;
    const std::vector<std::string> rows = LastPropertiesAnswer().listBefore;
    if (rows.size() != 1) {
        ctx.fail(Format("%d constraints listed, want 1", int(rows.size())));
        return;
    }
    const std::string& row = rows.front();
    // Looks for each part anywhere in the row, whatever the order, and stops at the first one
    // missing so that a bad row is reported once.
    for (const char* part : {"Perpendicular", "wall", "door"})
        if (row.find(part) == std::string::npos) {
            ctx.fail("listed as '" + row + "'");
            break;
        }
}

void RenameConstraint(Ctx& ctx, const Shape&) {
    if (!WallSelected(ctx)) return;
    PropertiesAnswer answer;
    answer.rename = true;
    answer.newName = "square corner";
    if (!ctx.properties(answer)) return;
    const std::vector<std::string> after = LastPropertiesAnswer().listAfter;
    // The colon is part of the test: it shows that the name ends there, so a row such as "square
    // corner 2:" would not pass.
    if (after.empty() || !StartsWith(after.front(), "square corner:")) {
        ctx.fail("list shows '" + (after.empty() ? std::string() : after.front()) + "'");
        return;
    }
    ctx.deselect();
    if (!ctx.clickSelect(50, 70, 1)) return; // the door, turned upright by the constraint
    if (!ctx.properties(PropertiesAnswer())) return;
    const std::vector<std::string>& before = LastPropertiesAnswer().listBefore;
    if (before.empty() || !StartsWith(before.front(), "square corner:"))
        ctx.fail("door's Properties shows '" + (before.empty() ? std::string() : before.front()) + "'");
}

void DeleteConstraint(Ctx& ctx, const Shape&) {
    if (!WallSelected(ctx)) return;
    PropertiesAnswer answer;
    answer.deleteFirst = true;
    if (!ctx.properties(answer)) return;
    if (!LastPropertiesAnswer().listAfter.empty()) ctx.fail("still listed after Delete");
    // The dialog's list and the drawing's own constraints are checked separately. Only a
    // constraint left in the drawing ends the case, since the drag below would then say nothing
    // new.
    if (!ctx.drawing->ConstraintsOf(ctx.figure(0)).empty()) {
        ctx.fail("constraint still kept");
        return;
    }
    // Taken before the drag, as the reference for d1. The wall is still selected from
    // WallSelected, so it is the object that Modify Select works on.
    const CVector d0 = FigureDirection(ctx, 1);
    ctx.command(kIdModifySelectedObject, "Modify Select");
    // The wall's run goes from (200, 0) to (200, 100), a turn of about 27 degrees, which a door
    // still held perpendicular would have to follow.
    ctx.drag(-200, 0, -200, -100); // the wall's far end pulled down: the wall turns
    ctx.deselect();
    const CVector d1 = FigureDirection(ctx, 1);
    if (std::abs(d1.x - d0.x) > 1 || std::abs(d1.y - d0.y) > 1) ctx.fail("the door still follows the wall");
}
} // namespace

// Only registers the cases; the bodies run later. They pass nullptr as the shape because each body
// draws its own figures and ignores its Shape argument.
void NamesCases(std::vector<Case>& cases) {
    Add(cases, "Names", "Name an object", nullptr,
        "the name typed in Properties is kept, and shown when Properties opens again", NameObject, "nameobject");
    Add(cases, "Names", "Name a block", nullptr, "a group made with Group takes a name in Properties", NameBlock,
        "nameblock");
    Add(cases, "Names", "Clear a name", nullptr, "emptying the name field clears the name", ClearName, "clearname");
    Add(cases, "Names", "Constraints listed by name", nullptr,
        "Properties of the wall lists its perpendicular constraint with both objects' names", ListConstraints,
        "listconstraints");
    Add(cases, "Names", "Rename a constraint", nullptr,
        "renamed 'square corner' in Properties: listed and kept under that name, also from the door's Properties",
        RenameConstraint, "renameconstraint");
    Add(cases, "Names", "Delete a constraint", nullptr,
        "Delete in Properties removes the constraint: the list is empty and turning the wall no longer turns the "
        "door",
        DeleteConstraint, "deleteconstraint");
}
