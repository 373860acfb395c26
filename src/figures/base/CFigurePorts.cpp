// Connector ports of a figure: the centre port and points at fractions of the
// length of its first outline polyline, measured in x and y.
#include <algorithm>
#include <cmath>
#include <vector>

#include "figures/base/CFigure.h"
#include "platform/format.h"

namespace {
// Above this many segments a polyline offers eighths instead of its segments.
constexpr std::size_t kMaxSegmentPorts = 12;

double Distance2D(const CVector& a, const CVector& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// c[0] = 0 and c[i] = c[i-1] + the x-y length of segment i-1.
std::vector<double> CumulativeLengths(const OutlinePoints& points) {
    // The vector starts zeroed and the loop at 1, so an empty list gives an empty result and a
    // single point gives just 0.
    std::vector<double> c(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i)
        c[i] = c[i - 1] + Distance2D(points[i - 1], points[i]);
    return c;
}

OutlinePoints FirstPolyline(const OutlinePolylines& lists) {
    return lists.empty() ? OutlinePoints{} : lists.front();
}
} // namespace

// The centre port, -1, is always first, even without a usable outline. Each segment then adds its
// start and its midpoint: open segments of length 10 and 30 give c = 0, 10, 40 and the ports -1,
// 0, 0.125, 0.25, 0.625, 1.
std::vector<float> CFigure::GetPortParameters() {
    std::vector<float> ports{-1.0f};
    const OutlinePoints points = FirstPolyline(GetOutlinePolylines());
    if (points.size() < 2) return ports;
    const std::vector<double> c = CumulativeLengths(points);
    const double total = c.back();
    // Coinciding points have no length to divide by; the negated test also turns away a NaN total.
    if (!(total > 0)) return ports;
    const std::size_t segments = points.size() - 1;
    if (segments > kMaxSegmentPorts) {
        for (int k = 0; k < 8; ++k)
            ports.push_back(static_cast<float>(k / 8.0));
        return ports;
    }
    for (std::size_t j = 0; j < segments; ++j) {
        ports.push_back(static_cast<float>(c[j] / total));
        ports.push_back(static_cast<float>((c[j] + c[j + 1]) / 2 / total));
    }
    // On a closed polyline the end meets the start, which port 0 already covers.
    if (!IsClosedPolyline(points)) ports.push_back(1.0f);
    return ports;
}

// Any negative t means the centre of the refreshed box; other values are fractions of the length,
// and those above 1 give the end.
CVector CFigure::GetPortPoint(float t) {
    if (t < 0) {
        Refresh();
        CVector centre = m_box.Center();
        centre.z = 0;
        return centre;
    }
    const OutlinePoints points = FirstPolyline(GetOutlinePolylines());
    if (points.empty()) return CVector(0, 0, 0, 1);
    if (points.size() == 1) return points.front();
    const std::vector<double> c = CumulativeLengths(points);
    const double target = std::min(static_cast<double>(t), 1.0) * c.back();
    for (std::size_t j = 1; j < points.size(); ++j) {
        const double before = c[j - 1];
        const double s = c[j] - before;
        // Skipping segments without length keeps the division below valid, and the 1e-9 slack
        // keeps rounding from passing over the segment that ends at the target.
        if (!(s > 0) || !(before + s >= target - 1e-9)) continue;
        // For lengths 10 and 30, t = 0.625 gives target 25, so the second segment has f = (25 -
        // 10) / 30 = 0.5.
        const double f = (target - before) / s;
        const CVector& a = points[j - 1];
        const CVector& b = points[j];
        return CVector(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), 0.0, 1.0);
    }
    return points.back();
}

std::string CFigure::GetPortName(float t) {
    if (t < 0) return "centre";
    return Format("port %.0f%%", static_cast<double>(t) * 100.0);
}

bool CFigure::NearestPort(CVector p, double maxDistance, float& t) {
    double best = maxDistance;
    bool found = false;
    for (float port : GetPortParameters()) {
        const double d = Distance2D(GetPortPoint(port), p);
        // A port exactly at maxDistance counts, and among equals the later one wins. t is written
        // only on a hit.
        if (d <= best) {
            best = d;
            t = port;
            found = true;
        }
    }
    return found;
}

// Works on the whole outline rather than the listed ports; the t it gives can be passed to
// GetPortPoint.
bool CFigure::NearestOutlineFraction(CVector p, double maxDistance, float& t) {
    const OutlinePoints points = FirstPolyline(GetOutlinePolylines());
    if (points.size() < 2) return false;
    const std::vector<double> c = CumulativeLengths(points);
    const double total = c.back();
    if (!(total > 0)) return false;
    double best = maxDistance;
    bool found = false;
    for (std::size_t j = 1; j < points.size(); ++j) {
        const CVector& a = points[j - 1];
        const CVector& b = points[j];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double q = dx * dx + dy * dy;
        if (!(q > 0)) continue;
        // Projects p onto the segment, clamped to its ends: from (0, 0) to (10, 0), p = (4, 3)
        // gives u = 40 / 100 = 0.4 and a distance of 3.
        const double u = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / q, 0.0, 1.0);
        const CVector foot(a.x + u * dx, a.y + u * dy, 0.0, 1.0);
        const double d = Distance2D(foot, p);
        if (d <= best) {
            best = d;
            t = static_cast<float>((c[j - 1] + u * std::sqrt(q)) / total);
            found = true;
        }
    }
    return found;
}
