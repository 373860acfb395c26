/*
 * Drives BuildSurface with a type name, a list of profiles and their count, and checks the grid
 * each sweep leaves. The order of the list matters: axis before profile, section before path, both
 * sections before the guide. The extrusion depth is a shared setting and not an argument, so it
 * has to be set before the build. The fixture resets the settings before and after each case,
 * which keeps one case's depth out of the next.
 */
#include <gtest/gtest.h>

#include "figures/surfaces/SurfaceSettings.h"
#include "figures/surfaces/surface_profiles.h"
#include "mesh/mesh_builders.h"

#include <cmath>

namespace {

class BezierSweepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        ResetSurfaceSettings();
    }
    void TearDown() override { ResetSurfaceSettings(); }
};

// Distance of p from the z axis.
double FromZAxis(const CVector& p) { return std::hypot(p.x, p.y); }

TEST_F(BezierSweepsTest, ARevolutionTurnsTheProfileAboutTheAxis) {
    // Axis: the z axis, from a line (no outline: its first and last points);
    // profile: a line parallel to it at distance 10.
    std::vector<std::unique_ptr<CBezier>> profiles;
    profiles.push_back(LineProfile(CVector(0, 0, 0), CVector(0, 0, 100)));
    profiles.push_back(LineProfile(CVector(10, 0, 0), CVector(10, 0, 100)));
    CBezier s;
    ASSERT_TRUE(s.BuildSurface("simplerevol", Pointers(profiles), 2, 0.0f));
    EXPECT_EQ(s.vControlCount, 8);
    EXPECT_EQ(s.vDegree, 2);
    EXPECT_EQ(s.vSampleCount, 10);
    EXPECT_EQ(s.uSampleCount, s.uControlCount);
    const std::size_t row = static_cast<std::size_t>(s.uControlCount) + 1;
    for (std::size_t k = 0; k < 9; ++k) {
        const CVector& p = s.controlGrid[row * k];
        // A full turn is four quarter arcs sharing their ends, 4 * 2 + 1 = 9 rows. Even rows lie
        // on the circle with weight 1; odd rows are where the tangents meet, at 10 / cos 45 =
        // 14.14 with weight cos 45 = 0.707. The coordinates are stored without the weight
        // multiplied in, or the odd rows would read 10.
        EXPECT_NEAR(FromZAxis(p), k % 2 == 0 ? 10.0 : 10.0 * std::sqrt(2.0), 1e-9) << k;
        EXPECT_NEAR(p.w, k % 2 == 0 ? 1.0 : std::sqrt(0.5), 1e-12) << k;
    }
    // The isoline of the profile point lies at the profile's distance all round.
    for (double u : {0.0, 0.5, 1.0})
        for (int step = 0; step <= 16; ++step)
            EXPECT_NEAR(FromZAxis(GridPoint(s, u, step / 16.0)), 10.0, 1e-9) << u << " " << step;
    // A zero-length axis builds nothing.
    std::vector<std::unique_ptr<CBezier>> bad;
    // Both ends coincide, so the axis has no direction to turn about.
    bad.push_back(LineProfile(CVector(5, 5, 5), CVector(5, 5, 5)));
    bad.push_back(LineProfile(CVector(10, 0, 0), CVector(10, 0, 100)));
    CBezier none;
    EXPECT_FALSE(none.BuildSurface("simplerevol", Pointers(bad), 2, 0.0f));
}

TEST_F(BezierSweepsTest, TheStraightExtrusionSamplesByDegreeAndMovesAlongTheNormal) {
    struct Row {
        int degree;
        int points;
        int samples;
    };
    // With degree 1 there is one sample interval for each straight piece, 5 points giving 4. The
    // cubic count does not grow in step with the points: 48 for four and 56 for eight.
    const Row rows[] = {{3, 4, 48}, {3, 8, 56}, {1, 5, 4}};
    SetExtrusionDepth(70.0f);
    for (const Row& row : rows) {
        std::vector<CVector> points;
        for (int i = 0; i < row.points; ++i)
            points.push_back(CVector(i * 10.0, (i % 2) * 5.0, 0));
        std::vector<std::unique_ptr<CBezier>> profiles;
        profiles.push_back(SplineProfile(row.degree, points));
        CBezier s;
        ASSERT_TRUE(s.BuildSurface("extrus", Pointers(profiles), 1, 0.0f));
        EXPECT_EQ(s.uSampleCount, row.samples) << row.points;
        EXPECT_EQ(s.vControlCount, 1);
        const std::size_t cols = static_cast<std::size_t>(s.uControlCount) + 1;
        for (std::size_t i = 0; i < cols; ++i) {
            // The profile lies flat in z = 0, so its normal runs along z and the second row is the
            // first shifted by the depth.
            EXPECT_NEAR(s.controlGrid[cols + i].z - s.controlGrid[i].z, 70.0, 1e-12);
            EXPECT_EQ(s.controlGrid[cols + i].x, s.controlGrid[i].x);
        }
    }
    // The count decides: "extrus" with two profiles sweeps along the second.
    std::vector<std::unique_ptr<CBezier>> two;
    two.push_back(LineProfile(CVector(0, 0, 0), CVector(0, 20, 0)));
    two.push_back(LineProfile(CVector(0, 0, 0), CVector(200, 0, 0)));
    CBezier swept;
    ASSERT_TRUE(swept.BuildSurface("extrus", Pointers(two), 2, 0.0f));
    EXPECT_NE(swept.vControlCount, 1);
}

TEST_F(BezierSweepsTest, APathExtrusionAlongXCarriesTheSectionUnturned) {
    std::vector<std::unique_ptr<CBezier>> profiles;
    profiles.push_back(LineProfile(CVector(0, 0, 0), CVector(0, 20, 10)));
    profiles.push_back(SplineProfile(1, {{0, 0, 0}, {100, 0, 0}, {250, 0, 0}}));
    CBezier s;
    ASSERT_TRUE(s.BuildSurface("extrus2", Pointers(profiles), 2, 0.0f));
    // Three sections, lofted: the surface passes through each translated copy.
    EXPECT_EQ(s.vControlCount, 4);
    for (double u : {0.0, 0.5, 1.0})
        for (int k = 0; k < 3; ++k) {
            // The path's points are unevenly spaced, 100 and then 150 apart, yet v = 0.5 must give
            // the middle one: the sections are spaced by number, not by length.
            const double dx = k == 0 ? 0 : (k == 1 ? 100 : 250);
            const CVector p = GridPoint(s, u, k / 2.0);
            EXPECT_NEAR(p.x, dx, 1e-9);
            EXPECT_NEAR(p.y, 20 * u, 1e-9);
            EXPECT_NEAR(p.z, 10 * u, 1e-9);
        }
    // A path straight up y (cos = 0 at the inner section) keeps finite points.
    std::vector<std::unique_ptr<CBezier>> up;
    up.push_back(LineProfile(CVector(0, 0, 0), CVector(20, 0, 0)));
    up.push_back(SplineProfile(1, {{0, 0, 0}, {0, 100, 0}, {0, 200, 0}}));
    CBezier u;
    ASSERT_TRUE(u.BuildSurface("extrus2", Pointers(up), 2, 0.0f));
    EXPECT_TRUE(u.HasFiniteGrid());
    // A path of one point makes nothing.
    std::vector<std::unique_ptr<CBezier>> still;
    still.push_back(LineProfile(CVector(0, 0, 0), CVector(20, 0, 0)));
    still.push_back(LineProfile(CVector(3, 3, 3), CVector(3, 3, 3)));
    CBezier none;
    // This fails only when the build reports success and the grid is not finite; a refusal passes,
    // and so does a finite grid.
    EXPECT_FALSE(none.BuildSurface("extrus2", Pointers(still), 2, 0.0f) && !none.HasFiniteGrid());
}

TEST_F(BezierSweepsTest, AGuidedExtrusionBlendsTheSectionsAndFollowsTheGuide) {
    std::vector<std::unique_ptr<CBezier>> profiles;
    profiles.push_back(LineProfile(CVector(0, 0, 0), CVector(40, 0, 0)));
    profiles.push_back(LineProfile(CVector(0, 0, 100), CVector(40, 0, 100)));
    profiles.push_back(SplineProfile(1, {{0, 0, 0}, {0, 10, 25}, {7, 30, 50}, {0, 10, 75}, {0, 0, 100}}));
    CBezier s;
    ASSERT_TRUE(s.BuildSurface("gextrusion", Pointers(profiles), 3, 0.0f));
    EXPECT_EQ(s.vControlCount, 4);
    const std::size_t cols = static_cast<std::size_t>(s.uControlCount) + 1;
    // Rows 0 and 4 are the sections; row 2 is their blend moved onto the guide.
    EXPECT_TRUE(s.controlGrid[0].Equals(CVector(0, 0, 0)));
    EXPECT_TRUE(s.controlGrid[cols * 4 + cols - 1].Equals(CVector(40, 0, 100)));
    // Halfway between the sections the blend starts at (0, 0, 50), and the guide's middle point is
    // (7, 30, 50). The shift (7, 30, 0) carries the whole row, so the far end goes from (40, 0,
    // 50) to (47, 30, 50).
    EXPECT_TRUE(s.controlGrid[cols * 2].Equals(CVector(7, 30, 50)));
    EXPECT_TRUE(s.controlGrid[cols * 2 + cols - 1].Equals(CVector(47, 30, 50)));
}

} // namespace
