// The dimension kinds of constraint solving: a dimension (B) follows the
// figure it measures (A) when A moves or its nodes are dragged.

#include <cmath>

#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/text/dimensions/CDim.h"

namespace {
CDim* AsDim(CFigure* figure) {
    return dynamic_cast<CDim*>(figure);
}
} // namespace

// Parameter A rounds to a node index on the figure's first polyline. Parameter B picks the
// dimension's end: 0 gives the first, and any other rounded value gives the second.
bool CConstraint::ApplyDimensionPoint() {
    CDim* dim = AsDim(m_figureB);
    if (dim == nullptr || !dim->IsLinear()) return false;
    const std::vector<CVector> points = FirstPolyline(m_figureA);
    const int i = ParamToRoundedInt(m_paramA);
    if (i < 0 || static_cast<std::size_t>(i) >= points.size()) return false;
    const CVector& p = points[static_cast<std::size_t>(i)];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    dim->SetEndPoint(ParamToRoundedInt(m_paramB) == 0 ? 0 : 1, p);
    m_busy = false;
    return true;
}

// The dimension's point is kept relative to the centre, so it travels with the circle: centre (10,
// 5) with offset (3, 4) puts it at (13, 9).
bool CConstraint::ApplyDimensionCircle() {
    CDim* dim = AsDim(m_figureB);
    CVector centre;
    double radius = 0;
    if (dim == nullptr || !dim->IsRadial() || !EstimateCircle(m_figureA, centre, radius)) return false;
    if (!std::isfinite(m_offset.x) || !std::isfinite(m_offset.y)) return false;
    dim->FollowCircle(centre, radius, CVector(centre.x + m_offset.x, centre.y + m_offset.y, 0, 1));
    m_busy = false;
    return true;
}

// Turns one leg to follow the measured edge and keeps the direction of the other. The new centre
// is where the edge's line meets the line of the kept leg.
bool CConstraint::ApplyDimensionAngle() {
    CDim* dim = AsDim(m_figureB);
    if (dim == nullptr || !dim->IsAngular()) return false;
    const std::vector<CVector> points = FirstPolyline(m_figureA);
    const int i0 = NodeIndex(0), i1 = NodeIndex(1);
    if (i0 < 0 || i1 < 0 || static_cast<std::size_t>(i0) >= points.size() ||
        static_cast<std::size_t>(i1) >= points.size())
        return false;
    const CVector p0 = points[static_cast<std::size_t>(i0)];
    const CVector p1 = points[static_cast<std::size_t>(i1)];
    int sign = 1;
    // The leg is found from the edge direction cached in m_lastA, so this must run before m_lastA
    // takes the new direction below.
    const int leg = DimensionLeg(&sign);
    if (leg < 0) return false;
    double ux = (p1.x - p0.x) * sign, uy = (p1.y - p0.y) * sign;
    const double length = std::hypot(ux, uy);
    // Written as a negated comparison so that NaN is refused too.
    if (!(length >= 1e-9) || !std::isfinite(length)) return false;
    ux /= length;
    uy /= length;
    CVector c, s, e;
    double r = 0;
    if (!dim->ArcGeometry(c, s, e, r)) return false;
    const CVector& o = leg == 0 ? e : s;
    // Cross product of the two directions. Near 0 the lines are parallel and have no single
    // meeting point.
    const double det = ux * o.y - uy * o.x;
    if (!(std::fabs(det) >= 1e-9)) return false;
    // With p0 (0, 0), u (1, 0), old centre (4, 3) and o (0, 1), det is 1 and t is 4, so the new
    // centre is (4, 0).
    const double t = ((c.x - p0.x) * o.y - (c.y - p0.y) * o.x) / det;
    const CVector centre(p0.x + ux * t, p0.y + uy * t, 0, 1);
    m_lastA = CVector(p1.x - p0.x, p1.y - p0.y, 0, 1);
    const CVector u(ux, uy, 0, 1);
    if (leg == 0)
        dim->SetArc(centre, u, e, r);
    else
        dim->SetArc(centre, s, u, r);
    m_busy = false;
    return true;
}

// The leg with the smaller cross product against the cached edge is the more parallel one; a tie
// gives leg 0, the start. The sign is -1 when the edge ran against that leg, so the caller can
// flip the new direction to match.
int CConstraint::DimensionLeg(int* sign) const {
    const CDim* dim = dynamic_cast<const CDim*>(m_figureB);
    CVector c, s, e;
    double r = 0;
    if (dim == nullptr || !dim->ArcGeometry(c, s, e, r)) return -1;
    if (!(std::hypot(m_lastA.x, m_lastA.y) >= 1e-9)) return -1;
    const double cs = std::fabs(m_lastA.x * s.y - m_lastA.y * s.x);
    const double ce = std::fabs(m_lastA.x * e.y - m_lastA.y * e.x);
    const int leg = ce < cs ? 1 : 0;
    if (sign != nullptr) {
        const CVector& along = leg == 1 ? e : s;
        *sign = m_lastA.x * along.x + m_lastA.y * along.y < 0 ? -1 : 1;
    }
    return leg;
}
