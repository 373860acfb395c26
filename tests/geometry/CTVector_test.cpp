/*
 * Checks how queued steps such as translations, rotations and scales become a matrix and its
 * inverse in the shared view state. Steps wait in a queue that outlives the builder that filled
 * it; an apply call works them into Transform and InverseTransform, which the tests read directly
 * or probe by mapping a point. Points act as row vectors, so a translation sits in row 3 and the
 * step queued first acts first. Push and pop save and restore the transform and the camera, and a
 * pop with nothing pushed reports false.
 */
#include "geometry/CTVector.h"
#include "support/vector_expect.h"

#include "geometry/ViewState.h"
#include "identity_view.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979;

// Starts from the identity pair; the queue is empty after the reset.
class CTVectorTest : public testing::Test {
protected:
    // The matrices and the queue are shared, so without this reset a transform left by one test
    // would be composed into the next.
    void SetUp() override { builder.IdentityTransform(); }

    CVector Map(CVector p) {
        CVector r;
        r.MulTransform(p);
        return r;
    }
    void ExpectRow3(const double m[4][4], double x, double y, double z, double w) {
        EXPECT_DOUBLE_EQ(m[3][0], x);
        EXPECT_DOUBLE_EQ(m[3][1], y);
        EXPECT_DOUBLE_EQ(m[3][2], z);
        EXPECT_DOUBLE_EQ(m[3][3], w);
    }

    CTVector builder;
    // A reference, so it shows whatever the last Apply wrote; a test that needs the earlier values
    // has to copy the struct, as the push and pop tests do.
    ViewState& vs = GetViewState();
};

} // namespace

TEST_F(CTVectorTest, TranslateAndItsInverse) {
    builder.Translate(CVector(1, 2, 3, 1));
    builder.Apply();
    ExpectRow3(vs.Transform, 1, 2, 3, 1);
    ExpectRow3(vs.InverseTransform, -1, -2, -3, 1);
    // Apply leaves mode at 2 here; further down, ApplyCompose is expected to leave 1 and
    // ApplyReplace 0.
    EXPECT_EQ(builder.mode, 2);
    EXPECT_TRUE(GetTransformLists().PendingTransforms.empty());
}

TEST_F(CTVectorTest, QueueOrderIsApplyOrder) {
    // The quarter turn takes (1, 0, 0) to (0, 1, 0), and the translation then gives (10, 1, 0).
    builder.RotateZ(kPi / 2);
    builder.Translate(CVector(10, 0, 0, 1));
    builder.Apply();
    ExpectNear(Map(CVector(1, 0, 0, 1)), 10, 1, 0);

    // With the steps swapped, the point first moves to (11, 0, 0) and then turns to (0, 11, 0).
    builder.IdentityTransform();
    builder.Translate(CVector(10, 0, 0, 1));
    builder.RotateZ(kPi / 2);
    builder.Apply();
    ExpectNear(Map(CVector(1, 0, 0, 1)), 0, 11, 0);

    // Composition: the old transform first, then the new steps.
    builder.Scale(2, 2, 2);
    builder.Apply();
    ExpectNear(Map(CVector(1, 0, 0, 1)), 0, 22, 0);
}

TEST_F(CTVectorTest, RotationAboutAPoint) {
    CVector q(5, 5, 0, 1);
    // Moves the centre to the origin, turns, and moves back: (6, 5) becomes (1, 0), then (-1, 0),
    // then (4, 5).
    builder.Translate(CVector(-5, -5, 0, 1));
    builder.RotateZ(kPi);
    builder.Translate(q);
    builder.Apply();
    ExpectNear(Map(CVector(6, 5, 0, 1)), 4, 5, 0);
}

TEST_F(CTVectorTest, PrimitiveMaps) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer; one with a capture would not compile.
        void (*queue)(CTVector&);
        CVector in;
        double x, y, z;
    } cases[] = {
        {"shear", [](CTVector& b) { b.Shear(2, 0); }, CVector(1, 1, 0, 1), 3, 1, 0},
        {"shear y", [](CTVector& b) { b.Shear(0, 3); }, CVector(1, 1, 0, 1), 1, 4, 0},
        {"reflect z", [](CTVector& b) { b.Reflect(CVector(0, 0, 1, 0)); }, CVector(1, 2, 3, 1), 1, 2, -3},
        {"project z", [](CTVector& b) { b.ProjectAlong(CVector(0, 0, 1, 0)); }, CVector(1, 2, 3, 1), 1, 2, 0},
        {"scale along x", [](CTVector& b) { b.ScaleAlong(CVector(1, 0, 0, 0), 3.0f); }, CVector(1, 2, 3, 1),
         3, 2, 3},
        {"scale", [](CTVector& b) { b.Scale(2, 3, 4); }, CVector(1, 1, 1, 1), 2, 3, 4},
        {"rotate x", [](CTVector& b) { b.RotateX(kPi / 2); }, CVector(0, 1, 0, 1), 0, 0, 1},
        {"rotate y", [](CTVector& b) { b.RotateY(kPi / 2); }, CVector(0, 0, 1, 1), 1, 0, 0},
        {"axis z = rotate z", [](CTVector& b) { b.RotateAxis(CVector(0, 0, 1, 0), kPi / 2); },
         CVector(1, 0, 0, 1), 0, 1, 0},
        {"axis x = rotate x", [](CTVector& b) { b.RotateAxis(CVector(1, 0, 0, 0), kPi / 2); },
         CVector(0, 1, 0, 1), 0, 0, 1},
        {"frame",
         [](CTVector& b) {
             // The dot products of (1, 0, 0) with the three axes give (0, -1, 0); row 3 then adds
             // -2 to y, hence the -3 expected.
             b.QueueFrame(CVector(0, 1, 0), CVector(-1, 0, 0), CVector(0, 0, 1), CVector(2, 0, 0));
         },
         CVector(1, 0, 0, 1), 0, -3, 0}, // row 3 is -(o · row j) for j = 0, 1, 2: (0, -2, 0)
    };
    for (const Case& c : cases) {
        // Apply composes with the current transform, so without this reset a case would also carry
        // the maps of the cases before it.
        builder.IdentityTransform();
        c.queue(builder);
        builder.Apply();
        CVector r = Map(c.in);
        // kPi is rounded, so a quarter turn leaves a residue near 1e-15 where the table has 0; a
        // relative comparison against 0 would fail.
        EXPECT_NEAR(r.x, c.x, 1e-12) << c.name;
        EXPECT_NEAR(r.y, c.y, 1e-12) << c.name;
        EXPECT_NEAR(r.z, c.z, 1e-12) << c.name;
    }
}

TEST_F(CTVectorTest, QueuedTransformAndItsInverseRoundTrip) {
    builder.Translate(CVector(-3, 4, 1, 1));
    builder.RotateAxis(CVector(0.6, 0.8, 0, 0), 0.7);
    // Uneven scaling and shear make the linear part more than a rotation, so its transpose would
    // not pass for the inverse here.
    builder.Scale(2, 0.5, 3);
    builder.Shear(0.25, -0.5);
    builder.Apply();
    CVector p(12.5, -7, 3, 1);
    CVector q = Map(p);
    // Takes the mapped point back through the inverse, so the two matrices have to match for p to
    // return.
    q.WorldToView();
    ExpectNear(q, p.x, p.y, p.z);
}

TEST_F(CTVectorTest, ApplyWithAnEmptyQueueChangesNothing) {
    builder.Translate(CVector(1, 2, 3, 1));
    builder.Apply();
    double before[16];
    builder.GetTransformMatrix(before);
    builder.Apply();
    builder.ApplyCompose();
    double after[16];
    builder.GetTransformMatrix(after);
    // Comparing bytes means that even a last-bit change, or a zero that changes sign, counts as a
    // difference.
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(builder.mode, 1);
}

TEST_F(CTVectorTest, ApplyReplaceDropsTheQueue) {
    builder.Translate(CVector(1, 2, 3, 1));
    builder.ApplyReplace();
    EXPECT_EQ(builder.mode, 0);
    // Had the translation stayed queued, this Apply would bring it into row 3.
    builder.Apply();
    ExpectRow3(vs.Transform, 0, 0, 0, 1);
}

TEST_F(CTVectorTest, QueueIsSharedByAllBuilders) {
    {
        CTVector other;
        // The step stays queued after its builder is destroyed, and the next builder's Apply picks
        // it up: (1, 0, 0) plus (0, 2, 0).
        other.Translate(CVector(1, 0, 0, 1));
    }
    builder.Translate(CVector(0, 2, 0, 1));
    builder.Apply();
    ExpectRow3(vs.Transform, 1, 2, 0, 1);
}

TEST_F(CTVectorTest, PushPopRestoresBitForBit) {
    builder.RotateZ(0.3);
    builder.Apply();
    ViewState saved = vs;
    builder.PushTransform();
    builder.Translate(CVector(5, 6, 7, 1));
    builder.RotateX(1.1);
    builder.Apply();
    ASSERT_TRUE(builder.PopTransform());
    // The old matrices must come back as saved copies; undoing the steps by multiplication would
    // leave rounding errors.
    EXPECT_EQ(std::memcmp(vs.Transform, saved.Transform, sizeof saved.Transform), 0);
    EXPECT_EQ(std::memcmp(vs.InverseTransform, saved.InverseTransform, sizeof saved.InverseTransform), 0);
    EXPECT_TRUE(GetTransformLists().TransformStack.empty());

    vs.InverseCamera[0][0] = 2;
    vs.Camera[0][0] = 0.5;
    builder.PushCamera();
    // Changes both camera matrices after the push, so the pop has to restore the two of them. The
    // scale read back is InverseCamera[0][0], 2 rather than 9.
    vs.InverseCamera[0][0] = 9;
    vs.Camera[2][1] = 9;
    ASSERT_TRUE(builder.PopCamera());
    EXPECT_EQ(builder.GetCameraScale(), 2);
    EXPECT_EQ(vs.Camera[2][1], 0);
}

TEST_F(CTVectorTest, NestedPushesPopInReverseOrder) {
    builder.Translate(CVector(1, 0, 0, 1));
    builder.Apply();
    builder.PushTransform(); // holds x + 1
    builder.Translate(CVector(0, 2, 0, 1));
    builder.Apply();
    builder.PushTransform(); // holds x + 1, y + 2
    builder.Translate(CVector(0, 0, 3, 1));
    builder.Apply();
    ASSERT_TRUE(builder.PopTransform());
    ExpectRow3(vs.Transform, 1, 2, 0, 1); // the later push comes back first
    ASSERT_TRUE(builder.PopTransform());
    ExpectRow3(vs.Transform, 1, 0, 0, 1);
    EXPECT_FALSE(builder.PopTransform());
}

TEST_F(CTVectorTest, PopWithNothingPushedLeavesTheStateIntact) {
    builder.Translate(CVector(1, 2, 3, 1));
    builder.Apply();
    ViewState saved = vs;
    EXPECT_FALSE(builder.PopTransform());
    EXPECT_FALSE(builder.PopCamera());
    EXPECT_TRUE(SameViewState(vs, saved));

    // One push, two pops: the second is refused.
    builder.PushTransform();
    EXPECT_TRUE(builder.PopTransform());
    EXPECT_FALSE(builder.PopTransform());
    ExpectRow3(vs.Transform, 1, 2, 3, 1);
}

TEST_F(CTVectorTest, ResetTransformAppliesWhatWasQueuedFirst) {
    builder.ResetTransform();
    ExpectRow3(vs.Transform, 0, 0, 500, 1);
    ExpectRow3(vs.InverseTransform, 0, 0, -500, 1);

    // The transform already holds z = 500. The queued scale shows up in the diagonal, while row 3
    // is again 500: the old offset is neither doubled nor added to.
    builder.Scale(2, 2, 2);
    builder.ResetTransform();
    ExpectRow3(vs.Transform, 0, 0, 500, 1);
    EXPECT_EQ(vs.Transform[0][0], 2);
}

TEST_F(CTVectorTest, SingularTransformGetsTheSolversInverse) {
    // Projecting along z flattens that axis, so no true inverse exists; the stored one must still
    // be finite, with 0 for the lost axis.
    builder.ProjectAlong(CVector(0, 0, 1, 0));
    builder.Apply();
    EXPECT_EQ(vs.Transform[2][2], 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_TRUE(std::isfinite(vs.InverseTransform[i][j]));
    EXPECT_EQ(vs.InverseTransform[2][2], 0);
}

TEST_F(CTVectorTest, TransformMatrixAccess) {
    double a[16], b[16];
    for (int i = 0; i < 16; ++i)
        a[i] = i, b[i] = -i;
    // The pair is stored as given, with no need to be inverses of each other. The arrays run row
    // by row: [1][2] is element 1 * 4 + 2 = 6, and [3][1] is element 13.
    builder.SetTransformPair(a, b);
    EXPECT_EQ(vs.Transform[1][2], 6);
    EXPECT_EQ(vs.InverseTransform[3][1], -13);
    double out[16];
    builder.GetTransformMatrix(out);
    EXPECT_EQ(std::memcmp(out, a, sizeof a), 0);
}

TEST_F(CTVectorTest, ProjectToViewPlane) {
    CVector v(1, 2, 3, 1);
    EXPECT_EQ(ProjectToViewPlane(v), 1);
    ExpectNear(v, 1, 2, 0);
    // The projection changes the vector alone; the shared transform is still the identity.
    ExpectRow3(vs.Transform, 0, 0, 0, 1);
    EXPECT_EQ(vs.Transform[2][2], 1);

    SetProjectionPlane("free");
    CVector w(1, 2, 3, 1);
    // With the plane set to "free" the call returns 0 and z keeps its value.
    EXPECT_EQ(ProjectToViewPlane(w), 0);
    EXPECT_EQ(w.z, 3);
}
