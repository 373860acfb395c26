#include "geometry/CAABB.h"

#include "identity_view.h"
#include "platform/gdi/CDC.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

CAABB Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    CAABB b;
    b.Update(CVector(x0, y0, z0, 1));
    b.Update(CVector(x1, y1, z1, 1));
    return b;
}

void ExpectXYZ(const CVector& v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

} // namespace

TEST(CAABB, StartsEmptyAndGrows) {
    CAABB b;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.min.x, static_cast<double>(1e37f));
    EXPECT_EQ(b.max.z, -static_cast<double>(1e37f));
    EXPECT_FALSE(b.Contains(CVector(0, 0, 0, 1)));
    b.Update(CVector(1, 2, 3, 1));
    EXPECT_FALSE(b.IsEmpty());
    ExpectXYZ(b.min, 1, 2, 3);
    ExpectXYZ(b.max, 1, 2, 3);
    b.Update(CVector(-1, 5, 3, 1));
    ExpectXYZ(b.min, -1, 2, 3);
    ExpectXYZ(b.max, 1, 5, 3);
    b.Reset();
    EXPECT_TRUE(b.IsEmpty());
}

TEST(CAABB, MergeWithEmptyBoxes) {
    CAABB a = Box(0, 0, 0, 1, 1, 1), empty;
    CAABB merged = a;
    merged.Merge(empty);
    ExpectXYZ(merged.min, 0, 0, 0);
    ExpectXYZ(merged.max, 1, 1, 1);
    CAABB into;
    into.Merge(a);
    ExpectXYZ(into.min, 0, 0, 0);
    ExpectXYZ(into.max, 1, 1, 1);
    CAABB both;
    both.Merge(empty);
    EXPECT_TRUE(both.IsEmpty());
    EXPECT_FALSE(a.Intersect(empty));
}

TEST(CAABB, ContainsIsInclusive) {
    CAABB b = Box(0, 0, 0, 10, 10, 10);
    struct Case {
        CVector p;
        bool inside;
    } cases[] = {
        {CVector(5, 5, 5, 1), true},    {CVector(0, 5, 5, 1), true},       {CVector(10, 10, 5, 1), true},
        {CVector(10, 10, 10, 1), true}, {CVector(10.001, 5, 5, 1), false}, {CVector(5, 5, -1e-9, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Contains(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_EQ(b.ContainsPoint(c.p), c.inside);
    }
}

TEST(CAABB, IntersectTouchingBoxes) {
    CAABB a = Box(0, 0, 0, 10, 10, 10), b = Box(10, 2, 2, 20, 8, 8), out;
    ASSERT_TRUE(a.Intersect(b, &out));
    ExpectXYZ(out.min, 10, 2, 2);
    ExpectXYZ(out.max, 10, 8, 8); // flat on x
    EXPECT_FALSE(a.Intersect(Box(10.5, 0, 0, 20, 1, 1)));
    EXPECT_TRUE(a.Intersect(a));
}

TEST(CAABB, Intersect2DIgnoresZButFillsIt) {
    CAABB a = Box(0, 0, 0, 10, 10, 1), b = Box(5, 5, 5, 15, 15, 6), out;
    EXPECT_FALSE(a.Intersect(b));
    ASSERT_TRUE(a.Intersect2D(b, &out));
    ExpectXYZ(out.min, 5, 5, 5);
    ExpectXYZ(out.max, 10, 10, 1); // inverted z
    EXPECT_FALSE(a.Intersect2D(Box(0, 11, 0, 1, 12, 1)));
}

TEST(CAABB, ToUnit) {
    CAABB b = Box(0, 0, 0, 10, 20, 30);
    ExpectXYZ(b.ToUnit(b.min), 0, 1, 0);
    ExpectXYZ(b.ToUnit(b.max), 1, 0, 1);
    ExpectXYZ(b.ToUnit(CVector(5, 5, 15, 1)), 0.5, 0.75, 0.5);
    ExpectXYZ(Box(3, 0, 0, 3, 1, 1).ToUnit(CVector(3, 0, 0, 1)), 1e15, 1, 0);
    ExpectXYZ(Box(0, 0, 0, 1, 1, 0).ToUnit(CVector(0, 0, 0, 1)), 0, 1, 1e15);
}

TEST(CAABB, InflateCornersAndMeasures) {
    CAABB b = Box(0, 0, 0, 10, 10, 0);
    b.Inflate(2);
    ExpectXYZ(b.min, -2, -2, -2);
    ExpectXYZ(b.max, 12, 12, 2);
    b.Inflate(-2);
    ExpectXYZ(b.min, 0, 0, 0);

    CAABB c = Box(1, 2, 3, 4, 6, 8);
    ExpectXYZ(c.Corner(0), 1, 2, 3);
    ExpectXYZ(c.Corner(1), 4, 2, 3);
    ExpectXYZ(c.Corner(2), 1, 6, 3);
    ExpectXYZ(c.Corner(3), 4, 6, 3);
    ExpectXYZ(c.Corner(7), 4, 6, 8);
    ExpectXYZ(c.Center(), 2.5, 4, 5.5);
    EXPECT_EQ(c.DiagonalSquared(), 9 + 16 + 25);
    EXPECT_EQ(c.Volume(), 3 * 4 * 5);
    ExpectXYZ(c.ClosestPoint(CVector(0, 5, 100, 1)), 1, 5, 8);
}

TEST(CAABB, ScreenRectIsNotNormalised) {
    UseIdentityView();
    CAABB b = Box(0, 0, 0, 100, 50, 0);
    CRect r = b.ScreenRect();
    EXPECT_EQ(r, (CRect{550, -425, 650, -475}));
    EXPECT_GT(r.top, r.bottom);
}

TEST(CAABB, HitTestScreenUsesTheProjectedCorners) {
    UseIdentityView();
    CAABB b = Box(0, 0, 0, 100, 50, 0);
    EXPECT_TRUE(b.HitTestScreen({550, -425}));
    EXPECT_TRUE(b.HitTestScreen({650, -475}));
    EXPECT_TRUE(b.HitTestScreen({600, -450}));
    EXPECT_FALSE(b.HitTestScreen({651, -450}));
    EXPECT_FALSE(b.HitTestScreen({600, -424}));
}

TEST(CAABB, HitHandleReturnsTheOppositeHandle) {
    UseIdentityView();
    CAABB b = Box(0, 0, 0, 200, 100, 0);
    struct Case {
        CVector press;
        double ax, ay;
    } cases[] = {
        {CVector(3, 2, 0, 1), 200, 100},   // corner 0
        {CVector(198, -5, 0, 1), 0, 100},  // corner 1 -> corner 2
        {CVector(-10, 110, 0, 1), 200, 0}, // corner 2 -> corner 1
        {CVector(200, 100, 0, 1), 0, 0},   // corner 3
        {CVector(100, 4, 0, 1), 100, 100}, // middle of y = min y
        {CVector(95, 100, 0, 1), 100, 0},  // middle of y = max y
        {CVector(205, 50, 0, 1), 0, 50},   // middle of x = max x
        {CVector(0, 52, 0, 1), 200, 50},   // middle of x = min x
    };
    for (const Case& c : cases) {
        CVector anchor(-1, -1, -1, 1);
        ASSERT_TRUE(b.HitHandle(c.press, anchor)) << c.press.x << "," << c.press.y;
        EXPECT_EQ(anchor.x, c.ax) << c.press.x << "," << c.press.y;
        EXPECT_EQ(anchor.y, c.ay) << c.press.x << "," << c.press.y;
    }
    CVector anchor(-1, -1, -1, 1);
    EXPECT_FALSE(b.HitHandle(CVector(50, 50, 0, 1), anchor));
    EXPECT_FALSE(b.HitHandle(CVector(11, 0, 0, 1), anchor));
    ExpectXYZ(anchor, -1, -1, -1);

    // A box smaller than the handle reach: corner 0 wins over the middle.
    CAABB tiny = Box(0, 0, 0, 4, 4, 0);
    ASSERT_TRUE(tiny.HitHandle(CVector(2, 0, 0, 1), anchor));
    ExpectXYZ(anchor, 4, 4, 0);
}

TEST(CAABB, HitSegment) {
    CAABB b = Box(0, 0, 0, 10, 10, 10);
    struct Case {
        CVectorm o, d;
        float t;
        float nx, ny, nz;
    } cases[] = {
        {{-5, 5, 5}, {10, 0, 0}, 0.5f, -1, 0, 0},  // enters the x = min face
        {{5, 15, 5}, {0, -10, 0}, 0.5f, 0, 1, 0},  // enters the y = max face
        {{-5, 5, 5}, {4, 0, 0}, 1e30f, 0, 0, 0},   // falls short
        {{-5, 5, 5}, {0, 10, 0}, 1e30f, 0, 0, 0},  // parallel outside the slab: no division
        {{-5, 20, 5}, {10, 0, 0}, 1e30f, 0, 0, 0}, // misses beside the box
        {{-2, -4, 5}, {8, 8, 0}, 0.5f, 0, -1, 0},  // y face reached later than x
        {{5, 5, 5}, {0, 0, 3}, 0.0f, 0, 0, -1},    // inside: -d normalised
    };
    for (const Case& c : cases) {
        CVectorm n(9, 9, 9);
        float t = b.HitSegment(c.o, c.d, &n);
        EXPECT_EQ(t, c.t) << c.o.fx << "," << c.o.fy;
        if (t < 1e30f) {
            EXPECT_EQ(n.fx, c.nx);
            EXPECT_EQ(n.fy, c.ny);
            EXPECT_EQ(n.fz, c.nz);
        }
    }
    EXPECT_EQ(b.HitSegment({-5, 5, 5}, {10, 0, 0}), 0.5f);
}

TEST(CAABB, PlaneTests) {
    CAABB b = Box(0, 0, 0, 10, 10, 10);
    CVector up(0, 0, 1, 0);
    EXPECT_EQ(b.ClassifyPlane(up, -1), 1);
    EXPECT_EQ(b.ClassifyPlane(up, 0), 1);
    EXPECT_EQ(b.ClassifyPlane(up, 5), 0);
    EXPECT_EQ(b.ClassifyPlane(up, 10), -1);
    CVector down(0, 0, -1, 0);
    EXPECT_EQ(b.ClassifyPlane(down, -10), 1);

    // Moving down toward the plane z = -5: touches after 5 units.
    EXPECT_EQ(b.SweepToPlane(up, -5, CVector(0, 0, -1, 0)), 5.0f);
    EXPECT_EQ(b.SweepToPlane(up, 5, CVector(0, 0, -1, 0)), 0.0f);   // already cut
    EXPECT_EQ(b.SweepToPlane(up, -5, CVector(0, 0, 1, 0)), 1e30f);  // moving away
    EXPECT_EQ(b.SweepToPlane(up, 20, CVector(0, 0, -1, 0)), 1e30f); // plane above
}

TEST(CAABB, PlaneSumsRoundOnceInSinglePrecision) {
    // 1 + (2^-24 + 2^-50) lies just above the midpoint between two floats, so
    // the single-precision sum is 1 + 2^-23; rounding the term to a float
    // first would drop 2^-50 and round the tie down to 1.
    CAABB b = Box(1, std::ldexp(1.0, -24) + std::ldexp(1.0, -50), 0, 2, 1, 0);
    CVector n(1, 1, 0, 0);
    const float lo = 1.0f + std::ldexp(1.0f, -23);
    EXPECT_EQ(b.ClassifyPlane(n, lo), 1);
    EXPECT_EQ(b.SweepToPlane(n, 0.5f, CVector(-1, 0, 0, 0)), lo - 0.5f);
}

TEST(CAABB, CopyFromTakesBothCornersWhole) {
    CAABB a = Box(1, 2, 3, 4, 5, 6);
    a.min.sx = 7;
    a.max.spare = 8;
    CAABB b;
    b.CopyFrom(a);
    EXPECT_EQ(std::memcmp(&b.min, &a.min, sizeof a.min), 0);
    EXPECT_EQ(std::memcmp(&b.max, &a.max, sizeof a.max), 0);
}

namespace {

// A 64 x 64 white memory device context whose logical y runs from -63 (top
// row) to 0, like the screen points of a 64 x 64 viewport.
struct BoxCanvas {
    CBitmap bitmap;
    CDC dc;
    BoxCanvas() {
        bitmap.CreateCompatibleBitmap(nullptr, 64, 64);
        dc.SelectObject(bitmap);
        dc.PatBlt(0, 0, 64, 64, WHITENESS);
        dc.SetWindowOrg(0, -63);
    }
    bool Drawn(int x, int y) const { return dc.GetPixel(x, y - 63) == RGB(0x25, 0x63, 0xEB); }
};

} // namespace

TEST(CAABB, DrawsTheFrontFaceOfAFlatBoxAndAllTwelveEdgesOfADeepOne) {
    UseIdentityView();
    SetViewport(64, 64);
    // An oblique view: x on the screen moves by half of z, so both faces show.
    GetViewState().InverseTransform[2][0] = 0.5;

    BoxCanvas flat;
    Box(-16, -16, -8, 16, 16, -8).Draw(&flat.dc);
    EXPECT_TRUE(flat.Drawn(11, 32));  // left edge of the face, x = -20 on screen
    EXPECT_TRUE(flat.Drawn(43, 32));  // right edge, x = 12
    EXPECT_FALSE(flat.Drawn(19, 32)); // no second face
    EXPECT_FALSE(flat.Drawn(27, 32)); // inside

    BoxCanvas deep;
    Box(-16, -16, -8, 16, 16, 8).Draw(&deep.dc);
    EXPECT_TRUE(deep.Drawn(11, 32)); // the z = min face
    EXPECT_TRUE(deep.Drawn(19, 32)); // the z = max face, x = -12
    EXPECT_TRUE(deep.Drawn(51, 32)); // its right edge, x = 20
    EXPECT_FALSE(deep.Drawn(27, 32));
}

TEST(CAABB, EqualityComparesBothCornersWithinTolerance) {
    CAABB a, b;
    EXPECT_TRUE(a == b); // both empty
    a.Update(CVector(0, 0, 0));
    a.Update(CVector(10, 5, 1));
    EXPECT_FALSE(a == b);
    b.Update(CVector(0, 0, 0));
    b.Update(CVector(10 + 5e-7, 5, 1));
    EXPECT_TRUE(a == b);
    b.Update(CVector(10.1, 5, 1));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
}
