/*
 * Turns a pen's centre line into filled outlines, for a flat nib held at a fixed angle or for a
 * tip polygon stamped along the line. Both routes thin, smooth and resample the line at steps tied
 * to the pen's size, then cover each step with a small piece and unite the pieces. Points become
 * integer grid points when the pieces are built, and go back to drawing points at the very end.
 * The nib route also offsets its pieces to give them thickness and closes small gaps, while the
 * tip route ends with the union.
 */
#include "geometry/CalligraphyOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/PointPath.h"

namespace {

constexpr double kDegreePi = 3.14159265358979; // the program's degree conversions

// Running length from the first point: (0,0), (3,4), (3,10) give 0, 5, 11. An empty path gives an
// empty result, so callers rule that out before they read back().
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
    // An offset of 1000 units gets tolerance 20, and below 50 the floor of 1 holds. The absolute
    // value matters because the closing step also offsets by a negative distance.
    return std::max(1.0, std::fabs(d) / 50);
}

GridPaths Offset(const GridPaths& paths, OffsetEnds ends, double millimetres) {
    const double d = millimetres * kGridUnitsPerMm;
    return OffsetGridPaths(paths, ends, d, ArcToleranceFor(d));
}

void Append(GridPaths& to, GridPaths from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

} // namespace

OutlineSet StrokeOutline(const std::vector<PointD>& centre, const CalligraphyPen& pen) {
    const double width = pen.width;
    // Written as a negated test so that a NaN width is turned away too.
    if (!(width > 0) || !std::isfinite(width)) return {};

    const std::vector<PointD> p =
        ResamplePath(SmoothPoints(ThinPoints(centre, 0.02 * width), pen.smoothing), 0.03 * width);
    if (p.size() <= 1) return {};
    const std::vector<double> s = ArcLengths(p);
    const double total = s.back();
    if (!(total > 0)) return {};

    // The nib is a segment of half length a, thickened by radius h, so a + h stays width / 2.
    // Width 10 with hairline 0.2 gives h = 1 and a = 4; hairline 1 gives a = 0, a round pen. The
    // floor keeps h above zero for the offsets below.
    const double h = std::max(width * std::min(std::max(pen.hairline, 0.0), 1.0) / 2, 0.005 * width);
    const double a = std::max(width / 2 - h, 0.0);
    const double angle = pen.angle * kDegreePi / 180;
    const double nx = a * std::cos(angle);
    const double ny = a * std::sin(angle);

    const std::size_t n = p.size();
    std::vector<double> t(n, 1.0);
    if (pen.taper > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            // Distance to the nearer end as a share of the tapered stretch: with taper 0.25 and
            // total 100, the point at 10 has v = 0.4 and a factor of about 0.59. Only the nib's
            // length shrinks, not h, so the ends keep the hairline.
            const double v = std::min(s[i], total - s[i]) / (pen.taper * total);
            t[i] = v >= 1 ? 1.0 : std::sin(v * std::numbers::pi / 2);
        }
    }

    auto nibEnd = [&](std::size_t i, double sign) {
        return ToClipperPoint(p[i].x + sign * nx * t[i], p[i].y + sign * ny * t[i]);
    };
    GridPaths pieces;
    GridPaths nibSegments;
    pieces.reserve(n);
    for (std::size_t j = 0; j + 1 < n; ++j) {
        GridPath hull =
            ConvexHull(GridPath{nibEnd(j, 1), nibEnd(j + 1, 1), nibEnd(j + 1, -1), nibEnd(j, -1)});
        // Where the line runs along the nib the quadrilateral collapses; the nib
        // itself, rounded by the hairline, covers that stretch.
        if (j == 0 || std::fabs(GridPathArea(hull)) < 1)
            nibSegments.push_back(GridPath{nibEnd(j, 1), nibEnd(j, -1)});
        AddOutlinePiece(pieces, std::move(hull));
    }
    // The loop handles steps, not points, so the nib at the last point is added here.
    nibSegments.push_back(GridPath{nibEnd(n - 1, 1), nibEnd(n - 1, -1)});

    GridPaths all = Offset(UnionPieces(pieces), OffsetEnds::ClosedPolygon, h);
    Append(all, OffsetPolylines({p}, 2 * h, true));
    GridPaths segments;
    for (GridPath& segment : nibSegments) {
        // Ends that round to the same grid point leave no segment to offset, as at a tapered end
        // where the factor is 0.
        if (segment[0] != segment[1]) segments.push_back(std::move(segment));
    }
    Append(all, Offset(segments, OffsetEnds::OpenRound, h));

    // Closing by r fills the small gaps and notches between pieces.
    const double r = std::max(h, 0.04 * width);
    const GridPaths grown = Offset(UnionPaths(all), OffsetEnds::ClosedPolygon, r);
    // Shrinking by the same r brings the outer edge back, while gaps that the growth closed stay
    // filled.
    return ClipperPathsToPoints(Offset(grown, OffsetEnds::ClosedPolygon, -r));
}

// Places a scaled and, with turn, rotated copy of the tip at each resampled point, then fills the
// space between neighbouring copies. Tip coordinates are relative to the centre line.
OutlineSet StrokeOutlineVariable(const std::vector<PointD>& tipIn, const std::vector<PointD>& centre,
                                 bool turn, double taper, int smoothing) {
    std::vector<PointD> tip = tipIn;
    // Edges wrap round by index further down, so a repeated closing point would add an edge of no
    // length.
    if (tip.size() > 1 && tip.front().x == tip.back().x && tip.front().y == tip.back().y) tip.pop_back();
    double radius = 0;
    for (const PointD& q : tip)
        radius = std::max(radius, std::sqrt(q.x * q.x + q.y * q.y));
    if (tip.size() <= 1 || !(radius > 0) || !std::isfinite(radius)) return {};

    const bool closed = centre.size() >= 4 && std::fabs(centre.front().x - centre.back().x) < 1e-9 &&
                        std::fabs(centre.front().y - centre.back().y) < 1e-9;
    const std::vector<PointD> p =
        ResamplePath(SmoothPoints(ThinPoints(centre, 0.01 * radius), closed ? 0 : smoothing), 0.05 * radius);
    // A single point is enough here, unlike in StrokeOutline: it yields one stamp, a dot.
    if (p.empty()) return {};
    const std::size_t n = p.size();
    const std::vector<double> s = ArcLengths(p);
    const double total = s.back();

    const std::size_t m = tip.size();
    std::vector<GridPath> stamps(n, GridPath(m));
    for (std::size_t j = 0; j < n; ++j) {
        double f = 1;
        if (taper > 0 && total > 0 && !closed) {
            const double v = std::min(s[j], total - s[j]) / (taper * total);
            // The floor of 0.05 keeps the tip from collapsing to a point at the ends. A closed
            // line has no ends and is not tapered.
            f = v >= 1 ? 1.0 : std::max(0.05, std::sin(v * std::numbers::pi / 2));
        }
        double c = 1, d = 0;
        if (turn && n > 1) {
            // Direction from the previous to the next point, one-sided at the ends. If the two
            // coincide, the tip stays unturned.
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
            stamps[j][i] = ToClipperPoint(p[j].x + f * (x * c - y * d), p[j].y + f * (x * d + y * c));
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
        // A cosine below 0.94 means a turn of more than about 20 degrees.
        if (inLen > 0 && outLen > 0 && (ix * ox + iy * oy) / (inLen * outLen) < 0.94) {
            AddOutlinePiece(pieces, stamps[j]);
        }
    }

    bool positive = false, negative = false;
    const double eps = 1e-9 * radius * radius;
    for (std::size_t i = 0; i < m; ++i) {
        const PointD& a = tip[i];
        const PointD& b = tip[(i + 1) % m];
        const PointD& q = tip[(i + 2) % m];
        // Turn at b between two successive tip edges. Turns of both signs mean a concave tip; eps
        // scales with the radius squared, as the product does, so nearly straight corners don't
        // count.
        const double cross = (b.x - a.x) * (q.y - b.y) - (b.y - a.y) * (q.x - b.x);
        if (cross > eps) positive = true;
        if (cross < -eps) negative = true;
    }
    const bool convex = !(positive && negative);

    for (std::size_t j = 0; j + 1 < n; ++j) {
        const GridPath& here = stamps[j];
        const GridPath& there = stamps[j + 1];
        if (convex) {
            // For a convex tip one hull spans both stamps. For a concave one it would fill the
            // tip's notches, so each edge is swept on its own below.
            GridPath both = here;
            both.insert(both.end(), there.begin(), there.end());
            AddOutlinePiece(pieces, ConvexHull(std::move(both)));
            continue;
        }
        const double sx = p[j + 1].x - p[j].x;
        const double sy = p[j + 1].y - p[j].y;
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t k = (i + 1) % m;
            const double ex = static_cast<double>(here[k].x) - static_cast<double>(here[i].x);
            const double ey = static_cast<double>(here[k].y) - static_cast<double>(here[i].y);
            if (std::fabs(ex * sy - ey * sx) < 1e-12) continue; // the edge slides along itself
            AddOutlinePiece(pieces, ConvexHull(GridPath{here[i], here[k], there[k], there[i]}));
        }
    }
    return ClipperPathsToPoints(UnionPieces(pieces));
}
