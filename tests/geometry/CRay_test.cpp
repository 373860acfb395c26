/*
 * Checks how a ray built from two points answers queries about other rays and points, then checks
 * two written-out meeting functions against it. Hand-worked tables fix the rules first: how far
 * past its ends a bounded segment still counts as met, which marker values mean no meeting, and
 * how rounding and tiny values behave. The last test feeds generated segments to ClosestApproach,
 * MeetSegments and MeetSegmentAndLine and demands the same decision and the same bits.
 * ClosestApproach is the reference there, so a change to its arithmetic has to be matched in the
 * other two.
 */
#include "geometry/CRay.h"
#include "geometry/RayMeeting.h"
#include "geometry/ViewState.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <gtest/gtest.h>

namespace {

// Both points lie in the plane z = 0, so two such lines that are not parallel really cross, and
// the closest approach is their crossing point.
CRay Line(double ax, double ay, double bx, double by, bool bounded = false) {
    return CRay(CVector(ax, ay, 0), CVector(bx, by, 0), bounded);
}

// These comparisons accept a few units in the last place. Checks that must pin exact bits use
// EXPECT_EQ instead.
void ExpectPoint(const CVector& v, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

} // namespace

// A bounded segment is met up to half its length plus 5 from its middle. From 0 to 10 the middle
// is 5 and the limit 10, so x = 15 and x = -5 still count, while 15.5 is 10.5 away and fails. The
// other ray's bounds matter only when this ray is bounded too: the crossing at (50, 0) lies 15
// from the middle (50, 15) of the segment from (50, 10) to (50, 20), past its limit of 10.
TEST(CRayTest, ClosestApproachOfLinesAndSegments) {
    struct Case {
        const char* what;
        CRay self;
        CRay other;
        bool meets;
        // Read only when meets is true; the zeros in the other rows are fillers.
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
        // The query writes the ray's work fields, so it runs on a copy of the const table entry.
        CRay self = c.self;
        CVector r = self.ClosestApproach(c.other);
        if (c.meets) {
            EXPECT_FALSE(CRay::IsNoMeeting(r)) << c.what;
            EXPECT_DOUBLE_EQ(r.x, c.x) << c.what;
            EXPECT_DOUBLE_EQ(r.y, c.y) << c.what;
        } else {
            // A miss is reported in the returned vector itself, as 1e-10 in x and y, so callers
            // have to ask IsNoMeeting before they use the point.
            EXPECT_EQ(r.x, 1e-10) << c.what;
            EXPECT_EQ(r.y, 1e-10) << c.what;
        }
    }
}

TEST(CRayTest, ATinyNumeratorCountsAsZero) {
    // Perpendicular directions; the numerator equals the other ray's x offset.
    CRay self(CVector(0, 0, 0), CVector(1, 0, 0), false);
    // An offset of 5e-11 is taken as zero, so the result is the start point itself and not x =
    // 5e-11. The offset of 2e-10 below is large enough to be kept, which puts the cut-off between
    // the two.
    CRay other(CVector(5e-11, 0, 0), CVector(5e-11, 1, 0), false);
    ExpectPoint(self.ClosestApproach(other), 0, 0, 0);
    CRay farther(CVector(2e-10, 0, 0), CVector(2e-10, 1, 0), false);
    ExpectPoint(self.ClosestApproach(farther), 2e-10, 0, 0);
}

// The two lines pass 3 apart in z, so there is no common point. Each query answers with the point
// on the ray it is called on, which is why swapping the roles changes z from 0 to 3.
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
    // If the two quotients were equal on some platform, the test could not tell the two ways of
    // forming the denominator apart, so it stops here.
    ASSERT_NE(t, 1.5);
    CVector r = self.ClosestApproach(other);
    // Exact equality is needed: EXPECT_DOUBLE_EQ would also accept 1.5, which is only one unit in
    // the last place away.
    EXPECT_EQ(r.x, t);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(r.z, 0.0);
}

TEST(CRayTest, AQueryRefreshesTheWorkFields) {
    CRay self = Line(1, 2, 4, 6, true);
    // Called for its side effect; the result is dropped. The work direction becomes second minus
    // start, here (4 - 1, 6 - 2) = (3, 4).
    self.ClosestApproach(Line(0, 0, 0, 1));
    ExpectPoint(self.workStart, 1, 2, 0);
    ExpectPoint(self.workDirection, 3, 4, 0);
    EXPECT_EQ(self.workDirection.w, 1.0);
    ExpectPoint(self.Direction(), 3, 4, 0);
}

// The result is in whole units, with 100000 in both coordinates when there is no intersection. The
// crossing at (2.7, -2.7) becomes (2, -2), where rounding down would give -3 for y. A bounded ray
// ends exactly at its end point: x = 10 is accepted and 10.5 refused.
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
    // The foot of the perpendicular is not clamped to the segment: x = -7 lies before the start at
    // 0 and is returned as it is.
    ExpectPoint(line.ClosestPoint(CVector(-7, 1, 2)), -7, 0, 0);
    EXPECT_EQ(line.ProjectedLength(CVector(3, 4, 0)), 3.0f);
    // The length is signed, and negative for a point behind the start.
    EXPECT_EQ(line.ProjectedLength(CVector(-2, 9, 0)), -2.0f);
    CRay slanted(CVector(0, 0, 0), CVector(3, 4, 0), false);
    // The direction is normalised first: (3, 4) . (3, 4) = 25, divided by the length 5, gives 5.
    EXPECT_FLOAT_EQ(slanted.ProjectedLength(CVector(3, 4, 0)), 5.0f);
}

// A zero-length direction would lead to a division of zero by zero, so ClosestPoint answers with
// the no-meeting marker and ProjectedLength with 0.
TEST(CRayTest, ARayWithCoincidentPointsGivesMarkersNotNaN) {
    CRay point(CVector(2, 2, 0), CVector(2, 2, 0), false);
    CVector closest = point.ClosestPoint(CVector(5, 5, 0));
    EXPECT_TRUE(CRay::IsNoMeeting(closest));
    EXPECT_EQ(point.ProjectedLength(CVector(5, 5, 0)), 0.0f);
}

TEST(CRayTest, SetBoundsAndInitClears) {
    CRay ray;
    EXPECT_FALSE(ray.bounded);
    // Set takes no flag and turns bounded on, whereas a default-constructed ray is unbounded.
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

namespace {

// Every field bit for bit; a NaN only as a NaN (which operand's sign a NaN
// takes is the compiler's choice of operand order, not a value).
bool SameBits(const CVector& a, const CVector& b) {
    const double fa[8] = {a.sx, a.sy, a.sz, a.x, a.y, a.z, a.w, a.spare};
    const double fb[8] = {b.sx, b.sy, b.sz, b.x, b.y, b.z, b.w, b.spare};
    // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
    for (int i = 0; i < 8; ++i)
        if (!(std::isnan(fa[i]) && std::isnan(fb[i])) && std::memcmp(&fa[i], &fb[i], sizeof fa[i]) != 0)
            return false;
    return true;
}

// Segments of every kind the meeting test must decide alike: random spans of
// many scales, integer grids (parallel, colinear and shared ends come often),
// meeting points a few single-precision steps either side of the slack limit,
// points that coincide, skew segments off the plane, and values that are not
// numbers.
class SegmentTable {
public:
    explicit SegmentTable(std::uint64_t seed) : m_random(seed) {}

    // Fills p[0] and p[1] with the first segment and p[2] and p[3] with the second. The kinds
    // repeat every seven calls; as seven is odd, each kind falls in turn on the bounded and the
    // unbounded cases of a caller that alternates between them.
    void Next(CVector p[4]) {
        switch (m_count++ % 7) {
        case 0: Random(p, Scale()); break;
        case 1: Grid(p); break;
        case 2: AtSlackLimit(p, false); break;
        case 3: AtSlackLimit(p, true); break;
        case 4: Parallel(p); break;
        case 5: Degenerate(p); break;
        default: Odd(p); break;
        }
    }

private:
    // Every draw comes from the one generator, so adding or removing a draw changes all the cases
    // after it.
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    double Scale() {
        static const double kScales[] = {1e-3, 1, 10, 300, 1e4, 1e7};
        return kScales[Pick(6)];
    }
    CVector Point(double scale, bool flat = true) {
        return CVector(Uniform(-scale, scale), Uniform(-scale, scale), flat ? 0.0 : Uniform(-scale, scale));
    }
    void Random(CVector p[4], double scale) {
        // Three times in four all points have z = 0; otherwise the lines are in general skew.
        const bool flat = Pick(4) != 0;
        for (int i = 0; i < 4; ++i)
            p[i] = Point(scale, flat);
    }
    void Grid(CVector p[4]) {
        for (int i = 0; i < 4; ++i)
            p[i] = CVector(Pick(9) - 4, Pick(9) - 4, Pick(8) == 0 ? Pick(3) - 1 : 0);
    }
    // A segment of length l along a random direction and a second one across
    // its line at a distance from its middle a few float steps either side of
    // l / 2 + 5 (or the roles swapped).
    void AtSlackLimit(CVector p[4], bool swap) {
        const double l = Uniform(0, 1) < 0.2 ? Pick(40) : Uniform(0.01, 2000);
        const double a = Uniform(0, 6.283185307179586);
        const double ux = std::cos(a), uy = std::sin(a);
        const CVector o = Point(Scale());
        // Formed in single precision, because the steps below must be neighbouring float values
        // around the limit.
        const float limit = static_cast<float>(l / 2) + CRay::kSegmentSlack;
        // Two separate draws from -3 to 3 move the value: the first loop acts only on a positive
        // draw, the second only on a negative one. Draws of 2 and then -1 give one step up in
        // total, and the net move stays within three steps either way.
        float reach = limit;
        for (int k = Pick(7) - 3; k > 0; --k)
            reach = std::nextafter(reach, 1e30f);
        for (int k = Pick(7) - 3; k < 0; ++k)
            reach = std::nextafter(reach, -1e30f);
        // Measured from the start of the segment, whose middle is at l / 2. With l = 10 and no
        // steps, reach is 10 and the crossing falls at 15 or at -5.
        const double along = (Pick(2) ? 1 : -1) * static_cast<double>(reach) + l / 2;
        // The angle between the lines stays between 0.2 and 2.9 radians, well away from parallel,
        // so the slack limit decides the outcome.
        const double b = a + Uniform(0.2, 2.9);
        const double vx = std::cos(b), vy = std::sin(b);
        const double h = Uniform(0.5, 50);
        const CVector m(o.x + ux * along, o.y + uy * along, 0);
        const CVector first[2] = {o, CVector(o.x + ux * l, o.y + uy * l, 0)};
        // The crossing point m is the middle of this segment, so its own limit does not come into
        // play.
        const CVector second[2] = {CVector(m.x - vx * h, m.y - vy * h, 0), CVector(m.x + vx * h, m.y + vy * h, 0)};
        for (int i = 0; i < 2; ++i) {
            p[(swap ? 2 : 0) + i] = first[i];
            p[(swap ? 0 : 2) + i] = second[i];
        }
    }
    void Parallel(CVector p[4]) {
        const double scale = Scale();
        p[0] = Point(scale);
        p[1] = Point(scale);
        // A negative factor makes the second segment run the opposite way.
        const double k = Pick(3) == 0 ? 1.0 : Uniform(-3, 3);
        const double dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
        const double shift = Pick(2) ? 0.0 : Uniform(-1e-6, 1e-6) * scale;
        p[2] = CVector(p[0].x + dx * Uniform(-2, 2) - dy * shift, p[0].y + dy * Uniform(-2, 2) + dx * shift, 0);
        p[3] = CVector(p[2].x + dx * k, p[2].y + dy * k, 0);
    }
    void Degenerate(CVector p[4]) {
        Random(p, Scale());
        // Kind 0 collapses the first segment, kind 1 the second, and kind 2 both.
        const int kind = Pick(3);
        if (kind != 1) p[1] = p[0];
        if (kind != 0) p[3] = p[2];
    }
    void Odd(CVector p[4]) {
        // 1e308 overflows to infinity when squared, -0.0 tests the sign of zero, 1e-10 is the
        // value used as the no-meeting marker, and 5e-324 is the smallest positive double.
        static const double kOdd[] = {std::nan(""), INFINITY, -INFINITY, 1e308, -0.0, 1e-10, 5e-324};
        Random(p, Scale());
        for (int n = 1 + Pick(2); n > 0; --n) {
            CVector& v = p[Pick(4)];
            (Pick(3) == 0 ? v.x : Pick(2) ? v.y : v.z) = kOdd[Pick(7)];
        }
    }

    std::mt19937_64 m_random;
    int m_count = 0;
};

} // namespace

TEST(CRayTest, WrittenOutMeetingsDecideAndPlaceExactlyAsClosestApproach) {
    // The front, left and top planes, then a free plane whose map is not a rotation.
    const double freeTransform[3][3] = {{0.8, 0.3, 0.1}, {-0.2, 1.1, 0.0}, {0.05, 0.1, 0.9}};
    int meetings = 0;
    int missed = 0;
    for (int plane = 0; plane < 4; ++plane) {
        ViewState& vs = GetViewState();
        vs.ProjectionPlane = plane;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                vs.Transform[i][j] = plane == 3 ? freeTransform[i][j] : (i == j ? 1.0 : 0.0);
        // A fixed seed for each plane makes a failing case number repeatable.
        SegmentTable table(1234 + plane);
        for (int n = 0; n < 50000; ++n) {
            CVector p[4];
            table.Next(p);
            // Every other case meets the second as an unbounded line.
            const bool secondBounded = n % 2 == 0;
            CRay self(p[0], p[1], true);
            const CVector expected = self.ClosestApproach(CRay(p[2], p[3], secondBounded));
            // The starting value is arbitrary, since the point is compared only after a meeting.
            CVector point(7, 7, 7);
            const bool met = secondBounded ? CRay::MeetSegments(p[0], p[1], p[2], p[3], point)
                                           : MeetSegmentAndLine(p[0], p[1], p[2], p[3], point);
            // A fatal assertion stops at the first difference instead of reporting up to 200000
            // cases.
            ASSERT_EQ(met, !CRay::IsNoMeeting(expected))
                << "plane " << plane << " case " << n << ": (" << p[0].x << ", " << p[0].y << ", " << p[0].z
                << ") (" << p[1].x << ", " << p[1].y << ") (" << p[2].x << ", " << p[2].y << ") (" << p[3].x
                << ", " << p[3].y << ")";
            if (met) {
                ASSERT_TRUE(SameBits(point, expected))
                    << "plane " << plane << " case " << n << ": " << point.x << " " << point.y << " " << point.z
                    << " " << point.w << " against " << expected.x << " " << expected.y << " " << expected.z
                    << " " << expected.w << " " << expected.sx << " " << expected.spare;
            }
            met ? ++meetings : ++missed;
        }
    }
    // The table reaches both sides of every boundary often.
    EXPECT_GT(meetings, 40000);
    EXPECT_GT(missed, 30000);
}
