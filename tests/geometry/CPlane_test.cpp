/*
 * Checks planes held as a normal and an offset along it, built from an offset, a point, three 2D
 * points or three vectors, and then queried for distance, projection, barycentric weights and ray
 * hits. Degenerate input is tested beside the regular cases and yields a zero normal or a marker
 * value. The centre test alone writes to the shared view state.
 */
#include "geometry/CPlane.h"
#include "support/vector_expect.h"

#include "geometry/CRay.h"
#include "geometry/ViewState.h"
#include "geometry/identity_view.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(CPlaneTest, OffsetAndNormal) {
    // The normal is scaled to length 1 but the offset is taken as given, so the plane is z = 2,
    // and the point at z = 3 lies 1 in front of it.
    CPlane plane(2.0f, CVector(0, 0, 5));
    ExpectNear(plane.normal, 0, 0, 1);
    EXPECT_EQ(plane.offset, 2.0);
    EXPECT_EQ(plane.SignedDistance(CVector(1, 1, 3)), 1.0);
    EXPECT_EQ(plane.SignedDistance(CVector(1, 1, 0)), -2.0);
    ExpectNear(plane.ProjectPoint(CVector(1, 1, 3)), 1, 1, 2);

    // The normal (3, 0, 4) has length 5, giving (0.6, 0, 0.8); the offset is its dot product with
    // the point, 0.6 + 2.4 = 3.
    CPlane tilted = CPlane::FromPointNormal(CVector(1, 2, 3), CVector(3, 0, 4));
    ExpectNear(tilted.normal, 0.6, 0, 0.8);
    EXPECT_NEAR(tilted.offset, 0.6 * 1 + 0.8 * 3, 1e-12);
    CVector foot = tilted.ProjectPoint(CVector(10, -4, 7));
    EXPECT_NEAR(tilted.SignedDistance(foot), 0.0, 1e-12);
}

TEST(CPlaneTest, AZeroNormalStaysZero) {
    CPlane plane(3.0f, CVector(0, 0, 0));
    ExpectNear(plane.normal, 0, 0, 0);
    EXPECT_EQ(plane.offset, 3.0);
    CPlane atPoint = CPlane::FromPointNormal(CVector(1, 2, 3), CVector(0, 0, 0));
    ExpectNear(atPoint.normal, 0, 0, 0);
    EXPECT_EQ(atPoint.offset, 0.0);
}

TEST(CPlaneTest, ThroughThreePoints) {
    CPlane plane = CPlane::FromThreePoints({0, 0}, {10, 0}, {0, 10});
    ExpectNear(plane.normal, 0, 0, 1);
    EXPECT_EQ(plane.offset, 0.0);
    ExpectNear(plane.p1, 10, 0, 0);

    // Swapping the last two points flips the cross product, so the winding decides which side
    // counts as positive.
    CPlane clockwise = CPlane::FromThreePoints({0, 0}, {0, 10}, {10, 0});
    ExpectNear(clockwise.normal, 0, 0, -1);

    CPlane collinear = CPlane::FromThreePoints({0, 0}, {5, 5}, {10, 10});
    ExpectNear(collinear.normal, 0, 0, 0);
    EXPECT_EQ(collinear.offset, 0.0);
}

TEST(CPlaneTest, ThroughThreeVectorsTakesAnyNonZeroCross) {
    CPlane plane = CPlane::FromThreeVectors(CVector(0, 0, 4), CVector(1, 0, 4), CVector(0, 1, 4));
    ExpectNear(plane.normal, 0, 0, 1);
    EXPECT_EQ(plane.offset, 4.0);
    // A cross product of length 1e-12 is too short for three points, not for three vectors.
    CPlane tiny = CPlane::FromThreeVectors(CVector(0, 0, 0), CVector(1e-6, 0, 0), CVector(1e-6, 1e-6, 0));
    ExpectNear(tiny.normal, 0, 0, 1);
    CPlane flat = CPlane::FromThreeVectors(CVector(0, 0, 0), CVector(1, 1, 1), CVector(2, 2, 2));
    ExpectNear(flat.normal, 0, 0, 0);
}

TEST(CPlaneTest, TheCentreIsFoundOnTheScreen) {
    // Identity matrices: drawing, view and camera space coincide.
    ViewState& vs = GetViewState();
    // The view state is shared, so the matrices are set here rather than taken as an earlier test
    // left them.
    for (auto* m : {&vs.Transform, &vs.InverseTransform, &vs.Camera, &vs.InverseCamera})
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                (*m)[i][j] = i == j ? 1.0 : 0.0;
    // Subtracting two converted points cancels the screen origin and leaves the size of one pixel,
    // which scales the tolerance below.
    CVector onePixel = CVector::Sub(CVector::FromScreenPoint({1, 1}), CVector::FromScreenPoint({0, 0}));
    ASSERT_GT(std::fabs(onePixel.x), 0.0);
    struct Case {
        CPoint a, b, c;
        double x, y; // the circumcentre
    };
    // These are right triangles, so the circumcentre is the midpoint of the longest side: (300, 0)
    // and (0, 100) give (150, 50).
    for (const Case& t :
         {Case{{0, 0}, {200, 0}, {0, 200}, 100, 100}, Case{{0, 0}, {300, 0}, {0, 100}, 150, 50},
          Case{{-40, 10}, {60, 10}, {10, 60}, 10, 10}}) {
        CVector centre = CPlane::FromThreePoints(t.a, t.b, t.c).GetCentre();
        // Within the size of a screen pixel or two.
        EXPECT_NEAR(centre.x, t.x, 2 * std::fabs(onePixel.x));
        EXPECT_NEAR(centre.y, t.y, 2 * std::fabs(onePixel.y));
    }
    // Collinear points give some value, not a fault.
    CVector undefined = CPlane::FromThreePoints({0, 0}, {5, 5}, {10, 10}).GetCentre();
    EXPECT_FALSE(std::isnan(undefined.x) || std::isnan(undefined.y));
}

TEST(CPlaneTest, BarycentricCoordinates) {
    CPlane plane = CPlane::FromThreeVectors(CVector(0, 0, 0), CVector(6, 0, 0), CVector(0, 6, 0));
    ExpectNear(plane.Barycentric(plane.p0), 1, 0, 0);
    ExpectNear(plane.Barycentric(plane.p2), 0, 0, 1);
    ExpectNear(plane.Barycentric(CVector(2, 2, 0)), 1.0 / 3, 1.0 / 3, 1.0 / 3);
    ExpectNear(plane.Barycentric(CVector(3, 0, 0)), 0.5, 0.5, 0); // on an edge
    // The point equals -p0 + p1 + p2, so the weight of p0 is negative while the sum stays 1.
    CVector outside = plane.Barycentric(CVector(6, 6, 0));
    EXPECT_LT(outside.x, 0);
    EXPECT_NEAR(outside.x + outside.y + outside.z, 1.0, 1e-12);
    EXPECT_EQ(outside.w, 1.0);

    // With no area there are no weights; the result -1, -1, -1 sums to -3, which real weights
    // never do.
    CPlane degenerate = CPlane::FromThreeVectors(CVector(0, 0, 0), CVector(1, 1, 0), CVector(2, 2, 0));
    ExpectNear(degenerate.Barycentric(CVector(1, 1, 0)), -1, -1, -1);
}

TEST(CPlaneTest, WhereARayMeetsThePlane) {
    CPlane plane(2.0f, CVector(0, 0, 1));
    // The step between the points is (1, 2, -4), so z = 2 is reached after two steps at (3, 5, 2),
    // beyond the second point.
    CRay ray(CVector(1, 1, 10), CVector(2, 3, 6), true); // not prepared: the plane prepares its copy
    ExpectNear(plane.IntersectRay(ray), 3, 5, 2);
    CRay parallel(CVector(0, 0, 5), CVector(1, 0, 5), false);
    EXPECT_TRUE(CRay::IsNoMeeting(plane.IntersectRay(parallel)));
    CRay point(CVector(1, 1, 1), CVector(1, 1, 1), false);
    EXPECT_TRUE(CRay::IsNoMeeting(plane.IntersectRay(point)));
}

TEST(CPlaneTest, PolarVector) {
    // The angle is in radians, so a quarter turn points along +y.
    CVector v = PolarVector(2.0, 3.14159265358979 / 2);
    EXPECT_NEAR(v.x, 0.0, 1e-12);
    EXPECT_NEAR(v.y, 2.0, 1e-12);
    EXPECT_EQ(v.z, 0.0);
    EXPECT_EQ(v.w, 1.0);
}
