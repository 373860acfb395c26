/*
 * Checks how a stroke recipe is flattened to a list of doubles, read back, carried through an
 * affine transform and turned into an outline. Most tests start from the same one-curve recipe and
 * change single fields or list positions. The list begins with a version, the kind and the scalar
 * settings, followed by three counted runs: path, tip and widths. A read either succeeds or
 * returns false, and a refused list has to leave the recipe as it was.
 */
#include "geometry/strokes/StrokeRecipeData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/strokes/CalligraphyOutline.h"
#include "support/point_lists.h"

namespace {

// Four points are one whole curve. Each further curve adds three, because it starts where the one
// before ends.
StrokeRecipeData OneCurveRecipe() {
    StrokeRecipeData r;
    r.path = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    return r;
}

// Smoothing is not compared: it has no place in the list, so it does not survive a round trip.
void ExpectSameRecipe(const StrokeRecipeData& a, const StrokeRecipeData& b) {
    EXPECT_EQ(a.kind, b.kind);
    ExpectPointsNear(a.path, b.path);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.hairline, b.hairline);
    EXPECT_EQ(a.taper, b.taper);
    ExpectPointsNear(a.tip, b.tip);
    EXPECT_EQ(a.turn, b.turn);
    EXPECT_EQ(a.tipTaper, b.tipTaper);
    EXPECT_EQ(a.widths, b.widths);
    EXPECT_EQ(a.constantWidth, b.constantWidth);
}

} // namespace

TEST(StrokeRecipeDataTest, DefaultsFollowThePenSettings) {
    const StrokeRecipeData r;
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.width, 6.0);
    EXPECT_EQ(r.angle, 40.0);
    EXPECT_EQ(r.hairline, 0.12);
    EXPECT_EQ(r.taper, 0.12);
    EXPECT_EQ(r.smoothing, 4);
    EXPECT_FALSE(r.turn);
    EXPECT_EQ(r.tipTaper, 0.0);
    EXPECT_EQ(r.constantWidth, 1.0);
    EXPECT_TRUE(r.path.empty() && r.tip.empty() && r.widths.empty());
}

TEST(StrokeRecipeDataTest, ToDoublesOfTheDefaultRecipe) {
    // Position 0 is the version, 1 the kind, 2 to 8 the scalar settings. Position 9 holds the path
    // count 4, so eight coordinates fill 10 to 17; 18 and 19 are the tip and widths counts, both
    // 0. The table of refused lists below addresses these positions by number and has to follow
    // any change of layout.
    const std::vector<double> expected{1, 0, 6, 40, 0.12, 0.12, 0, 0, 1, 4, 0, 0, 1, 2, 3, 2, 4, 0, 0, 0};
    EXPECT_EQ(OneCurveRecipe().ToDoubles(), expected);
}

TEST(StrokeRecipeDataTest, RoundTripsThroughDoubles) {
    StrokeRecipeData r = OneCurveRecipe();
    r.kind = StrokeRecipeData::kTip;
    r.tip = {{-1, -1}, {1, -1}, {0, 1}};
    r.turn = true;
    r.tipTaper = 0.25;
    r.widths = {1, 2.5, 0.5};
    r.constantWidth = 3;
    // Seven points make two curves, the second starting at (4,0).
    r.path.insert(r.path.end(), {{5, 1}, {6, 1}, {7, 0}});

    StrokeRecipeData back;
    ASSERT_TRUE(back.FromDoubles(r.ToDoubles()));
    ExpectSameRecipe(back, r);
    // A new recipe has smoothing 4, so the 0 shows that reading sets it.
    EXPECT_EQ(back.smoothing, 0);

    // Values after the widths are ignored.
    std::vector<double> longer = r.ToDoubles();
    longer.push_back(99);
    EXPECT_TRUE(back.FromDoubles(longer));
}

TEST(StrokeRecipeDataTest, FromDoublesRefusesBadListsAndKeepsTheRecipe) {
    const std::vector<double> good = OneCurveRecipe().ToDoubles();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::size_t position;
        double value;
    };
    // Each row spoils one position of the 20 values. A path count of 6 needs twelve coordinates
    // where ten values are left, and a tip count of 1 needs two where one is left. NaN, infinity
    // and 1e300 fit no integer type, and converting them is undefined in C++, so they must be
    // refused while still doubles.
    const Case cases[] = {
        {"version 0", 0, 0},
        {"NaN version", 0, nan},
        {"kind 4", 1, 4},
        {"kind -1", 1, -1},
        {"fractional kind", 1, 1.5},
        {"NaN kind", 1, nan},
        {"huge kind", 1, 1e300},
        {"negative path count", 9, -1},
        {"path of 3 points", 9, 3},
        {"fractional path count", 9, 3.5},
        {"NaN path count", 9, nan},
        {"infinite path count", 9, inf},
        {"path count past the end", 9, 6},
        {"huge path count", 9, 1e18},
        {"negative tip count", 18, -2},
        {"tip count past the end", 18, 1},
        {"widths count past the end", 19, 1},
        {"NaN widths count", 19, nan},
    };
    for (const Case& c : cases) {
        std::vector<double> list = good;
        list[c.position] = c.value;
        StrokeRecipeData r;
        // The list carries 1 for this field, ahead of the path count. A reader that stored values
        // as it went would have replaced the 7 before meeting a bad count.
        r.constantWidth = 7;
        EXPECT_FALSE(r.FromDoubles(list)) << c.what;
        EXPECT_EQ(r.constantWidth, 7) << c.what;
        EXPECT_TRUE(r.path.empty()) << c.what;
    }
}

TEST(StrokeRecipeDataTest, FromDoublesRefusesTipsPastTheLimit) {
    // The limit itself is still accepted; one point more is refused.
    for (std::size_t count : {kMostTipPoints, kMostTipPoints + 1}) {
        StrokeRecipeData tipped = OneCurveRecipe();
        tipped.kind = StrokeRecipeData::kTip;
        for (std::size_t i = 0; i < count; ++i)
            tipped.tip.push_back({std::cos(static_cast<double>(i)), std::sin(static_cast<double>(i))});
        StrokeRecipeData r;
        EXPECT_EQ(r.FromDoubles(tipped.ToDoubles()), count <= kMostTipPoints) << count;
    }
}

TEST(StrokeRecipeDataTest, FromDoublesRefusesEveryShortList) {
    const std::vector<double> good = OneCurveRecipe().ToDoubles();
    // Even 19 values are too few: an empty run still needs its count of 0.
    for (std::size_t n = 0; n < good.size(); ++n) {
        StrokeRecipeData r;
        EXPECT_FALSE(r.FromDoubles(std::vector<double>(good.begin(), good.begin() + n))) << n;
    }
}

TEST(StrokeRecipeDataTest, TransformTurnsTheNib) {
    StrokeRecipeData r = OneCurveRecipe();
    r.tip = {{1, 0}};
    // (x, y) goes to (-y + 10, x + 20), so the path point (1,2) lands on (8,21) and the nib angle
    // goes from 40 to 130.
    r.Transform(0, -1, 1, 0, 10, 20); // 90 degrees, then moved
    EXPECT_NEAR(r.angle, 130, 1e-9);
    EXPECT_NEAR(r.width, 6, 1e-12);
    ExpectPointsNear({r.path[1]}, {{8, 21}});
    ExpectPointsNear(r.tip, {{0, 1}}, 1e-15); // the tip is not moved

    StrokeRecipeData m = OneCurveRecipe();
    m.widths = {1, 2};
    // Mirroring in x takes the angle to 180 - 40 = 140. The determinant is -1, yet the widths keep
    // their sign and size.
    m.Transform(-1, 0, 0, 1, 0, 0);
    EXPECT_NEAR(m.angle, 140, 1e-9);
    EXPECT_EQ(m.widths, (std::vector<double>{1, 2}));
}

TEST(StrokeRecipeDataTest, TransformScalesWidthsButNotFractions) {
    StrokeRecipeData r = OneCurveRecipe();
    r.widths = {1, 2};
    r.tipTaper = 0.3;
    // Lengths double, while hairline and both tapers are proportions and would count the factor
    // twice if scaled too.
    r.Transform(2, 0, 0, 2, 0, 0);
    EXPECT_NEAR(r.width, 12, 1e-12);
    EXPECT_NEAR(r.angle, 40, 1e-9);
    EXPECT_EQ(r.widths, (std::vector<double>{2, 4}));
    EXPECT_EQ(r.constantWidth, 2);
    EXPECT_EQ(r.hairline, 0.12);
    EXPECT_EQ(r.taper, 0.12);
    EXPECT_EQ(r.tipTaper, 0.3);
}

TEST(StrokeRecipeDataTest, BuildOutlineByKind) {
    StrokeRecipeData r;
    // Control points at the thirds of a straight line make the curve advance evenly from 0 to 10,
    // so the areas below can be worked out by hand.
    r.path = {{0, 0}, {10.0 / 3, 0}, {20.0 / 3, 0}, {10, 0}};
    r.kind = StrokeRecipeData::kConstantWidth;
    r.constantWidth = 2;
    const OutlineSet bar = r.BuildOutline();
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_NEAR(PathsArea(bar), 20, 1e-9);
    const PointBounds b = BoundsOf(bar);
    EXPECT_DOUBLE_EQ(b.Width(), 10);
    EXPECT_DOUBLE_EQ(b.Height(), 2);

    r.kind = StrokeRecipeData::kWidthList;
    // The width grows evenly from 0 to 4 over a length of 10: a triangle of area 10 * 4 / 2 = 20.
    r.widths = {0, 4};
    EXPECT_NEAR(PathsArea(r.BuildOutline()), 20, 1e-9);

    r.kind = StrokeRecipeData::kTip;
    // The square of side 2 reaches 1 past each end of the path, so it sweeps a bar of 12 by 2.
    r.tip = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    EXPECT_NEAR(PathsArea(r.BuildOutline()), 24, 1e-9);

    r.kind = StrokeRecipeData::kBroadNib;
    // At 90 degrees the nib stands across the horizontal path, so its full width of 6 becomes the
    // height.
    r.angle = 90;
    r.taper = 0;
    EXPECT_NEAR(BoundsOf(r.BuildOutline()).Height(), 6, 0.01);

    // A single point holds no curve, which gives an empty outline.
    r.path = {{0, 0}};
    EXPECT_TRUE(r.BuildOutline().empty());
}
