/*
 * Formats a measurement into a label and shapes the closed arrowhead triangle. Sizes are given in
 * screen units and converted at the current view scale when the shape is made, so an existing
 * arrow keeps its world size until it is shaped again. Place and outside callers share ShapeAt for
 * the geometry.
 */
#include "figures/text/dimensions/CDimParts.h"

#include <cmath>

#include "figures/text/dimensions/DimValues.h"
#include "platform/screen_types.h"

CDimText::~CDimText() = default;

void CDimText::SetValue(const std::string& valueKind, CDC* dc, CVector at, float value) {
    DrawLabel(dc, at, FormatDimensionValue(valueKind, static_cast<double>(value)));
}

CDimArrow::~CDimArrow() = default;

double CDimArrow::ScreenLength(int units) {
    const CVector o = CVector::FromScreenPoint(CPoint{0, 0});
    const CVector a = CVector::FromScreenPoint(CPoint{units, 0});
    // Subtracting the mapped origin cancels the view's offset and leaves the scale.
    return std::hypot(a.x - o.x, a.y - o.y);
}

void CDimArrow::BuildShape() {
    const double length = ScreenLength(30);
    const double half = ScreenLength(5);
    const std::vector<CVector> points{CVector(-length, half, 0), CVector(0, 0, 0), CVector(-length, -half, 0),
                                      CVector(-length, half, 0)};
    SetMeshFromPolylines({points});
}

std::vector<CVector> CDimArrow::ShapeAt(CVector at, CVector direction, float ownParam, bool reversed) {
    const double d = std::hypot(direction.x, direction.y);
    // Also rejects a direction that is not a number or is infinite.
    if (!(d >= 1e-12) || !std::isfinite(d)) return {};
    double ux = direction.x / d, uy = direction.y / d;
    if (reversed) {
        ux = -ux;
        uy = -uy;
    }
    const double length = ScreenLength(30);
    const double half = ScreenLength(5);
    // The tip lands on the point, or the middle of the base does.
    const double ahead = ownParam > 2 ? length : 0.0;
    // With a length of 30, the point at (0, 0) and direction (1, 0), ownParam 1 puts the tip at
    // (0, 0) and the base at x = -30; 2.5 puts the tip at (30, 0) and the base on the point.
    const double tx = at.x + ahead * ux, ty = at.y + ahead * uy;
    const double bx = tx - length * ux, by = ty - length * uy;
    const double nx = -uy * half, ny = ux * half;
    // The first corner is repeated to close the outline, and the tip must stay at index 1 for code
    // that reads it back.
    return {CVector(bx + nx, by + ny, 0), CVector(tx, ty, 0), CVector(bx - nx, by - ny, 0), CVector(bx + nx, by + ny, 0)};
}

void CDimArrow::Place(bool skip, CVector at, CVector direction, float ownParam, bool reversed) {
    if (skip) return;
    // A direction without length (a dimension of length 0) points along x.
    std::vector<CVector> points = ShapeAt(at, direction, ownParam, reversed);
    if (points.empty()) points = ShapeAt(at, CVector(1, 0, 0), ownParam, reversed);
    if (!points.empty()) SetMeshFromPolylines({points});
}
