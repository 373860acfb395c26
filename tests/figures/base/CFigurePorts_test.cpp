/*
 * Checks a figure's ports, the places on its outline named by a fraction of its length, with -1
 * standing for the centre. The tests go from the list of fractions to the point and name of one
 * port, and then back from a position to the nearest port or outline fraction. Searches report
 * success by their return value and write the fraction only when they succeed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figures/pick_probe.h"
#include "support/vector_expect.h"

namespace {

class FigurePortsTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

TEST_F(FigurePortsTest, PortsOfTheFirstPolyline) {
    // The centre comes first, then the start and middle of each segment as a share of the length.
    // Sides 3 and 1 give 0, 1.5/4, 3/4, 3.5/4 and the end 1. A closed outline has no 1, as it
    // would coincide with 0, and one without length has only the centre.
    const struct {
        std::vector<std::pair<double, double>> points;
        bool closed;
        std::vector<float> ports;
    } cases[] = {
        {{}, false, {-1}},
        {{{0, 0}, {3, 0}, {3, 1}}, false, {-1, 0, 0.375f, 0.75f, 0.875f, 1}},
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, {-1, 0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}},
        {{{0, 0}, {0, 0}}, false, {-1}},
    };
    for (const auto& c : cases) {
        PickProbe f;
        std::vector<CVertex*> v;
        for (const auto& [x, y] : c.points)
            v.push_back(AddPoint(f.GetMesh(), x, y));
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            new CEdge(v[i], v[i + 1]);
        if (c.closed) new CEdge(v.back(), v.front());
        EXPECT_EQ(f.GetPortParameters(), c.ports);
    }
    // 12 segments: starts and middles; 13: eighths, open or not.
    for (int segments : {12, 13}) {
        PickProbe f;
        CVertex* previous = AddPoint(f.GetMesh(), 0, 0);
        for (int i = 1; i <= segments; ++i) {
            CVertex* next = AddPoint(f.GetMesh(), i, 0);
            new CEdge(previous, next);
            previous = next;
        }
        // 12 segments give 24 starts and middles plus the end and the centre, 26; 13 give eight
        // eighths plus the centre, 9.
        EXPECT_EQ(f.GetPortParameters().size(), segments == 12 ? 26u : 9u);
    }
}

TEST_F(FigurePortsTest, PortPointsNamesAndNearestPorts) {
    PickProbe f;
    GivePolyline(f, {{0, 0}, {3, 0}, {3, 1}});
    ExpectPoint(f.GetPortPoint(0), 0, 0);
    // The total length is 4, so 0.5 is 2 along the first side. Fractions above 1, and NaN, end at
    // the last point.
    ExpectPoint(f.GetPortPoint(0.5f), 2, 0);
    ExpectPoint(f.GetPortPoint(0.875f), 3, 0.5);
    ExpectPoint(f.GetPortPoint(1.5f), 3, 1);
    ExpectPoint(f.GetPortPoint(std::nanf("")), 3, 1);
    const CVector centre = f.GetPortPoint(-1);
    ExpectNear(centre, 1.5, 0.5, 0);
    EXPECT_EQ(f.GetPortName(-1), "centre");
    EXPECT_EQ(f.GetPortName(0.5f), "port 50%");
    EXPECT_EQ(f.GetPortName(0.25f), "port 25%");

    float t = 9;
    // The reach is inclusive: with 0 allowed, a position exactly on the port is found.
    EXPECT_TRUE(f.NearestPort(CVector(3, 0.5, 0), 0, t));
    EXPECT_FLOAT_EQ(t, 0.875f);
    t = 9;
    EXPECT_FALSE(f.NearestPort(CVector(3, 0.6, 0), 0, t));
    // A failed search must not touch the output.
    EXPECT_EQ(t, 9);
    // Equal distances: the later port, 0.875 at (3, 0.5) rather than 0.75 at (3, 0).
    ASSERT_TRUE(f.NearestPort(CVector(3.2, 0.25, 0), 0.5, t));
    EXPECT_FLOAT_EQ(t, 0.875f);

    // The closest outline point is (1.5, 0), 0.2 away, and 1.5 / 4 = 0.375. From (1.5, 2) the
    // outline is farther than the allowed 1.
    ASSERT_TRUE(f.NearestOutlineFraction(CVector(1.5, 0.2, 0), 1, t));
    EXPECT_FLOAT_EQ(t, 0.375f);
    EXPECT_FALSE(f.NearestOutlineFraction(CVector(1.5, 2, 0), 1, t));

    PickProbe empty;
    ExpectNear(empty.GetPortPoint(0.5f), 0, 0, 0);
    EXPECT_FALSE(empty.NearestOutlineFraction(CVector(0, 0, 0), 100, t));
    ASSERT_TRUE(empty.NearestPort(CVector(0, 0, 0), 100, t)); // the centre port
    EXPECT_EQ(t, -1);
}

} // namespace
