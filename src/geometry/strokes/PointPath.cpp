#include "geometry/strokes/PointPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

double Distance(const PointD& a, const PointD& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// One coordinate of the uniform Catmull-Rom segment from p1 to p2 at t.
double CatmullRom(double p0, double p1, double p2, double p3, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return 0.5 *
           (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

} // namespace

std::vector<PointD> ThinPoints(const std::vector<PointD>& points, double minDistance) {
    std::vector<PointD> kept;
    if (points.empty()) return kept;
    kept.push_back(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (Distance(kept.back(), points[i]) > minDistance) kept.push_back(points[i]);
    }
    const PointD& last = points.back();
    if (kept.size() > 1 && (kept.back().x != last.x || kept.back().y != last.y)) kept.back() = last;
    return kept;
}

std::vector<PointD> SmoothPoints(const std::vector<PointD>& points, int subdivisions) {
    const std::size_t n = points.size();
    if (subdivisions < 2 || n < 3) return points;
    // The extended list E = (first, p0 .. pn-1, last), read through an index map.
    auto at = [&](std::size_t e) -> const PointD& {
        if (e == 0) return points.front();
        if (e > n) return points.back();
        return points[e - 1];
    };
    std::vector<PointD> out;
    out.reserve((n - 1) * static_cast<std::size_t>(subdivisions) + 1);
    for (std::size_t k = 1; k < n; ++k) {
        const PointD& p0 = at(k - 1);
        const PointD& p1 = at(k);
        const PointD& p2 = at(k + 1);
        const PointD& p3 = at(k + 2);
        for (int i = 0; i < subdivisions; ++i) {
            const double t = static_cast<double>(i) / subdivisions;
            out.push_back(
                PointD{CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CatmullRom(p0.y, p1.y, p2.y, p3.y, t)});
        }
    }
    out.push_back(points.back());
    return out;
}

std::vector<PointD> ResamplePath(const std::vector<PointD>& points, double step) {
    if (points.size() < 2 || !(step > 0)) return points;
    constexpr double kMostPieces = 20000;
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += Distance(points[i - 1], points[i]);
    // A path that cannot be measured (infinite or NaN coordinates) is left as is
    // rather than cut into an unbounded number of pieces.
    if (!std::isfinite(total)) return points;
    step = std::max(step, total / kMostPieces);

    // f / step stays within 20000 (plus rounding) whenever the total is a
    // normal number; the cap only matters for denormal paths.
    auto pieces = [step](double f) { return std::min(std::ceil(f / step), kMostPieces + 1); };
    // Cutting every segment on its own gives at most one piece more per segment
    // than the step allows; only segments shorter than the step (a densely
    // smoothed track) can push the count beyond the cap. Those are then walked
    // together and cut where their length reaches the step.
    double count = 0;
    double longSegments = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double f = Distance(points[i - 1], points[i]);
        if (f == 0) continue;
        count += pieces(f);
        if (f > step) longSegments += 1;
    }
    const bool mergeShort = count > kMostPieces + longSegments;

    std::vector<PointD> out;
    out.reserve(static_cast<std::size_t>(std::min(count, 2 * kMostPieces)) + 2);
    out.push_back(points.front());
    double pending = 0; // length walked since the last emitted point
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PointD& a = points[i - 1];
        const PointD& b = points[i];
        const double f = Distance(a, b);
        if (f == 0) continue;
        if (mergeShort && f <= step) {
            pending += f;
            if (pending >= step) {
                out.push_back(b);
                pending = 0;
            }
            continue;
        }
        if (pending > 0) { // a long segment starts where the short ones end
            out.push_back(a);
            pending = 0;
        }
        const auto c = static_cast<std::int64_t>(pieces(f));
        for (std::int64_t k = 1; k < c; ++k) {
            const double kd = static_cast<double>(k);
            const double cd = static_cast<double>(c);
            out.push_back(PointD{a.x + (b.x - a.x) * kd / cd, a.y + (b.y - a.y) * kd / cd});
        }
        out.push_back(b); // the input point itself ends its segment
    }
    if (pending > 0) out.push_back(points.back());
    return out;
}

std::vector<PointD> SamplePathAroundCentre(const std::vector<PointD>& points, int maxPoints) {
    std::vector<PointD> ring = ThinPoints(points, 1e-9);
    if (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y) {
        ring.pop_back();
    }
    if (ring.size() <= 1) return {};

    double minX = ring[0].x, maxX = ring[0].x, minY = ring[0].y, maxY = ring[0].y;
    for (const PointD& p : ring) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double cx = (minX + maxX) / 2;
    const double cy = (minY + maxY) / 2;

    const std::size_t n = ring.size();
    std::size_t stride = 1;
    if (maxPoints > 2 && static_cast<std::size_t>(maxPoints) < n) {
        const auto m = static_cast<std::size_t>(maxPoints);
        stride = (n + m - 1) / m;
    }
    std::vector<PointD> out;
    out.reserve((n + stride - 1) / stride);
    for (std::size_t i = 0; i < n; i += stride)
        out.push_back(PointD{ring[i].x - cx, ring[i].y - cy});
    return out;
}
