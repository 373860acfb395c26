// Line-head geometry, angle normalisation and the circle radius test.

#include "drawing/LineHeads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/circles/CCercle.h"

namespace {
// Cut off after fourteen decimals, so slightly less than two pi; NormalizeAngle wraps by exactly
// this value.
constexpr double kTurn = 6.28318530717958;
} // namespace

bool BuildLineHead(std::int32_t kind, double tipX, double tipY, double baseX, double baseY,
                   std::int32_t sizeIndex, double width, LineHeadShape& out) {
    // Reset in place: the point list keeps its memory for the next head.
    std::vector<double> points = std::move(out.points);
    points.clear();
    out = LineHeadShape();
    out.points = std::move(points);
    if (kind < 1 || kind > 6) return false;
    double dx = tipX - baseX, dy = tipY - baseY;
    const double length = std::hypot(dx, dy);
    // Written so that NaN fails too.
    if (!(length >= 1e-12) || !(width > 0) || !std::isfinite(length) || !std::isfinite(width)) return false;
    dx /= length;
    dy /= length;
    // The three lengths grow with the size index and scale with the width. At width 1, index 1
    // gives a = 12, b = 5 and r = 4.3; index 12 gives a = 34, b = 16 and r = 13.1.
    const int n = std::clamp<std::int32_t>(sizeIndex, 1, 12);
    const double a = (10.0 + 2.0 * n) * width;
    const double b = (4.0 + n) * width;
    const double r = (3.5 + 0.8 * n) * width;
    out.filled = (kind == 2 || kind == 4) ? 0 : 1;
    out.points.reserve(8);
    // Adds a point given in the head's own frame: u runs from the tip back towards the base, v
    // across the line. For a line along +x, put(12, -5) lands at (tipX - 12, tipY - 5).
    const auto put = [&](double u, double v) {
        out.points.push_back(tipX - dx * u - dy * v);
        out.points.push_back(tipY - dy * u + dx * v);
    };
    switch (kind) {
    case 1:
        put(0, 0), put(a, -b), put(a, b);
        break;
    case 2:
        // The tip stands between the two barb ends, so that the open polyline draws both barbs and
        // no back edge.
        put(a, -b), put(0, 0), put(a, b);
        out.open = 1;
        break;
    case 3:
        out.circle = 1;
        out.centreX = tipX;
        out.centreY = tipY;
        out.radius = r;
        break;
    case 4:
        // The centre lies one radius behind the tip, so the circle touches the tip instead of
        // covering it.
        out.circle = 1;
        out.centreX = tipX - r * dx;
        out.centreY = tipY - r * dy;
        out.radius = r;
        break;
    case 5:
        // The front side is centred on the tip and the square reaches 2r back along the line.
        put(0, -r), put(0, r), put(2 * r, r), put(2 * r, -r);
        break;
    default:
        put(0, 0), put(0.6 * a, b), put(1.2 * a, 0), put(0.6 * a, -b);
        break;
    }
    return true;
}

double NormalizeAngle(double angle) {
    if (!std::isfinite(angle)) return std::nan("");
    // fmod gives what the repeated steps would, without their time on large values.
    if (angle >= kTurn) angle = std::fmod(angle, kTurn);
    // fmod keeps the sign of its first argument, so a negative remainder needs one turn added: -7
    // leaves about -0.717 and becomes about 5.566.
    if (angle < 0) {
        angle = std::fmod(angle, kTurn);
        if (angle < 0) angle += kTurn;
        if (angle >= kTurn) angle = 0.0; // -tiny + turn rounds up to the turn
    }
    return angle;
}

bool GetCircleRadius(CFigure* circle, double& radius) {
    const auto* c = dynamic_cast<const CCercle*>(circle);
    if (c == nullptr) return false;
    const int n = c->ControlPointCount();
    // A chain of k cubic segments has 3k + 1 points, as neighbours share their ends: four segments
    // make 13 points, with ends at 0, 3, 6, 9 and 12.
    if (n < 4 || (n - 1) % 3 != 0) return false;
    const CVector centre = c->GetCentre();
    radius = -1.0;
    for (int i = 0; i < n; i += 3) {
        const CVector& p = c->controlPoints[static_cast<std::size_t>(i)];
        const double d = std::hypot(p.x - centre.x, p.y - centre.y);
        // The first end sets the radius and the later ones are compared with it, not with an
        // average. At radius 99 they may differ from it by 0.1.
        if (i == 0)
            radius = d;
        else if (!(std::fabs(d - radius) <= 0.001 * (radius + 1))) // NaN rejects
            return false;
    }
    return radius > 1e-9;
}
