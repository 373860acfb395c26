// The line heads of a figure drawn with the device context: the display
// pass, printing and the fast drag draw them over the figures.

#include "drawing/LineHeads.h"

#include <cmath>

#include "figures/base/CFigure.h"
#include "platform/gdi/CDC.h"

namespace {
// Halves go up on both sides of zero (2.5 to 3, -2.5 to -2), where a plain cast would cut towards
// zero and pull shapes together around the origin.
int RoundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
} // namespace

void DrawLineHeadsGdi(CDC* dc, CFigure* figure) {
    if (dc == nullptr || figure == nullptr) return;
    const int startKind = figure->GetStartHead(), endKind = figure->GetEndHead();
    if ((startKind == 0 && endKind == 0) || figure->IsHidden() || figure->GetLayerRef().hidden) return;
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    if (outline.empty() || outline.front().size() < 2) return;
    const OutlinePoints& line = outline.front();
    // Each head takes its direction from the outline point next to its tip. On a line of two
    // points the second is also the last, so the two heads point opposite ways.
    const CPoint first = line[0].ToScreenPoint(), second = line[1].ToScreenPoint();
    const CPoint last = line.back().ToScreenPoint(), beforeLast = line[line.size() - 2].ToScreenPoint();

    // A step of the head's shape in view units.
    const double unit = kLineHeadUnit * CVector::ViewUnitsPerUnit();
    // The negated test also turns away NaN.
    if (!(unit > 0) || !std::isfinite(unit)) return;

    const COLORREF colour = figure->GetColourSet().stroke & 0xFFFFFF;
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, colour);
    CBrush strokeBrush, whiteBrush;
    strokeBrush.CreateSolidBrush(colour);
    whiteBrush.CreateSolidBrush(0xFFFFFF);
    const CPen oldPen = dc->SelectObject(pen);
    // The brush is only read here, since each head selects its own below; pen and brush are both
    // put back at the end, before the local ones go out of scope.
    const CBrush oldBrush = dc->GetCurrentBrush();
    const int width = figure->GetPenWidth();
    const struct {
        int kind;
        CPoint tip;
        CPoint neighbour;
    } heads[2] = {{startKind, first, second}, {endKind, last, beforeLast}};
    for (const auto& head : heads) {
        LineHeadShape shape;
        // The figure's pen width serves as the size index, and the unit as the width. An end of
        // kind 0 fails here and is skipped, as is one whose tip and neighbour fall on the same
        // view point.
        if (!BuildLineHead(head.kind, head.tip.x, head.tip.y, head.neighbour.x, head.neighbour.y, width, unit, shape))
            continue;
        // An open circle is filled with white, which hides the stroke running beneath it.
        dc->SelectObject(shape.filled ? strokeBrush : whiteBrush);
        if (shape.circle) {
            dc->Ellipse(RoundHalfUp(shape.centreX - shape.radius), RoundHalfUp(shape.centreY - shape.radius),
                        RoundHalfUp(shape.centreX + shape.radius), RoundHalfUp(shape.centreY + shape.radius));
            continue;
        }
        std::vector<CPoint> points;
        // The shape stores x and y in turn, so the index moves by two and the bound keeps i + 1
        // inside.
        for (std::size_t i = 0; i + 1 < shape.points.size(); i += 2)
            points.push_back(CPoint{RoundHalfUp(shape.points[i]), RoundHalfUp(shape.points[i + 1])});
        if (shape.open)
            dc->Polyline(points.data(), static_cast<int>(points.size()));
        else
            dc->Polygon(points.data(), static_cast<int>(points.size()));
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
