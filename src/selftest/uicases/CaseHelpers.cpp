/*
 * Builds small known scenes, measures figures and steers dialogs for the UI command cases. Scene
 * builders put figures into the Ctx they are given, and the measuring functions read nodes or
 * control points back, so a case compares numbers rather than pictures. The dialog part rests on
 * one walk over Qt's top-level widgets, with a callback and a long that carries the callback's
 * state. Nothing is kept here between calls: results come back as return values, output
 * references, or failure texts recorded in the Ctx.
 */
#include "selftest/uicases/CaseHelpers.h"

#include "drawing/CDraw.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "selftest/UiCommandRunner.h"

#include <QApplication>
#include <QDialog>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

bool IsCurvedShape(const Shape& shape) {
    const std::string key = shape.key;
    return key == "circl" || key == "arc" || key == "spline";
}

CVector RotateQuarterTurn(const CVector& p, double cx, double cy) {
    // For example, (13, 0) about (10, 0) gives x = 10 - 0 and y = 0 + 3, so (10, 3).
    return MakeVector(cx - (p.y - cy), cy + (p.x - cx));
}

CVector FigureDirection(const Ctx& ctx, int i) {
    const std::vector<CVector> nodes = ctx.nodes(i);
    if (nodes.size() < 2) return MakeVector(0, 0);
    return MakeVector(nodes[1].x - nodes[0].x, nodes[1].y - nodes[0].y);
}

double AngleBetween(const CVector& a, const CVector& b) {
    const double la = std::sqrt(a.x * a.x + a.y * a.y);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y);
    // Tested before the division below; -1 lies outside the 0 to 90 range, so a caller can tell it
    // from a real angle.
    if (la == 0 || lb == 0) return -1;
    // The absolute value folds opposite directions together: (1, 0) and (-1, 1) give 45, not 135.
    // The cap at 1 matters for parallel vectors, where rounding can push the quotient just above 1
    // and acos would return NaN.
    const double cosine = std::min(1.0, std::abs(a.x * b.x + a.y * b.y) / (la * lb));
    return std::acos(cosine) * 180 / 3.14159265358979;
}

int ControlPointCount(CFigure* figure) {
    auto* curve = dynamic_cast<CBezier*>(figure);
    // A null figure also gives -1, since dynamic_cast of a null pointer is null.
    return curve ? curve->ControlPointCount() : -1;
}

bool IsClosedCurve(CFigure* figure) {
    auto* curve = dynamic_cast<CBezier*>(figure);
    if (!curve || curve->ControlPointCount() < 2) return false;
    const CVector& first = curve->controlPoints.front();
    const CVector& last = curve->controlPoints.back();
    return std::abs(first.x - last.x) < 1 && std::abs(first.y - last.y) < 1;
}

std::vector<DialogItem> ChooseAngleAnswer() {
    return {{kChooseAngleRotation, "90"}, {kChooseAngleCopies, "3"}, {kChooseAngleLevels, "1"},
            {kChooseAngleLevelDistance, "1"}};
}

std::vector<DialogItem> OffsetAnswer() {
    return {{kOffsetDistance, "20"}};
}

std::vector<DialogItem> RectangularArrayAnswer() {
    return {{kRectArrayRows, "2"},    {kRectArrayColumns, "3"}, {kRectArrayColumnSpacing, "400"},
            {kRectArrayRowSpacing, "300"}, {kRectArrayLevels, "1"},  {kRectArrayLevelSpacing, "0"}};
}

namespace {
bool IsShownDialog(QWidget* window) {
    return window && window->isVisible() && qobject_cast<QDialog*>(window) != nullptr;
}

bool CountDialogProc(QWidget* window, long lParam) {
    // lParam holds the address of the caller's int counter, which must outlive the walk.
    if (IsShownDialog(window)) ++*reinterpret_cast<int*>(lParam);
    return true;
}
} // namespace

void ForEachTopLevelWindow(bool (*proc)(QWidget*, long), long lParam) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!proc(window, lParam)) return;
}

int CountVisibleDialogs() {
    int n = 0;
    ForEachTopLevelWindow(CountDialogProc, reinterpret_cast<long>(&n));
    return n;
}

bool HideDialogProc(QWidget* window, long) {
    if (IsShownDialog(window)) window->hide();
    return true;
}

void AddBentPolyline(Ctx& ctx) {
    auto* line = new CLine();
    // Entry i of the first list is joined to entry i of the second, so (0, 0) stands in both: it
    // ends one edge and starts the next.
    line->SetOutline({MakeVector(-200, 0), MakeVector(0, 0)}, {MakeVector(0, 0), MakeVector(100, 100)});
    line->RebuildMesh();
    line->Refresh();
    ctx.add(line, false);
}

bool PolylineEdges(const Ctx& ctx, CVector& first, CVector& second) {
    // With an empty drawing the list stays empty and the size test below returns false, so figure
    // 0 is not asked for.
    const std::vector<CVector> nodes = ctx.count() > 0 ? ctx.nodes(0) : std::vector<CVector>();
    if (nodes.size() < 3) return false;
    first = MakeVector(nodes[1].x - nodes[0].x, nodes[1].y - nodes[0].y);
    second = MakeVector(nodes[2].x - nodes[1].x, nodes[2].y - nodes[1].y);
    return true;
}

bool SelectTwoLines(Ctx& ctx, double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                    double by2, double pickAX, double pickAY, double pickBX, double pickBY) {
    ctx.addLine(ax1, ay1, ax2, ay2);
    ctx.addLine(bx1, by1, bx2, by2);
    if (!ctx.clickSelect(pickAX, pickAY, 1)) return false;
    ctx.ctrlClick(pickBX, pickBY);
    if (ctx.drawing->GetSelectedCount() == 2) return true;
    ctx.fail("could not select both lines");
    return false;
}

Box GridRectangle(int i) {
    // Columns step by 15 and rows by 12, leaving gaps of 7 both ways. Rectangle 0 is
    // (-150,-90)-(-142,-85) and 299 is (135,78)-(143,83); the midpoint of that whole span is the
    // (-3.5, -3.5) in the header, so change the numbers together.
    const int x = (i % 20) * 15 - 150, y = (i / 20) * 12 - 90;
    return Box{double(x), double(y), double(x + 8), double(y + 5)};
}

void AddGrid(Ctx& ctx) {
    for (int i = 0; i < kGridCount; ++i) {
        const Box b = GridRectangle(i);
        auto* rectangle = new CRectangle();
        rectangle->SetCorners(MakeVector(b.minX, b.minY), MakeVector(b.maxX, b.maxY));
        ctx.add(rectangle, true);
    }
}

std::string PrefillFailure(const std::string& shown, double want) {
    if (std::abs(std::atof(shown.c_str()) - want) <= 1) return {};
    return "dialog not prefilled with " + Format("%g", want) + " but " + shown;
}

void AddSnapFigures(Ctx& ctx) {
    ctx.addLine(0, 0, 100, 0);
    ctx.add(CCercle::FromCentreRadius(MakeVector(200, 200), 50).release(), false);
}

bool ExpectSnap(Ctx& ctx, double x, double y, double wantX, double wantY) {
    CVector p = MakeVector(x, y);
    // SnapPoint moves p in place, so the failure text can show both the point asked for and where
    // it landed.
    ctx.drawing->SnapPoint(p, ctx.dc);
    if (std::abs(p.x - wantX) <= 1.5 && std::abs(p.y - wantY) <= 1.5) return true;
    ctx.fail(Format("(%.0f,%.0f) snapped to (%.1f,%.1f), want (%.0f,%.0f)", x, y, p.x, p.y, wantX, wantY));
    return false;
}
