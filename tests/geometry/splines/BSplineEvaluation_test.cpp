/*
 * Checks the curve, surface, volume and square patch evaluators against values worked out by hand,
 * against each other and against a plain tensor-product sum built in the test. Helpers make
 * control grids with uneven weights, and most checks compare a rational result with a plain one
 * where the weights must cancel or drop out. Other tests cover derivatives, the stored basis rows,
 * bad input and the global perspective switch. Argument conventions differ: the curve point
 * functions and the basis rows take the number of control points, while the de Boor, surface,
 * volume and square patch functions take the last index.
 */
#include "geometry/splines/BSplineEvaluation.h"

#include "geometry/ViewState.h"
#include "geometry/spline_knots.h"
#include "geometry/splines/BSpline.h"
#include "support/vector_expect.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// With equal weights the point at 0.5 is (0 + 3*1 + 3*3 + 4) / 8 = 2 across and (3*2 + 3*2) / 8 =
// 1.5 up, the middle case of CurvePoints.
std::vector<CVector> Arch() {
    return {CVector(0, 0, 0), CVector(1, 2, 0), CVector(3, 2, 0), CVector(4, 0, 0)};
}

// A rational grid of (nu + 1) x (nv + 1) x (nw + 1) points with uneven
// positions and weights.
std::vector<CVector> Grid(int nu, int nv, int nw = 0) {
    // The u index runs fastest, then v, then w, so point (i, j, k) sits at i + (nu + 1) * (j + (nv
    // + 1) * k). The arguments are last indices. Weights cycle through 1, 1.5, 2 and 2.5; for i =
    // j = 1 and k = 0, 10 % 4 = 2 gives 2.
    std::vector<CVector> g;
    for (int k = 0; k <= nw; ++k)
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i)
                g.emplace_back(i + 0.3 * j * j, j - 0.2 * i + k, std::sin(i + 2.0 * j) + 2 * k,
                               1 + 0.5 * ((i * 7 + j * 3 + k) % 4));
    return g;
}

// The plain tensor-product point, one BSplineBasis call per index.
CVector PlainSurfacePoint(int pu, int pv, const std::vector<CVector>& g, int nu, int nv, double u, double v,
                          const std::vector<double>& Uu, const std::vector<double>& Uv) {
    // Sums position times basis product and never reads the weights, so it matches a rational
    // surface just where the weights cancel or are ignored.
    std::vector<double> Nu, Nv;
    for (int i = 0; i <= nu; ++i)
        Nu.push_back(BSplineBasis(pu, u, Uu, i, nu));
    for (int j = 0; j <= nv; ++j)
        Nv.push_back(BSplineBasis(pv, v, Uv, j, nv));
    // Spelled out because a default CVector does not stay at z = 0 once perspective is switched
    // on.
    CVector r(0, 0, 0, 1);
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            const double b = Nu[static_cast<std::size_t>(i)] * Nv[static_cast<std::size_t>(j)];
            const CVector& P = g[static_cast<std::size_t>(i + (nu + 1) * j)];
            r.x += b * P.x;
            r.y += b * P.y;
            r.z += b * P.z;
        }
    return r;
}

// The evaluators answer bad input with exactly (0, 0, 0) and weight 1, hence no tolerance.
void ExpectOrigin(const CVector& v, const char* name) {
    EXPECT_EQ(v.x, 0.0) << name;
    EXPECT_EQ(v.y, 0.0) << name;
    EXPECT_EQ(v.z, 0.0) << name;
    EXPECT_EQ(v.w, 1.0) << name;
}

bool Finite(const CVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

} // namespace

TEST(BSplineEvaluation, CurvePoints) {
    std::vector<CVector> P = Arch();
    struct Case {
        double t, x, y;
    } cases[] = {{0, 0, 0}, {0.5, 2, 1.5}, {1, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(EvaluateNurbsPoint(3, P, 4, c.t, kCubicKnots), c.x, c.y, 0, 1e-12);
        const CVector b = EvaluateBSplinePoint(3, P, 4, c.t, kCubicKnots);
        ExpectNear(b, c.x, c.y, 0, 1e-12);
        // The plain sum sets its weight to exactly 1, while the rational one below is held to 1
        // only within rounding.
        EXPECT_EQ(b.w, 1.0);
    }
    // Weight 3 on the second point pulls the rational curve toward it; the
    // plain curve does not read weights.
    P[1].w = 3;
    const CVector r = EvaluateNurbsPoint(3, P, 4, 0.5, kCubicKnots);
    // The weighted basis sums to (1 + 9 + 3 + 1) / 8 = 1.75, and the weighted positions to (9 + 9
    // + 4) / 8 = 2.75 and (18 + 6) / 8 = 3.
    ExpectNear(r, 2.75 / 1.75, 3 / 1.75, 0, 1e-12);
    EXPECT_NEAR(r.w, 1.0, 1e-15);
    ExpectNear(EvaluateBSplinePoint(3, P, 4, 0.5, kCubicKnots), 2, 1.5, 0, 1e-12);
    // Scaling every weight changes nothing.
    for (CVector& p : P)
        p.w *= 4.5;
    // A common factor cancels between numerator and denominator; the tolerance allows for rounding
    // in the products.
    ExpectNear(EvaluateNurbsPoint(3, P, 4, 0.5, kCubicKnots), r.x, r.y, r.z, 1e-12);
}

// The basis rows give every point the point functions give, bit for bit
// (NaN where they give NaN), and a parameter outside the knots the origin:
// degrees 1 to 3, clamped, open and repeated knots, unit, uneven and
// vanishing weights, parameters at the ends, between, outside and NaN.
TEST(BSplineEvaluation, BasisRowsGiveThePointsOfThePointFunctions) {
    // Comparing bytes tells -0.0 from 0.0, which == would not. The second half accepts two NaNs
    // whose bits differ.
    const auto same = [](double a, double b) {
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    };
    std::vector<double> piecewise;
    MakePiecewiseBezierKnots(0, 7, 3, piecewise);
    // The number of weights is the number of control points, and U must hold that number plus p +
    // 1 knots, as in 5 + 2 + 1 = 8 for the third case.
    struct Case {
        int p;
        std::vector<double> U;
        std::vector<double> weights;
    } cases[] = {
        {3, {0, 0, 0, 0, 1.0001f, 1.0001f, 1.0001f, 1.0001f}, {1, 1, 1, 1}},
        {3, piecewise, {1, 1, 2, 1, 0.5, 1, 1}},
        {2, {0, 0, 0, 0.25, 0.25, 1, 1, 1}, {1, 0.7, 1, 3, 1}},
        {1, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1}},
        {3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 1}},
        {2, {0, 0, 0, 1, 1, 1}, {0, 0, 0}},
    };
    // Tried on each knot vector: 1.0 falls just inside the first one, which ends at 1.0001f, and
    // 0.0 lies on a knot but before the domain of the open one.
    const std::vector<double> extra = {-0.5, 0.0, 1.0, 7.5, kNaN};
    for (const Case& c : cases) {
        const int count = static_cast<int>(c.weights.size());
        std::vector<CVector> P;
        for (int i = 0; i < count; ++i)
            P.emplace_back(1.5 * i + 0.1, std::sin(i + 0.3) * 4, 0.25 * i, c.weights[static_cast<std::size_t>(i)]);
        std::vector<double> params;
        // The curve's domain runs from U[p] to U[count]; for the open degree 1 knots that is 1 to
        // 4, not 0 to 5.
        FillUniform(c.U[static_cast<std::size_t>(c.p)], c.U[static_cast<std::size_t>(count)], 37, params);
        params.insert(params.end(), extra.begin(), extra.end());
        CurveBasisRows rows;
        rows.Make(c.p, count, c.U, params);
        // The parameters include NaN, which is unequal to itself, so Matches has to compare them
        // in a way that lets the same NaN match.
        ASSERT_TRUE(rows.Matches(c.p, count, c.U, params));
        ASSERT_EQ(rows.Size(), params.size());
        for (std::size_t j = 0; j < params.size(); ++j) {
            SCOPED_TRACE(testing::Message() << "degree " << c.p << " parameter " << params[j]);
            // One set of rows serves both forms, since Make sees no control points; the weights
            // come in with P when a point is asked for.
            for (bool rational : {false, true}) {
                const CVector want = rational ? EvaluateNurbsPoint(c.p, P, count, params[j], c.U)
                                              : EvaluateBSplinePoint(c.p, P, count, params[j], c.U);
                const CVector got = rows.Point(j, P, rational);
                EXPECT_TRUE(same(got.x, want.x) && same(got.y, want.y) && same(got.z, want.z) &&
                            same(got.w, want.w))
                    << rational;
            }
        }
    }
    // Other knots, parameters, degree or count are other rows.
    CurveBasisRows rows;
    const std::vector<double> U = {0, 0, 0, 0, 1, 1, 1, 1}, t = {0, 0.5, 1};
    rows.Make(3, 4, U, t);
    EXPECT_FALSE(rows.Matches(3, 4, {0, 0, 0, 0, 1, 1, 1, 2}, t));
    // -0.0 equals 0 under ==, yet it counts as another knot vector, because results are promised
    // bit for bit.
    EXPECT_FALSE(rows.Matches(3, 4, {-0.0, 0, 0, 0, 1, 1, 1, 1}, t));
    EXPECT_FALSE(rows.Matches(3, 4, U, std::vector<double>{0, 0.5}));
    EXPECT_FALSE(rows.Matches(2, 4, U, t));
    EXPECT_FALSE(rows.Matches(3, 5, U, t));
    // Too few control points for the rows, or a row past the end: the origin.
    const std::vector<CVector> arch = Arch(), three(arch.begin(), arch.begin() + 3);
    // The rows were made for four control points, so three are too few even though the row index
    // is valid.
    ExpectOrigin(rows.Point(1, three, false), "three points");
    // Three parameters give rows 0 to 2.
    ExpectOrigin(rows.Point(3, arch, true), "row past the end");
}

TEST(BSplineEvaluation, KnotOfMultiplicityPGivesTheControlPoint) {
    // Seven points as two cubic Bezier segments: the curve passes through
    // the joining anchor P[3] at the interior triple knot 4/11.
    std::vector<CVector> P = {CVector(0, 0, 0),  CVector(1, 3, 1), CVector(2, 3, 0, 2), CVector(3, 1, 2),
                              CVector(4, -1, 0), CVector(5, 2, 0), CVector(6, 0, 0)};
    std::vector<double> U;
    MakePiecewiseBezierKnots(0, 7, 3, U);
    const double t = 4.0 / 11;
    // At a knot repeated p times a single basis function is 1 and the others are 0, so the weight
    // 2 on P[2] has no effect.
    ExpectNear(EvaluateNurbsPoint(3, P, 7, t, U), 3, 1, 2, 1e-12);
    ExpectNear(EvaluateBSplinePoint(3, P, 7, t, U), 3, 1, 2, 1e-12);
    // Takes the last index, 6, where the two calls above take the count, 7.
    ExpectPoint(EvaluateDeBoorPoint(t, 3, U, P, 6), 3, 1, 1e-12);
}

TEST(BSplineEvaluation, DeBoorMatchesTheBasisSum) {
    const std::vector<CVector> P = Grid(6, 0);
    const std::vector<double> U = {0, 0, 0, 0, 0.2, 0.5, 0.5, 1, 1, 1, 1};
    // Covers the inside of each span as well as the knots themselves, the single one at 0.2 and
    // the double one at 0.5.
    for (double t : {0.05, 0.2, 0.33, 0.5, 0.61, 0.99}) {
        const CVector b = EvaluateBSplinePoint(3, P, 7, t, U);
        const CVector d = EvaluateDeBoorPoint(t, 3, U, P, 6);
        SCOPED_TRACE(t);
        // The expected z is 0 although the grid points have other z values: the de Boor form is
        // compared in x and y alone.
        ExpectNear(d, b.x, b.y, 0, 1e-12);
        EXPECT_EQ(d.w, 1.0);
    }
    // At the start knot (full multiplicity) there is nothing to cut.
    ExpectOrigin(EvaluateDeBoorPoint(0, 3, U, P, 6), "de Boor at the start");
}

TEST(BSplineEvaluation, BilinearPatchDerivatives) {
    // A flat 2 by 3 rectangle, so the point is (2u, 3v, 0) and the derivatives are (2, 0, 0) and
    // (0, 3, 0) at any parameter, the ends included.
    const std::vector<CVector> g = {CVector(0, 0, 0), CVector(2, 0, 0), CVector(0, 3, 0), CVector(2, 3, 0)};
    const std::vector<double> U = {0, 0, 1, 1};
    for (double u : {0.0, 0.25, 1.0})
        for (double v : {0.0, 0.6, 1.0}) {
            SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
            const CVector su = EvaluateNurbsSurfaceDerivative(1, 1, g, 1, 1, u, v, U, U, true, false);
            const CVector sv = EvaluateNurbsSurfaceDerivative(1, 1, g, 1, 1, u, v, U, U, false, true);
            ExpectNear(su, 2, 0, 0);
            ExpectNear(sv, 0, 3, 0);
            // dS/du cross dS/dv gives z = 2 * 3 = 6; a positive sign fixes which way a normal
            // built from the two derivatives points.
            EXPECT_GT(su.Cross(sv).z, 0);
            // Both flags give dS/du; neither gives the point with its weight sum.
            ExpectNear(EvaluateNurbsSurfaceDerivative(1, 1, g, 1, 1, u, v, U, U, true, true), 2, 0, 0);
            const CVector s = EvaluateNurbsSurfaceDerivative(1, 1, g, 1, 1, u, v, U, U, false, false);
            ExpectNear(s, 2 * u, 3 * v, 0);
            EXPECT_DOUBLE_EQ(s.w, 1.0);
        }
}

TEST(BSplineEvaluation, SurfaceDerivativeMatchesCentralDifference) {
    const int nu = 4, nv = 5, pu = 3, pv = 2;
    const std::vector<CVector> g = Grid(nu, nv);
    const std::vector<double> Uu = Clamped(nu, pu), Uv = Clamped(nv, pv);
    // Small enough that the error of the central difference, of order h squared, stays far below
    // the 1e-6 tolerance, and large enough that rounding divided by 2h does too.
    const double h = 1e-6;
    for (double u : {0.1, 0.45, 0.8})
        for (double v : {0.15, 0.55, 0.9}) { // away from the knots of v
            SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
            auto S = [&](double a, double b) {
                return EvaluateNurbsSurfacePoint(pu, pv, g, nu, nv, a, b, Uu, Uv);
            };
            const CVector su = EvaluateNurbsSurfaceDerivative(pu, pv, g, nu, nv, u, v, Uu, Uv, true, false);
            const CVector sv = EvaluateNurbsSurfaceDerivative(pu, pv, g, nu, nv, u, v, Uu, Uv, false, true);
            const CVector du = CVector::Sub(S(u + h, v), S(u - h, v)).Divide(2 * h);
            const CVector dv = CVector::Sub(S(u, v + h), S(u, v - h)).Divide(2 * h);
            // The grid's weights are uneven, so a derivative that left out the change of the
            // weight sum would not agree here.
            ExpectNear(su, du.x, du.y, du.z, 1e-6);
            ExpectNear(sv, dv.x, dv.y, dv.z, 1e-6);
            // The point form agrees with the surface point.
            const CVector s = EvaluateNurbsSurfaceDerivative(pu, pv, g, nu, nv, u, v, Uu, Uv, false, false);
            const CVector p = S(u, v);
            ExpectNear(s, p.x, p.y, p.z, 1e-12);
        }
}

TEST(BSplineEvaluation, SurfaceVolumeAndSquarePatchPoints) {
    const int nu = 3, nv = 4;
    std::vector<CVector> g = Grid(nu, nv);
    // Clamped(0, 0) is a single control point of degree 0 over [0, 1]. Its one basis function is
    // 1, which lets the volume below reduce exactly to the surface.
    const std::vector<double> Uu = Clamped(nu, 3), Uv = Clamped(nv, 2), Uw = Clamped(0, 0);
    for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.0, 0.7, 1.0}) {
            SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
            const CVector s = EvaluateNurbsSurfacePoint(3, 2, g, nu, nv, u, v, Uu, Uv);
            EXPECT_EQ(s.w, 1.0);
            // One layer through the volume is the surface, bit for bit.
            const CVector vol = EvaluateNurbsVolumePoint(3, 2, 0, g, nu, nv, 0, u, v, 0, Uu, Uv, Uw);
            EXPECT_EQ(vol.x, s.x);
            EXPECT_EQ(vol.y, s.y);
            EXPECT_EQ(vol.z, s.z);
            EXPECT_EQ(vol.w, 1.0);
        }
    // The corners are the first and last grid points.
    ExpectNear(EvaluateNurbsSurfacePoint(3, 2, g, nu, nv, 0, 0, Uu, Uv), g.front().x, g.front().y,
               g.front().z);
    // The end parameter 1 has to belong to the last span; with half-open spans the basis would be
    // zero there and the corner would be lost.
    ExpectNear(EvaluateNurbsSurfacePoint(3, 2, g, nu, nv, 1, 1, Uu, Uv), g.back().x, g.back().y, g.back().z);

    // Weights all 1: the plain tensor-product point; scaling them all: the same.
    for (CVector& p : g)
        p.w = 2.5;
    // Equal weights of 2.5 cancel in the rational form, and the plain sum does not read them.
    const CVector plain = PlainSurfacePoint(3, 2, g, nu, nv, 0.3, 0.7, Uu, Uv);
    const CVector s = EvaluateNurbsSurfacePoint(3, 2, g, nu, nv, 0.3, 0.7, Uu, Uv);
    ExpectNear(s, plain.x, plain.y, plain.z);

    // A volume of three layers: the middle layer's points at the middle w of
    // a degree-1 direction on knots 0 0 0.5 1 1.
    const std::vector<CVector> box = Grid(nu, nv, 2);
    // A layer has 4 * 5 = 20 points, so the middle one of three is points 20 to 39.
    const std::vector<CVector> middle(box.begin() + 20, box.begin() + 40);
    const CVector layer = EvaluateNurbsSurfacePoint(3, 2, middle, nu, nv, 0.3, 0.7, Uu, Uv);
    // At w = 0.5, the middle knot, the second of the three degree 1 functions is 1 and the others
    // are 0, so the outer layers add nothing.
    const CVector mid =
        EvaluateNurbsVolumePoint(3, 2, 1, box, nu, nv, 2, 0.3, 0.7, 0.5, Uu, Uv, Clamped(2, 1));
    ExpectNear(mid, layer.x, layer.y, layer.z);

    // The square patch: rational along u, plain along v. With equal weights
    // in each row it is the plain surface.
    std::vector<CVector> sq = Grid(3, 3);
    const std::vector<double> K = Clamped(3, 3);
    const CVector first = EvaluateNurbsSquarePatchPoint(3, sq, 3, 0, 0, K);
    ExpectNear(first, sq[0].x, sq[0].y, sq[0].z);
    EXPECT_NEAR(first.w, 1.0, 1e-15);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            sq[static_cast<std::size_t>(4 * j + i)].w = 1.0 + j;
    // The rows carry weights 1, 2, 3 and 4. They cancel along u within a row; a patch that was
    // rational along v as well would be pulled toward the heavier rows and differ from this sum.
    const CVector flat = PlainSurfacePoint(3, 3, sq, 3, 3, 0.4, 0.65, K, K);
    ExpectNear(EvaluateNurbsSquarePatchPoint(3, sq, 3, 0.4, 0.65, K), flat.x, flat.y, flat.z);
    // Its u direction is the rational curve of each row.
    sq[1].w = 3;
    // Taken after the weight change above, so it carries the 3. At v = 0 the clamped basis picks
    // this row alone.
    const std::vector<CVector> row0(sq.begin(), sq.begin() + 4);
    const CVector c = EvaluateNurbsPoint(3, row0, 4, 0.4, K);
    ExpectNear(EvaluateNurbsSquarePatchPoint(3, sq, 3, 0.4, 0, K), c.x, c.y, c.z);
}

TEST(BSplineEvaluation, PerspectiveChangesNothing) {
    const std::vector<CVector> g = Grid(3, 3);
    const std::vector<double> K = Clamped(3, 3), W = Clamped(0, 0);
    const std::vector<CVector> zeroWeights(16, CVector(1, 2, 3, 0));
    // Mixes ordinary points with calls that fall back to the origin, such as parameters past the
    // end, NaN or the de Boor start knot. A fallback that returned a default point would move with
    // the view.
    std::vector<std::function<CVector()>> ops = {
        [&] { return EvaluateNurbsPoint(3, g, 4, 0.3, K); },
        [&] { return EvaluateNurbsPoint(3, g, 4, 2.0, K); },
        [&] { return EvaluateBSplinePoint(3, g, 4, 0.3, K); },
        [&] { return EvaluateBSplinePoint(3, g, 4, -1, K); },
        [&] { return EvaluateDeBoorPoint(0.3, 3, K, g, 3); },
        [&] { return EvaluateDeBoorPoint(0.0, 3, K, g, 3); },
        [&] { return EvaluateNurbsSurfaceDerivative(3, 3, g, 3, 3, 0.3, 0.6, K, K, true, false); },
        [&] { return EvaluateNurbsSurfaceDerivative(3, 3, g, 3, 3, 3.0, 0.6, K, K, false, true); },
        [&] { return EvaluateNurbsSurfacePoint(3, 3, g, 3, 3, 0.3, 0.6, K, K); },
        [&] { return EvaluateNurbsSurfacePoint(3, 3, zeroWeights, 3, 3, kNaN, 0.6, K, K); },
        [&] { return EvaluateNurbsVolumePoint(3, 3, 0, g, 3, 3, 0, 0.3, 0.6, 0, K, K, W); },
        [&] { return EvaluateNurbsSquarePatchPoint(3, g, 3, 0.3, 0.6, K); },
        [&] { return EvaluateNurbsSquarePatchPoint(3, g, 3, 0.3, 7, K); },
    };
    std::vector<CVector> flat;
    // Results are taken before the switch, since perspective is global state that the same
    // closures will run under next.
    for (auto& op : ops)
        flat.push_back(op());
    TogglePerspective();
    ASSERT_NE(CVector().z, 0.0); // the default point now follows the near plane
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const CVector v = ops[i]();
        SCOPED_TRACE(i);
        // Exact equality: the view setting must not enter the arithmetic at all.
        EXPECT_EQ(v.x, flat[i].x);
        EXPECT_EQ(v.y, flat[i].y);
        EXPECT_EQ(v.z, flat[i].z);
        EXPECT_EQ(v.w, flat[i].w);
    }
}

TEST(BSplineEvaluation, BadInputs) {
    const std::vector<CVector> g = Grid(3, 3);
    const std::vector<double> K = Clamped(3, 3), W = Clamped(0, 0);
    // The calls run while the table is being built. Grids are given by last index, so 4 by 3 asks
    // for 20 points where g has 16, and the huge counts multiply to far more than an int can hold,
    // which the size check has to survive.
    struct Case {
        const char* name;
        CVector value;
    } origins[] = {
        {"curve, t before", EvaluateNurbsPoint(3, g, 4, -0.5, K)},
        {"curve, t after", EvaluateNurbsPoint(3, g, 4, 1.5, K)},
        {"curve, NaN", EvaluateNurbsPoint(3, g, 4, kNaN, K)},
        {"plain curve, NaN", EvaluateBSplinePoint(3, g, 4, kNaN, K)},
        {"curve, short knots", EvaluateNurbsPoint(3, g, 4, 0.5, {0, 0, 1})},
        {"curve, empty knots", EvaluateBSplinePoint(3, g, 4, 0.5, {})},
        {"curve, negative count", EvaluateNurbsPoint(3, g, -2, 0.5, K)},
        {"curve, count past the points", EvaluateBSplinePoint(3, g, 17, 0.5, K)},
        {"curve, negative degree", EvaluateNurbsPoint(-1, g, 4, 0.5, K)},
        {"de Boor, NaN", EvaluateDeBoorPoint(kNaN, 3, K, g, 3)},
        {"de Boor, short points", EvaluateDeBoorPoint(0.5, 3, K, {CVector(1, 1, 1)}, 3)},
        {"de Boor, short knots", EvaluateDeBoorPoint(0.5, 3, {0, 0, 0.5}, g, 3)},
        {"derivative, t after", EvaluateNurbsSurfaceDerivative(3, 3, g, 3, 3, 1.5, 0.5, K, K, true, false)},
        {"derivative, short grid",
         EvaluateNurbsSurfaceDerivative(3, 3, g, 4, 3, 0.5, 0.5, K, K, true, false)},
        {"derivative, negative nv",
         EvaluateNurbsSurfaceDerivative(3, 3, g, 3, -1, 0.5, 0.5, K, K, true, false)},
        {"surface, NaN", EvaluateNurbsSurfacePoint(3, 3, g, 3, 3, 0.5, kNaN, K, K)},
        {"surface, short grid", EvaluateNurbsSurfacePoint(3, 3, g, 3, 4, 0.5, 0.5, K, K)},
        {"surface, huge counts", EvaluateNurbsSurfacePoint(3, 3, g, 2000000000, 2000000000, 0.5, 0.5, K, K)},
        {"volume, w after", EvaluateNurbsVolumePoint(3, 3, 0, g, 3, 3, 0, 0.5, 0.5, 2, K, K, W)},
        {"volume, negative degree", EvaluateNurbsVolumePoint(3, 3, -1, g, 3, 3, 0, 0.5, 0.5, 0, K, K, W)},
        {"square, u and v after", EvaluateNurbsSquarePatchPoint(3, g, 3, 4, 4, K)},
        {"square, short grid", EvaluateNurbsSquarePatchPoint(3, g, 4, 0.5, 0.5, K)},
    };
    for (const Case& c : origins)
        ExpectOrigin(c.value, c.name);

    // Weights that vanish under the non-zero basis: the plain point, no NaN.
    std::vector<CVector> zero = g;
    for (CVector& p : zero)
        p.w = 0;
    // With a zero weight sum the rational form would divide by zero, so it falls back to the plain
    // sum, computed here as the reference.
    const CVector plainCurve = EvaluateBSplinePoint(3, zero, 4, 0.4, K);
    const CVector plainSurface = PlainSurfacePoint(3, 3, zero, 3, 3, 0.4, 0.8, K, K);
    const CVector su0 = EvaluateNurbsSurfaceDerivative(3, 3, g, 3, 3, 0.4, 0.8, K, K, true, false);
    // The derivative's fallback is the plain surface's derivative, which is what the rational
    // formula gives with unit weights.
    std::vector<CVector> unit = g;
    for (CVector& p : unit)
        p.w = 1;
    const CVector su1 = EvaluateNurbsSurfaceDerivative(3, 3, unit, 3, 3, 0.4, 0.8, K, K, true, false);
    const CVector suZero = EvaluateNurbsSurfaceDerivative(3, 3, zero, 3, 3, 0.4, 0.8, K, K, true, false);
    EXPECT_TRUE(Finite(su0));
    ExpectNear(suZero, su1.x, su1.y, su1.z);
    ExpectNear(EvaluateNurbsPoint(3, zero, 4, 0.4, K), plainCurve.x, plainCurve.y, plainCurve.z);
    ExpectNear(EvaluateNurbsSurfacePoint(3, 3, zero, 3, 3, 0.4, 0.8, K, K), plainSurface.x, plainSurface.y,
               plainSurface.z);
    ExpectNear(EvaluateNurbsVolumePoint(3, 3, 0, zero, 3, 3, 0, 0.4, 0.8, 0, K, K, W), plainSurface.x,
               plainSurface.y, plainSurface.z);
    ExpectNear(EvaluateNurbsSquarePatchPoint(3, zero, 3, 0.4, 0.8, K), plainSurface.x, plainSurface.y,
               plainSurface.z);
    // Only the row under a zero weight sum falls back; the point stays finite.
    std::vector<CVector> someZero = g;
    // The first four points are the whole first row of the patch and also the four points of the
    // curve tested after it.
    for (int i = 0; i < 4; ++i)
        someZero[static_cast<std::size_t>(i)].w = 0;
    EXPECT_TRUE(Finite(EvaluateNurbsSquarePatchPoint(3, someZero, 3, 0.4, 0.8, K)));
    EXPECT_TRUE(Finite(EvaluateNurbsPoint(3, someZero, 4, 0.0, K)));

    // Degree 0: piecewise constant, the control point of the span.
    ExpectNear(EvaluateBSplinePoint(0, g, 4, 0.6, Clamped(3, 0)), g[2].x, g[2].y, g[2].z);
    // Four points of degree 0 have the knots 0, 0.25, 0.5, 0.75 and 1; 0.6 lies in the third span,
    // hence g[2].
    ExpectNear(EvaluateNurbsPoint(0, g, 4, 0.6, Clamped(3, 0)), g[2].x, g[2].y, g[2].z);
}

// No fixed tables: 150 control points per direction evaluate like 100.
TEST(BSplineEvaluation, ManyControlPointsPerDirection) {
    // A last index, so there are 150 points per direction and 22500 in the grid.
    const int n = 149;
    const std::vector<CVector> g = Grid(n, n);
    const std::vector<double> K = Clamped(n, 3);
    std::vector<CVector> unit = g;
    for (CVector& p : unit)
        p.w = 1;
    const CVector s = EvaluateNurbsSurfacePoint(3, 3, unit, n, n, 0.37, 0.81, K, K);
    const CVector plain = PlainSurfacePoint(3, 3, unit, n, n, 0.37, 0.81, K, K);
    // Looser than elsewhere because the coordinates grow large: x reaches 149 + 0.3 * 149 * 149,
    // about 6809, and rounding grows with it.
    ExpectNear(s, plain.x, plain.y, plain.z, 1e-9);
    // Keeps the uneven weights, for which the plain sum is no reference, so the check is that the
    // result is finite.
    EXPECT_TRUE(Finite(EvaluateNurbsSurfaceDerivative(3, 3, g, n, n, 0.37, 0.81, K, K, false, true)));
    EXPECT_TRUE(Finite(EvaluateNurbsSquarePatchPoint(3, g, n, 0.37, 0.81, K)));
    // The first 150 points are the row j = 0, used as a curve. Its weights are 1, so the rational
    // and plain forms must agree.
    const std::vector<CVector> row(unit.begin(), unit.begin() + 150);
    const CVector c = EvaluateBSplinePoint(3, row, 150, 0.52, K);
    ExpectNear(EvaluateNurbsPoint(3, row, 150, 0.52, K), c.x, c.y, c.z, 1e-12);
    ExpectNear(EvaluateNurbsPoint(3, row, 150, 1.0, K), row.back().x, row.back().y, row.back().z, 1e-12);
}
