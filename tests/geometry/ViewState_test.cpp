/*
 * Pins the numbers that take a point from drawing space to screen pixels and back, together with
 * the setters of the shared view state. Screen y is negative upward: the viewport runs from 0 at
 * the bottom edge to -850 at the top, with its centre at (550, -425). Tests on the fixture begin
 * from identity matrices, so expected pixels can be worked out by hand. The ViewStateStart tests
 * set up no state first and count on the start values being in place. Vectors are rows, multiplied
 * from the left, so translations sit in row 3 of a matrix.
 */
#include "geometry/ViewState.h"

#include "geometry/CVector.h"
#include "identity_view.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Identity matrices, start extents: drawing, view and camera space coincide.
class ViewStateTest : public testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
    // A reference to the shared state, so edits made through it are seen by the CVector methods
    // called afterwards.
    ViewState& vs = GetViewState();
};

} // namespace

TEST(ViewStateStart, Values) {
    const ViewState& vs = GetViewState();
    EXPECT_EQ(vs.NearPlane, 500);
    EXPECT_EQ(vs.FarPlane, 100000);
    EXPECT_EQ(vs.ViewportCornerX, 1100);
    EXPECT_EQ(vs.ViewportCornerY, -850);
    EXPECT_FALSE(vs.Perspective);
    EXPECT_EQ(vs.ProjectionPlane, 0);
    EXPECT_EQ(vs.Transform[3][3], 0.0);
}

TEST(ViewStateStart, SetViewportTruncatesHalves) {
    struct Case {
        int w, h;
        double cx, cy, right, left, top, bottom;
    } cases[] = {
        {1101, 851, 1100, -850, 550, -550, 425, -425},
        {1100, 850, 1099, -849, 550, -550, 425, -425},
        {1, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The corner is size minus one, while the half extents use integer division: 1101 / 2 and
        // 1100 / 2 both give 550, and a 1 by 1 viewport gives 0.
        SetViewport(c.w, c.h);
        const ViewState& vs = GetViewState();
        EXPECT_EQ(vs.ViewportCornerX, c.cx);
        EXPECT_EQ(vs.ViewportCornerY, c.cy);
        EXPECT_EQ(vs.WindowRight, c.right);
        EXPECT_EQ(vs.WindowLeft, c.left);
        EXPECT_EQ(vs.WindowTop, c.top);
        EXPECT_EQ(vs.WindowBottom, c.bottom);
    }
    SetViewport(1101, 851);
    EXPECT_EQ(GetViewportPoint(), (CPoint{1100, -850}));
    // A factor of 2 halves the window, 550 to 275, and the reported viewport point shrinks with
    // it.
    ScaleViewWindow(2);
    EXPECT_EQ(GetViewState().WindowRight, 275);
    EXPECT_EQ(GetViewportPoint(), (CPoint{550, -425}));
}

TEST(ViewStateStart, NearAndFarRoundToSingle) {
    GetViewState().NearPlane = 0.1;
    // The field keeps the double; the getter narrows it. SetFarPlane loses the digits earlier, as
    // its argument is already single.
    EXPECT_EQ(GetNearPlane(), 0.1f);
    SetFarPlane(0.1f);
    EXPECT_EQ(GetViewState().FarPlane, static_cast<double>(0.1f));
    TogglePerspective();
    EXPECT_TRUE(IsPerspective());
}

TEST(ViewStateStart, SetProjectionPlaneIsCaseSensitive) {
    // The return value names the plane that was active before the call, so each expectation refers
    // to the previous line's choice.
    EXPECT_EQ(SetProjectionPlane("left"), "front");
    EXPECT_EQ(GetProjectionPlane(), 1);
    EXPECT_EQ(SetProjectionPlane("top"), "left");
    EXPECT_EQ(GetProjectionPlane(), 2);
    // A name that doesn't match exactly isn't rejected: it selects plane 3, the free one.
    EXPECT_EQ(SetProjectionPlane("Top"), "top");
    EXPECT_EQ(GetProjectionPlane(), 3);
    EXPECT_EQ(SetProjectionPlane("front"), "");
    EXPECT_EQ(GetProjectionPlane(), 0);
}

TEST_F(ViewStateTest, WorkPlaneAxes) {
    struct Case {
        const char* plane;
        double x, y, z;
    } cases[] = {{"front", 1, 2, 3}, {"left", 3, 2, 1}, {"top", 1, 3, -2}};
    for (const Case& c : cases) {
        SetProjectionPlane(c.plane);
        CVector m = WorkPlaneMap(1, 2, 3);
        EXPECT_EQ(m.x, c.x) << c.plane;
        EXPECT_EQ(m.y, c.y) << c.plane;
        EXPECT_EQ(m.z, c.z) << c.plane;
    }
    // The free plane takes the rows of Transform.
    vs.Transform[0][0] = 0, vs.Transform[0][1] = 1;
    vs.Transform[1][0] = -1, vs.Transform[1][1] = 0;
    SetProjectionPlane("free");
    CVector u;
    u.SetToPlaneU();
    EXPECT_EQ(u.y, 1);
    // x = 1 * 0 + 2 * -1 = -2 and y = 1 * 1 + 2 * 0 = 1, with the third coordinate passing through
    // as z.
    CVector m = WorkPlaneMap(1, 2, 3);
    EXPECT_EQ(m.x, -2);
    EXPECT_EQ(m.y, 1);
    EXPECT_EQ(m.z, 3);
}

TEST_F(ViewStateTest, OrthographicScreenPosition) {
    double x, y;
    CVector(0, 0, 0, 1).ToScreenXY(x, y);
    EXPECT_EQ(x, 550);
    EXPECT_EQ(y, -425);
    CVector p = CVector(0, 0, 0, 1).Project();
    // Project centres on the last pixel, (1100 - 1) / 2 = 549.5, where ToScreenXY above gives 550.
    // The two results aren't interchangeable.
    EXPECT_EQ(p.x, 549.5);
    EXPECT_EQ(p.y, -425.5);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(p.w, 1);

    // Far outside the window: Project clamps to the viewport edge, ToScreenXY does not.
    CVector far(5000, -5000, 0, 1);
    p = far.Project();
    EXPECT_EQ(p.x, 1099);
    EXPECT_EQ(p.y, 0);
    far.ToScreenXY(x, y);
    EXPECT_EQ(x, (5000.0 / 550 + 1) * 550);
    EXPECT_EQ(far.ToScreenPoint(), (CPoint{5550, 4575}));
}

TEST_F(ViewStateTest, ScreenPointRoundsToSingleThenTruncates) {
    // x = (sx / 550 + 1) * 550 just below 551: single precision rounds it up.
    CVector v(1.0 - 1e-12, -1.5, 0, 1);
    double x, y;
    v.ToScreenXY(x, y);
    ASSERT_LT(x, 551.0);
    CPoint p = v.ToScreenPoint();
    // Near 551 neighbouring floats are about 0.00006 apart, so 551 - 1e-12 becomes 551. Truncating
    // the double directly would give 550.
    EXPECT_EQ(p.x, 551);
    EXPECT_EQ(p.y, -423); // -423.5, toward zero
}

TEST_F(ViewStateTest, ScreenPointsOfUnboundedCoordinatesAreSafe) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Converting a double beyond the range of int is undefined in C++, so huge values have to be
    // clamped first. The limit is the same on both sides of zero.
    CPoint big = CVector(1e300, 1e300, 0, 1).ToScreenPoint();
    EXPECT_GT(big.x, 1000000);
    EXPECT_LT(big.y, -1000000);
    EXPECT_EQ(CVector(-1e300, -1e300, 0, 1).ToScreenPoint(), (CPoint{-big.x, -big.y}));
    // inf · 0 in the matrix products: no position, the marker.
    EXPECT_EQ(CVector(inf, 0, 0, 1).ToScreenPoint(), (CPoint{100000, 100000}));
    EXPECT_EQ(CVector(nan, nan, 0, 1).ToScreenPoint(), (CPoint{100000, 100000}));
    // Differences of two clamped coordinates still fit in an int.
    EXPECT_GT(static_cast<long long>(big.x) - big.y, 0);
    EXPECT_LT(static_cast<long long>(big.x) - big.y, std::numeric_limits<int>::max());
    EXPECT_EQ(ToPixel(nan), 100000);
    EXPECT_EQ(ToPixel(-2.9), -2);
}

TEST_F(ViewStateTest, PerspectiveProjection) {
    vs.Perspective = true;
    CVector behind(0, 0, -5, 1);
    CVector p = behind.Project();
    EXPECT_EQ(p.w, 0);
    // Project stores the raised depth in the vector itself, unlike ToScreenXY, which leaves sz as
    // it was.
    EXPECT_EQ(behind.sz, 0.1);
    EXPECT_EQ(CVector(0, 0, 500, 1).Project().z, 0.0);
    // Depth 1 is in front of the camera but nearer than NearPlane = 500, so it is outside the
    // volume.
    EXPECT_FALSE(CVector(0, 0, 1, 1).InViewVolume());
    EXPECT_TRUE(CVector(0, 0, 1000, 1).InViewVolume());
    // At depth NearPlane one unit is one pixel.
    CVector q(10, 20, 500, 1);
    double x, y;
    q.ToScreenXY(x, y);
    EXPECT_DOUBLE_EQ(x, 560);
    EXPECT_DOUBLE_EQ(y, -425 - 20 * 850.0 / 850);
}

TEST_F(ViewStateTest, PerspectiveAtTheCameraPlaneDoesNotDivideByZero) {
    vs.Perspective = true;
    CVector v(1, 1, 0, 1);
    double x, y;
    v.ToScreenXY(x, y);
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_EQ(v.sz, 0.0); // the vector keeps its real depth
    CVector origin(0, 0, 0, 1);
    EXPECT_EQ(origin.ToScreenPoint(), (CPoint{550, -425}));
}

TEST_F(ViewStateTest, FromScreenPointPlacesOnTheProjectionPlane) {
    CVector v = CVector::FromScreenPoint({550, -425});
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    // The depth given to a screen point is NearPlane, 500 in this view.
    EXPECT_EQ(v.z, 500);
    EXPECT_EQ(v.w, 1);
    EXPECT_EQ(v.sz, 500);
    // Round trip through the screen (orthographic, transform pair as set).
    vs.Transform[3][2] = 500;
    // The pair must stay inverse to each other, +500 against -500 in z, or the round trips below
    // would drift.
    vs.InverseTransform[3][2] = -500;
    for (CPoint p : {CPoint{0, 0}, CPoint{17, -300}, CPoint{1099, -849}}) {
        CVector d = CVector::FromScreenPoint(p);
        EXPECT_EQ(d.ToScreenPoint(), p);
        d.WorldToScreenInPlace();
        EXPECT_EQ(d.x, p.x);
        EXPECT_EQ(d.y, p.y);
        d.ScreenToWorldInPlace();
        EXPECT_EQ(d.ToScreenPoint(), p);
    }
}

TEST_F(ViewStateTest, NearAndCloseOnScreen) {
    CVector a(0, 0, 0, 1);
    // Each axis is compared by itself and the limit is inclusive: (10, 10) passes although it is
    // about 14 pixels away. IsCloseOnScreen works likewise with a limit of 5.
    EXPECT_TRUE(CVector::IsNearOnScreen(a, CVector(10, 10, 0, 1)));
    EXPECT_FALSE(CVector::IsNearOnScreen(a, CVector(11, 0, 0, 1)));
    EXPECT_FALSE(CVector::IsNearOnScreen(a, CVector(0, -11, 0, 1)));
    EXPECT_TRUE(CVector::IsCloseOnScreen(a, CVector(5, -5, 0, 1)));
    EXPECT_FALSE(CVector::IsCloseOnScreen(a, CVector(6, 0, 0, 1)));
    // A point without a position is near nothing, not even another one.
    const CVector lost(std::nan(""), 0, 0, 1);
    const CVector atMarker(100000 - 550, -100000 - 425, 0, 1);
    // A real point can land on the marker's pixel, so comparing pixels isn't enough; the missing
    // position has to be noticed separately.
    EXPECT_EQ(lost.ToScreenPoint(), atMarker.ToScreenPoint());
    EXPECT_FALSE(CVector::IsNearOnScreen(lost, atMarker));
    EXPECT_FALSE(CVector::IsNearOnScreen(lost, lost));
    EXPECT_FALSE(CVector::IsCloseOnScreen(atMarker, lost));
    EXPECT_EQ(CVector::MidpointToScreenPoint(CVector(0, 0, 0, 1), CVector(20, 40, 0, 1)),
              (CPoint{560, -445}));
}

TEST_F(ViewStateTest, ProjectFrustum) {
    // z = 0: no division; a and b clamped.
    EXPECT_EQ(CVector(0, 0, 0, 1).ProjectFrustum(), (CPoint{549, -425}));
    EXPECT_EQ(CVector(1000, -1000, 0, 1).ProjectFrustum(), (CPoint{1099, 0}));
}

TEST_F(ViewStateTest, HomogeneousJoinAndMeet) {
    CVector a(0, 0, 0, 1), out;
    // With true, the cross product is taken over (x, y, w): (0, 0, 1) and (1, 1, 1) give (-1, 1,
    // 0), the line y = x.
    a.HomogeneousCross(out, CVector(1, 1, 0, 1), true);
    EXPECT_EQ(a.spare, 0);
    EXPECT_EQ(out.x, -1);
    EXPECT_EQ(out.y, 1);
    EXPECT_EQ(out.w, 0);

    CVector line(0, 1, 0, 0); // y = 0
    // The lines y = 0 and x = 1 meet at (1, 0, 1), already with w = 1. For parallel lines w
    // becomes 0, so callers must test it before dividing.
    line.HomogeneousCross(out, CVector(-1, 0, 0, 1), true);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.w, 1);
    EXPECT_EQ(line.w, 0);

    CVector y0(0, 1, 0, 0);
    y0.HomogeneousCross(out, CVector(0, -1, 0, 1), true); // y = 0 and y = 1
    EXPECT_EQ(out.w, 0);

    // Plane mode: parallel lines show through a's spare.
    CVector b(2, 0, 0, 5);
    // With false the receiver is changed as well: its w goes from 5 to 1 and its spare is set,
    // while out.spare stays 0.
    b.HomogeneousCross(out, CVector(0, 3, 0, 1), false);
    EXPECT_NE(b.spare, 0);
    EXPECT_EQ(b.w, 1);
    EXPECT_EQ(out.spare, 0);
}

TEST_F(ViewStateTest, MatrixProducts) {
    vs.Transform[3][0] = 10; // translate by (10, 20, 0)
    vs.Transform[3][1] = 20;
    vs.Transform[0][0] = 2;
    CVector v;
    // w scales the translation row. With w = 0 only the factor 2 acts, and with w = 1 x becomes 2
    // + 10 = 12.
    v.MulTransform(CVector(1, 1, 1, 0));
    EXPECT_EQ(v.x, 2);
    EXPECT_EQ(v.w, 0);
    v.MulTransform(CVector(1, 1, 1, 1));
    EXPECT_EQ(v.x, 12);
    EXPECT_EQ(v.y, 21);

    CVector p(1, 1, 1, 2);
    p.ViewToWorld();
    // 1 * 2 + 2 * 10 = 22: the translation counts twice and the result isn't divided by w.
    EXPECT_EQ(p.x, 22);
    EXPECT_EQ(p.w, 2);
    CVector q;
    q.MulTransformProjective(CVector(1, 1, 1, 2));
    // This gives 12 for the same input that ViewToWorld turns into 22, and w is kept at 2.
    EXPECT_EQ(q.x, (4.0 + 20) / 2);
    EXPECT_EQ(q.w, 2);

    CVector out;
    CVector::MulTransformAboutOrigin(out, CVector(1, 1, 1, 1));
    EXPECT_EQ(out.x, (1 - 10) * 2); // (v - w·t) · L
    EXPECT_EQ(out.y, 1 - 20);
    // The product is the usual 12, but one is taken off w, so a point comes out with w = 0.
    CVector::MulTransformLessUnit(out, CVector(1, 1, 1, 1));
    EXPECT_EQ(out.x, 12);
    EXPECT_EQ(out.w, 0);

    vs.InverseCamera[3][0] = 7;
    vs.InverseCamera[1][0] = 3;
    EXPECT_EQ(CVector::CameraPosition().x, 7);
    // Position is read from row 3, but an axis from a column: the y of axis X is
    // InverseCamera[1][0].
    EXPECT_EQ(CVector::CameraAxisX().y, 3);
    EXPECT_EQ(CVector::CameraAxisX().w, 0);
    // The two moves split the vector: this one adds 1 to x, 7 + 1 = 8, and the depth move adds
    // just z, 0 + 3 = 3.
    MoveCameraXY(CVector(1, 2, 3, 1));
    MoveCameraDepth(CVector(1, 2, 3, 1));
    EXPECT_EQ(vs.InverseCamera[3][0], 8);
    EXPECT_EQ(vs.InverseCamera[3][2], 3);
    SetCameraPosition(CVector(4, 5, 6, 1));
    // Setting the position replaces the old values and writes row 3 of both Camera and
    // InverseCamera.
    EXPECT_EQ(vs.Camera[3][1], 5);
    EXPECT_EQ(vs.InverseCamera[3][2], 6);
}
