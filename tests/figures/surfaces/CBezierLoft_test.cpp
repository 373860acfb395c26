/*
 * Builds surfaces from profile curves and checks the control grids that result: lofts through two
 * or more profiles, corner patches from four, and the second layer that a thickness adds. Vectors
 * of unique_ptr own the profiles and Pointers hands them to BuildSurface or BuildLoft. The tests
 * then read the grid, knots and counts, or sample the surface with GridPoint. A loft may rewrite
 * its profiles, so expected curves come from separately built copies. Unusable input shows as a
 * false return.
 */
#include <gtest/gtest.h>

#include "figures/surfaces/surface_profiles.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/mesh_builders.h"

#include <cmath>
#include <limits>

namespace {

class BezierLoftTest : public ::testing::Test {
protected:
    // Runs before each test, so none of them depends on a view that an earlier one left behind.
    void SetUp() override { UseIdentityView(); }
};

// A zigzag at height z whose y alternates between 0 and 20 and is shifted by a tenth of z:
// Wave(50) starts (0, 5, 50), (30, 25, 50).
std::vector<CVector> Wave(double z, int count = 4) {
    std::vector<CVector> points;
    for (int i = 0; i < count; ++i)
        points.push_back(CVector(i * 30.0, (i % 2) * 20.0 + z * 0.1, z));
    return points;
}

TEST_F(BezierLoftTest, OnlyTheExactKindsBuild) {
    struct Row {
        const char* kind;
        bool builds;
    };
    // The kind is matched as a whole string, so a change of case or a trailing space is enough to
    // refuse it.
    const Row rows[] = {{"loft", true}, {"LOFT", false}, {"Loft", false}, {"loft ", false}, {"", false},
                        {"revol", false}};
    for (const Row& row : rows) {
        std::vector<std::unique_ptr<CBezier>> profiles;
        profiles.push_back(SplineProfile(3, Wave(0)));
        profiles.push_back(SplineProfile(3, Wave(50)));
        CBezier s;
        EXPECT_EQ(s.BuildSurface(row.kind, Pointers(profiles), 2, 0.0f), row.builds) << row.kind;
        // A successful build fills the grid but does not yet make IsSurface true.
        EXPECT_FALSE(s.IsSurface()) << row.kind;
        if (row.builds) {
            // These counts are highest indices: 3 and 3 mean 4 x 4 = 16 points, and 0 in w means a
            // single layer.
            EXPECT_EQ(s.uControlCount, 3);
            EXPECT_EQ(s.vControlCount, 3);
            EXPECT_EQ(s.wControlCount, 0);
            // Both outline lists hold the grid's first layer in grid order.
            ASSERT_EQ(s.GetOutlineA().size(), 16u);
            EXPECT_EQ(s.GetOutlineB().size(), 16u);
            for (std::size_t k = 0; k < 16; ++k)
                EXPECT_TRUE(s.GetOutlineA()[k].Equals(s.controlGrid[k])) << k;
        }
    }
}

TEST_F(BezierLoftTest, ALoftPassesThroughEveryProfileAtItsParameter) {
    for (int a : {2, 3, 5}) {
        std::vector<std::unique_ptr<CBezier>> profiles;
        for (int k = 0; k < a; ++k)
            profiles.push_back(SplineProfile(3, Wave(40.0 * k, 5)));
        // BuildLoft may raise and refine the curves it is given, so the comparison uses untouched
        // twins.
        std::vector<std::unique_ptr<CBezier>> originals;
        for (int k = 0; k < a; ++k)
            originals.push_back(SplineProfile(3, Wave(40.0 * k, 5)));
        CBezier s;
        ASSERT_TRUE(s.BuildLoft(Pointers(profiles), a));
        // As a highest index, a + 1 means a + 2 rows of control points, two more than there are
        // profiles. The rows are therefore not the profiles themselves, and the surface has to be
        // sampled to compare.
        EXPECT_EQ(s.vControlCount, a + 1);
        EXPECT_EQ(s.vSampleCount, a + 2);
        EXPECT_EQ(s.uSampleCount, s.uControlCount + 1);
        for (int k = 0; k < a; ++k) {
            // The profiles are spread evenly over [0, 1]: with three of them they lie at v = 0,
            // 0.5 and 1. The divisor needs at least two.
            const double v = static_cast<double>(k) / (a - 1);
            const CBezier& c = *originals[static_cast<std::size_t>(k)];
            for (double u : {0.0, 0.3, 0.77, 1.0}) {
                const CVector on = GridPoint(s, u, v);
                // Here 5 is the number of points, unlike the control counts of the surface, which
                // are highest indices.
                const CVector expected = EvaluateNurbsPoint(3, c.controlPoints, 5, u, c.uKnots);
                EXPECT_LT(Distance(on, expected), 1e-9) << "a " << a << " k " << k << " u " << u;
            }
        }
        for (std::size_t k = 0; k < static_cast<std::size_t>((s.uControlCount + 1) * (s.vControlCount + 1)); ++k)
            EXPECT_EQ(s.controlGrid[k].w, 1.0);
    }
}

TEST_F(BezierLoftTest, ProfilesAreRaisedAndRefinedToOneKnotVector) {
    // A line and a cubic: the line is raised to degree 3 first.
    {
        std::vector<std::unique_ptr<CBezier>> profiles;
        profiles.push_back(LineProfile(CVector(0, 0, 0), CVector(90, 0, 0)));
        profiles.push_back(SplineProfile(3, Wave(60)));
        CBezier s;
        ASSERT_TRUE(s.BuildLoft(Pointers(profiles), 2));
        EXPECT_EQ(s.uDegree, 3);
        // The loft brings the profiles to a common degree and knot vector in place, so the
        // callers' curves change too.
        for (const auto& p : profiles) {
            EXPECT_EQ(p->uDegree, 3);
            EXPECT_EQ(p->uControlCount, s.uControlCount);
            EXPECT_EQ(p->uKnots, s.uKnots);
        }
        // Raising the degree must not move the line: its middle stays at (45, 0, 0).
        EXPECT_LT(Distance(GridPoint(s, 0.5, 0.0), CVector(45, 0, 0)), 1e-9);
    }
    // Knots [0 0 0 0 .5 1 1 1 1] and [0 0 0 0 1 1 1 1]: 0.5 goes into the second.
    {
        std::vector<std::unique_ptr<CBezier>> profiles;
        profiles.push_back(SplineProfile(3, Wave(0, 5)));
        profiles.push_back(SplineProfile(3, Wave(50, 4)));
        auto original = SplineProfile(3, Wave(50, 4));
        CBezier s;
        ASSERT_TRUE(s.BuildLoft(Pointers(profiles), 2));
        // Nine knots fit a highest index of 4 in degree 3: 4 + 3 + 2 = 9.
        EXPECT_EQ(s.uKnots, (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
        EXPECT_EQ(s.uControlCount, 4);
        // The second profile went from 4 to 5 control points, yet the surface's edge at v = 1 must
        // still follow the curve as it was.
        EXPECT_EQ(profiles[1]->uControlCount, 4);
        for (double u : {0.1, 0.5, 0.9})
            EXPECT_LT(Distance(GridPoint(s, u, 1.0), EvaluateNurbsPoint(3, original->controlPoints, 4, u, original->uKnots)),
                      1e-9);
    }
}

TEST_F(BezierLoftTest, TheThicknessLayerLiesAtTheThicknessAlongTheNormal) {
    std::vector<std::unique_ptr<CBezier>> profiles;
    profiles.push_back(LineProfile(CVector(0, 0, 0), CVector(100, 0, 0)));
    profiles.push_back(LineProfile(CVector(0, 100, 0), CVector(100, 100, 0)));
    CBezier flat;
    ASSERT_TRUE(flat.BuildSurface("loft", Pointers(profiles), 2, 0.0f));
    EXPECT_EQ(flat.wControlCount, 0);
    for (float t : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        CBezier s;
        ASSERT_TRUE(s.BuildSurface("loft", Pointers(profiles), 2, t));
        EXPECT_EQ(s.wControlCount, 0) << "a non-finite thickness counts as 0";
    }
    CBezier s;
    ASSERT_TRUE(s.BuildSurface("loft", Pointers(profiles), 2, 5.0f));
    EXPECT_EQ(s.wControlCount, 1);
    EXPECT_EQ(s.wDegree, 1);
    EXPECT_EQ(s.wSampleCount, 1);
    EXPECT_EQ(s.wKnots, (std::vector<double>{0, 0, 1, 1}));
    ASSERT_GE(s.wParams.size(), 2u);
    // The last sample stays just below the end knot 1 and so inside the half-open span [0, 1).
    EXPECT_NEAR(s.wParams[1], 1 - 1e-9, 1e-15);
    // The layers follow each other in the grid, so entry layer + k is the offset partner of entry
    // k.
    const std::size_t layer = static_cast<std::size_t>((s.uControlCount + 1) * (s.vControlCount + 1));
    for (std::size_t k = 0; k < layer; ++k) {
        // A flat patch in z = 0: u along x, v along y, so tu x tv is +z.
        EXPECT_NEAR(Distance(s.controlGrid[k], s.controlGrid[layer + k]), 5.0, 1e-9) << k;
        EXPECT_NEAR(s.controlGrid[layer + k].z, 5.0, 1e-9) << k;
    }
    EXPECT_TRUE(s.HasFiniteGrid());
}

TEST_F(BezierLoftTest, ACornerPatchPassesThroughTheFourCorners) {
    std::vector<std::unique_ptr<CBezier>> profiles;
    profiles.push_back(SplineProfile(3, {{0, 0, 0}, {30, 20, 0}, {60, -20, 0}, {90, 0, 0}}));
    profiles.push_back(SplineProfile(3, {{0, 80, 10}, {30, 90, 0}, {60, 70, 0}, {90, 80, 20}}));
    // The last two profiles lie far from the first two, yet the corners below come from the ends
    // of the first pair alone: the first profile gives v = 0 and the second v = 1.
    profiles.push_back(SplineProfile(3, {{500, 0, 0}, {530, 20, 0}, {560, 0, 0}, {590, 0, 0}}));
    profiles.push_back(SplineProfile(3, {{900, 0, 0}, {930, 20, 0}, {960, 0, 0}, {990, 0, 0}}));
    CBezier s;
    ASSERT_TRUE(s.BuildSurface("coon", Pointers(profiles), 4, 0.0f));
    EXPECT_EQ(s.uControlCount, 3);
    EXPECT_EQ(s.vControlCount, 3);
    EXPECT_EQ(s.uDegree, 3);
    EXPECT_LT(Distance(GridPoint(s, 0, 0), CVector(0, 0, 0)), 1e-9);
    EXPECT_LT(Distance(GridPoint(s, 1, 0), CVector(90, 0, 0)), 1e-9);
    EXPECT_LT(Distance(GridPoint(s, 0, 1), CVector(0, 80, 10)), 1e-9);
    EXPECT_LT(Distance(GridPoint(s, 1, 1), CVector(90, 80, 20)), 1e-9);
    // The input profiles are left as they were.
    EXPECT_EQ(profiles[2]->controlPoints.size(), 4u);
    // Fewer than four profiles: nothing.
    CBezier three;
    // The count argument decides, even though four pointers are passed.
    EXPECT_FALSE(three.BuildSurface("coon", Pointers(profiles), 3, 0.0f));
    // Lines as the edges of a patch still give a finite net through the corners.
    std::vector<std::unique_ptr<CBezier>> lines;
    // These four lines share their end points and enclose one patch, in the order v = 0, v = 1, u
    // = 0, u = 1.
    lines.push_back(LineProfile(CVector(0, 0, 0), CVector(100, 0, 0)));
    lines.push_back(LineProfile(CVector(0, 100, 0), CVector(100, 100, 50)));
    lines.push_back(LineProfile(CVector(0, 0, 0), CVector(0, 100, 0)));
    lines.push_back(LineProfile(CVector(100, 0, 0), CVector(100, 100, 50)));
    CBezier patch;
    ASSERT_TRUE(patch.BuildSurface("coon", Pointers(lines), 4, 0.0f));
    EXPECT_LT(Distance(GridPoint(patch, 1, 1), CVector(100, 100, 50)), 1e-9);
}

TEST_F(BezierLoftTest, BadProfilesBuildNothingAndNeverANonFinitePoint) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        std::vector<CVector> first;
        int degree;
    };
    const Row rows[] = {
        {"a NaN point", {{0, 0, 0}, {nan, 1, 0}, {2, 0, 0}, {3, 0, 0}}, 3},
        {"a single point", {{0, 0, 0}}, 1},
        {"no points", {}, 3},
    };
    for (const Row& row : rows) {
        std::vector<std::unique_ptr<CBezier>> profiles;
        profiles.push_back(SplineProfile(row.degree, row.first));
        // The second profile is sound, so a refusal can only be due to the first.
        profiles.push_back(SplineProfile(3, Wave(10)));
        CBezier s;
        EXPECT_FALSE(s.BuildSurface("loft", Pointers(profiles), 2, 0.0f)) << row.what;
    }
    // Coincident points and a degree above the point count still give a finite grid.
    std::vector<std::unique_ptr<CBezier>> profiles;
    // Equal points have no tangent and so give no direction for a normal, which the thickness of 3
    // below needs; the offset layer must still be finite.
    auto same = SplineProfile(3, {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
    profiles.push_back(std::move(same));
    auto high = std::make_unique<CBezier>();
    high->controlPoints = {{0, 0, 0}, {10, 0, 0}};
    // Degree 7 needs eight control points and this curve has two, so its degree cannot be used as
    // given.
    high->uDegree = 7;
    profiles.push_back(std::move(high));
    CBezier s;
    ASSERT_TRUE(s.BuildSurface("loft", Pointers(profiles), 2, 3.0f));
    EXPECT_TRUE(s.HasFiniteGrid());
    // A loft of one profile builds nothing.
    CBezier one;
    EXPECT_FALSE(one.BuildLoft(Pointers(profiles), 1));
}

} // namespace
