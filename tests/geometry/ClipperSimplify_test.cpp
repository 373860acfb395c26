#include "geometry/ClipperSimplify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// n points of a circle of radius r about (cx, cy), its radius waving by wave
// over waves turns, counter-clockwise unless reversed.
Path Ring(int n, double cx, double cy, double r, double wave = 0, int waves = 7, bool reversed = false) {
    Path path;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * (reversed ? n - i : i) / n;
        const double rr = r + wave * std::sin(waves * a);
        path.emplace_back(static_cast<cInt>(std::llround(cx + rr * std::cos(a))),
                          static_cast<cInt>(std::llround(cy + rr * std::sin(a))));
    }
    return path;
}

// A square of side s from (x, y) with m points on each side (collinear runs).
Path DottedSquare(cInt x, cInt y, cInt s, int m) {
    Path path;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < m; ++i) {
            const cInt t = s * i / m;
            const IntPoint corners[] = {{x + t, y}, {x + s, y + t}, {x + s - t, y + s}, {x, y + s - t}};
            path.push_back(corners[side]);
        }
    return path;
}

void ExpectAsSimplifyPolygons(const Paths& in, const std::string& name) {
    for (const ClipperLib::PolyFillType rule : {ClipperLib::pftEvenOdd, ClipperLib::pftNonZero}) {
        Paths expected, got;
        ClipperLib::SimplifyPolygons(in, expected, rule);
        SimplifyClipperPolygons(in, got, rule);
        EXPECT_EQ(got, expected) << name << ", rule " << rule;
    }
}

// Whether each loop of got is the same loop as expected's, from any point.
bool SameLoops(const Paths& got, const Paths& expected) {
    if (got.size() != expected.size()) return false;
    for (std::size_t k = 0; k < got.size(); ++k) {
        const Path& a = got[k];
        const Path& b = expected[k];
        if (a.size() != b.size()) return false;
        if (a.empty()) continue;
        const auto start = std::find(b.begin(), b.end(), a.front());
        if (start == b.end()) return false;
        const std::size_t shift = static_cast<std::size_t>(start - b.begin());
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[(i + shift) % b.size()])) return false;
    }
    return true;
}

} // namespace

TEST(ClipperSimplifyTest, GivesWhatSimplifyPolygonsGivesAndTakesTheQuickWayOnlyWhenRoomy) {
    Path eight = Ring(400, 0, 0, 10000);
    for (std::size_t i = 0; i < eight.size(); ++i) // a figure of eight: the lower half mirrored
        if (eight[i].Y < 0) eight[i].X = -eight[i].X;
    const Path eightTurned(eight.rbegin(), eight.rend());
    Path spike = Ring(400, 0, 0, 10000);
    spike[300] = {0, -400000}; // a long narrow point, its edges a few units apart near the tip
    Path hairline = Ring(400, 0, 0, 10000);
    hairline[100] = {hairline[300].X, hairline[300].Y + 1}; // one vertex a unit above another
    struct Case {
        std::string name;
        Paths paths;
        bool roomy;
    };
    const Case cases[] = {
        {"wavy ring", {Ring(1000, 0, 0, 100000, 3000, 40)}, true},
        {"clockwise ring", {Ring(500, 5, -7, 20000, 0, 7, true)}, true},
        {"ring with a hole", {Ring(600, 0, 0, 50000, 2000), Ring(300, 1000, 0, 20000, 0, 7, true)}, true},
        {"hole drawn the same way round", {Ring(600, 0, 0, 50000), Ring(300, 1000, 0, 20000)}, true},
        {"two apart", {Ring(300, 0, 0, 10000), Ring(300, 20010, 0, 10000)}, true},
        {"two a unit apart", {Ring(300, 0, 0, 10000), Ring(300, 20001, 0, 10000)}, false},
        {"two touching", {Ring(300, 0, 0, 10000), Ring(300, 20000, 0, 10000)}, false},
        {"two overlapping", {Ring(300, 0, 0, 10000), Ring(300, 15000, 0, 10000)}, false},
        {"the same twice", {Ring(300, 0, 0, 10000), Ring(300, 0, 0, 10000)}, false},
        {"figure of eight", {eight}, false},
        {"figure of eight, clockwise", {eightTurned}, false},
        {"collinear runs", {DottedSquare(0, 0, 100000, 100)}, false},
        // Within 2^30 the collinear test multiplies on 64 bits, beyond it wider.
        {"collinear runs just within 2^30", {DottedSquare(-(cInt{1} << 30) + 1, -(cInt{1} << 30) + 1, (cInt{1} << 31) - 2, 100)}, false},
        {"collinear runs reaching 2^30", {DottedSquare(-(cInt{1} << 30), -(cInt{1} << 30), cInt{1} << 31, 100)}, false},
        // Six units a step: rounding to the grid puts many points in line,
        // which are dropped first (the quick way for what is left).
        {"dense ring", {Ring(5000, 0, 0, 5000, 300, 9)}, false},
        {"hairline gap", {hairline}, false},
        {"narrow spike, no other point near its tip's height", {spike}, true},
        {"narrow spike beside a ring at its tip's height", {spike, Ring(300, 50000, -399000, 500)}, false},
        {"few points", {Ring(20, 0, 0, 1000)}, false},
        {"two points", {Path{{0, 0}, {10, 10}}, Ring(400, 0, 0, 10000)}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreRoomilySimple(c.paths), c.roomy) << c.name;
        ExpectAsSimplifyPolygons(c.paths, c.name);
        // The shape: the same loops, a single one perhaps from another point.
        for (const ClipperLib::PolyFillType rule : {ClipperLib::pftEvenOdd, ClipperLib::pftNonZero}) {
            Paths expected, got;
            ClipperLib::SimplifyPolygons(c.paths, expected, rule);
            SimplifyClipperShape(c.paths, got, rule);
            if (c.paths.size() == 1)
                EXPECT_TRUE(SameLoops(got, expected)) << c.name << ", rule " << rule;
            else
                EXPECT_EQ(got, expected) << c.name << ", rule " << rule;
            // In two steps, a single loop's check left for later: the same
            // paths once it passes, or once its fallback replaces them.
            Paths early;
            ClipperShapeCheck check;
            StartClipperShape(Paths(c.paths), early, rule, check);
            if (c.paths.size() != 1) EXPECT_FALSE(check.pending) << c.name;
            if (!ClipperShapeStands(check, early)) SettleClipperShape(check, early);
            EXPECT_EQ(early, got) << c.name << ", rule " << rule;
        }
    }
}

TEST(ClipperSimplifyTest, RandomStarsAndScribblesComeOutAsSimplifyPolygonsMakesThem) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int roomy = 0;
    for (int round = 0; round < 60; ++round) {
        const int n = 256 + static_cast<int>(unit(random) * 600);
        // A star: one point per angle at a random radius, simple whatever the radii.
        Path star;
        const double turn = unit(random);
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * (i + turn) / n;
            const double r = 90000 + 10000 * unit(random);
            star.emplace_back(static_cast<cInt>(std::llround(r * std::cos(a))),
                              static_cast<cInt>(std::llround(r * std::sin(a))));
        }
        if (round % 2) std::reverse(star.begin(), star.end());
        roomy += AreRoomilySimple({star}) ? 1 : 0;
        ExpectAsSimplifyPolygons({star}, "star " + std::to_string(round));
        Paths expected, got;
        ClipperLib::SimplifyPolygons({star}, expected, ClipperLib::pftNonZero);
        SimplifyClipperShape({star}, got, ClipperLib::pftNonZero);
        EXPECT_TRUE(SameLoops(got, expected)) << "star " << round;
        // A scribble: points anywhere, crossing itself all over.
        Path scribble;
        for (int i = 0; i < n / 4; ++i)
            scribble.emplace_back(static_cast<cInt>(unit(random) * 1000), static_cast<cInt>(unit(random) * 1000));
        ExpectAsSimplifyPolygons({scribble, star}, "scribble " + std::to_string(round));
    }
    EXPECT_GT(roomy, 10); // the quick way was taken often enough to be tried
}

namespace {

// The room check as it was first written, on long doubles and every pair of
// edges: the reference for the exact check on whole numbers. (Both read the
// same rule; pairs whose boxes grown by the room do not meet are never too
// close, so looking only in shared cells finds the same pairs.)
struct RefEdge {
    IntPoint a, b;
    std::size_t path, index, count;
};

long double RefXAt(const RefEdge& e, long double y) {
    if (y == static_cast<long double>(e.a.Y)) return static_cast<long double>(e.a.X);
    if (y == static_cast<long double>(e.b.Y)) return static_cast<long double>(e.b.X);
    return static_cast<long double>(e.a.X) + static_cast<long double>(e.b.X - e.a.X) *
                                                 (y - static_cast<long double>(e.a.Y)) /
                                                 static_cast<long double>(e.b.Y - e.a.Y);
}

bool RefBeamIn(const std::vector<cInt>& beams, long double lo, long double hi) {
    const auto it = std::lower_bound(beams.begin(), beams.end(), static_cast<cInt>(std::ceil(lo)));
    return it != beams.end() && static_cast<long double>(*it) <= hi;
}

bool RefTooClose(const RefEdge& e, const RefEdge& f, const std::vector<cInt>& beams) {
    constexpr long double kRoom = 2.0L;
    const bool neighbours =
        e.path == f.path && ((e.index + 1) % e.count == f.index || (f.index + 1) % f.count == e.index);
    if (neighbours) {
        const RefEdge& first = (e.index + 1) % e.count == f.index ? e : f;
        const RefEdge& second = &first == &e ? f : e;
        const IntPoint v = first.b;
        const cInt up1 = first.a.Y - v.Y, up2 = second.b.Y - v.Y;
        if (up1 == 0 || up2 == 0 || (up1 > 0) != (up2 > 0)) return false;
        const cInt reach = std::min(std::llabs(up1), std::llabs(up2));
        const long double yFar = static_cast<long double>(v.Y + (up1 > 0 ? reach : -reach));
        const long double d = std::fabs(RefXAt(first, yFar) - RefXAt(second, yFar));
        if (d == 0) return true;
        const long double h = std::min<long double>(kRoom * static_cast<long double>(reach) / d, reach);
        if (h < 1) return false;
        const long double vy = static_cast<long double>(v.Y);
        return up1 > 0 ? RefBeamIn(beams, vy + 1, vy + h) : RefBeamIn(beams, vy - h, vy - 1);
    }
    const long double lo = static_cast<long double>(std::max(std::min(e.a.Y, e.b.Y), std::min(f.a.Y, f.b.Y)));
    const long double hi = static_cast<long double>(std::min(std::max(e.a.Y, e.b.Y), std::max(f.a.Y, f.b.Y)));
    if (lo > hi) return false;
    const bool eFlat = e.a.Y == e.b.Y, fFlat = f.a.Y == f.b.Y;
    if (eFlat || fFlat) {
        const RefEdge& flat = eFlat ? e : f;
        const RefEdge& other = eFlat ? f : e;
        const long double left = static_cast<long double>(std::min(flat.a.X, flat.b.X)) - kRoom;
        const long double right = static_cast<long double>(std::max(flat.a.X, flat.b.X)) + kRoom;
        if (eFlat && fFlat)
            return static_cast<long double>(std::min(other.a.X, other.b.X)) <= right &&
                   static_cast<long double>(std::max(other.a.X, other.b.X)) >= left;
        const long double x = RefXAt(other, lo);
        return x >= left && x <= right;
    }
    const long double dLo = RefXAt(e, lo) - RefXAt(f, lo);
    const long double dHi = RefXAt(e, hi) - RefXAt(f, hi);
    return (dLo < 0) != (dHi < 0) || std::fabs(dLo) <= kRoom || std::fabs(dHi) <= kRoom;
}

bool Collinear(const IntPoint& p, const IntPoint& q, const IntPoint& r) {
    return static_cast<__int128>(p.Y - q.Y) * (q.X - r.X) == static_cast<__int128>(p.X - q.X) * (q.Y - r.Y);
}

bool ReferenceRoomilySimple(const Paths& paths) {
    std::vector<RefEdge> edges;
    std::vector<cInt> beams;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const Path& path = paths[k];
        const std::size_t n = path.size();
        if (n < 3) return false;
        for (std::size_t i = 0; i < n; ++i) {
            const IntPoint& p = path[i];
            const IntPoint& q = path[(i + 1) % n];
            if (std::llabs(p.X) >= (cInt{1} << 40) || std::llabs(p.Y) >= (cInt{1} << 40)) return false;
            if (p == q || Collinear(p, q, path[(i + 2) % n])) return false;
            edges.push_back({p, q, k, i, n});
            beams.push_back(p.Y);
        }
    }
    if (edges.size() < 256) return false;
    std::sort(beams.begin(), beams.end());
    beams.erase(std::unique(beams.begin(), beams.end()), beams.end());
    const auto box = [](const RefEdge& e, int axis, bool high) {
        const cInt u = axis == 0 ? e.a.X : e.a.Y, w = axis == 0 ? e.b.X : e.b.Y;
        return high ? std::max(u, w) + 3 : std::min(u, w) - 3;
    };
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const RefEdge& e = edges[i];
            const RefEdge& f = edges[j];
            if (box(e, 0, false) > box(f, 0, true) || box(f, 0, false) > box(e, 0, true) ||
                box(e, 1, false) > box(f, 1, true) || box(f, 1, false) > box(e, 1, true))
                continue; // never too close
            if (RefTooClose(e, f, beams)) return false;
        }
    return true;
}

// A ring of 300 points of radius 10^4 about the origin with another loop
// beside it (or changed) as the case says.
Path BigRing() {
    return Ring(300, 0, 0, 10000);
}

} // namespace

TEST(ClipperSimplifyTest, TheExactRoomCheckAnswersAsTheLongDoubleOneOnEdgeCases) {
    // The ring's rightmost point is (10000, 0); its edges there run up and
    // down from it, about 209 units a step.
    const Path ring = BigRing();
    const auto right = [](cInt gap, cInt dy) { // a triangle whose left point is gap units right of (10000, dy)
        return Path{{10000 + gap, dy}, {10500 + gap, dy - 300}, {10500 + gap, dy + 300}};
    };
    const auto flatBelow = [](cInt x0, cInt x1, cInt y) { // a triangle whose top edge runs along row y
        return Path{{x0, y}, {(x0 + x1) / 2, y - 400}, {x1, y}};
    };
    // A narrow spike from (0, -20000) up to the ring: its two edges at the
    // given distance apart at the spike's shorter reach, beside a point at row.
    const auto spike = [&ring](cInt width, cInt beamRow) {
        Path spiked = ring;
        spiked[225] = {0, -20000}; // the ring's lowest point, pulled down
        spiked[224] = {-width / 2 - 1, -10000};
        spiked[226] = {width - width / 2 + 1, -10000};
        Paths out{spiked};
        if (beamRow != 0) out.push_back({{50000, beamRow}, {50100, beamRow - 50}, {50100, beamRow + 50}});
        return out;
    };
    struct Case {
        std::string name;
        Paths paths;
        bool roomy;
    };
    const Case cases[] = {
        {"the ring alone", {ring}, true},
        {"touching the ring at its point", {ring, right(0, 0)}, false},
        {"a unit along the row", {ring, right(1, 0)}, false},
        {"two units along the row: the room", {ring, right(2, 0)}, false},
        {"three units along the row", {ring, right(3, 0)}, true},
        {"four units beside an edge's middle", {ring, right(3, 100)}, true},
        {"a twentieth of a unit beside an edge's middle", {ring, right(-1, 100)}, false},
        {"a flat edge two units short of the ring", {ring, flatBelow(10002, 10900, 0)}, false},
        {"a flat edge three units short of the ring", {ring, flatBelow(10003, 10900, 0)}, true},
        {"flat edges on one row, touching", {Path{{0, 0}, {4000, 0}, {2000, 3000}}, ring, flatBelow(4000, 9000, 0)}, false},
        {"flat edges on one row, three apart", {Path{{-30000, 0}, {-24000, 0}, {-27000, 3000}}, flatBelow(-23997, -20000, 0), ring}, true},
        {"collinear edges overlapping",
         {Path{{20000, 0}, {20000, 5000}, {25000, 5000}}, Path{{20000, 4000}, {20000, 9000}, {16000, 9000}}, ring}, false},
        // The room is along rows: ends a row apart, one above the other, are clear.
        {"collinear edges a row apart end to end",
         {Path{{20000, 0}, {20000, 5000}, {25000, 5000}}, Path{{20000, 5001}, {20000, 9000}, {16000, 9000}}, ring}, true},
        {"a spike with no other point near its rows", spike(4, 0), true},
        {"a spike beside a point within its close rows", spike(4, -19990), false},
        {"a spike beside a point further up its close rows", spike(4, -16700), false},
        {"a spike beside a point past its close rows", spike(4, -16000), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReferenceRoomilySimple(c.paths), c.roomy) << c.name << " (the reference)";
        EXPECT_EQ(AreRoomilySimple(c.paths), c.roomy) << c.name;
    }
}

TEST(ClipperSimplifyTest, TheExactRoomCheckAnswersAsTheLongDoubleOneOnRandomNearMisses) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int roomy = 0, close = 0;
    for (int round = 0; round < 80; ++round) {
        const int n = 256 + static_cast<int>(unit(random) * 200);
        const double r = 1000 + unit(random) * 20000;
        Paths paths{Ring(n, 0, 0, r, unit(random) * r * 0.1, 1 + static_cast<int>(unit(random) * 20), unit(random) < 0.5)};
        Path& loop = paths.front();
        switch (round % 4) {
        case 0: break; // the wavy ring alone
        case 1: {      // a second ring a few units off it
            const double r2 = 200 + unit(random) * 2000, a = unit(random) * 2 * std::numbers::pi;
            const double at = r + r2 + static_cast<int>(unit(random) * 6) - 1;
            paths.push_back(Ring(40 + static_cast<int>(unit(random) * 100), at * std::cos(a), at * std::sin(a), r2));
            break;
        }
        case 2: { // one point pulled far out: a spike
            const std::size_t k = static_cast<std::size_t>(unit(random) * n);
            const double s = 1.5 + unit(random) * 20;
            loop[k] = {static_cast<cInt>(static_cast<double>(loop[k].X) * s), static_cast<cInt>(static_cast<double>(loop[k].Y) * s)};
            break;
        }
        default: { // one point moved within a few units of another
            const std::size_t k = static_cast<std::size_t>(unit(random) * n);
            const std::size_t m = static_cast<std::size_t>(unit(random) * n);
            loop[k] = {loop[m].X + static_cast<cInt>(unit(random) * 7) - 3, loop[m].Y + static_cast<cInt>(unit(random) * 7) - 3};
        }
        }
        const bool expected = ReferenceRoomilySimple(paths);
        EXPECT_EQ(AreRoomilySimple(paths), expected) << "round " << round;
        (expected ? roomy : close) += 1;
    }
    EXPECT_GT(roomy, 10); // both answers came often enough to be compared
    EXPECT_GT(close, 10);
}

TEST(ClipperSimplifyTest, PointsAtTheEdgeOfTheGridAreRefusedWithoutOverflow) {
    // What a point that is not finite, or far too large, becomes on the grid:
    // differences between such points span 2^63, past a 64-bit integer.
    constexpr cInt kFar = cInt{1} << 62;
    const Paths cases[] = {
        {Path{{kFar, kFar}, {-kFar, kFar}, {-kFar, -kFar}, {kFar, -kFar}}},
        {Path{{0, 0}, {kFar, 1}, {-kFar, 2}, {5, -kFar}}},
        {BigRing(), Path{{kFar, 0}, {-kFar, 0}, {0, kFar}}},
    };
    for (const Paths& paths : cases) {
        EXPECT_FALSE(AreRoomilySimple(paths));
        Paths shape, polygons;
        bool shapeThrew = false, polygonsThrew = false;
        try {
            SimplifyClipperShape(paths, shape, ClipperLib::pftNonZero);
        } catch (...) {
            shapeThrew = true;
        }
        try {
            SimplifyClipperPolygons(paths, polygons, ClipperLib::pftNonZero);
        } catch (...) {
            polygonsThrew = true;
        }
        EXPECT_EQ(shapeThrew, polygonsThrew);
        // In two steps: the throw comes from the start or the fallback.
        bool twoStepsThrew = false;
        try {
            ClipperShapeCheck check;
            StartClipperShape(Paths(paths), shape, ClipperLib::pftNonZero, check);
            if (!ClipperShapeStands(check, shape)) SettleClipperShape(check, shape);
        } catch (...) {
            twoStepsThrew = true;
        }
        EXPECT_EQ(twoStepsThrew, shapeThrew);
    }
}
