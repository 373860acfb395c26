#include "drawing/snap/constraints/ConnectorRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "figures/figure_probe.h"
#include "support/vector_expect.h"

namespace {

using ConnectorRoute::Path;

CVector P(double x, double y) {
    return CVector(x, y, 0.0, 1.0);
}

// A closed square outline [x0, x1] x [y0, y1].
void GiveBox(FigureProbe& figure, double x0, double y0, double x1, double y1) {
    GiveChain(figure, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

void ExpectPath(const Path& path, std::vector<std::pair<double, double>> expected) {
    ASSERT_EQ(path.size(), expected.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        ExpectPoint(path[i], expected[i].first, expected[i].second, 1e-9);
        EXPECT_EQ(path[i].z, 0.0);
    }
}

ConnectorEnd BoxEnd(double x0, double y0, double x1, double y1) {
    ConnectorEnd end;
    end.minX = x0;
    end.minY = y0;
    end.maxX = x1;
    end.maxY = y1;
    end.boxValid = true;
    return end;
}

TEST(ConnectorEnd, BoxQueries) {
    FigureProbe shape;
    GiveBox(shape, 0, 0, 10, 20);
    ConnectorEnd end;
    EXPECT_FALSE(end.boxValid);
    EXPECT_EQ(end.parameter, -1.0f);
    end.MeasureBox(&shape);
    ASSERT_TRUE(end.boxValid);
    EXPECT_EQ(end.minX, 0);
    EXPECT_EQ(end.maxX, 10);
    EXPECT_EQ(end.maxY, 20);
    ExpectPoint(end.BoxCentre(), 5, 10);

    // Nearest side: left, right, bottom, top; the first of equals wins.
    ExpectPoint(end.NearestSideNormal(P(1, 10)), -1, 0);
    ExpectPoint(end.NearestSideNormal(P(9, 10)), 1, 0);
    ExpectPoint(end.NearestSideNormal(P(5, 0.5)), 0, -1);
    ExpectPoint(end.NearestSideNormal(P(5, 19)), 0, 1);
    ExpectPoint(end.NearestSideNormal(P(5, 10)), -1, 0);

    // Axis toward a point, in box sizes: (10, 0) off the centre is one box
    // width, (0, 15) less than one box height.
    ExpectPoint(end.AxisToward(P(15, 10)), 1, 0);
    ExpectPoint(end.AxisToward(P(5, -20)), 0, -1);
    ExpectPoint(end.AxisToward(P(5 + 10, 10 + 19)), 1, 0);
    ExpectPoint(end.AxisToward(P(5 + 9, 10 + 19)), 0, 1);
    ConnectorEnd point = BoxEnd(3, 3, 3, 3); // no size still gives an axis
    ExpectPoint(point.AxisToward(P(3, 2)), 0, -1);

    FigureProbe empty;
    end.MeasureBox(&empty);
    EXPECT_FALSE(end.boxValid);
}

TEST(ConnectorEnd, SegmentCrossesBox) {
    FigureProbe shape;
    ConnectorEnd end = BoxEnd(0, 0, 10, 10);
    EXPECT_FALSE(end.SegmentCrossesBox(P(-5, 5), P(15, 5))); // no figure: never
    end.figure = &shape;
    EXPECT_TRUE(end.SegmentCrossesBox(P(-5, 5), P(15, 5)));
    EXPECT_FALSE(end.SegmentCrossesBox(P(10, 5), P(30, 5)));  // leaves from the edge
    EXPECT_FALSE(end.SegmentCrossesBox(P(0.5, -5), P(0.5, 15))); // inside the 0.5 margin
    EXPECT_TRUE(end.SegmentCrossesBox(P(0.6, -5), P(0.6, 15)));
    end.boxValid = false;
    EXPECT_FALSE(end.SegmentCrossesBox(P(-5, 5), P(15, 5)));
    ConnectorEnd thin = BoxEnd(0, 0, 1, 10); // shrunk to nothing
    thin.figure = &shape;
    EXPECT_FALSE(thin.SegmentCrossesBox(P(-5, 5), P(15, 5)));
}

TEST(ConnectorRoute, SimplifyAndFallback) {
    // Repeats and straight middles go; a reversal along one line stays.
    ExpectPath(ConnectorRoute::Simplify({P(0, 0), P(0, 0), P(5, 0), P(10, 0), P(10, 5), P(10, 5)}),
               {{0, 0}, {10, 0}, {10, 5}});
    ExpectPath(ConnectorRoute::Simplify({P(0, 0), P(10, 0), P(4, 0)}), {{0, 0}, {10, 0}, {4, 0}});
    ExpectPath(ConnectorRoute::Simplify({P(0, 0), P(0, 3), P(0, 8)}), {{0, 0}, {0, 8}});
    EXPECT_TRUE(ConnectorRoute::Simplify({}).empty());

    ExpectPath(ConnectorRoute::Fallback(P(0, 0), P(10, 6), 1), {{0, 0}, {5, 0}, {5, 6}, {10, 6}});
    ExpectPath(ConnectorRoute::Fallback(P(0, 0), P(10, 0.5), 1), {{0, 0}, {10, 0.5}});
    ExpectPath(ConnectorRoute::Fallback(P(0, 0), P(10, 6), 0), {{0, 0}, {10, 6}});

    std::vector<Path> candidates;
    ConnectorRoute::AddCandidate(candidates, {P(1, 2), P(3, 4)});
    ASSERT_EQ(candidates.size(), 1u);
    ExpectPath(candidates[0], {{1, 2}, {3, 4}});
}

TEST(ConnectorRoute, OutlineExitPoint) {
    FigureProbe shape;
    GiveBox(shape, 0, 0, 10, 10);
    ExpectPoint(ConnectorRoute::OutlineExitPoint(&shape, P(5, 5), P(25, 5)), 10, 5);
    ExpectPoint(ConnectorRoute::OutlineExitPoint(&shape, P(5, 5), P(5, -95)), 5, 0);
    // From outside through the whole square: the last crossing.
    ExpectPoint(ConnectorRoute::OutlineExitPoint(&shape, P(-5, 5), P(25, 5)), 10, 5);
    // Nothing crossed: the start, z 0.
    const CVector none = ConnectorRoute::OutlineExitPoint(&shape, CVector(2, 2, 7), P(3, 3));
    ExpectNear(none, 2, 2, 0);
}

struct TwoSquares : ::testing::Test {
    void SetUp() override {
        GiveBox(left, 0, 0, 10, 10);
        GiveBox(right, 30, 0, 40, 10);
    }
    FigureProbe left, right;
};

TEST_F(TwoSquares, StraightCentreAndFloatingEnds) {
    ExpectPath(ConnectorRoute::Build(&left, -1.0f, P(0, 0), &right, -1.0f, P(0, 0), 0), {{5, 5}, {35, 5}});
    ExpectPath(ConnectorRoute::Build(&left, -3.0f, P(0, 0), &right, -3.0f, P(0, 0), 0), {{10, 5}, {30, 5}});
    // Free ends keep their points.
    ExpectPath(ConnectorRoute::Build(nullptr, -1.0f, P(1, 2), nullptr, -1.0f, P(3, 4), 0), {{1, 2}, {3, 4}});
}

TEST_F(TwoSquares, ElbowBetweenFacingPorts) {
    // Ports by fraction of the outline: the middle of the right side of the
    // left square, the middle of the left side of the right square.
    const Path path = ConnectorRoute::Build(&left, 0.375f, P(0, 0), &right, 0.875f, P(0, 0), 1);
    ExpectPath(path, {{10, 5}, {30, 5}});
}

TEST_F(TwoSquares, ElbowFromTheFarSideGoesBelowBoth) {
    ConnectorEnd s;
    s.figure = &left;
    s.MeasureBox(&left);
    s.point = P(0, 5);
    s.direction = s.NearestSideNormal(s.point);
    ConnectorEnd e;
    e.figure = &right;
    e.MeasureBox(&right);
    e.point = P(30, 5);
    e.direction = e.NearestSideNormal(e.point);
    ExpectPath(ConnectorRoute::BuildElbow(s, e), {{0, 5}, {-10, 5}, {-10, -10}, {20, -10}, {20, 5}, {30, 5}});
}

TEST(ConnectorRoute, StubLengthFollowsTheLargestBox) {
    struct Case {
        double sizeA, sizeB, stub;
    };
    FigureProbe shapeA, shapeB;
    for (Case c : {Case{200, 200, 30}, Case{20, 20, 10}, Case{100, 60, 25}}) {
        // The start leaves its box's far side, so every path begins with the stub.
        ConnectorEnd s = BoxEnd(0, 0, c.sizeA, c.sizeA);
        ConnectorEnd e = BoxEnd(1000, 0, 1000 + c.sizeB, c.sizeB);
        s.figure = &shapeA;
        e.figure = &shapeB;
        s.point = P(0, c.sizeA / 2);
        s.direction = P(-1, 0);
        e.point = P(1000, c.sizeB / 2);
        e.direction = P(-1, 0);
        const Path path = ConnectorRoute::BuildElbow(s, e);
        ASSERT_GE(path.size(), 3u);
        ExpectPoint(path[1], -c.stub, c.sizeA / 2);
    }
}

TEST(ConnectorRoute, FreeEndsTakeTheLargerOffsetAndNothingBlocksThem) {
    // Equal offsets give a horizontal start; candidate 1 then wins.
    ExpectPath(ConnectorRoute::Build(nullptr, -1.0f, P(0, 0), nullptr, -1.0f, P(10, 10), 1),
               {{0, 0}, {5, 0}, {5, 10}, {10, 10}});
    ExpectPath(ConnectorRoute::Build(nullptr, -1.0f, P(0, 0), nullptr, -1.0f, P(4, 10), 1),
               {{0, 0}, {2, 0}, {2, 10}, {4, 10}});
}

TEST(ConnectorRoute, NoSurvivorFallsBack) {
    FigureProbe shape;
    // Both ends point into each other's way inside one box: every candidate
    // crosses it or leaves the wrong way.
    ConnectorEnd s = BoxEnd(0, 0, 100, 100);
    s.figure = &shape;
    s.point = P(50, 50);
    s.direction = P(1, 0);
    ConnectorEnd e = s;
    e.point = P(60, 70);
    e.direction = P(0, 1);
    ExpectPath(ConnectorRoute::BuildElbow(s, e), {{50, 50}, {55, 50}, {55, 70}, {60, 70}});
    e.point = P(60, 50.4);
    ExpectPath(ConnectorRoute::BuildElbow(s, e), {{50, 50}, {60, 50.4}});
}

TEST(ConnectorRoute, BadInputStillGivesTwoPoints) {
    FigureProbe empty, shape;
    GiveBox(shape, 0, 0, 10, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int style : {0, 1}) {
        EXPECT_GE(ConnectorRoute::Build(&empty, -3.0f, P(0, 0), &shape, -3.0f, P(0, 0), style).size(), 2u);
        EXPECT_GE(ConnectorRoute::Build(&empty, 0.5f, P(0, 0), nullptr, -1.0f, P(20, 20), style).size(), 2u);
        EXPECT_GE(ConnectorRoute::Build(nullptr, -1.0f, P(nan, 0), &shape, -1.0f, P(0, 0), style).size(), 2u);
        EXPECT_GE(ConnectorRoute::Build(&shape, std::numeric_limits<float>::quiet_NaN(), P(0, 0), nullptr, -1.0f,
                                        P(30, 30), style)
                      .size(),
                  2u);
    }
}

} // namespace
