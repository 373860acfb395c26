/*
 * Tests how a CCercle is constructed, built, measured, moved, copied and picked. Circles and arcs
 * are held as a cubic chain of control points; the outline samples and the mesh follow from it on
 * demand, so several tests look at a circle before and after that build. Samples are checked
 * against the curve evaluators, and measures against closed formulas or a fine polygon. Small
 * derived structs open members that the tests could not otherwise reach. The view, the performance
 * log and the environment are shared by the process, so tests that depend on them set them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "geometry/perf_log.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "support/vector_expect.h"
#include "mesh/mesh_builders.h"
#include "figures/circles/CircleTracks.h"
#include "drawing/LineHeads.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"

namespace {

// The fraction of the radius by which the inner control points stand off from an axis end; the
// expected layouts below are written with it.
constexpr double kK = kCircleKappa;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Leaves z out, so it measures in the drawing plane whatever the height of the points.
double DistanceXY(const CVector& a, const CVector& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The using declaration makes the accessor callable from the tests. The struct adds no data of its
// own.
struct HitPointProbe : CCercle {
    using CFigure::RareOrDefault;
};

// A circle whose build can be marked pending, as the record reader does.
struct PendingCircle : CCercle {
    void MarkPending() { m_buildPending = 1; }
};

// A template because control points and samples have different point types. The w of a point is
// not looked at, and an empty list counts as finite.
template <typename Point> bool AllFinite(const std::vector<Point>& points) {
    for (const Point& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

TEST(CCercleTest, DefaultConstructionPreparesTheNinePointLayout) {
    CCercle c;
    EXPECT_EQ(c.GetClassName(), "CCercle");
    EXPECT_EQ(c.uDegree, 2);
    EXPECT_EQ(c.uControlCount, 8);
    // The vector has room for 50 knots, of which the first twelve form the clamped quadratic
    // layout: 9 points + degree 2 + 1 = 12. The count of 8 above is thus one less than the number
    // of points, while the cubic circles below store their true count, 13.
    EXPECT_EQ(c.uKnots.size(), 50u);
    const double knots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(c.uKnots[i], knots[i]);
    // On a fresh circle the two fields agree; FromCentreRadius sets storedKind to 0 instead.
    EXPECT_EQ(c.storedKind, c.uSampleCount);
    EXPECT_EQ(c.clickCount, 0);
    EXPECT_EQ(static_cast<HitPointProbe&>(c).RareOrDefault().hitPoints.size(), 4u);
}

// The painting threads read a circle's default hit points too; the first
// reads, from several threads at once, must all see one whole set.
TEST(CCercleTest, DefaultHitPointsAreSharedSafelyAcrossThreads) {
    constexpr int kThreads = 8;
    // The circles and the result slots are all created before the first thread starts and are
    // never resized. Each thread uses only its own index, so the test adds no data race of its
    // own.
    std::vector<CCercle> circles(kThreads);
    std::vector<const std::vector<CVector>*> seen(kThreads, nullptr);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Holds the threads until the eighth has arrived, so that their first reads fall as
            // close together as possible. Started one by one, the first could finish before the
            // others begin.
            start.arrive_and_wait();
            seen[i] = &static_cast<HitPointProbe&>(circles[i]).RareOrDefault().hitPoints;
        });
    // Joining comes before the slots are read, as it makes the writes of the threads visible here.
    for (std::thread& t : threads) t.join();
    for (const auto* points : seen) {
        // Compares addresses and not contents: the circles must share one default set, with no
        // copy for each circle or thread.
        EXPECT_EQ(points, seen[0]);
        ASSERT_EQ(points->size(), 4u);
    }
}

TEST(CCercleTest, FromCentreRadiusLaysOutTheCubicCircle) {
    auto c = CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->uDegree, 3);
    // Four cubic quarters that share their joints take 4 * 3 + 1 = 13 control points.
    EXPECT_EQ(c->uControlCount, 13);
    ASSERT_EQ(c->controlPoints.size(), 13u);
    EXPECT_EQ(c->uKnots.size(), 17u);
    EXPECT_EQ(c->storedKind, 0);
    // Relative to the centre, in units of r.
    const double q[13][2] = {{-1, 0}, {-1, -kK}, {-kK, -1}, {0, -1}, {kK, -1}, {1, -kK}, {1, 0},
                             {1, kK},  {kK, 1},  {0, 1},    {-kK, 1}, {-1, kK}, {-1, 0}};
    // The table starts at the leftmost point and runs counterclockwise through the bottom. Entry
    // 3, (0, -1), becomes (10 + 5 * 0, 20 - 5 * 1) = (10, 15).
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        ExpectPoint(c->controlPoints[i], 10 + 5 * q[i][0], 20 + 5 * q[i][1], 1e-9);
        EXPECT_EQ(c->controlPoints[i].w, 1.0);
    }
    ASSERT_EQ(c->Samples().size(), 150u);
    ExpectPoint(c->Samples().front(), 5, 20, 1e-9);
    ExpectPoint(c->Samples().back(), 5, 20, 1e-9);
    for (const CVector& s : c->Samples()) {
        const double d = DistanceXY(s, CVector(10, 20, 0));
        // The chain touches the true circle at some points and bulges outward between them, so the
        // lower bound is the radius itself, with room for rounding, and the upper one about
        // 5.00137.
        EXPECT_GE(d, 5 - 1e-9);
        EXPECT_LE(d, 5 * 1.000273); // the cubic quarter's largest excess
    }
    ExpectPoint(c->GetCentre(), 10, 20);
    EXPECT_FLOAT_EQ(c->GetRadius(), 5.0f);
    // The first and last samples lie at the same place, yet both keep a vertex: the mesh has 150
    // and not 149.
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 150);
}

TEST(CCercleTest, FromCentreRadiusLeavesTheBuildToTheFirstAsk) {
    auto c = CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->IsBuildPending());
    // Reads the field itself, because Samples() would build the circle and hide the state under
    // test. MeshAsItStands serves the same purpose for the mesh.
    EXPECT_TRUE(c->samplePoints.empty());
    EXPECT_EQ(c->MeshAsItStands().GetVertexCount(), 0);
    // Framed by its control points, which touch the circle's box.
    const CAABB box = c->GetBoundingBox();
    // The outermost control points lie exactly one radius from the centre, so the box is (10 - 5,
    // 20 - 5) to (10 + 5, 20 + 5) even before there are samples.
    ExpectPoint(box.min, 5, 15);
    ExpectPoint(box.max, 15, 25);
    // A copy asks for the mesh: both come out built, the same.
    const std::unique_ptr<CFigure> copy = c->Clone();
    // Cloning changes its source too: the original is built first, and the copy receives the
    // finished mesh.
    EXPECT_FALSE(c->IsBuildPending());
    EXPECT_FALSE(copy->IsBuildPending());
    EXPECT_EQ(c->MeshAsItStands().GetVertexCount(), 150);
    const std::vector<CVector> mine = c->GetVertexPositions(), its = copy->GetVertexPositions();
    ASSERT_EQ(its.size(), mine.size());
    // A tolerance of zero: the clone must hold the same coordinates, not merely close ones.
    for (std::size_t i = 0; i < mine.size(); ++i)
        ExpectPoint(its[i], mine[i].x, mine[i].y, 0.0);
    ExpectPoint(mine[0], 5, 20, 1e-9);
}

TEST(CCercleTest, ConstructorsRefuseInputWithoutACircle) {
    // The factories answer unusable input with a null pointer, so callers have to test the result.
    // Refused here are coordinates that are NaN, an infinite radius, three points on one line and
    // a repeated point, none of which fix a circle.
    EXPECT_FALSE(CCercle::FromCentreRadius(CVector(kNaN, 0, 0), 5.0f));
    EXPECT_FALSE(CCercle::FromCentreRadius(CVector(0, 0, 0), std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(CCercle::FromTwoPoints(CVector(0, kNaN, 0), CVector(1, 0, 0)));
    EXPECT_FALSE(CCercle::FromThreePoints(CVector(0, 0, 0), CVector(1, 1, 0), CVector(2, 2, 0)));
    EXPECT_FALSE(CCercle::FromThreePoints(CVector(0, 0, 0), CVector(0, 0, 0), CVector(2, 1, 0)));
    EXPECT_FALSE(CCercle::FromThreePoints(CVector(0, 0, 0), CVector(1, 0, 0), CVector(kNaN, 1, 0)));
    // A zero radius is a point-sized circle, not NaN geometry.
    auto zero = CCercle::FromCentreRadius(CVector(3, 4, 0), 0.0f);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(AllFinite(zero->controlPoints));
    EXPECT_TRUE(AllFinite(zero->Samples()));
}

TEST(CCercleTest, TwoAndThreePointCircles) {
    auto two = CCercle::FromTwoPoints(CVector(-5, 0, 0), CVector(5, 0, 0));
    auto swapped = CCercle::FromTwoPoints(CVector(5, 0, 0), CVector(-5, 0, 0));
    auto three = CCercle::FromThreePoints(CVector(0, 5, 0), CVector(5, 0, 0), CVector(-5, 0, 0));
    // The three calls describe the same circle of radius 5 about the origin, so one set of
    // expectations fits them all, whatever order the points came in.
    for (CCercle* c : {two.get(), swapped.get(), three.get()}) {
        ASSERT_TRUE(c);
        ExpectPoint(c->GetCentre(), 0, 0, 1e-9);
        ASSERT_EQ(c->controlPoints.size(), 13u);
        ExpectPoint(c->controlPoints[0], -5, 0, 1e-9);
        ExpectPoint(c->controlPoints[3], 0, -5, 1e-9);
        ExpectPoint(c->controlPoints[6], 5, 0, 1e-9);
        ExpectPoint(c->controlPoints[9], 0, 5, 1e-9);
        ExpectPoint(c->controlPoints[1], -5, -5 * kK, 1e-9);
        // The sample array ends at t = 1, back at the start.
        ASSERT_EQ(c->evalPoints.size(), 151u);
        ExpectPoint(c->evalPoints.back(), -5, 0, 1e-9);
        EXPECT_EQ(c->GetMesh().GetVertexCount(), 150);
    }
    // Control point 0 is on the left for both two-point circles, so only the radius vector still
    // tells their order: it runs from the centre to the second point.
    ExpectPoint(two->radiusVector, 5, 0);
    ExpectPoint(swapped->radiusVector, -5, 0);
    ExpectPoint(three->radiusVector, 5, 0);
    // P0 is always the third point.
    auto other = CCercle::FromThreePoints(CVector(-5, 0, 0), CVector(5, 0, 0), CVector(0, 5, 0));
    ASSERT_TRUE(other);
    ExpectPoint(other->GetCentre(), 0, 0, 1e-9);
    // The layout is turned to begin at the given point, here the top, where FromCentreRadius would
    // begin on the left.
    ExpectPoint(other->controlPoints[0], 0, 5, 1e-12);
}

TEST(CCercleTest, FastEvaluatorAgreesWithTheKernel) {
    auto c = CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f);
    // By symmetry the parameter 0.5 falls on the middle joint, control point 6, opposite the
    // start: (10 + 5, 20). At 1.0 the curve is back at (5, 20).
    ExpectPoint(EvaluateNurbsPointFast(3, c->controlPolygon, 13, 0.5, c->uKnots), 15, 20, 1e-12);
    ExpectPoint(EvaluateNurbsPointFast(3, c->controlPolygon, 13, 1.0, c->uKnots), 5, 20, 1e-12);

    // Rational curves of degrees 1 to 5 over clamped knots.
    std::vector<CVector> P;
    // The fourth coordinate is the weight and cycles through 0.5, 0.7, 0.9 and 1.1. With equal
    // weights the division by the summed weight would cancel out and an error there would stay
    // hidden.
    for (int i = 0; i < 9; ++i)
        P.push_back(CVector(i * 3.0, std::sin(i) * 7.0, i * 0.5, 0.5 + 0.2 * (i % 4)));
    for (int p = 1; p <= 5; ++p) {
        std::vector<double> U;
        // The first argument is the index of the last control point, so nine points are passed as
        // 8, while the evaluators take the count, 9.
        MakeClampedKnots(8, p, U, 0.0, 1.0);
        // 1/64 is exact in binary, so the sum reaches 1.0 without rounding and the end of the
        // curve is tested as well. A step such as 0.01 might miss it.
        for (double t = 0.0; t <= 1.0; t += 1.0 / 64) {
            const CVector a = EvaluateNurbsPointFast(p, P, 9, t, U);
            const CVector b = EvaluateNurbsPoint(p, P, 9, t, U);
            ExpectNear(a, b.x, b.y, b.z, 1e-9);
            EXPECT_EQ(a.w, 1.0);
        }
    }
    // Refused arguments give the origin.
    std::vector<double> U;
    MakeClampedKnots(8, 3, U, 0.0, 1.0);
    // The refused arguments are a degree too high for nine points (9 and 15), a knot list that is
    // too short, an empty point list and a negative degree.
    for (const CVector& r : {EvaluateNurbsPointFast(9, P, 9, 0.5, U), EvaluateNurbsPointFast(3, P, 9, 0.5, {0, 0}),
                             EvaluateNurbsPointFast(3, {}, 9, 0.5, U), EvaluateNurbsPointFast(15, P, 9, 0.5, U),
                             EvaluateNurbsPointFast(-1, P, 9, 0.5, U)})
        ExpectNear(r, 0, 0, 0, 0);
}

TEST(CCercleTest, BuiltSamplesAreTheFastEvaluatorsAtEveryParameter) {
    // Circles share their knots and arcs of one sweep theirs: a sampling met
    // again is summed from a kept basis table, which must give the bits the
    // evaluator gives. Each kind is built three times running (the first
    // evaluates, the second makes the table, the third finds it), and kinds
    // alternate so that the table in use changes.
    struct Kind {
        CVector centre;
        double radius;
        double sweep; // 0: a whole circle
    };
    // The sweep 0.3 appears twice, with different radii and centres, so the same kept table has to
    // serve two different sets of control points.
    const Kind kinds[] = {{CVector(10, 20, 0), 5.0, 0.0},     {CVector(-3.25, 7, 0), 1e-3, 0.0},
                          {CVector(1e5, -2e5, 0), 1e6, 0.0},  {CVector(0, 0, 0), 4.0, 0.3},
                          {CVector(2, 1, 0), 4.5, 1.2},       {CVector(-8, 3, 0), 2.0, -2.5},
                          {CVector(5, 5, 0), 3.0, 6.0},       {CVector(0.5, 0.25, 0), 7.0, 0.3}};
    for (int round = 0; round < 2; ++round)
        for (const Kind& k : kinds)
            for (int repeat = 0; repeat < 3; ++repeat) {
                // Shifting the centre changes the control points but not the knots. A build that
                // wrongly reused old points, and not just the basis values, would be caught here.
                const CVector centre(k.centre.x + repeat, k.centre.y - round, 0);
                std::unique_ptr<CCercle> circle;
                if (k.sweep == 0) {
                    circle = CCercle::FromCentreRadius(centre, k.radius);
                } else {
                    circle = std::make_unique<CCercle>();
                    ASSERT_TRUE(MakeArcCurveDeferred(circle.get(), centre,
                                                     CVector(centre.x + k.radius, centre.y, 0), k.sweep));
                }
                // Only a pending circle goes through the sampling under test; on any other, Build
                // would return without doing anything.
                ASSERT_TRUE(circle && circle->IsBuildPending());
                circle->Build(nullptr);
                const std::vector<CVector4>& samples = circle->samplePoints;
                ASSERT_EQ(samples.size(), static_cast<std::size_t>(circle->uSampleCount));
                for (std::size_t i = 0; i < samples.size(); ++i) {
                    const CVector want = EvaluateNurbsPointFast(circle->uDegree, circle->controlPolygon,
                                                                circle->uControlCount, circle->uParams[i],
                                                                circle->uKnots);
                    // The values are copied into plain arrays so that memcmp sees just the four
                    // doubles, whatever the layout of the two point types. It also tells 0.0 from
                    // -0.0, which an ordinary comparison does not.
                    const double got[4] = {samples[i].x, samples[i].y, samples[i].z, samples[i].w};
                    const double expected[4] = {want.x, want.y, want.z, want.w};
                    ASSERT_EQ(std::memcmp(got, expected, sizeof got), 0)
                        << "radius " << k.radius << " sweep " << k.sweep << " repeat " << repeat << " sample " << i;
                }
            }
}

TEST(CCercleTest, BuildSamplesOnlyWhenPendingAndLogsTheComparisonOnce) {
    namespace fs = std::filesystem;
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
    // in place.
    char pattern[] = "/tmp/orvo_circle_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path log = fs::path(pattern) / "perf.log";
    ::setenv("ORVOCAD_PERF_LOG", log.c_str(), 1);
    // The reset follows the change of the environment variable, here and again after it is
    // removed, so that the log does not carry on with its earlier state.
    ResetPerfLog();

    PendingCircle c;
    // Assigns through the base type, as the factory returns a CCercle. The result is not pending,
    // so the Build below must leave the cleared samples empty.
    static_cast<CCercle&>(c) = *CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    c.samplePoints.clear();
    c.Build(nullptr); // not pending: nothing
    EXPECT_TRUE(c.samplePoints.empty());
    // Two real builds, so that the check of the log can tell once for the process from once for
    // each build.
    for (int i = 0; i < 2; ++i) {
        c.MarkPending();
        c.Build(nullptr);
        ASSERT_EQ(c.samplePoints.size(), 150u);
        // Sample 75 lies near the middle of the curve. The cubic's largest excess at radius 10 is
        // 10 * 0.000273 = 0.00273, just within the tolerance.
        EXPECT_NEAR(DistanceXY(c.samplePoints[75], CVector(0, 0, 0)), 10.0, 0.003);
        EXPECT_EQ(c.GetMesh().GetVertexCount(), 150);
    }
    ::unsetenv("ORVOCAD_PERF_LOG");
    ResetPerfLog();
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string contents = text.str();
    // The entry must stand at position 0 of the log. The second search starts at 1, so it would
    // find a repeated entry but not this one.
    EXPECT_EQ(contents.find("circle NURBS fast vs old: largest difference "), 0u) << contents;
    EXPECT_EQ(contents.find("circle NURBS", 1), std::string::npos);
    fs::remove_all(pattern);
}

TEST(CCercleTest, SampleSplineAndSmallOperations) {
    auto c = CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    std::vector<CVector> out;
    // One sample is refused. Two give both ends of the curve, which coincide on a closed circle.
    EXPECT_FALSE(c->SampleSpline(out, 1));
    ASSERT_TRUE(c->SampleSpline(out, 2));
    ASSERT_EQ(out.size(), 2u);
    ExpectPoint(out[0], -10, 0, 1e-9);
    ExpectPoint(out[1], -10, 0, 1e-9);

    CCercle t;
    // The click count goes 0, 1, 2 and back to 0, and AdvanceClick returns true only on the step
    // that wraps.
    EXPECT_FALSE(t.AdvanceClick());
    EXPECT_FALSE(t.AdvanceClick());
    t.OnCreateButtonDown(CVector(1, 1, 0)); // count 2: ignored
    EXPECT_TRUE(t.AdvanceClick());
    EXPECT_EQ(t.clickCount, 0);
    // The count decides where a click is stored: at 0 it becomes firstClick, at 1 secondClick, and
    // at 2 it is dropped. The count moves only through AdvanceClick, not through the button
    // handler.
    t.OnCreateButtonDown(CVector(2, 3, 0));
    ExpectPoint(t.firstClick, 2, 3);
    t.AdvanceClick();
    t.OnCreateButtonDown(CVector(4, 5, 0));
    ExpectPoint(t.secondClick, 4, 5);
    ExpectPoint(t.firstClick, 2, 3);
}

TEST(CCercleTest, MeasuresOfCirclesAndArcs) {
    auto c = CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    // The length is the exact 2 * pi * 10. The outline's own chords would fall short of it by far
    // more than the tolerance.
    EXPECT_NEAR(c->CalcLength(), 62.83185307179586, 1e-9);
    c->CalcArea();
    c->CalcAngle(CVector(), CVector(1, 1, 0));

    CCercle arc;
    // A quarter turn at radius 10 has the length 10 * pi / 2 = 5 * pi, about 15.71.
    ASSERT_TRUE(MakeArcCurve(&arc, CVector(0, 0, 0), CVector(10, 0, 0), M_PI / 2));
    // The sweep as the outline shows it (the DXF output's reading).
    EXPECT_NEAR(arc.CalcLength(), 5 * M_PI, 0.01);
    // The readout's angle leaves the sweep alone.
    arc.MeasureAngleAt(CVector(7.07, 7.07, 0));
    EXPECT_NEAR(arc.GetSweep(), M_PI / 2, 1e-12);
}

// The centre travels with the curve: the measures and offsets read it.
TEST(CCercleTest, TransformsCarryTheCentre) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; whatever they
        // need comes from the circle they are given.
        void (*apply)(CCercle&);
        CVector centre;
        double radius;
    };
    // The circles start at the origin with radius 12. Scaling by 2 about x = 10 takes the centre
    // to 10 + 2 * (0 - 10) = -10 and the radius to 24. Half a turn about the same point gives 20,
    // and mirroring at x = 30 gives 2 * 30 - 0 = 60.
    const Case cases[] = {
        {"move", [](CCercle& c) { c.Move(CVector(250, 50, 0)); }, CVector(250, 50, 0), 12},
        {"pasted copy",
         [](CCercle& c) {
             auto copy = c.CloneMovedBy(c.GetCentre(), CVector(250, 50, 0));
             CCercle::CopyCircle(c, static_cast<CCercle&>(*copy));
         },
         CVector(250, 50, 0), 12},
        {"scale about a point", [](CCercle& c) { c.SetReferencePoint(CVector(10, 0, 0)); c.Scale(2, 0); },
         CVector(-10, 0, 0), 24},
        {"rotate about a point", [](CCercle& c) { c.SetReferencePoint(CVector(10, 0, 0)); c.Rotate(M_PI, 3); },
         CVector(20, 0, 0), 12},
        {"mirror", [](CCercle& c) { c.Mirror(false, CVector(30, 0, 0)); }, CVector(60, 0, 0), 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = CCercle::FromCentreRadius(CVector(0, 0, 0), 12.0f);
        k.apply(*c);
        EXPECT_NEAR(DistanceXY(c->GetCentre(), k.centre), 0.0, 1e-6);
        EXPECT_NEAR(c->GetRadius(), k.radius, 1e-4);
        EXPECT_NEAR(c->CalcLength(), 2 * M_PI * k.radius, 1e-3);
        // The free function must agree with the member after the transform, so both ways of asking
        // for the radius are covered.
        double r = 0;
        EXPECT_TRUE(GetCircleRadius(c.get(), r));
        EXPECT_NEAR(r, k.radius, 1e-4);
    }
}

TEST(CCercleTest, CopiesKeepTheCurveAndResetOwnCounters) {
    CCercle arc;
    ASSERT_TRUE(MakeArcCurve(&arc, CVector(1, 2, 0), CVector(11, 2, 0), 3 * M_PI / 4));
    // Both fields get values other than zero, so that a reset can be told from a copy.
    arc.clickCount = 2;
    arc.arcFirstSample = 7;
    auto clone = arc.Clone();
    auto* copy = dynamic_cast<CCercle*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassName(), "CCercle");
    ExpectPoint(copy->GetCentre(), 1, 2);
    EXPECT_EQ(copy->controlPoints.size(), arc.controlPoints.size());
    EXPECT_NEAR(copy->GetSweep(), 3 * M_PI / 4, 1e-12);
    // A clone starts its own creation state: the click count and the arc first sample return to 0.
    // Assignment, checked below, carries both over instead.
    EXPECT_EQ(copy->clickCount, 0);
    EXPECT_EQ(copy->arcFirstSample, 0);

    CCercle assigned;
    assigned = arc;
    EXPECT_EQ(assigned.clickCount, 2);
    EXPECT_EQ(assigned.arcFirstSample, 7);
    EXPECT_EQ(assigned.controlPoints.size(), arc.controlPoints.size());
    // The assigned circle must own its control points; with a shared buffer, editing one circle
    // would move the other.
    EXPECT_NE(assigned.controlPoints.data(), arc.controlPoints.data());
}

// The tools' usual tags make no cold state; every tag reads back the same
// after cold state is made later, and travels with clones and assignments
// between circles with and without cold state.
TEST(CCercleTest, TagsTravelWithAndWithoutColdState) {
    // Five tags, with and without cold state on the source and on the target, make 5 * 2 * 2 = 20
    // combinations.
    for (const char* tag : {"Arc", "Circle", "3DotArc2", "", "A longer tag of its own"}) {
        for (const bool sourceCold : {false, true}) {
            for (const bool targetCold : {false, true}) {
                SCOPED_TRACE(std::string(tag) + (sourceCold ? " cold source" : "") +
                             (targetCold ? " cold target" : ""));
                CCercle arc;
                ASSERT_TRUE(MakeArcCurve(&arc, CVector(1, 2, 0), CVector(11, 2, 0), M_PI / 3));
                arc.SetTag(tag);
                const std::string expected = tag;
                EXPECT_EQ(arc.GetTag(), expected);
                if (sourceCold) arc.SetName("named"); // makes the cold state after the tag
                // Cold state exists if the name made it or if the tag is not among the usual ones.
                // Of the tags above, only the long one needs it by itself.
                EXPECT_EQ(arc.HasRareMembers(),
                          sourceCold || !(expected == "Arc" || expected.empty() || expected == "Circle" ||
                                          expected == "3DotArc2"));
                EXPECT_EQ(arc.GetTag(), expected);

                auto clone = arc.Clone();
                auto* copy = dynamic_cast<CCercle*>(clone.get());
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(copy->GetTag(), expected);

                CCercle assigned;
                // Starts with a tag that is not in the list, so a tag left behind by the
                // assignment cannot pass for the expected one.
                assigned.SetTag("Ellipse");
                if (targetCold) assigned.SetName("other");
                assigned = arc;
                EXPECT_EQ(assigned.GetTag(), expected);
                // When the target has no cold state yet, naming it creates that state after the
                // assignment, and the tag already held must survive the change.
                assigned.SetName("later");
                EXPECT_EQ(assigned.GetTag(), expected);
                assigned.SetTag("Circle");
                EXPECT_EQ(assigned.GetTag(), "Circle");
                // Retagging the copy must not reach back into the source.
                EXPECT_EQ(arc.GetTag(), expected);
            }
        }
    }
}

} // namespace

namespace {
// A circle whose pick fields the test reads.
struct PickedCircle : CCercle {
    using CFigure::m_selectState;
    using CFigure::m_groupSelected;
    using CFigure::Rare;
};
} // namespace

// Circle of radius 100 about the origin, one pixel a unit: the hit rows.
TEST(CCercleTest, OutlineHitTestInScreenPixelsOnTheSamples) {
    // Without this view one drawing unit need not be one pixel, and the pixel distances in the
    // rows would mean nothing.
    UseIdentityView();
    // The state shows how far the test got: -1 stays when the point is rejected early, 0 means a
    // control point was hit, and 1 means the outline was examined. It does not imply a hit: the
    // centre gives 1 and a miss.
    struct Row {
        const char* what;
        CVector point;
        bool group;
        bool hit;
        int state;
    } rows[] = {
        {"on the outline", {70.71, 70.71, 0}, false, true, 1},
        {"4 pixels outside", {73.54, 73.54, 0}, false, true, 1},
        {"12 pixels outside", {79.2, 79.2, 0}, false, false, 1},
        {"near a control point, outside the box", {-106, 0, 0}, false, true, 0},
        {"near a control point", {-98, 3, 0}, false, true, 0},
        {"near a control point, grouped", {-98, 3, 0}, true, true, 1},
        {"the centre", {0, 0, 0}, false, false, 1},
        {"outside the box", {300, 300, 0}, false, false, -1},
    };
    // Distances follow from the diagonal: 73.54 * sqrt(2) is 104, a hit, and 79.2 * sqrt(2) is
    // 112, a miss. The point (-98, 3) is tried twice, because a grouped circle passes over its
    // control points and finds the outline instead.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto made = CCercle::FromCentreRadius(CVector(0, 0, 0), 100.0f);
        ASSERT_NE(made, nullptr);
        auto& c = static_cast<PickedCircle&>(static_cast<CCercle&>(*made));
        c.Refresh();
        c.m_groupSelected = row.group ? 1 : 0;
        // Preset to -1 so that a hit test that leaves without setting the state can be recognised.
        c.m_selectState = -1;
        EXPECT_EQ(c.HitTestOutline(row.point), row.hit);
        EXPECT_EQ(c.m_selectState, row.state);
        if (row.hit && row.state == 1) {
            // The centre, control point 0 minus the centre, the nearest sample.
            const std::vector<CVector> hits = c.Rare().hitPoints;
            // The three points are filled in for outline hits; a control point hit, state 0, is
            // not checked for them.
            ASSERT_EQ(hits.size(), 3u);
            EXPECT_NEAR(hits[0].x, 0, 1e-9);
            EXPECT_NEAR(std::hypot(hits[1].x, hits[1].y), 100, 1e-3);
            // The samples are about 2 * pi * 100 / 149 = 4.2 units apart, so the nearest is at
            // most some 2 units along the outline, plus up to 4 from the click to the outline.
            EXPECT_LT(DistanceXY(hits[2], row.point), 8);
        }
    }
}

// The ellipse tool's chain measures as the ellipse; circles and arcs as before.
TEST(CCercleTest, EllipseMeasuresFromItsConjugateSemiDiameters) {
    struct Row {
        CVector second, third; // ends of the two semi-diameters from the origin
        double area, perimeter;
    } rows[] = {
        {{10, 0, 0}, {0, 5, 0}, M_PI * 50, 48.44224110273838},
        {{10, 0, 0}, {0, 10, 0}, M_PI * 100, 2 * M_PI * 10},
        // Oblique semi-diameters: the area from their cross product.
        {{10, 0, 0}, {6, 4, 0}, M_PI * 40, 0},
    };
    for (const Row& row : rows) {
        CCercle k;
        k.firstClick = CVector(0, 0, 0);
        k.secondClick = row.second;
        // Puts the circle where two clicks would have left it, with the centre and the first
        // semi-diameter in place, so that TrackEllipse takes its point as the end of the second.
        k.clickCount = 2;
        ASSERT_TRUE(TrackEllipse(k, false, nullptr, row.third));
        k.CalcArea();
        EXPECT_NEAR(k.GetNameRecord().area, row.area, 1e-6 * row.area);
        const double perimeter = k.CalcLength();
        // The perimeter against a fine polygon through the chain's own curve.
        double sum = 0;
        // Adds up 200000 chords of the curve. Their shortfall is tiny beside the tolerance, so
        // what remains is the difference between the cubic chain and the ellipse.
        CVector previous = EvaluateNurbsPoint(3, k.controlPolygon, 13, 0.0, k.uKnots);
        for (int i = 1; i <= 200000; ++i) {
            const CVector p = EvaluateNurbsPoint(3, k.controlPolygon, 13, i / 200000.0, k.uKnots);
            sum += DistanceXY(p, previous);
            previous = p;
        }
        // Skips the row without a reference; comparing with a tolerance of 1e-6 * 0 would always
        // fail.
        if (row.perimeter > 0) {
            EXPECT_NEAR(perimeter, row.perimeter, 1e-6 * row.perimeter);
        }
        // The cubic chain is within 0.03 % of the true ellipse.
        EXPECT_NEAR(perimeter, sum, 3e-4 * sum);
    }
}

namespace {

// A device context as the view's at Normal Size: a tenth of a millimetre a
// logical unit (the identity view's drawing unit), 96 dots an inch.
void PrepareAsTheView(CDC& dc) {
    dc.SetMapMode(MM_LOMETRIC);
}

// The number of points the device context's flattening gives for the chain.
int FlattenedPointCount(const std::vector<CVector>& chain) {
    // The chain is flattened in screen points, so the number of segments depends on the view as
    // well as on the curve. The identity view has to be set before the call.
    std::vector<CPoint> screen;
    for (const CVector& p : chain)
        screen.push_back(p.ToScreenPoint());
    CDC dc;
    PrepareAsTheView(dc);
    // The order is fixed: a path has to be opened, drawn and closed before it can be flattened.
    // The conditions stop at the first failure, and -1 cannot be mistaken for a count.
    if (!dc.BeginPath() || !dc.PolyBezier(screen.data(), static_cast<int>(screen.size())) || !dc.EndPath() ||
        !dc.FlattenPath())
        return -1;
    // With no buffers and a size of 0, GetPath copies nothing and returns the number of points in
    // the path.
    return dc.GetPath(nullptr, nullptr, 0);
}

// An ellipse of semi-axes 100 and 50 whose chain the view flattens into 35
// points, 34 segments that miss the joints at a quarter and three quarters
// (the axis ends (2, -50) and (2, 50)): its samples still pass through all
// four axis ends, so its mesh spans the whole 200 x 100 and its box with it.
TEST(CCercleTest, AFlattenedEllipseMeshReachesItsFourAxisEnds) {
    UseIdentityView();
    CCercle k;
    k.firstClick = CVector(2, 0, 0);
    k.secondClick = CVector(102, 0, 0);
    k.clickCount = 2;
    ASSERT_TRUE(TrackEllipse(k, false, nullptr, CVector(2, 50, 0)));
    // Confirms the premise: 34 segments do not divide by four. If the flattening gave another
    // count, the expected 37 samples below would prove nothing.
    ASSERT_EQ(FlattenedPointCount(k.controlPoints), 35);
    CDC dc;
    PrepareAsTheView(dc);
    k.BuildCurve(&dc);
    k.SettleMesh();
    // 34 / 4 = 8.5 rounds up to 9, and 4 * 9 = 36 segments need 37 points. The joints then fall on
    // samples 0, 9, 18, 27 and 36, which are the axis ends.
    EXPECT_EQ(k.uSampleCount, 37) << "34 segments rounded up to 9 a quarter";
    // Starts the extremes far outside the ellipse on the wrong sides, so that the first vertex
    // replaces them. A mesh without vertices would leave them there and fail the checks.
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (const auto& [id, vertex] : k.MeshAsItStands().VertexMap()) {
        // The map may hold an id with no vertex behind it; such entries are passed over.
        if (!vertex) continue;
        const CVector p = vertex->GetPosition();
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    EXPECT_EQ(k.MeshAsItStands().GetVertexCount(), 37);
    // The centre is at x = 2 and the long semi-axis is 100, so the ends are 2 - 100 = -98 and 2 +
    // 100 = 102. The tight tolerance demands a sample on the axis end itself, not just near it.
    EXPECT_NEAR(left, -98, 1e-9);
    EXPECT_NEAR(right, 102, 1e-9);
    EXPECT_NEAR(bottom, -50, 1e-9);
    EXPECT_NEAR(top, 50, 1e-9);
    // The box is checked apart from the vertices, as it is what framing the figure relies on: 102
    // - (-98) = 200 by 50 - (-50) = 100.
    const CAABB box = k.GetBoundingBox();
    EXPECT_NEAR(box.max.x - box.min.x, 200, 1e-9);
    EXPECT_NEAR(box.max.y - box.min.y, 100, 1e-9);
}

} // namespace
