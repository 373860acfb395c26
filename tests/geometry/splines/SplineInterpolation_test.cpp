/*
 * Checks interpolation: control points are computed from data points, and the spline over them is
 * then evaluated to see that it passes through the data. The curve and surface routines add two
 * control points per direction to the data, while InterpolateBSpline keeps the number equal and
 * takes its parameters from the caller. Counts are passed as last indices, so 2 means three
 * points. The remaining tests cover the builders that derive parameters from point distances, and
 * inputs that must be refused without changing the output.
 */
#include "geometry/splines/SplineInterpolation.h"

#include "geometry/spline_knots.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "support/vector_expect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

// Exact comparison with w included, for points that must have been left alone or copied.
// ExpectNear is used for computed points and is given x, y and z only.
void ExpectSame(const CVector& a, const CVector& b, const char* name) {
    EXPECT_EQ(a.x, b.x) << name;
    EXPECT_EQ(a.y, b.y) << name;
    EXPECT_EQ(a.z, b.z) << name;
    EXPECT_EQ(a.w, b.w) << name;
}

} // namespace

// Two data points per direction give 2 + 2 = 4 control points per direction, so the net has 16
// entries.
TEST(SplineInterpolation, FourCornerNet) {
    const std::vector<CVector> Q = {CVector(0, 0, 0), CVector(3, 0, 0), CVector(0, 3, 0), CVector(3, 3, 0)};
    const std::vector<CVector> net = InterpolateSurfacePoints(Q, 1, 1, 3, kCubicKnots);
    ASSERT_EQ(net.size(), 16u);
    // Second derivative 0 at the start, the chord (3, 0, 0) at the end.
    const double row[] = {0, 5.0 / 6, 5.0 / 3, 3};
    // The end conditions can be checked with the second derivative weights of the cubic. At the
    // start 6 * 0 - 12 * 5/6 + 6 * 5/3 = 0; at the end 6 * 5/6 - 12 * 5/3 + 6 * 3 = 3, the x of
    // the chord.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Consecutive entries run along x and steps of four run along y. The data is symmetric in
        // x and y, so the same numbers must appear in both directions.
        ExpectNear(net[static_cast<std::size_t>(k)], row[k], 0, 0);
        ExpectNear(net[static_cast<std::size_t>(4 * k)], 0, row[k], 0);
    }
    ExpectNear(net[15], 3, 3, 0);
    for (const CVector& p : net)
        EXPECT_EQ(p.w, 1.0);
    // The cubic patch over the net passes through the corners.
    ExpectNear(EvaluateNurbsSurfacePoint(3, 3, net, 3, 3, 1, 0, kCubicKnots, kCubicKnots), 3, 0, 0);
    // The first parameter runs along x and the second along y. Swapping them would exchange this
    // corner with the one checked before it.
    ExpectNear(EvaluateNurbsSurfacePoint(3, 3, net, 3, 3, 0, 1, kCubicKnots, kCubicKnots), 0, 3, 0);
}

TEST(SplineInterpolation, SurfaceNetPassesThroughItsData) {
    // 3 x 3 data points; the 5 x 5 net's surface passes through each at the
    // knots 0, 0.5, 1.
    std::vector<CVector> Q;
    // The first direction varies fastest, so point (i, j) is at 3 * j + i. The raised middle point
    // and the shift of each row by 0.3 keep the data from being flat or symmetric, which would
    // hide swapped directions.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Q.emplace_back(i * 2.0 + 0.3 * j, j * 1.5, (i == 1 && j == 1) ? 2.0 : 0.5 * i, 7.0);
    // Five control points per direction have last index 4, which is the n that the knots are built
    // for.
    const std::vector<double> U = Clamped(4, 3);
    const std::vector<CVector> net = InterpolateSurfacePoints(Q, 2, 2, 3, U);
    ASSERT_EQ(net.size(), 25u);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const CVector& q = Q[static_cast<std::size_t>(3 * j + i)];
            SCOPED_TRACE(testing::Message() << "i " << i << " j " << j);
            // The data points belong to the knots 0, 0.5 and 1, hence i * 0.5 and j * 0.5.
            ExpectNear(EvaluateNurbsSurfacePoint(3, 3, net, 4, 4, i * 0.5, j * 0.5, U, U), q.x, q.y, q.z,
                       1e-9);
        }

    // A longer data sequence keeps its tail behind the net.
    std::vector<CVector> longer = {CVector(0, 0, 0), CVector(3, 0, 0), CVector(0, 3, 0), CVector(3, 3, 0)};
    for (int i = 4; i < 20; ++i)
        longer.emplace_back(i, -i, 1, 5);
    // Only the first four points are data here. The 16 net points replace entries 0 to 15,
    // including twelve that were not data, and entries 16 to 19 stay.
    const std::vector<CVector> kept = InterpolateSurfacePoints(longer, 1, 1, 3, kCubicKnots);
    ASSERT_EQ(kept.size(), 20u);
    for (std::size_t i = 16; i < 20; ++i)
        ExpectSame(kept[i], longer[i], "tail");
}

// Three points give three conditions for five control points; the conditions at the two ends
// supply the missing two.
TEST(SplineInterpolation, CurveThroughThreePoints) {
    const std::vector<CVector> Q = {CVector(0, 0, 0), CVector(1, 1, 0), CVector(2, 0, 0)};
    const std::vector<double> U = Clamped(4, 3);
    ASSERT_EQ(U, (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));

    // Into an empty output: it grows to five (0, 0, 0, 1) points.
    std::vector<CVector> out;
    InterpolateCurvePoints(Q, 2, 3, U, out);
    ASSERT_EQ(out.size(), 5u);
    ExpectNear(out[0], 0, 0, 0);
    ExpectNear(out[4], 2, 0, 0);
    // The curve meets the data where its spans join, at 0, 0.5 and 1.
    for (int r = 0; r < 3; ++r) {
        const CVector& q = Q[static_cast<std::size_t>(r)];
        ExpectNear(EvaluateBSplinePoint(3, out, 5, r * 0.5, U), q.x, q.y, q.z, 1e-12);
    }

    // Into a longer output: x, y, z of the first five change, nothing else.
    std::vector<CVector> longer(7, CVector(9, 9, 9, 2));
    // The weights of 2 must survive, and the entry behind the net shows that a longer output is
    // neither cut nor overwritten there.
    InterpolateCurvePoints(Q, 2, 3, U, longer);
    for (int k = 0; k < 5; ++k) {
        ExpectNear(longer[static_cast<std::size_t>(k)], out[static_cast<std::size_t>(k)].x,
                   out[static_cast<std::size_t>(k)].y, out[static_cast<std::size_t>(k)].z);
        EXPECT_EQ(longer[static_cast<std::size_t>(k)].w, 2.0);
    }
    ExpectSame(longer[5], CVector(9, 9, 9, 2), "past the net");
}

// Four data points and four control points leave no room for end conditions; the parameters alone
// decide the curve.
TEST(SplineInterpolation, GlobalInterpolationHitsItsParameters) {
    const std::vector<CVector> Q = {CVector(0, 0, 1), CVector(1, 2, 0), CVector(3, 2, -1), CVector(4, 0, 0)};
    const std::vector<double> T = {0, 0, 0, 0, 0.3, 0.7, 1}; // read from index p on
    std::vector<CVector> out;
    InterpolateBSpline(Q, 3, 3, kCubicKnots, T, out);
    ASSERT_EQ(out.size(), 4u);
    for (int r = 0; r < 4; ++r) {
        const CVector& q = Q[static_cast<std::size_t>(r)];
        // T is read from index p = 3, so point r belongs to T[3 + r]: 0, 0.3, 0.7 and 1.
        ExpectNear(EvaluateBSplinePoint(3, out, 4, T[static_cast<std::size_t>(3 + r)], kCubicKnots), q.x, q.y,
                   q.z, 1e-12);
    }
}

// The distance from the start is the length of the vector of running sums, not the length along
// the points. The last step goes back from x = 1 to x = 0, but its |dx| still adds 1, which gives
// (2, 2) and a total of sqrt(8).
TEST(SplineInterpolation, ParameterBuilders) {
    // Running sums of |dx| and |dy|: (0, 0), (1, 0), (1, 2), (2, 2).
    const std::vector<CVector> P = {CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 2, 0), CVector(0, 2, 0)};
    const std::vector<double> t = AxisSumParams(2, 4, P, 3);
    ASSERT_EQ(t.size(), 4u);
    const double total = std::sqrt(8.0);
    EXPECT_DOUBLE_EQ(t[0], 2);
    EXPECT_DOUBLE_EQ(t[1], 2 + 1 / total * 2);
    EXPECT_DOUBLE_EQ(t[2], 2 + std::sqrt(5.0) / total * 2);
    EXPECT_DOUBLE_EQ(t[3], 4);

    // Chords of 3, 4 and 5: shares of 12, spread over [a, b].
    const std::vector<CVector> C = {CVector(0, 0, 0), CVector(3, 0, 0), CVector(3, 4, 0), CVector(6, 0, 0)};
    // The running lengths are 3, 7 and 12, so the shares are 1/4, 7/12 and 1. Over [1, 3] they
    // become 1 + 2 * 1/4 = 1.5 and 1 + 2 * 7/12.
    struct Case {
        double a, b;
        std::vector<double> want;
    } cases[] = {
        {0, 1, {0, 0.25, 7.0 / 12, 1}},
        {1, 3, {1, 1.5, 1 + 14.0 / 12, 3}},
    };
    for (const Case& c : cases) {
        std::vector<double> out;
        ChordLengthParams(c.a, c.b, C, 3, out);
        ASSERT_EQ(out.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(out[i], c.want[i]) << "[" << c.a << ", " << c.b << "] " << i;
    }

    // Points without length: evenly spaced, never 0 / 0.
    const std::vector<CVector> still(4, CVector(5, 5, 0));
    // Four equal points have total length 0, so the parameters fall back to steps of (3 - 0) / 3 =
    // 1.
    EXPECT_EQ(AxisSumParams(0, 3, still, 3), (std::vector<double>{0, 1, 2, 3}));
    std::vector<double> even;
    ChordLengthParams(0, 3, still, 3, even);
    EXPECT_EQ(even, (std::vector<double>{0, 1, 2, 3}));
    // A last index of 0 means one point, whose parameter is the start of the range; there is no
    // step to divide by.
    EXPECT_EQ(AxisSumParams(1, 2, still, 0), (std::vector<double>{1}));
}

TEST(SplineInterpolation, BadInputsChangeNothing) {
    const std::vector<CVector> Q = {CVector(0, 0, 0), CVector(1, 1, 0), CVector(2, 0, 0)};
    const std::vector<CVector> before(3, CVector(4, 4, 4, 3));
    // A curve over a + 1 points needs knots for last index a + 2. The rows with a = 0 and a = 5
    // get vectors of that size, so the number of points is what gets them refused, not the knots.
    struct Case {
        const char* name;
        int a, p;
        std::vector<double> U;
    } cases[] = {
        {"one data point", 0, 3, Clamped(2, 3)},   {"negative count", -2, 3, Clamped(4, 3)},
        {"past the data", 5, 3, Clamped(7, 3)},    {"short knots", 2, 3, {0, 0, 0, 0, 1}},
        {"negative degree", 2, -1, Clamped(4, 3)},
    };
    for (const Case& c : cases) {
        std::vector<CVector> out = before;
        InterpolateCurvePoints(Q, c.a, c.p, c.U, out);
        ASSERT_EQ(out.size(), before.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i)
            ExpectSame(out[i], before[i], c.name);
    }

    const std::vector<CVector> four = {CVector(0, 0, 0), CVector(3, 0, 0), CVector(0, 3, 0),
                                       CVector(3, 3, 0)};
    // One point in a direction is not enough, b = 1 with c = 2 would need 2 * 3 = 6 points, and
    // four knots are too few for degree 3. All entries must have the same tuple type for the
    // braced list to compile, hence the explicit vector in the last one.
    for (const auto& [b, c, U] : {std::tuple{0, 1, kCubicKnots}, std::tuple{1, 2, kCubicKnots},
                                  std::tuple{1, 1, std::vector<double>{0, 0, 0, 0}}}) {
        // A refused surface hands back its data unchanged, so the caller can tell it from a net by
        // the size.
        const std::vector<CVector> same = InterpolateSurfacePoints(four, b, c, 3, U);
        ASSERT_EQ(same.size(), four.size());
        for (std::size_t i = 0; i < same.size(); ++i)
            ExpectSame(same[i], four[i], "surface");
    }

    std::vector<CVector> out = before;
    // Last index 2 and degree 3 would read T up to index 5, but it has four entries. The next call
    // asks for four data points and Q has three.
    InterpolateBSpline(Q, 2, 3, kCubicKnots, {0, 0, 0, 0.5}, out); // T too short
    InterpolateBSpline(Q, 3, 3, kCubicKnots, kCubicKnots, out);    // Q too short
    ExpectSame(out[0], before[0], "global");
    EXPECT_TRUE(AxisSumParams(0, 1, Q, -1).empty());
    EXPECT_TRUE(AxisSumParams(0, 1, Q, 3).empty());
    std::vector<double> params = {7};
    // Last index 3 needs four points and -1 means none. AxisSumParams returns an empty vector for
    // these, while this function leaves the caller's vector as it was.
    ChordLengthParams(0, 1, Q, 3, params);
    ChordLengthParams(0, 1, Q, -1, params);
    EXPECT_EQ(params, std::vector<double>{7});
}
