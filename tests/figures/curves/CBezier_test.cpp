/*
 * Checks how a CBezier comes into being and how it is copied. The factory functions build curves
 * from another figure's outlines, from control points, or from points with given knots; the knot
 * count and the presence of a device context decide whether and how samples are produced at
 * construction. The copy tests separate Clone and CopyFrom, which leave some state behind, from
 * plain assignment, which takes more. Bad degrees, NaN coordinates, empty lists and huge counts
 * must still give an object and must not lead to huge allocations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/figure_probe.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"
#include "support/vector_expect.h"

namespace {

class BezierTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// A curve whose protected figure fields the tests may read.
struct BezierProbe : CBezier {
    using CFigure::m_className;
    using CFigure::OutlineList;
    using CFigure::m_outline2;
    using CFigure::m_redrawMark;
};

std::vector<CVector> FourPoints() {
    return {CVector(0, 0, 0), CVector(10, 20, 0), CVector(30, 20, 0), CVector(40, 0, 0)};
}

// A new curve has its buffers sized but no points: uControlCount says 4 while controlPoints is
// empty, so ControlPointCount() and not uControlCount tells whether there is a curve. The
// parameter lists have one entry more than the 150 samples.
TEST_F(BezierTest, DefaultCurve) {
    BezierProbe c;
    EXPECT_TRUE(c.controlPoints.empty());
    EXPECT_EQ(c.uDegree, 3);
    EXPECT_EQ(c.uControlCount, 4);
    EXPECT_EQ(c.uSampleCount, 150);
    EXPECT_EQ(c.uMin, 0.0);
    EXPECT_EQ(c.uMax, 1.0);
    EXPECT_EQ(c.vMin, 0.0);
    EXPECT_EQ(c.vMax, 1.0);
    for (const std::vector<double>* knots : {&c.uKnots, &c.vKnots, &c.wKnots}) {
        ASSERT_EQ(knots->size(), 50u);
        for (double k : *knots)
            EXPECT_EQ(k, 0.0);
    }
    for (const std::vector<double>* params : {&c.uParams, &c.vParams, &c.wParams})
        EXPECT_EQ(params->size(), 151u);
    EXPECT_EQ(c.controlPolygon.size(), 50u);
    EXPECT_EQ(c.m_className, "CBezier");
    EXPECT_FALSE(c.hasDeformer);
    EXPECT_EQ(c.deformer, nullptr);
    EXPECT_TRUE(c.rasterDirty);
    EXPECT_FALSE(c.isSurface);
    EXPECT_FALSE(c.isVolume);
    EXPECT_TRUE(c.firstTessellation);
    EXPECT_TRUE(c.volumeGridPending);
    EXPECT_TRUE(c.evalPoints.empty());
    EXPECT_EQ(c.ControlPointCount(), 0);
}

// Asking for less than is already there must not shrink the grid, or the entries past the
// requested size would be lost.
TEST_F(BezierTest, EnsureGridSizeOnlyGrows) {
    CBezier c;
    c.EnsureGridSize(2500);
    EXPECT_EQ(c.controlGrid.size(), 2500u);
    c.controlGrid.resize(3000);
    c.EnsureGridSize(2500);
    EXPECT_EQ(c.controlGrid.size(), 3000u);
}

// The outline holds the segment starts in one list and the ends in the other. Pairing them gives
// two polygon points per segment, so joints appear twice; where an end and the next start differ,
// the gap gets a segment of its own.
TEST_F(BezierTest, FromFigureChainsOutlineLists) {
    const CVector A(0, 0, 0), B(10, 0, 0), C(10, 10, 0), D(0, 10, 0);
    struct Case {
        std::vector<CVector> a, b, polygon;
    } cases[] = {
        {{A, B}, {B, C}, {A, B, B, C}},
        {{A, C}, {B, D}, {A, B, B, C, C, D}}, // B differs from C: the gap is a segment
    };
    for (const Case& k : cases) {
        FigureProbe f;
        f.OutlineList() = k.a;
        f.m_outline2 = k.b;
        std::unique_ptr<CBezier> c = CBezier::FromFigure(f);
        // Counts here are last indices: four polygon points give uControlCount 3, and the sample
        // count follows it.
        const int n = static_cast<int>(k.polygon.size()) - 1;
        EXPECT_EQ(c->uDegree, 1);
        EXPECT_EQ(c->uControlCount, n);
        EXPECT_EQ(c->uSampleCount, n);
        for (int i = 0; i <= n; ++i) {
            ExpectNear(c->controlPolygon[i], k.polygon[i].x, k.polygon[i].y, 0);
            EXPECT_EQ(c->controlPolygon[i].w, 1.0);
        }
        EXPECT_TRUE(c->controlPoints.empty());
    }
    FigureProbe f;
    f.OutlineList() = {A, B};
    f.m_outline2 = {B, C};
    std::unique_ptr<CBezier> c = CBezier::FromFigure(f);
    // Four points of degree 1 need six knots: clamped ends and the inner ones at thirds. Only the
    // first six entries are compared.
    const double knots[] = {0, 0, 1.0 / 3, 2.0 / 3, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(c->uKnots[i], knots[i], 1e-15);
}

// Without outline lists the chain in the mesh is used. Its two edges give four points with the
// joint (5, 0) at indices 1 and 2; a figure with neither yields the default curve.
TEST_F(BezierTest, FromFigureFallsBackToOutlinePolylinesOrDefaults) {
    FigureProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {5, 0}, {5, 5}});
    std::unique_ptr<CBezier> c = CBezier::FromFigure(f);
    EXPECT_EQ(c->uDegree, 1);
    EXPECT_EQ(c->uControlCount, 3); // (0,0) (5,0) (5,0) (5,5)
    ExpectPoint(c->controlPolygon[2], 5, 0);

    FigureProbe empty;
    std::unique_ptr<CBezier> d = CBezier::FromFigure(empty);
    EXPECT_EQ(d->uDegree, 3);
    EXPECT_EQ(d->uControlCount, 4);
}

TEST_F(BezierTest, FromControlPointsGivesExactKnots) {
    std::unique_ptr<CBezier> c = CBezier::FromControlPoints(3, FourPoints(), false, nullptr);
    // 4 points + degree 3 + 1 = 8, with no spare entries behind them. The exact length matters
    // because FromPoints picks its way by the knot count.
    ASSERT_EQ(c->uKnots.size(), 8u);
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c->uKnots[i], knots[i]);
    // The samples lie on the cubic Bezier of the four points.
    ASSERT_EQ(c->samplePoints.size(), 150u);
    const std::vector<CVector> P = FourPoints();
    for (int j : {0, 37, 74, 149}) {
        // Sample j belongs to t = j / 149, so the last of the 150 samples is exactly the end
        // point. The expressions below are the cubic Bernstein form, independent of the code under
        // test.
        const double t = j / 149.0, s = 1 - t;
        const double x =
            s * s * s * P[0].x + 3 * s * s * t * P[1].x + 3 * s * t * t * P[2].x + t * t * t * P[3].x;
        const double y =
            s * s * s * P[0].y + 3 * s * s * t * P[1].y + 3 * s * t * t * P[2].y + t * t * t * P[3].y;
        ExpectPoint(c->samplePoints[j], x, y, 1e-9);
    }
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 150);
    // Here uControlCount is the number of points, not the last index as after FromFigure.
    EXPECT_EQ(c->uControlCount, 4);

    // Interpolating: points + p + 1 knots too.
    std::unique_ptr<CBezier> i = CBezier::FromControlPoints(3, FourPoints(), true, nullptr);
    EXPECT_EQ(i->uKnots.size(), i->controlPoints.size() + 4);
    // Interpolation treats the four points as places to pass through and solves for control
    // points; two more are added, so there are 6 points and 10 knots.
    EXPECT_EQ(i->controlPoints.size(), 6u);
    EXPECT_EQ(i->samplePoints.size(), 150u);
}

TEST_F(BezierTest, FromControlPointsRebuildOnDeviceContextTakesBSplineWay) {
    CDC dc;
    std::unique_ptr<CBezier> c = CBezier::FromControlPoints(3, FourPoints(), false, &dc);
    EXPECT_EQ(c->uSampleCount, 150);
    EXPECT_FALSE(c->flattenCacheValid); // no flattening ran
    // sampledControlPoints has the four points the samples were made from; it is filled on the
    // B-spline way and shows which way was taken.
    EXPECT_EQ(c->sampledControlPoints.size(), 4u);
    ExpectPoint(c->samplePoints[149], 40, 0, 1e-12);
}

// Five cubic points need exactly nine knots. Nine select the B-spline way; with ten and a device
// context the points are treated as a chain of cubic segments, which needs 3k + 1 points, such as
// 4 or 7, so five give no samples.
TEST_F(BezierTest, FromPointsKnotCountDecidesTheWay) {
    const std::vector<CVector> P = {CVector(0, 0, 0), CVector(10, 10, 0), CVector(20, 0, 0),
                                    CVector(30, 10, 0), CVector(40, 0, 0)};
    CDC dc;
    const std::vector<double> nine = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    std::unique_ptr<CBezier> a = CBezier::FromPoints(3, P, nine, false, &dc);
    EXPECT_EQ(a->uSampleCount, 150);
    EXPECT_EQ(a->sampledControlPoints.size(), 5u);
    ExpectPoint(a->samplePoints[0], 0, 0, 1e-12);
    ExpectPoint(a->samplePoints[149], 40, 0, 1e-12);

    std::vector<double> ten = nine;
    ten.push_back(1);
    std::unique_ptr<CBezier> b = CBezier::FromPoints(3, P, ten, false, &dc);
    EXPECT_TRUE(b->sampledControlPoints.empty()); // not the B-spline way; 5 points are no cubic chain
    EXPECT_TRUE(b->samplePoints.empty());

    // Without a device context the samples are evaluated at construction.
    std::unique_ptr<CBezier> c = CBezier::FromPoints(3, P, ten, false, nullptr);
    ASSERT_EQ(c->samplePoints.size(), 150u);
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 150);
}

// The degrees run from 0 past the number of points to the largest unsigned value, where adding 1
// wraps to 0. Each is combined with NaN points and with no points, with and without a device
// context; the calls must return an object in all cases.
TEST_F(BezierTest, ConstructorsRefuseBadInputSafely) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<CVector> bad = {CVector(nan, 0, 0), CVector(1, 1, 0), CVector(2, 0, 0),
                                      CVector(3, 1, 0)};
    const std::vector<CVector> none;
    CDC dc;
    for (unsigned p : {0u, 1u, 3u, 4u, 100u, 0xFFFFFFFFu}) {
        for (bool interpolate : {false, true}) {
            for (const std::vector<CVector>* points : {&bad, &none}) {
                std::unique_ptr<CBezier> c = CBezier::FromControlPoints(p, *points, interpolate, &dc);
                std::unique_ptr<CBezier> d = CBezier::FromControlPoints(p, *points, interpolate, nullptr);
                EXPECT_NE(c, nullptr);
                EXPECT_NE(d, nullptr);
            }
        }
    }
    for (int p : {-1, 0, 3, 7}) {
        // Two knots and no knots are both too few for these degrees, so the knot list must not be
        // read by degree and count alone.
        std::unique_ptr<CBezier> c = CBezier::FromPoints(p, bad, {0, 0}, false, &dc);
        std::unique_ptr<CBezier> d = CBezier::FromPoints(p, bad, {}, true, nullptr);
        EXPECT_NE(c, nullptr);
        EXPECT_NE(d, nullptr);
    }
}

TEST_F(BezierTest, CopiesOfACurve) {
    std::unique_ptr<CBezier> source = CBezier::FromControlPoints(3, FourPoints(), false, nullptr);
    source->storedKind = 7;
    source->toolSegmentCount = 5;
    // 151 entries with a z value that can be recognised later, when the source is gone.
    source->evalPoints.assign(151, CVector(1, 2, 3));
    std::unique_ptr<CFigure> clone = source->Clone();
    auto* c = dynamic_cast<CBezier*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->controlPoints.size(), 4u);
    EXPECT_EQ(c->samplePoints.size(), 150u);
    EXPECT_EQ(c->uKnots, source->uKnots);
    EXPECT_EQ(c->uParams, source->uParams);
    EXPECT_EQ(c->controlPolygon.size(), 5u); // uControlCount + 1
    EXPECT_EQ(c->evalPoints.size(), 151u);
    // Different addresses mean the clone owns its buffer, so a change in one curve does not reach
    // the other.
    EXPECT_NE(c->evalPoints.data(), source->evalPoints.data());
    EXPECT_EQ(c->storedKind, 7);       // in the record, so copied
    // Clone drops the pen tool's state, while the assignment below keeps it: the same source gives
    // 0 here and 5 there.
    EXPECT_EQ(c->toolSegmentCount, 0); // no pen-tool state
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 150);

    // Assignment copies every member once more, sharing no buffer.
    CBezier assigned;
    assigned = *source;
    EXPECT_EQ(assigned.storedKind, 7);
    EXPECT_EQ(assigned.toolSegmentCount, 5);
    EXPECT_EQ(assigned.evalPoints.size(), 151u);
    EXPECT_NE(assigned.evalPoints.data(), source->evalPoints.data());
    EXPECT_TRUE(assigned.screenPoints.empty());
    // The source is destroyed before the copy is read again, so an entry borrowed from it would
    // show up here.
    source.reset();
    EXPECT_EQ(assigned.evalPoints[150].z, 3);
    CBezier copy(assigned);
    EXPECT_EQ(copy.controlPoints.size(), 4u);
}

TEST_F(BezierTest, CopyOfASurface) {
    CBezier s;
    s.isSurface = true;
    s.uControlCount = 2;
    // For a surface both counts are last indices: (2 + 1) * (4 + 1) = 15 grid points.
    s.vControlCount = 4; // 3 x 5 grid
    s.controlGrid.resize(15);
    for (int i = 0; i < 15; ++i)
        s.controlGrid[i] = CVector(i, i * 2, 0);
    AddChain(s.GetMesh(), {{0, 0}, {1, 0}, {1, 1}});
    // Both flags are set on the source so that the checks at the end show CopyFrom leaving them
    // cleared in the copy.
    s.rasterDirty = true;
    s.rebuildFromCurve = true;
    CBezier copy;
    copy.CopyFrom(s);
    EXPECT_TRUE(copy.isSurface);
    // The copy's grid has room for at least 2500 points although the source has 15; only the first
    // 15 carry values.
    ASSERT_GE(copy.controlGrid.size(), 2500u);
    for (int i = 0; i < 15; ++i)
        ExpectPoint(copy.controlGrid[i], i, i * 2);
    EXPECT_EQ(copy.GetMesh().GetVertexCount(), 3);
    EXPECT_FALSE(copy.rasterDirty);
    EXPECT_FALSE(copy.rebuildFromCurve);
}

// A product of two such counts does not fit in 32 bits, and even one alone would ask for
// gigabytes. The copy must therefore size its lists by what the source really holds, with at most
// one entry more, while still copying the count itself.
TEST_F(BezierTest, CopyWithHugeCountsAllocatesOnlyWhatTheSourceHolds) {
    CBezier s;
    s.uControlCount = 2000000000;
    s.vControlCount = 2000000000;
    CBezier copy;
    copy.CopyFrom(s);
    EXPECT_LE(copy.controlGrid.size(), s.controlGrid.size() + 1);
    EXPECT_LE(copy.controlPolygon.size(), s.controlPolygon.size() + 1);
    // Copying onto itself must return before anything is cleared, or the source data would be gone
    // before it is read.
    copy.CopyFrom(copy); // onto itself: nothing
    EXPECT_EQ(copy.uControlCount, 2000000000);
}

} // namespace
