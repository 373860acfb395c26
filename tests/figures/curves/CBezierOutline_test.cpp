/*
 * Checks how a figure keeps its outline list, mesh and control points in step through refresh,
 * outline replacement, rotation and snapping. Tests plant stale values first, so that a value
 * which survives or vanishes shows what a call really wrote. Curves and surfaces take separate
 * paths: handing outline lists to a curve changes nothing, while a surface moves its mesh vertices
 * to them. Rotation likewise acts on a curve's control points and samples but on a surface's mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "figures/curves/CBezier.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "platform/gdi/CDC.h"
#include "support/vector_expect.h"

namespace {

class BezierOutlineTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// The using-declarations open inherited CFigure members to the tests; no data or behaviour is
// added, so a probe runs plain CBezier code.
struct BezierProbe : CBezier {
    using CFigure::Rare;
    using CFigure::OutlineList;
    using CFigure::m_outline2;
    using CFigure::m_refPoint;
    using CFigure::m_rotation;
};

TEST_F(BezierOutlineTest, RefreshFromMeshAndControlPoints) {
    BezierProbe c;
    AddChain(c.GetMesh(), {{0, 0}, {10, 0}, {10, 10}});
    c.controlPoints = {CVector(50, 50, 0)};
    // A stale second list, planted so that finding it empty later proves Refresh clears it.
    c.m_outline2 = {CVector(1, 1, 0)};
    c.Refresh();
    ASSERT_EQ(c.OutlineList().size(), 3u);
    ExpectPoint(c.OutlineList()[2], 10, 10);
    EXPECT_TRUE(c.m_outline2.empty());
    EXPECT_EQ(c.GetBoundingBox().max.x, 10);

    // Group selection appends the control points after the mesh vertices: 3 + 1 = 4 entries, with
    // (50, 50) at index 3.
    c.SetGroupSelected(1);
    c.Refresh();
    ASSERT_EQ(c.OutlineList().size(), 4u);
    ExpectPoint(c.OutlineList()[3], 50, 50);

    // Without mesh vertices the outline is the control points alone.
    BezierProbe bare;
    bare.controlPoints = {CVector(50, 50, 0), CVector(60, 40, 0)};
    // The stale (7, 7) must be replaced, not extended: two entries are expected, not three.
    bare.OutlineList() = {CVector(7, 7, 0)};
    bare.Refresh();
    ASSERT_EQ(bare.OutlineList().size(), 2u);
    ExpectPoint(bare.OutlineList()[1], 60, 40);
}

TEST_F(BezierOutlineTest, OutlineListsMoveASurfaceMeshOnly) {
    BezierProbe curve;
    AddChain(curve.GetMesh(), {{0, 0}, {10, 0}});
    // A marker value: if either call below wrote to the curve's outline, (7, 7) would be gone.
    curve.OutlineList() = {CVector(7, 7, 0)};
    curve.SetOutline({CVector(1, 1, 0), CVector(2, 2, 0)}, {CVector(3, 3, 0)});
    curve.ApplyOutlineToMesh({CVector(1, 1, 0), CVector(2, 2, 0)}, {});
    ASSERT_EQ(curve.OutlineList().size(), 1u);
    ExpectPoint(curve.OutlineList()[0], 7, 7);
    ExpectPoint(curve.GetMesh().GetVertexPosition(1), 10, 0);

    BezierProbe surface;
    surface.isSurface = true;
    AddChain(surface.GetMesh(), {{0, 0}, {10, 0}, {10, 10}});
    // Two positions for three vertices: item i goes to vertex i, and the outline ends with one
    // entry per vertex, three rather than the two passed in. The second list is not kept.
    surface.SetOutline({CVector(1, 1, 0), CVector(2, 2, 0)}, {CVector(3, 3, 0)});
    ExpectPoint(surface.GetMesh().GetVertexPosition(0), 1, 1);
    ExpectPoint(surface.GetMesh().GetVertexPosition(1), 2, 2);
    ExpectPoint(surface.GetMesh().GetVertexPosition(2), 10, 10); // beyond the list: kept
    ASSERT_EQ(surface.OutlineList().size(), 3u);
    EXPECT_TRUE(surface.m_outline2.empty());
}

TEST_F(BezierOutlineTest, RotateTowardTurnsTheCurveByTheAngleDifference) {
    std::unique_ptr<CBezier> curve = CBezier::FromControlPoints(
        3, {CVector(10, 0, 0), CVector(20, 10, 0), CVector(30, -10, 0), CVector(40, 0, 0)}, false, nullptr);
    auto& c = static_cast<BezierProbe&>(*curve);
    c.m_refPoint = CVector(0, 0, 0);
    // Copies, because RotateToward changes the curve in place and the checks below need the points
    // from before the turn.
    const std::vector<CVector> outline = c.OutlineList();
    const std::vector<CVector> samples(c.samplePoints.begin(), c.samplePoints.end());
    ASSERT_FALSE(samples.empty());
    // A nonzero start shows that the new angle overwrites the old one; adding would give 5 - 1.5
    // pi.
    c.m_rotation = 5.0;
    // Angle of (ref - second) less that of (ref - first), not brought into
    // any range: -pi/2 - pi, a quarter turn.
    c.RotateToward(3, CVector(10, 0, 0), CVector(0, 10, 0));
    EXPECT_NEAR(c.m_rotation, -1.5 * M_PI, 1e-12);
    // A turn of -1.5 pi ends where +pi/2 does, so (x, y) maps to (-y, x): (10, 0) becomes (0, 10).
    const auto turned = [](const CVector& p) { return CVector(-p.y, p.x, 0); };
    ExpectPoint(c.controlPoints[0], 0, 10, 1e-9);
    ExpectPoint(c.controlPoints[3], 0, 40, 1e-9);
    ASSERT_EQ(c.samplePoints.size(), samples.size());
    // The step visits at most four samples and is never zero; 100 samples give a step of 26 and
    // the indices 0, 26, 52 and 78.
    for (std::size_t i = 0; i < samples.size(); i += samples.size() / 4 + 1)
        ExpectPoint(c.samplePoints[i], turned(samples[i]).x, turned(samples[i]).y, 1e-6);
    // prevOutline holds the outline from before the turn, so its first point is compared
    // unrotated.
    ExpectPoint(c.Rare().prevOutline[0], outline[0].x, outline[0].y);
    // The turn lasts: a new build keeps it.
    c.BuildCurve(nullptr);
    ExpectPoint(c.samplePoints[0], 0, 10, 1e-9);
    EXPECT_NEAR(c.GetBoundingBox().max.y, 40, 1e-6);
    // Twice with the same points turns twice; the angle is replaced, not summed.
    c.RotateToward(3, CVector(10, 0, 0), CVector(0, 10, 0));
    EXPECT_NEAR(c.m_rotation, -1.5 * M_PI, 1e-12);
    ExpectPoint(c.controlPoints[0], -10, 0, 1e-9);

    // A surface turns its mesh.
    BezierProbe s;
    s.isSurface = true;
    AddChain(s.GetMesh(), {{10, 0}, {20, 0}});
    s.RotateToward(3, CVector(10, 0, 0), CVector(0, 10, 0));
    // m_refPoint is not set on this probe, so the expected (0, 20) relies on its default being the
    // origin.
    ExpectPoint(s.GetMesh().GetVertexPosition(1), 0, 20, 1e-12);
}

TEST_F(BezierOutlineTest, SmallOverrides) {
    BezierProbe c;
    EXPECT_FALSE(c.MeasureAngleAt(CVector(0, 0, 0)));
    EXPECT_FALSE(c.IsSurface());
    c.isSurface = true;
    EXPECT_TRUE(c.IsSurface());
    c.ExtraHook(nullptr);

    std::unique_ptr<CBezier> curve = CBezier::FromControlPoints(
        3, {CVector(0, 0, 0), CVector(10, 20, 0), CVector(30, 20, 0), CVector(40, 0, 0)}, false, nullptr);
    // The shift is the second point less the first, (5, 5), and the clone must keep its CBezier
    // type behind the CFigure pointer.
    std::unique_ptr<CFigure> moved = curve->CloneMovedBy(CVector(0, 0, 0), CVector(5, 5, 0));
    ASSERT_NE(dynamic_cast<CBezier*>(moved.get()), nullptr);
    ExpectPoint(moved->GetMesh().GetVertexPosition(0), 5, 5, 1e-12);

    CDC dc;
    c.RasteriseScene(&dc);
}

TEST_F(BezierOutlineTest, SnapToCurveEndsFirst) {
    BezierProbe c;
    c.OutlineList() = {CVector(0, 0, 0), CVector(10, 0, 0)};
    CVector p(5, 5, 0); // 15 units from neither end? within 20 of both: the first
    // Both ends are about 7.07 units away, so distance cannot decide between them. The point is
    // passed by reference and overwritten with the chosen end.
    EXPECT_TRUE(c.SnapToCurve(p));
    ExpectPoint(p, 0, 0);

    std::unique_ptr<CBezier> curve = CBezier::FromControlPoints(
        3, {CVector(0, 0, 0), CVector(100, 0, 0), CVector(200, 0, 0), CVector(300, 0, 0)}, false, nullptr);
    // 150 units from either end, so the snap must land on the curve itself: y drops to 0 while x
    // may shift by up to 2.5.
    CVector on(150.2, 0.5, 0);
    EXPECT_TRUE(curve->SnapToCurve(on));
    EXPECT_NEAR(on.y, 0, 1e-9);
    EXPECT_NEAR(on.x, 150.2, 2.5);
    CVector far(150, 300, 0);
    EXPECT_FALSE(curve->SnapToCurve(far));
    // A failed snap must leave the caller's point as it was.
    ExpectPoint(far, 150, 300);
}

} // namespace
