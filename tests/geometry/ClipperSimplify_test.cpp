#include "geometry/ClipperSimplify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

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
        {"collinear runs", {DottedSquare(0, 0, 100000, 100)}, false},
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
