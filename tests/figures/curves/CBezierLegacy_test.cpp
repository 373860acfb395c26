/*
 * Tests CBezier routines that work on a control polygon, a knot vector and a count kept side by
 * side, where uControlCount is the highest index and not the number of points. Degree raising and
 * knot refinement must keep the shape, so the curve is evaluated before and after at the same
 * parameters. Knot averaging is checked against values worked out by hand. The preview test
 * compares whole canvases, because an XOR band has to remove itself when the next one is drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/pixel_canvas.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/mesh_builders.h"

namespace {

// The preview test relies on fixed screen positions for its points, so the view is set anew for
// each test.
class BezierLegacyTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

double Gap(const CVector& a, const CVector& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

TEST_F(BezierLegacyTest, ACurveBetweenTwoPointsHoldsNoWorkingPoints) {
    // Degrees that make no sense for two points, such as 0, -1 and 1000, are included: the degree
    // is stored as given, and the build must still return a curve.
    for (int p : {1, 2, 3, 0, -1, 1000}) {
        auto c = CBezier::FromTwoPoints(CVector(0, 0, 0), CVector(10, 5, 0), p);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->uDegree, p);
        EXPECT_EQ(c->uSampleCount, 2);
        // The build starts from the empty working points.
        EXPECT_TRUE(c->controlPoints.empty());
        EXPECT_TRUE(c->controlPolygon.empty());
        EXPECT_EQ(c->uControlCount, 0) << p;
    }
    auto line = CBezier::FromTwoPoints(CVector(0, 0, 0), CVector(10, 5, 0), 1);
    // Only the first four knots are compared, those of a line of degree 1: 2 points + 1 + 1 = 4.
    EXPECT_EQ(std::vector<double>(line->uKnots.begin(), line->uKnots.begin() + 4),
              (std::vector<double>{0, 0, 1, 1}));
}

TEST_F(BezierLegacyTest, TheWholeCurveRaiseKeepsTheShape) {
    CBezier source;
    source.uDegree = 2;
    // Five points, so the highest index is 4; the knots number 5 + 2 + 1 = 8.
    source.uControlCount = 4;
    source.controlPolygon = {{0, 0, 0}, {20, 40, 0}, {50, -10, 0}, {80, 30, 0}, {100, 0, 0}};
    source.uKnots = {0, 0, 0, 0.3, 0.6, 1, 1, 1};
    std::vector<CVector> before;
    for (int i = 0; i < 200; ++i)
        before.push_back(EvaluateNurbsPoint(2, source.controlPolygon, 5, i / 199.0, source.uKnots));
    CBezier worker;
    // The curve passed in is the one that gets raised; the worker only runs the routine.
    worker.ElevateCurveDegree(source);
    EXPECT_EQ(source.uDegree, 3);
    const int count = source.uControlCount + 1;
    // The inner knots 0.3 and 0.6 make three spans. Three cubic segments that share their joints
    // need 3 * 3 + 1 = 10 points.
    EXPECT_EQ(count, 10); // three segments of four points, joined
    ASSERT_EQ(source.uKnots.size(), static_cast<std::size_t>(count) + 4);
    for (int i = 0; i < 200; ++i)
        EXPECT_LT(
            Gap(before[i], EvaluateNurbsPoint(3, source.controlPolygon, count, i / 199.0, source.uKnots)),
            1e-9)
            << i;
    // A curve without usable knots is left alone.
    CBezier bad;
    bad.uDegree = 2;
    bad.uControlCount = 2;
    bad.controlPolygon = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    bad.uKnots = {0, 1, 0, 1, 0, 1};
    // Six knots is the right number for three quadratic points, but they go down again after each
    // 1, so the raise has to stop before it changes the degree.
    worker.ElevateCurveDegree(bad);
    EXPECT_EQ(bad.uDegree, 2);
}

TEST_F(BezierLegacyTest, ResamplingOntoARefinedVectorKeepsTheCurve) {
    CBezier c;
    std::vector<CVector> points = {{0, 0, 0}, {20, 40, 0}, {50, -10, 0}, {80, 30, 0}};
    const std::vector<double> oldKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    const std::vector<double> newKnots = {0, 0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1, 1};
    const CVector middle = EvaluateNurbsPoint(3, points, 4, 0.4, oldKnots);
    // The points are replaced in place, which is why the comparison value was taken first. The old
    // size is passed as a count, 4, and the new one as the highest index, 6. Eleven knots less the
    // order 4 leave 7 points.
    c.ResampleAtKnots(3, oldKnots, newKnots, points, 4, 6);
    ASSERT_EQ(points.size(), 7u);
    EXPECT_LT(Gap(middle, EvaluateNurbsPoint(3, points, 7, 0.4, newKnots)), 1e-9);
    // A vector that is no refinement changes nothing.
    std::vector<CVector> kept = {{0, 0, 0}, {20, 40, 0}, {50, -10, 0}, {80, 30, 0}};
    // The call asks for highest index 6 but passes the old eight knots, which have no room for 7
    // points.
    c.ResampleAtKnots(3, oldKnots, {0, 0, 0, 0, 1, 1, 1, 1}, kept, 4, 6);
    EXPECT_EQ(kept.size(), 4u);
}

TEST_F(BezierLegacyTest, AveragedKnotsGoIntoTheCurve) {
    CBezier c;
    // Each inner knot is the mean of two neighbouring parameters, as the degree is 2: (0.2 + 0.6)
    // / 2 = 0.4 and (0.6 + 0.8) / 2 = 0.7. The ends are repeated three times.
    c.MakeAveragedKnots(4, 2, {0.0, 0.2, 0.6, 0.8, 1.0});
    EXPECT_EQ(std::vector<double>(c.uKnots.begin(), c.uKnots.begin() + 8),
              (std::vector<double>{0, 0, 0, 0.4, 0.7, 1, 1, 1}));
    const std::vector<double> kept = c.uKnots;
    c.MakeAveragedKnots(4, 2, {0.0, 0.2}); // too few parameters
    // Highest index 1 means two points, too few for degree 2, so the knots must stay as they were.
    c.MakeAveragedKnots(1, 2, {0.0, 0.2, 0.6});
    EXPECT_EQ(c.uKnots, kept);
}

TEST_F(BezierLegacyTest, TheInterpolatedPreviewIsAnXorBand) {
    // Screen (x + 550, -y - 425): through (50, 100), (130, 150), (210, 75), (250, 135).
    const std::vector<CVector> points = {{-500, -525, 0}, {-420, -575, 0}, {-340, -500, 0}, {-300, -560, 0}};
    // Screen y runs opposite to world y, so subtracting 20 moves the second band 20 pixels down.
    std::vector<CVector> moved = points;
    for (CVector& p : moved)
        p.y -= 20;
    PixelCanvas canvas(300, 200);
    const std::vector<std::uint32_t> white = canvas.Snapshot();
    CBezier c;
    c.controlPoints = points;
    c.DrawInterpolatedPreview(&canvas.dc);
    // Highest index 5 means six control points for the four points passed through.
    EXPECT_EQ(c.uControlCount, 5);
    // Looks at the three by three pixels around the third point, (210, 75), so that rounding by
    // one pixel does not fail the test.
    bool through = false; // the band passes through the points
    for (int y = 74; y <= 76; ++y)
        for (int x = 209; x <= 211; ++x)
            through = through || !canvas.IsWhite(x, y);
    EXPECT_TRUE(through);
    // The next band erases the last one first.
    c.controlPoints = moved;
    // The same curve object must draw the second band, because it has to remember the first in
    // order to erase it.
    c.DrawInterpolatedPreview(&canvas.dc);
    PixelCanvas fresh(300, 200);
    CBezier d;
    d.controlPoints = moved;
    d.DrawInterpolatedPreview(&fresh.dc);
    // Guards the next comparison, which two blank canvases would also pass.
    EXPECT_NE(fresh.Snapshot(), white);
    EXPECT_EQ(canvas.Snapshot(), fresh.Snapshot());

    CBezier single;
    single.controlPoints = {{-500, -525, 0}};
    PixelCanvas untouched(300, 200);
    // One point gives no curve to interpolate, so the canvas stays white.
    single.DrawInterpolatedPreview(&untouched.dc);
    EXPECT_EQ(untouched.Snapshot(), white);
}
