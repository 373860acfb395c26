// The live previews of the circle, ellipse and arc tools: the nine-point
// circle laid out for the mouse point, raised to the cubic chain, shown as
// the curve's rubber band.

#include "figures/circles/CircleTracks.h"
#include "geometry/finite.h"
#include "platform/format.h"

#include <cmath>
#include <utility>

#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "geometry/ViewState.h"

namespace {

constexpr double kPi = 3.14159265358979;

// The band of the preview's working points; the result of the preview.
bool ShowBand(CCercle& k, bool band, CDC* dc, const CVector& point, bool valid) {
    // Without a device context the curve is still laid out and the result still returned; just the
    // drawing is skipped. A degenerate preview that gets this far is drawn too, and reported as
    // false.
    if (dc != nullptr) k.DrawRubberBand(band ? 1u : 0u, dc, point);
    return valid;
}

// The cubic circle from the nine points laid out around the centre: every
// handle kappa * r along its tangent; the working points follow.
void FinishCircle(CCercle& k, double r) {
    // The rebuild starts from the nine points (last index 8) and leaves the count of the raised
    // chain, so last has to be read after it.
    k.uControlCount = 8;
    k.RebuildCurve();
    std::vector<CVector>& Q = k.controlPolygon;
    const int last = k.uControlCount - 1;
    const double h = kCircleKappa * r;
    // Every third point lies on the circle and stays put. Its neighbours keep their direction but
    // get length h, one on each side; the two ends of the chain have one handle each.
    for (int j = 0; j <= last; j += 3) {
        if (j + 1 <= last)
            Q[j + 1] = CVector::Add(Q[j], CVector::FromPolar(h, CVector::Sub(Q[j + 1], Q[j]).Angle(false), false));
        if (j >= 3)
            Q[j - 1] = CVector::Add(Q[j], CVector::FromPolar(h, CVector::Sub(Q[j - 1], Q[j]).Angle(false), false));
    }
    // Copies just the counted points, since the polygon may hold more than uControlCount.
    k.controlPoints.assign(Q.begin(), Q.begin() + k.uControlCount);
}

// The circle of the centre through the current point, P0 at c - rU.
bool CircleAround(CCercle& k, bool band, CDC* dc, const CVector& point) {
    // Taken from the current point to the centre, so that the start at c - rU falls on the current
    // point. Callers must set both centre and currentPoint first.
    k.radiusVector = CVector::Sub(k.centre, k.currentPoint);
    const double r = CVector::Length(k.radiusVector, false);
    // Rejected before the layout, so a non-finite point leaves the control points as they were. A
    // zero radius passes here, is drawn and then returns false.
    if (!IsFinitePoint(k.centre) || !std::isfinite(r)) return false;
    StartNinePoints(k);
    k.LayOutNinePoints(kPi, r);
    FinishCircle(k, r);
    return ShowBand(k, band, dc, point, r > 0.0);
}

// The centre of a three-click preview through the mouse point; false (the
// preview as it was) before the second click or without a centre.
bool ThreePointCentre(CCercle& k, const CVector& point, CVector& centre) {
    if (k.clickCount < 2) {
        k.currentPoint = point;
        return false;
    }
    // When no centre is found, the current point also keeps its old value, unlike in the branch
    // above.
    if (!CircleCentreOf(k.firstClick, k.secondClick, point, centre)) return false;
    k.currentPoint = point;
    return true;
}

} // namespace

// Solves for the point equally far from all three, with a as the origin of the work plane. If the
// map leaves x and y as they are, a = (0,0), b = (2,0), c = (0,2) give D = 8, b2 = c2 = 4 and the
// offset (1,1). On false, centre is not written.
bool CircleCentreOf(CVector a, CVector b, CVector c, CVector& centre) {
    if (!IsFinitePoint(a) || !IsFinitePoint(b) || !IsFinitePoint(c)) return false;
    const CVector mb = WorkPlaneMap(b.x - a.x, b.y - a.y, b.z - a.z);
    const CVector mc = WorkPlaneMap(c.x - a.x, c.y - a.y, c.z - a.z);
    const double D = 2.0 * (mb.x * mc.y - mb.y * mc.x);
    // D is four times the triangle's signed area, so it nears zero for collinear or coinciding
    // points. The negated comparison also turns away NaN.
    if (!(std::fabs(D) >= 1e-9)) return false;
    const double b2 = mb.x * mb.x + mb.y * mb.y, c2 = mc.x * mc.x + mc.y * mc.y;
    const double ux = (mc.y * b2 - mb.y * c2) / D, uy = (mb.x * c2 - mc.x * b2) / D;
    // The solution is in work plane coordinates; FromPolar brings it back to model space before it
    // is added to a.
    const CVector offset = CVector::FromPolar(std::hypot(ux, uy), std::atan2(uy, ux), false);
    if (!IsFinitePoint(offset)) return false;
    centre = CVector::Add(a, offset);
    centre.z = a.z;
    centre.w = 1.0;
    return true;
}

bool TrackCircle(CCercle& k, bool band, CDC* dc, CVector point) {
    k.currentPoint = point;
    k.centre = k.firstClick;
    return CircleAround(k, band, dc, point);
}

bool TrackCircle2Points(CCercle& k, bool band, CDC* dc, CVector point) {
    k.currentPoint = point;
    k.secondClick = k.firstClick;
    // The midpoint of the click and the mouse: (0,0) and (4,0) give centre (2,0) and radius 2.
    k.centre = CVector::Add(k.firstClick, point).Divide(2.0);
    return CircleAround(k, band, dc, point);
}

bool TrackCircle3Points(CCercle& k, bool band, CDC* dc, CVector point) {
    CVector centre;
    if (!ThreePointCentre(k, point, centre)) return false;
    k.centre = centre;
    return CircleAround(k, band, dc, point);
}

// The ellipse has a and b as conjugate half-diameters, which need not be perpendicular: the second
// click and the mouse both lie on the curve.
bool TrackEllipse(CCercle& k, bool band, CDC* dc, CVector point) {
    k.currentPoint = point;
    if (k.clickCount < 2) return false;
    const CVector c = k.firstClick;
    if (!IsFinitePoint(c) || !IsFinitePoint(k.secondClick) || !IsFinitePoint(point)) return false;
    // Offsets carried into the work plane.
    auto inPlane = [](const CVector& v) { return CVector::FromPolar(CVector::Length(v, false), v.Angle(false), false); };
    const CVector a = inPlane(CVector::Sub(k.secondClick, c));
    const CVector b = inPlane(CVector::Sub(point, c));
    k.centre = c;
    k.radiusVector = CVector::Sub(c, k.secondClick);
    // The circle through the second click is built first to set up the curve as a cubic chain; its
    // points are then overwritten by those of the ellipse.
    StartNinePoints(k);
    const double ra = CVector::Length(a, false);
    k.LayOutNinePoints(kPi, ra);
    FinishCircle(k, ra);
    // The affine image of the circle: on-curve points c + a, c - b, c - a,
    // c + b, the handles kappa of the way to the corners between them.
    const CVector Q[5] = {CVector::Add(c, a), CVector::Sub(c, b), CVector::Sub(c, a), CVector::Add(c, b),
                          CVector::Add(c, a)};
    // Each corner completes the parallelogram between two neighbouring curve points. With c at the
    // origin, a = (2,0) and b = (0,1), K[0] is (2,-1), between (2,0) and (0,-1), so the handles
    // are (2,-kappa) and (2 kappa,-1).
    const CVector K[4] = {CVector::Sub(Q[0], b), CVector::Sub(Q[2], b), CVector::Add(Q[2], b), CVector::Add(Q[0], b)};
    std::vector<CVector>& P = k.controlPolygon;
    P.resize(13);
    for (int i = 0; i < 4; ++i) {
        P[3 * i] = Q[i];
        P[3 * i + 1] = CVector::Add(Q[i], CVector::Scale(CVector::Sub(K[i], Q[i]), kCircleKappa));
        P[3 * i + 2] = CVector::Add(Q[i + 1], CVector::Scale(CVector::Sub(K[i], Q[i + 1]), kCircleKappa));
    }
    P[12] = Q[4];
    for (CVector& q : P)
        q.w = 1.0;
    k.uControlCount = 13;
    k.controlPoints.assign(P.begin(), P.end());
    const CVector ma = WorkPlaneMap(a.x, a.y, a.z), mb = WorkPlaneMap(b.x, b.y, b.z);
    // The parallelogram spanned by a and b: when they are parallel the ellipse collapses to a
    // line, which is drawn but returned as false.
    const double area = std::fabs(ma.x * mb.y - ma.y * mb.x);
    return ShowBand(k, band, dc, point, area > 1e-9);
}

bool TrackArc(CCercle& k, bool band, CDC* dc, CVector point) {
    k.SetTag("Arc");
    k.currentPoint = point;
    k.centre = k.firstClick;
    if (k.clickCount < 2) return false;
    const CVector c = k.centre;
    if (!IsFinitePoint(c) || !IsFinitePoint(k.secondClick) || !IsFinitePoint(point)) return false;
    StartNinePoints(k);
    const double radius = CVector::Length(CVector::Sub(k.secondClick, c), false);
    CVector u = CVector::Sub(point, c);
    u.Normalize();
    // The mouse gives just the direction of the end; the end itself is moved onto the circle
    // through the second click. The band still gets the raw mouse point.
    k.currentPoint = CVector::Add(c, CVector::Scale(u, radius));
    const double r = LayOutArcFrame(k, c, k.secondClick);
    // The handles are placed after the cut because it changes the chain they belong to. A failed
    // cut returns without drawing.
    if (!CutCircleToArc(&k, k.secondClick, k.currentPoint, ArcCutMode::Preview) || k.uControlCount <= 1) return false;
    PlaceArcHandles(k, r);
    k.controlPoints.assign(k.controlPolygon.begin(), k.controlPolygon.begin() + k.uControlCount);
    return ShowBand(k, band, dc, point, r > 0.0);
}

bool TrackArcStartCentreEnd(CCercle& k, bool band, CDC* dc, CVector point) {
    if (k.clickCount <= 1) {
        k.SetTag("Arc");
        k.currentPoint = point;
        return false;
    }
    // Here the start is clicked before the centre, while TrackArc expects the centre in
    // firstClick. The clicks are swapped for the call and swapped back whatever it returns, so the
    // next mouse move finds them in click order.
    std::swap(k.firstClick, k.secondClick);
    const bool made = TrackArc(k, band, dc, point);
    std::swap(k.firstClick, k.secondClick);
    return made;
}

bool TrackArc2Points(CCercle& k, bool band, CDC* dc, CVector point) {
    k.SetTag("Arc");
    k.currentPoint = point;
    k.secondClick = k.firstClick;
    if (!IsFinitePoint(k.firstClick) || !IsFinitePoint(point)) return false;
    const CVector p = k.firstClick, q = point;
    // Coinciding points have no diameter and so no direction to start from.
    if (!(CVector::Length(CVector::Sub(q, p), false) > 0.0)) return false;
    const double r = LayOutDiameterCircle(k, p, q);
    std::vector<CVector>& P = k.controlPolygon;
    // Start and end are opposite ends of the diameter, so the cut keeps the half running
    // counter-clockwise from p to q.
    if (!CutCircleToArc(&k, p, q, ArcCutMode::Preview) || k.uControlCount <= 1) return false;
    const int N = k.uControlCount;
    const double h = kCircleKappa * r;
    for (int j = 0; j < N; j += 3) {
        if (j + 1 < N)
            P[j + 1] = CVector::Add(P[j], CVector::FromPolar(h, CVector::Sub(P[j + 1], P[j]).Angle(false), false));
        if (j >= 2)
            P[j - 1] = CVector::Add(P[j], CVector::FromPolar(h, CVector::Sub(P[j - 1], P[j]).Angle(false), false));
    }
    // The handles get weight 1; the points on the curve keep the weights they have.
    for (int j = 0; j < N; ++j)
        if (j % 3 != 0) P[j].w = 1.0;
    k.controlPoints.assign(P.begin(), P.begin() + N);
    return ShowBand(k, band, dc, point, true);
}

bool TrackArc3Points(CCercle& k, bool band, CDC* dc, CVector point) {
    k.SetTag("Arc");
    CVector centre;
    if (!ThreePointCentre(k, point, centre)) return false;
    // The counter-clockwise way from the first click to the second passes the mouse.
    const CVector d1 = CVector::Sub(k.firstClick, k.secondClick), d2 = CVector::Sub(point, k.secondClick);
    // The sign tells on which side of the chord the mouse lies. For clicks (1,0) and (-1,0) with
    // the mouse at (0,1) it is 2, so they stay; at (0,-1) it is -2 and they swap. The swap
    // persists in the curve, and later calls test the new order.
    if (d1.x * d2.y - d1.y * d2.x < 0.0) std::swap(k.firstClick, k.secondClick);
    k.centre = centre;
    StartNinePoints(k);
    const double r = LayOutArcFrame(k, centre, k.firstClick);
    // The frame starts at firstClick, so the arc runs from there although it is passed second.
    if (!CutCircleToArc(&k, k.secondClick, k.firstClick, ArcCutMode::Preview) || k.uControlCount <= 1) return false;
    PlaceArcHandles(k, r);
    k.controlPoints.assign(k.controlPolygon.begin(), k.controlPolygon.begin() + k.uControlCount);
    return ShowBand(k, band, dc, point, r > 0.0);
}

std::string ArcAngleReadout(const CCercle& preview) {
    // Turns the sweep from radians into degrees: a quarter turn reads "Angle:90.00".
    const float degrees = static_cast<float>(360.0 * preview.GetSweep() / 6.28318530717958);
    return Format("Angle:%.2f", static_cast<double>(degrees));
}
