#include "geometry/strokes/CalligraphyOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/strokes/PointPath.h"

namespace {

constexpr double kDegreePi = 3.14159265358979; // the program's degree conversions

std::vector<double> ArcLengths(const std::vector<PointD>& points) {
    std::vector<double> s(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - points[i - 1].x;
        const double dy = points[i].y - points[i - 1].y;
        s[i] = s[i - 1] + std::sqrt(dx * dx + dy * dy);
    }
    return s;
}

// Arc tolerance of an offset by d grid units: coarser for wider offsets.
double ArcToleranceFor(double d) {
    return std::max(1.0, std::fabs(d) / 50);
}

// Clipper sweeps a horizontal scan line upwards and every step costs about
// the number of edges under that line: a long stroke running along x keeps
// all its waves under the line at once. Such strokes are built with x and y
// exchanged, which is exact on the grid, and exchanged back at the end.
class SweepFrame {
public:
    explicit SweepFrame(const std::vector<PointD>& samples) {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const PointD& q = samples[i];
            minX = i == 0 ? q.x : std::min(minX, q.x);
            maxX = i == 0 ? q.x : std::max(maxX, q.x);
            minY = i == 0 ? q.y : std::min(minY, q.y);
            maxY = i == 0 ? q.y : std::max(maxY, q.y);
        }
        exchanged_ = maxX - minX > maxY - minY;
    }

    GridPoint Grid(double x, double y) const {
        return exchanged_ ? ToClipperPoint(y, x) : ToClipperPoint(x, y);
    }
    GridPoint Grid(const PointD& q) const { return Grid(q.x, q.y); }
    // A direction in the frame's coordinates.
    PointD Vector(double x, double y) const { return exchanged_ ? PointD{y, x} : PointD{x, y}; }

    // The paths back in the drawing's frame; exchanging mirrors them, so each
    // runs backwards from the same first point to keep outer boundaries
    // counter-clockwise.
    OutlineSet Outline(GridPaths paths) const {
        if (exchanged_) {
            for (GridPath& path : paths) {
                for (GridPoint& g : path)
                    std::swap(g.x, g.y);
                if (!path.empty()) std::reverse(path.begin() + 1, path.end());
            }
        }
        return ClipperPathsToPoints(paths);
    }

private:
    bool exchanged_ = false;
};

// At most `most` (2 or more) of the evenly spaced samples: every k-th, with
// the last kept so the stroke still ends where its path does.
std::vector<PointD> KeepEvenly(std::vector<PointD> samples, std::size_t most) {
    if (samples.size() <= most) return samples;
    const std::size_t k = (samples.size() - 2) / (most - 1) + 1;
    std::vector<PointD> kept;
    kept.reserve(most);
    for (std::size_t i = 0; i + 1 < samples.size(); i += k)
        kept.push_back(samples[i]);
    kept.push_back(samples.back());
    return kept;
}

} // namespace

OutlineSet StrokeOutline(const std::vector<PointD>& centre, const CalligraphyPen& pen) {
    const double width = pen.width;
    if (!(width > 0) || !std::isfinite(width)) return {};

    const std::vector<PointD> p =
        ResamplePath(SmoothPoints(ThinPoints(centre, 0.02 * width), pen.smoothing), 0.03 * width);
    if (p.size() <= 1) return {};
    const std::vector<double> s = ArcLengths(p);
    const double total = s.back();
    if (!(total > 0)) return {};

    const double h = std::max(width * std::min(std::max(pen.hairline, 0.0), 1.0) / 2, 0.005 * width);
    const double a = std::max(width / 2 - h, 0.0);
    const double angle = pen.angle * kDegreePi / 180;
    const double nx = a * std::cos(angle);
    const double ny = a * std::sin(angle);

    const std::size_t n = p.size();
    std::vector<double> t(n, 1.0);
    if (pen.taper > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const double v = std::min(s[i], total - s[i]) / (pen.taper * total);
            t[i] = v >= 1 ? 1.0 : std::sin(v * std::numbers::pi / 2);
        }
    }

    const SweepFrame frame(p);
    auto nibEnd = [&](std::size_t i, double sign) {
        return frame.Grid(p[i].x + sign * nx * t[i], p[i].y + sign * ny * t[i]);
    };
    GridPaths pieces;
    pieces.reserve(n);
    std::vector<bool> added(n - 1, false);
    for (std::size_t j = 0; j + 1 < n; ++j) {
        GridPath hull =
            ConvexHull(GridPath{nibEnd(j, 1), nibEnd(j + 1, 1), nibEnd(j + 1, -1), nibEnd(j, -1)});
        added[j] = std::fabs(GridPathArea(hull)) >= 1;
        AddOutlinePiece(pieces, std::move(hull));
    }

    // Where the line runs along the nib the quadrilateral collapses; the nib
    // itself and the centre line, rounded by the hairline, cover that stretch.
    // A nib segment is an edge of the pieces on either side of its sample, and
    // the centre line runs through every piece, so both only matter next to
    // collapsed pieces: elsewhere they lie inside pieces that are grown by h.
    // The segments at the two ends are kept all the same: where the line
    // starts or ends almost along the nib, the union of the sliver-thin pieces
    // loses their sharp tips, and with them part of the round end.
    GridPaths lines;
    for (std::size_t j = 0; j < n; ++j) {
        const bool end = j == 0 || j + 1 == n;
        const bool covered = (j + 1 < n && added[j]) || (j > 0 && added[j - 1]);
        if (!end && covered) continue;
        GridPath segment{nibEnd(j, 1), nibEnd(j, -1)};
        if (segment[0] != segment[1]) lines.push_back(std::move(segment));
    }
    GridPaths centreStretches;
    for (std::size_t j = 0; j + 1 < n;) {
        if (added[j]) {
            ++j;
            continue;
        }
        // The run of collapsed pieces from sample j to sample k.
        std::size_t k = j;
        while (k + 1 < n && !added[k])
            ++k;
        GridPath stretch;
        for (std::size_t i = j; i <= k; ++i) {
            const GridPoint g = frame.Grid(p[i]);
            if (stretch.empty() || stretch.back() != g) stretch.push_back(g);
        }
        centreStretches.push_back(std::move(stretch));
        j = k;
    }

    // The union grown by h and then by r is the pieces and lines grown by
    // h + r at once; closing by r fills the small gaps and notches between them.
    const double r = std::max(h, 0.04 * width);
    const double grow = (h + r) * kGridUnitsPerMm;
    std::vector<GridPaths> regions;
    if (!pieces.empty()) regions.push_back(OffsetRegion(UnionPieces(pieces), grow, ArcToleranceFor(grow)));
    if (!lines.empty()) regions.push_back(RoundStrokeInStretches(lines, false, grow, ArcToleranceFor(grow)));
    if (!centreStretches.empty()) {
        regions.push_back(RoundStrokeInStretches(centreStretches, false, grow, std::max(1.0, grow / 100)));
    }
    for (const GridPaths& region : regions) {
        if (region.empty()) return {}; // Clipper refused the coordinates
    }
    const GridPaths grown = UnionRegions(std::move(regions));
    const double shrink = -r * kGridUnitsPerMm;
    return frame.Outline(OffsetRegion(grown, shrink, ArcToleranceFor(shrink)));
}

OutlineSet StrokeOutlineVariable(const std::vector<PointD>& tipIn, const std::vector<PointD>& centre,
                                 bool turn, double taper, int smoothing) {
    if (tipIn.size() > kMostTipPoints) return {};
    std::vector<PointD> tip = tipIn;
    if (tip.size() > 1 && tip.front().x == tip.back().x && tip.front().y == tip.back().y) tip.pop_back();
    double radius = 0;
    for (const PointD& q : tip)
        radius = std::max(radius, std::sqrt(q.x * q.x + q.y * q.y));
    if (tip.size() <= 1 || !(radius > 0) || !std::isfinite(radius)) return {};

    const bool closed = centre.size() >= 4 && std::fabs(centre.front().x - centre.back().x) < 1e-9 &&
                        std::fabs(centre.front().y - centre.back().y) < 1e-9;
    const std::size_t m = tip.size();
    bool positive = false, negative = false;
    const double eps = 1e-9 * radius * radius;
    for (std::size_t i = 0; i < m; ++i) {
        const PointD& a = tip[i];
        const PointD& b = tip[(i + 1) % m];
        const PointD& q = tip[(i + 2) % m];
        const double cross = (b.x - a.x) * (q.y - b.y) - (b.y - a.y) * (q.x - b.x);
        if (cross > eps) positive = true;
        if (cross < -eps) negative = true;
    }
    const bool convex = !(positive && negative);

    const std::vector<PointD> p = KeepEvenly(
        ResamplePath(SmoothPoints(ThinPoints(centre, 0.01 * radius), closed ? 0 : smoothing), 0.05 * radius),
        kMostStampPoints / (m * (convex ? 1 : kEdgeSweepWeight)));
    if (p.empty()) return {};
    const std::size_t n = p.size();
    const std::vector<double> s = ArcLengths(p);
    const double total = s.back();

    const SweepFrame frame(p);
    std::vector<GridPath> stamps(n, GridPath(m));
    for (std::size_t j = 0; j < n; ++j) {
        double f = 1;
        if (taper > 0 && total > 0 && !closed) {
            const double v = std::min(s[j], total - s[j]) / (taper * total);
            f = v >= 1 ? 1.0 : std::max(0.05, std::sin(v * std::numbers::pi / 2));
        }
        double c = 1, d = 0;
        if (turn && n > 1) {
            const PointD& prev = p[j == 0 ? 0 : j - 1];
            const PointD& next = p[j + 1 < n ? j + 1 : j];
            const double dx = next.x - prev.x;
            const double dy = next.y - prev.y;
            const double len = std::sqrt(dx * dx + dy * dy);
            if (len > 0) {
                c = dx / len;
                d = dy / len;
            }
        }
        for (std::size_t i = 0; i < m; ++i) {
            const double x = tip[i].x;
            const double y = tip[i].y;
            stamps[j][i] = frame.Grid(p[j].x + f * (x * c - y * d), p[j].y + f * (x * d + y * c));
        }
    }

    GridPaths pieces;
    AddOutlinePiece(pieces, stamps.front());
    if (n > 1) AddOutlinePiece(pieces, stamps.back());
    // Corners of the line get a whole stamp, so the sweep leaves no notch there.
    for (std::size_t j = 1; j + 1 < n; ++j) {
        const double ix = p[j].x - p[j - 1].x, iy = p[j].y - p[j - 1].y;
        const double ox = p[j + 1].x - p[j].x, oy = p[j + 1].y - p[j].y;
        const double inLen = std::sqrt(ix * ix + iy * iy);
        const double outLen = std::sqrt(ox * ox + oy * oy);
        if (inLen > 0 && outLen > 0 && (ix * ox + iy * oy) / (inLen * outLen) < 0.94) {
            AddOutlinePiece(pieces, stamps[j]);
        }
    }

    for (std::size_t j = 0; j + 1 < n; ++j) {
        const GridPath& here = stamps[j];
        const GridPath& there = stamps[j + 1];
        if (convex) {
            GridPath both = here;
            both.insert(both.end(), there.begin(), there.end());
            AddOutlinePiece(pieces, ConvexHull(std::move(both)));
            continue;
        }
        const PointD step = frame.Vector(p[j + 1].x - p[j].x, p[j + 1].y - p[j].y);
        const double sx = step.x;
        const double sy = step.y;
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t k = (i + 1) % m;
            const double ex = static_cast<double>(here[k].x) - static_cast<double>(here[i].x);
            const double ey = static_cast<double>(here[k].y) - static_cast<double>(here[i].y);
            if (std::fabs(ex * sy - ey * sx) < 1e-12) continue; // the edge slides along itself
            AddOutlinePiece(pieces, ConvexHull(GridPath{here[i], here[k], there[k], there[i]}));
        }
    }
    // Each hull overlaps the next few dozen, so they are united a few at a time.
    constexpr std::size_t kDeepOverlapGroup = 8;
    return frame.Outline(UnionPieces(pieces, kDeepOverlapGroup));
}
