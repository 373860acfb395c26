#include "geometry/strokes/CalligraphyOutline.h"

#include <clipper.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "geometry/strokes/PointPath.h"
#include "support/point_lists.h"

namespace {

struct Extent {
    double lo = 1e300, hi = -1e300;
    double Size() const { return hi - lo; }
};

// The outline's height where the vertical line at x crosses it.
double HeightAt(const OutlineSet& set, double x) {
    Extent e;
    for (const auto& path : set) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const PointD& a = path[i];
            const PointD& b = path[i + 1];
            if ((a.x - x) * (b.x - x) > 0 || a.x == b.x) continue;
            const double y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            e.lo = std::min(e.lo, y);
            e.hi = std::max(e.hi, y);
        }
    }
    return e.Size();
}

CalligraphyPen Pen(double angle, double hairline, double taper) {
    CalligraphyPen pen;
    pen.angle = angle;
    pen.hairline = hairline;
    pen.taper = taper;
    pen.smoothing = 0;
    return pen;
}

double Area(const OutlineSet& set) {
    return PathsArea(set);
}

const std::vector<PointD> kSquareTip{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

} // namespace

TEST(CalligraphyOutlineTest, NibStrokeIsThinAlongTheNibAndFullWidthAcrossIt) {
    // Width 6, hairline 0.12: h = 0.36.
    const OutlineSet along = StrokeOutline({{0, 0}, {20, 0}}, Pen(0, 0.12, 0));
    ASSERT_EQ(along.size(), 1u);
    EXPECT_NEAR(BoundsOf(along).Height(), 0.72, 0.01);
    EXPECT_NEAR(BoundsOf(along).minX, -3, 0.01); // the nib reaches 3 beyond each end
    EXPECT_NEAR(BoundsOf(along).maxX, 23, 0.01);

    const OutlineSet across = StrokeOutline({{0, 0}, {0, 20}}, Pen(0, 0.12, 0));
    ASSERT_EQ(across.size(), 1u);
    EXPECT_NEAR(BoundsOf(across).Width(), 6, 0.01);
    EXPECT_NEAR(BoundsOf(across).minY, -0.36, 0.01);
}

TEST(CalligraphyOutlineTest, NibStrokeAlmostAlongTheNibKeepsItsRoundEnds) {
    // Width 6 at 40 degrees, h = 0.36: the nib reaches 2.64 either side of the
    // line, and the stroke reaches h beyond the nib at both ends.
    const double a = 40 * std::numbers::pi / 180;
    const PointD n{2.64 * std::cos(a), 2.64 * std::sin(a)};
    for (double degrees : {39.8, 40.2, 220.1}) {
        const double d = degrees * std::numbers::pi / 180;
        const PointD end{20 * std::cos(d), 20 * std::sin(d)};
        const PointBounds nibs = BoundsOf(
            OutlineSet{{{-n.x, -n.y}, {n.x, n.y}, {end.x - n.x, end.y - n.y}, {end.x + n.x, end.y + n.y}}});
        const PointBounds b = BoundsOf(StrokeOutline({{0, 0}, end}, Pen(40, 0.12, 0)));
        EXPECT_NEAR(b.minX, nibs.minX - 0.36, 0.02) << degrees;
        EXPECT_NEAR(b.minY, nibs.minY - 0.36, 0.02) << degrees;
        EXPECT_NEAR(b.maxX, nibs.maxX + 0.36, 0.02) << degrees;
        EXPECT_NEAR(b.maxY, nibs.maxY + 0.36, 0.02) << degrees;
    }
}

TEST(CalligraphyOutlineTest, HairlineIsClamped) {
    struct Case {
        double hairline;
        double thinnest;
    };
    const Case cases[] = {
        {0.0, 0.06}, // never below 0.01 x width
        {-1.0, 0.06},
        {2.0, 6.0}, // above 1 counts as 1: as wide along the nib as across it
    };
    for (const Case& c : cases) {
        const OutlineSet along = StrokeOutline({{0, 0}, {20, 0}}, Pen(0, c.hairline, 0));
        EXPECT_NEAR(BoundsOf(along).Height(), c.thinnest, 0.01) << c.hairline;
    }
}

TEST(CalligraphyOutlineTest, TaperReachesFullWidthAtItsLength) {
    // Across a vertical nib along x over 100 mm: full width from 12 mm on.
    const OutlineSet set = StrokeOutline({{0, 0}, {100, 0}}, Pen(90, 0.12, 0.12));
    ASSERT_FALSE(set.empty());
    EXPECT_NEAR(HeightAt(set, 50), 6, 0.01);
    EXPECT_NEAR(HeightAt(set, 12.5), 6, 0.01);
    EXPECT_LT(HeightAt(set, 6), 5);
    // 2 h at the end itself; the closing offset fills in a little of the nib's growth.
    EXPECT_GT(HeightAt(set, 0), 0.71);
    EXPECT_LT(HeightAt(set, 0), 0.8);
    EXPECT_NEAR(BoundsOf(set).minX, -0.36, 0.01);
}

TEST(CalligraphyOutlineTest, DegenerateNibStrokesAreEmpty) {
    CalligraphyPen pen = Pen(40, 0.12, 0.12);
    EXPECT_TRUE(StrokeOutline({{1, 1}}, pen).empty());
    EXPECT_TRUE(StrokeOutline({}, pen).empty());
    EXPECT_TRUE(StrokeOutline({{1, 1}, {1, 1}, {1, 1}}, pen).empty());
    pen.width = 0;
    EXPECT_TRUE(StrokeOutline({{0, 0}, {10, 0}}, pen).empty());
}

TEST(CalligraphyOutlineTest, SmoothedNibStrokeFollowsACurvedTrack) {
    CalligraphyPen pen; // defaults: 6 wide at 40 degrees, taper and smoothing on
    std::vector<PointD> track;
    for (int i = 0; i <= 40; ++i)
        track.push_back({i * 1.0, 10 * std::sin(i * 0.15)});
    const OutlineSet set = StrokeOutline(track, pen);
    ASSERT_FALSE(set.empty());
    EXPECT_GT(Area(set), 40 * 0.72);
    EXPECT_LT(Area(set), 40 * 20 * 6);
}

TEST(CalligraphyOutlineTest, OnePointTipStrokeStampsTheTipOnce) {
    const OutlineSet set = StrokeOutlineVariable(kSquareTip, {{5, 5}}, false, 0.2, 4);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_NEAR(Area(set), 4, 1e-9);
    EXPECT_DOUBLE_EQ(BoundsOf(set).minX, 4);
    EXPECT_DOUBLE_EQ(BoundsOf(set).maxY, 6);
}

TEST(CalligraphyOutlineTest, SquareTipAlongADiagonalSweepsTheHull) {
    const OutlineSet set = StrokeOutlineVariable(kSquareTip, {{0, 0}, {10, 10}}, false, 0, 0);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_NEAR(Area(set), 44, 1e-6); // 4 + 10 sqrt 2 x 2 sqrt 2
    // A repeated closing point of the tip changes nothing.
    std::vector<PointD> closedTip = kSquareTip;
    closedTip.push_back(kSquareTip.front());
    EXPECT_NEAR(Area(StrokeOutlineVariable(closedTip, {{0, 0}, {10, 10}}, false, 0, 0)), 44, 1e-6);
}

TEST(CalligraphyOutlineTest, NonConvexTipSweepsItsEdges) {
    const std::vector<PointD> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const OutlineSet set = StrokeOutlineVariable(ell, {{0, 0}, {10, 0}}, false, 0, 0);
    ASSERT_FALSE(set.empty());
    EXPECT_NEAR(Area(set), 23, 1e-6); // 12 x 1 below, 11 x 1 above
}

TEST(CalligraphyOutlineTest, TipTurnsWithTheLine) {
    const std::vector<PointD> bar{{-1, -0.1}, {1, -0.1}, {1, 0.1}, {-1, 0.1}};
    const OutlineSet turned = StrokeOutlineVariable(bar, {{0, 0}, {0, 10}}, true, 0, 0);
    const OutlineSet fixed = StrokeOutlineVariable(bar, {{0, 0}, {0, 10}}, false, 0, 0);
    EXPECT_NEAR(BoundsOf(turned).Width(), 0.2, 1e-9);
    EXPECT_NEAR(BoundsOf(fixed).Width(), 2, 1e-9);
}

TEST(CalligraphyOutlineTest, TaperedTipNeverShrinksBelowFivePercent) {
    const OutlineSet set = StrokeOutlineVariable(kSquareTip, {{0, 0}, {10, 0}}, false, 0.5, 0);
    ASSERT_FALSE(set.empty());
    EXPECT_NEAR(BoundsOf(set).minX, -0.05, 1e-9);
    EXPECT_NEAR(BoundsOf(set).maxX, 10.05, 1e-9);
    EXPECT_NEAR(HeightAt(set, 0), 0.1, 1e-9);
    EXPECT_NEAR(HeightAt(set, 5), 2, 1e-9);
}

TEST(CalligraphyOutlineTest, ClosedLineKeepsTheTipFullSize) {
    const std::vector<PointD> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const std::vector<PointD> tip{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    const OutlineSet set = StrokeOutlineVariable(tip, square, false, 0.5, 4);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_NEAR(Area(set), 121 - 81, 1e-6);
    EXPECT_DOUBLE_EQ(BoundsOf(set).minX, -0.5);
}

TEST(CalligraphyOutlineTest, UnusableTipsGiveNothing) {
    EXPECT_TRUE(StrokeOutlineVariable({{1, 1}}, {{0, 0}, {10, 0}}, false, 0, 0).empty());
    EXPECT_TRUE(StrokeOutlineVariable({{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {10, 0}}, false, 0, 0).empty());
    EXPECT_TRUE(StrokeOutlineVariable(kSquareTip, {}, false, 0, 0).empty());
}

TEST(CalligraphyOutlineTest, LargeTipsAreRefusedAndLongSweepsThinnedToEvenSamples) {
    std::vector<PointD> star; // not convex: every step sweeps each of its edges
    for (std::size_t i = 0; i < kMostTipPoints + 1; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / (kMostTipPoints + 1);
        const double r = i % 2 ? 0.5 : 1.0;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    EXPECT_TRUE(StrokeOutlineVariable(star, {{0, 0}, {10, 0}}, false, 0, 0).empty());

    // At full size this path gives 20000 samples of 256 tip points each; the
    // thinned sweep, a hull per step for the round tip and the sweep of each
    // edge for the star, still runs from end to end of it at full width.
    star.pop_back();
    std::vector<PointD> round;
    for (std::size_t i = 0; i < kMostTipPoints; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / kMostTipPoints;
        round.push_back({std::cos(a), std::sin(a)});
    }
    for (const auto& tip : {star, round}) {
        const OutlineSet set = StrokeOutlineVariable(tip, {{0, 0}, {1000, 0}}, true, 0, 0);
        ASSERT_FALSE(set.empty());
        const auto box = BoundsOf(set);
        EXPECT_NEAR(box.minX, -1, 1e-3);
        EXPECT_NEAR(box.maxX, 1001, 1e-3);
        EXPECT_NEAR(box.maxY - box.minY, 2, 1e-3);
    }
}

namespace {

// The outlines built the plain way: every piece in one union and every offset
// in one pass. The outlines themselves split that work up for speed; they must
// give the same region, up to where intersections and arcs fall on the grid.
namespace plain {

constexpr double kDegreePi = 3.14159265358979;

std::vector<double> ArcLengths(const std::vector<PointD>& p) {
    std::vector<double> s(p.size(), 0.0);
    for (std::size_t i = 1; i < p.size(); ++i)
        s[i] = s[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    return s;
}

// Resampling read literally: the step rises to a 20000th of the length, and
// every segment is cut on its own, so that every input point survives however
// many short segments there are.
std::vector<PointD> Resample(const std::vector<PointD>& points, double step) {
    if (points.size() < 2) return points;
    step = std::max(step, ArcLengths(points).back() / 20000);
    std::vector<PointD> out{points.front()};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PointD a = points[i - 1], b = points[i];
        const double c = std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step);
        for (double k = 1; k <= c; ++k)
            out.push_back(k == c ? b : PointD{a.x + (b.x - a.x) * k / c, a.y + (b.y - a.y) * k / c});
    }
    return out;
}

GridPaths Offset(const GridPaths& paths, OffsetEnds ends, double millimetres) {
    const double d = millimetres * kGridUnitsPerMm;
    return OffsetGridPaths(paths, ends, d, std::max(1.0, std::fabs(d) / 50));
}

OutlineSet Nib(const std::vector<PointD>& centre, const CalligraphyPen& pen) {
    const double width = pen.width;
    const std::vector<PointD> p =
        Resample(SmoothPoints(ThinPoints(centre, 0.02 * width), pen.smoothing), 0.03 * width);
    if (p.size() <= 1) return {};
    const std::vector<double> s = ArcLengths(p);
    const double total = s.back();
    const double h = std::max(width * std::min(std::max(pen.hairline, 0.0), 1.0) / 2, 0.005 * width);
    const double a = std::max(width / 2 - h, 0.0);
    const double nx = a * std::cos(pen.angle * kDegreePi / 180);
    const double ny = a * std::sin(pen.angle * kDegreePi / 180);
    std::vector<double> t(p.size(), 1.0);
    for (std::size_t i = 0; i < p.size() && pen.taper > 0; ++i) {
        const double v = std::min(s[i], total - s[i]) / (pen.taper * total);
        t[i] = v >= 1 ? 1.0 : std::sin(v * std::numbers::pi / 2);
    }
    auto nibEnd = [&](std::size_t i, double sign) {
        return ToClipperPoint(p[i].x + sign * nx * t[i], p[i].y + sign * ny * t[i]);
    };
    GridPaths pieces, segments;
    for (std::size_t j = 0; j + 1 < p.size(); ++j) {
        GridPath hull =
            ConvexHull(GridPath{nibEnd(j, 1), nibEnd(j + 1, 1), nibEnd(j + 1, -1), nibEnd(j, -1)});
        if (j == 0 || std::fabs(GridPathArea(hull)) < 1) segments.push_back({nibEnd(j, 1), nibEnd(j, -1)});
        AddOutlinePiece(pieces, std::move(hull));
    }
    segments.push_back({nibEnd(p.size() - 1, 1), nibEnd(p.size() - 1, -1)});
    std::erase_if(segments, [](const GridPath& g) { return g[0] == g[1]; });

    GridPaths all = Offset(UnionPaths(pieces), OffsetEnds::ClosedPolygon, h);
    for (GridPaths more : {OffsetPolylines({p}, 2 * h, true), Offset(segments, OffsetEnds::OpenRound, h)})
        all.insert(all.end(), more.begin(), more.end());
    const double r = std::max(h, 0.04 * width);
    const GridPaths grown = Offset(UnionPaths(all), OffsetEnds::ClosedPolygon, r);
    return ClipperPathsToPoints(Offset(grown, OffsetEnds::ClosedPolygon, -r));
}

// A long stroke's pieces are too many for one union to finish quickly, even
// more so under the sanitizers: with grouped set they are united through the
// toolkit's grouped union, which its own tests hold to the one union.
OutlineSet Tip(const std::vector<PointD>& tip, const std::vector<PointD>& centre, bool turn, double taper,
               int smoothing, bool grouped = false) {
    const double radius = 12; // of the tips below
    const std::vector<PointD> p =
        Resample(SmoothPoints(ThinPoints(centre, 0.01 * radius), smoothing), 0.05 * radius);
    const std::size_t n = p.size(), m = tip.size();
    const std::vector<double> s = ArcLengths(p);
    std::vector<GridPath> stamps(n);
    for (std::size_t j = 0; j < n; ++j) {
        double f = 1, c = 1, d = 0;
        if (taper > 0) {
            const double v = std::min(s[j], s.back() - s[j]) / (taper * s.back());
            f = v >= 1 ? 1.0 : std::max(0.05, std::sin(v * std::numbers::pi / 2));
        }
        const PointD& prev = p[j == 0 ? 0 : j - 1];
        const PointD& next = p[j + 1 < n ? j + 1 : j];
        if (turn && n > 1) {
            const double len = std::hypot(next.x - prev.x, next.y - prev.y);
            c = (next.x - prev.x) / len;
            d = (next.y - prev.y) / len;
        }
        for (const PointD& q : tip)
            stamps[j].push_back(
                ToClipperPoint(p[j].x + f * (q.x * c - q.y * d), p[j].y + f * (q.x * d + q.y * c)));
    }
    GridPaths pieces;
    AddOutlinePiece(pieces, stamps.front());
    AddOutlinePiece(pieces, stamps.back());
    for (std::size_t j = 1; j + 1 < n; ++j) {
        const double ix = p[j].x - p[j - 1].x, iy = p[j].y - p[j - 1].y;
        const double ox = p[j + 1].x - p[j].x, oy = p[j + 1].y - p[j].y;
        if ((ix * ox + iy * oy) / (std::hypot(ix, iy) * std::hypot(ox, oy)) < 0.94)
            AddOutlinePiece(pieces, stamps[j]);
    }
    const bool convex = m == 16; // the ellipse below; the other tip is an L
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const GridPath& here = stamps[j];
        const GridPath& there = stamps[j + 1];
        if (convex) {
            GridPath both = here;
            both.insert(both.end(), there.begin(), there.end());
            AddOutlinePiece(pieces, ConvexHull(std::move(both)));
            continue;
        }
        const double sx = p[j + 1].x - p[j].x, sy = p[j + 1].y - p[j].y;
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t k = (i + 1) % m;
            const double ex = static_cast<double>(here[k].x - here[i].x);
            const double ey = static_cast<double>(here[k].y - here[i].y);
            if (std::fabs(ex * sy - ey * sx) < 1e-12) continue;
            AddOutlinePiece(pieces, ConvexHull(GridPath{here[i], here[k], there[k], there[i]}));
        }
    }
    return ClipperPathsToPoints(grouped ? UnionPieces(pieces, 8) : UnionPaths(pieces));
}

} // namespace plain

GridPaths ToGrid(const OutlineSet& set) {
    GridPaths out;
    for (const auto& path : set) {
        GridPath g;
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            g.push_back(ToClipperPoint(path[i]));
        out.push_back(std::move(g));
    }
    return out;
}

double Perimeter(const OutlineSet& set) {
    double length = 0;
    for (const auto& path : set) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            length += std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
    }
    return length;
}

// What lies more than margin grid units inside region a but outside region b.
GridPaths DeepOutside(const GridPaths& a, const GridPaths& b, double margin) {
    const GridPaths core = OffsetRegion(a, -margin, 1);
    ClipperLib::Clipper clipper;
    for (const GridPaths* paths : {&core, &b}) {
        for (const GridPath& path : *paths) {
            ClipperLib::Path c;
            for (const GridPoint& g : path)
                c.emplace_back(g.x, g.y);
            clipper.AddPath(c, paths == &b ? ClipperLib::ptClip : ClipperLib::ptSubject, true);
        }
    }
    ClipperLib::Paths difference;
    clipper.Execute(ClipperLib::ctDifference, difference, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    GridPaths out;
    for (const ClipperLib::Path& path : difference) {
        out.emplace_back();
        for (const ClipperLib::IntPoint& q : path)
            out.back().push_back({q.X, q.Y});
    }
    return out;
}

// The two outlines cover the same region: their areas agree, the area
// covered by only one of them is a thin seam along the boundary, on average
// narrower than the offsets' arc tolerance, and nowhere is that seam wider
// than margin grid units (a notch that one of them misses is wider).
void ExpectSameRegion(const OutlineSet& actual, const OutlineSet& expected, double margin) {
    ASSERT_FALSE(expected.empty());
    const GridPaths mine = ToGrid(actual), theirs = ToGrid(expected);
    for (const GridPaths& missing : {DeepOutside(mine, theirs, margin), DeepOutside(theirs, mine, margin)}) {
        EXPECT_TRUE(missing.empty()) << "only one outline covers " << missing.size()
                                     << " patches, the first at "
                                     << missing.front().front().x / kGridUnitsPerMm << ", "
                                     << missing.front().front().y / kGridUnitsPerMm << " mm";
    }
    const double a = Area(actual), b = Area(expected);
    GridPaths both = mine;
    both.insert(both.end(), theirs.begin(), theirs.end());
    const double either = Area(ClipperPathsToPoints(UnionPaths(both)));
    const double onlyOne = 2 * either - a - b;
    const double seam = 0.002 * Perimeter(expected); // mm wide
    EXPECT_NEAR(a, b, seam);
    EXPECT_LT(onlyOne, seam);
}

// How far inside either outline the other must reach, in grid units. The
// plain nib outline grows by h and then by r where the stroke grows by h + r
// at once, so their arcs may part by two arc tolerances of that offset (14.4
// grid units at width 6); the tip outlines only round crossings to the grid.
constexpr double kNibMargin = 30;
constexpr double kTipMargin = 3;

struct Track {
    const char* name;
    std::vector<PointD> points;
    double nibAngle = 40;
};

std::vector<Track> ComparisonTracks() {
    std::vector<Track> tracks;
    std::vector<PointD> wave, loop;
    for (int i = 0; i <= 700; ++i) {
        const double x = i * 0.4;
        wave.push_back({x, 20 * std::sin(x / 15)});
    }
    for (int i = 0; i <= 600; ++i) { // a curl that crosses itself twice
        const double u = i * 0.02;
        loop.push_back({8 * u - 18 * std::sin(u), 30 - 18 * std::cos(u)});
    }
    tracks.push_back({"straight", {{0, 0}, {60, 15}}});
    // A flat nib along the first leg: its pieces collapse there.
    tracks.push_back({"along the nib", {{0, 0}, {40, 0}, {60, 20}, {60, 40}}, 0});
    tracks.push_back({"wave", wave});
    tracks.push_back({"loop", loop});
    tracks.push_back({"short", {{0, 0}, {0.3, 0.2}}});
    std::vector<PointD> upright; // taller than wide: built without exchanging x and y
    for (int i = 0; i <= 250; ++i) {
        const double y = i * 0.4;
        upright.push_back({12 * std::sin(y / 10), y});
    }
    tracks.push_back({"upright wave", upright});
    return tracks;
}

} // namespace

TEST(CalligraphyOutlineTest, NibStrokeIsTheRegionOfThePlainConstruction) {
    for (const Track& track : ComparisonTracks()) {
        for (double taper : {0.0, 0.12}) {
            CalligraphyPen pen;
            pen.taper = taper;
            pen.angle = track.nibAngle;
            pen.smoothing = track.points.size() > 4 ? 4 : 0;
            SCOPED_TRACE(std::string(track.name) + (taper > 0 ? ", tapered" : ""));
            ExpectSameRegion(StrokeOutline(track.points, pen), plain::Nib(track.points, pen), kNibMargin);
        }
    }
}

TEST(CalligraphyOutlineTest, TipStrokeIsTheRegionOfThePlainConstruction) {
    std::vector<PointD> ellipse; // convex, 12 from its centre at the farthest
    for (int i = 0; i < 16; ++i)
        ellipse.push_back({12 * std::cos(i * std::numbers::pi / 8), 7 * std::sin(i * std::numbers::pi / 8)});
    std::vector<PointD> ell; // not convex, also 12 from its centre at the farthest
    for (const PointD& q : std::vector<PointD>{{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}})
        ell.push_back({q.x * 6 * std::sqrt(2.0), q.y * 6 * std::sqrt(2.0)});
    struct Case {
        const std::vector<PointD>* tip;
        bool turn;
        double taper;
    };
    const Case cases[] = {{&ellipse, false, 0}, {&ellipse, true, 0.2}, {&ell, false, 0.2}, {&ell, true, 0}};
    for (const Track& track : ComparisonTracks()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(track.name) + (c.tip == &ellipse ? ", ellipse" : ", L") +
                         (c.turn ? ", turning" : "") + (c.taper > 0 ? ", tapered" : ""));
            ExpectSameRegion(StrokeOutlineVariable(*c.tip, track.points, c.turn, c.taper, 0),
                             plain::Tip(*c.tip, track.points, c.turn, c.taper, 0), kTipMargin);
        }
    }
}

TEST(CalligraphyOutlineTest, LongDenseTipStrokeIsTheRegionOfEveryResampledPoint) {
    std::vector<PointD> ellipse; // 12 from its centre at the farthest: steps of 0.6
    for (int i = 0; i < 16; ++i)
        ellipse.push_back({12 * std::cos(i * std::numbers::pi / 8), 7 * std::sin(i * std::numbers::pi / 8)});
    // 5100 points some 2.2 apart, smoothed four times: 20396 segments, each
    // shorter than the step, more than the resampling keeps. The plain
    // construction keeps every one of them.
    std::vector<PointD> track;
    for (int i = 0; i < 5100; ++i) {
        const double y = i * 2.2;
        track.push_back({10 * std::sin(y / 50), y});
    }
    const std::vector<PointD> smooth = SmoothPoints(ThinPoints(track, 0.12), 4);
    ASSERT_GT(plain::Resample(smooth, 0.6).size(), 20000u);
    ASSERT_LT(ResamplePath(smooth, 0.6).size(), 20000u);
    ExpectSameRegion(StrokeOutlineVariable(ellipse, track, true, 0.2, 4),
                     plain::Tip(ellipse, track, true, 0.2, 4, true), kTipMargin);
}
