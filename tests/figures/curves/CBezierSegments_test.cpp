/*
 * Checks the spline editing steps of CBezier, and the free functions that work with them, against
 * points worked out by hand and against the curve's own shape. The shape tests keep the old points
 * and knots, run InsertKnot, RebuildCurve or ElevateDegree, then evaluate old and new data through
 * At at the same 200 parameters and ask for agreement to 1e-9. The refusal tests pass bad counts,
 * degrees or list lengths and expect the data to stay as it was. Segment search, mesh comparison,
 * small helpers and the neighbour search on point chains are checked at the limits of their
 * ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "figures/curves/CBezier.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "support/vector_expect.h"

namespace {

class BezierSegmentsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture and calls this before each test body, so a test does not
    // depend on the view an earlier one left behind.
    void SetUp() override { UseIdentityView(); }
};

// A symmetric cubic arch: with the knots 0, 0, 0, 0, 1, 1, 1, 1 these four points are one Bezier
// segment from (0, 0) to (40, 0).
const CVector A(0, 0, 0), B(10, 20, 0), C(30, 20, 0), D(40, 0, 0);

// The curve's point at t, for shape comparisons.
CVector At(int p, const std::vector<CVector>& P, int count, double t, const std::vector<double>& K) {
    // count is the number of points, not the last index. After an insertion the new curve takes N
    // and the old one N - 1.
    return EvaluateNurbsPoint(p, P, count, t, K);
}

// All three blend factors are (0.5 - 0) / (1 - 0) = 0.5, so each inner point is a midpoint: A and
// B give (5, 10), B and C give (20, 20), C and D give (35, 10). The ends A and D do not move.
TEST_F(BezierSegmentsTest, InsertKnotWorkedExampleWithSpare) {
    std::vector<CVector> P = {A, B, C, D};
    std::vector<double> K = {0, 0, 0, 0, 1, 1, 1, 1, 5}; // 5: the spare
    int N = 4;
    InsertKnot(nullptr, 0.5, 3, K, P, &N);
    EXPECT_EQ(N, 5);
    ASSERT_EQ(P.size(), 5u);
    ExpectPoint(P[0], 0, 0);
    ExpectPoint(P[1], 5, 10);
    ExpectPoint(P[2], 20, 20);
    ExpectPoint(P[3], 35, 10);
    ExpectPoint(P[4], 40, 0);
    // Five points of degree 3 use 5 + 3 + 1 = 9 knots. The vector still grows by one entry, from 9
    // to 10, so one slot beyond the used knots remains and holds 0.
    const std::vector<double> expected = {0, 0, 0, 0, 0.5, 1, 1, 1, 1, 0};
    EXPECT_EQ(K, expected);
}

// Eight knots are exactly what four cubic points need. The last 1 must survive the shift, because
// without it the end would have multiplicity 3 and the curve would no longer be clamped there.
TEST_F(BezierSegmentsTest, InsertKnotExactLengthVectorKeepsItsLastKnot) {
    std::vector<CVector> P = {A, B, C, D};
    std::vector<double> K = {0, 0, 0, 0, 1, 1, 1, 1};
    int N = 4;
    InsertKnot(nullptr, 0.5, 3, K, P, &N);
    const std::vector<double> expected = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    EXPECT_EQ(K, expected);
    EXPECT_EQ(P.size(), 5u);
}

TEST_F(BezierSegmentsTest, InsertKnotLongVectorKeepsItsTail) {
    std::vector<CVector> P = {A, B, C, D};
    std::vector<double> K = {0, 0, 0, 0, 1, 1, 1, 1, 7, 8, 9};
    int N = 4;
    InsertKnot(nullptr, 0.5, 3, K, P, &N);
    // The first nine entries are the knot vector of the five points; the entries behind them do
    // not take part in the curve. The length goes from 11 to 12.
    const std::vector<double> expected = {0, 0, 0, 0, 0.5, 1, 1, 1, 1, 7, 9, 0};
    EXPECT_EQ(K, expected);
}

TEST_F(BezierSegmentsTest, InsertKnotRepeatedValueRaisesMultiplicity) {
    std::vector<CVector> P = {A, B, C, D, CVector(50, 10, 0)};
    std::vector<double> K = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    // InsertKnot works in place, so the old points and knots are kept for the blend formula and
    // for the shape comparison below.
    const std::vector<CVector> before = P;
    const std::vector<double> knots = K;
    int N = 5;
    InsertKnot(nullptr, 0.5, 3, K, P, &N);
    EXPECT_EQ(N, 6);
    EXPECT_EQ(std::count(K.begin(), K.end(), 0.5), 2);
    // Span k = 4: points 2 .. 4 are blends a P[j] + (1 - a) P[j - 1].
    for (int j = 2; j <= 4; ++j) {
        // knots must be the old vector here. For j = 2 and 3 the factor is 0.5 / 1 = 0.5; for j =
        // 4 it is (0.5 - 0.5) / (1 - 0.5) = 0, so the new P[4] is the old P[3], which is D.
        const double a = (0.5 - knots[j]) / (knots[j + 3] - knots[j]);
        ExpectPoint(P[j], a * before[j].x + (1 - a) * before[j - 1].x,
                    a * before[j].y + (1 - a) * before[j - 1].y, 1e-12);
    }
    // Dividing by 199 makes the 200 parameters include both ends, t = 0 and t = 1.
    for (int i = 0; i < 200; ++i) {
        const double t = i / 199.0;
        const CVector old = At(3, before, 5, t, knots), now = At(3, P, 6, t, K);
        ExpectNear(now, old.x, old.y, old.z, 1e-9);
    }
}

// Covers an insertion inside an inner span, 0.45 between 0.3 and 0.6, and a rational quadratic
// whose middle weight is about 0.707. The second case fails if the coordinates are blended without
// regard to the weights.
TEST_F(BezierSegmentsTest, InsertKnotKeepsTheCurveAt200Parameters) {
    const double h = std::sqrt(2.0) / 2;
    const struct {
        int p;
        std::vector<CVector> P;
        std::vector<double> K;
        double u;
    } cases[] = {
        {3, {A, B, C, D, CVector(60, 30, 0), CVector(70, 0, 0)}, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}, 0.45},
        {2, {CVector(1, 0, 0, 1), CVector(1, 1, 0, h), CVector(0, 1, 0, 1)}, {0, 0, 0, 1, 1, 1}, 0.5},
    };
    for (const auto& k : cases) {
        std::vector<CVector> P = k.P;
        std::vector<double> K = k.K;
        int N = static_cast<int>(P.size());
        InsertKnot(nullptr, k.u, k.p, K, P, &N);
        ASSERT_EQ(N, static_cast<int>(k.P.size()) + 1);
        for (int i = 0; i < 200; ++i) {
            const double t = i / 199.0;
            // InsertKnot has already raised N, so the old curve is evaluated with N - 1 points.
            const CVector old = At(k.p, k.P, N - 1, t, k.K), now = At(k.p, P, N, t, K);
            ExpectNear(now, old.x, old.y, old.z, 1e-9);
        }
    }
    // The rational quadratic at its middle: the new weight is the blend.
    std::vector<CVector> P = cases[1].P;
    std::vector<double> K = cases[1].K;
    int N = 3;
    InsertKnot(nullptr, 0.5, 2, K, P, &N);
    // The factor is 0.5, so the weight is (1 + 0.7071) / 2, about 0.8536. Coordinates are blended
    // multiplied by their weights and then divided by the new weight: x = (0.5 + 0.3536) / 0.8536
    // = 1.
    EXPECT_NEAR(P[1].w, (1 + h) / 2, 1e-15);
    EXPECT_NEAR(P[1].x, (0.5 * 1 + 0.5 * h) / ((1 + h) / 2), 1e-15);
}

// A refused call must change none of the three outputs: a count raised without its point, or a
// knot added without its count, would leave a curve whose lists no longer fit together. The
// accepted parameter range is half open, so u = 1 is refused at the end.
TEST_F(BezierSegmentsTest, InsertKnotRefusesBadInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double u;
        int p;
        int N;
        std::size_t points, knots;
    } cases[] = {
        {1.0, 3, 4, 4, 9},                     // the end of the range
        {-0.1, 3, 4, 4, 9},                    // before it
        {nan, 3, 4, 4, 9},  {0.5, 0, 4, 4, 9}, // degree 0
        {0.5, 4, 4, 4, 9},                     // N <= p
        {0.5, 3, 5, 4, 9},                     // too few points
        {0.5, 3, 4, 4, 7},                     // too few knots
        {0.5, 3, -2, 4, 9},                    // negative count
        {0.5, 3, 0, 0, 0},                     // empty lists
    };
    for (const auto& k : cases) {
        std::vector<CVector> P(k.points, A);
        std::vector<double> K(k.knots, 0.0);
        // Turns the zeros into 0, 0, 0, 0, 1, 1, 1, 1 plus a spare, so that with eight or more
        // knots the refusal comes from the field named in the row and not from an empty parameter
        // range.
        if (k.knots >= 8) std::fill(K.begin() + 4, K.begin() + 8, 1.0);
        const auto oldP = P.size();
        const auto oldK = K;
        int N = k.N;
        InsertKnot(nullptr, k.u, k.p, K, P, &N);
        EXPECT_EQ(N, k.N);
        EXPECT_EQ(P.size(), oldP);
        EXPECT_EQ(K, oldK);
    }
    std::vector<CVector> P(4, A);
    std::vector<double> K(9, 0.0);
    InsertKnot(nullptr, 0.5, 3, K, P, nullptr);
    EXPECT_EQ(P.size(), 4u);
}

// Raising a quadratic to a cubic gives the inner points P0/3 + 2 P1/3 = (2/3, 4/3) and 2 P1/3 +
// P2/3 = (4/3, 4/3), while the ends stay. elevatedLast is the index of the last point written, 3
// for four points.
TEST_F(BezierSegmentsTest, ElevateSegmentOfAQuadratic) {
    CBezier c;
    // The output list is given its room before the call, and elevatedLast starts at 0 because the
    // segment is written from the front.
    c.elevatedPoints.resize(50);
    c.elevatedLast = 0;
    const std::vector<CVector> P = {CVector(0, 0, 0), CVector(1, 2, 0), CVector(2, 0, 0)};
    c.ElevateSegment(2, 0, P);
    EXPECT_EQ(c.elevatedLast, 3);
    ExpectPoint(c.elevatedPoints[0], 0, 0);
    ExpectPoint(c.elevatedPoints[1], 2.0 / 3, 4.0 / 3, 1e-15);
    ExpectPoint(c.elevatedPoints[2], 4.0 / 3, 4.0 / 3, 1e-15);
    ExpectPoint(c.elevatedPoints[3], 2, 0);
    // Past the list: left incomplete, elevatedLast unchanged.
    c.ElevateSegment(2, 2, P);
    EXPECT_EQ(c.elevatedLast, 3);
    // A negative degree and a negative start index are both turned away without moving
    // elevatedLast.
    c.ElevateSegment(-1, 0, P);
    c.ElevateSegment(2, -5, P);
    EXPECT_EQ(c.elevatedLast, 3);
}

// One row of the elevation table. The multiplicities must add up to expectedCount + p + 2, the
// knot count for the raised degree: the five-point cubic has 5 + 4 + 5 = 14 = 9 + 3 + 2.
struct ElevateCase {
    const char* name;
    int p;
    std::vector<CVector> points;
    std::vector<double> knots;
    std::vector<std::pair<double, int>> expectedKnots; // value, multiplicity
    int expectedCount;
};

// The result stays split into Bezier segments: inner knots get the multiplicity of the new degree,
// and the points number segments times new degree plus one. Two cubic segments become 2 * 4 + 1 =
// 9 points, four quadratic ones 4 * 3 + 1 = 13.
TEST_F(BezierSegmentsTest, ElevateDegreeCases) {
    const double h = std::sqrt(2.0) / 2;
    std::vector<CVector> circle;
    for (int i = 0; i < 9; ++i) {
        const double a = i * M_PI / 4;
        // Even points lie on the unit circle with weight 1. Odd ones are the corners of the
        // enclosing square, at distance sqrt(2) with weight cos 45°; i = 1 gives (1, 1).
        const double r = (i % 2) ? std::sqrt(2.0) : 1.0;
        circle.emplace_back(r * std::cos(a), r * std::sin(a), 0, (i % 2) ? h : 1.0);
    }
    const std::vector<ElevateCase> cases = {
        {"cubic segment", 3, {A, B, C, D}, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 5}, {1, 5}}, 5},
        {"five-point cubic",
         3,
         {A, B, C, D, CVector(60, 30, 0)},
         {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
         {{0, 5}, {0.5, 4}, {1, 5}},
         9},
        {"circle",
         2,
         circle,
         {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1},
         {{0, 4}, {0.25, 3}, {0.5, 3}, {0.75, 3}, {1, 4}},
         13},
        {"polyline", 1, {A, B, C}, {0, 0, 0.5, 1, 1}, {{0, 3}, {0.5, 2}, {1, 3}}, 5},
    };
    for (const ElevateCase& k : cases) {
        CBezier c;
        c.uDegree = k.p;
        // Before the rebuild uControlCount is the last index of the polygon; afterwards it is the
        // number of points. Five points go in as 4 and come out as 9, and the checks below depend
        // on this change of meaning.
        c.uControlCount = static_cast<int>(k.points.size()) - 1;
        c.controlPolygon = k.points;
        c.uKnots = k.knots;
        c.RebuildCurve();
        EXPECT_EQ(c.uDegree, k.p + 1) << k.name;
        EXPECT_EQ(c.uControlCount, k.expectedCount) << k.name;
        ASSERT_EQ(c.controlPolygon.size(), static_cast<std::size_t>(k.expectedCount)) << k.name;
        std::vector<double> expected;
        for (const auto& [value, times] : k.expectedKnots)
            expected.insert(expected.end(), times, value);
        EXPECT_EQ(c.uKnots, expected) << k.name;
        EXPECT_EQ(c.uKnots.size(), c.controlPolygon.size() + c.uDegree + 1) << k.name;
        // The rows are told apart by degree: only the circle has p = 2, and it is also the only
        // row with weights other than 1.
        if (k.p != 2) { // weight-1 curves keep their shape
            for (int i = 0; i < 200; ++i) {
                const double t = i / 199.0;
                const CVector old = At(k.p, k.points, static_cast<int>(k.points.size()), t, k.knots);
                const CVector now = At(c.uDegree, c.controlPolygon, c.uControlCount, t, c.uKnots);
                ExpectNear(now, old.x, old.y, old.z, 1e-9);
            }
        }
    }
}

TEST_F(BezierSegmentsTest, ElevateDegreePointValues) {
    CBezier c;
    c.uDegree = 3;
    c.uControlCount = 3;
    c.controlPolygon = {A, B, C, D};
    c.uKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    c.ElevateDegree();
    // From degree 3 to 4 the inner points are mixed in quarters: A/4 + 3B/4 = (7.5, 15), then (B +
    // C)/2 = (20, 20), then 3C/4 + D/4 = (32.5, 15).
    ExpectPoint(c.controlPolygon[1], A.x / 4 + 3 * B.x / 4, A.y / 4 + 3 * B.y / 4, 1e-12);
    ExpectPoint(c.controlPolygon[2], (B.x + C.x) / 2, (B.y + C.y) / 2, 1e-12);
    ExpectPoint(c.controlPolygon[3], 3 * C.x / 4 + D.x / 4, 3 * C.y / 4 + D.y / 4, 1e-12);

    CBezier line;
    line.uDegree = 1;
    line.uControlCount = 1;
    line.controlPolygon = {A, D};
    line.uKnots = {0, 0, 1, 1};
    line.ElevateDegree();
    ASSERT_EQ(line.controlPolygon.size(), 3u);
    // A line raised to a quadratic gets its midpoint as the new inner point.
    ExpectPoint(line.controlPolygon[1], 20, 0);

    // The circle's handles lie on the legs of its polygon.
    const double h = std::sqrt(2.0) / 2;
    CBezier circle;
    circle.uDegree = 2;
    circle.uControlCount = 8;
    circle.controlPolygon.clear();
    for (int i = 0; i < 9; ++i) {
        const double a = i * M_PI / 4, r = (i % 2) ? std::sqrt(2.0) : 1.0;
        circle.controlPolygon.emplace_back(r * std::cos(a), r * std::sin(a), 0, (i % 2) ? h : 1.0);
    }
    circle.uKnots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    circle.ElevateDegree();
    // The thirds apply to the plain coordinates: 1/3 of (1, 0) plus 2/3 of the corner (1, 1) is
    // (1, 2/3). Index 3 is the joint where the first quarter ends.
    ExpectPoint(circle.controlPolygon[1], 1, 2.0 / 3, 1e-12);
    ExpectPoint(circle.controlPolygon[3], 0, 1, 1e-12);
}

// An unchanged uDegree is the sign of a refusal. The last part then shows that a curve with far
// more points than a new CBezier has room for is still elevated.
TEST_F(BezierSegmentsTest, ElevateDegreeBadInputAndLongCurves) {
    for (int p : {0, -1}) {
        CBezier c;
        c.uDegree = p;
        c.uControlCount = 3;
        c.controlPolygon = {A, B, C, D};
        c.uKnots = {0, 0, 0, 0, 1, 1, 1, 1};
        c.ElevateDegree();
        EXPECT_EQ(c.uDegree, p);
    }
    CBezier shortKnots;
    shortKnots.uControlCount = 3;
    shortKnots.controlPolygon = {A, B, C, D};
    // Four cubic points need eight knots; three are too few to read a single span.
    shortKnots.uKnots = {0, 0, 1};
    shortKnots.ElevateDegree();
    EXPECT_EQ(shortKnots.uDegree, 3);
    CBezier tooFew;
    // The count promises 61 points while the polygon holds one, so the list length has to be
    // checked before the count is used as an index.
    tooFew.uControlCount = 60;
    tooFew.controlPolygon = {A};
    tooFew.ElevateDegree();
    EXPECT_EQ(tooFew.uDegree, 3);

    // 200 points: the working lists grow with the curve.
    CBezier big;
    big.uDegree = 3;
    big.uControlCount = 199;
    // A new curve already holds 50 polygon entries. Without this the 200 points would be appended
    // after them.
    big.controlPolygon.clear();
    for (int i = 0; i < 200; ++i)
        big.controlPolygon.emplace_back(i, std::sin(i * 0.3) * 10, 0);
    big.uKnots.clear();
    MakeClampedKnots(199, 3, big.uKnots, 0, 1);
    const std::vector<CVector> points = big.controlPolygon;
    const std::vector<double> knots = big.uKnots;
    big.ElevateDegree();
    EXPECT_EQ(big.uDegree, 4);
    EXPECT_EQ(big.uKnots.size(), big.controlPolygon.size() + 5);
    for (int i = 0; i < 200; ++i) {
        const double t = i / 199.0;
        const CVector old = At(3, points, 200, t, knots);
        const CVector now = At(4, big.controlPolygon, big.uControlCount, t, big.uKnots);
        ExpectNear(now, old.x, old.y, old.z, 1e-9);
    }
}

// With 11 samples the line is cut every 10 units, so interval i runs from x = 10i to 10i + 10. A
// point belongs to an interval if it is less than 5 units away: 4.9 is found, exactly 5.0 is not.
TEST_F(BezierSegmentsTest, FindSegmentNear) {
    CBezier c;
    c.uDegree = 1;
    c.uControlCount = 3; // one point fewer is sampled: the line (0,0)-(100,0)
    c.controlPolygon = {CVector(0, 0, 0), CVector(100, 0, 0), CVector(100, 100, 0)};
    c.uKnots = {0, 0, 1, 1};
    c.uSampleCount = 11;
    EXPECT_EQ(c.FindSegmentNear(CVector(30, 0, 0)), 2); // on sample 3: the first interval holding it
    // x = 35 lies between samples 3 (x = 30) and 4 (x = 40), hence interval 3.
    EXPECT_EQ(c.FindSegmentNear(CVector(35, 4.9, 0)), 3);
    EXPECT_EQ(c.FindSegmentNear(CVector(35, 5.0, 0)), -1);
    EXPECT_EQ(c.FindSegmentNear(CVector(120, 0, 0)), -1); // on the line beyond the chord
    c.uSampleCount = 0;
    EXPECT_EQ(c.FindSegmentNear(CVector(30, 0, 0)), -1);
}

// Only a few positions are compared, so a change at index 74 goes unnoticed, while the middle (75
// of 150) and the last (149) are caught. A true result is therefore no proof that all samples
// agree.
TEST_F(BezierSegmentsTest, MeshMatchesSamplesChecksThreeIds) {
    CBezier c;
    c.uSampleCount = 150;
    std::vector<CVector4> samples;
    for (int i = 0; i < 150; ++i) {
        samples.emplace_back(i, 0, 0);
        AddPoint(c.GetMesh(), i, 0);
    }
    EXPECT_TRUE(MeshMatchesSamples(c, samples));
    samples[74].x += 1; // not checked
    EXPECT_TRUE(MeshMatchesSamples(c, samples));
    samples[75].x += 1e-5;
    EXPECT_FALSE(MeshMatchesSamples(c, samples));
    samples[75].x = 75;
    // The tolerance is finer than 2e-6. Index 75 has been put back first, so this difference alone
    // causes the mismatch.
    samples[149].y = 2e-6;
    EXPECT_FALSE(MeshMatchesSamples(c, samples));
    samples.resize(100); // a sample missing
    EXPECT_FALSE(MeshMatchesSamples(c, samples));
    CBezier empty;
    EXPECT_FALSE(MeshMatchesSamples(empty, samples));
}

TEST_F(BezierSegmentsTest, SmallOperations) {
    const CVector n = Normalize2D(CVector(3, 4, 7, 2));
    // The length is taken from x and y only, 5 for (3, 4); z and w pass through unscaled. A vector
    // of length 0 comes back as zero instead of being divided.
    ExpectNear(n, 0.6, 0.8, 7);
    EXPECT_EQ(n.w, 2);
    ExpectPoint(Normalize2D(CVector(0, 0, 0)), 0, 0);

    std::uint64_t h = 0;
    HashMixDouble(h, 0.0);
    EXPECT_EQ(h, 0u);
    std::uint64_t a = 14695981039346656037ull, b = a;
    HashMixDouble(a, 0.0);
    HashMixDouble(b, -0.0);
    // 0.0 and -0.0 compare equal but differ in the sign bit, so the hash works on the bit pattern
    // and not on the value.
    EXPECT_NE(a, b);

    EXPECT_TRUE(SameXYZ(CVector(1, 2, 3, 1), CVector(1, 2, 3, 5)));
    EXPECT_FALSE(SameXYZ(CVector(1, 2, 3), CVector(1, 2, 3.0000001)));

    const std::pair<double, int> x{0.5, 1}, y{0.7, 0};
    EXPECT_TRUE(LessByFirst(x, y));
    EXPECT_FALSE(LessByFirst(y, x));
    // The arguments act as a margin and a length: values below 0.1 or above 10 - 0.1 = 9.9 count
    // as outside, which is why 9.95 does.
    EXPECT_TRUE(OutsideRange(std::pair<double, int>{0.05, 0}, 0.1, 10.0));
    EXPECT_TRUE(OutsideRange(std::pair<double, int>{9.95, 0}, 0.1, 10.0));
    EXPECT_FALSE(OutsideRange(std::pair<double, int>{5, 0}, 0.1, 10.0));

    const PointD p = ToPointD(CVector(10, 20, 0));
    double sx = 0, sy = 0;
    CVector(10, 20, 0).ToScreenXY(sx, sy);
    EXPECT_EQ(p.x, sx);
    EXPECT_EQ(p.y, sy);
}

// The arguments are start index, step, last index, points, reference index and whether to wrap.
// The search walks from the start until a point differs in position from the reference point, and
// gives -1 if there is none.
TEST_F(BezierSegmentsTest, FindDistinctNeighbour) {
    // A closed chain whose last point repeats the first.
    const std::vector<CVector> closed = {CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0),
                                         CVector(0, 0, 0)};
    EXPECT_EQ(FindDistinctNeighbour(1, 1, 3, closed, 0, false), 1);
    // The start is the reference itself, so it is passed over and the step of -1 leads to index 1.
    EXPECT_EQ(FindDistinctNeighbour(2, -1, 3, closed, 2, false), 1);
    // From the last point forward: nothing on an open chain; wrapping skips index 0.
    EXPECT_EQ(FindDistinctNeighbour(4, 1, 3, closed, 3, false), -1);
    EXPECT_EQ(FindDistinctNeighbour(4, 1, 3, closed, 3, true), 1);
    // Backwards from -1 the walk wraps to the end. Point 3 repeats the reference point 0, so the
    // answer is 2.
    EXPECT_EQ(FindDistinctNeighbour(-1, -1, 3, closed, 0, true), 2);
    const std::vector<CVector> same(4, CVector(1, 1, 0));
    // With equal points a wrapping walk never meets a different one, so it has to end by itself.
    EXPECT_EQ(FindDistinctNeighbour(1, 1, 3, same, 0, true), -1);
    // Last index 10 and reference 7 both lie beyond the four points, and the next call has no
    // points at all.
    EXPECT_EQ(FindDistinctNeighbour(0, 1, 10, same, 7, true), -1);
    EXPECT_EQ(FindDistinctNeighbour(0, 1, 3, {}, 0, true), -1);
}

} // namespace
