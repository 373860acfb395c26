/*
 * Checks the control grids, knots and degrees that the primitive builders leave in a CBezier. No
 * case calls Tessellate: points are read straight from controlGrid or evaluated through GridPoint.
 * The grid is one flat list with u running fastest, then v, then w, and a control count is the
 * highest index, not the number of points. A row therefore has uControlCount + 1 entries, which
 * the index sums in the cases rely on.
 */
#include <gtest/gtest.h>

#include "figures/lines/CRectangle.h"
#include "figures/surfaces/surface_profiles.h"
#include "mesh/mesh_builders.h"
#include "support/vector_expect.h"

#include <cmath>

namespace {

class BezierPrimitivesTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

TEST_F(BezierPrimitivesTest, TheBoxIsACubeOfEightCorners) {
    CBezier box;
    box.BuildBoxVolume(CVector(0, 0, 0), 100.0f);
    // The index reads as bits with x lowest: 1 is +x, 2 is +y and 7 = 1 + 2 + 4 is plus on all
    // three. The 100 passed in is half the side, so the cube is 200 wide.
    ExpectNear(box.controlGrid[0], -100, -100, -100);
    ExpectNear(box.controlGrid[1], 100, -100, -100);
    ExpectNear(box.controlGrid[2], -100, 100, -100);
    ExpectNear(box.controlGrid[7], 100, 100, 100);
    EXPECT_EQ(box.wControlCount, 1);
    EXPECT_EQ(box.wParams, (std::vector<double>{0, 1}));
    EXPECT_EQ(box.uKnots, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_FALSE(box.IsSurface());
    // Evaluated at w = 1 the box gives its top face.
    for (double u : {0.0, 0.4, 1.0})
        EXPECT_NEAR(GridPoint(box, u, 0.7, 1.0).z, 100, 1e-12);
}

TEST_F(BezierPrimitivesTest, TheSphereRunsPoleToPoleAboutTheFirstAxis) {
    const CVector c(10, 20, 30);
    CBezier sphere;
    sphere.BuildSphereSurface(c, 100.0f);
    EXPECT_EQ(sphere.uControlCount, 5);
    EXPECT_EQ(sphere.vControlCount, 8);
    EXPECT_EQ(sphere.uKnots, (std::vector<double>{0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1}));
    ASSERT_EQ(sphere.vKnots.size(), 12u);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(Distance(sphere.controlPolygon[static_cast<std::size_t>(i)], c), 100, 1e-4) << i;
    // The nine rows are six points long, so 6 * k is a row's first point and 5 + 6 * k its last.
    // All rows meet at the poles, 100 to either side of the centre along x: 10 + 100 = 110 and 10
    // - 100 = -90.
    for (int k = 0; k < 9; ++k) {
        EXPECT_LT(Distance(sphere.controlGrid[static_cast<std::size_t>(6 * k)], CVector(110, 20, 30)), 1e-4) << k;
        EXPECT_LT(Distance(sphere.controlGrid[static_cast<std::size_t>(5 + 6 * k)], CVector(-90, 20, 30)), 1e-4) << k;
    }
    for (std::size_t k = 0; k < 54; ++k)
        EXPECT_EQ(sphere.controlGrid[k].w, 1.0);
}

TEST_F(BezierPrimitivesTest, PlanesAndTheProfileChain) {
    CRectangle rect(CVector(0, 0, 0), CVector(100, 50, 0));
    ASSERT_TRUE(rect.GetMesh().HasVertex(3));
    CBezier plane;
    ASSERT_TRUE(plane.MakePlaneFromRectangle(rect));
    // The outline's vertices go round the rectangle while the grid goes row by row, so the last
    // two are swapped.
    const CVector corners[4] = {rect.GetMesh().GetVertexPosition(0), rect.GetMesh().GetVertexPosition(1),
                                rect.GetMesh().GetVertexPosition(3), rect.GetMesh().GetVertexPosition(2)};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_TRUE(plane.controlGrid[k].Equals(corners[k])) << k;
    EXPECT_EQ(plane.uKnots, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(plane.vKnots, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(plane.wKnots, (std::vector<double>{0, 1}));
    CBezier empty;
    EXPECT_FALSE(empty.MakePlaneFromRectangle(CLine()));

    CBezier box;
    box.MakePlaneFromCorners(CVector(100, 0, 7), CVector(0, 50, 3));
    // Neither corner passed in is (0, 0): the grid starts from the smaller x and the smaller y.
    // All four points share z 3, which is both the second corner's and the lower value.
    ExpectNear(box.controlGrid[0], 0, 0, 3);
    ExpectNear(box.controlGrid[1], 100, 0, 3);
    ExpectNear(box.controlGrid[2], 0, 50, 3);
    ExpectNear(box.controlGrid[3], 100, 50, 3);

    const CVector A(0, 0, 0), B(10, 0, 0), C(0, 10, 0), D(10, 10, 0);
    auto ab = LineProfile(A, B), cd = LineProfile(C, D);
    CBezier chain;
    // Here the profile followed by another gives only its first point and the last one gives both:
    // A, then C and D, so B is dropped. Three points of degree 1 take 3 + 1 + 1 = 5 knots.
    chain.ChainProfiles({ab.get(), cd.get()});
    EXPECT_EQ(chain.uControlCount, 2);
    EXPECT_EQ(chain.uKnots, (std::vector<double>{0, 0, 0.5, 1, 1}));
    EXPECT_TRUE(chain.controlPolygon[0].Equals(A));
    EXPECT_TRUE(chain.controlPolygon[1].Equals(C));
    EXPECT_TRUE(chain.controlPolygon[2].Equals(D));
    CBezier single;
    single.ChainProfiles({ab.get()});
    EXPECT_EQ(single.uKnots, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_TRUE(single.controlPolygon[1].Equals(B));
}

TEST_F(BezierPrimitivesTest, RevolvedAndRuledSurfaces) {
    // The exact revolved surface keeps the profile's parameterisation and
    // puts every isoline at the profile point's distance from the axis.
    auto profile = SplineProfile(2, {{10, 0, 0}, {15, 0, 50}, {10, 0, 100}});
    CLine axis(CVector(0, 0, 0), CVector(0, 0, 100));
    CBezier s;
    s.BuildRevolvedSurface(*profile, axis);
    EXPECT_EQ(s.uDegree, 2);
    EXPECT_EQ(s.uKnots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(s.vControlCount, 8);
    EXPECT_FALSE(s.IsSurface());
    for (int step = 0; step <= 12; ++step)
        EXPECT_NEAR(std::hypot(GridPoint(s, 0.0, step / 12.0).x, GridPoint(s, 0.0, step / 12.0).y), 10.0, 1e-9);

    // Same degree and knots: the rows are the two curves' points.
    auto a = SplineProfile(3, {{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 0, 0}});
    auto b = SplineProfile(3, {{0, 0, 40}, {10, 5, 40}, {20, 5, 40}, {30, 0, 40}});
    CBezier ruled;
    ruled.BuildRuledSurface(*a, *b);
    EXPECT_EQ(ruled.uControlCount, 3);
    EXPECT_EQ(ruled.vControlCount, 1);
    EXPECT_TRUE(ruled.controlGrid[1].Equals(CVector(10, 5, 0)));
    EXPECT_TRUE(ruled.controlGrid[5].Equals(CVector(10, 5, 40)));
    // Degree 2 with degree 3: the first is raised once.
    auto q = SplineProfile(2, {{0, 0, 0}, {15, 9, 0}, {30, 0, 0}});
    auto c = SplineProfile(3, {{0, 0, 40}, {10, 5, 40}, {20, 5, 40}, {30, 0, 40}});
    CBezier mixed;
    mixed.BuildRuledSurface(*q, *c);
    // The builder raises the profile it was given, not a copy, so q is changed for its caller.
    EXPECT_EQ(q->uDegree, 3);
    EXPECT_EQ(mixed.uDegree, 3);
    // The middle of the quadratic takes a quarter of each end and half of the middle point: 0.5 *
    // 9 = 4.5. Raising the degree must not move it.
    EXPECT_LT(Distance(GridPoint(mixed, 0.5, 0), CVector(15, 4.5, 0)), 1e-9);

    // Raising the grid's degrees keeps its surface.
    CBezier raised;
    raised.BuildRuledSurface(*a, *b);
    // The arguments are the degrees to reach, not steps: u goes from 3 to 4 and v from 1 to 2.
    raised.ElevateSurfaceDegree(4, 2);
    EXPECT_EQ(raised.uDegree, 4);
    EXPECT_EQ(raised.vDegree, 2);
    for (double u : {0.0, 0.3, 0.8})
        for (double v : {0.0, 0.5, 1.0})
            EXPECT_LT(Distance(GridPoint(raised, u, v), GridPoint(ruled, u, v)), 1e-9) << u << " " << v;
}

} // namespace
