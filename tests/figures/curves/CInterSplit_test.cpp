/*
 * Checks how CInter::SplitCurveAt cuts a B-spline at a parameter: two curves that meet there, or
 * an empty list when the input allows no cut. The expected halves come from hand-worked de
 * Casteljau points in one test and from EvaluateBSplinePoint on the uncut curve in another. The
 * last test feeds in parameters, degrees, knots and points that must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures/base/CInter.h"
#include "figures/curves/CBezier.h"
#include "geometry/splines/BSplineEvaluation.h"

namespace {
// The size check comes first because want is indexed by got's length. ASSERT_EQ leaves only this
// helper, so the calling test runs on after a mismatch. The weight w is not compared.
void ExpectPoints(const std::vector<CVector>& got, const std::vector<CVector>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << what << " " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << what << " " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-12) << what << " " << i;
    }
}
} // namespace

TEST(CInterSplit, CubicBezierSplitsIntoItsDeCasteljauHalves) {
    const std::vector<CVector> P = {CVector(0, 0, 5), CVector(1, 2, 5), CVector(3, 2, 5), CVector(4, 0, 5)};
    const std::vector<double> U = {0, 0, 0, 0, 1, 1, 1, 1};
    // Worked in x: 0, 1, 3, 4 halves to 0.5, 2, 3.5, then 1.25, 2.75, then 2, which ends the first
    // half and starts the second.
    const auto halves = CInter::SplitCurveAt(0.5, 3, U, P);
    ASSERT_EQ(halves.size(), 2u);
    // de Casteljau at 1/2, z kept.
    ExpectPoints(halves[0]->controlPoints,
                 {CVector(0, 0, 5), CVector(0.5, 1, 5), CVector(1.25, 1.5, 5), CVector(2, 1.5, 5)}, "first");
    ExpectPoints(halves[1]->controlPoints,
                 {CVector(2, 1.5, 5), CVector(2.75, 1.5, 5), CVector(3.5, 1, 5), CVector(4, 0, 5)}, "second");
    // The halves keep their part of the original range instead of being rescaled to 0 to 1.
    EXPECT_EQ(halves[0]->uKnots, (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(halves[1]->uKnots, (std::vector<double>{0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
    EXPECT_EQ(halves[0]->uDegree, 3);
    EXPECT_EQ(halves[1]->uDegree, 3);
}

TEST(CInterSplit, AnInteriorKnotTakesTwoInsertionsAndTheHalvesMeetOnTheCurve) {
    const std::vector<CVector> P = {CVector(0, 0, 0), CVector(1, 3, 0), CVector(3, 4, 0), CVector(5, 1, 0),
                                    CVector(7, 0, 0)};
    const std::vector<double> U = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    // A cubic needs the cut knot three times and U holds 0.5 once, so two insertions give 5 + 2 =
    // 7 points: 4 and 4 with the join in both.
    const auto halves = CInter::SplitCurveAt(0.5, 3, U, P);
    ASSERT_EQ(halves.size(), 2u);
    const CVector onCurve = EvaluateBSplinePoint(3, P, 5, 0.5, U);
    ASSERT_EQ(halves[0]->controlPoints.size(), 4u);
    ASSERT_EQ(halves[1]->controlPoints.size(), 4u);
    const CVector end = halves[0]->controlPoints.back();
    const CVector start = halves[1]->controlPoints.front();
    EXPECT_NEAR(end.x, onCurve.x, 1e-12);
    EXPECT_NEAR(end.y, onCurve.y, 1e-12);
    // Exact, unlike the checks against the evaluation: the halves must share the join to the last
    // bit.
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    EXPECT_EQ(halves[0]->uKnots, (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(halves[1]->uKnots, (std::vector<double>{0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
    // Each half traces the original over its part of the range.
    for (double t : {0.1, 0.3, 0.45}) {
        const CVector a = EvaluateBSplinePoint(3, P, 5, t, U);
        const CVector b = EvaluateBSplinePoint(3, halves[0]->controlPoints, 4, t, halves[0]->uKnots);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
    for (double t : {0.55, 0.8, 0.95}) {
        const CVector a = EvaluateBSplinePoint(3, P, 5, t, U);
        const CVector b = EvaluateBSplinePoint(3, halves[1]->controlPoints, 4, t, halves[1]->uKnots);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
}

TEST(CInterSplit, NoHalvesWhereNoInsertionIsPossible) {
    const std::vector<CVector> P = {CVector(0, 0, 0), CVector(1, 2, 0), CVector(3, 2, 0), CVector(4, 0, 0)};
    const std::vector<double> U = {0, 0, 0, 0, 1, 1, 1, 1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double u;
        int p;
        std::vector<double> U;
        std::vector<CVector> P;
    };
    // Rows vary the valid cubic above. Seven knots are one short of 4 points + degree 3 + 1 = 8.
    // The degree 4 row has its proper 4 + 4 + 1 = 9 knots, so only the degree is at fault there.
    const std::vector<Case> cases = {
        {"before the range", -0.5, 3, U, P},
        {"after the range", 1.5, 3, U, P},
        {"at the start", 0.0, 3, U, P},
        {"at the end", 1.0, 3, U, P},
        {"not a number", nan, 3, U, P},
        {"short knot list", 0.5, 3, {0, 0, 0, 0, 1, 1, 1}, P},
        {"no knots", 0.5, 3, {}, P},
        {"degree 0", 0.5, 0, U, P},
        {"degree of the point count", 0.5, 4, {0, 0, 0, 0, 0, 1, 1, 1, 1}, P},
        {"no points", 0.5, 3, U, {}},
        {"a point not finite", 0.5, 3, U, {CVector(0, 0, 0), CVector(nan, 2, 0), CVector(3, 2, 0), CVector(4, 0, 0)}},
        {"falling knots", 0.5, 3, {0, 0, 0, 0, 1, 1, 1, 0}, P},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CInter::SplitCurveAt(c.u, c.p, c.U, c.P).empty()) << c.name;
}
