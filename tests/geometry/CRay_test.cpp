#include "geometry/CRay.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

CRay Line(double ax, double ay, double bx, double by, bool bounded = false) {
    return CRay(CVector(ax, ay, 0), CVector(bx, by, 0), bounded);
}

void ExpectPoint(const CVector& v, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

} // namespace

TEST(CRayTest, ClosestApproachOfLinesAndSegments) {
    struct Case {
        const char* what;
        CRay self;
        CRay other;
        bool meets;
        double x, y;
    };
    const Case cases[] = {
        {"crossing lines", Line(0, 0, 10, 0), Line(5, -5, 5, 5), true, 5, 0},
        {"parallel lines", Line(0, 0, 1, 0), Line(0, 1, 2, 1), false, 0, 0},
        {"4 beyond the end: inside the slack", Line(0, 0, 10, 0, true), Line(14, -5, 14, 5), true, 14, 0},
        {"5.5 beyond the end", Line(0, 0, 10, 0, true), Line(15.5, -5, 15.5, 5), false, 0, 0},
        {"exactly 5 beyond the end", Line(0, 0, 10, 0, true), Line(15, -5, 15, 5), true, 15, 0},
        {"5 before the start", Line(0, 0, 10, 0, true), Line(-5, -5, -5, 5), true, -5, 0},
        {"an unbounded ray tests no segment", Line(15.5, -5, 15.5, 5), Line(0, 0, 10, 0, true), true, 15.5,
         0},
        {"beyond the other bounded segment", Line(0, 0, 100, 0, true), Line(50, 10, 50, 20, true), false, 0,
         0},
        {"the other unbounded is not tested", Line(0, 0, 100, 0, true), Line(50, 10, 50, 20), true, 50, 0},
        {"coincident points", Line(3, 3, 3, 3), Line(5, -5, 5, 5), false, 0, 0},
    };
    for (const Case& c : cases) {
        CRay self = c.self;
        CVector r = self.ClosestApproach(c.other);
        if (c.meets) {
            EXPECT_FALSE(CRay::IsNoMeeting(r)) << c.what;
            EXPECT_DOUBLE_EQ(r.x, c.x) << c.what;
            EXPECT_DOUBLE_EQ(r.y, c.y) << c.what;
        } else {
            EXPECT_EQ(r.x, 1e-10) << c.what;
            EXPECT_EQ(r.y, 1e-10) << c.what;
        }
    }
}

TEST(CRayTest, ATinyNumeratorCountsAsZero) {
    // Perpendicular directions; the numerator equals the other ray's x offset.
    CRay self(CVector(0, 0, 0), CVector(1, 0, 0), false);
    CRay other(CVector(5e-11, 0, 0), CVector(5e-11, 1, 0), false);
    ExpectPoint(self.ClosestApproach(other), 0, 0, 0);
    CRay farther(CVector(2e-10, 0, 0), CVector(2e-10, 1, 0), false);
    ExpectPoint(self.ClosestApproach(farther), 2e-10, 0, 0);
}

TEST(CRayTest, SkewLinesGiveThePointOfThisLineNearestTheOther) {
    CRay self(CVector(0, 0, 0), CVector(1, 0, 0), false);
    CRay other(CVector(0, 0, 3), CVector(0, 1, 3), false);
    ExpectPoint(self.ClosestApproach(other), 0, 0, 0);
    ExpectPoint(other.ClosestApproach(self), 0, 0, 3);
}

TEST(CRayTest, TheDenominatorIsThePlainLengthSquared) {
    // The x axis and the line through (0, -3, 0) along (1, 1, 1): c = (0, 1, -1)
    // and the numerator is 3. With |c| = sqrt(2) squared back, t falls one unit
    // in the last place short of 1.5 (c . c would give 1.5 exactly).
    CRay self(CVector(0, 0, 0), CVector(1, 0, 0), false);
    CRay other(CVector(0, -3, 0), CVector(1, -2, 1), false);
    const double length = std::sqrt(2.0);
    const double t = 3.0 / (length * length);
    ASSERT_NE(t, 1.5);
    CVector r = self.ClosestApproach(other);
    EXPECT_EQ(r.x, t);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(r.z, 0.0);
}

TEST(CRayTest, AQueryRefreshesTheWorkFields) {
    CRay self = Line(1, 2, 4, 6, true);
    self.ClosestApproach(Line(0, 0, 0, 1));
    ExpectPoint(self.workStart, 1, 2, 0);
    ExpectPoint(self.workDirection, 3, 4, 0);
    EXPECT_EQ(self.workDirection.w, 1.0);
    ExpectPoint(self.Direction(), 3, 4, 0);
}

TEST(CRayTest, IntersectPointTruncatesAndHasNoSlack) {
    struct Case {
        const char* what;
        CRay self;
        CRay other;
        CPoint want;
    };
    const Case cases[] = {
        {"truncated toward zero", Line(0, 0, 1, -1), Line(2.7, 0, 2.7, 1), {2, -2}},
        {"half a unit beyond the end", Line(0, 0, 10, 0, true), Line(10.5, -5, 10.5, 5), {100000, 100000}},
        {"at the end", Line(0, 0, 10, 0, true), Line(10, -5, 10, 5), {10, 0}},
        {"parallel", Line(0, 0, 1, 0), Line(0, 1, 2, 1), {100000, 100000}},
        {"the other's flag is not read", Line(0, 0, 100, 0), Line(50, 10, 50, 20, true), {50, 0}},
        {"coincident points", Line(3, 3, 3, 3), Line(5, -5, 5, 5), {100000, 100000}},
    };
    for (const Case& c : cases) {
        CRay self = c.self;
        EXPECT_EQ(self.IntersectPoint(c.other), c.want) << c.what;
    }
    // The same slack case that IntersectPoint refuses is a meeting point here.
    CRay segment = Line(0, 0, 10, 0, true);
    EXPECT_FALSE(CRay::IsNoMeeting(segment.ClosestApproach(Line(10.5, -5, 10.5, 5))));
}

TEST(CRayTest, ClosestPointAndProjectedLength) {
    CRay line(CVector(0, 0, 0), CVector(10, 0, 0), true); // the flag plays no part
    ExpectPoint(line.ClosestPoint(CVector(3, 4, 0)), 3, 0, 0);
    ExpectPoint(line.ClosestPoint(CVector(-7, 1, 2)), -7, 0, 0);
    EXPECT_EQ(line.ProjectedLength(CVector(3, 4, 0)), 3.0f);
    EXPECT_EQ(line.ProjectedLength(CVector(-2, 9, 0)), -2.0f);
    CRay slanted(CVector(0, 0, 0), CVector(3, 4, 0), false);
    EXPECT_FLOAT_EQ(slanted.ProjectedLength(CVector(3, 4, 0)), 5.0f);
}

TEST(CRayTest, ARayWithCoincidentPointsGivesMarkersNotNaN) {
    CRay point(CVector(2, 2, 0), CVector(2, 2, 0), false);
    CVector closest = point.ClosestPoint(CVector(5, 5, 0));
    EXPECT_TRUE(CRay::IsNoMeeting(closest));
    EXPECT_EQ(point.ProjectedLength(CVector(5, 5, 0)), 0.0f);
}

TEST(CRayTest, SetBoundsAndInitClears) {
    CRay ray;
    EXPECT_FALSE(ray.bounded);
    ray.Set(CVector(1, 1, 1), CVector(2, 2, 2));
    EXPECT_TRUE(ray.bounded);
    ExpectPoint(ray.second, 2, 2, 2);
    ray.Init();
    EXPECT_FALSE(ray.bounded);
    ExpectPoint(ray.start, 0, 0, 0);
    ExpectPoint(ray.second, 0, 0, 0);
}

TEST(CRayTest, GetEndIsTheSecondVectorOfEitherForm) {
    // From two points: the end point; from a point and a direction: the
    // direction. All four coordinates, and the ray unchanged.
    CRay points;
    points.Set(CVector(1, 2, 3), CVector(4, 5, 6, 0.5));
    CRay direction(CVector(1, 2, 3), CVector(0, 0, 1, 0), false);
    const struct {
        CRay* ray;
        CVector expected;
    } cases[] = {{&points, CVector(4, 5, 6, 0.5)}, {&direction, CVector(0, 0, 1, 0)}};
    for (const auto& c : cases) {
        const CVector end = c.ray->GetEnd();
        EXPECT_EQ(end.x, c.expected.x);
        EXPECT_EQ(end.y, c.expected.y);
        EXPECT_EQ(end.z, c.expected.z);
        EXPECT_EQ(end.w, c.expected.w);
        EXPECT_EQ(c.ray->second.x, c.expected.x);
    }
}
