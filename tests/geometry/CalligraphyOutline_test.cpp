/*
 * Checks the outlines made by two stroking functions: one sweeps a flat nib described by a pen,
 * the other an arbitrary polygon tip, along a line of points. The results are judged by bounds,
 * area and height at a given x rather than point by point, so the tests do not depend on how
 * vertices are ordered or split. Simple lines are used because the expected sizes can then be
 * worked out by hand.
 */
#include "geometry/CalligraphyOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/point_lists.h"

namespace {

struct Extent {
    // Starts inside out, so the first crossing sets both ends. If nothing crosses, Size() is about
    // -2e300, which would satisfy an upper bound on its own.
    double lo = 1e300, hi = -1e300;
    double Size() const { return hi - lo; }
};

// The outline's height where the vertical line at x crosses it.
double HeightAt(const OutlineSet& set, double x) {
    // Takes the lowest and highest crossing over all paths, so a hole between them counts as
    // height. Edges join consecutive points only, with no wrap from the last to the first.
    Extent e;
    for (const auto& path : set) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const PointD& a = path[i];
            const PointD& b = path[i + 1];
            // A product of 0 means an end lies exactly on the line, which counts as a crossing.
            // Vertical edges are skipped because the interpolation below would divide by zero.
            if ((a.x - x) * (b.x - x) > 0 || a.x == b.x) continue;
            const double y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            e.lo = std::min(e.lo, y);
            e.hi = std::max(e.hi, y);
        }
    }
    return e.Size();
}

// Leaves the width at its default of 6 and turns smoothing off, so the sizes measured follow
// directly from the arguments.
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

// Two units on a side and centred on the origin, so its area is 4 and it reaches 1 to either side
// of the line.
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
    // Here the nib lies across the line, so only its half thickness h extends past the start.
    EXPECT_NEAR(BoundsOf(across).minY, -0.36, 0.01);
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
        // The height is the width times the clamped hairline: 6 x 0.01 = 0.06, or 6 x 1 = 6.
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
    // A single point gives nothing with the nib, whereas the polygon tip further down leaves one
    // stamp.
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
    // Deliberately loose limits: the thinnest stroke, 0.72, over the 40 units of x, and full width
    // over twice the wave's height.
    EXPECT_GT(Area(set), 40 * 0.72);
    EXPECT_LT(Area(set), 40 * 20 * 6);
}

TEST(CalligraphyOutlineTest, OnePointTipStrokeStampsTheTipOnce) {
    // The taper of 0.2 has no effect on a single point: the full tip covers 4 to 6 on both axes.
    const OutlineSet set = StrokeOutlineVariable(kSquareTip, {{5, 5}}, false, 0.2, 4);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_NEAR(Area(set), 4, 1e-9);
    EXPECT_DOUBLE_EQ(BoundsOf(set).minX, 4);
    EXPECT_DOUBLE_EQ(BoundsOf(set).maxY, 6);
}

TEST(CalligraphyOutlineTest, SquareTipAlongADiagonalSweepsTheHull) {
    const OutlineSet set = StrokeOutlineVariable(kSquareTip, {{0, 0}, {10, 10}}, false, 0, 0);
    ASSERT_EQ(set.size(), 1u);
    // The tip's own area plus the line's length times the tip's breadth across it, which for this
    // diagonal is the square's diagonal.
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
    // Sweeping the convex hull instead would fill the notch's corner and give 23.5.
    EXPECT_NEAR(Area(set), 23, 1e-6); // 12 x 1 below, 11 x 1 above
}

TEST(CalligraphyOutlineTest, TipTurnsWithTheLine) {
    const std::vector<PointD> bar{{-1, -0.1}, {1, -0.1}, {1, 0.1}, {-1, 0.1}};
    // The bar is 2 long and 0.2 thick. Turned with the upward line, its length lies along y and
    // only the thickness shows in the width.
    const OutlineSet turned = StrokeOutlineVariable(bar, {{0, 0}, {0, 10}}, true, 0, 0);
    const OutlineSet fixed = StrokeOutlineVariable(bar, {{0, 0}, {0, 10}}, false, 0, 0);
    EXPECT_NEAR(BoundsOf(turned).Width(), 0.2, 1e-9);
    EXPECT_NEAR(BoundsOf(fixed).Width(), 2, 1e-9);
}

TEST(CalligraphyOutlineTest, TaperedTipNeverShrinksBelowFivePercent) {
    // The taper of 0.5 reaches full size 5 units along, at the middle of this line. At the ends
    // the tip is scaled by 0.05, so it extends 0.05 and is 0.1 high.
    const OutlineSet set = StrokeOutlineVariable(kSquareTip, {{0, 0}, {10, 0}}, false, 0.5, 0);
    ASSERT_FALSE(set.empty());
    EXPECT_NEAR(BoundsOf(set).minX, -0.05, 1e-9);
    EXPECT_NEAR(BoundsOf(set).maxX, 10.05, 1e-9);
    EXPECT_NEAR(HeightAt(set, 0), 0.1, 1e-9);
    EXPECT_NEAR(HeightAt(set, 5), 2, 1e-9);
}

TEST(CalligraphyOutlineTest, ClosedLineKeepsTheTipFullSize) {
    // The repeated first point closes the line, so there are no ends to taper in spite of the 0.5
    // passed below.
    const std::vector<PointD> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const std::vector<PointD> tip{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    const OutlineSet set = StrokeOutlineVariable(tip, square, false, 0.5, 4);
    ASSERT_EQ(set.size(), 2u);
    // Two paths, an outer square of side 11 and a hole of side 9, whose area is subtracted.
    EXPECT_NEAR(Area(set), 121 - 81, 1e-6);
    EXPECT_DOUBLE_EQ(BoundsOf(set).minX, -0.5);
}

TEST(CalligraphyOutlineTest, UnusableTipsGiveNothing) {
    EXPECT_TRUE(StrokeOutlineVariable({{1, 1}}, {{0, 0}, {10, 0}}, false, 0, 0).empty());
    // Three points in one place enclose no area, so having enough points does not make a usable
    // tip.
    EXPECT_TRUE(StrokeOutlineVariable({{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {10, 0}}, false, 0, 0).empty());
    EXPECT_TRUE(StrokeOutlineVariable(kSquareTip, {}, false, 0, 0).empty());
}
