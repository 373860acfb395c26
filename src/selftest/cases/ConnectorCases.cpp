/*
 * Builds boxes, blocks and connectors through the program's commands and mouse input, then checks
 * where outlines, attachments and pixels end up. The tables at the end register the case
 * functions, which report through ctx.fail and the expect calls and return early when a step they
 * depend on fails. Figures are addressed by index, so the order of creation matters: in most cases
 * A or the block is 0, B is 1 and the connector is 2. In the coordinates y grows upwards. The
 * helpers finish by deselecting, so that the next click starts without a selection.
 */
#include "selftest/cases/ConnectorCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/cases/Probes.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

std::vector<CVector> Points(std::initializer_list<std::pair<double, double>> list) {
    std::vector<CVector> points;
    for (const auto& [x, y] : list)
        points.push_back(MakeVector(x, y));
    return points;
}

// The port parameters of figure i named "pin +".
std::vector<float> PinPorts(const Ctx& ctx, int i) {
    std::vector<float> found;
    if (i >= ctx.count()) return found;
    CFigure* figure = ctx.figure(i);
    for (float t : figure->GetPortParameters())
        if (figure->GetPortName(t) == "pin +") found.push_back(t);
    return found;
}

// Passes when a row of the list the Properties dialog showed holds the text
// after its first character; fails "listed: " and every row otherwise.
void ExpectListedAfterFirst(Ctx& ctx, const std::string& text, bool startsWithConnector) {
    const std::vector<std::string>& rows = LastPropertiesAnswer().listBefore;
    for (const std::string& row : rows) {
        const std::size_t at = row.find(text);
        // In "Connector 4: line start on A (port ..)" the text "on A" is found at 24, so the row
        // counts; a row that begins with the text does not. rfind with position 0 is a plain
        // prefix test.
        if (at != std::string::npos && at > 0 && (!startsWithConnector || row.rfind("Connector", 0) == 0))
            return;
    }
    std::string listed = "listed: ";
    for (const std::string& row : rows)
        listed += row + "; ";
    ctx.fail(listed);
}

// Moves A up by 100 through its left side (false when A was not selected).
bool MoveAUp(Ctx& ctx) {
    if (!ctx.clickSelect(-250, 0, 1)) return false;
    // The drag raises y from 25 to 125, so A then spans 50 to 150 and its right port goes from
    // (-150,0) to (-150,100), the start that the callers expect.
    ctx.drag(-250, 25, -250, 125);
    ctx.deselect();
    return true;
}

void StraightConnectorCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    // Both clicks miss their ports by 3 along one axis, more than the 1.5 that expectPoints
    // tolerates, so the case passes only if the ends snap to the ports.
    if (!ctx.connect(kIdDrawStraightConnector, -152, 3, 153, -2)) return;
    if (ctx.count() != 3) {
        ctx.fail(Format("%d figures, want 3", ctx.count()));
        return;
    }
    ctx.expectPoints(2, Points({{-150, 0}, {150, 0}}), "connector");
    if (const int n = AttachmentCount(ctx, 2); n != 2) ctx.fail(Format("%d attachments, want 2", n));
    ctx.expectPixels({{0, 0, 2, "the connector"}}, Box{-250, -50, 250, 50});
}

void ConnectorFollowCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    if (!MoveAUp(ctx)) return;
    ctx.expectPoints(2, Points({{-150, 100}, {150, 0}}), "after moving A");
    if (!ctx.clickSelect(250, 0, 1)) return;
    ctx.drag(250, 25, 250, -75);
    ctx.deselect();
    // The moves add up: the start keeps the 100 gained with A while B's drag from 25 to -75 lowers
    // the end by 100. This also shows that moving B leaves A's end alone.
    ctx.expectPoints(2, Points({{-150, 100}, {150, -100}}), "after moving B");
}

void ConnectorNoPullCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    if (!ctx.clickSelect(0, 0, 1)) return;
    // Grabs the connector at x 60, away from the middle where it was selected, and pulls it up by
    // 80. Boxes and connector must all be found at their old places.
    ctx.drag(60, 0, 60, 80);
    ctx.deselect();
    ctx.expectBox(0, Box{-250, -50, -150, 50}, "A", 3);
    ctx.expectBox(1, Box{150, -50, 250, 50}, "B", 3);
    ctx.expectPoints(2, Points({{-150, 0}, {150, 0}}), "the connector, still on the ports");
}

void ElbowCase(Ctx& ctx, const Shape&) {
    AddBox(ctx, -250, -50, -150, 50);
    AddBox(ctx, 150, 150, 250, 250);
    if (!ctx.connect(kIdDrawElbowConnector, -150, 0, 150, 200)) return;
    if (!ExpectThreeFigures(ctx)) return;
    // The riser stands halfway between the ends: (-150 + 150) / 2 = 0. Once A has moved left by
    // 100 the start is at -250, and (-250 + 150) / 2 puts the riser at -50.
    ctx.expectPoints(2, Points({{-150, 0}, {0, 0}, {0, 200}, {150, 200}}), "elbow");
    if (!ctx.clickSelect(-250, 0, 1)) return;
    ctx.drag(-250, 25, -350, 25);
    ctx.deselect();
    ctx.expectPoints(2, Points({{-250, 0}, {-50, 0}, {-50, 200}, {150, 200}}), "after moving A left by 100");
}

void ConnectorFlipCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    float port = -2;
    // Picks the connector constraint whose m_paramB rounds to 0, the one for the start of the
    // line, and keeps its m_paramA, the port's parameter on A. This has to be read before the
    // flip, as it identifies the port to look up afterwards.
    for (const auto& [owner, constraint] : ctx.drawing->ConstraintsOf(ctx.figure(2)))
        if (constraint->IsConnector() && std::lround(constraint->m_paramB) == 0) port = constraint->m_paramA;
    if (!ctx.clickSelect(-250, 0, 1)) return;
    ctx.command(kIdTransformFlipHorizontally, "Transform > Flip Horizontally");
    ctx.deselect();
    // Asked of A after the flip instead of being written as a number, because the same port may
    // now lie elsewhere on the box.
    const CVector want = ctx.figure(0)->GetPortPoint(port);
    const std::vector<CVector> got = cases::OutlinePoints(ctx, 2);
    if (!got.empty() && NearPoint(got.front(), want.x, want.y, 1.5)) return;
    ctx.fail("start at " + PointListText(got) + ", A's port is at " + PointListText({want}));
}

void ConnectorFreeCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    // The second click lies 150 below the boxes' lower edges at y -50, so it has no port to snap
    // to and must stay exactly where it was made.
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 0, -200)) return;
    if (!ExpectThreeFigures(ctx)) return;
    ctx.expectPoints(2, Points({{-150, 0}, {0, -200}}), "connector");
    if (const int n = AttachmentCount(ctx, 2); n != 1) ctx.fail(Format("%d attachments, want 1", n));
}

void ConnectorDeleteCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0) || !ctx.clickSelect(-250, 0, 1)) return;
    ctx.command(kIdEditClear, "Edit > Delete");
    ctx.redraw();
    if (ctx.count() != 2) {
        ctx.fail(Format("%d figures, want 2 (drawing: %s)", ctx.count(), ctx.describe().c_str()));
        return;
    }
    // With A gone the indices shift down: B is now 0 and the connector 1. Its start must remain at
    // A's old port although nothing holds it there.
    ctx.expectPoints(1, Points({{-150, 0}, {150, 0}}), "connector after deleting A");
    if (!ctx.clickSelect(250, 0, 1)) return;
    ctx.drag(250, 25, 250, 125);
    ctx.deselect();
    ctx.expectPoints(1, Points({{-150, 0}, {150, 100}}), "after moving B");
}

void ConnectorUndoCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    ctx.command(kIdEditUndo, "Edit > Undo");
    if (ctx.count() != 2) {
        ctx.fail(Format("%d figures after Undo, want 2", ctx.count()));
        return;
    }
    // Moving A after the undo shows that a box which has lost its connector can still be dragged
    // normally.
    if (!MoveAUp(ctx)) return;
    ctx.expectBox(0, Box{-250, 50, -150, 150}, "A after the move", 3);
}

void ConnectorSavedCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawElbowConnector, -150, 0, 150, 0)) return;
    ctx.saveAndOpen(0);
    if (ctx.count() != 3) {
        ctx.fail(Format("%d figures after opening, want 3", ctx.count()));
        return;
    }
    if (!MoveAUp(ctx)) return;
    // Both ports were at y 0 before saving, so the elbow shows its riser at x 0 only once A is
    // raised. A connector that came back unattached would keep its old start and fail here.
    ctx.expectPoints(2, Points({{-150, 100}, {0, 100}, {0, 0}, {150, 0}}), "after opening and moving A");
}

void ConnectorPropsCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0) || !ctx.clickSelect(-250, 0, 1)) return;
    if (!ctx.properties(PropertiesAnswer{})) return;
    // The name "A" comes from AddBoxesAB; the row must also start with "Connector", so another row
    // that mentions A does not satisfy the case.
    ExpectListedAfterFirst(ctx, "on A", true);
}

// The block R1 with its pin and box B's place as figure 1, then a connector
// from the pin to B; false when a step failed.
bool PinToBox(Ctx& ctx, double x, double y) {
    // Grouping leaves the block as a single figure 0, which is why the box added next is 1 and the
    // connector 2.
    if (!ctx.addBlockWithPin()) return false;
    AddBox(ctx, 150, -50, 250, 50);
    return ctx.connect(kIdDrawStraightConnector, x, y, 150, 0);
}

// Moves the block down by 100 through its top side.
bool MoveBlockDown(Ctx& ctx) {
    if (!ctx.clickSelect(-150, 20, 1)) return false;
    ctx.drag(-150, 20, -150, -80);
    ctx.deselect();
    return true;
}

void AddPinCase(Ctx& ctx, const Shape&) {
    if (!ctx.addBlockWithPin()) return;
    const std::vector<float> pins = PinPorts(ctx, 0);
    for (float t : pins) {
        const CVector at = ctx.figure(0)->GetPortPoint(t);
        // Allows 3 units of drift from the place clicked, as the exact pin position is up to the
        // program.
        if (!NearPoint(at, -60, 0, 3)) ctx.fail("pin at " + PointListText({at}));
    }
    if (pins.empty()) {
        ctx.fail("no pin '+' among the block's ports");
        return;
    }
    AddBox(ctx, 150, -50, 250, 50);
    if (!ctx.connect(kIdDrawStraightConnector, -62, 2, 150, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    // Compared with the pin's real position, not (-60,0): a pin accepted above may be up to 3 off,
    // while expectPoints tolerates 1.5.
    ctx.expectPoints(2, {PinPoint(ctx, 0), MakeVector(150, 0)}, "connector from the pin");
}

void PinFollowCase(Ctx& ctx, const Shape&) {
    if (!PinToBox(ctx, -60, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    // Taken before the move; read afterwards it would already include the shift, and subtracting
    // 100 would count it twice.
    const CVector p = PinPoint(ctx, 0);
    if (!MoveBlockDown(ctx)) return;
    ctx.expectPoints(2, {MakeVector(p.x, p.y - 100), MakeVector(150, 0)}, "after moving the block");
}

void PinPropsCase(Ctx& ctx, const Shape&) {
    if (!PinToBox(ctx, -60, 0) || !ctx.clickSelect(-200, 10, 1)) return;
    if (!ctx.properties(PropertiesAnswer{})) return;
    ExpectListedAfterFirst(ctx, "on R1 (pin +)", false);
}

void PinSavedCase(Ctx& ctx, const Shape&) {
    if (!PinToBox(ctx, -60, 0)) return;
    ctx.saveAndOpen(0);
    if (ctx.count() != 3) {
        ctx.fail(Format("%d figures after opening, want 3", ctx.count()));
        return;
    }
    if (PinPorts(ctx, 0).empty()) ctx.fail("the pin is gone after opening");
    // Read again from the opened drawing. Without a pin this yields the far-off point of PinPoint,
    // so the check below fails as well.
    const CVector p = PinPoint(ctx, 0);
    if (!MoveBlockDown(ctx)) return;
    ctx.expectPoints(2, {MakeVector(p.x, p.y - 100), MakeVector(150, 0)},
                     "after opening and moving the block");
}

void JunctionCase(Ctx& ctx, const Shape&) {
    AddBoxesAB(ctx);
    if (!ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0)) return;
    if (!ExpectThreeFigures(ctx)) return;
    // Box C becomes figure 3 and the second wire W2 figure 4; W1 stays at 2.
    AddBox(ctx, 10, -250, 110, -150);
    // The second click is 2 above W1, so the end has to snap onto the wire at (60,0) to pass.
    if (!ctx.connect(kIdDrawStraightConnector, 60, -150, 60, 2)) return;
    ctx.expectPoints(4, Points({{60, -150}, {60, 0}}), "W2");
    // Both points lie 4 above W1, which runs along y 0: one over the junction at x 60, the other
    // at x 100, where no wire joins.
    ctx.expectPixels({{60, 4, 4, "the junction dot", 0x000000}, {100, 4, 1, "no dot elsewhere on W1"}},
                     Box{-250, -250, 250, 50});
    if (!ctx.clickSelect(-250, 25, 1)) return;
    ctx.drag(-250, 25, -250, 125);
    ctx.deselect();
    ctx.expectPoints(2, Points({{-150, 100}, {150, 0}}), "W1 after moving A");
    // The junction keeps its share of W1's length: (60 + 150) / 300 = 0.7. W1 now falls from y 100
    // to 0, so at 0.7 it is at 100 - 70 = 30, with x still 60.
    ctx.expectPoints(4, Points({{60, -150}, {60, 30}}), "W2 after moving A");
}

} // namespace

CFigure* AddBox(Ctx& ctx, double x1, double y1, double x2, double y2) {
    auto* box = new CRectangle();
    // The corners are set before the box is added, so it enters the drawing with its final
    // geometry.
    box->SetCorners(MakeVector(x1, y1), MakeVector(x2, y2));
    return ctx.add(box, true);
}

bool NearPoint(const CVector& a, double x, double y, double tolerance) {
    // The tolerance applies to each axis separately, so a point 1.5 off in both passes at 1.5
    // although its distance is about 2.1.
    return std::abs(a.x - x) <= tolerance && std::abs(a.y - y) <= tolerance;
}

void AddConnectorRows(std::vector<Case>& cases, const std::vector<ConnectorRow>& rows) {
    for (const ConnectorRow& row : rows)
        Add(cases, "Connectors", row.title, nullptr, row.expected, row.body, row.key);
}

// Expects an empty drawing, since the cases rely on A being figure 0 and B figure 1. The facing
// ports are (-150,0) and (150,0), which leaves a gap of 300 for the connector.
void AddBoxesAB(Ctx& ctx) {
    CFigure* a = AddBox(ctx, -250, -50, -150, 50);
    CFigure* b = AddBox(ctx, 150, -50, 250, 50);
    SetFigureName(a, "A");
    SetFigureName(b, "B");
}

namespace cases {
// Looks at the first polyline only. A bad index and a figure without an outline both give an empty
// list, which fails against a non-empty expectation instead of reading out of range.
std::vector<CVector> OutlinePoints(const Ctx& ctx, int i) {
    if (i < 0 || i >= ctx.count()) return {};
    const OutlinePolylines outlines = ctx.figure(i)->GetOutlinePolylines();
    return outlines.empty() ? std::vector<CVector>() : outlines.front();
}
} // namespace cases

// Points are compared in order, so a connector running from B to A does not match one expected
// from A to B. The size test has to come first, because the loop indexes both lists.
bool PointsNear(const std::vector<CVector>& got, const std::vector<CVector>& wanted, double tolerance) {
    if (got.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i].x - wanted[i].x) > tolerance || std::abs(got[i].y - wanted[i].y) > tolerance)
            return false;
    return true;
}

CVector PinPoint(const Ctx& ctx, int i) {
    const std::vector<float> pins = PinPorts(ctx, i);
    // The point at 1e9 stands for "no pin": it lies far outside the places used here, so a
    // comparison with a drawn outline fails without a separate check in each case.
    return pins.empty() ? MakeVector(1e9, 1e9) : ctx.figure(i)->GetPortPoint(pins.front());
}

int AttachmentCount(const Ctx& ctx, int i) {
    return i < ctx.count() ? int(ctx.drawing->ConstraintsOf(ctx.figure(i)).size()) : 0;
}

bool ExpectThreeFigures(Ctx& ctx) {
    // Protects the accesses to figure 2 that follow. More than three figures pass as well.
    if (ctx.count() >= 3) return true;
    ctx.fail(Format("%d figures, want 3", ctx.count()));
    return false;
}

// False means only that the command could not be given. Whether the two clicks produced a
// connector is left to the caller, which counts the figures.
bool Ctx::connect(int id, double x1, double y1, double x2, double y2) {
    if (!command(id, id == kIdDrawElbowConnector ? "Modify > Connector > Elbow Connector"
                                                 : "Modify > Connector > Straight Connector"))
        return false;
    click(x1, y1);
    click(x2, y2);
    // Leaves the drawing tool, so that the caller's next clicks select shapes instead of starting
    // another connector.
    command(kIdEditSelect, "Select tool");
    deselect();
    return true;
}

void Ctx::expectPoints(int i, const std::vector<CVector>& wanted, const std::string& what) {
    const std::vector<CVector> got = cases::OutlinePoints(*this, i);
    if (PointsNear(got, wanted, 1.5)) return;
    fail(what + ": " + PointListText(got) + ", want " + PointListText(wanted));
}

bool Ctx::addBlockWithPin() {
    AddBox(*this, -200, -20, -100, 20);
    // Starts on the middle of the box's right side and ends at (-60,0), the spot where the pin is
    // placed later.
    addLine(-100, 0, -60, 0);
    if (!clickSelect(-200, 10, 1)) return false;
    // Adds the line, hit at its middle, to the selection that already holds the box, so that Group
    // takes both.
    ctrlClick(-80, 0);
    command(kIdArrangeGroup, "Arrange > Group");
    deselect();
    // Box and line must have merged into one figure of class CLibS; otherwise naming figure 0 and
    // adding a pin would act on a loose part.
    if (count() != 1 || figure(0)->GetClassName() != "CLibS") {
        fail("no block after Group");
        return false;
    }
    SetFigureName(figure(0), "R1");
    if (!clickSelect(-200, 10, 1) || !command(kIdDrawAddPin, "Modify > Connector > Add Pin")) return false;
    // Armed before the click, because that click opens the dialog and the answer has to be waiting
    // by then.
    ArmDialogAnswer({{kAddPinName, "+"}}, kControlOk, 0);
    click(-60, 0);
    if (McpPendingDialogAnswer().answered) {
        command(kIdEditSelect, "Select tool");
        deselect();
        return true;
    }
    // An answer left armed would be taken by the next dialog to open, possibly in a different
    // case.
    McpDisarmDialogAnswer();
    fail("Add Pin did not ask for a name");
    return false;
}

// The numbers in the texts repeat those tested in the case functions, so a changed coordinate has
// to be updated in both places.
void ConnectorCases(std::vector<Case>& cases) {
    AddConnectorRows(
        cases,
        {
            {"connector", "Straight connector",
             "clicks near A's right port and B's left port: a line from (-150,0) to (150,0), both ends "
             "attached",
             StraightConnectorCase},
            {"connectorfollow", "Connector follows a moved shape",
             "dragging A up by 100: the connector's start moves to (-150,100), the end stays on B",
             ConnectorFollowCase},
            {"connectornopull", "Connector never pulls a shape",
             "dragging the connector itself leaves both boxes where they are; the connector stays on their "
             "ports",
             ConnectorNoPullCase},
            {"elbow", "Elbow connector",
             "with B 200 higher, an elbow connector runs across, up and across: (-150,0) (0,0) (0,200) "
             "(150,200); it re-routes when A moves",
             ElbowCase},
            {"connectorflip", "Connector on a flipped shape",
             "after Flip Horizontally of A, the start is still on the same port of A", ConnectorFlipCase},
            {"connectorfree", "Free end",
             "a second click away from any shape leaves that end free there; only the first end is attached",
             ConnectorFreeCase},
            {"connectordelete", "Delete a connected shape",
             "deleting A leaves the connector where it was, detached from A; moving B still moves its end",
             ConnectorDeleteCase},
            {"connectorundo", "Undo a connector",
             "Undo removes the new connector; moving A afterwards is fine", ConnectorUndoCase},
            {"connectorsaved", "Connectors saved",
             "after saving and opening, the connector is still attached: moving A moves its start",
             ConnectorSavedCase},
            {"connectorprops", "Connectors in Properties",
             "A's Properties lists its connector, e.g. 'Connector 4: line start on A (port ..)'",
             ConnectorPropsCase},
        });
}

// Files its rows under the same group as ConnectorCases. The pin cases build on addBlockWithPin,
// while the junction case starts from the plain boxes A and B.
void Connector2Cases(std::vector<Case>& cases) {
    AddConnectorRows(
        cases,
        {
            {"addpin", "Add a pin to a block",
             "the block offers the pin '+' at (-60,0) as its port; a connector from it to a box starts there",
             AddPinCase},
            {"pinfollow", "Connector follows a pin",
             "moving the block down by 100 moves the connector's start to the pin's new place (-60,-100)",
             PinFollowCase},
            {"pinprops", "Pin name in Properties",
             "the block's Properties lists 'Connector ..: line start on R1 (pin +)'", PinPropsCase},
            {"pinsaved", "Pins saved",
             "after saving and opening, the block still has its pin '+' and the connector still follows it",
             PinSavedCase},
            {"junction", "Wire to wire with a junction",
             "a connector from box C to a point along wire W1 ends on it with a junction dot; when A moves, "
             "W1 "
             "re-routes and the junction moves along with it",
             JunctionCase},
        });
}
