/*
 * Checks the B-spline basis functions, the knot vector builders and knot insertion against values
 * worked out by hand or against a second route to the same result. The basis tests compare single
 * calls with fixed numbers, then compare the call that fills all values at once with those single
 * calls, so a wrong single call would show up in both. Knot builders write into a vector that may
 * already hold data, so the tests check what is kept as well as what is written. Insertion is
 * judged by the curve: it is evaluated before and after, and the points must agree. Most calls
 * take n, the last control point index, while the curve evaluations take the number of points, n +
 * 1.
 */
#include "geometry/splines/BSpline.h"

#include "geometry/spline_knots.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "support/vector_expect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// The size check has to be fatal because the loop indexes want by the size of U. ASSERT_EQ returns
// from this helper only, so the calling test goes on with its next check.
void ExpectKnots(const std::vector<double>& U, const std::vector<double>& want, const char* name) {
    ASSERT_EQ(U.size(), want.size()) << name;
    for (std::size_t i = 0; i < U.size(); ++i)
        EXPECT_DOUBLE_EQ(U[i], want[i]) << name << " knot " << i;
}

} // namespace

// On these knots the cubic basis is the Bernstein basis, so the wanted values follow from (1 -
// t)^3, 3t(1 - t)^2, 3t^2(1 - t) and t^3. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
TEST(BSplineBasis, ClampedCubicValues) {
    struct Case {
        double t;
        int n;
        std::vector<double> want;
    } cases[] = {
        {0.0, 3, {1, 0, 0, 0}},
        {0.5, 3, {0.125, 0.375, 0.375, 0.125}},
        {1.0, 3, {0, 0, 0, 1}}, // the end rule closes the last span
        // The count instead of the last index: K = 8 needs 9 knots, so the
        // end rule cannot apply and nothing is corrected.
        {1.0, 4, {0, 0, 0, 0, 0}},
        {0.5, 4, {0.125, 0.375, 0.375, 0.125, 0}},
    };
    // The tables above and most later tests rely on kCubicKnots being four zeros and four ones, so
    // that is established before any basis value is read.
    ExpectKnots(Clamped(3, 3), kCubicKnots, "clamped cubic");
    for (const Case& c : cases)
        for (int i = 0; i <= c.n; ++i)
            EXPECT_DOUBLE_EQ(BSplineBasis(3, c.t, kCubicKnots, i, c.n), c.want[static_cast<std::size_t>(i)])
                << "t " << c.t << " n " << c.n << " i " << i;
}

// The basis sums to 1 everywhere inside the knots, so each row of derivatives must sum to 0: -3 +
// 3 for the first and 6 - 12 + 6 for the second. The rows at t = 1 are nonzero only if the
// derivatives also treat the last span as closed.
TEST(BSplineBasis, DerivativesAtBothEnds) {
    struct Case {
        double t;
        std::vector<double> first, second;
    } cases[] = {
        {0.0, {-3, 3, 0, 0}, {6, -12, 6, 0}},
        {1.0, {0, 0, -3, 3}, {0, 6, -12, 6}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(BSplineBasisDerivative(3, c.t, kCubicKnots, i, 3),
                             c.first[static_cast<std::size_t>(i)])
                << "t " << c.t << " i " << i;
            EXPECT_DOUBLE_EQ(BSplineBasisSecondDerivative(3, c.t, kCubicKnots, i, 3),
                             c.second[static_cast<std::size_t>(i)])
                << "t " << c.t << " i " << i;
        }
    // Too low a degree for the derivative asked for.
    EXPECT_EQ(BSplineBasisDerivative(0, 0.5, kCubicKnots, 0, 6), 0.0);
    // The n passed here is 5 for degree 1, and 6 for degree 0 in the check before it, so that n +
    // p + 1 stays 7, the last index of the eight knots. The zeros therefore come from the degree
    // and not from a vector that is too short.
    EXPECT_EQ(BSplineBasisSecondDerivative(1, 0.5, kCubicKnots, 0, 5), 0.0);
}

// The arguments are the degree, the column, t, the knots, the row and n. Column k holds the degree
// k values, so lower degrees can be read from the table built for degree 3.
TEST(BSplineBasis, EntryReadsLowerColumnsOfTheTable) {
    // Degree 1 of the cubic table at 0.5: only the hat over the middle span.
    const std::vector<double> U = Clamped(4, 3); // 0 0 0 0 .5 1 1 1 1
    // The parameter 0.25 lies in the span from U[3] = 0 to U[4] = 0.5, so in column 0 row 3 is the
    // one that holds 1.
    EXPECT_DOUBLE_EQ(BSplineBasisEntry(3, 0, 0.25, U, 3, 4), 1.0);
    // Row 3 rises over the span: (0.25 - 0) / (0.5 - 0) = 0.5. Row 2 falls over the same span,
    // (0.5 - 0.25) / (0.5 - 0) = 0.5, and the two add up to 1.
    EXPECT_DOUBLE_EQ(BSplineBasisEntry(3, 1, 0.25, U, 3, 4), 0.5);
    EXPECT_DOUBLE_EQ(BSplineBasisEntry(3, 1, 0.25, U, 2, 4), 0.5);
    // The column that equals the degree is the basis value itself, so both functions must agree
    // there.
    EXPECT_DOUBLE_EQ(BSplineBasisEntry(3, 3, 0.25, U, 1, 4), BSplineBasis(3, 0.25, U, 1, 4));
    // The table needs K + 1 knots.
    EXPECT_EQ(BSplineBasisEntry(3, 0, 0.25, U, 3, 5), 0.0);
}

// The evaluations read every basis value and derivative from one table per
// parameter; it must give exactly what one call per index gives.
TEST(BSplineBasis, OneTableEqualsOneCallPerIndex) {
    // A full vector has n + p + 2 knots. The short case has 9 where 10 are needed, the long one
    // has 10 where 7 are needed, and degree 12 asks for 16 from a vector of 6. Both routes must
    // treat such misfits alike, not just the well-formed vectors.
    struct Case {
        const char* name;
        int p, n;
        std::vector<double> U;
    } cases[] = {
        {"clamped cubic", 3, 6, Clamped(6, 3)},
        {"repeated interior knots", 3, 6, {0, 0, 0, 0, 0.3, 0.3, 0.3, 1, 1, 1, 1}},
        {"unclamped quadratic", 2, 4, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"short vector", 3, 5, Clamped(4, 3)},
        {"long vector", 2, 3, {0, 0, 0, 0.5, 1, 1, 1, 7, 8, 9}},
        {"degree above the knots", 12, 2, Clamped(2, 2)},
        {"degree 0", 0, 4, Clamped(4, 0)},
    };
    // The parameters fall before the first knot, on knots, between them and past the end. 0.3 hits
    // the triple knot, 6 and 7 reach the last knots of the unclamped vector, and 7 is also the
    // first surplus knot of the long one.
    const double ts[] = {
        -0.5, 0, 0.1, 0.3, 0.5, 0.77, 1, 2.5, 6, 7, std::numeric_limits<double>::quiet_NaN()};
    for (const Case& c : cases)
        for (double t : ts) {
            // Both vectors start empty, so their sizes come from the call alone: n + 1 entries are
            // wanted even where every value is zero.
            std::vector<double> N, D;
            BSplineBasisAll(c.p, t, c.U, c.n, N, &D);
            ASSERT_EQ(N.size(), static_cast<std::size_t>(c.n) + 1) << c.name;
            ASSERT_EQ(D.size(), N.size()) << c.name;
            for (int i = 0; i <= c.n; ++i) {
                // The comparison is exact, with no tolerance for rounding. As NaN never equals
                // itself, it also demands that a NaN parameter gives ordinary numbers from both
                // routes.
                EXPECT_EQ(N[static_cast<std::size_t>(i)], BSplineBasis(c.p, t, c.U, i, c.n))
                    << c.name << " t " << t << " i " << i;
                EXPECT_EQ(D[static_cast<std::size_t>(i)], BSplineBasisDerivative(c.p, t, c.U, i, c.n))
                    << c.name << " t " << t << " i " << i;
            }
        }
}

// Over evenly spaced whole knots the basis is the same shifted by whole
// spans, bit for bit; a long vector takes a table too large for the small
// one a short vector fits in.
TEST(BSplineBasis, LongVectorsGiveTheValuesOfShortOnes) {
    // Each vector has exactly n + p + 2 knots: 6 + 3 + 2 = 11 and 76 + 3 + 2 = 81.
    const int p = 3;
    auto wholeKnots = [](int count) {
        std::vector<double> U;
        for (int i = 0; i < count; ++i)
            U.push_back(i);
        return U;
    };
    const std::vector<double> shortU = wholeKnots(11), longU = wholeKnots(81);
    const int shortN = 6, longN = 76, shift = 40;
    // These parameters are multiples of 0.25, so adding 40 is exact and the differences between
    // parameter and knots are the same in both vectors; a value such as 0.1 would bring in
    // rounding. They also stay in the range from 3 to 7, where the nonzero functions have indices
    // 0 to 6. For t = 6 these are 3 to 6, so the short vector holds all of them.
    for (double t : {3.25, 4.5, 5.75, 6.0}) {
        std::vector<double> shortN_, longN_;
        BSplineBasisAll(p, t, shortU, shortN, shortN_);
        BSplineBasisAll(p, t + shift, longU, longN, longN_);
        ASSERT_EQ(longN_.size(), static_cast<std::size_t>(longN) + 1);
        // Index i of the long vector matches index i - 40 of the short one, so 42 is compared with
        // 2. Indices without a partner must be zero, which shows that nothing leaks outside the p
        // + 1 functions alive at t.
        for (int i = 0; i <= longN; ++i) {
            const int j = i - shift;
            const double want = j >= 0 && j <= shortN ? shortN_[static_cast<std::size_t>(j)] : 0.0;
            EXPECT_EQ(longN_[static_cast<std::size_t>(i)], want) << "t " << t << " i " << i;
        }
        // The call for a single index must handle the long vector as well; index 41 corresponds to
        // index 1 of the short one.
        EXPECT_EQ(BSplineBasis(p, t + shift, longU, shift + 1, longN), shortN_[1]) << "t " << t;
    }
}

// The values are computed while the table is being built, before the first comparison, so a call
// that crashes would stop the test without naming its row. Zero is the common answer to a
// parameter outside the knots, a bad index or degree, and a vector too short for the degree.
TEST(BSplineBasis, BadArgumentsGiveZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double value;
    } cases[] = {
        {"t before the knots", BSplineBasis(3, -0.1, kCubicKnots, 0, 3)},
        {"t after the knots", BSplineBasis(3, 1.1, kCubicKnots, 3, 3)},
        {"NaN", BSplineBasis(3, nan, kCubicKnots, 0, 3)},
        {"NaN derivative", BSplineBasisDerivative(3, nan, kCubicKnots, 0, 3)},
        {"negative degree", BSplineBasis(-1, 0.5, kCubicKnots, 0, 3)},
        {"negative index", BSplineBasis(3, 0.5, kCubicKnots, -1, 3)},
        {"index beyond n", BSplineBasis(3, 0.5, kCubicKnots, 4, 3)},
        {"negative n", BSplineBasis(3, 0.5, kCubicKnots, 0, -1)},
        {"empty knots", BSplineBasis(3, 0.0, {}, 0, 3)},
        {"one knot", BSplineBasis(0, 0.0, {0.0}, 0, 0)},
        {"huge degree", BSplineBasis(2000000000, 0.5, kCubicKnots, 0, 3)},
        {"derivative, short knots", BSplineBasisDerivative(3, 0.5, {0, 0, 1, 1}, 0, 3)},
        {"second derivative, negative index", BSplineBasisSecondDerivative(3, 0.5, kCubicKnots, -2, 3)},
        {"entry, negative row", BSplineBasisEntry(3, 3, 0.5, kCubicKnots, -1, 3)},
        {"entry, column above the degree", BSplineBasisEntry(3, 4, 0.5, kCubicKnots, 0, 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, 0.0) << c.name;
    // A huge n on a short vector reads the vector as far as it goes, with a
    // table no larger than the knots.
    EXPECT_DOUBLE_EQ(BSplineBasis(3, 0.5, kCubicKnots, 0, 2000000000), 0.125);
    // A parameter close to the largest double is just another one beyond the last knot and must
    // not turn into infinity or NaN on the way.
    EXPECT_DOUBLE_EQ(BSplineBasis(3, 1e308, kCubicKnots, 0, 3), 0.0);
    // A zero-length span divides nowhere: the basis still sums to 1.
    const std::vector<double> U = {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1};
    // Degree 2 with n = 5 uses all nine knots. The triple knot at 0.5 makes differences such as
    // U[4] - U[3] zero, and a quotient 0 / 0 from them would turn the whole sum into NaN.
    double sum = 0;
    for (int i = 0; i <= 5; ++i)
        sum += BSplineBasis(2, 0.5, U, i, 5);
    EXPECT_DOUBLE_EQ(sum, 1.0);
}

// The interior knots are spaced by 1 / (n - p + 1): n = 4 and p = 2 give thirds, n = 3 and p = 0
// give quarters. With a degree above n there is no interior, and the n + p + 2 = 6 knots split
// evenly between the two ends.
TEST(BSplineKnots, ClampedKnots) {
    struct Case {
        const char* name;
        int n, p;
        std::vector<double> want;
    } cases[] = {
        {"cubic", 3, 3, {0, 0, 0, 0, 1, 1, 1, 1}},
        {"quadratic", 4, 2, {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}},
        {"degree above n", 1, 3, {0, 0, 0, 1, 1, 1}},
        {"degree 0", 3, 0, {0, 0.25, 0.5, 0.75, 1}},
    };
    for (const Case& c : cases)
        ExpectKnots(Clamped(c.n, c.p), c.want, c.name);

    // Longer vectors keep their tail; shorter ones grow to exactly n + p + 2.
    std::vector<double> U(50, 7.0);
    // For n = 4 and p = 2 the builder writes 4 + 2 + 2 = 8 knots, so U[7] is the last one written
    // and U[8] the first one kept.
    MakeClampedKnots(4, 2, U, 0, 1);
    ASSERT_EQ(U.size(), 50u);
    EXPECT_DOUBLE_EQ(U[3], 1.0 / 3);
    EXPECT_EQ(U[7], 1.0);
    EXPECT_EQ(U[8], 7.0);
    EXPECT_EQ(U[49], 7.0);
    std::vector<double> shortU(3, 7.0);
    // The thirds are scaled to the range: 2 + 3 * 1/3 = 3 and 2 + 3 * 2/3 = 4. The old sevens must
    // all be overwritten, as the vector is shorter than the result.
    MakeClampedKnots(4, 2, shortU, 2, 5);
    ExpectKnots(shortU, {2, 2, 2, 3, 4, 5, 5, 5}, "grown over [2, 5]");

    // A negative n or p must leave both the size and the content of the vector alone.
    std::vector<double> untouched = {9};
    MakeClampedKnots(-1, 3, untouched, 0, 1);
    MakeClampedKnots(3, -1, untouched, 0, 1);
    ExpectKnots(untouched, {9}, "negative counts");
}

// Each interior joint is a knot repeated p = 3 times. Its value is the index of the first knot in
// the group divided by the knot count, count + 4. For count = 7 this is 4 / 11; for count = 10 the
// groups start at 4 and 7 of 14, which gives 2/7 and 1/2. The joints are therefore not evenly
// spaced in general.
TEST(BSplineKnots, PiecewiseBezierKnots) {
    struct Case {
        int count;
        std::vector<double> want;
    } cases[] = {
        {4, {0, 0, 0, 0, 1, 1, 1, 1}},
        {7, {0, 0, 0, 0, 4.0 / 11, 4.0 / 11, 4.0 / 11, 1, 1, 1, 1}},
        {10, {0, 0, 0, 0, 2.0 / 7, 2.0 / 7, 2.0 / 7, 0.5, 0.5, 0.5, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<double> U;
        MakePiecewiseBezierKnots(0, c.count, 3, U);
        ExpectKnots(U, c.want, "piecewise");
    }
    // Degree 0 would never leave its group loop; nothing changes.
    std::vector<double> U = {5, 6};
    MakePiecewiseBezierKnots(0, 4, 0, U);
    MakePiecewiseBezierKnots(0, -3, 3, U);
    ExpectKnots(U, {5, 6}, "p < 1, negative count");
}

TEST(BSplineKnots, SampleBuilders) {
    std::vector<double> out(150);
    // The samples include both ends, so the step is 1 / (count - 1). The last sample is not forced
    // onto the upper bound: with 150 values it comes out as exactly 1, with 50 values one rounding
    // step below. The exact comparisons pin that rounding, so reordering the arithmetic can fail
    // them.
    FillUniform(0, 1, 150, out);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[149], 1.0);
    out.assign(50, 0.0);
    FillUniform(0, 1, 50, out);
    EXPECT_EQ(out[49], 0.9999999999999999);

    // One value takes no step; out[0] is written even into an empty vector,
    // and a short vector grows.
    std::vector<double> one = {4, 4};
    // A step of (b - a) / (count - 1) would divide by zero here. The second element keeps its 4
    // because only out[0] is written.
    FillUniform(2, 3, 1, one);
    ExpectKnots(one, {2, 4}, "count 1");
    std::vector<double> empty;
    FillUniform(2, 3, 0, empty);
    ExpectKnots(empty, {2}, "count 0");
    std::vector<double> grown;
    FillUniform(0, 2, 3, grown);
    ExpectKnots(grown, {0, 1, 2}, "grown");

    std::vector<double> inside;
    // This builder writes count + 1 values, at steps of 1 / count, and pulls the last one 1e-9
    // below the upper end so that it stays inside the last span.
    FillUniformInside(0, 1, 10, inside);
    ASSERT_EQ(inside.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(inside[static_cast<std::size_t>(i)], i / 10.0);
    EXPECT_EQ(inside[10], 1 - 1e-9);
    std::vector<double> zero = {8, 8};
    // With count 0 only the start value is written, so the 8 remains. The negative count that
    // follows leaves the pair as it is.
    FillUniformInside(3, 4, 0, zero);
    ExpectKnots(zero, {3, 8}, "inside, count 0");
    FillUniformInside(3, 4, -2, zero);
    ExpectKnots(zero, {3, 8}, "inside, negative count");
}

// The sample count is raised until the number of segments is a multiple of the number of equal
// spans. 36 samples make 35 segments; four spans need 36 segments, hence 37 samples. Repeated
// knots count as one joint. When the joints do not divide [a, b] evenly and in order, the count
// comes back unchanged.
TEST(BSplineKnots, SampleCountsThroughEqualSpans) {
    const std::vector<double> quarters = {0, 0, 0, 0, 0.25, 0.25, 0.25, 0.5, 0.5, 0.5, 0.75, 0.75, 0.75, 1, 1, 1, 1};
    const std::vector<double> halves = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    const std::vector<double> uneven = {0, 0, 0, 0, 0.2, 0.2, 0.2, 1, 1, 1, 1};
    const std::vector<double> shuffled = {0, 0.75, 0.25, 0.5, 1};
    const std::vector<double> none = {0, 0, 0, 0, 1, 1, 1, 1};
    // Rows point to the knot vectors above instead of copying them, so those vectors must outlive
    // the loop.
    struct Row {
        const char* what;
        int count;
        double a, b;
        const std::vector<double>* knots;
        int want;
    } rows[] = {
        {"four quarters, 35 segments", 36, 0, 1, &quarters, 37},
        {"four quarters, already 36 segments", 37, 0, 1, &quarters, 37},
        {"four quarters, one segment", 2, 0, 1, &quarters, 5},
        {"two halves", 36, 0, 1, &halves, 37},
        {"two halves, even", 37, 0, 1, &halves, 37},
        {"quarters of a wider range", 10, 0, 4, &quarters, 10},
        {"uneven spans", 36, 0, 1, &uneven, 36},
        {"knots out of order", 36, 0, 1, &shuffled, 36},
        {"no knot inside", 36, 0, 1, &none, 36},
        {"one sample", 1, 0, 1, &quarters, 1},
        {"an empty range", 36, 1, 1, &quarters, 36},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SamplesThroughEqualSpans(row.count, row.a, row.b, *row.knots), row.want) << row.what;
    // The joints are among the samples FillUniform lays out.
    std::vector<double> t;
    // With 36 segments over four spans, each joint is 9 samples after the one before: t[9] = 9/36
    // = 0.25.
    FillUniform(0, 1, 37, t);
    for (int j = 1; j < 4; ++j)
        EXPECT_NEAR(t[static_cast<std::size_t>(9 * j)], 0.25 * j, 1e-15);
}

TEST(BSplineKnots, AveragedAndIndexKnots) {
    // Five parameters, cubic: one interior knot, the mean of t[1..3].
    const std::vector<double> t = {0, 0.1, 0.4, 0.7, 1};
    std::vector<double> U;
    // The mean is (0.1 + 0.4 + 0.7) / 3 = 0.4, and n + p + 2 = 9 knots are written.
    MakeAveragedKnots(4, 3, t, U);
    ExpectKnots(U, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, "averaged");
    // Degree 0 and an n beyond the five parameters are both refused, so the two fives must survive
    // both calls.
    std::vector<double> keep(2, 5.0);
    MakeAveragedKnots(4, 0, t, keep);
    MakeAveragedKnots(9, 3, t, keep); // would read t[8]
    ExpectKnots(keep, {5, 5}, "averaged, bad arguments");

    // Interior knots are their own index divided by n + p + 1 = 8, so the first one, at index 3,
    // is 3/8 and the clamped ends leave a wider gap on either side.
    ExpectKnots(MakeIndexKnots(0, 5, 2), {0, 0, 0, 3.0 / 8, 4.0 / 8, 5.0 / 8, 1, 1, 1}, "index knots");
    EXPECT_TRUE(MakeIndexKnots(0, -1, 2).empty());
}

TEST(BSplineKnots, InsertKnotValue) {
    std::vector<double> U = kCubicKnots;
    U.push_back(1); // the search reads U[n + p + 2]
    // The vector starts with 9 knots and ends with 11, the extra 1 at its end included. The new
    // values go behind the last knot that is not greater than 0.5.
    InsertKnotValue(0.5, 2, 3, U, 3);
    ExpectKnots(U, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1, 1}, "twice at 0.5");

    // A long vector grows by r and drops nothing.
    std::vector<double> longU(50, 1.0);
    for (int i = 0; i < 4; ++i)
        longU[static_cast<std::size_t>(i)] = 0;
    // Three copies take indices 4 to 6, and the ones that stood there move up by three.
    InsertKnotValue(0.25, 3, 3, longU, 3);
    ASSERT_EQ(longU.size(), 53u);
    EXPECT_EQ(longU[4], 0.25);
    EXPECT_EQ(longU[6], 0.25);
    EXPECT_EQ(longU[7], 1.0);

    // No span, NaN, too short a vector: unchanged.
    std::vector<double> same = U;
    InsertKnotValue(2.0, 1, 3, same, 3);
    InsertKnotValue(std::numeric_limits<double>::quiet_NaN(), 1, 3, same, 3);
    // With n = 20 the search would need U[25], and the vector has 11 entries.
    InsertKnotValue(0.5, 1, 3, same, 20);
    ExpectKnots(same, U, "unchanged");
}

namespace {

// A rational cubic with three segments, its points leaving the xy plane.
struct Curve {
    // Seven points of degree 3 need 7 + 3 + 1 = 11 knots. The single knot at 0.25 and the double
    // one at 0.5 let insertion start from different multiplicities.
    std::vector<double> U = {0, 0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1, 1};
    std::vector<CVector> P = {CVector(0, 0, 0, 1), CVector(1, 2, 1, 2),  CVector(2, 3, -1, 0.5),
                              CVector(4, 1, 2, 1), CVector(5, -1, 0, 3), CVector(6, 2, 1, 1),
                              CVector(7, 0, 0, 1)};
};

// The 41 parameters include both ends, the existing knots 0.25 and 0.5, and the inserted 0.1 and
// 0.7, where an error in the new points would be likely to show. Here count is the number of
// points of the later curve, not its last index.
void ExpectSameCurve(const Curve& before, const Curve& after, int count, const char* name) {
    for (int s = 0; s <= 40; ++s) {
        const double t = s / 40.0;
        const CVector a = EvaluateNurbsPoint(3, before.P, 7, t, before.U);
        const CVector b = EvaluateNurbsPoint(3, after.P, count, t, after.U);
        SCOPED_TRACE(testing::Message() << name << " t " << t);
        ExpectNear(b, a.x, a.y, a.z, 1e-12);
    }
}

} // namespace

// A knot may reach multiplicity p + 1 = 4 and no more. 0.5 is already double, so r = 2 is
// accepted, while r = 3 in the second table would make 5 and is refused.
TEST(BSplineKnots, InsertKnotRepeatedKeepsTheCurve) {
    struct Case {
        const char* name;
        double t;
        int r;
    } cases[] = {
        {"new knot once", 0.1, 1},
        {"new knot to full multiplicity", 0.7, 4},
        {"existing knot", 0.25, 2},
        {"double knot to multiplicity 3", 0.5, 1},
        {"double knot to full multiplicity", 0.5, 2},
    };
    const Curve before;
    for (const Case& c : cases) {
        Curve after;
        after.P.push_back(CVector(99, 99, 99, 1)); // past P[n]: kept behind
        // The 6 is the last index of the curve proper, so the extra point at index 7 does not
        // belong to it and has to move up behind the r new points.
        InsertKnotRepeated(c.t, c.r, 3, after.U, after.P, 6);
        ASSERT_EQ(after.U.size(), before.U.size() + static_cast<std::size_t>(c.r)) << c.name;
        ASSERT_EQ(after.P.size(), before.P.size() + 1 + static_cast<std::size_t>(c.r)) << c.name;
        EXPECT_EQ(after.P.back().x, 99.0) << c.name;
        ExpectSameCurve(before, after, 7 + c.r, c.name);
    }

    // The multiplicity would pass p + 1, t lies outside, or the input is
    // short: nothing changes.
    struct Bad {
        const char* name;
        double t;
        int r, n;
    } bad[] = {
        {"too many", 0.5, 3, 6},          {"at the start", 0.0, 1, 6}, {"at the end", 1.0, 1, 6},
        {"outside", 1.5, 1, 6},           {"NaN", std::nan(""), 1, 6}, {"r = 0", 0.3, 0, 6},
        {"n past the points", 0.3, 1, 9},
    };
    for (const Bad& c : bad) {
        Curve after;
        // Both containers have to stay as they were; growing the knots without the points would
        // break the relation between their sizes.
        InsertKnotRepeated(c.t, c.r, 3, after.U, after.P, c.n);
        EXPECT_EQ(after.U, before.U) << c.name;
        ASSERT_EQ(after.P.size(), before.P.size()) << c.name;
    }
}

TEST(BSplineKnots, InsertKnotRepeatedWithZeroLengthSpans) {
    // Degree 1 on knots with a double interior knot: the alphas over the zero
    // span are 0, never a division by zero.
    Curve polyline;
    // With degree 1 the double knot at 0.5 splits the line into two separate pieces, P[0] to P[1]
    // and P[2] to P[3].
    polyline.U = {0, 0, 0.5, 0.5, 1, 1};
    polyline.P = {CVector(0, 0, 0, 1), CVector(1, 1, 0, 1), CVector(2, 0, 0, 1), CVector(3, 1, 0, 1)};
    Curve after = polyline;
    // The new knot is halfway through the second piece: (0.75 - 0.5) / (1 - 0.5) = 0.5, so the
    // added point is the middle of P[2] and P[3], (2.5, 0.5).
    InsertKnotRepeated(0.75, 1, 1, after.U, after.P, 3);
    ASSERT_EQ(after.P.size(), 5u);
    for (const CVector& v : after.P)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.w));
    // 0.5 itself is left out, because the line jumps there from (1, 1) to (2, 0).
    for (double t : {0.1, 0.6, 0.75, 0.9}) {
        const CVector want = EvaluateNurbsPoint(1, polyline.P, 4, t, polyline.U);
        ExpectNear(EvaluateNurbsPoint(1, after.P, 5, t, after.U), want.x, want.y, 0.0, 1e-12);
    }
}
