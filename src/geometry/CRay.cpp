#include "geometry/CRay.h"
#include "geometry/RayMeeting.h"

#include "geometry/ViewState.h"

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

// The work plane's axes U, V and N, as WorkPlaneMap reads them.
struct PlaneAxes {
    double a[3][3];
};

// float(CVector::Length(d, false)), the map written out as WorkPlaneMap does it.
float PlaneLength(const PlaneAxes& axes, double x, double y, double z) {
    const auto& a = axes.a;
    const double mx = x * a[0][0] + y * a[1][0] + z * a[2][0];
    const double my = x * a[0][1] + y * a[1][1] + z * a[2][1];
    const double mz = x * a[0][2] + y * a[1][2] + z * a[2][2];
    return static_cast<float>(std::sqrt(mx * mx + my * my + mz * mz));
}

// BeyondSlack of the bounded ray a to b, written out.
bool SegmentBeyondSlack(const PlaneAxes& axes, const CVector& a, const CVector& b, double px, double py,
                        double pz) {
    const double mx = (b.x + a.x) / 2.0;
    const double my = (b.y + a.y) / 2.0;
    const double mz = (b.z + a.z) / 2.0;
    const float half = PlaneLength(axes, b.x - mx, b.y - my, b.z - mz);
    const float offset = PlaneLength(axes, px - mx, py - my, pz - mz);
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

namespace {

// ClosestApproach of the bounded ray a0 to a1 with the ray b0 to b1, bounded
// or not, written out on plain doubles.
bool MeetWrittenOut(const CVector& a0, const CVector& a1, const CVector& b0, const CVector& b1, CVector& point,
                    bool secondBounded) {
    // Meet: d1 = a1 - a0, d2 = b1 - b0, cross = d2 x d1.
    const double d1x = a1.x - a0.x, d1y = a1.y - a0.y, d1z = a1.z - a0.z;
    const double d2x = b1.x - b0.x, d2y = b1.y - b0.y, d2z = b1.z - b0.z;
    const double cx = d2y * d1z - d2z * d1y;
    const double cy = -(d2x * d1z - d2z * d1x);
    const double cz = d2x * d1y - d2y * d1x;
    const double length = std::sqrt(cx * cx + cy * cy + cz * cz);
    const double l2 = length * length;
    if (l2 < kParallelLimit) return false;
    const double sx = b0.x - a0.x, sy = b0.y - a0.y, sz = b0.z - a0.z;
    // (s x d2) . (d1 x d2), each product as CVector::Cross forms it (signed
    // zeros included, so d1 x d2 is not taken as the negated cross above).
    const double ex = sy * d2z - sz * d2y;
    const double ey = -(sx * d2z - sz * d2x);
    const double ez = sx * d2y - sy * d2x;
    const double fx = d1y * d2z - d1z * d2y;
    const double fy = -(d1x * d2z - d1z * d2x);
    const double fz = d1x * d2y - d1y * d2x;
    double n = ex * fx + ey * fy + ez * fz;
    if ((n > 0.0 && n < 1e-10) || (n < 0.0 && n > -1e-10)) n = 0.0;
    const double t = n / l2;
    const double px = a0.x + d1x * t;
    const double py = a0.y + d1y * t;
    const double pz = a0.z + d1z * t;
    PlaneAxes axes;
    WorkPlaneAxes(axes.a);
    if (SegmentBeyondSlack(axes, a0, a1, px, py, pz)) return false;
    if (secondBounded && SegmentBeyondSlack(axes, b0, b1, px, py, pz)) return false;
    point = CVector(px, py, pz, 1.0);
    return true;
}

} // namespace

bool CRay::MeetSegments(const CVector& a0, const CVector& a1, const CVector& b0, const CVector& b1,
                        CVector& point) {
    return MeetWrittenOut(a0, a1, b0, b1, point, true);
}

bool MeetSegmentAndLine(const CVector& a0, const CVector& a1, const CVector& b0, const CVector& b1,
                        CVector& point) {
    return MeetWrittenOut(a0, a1, b0, b1, point, false);
}
