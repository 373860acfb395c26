/*
 * Tests the geometry queries of CBezier: direction at a parameter, picking of control points,
 * bounding box, sampling, and a few small accessors. Most tests start from one symmetric cubic
 * arch whose points can be worked out by hand, while the surface test fills a control grid itself.
 * Several queries share state with the figure, such as the selection marks and the recorded
 * parameters, so the tests check what a call leaves behind as well as what it returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/pixel_canvas.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/mesh_builders.h"

namespace {

struct CurveProbe : CBezier {
    using CFigure::m_groupSelected;
    using CFigure::Rare;
};

class BezierGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// The arch is symmetric about x = 50 and its top is at t = 0.5: y = (0 + 3 * 60 + 3 * 60 + 0) / 8
// = 45, well below the control points at 60. It comes with its 150 sample steps set.
std::unique_ptr<CBezier> Arch() {
    return CBezier::FromControlPoints(3, {{0, 0, 0}, {30, 60, 0}, {70, 60, 0}, {100, 0, 0}}, false, nullptr);
}

} // namespace

TEST_F(BezierGeometryTest, ParamDirectionIsTheChordAcrossTheSample) {
    auto curve = Arch();
    ASSERT_EQ(curve->uSampleCount, 150);
    const struct {
        float parameter;
        float lo, hi;
    } rows[] = {{0.0f, 0.0f, 1.0f / 150}, {1.0f, 148.0f / 150, 1.0f}, {0.5f, 73.0f / 150, 75.0f / 150}};
    // The chord ends at the parameter and does not straddle it: 0.5 is step 75 of 150, and the
    // chord runs from step 73 to 75. At 0 there is nothing before it, so the first step from 0 to
    // 1 / 150 is used, and the length is never zero in these rows.
    for (const auto& row : rows) {
        const CVector d = curve->GetParamDirection(row.parameter);
        const std::vector<float>& params = static_cast<CurveProbe&>(*curve).Rare().params;
        ASSERT_EQ(params.size(), 2u);
        EXPECT_FLOAT_EQ(params[0], row.lo) << row.parameter;
        EXPECT_FLOAT_EQ(params[1], row.hi) << row.parameter;
        EXPECT_GT(std::hypot(d.x, d.y), 0.0) << row.parameter;
    }
    // Without samples there is no step to take, and the result is a zero vector, not a division by
    // zero.
    curve->uSampleCount = 0;
    const CVector none = curve->GetParamDirection(0.5f);
    EXPECT_EQ(none.x, 0.0);
}

TEST_F(BezierGeometryTest, ControlPointsArePickedUnlessTheCurveIsGroupSelected) {
    auto curve = Arch();
    EXPECT_TRUE(curve->HitTestVertex(CVector(32, 58, 0), 0));
    EXPECT_EQ(curve->GetSelectState(), 0);
    EXPECT_FALSE(curve->HitTestVertex(CVector(50, 20, 0), 0));
    curve->SetGroupSelected(1);
    // A hit sets the select state to 0, as seen above. Starting from 1 makes a change visible if
    // the group-selected curve were picked after all.
    curve->SetSelectState(1);
    EXPECT_FALSE(curve->HitTestVertex(CVector(30, 60, 0), 0));
    EXPECT_EQ(curve->GetSelectState(), 1);
}

TEST_F(BezierGeometryTest, ASurfaceOfThreeByFiveTestsAllFifteenGridPoints) {
    CBezier surface;
    surface.isSurface = true;
    // The counts hold the highest index, so 2 and 4 stand for three by five points.
    surface.uControlCount = 2;
    surface.vControlCount = 4;
    // The grid needs its room before the loops write to it by index. It is larger than the part in
    // use, which lets the test place a decoy at index 15.
    surface.EnsureGridSize(2500);
    for (int v = 0; v < 5; ++v)
        for (int u = 0; u < 3; ++u)
            surface.controlGrid[static_cast<std::size_t>(v * 3 + u)] = CVector(100.0 * u, 100.0 * v, 0);
    // A point past the grid's fifteen is never asked.
    surface.controlGrid[15] = CVector(1000, 1000, 0);
    EXPECT_FALSE(surface.HitTestVertex(CVector(1000, 1000, 0), 0));
    // The fifteenth point has index 4 * 3 + 2 = 14 and lies at (200, 400); the click is 3 and 2
    // units off.
    EXPECT_TRUE(surface.HitTestVertex(CVector(203, 398, 0), 0)); // the fifteenth
    EXPECT_EQ(surface.GetSelectState(), 0);
}

TEST_F(BezierGeometryTest, TheBoxLeavesTheSelectionMarksAsTheyWere) {
    auto curve = Arch();
    for (int state : {0, 1, 2})
        for (std::uint8_t group : {0, 1}) {
            curve->SetSelectState(state);
            curve->SetGroupSelected(group);
            // The state is read again after the call for each combination, since computing the box
            // must not select or deselect anything.
            const CAABB box = curve->CalcBoundingBox();
            EXPECT_EQ(curve->GetSelectState(), state);
            EXPECT_EQ(static_cast<CurveProbe&>(*curve).m_groupSelected, group);
            EXPECT_NEAR(box.min.x, 0, 1e-9);
            EXPECT_NEAR(box.max.x, 100, 1e-9);
            EXPECT_NEAR(box.max.y, 45, 0.01); // the arch's top, not its control points
        }
}

TEST_F(BezierGeometryTest, SampledCurveEndsAtTheEndOfTheRange) {
    auto curve = Arch();
    curve->controlPoints[1].w = 2; // weights count
    // The new weight pulls the curve towards point 1, so the stored data has to be rebuilt before
    // it is sampled.
    curve->Rebuild(nullptr);
    curve->uMin = 0, curve->uMax = 1;
    std::unique_ptr<std::vector<CVector>> points = curve->SampleCurve();
    ASSERT_NE(points, nullptr);
    // 150 steps have 151 ends, and the last one must land on the end of the range.
    ASSERT_EQ(points->size(), 151u);
    EXPECT_NEAR(points->back().x, 100, 1e-9);
    const CVector middle = EvaluateNurbsPoint(3, curve->controlPoints, 4, curve->uParams[75], curve->uKnots);
    EXPECT_NEAR((*points)[75].x, middle.x, 1e-12);
    EXPECT_NEAR((*points)[75].y, middle.y, 1e-12);
    // Zero, a negative count and one above the limit are refused with a null pointer, so callers
    // have to check the result.
    for (int count : {0, -5, CBezier::kMaxSampleCount + 1}) {
        curve->uSampleCount = count;
        EXPECT_EQ(curve->SampleCurve(), nullptr) << count;
    }
}

TEST_F(BezierGeometryTest, SmallOverrides) {
    auto curve = Arch();
    const std::vector<CVector> points = curve->controlPoints;
    curve->MoveControls(CVector(5, 5, 0)); // no deformer: nothing
    EXPECT_EQ(curve->controlPoints[2].x, points[2].x);

    curve->uControlCount = 4;
    curve->uDegree = 3;
    // With 4 as the highest index there are 5 control points, and a cubic needs 5 + 3 + 1 = 9
    // knots.
    EXPECT_EQ(curve->GetSizedKnots().size(), 9u);
    EXPECT_EQ(curve->GetSizedControlPolygon().size(), 5u);

    static_cast<CurveProbe&>(*curve).Rare().hitPoint = CVector(7, 8, 0);
    // The stored hit point becomes the first entry of the control polygon.
    curve->ResetGeometry();
    EXPECT_EQ(curve->controlPolygon[0].x, 7);
    EXPECT_TRUE(curve->GetOutlineA().empty());

    EXPECT_EQ(CBezier::SharedPreviewMesh(), nullptr);
    PixelCanvas canvas(50, 50);
    curve->DrawSharedMeshAt(CVector(10, 10, 0), &canvas.dc);
    EXPECT_TRUE(canvas.IsWhite(25, 25));
}
