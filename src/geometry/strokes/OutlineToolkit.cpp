#include "geometry/strokes/OutlineToolkit.h"

#include <algorithm>
#include <cmath>

#include "geometry/ClipperGrid.h"
#include "geometry/strokes/PointPath.h"

namespace {

GridPaths FromClipper(const ClipperLib::Paths& paths) {
    GridPaths out;
    out.reserve(paths.size());
    for (const ClipperLib::Path& path : paths) {
        GridPath g;
        g.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path)
            g.push_back(GridPoint{p.X, p.Y});
        out.push_back(std::move(g));
    }
    return out;
}

ClipperLib::EndType ToClipper(OffsetEnds ends) {
    switch (ends) {
    case OffsetEnds::ClosedPolygon:
        return ClipperLib::etClosedPolygon;
    case OffsetEnds::ClosedLine:
        return ClipperLib::etClosedLine;
    case OffsetEnds::OpenRound:
        return ClipperLib::etOpenRound;
    case OffsetEnds::OpenButt:
        break;
    }
    return ClipperLib::etOpenButt;
}

struct OffsetInput {
    GridPath path;
    OffsetEnds ends;
};

// True when every point grown by delta (plus the few units the offsetter adds
// around its own bounds) stays inside Clipper's range, so that no coordinate
// the offsetter computes overflows its integers.
bool OffsetStaysInRange(const std::vector<OffsetInput>& inputs, double delta) {
    if (!std::isfinite(delta)) return false;
    const double reach = static_cast<double>(kGridLimit) - std::fabs(delta) - 64;
    for (const OffsetInput& in : inputs) {
        for (const GridPoint& p : in.path) {
            if (!(std::fabs(static_cast<double>(p.x)) <= reach) ||
                !(std::fabs(static_cast<double>(p.y)) <= reach)) {
                return false;
            }
        }
    }
    return true;
}

GridPaths RunOffset(const std::vector<OffsetInput>& inputs, double delta, double arcTolerance) {
    if (inputs.empty() || !OffsetStaysInRange(inputs, delta)) return {};
    try {
        ClipperLib::ClipperOffset offset(2.0, arcTolerance);
        for (const OffsetInput& in : inputs)
            offset.AddPath(ToClipper(in.path), ClipperLib::jtRound, ToClipper(in.ends));
        ClipperLib::Paths solution;
        offset.Execute(solution, delta);
        return FromClipper(solution);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
}

// Difference of two grid values as a double: exact for every value below
// 2^53, and free of integer overflow at the ends of the range.
double Diff(std::int64_t a, std::int64_t b) {
    return static_cast<double>(a) - static_cast<double>(b);
}

double Cross(const GridPoint& a, const GridPoint& b, const GridPoint& p) {
    return Diff(b.x, a.x) * Diff(p.y, a.y) - Diff(b.y, a.y) * Diff(p.x, a.x);
}

double Distance(const PointD& a, const PointD& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// One non-zero union; false when Clipper refuses the coordinates.
bool RunUnion(const GridPaths& paths, GridPaths& out) {
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(ToClipper(paths), ClipperLib::ptSubject, true);
        ClipperLib::Paths solution;
        clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        out = FromClipper(solution);
        return true;
    } catch (const ClipperLib::clipperException&) {
        out.clear();
        return false;
    }
}

} // namespace

GridPoint ToClipperPoint(double x, double y) {
    // Values at or beyond 2^62 (and NaN) become +-2^62: one past Clipper's
    // largest coordinate, still far from the int64 limits.
    constexpr double kEdge = 4611686018427387904.0; // 2^62
    auto grid = [](double v) -> std::int64_t {
        const double g = std::floor(v * kGridUnitsPerMm + 0.5);
        if (g >= -kEdge && g <= kEdge) return static_cast<std::int64_t>(g);
        return g < 0 ? -kGridLimit - 1 : kGridLimit + 1;
    };
    return GridPoint{grid(x), grid(y)};
}

OutlineSet ClipperPathsToPoints(const GridPaths& paths) {
    OutlineSet out;
    for (const GridPath& path : paths) {
        if (path.size() <= 2) continue;
        std::vector<PointD> points;
        points.reserve(path.size() + 1);
        for (const GridPoint& p : path) {
            points.push_back(PointD{static_cast<double>(p.x) / kGridUnitsPerMm,
                                    static_cast<double>(p.y) / kGridUnitsPerMm});
        }
        points.push_back(points.front());
        out.push_back(std::move(points));
    }
    return out;
}

double GridPathArea(const GridPath& path) {
    return ClipperLib::Area(ToClipper(path));
}

void AddOutlinePiece(GridPaths& pieces, GridPath path) {
    const double area = GridPathArea(path);
    if (std::fabs(area) < 1) return;
    if (area < 0) std::reverse(path.begin(), path.end());
    pieces.push_back(std::move(path));
}

GridPath ConvexHull(GridPath points) {
    std::sort(points.begin(), points.end(),
              [](const GridPoint& a, const GridPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    GridPath chain;
    chain.reserve(points.size() + 1);
    for (const GridPoint& p : points) {
        while (chain.size() >= 2 && Cross(chain[chain.size() - 2], chain.back(), p) <= 0)
            chain.pop_back();
        chain.push_back(p);
    }
    const std::size_t lower = chain.size();
    // The upper chain runs from the second-to-last point back to the first.
    for (std::size_t i = points.size() < 2 ? 0 : points.size() - 1; i-- > 0;) {
        const GridPoint& p = points[i];
        while (chain.size() > lower && Cross(chain[chain.size() - 2], chain.back(), p) <= 0)
            chain.pop_back();
        chain.push_back(p);
    }
    if (!chain.empty()) chain.pop_back();
    return chain;
}

GridPaths UnionPaths(const GridPaths& paths) {
    GridPaths out;
    RunUnion(paths, out);
    return out;
}

namespace {

// One round of UnionRegions: every group of neighbours becomes one region.
// False when Clipper refuses the coordinates.
bool JoinNeighbours(std::vector<GridPaths>& regions) {
    // Each region has winding 0 or 1 everywhere, so the non-zero rule over any
    // group of them gives their union, and each round only ever unites a few
    // neighbours: Clipper's cost grows much faster than the size of one union.
    constexpr std::size_t kGroup = 8;
    std::vector<GridPaths> next;
    next.reserve(regions.size() / kGroup + 1);
    for (std::size_t i = 0; i < regions.size(); i += kGroup) {
        GridPaths joined;
        for (std::size_t k = i; k < std::min(regions.size(), i + kGroup); ++k) {
            joined.insert(joined.end(), std::make_move_iterator(regions[k].begin()),
                          std::make_move_iterator(regions[k].end()));
        }
        GridPaths region;
        if (!RunUnion(joined, region)) return false;
        next.push_back(std::move(region));
    }
    regions = std::move(next);
    return true;
}

// Each union rounds its crossings to the grid, which can pull a region's edge
// back by up to a grid unit where it runs along a neighbour's; where several
// regions meet, that leaves specks and slits of holes that one union of the
// same pieces does not have. Such holes are narrower than a grid unit on
// average (twice their area over their perimeter) and are dropped.
void DropSeamHoles(GridPaths& region) {
    std::erase_if(region, [](const GridPath& path) {
        double twiceArea = 0, perimeter = 0;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const GridPoint& a = path[i];
            const GridPoint& b = path[(i + 1) % path.size()];
            twiceArea += Cross(path.front(), a, b);
            perimeter += std::hypot(Diff(b.x, a.x), Diff(b.y, a.y));
        }
        return twiceArea < 0 && -twiceArea < perimeter; // holes run clockwise
    });
}

} // namespace

GridPaths UnionRegions(std::vector<GridPaths> regions) {
    if (regions.empty()) return {};
    if (regions.size() == 1) return std::move(regions.front());
    while (regions.size() > 1) {
        if (!JoinNeighbours(regions)) return {};
    }
    DropSeamHoles(regions.front());
    return std::move(regions.front());
}

GridPaths UnionPieces(const GridPaths& pieces, std::size_t groupSize) {
    // Clipper's sweep keeps every piece that crosses the scan line in its
    // active list, and its work on the crossings within one union grows with
    // the square of the number of overlapping pieces, so one union of tens of
    // thousands of stroke pieces takes seconds. A few dozen pieces take one
    // union; more are united in groups of neighbours, whose regions are then
    // joined with UnionRegions.
    constexpr std::size_t kOneUnion = 64;
    if (pieces.size() <= kOneUnion) return UnionPaths(pieces);
    groupSize = std::max<std::size_t>(groupSize, 2);

    std::vector<GridPaths> regions;
    for (std::size_t i = 0; i < pieces.size(); i += groupSize) {
        const auto end = pieces.begin() + static_cast<std::ptrdiff_t>(std::min(pieces.size(), i + groupSize));
        GridPaths region;
        if (!RunUnion(GridPaths(pieces.begin() + static_cast<std::ptrdiff_t>(i), end), region)) return {};
        regions.push_back(std::move(region));
    }
    return UnionRegions(std::move(regions));
}

namespace {

// The round strokes of the stretches of RoundStrokeInStretches, each a region;
// empty when Clipper refuses the coordinates.
std::vector<GridPaths> StretchStrokes(const GridPaths& paths, bool closed, double delta,
                                      double arcTolerance) {
    // The round stroke of a path is the union of the round strokes of its
    // stretches, so a long path is offset a few hundred points at a time and
    // short paths a few hundred points' worth together.
    constexpr std::size_t kStretch = 512;
    std::vector<GridPaths> regions;
    std::vector<OffsetInput> batch;
    std::size_t batchPoints = 0;
    bool refused = false;
    auto flush = [&] {
        if (batch.empty()) return;
        GridPaths region = RunOffset(batch, delta, arcTolerance);
        if (region.empty()) refused = true; // a stroke of positive width is never empty
        regions.push_back(std::move(region));
        batch.clear();
        batchPoints = 0;
    };
    for (const GridPath& path : paths) {
        const std::size_t n = path.size();
        if (n == 0) continue;
        const std::size_t edges = closed && n > 2 ? n : n - 1;
        if (edges == 0) {
            batch.push_back(OffsetInput{path, OffsetEnds::OpenRound});
            batchPoints += 1;
        }
        for (std::size_t first = 0; first < edges; first += kStretch) {
            const std::size_t last = std::min(edges, first + kStretch);
            GridPath stretch;
            stretch.reserve(last - first + 1);
            for (std::size_t i = first; i <= last; ++i)
                stretch.push_back(path[i % n]);
            batchPoints += stretch.size();
            batch.push_back(OffsetInput{std::move(stretch), OffsetEnds::OpenRound});
            if (batchPoints >= kStretch) flush();
        }
        if (batchPoints >= kStretch) flush();
    }
    flush();
    if (refused) return {};
    return regions;
}

} // namespace

GridPaths RoundStrokeInStretches(const GridPaths& paths, bool closed, double delta, double arcTolerance) {
    return UnionRegions(StretchStrokes(paths, closed, delta, arcTolerance));
}

GridPaths OffsetRegion(const GridPaths& region, double delta, double arcTolerance) {
    // Small regions take one pass of the offsetter. Large ones would make it
    // unite one huge self-crossing outline, which costs Clipper time far beyond
    // linear; their boundary's round stroke is added (growing) or taken away
    // (shrinking) instead, which is the same region: a point lies within
    // |delta| of the region's outside exactly when it lies within |delta| of
    // its boundary.
    constexpr std::size_t kOnePass = 2048;
    std::size_t points = 0;
    for (const GridPath& path : region)
        points += path.size();
    if (points <= kOnePass || delta == 0)
        return OffsetGridPaths(region, OffsetEnds::ClosedPolygon, delta, arcTolerance);

    // The stretches' strokes are not joined first: the last rounds of that
    // would unite long strips lying side by side, the slowest case for Clipper,
    // while the non-zero rule already reads the overlapping strokes as their
    // union in the one operation that follows.
    std::vector<GridPaths> strokes = StretchStrokes(region, true, std::fabs(delta), arcTolerance);
    if (strokes.empty()) return {};
    GridPaths band;
    for (GridPaths& stroke : strokes)
        band.insert(band.end(), std::make_move_iterator(stroke.begin()),
                    std::make_move_iterator(stroke.end()));
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(ToClipper(region), ClipperLib::ptSubject, true);
        clipper.AddPaths(ToClipper(band), delta > 0 ? ClipperLib::ptSubject : ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        clipper.Execute(delta > 0 ? ClipperLib::ctUnion : ClipperLib::ctDifference, solution,
                        ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return FromClipper(solution);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
}

GridPaths OffsetGridPaths(const GridPaths& paths, OffsetEnds ends, double delta, double arcTolerance) {
    std::vector<OffsetInput> inputs;
    inputs.reserve(paths.size());
    for (const GridPath& p : paths)
        inputs.push_back(OffsetInput{p, ends});
    return RunOffset(inputs, delta, arcTolerance);
}

GridPaths OffsetPolylines(const std::vector<std::vector<PointD>>& polylines, double width, bool roundCaps) {
    std::vector<OffsetInput> inputs;
    for (const std::vector<PointD>& line : polylines) {
        const std::vector<PointD> points = ThinPoints(line, 1e-6);
        if (points.size() <= 1) continue;
        const bool closed = points.size() >= 4 && std::fabs(points.front().x - points.back().x) < 1e-6 &&
                            std::fabs(points.front().y - points.back().y) < 1e-6;
        const std::size_t count = closed ? points.size() - 1 : points.size();
        GridPath path;
        path.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            path.push_back(ToClipperPoint(points[i]));
        const OffsetEnds ends = closed      ? OffsetEnds::ClosedLine
                                : roundCaps ? OffsetEnds::OpenRound
                                            : OffsetEnds::OpenButt;
        inputs.push_back(OffsetInput{std::move(path), ends});
    }
    const double grid = width * kGridUnitsPerMm;
    return RunOffset(inputs, grid / 2, std::max(1.0, grid / 200));
}

OutlineSet ConstantWidthOutline(const std::vector<std::vector<PointD>>& polylines, double width,
                                bool roundCaps) {
    if (!(width > 0)) return {};
    return ClipperPathsToPoints(UnionPaths(OffsetPolylines(polylines, width, roundCaps)));
}

std::vector<double> WidthsAlongPath(const std::vector<PointD>& centre, const std::vector<double>& widths) {
    std::vector<double> out(centre.size(), widths.empty() ? 1.0 : widths.front());
    if (widths.size() < 2 || centre.size() < 2) return out;

    std::vector<double> s(centre.size(), 0.0);
    for (std::size_t j = 1; j < centre.size(); ++j)
        s[j] = s[j - 1] + Distance(centre[j - 1], centre[j]);
    double total = s.back();
    if (!(total > 0)) total = 1.0;

    const std::size_t m = widths.size();
    const double last = static_cast<double>(m - 1);
    for (std::size_t j = 0; j < centre.size(); ++j) {
        const double u = s[j] / total * last;
        std::size_t f = 0; // also for a NaN u, so the index stays inside the list
        if (u >= last - 1) {
            f = m - 2;
        } else if (u >= 1) {
            f = static_cast<std::size_t>(u);
        }
        const double frac = u - static_cast<double>(f);
        out[j] = widths[f] * (1 - frac) + widths[f + 1] * frac;
    }
    out.front() = widths.front();
    out.back() = widths.back();
    return out;
}

OutlineSet VariableWidthOutline(const std::vector<PointD>& centre, const std::vector<double>& widths) {
    std::vector<PointD> points;
    std::vector<double> kept;
    const std::size_t count = std::min(centre.size(), widths.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!points.empty() && Distance(points.back(), centre[i]) <= 1e-6) continue;
        points.push_back(centre[i]);
        kept.push_back(widths[i]);
    }
    const std::size_t n = points.size();
    if (n < 2) return {};

    std::vector<PointD> left(n), right(n);
    for (std::size_t j = 0; j < n; ++j) {
        const PointD& prev = points[j == 0 ? 0 : j - 1];
        const PointD& next = points[j + 1 < n ? j + 1 : n - 1];
        const double dx = next.x - prev.x;
        const double dy = next.y - prev.y;
        double len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-12) len = 1;
        const double nx = -dy / len;
        const double ny = dx / len;
        const double half = std::max(0.0, kept[j]) / 2;
        left[j] = PointD{points[j].x + nx * half, points[j].y + ny * half};
        right[j] = PointD{points[j].x - nx * half, points[j].y - ny * half};
    }

    GridPaths pieces;
    pieces.reserve(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        GridPath quad{ToClipperPoint(left[k]), ToClipperPoint(left[k + 1]), ToClipperPoint(right[k + 1]),
                      ToClipperPoint(right[k])};
        AddOutlinePiece(pieces, ConvexHull(std::move(quad)));
    }
    return ClipperPathsToPoints(UnionPieces(pieces));
}

double PathsArea(const std::vector<std::vector<PointD>>& paths) {
    double area = 0;
    for (const std::vector<PointD>& path : paths) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            area += (path[i].x * path[i + 1].y - path[i + 1].x * path[i].y) / 2;
        }
    }
    return area;
}
