#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "figures/curves/CBezier.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "platform/gdi/CDC.h"
#include "support/vector_expect.h"

namespace {

bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SamePoint(const CVector4& got, const CVector& want) {
    return Same(got.x, want.x) && Same(got.y, want.y) && Same(got.z, want.z) && Same(got.w, want.w);
}

// The points the evaluation gives at the curve's parameters.
std::vector<CVector> Evaluated(const CBezier& c) {
    const std::vector<double>& t = c.uParams;
    const int n = c.ControlPointCount();
    bool rational = false;
    for (const CVector& p : c.controlPoints)
        rational = rational || p.w != 1.0;
    std::vector<CVector> out;
    for (std::size_t j = 0; j < 150; ++j)
        out.push_back(rational ? EvaluateNurbsPoint(c.uDegree, c.controlPoints, n, t[j], c.uKnots)
                               : EvaluateBSplinePoint(c.uDegree, c.controlPoints, n, t[j], c.uKnots));
    return out;
}

// Curves of one knot set and range share basis rows: from the third on, a
// curve holds the rows in place of its points. Over more knot sets than the
// builder keeps (the first rows are held by their curves alone at the end),
// every curve reads, before its points are made and after, exactly the
// points the evaluation gives, and its box is theirs; a copy reads the same,
// and a write to one curve's points or a rebuild after its control points
// moved leaves the other curves' points.
TEST(CurveSamples, CurvesHoldingSharedRowsReadExactlyTheirOwnPoints) {
    UseIdentityView();
    CDC dc;
    std::vector<double> piecewise;
    MakePiecewiseBezierKnots(0, 7, 3, piecewise);
    const std::vector<double> svg = {0, 0, 0, 0, 1.0001f, 1.0001f, 1.0001f, 1.0001f};
    struct Case {
        int p;
        std::vector<double> knots;
        std::vector<CVector> points;
    } cases[] = {
        {3, svg, {CVector(5, 1, 0), CVector(6, 3, 0), CVector(8, 5, 0), CVector(10, 4, 0)}},
        {3, svg, {CVector(5, 1, 0), CVector(6, 3, 0, 2.5), CVector(8, 5, 0), CVector(10, 4, 0)}},
        {3,
         {0, 0, 0, 0, 1, 1, 1, 1},
         {CVector(-5, 1, 2), CVector(6, -3, 0), CVector(8, 5, 1), CVector(1, 4, 0)}},
        {3,
         piecewise,
         {CVector(0, 0, 0), CVector(1, 4, 0), CVector(3, 4, 0), CVector(4, 0, 0), CVector(5, -4, 0, 0.5),
          CVector(7, -4, 0), CVector(8, 0, 0)}},
        {2, {0, 0, 0, 1, 1, 1}, {CVector(0, 0, 0), CVector(5, 9, 0), CVector(10, 0, 0)}},
        {3,
         {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
         {CVector(0, 0, 0), CVector(10, 10, 0), CVector(20, 0, 0), CVector(30, 10, 0), CVector(40, 0, 0)}},
    };
    constexpr std::size_t kEach = 4;
    std::vector<std::unique_ptr<CBezier>> curves;
    for (const Case& c : cases)
        for (std::size_t i = 0; i < kEach; ++i) {
            std::vector<CVector> points = c.points;
            for (CVector& p : points)
                p.x += 100.0 * static_cast<double>(i);
            curves.push_back(CBezier::FromPoints(c.p, points, c.knots, false, &dc));
        }
    for (std::size_t k = 0; k < curves.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "curve " << k);
        CBezier& curve = *curves[k];
        const CBezier& read = curve;
        ASSERT_EQ(read.samplePoints.size(), 150u);
        const std::vector<CVector> want = Evaluated(curve);
        if (k % kEach >= 2) {
            EXPECT_TRUE(read.samplePoints.IsDeferred());
        }
        CAABB box;
        for (std::size_t j = 0; j < 150; ++j) {
            ASSERT_TRUE(SamePoint(read.samplePoints.Point(j), want[j])) << j;
            box.Update(want[j]);
        }
        const CAABB built = curve.GetBoundingBox();
        for (int corner : {0, 7}) {
            const CVector a = built.Corner(corner), b = box.Corner(corner);
            EXPECT_TRUE(Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z)) << corner;
        }
        CBezier copy(curve);
        for (std::size_t j = 0; j < 150; ++j) {
            ASSERT_TRUE(SamePoint(read.samplePoints[j], want[j])) << j;
            ASSERT_TRUE(SamePoint(std::as_const(copy).samplePoints[j], want[j])) << j;
        }
        EXPECT_FALSE(read.samplePoints.IsDeferred());
        copy.samplePoints[0].x = 1e9;
        EXPECT_TRUE(SamePoint(read.samplePoints[0], want[0]));
    }

    // A curve moved and built again samples its new points; the one it
    // shared rows with keeps its own.
    CBezier& moved = *curves[3];
    const std::vector<CVector> other = Evaluated(*curves[2]);
    for (CVector& p : moved.controlPoints)
        p.y -= 7.0;
    moved.BuildCurve(&dc);
    const std::vector<CVector> want = Evaluated(moved);
    for (std::size_t j = 0; j < 150; ++j) {
        ASSERT_TRUE(SamePoint(std::as_const(moved).samplePoints[j], want[j])) << j;
        ASSERT_TRUE(SamePoint(std::as_const(*curves[2]).samplePoints[j], other[j])) << j;
    }
}

// A curve that holds its rows has pending mesh points without their being
// made: the mesh made of them is the chain of the exact points.
TEST(CurveSamples, PendingMeshOfHeldRowsIsTheChainOfTheExactPoints) {
    UseIdentityView();
    CDC dc;
    const std::vector<double> svg = {0, 0, 0, 0, 1.0001f, 1.0001f, 1.0001f, 1.0001f};
    const std::vector<CVector> points = {CVector(5, 1, 0), CVector(6, 3, 0), CVector(8, 5, 0),
                                         CVector(10, 4, 0)};
    std::vector<std::unique_ptr<CBezier>> curves;
    for (int i = 0; i < 4; ++i)
        curves.push_back(CBezier::FromPoints(3, points, svg, false, &dc));
    CBezier& c = *curves.back();
    ASSERT_TRUE(c.samplePoints.IsDeferred());
    EXPECT_TRUE(c.IsMeshPending());
    EXPECT_TRUE(static_cast<const CFigure&>(c).HasPendingMeshPoints());
    EXPECT_TRUE(c.samplePoints.IsDeferred());
    const std::vector<CVector> want = Evaluated(c);
    const CMesh& mesh = c.GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 150);
    for (int j = 0; j < 150; ++j) {
        const CVertex* v = mesh.GetVertex(j);
        ASSERT_NE(v, nullptr);
        const CVector at = v->GetPosition();
        EXPECT_TRUE(Same(at.x, want[j].x) && Same(at.y, want[j].y) && Same(at.z, want[j].z)) << j;
    }
}

} // namespace
