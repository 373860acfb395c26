/*
 * Checks how the builder composes camera and view matrices, picks presets and hashes the view
 * state. Its calls write to the state that GetViewState returns, and the tests read the results
 * there through a reference. That state outlives a single test, so the fixture resets transform
 * and camera before each one. Matrices act on row vectors, with the translation in the last row,
 * and this fixes the signs and the order of the products expected here.
 */
#include "geometry/CAABB.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "identity_view.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979;

class CTVectorCameraTest : public testing::Test {
protected:
    void SetUp() override {
        builder.ResetTransform();
        builder.ResetCamera();
    }

    // The comparison is exact, though -0.0 passes for 0.
    static void ExpectMatrix(const double m[4][4], const double (&expected)[4][4]) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(m[i][j], expected[i][j]) << "[" << i << "][" << j << "]";
    }

    CTVector builder;
    ViewState& vs = GetViewState();
};

} // namespace

TEST_F(CTVectorCameraTest, ResetCameraIsTheMirrorInZ) {
    const double mirror[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}};
    ExpectMatrix(vs.InverseCamera, mirror);
    // The mirror is its own inverse, so both matrices hold the same values.
    ExpectMatrix(vs.Camera, mirror);
    EXPECT_EQ(builder.mode, 1);

    // Queued steps are composed before the mirror.
    builder.Translate(CVector(0, 0, 10, 1));
    builder.ResetCamera();
    // The queued row (0, 0, 10) times the mirror gives z = -10; composing in the other order would
    // leave +10.
    EXPECT_EQ(vs.InverseCamera[3][2], -10);
}

TEST_F(CTVectorCameraTest, BuildCameraFromAxes) {
    builder.Translate(CVector(1, 1, 1, 1)); // stays queued
    builder.BuildCamera(CVector(1, 0, 0, 1), CVector(0, -1, 0, 1), CVector(0, 0, -1, 1), CVector(0, 0, 0, 1));
    const double flip[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}};
    ExpectMatrix(vs.InverseCamera, flip);
    ExpectMatrix(vs.Camera, flip);
    // BuildCamera neither applies nor discards the queue: the one Translate still accounts for its
    // four entries, and its offsets show in neither matrix.
    EXPECT_EQ(GetTransformLists().PendingTransforms.size(), 4u);
}

TEST_F(CTVectorCameraTest, BuildCameraClearsSolverResidue) {
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    builder.BuildCamera(CVector(c, s, 0, 1), CVector(-s, c, 0, 1), CVector(0, 0, 1, 1),
                        CVector(100, 0, 0, 1));
    // The camera matrix is the inverse of the given axes and position, so its last row is the
    // position turned back and negated: -100 cos 30° = -86.6 and 100 sin 30° = 50.
    EXPECT_NEAR(vs.Camera[3][0], -86.6025403784, 1e-9);
    EXPECT_NEAR(vs.Camera[3][1], 50, 1e-9);
    EXPECT_EQ(vs.Camera[3][2], 0);
    EXPECT_EQ(vs.Camera[3][3], 1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            // Entries smaller than 1e-5 have to be exactly zero, so rounding left over from the
            // inversion does not survive.
            double v = std::fabs(vs.Camera[i][j]);
            EXPECT_TRUE(v == 0 || v >= 1e-5) << "[" << i << "][" << j << "] = " << vs.Camera[i][j];
        }
    // The camera axes and position read back.
    EXPECT_EQ(CVector::CameraPosition().x, 100);
    // This is +s, the y part of the first axis passed in, and not the -s that the second axis has
    // as its x part.
    EXPECT_EQ(CVector::CameraAxisY().x, s);
}

TEST_F(CTVectorCameraTest, AxisPresets) {
    struct Case {
        const char* name;
        int plane;
        double row3[3];
        double row2[3];
    } cases[] = {
        {"front", 0, {0, 0, 500}, {0, 0, 1}}, {"back", 0, {0, 0, -500}, {0, 0, -1}},
        {"top", 2, {0, 500, 0}, {0, 1, 0}},   {"bottom", 2, {0, -500, 0}, {0, -1, 0}},
        {"left", 1, {500, 0, 0}, {1, 0, 0}},  {"right", 1, {-500, 0, 0}, {-1, 0, 0}},
    };
    CAABB box;
    for (const Case& c : cases) {
        // Opposite views share a plane, so without this reset "back" could pass on the plane that
        // "front" left behind.
        SetProjectionPlane("free");
        builder.ApplyViewPreset(c.name, box);
        EXPECT_EQ(vs.ProjectionPlane, c.plane) << c.name;
        for (int j = 0; j < 3; ++j) {
            // The last row is the view direction in row 2 times 500.
            EXPECT_EQ(vs.Transform[3][j], c.row3[j]) << c.name;
            EXPECT_EQ(vs.Transform[2][j], c.row2[j]) << c.name;
        }
        // The inverse comes from the solver: Transform · InverseTransform = I.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += vs.Transform[i][k] * vs.InverseTransform[k][j];
                EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-12) << c.name;
            }
    }
    builder.ApplyViewPreset("front", box);
    EXPECT_EQ(vs.InverseTransform[3][2], -500);
}

TEST_F(CTVectorCameraTest, UnknownPresetNamesChangeNothing) {
    // Starting from a view other than the reset one makes a fallback to the default visible.
    builder.ApplyViewPreset("left", CAABB());
    // A copy, whereas vs is a reference to the live state.
    ViewState saved = vs;
    for (const char* name : {"Front", "ne", "", "perpective"})
        builder.ApplyViewPreset(name, CAABB());
    EXPECT_TRUE(SameViewState(vs, saved));
}

TEST_F(CTVectorCameraTest, ObliquePresetsTurnAboutTheBoxCentre) {
    CAABB box;
    box.Update(CVector(0, 10, 20, 1));
    box.Update(CVector(20, 30, 40, 1)); // centre (10, 20, 30)
    for (const char* name : {"NE", "NW", "SE", "SW"}) {
        SetProjectionPlane("left");
        builder.ApplyViewPreset(name, box);
        EXPECT_EQ(vs.ProjectionPlane, 1) << name; // left as it was
        CVector r;
        // The point starts 500 below the centre in z and has to land on the centre for all four
        // names, because the turns leave the centre where it is.
        r.MulTransform(CVector(10, 20, 30 - 500, 1));
        EXPECT_NEAR(r.x, 10, 1e-9) << name;
        EXPECT_NEAR(r.y, 20, 1e-9) << name;
        EXPECT_NEAR(r.z, 30, 1e-9) << name;
    }
    // NE: a view direction turned 60 degrees about x, then -45 about z.
    builder.ApplyViewPreset("NE", CAABB());
    // Each entry depends on one turn only: [0][0] on the 45 degrees about z (about 0.7071) and
    // [2][2] on the 60 degrees about x (0.5).
    EXPECT_NEAR(vs.Transform[0][0], std::cos(-0.7853981633974475), 1e-15);
    EXPECT_NEAR(vs.Transform[2][2], std::cos(1.0471975511965967), 1e-15);
}

TEST_F(CTVectorCameraTest, SetViewPresetOnlyChoosesThePlane) {
    ViewState saved = vs;
    struct Case {
        const char* name;
        int plane;
    } cases[] = {{"left", 1}, {"top", 2}, {"front", 0}, {"bottom", 3}, {"Top", 3}};
    // Names other than "left", "top" and "front" select plane 3 here, and letter case counts.
    // ApplyViewPreset differs: it gives "bottom" plane 2 and ignores names it does not know.
    for (const Case& c : cases) {
        builder.SetViewPreset(c.name);
        EXPECT_EQ(vs.ProjectionPlane, c.plane) << c.name;
    }
    // With the plane put back, the comparison shows that nothing else was touched.
    vs.ProjectionPlane = saved.ProjectionPlane;
    EXPECT_TRUE(SameViewState(vs, saved));
}

TEST_F(CTVectorCameraTest, IdentityCameraEmptiesTheQueue) {
    builder.Translate(CVector(1, 2, 3, 1));
    builder.IdentityCamera();
    EXPECT_TRUE(GetTransformLists().PendingTransforms.empty());
    // The reset in SetUp left -1 here, so 1 shows that the mirror is gone as well.
    EXPECT_EQ(vs.Camera[2][2], 1);
    EXPECT_EQ(builder.GetCameraScale(), 1);
}

TEST_F(CTVectorCameraTest, HashCoversExactlyWhatProjectionReads) {
    const std::uint64_t h = builder.ViewStateHash();
    EXPECT_EQ(builder.ViewStateHash(), h);

    // Neither the projection plane, the forward transform nor the inverse camera enters the hash,
    // so changing them must leave it alone.
    SetProjectionPlane("top");
    vs.Transform[1][1] = 7; // the inverse is what projection reads
    vs.InverseCamera[0][1] = 7;
    EXPECT_EQ(builder.ViewStateHash(), h);

    TogglePerspective();
    EXPECT_NE(builder.ViewStateHash(), h);
    TogglePerspective();
    EXPECT_EQ(builder.ViewStateHash(), h);

    // Each field is restored before the next is changed, so every check concerns one field alone.
    for (double* field : {&vs.InverseTransform[3][2], &vs.Camera[0][0], &vs.NearPlane, &vs.ViewportCornerY}) {
        double old = *field;
        *field += 1;
        EXPECT_NE(builder.ViewStateHash(), h);
        *field = old;
    }
}

TEST_F(CTVectorCameraTest, HashStartValue) {
    // All 41 doubles zero: each step only multiplies by the prime.
    ViewState& s = GetViewState();
    s = ViewState{};
    // These fields need clearing by hand, because a fresh ViewState does not start with all of
    // them at zero.
    s.NearPlane = s.FarPlane = s.WindowRight = s.WindowLeft = s.WindowTop = s.WindowBottom = 0;
    s.ViewportCornerX = s.ViewportCornerY = 0;
    // The product wraps modulo 2 to the 64th, which unsigned arithmetic guarantees.
    std::uint64_t expected = 1469598103934665603ull;
    for (int i = 0; i < 41; ++i)
        expected *= 1099511628211ull;
    EXPECT_EQ(builder.ViewStateHash(), expected);

    // A golden value worked out apart from the code (FNV-1a over the doubles'
    // bits): the start state with identity matrices.
    s = ViewState{};
    SetIdentityMatrix(s.InverseTransform);
    SetIdentityMatrix(s.Camera);
    // The value also depends on the defaults of ViewState and on the order in which the fields are
    // hashed, so changing either one changes it.
    EXPECT_EQ(builder.ViewStateHash(), 13325504120415306041ull);
}
