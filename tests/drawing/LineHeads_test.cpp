/*
 * Checks the geometry of line ends, the wrapping of angles and the reading of a circle's radius
 * from its control points. Heads are built for a line along the x axis, where the expected corners
 * can be worked out by hand, and then for clamped and refused input. The circle tests replace the
 * control points of a real circle with segment ends at chosen distances from the origin.
 */
#include "drawing/LineHeads.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "figures/circles/CCercle.h"

TEST(LineHeadsTest, EveryKindAtTheTipOfALineAlongX) {
    // Tip (10, 0), base (0, 0), width 1, size 1: A = 12, B = 5, R = 4.3.
    struct Case {
        int kind;
        bool circle, filled, open;
        double cx, cy, r;
        // Corners as flat x, y pairs, in the order they are built. The arrow's back edge is at 10
        // - 12 = -2. Kind 4 sets its centre back by R, 10 - 4.3 = 5.7, so that the circle touches
        // the tip. The square of kind 5 is 2R deep and ends at 10 - 8.6 = 1.4. The rhombus of kind
        // 6 is 1.2A = 14.4 long, with its middle at 2.8 and its far corner at -4.4.
        std::vector<double> points;
    } cases[] = {
        {1, false, true, false, 0, 0, 0, {10, 0, -2, -5, -2, 5}},
        {2, false, false, true, 0, 0, 0, {-2, -5, 10, 0, -2, 5}},
        {3, true, true, false, 10, 0, 4.3, {}},
        {4, true, false, false, 5.7, 0, 4.3, {}},
        {5, false, true, false, 0, 0, 0, {10, -4.3, 10, 4.3, 1.4, 4.3, 1.4, -4.3}},
        {6, false, true, false, 0, 0, 0, {10, 0, 2.8, 5, -4.4, 0, 2.8, -5}},
    };
    LineHeadShape reused; // one shape for every kind in turn keeps nothing of the last
    for (const Case& c : cases) {
        LineHeadShape head;
        ASSERT_TRUE(BuildLineHead(c.kind, 10, 0, 0, 0, 1, 1.0, head)) << c.kind;
        ASSERT_TRUE(BuildLineHead(c.kind, 10, 0, 0, 0, 1, 1.0, reused)) << c.kind;
        EXPECT_EQ(reused.points, head.points) << c.kind;
        EXPECT_EQ(reused.circle, head.circle) << c.kind;
        EXPECT_EQ(reused.open, head.open) << c.kind;
        EXPECT_EQ(reused.radius, head.radius) << c.kind;
        EXPECT_EQ(head.circle != 0, c.circle) << c.kind;
        EXPECT_EQ(head.filled != 0, c.filled) << c.kind;
        EXPECT_EQ(head.open != 0, c.open) << c.kind;
        EXPECT_NEAR(head.centreX, c.cx, 1e-12) << c.kind;
        EXPECT_NEAR(head.centreY, c.cy, 1e-12) << c.kind;
        EXPECT_NEAR(head.radius, c.r, 1e-12) << c.kind;
        ASSERT_EQ(head.points.size(), c.points.size()) << c.kind;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            EXPECT_NEAR(head.points[i], c.points[i], 1e-12) << c.kind << " " << i;
    }
}

TEST(LineHeadsTest, SizesClampAndDegenerateInputBuildsNothing) {
    LineHeadShape a, b;
    // Line widths are held between 1 and 12: 0 builds the same arrow as 1, and 20 the same circle
    // as 12, with radius (3.5 + 9.6) * 2 = 26.2.
    ASSERT_TRUE(BuildLineHead(1, 0, 5, 0, 0, 0, 2.0, a));
    ASSERT_TRUE(BuildLineHead(1, 0, 5, 0, 0, 1, 2.0, b));
    EXPECT_EQ(a.points, b.points);
    ASSERT_TRUE(BuildLineHead(3, 0, 5, 0, 0, 20, 2.0, a));
    ASSERT_TRUE(BuildLineHead(3, 0, 5, 0, 0, 12, 2.0, b));
    EXPECT_DOUBLE_EQ(a.radius, b.radius);
    EXPECT_DOUBLE_EQ(a.radius, (3.5 + 0.8 * 12) * 2.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Bad {
        int kind;
        // width is passed as the last number, the factor that scales the head, while the line
        // width stays 1. The rows cover kinds outside 1 to 6, a factor of zero or less, a tip on
        // its base, which leaves no direction, and NaN.
        double tipX, baseX, width;
    } bad[] = {{0, 10, 0, 1}, {7, 10, 0, 1},  {1, 10, 0, 0},  {1, 10, 0, -1},
               {1, 3, 3, 1},  {1, nan, 0, 1}, {1, 10, 0, nan}};
    for (const Bad& c : bad) {
        LineHeadShape head;
        // Filled beforehand to show that a refused call empties the points.
        head.points = {1, 2};
        EXPECT_FALSE(BuildLineHead(c.kind, c.tipX, 0, c.baseX, 0, 1, c.width, head))
            << c.kind << " " << c.tipX;
        EXPECT_TRUE(head.points.empty());
    }
}

TEST(LineHeadsTest, NormalizeAngleWrapsIntoOneTurnAndRefusesNonFiniteValues) {
    // The period is this very value, a little under two pi: a full turn must give exactly 0, and
    // -0.5 gives turn - 0.5.
    const double turn = 6.28318530717958;
    EXPECT_DOUBLE_EQ(NormalizeAngle(-0.5), 5.78318530717958);
    EXPECT_EQ(NormalizeAngle(turn), 0.0);
    EXPECT_DOUBLE_EQ(NormalizeAngle(1.0), 1.0);
    EXPECT_NEAR(NormalizeAngle(3 * turn + 1.0), 1.0, 1e-12);
    const double big = NormalizeAngle(1e20);
    EXPECT_GE(big, 0.0);
    EXPECT_LT(big, turn);
    // Adding a turn to -1e-300 rounds to the turn itself, which is outside the half-open range, so
    // that result needs folding once more.
    const double tiny = NormalizeAngle(-1e-300);
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, turn);
    EXPECT_TRUE(std::isnan(NormalizeAngle(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(NormalizeAngle(-std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(NormalizeAngle(std::numeric_limits<double>::quiet_NaN())));
}

namespace {
// A circle about the origin of four cubic segments whose five segment ends lie
// at the given distances (at 0, 90, 180, 270 and 360 degrees).
std::unique_ptr<CCercle> CircleWithEnds(const std::vector<double>& distances) {
    auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 50.0f);
    // Five distances give 5 ends and 4 pairs of handles, 13 points. The handles are arbitrary and
    // far from any circle, so a radius that took them into account would fail the test.
    circle->controlPoints.clear();
    const double angles[] = {0, 90, 180, 270, 360};
    for (std::size_t i = 0; i < distances.size(); ++i) {
        const double a = angles[i] * 3.141592653589793 / 180;
        circle->controlPoints.emplace_back(distances[i] * std::cos(a), distances[i] * std::sin(a), 0.0);
        if (i + 1 < distances.size()) {
            circle->controlPoints.emplace_back(1.0, 2.0, 0.0);
            circle->controlPoints.emplace_back(3.0, 4.0, 0.0);
        }
    }
    return circle;
}
} // namespace

TEST(LineHeadsTest, CircleRadiusAcceptsEndsWithinTheTolerance) {
    double radius = 0;
    // An end 0.02 off is accepted and one 0.1 off is not. The average of these ends would be
    // 50.004, so the 1e-9 check also rules out averaging.
    auto near = CircleWithEnds({50, 50, 50.02, 50, 50});
    EXPECT_TRUE(GetCircleRadius(near.get(), radius));
    EXPECT_NEAR(radius, 50.0, 1e-9);
    auto far = CircleWithEnds({50, 50, 50.1, 50, 50});
    EXPECT_FALSE(GetCircleRadius(far.get(), radius));
    auto point = CircleWithEnds({0, 0, 0, 0, 0});
    EXPECT_FALSE(GetCircleRadius(point.get(), radius));
    EXPECT_EQ(radius, 0.0);
    auto partial = CircleWithEnds({50, 50});
    // Two ends make one segment of four points; without the last one its end is missing.
    partial->controlPoints.pop_back();
    EXPECT_FALSE(GetCircleRadius(partial.get(), radius));
    EXPECT_FALSE(GetCircleRadius(nullptr, radius));
}
