#include "geometry/splines/CurveFit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/point_lists.h"

TEST(CurveFitTest, BezierToPolylineSamplesCurvesAndShortensStraightOnes) {
    // A straight curve gives its end point whatever the sample count.
    ExpectPointsNear(BezierToPolyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 64), {{0, 0}, {3, 0}});
    // A curve with its ends on one point is straight when its controls are there too.
    ExpectPointsNear(BezierToPolyline({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 8), {{1, 1}, {1, 1}});

    // One curve and two trailing points: the curve is sampled, the rest ignored.
    const std::vector<PointD> chain{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {5, 5}, {6, 6}};
    const std::vector<PointD> out = BezierToPolyline(chain, 4);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_DOUBLE_EQ(out[2].x, 0.5);
    EXPECT_DOUBLE_EQ(out[2].y, 0.75);
    ExpectPointsNear({out.back()}, {{1, 0}});

    EXPECT_TRUE(BezierToPolyline({}, 64).empty());
    ExpectPointsNear(BezierToPolyline({{2, 3}}, 64), {{2, 3}});
}

TEST(CurveFitTest, PolylineToBezierPutsControlsAtTheThirds) {
    ExpectPointsNear(PolylineToBezier({{0, 0}, {3, 0}}), {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(PolylineToBezier({{0, 0}, {3, 0}, {3, 3}}).size(), 7u);
    EXPECT_TRUE(PolylineToBezier({}).empty());
    ExpectPointsNear(PolylineToBezier({{4, 4}}), {{4, 4}});
}

TEST(CurveFitTest, CatmullRomToBezierPassesThroughEveryPoint) {
    ExpectPointsNear(CatmullRomToBezier({{0, 0}, {3, 0}}), {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    const std::vector<PointD> chain = CatmullRomToBezier({{0, 0}, {1, 1}, {2, 0}});
    ExpectPointsNear(chain,
                     {{0, 0},
                      {1.0 / 6, 1.0 / 6},
                      {1 - 2.0 / 6, 1},
                      {1, 1},
                      {1 + 2.0 / 6, 1},
                      {2 - 1.0 / 6, 1.0 / 6},
                      {2, 0}},
                     1e-15);
}

TEST(CurveFitTest, NibStrokeOutlineOfALineIsOneStraightCurve) {
    std::vector<PointD> track;
    for (int i = 0; i <= 10; ++i)
        track.push_back({i * 1.0, i * 0.5});
    const std::vector<PointD> chain = NibStrokeOutline(track, 0.01);
    ASSERT_EQ(chain.size(), 4u);
    for (const PointD& p : chain)
        EXPECT_NEAR(p.y, p.x * 0.5, 1e-12);
    ExpectPointsNear({chain.front(), chain.back()}, {{0, 0}, {10, 5}});
}

TEST(CurveFitTest, NibStrokeOutlineFollowsAnArcWithinTheTolerance) {
    std::vector<PointD> track;
    for (int i = 0; i <= 90; ++i) {
        const double a = i * 3.14159265358979 / 180;
        track.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    const double tolerance = 0.01;
    const std::vector<PointD> chain = NibStrokeOutline(track, tolerance);
    ASSERT_GE(chain.size(), 4u);
    EXPECT_EQ((chain.size() - 1) % 3, 0u);
    const std::vector<PointD> curve = BezierToPolyline(chain, 2000);
    for (const PointD& p : track) {
        double nearest = 1e300;
        for (const PointD& q : curve)
            nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
        EXPECT_LE(nearest, tolerance);
    }
}

TEST(CurveFitTest, NibStrokeOutlineStopsSplittingBelowDepthForty) {
    // With a tolerance that nothing meets, every range is split down to single
    // steps unless the depth limit takes over. A damped zigzag splits one step
    // at a time, so its deep ranges keep one curve each.
    std::vector<PointD> track;
    for (int i = 0; i < 80; ++i)
        track.push_back({i * 1.0, (i % 2 ? 1 : -1) * std::pow(0.9, i)});
    const std::vector<PointD> chain = NibStrokeOutline(track, -1);
    const std::size_t curves = (chain.size() - 1) / 3;
    EXPECT_LT(curves, track.size() - 1);
    EXPECT_GT(curves, 40u);
    ExpectPointsNear({chain.back()}, {track.back()});
}

TEST(CurveFitTest, NibStrokeOutlineOfTooFewPoints) {
    EXPECT_TRUE(NibStrokeOutline({}, 0.1).empty());
    EXPECT_TRUE(NibStrokeOutline({{1, 1}, {1.01, 1}}, 0.1).empty()); // thinned to one point
    ExpectPointsNear(NibStrokeOutline({{0, 0}, {3, 0}}, 0.1), {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
}

TEST(CurveFitTest, FitPointMap2DFindsMovesAndMirrors) {
    const std::vector<PointD> triangle{{0, 0}, {4, 0}, {1, 3}};
    Matrix2D m;
    ASSERT_TRUE(FitPointMap2D(triangle, {{5, 0}, {9, 0}, {6, 3}}, 1e-9, m));
    EXPECT_DOUBLE_EQ(m.m11, 1);
    EXPECT_DOUBLE_EQ(m.m22, 1);
    EXPECT_DOUBLE_EQ(m.m21, 0);
    EXPECT_DOUBLE_EQ(m.m12, 0);
    EXPECT_DOUBLE_EQ(m.dx, 5);
    EXPECT_DOUBLE_EQ(m.dy, 0);

    ASSERT_TRUE(FitPointMap2D(triangle, {{0, 0}, {4, 0}, {1, -3}}, 1e-9, m));
    EXPECT_DOUBLE_EQ(m.m11, 1);
    EXPECT_DOUBLE_EQ(m.m22, -1);

    // x' = 2x + y + 1, y' = 3y - 2: a = 2, b = 1, c = 0, d = 3.
    const std::vector<PointD> quad{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    std::vector<PointD> image;
    for (const PointD& p : quad)
        image.push_back({2 * p.x + p.y + 1, 3 * p.y - 2});
    ASSERT_TRUE(FitPointMap2D(quad, image, 1e-9, m));
    EXPECT_DOUBLE_EQ(m.m11, 2);
    EXPECT_DOUBLE_EQ(m.m21, 1);
    EXPECT_DOUBLE_EQ(m.m12, 0);
    EXPECT_DOUBLE_EQ(m.m22, 3);
    EXPECT_DOUBLE_EQ(m.Apply({2, 1}).x, 6);
}

TEST(CurveFitTest, FitPointMap2DRefusesWhatNoAffineMapExplains) {
    Matrix2D m;
    EXPECT_FALSE(FitPointMap2D({{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}, 1, m)); // collinear
    EXPECT_FALSE(FitPointMap2D({{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, 1, m));                 // too few
    EXPECT_FALSE(FitPointMap2D({{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}}, 1, m));         // lengths differ
    // The fourth point was edited by more than the tolerance.
    EXPECT_FALSE(
        FitPointMap2D({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{0, 0}, {2, 0}, {2, 1}, {0, 1.1}}, 0.05, m));
    EXPECT_TRUE(
        FitPointMap2D({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{0, 0}, {2, 0}, {2, 1}, {0, 1.01}}, 0.05, m));
}
