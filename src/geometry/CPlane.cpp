/*
 * Builds planes in the form normal · p = offset and answers distance, projection, barycentric and
 * ray queries on them. The queries rely on the normal being of unit length or zero, which the
 * builders ensure through UnitOrZero or by dividing by the cross product's length. Planes through
 * three points store the points first, because the normal, the centre and the barycentric
 * coordinates are all worked out from them.
 */
#include "geometry/CPlane.h"

#include "geometry/CRay.h"
#include "geometry/ViewState.h"

#include <cmath>

namespace {

constexpr double kQuarterTurn = 1.570796326794895;

// The vector scaled to unit length; a zero (or not finite) length gives (0, 0, 0).
CVector UnitOrZero(const CVector& v) {
    const double length = CVector::Length3(v);
    // The negated test sends a NaN length this way too.
    if (!(length > 0.0) || !std::isfinite(length)) return CVector(0.0, 0.0, 0.0);
    return v.Divide(length);
}

CVector ScreenVector(CPoint p) {
    return CVector(p.x, p.y, 0.0);
}

// The perpendicular bisector of the chord from s0 to the chord's middle point m,
// as a homogeneous line of the work plane.
CVector Bisector(const CVector& s0, CVector m) {
    const CVector h = CVector::Sub(m, s0);
    // The line's second point is m plus h turned by a quarter: s0 = (0, 0) and m = (4, 0) give (4,
    // 4), hence the line x = 4.
    const CVector turned = PolarVector(CVector::Length3(h), std::atan2(h.y, h.x) + kQuarterTurn);
    CVector line;
    m.HomogeneousCross(line, CVector::Add(m, turned), false);
    return line;
}

} // namespace

CVector PolarVector(double length, double angle) {
    return CVector(length * std::cos(angle), length * std::sin(angle), 0.0, 1.0);
}

CPlane::CPlane(float planeOffset, CVector planeNormal)
    : normal(UnitOrZero(planeNormal)), offset(static_cast<double>(planeOffset)) {}

CPlane CPlane::FromPointNormal(CVector point, CVector planeNormal) {
    CPlane plane;
    plane.normal = UnitOrZero(planeNormal);
    plane.offset = plane.normal.Dot(point);
    return plane;
}

CPlane CPlane::FromThreePoints(CPoint a, CPoint b, CPoint c) {
    CPlane plane;
    plane.SetThroughPoints(ScreenVector(a), ScreenVector(b), ScreenVector(c), false);
    return plane;
}

CPlane CPlane::FromThreeVectors(CVector a, CVector b, CVector c) {
    CPlane plane;
    plane.SetThroughPoints(a, b, c, true);
    return plane;
}

void CPlane::SetThroughPoints(CVector a, CVector b, CVector c, bool exactZeroOnly) {
    p0 = a;
    p1 = b;
    p2 = c;
    const CVector cross = CVector::Sub(p1, p0).Cross(CVector::Sub(p2, p1));
    const double length = CVector::Length3(cross);
    const bool hasNormal = exactZeroOnly ? length != 0.0 : length > 1e-10;
    if (hasNormal && std::isfinite(length)) {
        normal = cross.Divide(length);
        offset = normal.Dot(p0);
    } else {
        normal = CVector(0.0, 0.0, 0.0);
        offset = 0.0;
    }
    ComputeCentre();
}

// The centre of the circle through the three points, as the meeting point of
// two chords' perpendicular bisectors in integer screen coordinates.
void CPlane::ComputeCentre() {
    const CVector s0 = ScreenVector(p0.ToScreenPoint());
    const CVector s01 = ScreenVector(CVector::MidpointToScreenPoint(p0, p1));
    const CVector s02 = ScreenVector(CVector::MidpointToScreenPoint(p2, p0));
    // Screen points (0, 0), (4, 0) and (0, 6) have the bisectors x = 2 and y = 3, which meet at
    // (2, 3).
    CVector first = Bisector(s0, s01);
    CVector meet;
    first.HomogeneousCross(meet, Bisector(s0, s02), false);
    centre = CVector::FromScreenPoint({ToPixel(meet.x), ToPixel(meet.y)});
}

double CPlane::SignedDistance(CVector point) const {
    return normal.Dot(point) - offset;
}

// Moves the point back by its signed distance: normal (0, 0, 1), offset 2 and z = 5 give 5 + (2 -
// 5) = 2.
CVector CPlane::ProjectPoint(CVector point) const {
    return CVector::Add(point, CVector::Scale(normal, offset - normal.Dot(point)));
}

CVector CPlane::Barycentric(CVector x) const {
    // Each edge lies opposite the corner whose coordinate it yields, and dividing by the signed
    // area cancels the turning direction. In the triangle (0, 0), (4, 0), (0, 4) the point (1, 1)
    // gives (0.5, 0.25, 0.25).
    const CVector e0 = CVector::Sub(p2, p1);
    const CVector e1 = CVector::Sub(p0, p2);
    const CVector e2 = CVector::Sub(p1, p0);
    const double area = e0.Cross(e1).Dot(normal);
    if (area == 0.0 || !std::isfinite(area)) return CVector(-1.0, -1.0, -1.0, 1.0);
    return CVector(e0.Cross(CVector::Sub(x, p2)).Dot(normal) / area,
                   e1.Cross(CVector::Sub(x, p0)).Dot(normal) / area,
                   e2.Cross(CVector::Sub(x, p1)).Dot(normal) / area, 1.0);
}

CVector CPlane::IntersectRay(CRay ray) const {
    // Prepare has to run before the work fields are read; it acts on this function's own copy of
    // the ray.
    ray.Prepare();
    const CVector& s = ray.workStart;
    const CVector& d = ray.workDirection;
    const double along = normal.Dot(d);
    if (along == 0.0 || !std::isfinite(along)) return CVector(CRay::kNoMeeting, CRay::kNoMeeting, 0.0, 1.0);
    // t may be negative, as the whole line counts. With normal (0, 0, 1), offset 2, start z 10 and
    // direction z -4, t = (2 - 10) / -4 = 2.
    const double t = (offset - normal.Dot(s)) / along;
    return CVector::Add(s, CVector::Scale(d, t));
}
