#include "geometry/CRay.h"

#include <climits>
#include <cmath>

namespace {

// Below this squared length of the cross product two directions are parallel.
constexpr double kParallelLimit = 1e-10;

struct Meeting {
    bool found = false;
    CVector cross;
    CVector point;
};

// Steps shared by ClosestApproach and IntersectPoint: the point of the first
// line nearest to the second, or not found for parallel lines.
Meeting Meet(CRay& self, CRay& other) {
    self.Prepare();
    other.Prepare();
    const CVector& c1 = self.workStart;
    const CVector& d1 = self.workDirection;
    const CVector& c2 = other.workStart;
    const CVector& d2 = other.workDirection;
    Meeting m;
    m.cross = d2.Cross(d1);
    // The plain length, squared (not c · c): skew results depend on this rounding.
    const double length = CVector::Length3(m.cross);
    const double l2 = length * length;
    if (l2 < kParallelLimit) return m;
    const CVector s = CVector::Sub(c2, c1);
    double n = s.Cross(d2).Dot(d1.Cross(d2));
    if ((n > 0.0 && n < 1e-10) || (n < 0.0 && n > -1e-10)) n = 0.0;
    const double t = n / l2;
    m.point = CVector::Add(c1, CVector::Scale(d1, t));
    m.found = true;
    return m;
}

// Work-plane half length of the segment and distance of p from its middle,
// each rounded to single precision.
void HalfLengthAndOffset(const CRay& ray, const CVector& p, float& half, float& offset) {
    const CVector mid = CVector::Add(ray.second, ray.start).Divide(2.0);
    half = static_cast<float>(CVector::Length(CVector::Sub(ray.second, mid), false));
    offset = static_cast<float>(CVector::Length(CVector::Sub(p, mid), false));
}

bool BeyondSlack(const CRay& ray, const CVector& p) {
    float half, offset;
    HalfLengthAndOffset(ray, p, half, offset);
    const float limit = half + CRay::kSegmentSlack;
    return offset > limit;
}

// Truncates toward zero; values outside the int32 range are clamped.
int TruncateToInt(double v) {
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

CVector NoMeeting(CVector v) {
    v.x = CRay::kNoMeeting;
    v.y = CRay::kNoMeeting;
    return v;
}

} // namespace

void CRay::Init() {
    *this = CRay();
}

void CRay::Set(CVector a, CVector b) {
    start = a;
    second = b;
    bounded = true;
}

void CRay::Prepare() {
    workStart = start;
    workDirection = CVector::Sub(second, start);
}

CVector CRay::Direction() const {
    return CVector::Sub(second, start);
}

CVector CRay::ClosestPoint(CVector p) {
    Prepare();
    const double length = CVector::Length3(workDirection);
    if (!(length > 0.0) || !std::isfinite(length)) return NoMeeting(CVector(0.0, 0.0, 0.0));
    const CVector u = workDirection.Divide(length);
    const float k = static_cast<float>(u.Dot(CVector::Sub(p, workStart)));
    return CVector::Add(start, CVector::Scale(u, k));
}

float CRay::ProjectedLength(CVector p) {
    Prepare();
    const double length = CVector::Length3(workDirection);
    if (!(length > 0.0) || !std::isfinite(length)) return 0.0f;
    return static_cast<float>(workDirection.Dot(CVector::Sub(p, workStart)) / length);
}

CVector CRay::ClosestApproach(CRay other) {
    Meeting m = Meet(*this, other);
    if (!m.found) return NoMeeting(m.cross);
    if (bounded) {
        if (BeyondSlack(*this, m.point)) return NoMeeting(m.point);
        if (other.bounded && BeyondSlack(other, m.point)) return NoMeeting(m.point);
    }
    return m.point;
}

CPoint CRay::IntersectPoint(CRay other) {
    Meeting m = Meet(*this, other);
    if (!m.found) return kNoIntersectPoint;
    if (bounded) {
        float half, offset;
        HalfLengthAndOffset(*this, m.point, half, offset);
        if (offset > half) return kNoIntersectPoint;
    }
    if (std::isnan(m.point.x) || std::isnan(m.point.y)) return kNoIntersectPoint;
    return {TruncateToInt(m.point.x), TruncateToInt(m.point.y)};
}
