// A placed dimension following the figures it measures (the constraints of
// the kinds 10 to 12 call these), and what it reads back of itself: its
// measured points and value and the geometry of its angle arc.

#include <cmath>

#include "figures/text/dimensions/CDim.h"
#include "figures/text/dimensions/DimValues.h"
#include "platform/gdi/CDC.h"

namespace {
constexpr double kPi = 3.14159265358979;

CVector Flat(CVector p) {
    return CVector(p.x, p.y, 0, 1);
}
CVector Plus(CVector p, double dx, double dy) {
    return CVector(p.x + dx, p.y + dy, 0, 1);
}
// An open arrowhead of two strokes meeting at the tip, 30 long and 10 wide,
// its body along u from the tip.
std::vector<CVector> OpenHead(CVector tip, double ux, double uy) {
    // Here u runs from the tip into the body, opposite to the direction ShapeAt takes. The tip is
    // vertex 1 in both, which PlaceLinear counts on. For a tip at (0, 0) and u = (1, 0) the points
    // are (30, 5), (0, 0) and (30, -5).
    const double nx = -uy, ny = ux;
    return {Plus(tip, 30 * ux + 5 * nx, 30 * uy + 5 * ny), Flat(tip), Plus(tip, 30 * ux - 5 * nx, 30 * uy - 5 * ny)};
}
} // namespace

// The stored points are only the fallback: where the extension lines exist, their first vertices
// win, so the answer agrees with what is drawn.
void CDim::MeasuredPoints(CVector& first, CVector& second) const {
    first = m_measured1;
    second = m_measured2;
    if (PartCount() < 6) return;
    const std::vector<CVector> a = FirstPolyline(Child(3));
    const std::vector<CVector> b = FirstPolyline(Child(4));
    if (!a.empty()) first = a.front();
    if (!b.empty()) second = b.front();
}

double CDim::MeasuredValue() const {
    if (IsAngular()) return ArcAngleDegrees();
    if (IsRadial()) {
        // A radius that is zero, negative or not a number reads as 0.
        const float r = m_radius > 0 ? m_radius : 0.0f;
        return m_kind == kDimD ? static_cast<double>(r * 2.0f) : static_cast<double>(r);
    }
    CVector p, q;
    MeasuredPoints(p, q);
    if (m_kind == kDimH) return std::fabs(q.x - p.x);
    if (m_kind == kDimV) return std::fabs(q.y - p.y);
    return std::hypot(q.x - p.x, q.y - p.y);
}

// Gives unit directions from the centre rather than points. The cached arc is preferred; otherwise
// the circle is recovered from the first, middle and last vertices of the arc polyline. On false
// the outputs must not be used, as some may already be written.
bool CDim::ArcGeometry(CVector& centre, CVector& startDir, CVector& endDir, double& radius) const {
    if (!IsAngular() || PartCount() <= 5) return false;
    if (m_arcCached) {
        centre = m_arcCenter;
        startDir = m_arcStart;
        endDir = m_arcEnd;
        radius = m_arcRadius;
        return true;
    }
    const std::vector<CVector> arc = FirstPolyline(Child(2));
    const std::size_t n = arc.size();
    if (n < 3) return false;
    const CVector p1 = arc.front(), p3 = arc.back(), p2 = arc[n / 2];
    const double ax = p3.x - p1.x, ay = p3.y - p1.y, bx = p2.x - p1.x, by = p2.y - p1.y;
    const double d = 2 * (ax * by - ay * bx);
    // The determinant is zero when the three points lie on one line. The negated comparison also
    // turns away a value that is not a number, as do the similar tests below.
    if (!(std::fabs(d) >= 1e-9)) return false;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    // The centre relative to p1. For p1 (1, 0), p2 (0, 1) and p3 (-1, 0), d is -4 and the offset
    // (-1, 0), giving centre (0, 0) and radius 1.
    const double ux = (by * a2 - ay * b2) / d, uy = (ax * b2 - bx * a2) / d;
    centre = CVector(p1.x + ux, p1.y + uy, 0, 1);
    radius = std::hypot(ux, uy);
    if (!(radius >= 1e-6)) return false;
    startDir = CVector((p1.x - centre.x) / radius, (p1.y - centre.y) / radius, 0, 1);
    const double endLength = std::hypot(p3.x - centre.x, p3.y - centre.y);
    if (endLength < 1e-9) return false;
    endDir = CVector((p3.x - centre.x) / endLength, (p3.y - centre.y) / endLength, 0, 1);
    const CVector middle((p2.x - centre.x) / radius, (p2.y - centre.y) / radius, 0, 1);
    const CVector origin(0, 0, 0, 1);
    // The middle vertex must lie between start and end. If the sweep reaches the end first, the
    // polyline runs the other way round and the directions are swapped.
    if (ArcSweep(origin, startDir, middle) > ArcSweep(origin, startDir, endDir)) std::swap(startDir, endDir);
    return true;
}

double CDim::ArcAngleDegrees() const {
    CVector c, s, e;
    double r = 0;
    // An angle of 0 also stands for an arc that cannot be determined.
    if (!ArcGeometry(c, s, e, r)) return 0;
    return ArcSweep(CVector(0, 0, 0, 1), s, e) * 180 / kPi;
}

void CDim::CacheArc(CVector centre, CVector startPoint, CVector endPoint) {
    const double r1 = std::hypot(startPoint.x - centre.x, startPoint.y - centre.y);
    const double r2 = std::hypot(endPoint.x - centre.x, endPoint.y - centre.y);
    // An end on the centre has no direction; the earlier cache, if there is one, stays untouched.
    if (!(r1 >= 1e-9) || !(r2 >= 1e-9)) return;
    m_arcCenter = centre;
    m_arcStart = CVector((startPoint.x - centre.x) / r1, (startPoint.y - centre.y) / r1, 0, 1);
    m_arcEnd = CVector((endPoint.x - centre.x) / r2, (endPoint.y - centre.y) / r2, 0, 1);
    // The radius comes from the start point alone; the end contributes just its direction.
    m_arcRadius = r1;
    m_arcCached = true;
}

void CDim::SetEndPoint(int which, CVector point) {
    point.z = 0;
    // Both points are first refreshed from the drawn extension lines, so the one that is not being
    // set is current. The new point has to be written after this, or it would be overwritten.
    if (PartCount() > 5) {
        const std::vector<CVector> a = FirstPolyline(Child(3));
        const std::vector<CVector> b = FirstPolyline(Child(4));
        if (!a.empty()) m_measured1 = a.front();
        if (!b.empty()) m_measured2 = b.front();
    }
    (which == 0 ? m_measured1 : m_measured2) = point;
    RelayoutLinear();
}

// Rebuilds the parts around the measured points while the dimension line keeps its place: its
// height for kDimH, its x for kDimV, its distance from the measured points otherwise.
void CDim::RelayoutLinear() {
    if (!IsLinear() || PartCount() <= 5) return;
    const std::vector<CVector> line = FirstPolyline(Child(1));
    if (line.size() < 2) return;
    const CVector p = line.front(), q = line.back();
    const CVector e1 = m_measured1, e2 = m_measured2;
    CVector a, b;
    if (m_kind == kDimH) {
        a = CVector(e1.x, p.y, 0, 1);
        b = CVector(e2.x, p.y, 0, 1);
    } else if (m_kind == kDimV) {
        a = CVector(p.x, e1.y, 0, 1);
        b = CVector(p.x, e2.y, 0, 1);
    } else {
        const double dx = e2.x - e1.x, dy = e2.y - e1.y, t = std::hypot(dx, dy);
        if (t < 1e-9) return;
        const double nx = -dy / t, ny = dx / t;
        // The signed distance of the old line's middle from the first measured point, across the
        // new direction. For points (0, 0) and (10, 0) and a middle at (5, 20), w is 20 and the
        // new line runs from (0, 20) to (10, 20).
        const double w = ((p.x + q.x) / 2 - e1.x) * nx + ((p.y + q.y) / 2 - e1.y) * ny;
        a = Plus(e1, w * nx, w * ny);
        b = Plus(e2, w * nx, w * ny);
    }
    const double vx = b.x - a.x, vy = b.y - a.y, length = std::hypot(vx, vy);
    // Measured points that share an x under kDimH, or a y under kDimV, leave no line to draw; the
    // children are not touched in that case.
    if (length < 1e-9) return;
    const double ux = vx / length, uy = vy / length;
    // Each head's body lies towards the other end, so the tips point outwards at the extension
    // lines.
    SetPolyline(Child(0), OpenHead(a, ux, uy));
    SetPolyline(Child(1), {a, b});
    SetPolyline(Child(2), OpenHead(b, -ux, -uy));
    SetExtensionLine(Child(3), e1, a);
    SetExtensionLine(Child(4), e2, b);
    // Kept at full length, not as a unit vector; PlaceLinear divides by its square.
    m_dimDirection = CVector(vx, vy, 0, 0);
    const double value =
        m_kind == kDimH ? std::fabs(e2.x - e1.x) : m_kind == kDimV ? std::fabs(e2.y - e1.y) : std::hypot(e2.x - e1.x, e2.y - e1.y);
    if (auto* text = dynamic_cast<CTextCad*>(Child(5))) {
        if (std::unique_ptr<CDC> dc = LabelHostDC())
            text->DrawLabel(dc.get(), CVector((a.x + b.x) / 2, (a.y + b.y) / 2, 0, 1), FormatLinearValue(value));
    }
    Refresh();
}

void CDim::FollowCircle(CVector c, double r, CVector l) {
    if (!IsRadial() || PartCount() < 4 || !(r > 0)) return;
    // Must be read before the leader is replaced below, because the label is moved by the
    // difference between the old and new ends.
    const CVector old = LeaderEnd();
    const double gx = l.x - c.x, gy = l.y - c.y, g = std::hypot(gx, gy);
    if (g < 1e-9) return;
    // The point of the circle on the ray from c through l. With c (0, 0), r 50 and l (80, 0) it is
    // (50, 0) and the leader runs outwards; with l (20, 0) it is the same point and the leader
    // runs inwards.
    const CVector t = Plus(c, gx / g * r, gy / g * r);
    double ux = l.x - t.x, uy = l.y - t.y;
    const double lt = std::hypot(ux, uy);
    if (lt < 1e-9) {
        // With the leader's end on the circle itself the leader has no length, so the head takes
        // the direction of the radius.
        ux = gx / g;
        uy = gy / g;
    } else {
        ux /= lt;
        uy /= lt;
    }
    SetPolyline(Child(0), OpenHead(t, ux, uy));
    SetPolyline(Child(1), {t, Flat(l)});
    // The shelf and the label go to the side of the centre on which the leader ends; straight
    // above or below counts as right.
    const double side = l.x - c.x >= 0 ? 1 : -1;
    const CVector h(l.x + 60 * side, l.y, 0, 1);
    SetPolyline(Child(2), {Flat(l), h});
    m_radius = static_cast<float>(r);
    const std::string label = m_kind == kDimD ? std::string(1, char(216)) + FormatLinearValue(2 * r)
                                              : "R" + FormatLinearValue(r);
    // Moved before the redraw, so the label follows the leader even when no device context can be
    // had.
    Child(3)->Move(CVector(l.x - old.x, l.y - old.y, 0, 0));
    if (auto* text = dynamic_cast<CTextCad*>(Child(3))) {
        if (std::unique_ptr<CDC> dc = LabelHostDC())
            text->DrawLabel(dc.get(), CVector(h.x + 10 * side, h.y + 30, 0, 1), label);
    }
    Refresh();
}

CVector CDim::LeaderEnd() const {
    if (PartCount() <= 1) return CVector(0, 0, 0, 1);
    const std::vector<CVector> leader = FirstPolyline(Child(1));
    return leader.empty() ? CVector(0, 0, 0, 1) : leader.back();
}

void CDim::SetArc(CVector c, CVector s, CVector e, double r) {
    if (!IsAngular() || PartCount() <= 5 || !(r > 0)) return;
    std::unique_ptr<CDC> dc = LabelHostDC();
    // Without a device context nothing changes at all, unlike RelayoutLinear, which still updates
    // the lines.
    if (!dc) return;
    c.z = 0;
    // s and e are directions such as ArcGeometry returns, scaled here by the radius into points on
    // the arc.
    LayOutArc(dc.get(), c, Plus(c, r * s.x, r * s.y), Plus(c, r * e.x, r * e.y));
    m_lastCursor = ArcLabelPoint(c, Plus(c, r * s.x, r * s.y), Plus(c, r * e.x, r * e.y));
}

bool CDim::IsDegenerate() const {
    if (PartCount() == 0) return true;
    if (m_kind != kDimLeader && m_kind != kDimMultiline) return false;
    // A leader's first segment, a multiline's first line.
    const int part = m_kind == kDimLeader ? 1 : 0;
    if (PartCount() <= part) return false;
    const std::vector<CVector> first = FirstPolyline(Child(part));
    if (first.size() <= 1) return false;
    // Both extents must be under 1: a segment of (0.5, 0.9) is degenerate, one of (0, 5) is not.
    return std::fabs(first.back().x - first.front().x) < 1 && std::fabs(first.back().y - first.front().y) < 1;
}
