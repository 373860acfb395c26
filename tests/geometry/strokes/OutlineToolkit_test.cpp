#include "geometry/strokes/OutlineToolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "support/point_lists.h"

namespace {

void ExpectClosedPaths(const OutlineSet& set) {
    for (const auto& path : set) {
        ASSERT_GE(path.size(), 4u);
        EXPECT_EQ(path.front().x, path.back().x);
        EXPECT_EQ(path.front().y, path.back().y);
    }
}

} // namespace

TEST(OutlineToolkitTest, GridPointsRoundHalvesUp) {
    struct Case {
        double x, y;
        std::int64_t gx, gy;
    };
    const Case cases[] = {
        {0.0004, -0.0005, 0, 0}, // -0.5 grid units becomes 0
        {0.0005, -0.0006, 1, -1},
        {1.2345, -2.0, 1235, -2000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToClipperPoint(c.x, c.y), (GridPoint{c.gx, c.gy})) << c.x << ", " << c.y;
    }
}

TEST(OutlineToolkitTest, GridPointsBeyondClipperRangeStayOutsideIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ToClipperPoint(1e300, -1e300), (GridPoint{kGridLimit + 1, -kGridLimit - 1}));
    EXPECT_EQ(ToClipperPoint(nan, 0).x, kGridLimit + 1);
}

TEST(OutlineToolkitTest, ClipperPathsToPointsClosesPathsAndDropsShortOnes) {
    const GridPaths paths{{{0, 0}, {1000, 0}}, {{0, 0}, {1000, 0}, {0, 2000}}};
    const OutlineSet set = ClipperPathsToPoints(paths);
    ASSERT_EQ(set.size(), 1u);
    ExpectPointsNear(set[0], {{0, 0}, {1, 0}, {0, 2}, {0, 0}});
}

TEST(OutlineToolkitTest, AddOutlinePieceDropsTinyPiecesAndStoresCounterClockwise) {
    GridPaths pieces;
    AddOutlinePiece(pieces, {{0, 0}, {1, 0}, {0, 1}}); // area 0.5
    EXPECT_TRUE(pieces.empty());
    AddOutlinePiece(pieces, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}); // clockwise
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_GT(GridPathArea(pieces[0]), 0);
    EXPECT_EQ(pieces[0], (GridPath{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));
}

TEST(OutlineToolkitTest, ConvexHullLeavesOutCollinearPoints) {
    const GridPath hull = ConvexHull({{5, 0}, {0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 5}, {5, 10}, {10, 5}});
    EXPECT_EQ(hull, (GridPath{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_TRUE(ConvexHull({}).empty());
    EXPECT_EQ(ConvexHull({{0, 0}, {1, 1}, {2, 2}}), (GridPath{{0, 0}, {2, 2}}));
}

TEST(OutlineToolkitTest, UnionJoinsOverlapsAndKeepsHoles) {
    const GridPaths squares{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{5, 0}, {15, 0}, {15, 10}, {5, 10}}};
    const GridPaths joined = UnionPaths(squares);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_DOUBLE_EQ(GridPathArea(joined[0]), 150);
}

TEST(OutlineToolkitTest, ClipperRefusalGivesAnEmptyResultAndLeavesTheInput) {
    const GridPaths paths{{{0, 0}, {kGridLimit + 1, 0}, {0, 10}}, {{0, 0}, {10, 0}, {0, 10}}};
    const GridPaths copy = paths;
    EXPECT_TRUE(UnionPaths(paths).empty());
    EXPECT_EQ(paths, copy);
    EXPECT_TRUE(OffsetGridPaths(paths, OffsetEnds::ClosedPolygon, 100, 1).empty());
    EXPECT_TRUE(OffsetGridPaths({{{0, 0}, {10, 0}, {0, 10}}}, OffsetEnds::ClosedPolygon, 1e300, 1).empty());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(ConstantWidthOutline({{{0, 0}, {1e300, 0}}}, 2, true).empty());
    EXPECT_TRUE(ConstantWidthOutline({{{0, 0}, {nan, 1}}}, 2, true).empty());
    EXPECT_TRUE(VariableWidthOutline({{0, 0}, {1e300, 0}}, {1, 1}).empty());
    EXPECT_TRUE(
        ConstantWidthOutline({{{0, 0}, {10, 0}}}, std::numeric_limits<double>::infinity(), true).empty());
}

TEST(OutlineToolkitTest, ConstantWidthBarWithButtEndsIsARectangle) {
    const OutlineSet set = ConstantWidthOutline({{{0, 0}, {10, 0}}}, 2, false);
    ASSERT_EQ(set.size(), 1u);
    ExpectClosedPaths(set);
    EXPECT_EQ(set[0].size(), 5u);
    const PointBounds b = BoundsOf(set);
    EXPECT_DOUBLE_EQ(b.minX, 0);
    EXPECT_DOUBLE_EQ(b.maxX, 10);
    EXPECT_DOUBLE_EQ(b.minY, -1);
    EXPECT_DOUBLE_EQ(b.maxY, 1);
    EXPECT_NEAR(PathsArea(set), 20, 1e-9);
}

TEST(OutlineToolkitTest, ConstantWidthBarWithRoundCapsHasHalfDiscs) {
    const OutlineSet set = ConstantWidthOutline({{{0, 0}, {10, 0}}}, 2, true);
    ASSERT_EQ(set.size(), 1u);
    const PointBounds b = BoundsOf(set);
    // The arc tolerance is 10 grid units (0.01 mm) at this width.
    EXPECT_NEAR(b.minX, -1, 0.01);
    EXPECT_NEAR(b.maxX, 11, 0.01);
    EXPECT_NEAR(PathsArea(set), 20 + std::numbers::pi, 0.06);
}

TEST(OutlineToolkitTest, ClosedPolylineGivesARing) {
    const OutlineSet set = ConstantWidthOutline({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}, 2, false);
    ASSERT_EQ(set.size(), 2u);
    ExpectClosedPaths(set);
    const double a0 = PathsArea({set[0]});
    const double a1 = PathsArea({set[1]});
    EXPECT_NEAR(std::max(a0, a1), 144 - 4 + std::numbers::pi, 0.1); // outer 12 x 12, corners of radius 1
    EXPECT_NEAR(std::min(a0, a1), -64, 1e-9);                       // hole 8 x 8
}

TEST(OutlineToolkitTest, ConstantWidthOfNothingIsEmpty) {
    EXPECT_TRUE(ConstantWidthOutline({{{0, 0}, {10, 0}}}, 0, true).empty());
    EXPECT_TRUE(ConstantWidthOutline({{{0, 0}, {10, 0}}}, -1, true).empty());
    EXPECT_TRUE(ConstantWidthOutline({{{1, 1}}}, 2, true).empty());
    EXPECT_TRUE(ConstantWidthOutline({}, 2, true).empty());
}

TEST(OutlineToolkitTest, WidthsAlongPathSpreadTheListEvenly) {
    const std::vector<PointD> line{{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(WidthsAlongPath(line, {2, 4}), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(WidthsAlongPath(line, {}), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(WidthsAlongPath(line, {5}), (std::vector<double>{5, 5, 5}));
    EXPECT_EQ(WidthsAlongPath({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {1, 3, 2}),
              (std::vector<double>{1, 2, 3, 2.5, 2}));
    // A line of no length keeps the first width inside and the last at the end.
    EXPECT_EQ(WidthsAlongPath({{1, 1}, {1, 1}, {1, 1}}, {2, 4}), (std::vector<double>{2, 2, 4}));
}

TEST(OutlineToolkitTest, VariableWidthOutlineFollowsTheWidths) {
    const OutlineSet set = VariableWidthOutline({{0, 0}, {5, 0}, {10, 0}}, {2, 2, 2});
    ASSERT_EQ(set.size(), 1u);
    EXPECT_NEAR(PathsArea(set), 20, 1e-9);
    // A wedge from 0 to 4 wide.
    const OutlineSet wedge = VariableWidthOutline({{0, 0}, {10, 0}}, {0, 4});
    EXPECT_NEAR(PathsArea(wedge), 20, 1e-9);
}

TEST(OutlineToolkitTest, VariableWidthOutlineOfNothingIsEmpty) {
    EXPECT_TRUE(VariableWidthOutline({{0, 0}, {5, 0}, {10, 0}}, {0, 0, 0}).empty());
    EXPECT_TRUE(VariableWidthOutline({{0, 0}, {5, 0}}, {2}).empty()); // pairs only as far as both reach
    EXPECT_TRUE(VariableWidthOutline({{0, 0}, {0, 0.000001}}, {2, 2}).empty());
}

TEST(OutlineToolkitTest, PathsAreaCountsHolesNegative) {
    const std::vector<PointD> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    EXPECT_DOUBLE_EQ(PathsArea({square}), 1);
    std::vector<PointD> hole{{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}, {0.25, 0.25}};
    EXPECT_DOUBLE_EQ(PathsArea({square, hole}), 0.75);
}

namespace {

// Quadrilaterals between two concentric circles: a ring of pieces.
GridPaths RingPieces(int count) {
    GridPaths pieces;
    for (int i = 0; i < count; ++i) {
        const double a0 = 2 * std::numbers::pi * i / count;
        const double a1 = 2 * std::numbers::pi * (i + 1.5) / count; // overlapping neighbours
        GridPath quad{ToClipperPoint(10 * std::cos(a0), 10 * std::sin(a0)),
                      ToClipperPoint(10 * std::cos(a1), 10 * std::sin(a1)),
                      ToClipperPoint(8 * std::cos(a1), 8 * std::sin(a1)),
                      ToClipperPoint(8 * std::cos(a0), 8 * std::sin(a0))};
        AddOutlinePiece(pieces, ConvexHull(std::move(quad)));
    }
    return pieces;
}

// Quadrilaterals of a wavy lattice, turned off the axes, that share their
// edges exactly, and every third cell again, shifted: those cross the shared
// edges, so the unions round their crossings onto them.
GridPaths TiledPieces(int cells) {
    auto at = [](double u, double v, double shift) {
        const double x = u + 0.13 * std::sin(1.7 * v + shift), y = v + 0.11 * std::sin(1.3 * u);
        return ToClipperPoint(x * std::cos(0.3) - y * std::sin(0.3), x * std::sin(0.3) + y * std::cos(0.3));
    };
    GridPaths pieces;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            AddOutlinePiece(pieces,
                            ConvexHull({at(i, j, 0), at(i + 1, j, 0), at(i + 1, j + 1, 0), at(i, j + 1, 0)}));
            if ((i + j) % 3 != 0) continue;
            AddOutlinePiece(pieces, ConvexHull({at(i + 0.5, j + 0.3, 1), at(i + 1.4, j + 0.5, 1),
                                                at(i + 1.3, j + 1.6, 1), at(i + 0.4, j + 1.2, 1)}));
        }
    }
    return pieces;
}

double TotalArea(const GridPaths& paths) {
    double area = 0;
    for (const GridPath& p : paths)
        area += GridPathArea(p);
    return area;
}

// The area covered by exactly one of two regions.
double AreaInOnlyOne(const GridPaths& a, const GridPaths& b) {
    GridPaths both = a;
    both.insert(both.end(), b.begin(), b.end());
    return 2 * TotalArea(UnionPaths(both)) - TotalArea(a) - TotalArea(b);
}

} // namespace

TEST(OutlineToolkitTest, UnionPiecesGivesTheRegionOfOneUnion) {
    for (int count : {40, 1500}) {
        const GridPaths pieces = RingPieces(count);
        const GridPaths once = UnionPaths(pieces);
        const GridPaths grouped = UnionPieces(pieces);
        ASSERT_EQ(grouped.size(), 2u) << count; // outer boundary and hole
        // Intersections of each round are rounded to the grid: the areas agree
        // to within a fraction of a grid unit along the boundary.
        EXPECT_NEAR(TotalArea(grouped), TotalArea(once), 1e-5 * TotalArea(once)) << count;
        // Nor do they cover different parts: the area in only one of them is a
        // seam under a hundredth of a grid unit wide along the 113 mm of boundary.
        EXPECT_LT(AreaInOnlyOne(grouped, once), 0.01 * 113000) << count;
        if (count <= 64) {
            EXPECT_EQ(grouped, once); // a single group is the one union itself
        }
    }
}

TEST(OutlineToolkitTest, UnionPiecesRefusesOutOfRangeCoordinatesAnywhere) {
    GridPaths pieces = RingPieces(500);
    pieces[300][1].x = kGridLimit + 1;
    EXPECT_TRUE(UnionPieces(pieces).empty());
}

TEST(OutlineToolkitTest, LargeRegionsOffsetLikeOnePass) {
    // A ring of 3000 pieces whose union has some 6000 points: grown and
    // shrunk through its boundary's stroke, against one pass of the offsetter.
    const GridPaths ring = UnionPaths(RingPieces(3000));
    for (double delta : {300.0, -300.0, -1500.0}) { // the last one empties the ring
        const double tolerance = std::max(1.0, std::fabs(delta) / 50);
        const GridPaths expected = OffsetGridPaths(ring, OffsetEnds::ClosedPolygon, delta, tolerance);
        const GridPaths actual = OffsetRegion(ring, delta, tolerance);
        EXPECT_EQ(actual.size(), expected.size()) << delta;
        // A seam narrower than a tenth of a grid unit along the 113 mm of boundary.
        const double seam = 0.1 * 113000;
        EXPECT_NEAR(TotalArea(actual), TotalArea(expected), seam) << delta;
        EXPECT_LT(AreaInOnlyOne(actual, expected), seam) << delta;
    }
}

TEST(OutlineToolkitTest, RoundStrokeInStretchesIsTheStrokeOfWholePaths) {
    GridPath wave;
    for (int i = 0; i <= 3000; ++i)
        wave.push_back(ToClipperPoint(i * 0.05, 3 * std::sin(i * 0.01)));
    const GridPaths paths{wave, {ToClipperPoint(20, 20)}, {ToClipperPoint(30, 20), ToClipperPoint(31, 21)}};
    const GridPaths expected = OffsetGridPaths(paths, OffsetEnds::OpenRound, 400, 8);
    const GridPaths actual = RoundStrokeInStretches(paths, false, 400, 8);
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_NEAR(TotalArea(actual), TotalArea(expected), 1e-5 * TotalArea(expected));
    EXPECT_LT(AreaInOnlyOne(actual, expected), 1e-5 * TotalArea(expected));
}

TEST(OutlineToolkitTest, UnionPiecesLeavesNoSeamHolesWhereGroupsMeet) {
    const GridPaths pieces = TiledPieces(30);
    const GridPaths once = UnionPaths(pieces);
    ASSERT_EQ(once.size(), 1u);
    // Each group rounds crossings onto edges that it shares with the next;
    // where groups meet, that can open specks and slits of holes that the one
    // union does not have.
    const GridPaths grouped = UnionPieces(pieces, 8);
    EXPECT_EQ(grouped.size(), 1u);
    EXPECT_LT(AreaInOnlyOne(grouped, once), 0.01 * 120000); // about 120 mm of boundary
}
