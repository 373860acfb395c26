/*
 * Feeds small rings with known answers through CPolygon and the free functions of namespace
 * polygon, and compares the results with values worked out by hand or by separate arithmetic.
 * Points go in as a vector; the triangulations write into a second CPolygon, which is read back
 * three points at a time. A closed ring repeats its first point at the end, so its count is one
 * above its number of corners, and several expected counts rest on that. Triangulate also depends
 * on the work plane in the global view state, which one test sets before the call.
 */
#include "geometry/CPolygon.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "geometry/ViewState.h"
#include "support/vector_expect.h"

using namespace polygon;

namespace {

using Triangle = std::array<int, 3>;

// Leaving out z puts the point in the plane z = 0; w is fixed at 1, the value the centroid test
// expects back.
CVector P(double x, double y, double z = 0.0) {
    return CVector(x, y, z, 1.0);
}

// Four corners plus the repeated first one, so the count is 5 and a full triangulation has 5 - 3 =
// 2 triangles.
std::vector<CVector> CcwSquare() {
    return {P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0)};
}

// The same corners the other way round: the signed area is -1 where CcwSquare gives +1.
std::vector<CVector> CwSquare() {
    return {P(0, 0), P(0, 1), P(1, 1), P(1, 0), P(0, 0)};
}

// A closed counter-clockwise star of `tips` points: every other point on the
// inner circle.
std::vector<CVector> Star(int tips, double outer, double inner) {
    // For tips = 5 the loop makes 10 points, 36 degrees apart, and the closing copy makes 11, so
    // Triangulate should yield 11 - 3 = 8 triangles.
    std::vector<CVector> ring;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 2 * tips; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = pi * i / tips;
        ring.push_back(P(r * std::cos(a), r * std::sin(a)));
    }
    // Copying the first point closes the ring exactly; computing it again at a full turn would
    // bring in the rounding of sin and cos.
    ring.push_back(ring.front());
    return ring;
}

// Turns a triangulation back into index triples. Triangulate leaves the index of each source point
// in the spare member of the output point, so comparing triples checks both the choice of ears and
// their order.
std::vector<Triangle> SourceTriangles(const CPolygon& out) {
    std::vector<Triangle> triangles;
    // The bound i + 2 < count keeps an incomplete last group from being read and gives an empty
    // list for an empty polygon.
    for (int i = 0; i + 2 < out.GetCount(); i += 3)
        triangles.push_back({static_cast<int>(out.At(i).spare), static_cast<int>(out.At(i + 1).spare),
                             static_cast<int>(out.At(i + 2).spare)});
    return triangles;
}

// Positive for a counter-clockwise triangle, negative for a clockwise one, zero for a flat one,
// using x and y alone: (0,0), (1,0), (0,1) gives 1 * 1 - 0 * 0 = 1. It works in double and apart
// from the library's own predicates, so it can serve as a check on them.
double TwiceArea(const CVector& a, const CVector& b, const CVector& c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

} // namespace

// --- Ear clipping ---

TEST(CPolygonTest, TriangulateClipsEarsInScanOrderWithSourceIndices) {
    // One ring with the return value and the index triples expected for it, in output order.
    struct Case {
        const char* name;
        std::vector<CVector> ring;
        bool result;
        std::vector<Triangle> triangles;
    };
    // Direction matters for four corners but not for three: the clockwise square is refused, while
    // the clockwise triangle comes back as it is. Straight corners are dropped without a triangle
    // of their own. In "straight edge" point 1 lies in the middle of the bottom side, so five
    // corners give two triangles instead of three, and neither uses index 1.
    const std::vector<Case> cases{
        {"ccw square", CcwSquare(), true, {{0, 1, 2}, {0, 2, 3}}},
        {"cw square", CwSquare(), false, {}},
        {"ccw triangle", {P(0, 0), P(1, 0), P(0, 1), P(0, 0)}, true, {{0, 1, 2}}},
        {"cw triangle", {P(0, 0), P(0, 1), P(1, 0), P(0, 0)}, true, {{0, 1, 2}}},
        {"collinear", {P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(0, 0)}, true, {{0, 2, 3}}},
        {"straight edge",
         {P(0, 0), P(1, 0), P(2, 0), P(2, 1), P(0, 1), P(0, 0)},
         true,
         {{0, 2, 3}, {0, 3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPolygon ring(c.ring);
        CPolygon out;
        EXPECT_EQ(ring.Triangulate(out), c.result);
        EXPECT_EQ(SourceTriangles(out), c.triangles);
        // The output's storage must be exactly as long as its count, with no leftover points
        // behind the triangles.
        EXPECT_EQ(out.GetPoints().size(), static_cast<std::size_t>(out.GetCount()));
        // Ears are cut from a working list, so the source ring must still hold its full number of
        // points.
        EXPECT_EQ(ring.GetPoints().size(), c.ring.size());
    }
}

// The smallest closed ring is a triangle with its first point repeated, which makes four points;
// anything shorter is refused.
TEST(CPolygonTest, TriangulateNeedsFourPointsAndLeavesOutAlone) {
    // The two points put in beforehand show whether a refused call cleared or overwrote the
    // output. The same polygon goes through the four calls, so each of them has to leave it alone.
    CPolygon out(std::vector<CVector>{P(7, 7), P(8, 8)});
    const std::vector<CVector> square = CcwSquare();
    for (int n = 0; n <= 3; ++n) {
        CPolygon ring(std::vector<CVector>(square.begin(), square.begin() + n));
        EXPECT_FALSE(ring.Triangulate(out));
        ASSERT_EQ(out.GetCount(), 2);
        ExpectPoint(out.At(1), 8, 8);
    }
}

// Checks properties instead of exact triples, since a concave ring can be cut in many ways. Right
// number, right direction, centres inside and matching total area together leave no room for gaps,
// overlaps or triangles across a notch.
TEST(CPolygonTest, TriangulateConcaveRingCoversItsAreaFromInside) {
    for (const std::vector<CVector>& points :
         {Star(5, 10, 4), Star(12, 3, 2.5),
          // A U shape, whose notch no ear may bridge.
          std::vector<CVector>{P(0, 0), P(6, 0), P(6, 5), P(4, 5), P(4, 2), P(2, 2), P(2, 5), P(0, 5),
                               P(0, 0)}}) {
        const CPolygon ring(points);
        CPolygon out;
        ASSERT_TRUE(ring.Triangulate(out));
        // A simple ring of n corners splits into n - 2 triangles, and with the closing point the
        // count is n + 1, hence count - 3. The U has 9 points and gives 6 triangles, or 18 output
        // points.
        ASSERT_EQ(out.GetCount(), 3 * (ring.GetCount() - 3));
        double sum = 0.0;
        for (int i = 0; i < out.GetCount(); i += 3) {
            const CVector& a = out.At(i);
            const CVector& b = out.At(i + 1);
            const CVector& c = out.At(i + 2);
            EXPECT_GT(TwiceArea(a, b, c), 0.0) << "clockwise or flat triangle at " << i;
            // The mean of the corners lies strictly inside the triangle, so it stays clear of the
            // ring's edges, where an inside test could go either way. For an ear spanning the U's
            // notch it would fall outside the ring.
            const CVector mid = P((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
            EXPECT_TRUE(ring.ContainsPoint(mid)) << "triangle outside the ring at " << i;
            sum += TwiceArea(a, b, c) / 2;
        }
        // The tolerance grows with the area because GetArea has only float precision. The U covers
        // 6 * 5 - 2 * 3 = 24, which allows a difference of 0.00024.
        EXPECT_NEAR(sum, ring.GetArea(), 1e-5 * sum);
    }
}

TEST(CPolygonTest, TriangulateMapsThroughTheWorkPlane) {
    // In the left plane a drawing point (x, y, z) lies at (z, y) on the plane.
    GetViewState().ProjectionPlane = 1;
    // With x at 5 throughout, this ring would collapse to a line in the xy plane. Read as (z, y)
    // it becomes (0,0), (1,0), (1,1), (0,1), a counter-clockwise square.
    const CPolygon ring(std::vector<CVector>{P(5, 0, 0), P(5, 0, 1), P(5, 1, 1), P(5, 1, 0), P(5, 0, 0)});
    CPolygon out;
    ASSERT_TRUE(ring.Triangulate(out));
    EXPECT_EQ(SourceTriangles(out), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}}));
    // The output keeps plane coordinates: source point 2, (5, 1, 1), comes back as (1, 1) with its
    // distance from the plane, 5, in z.
    ExpectNear(out.At(2), 1, 1, 5);
}

TEST(CPolygonTest, DiagonalAndConeTests) {
    // An open U of eight points without the repeated first one. Points 3 to 6 outline the notch,
    // and points 4 and 5 are its two reflex corners.
    const CPolygon u(
        std::vector<CVector>{P(0, 0), P(6, 0), P(6, 5), P(4, 5), P(4, 2), P(2, 2), P(2, 5), P(0, 5)});
    // From (6,0) to (4,5) the line passes the height of the notch floor, y = 2, at x = 5.2, so it
    // stays within the right arm, which starts at x = 4.
    EXPECT_TRUE(u.IsDiagonal(1, 3));
    EXPECT_FALSE(u.IsDiagonal(0, 2));    // through the notch's wall
    EXPECT_FALSE(u.IsDiagonal(3, 6));    // across the notch: on the cone's edge
    EXPECT_FALSE(u.CrossesNoEdge(2, 7)); // along the notch's top
    EXPECT_TRUE(u.InCone(4, 0));         // a reflex corner
    // The direction from (4,2) to (2,5) points into the open notch, outside the 270 degree
    // interior angle at that corner.
    EXPECT_FALSE(u.InCone(4, 6));
    EXPECT_TRUE(u.InConeReversed(0, 2));
    EXPECT_FALSE(u.InConeReversed(4, 6));
    // An index outside the list gives false instead of a read past the points; for the empty
    // polygon even index 0 is outside.
    EXPECT_FALSE(u.IsDiagonal(-1, 2));
    EXPECT_FALSE(CPolygon().InCone(0, 0));
}

// --- Predicates ---

TEST(CPolygonTest, OrientationPredicatesRoundTheTwiceAreaToFloat) {
    // With this unit segment on the x axis, the twice-area with a third point c is simply c.y, so
    // the y values below are the very numbers the predicates judge.
    const CVector a = P(0, 0), b = P(1, 0);
    struct Case {
        CVector c;
        bool left, leftOrOn, right, rightOrOn, collinear;
    };
    // Left and right compare the rounded value with zero, while collinear allows about a
    // thousandth either way. So a y of 0.0009 is both left and collinear, and 0.0011 is left only.
    // The point (2, 0) counts as collinear although it lies beyond b: the whole line matters, not
    // the segment.
    const std::vector<Case> cases{
        {P(0.5, 1), true, true, false, false, false},
        {P(0.5, -1), false, false, true, true, false},
        {P(2, 0), false, true, false, true, true},
        // Below float's smallest positive value: exactly on the line.
        {P(0.5, 1e-50), false, true, false, true, true},
        {P(0.5, 0.0009), true, true, false, false, true},
        {P(0.5, 0.0011), true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c.y);
        EXPECT_EQ(IsLeft(a, b, c.c), c.left);
        EXPECT_EQ(IsLeftOrOn(a, b, c.c), c.leftOrOn);
        EXPECT_EQ(IsRight(a, b, c.c), c.right);
        EXPECT_EQ(IsRightOrOn(a, b, c.c), c.rightOrOn);
        EXPECT_EQ(IsCollinear(a, b, c.c), c.collinear);
    }
    // Any nonzero value counts as true, so 2 and 5 cancel out, although their bitwise exclusive or
    // would be 7.
    EXPECT_TRUE(LogicalXor(0, 5));
    EXPECT_FALSE(LogicalXor(2, 5));
    EXPECT_FALSE(LogicalXor(0, 0));
}

TEST(CPolygonTest, SegmentTests) {
    // Between: on the x span, or the y span of a vertical segment, ends included.
    EXPECT_TRUE(IsBetween(P(0, 0), P(2, 0), P(2, 0)));
    EXPECT_FALSE(IsBetween(P(0, 0), P(2, 0), P(3, 0)));
    EXPECT_TRUE(IsBetween(P(0, 3), P(0, 1), P(0, 2)));
    EXPECT_FALSE(IsBetween(P(0, 3), P(0, 1), P(0, 0)));
    // Lying within the x span is not enough; the point also has to be on the line.
    EXPECT_FALSE(IsBetween(P(0, 0), P(2, 0), P(1, 1)));

    // A proper crossing needs the ends of each segment strictly on opposite sides of the other.
    // These two meet at (1,1), inside both.
    EXPECT_TRUE(SegmentsCrossProperly(P(0, 0), P(2, 2), P(0, 2), P(2, 0)));
    EXPECT_FALSE(SegmentsCrossProperly(P(0, 0), P(2, 2), P(1, 1), P(2, 0))); // touching only
    EXPECT_TRUE(SegmentsIntersect(P(0, 0), P(2, 2), P(1, 1), P(2, 0)));
    EXPECT_TRUE(SegmentsIntersect(P(0, 0), P(2, 0), P(1, 0), P(3, 0))); // overlapping
    // The second segment does cut the x axis, but at x = 2.5, past the end of the first. Testing
    // one segment against the other's line is therefore not enough; it has to be done both ways.
    EXPECT_FALSE(SegmentsIntersect(P(0, 0), P(1, 0), P(2, 1), P(3, -1)));
}

// --- List editing ---

TEST(CPolygonTest, ListEditing) {
    // This constructor takes a number of points, and a negative number gives an empty polygon.
    CPolygon p(3);
    EXPECT_EQ(p.GetCount(), 3);
    EXPECT_EQ(CPolygon(-2).GetCount(), 0);

    p = CPolygon(std::vector<CVector>{P(0, 0), P(1, 0), P(2, 0)});
    // The first insertion gives 0, 9, 1, 2. Index 4 then equals the count, which is allowed and
    // adds 7 at the end, and Append puts 8 behind it.
    EXPECT_TRUE(p.InsertAt(1, P(9, 9)));
    EXPECT_TRUE(p.InsertAt(4, P(7, 7)));
    EXPECT_TRUE(p.Append(P(8, 8)));
    ASSERT_EQ(p.GetCount(), 6);
    const double xs[] = {0, 9, 1, 2, 7, 8};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.At(i).x, xs[i]);

    // Removing only lowers the count; the storage keeps its length until SetSize.
    p.RemoveAt(5);
    // Removing the last point first keeps index 1 meaning the same point. What remains is 0, 1, 2,
    // 7.
    p.RemoveAt(1);
    EXPECT_EQ(p.GetCount(), 4);
    std::vector<CVector> stored = p.GetPoints();
    // Four points count but six are stored, so code that takes the raw vector has to go by
    // GetCount or call SetSize first.
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[3].x, 7);
    EXPECT_TRUE(p.SetSize(p.GetCount()));
    EXPECT_EQ(p.GetPoints().size(), 4u);

    EXPECT_FALSE(p.IsClosed());
    EXPECT_TRUE(p.Close());
    EXPECT_TRUE(p.IsClosed());
    // Closing a polygon that is already closed returns true and adds nothing, so the count stays
    // at 5 after two calls.
    EXPECT_TRUE(p.Close());
    EXPECT_EQ(p.GetCount(), 5);

    p.Translate(P(1, 2, 3));
    // The closing point moves along with the others; otherwise the translation would open the
    // ring.
    ExpectNear(p.At(4), 1, 2, 3);

    CPolygon copy;
    copy.CopyFrom(p);
    // Copying a polygon onto itself must not empty it before reading from it.
    copy.CopyFrom(copy);
    ASSERT_EQ(copy.GetCount(), 5);
    ExpectNear(copy.At(1), 2, 2, 3);

    CPolygon range(std::vector<CVector>{P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 0)});
    // Both ends of the range are kept, so 1 to 3 leaves three points, and unlike RemoveAt the call
    // shortens the storage too.
    EXPECT_TRUE(range.KeepRange(1, 3));
    ASSERT_EQ(range.GetCount(), 3);
    EXPECT_EQ(range.GetPoints().size(), 3u);
    EXPECT_EQ(range.At(0).x, 1);
    EXPECT_EQ(range.At(2).x, 3);
    EXPECT_TRUE(range.KeepRange(0, 1));
    EXPECT_EQ(range.GetCount(), 2);
}

TEST(CPolygonTest, IsClosedWithinAThousandthInEachAxis) {
    for (int axis = 0; axis < 3; ++axis) {
        // The two gaps lie on either side of the 0.001 limit, and only one axis is off at a time,
        // so a check that ignored an axis, z for instance, would fail here.
        for (double gap : {0.0005, 0.002}) {
            CVector last = P(0, 0, 0);
            (axis == 0 ? last.x : axis == 1 ? last.y : last.z) = gap;
            const CPolygon p(std::vector<CVector>{P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), last});
            EXPECT_EQ(p.IsClosed(), gap < 0.001) << axis << " " << gap;
        }
    }
    // Without points there is no first and last to compare, and the answer is false.
    EXPECT_FALSE(CPolygon().IsClosed());
}

TEST(CPolygonTest, IndexHelpers) {
    // The first two arguments are the ends of a stretch that may run past the end of the list:
    // among eight points, 5 to 1 means 5, 6, 7, 0, 1. Index 8 is refused because it is not a point
    // at all. The strict form leaves out both ends.
    const CPolygon eight(8);
    EXPECT_TRUE(eight.IsIndexWithin(5, 1, 0));
    EXPECT_TRUE(eight.IsIndexWithin(5, 1, 5));
    EXPECT_FALSE(eight.IsIndexWithin(5, 1, 3));
    EXPECT_FALSE(eight.IsIndexWithin(5, 1, 8));
    EXPECT_TRUE(eight.IsIndexWithin(2, 4, 4));
    EXPECT_FALSE(eight.IsIndexStrictlyWithin(5, 1, 5));
    EXPECT_TRUE(eight.IsIndexStrictlyWithin(5, 1, 7));
    EXPECT_FALSE(eight.IsIndexStrictlyWithin(2, 4, 4));
    EXPECT_TRUE(eight.IsIndexStrictlyWithin(2, 4, 3));

    std::vector<CVector> ring;
    // Steps of 0.7 radians end at 4.9, short of a full turn, so the last point does not meet the
    // first and the ring stays open.
    for (int i = 0; i < 8; ++i)
        ring.push_back(P(std::cos(i * 0.7), std::sin(i * 0.7)));
    EXPECT_EQ(CPolygon(ring).IndexDistance(7, 1), -6); // open: signed
    ring.push_back(ring.front());
    const CPolygon closed(ring);
    // On a closed ring the shorter way round counts, without a sign. Nine stored points are eight
    // steps round, so from 1 to 7 it is 6 forwards but 8 - 6 = 2 backwards.
    EXPECT_EQ(closed.IndexDistance(1, 7), 2);
    EXPECT_EQ(closed.IndexDistance(1, 3), 2);
    EXPECT_EQ(closed.IndexDistance(0, 4), 4);
}

TEST(CPolygonTest, OutOfRangeEditsChangeNothing) {
    // Each x equals its index, so the final loop notices a lost, moved or overwritten point.
    const std::vector<CVector> five{P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 0)};
    // The edit is a plain function pointer, which a lambda converts to as long as it captures
    // nothing.
    struct Case {
        const char* name;
        bool (*edit)(CPolygon&);
    };
    const std::vector<Case> cases{
        {"SetSize(-1)", [](CPolygon& p) { return p.SetSize(-1); }},
        {"InsertAt(-1)", [](CPolygon& p) { return p.InsertAt(-1, P(9, 9)); }},
        {"InsertAt(count + 1)", [](CPolygon& p) { return p.InsertAt(6, P(9, 9)); }},
        {"RemoveAt(-1)",
         [](CPolygon& p) {
             // The lambda itself returns false here, so that this edit passes the shared
             // EXPECT_FALSE; the real check is that the points are unchanged.
             p.RemoveAt(-1);
             return false;
         }},
        {"RemoveAt(count)",
         [](CPolygon& p) {
             p.RemoveAt(5);
             return false;
         }},
        {"KeepRange wrapping", [](CPolygon& p) { return p.KeepRange(3, 1); }},
        {"KeepRange(-1, 2)", [](CPolygon& p) { return p.KeepRange(-1, 2); }},
        {"KeepRange(2, count)", [](CPolygon& p) { return p.KeepRange(2, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each edit starts from a fresh copy, so one that did change something cannot spoil the
        // next case.
        CPolygon p(five);
        EXPECT_FALSE(c.edit(p));
        ASSERT_EQ(p.GetCount(), 5);
        ASSERT_EQ(p.GetPoints().size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p.At(i).x, i);
    }
}

// --- Measures ---

TEST(CPolygonTest, AreaAndCentroidBothWaysRound) {
    EXPECT_FLOAT_EQ(CPolygon(CcwSquare()).GetArea(), 1.0f);
    EXPECT_FLOAT_EQ(CPolygon(CwSquare()).GetArea(), 1.0f);
    // The segment from the last point back to the first is implied, so an open square has the same
    // area as a closed one.
    EXPECT_FLOAT_EQ(CPolygon(std::vector<CVector>{P(0, 0), P(1, 0), P(1, 1), P(0, 1)}).GetArea(), 1.0f);

    ExpectNear(CPolygon(CcwSquare()).GetCentroid(), 0.5, 0.5, 0, 1e-7);
    // Clockwise: the mean of the four distinct corners.
    ExpectNear(CPolygon(CwSquare()).GetCentroid(), 0.5, 0.5, 0, 1e-7);
    // An L whose area-weighted centroid differs from its corners' mean.
    const CPolygon l(std::vector<CVector>{P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2), P(0, 0)});
    // The L is a 2 by 1 block centred on (1, 0.5) and a unit square centred on (0.5, 1.5), so x is
    // (2 * 1 + 0.5) / 3 = 5/6, and y comes to the same. The plain mean of the six corners would be
    // 1.
    ExpectNear(l.GetCentroid(), 5.0 / 6, 5.0 / 6, 0, 1e-6);
    EXPECT_EQ(l.GetCentroid().w, 1.0);
}

TEST(CPolygonTest, LengthOfStretches) {
    const CPolygon square(CcwSquare());
    struct Case {
        int a, b;
        float length;
    };
    // An end equal to the count is accepted together with start 0, where it gives the whole
    // outline: {0, 5} is 4. With another start, as in {1, 5}, it is out of range, and the length
    // is 0.
    const std::vector<Case> cases{
        {0, 5, 4},
        {1, 3, 2},
        {3, 1, 2},
        {2, 2, 0},
        {0, 4, 4},
        // Out of range.
        {-1, 2, 0},
        {5, 1, 0},
        {0, 6, 0},
        {1, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(square.GetLength(c.a, c.b), c.length) << c.a << ", " << c.b;
    const CPolygon open(std::vector<CVector>{P(0, 0), P(3, 0), P(3, 4)});
    // The sides are 3 and 4 and the closing segment is the hypotenuse 5, which makes 12.
    EXPECT_FLOAT_EQ(open.GetLength(0, 3), 12.0f); // with the closing segment
}

TEST(CPolygonTest, ContainsPointAndNearestVertex) {
    const CPolygon square(CcwSquare());
    EXPECT_TRUE(square.ContainsPoint(P(0.5, 0.5)));
    EXPECT_FALSE(square.ContainsPoint(P(1.5, 0.5)));
    EXPECT_FALSE(square.ContainsPoint(P(-0.5, 0.5)));
    EXPECT_FALSE(square.ContainsPoint(P(0.5, 1.5)));
    const CPolygon u(std::vector<CVector>{P(0, 0), P(6, 0), P(6, 5), P(4, 5), P(4, 2), P(2, 2), P(2, 5),
                                          P(0, 5), P(0, 0)});
    // The point (3, 4) is within the outline's extent but in the notch, between the two arms.
    EXPECT_FALSE(u.ContainsPoint(P(3, 4)));
    EXPECT_TRUE(u.ContainsPoint(P(5, 4)));
    EXPECT_TRUE(u.ContainsPoint(P(3, 1)));

    // Starts at a value that is no valid index, so a call that forgot to write it would show.
    int index = 7;
    ExpectPoint(square.NearestVertex(P(0.9, 1.2), &index), 1, 1);
    EXPECT_EQ(index, 2);
    // The first of equal candidates: point 0, not its repeat at the end.
    square.NearestVertex(P(-1, -1), &index);
    EXPECT_EQ(index, 0);
    // The index is optional, and a null pointer must not be written through.
    square.NearestVertex(P(0, 0), nullptr);
}

TEST(CPolygonTest, AnalyseFacetFlatAndTilted) {
    // Shared by the blocks below; each successful call overwrites all five.
    float area = 0, slope = 0, aspect = 0;
    CVector centroid, normal;
    ASSERT_TRUE(CPolygon(CcwSquare()).AnalyseFacet(area, centroid, normal, slope, aspect));
    EXPECT_FLOAT_EQ(area, 1.0f);
    ExpectNear(centroid, 0.5, 0.5, 0, 1e-6);
    ExpectNear(normal, 0, 0, 1);
    EXPECT_EQ(slope, 0.0f);
    // A level facet leans in no direction, and the aspect is then set to 0.
    EXPECT_EQ(aspect, 0.0f);

    // A unit square tilted so that its normal is (0, 0.6, 0.8), turned about z
    // to lean toward +y, +x, -y and -x.
    struct Case {
        double turn;
        float aspect;
    };
    const double pi = std::acos(-1.0);
    // Slope is the horizontal part of the normal over its vertical part, 0.6 / 0.8 = 0.75,
    // whatever the turn. Aspect is in degrees clockwise from +y, like a compass bearing: turning
    // by -90 degrees makes the normal lean toward +x, which is 90.
    for (const Case& c : {Case{0, 0}, Case{-pi / 2, 90}, Case{pi, 180}, Case{pi / 2, 270}}) {
        SCOPED_TRACE(c.aspect);
        auto turned = [&](double x, double y, double z) {
            return P(x * std::cos(c.turn) - y * std::sin(c.turn), x * std::sin(c.turn) + y * std::cos(c.turn),
                     z);
        };
        const CPolygon tilted(std::vector<CVector>{turned(0, 0, 0), turned(1, 0, 0), turned(1, 0.8, -0.6),
                                                   turned(0, 0.8, -0.6), turned(0, 0, 0)});
        ASSERT_TRUE(tilted.AnalyseFacet(area, centroid, normal, slope, aspect));
        EXPECT_NEAR(area, 1.0f, 1e-6);
        EXPECT_NEAR(slope, 0.75f, 1e-5);
        EXPECT_NEAR(aspect, c.aspect, 1e-3);
        // The centre of the untilted square, (0.5, 0.5), moves to (0.5, 0.4, -0.3) on the tilted
        // one and then turns with it.
        const CVector mid = turned(0.5, 0.4, -0.3);
        ExpectNear(centroid, mid.x, mid.y, mid.z, 1e-6);
    }

    // Standing upright: no slope to measure.
    const CPolygon wall(std::vector<CVector>{P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1), P(0, 0, 0)});
    ASSERT_TRUE(wall.AnalyseFacet(area, centroid, normal, slope, aspect));
    // The wall's normal has no z part, so the quotient would divide by zero; FLT_MAX stands for
    // the vertical case, and the call still succeeds.
    EXPECT_EQ(slope, FLT_MAX);
}

TEST(CPolygonTest, RemoveStraightVertices) {
    CPolygon p(std::vector<CVector>{P(0, 0), P(1, 0), P(2, 0), P(2, 1)});
    // The path turns by 0 degrees at (1,0), below the limit of 5, and by 90 at (2,0), so only the
    // first of these goes.
    EXPECT_TRUE(p.RemoveStraightVertices(5));
    ASSERT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.GetPoints().size(), 3u);
    ExpectPoint(p.At(1), 2, 0);

    // Every exactly straight vertex goes, however the cosine rounds; the point
    // moving into a freed slot is skipped, so every other one per pass.
    std::vector<CVector> line;
    // Steps of 0.1, 0.3 and 0.7 have no exact binary form, so the cosine between neighbouring
    // sides can round to just above 1, where acos would give NaN and the vertex would wrongly
    // stay.
    for (int i = 0; i < 200; ++i)
        line.push_back(P(i * 0.1, i * 0.3 + 7, i * 0.7));
    for (int i = 0; i + 2 < 200; ++i)
        EXPECT_FALSE(std::isnan(TurnAngle(line[i], line[i + 1], line[i + 2]))) << i;
    CPolygon straight(line);
    straight.RemoveStraightVertices(1);
    // Of the 198 inner points every second one goes, 99 in all, which leaves 200 - 99 = 101.
    EXPECT_EQ(straight.GetCount(), 101);

    // A zero-length side keeps its vertex.
    CPolygon repeat(std::vector<CVector>{P(0, 0), P(1, 0), P(1, 0), P(2, 0)});
    repeat.RemoveStraightVertices(5);
    EXPECT_EQ(repeat.GetCount(), 4);
}

TEST(CPolygonTest, TurnAngleAndProjection) {
    // The angle measures the change of direction at the middle point, not the angle between the
    // sides: going straight on is 0 and turning back is 180.
    EXPECT_FLOAT_EQ(TurnAngle(P(0, 0), P(1, 0), P(2, 0)), 0.0f);
    EXPECT_FLOAT_EQ(TurnAngle(P(0, 0), P(2, 0), P(2, 5)), 90.0f);
    EXPECT_NEAR(TurnAngle(P(0, 0), P(2, 0), P(4, 2)), 45.0f, 1e-5);
    EXPECT_FLOAT_EQ(TurnAngle(P(0, 0), P(2, 0), P(1, 0)), 180.0f);
    // When two points coincide one side has no direction, and NaN tells the caller that there is
    // no angle.
    EXPECT_TRUE(std::isnan(TurnAngle(P(1, 1), P(1, 1), P(2, 0))));
    EXPECT_FLOAT_EQ(AngleBetween(P(1, 0), P(0, 3)), 90.0f);
    EXPECT_NEAR(AngleBetween(P(0.1, 0.3, 0.7), P(0.2, 0.6, 1.4)), 0.0f, 1e-5);
    EXPECT_TRUE(std::isnan(AngleBetween(P(0, 0), P(0, 3))));

    // The first two points span the line and the third is projected. Here the parameter is (2 * 2
    // + 0 * 2) / 8 = 0.5, halfway to (2, 2).
    ExpectNear(ProjectOntoLine(P(0, 0), P(2, 2), P(2, 0)), 1, 1, 0, 1e-6);
    // The projection works in x and y only. The result takes z = 4 from the first point;
    // interpolating along the line would give 2.4.
    ExpectNear(ProjectOntoLine(P(0, 0, 4), P(0, 5), P(3, 2)), 0, 2, 4);
    ExpectNear(ProjectOntoLine(P(0, 1), P(5, 1), P(3, 7)), 3, 1, 0);
    // Single precision on a slanted line.
    ExpectNear(ProjectOntoLine(P(0, 0), P(1, 2), P(5, 0)), 1, 2, 0, 1e-6);

    EXPECT_FLOAT_EQ(SignedDoubleArea(P(0, 0), P(1, 0), P(0, 1)), 1.0f);
    EXPECT_FLOAT_EQ(SignedDoubleArea(P(0, 0), P(0, 1), P(1, 0)), -1.0f);
    EXPECT_FLOAT_EQ(SignedCrossLength(P(2, 0), P(0, 3)), 6.0f);
    // The normal is the plain cross product, 2 * 2 = 4 long, so callers must not take it for a
    // unit vector.
    ExpectNear(TriangleNormal(P(0, 0), P(2, 0), P(0, 2)), 0, 0, 4);
    ExpectNear(CrossOf(P(0, 1), P(1, 0)), 0, 0, -1);
}

TEST(CPolygonTest, CurvatureSigns) {
    const CPolygon left(std::vector<CVector>{P(0, 0), P(1, 0), P(1, 1)});
    // The circle through these three points has radius sqrt(2) / 2, and its curvature is the
    // inverse, sqrt(2). A left turn is positive.
    EXPECT_FLOAT_EQ(left.GetCurvature(1), static_cast<float>(std::sqrt(2.0)));
    const CPolygon right(std::vector<CVector>{P(0, 0), P(1, 0), P(1, -1)});
    EXPECT_FLOAT_EQ(right.GetCurvature(1), -static_cast<float>(std::sqrt(2.0)));

    // Along a circle of radius 5 the spline's curvature is about 1/5, signed
    // by the direction of travel.
    std::vector<CVector> arc;
    for (int i = 0; i <= 12; ++i)
        arc.push_back(P(5 * std::cos(i * 0.2), 5 * std::sin(i * 0.2)));
    const CPolygon ccw(arc);
    EXPECT_NEAR(ccw.GetSplineCurvature(6, 4), 0.2f, 1e-3);
    // Point 1 has a single neighbour before it, fewer than the three asked for, and the curvature
    // must still come out with the right sign.
    EXPECT_GT(ccw.GetSplineCurvature(1, 3), 0.0f);
    const CPolygon cw(std::vector<CVector>(arc.rbegin(), arc.rend()));
    // Reversing the points keeps index 6 in the middle of the thirteen, so the size is the same
    // and only the sign changes.
    EXPECT_NEAR(cw.GetSplineCurvature(6, 4), -0.2f, 1e-3);
}

TEST(CPolygonTest, NaturalSplineMeetsItsPoints) {
    std::vector<double> b, c, d;
    // These points lie on y = 2x + 1, so the spline must be that line: slope 2 in each interval
    // and no higher terms, despite the uneven spacing.
    ASSERT_TRUE(CPolygon(std::vector<CVector>{P(0, 1), P(1, 3), P(3, 7), P(4, 9)}).NaturalSpline(b, c, d));
    ASSERT_EQ(b.size(), 3u);
    // The intervals number one less than the points. b and d have one value per interval, while c
    // has one per point, including the last.
    ASSERT_EQ(c.size(), 4u);
    ASSERT_EQ(d.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b[i], 2, 1e-12);
        EXPECT_NEAR(c[i], 0, 1e-12);
        EXPECT_NEAR(d[i], 0, 1e-12);
    }

    for (const std::vector<CVector>& knots :
         {std::vector<CVector>{P(0, 0), P(1, 5)},
          std::vector<CVector>{P(-2, 1), P(-1, -3), P(0.5, 4), P(2, 2), P(5, -1), P(5.5, 0)}}) {
        const CPolygon p(knots);
        ASSERT_TRUE(p.NaturalSpline(b, c, d));
        const int n = p.GetCount();
        // The natural end condition: the second derivative, 2c, is zero at both ends. The last
        // value is set outright, so it is compared exactly; the first comes out of the solution
        // and gets a tolerance.
        EXPECT_EQ(c[n - 1], 0.0);
        for (int i = 0; i + 1 < n; ++i) {
            const double h = knots[i + 1].x - knots[i].x;
            // Evaluates the cubic of interval i at its right end, where it has to reach the next
            // point.
            EXPECT_NEAR(knots[i].y + b[i] * h + c[i] * h * h + d[i] * h * h * h, knots[i + 1].y, 1e-9) << i;
            // The slope carries on into the next interval.
            if (i + 2 < n) {
                EXPECT_NEAR(b[i] + 2 * c[i] * h + 3 * d[i] * h * h, b[i + 1], 1e-9) << i;
            }
        }
        EXPECT_NEAR(c[0], 0.0, 1e-12);
    }
}

TEST(CPolygonTest, FanAndDelaunayTriangulations) {
    CPolygon out;
    ASSERT_TRUE(CPolygon(CcwSquare()).TriangulateFan(out, P(0.5, 0.5)));
    // One triangle for each of the four sides, each starting at the given centre, makes 12 points.
    ASSERT_EQ(out.GetCount(), 12);
    ExpectPoint(out.At(0), 0.5, 0.5);
    ExpectPoint(out.At(10), 0, 1);
    ExpectPoint(out.At(11), 0, 0);
    ASSERT_TRUE(
        CPolygon(std::vector<CVector>{P(0, 0), P(1, 0), P(0, 1), P(0, 0)}).TriangulateFan(out, P(9, 9)));
    // A ring that is already a triangle is written as it is, and the centre (9, 9) does not
    // appear.
    ASSERT_EQ(out.GetCount(), 3);
    ExpectPoint(out.At(2), 0, 1);

    const std::vector<CVector> points{P(0, 0),   P(4, 0.3), P(7, 1),   P(1, 3),     P(5, 4),
                                      P(2.5, 6), P(8, 6.5), P(3, 1.8), P(6.2, 2.4), P(0.4, 7.1)};
    const CPolygon cloud(points);
    ASSERT_TRUE(cloud.TriangulateDelaunay(out));
    ASSERT_GT(out.GetCount(), 0);
    ASSERT_EQ(out.GetCount() % 3, 0);
    for (int t = 0; t < out.GetCount(); t += 3) {
        const CVector& a = out.At(t);
        const CVector& b = out.At(t + 1);
        const CVector& c = out.At(t + 2);
        EXPECT_LT(TwiceArea(a, b, c), 0.0) << "written clockwise";
        // Circumcentre and radius.
        const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
        const double ux = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
        const double uy = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
        const double r = std::hypot(a.x - ux, a.y - uy);
        // The loop includes the triangle's own corners, which lie exactly at distance r, so the
        // comparison needs the small allowance.
        for (const CVector& p : points)
            EXPECT_GE(std::hypot(p.x - ux, p.y - uy), r - 1e-6) << "point inside triangle " << t / 3;
    }
    // Points in general position: 2n - 2 - h triangles, h on the hull.
    int hull = 0;
    // A directed pair (i, j) is a hull edge when the other eight points all lie strictly to its
    // left. The reversed pair has them on its right, so each hull edge is counted once.
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            if (i == j) continue;
            bool edge = true;
            for (int k = 0; k < 10 && edge; ++k)
                edge = k == i || k == j || TwiceArea(points[i], points[j], points[k]) > 0;
            hull += edge;
        }
    }
    EXPECT_EQ(out.GetCount() / 3, 2 * 10 - 2 - hull);

    // Four cocircular points: every one of their four triangles qualifies,
    // more than the 2n - 5 of points in general position.
    ASSERT_TRUE(CPolygon(std::vector<CVector>{P(0, 0), P(1, 0), P(1, 1), P(0, 1)}).TriangulateDelaunay(out));
    // Each choice of three out of the four corners has an empty circle, which gives 4 triangles
    // and 12 points. They overlap, as two would already cover the square, so the output is not a
    // partition here, and its storage must be able to grow beyond 2n - 5.
    EXPECT_EQ(out.GetCount(), 12);
    EXPECT_EQ(out.GetPoints().size(), 12u);

    // A closed polygon's repeated first point takes part as a point of its own.
    ASSERT_TRUE(CPolygon(std::vector<CVector>{P(0, 0), P(1, 0), P(0, 1), P(0, 0)}).TriangulateDelaunay(out));
    // The point (0, 0) appears as index 0 and index 3. Each copy forms a triangle with the other
    // two corners, while triples holding both copies are flat and give nothing.
    ASSERT_EQ(out.GetCount(), 6);
    ExpectPoint(out.At(1), 0, 1);
    ExpectPoint(out.At(3), 1, 0);
    ExpectPoint(out.At(4), 0, 0);
}

// Inputs where a value could come out as NaN, divide by zero or read past
// the points.
TEST(CPolygonTest, DegenerateInputsGiveDecidedValues) {
    const CPolygon empty;
    int index = 5;
    ExpectNear(empty.GetCentroid(), 0, 0, 0);
    ExpectNear(empty.NearestVertex(P(1, 1), &index), 0, 0, 0);
    EXPECT_EQ(index, -1);
    // One point in the output separates the two outcomes below: a refused fan keeps it, while a
    // Delaunay run on no points succeeds and clears it.
    CPolygon out(std::vector<CVector>{P(3, 3)});
    EXPECT_FALSE(empty.TriangulateFan(out, P(1, 1)));
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_TRUE(empty.TriangulateDelaunay(out));
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(empty.GetArea(), 0.0f);
    EXPECT_FALSE(empty.ContainsPoint(P(0, 0)));
    EXPECT_EQ(empty.GetLength(0, 0), 0.0f);

    ExpectNear(CPolygon(std::vector<CVector>{P(2, 3, 4)}).GetCentroid(), 2, 3, 4);
    // Collinear points: no area, the mean of the distinct points.
    ExpectNear(CPolygon(std::vector<CVector>{P(0, 0), P(1, 0), P(2, 0), P(0, 0)}).GetCentroid(), 1, 0, 0,
               1e-6);

    // The nines would show through if a failing call left its outputs unwritten.
    float area = 9, slope = 9, aspect = 9;
    CVector centroid = P(9, 9), normal = P(9, 9);
    // The last ring has three points but only two distinct corners, so the closing point must not
    // count towards the three a facet needs.
    for (const std::vector<CVector>& few :
         {std::vector<CVector>{}, {P(1, 1)}, {P(1, 1), P(2, 1)}, {P(1, 1), P(2, 1), P(1, 1)}}) {
        SCOPED_TRACE(few.size());
        EXPECT_FALSE(CPolygon(few).AnalyseFacet(area, centroid, normal, slope, aspect));
        EXPECT_EQ(area, 0.0f);
        ExpectNear(centroid, 0, 0, 0);
        ExpectNear(normal, 0, 0, 0);
    }
    // All on one line: decided values, a mean for the centroid.
    ASSERT_TRUE(CPolygon(std::vector<CVector>{P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(0, 0)})
                    .AnalyseFacet(area, centroid, normal, slope, aspect));
    EXPECT_EQ(area, 0.0f);
    ExpectNear(centroid, 1.5, 0, 0);
    EXPECT_FALSE(std::isnan(slope) || std::isnan(aspect));

    // Curvatures.
    const CPolygon repeat(std::vector<CVector>{P(0, 0), P(1, 0), P(1, 0), P(2, 1), P(3, 3)});
    // Covers indices out of range, the two ends, which lack a neighbour, and points 1 and 2, which
    // coincide and so have a side of length zero. Point 3 is left out because it has a real
    // curvature.
    for (int a : {-1, 0, 1, 2, 4, 5, 100})
        EXPECT_EQ(repeat.GetCurvature(a), 0.0f) << a;
    EXPECT_EQ(CPolygon().GetCurvature(0), 0.0f);
    struct SplineCase {
        int a, half;
    };
    for (SplineCase c : {SplineCase{2, 0}, SplineCase{2, -3}, SplineCase{4, 2}, SplineCase{-1, 2},
                         SplineCase{7, 2}, SplineCase{2, 1}, SplineCase{1, 2}}) {
        EXPECT_EQ(repeat.GetSplineCurvature(c.a, c.half), 0.0f) << c.a << " " << c.half;
    }
    // Adding this half width, the largest int, to index 3 would overflow, so the window has to be
    // limited without forming that sum.
    EXPECT_FALSE(std::isnan(repeat.GetSplineCurvature(3, 0x7fffffff)));
    EXPECT_EQ(CPolygon().GetSplineCurvature(0, 1), 0.0f);

    // The leftover values prove that a refused call empties the three vectors instead of keeping
    // old coefficients.
    std::vector<double> b{1}, c{1}, d{1};
    // Fewer than two points fail, and so do x values that repeat or decrease. NaN compares false
    // with everything, so a test that only looked for x values out of order would let the last
    // ring through.
    for (const std::vector<CVector>& knots : {std::vector<CVector>{},
                                              {P(1, 1)},
                                              {P(0, 0), P(1, 1), P(1, 2)},
                                              {P(0, 0), P(2, 1), P(1, 2)},
                                              {P(0, 0), P(std::nan(""), 1), P(1, 2)}}) {
        EXPECT_FALSE(CPolygon(knots).NaturalSpline(b, c, d));
        EXPECT_TRUE(b.empty() && c.empty() && d.empty());
    }
}
