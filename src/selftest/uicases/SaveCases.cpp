// The UI command cases that pass the drawing through its native file and
// back: names and a renamed constraint come back and the constraint still
// holds; a file that ends before its last, empty section still opens and
// its figure can be deleted.

#include "selftest/uicases/UiCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/uicases/CaseHelpers.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
std::string NameOf(const Ctx& ctx, int i) {
    return ctx.figure(i)->GetNameRecord().name;
}

void SaveConstraints(Ctx& ctx, const Shape&) {
    if (!ctx.addConstrainedPair()) return;
    ctx.drawing->SetConstraintName(ctx.drawing->ConstraintsOf(ctx.figure(0)).front().second, "square corner");
    ctx.saveAndOpen(0);
    if (ctx.count() != 2) {
        ctx.fail(Format("%d figures after opening, want 2", ctx.count()));
        return;
    }
    if (NameOf(ctx, 0) != "wall" || NameOf(ctx, 1) != "door")
        ctx.fail("names after opening: '" + NameOf(ctx, 0) + "', '" + NameOf(ctx, 1) + "'");
    const auto constraints = ctx.drawing->ConstraintsOf(ctx.figure(0));
    if (constraints.size() != 1) {
        ctx.fail(Format("%d constraints after opening, want 1", int(constraints.size())));
        return;
    }
    const std::string d = constraints.front().second->Describe();
    if (d.rfind("square corner:", 0) != 0 || d.find("wall") == std::string::npos ||
        d.find("door") == std::string::npos)
        ctx.fail("constraint after opening: '" + d + "'");
    ctx.command(kIdModifySelectedObject, "Modify Select");
    ctx.drag(-200, 0, -200, -100); // the wall's far end pulled down: the wall turns
    ctx.deselect();
    const double a = AngleBetween(FigureDirection(ctx, 0), FigureDirection(ctx, 1));
    if (std::abs(a - 90) > 2)
        ctx.fail(Format("angle %.1f after turning the wall, want 90 (drawing: %s)", a, ctx.describe().c_str()));
}

void OpenOld(Ctx& ctx, const Shape&) {
    ctx.addLine(-200, 0, 200, 0);
    ctx.saveAndOpen(8); // the file ends where its last section, the empty stroke list, would begin
    if (ctx.count() != 1) {
        ctx.fail(Format("%d figures after opening, want 1", ctx.count()));
        return;
    }
    if (ctx.clickSelect(-100, 0, 1)) {
        ctx.command(kIdEditClear, "Edit > Delete");
        if (ctx.count() > 0) ctx.fail("not deleted");
    }
}
} // namespace

void SaveCases(std::vector<Case>& cases) {
    Add(cases, "Names", "Save and open: names and constraints", nullptr,
        "after saving and opening the drawing, the objects keep their names and the renamed constraint is still "
        "there and still holds",
        SaveConstraints, "saveconstraints");
    Add(cases, "Names", "Open a file without constraints", nullptr,
        "a file saved before constraints were saved (no constraints section) still opens, and its objects can be "
        "deleted",
        OpenOld, "openold");
}
