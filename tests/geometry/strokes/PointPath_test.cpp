#include "geometry/strokes/PointPath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/point_lists.h"

TEST(PointPathTest, ThinPointsDropsPointsAtTheDistanceAndEndsOnTheLastPoint) {
    struct Case {
        std::vector<PointD> in;
        std::vector<PointD> out;
    };
    const Case cases[] = {
        {{{0, 0}, {0.5, 0}, {1, 0}, {1.2, 0}}, {{0, 0}, {1.2, 0}}}, // exactly 1 away is dropped
        {{{0, 0}, {2, 0}, {2.5, 0}}, {{0, 0}, {2.5, 0}}},           // (2,0) replaced by the end
        {{{0, 0}, {0.1, 0}}, {{0, 0}}},                             // one retained stays alone
        {{}, {}},
        {{{3, 4}}, {{3, 4}}},
    };
    for (const Case& c : cases)
        ExpectPointsNear(ThinPoints(c.in, 1.0), c.out);
}

TEST(PointPathTest, SmoothPointsPassesThroughEveryInputPoint) {
    const std::vector<PointD> in{{0, 0}, {4, 2}, {8, 0}};
    const std::vector<PointD> out = SmoothPoints(in, 4);
    ASSERT_EQ(out.size(), 9u);
    ExpectPointsNear({out[0], out[4], out[8]}, in);
    // First segment at t = 0.5 with P0 = P1 = (0,0), P2 = (4,2), P3 = (8,0).
    EXPECT_DOUBLE_EQ(out[2].x, 0.5 * (4 * 0.5 + 8 * 0.25 + (-4) * 0.125));
    EXPECT_DOUBLE_EQ(out[2].y, 0.5 * (2 * 0.5 + 8 * 0.25 + (-6) * 0.125));
}

TEST(PointPathTest, SmoothPointsCopiesShortInputAndLowSubdivisions) {
    const std::vector<PointD> three{{0, 0}, {1, 1}, {2, 0}};
    ExpectPointsNear(SmoothPoints(three, 1), three);
    ExpectPointsNear(SmoothPoints(three, 0), three);
    const std::vector<PointD> two{{0, 0}, {1, 1}};
    ExpectPointsNear(SmoothPoints(two, 8), two);
}

TEST(PointPathTest, ResamplePathCutsEachSegmentEvenly) {
    ExpectPointsNear(ResamplePath({{0, 0}, {1, 0}}, 0.3), {{0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 0}});
    // A repeated point disappears; every input point survives.
    ExpectPointsNear(ResamplePath({{0, 0}, {0, 0}, {0, 1}, {0.5, 1}}, 0.5),
                     {{0, 0}, {0, 0.5}, {0, 1}, {0.5, 1}});
    // No positive step, or fewer than two points: a copy.
    const std::vector<PointD> line{{0, 0}, {1, 0}};
    ExpectPointsNear(ResamplePath(line, 0), line);
    ExpectPointsNear(ResamplePath({{1, 2}}, 0.1), {{1, 2}});
}

TEST(PointPathTest, ResamplePathCapsTheNumberOfPieces) {
    // 1000 long at step 0.001 resamples at 0.05: 20000 pieces.
    const std::vector<PointD> out = ResamplePath({{0, 0}, {1000, 0}}, 0.001);
    ASSERT_EQ(out.size(), 20001u);
    EXPECT_DOUBLE_EQ(out[1].x, 0.05);
    EXPECT_EQ(out.back().x, 1000.0);
}

TEST(PointPathTest, ResamplePathCapsDenselySampledPathsToo) {
    // 100000 segments of 0.01 along a 1000 long line and back up a 10 long
    // leg: the cap's step of 0.0505 is longer than every segment of the line.
    std::vector<PointD> dense;
    for (int i = 0; i <= 100000; ++i)
        dense.push_back({i * 0.01, 0});
    dense.push_back({1000, 10});
    const std::vector<PointD> out = ResamplePath(dense, 0.001);
    EXPECT_LE(out.size(), 20003u);
    EXPECT_GE(out.size(), 10000u);
    EXPECT_EQ(out.front().x, 0.0);
    ExpectPointsNear({out.back()}, {{1000, 10}});
    // The corner before the long leg survives, and nothing is further apart than the step allows.
    ExpectPointsNear({out[out.size() - 200]}, {{1000, 0}}, 1e-9);
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_LE(std::hypot(out[i].x - out[i - 1].x, out[i].y - out[i - 1].y), 2 * 0.0505) << i;
    }
}

TEST(PointPathTest, ResamplePathLeavesUnmeasurablePathsAlone) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<PointD> in{{0, 0}, {inf, 0}, {1, 1}};
    EXPECT_EQ(ResamplePath(in, 0.1).size(), 3u);
}

TEST(PointPathTest, SamplePathAroundCentreCentresAnOpenRing) {
    const std::vector<PointD> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    const std::vector<PointD> corners{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    ExpectPointsNear(SamplePathAroundCentre(square, 64), corners);
    ExpectPointsNear(SamplePathAroundCentre(square, 2), corners); // stride stays 1
}

TEST(PointPathTest, SamplePathAroundCentreKeepsAtMostTheLargestCount) {
    std::vector<PointD> ring;
    for (int i = 0; i < 100; ++i)
        ring.push_back({static_cast<double>(i), static_cast<double>(i % 2)});
    const std::vector<PointD> out = SamplePathAroundCentre(ring, 64);
    ASSERT_EQ(out.size(), 50u); // stride (100 + 63) / 64 = 2
    EXPECT_DOUBLE_EQ(out[0].x, -49.5);
    EXPECT_DOUBLE_EQ(out[1].x, -47.5);
    EXPECT_TRUE(SamplePathAroundCentre({{1, 1}, {1, 1}}, 64).empty());
    EXPECT_TRUE(SamplePathAroundCentre({}, 64).empty());
}
