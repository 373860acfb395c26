/*
 * Pins down the arithmetic, tolerances, geometry and byte layouts of CVector, and a few float
 * operations of CVectorm. A CVector holds x, y, z and a weight w, followed by sx, sy, sz and
 * spare, which the short stored form leaves out and the wide form includes. Much of the checking
 * concerns w, since some operations set it to 1, some subtract it and others leave it alone.
 * Default construction and the plane-mapped measurements also read shared view settings, so those
 * tests set them first.
 */
#include "geometry/CVector.h"

#include "geometry/ViewState.h"
#include "platform/bytes.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <type_traits>

// Eight doubles with no padding, which lets the tests below compare whole objects with memcmp.
static_assert(sizeof(CVector) == 8 * sizeof(double));
static_assert(std::is_trivially_copyable_v<CVector>);
static_assert(std::is_trivially_destructible_v<CVector>);

namespace {

void ExpectXYZW(const CVector& v, double x, double y, double z, double w) {
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
    EXPECT_DOUBLE_EQ(v.w, w);
}

} // namespace

TEST(CVector, DefaultIsOriginPointWithPerspectiveOff) {
    ExpectXYZW(CVector(), 0, 0, 0, 1);
}

TEST(CVector, DefaultSitsOnTheNearPlaneWithPerspectiveOn) {
    ViewState& vs = GetViewState();
    vs.Perspective = true;
    vs.NearPlane = 500;
    // With perspective on, the default z is NearPlane minus this entry: 500 - 200 = 300.
    vs.InverseCamera[3][2] = 200;
    ExpectXYZW(CVector(), 0, 0, 300, 1);
}

TEST(CVector, NewResultsHaveUnitWeight) {
    // The operands have weight 0, so the 1 expected in each result cannot have been carried over
    // from them.
    CVector a(1, 2, 3, 0), b(1, 1, 1, 0);
    ExpectXYZW(CVector::Add(a, b), 2, 3, 4, 1);
    ExpectXYZW(CVector::Sub(a, b), 0, 1, 2, 1);
    ExpectXYZW(CVector::Scale(a, 2), 2, 4, 6, 1);
    ExpectXYZW(a.Divide(2), 0.5, 1, 1.5, 1);
    ExpectXYZW(CVector::Negate(a), -1, -2, -3, 1);
    ExpectXYZW(CVector(1, 0, 0, 0).Cross(CVector(0, 1, 0, 0)), 0, 0, 1, 1);
}

TEST(CVector, DifferencesKeepTheWeightDifference) {
    // The result is the second argument minus the first, weight included: 4 - 1, 5 - 1, 1 - 1 and
    // 1 - 1.
    ExpectXYZW(CVector::CopyDiff(CVector(1, 1, 1, 1), CVector(4, 5, 1, 1)), 3, 4, 0, 0);
    CVector d;
    d.SetDiff(CVector(1, 1, 1, 1), CVector(4, 5, 1, 0));
    ExpectXYZW(d, 3, 4, 0, -1);
}

TEST(CVector, InPlaceArithmeticKeepsWeight) {
    CVector v(1, 2, 3, 0);
    v.AddAssign(CVector(1, 1, 1, 1));
    v.SubAssign(CVector(0, 0, 1, 1));
    ExpectXYZW(v, 2, 3, 3, 0);
    // Despite its name, ScaledCopy also scales v itself; the object and the returned copy both end
    // as (4, 6, 6).
    CVector copy = v.ScaledCopy(2);
    ExpectXYZW(v, 4, 6, 6, 0);
    ExpectXYZW(copy, 4, 6, 6, 0);
}

TEST(CVector, SetAndPolar) {
    CVector v;
    const double a[4] = {1, 2, 3, 4};
    v.SetFromArray(a);
    ExpectXYZW(v, 1, 2, 3, 4);
    // Writes x and y only; z and w keep the 3 and 4 set before.
    v.SetPolar2D(2, 0);
    ExpectXYZW(v, 2, 0, 3, 4);
    ExpectXYZW(CVector::FromPolar(2, 0, true), 2, 0, 0, 1);
}

TEST(CVector, AssignCopiesAllEightFields) {
    CVector a(1, 2, 3, 4);
    a.sx = 5, a.sy = 6, a.sz = 7, a.spare = 8;
    CVector b;
    b.Assign(a);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // ToVector builds its result from sx, sy and sz with weight 1, not from x, y and z.
    ExpectXYZW(a.ToVector(), 5, 6, 7, 1);
}

TEST(CVector, Normalize) {
    // The second case expects a y of exactly 0, so a tiny component is snapped to zero instead of
    // staying near 1e-6. A zero vector stays zero, with no division by its length.
    struct Case {
        CVector in;
        double x, y, z;
    } cases[] = {
        {CVector(3, 4, 0, 1), 0.6, 0.8, 0},
        {CVector(1, 0.000001, 0, 1), 1, 0, 0},
        {CVector(0, 0, 0, 1), 0, 0, 0},
        {CVector(0, 0, -2, 7), 0, 0, -1},
    };
    for (Case& c : cases) {
        // Normalize works in place, so the weight has to be noted before the call to show that it
        // survives.
        double w = c.in.w;
        c.in.Normalize();
        ExpectXYZW(c.in, c.x, c.y, c.z, w);
    }
}

TEST(CVector, ComparisonsEachKeepTheirTolerance) {
    struct Case {
        double dx;
        int differs, equals;
    } cases[] = {
        {0.00001, 0, 0},   // at the 1e-5 bound: not different, not equal
        {0.00002, 1, 0},   //
        {0.000001, 0, 0},  // at the 1e-6 bound
        {0.0000009, 0, 1}, //
        {0.000005, 0, 0},  // neither: the two are not each other's negation
    };
    for (const Case& c : cases) {
        CVector a(0, 0, 0, 1);
        for (int axis = 0; axis < 3; ++axis) {
            // The weight is 0 here and 1 in a, yet the 9e-7 row still counts as equal: neither
            // comparison looks at w.
            CVector b(axis == 0 ? c.dx : 0, axis == 1 ? c.dx : 0, axis == 2 ? c.dx : 0, 0);
            EXPECT_EQ(a.Differs(b), c.differs) << c.dx << " axis " << axis;
            EXPECT_EQ(a.Equals(b), c.equals) << c.dx << " axis " << axis;
        }
    }
}

TEST(CVector, SideOf) {
    CVector a(0, 0, 0), b(1, 0, 0);
    EXPECT_EQ(CVector::SideOf(a, b, CVector(0, 1, 0)), -1);
    EXPECT_EQ(CVector::SideOf(a, b, CVector(0, -1, 0)), 1);
    // The point lies beyond b but on the same infinite line, so the answer is 0.
    EXPECT_EQ(CVector::SideOf(a, b, CVector(2, 0, 0)), 0);
}

TEST(CVector, AngleToIsSigned) {
    CVector x(1, 0, 0), y(0, 1, 0);
    // The parallel and opposite cases are compared exactly, and the opposite one gives +pi.
    // Between them, counter-clockwise angles are positive and clockwise ones negative.
    EXPECT_EQ(x.AngleTo(CVector(2, 0, 0)), 0.0);
    EXPECT_EQ(x.AngleTo(CVector(-1, 0, 0)), 3.14159265358979);
    EXPECT_NEAR(x.AngleTo(y), 3.14159265358979 / 2, 1e-6);
    EXPECT_NEAR(y.AngleTo(x), -3.14159265358979 / 2, 1e-6);
}

TEST(CVector, FootOfPerpendicular) {
    CVector d(1, 0, 0), foot;
    // d is a direction through the origin. The foot of (2, 3, 0) on it is (2, 0, 0), and the
    // returned vector runs from the point to the foot: (0, -3, 0).
    ExpectXYZW(d.PerpendicularFrom(CVector(2, 3, 0), &foot), 0, -3, 0, 1);
    ExpectXYZW(foot, 2, 0, 0, 1);
    // The foot pointer may be null when only the distance is wanted: sqrt(3 * 3 + 4 * 4) = 5.
    EXPECT_DOUBLE_EQ(d.DistanceToLine(CVector(2, 3, 4), nullptr), 5.0);
    EXPECT_DOUBLE_EQ(CVector::DistanceToLine3(d, CVector(2, 3, 4), &foot), 5.0);
    ExpectXYZW(foot, 2, 0, 0, 1);
}

TEST(CVector, PlaneMappedMeasurementsFollowTheWorkPlane) {
    CVector v(1, 2, 0, 1);
    EXPECT_DOUBLE_EQ(v.Angle(true), std::atan2(2, 1));
    EXPECT_DOUBLE_EQ(v.Angle(false), std::atan2(2, 1)); // front plane: identity
    SetProjectionPlane("top");                          // (x, y, z) -> (x, z, -y)
    // The mapping turns (1, 2, 0) into (1, 0, -2), whose angle in x and y is 0.
    EXPECT_DOUBLE_EQ(v.Angle(false), 0.0);
    EXPECT_DOUBLE_EQ(CVector::Length(CVector(0, 0, 2, 1), false), 2.0);
    // The flat point (0, 2, 0) goes through the same forward mapping, not its inverse, and so
    // lands on z = -2.
    CVector polar = CVector::FromPolar(2, 3.14159265358979 / 2, false);
    EXPECT_NEAR(polar.x, 0, 1e-14);
    EXPECT_EQ(polar.y, 0);
    EXPECT_EQ(polar.z, -2);
}

TEST(CVector, WritesFourLittleEndianDoubles) {
    ByteWriter out;
    CVector(1, 2, 3, 1).Write(out);
    // 1.0 is 0x3FF0000000000000, so its two non-zero bytes come last when the low byte is written
    // first.
    const std::uint8_t expected[32] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0,    0x40,
                                       0, 0, 0, 0, 0, 0, 0x08, 0x40, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    ASSERT_EQ(out.Size(), 32u);
    EXPECT_EQ(std::memcmp(out.Data().data(), expected, 32), 0);
}

TEST(CVector, ReadKeepsTheProjectionCache) {
    ByteWriter out;
    CVector(1, 2, 3, 0).Write(out);
    ByteReader in(out.Data());
    CVector v;
    v.sx = 9, v.spare = 8;
    ASSERT_TRUE(v.Read(in));
    ExpectXYZW(v, 1, 2, 3, 0);
    EXPECT_EQ(v.sx, 9);
    EXPECT_EQ(v.spare, 8);
    EXPECT_TRUE(in.AtEnd());
}

TEST(CVector, ShortReadFailsAndChangesNothing) {
    ByteWriter out;
    CVector(1, 2, 3, 0).Write(out);
    std::vector<std::uint8_t> bytes = out.Take();
    // One byte short of the 32 needed: x, y and z could still be read, but the vector must change
    // completely or not at all.
    bytes.resize(31);
    ByteReader in(bytes);
    CVector v(7, 7, 7, 7);
    EXPECT_FALSE(v.Read(in));
    EXPECT_TRUE(in.Failed());
    ExpectXYZW(v, 7, 7, 7, 7);

    // The first reader is already in its failed state, so the wide form, which takes 176 bytes,
    // gets a fresh one.
    ByteReader wide(bytes);
    EXPECT_FALSE(v.ReadWide(wide));
    ExpectXYZW(v, 7, 7, 7, 7);
}

TEST(CVector, SkipMovesOverOneVector) {
    // Room for one 32-byte vector and 8 bytes more, too few for the second skip.
    std::vector<std::uint8_t> bytes(40);
    ByteReader in(bytes);
    EXPECT_TRUE(CVector::Skip(in));
    EXPECT_EQ(in.Position(), 32u);
    EXPECT_FALSE(CVector::Skip(in));
    EXPECT_TRUE(in.Failed());
}

TEST(CVector, WideFormLayout) {
    CVector v(1, 2, 3, 4);
    v.sx = 5, v.sy = 6, v.sz = 7, v.spare = 8;
    ByteWriter out;
    v.WriteWide(out);
    ASSERT_EQ(out.Size(), 176u);
    const std::uint8_t* b = out.Data().data();
    auto at = [&](std::size_t offset) {
        double d;
        std::memcpy(&d, b + offset, 8);
        return d;
    };
    // Entry i sits at byte 8 * i: sx, sy and sz start at 8, x to w at 112, and spare is at 144.
    // The remaining entries are filler, written as zeros.
    const double expected[] = {0, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 8, 0, 0, 0};
    for (std::size_t i = 0; i < 22; ++i)
        EXPECT_EQ(at(i * 8), expected[i]) << "offset " << i * 8;
}

TEST(CVector, WideReaderIgnoresTheFillerBytes) {
    CVector v(1, 2, 3, 4);
    v.sx = 5, v.sy = 6, v.sz = 7, v.spare = 8;
    ByteWriter out;
    v.WriteWide(out);
    std::vector<std::uint8_t> bytes = out.Take();
    // This range and the two below are exactly the filler; the gaps between them hold the eight
    // stored fields.
    for (std::size_t i = 0; i < 8; ++i)
        bytes[i] = 0xAB;
    for (std::size_t i = 32; i < 112; ++i)
        bytes[i] = 0xCD;
    for (std::size_t i = 152; i < 176; ++i)
        bytes[i] = 0xEF;
    ByteReader in(bytes);
    CVector r;
    ASSERT_TRUE(r.ReadWide(in));
    EXPECT_EQ(std::memcmp(&r, &v, sizeof v), 0);
    EXPECT_TRUE(in.AtEnd());
}

TEST(CVectorm, TripleOperations) {
    CVectorm a(1, -2, 3), b;
    b.CopyTriple(a);
    EXPECT_EQ(b.fy, -2.0f);
    CVectorm n = a.Negated();
    EXPECT_EQ(n.fx, -1.0f);
    EXPECT_EQ(n.fz, -3.0f);
    CVectorm d(3, 0, 4);
    d.Normalize();
    EXPECT_FLOAT_EQ(d.fx, 0.6f);
    EXPECT_FLOAT_EQ(d.fz, 0.8f);
    CVectorm zero(0, 0, 0);
    zero.Normalize();
    // Dividing by the zero length would give NaN, which does not compare equal to 0.
    EXPECT_EQ(zero.fx, 0.0f);
}
