/*
 * Pins down how full circles are cut to arcs and how arcs are built from points or sweeps, by
 * checking control points, knots, sweeps and distances from the circle against hand-worked
 * numbers. The cutting tests first lay out a circle of radius 10, then pass two directions and a
 * mode to the cut; the construction tests start from a default curve. The plane and transform come
 * from one view state shared through a reference, so two tests write to it directly. The last test
 * stands apart and compares an angle reduction with std::remainder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "geometry/ViewState.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "support/vector_expect.h"

namespace {

// Rounded to 14 decimals, about 3e-15 below the double M_PI. The tolerances of 1e-12 and wider
// used with it absorb the gap, but an exact comparison at a multiple of pi would not.
constexpr double kPi = 3.14159265358979;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kH = 10 * kCircleKappa; // 5.5228

// A circle of radius 10 around the origin laid out from P0 = (10, 0).
void LayOut(CCercle& c) {
    c.centre = CVector(0, 0, 0);
    c.uDegree = 2;
    c.uControlCount = 8;
    c.LayOutNinePoints(0.0, 10.0);
}

// A point at distance 20, twice the laid-out radius, so it never lies on the circle and a cut that
// lands on radius 10 must have used its direction alone.
CVector Dir(double degrees) {
    return CVector(20 * std::cos(degrees * kPi / 180), 20 * std::sin(degrees * kPi / 180), 0);
}

// atan2 yields -180 to 180, so an end past the half turn would read as negative here.
double DegreesOf(const CVector& p) {
    return std::atan2(p.y, p.x) * 180 / kPi;
}

// One expected cut: the end direction goes in as degrees, while the sweep comes out in radians.
// The knots hold count + 4 values, one more than a clamped quadratic needs, so the closing 1
// appears four times.
struct PreviewRow {
    double endDegrees;
    int count;
    std::vector<double> knots;
    double sweep;
};

TEST(CircleArcsTest, PreviewCutFollowsTheWorkedLayouts) {
    // Each started quarter adds two control points, and an inner knot pair sits at the quarter's
    // share of the sweep. For 200 degrees that is three pieces, 2 * 3 + 1 = 7 points, with pairs
    // at 90 / 200 = 0.45 and 180 / 200 = 0.9. Ends close to a quarter boundary snap to it: 88 and
    // 93.5 become 90, and 357 becomes the full turn.
    const std::vector<PreviewRow> rows = {
        {90, 3, {0, 0, 0, 1, 1, 1, 1}, kPi / 2},
        {45, 3, {0, 0, 0, 1, 1, 1, 1}, kPi / 4},
        {135, 5, {0, 0, 0, 2.0 / 3, 2.0 / 3, 1, 1, 1, 1}, 3 * kPi / 4},
        {180, 5, {0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}, kPi},
        {200, 7, {0, 0, 0, 0.45, 0.45, 0.9, 0.9, 1, 1, 1, 1}, 3.4907},
        {300, 9, {0, 0, 0, 0.3, 0.3, 0.6, 0.6, 0.9, 0.9, 1, 1, 1, 1}, 5.2360},
        {88, 3, {0, 0, 0, 1, 1, 1, 1}, kPi / 2},
        {93.5, 3, {0, 0, 0, 1, 1, 1, 1}, kPi / 2},
        {357, 9, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1, 1}, 2 * kPi},
    };
    for (const PreviewRow& row : rows) {
        SCOPED_TRACE(row.endDegrees);
        CCercle c;
        LayOut(c);
        EXPECT_TRUE(CutCircleToArc(&c, Dir(0), Dir(row.endDegrees), ArcCutMode::Preview));
        EXPECT_EQ(c.uControlCount, row.count);
        // The polygon must shrink together with the count, because other checks read the arc's end
        // through back().
        EXPECT_EQ(c.controlPolygon.size(), static_cast<std::size_t>(row.count));
        for (std::size_t i = 0; i < row.knots.size(); ++i)
            EXPECT_NEAR(c.uKnots[i], row.knots[i], 1e-4) << i;
        EXPECT_NEAR(c.GetSweep(), row.sweep, 1e-4);
    }
    // 93.7 degrees is past the snap; 30 degrees ends at 29.28.
    CCercle far;
    LayOut(far);
    // Just past the snap, a second piece starts, giving 5 points, and the sweep stays at 93.7
    // degrees = 1.6354 instead of dropping to pi / 2.
    CutCircleToArc(&far, Dir(0), Dir(93.7), ArcCutMode::Preview);
    EXPECT_EQ(far.uControlCount, 5);
    EXPECT_NEAR(far.GetSweep(), 1.6354, 1e-4);
    CCercle thirty;
    LayOut(thirty);
    CutCircleToArc(&thirty, Dir(0), Dir(30), ArcCutMode::Preview);
    // The preview end is not exact because a rational quadratic quarter does not run at even
    // angular speed. Parameter 30 / 90 = 1/3 gives (0.7587, 0.4254) on the unit circle, an angle
    // of 29.28 degrees. At 45 degrees the parameter is 1/2 and symmetry makes the end exact.
    EXPECT_NEAR(DegreesOf(thirty.controlPolygon.back()), 29.28, 0.01);
    // 2 degrees and the start itself: no arc.
    for (double d : {0.0, 2.0}) {
        CCercle none;
        LayOut(none);
        EXPECT_FALSE(CutCircleToArc(&none, Dir(0), Dir(d), ArcCutMode::Preview));
        // An arc that collapses onto its start is marked by a count of 1 and a zero sweep, not by
        // the untouched count of 8.
        EXPECT_EQ(none.uControlCount, 1);
        EXPECT_EQ(none.GetSweep(), 0.0);
    }
}

TEST(CircleArcsTest, ExactCutEndsInTheEndDirection) {
    // 2 and 357 degrees are here because the preview mode snaps both; the exact mode must keep
    // them as they are.
    for (double d : {2.0, 30.0, 45.0, 90.0, 180.0, 200.0, 300.0, 357.0}) {
        SCOPED_TRACE(d);
        CCercle c;
        LayOut(c);
        ASSERT_TRUE(CutCircleToArc(&c, Dir(0), Dir(d), ArcCutMode::Exact));
        const CVector end = c.controlPolygon.back();
        const double along = d * kPi / 180;
        EXPECT_NEAR(std::hypot(end.x, end.y), 10.0, 1e-9);
        // Cross product of the end point with the wanted direction, zero when the two are
        // parallel. It is also zero for the opposite direction, which the sweep check below rules
        // out.
        EXPECT_NEAR(end.x * std::sin(along) - end.y * std::cos(along), 0.0, 1e-9);
        EXPECT_NEAR(c.GetSweep(), along, 1e-9);
        EXPECT_EQ(c.uKnots[0], 0.0);
        // The last knot sits at index count + 3, so the knots must be rescaled to end at exactly 1
        // whatever the sweep.
        EXPECT_EQ(c.uKnots[static_cast<std::size_t>(c.uControlCount + 3)], 1.0);
    }
    CCercle quarter;
    LayOut(quarter);
    CutCircleToArc(&quarter, Dir(0), Dir(90), ArcCutMode::Exact);
    // An end right on a quarter boundary must not open an empty second piece, which would make
    // this 5.
    EXPECT_EQ(quarter.uControlCount, 3);
    // With P0 in the end direction the arc runs to the start's direction.
    CCercle reversed;
    LayOut(reversed);
    EXPECT_TRUE(CutCircleToArc(&reversed, Dir(90), Dir(0), ArcCutMode::Exact));
    EXPECT_EQ(reversed.uControlCount, 3);
    EXPECT_NEAR(reversed.GetSweep(), kPi / 2, 1e-12);
    // Neither point in P0's direction: nothing is cut.
    CCercle neither;
    LayOut(neither);
    EXPECT_FALSE(CutCircleToArc(&neither, Dir(40), Dir(100), ArcCutMode::Exact));
    // This refusal leaves the circle whole, unlike the preview cut that collapses to one point.
    EXPECT_EQ(neither.uControlCount, 8);
}

// The search measures angles in the work plane, on the quadratic layout and
// on its cubic chain alike: on a free plane (the view turned about its
// normal) the cut ends where the plane's angle of the end direction is.
TEST(CircleArcsTest, ExactCutEndsInTheEndDirectionOfAFreePlaneAndOnTheCubicChain) {
    // A reference, so the writes below reach the state the geometry code reads, while the next
    // line takes a copy to put back afterwards.
    ViewState& view = GetViewState();
    const ViewState saved = view;
    const double turn = 35 * kPi / 180;
    for (int plane : {0, 3}) {
        view.ProjectionPlane = plane;
        SetIdentityMatrix(view.Transform);
        view.Transform[0][0] = view.Transform[1][1] = std::cos(turn);
        view.Transform[0][1] = std::sin(turn);
        view.Transform[1][0] = -std::sin(turn);
        for (bool cubic : {false, true})
            for (double d : {20.0, 100.0, 200.0, 330.0}) {
                SCOPED_TRACE(testing::Message() << "plane " << plane << (cubic ? " cubic " : " quadratic ")
                                                << d);
                CCercle c;
                LayOut(c);
                if (cubic) c.LayOutCubicChain(10.0);
                // The offset of 5 in z moves the target off the plane z = 0, so a search that
                // compared raw points in space could not match it.
                const CVector to = CVector::Add(Dir(d), CVector(0, 0, 5));
                // The start is read from the polygon rather than taken as Dir(0), since the cut
                // needs one of its two points in P0's direction and the turned view may place P0
                // elsewhere.
                ASSERT_TRUE(CutCircleToArc(&c, c.controlPolygon[0], to, ArcCutMode::Exact));
                const double want = to.Angle(false);
                const double got = c.controlPolygon.back().Angle(false);
                // Angles that differ by whole turns count as equal: 330 and -30 degrees leave a
                // remainder of 0.
                EXPECT_NEAR(std::remainder(got - want, 2 * kPi), 0.0, 1e-9);
            }
    }
    view = saved;
}

TEST(CircleArcsTest, HalfCircleThroughTwoPoints) {
    CCercle c;
    ASSERT_TRUE(MakeArc2Points(&c, CVector(-1, 0, 0), CVector(1, 0, 0)));
    const double k = kCircleKappa;
    // The arc runs counter-clockwise from the first point to the second, here through (0, -1). Two
    // cubic quarters share their middle point, giving 3 * 2 + 1 = 7 points, and at radius 1 the
    // handles are exactly k long.
    const double expected[7][2] = {{-1, 0}, {-1, -k}, {-k, -1}, {0, -1}, {k, -1}, {1, -k}, {1, 0}};
    ASSERT_EQ(c.controlPoints.size(), 7u);
    for (int i = 0; i < 7; ++i)
        ExpectPoint(c.controlPoints[i], expected[i][0], expected[i][1], 1e-9);
    EXPECT_EQ(c.uDegree, 3);
    EXPECT_NEAR(c.GetSweep(), kPi, 1e-12);
    EXPECT_EQ(c.samplePoints.size(), 150u);

    CCercle other;
    ASSERT_TRUE(MakeArc2Points(&other, CVector(1, 0, 0), CVector(-1, 0, 0)));
    // Swapping the points selects the other half, so the shared middle point moves to (0, 1).
    ExpectPoint(other.controlPoints[3], 0, 1, 1e-9);

    CCercle same;
    // Coincident points give no diameter to build on, and NaN coordinates must be refused as well.
    EXPECT_FALSE(MakeArc2Points(&same, CVector(2, 2, 0), CVector(2, 2, 0)));
    EXPECT_FALSE(MakeArc2Points(&same, CVector(kNaN, 2, 0), CVector(2, 2, 0)));
}

TEST(CircleArcsTest, DimensionArcs) {
    CCercle quarter;
    // The second point sets the radius and the third only a direction: (0, 20) is twice as far
    // out, yet the arc ends at (0, 10).
    ASSERT_TRUE(BuildDimensionArc(&quarter, CVector(0, 0, 0), CVector(10, 0, 0), CVector(0, 20, 0)));
    ExpectPoint(quarter.currentPoint, 0, 10, 1e-9);
    const double q[4][2] = {{10, 0}, {10, kH}, {kH, 10}, {0, 10}};
    ASSERT_EQ(quarter.controlPoints.size(), 4u);
    for (int i = 0; i < 4; ++i)
        ExpectPoint(quarter.controlPoints[i], q[i][0], q[i][1], 1e-9);
    EXPECT_NEAR(quarter.GetSweep(), kPi / 2, 1e-12);

    CCercle half;
    ASSERT_TRUE(BuildDimensionArc(&half, CVector(0, 0, 0), CVector(10, 0, 0), CVector(-3, 0, 0)));
    ASSERT_EQ(half.controlPoints.size(), 7u);
    ExpectPoint(half.controlPoints[6], -10, 0, 1e-9);

    // 30 degrees: the handles fit the short last segment, (4/3) tan(30 / 4) r.
    CCercle thirty;
    ASSERT_TRUE(BuildDimensionArc(&thirty, CVector(0, 0, 0), CVector(10, 0, 0), Dir(30)));
    ASSERT_EQ(thirty.controlPoints.size(), 4u);
    EXPECT_NEAR(thirty.controlPoints[1].y, 40.0 / 3 * std::tan(kPi / 24), 1e-6);
    for (const CVector& s : thirty.samplePoints)
        EXPECT_NEAR(std::hypot(s.x, s.y), 10.0, 1e-4); // not the 4.7 % swell of full-length handles

    CCercle none;
    // A start on the centre means radius zero, so there is no arc whatever the third point is.
    EXPECT_FALSE(BuildDimensionArc(&none, CVector(0, 0, 0), CVector(0, 0, 0), CVector(5, 5, 0)));
    CCercle bad;
    EXPECT_FALSE(BuildDimensionArc(&bad, CVector(kNaN, 0, 0), CVector(10, 0, 0), CVector(0, 5, 0)));
    EXPECT_EQ(bad.uControlCount, 8);
}

TEST(CircleArcsTest, ArcsFromCentreStartAndSweep) {
    CCercle quarter;
    ASSERT_TRUE(MakeArcCurve(&quarter, CVector(0, 0, 0), CVector(10, 0, 0), kPi / 2));
    ASSERT_EQ(quarter.uControlCount, 4);
    ExpectPoint(quarter.controlPoints[1], 10, kH, 1e-9);
    ExpectPoint(quarter.controlPoints[3], 0, 10, 1e-9);

    CCercle mirrored;
    // The sign of the sweep chooses the side: the same quarter is mirrored in the x axis.
    ASSERT_TRUE(MakeArcCurve(&mirrored, CVector(0, 0, 0), CVector(10, 0, 0), -kPi / 2));
    ExpectPoint(mirrored.controlPoints[1], 10, -kH, 1e-9);
    ExpectPoint(mirrored.controlPoints[3], 0, -10, 1e-9);

    CCercle eighth;
    ASSERT_TRUE(MakeArcCurve(&eighth, CVector(0, 0, 0), CVector(10, 0, 0), kPi / 4));
    // The handle is (4/3) tan(45 / 4 degrees) * 10 = 2.6522. Stepping back by it along the tangent
    // from the end (7.0711, 7.0711) gives (8.9464, 5.1957).
    ExpectPoint(eighth.controlPoints[1], 10, 2.6522, 1e-4);
    ExpectPoint(eighth.controlPoints[2], 8.9464, 5.1957, 1e-4);
    ExpectPoint(eighth.controlPoints[3], 7.0711, 7.0711, 1e-4);
    EXPECT_EQ(eighth.controlPoints[3].w, 1.0);

    CCercle threeQuarters;
    ASSERT_TRUE(MakeArcCurve(&threeQuarters, CVector(0, 0, 0), CVector(10, 0, 0), 3 * kPi / 4));
    ASSERT_EQ(threeQuarters.uControlCount, 7);
    // 135 degrees splits into a full quarter and a 45 degree rest, so the last handle has the
    // length of the single eighth above, 2.6522.
    EXPECT_NEAR(std::hypot(threeQuarters.controlPoints[5].x - threeQuarters.controlPoints[6].x,
                           threeQuarters.controlPoints[5].y - threeQuarters.controlPoints[6].y),
                40.0 / 3 * std::tan(kPi / 16), 1e-6);

    CCercle wrapped;
    // A sweep beyond one turn loses its whole turns: 450 degrees is drawn as 90.
    ASSERT_TRUE(MakeArcCurve(&wrapped, CVector(0, 0, 0), CVector(10, 0, 0), 5 * kPi / 2));
    ExpectPoint(wrapped.controlPoints[3], 0, 10, 1e-9);

    CCercle small;
    EXPECT_TRUE(MakeArcCurve(&small, CVector(0, 0, 0), CVector(10, 0, 0), 0.005));
    EXPECT_NEAR(small.GetSweep(), 0.005, 1e-12);

    // A whole turn is refused like a zero sweep. Since 2 * kPi lies about 6e-15 short of the M_PI
    // turn, the refusal needs a tolerance, yet it must still admit the 0.005 accepted above.
    for (double sweep : {0.0, 2 * kPi, 1e-12, kNaN}) {
        SCOPED_TRACE(sweep);
        CCercle none;
        EXPECT_FALSE(MakeArcCurve(&none, CVector(0, 0, 0), CVector(10, 0, 0), sweep));
        EXPECT_TRUE(none.samplePoints.empty());
    }
    CCercle onCentre;
    EXPECT_FALSE(MakeArcCurve(&onCentre, CVector(1, 1, 0), CVector(1, 1, 0), 1.0));
}

// Every sweep stays on its circle as closely as a cubic quarter does
// (0.027 %): the last piece is drawn as a plain cubic of its own angle, its
// end weighing 1 like every other point of the chain.
TEST(CircleArcsTest, ArcsOfAnySweepStayOnTheirCircle) {
    for (double degrees : {10.0, 30.0, 45.0, 67.5, 90.0, 135.0, 157.5, 200.0, 250.0, 330.0, -67.5, -250.0}) {
        SCOPED_TRACE(degrees);
        CCercle arc;
        // Centring away from the origin exposes any step that forgets to add the centre, and a
        // radius of 100 lets the deviation below be read as a percentage.
        ASSERT_TRUE(MakeArcCurve(&arc, CVector(5, -3, 0), CVector(105, -3, 0), degrees * kPi / 180));
        const int N = arc.uControlCount;
        for (int i = 0; i < N; ++i)
            EXPECT_EQ(arc.controlPolygon[static_cast<std::size_t>(i)].w, 1.0) << i;
        double worst = 0;
        for (int i = 0; i <= 400; ++i) {
            const CVector p = EvaluateNurbsPoint(arc.uDegree, arc.controlPolygon, N, i / 400.0, arc.uKnots);
            worst = std::max(worst, std::fabs(std::hypot(p.x - 5, p.y + 3) - 100));
        }
        EXPECT_LT(worst, 0.0275) << "of a radius of 100";
        const CVector& end = arc.controlPoints.back();
        // atan2 covers only a half turn each way, so the wanted angle is folded the same way: 250
        // degrees is compared as -110.
        EXPECT_NEAR(std::atan2(end.y + 3, end.x - 5), std::remainder(degrees * kPi / 180, 2 * kPi), 1e-9);
    }
}

TEST(CircleArcsTest, ConstructionsLeaveThePlaneAndTransformAlone) {
    SetProjectionPlane("top");
    // A value no identity matrix holds, so a construction that reset the transform without
    // restoring it would be noticed.
    GetViewState().Transform[3][0] = 7.0;
    const ViewState before = GetViewState();
    CCercle a, b, c, d;
    MakeArcCurve(&a, CVector(0, 0, 0), CVector(10, 0, 0), 1.0);
    MakeArc2Points(&b, CVector(0, 0, 0), CVector(0, 0, 10));
    BuildDimensionArc(&c, CVector(0, 0, 0), CVector(10, 0, 0), CVector(0, 10, 0));
    // The NaN centre exercises bad input too, as an early exit must also leave the view unchanged.
    MakeArcCurve(&d, CVector(kNaN, 0, 0), CVector(10, 0, 0), 1.0);
    EXPECT_EQ(GetProjectionPlane(), 2);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(GetViewState().Transform[i][j], before.Transform[i][j]);
}

} // namespace

TEST(RemainderOfTurn, MatchesTheLibraryBitForBit) {
    // M_PI instead of kPi, because the results are compared exactly and the cases must sit right
    // on the boundaries; kPi is several representable values away.
    const double pi = M_PI, turn = 2.0 * M_PI, inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,         -0.0,     pi,        -pi,    turn,    -turn, 1.5 * turn,
                                  -1.5 * turn, 2 * turn, -2 * turn, 3 * pi, -3 * pi, 7.0,   -7.0,
                                  1e-300,      -1e-300,  1e6,       -1e6,   inf,     -inf,  kNaN};
    // The neighbours of every boundary, where a wrong quotient would show.
    for (double edge : {pi, 3 * pi, turn, 2 * turn})
        for (double at : {edge, -edge}) {
            double up = at, down = at;
            for (int i = 0; i < 3; ++i) {
                values.push_back(up = std::nextafter(up, inf));
                values.push_back(down = std::nextafter(down, -inf));
            }
        }
    // An even sweep across roughly -12.68 to 12.68, just over two turns each way.
    for (int i = -400; i <= 400; ++i)
        values.push_back(i * 0.0317);
    for (double v : values) {
        const double expected = std::remainder(v, turn), got = RemainderOfTurn(v);
        // Infinite and NaN inputs give NaN, which equals nothing, itself included, so it needs its
        // own check.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << v;
            continue;
        }
        EXPECT_EQ(got, expected) << v;
        // Equality treats 0.0 and -0.0 as the same, but the remainder of -turn is -0.0, so the
        // sign is compared separately.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << v;
    }
}
