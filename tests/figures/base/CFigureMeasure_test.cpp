/*
 * Checks what a figure reports about its geometry: snap points for a cursor, length and signed
 * area, and the angle of the segment under the pointer. Each test builds a mesh in a probe, calls
 * one query and compares the result with hand-computed numbers. Results come back in two ways,
 * through output arguments for snaps and through the figure's name record for length, area and
 * angle. Several cases sit right on a limit, to pin down whether that limit still counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "figures/pick_probe.h"
#include "support/vector_expect.h"

namespace {

class FigureMeasureTest : public ::testing::Test {
protected:
    // Runs before each test, so the distances below are always measured under the same view.
    void SetUp() override { UseIdentityView(); }
};

constexpr double kPi = 3.14159265358979;

struct Snap {
    bool found;
    CVector point;
    CVector direction;
};

// Presets both outputs, the point with the cursor and the direction with (7, 7, 7). A caller can
// then tell an output that was left alone from one that was written.
Snap SnapAt(CFigure& f, CVector cursor, const std::string& kind) {
    Snap s{false, cursor, CVector(7, 7, 7)};
    s.found = f.GetSnapPoint(s.point, s.direction, kind, nullptr);
    return s;
}

TEST_F(FigureMeasureTest, EndAndMidpointSnapsOnASegment) {
    PickProbe f;
    GivePolyline(f, {{0, 0}, {100, 0}});
    // The reach is below 20: a cursor 19 from the start snaps, one exactly 20 away doesn't. The
    // direction at the first point is that point minus the next, 0 - 100 = -100. Kind names must
    // match exactly, including case.
    const struct {
        CVector cursor;
        const char* kind;
        bool found;
        double x, y, dx;
    } cases[] = {
        {CVector(19, 0, 0), "endpoint", true, 0, 0, -100},   {CVector(20, 0, 0), "endpoint", false, 0, 0, 0},
        {CVector(90, 5, 0), "endpoint", true, 100, 0, -100}, // the last point: previous minus it
        {CVector(55, 3, 0), "midpoint", true, 50, 0, -100},  {CVector(55, 3, 0), "Midpoint", false, 0, 0, 0},
        {CVector(5, 0, 0), "end", false, 0, 0, 0},           {CVector(5, 0, 0), "", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Snap s = SnapAt(f, c.cursor, c.kind);
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.cursor.x);
        EXPECT_EQ(s.found, c.found);
        if (c.found) {
            ExpectPoint(s.point, c.x, c.y);
            ExpectNear(s.direction, c.dx, 0, 0);
        } else {
            // A miss must leave both outputs as they were passed in.
            ExpectPoint(s.point, c.cursor.x, c.cursor.y);
            ExpectNear(s.direction, 7, 7, 7);
        }
    }
    // The end-point walk leaves the last point it tested.
    SnapAt(f, CVector(500, 500, 0), "endpoint");
    ExpectPoint(f.Rare().endA, 100, 0);
    // The snap also leaves the outline list filled with the two vertices.
    EXPECT_EQ(f.OutlineList().size(), 2u);
}

TEST_F(FigureMeasureTest, SnapsWalkTheChainsNotTheIds) {
    // A closed square: four midpoints, the closing side's included.
    PickProbe square;
    GivePolyline(square, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    // The closing side runs from (0, 100) to (0, 0), so its midpoint is (0, 50) and its direction,
    // start minus end, is (0, 100).
    const Snap closing = SnapAt(square, CVector(2, 48, 0), "midpoint");
    ASSERT_TRUE(closing.found);
    ExpectPoint(closing.point, 0, 50);
    ExpectNear(closing.direction, 0, 100, 0);

    // Two pieces: nothing between the end of one and the start of the other.
    PickProbe pieces;
    AddChain(pieces.GetMesh(), {{0, 0}, {40, 0}});
    AddChain(pieces.GetMesh(), {{100, 0}, {140, 0}});
    // The cursor is at the middle of the gap between x = 40 and x = 100, where a walk over
    // consecutive vertex ids would find a midpoint.
    EXPECT_FALSE(SnapAt(pieces, CVector(70, 0, 0), "midpoint").found);
    EXPECT_TRUE(SnapAt(pieces, CVector(120, 0, 0), "midpoint").found);

    // Two ends within reach: the first in walk order wins, not the nearer.
    PickProbe two;
    GivePolyline(two, {{0, 0}, {10, 0}, {100, 0}});
    // The cursor is 9 from the first vertex and only 1 from the second, yet the first is returned.
    ExpectPoint(SnapAt(two, CVector(9, 0, 0), "endpoint").point, 0, 0);

    // A vertex on no edge is an end point without a direction.
    PickProbe lone;
    AddPoint(lone.GetMesh(), 30, 30);
    const Snap s = SnapAt(lone, CVector(31, 30, 0), "endpoint");
    ASSERT_TRUE(s.found);
    ExpectNear(s.direction, 0, 0, 0);
    EXPECT_EQ(s.direction.w, 1);
    EXPECT_FALSE(SnapAt(lone, CVector(31, 30, 0), "midpoint").found);
    EXPECT_FALSE(SnapAt(lone, CVector(31, 30, 0), "nearest").found);

    PickProbe empty;
    for (const char* kind : {"endpoint", "midpoint", "center", "nearest"})
        EXPECT_FALSE(SnapAt(empty, CVector(0, 0, 0), kind).found) << kind;
}

TEST_F(FigureMeasureTest, CentreAndNearestSnaps) {
    PickProbe f;
    GivePolyline(f, {{0, 0}, {100, 0}, {100, 60}, {0, 60}}, true);
    // The centre is (50, 30), about 11.2 from this cursor. A centre has no direction, so the
    // preset one stays.
    const Snap centre = SnapAt(f, CVector(60, 35, 0), "center");
    ASSERT_TRUE(centre.found);
    ExpectPoint(centre.point, 50, 30);
    ExpectNear(centre.direction, 7, 7, 7);
    // Exactly 20 from the centre, which is already out of reach.
    EXPECT_FALSE(SnapAt(f, CVector(70, 30, 0), "center").found);

    // Set to 1 beforehand so that the check below shows the search leaves the mesh's selection
    // mode as it found it.
    f.GetMesh().SetSelectionMode(1);
    const Snap nearest = SnapAt(f, CVector(40, 64, 0), "nearest");
    ASSERT_TRUE(nearest.found);
    ExpectPoint(nearest.point, 40, 60, 1e-6);
    ExpectNear(nearest.direction, -100, 0, 0); // edge from (100, 60) to (0, 60)
    EXPECT_EQ(f.GetMesh().GetSelectionMode(), 1);
    EXPECT_FALSE(SnapAt(f, CVector(40, 80, 0), "nearest").found);
}

TEST_F(FigureMeasureTest, LengthsAndAreas) {
    // The sign of the area gives the winding: negative for counter-clockwise, positive for
    // clockwise. An open chain has length but area 0; the same triangle closed gains a side of
    // about 14.14 and an area of -50.
    const struct {
        std::vector<std::pair<double, double>> points;
        bool closed;
        double length;
        double area;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 40, -100}, // counter-clockwise
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, 40, 100},  // clockwise
        {{{0, 0}, {10, 0}, {10, 10}}, true, 20 + 10 * std::sqrt(2.0), -50},
        {{{0, 0}, {10, 0}, {10, 10}}, false, 20, 0},
        {{{5, 5}}, false, 0, 0},
        {{}, false, 0, 0},
    };
    for (const auto& c : cases) {
        PickProbe f;
        std::vector<CVertex*> v;
        for (const auto& [x, y] : c.points)
            v.push_back(AddPoint(f.GetMesh(), x, y));
        // Writing i + 1 < size rather than i < size - 1 matters for the empty case, where the
        // unsigned subtraction would wrap round.
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            new CEdge(v[i], v[i + 1]);
        if (c.closed) new CEdge(v.back(), v.front());
        f.MeasureLengthAndArea();
        SCOPED_TRACE(c.points.size());
        EXPECT_NEAR(f.NameRecord().length, c.length, 1e-9);
        EXPECT_NEAR(f.NameRecord().area, c.area, 1e-9);
        // The pointer is far from everything, so no angle is taken, whatever the shape.
        EXPECT_FALSE(f.MeasureAngleAt(CVector(500, 500, 0)));
    }
    // Three-dimensional lengths.
    PickProbe f;
    CVertex* a = f.GetMesh().AddVertex(new CVertex(CVector(0, 0, 0), 0, 0, -1));
    CVertex* b = f.GetMesh().AddVertex(new CVertex(CVector(3, 4, 12), 0, 0, -1));
    new CEdge(a, b);
    // sqrt(9 + 16 + 144) = 13, so z counts. The call returns the length and stores it in the name
    // record as well.
    EXPECT_DOUBLE_EQ(f.CalcLength(), 13);
    EXPECT_EQ(f.NameRecord().length, 13);
}

TEST_F(FigureMeasureTest, AngleOfTheSegmentUnderThePointer) {
    // For a segment from (0, 0) to (100, 0), a pointer 25 to the side or 20 past either end is
    // still taken; 26 to the side or 21 past the far end is not.
    const struct {
        CVector pointer;
        bool taken;
    } cases[] = {
        {CVector(50, 25, 0), true},  {CVector(50, 26, 0), false}, {CVector(120, 0, 0), true},
        {CVector(121, 0, 0), false}, {CVector(-20, 0, 0), true},
    };
    for (const auto& c : cases) {
        PickProbe f;
        GivePolyline(f, {{0, 0}, {100, 0}});
        f.Rare().dragVector = CVector(0, 1, 0, 0);
        // A preset that no case can produce, so a refused pointer shows as an unchanged 9.
        f.Names().angle = 9;
        EXPECT_EQ(f.MeasureAngleAt(c.pointer), c.taken) << c.pointer.x << "," << c.pointer.y;
        // The stored angle is the segment's minus the drag vector's: 0 - pi/2 here, and pi/2 - 0
        // for the upright segment below.
        EXPECT_NEAR(f.NameRecord().angle, c.taken ? -kPi / 2 : 9, 1e-12);
        EXPECT_EQ(f.NameRecord().length, 100); // measured in any case
    }

    PickProbe up;
    GivePolyline(up, {{0, 0}, {0, 10}});
    up.Rare().dragVector = CVector(1, 0, 0, 0);
    ASSERT_TRUE(up.MeasureAngleAt(CVector(1, 5, 0)));
    EXPECT_NEAR(up.NameRecord().angle, kPi / 2, 1e-12);
    up.Rare().dragVector = CVector(0, 0, 0, 0); // the zero vector's angle is 0
    ASSERT_TRUE(up.MeasureAngleAt(CVector(1, 5, 0)));
    EXPECT_NEAR(up.NameRecord().angle, kPi / 2, 1e-12);

    // A segment of coincident points is never taken; the next one is.
    PickProbe dup;
    GivePolyline(dup, {{0, 0}, {0, 0}, {10, 0}});
    dup.Rare().dragVector = CVector(1, 0, 0, 0);
    ASSERT_TRUE(dup.MeasureAngleAt(CVector(0, 0, 0)));
    // The cursor member holds the index where the taken segment starts: segment 0 is the
    // coincident pair, so 1.
    EXPECT_EQ(dup.m_outlineCursorA, 1u);
}

} // namespace
