#include "selftest/uicases/CaseHelpers.h"

#include "figures/curves/CBezier.h"
#include "platform/commands/control_ids.h"
#include "selftest/UiCommandRunner.h"

#include <algorithm>
#include <cmath>
#include <string>

bool IsCurvedShape(const Shape& shape) {
    const std::string key = shape.key;
    return key == "circl" || key == "arc" || key == "spline";
}

CVector RotateQuarterTurn(const CVector& p, double cx, double cy) {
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
    if (la == 0 || lb == 0) return -1;
    const double cosine = std::min(1.0, std::abs(a.x * b.x + a.y * b.y) / (la * lb));
    return std::acos(cosine) * 180 / 3.14159265358979;
}

int ControlPointCount(CFigure* figure) {
    auto* curve = dynamic_cast<CBezier*>(figure);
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
