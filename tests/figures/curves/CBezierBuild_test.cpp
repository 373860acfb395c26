/*
 * Checks how CBezier turns control points into samples, outline and mesh. A build takes one of
 * several ways: a knot vector that fits the points and degree is evaluated as a spline, a cubic
 * chain without one is flattened through the device context, and a surface keeps the mesh it has.
 * Much of the state under test is cached between builds (flattened segments, spline basis, mesh
 * vertices), so many tests build, change one thing and build again. Planted marker points, kept
 * vertex pointers and whole-number coordinates show whether a cache was used. The last tests cover
 * the mesh that is made only when something asks for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "geometry/CTVector.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "platform/gdi/CDC.h"
#include "support/vector_expect.h"

namespace {

class BezierBuildTest : public ::testing::Test {
protected:
    // The view is set anew before each test, because the expected samples are written in the plain
    // coordinates of the control points.
    void SetUp() override { UseIdentityView(); }
};

// The using-declarations make these CFigure members public. The struct adds no data and no
// behaviour, so it builds as a CBezier does.
struct BezierProbe : CBezier {
    using CFigure::m_buildPending;
    using CFigure::m_className;
    using CFigure::OutlineList;
    using CFigure::m_outline2;
};

// A cubic chain of the given number of segments along x.
std::vector<CVector> Chain(int segments) {
    // Gives 3 * segments + 1 points. Chain(1) is (0, 0), (10, 40), (20, -40), (30, 0), so the
    // anchors lie on the x axis 30 units apart.
    std::vector<CVector> points;
    for (int i = 0; i <= 3 * segments; ++i)
        points.emplace_back(10.0 * i, (i % 3 == 0) ? 0.0 : (i % 3 == 1 ? 40.0 : -40.0), 0.0);
    return points;
}

// Flattening returns whole pixels, while samples moved by a fraction do not stay whole. This is
// how tests tell a new flattening from a reused one. An empty list passes.
bool AllIntegral(const std::vector<CVector4>& samples) {
    for (const CVector& s : samples)
        if (s.x != std::floor(s.x) || s.y != std::floor(s.y)) return false;
    return true;
}

// Zooms the context: 1000 logical units become `device` pixels.
void Zoom(CDC& dc, int device) {
    // The mapping mode comes first, as GDI ignores window and viewport extents in the fixed modes.
    // With device = 2000 one logical unit covers 2 pixels.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(device, device);
}

TEST_F(BezierBuildTest, NewCurveFlattensAsOneCubicSegment) {
    BezierProbe c;
    // The knots of a new curve do not fit 4 points of degree 3, which would take 8, so the build
    // flattens the points as a cubic chain.
    c.controlPoints = Chain(1);
    CDC dc;
    c.BuildCurve(&dc);
    EXPECT_GT(c.uSampleCount, 2);
    EXPECT_EQ(c.samplePoints.size(), static_cast<std::size_t>(c.uSampleCount));
    // The tolerance is a whole unit because flattened points are rounded to pixels.
    ExpectPoint(c.samplePoints.front(), 0, 0, 1.0);
    ExpectPoint(c.samplePoints.back(), 30, 0, 1.0);
    EXPECT_TRUE(c.flattenCacheValid);
    EXPECT_EQ(c.segmentFlattenCache.size(), 1u);
    EXPECT_EQ(c.uControlCount, 4);
    EXPECT_EQ(c.controlPolygon.size(), 4u);
    // Parameters evenly over [0, 1].
    EXPECT_EQ(c.uParams.front(), 0.0);
    EXPECT_EQ(c.uParams.back(), 1.0);
    EXPECT_EQ(c.GetMesh().GetVertexCount(), c.uSampleCount);
    EXPECT_EQ(c.GetMesh().GetEdgeCount(), c.uSampleCount - 1);
}

TEST_F(BezierBuildTest, BSplineWayWithOrWithoutContext) {
    CDC dc;
    // With fitting knots the context must make no difference: 5 points of degree 3 take 5 + 3 + 1
    // = 9 knots, and both passes expect the same 150 samples.
    for (CDC* context : {static_cast<CDC*>(nullptr), &dc}) {
        CBezier c;
        c.controlPoints = Chain(1);
        c.controlPoints.push_back(CVector(40, 10, 0));
        c.uDegree = 3;
        c.uKnots.clear();
        // The first argument is the last point index, 4 for 5 points, not the number of points.
        MakeClampedKnots(4, 3, c.uKnots, 0, 1);
        ASSERT_EQ(c.uKnots.size(), 9u);
        c.BuildCurve(context);
        ASSERT_EQ(c.samplePoints.size(), 150u);
        // The parameter list is one longer than the samples. The last sample is number 149, hence
        // the division by 149 below.
        EXPECT_EQ(c.uParams.size(), 151u);
        for (int j : {0, 1, 75, 149})
            EXPECT_DOUBLE_EQ(c.uParams[j], j / 149.0);
        ExpectPoint(c.samplePoints[149], 40, 10, 1e-12);
        EXPECT_EQ(c.GetMesh().GetVertexCount(), 150);
        EXPECT_EQ(c.GetMesh().GetEdgeCount(), 149);
        EXPECT_FALSE(c.flattenCacheValid);
    }
}

// Knots over another range than [0, 1] give the whole curve all the same.
TEST_F(BezierBuildTest, BSplineWaySamplesTheKnotsOwnRange) {
    // The second range, 2 to 3, does not touch [0, 1], so a build that sampled 0 to 1 would lie
    // outside the curve altogether.
    for (const auto& [from, to] : {std::pair{0.0, 4.0}, std::pair{2.0, 3.0}}) {
        CBezier c;
        c.controlPoints = Chain(1);
        c.controlPoints.push_back(CVector(40, 10, 0));
        c.uDegree = 3;
        c.uKnots.clear();
        MakeClampedKnots(4, 3, c.uKnots, from, to);
        c.BuildCurve(nullptr);
        ASSERT_EQ(c.samplePoints.size(), 150u);
        EXPECT_DOUBLE_EQ(c.uParams[0], from);
        EXPECT_DOUBLE_EQ(c.uParams[149], to);
        ExpectPoint(c.samplePoints[0], 0, 0, 1e-12);
        ExpectPoint(c.samplePoints[149], 40, 10, 1e-9);
    }
}

TEST_F(BezierBuildTest, EvaluationCacheKeysOnPointsDegreeAndKnots) {
    CBezier c;
    c.controlPoints = Chain(1);
    // 4 points of degree 3 fit exactly 8 knots. Below, degree 2 needs 7, so the degree and the
    // knots have to change together.
    c.uKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    c.BuildCurve(nullptr);
    const CVector before = c.samplePoints[40];
    c.BuildCurve(nullptr);
    ExpectPoint(c.samplePoints[40], before.x, before.y, 0);
    // A new degree with its own exact knots: new samples.
    c.uDegree = 2;
    // The points stay as they are, so samples kept by points alone would be stale here.
    c.uKnots = {0, 0, 0, 0.5, 1, 1, 1};
    c.BuildCurve(nullptr);
    // The expected point is evaluated directly from the knots and degree, so it does not depend on
    // what the curve has cached.
    const CVector quadratic = EvaluateBSplinePoint(2, c.controlPoints, 4, c.uParams[40], c.uKnots);
    ExpectPoint(c.samplePoints[40], quadratic.x, quadratic.y, 1e-12);
    // Only a knot changes: new samples too.
    c.uKnots = {0, 0, 0, 0.25, 1, 1, 1};
    // Parameter 40 is 40 / 149, about 0.268. It lay in the first span while the inner knot was 0.5
    // and lies in the second now that the knot is 0.25, so a basis kept from before would give
    // another point.
    c.BuildCurve(nullptr);
    const CVector moved = EvaluateBSplinePoint(2, c.controlPoints, 4, c.uParams[40], c.uKnots);
    ExpectPoint(c.samplePoints[40], moved.x, moved.y, 1e-12);
}

// Curves built one after another share the basis of their knots and sample
// parameters: every sample is still the point the evaluation gives there,
// exactly, whether the curve is rational, long, or the first of its knots.
TEST_F(BezierBuildTest, CurvesOfTheSameKnotsSampleExactlyTheirOwnPoints) {
    // The end value is a float widened to double, so the range does not end at 1. The curve, the
    // shared basis and the reference must all use this exact number.
    const std::vector<double> svgKnots = {0, 0, 0, 0, 1.0001f, 1.0001f, 1.0001f, 1.0001f};
    std::vector<double> longKnots;
    // Made for the 100 points of Chain(33), the long case.
    MakePiecewiseBezierKnots(0, 100, 3, longKnots);
    // Four of the six rows share svgKnots with different points, and one of them has the weight
    // 2.5, so the shared basis must not carry over points or weights from the curve before.
    struct Case {
        std::vector<CVector> points;
        std::vector<double> knots;
    } cases[] = {
        {Chain(1), svgKnots},
        {{CVector(5, 1, 0), CVector(6, 3, 0), CVector(8, 5, 0), CVector(10, 4, 0)}, svgKnots},
        {{CVector(5, 1, 0), CVector(6, 3, 0, 2.5), CVector(8, 5, 0), CVector(10, 4, 0)}, svgKnots},
        {Chain(33), longKnots},
        {Chain(1), {0, 0, 0, 0, 1, 1, 1, 1}},
        {{CVector(-5, 1, 2), CVector(6, -3, 0), CVector(8, 5, 1), CVector(1, 4, 0)}, svgKnots},
    };
    // In the second pass all the knot vectors have been met already, so the results must be the
    // same whether the basis is new or shared.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << ", " << c.points.size() << " points");
            CBezier curve;
            curve.controlPoints = c.points;
            curve.uKnots = c.knots;
            curve.BuildCurve(nullptr);
            ASSERT_EQ(curve.samplePoints.size(), 150u);
            const int n = static_cast<int>(c.points.size());
            // Looking at the second point is enough here, as it is where the table puts its one
            // weight.
            const bool rational = c.points[1].w != 1.0;
            for (std::size_t j = 0; j < 150; ++j) {
                const CVector want = rational ? EvaluateNurbsPoint(3, c.points, n, curve.uParams[j], c.knots)
                                              : EvaluateBSplinePoint(3, c.points, n, curve.uParams[j], c.knots);
                const CVector4& got = curve.samplePoints[j];
                // Compared with == and not within a tolerance: sharing the basis may not change
                // even the last bit, so the shared way must do its arithmetic in the same order as
                // the evaluation.
                ASSERT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w) << j;
            }
        }
}

TEST_F(BezierBuildTest, PointsThatAreNoChainKeepTheOldSamples) {
    BezierProbe c;
    // Samples planted by hand. The 5 control points set below are not 3n + 1 and the knots do not
    // fit either, so the build has nothing to sample and must keep these three and make the mesh
    // from them.
    c.samplePoints = {CVector(1, 1, 0), CVector(2, 2, 0), CVector(3, 1, 0)};
    c.uSampleCount = 3;
    c.controlPoints = Chain(1);
    c.controlPoints.push_back(CVector(50, 50, 0)); // five points
    CDC dc;
    c.BuildCurve(&dc);
    ASSERT_EQ(c.samplePoints.size(), 3u);
    ExpectPoint(c.samplePoints[1], 2, 2);
    EXPECT_EQ(c.GetMesh().GetVertexCount(), 3);

    // No control points: samples kept, outline lists from the mesh, mesh rebuilt.
    c.controlPoints.clear();
    // Without control points the samples still define the figure: the mesh and the outline get 3
    // points each, while the control count falls to 0.
    c.BuildCurve(&dc);
    EXPECT_EQ(c.samplePoints.size(), 3u);
    EXPECT_EQ(c.uControlCount, 0);
    EXPECT_EQ(c.GetMesh().GetVertexCount(), 3);
    EXPECT_EQ(c.OutlineList().size(), 3u);
    EXPECT_TRUE(c.m_outline2.empty());

    // No samples either: the build ends after the mesh was freed.
    c.samplePoints.clear();
    // The planted point is a leftover that the build must clear, although it ends early.
    c.OutlineList() = {CVector(9, 9, 0)};
    c.BuildCurve(&dc);
    EXPECT_EQ(c.GetMesh().GetVertexCount(), 0);
    EXPECT_TRUE(c.OutlineList().empty());
}

TEST_F(BezierBuildTest, AffineReuseOnlyForMildScales) {
    // s2 is the square of the scale, and the rows sit just inside and just outside 0.8 and 1.25.
    // The scale itself is the root, so 1.2499 means lengths grow by about 1.118.
    const struct {
        double s2;
        bool reused;
    } cases[] = {{1.0, true}, {1.2499, true}, {1.2501, false}, {0.8001, true}, {0.7999, false}};
    for (const auto& k : cases) {
        CBezier c;
        c.controlPoints = Chain(2);
        CDC dc;
        c.BuildCurve(&dc);
        // Both lists are copied before the points change, since the second build overwrites the
        // samples the prediction starts from.
        const std::vector<CVector> P = c.controlPoints, C(c.samplePoints.begin(), c.samplePoints.end());
        const double s = std::sqrt(k.s2);
        for (CVector& q : c.controlPoints)
            q.x = q.x * s + 0.5, q.y = q.y * s + 0.25;
        c.BuildCurve(&dc);
        // Reuse means the old samples, taken relative to the first control point, scaled and
        // shifted like the points. For an old x of 10 and s = 1 that gives 10.5. A different
        // number of samples already rules reuse out.
        bool predicted = c.samplePoints.size() == C.size();
        for (std::size_t i = 0; predicted && i < C.size(); ++i)
            predicted = std::fabs(c.samplePoints[i].x - ((C[i].x - P[0].x) * s + 0.5)) < 1e-9 &&
                        std::fabs(c.samplePoints[i].y - ((C[i].y - P[0].y) * s + 0.25)) < 1e-9;
        EXPECT_EQ(predicted, k.reused) << k.s2;
        if (!k.reused) {
            EXPECT_TRUE(AllIntegral(c.samplePoints)) << k.s2; // flattened again on whole pixels
        }
    }
}

TEST_F(BezierBuildTest, AffineReuseRejectsDepthChangesAndOnePointMoves) {
    CBezier c;
    c.controlPoints = Chain(2);
    CDC dc;
    c.BuildCurve(&dc);
    for (CVector& q : c.controlPoints)
        q.z += 1e-6;
    c.BuildCurve(&dc);
    EXPECT_TRUE(AllIntegral(c.samplePoints));
    // One inner handle moves by half a unit while the other six points stay. No common scale and
    // shift explains that, so the curve is flattened again.
    c.controlPoints[2].x += 0.5;
    c.BuildCurve(&dc);
    EXPECT_TRUE(AllIntegral(c.samplePoints));
}

TEST_F(BezierBuildTest, MeshShortcutKeepsVertexIds) {
    CBezier c;
    c.controlPoints = Chain(2);
    CDC dc;
    c.BuildCurve(&dc);
    const int count = c.uSampleCount;
    // The test compares the pointers themselves. A mesh that was freed and made again could have
    // the same counts and positions, but its vertices would be new objects.
    CVertex* first = c.GetMesh().GetVertex(0);
    CVertex* last = c.GetMesh().GetVertex(count - 1);
    // Nothing changed: the mesh stays as it is.
    c.BuildCurve(&dc);
    // The second build had the same points and samples, so it must not touch the mesh at all.
    EXPECT_EQ(c.GetMesh().GetVertex(0), first);
    // Moved whole: the same vertices follow the samples.
    const CVector before = last->GetPosition();
    for (CVector& q : c.controlPoints)
        q.x += 3.5;
    // A whole move keeps the number of samples, so the positions can be written into the existing
    // vertices. Other code that holds those vertices or their ids stays valid.
    c.BuildCurve(&dc);
    EXPECT_EQ(c.GetMesh().GetVertex(0), first);
    EXPECT_EQ(c.GetMesh().GetVertex(count - 1), last);
    EXPECT_EQ(c.GetMesh().GetVertexCount(), count);
    ExpectPoint(last->GetPosition(), before.x + 3.5, before.y, 1e-9);
    EXPECT_EQ(last->m_id, count - 1);
}

TEST_F(BezierBuildTest, OnePointReflattensItsSegmentOnlyAndAZoomBoth) {
    CBezier c;
    c.controlPoints = Chain(2); // 7 points, 2 segments
    CDC dc;
    ASSERT_TRUE(c.BuildFlattenedSegments(&dc));
    ASSERT_EQ(c.segmentFlattenCache.size(), 2u);
    // A point far outside the curve, whose coordinates stay within 60. Planted in a cached
    // segment, it survives reuse and disappears when the segment is flattened again.
    const CPoint marker{7777, 7777};
    auto hasMarker = [&](const std::vector<CPoint>& points) {
        for (const CPoint& p : points)
            if (p.x == marker.x && p.y == marker.y) return true;
        return false;
    };
    // Inserted after the first point, so the segment still starts and ends where it did and the
    // cache entry looks unchanged from outside.
    c.segmentFlattenCache[0].points.insert(c.segmentFlattenCache[0].points.begin() + 1, marker);
    c.segmentFlattenCache[1].points.insert(c.segmentFlattenCache[1].points.begin() + 1, marker);
    // Point 5 belongs to points 3 to 6, the second segment. The anchor shared by the two segments
    // is point 3 and does not move, so segment 0 stays valid.
    c.controlPoints[5].y += 5;
    ASSERT_TRUE(c.BuildFlattenedSegments(&dc));
    EXPECT_TRUE(hasMarker(c.segmentFlattenCache[0].points));  // reused
    EXPECT_FALSE(hasMarker(c.segmentFlattenCache[1].points)); // flattened again

    Zoom(dc, 2000);
    // The points are the same but the scale has doubled. Flattening depends on the pixel grid, so
    // the kept segments are worthless at the new scale.
    ASSERT_TRUE(c.BuildFlattenedSegments(&dc));
    EXPECT_FALSE(hasMarker(c.segmentFlattenCache[0].points));
    // The cached scale is the device size of 1000 logical units, so 2000 stands for 2 pixels a
    // unit.
    EXPECT_EQ(c.segmentCacheScaleX, 2000.0);
}

TEST_F(BezierBuildTest, ANodeAddedOrDeletedKeepsTheFlatteningOfTheSegmentsAfterIt) {
    CBezier c;
    c.controlPoints = Chain(4);
    CDC dc;
    ASSERT_TRUE(c.BuildFlattenedSegments(&dc));
    const CPoint marker{7777, 7777};
    // All four segments are marked first, so each one can be followed as the edits shift its
    // index.
    for (FlattenedSegment& segment : c.segmentFlattenCache)
        segment.points.insert(segment.points.begin() + 1, marker);
    auto marked = [&](std::size_t s) {
        for (const CPoint& p : c.segmentFlattenCache[s].points)
            if (p.x == marker.x && p.y == marker.y) return true;
        return false;
    };
    // A node in segment 1 splits it in two: segments 2 and 3 move up one.
    c.InsertVertexAt(CVector(45, 0, 0), CVector());
    ASSERT_TRUE(c.BuildFlattenedSegments(&dc));
    ASSERT_EQ(c.segmentFlattenCache.size(), 5u);
    // x = 45 lies in segment 1, which spans 30 to 60. Its two halves are flattened anew at 1 and
    // 2, and the old segments 2 and 3 are found again at 3 and 4.
    const bool kept[] = {true, false, false, true, true};
    for (std::size_t s = 0; s < 5; ++s)
        EXPECT_EQ(marked(s), kept[s]) << s;
    // Deleting the first inner anchor joins segments 0 and 1.
    c.DeleteVertexAt(CVector(30, 0, 0), CVector());
    ASSERT_TRUE(c.BuildFlattenedSegments(&dc));
    ASSERT_EQ(c.segmentFlattenCache.size(), 4u);
    // Entry 0 is the joined segment, flattened again. Entry 1 is the second half from the split,
    // which has carried no marker since then, so false there does not tell of a new flattening.
    // The untouched segments are now 2 and 3.
    const bool still[] = {false, false, true, true};
    for (std::size_t s = 0; s < 4; ++s)
        EXPECT_EQ(marked(s), still[s]) << s;
}

TEST_F(BezierBuildTest, BuildFlattenedSegmentsCases) {
    CDC dc;
    CBezier five;
    five.controlPoints = Chain(1);
    five.controlPoints.push_back(CVector(1, 1, 0));
    five.samplePoints = {CVector(5, 5, 0)};
    // A refusal must leave both lists as they were: the planted sample stays and no segment is
    // cached.
    EXPECT_FALSE(five.BuildFlattenedSegments(&dc));
    EXPECT_EQ(five.samplePoints.size(), 1u);
    EXPECT_TRUE(five.segmentFlattenCache.empty());

    CBezier same;
    // Four equal points are a valid chain. The result is a curve of no length with at least two
    // samples, so code that needs a first and a last one still works.
    same.controlPoints.assign(4, CVector(3, 4, 0));
    EXPECT_TRUE(same.BuildFlattenedSegments(&dc));
    ASSERT_GE(same.samplePoints.size(), 2u);
    ExpectPoint(same.samplePoints.front(), same.samplePoints.back().x, same.samplePoints.back().y);

    CBezier bad;
    bad.controlPoints = Chain(1);
    bad.controlPoints[2].x = std::numeric_limits<double>::quiet_NaN();
    // A coordinate that is not finite cannot become a pixel, so flattening refuses it. BuildCurve
    // then has no earlier samples to keep and the list stays empty.
    EXPECT_FALSE(bad.BuildFlattenedSegments(&dc));
    bad.BuildCurve(&dc);
    EXPECT_TRUE(bad.samplePoints.empty());
    bad.controlPoints[2].x = std::numeric_limits<double>::infinity();
    bad.BuildCurve(&dc);
    EXPECT_TRUE(bad.samplePoints.empty());
}

TEST_F(BezierBuildTest, ApplyTransformReusesTheFlattening) {
    CBezier c;
    c.controlPoints = Chain(3);
    CDC view;
    Zoom(view, 2000);
    c.BuildCurve(&view);
    const std::vector<CVector> before(c.samplePoints.begin(), c.samplePoints.end());
    {
        // ApplyTransform takes no argument, so the matrix reaches it through state that t sets.
        // The push comes before the identity so that the pop gives back the earlier matrix, and
        // Apply must come before the figure is asked to transform itself.
        CTVector t;
        t.PushTransform();
        t.IdentityTransform();
        t.Translate(CVector(0.25, 0.5, 0));
        t.Apply();
        c.ApplyTransform();
        t.PopTransform();
    }
    ASSERT_EQ(c.samplePoints.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        ExpectPoint(c.samplePoints[i], before[i].x + 0.25, before[i].y + 0.5, 1e-9);
    // The flag is on, if at all, for the length of the transform. Left on, later builds would
    // disregard the scale their cache was made for.
    EXPECT_FALSE(c.ignoreCacheScale);
    EXPECT_EQ(c.cacheScaleX, 2000.0); // kept at the view's scale
    ExpectPoint(c.controlPoints[3], 30.25, 0.5, 1e-12);
}

TEST_F(BezierBuildTest, OtherClassesSampleTheRationalCurve) {
    BezierProbe c;
    // The class name decides the way, not the C++ type: with this name a plain CBezier is sampled
    // as a rational curve, although a context is given.
    c.m_className = "CCercle";
    c.controlPoints = Chain(1);
    c.uDegree = 3;
    c.uKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    CDC dc;
    c.BuildCurve(&dc);
    ASSERT_GT(c.uSampleCount, 2);
    const int m = c.uSampleCount;
    EXPECT_DOUBLE_EQ(c.uParams[m - 1], 1.0);
    // The reference takes the parameter the build chose for its middle sample, so the check holds
    // for any number of samples.
    const CVector mid = EvaluateNurbsPoint(3, c.controlPoints, 4, c.uParams[m / 2], c.uKnots);
    ExpectPoint(c.samplePoints[m / 2], mid.x, mid.y, 1e-12);
    EXPECT_FALSE(c.flattenCacheValid);
}

TEST_F(BezierBuildTest, SurfaceCopiesItsGridAndKeepsItsMesh) {
    BezierProbe s;
    s.isSurface = true;
    s.uControlCount = 1;
    s.vControlCount = 1;
    // Counts of 1 by 1 go with four grid points, so each count here is a last index and the grid
    // has (1 + 1) * (1 + 1) entries.
    s.controlGrid = {CVector(0, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0), CVector(1, 1, 0)};
    // A hand-made mesh of two vertices. It must still be there after the build, because for a
    // surface the build does not make one.
    AddChain(s.GetMesh(), {{0, 0}, {1, 1}});
    s.SetGroupSelected(1);
    s.BuildCurve(nullptr);
    EXPECT_EQ(s.controlGrid.size(), 2500u);
    EXPECT_EQ(s.GetMesh().GetVertexCount(), 2);
    ASSERT_EQ(s.m_outline2.size(), 4u);
    ExpectPoint(s.m_outline2[3], 1, 1);
}

TEST_F(BezierBuildTest, BuildRunsOnlyWhenPending) {
    BezierProbe c;
    c.controlPoints = Chain(1);
    c.uKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    // The points and knots would build, but nothing is pending, so the call must do nothing.
    c.Build(nullptr);
    EXPECT_TRUE(c.samplePoints.empty());
    c.m_buildPending = 1;
    c.Build(nullptr);
    EXPECT_EQ(c.samplePoints.size(), 150u);
    // The build resets the flag, so another call would do nothing until something marks the figure
    // again.
    EXPECT_EQ(c.m_buildPending, 0);
}

struct ThrowingBezier : CBezier {
    // Throws from the hook that runs after the outline is assigned. By then the samples exist,
    // which is why they can be checked after the failure.
    void AfterAssignOutline() override { throw std::runtime_error("no memory for the outline"); }
};

TEST_F(BezierBuildTest, AFailedBuildIsLoggedOncePerFigure) {
    ThrowingBezier c;
    c.controlPoints = Chain(1);
    c.uKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    testing::internal::CaptureStderr();
    // Called twice on one figure: the exception must not leave Regenerate, and the second failure
    // must not be logged again.
    c.Regenerate(nullptr);
    c.Regenerate(nullptr);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("no memory for the outline"), std::string::npos);
    // Searches on from just behind the first match, so a second copy of the message would be
    // found.
    EXPECT_EQ(text.find("no memory", text.find("no memory") + 1), std::string::npos);
    EXPECT_EQ(c.samplePoints.size(), 150u); // what was built stays
}

TEST_F(BezierBuildTest, SampleSplineOnlyForExactBSplines) {
    CBezier c;
    c.controlPoints = Chain(1);
    std::vector<CVector> out = {CVector(9, 9, 0)};
    EXPECT_FALSE(c.SampleSpline(out, 10)); // 50 knots
    c.uKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    // One sample cannot cover both ends, so at least 2 are needed. After both refusals out still
    // holds its planted point.
    EXPECT_FALSE(c.SampleSpline(out, 1));
    EXPECT_EQ(out.size(), 1u);
    // On success the planted point is replaced, not added to, and 2 samples are exactly the two
    // ends.
    ASSERT_TRUE(c.SampleSpline(out, 2));
    ASSERT_EQ(out.size(), 2u);
    ExpectPoint(out[0], 0, 0);
    ExpectPoint(out[1], 30, 0);
    // Degree 4 with 4 points would take 9 knots and the curve has 8, so it no longer fits.
    c.uDegree = 4;
    EXPECT_FALSE(c.SampleSpline(out, 5));
}

TEST_F(BezierBuildTest, SurfaceMeshFromTheSampleArray) {
    // Clamped knots, no sample array: S + 1 vertices and S edges.
    std::unique_ptr<CBezier> c = CBezier::FromControlPoints(3, Chain(1), false, nullptr);
    // This way counts intervals where BuildCurve counts points: 150 gives vertices 0 to 150, so
    // 151 of them and 150 edges.
    c->BuildSurfaceMesh();
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 151);
    EXPECT_EQ(c->GetMesh().GetEdgeCount(), 150);
    EXPECT_EQ(c->evalPoints.size(), 151u);
    ExpectPoint(c->GetMesh().GetVertexPosition(150), 30, 0, 1e-12);
    EXPECT_EQ(c->uParams[150], 1.0);
    // Moved points: the array is reused, the same mesh again.
    const CVector middle = c->GetMesh().GetVertexPosition(75);
    // The mesh must not follow this change. The sample array is taken as already evaluated
    // whenever it is long enough, so moving a point is not enough to get new positions from this
    // method.
    c->controlPoints[1].y += 10;
    c->BuildSurfaceMesh();
    ExpectPoint(c->GetMesh().GetVertexPosition(75), middle.x, middle.y, 0);
    // More samples than the array holds: it grows and is evaluated.
    c->uSampleCount = 300;
    // 300 intervals need 301 entries and the array has 151, so it must grow, and the positions are
    // then evaluated from the present points.
    c->BuildSurfaceMesh();
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 301);
    EXPECT_GE(c->evalPoints.size(), 301u);
    EXPECT_EQ(c->uParams[300], 1.0);
    // A knot vector without entry n + p, or a damaged sample count: an empty mesh.
    c->uSampleCount = 2000000000;
    // A count of this size must be refused before any array is sized from it. The empty mesh is
    // also why FindSegmentNear answers -1.
    c->BuildSurfaceMesh();
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 0);
    EXPECT_EQ(c->FindSegmentNear(CVector(0, 0, 0)), -1);
    c->uSampleCount = 150;
    // The sample count was put back first, so the refusal here comes from the knots alone: 5
    // entries end at index 4, short of the entry needed.
    c->uKnots.resize(5);
    c->BuildSurfaceMesh();
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 0);

    // A new curve (50 zero knots): one vertex, no edge.
    CBezier n;
    n.controlPoints = Chain(1);
    // All knots are equal, so the parameter range has no length and the samples fall together into
    // one vertex.
    n.BuildSurfaceMesh();
    EXPECT_EQ(n.GetMesh().GetVertexCount(), 1);
    EXPECT_EQ(n.GetMesh().GetEdgeCount(), 0);

    // A surface keeps its mesh; its grid grows.
    CBezier s;
    s.isSurface = true;
    // The mesh planted here must survive, as in the surface case of BuildCurve.
    AddChain(s.GetMesh(), {{0, 0}, {1, 1}});
    s.BuildSurfaceMesh();
    EXPECT_EQ(s.GetMesh().GetVertexCount(), 2);
    EXPECT_GE(s.controlGrid.size(), 2500u);
}

TEST_F(BezierBuildTest, BadCurveStatesBuildWithoutReadingPastAList) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int degree, uCount, vCount, samples;
        std::vector<double> knots;
        bool nanPoint, surface;
    };
    // The list really holds the 7 points of Chain(2), while the counts claim anything from -5 to
    // 2000000000. Some rows have knots that do fit, such as 11 for degree 3 or 15 for degree 7, so
    // that the bad value gets past the knot check and reaches the evaluation.
    const std::vector<Case> cases = {
        {"degree 0", 0, 4, 0, 150, {0, 0, 0, 0, 1, 1, 1, 1}, false, false},
        {"negative degree", -3, 4, 0, 150, {0, 0, 0, 0, 1, 1, 1, 1}, false, false},
        {"degree = count", 7, 4, 0, 150, std::vector<double>(15, 0.5), false, false},
        {"short knots", 3, 4, 0, 150, {0, 1}, false, false},
        {"no knots", 3, 4, 0, 150, {}, false, false},
        {"NaN point, exact knots", 3, 4, 0, 150, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, true, false},
        {"NaN knots", 3, 4, 0, 150, std::vector<double>(11, nan), false, false},
        {"negative counts", 3, -5, -7, -1, {0, 0, 0, 0, 1, 1, 1, 1}, false, false},
        {"huge counts", 3, 2000000000, 2000000000, 2000000000, {0, 0, 0, 0, 1, 1, 1, 1}, false, false},
        {"huge surface", 3, 2000000000, 2000000000, 2000000000, {}, false, true},
        {"negative surface", 3, -2, -9, 5, {}, false, true},
    };
    for (const Case& k : cases) {
        for (bool withContext : {false, true}) {
            CDC dc;
            CBezier c;
            c.controlPoints = Chain(2);
            if (k.nanPoint) c.controlPoints[4].y = nan;
            c.uDegree = k.degree;
            c.uKnots = k.knots;
            c.uControlCount = k.uCount;
            c.vControlCount = k.vCount;
            c.uSampleCount = k.samples;
            c.isSurface = k.surface;
            c.BuildSurfaceMesh();
            // The damaged counts are written again before the next calls, because the method
            // before may have corrected them and the later ones would then see good values.
            c.uControlCount = k.uCount;
            c.uSampleCount = k.samples;
            c.FindSegmentNear(CVector(1, 1, 0));
            c.ElevateDegree();
            CBezier copy;
            // Copying has to cope with the damaged counts too, as it could otherwise read by count
            // instead of by list size.
            copy.CopyFrom(c);
            c.BuildCurve(withContext ? &dc : nullptr);
            std::vector<CVector> out;
            c.SampleSpline(out, 5);
            c.uControlCount = k.uCount;
            c.RebuildCurve();
            // The main demand is that the calls above return at all. The limit of 200 adds that
            // the mesh is sized by the real points and not by the claimed counts.
            EXPECT_LE(c.GetMesh().GetVertexCount(), 200) << k.name;
        }
    }
}

} // namespace

TEST_F(BezierBuildTest, WeightedSplinesAreSampledAsRationalCurves) {
    // The quarter circle of radius 10 as a rational quadratic.
    const double w = std::sqrt(0.5);
    // The corner point has the weight cos 45 degrees, which makes the rational quadratic an exact
    // circle. Each sample must therefore lie at distance 10, which a curve that ignored the weight
    // would miss.
    auto arc = CBezier::FromPoints(2, {CVector(10, 0, 0, 1), CVector(10, 10, 0, w), CVector(0, 10, 0, 1)},
                                   {0, 0, 0, 1, 1, 1}, false, nullptr);
    ASSERT_EQ(arc->samplePoints.size(), 150u);
    for (const CVector& s : arc->samplePoints)
        EXPECT_NEAR(std::hypot(s.x, s.y), 10.0, 1e-9);
    std::vector<CVector> even;
    ASSERT_TRUE(arc->SampleSpline(even, 5));
    // Sample 2 of 5 is at parameter 0.5. The curve is symmetric, so that is the 45 degree point
    // with x = 10 * sqrt(0.5), about 7.07.
    EXPECT_NEAR(even[2].x, 10 * std::sqrt(0.5), 1e-9);
    // A weight alone changed is sampled again.
    arc->controlPoints[1].w = 1.0;
    // The position is unchanged, so a cache that compared only x, y and z would return the old
    // circle. With weight 1 the middle lies near (7.5, 7.5), about 10.6 from the origin, well past
    // the 0.1 asked for below.
    arc->BuildCurve(nullptr);
    EXPECT_NEAR(arc->samplePoints[75].x,
                EvaluateBSplinePoint(2, arc->controlPoints, 3, arc->uParams[75], arc->uKnots).x, 1e-12);
    EXPECT_GT(std::fabs(std::hypot(arc->samplePoints[75].x, arc->samplePoints[75].y) - 10.0), 0.1);
}

// A build leaves a mesh that is only the chain of the samples to the first
// ask: the outline and box are those its vertices give, and the mesh then
// made is the one the build made before (a vertex a sample with its
// parameter, in order, ids from 0, an edge between two neighbours).
TEST_F(BezierBuildTest, ABuildLeavesTheSampleMeshToTheFirstAsk) {
    auto curve = std::make_unique<BezierProbe>();
    curve->controlPoints = Chain(2);
    curve->uKnots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    curve->m_buildPending = 1;
    auto arc = std::make_unique<CCercle>();
    // The deferred arc joins the list without having been built, so the loop covers a spline, a
    // circle and an arc.
    ASSERT_TRUE(MakeArcCurveDeferred(arc.get(), CVector(3, 4, 0), CVector(7, 4, 0), 1.2));
    std::vector<std::unique_ptr<CBezier>> figures;
    figures.push_back(std::move(curve));
    figures.push_back(CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f));
    figures.push_back(std::move(arc));
    for (bool groupSelected : {false, true}) {
        for (std::size_t k = 0; k < figures.size(); ++k) {
            // Each pass works on a clone, so making the mesh or selecting the group does not
            // change the figure the second pass starts from.
            const std::unique_ptr<CFigure> copy = figures[k]->Clone();
            auto& c = static_cast<CBezier&>(*copy);
            c.DeferBuild();
            c.SetGroupSelected(groupSelected);
            c.Build(nullptr);
            SCOPED_TRACE(testing::Message() << "figure " << k << (groupSelected ? ", group selected" : ""));
            ASSERT_FALSE(c.IsBuildPending());
            ASSERT_TRUE(c.IsMeshPending());
            // MeshAsItStands looks without making anything. GetMesh followed by a question about
            // its elements would create the mesh and spoil the check.
            EXPECT_EQ(c.MeshAsItStands().GetVertexCount(), 0);
            // Outline and box are copied while the mesh is still waiting, so they can only come
            // from the samples. They are compared again once the mesh exists.
            const std::vector<CVector> outline = c.GetOutlineA();
            const CAABB box = c.GetBoundingBox();

            // Asked for, the mesh waits; the first element asked for makes it.
            const CMesh& mesh = c.GetMesh();
            EXPECT_TRUE(mesh.IsWaiting());
            // Reading the vertex map is the first question about elements, and that is what makes
            // the mesh. Getting the reference alone does not.
            mesh.VertexMap();
            EXPECT_FALSE(c.IsMeshPending());
            const int n = c.uSampleCount;
            ASSERT_GT(n, 2);
            ASSERT_EQ(mesh.GetVertexCount(), n);
            ASSERT_EQ(mesh.GetEdgeCount(), n - 1);
            for (int i = 0; i < n; ++i) {
                const CVertex* v = mesh.GetVertex(i);
                ASSERT_NE(v, nullptr);
                const CVector p = v->GetPosition(), s = c.samplePoints[static_cast<std::size_t>(i)];
                EXPECT_TRUE(p.x == s.x && p.y == s.y && p.z == s.z && p.w == s.w) << i;
                // A vertex keeps its parameter as a float, so the double has to be narrowed the
                // same way before an exact comparison.
                EXPECT_EQ(v->CurveParam(), static_cast<float>(c.uParams[static_cast<std::size_t>(i)])) << i;
                if (i + 1 < n) {
                    const CEdge* e = mesh.GetEdge(i);
                    ASSERT_NE(e, nullptr);
                    EXPECT_EQ(e->GetStart(), v);
                    EXPECT_EQ(e->GetEnd(), mesh.GetVertex(i + 1));
                }
            }
            // The refresh from the made mesh gives the same outline and box.
            c.Refresh();
            // The first outline came from the samples, this one from the vertices. They must agree
            // in each coordinate, or a figure would change when somebody merely looked at its
            // mesh.
            ASSERT_EQ(c.GetOutlineA().size(), outline.size());
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const CVector& a = outline[i];
                const CVector& b = c.GetOutlineA()[i];
                EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << i;
            }
            const CAABB again = c.GetBoundingBox();
            EXPECT_TRUE(again.min.x == box.min.x && again.min.y == box.min.y && again.max.x == box.max.x &&
                        again.max.y == box.max.y);
            c.SetGroupSelected(false);
        }
    }
}

// A moved circle is built again and its mesh waits again; what reads the
// samples' parameters anew (the outline hit test) first makes the mesh.
TEST_F(BezierBuildTest, APendingSampleMeshIsMadeBeforeTheSamplesChange) {
    auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 200.0f);
    circle->Build(nullptr);
    ASSERT_TRUE(circle->IsMeshPending());
    // Makes the waiting mesh without asking for any element. The circle is then in the state the
    // move must undo: a finished mesh that no longer fits the samples.
    circle->SettleMesh();
    EXPECT_FALSE(circle->IsMeshPending());
    EXPECT_EQ(circle->MeshAsItStands().GetVertexCount(), 150);

    circle->Move(CVector(10, 0, 0));
    EXPECT_TRUE(circle->IsMeshPending());
    // Radius 200 about x = 10 puts the left edge at -190. The box is right although the mesh is
    // waiting again.
    EXPECT_NEAR(circle->GetBoundingBox().min.x, -190, 1e-6);
    // First sample and parameters are copied before the hit test, which may write both lists anew.
    // Read afterwards, they could no longer show which samples the mesh was made from.
    const CVector first = circle->samplePoints.front();
    const std::vector<double> params = circle->uParams;
    // On the outline, far from every control point.
    EXPECT_TRUE(circle->HitTestOutline(CVector(10 + 141.42, 141.42, 0)));
    // The point asked about is at 45 degrees on the moved circle, as 141.42 is about 200 /
    // sqrt(2). The hit test has to settle the mesh before it touches the samples, otherwise a mesh
    // made later would take its positions and parameters from the changed lists.
    EXPECT_FALSE(circle->IsMeshPending());
    const CVertex* v = circle->MeshAsItStands().GetVertex(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetPosition().x, first.x);
    EXPECT_EQ(v->CurveParam(), static_cast<float>(params[0]));
    EXPECT_EQ(circle->MeshAsItStands().GetVertexCount(), circle->uSampleCount);
}
