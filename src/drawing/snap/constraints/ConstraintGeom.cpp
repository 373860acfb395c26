/*
 * Works out in x and y how one edge must turn, slide or stretch to suit another. The direction
 * helpers only return a vector and leave applying it to the caller, while the sliding routine
 * finds its vertices by edge id and writes their positions itself. Nothing is cached between
 * calls, so each result depends only on the arguments and the current meshes and work plane.
 */
#include "drawing/snap/constraints/ConstraintGeom.h"

#include <algorithm>
#include <cmath>

#include "figures/base/CFigure.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"

namespace ConstraintGeom {

CVector ChooseAngledDirection(const CVector& base, const CVector& reference, double angle, double length) {
    constexpr double kPi = 3.14159265358979;
    const double t = base.Angle(false);
    // For angle 0 the last two entries repeat the first two, which leaves just the base direction
    // and its opposite to compare.
    const double angles[4] = {t + angle, t + angle + kPi, t - angle, t - angle + kPi};
    // CVector::FromPolar on the work plane, with the plane's axes read once.
    CVector u, v;
    u.SetToPlaneU();
    v.SetToPlaneV();
    auto polar = [&](double a) {
        const double c = length * std::cos(a);
        const double s = length * std::sin(a);
        CVector p;
        p.x = c * u.x + s * v.x;
        p.y = c * u.y + s * v.y;
        p.z = c * u.z + s * v.z;
        return p;
    };
    CVector best = polar(angles[0]);
    double bestDistance = 1e30;
    for (int i = 0; i < 4; ++i) {
        // An angle met before gives the same distance, and only a nearer
        // candidate replaces the best: it cannot win.
        if (std::find(angles, angles + i, angles[i]) != angles + i) continue;
        const CVector candidate = i == 0 ? best : polar(angles[i]);
        // Nearness is measured in x and y only, and left squared because only the order of the
        // distances matters.
        const double dx = candidate.x - reference.x;
        const double dy = candidate.y - reference.y;
        const double distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

void ShiftEdgeOntoLine(CFigure* a, int edgeA, CFigure* b, int edgeB) {
    if (a == nullptr || b == nullptr || a->GetMesh().GetEdge(edgeA) == nullptr) return;
    const CVector start = a->GetMeshPoint(edgeA, 0);
    const CVector end = a->GetMeshPoint(edgeA, 1);
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Must come before the divisions below, as an edge of no length has no normal.
    if (length == 0.0) return;
    const double nx = -dy / length;
    const double ny = dx / length;
    CVertex* first = EdgeVertex(b, edgeB, false);
    CVertex* second = EdgeVertex(b, edgeB, true);
    if (first == nullptr || second == nullptr) return;
    // Signed distance of b's start from a's line. With a running from (0, 0) to (10, 0) the normal
    // is (0, 1), so a start at (3, 4) gives 4 and both vertices drop by 4. The equal step keeps
    // b's direction, so b's end reaches the line only if the edges were already parallel.
    const double c = (first->GetPosition().x - start.x) * nx + (first->GetPosition().y - start.y) * ny;
    for (CVertex* vertex : {first, second}) {
        CVector p = vertex->GetPosition();
        p.x -= c * nx;
        p.y -= c * ny;
        vertex->SetPosition(p);
    }
}

CVector ScaleToLength(const CVector& v, double length) {
    const double m = std::sqrt(v.x * v.x + v.y * v.y);
    // There is no direction to keep here, and dividing by m would fail.
    if (m == 0.0) return CVector::FromPolar(length, 0.0, false);
    CVector scaled = v;
    scaled.x *= length / m;
    scaled.y *= length / m;
    scaled.z = 0.0;
    return scaled;
}

CVertex* EdgeVertex(const CFigure* figure, int id, bool end) {
    if (figure == nullptr) return nullptr;
    const CEdge* edge = figure->GetMesh().GetEdge(id);
    if (edge == nullptr) return nullptr;
    return end ? edge->GetEnd() : edge->GetStart();
}

} // namespace ConstraintGeom
