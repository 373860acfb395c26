#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "figures/base/NativeFileScope.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/curves/SampleParams.h"
#include "geometry/splines/BSpline.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

namespace {

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A shared list holds what FillUniform lays, with the given last entry, bit
// for bit; lists of the same range are one list, of another range not; a
// write gives the written list its own copy and leaves the others as they were.
TEST(SampleParams, SharedListsAreFillUniformsAndAWriteTakesItsOwn) {
    struct Case {
        double a, b;
        int count;
        double last;
    } cases[] = {
        {0.0, 1.0001f, 150, 0.0}, {0.0, 1.0, 150, 1.0}, {-0.0, 1.0001f, 150, 0.0},
        {0.25, 0.75, 150, 0.0},   {0.0, 1.0, 1, 0.5},   {2.0, 2.0, 7, -3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b << ", " << c.count << " then " << c.last);
        std::vector<double> want(static_cast<std::size_t>(c.count) + 1, 0.0);
        FillUniform(c.a, c.b, c.count, want);
        want.back() = c.last;
        SampleParams first, second;
        first.ShareUniform(c.a, c.b, c.count, c.last);
        second.ShareUniform(c.a, c.b, c.count, c.last);
        const SampleParams& read = first;
        EXPECT_TRUE(first.IsShared() && second.IsShared());
        EXPECT_TRUE(SameBits(read, want));
        EXPECT_EQ(read.data(), std::as_const(second).data());

        second[0] = 42.0;
        EXPECT_FALSE(second.IsShared());
        EXPECT_TRUE(SameBits(read, want));
        EXPECT_EQ(std::as_const(second)[0], 42.0);
        std::vector<double> written = want;
        written[0] = 42.0;
        EXPECT_TRUE(SameBits(std::as_const(second), written));
    }
    // Another range is another list.
    SampleParams a, b;
    a.ShareUniform(0.0, 1.0, 150, 0.0);
    b.ShareUniform(0.0, 1.0, 150, 1.0);
    EXPECT_NE(std::as_const(a).data(), std::as_const(b).data());
    EXPECT_EQ(std::as_const(b).back(), 1.0);
}

// Curves of the same range share their parameters; editing one curve's
// parameters, or copying a curve, leaves the others' as they were.
TEST(SampleParams, CurvesShareTheirParametersUntilOneWritesThem) {
    CDC dc;
    const std::vector<CVector> P = {CVector(0, 0, 0), CVector(1, 2, 0), CVector(3, 4, 0), CVector(5, 3, 0)};
    const std::vector<double> knots = {0, 0, 0, 0, 1.0001f, 1.0001f, 1.0001f, 1.0001f};
    auto a = CBezier::FromPoints(3, P, knots, false, &dc);
    auto b = CBezier::FromPoints(3, P, knots, false, &dc);
    ASSERT_TRUE(a->uParams.IsShared() && b->uParams.IsShared());
    const std::vector<double> before = std::as_const(b->uParams);
    EXPECT_EQ(std::as_const(a->uParams).data(), std::as_const(b->uParams).data());
    std::vector<double> want(151, 0.0);
    FillUniform(0.0, 1.0001f, 150, want);
    EXPECT_TRUE(SameBits(before, want));

    CBezier copy(*a);
    FillUniform(0.0, 1.0, 150, copy.uParams);
    a->uParams[10] = -1.0;
    EXPECT_TRUE(SameBits(std::as_const(b->uParams), before));
    EXPECT_EQ(std::as_const(a->uParams)[10], -1.0);
    EXPECT_EQ(std::as_const(copy.uParams)[149], 1.0);
    EXPECT_TRUE(b->uParams.IsShared());
}

// Circles made and built, and a circle read from a drawing file with its
// build waiting, hold one list of sample parameters between them, with the
// values each held of its own: even steps over the range, then a 0.
TEST(SampleParams, MadeAndReadCirclesShareOneList) {
    auto made = CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f);
    auto other = CCercle::FromCentreRadius(CVector(-3, 4, 0), 2.0f);
    made->Build(nullptr);
    other->Build(nullptr);
    const int S = made->uSampleCount;
    std::vector<double> want(static_cast<std::size_t>(S) + 1, 0.0);
    FillUniform(0.0, 1.0, S, want);
    ByteWriter w;
    {
        NativeFileScope scope;
        made->Save(w);
    }
    CCercle read;
    {
        NativeFileScope scope;
        ByteReader r(w.Data());
        ASSERT_TRUE(read.Open(r));
    }
    std::vector<double> wantRead(static_cast<std::size_t>(read.uSampleCount) + 1, 0.0);
    FillUniform(read.uMin, read.uMax, read.uSampleCount, wantRead);
    EXPECT_TRUE(read.uParams.IsShared());
    EXPECT_TRUE(SameBits(std::as_const(read.uParams), wantRead));
    read.Build(nullptr);
    for (const CBezier* c : {static_cast<const CBezier*>(made.get()), static_cast<const CBezier*>(other.get()),
                             static_cast<const CBezier*>(&read)}) {
        EXPECT_TRUE(c->uParams.IsShared());
        EXPECT_TRUE(SameBits(c->uParams, want));
        EXPECT_EQ(c->uParams.data(), std::as_const(made->uParams).data());
    }
}

} // namespace
