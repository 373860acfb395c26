/*
 * Drives the pen tool with presses, moves and releases and checks the points, state number and
 * built flag they leave. In the first cycle a press gives state 1 and its release state 2, where
 * later anchors are added. The second cycle starts from state 3 and, depending on the pointer's
 * distance from the anchor, runs through 5 and 6 back to 3, or through 4 to 2. All of this lives
 * in the figure, so the order of events matters and a test that needs a fresh start makes a new
 * pen or resets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/curves/CBezier.h"
#include "mesh/mesh_builders.h"

namespace {

class BezierPenTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

CVector P(double x, double y) {
    return CVector(x, y, 0, 1);
}

// One pen event: 'd' press, 'm' "Bezier" move, 'f' "BezierFree" move, 'u' release.
struct Event {
    char kind;
    double x, y;
};

// Events go to one pen in order, each acting on the state left by the one before.
void Feed(CBezier& pen, const std::vector<Event>& events) {
    for (const Event& e : events) {
        switch (e.kind) {
        case 'd': pen.PenButtonDown(P(e.x, e.y)); break;
        case 'm': pen.PenMoveBezier(true, P(e.x, e.y)); break;
        case 'f': pen.PenMoveBezierFree(true, P(e.x, e.y)); break;
        // Any letter other than the three above counts as a release.
        default: pen.OnCreateButtonUp(P(e.x, e.y)); break;
        }
    }
}

// Rounds before the cast, since a bare cast would print 9.9999 as 9. One string compares order,
// count and values together, but hides differences too small to change the rounding.
std::string Points(const CBezier& pen) {
    std::string s;
    for (const CVector& p : pen.controlPoints)
        s += "(" + std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y))) + ")";
    return s;
}

TEST_F(BezierPenTest, EventsBecomeTheChainsPointsAndStates) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        // The first press lays down four equal points and a second press adds three, giving seven.
        // For B = (10, 0) and D = (20, 10) the handle at index 2 becomes 2B - D = (0, -10). The
        // free move leaves indices 2 and 4 alone and shifts only 5 and 6.
        const char* points;
        int state;
        // Not a sign that points exist: a release without a press sets it on an empty chain.
        bool built;
    } cases[] = {
        {"press", {{'d', 1, 2}}, "(1,2)(1,2)(1,2)(1,2)", 1, false},
        {"press, drag, release", {{'d', 0, 0}, {'m', 5, 5}, {'m', 10, 0}, {'u', 10, 0}},
         "(0,0)(10,0)(10,0)(10,0)", 2, true},
        {"a click", {{'d', 3, 4}, {'u', 3, 4}}, "(3,4)(3,4)(3,4)(3,4)", 2, true},
        {"second press", {{'d', 0, 0}, {'m', 10, 0}, {'u', 10, 0}, {'d', 20, 0}},
         "(0,0)(10,0)(10,0)(10,0)(20,0)(20,0)(20,0)", 2, true},
        // The handle before the anchor B = (10, 0) mirrors the pointer D.
        {"Bezier move", {{'d', 0, 0}, {'m', 10, 0}, {'u', 10, 0}, {'d', 20, 0}, {'m', 20, 10}},
         "(0,0)(10,0)(0,-10)(10,0)(20,10)(20,10)(20,10)", 2, true},
        {"BezierFree move", {{'d', 0, 0}, {'m', 10, 0}, {'u', 10, 0}, {'d', 20, 0}, {'f', 20, 10}},
         "(0,0)(10,0)(10,0)(10,0)(20,0)(20,10)(20,10)", 2, true},
        // The release of a later anchor clears the built flag.
        {"second release", {{'d', 0, 0}, {'u', 0, 0}, {'d', 20, 0}, {'u', 20, 0}},
         "(0,0)(0,0)(0,0)(0,0)(20,0)(20,0)(20,0)", 2, false},
        // Bad input: moves and a release before any press add no point.
        {"release without press", {{'u', 5, 5}, {'m', 6, 6}, {'f', 7, 7}}, "", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBezier pen;
        Feed(pen, c.events);
        EXPECT_EQ(Points(pen), c.points);
        EXPECT_EQ(pen.GetPenState(), c.state);
        EXPECT_EQ(pen.IsPenBuilt(), c.built);
    }
}

TEST_F(BezierPenTest, ALaterReleaseGivesTheKnotsOfAChainOfBezierSegments) {
    CBezier pen;
    Feed(pen, {{'d', 0, 0}, {'u', 0, 0}, {'d', 10, 0}, {'u', 10, 0}, {'d', 20, 5}, {'u', 20, 5}});
    // 4 + 3 + 3 points from three presses: three cubic segments that share their end points.
    ASSERT_EQ(pen.controlPoints.size(), 10u);
    // Clamped, inner knots in triples; never exactly points + 4 long, so the
    // build flattens the chain segment by segment.
    ASSERT_GE(pen.uKnots.size(), 14u);
    EXPECT_NE(pen.uKnots.size(), 14u);
    // Indices 0 to 3 hold 0, 4 to 6 the first inner knot, 7 to 9 the second and 10 to 13 hold 1:
    // the 10 + 4 = 14 values a clamped cubic with ten points needs.
    const double k1 = pen.uKnots[4], k2 = pen.uKnots[7];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pen.uKnots[i], 0.0);
    EXPECT_GT(k1, 0.0);
    EXPECT_EQ(pen.uKnots[5], k1);
    EXPECT_EQ(pen.uKnots[6], k1);
    EXPECT_GT(k2, k1);
    EXPECT_EQ(pen.uKnots[9], k2);
    for (int i = 10; i < 14; ++i) EXPECT_EQ(pen.uKnots[i], 1.0);
    EXPECT_TRUE(pen.IsBezierChain());
}

TEST_F(BezierPenTest, EndPenCurveDropsOnlyAnAnchorBegunInTheFirstState) {
    struct Case {
        const char* what;
        std::vector<CVector> points;
        int state;
        // Only the first row loses points: state 1 with two equal points at the end removes three,
        // 4 - 3 = 1, and the state falls to 0. Two points are too few to remove three from, so
        // that row stays whole.
        std::size_t left;
        int stateAfter;
    } cases[] = {
        {"state 1, last two equal", {P(0, 0), P(5, 5), P(9, 9), P(9, 9)}, 1, 1, 0},
        {"state 1, last two differ", {P(0, 0), P(5, 5), P(8, 9), P(9, 9)}, 1, 4, 1},
        {"state 2 keeps its points", {P(0, 0), P(5, 5), P(9, 9), P(9, 9)}, 2, 4, 2},
        {"too short", {P(0, 0), P(0, 0)}, 1, 2, 1},
        {"empty", {}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBezier curve;
        curve.controlPoints = c.points;
        curve.SetPenState(c.state);
        curve.EndPenCurve();
        EXPECT_EQ(curve.controlPoints.size(), c.left);
        EXPECT_EQ(curve.GetPenState(), c.stateAfter);
        // Ending the curve sets the select state in every row, even when nothing was dropped or
        // the curve is empty.
        EXPECT_EQ(curve.GetSelectState(), 1);
    }
}

TEST_F(BezierPenTest, ResetAndTheEntryMarkForgetTheBand) {
    CBezier pen;
    Feed(pen, {{'d', 0, 0}, {'m', 10, 0}});
    // Without a device context the band only records what it would draw.
    EXPECT_TRUE(pen.DrawRubberBand(0, nullptr, P(10, 0)));
    EXPECT_TRUE(pen.IsBandDrawn());
    EXPECT_EQ(pen.screenPointCount, 4);
    pen.ReleaseEntryMark();
    EXPECT_FALSE(pen.IsBandDrawn());

    // Brings the pen to a second anchor, so the reset has seven points and state 2 to clear.
    Feed(pen, {{'u', 10, 0}, {'d', 20, 0}});
    pen.ResetPenTool();
    EXPECT_TRUE(pen.controlPoints.empty());
    EXPECT_EQ(pen.GetPenState(), 1);
    EXPECT_EQ(pen.screenPointCount, 0);
    // A new curve starts afresh: no stale press or release carries over.
    Feed(pen, {{'d', 50, 50}});
    // Four equal points, not three added ones, show that the press was taken as the first of a new
    // curve.
    EXPECT_EQ(Points(pen), "(50,50)(50,50)(50,50)(50,50)");
    EXPECT_EQ(pen.GetPenState(), 1);
}

TEST_F(BezierPenTest, TakePenCurveCopiesTheChainAndKeepsTheFiguresOwnFields) {
    CBezier pen;
    Feed(pen, {{'d', 0, 0}, {'u', 0, 0}, {'d', 30, 0}, {'m', 30, 30}, {'u', 30, 30}});
    CBezier figure;
    // Set before the copy, so an id taken over from the pen, which was given none, would show.
    figure.SetId("7");
    figure.TakePenCurve(pen, nullptr);
    EXPECT_EQ(Points(figure), Points(pen));
    EXPECT_EQ(figure.GetId(), "7");
    EXPECT_EQ(figure.GetPenState(), 2);
    EXPECT_TRUE(figure.IsBezierChain());
}

TEST_F(BezierPenTest, TheSecondCycleFollowsItsTable) {
    CBezier pen;
    pen.controlPoints = {P(0, 0), P(1, 1), P(2, 2), P(3, 3)};
    // No press has run on this pen, so the anchor and state 3 are planted by hand.
    pen.toolAnchor = P(0, 0);
    pen.SetPenState(3);
    // Within 10 pixels of the anchor: the two handles meet half way.
    pen.PenMoveBezier(true, P(4, 0));
    EXPECT_EQ(pen.GetPenState(), 5);
    // (2, 0) is the midpoint of the anchor (0, 0) and the pointer (4, 0); the outer points stay.
    EXPECT_EQ(Points(pen), "(0,0)(2,0)(2,0)(3,3)");
    pen.OnCreateButtonUp(P(6, 6));
    EXPECT_EQ(pen.GetPenState(), 6);
    EXPECT_EQ(pen.toolSegmentCount, 1);
    pen.PenButtonDown(P(7, 7));
    EXPECT_EQ(pen.GetPenState(), 3);
    // Far from the anchor: state 4, whose release goes back to state 2.
    pen.PenMoveBezier(true, P(100, 100));
    EXPECT_EQ(pen.GetPenState(), 4);
    pen.OnCreateButtonUp(P(50, 50));
    EXPECT_EQ(pen.GetPenState(), 2);
    EXPECT_TRUE(pen.IsPenBuilt());
    // The release writes its own position into the last point: 50, not the 100 of the move before
    // it.
    EXPECT_EQ(pen.controlPoints.back().x, 50);
}

} // namespace
