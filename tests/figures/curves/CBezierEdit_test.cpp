/*
 * Checks the editing operations of CBezier: inserting a node, cutting between joints, breaking,
 * closing, deleting an anchor, offsetting and drawing the vertex highlight. A test builds a curve
 * from literal points, usually through Chain and Wave, runs the operation and then reads the
 * control points and knots of the curve, its pieces or its offset target. Where an edit must not
 * change the shape, Samples is taken before and after and compared point by point at equal
 * parameters. Refused input is tested too, by checking that the curve, the target or the list of
 * pieces stays as it was. Two numbers recur: a chain of k cubic segments has 3k + 1 control
 * points, and its knot vector holds five more entries than that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/pixel_canvas.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/mesh_builders.h"
#include "platform/message_box.h"

namespace {

// The using-declarations give the tests access to these CFigure members. A pointer to member
// formed through this struct still has CFigure as its class, so Filled can apply it to a plain
// CBezier or to a circle.
struct CurveProbe : CBezier {
    using CFigure::m_filled;
    using CFigure::m_highlightState;
};

class BezierEditTest : public ::testing::Test {
protected:
    // Points are given in world units, and the highlight test also works out their pixels by hand,
    // so the view has to be the same known one at the start of each test.
    void SetUp() override { UseIdentityView(); }
    // DeletingAnchors installs an answerer that captures its local variables by reference, so the
    // message box has to be reset once the test body has ended.
    void TearDown() override { ResetMessageBox(); }
};

// The degree is set to 3 whatever the knots are, so a test of another degree must overwrite
// uDegree afterwards. Rebuild is not called and the knots may be empty; a curve made without knots
// cannot be passed to Samples until an edit has given it some.
CBezier Chain(std::vector<CVector> points, std::vector<double> knots = {}) {
    CBezier c;
    c.controlPoints = std::move(points);
    c.uDegree = 3;
    c.uKnots = knots;
    return c;
}

// n + 1 points of an open chain along x, anchors every 30 units.
std::vector<CVector> Wave(int segments) {
    std::vector<CVector> p;
    // Handles sit at y = 20 and y = -20 between anchors on the axis, so the middle of a segment
    // lies on the axis as well: (0 + 3 * 20 - 3 * 20 + 0) / 8 = 0. Segment k, counted from 0, has
    // its middle at (15 + 30k, 0), which the tests use as a point to click.
    for (int i = 0; i <= 3 * segments; ++i)
        p.emplace_back(10.0 * i, i % 3 == 0 ? 0.0 : (i % 3 == 1 ? 20.0 : -20.0), 0.0);
    return p;
}

// Spreads the samples evenly over the valid parameter range, from knot [degree] to knot [point
// count], with both ends included. For four cubic points with knots 0, 0, 0, 0, 1, 1, 1, 1 that is
// knot 3 to knot 4, or 0 to 1. The count must be at least 2, because the step divides by count -
// 1, and the knot vector must have an entry at index n.
std::vector<CVector> Samples(const CBezier& c, int count) {
    const int n = c.ControlPointCount();
    const double a = c.uKnots[static_cast<std::size_t>(c.uDegree)];
    const double b = c.uKnots[static_cast<std::size_t>(n)];
    std::vector<CVector> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            EvaluateNurbsPoint(c.uDegree, c.controlPoints, n, a + (b - a) * i / (count - 1), c.uKnots));
    return out;
}

// Distance in the plane; z and the weight are ignored.
double Gap(const CVector& a, const CVector& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The tolerance holds for x and y separately, not for the distance. A NaN coordinate makes the
// comparison false, so NaN results need a check of their own.
bool Near(const CVector& a, double x, double y, double tolerance = 1e-9) {
    return std::fabs(a.x - x) <= tolerance && std::fabs(a.y - y) <= tolerance;
}

bool Filled(CBezier& c) {
    return c.*(&CurveProbe::m_filled) != 0;
}

} // namespace

TEST_F(BezierEditTest, AddingANodeAtTheMiddleOfOneSegmentMakesATripleKnot) {
    // Nine knots for four cubic points is one more than the usual 4 + 3 + 1 = 8: the chain form
    // carries an extra entry at the end.
    CBezier c = Chain({{0, 0, 0}, {0, 30, 0}, {30, 30, 0}, {30, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1, 1});
    const std::vector<CVector> before = Samples(c, 200);
    // The click is the curve's point at t = 0.5: x = (0 + 0 + 3 * 30 + 30) / 8 = 15 and y = (0 + 3
    // * 30 + 3 * 30 + 0) / 8 = 22.5.
    const CVector at = c.InsertVertexAt(CVector(15, 22.5, 0), CVector());
    EXPECT_TRUE(Near(at, 15, 22.5, 1e-6)) << at.x << " " << at.y;
    // A new anchor brings two handles with it, so 4 points become 7, and the knots follow as 7 + 5
    // = 12.
    ASSERT_EQ(c.ControlPointCount(), 7);
    ASSERT_EQ(c.uKnots.size(), 12u);
    const double t = c.uKnots[4];
    EXPECT_NEAR(t, 0.5, 1e-6);
    // Exact equality is intended: the three knots must be one repeated value, since near-equal
    // knots would leave tiny spans instead of a joint.
    EXPECT_EQ(c.uKnots[5], t);
    EXPECT_EQ(c.uKnots[6], t);
    EXPECT_EQ(c.uKnots[10], 1.0);
    EXPECT_TRUE(Near(c.controlPoints[3], at.x, at.y, 1e-9));
    EXPECT_TRUE(c.IsBezierChain());
    // Equal parameters must give equal points, so this checks that the parametrisation is kept as
    // well as the outline.
    const std::vector<CVector> after = Samples(c, 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_LT(Gap(before[i], after[i]), 1e-9) << i;

    // At the new anchor t is a triple knot already: nothing is inserted.
    const std::vector<double> knots = c.uKnots;
    c.InsertVertexAt(at, CVector());
    EXPECT_EQ(c.ControlPointCount(), 7);
    EXPECT_EQ(c.uKnots, knots);
}

// These rows have exactly point count + degree + 1 knots, without the chain's extra entry, and the
// edit must keep that form.
TEST_F(BezierEditTest, ExactBSplinesKeepTheirShapeDegreeAndExactKnots) {
    // The square root of 0.5 is the cosine of 45 degrees, the weight of the middle control point
    // of a rational quadratic quarter circle. The rational row joins two such arcs into a half
    // circle of radius 100.
    const double w = std::sqrt(0.5);
    struct Row {
        const char* name;
        int degree;
        std::vector<CVector> points;
        std::vector<double> knots;
    };
    const std::vector<Row> rows = {
        {"quadratic",
         2,
         {{0, 0, 0}, {20, 40, 0}, {50, -10, 0}, {80, 30, 0}, {100, 0, 0}},
         {0, 0, 0, 0.3, 0.6, 1, 1, 1}},
        {"cubic",
         3,
         {{0, 0, 0}, {20, 40, 0}, {50, -10, 0}, {80, 30, 0}, {100, 0, 0}, {120, 20, 0}},
         {0, 0, 0, 0, 0.4, 0.7, 1, 1, 1, 1}},
        {"rational quadratic",
         2,
         {{100, 0, 0, 1}, {100, 100, 0, w}, {0, 100, 0, 1}, {-100, 100, 0, w}, {-100, 0, 0, 1}},
         {0, 0, 0, 0.5, 0.5, 1, 1, 1}},
        {"range 2 to 12",
         3,
         {{0, 0, 0}, {20, 40, 0}, {50, -10, 0}, {80, 30, 0}, {100, 0, 0}},
         {2, 2, 2, 2, 7, 12, 12, 12, 12}},
    };
    for (const Row& row : rows) {
        CBezier c = Chain(row.points, row.knots);
        // Chain has just set degree 3, and Samples reads the degree, so the row's own value has to
        // be in place before the first sampling.
        c.uDegree = row.degree;
        const std::vector<CVector> before = Samples(c, 200);
        // Sample 77 of 200 lies at 77 / 199, about 0.387 of the range, which is not an existing
        // knot in any row. In the row from 2 to 12 it is about 5.87, short of the knot at 7.
        const CVector q = before[77];
        const CVector at = c.InsertVertexAt(CVector(q.x + 1, q.y, 0), CVector());
        // The click is 1 unit from q, so the nearest curve point is at most 1 unit from the click
        // and, by the triangle inequality, at most 2 from q.
        EXPECT_LT(Gap(at, q), 2.0) << row.name;
        EXPECT_EQ(c.uDegree, row.degree) << row.name;
        // The new knot is inserted as often as the degree, and each insertion adds one control
        // point: the quadratic row goes from 5 to 7, the six-point cubic from 6 to 9.
        EXPECT_EQ(c.ControlPointCount(), static_cast<int>(row.points.size()) + row.degree) << row.name;
        EXPECT_EQ(c.uKnots.size(), c.controlPoints.size() + row.degree + 1) << row.name;
        const std::vector<CVector> after = Samples(c, 200);
        for (int i = 0; i < 200; ++i)
            EXPECT_LT(Gap(before[i], after[i]), 1e-9) << row.name << " " << i;
    }
}

TEST_F(BezierEditTest, AddingANodeToCurvesWithoutUsableKnots) {
    // A pen chain keeps no knots of its own: it gets the chain's first.
    CBezier pen = Chain(Wave(2), std::vector<double>(50, 0.0));
    // (45, 0) is the middle of the second segment. The 50 zero knots span no range, so the
    // insertion has to work on fresh chain knots: 7 + 3 = 10 points and 10 + 5 = 15 knots, with
    // nothing left of the 50.
    pen.InsertVertexAt(CVector(45, 0, 0), CVector());
    EXPECT_EQ(pen.ControlPointCount(), 10);
    EXPECT_EQ(pen.uKnots.size(), 15u);
    EXPECT_TRUE(pen.IsBezierChain());

    // Bad input leaves the curve as it was and gives the point back.
    const CVector nan(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    // A row breaks one requirement: knots that fall from 0.8 to 0.2, three knots where three
    // quadratic points need six, a degree of 0, two points where degree 2 needs three, no points,
    // or a NaN in the click or in a control point.
    const struct {
        const char* name;
        std::vector<CVector> points;
        std::vector<double> knots;
        int degree;
        CVector at;
    } rows[] = {
        {"decreasing knots",
         {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 5, 0}, {40, 0, 0}},
         {0, 0, 0, 0.8, 0.2, 1, 1, 1},
         2,
         {15, 0, 0}},
        {"short knots", {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}}, {0, 0, 1}, 2, {15, 0, 0}},
        {"degree 0", {{0, 0, 0}, {10, 10, 0}}, {0, 0.5, 1}, 0, {15, 0, 0}},
        {"degree = count", {{0, 0, 0}, {10, 10, 0}}, {0, 0, 0, 1, 1, 1}, 2, {15, 0, 0}},
        {"empty", {}, {}, 3, {15, 0, 0}},
        {"NaN point", {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}, 3, nan},
        {"NaN control", {{0, 0, 0}, nan, {20, 0, 0}, {30, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}, 3, {15, 0, 0}},
    };
    for (const auto& row : rows) {
        CBezier c = Chain(row.points, row.knots);
        c.uDegree = row.degree;
        const CVector got = c.InsertVertexAt(row.at, CVector());
        // NaN is unequal to itself, so the returned click can only be recognised with isnan in the
        // NaN row.
        EXPECT_TRUE(std::isnan(row.at.x) ? std::isnan(got.x) : Near(got, row.at.x, row.at.y)) << row.name;
        EXPECT_EQ(c.controlPoints.size(), row.points.size()) << row.name;
        EXPECT_EQ(c.uKnots, row.knots) << row.name;
    }
}

TEST_F(BezierEditTest, CuttingBetweenJoints) {
    struct Row {
        const char* name;
        bool closed;
        int a, b;                             // joints the points are near (2 units off)
        std::vector<std::vector<int>> pieces; // first and last source index, count
    };
    // On an open chain the part between the joints is dropped and the two outer parts remain, in
    // travel order whichever point comes first. The same joint twice splits the chain there, and
    // the two ends together leave nothing. On a closed chain the order matters: the piece runs
    // from the second joint onwards to the first, across the seam if needed, so 3 to 9 keeps 9,
    // 10, 11, 12, 1, 2, 3.
    const Row rows[] = {
        {"open 3 to 6", false, 3, 6, {{0, 3, 4}, {6, 9, 4}}},
        {"open 6 to 3", false, 6, 3, {{0, 3, 4}, {6, 9, 4}}},
        {"open at 3 only", false, 3, 3, {{0, 3, 4}, {3, 9, 7}}},
        {"open 0 to 9", false, 0, 9, {}},
        {"closed 3 to 9", true, 3, 9, {{9, 3, 7}}},
        {"closed 9 to 3", true, 9, 3, {{3, 9, 7}}},
    };
    for (const Row& row : rows) {
        std::vector<CVector> points = Wave(row.closed ? 4 : 3);
        // Four segments give points 0 to 12. Making point 12 equal to point 0 is what closes the
        // chain; no flag is set.
        if (row.closed) points.back() = points.front();
        CBezier c = Chain(points);
        std::vector<std::unique_ptr<CFigure>> pieces;
        // Moves the click off the joint by 2 units on both axes, so the cut has to find the joint
        // and start its pieces exactly there, not at the click.
        const auto off = [&](int j) { return CVector(points[j].x + 2, points[j].y - 2, 0); };
        c.CutBetweenJoints(pieces, off(row.a), off(row.b));
        ASSERT_EQ(pieces.size(), row.pieces.size()) << row.name;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            auto* piece = dynamic_cast<CBezier*>(pieces[k].get());
            ASSERT_NE(piece, nullptr);
            const std::vector<int>& want = row.pieces[k];
            ASSERT_EQ(piece->ControlPointCount(), want[2]) << row.name;
            EXPECT_TRUE(Near(piece->controlPoints.front(), points[want[0]].x, points[want[0]].y)) << row.name;
            EXPECT_TRUE(Near(piece->controlPoints.back(), points[want[1]].x, points[want[1]].y)) << row.name;
            // Point count + degree + 2, the chain form with its extra knot: 4 points give 9, 7
            // points give 12.
            EXPECT_EQ(piece->uKnots.size(), static_cast<std::size_t>(want[2]) + 5) << row.name;
            // The pieces arrive already sampled, without a call to Rebuild by the test.
            EXPECT_FALSE(piece->samplePoints.empty()) << row.name;
        }
    }
    // The closed chain's piece: P9 .. P12, P1 .. P3 and its knots.
    std::vector<CVector> ring = Wave(4);
    ring.back() = ring.front();
    CBezier closed = Chain(ring);
    std::vector<std::unique_ptr<CFigure>> pieces;
    closed.CutBetweenJoints(pieces, ring[3], ring[9]);
    ASSERT_EQ(pieces.size(), 1u);
    const auto& piece = dynamic_cast<CBezier&>(*pieces[0]);
    // P12 and P0 are the same point and must appear once. The piece holds P9 to P12 at indices 0
    // to 3, so index 4 has to be P1.
    EXPECT_TRUE(Near(piece.controlPoints[4], ring[1].x, ring[1].y));
    // Two segments share the range 0 to 1, so the joint is a triple knot at 0.5. With four zeros
    // and five ones that makes 7 + 5 = 12.
    EXPECT_EQ(piece.uKnots, (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1}));

    // Far from every joint, degree 2, or 3k + 2 points: nothing.
    for (int variant = 0; variant < 3; ++variant) {
        CBezier c = Chain(Wave(3));
        CVector a = c.controlPoints[3], b = c.controlPoints[6];
        // Only one of the two points is moved away, so a single miss must be enough to stop the
        // cut.
        if (variant == 0) a.y += 30;
        if (variant == 1) c.uDegree = 2;
        if (variant == 2) c.controlPoints.pop_back();
        std::vector<std::unique_ptr<CFigure>> none;
        c.CutBetweenJoints(none, a, b);
        EXPECT_TRUE(none.empty()) << variant;
    }
}

TEST_F(BezierEditTest, BreakingOpenAndClosedChainsAndBSplines) {
    // Open: the head to the first break and the tail from the second.
    CBezier open = Chain(Wave(3));
    open.Rebuild(nullptr);
    // (15, 0) and (75, 0) are the middles of the first and last segments.
    std::vector<std::unique_ptr<CFigure>> pieces =
        open.IntersectSegment(CVector(15, 0, 0), CVector(75, 0, 0));
    ASSERT_EQ(pieces.size(), 2u);
    const auto& head = dynamic_cast<CBezier&>(*pieces[0]);
    const auto& tail = dynamic_cast<CBezier&>(*pieces[1]);
    EXPECT_TRUE(Near(head.controlPoints.front(), 0, 0));
    EXPECT_TRUE(Near(tail.controlPoints.back(), 90, 0));
    EXPECT_TRUE(Near(head.controlPoints.back(), 15, 0, 1e-6));
    EXPECT_TRUE(Near(tail.controlPoints.front(), 75, 0, 1e-6));
    // The head runs from the start to the new node in the first segment, so it is a single segment
    // of four points, as is the tail.
    EXPECT_EQ(head.ControlPointCount(), 4);
    EXPECT_EQ(tail.ControlPointCount(), 4);
    // Each break inserts a node, which adds three points: 10 + 3 + 3 = 16.
    EXPECT_EQ(open.ControlPointCount(), 16); // the curve keeps the new nodes
    EXPECT_EQ(head.GetClassName(), "CBezier");

    // Closed, at one point: one curve that starts and ends there.
    std::vector<CVector> ring = Wave(4);
    ring.back() = ring.front();
    CBezier closed = Chain(ring);
    // (75, 0) is the middle of the third of four segments. Passing it twice asks for one break,
    // which opens the ring there instead of removing a part.
    pieces = closed.IntersectSegment(CVector(75, 0, 0), CVector(75, 0, 0));
    ASSERT_EQ(pieces.size(), 1u);
    const auto& loop = dynamic_cast<CBezier&>(*pieces[0]);
    EXPECT_TRUE(Near(loop.controlPoints.front(), loop.controlPoints.back().x, loop.controlPoints.back().y));
    EXPECT_LT(std::fabs(loop.controlPoints.front().x - 75), 3.0);

    // A cubic B-spline breaks as the chain of its shape.
    CBezier spline = Chain({{0, 0, 0}, {30, 60, 0}, {60, -60, 0}, {90, 60, 0}, {120, 0, 0}},
                           {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
    const std::vector<CVector> shape = Samples(spline, 200);
    // Samples 60 and 140 lie at about 0.30 and 0.70, one on each side of the knot at 0.5, so the
    // breaks fall in different spans.
    pieces = spline.IntersectSegment(shape[60], shape[140]);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_LT(Gap(dynamic_cast<CBezier&>(*pieces[0]).controlPoints.back(), shape[60]), 1.0);

    // Another degree: no pieces, the curve exactly as it was.
    CBezier quadratic = Chain({{0, 0, 0}, {30, 60, 0}, {60, 0, 0}, {90, 60, 0}}, {0, 0, 0, 0.5, 1, 1, 1});
    quadratic.uDegree = 2;
    EXPECT_TRUE(quadratic.IntersectSegment(CVector(20, 20, 0), CVector(70, 30, 0)).empty());
    EXPECT_EQ(quadratic.ControlPointCount(), 4);
    EXPECT_EQ(quadratic.uKnots.size(), 7u);
}

TEST_F(BezierEditTest, ClosingAChain) {
    CBezier c = Chain({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
    // The call changes the curve: it appends a straight segment back to the first point and fills
    // the figure. IsClosedChain, used further down, is the check for a closed chain.
    EXPECT_TRUE(c.IsClosed(CVector()));
    ASSERT_EQ(c.ControlPointCount(), 7);
    // The handles of the closing segment divide the line from (3, 0) to (0, 0) in thirds, which
    // gives (2, 0) and (1, 0).
    EXPECT_TRUE(Near(c.controlPoints[4], 2, 0));
    EXPECT_TRUE(Near(c.controlPoints[5], 1, 0));
    EXPECT_TRUE(Near(c.controlPoints[6], 0, 0));
    EXPECT_EQ(c.uKnots, (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(Filled(c));
    EXPECT_TRUE(c.IsClosedChain());

    // Already closed, 5 points, degree 2: only filled.
    const struct {
        std::vector<CVector> points;
        int degree;
    } rows[] = {
        {{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {0, 0, 0}}, 3},
        {{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}, 3},
        {{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, 2},
    };
    // Filling does not depend on a segment being added: these rows keep their point count and
    // still end up filled.
    for (const auto& row : rows) {
        CBezier d = Chain(row.points, std::vector<double>(50, 0.0));
        d.uDegree = row.degree;
        d.IsClosed(CVector());
        EXPECT_EQ(d.controlPoints.size(), row.points.size());
        EXPECT_TRUE(Filled(d));
    }

    // A circle is closed already: filled, its points as they were.
    auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    ASSERT_NE(circle, nullptr);
    const std::vector<CVector> points = circle->controlPoints;
    circle->IsClosed(CVector());
    EXPECT_EQ(circle->controlPoints.size(), points.size());
    EXPECT_TRUE(Filled(*circle));
}

TEST_F(BezierEditTest, DeletingAnchors) {
    int boxes = 0;
    std::string said;
    // Counts the messages and keeps the last text, so that the test can tell a silent refusal from
    // one that informs the user.
    SetMessageBoxAnswerer([&](const std::string& text, int) {
        ++boxes;
        said = text;
        return int(kAnswerOk);
    });
    // The middle anchor of three: one segment keeps both outer handles.
    CBezier c = Chain(Wave(2));
    const std::vector<CVector> p = c.controlPoints;
    // The click is near anchor 3 at (30, 0). The anchor goes together with its own two handles,
    // points 2 and 4, which leaves 0, 1, 5 and 6.
    c.DeleteVertexAt(CVector(31, 1, 0), CVector());
    ASSERT_EQ(c.ControlPointCount(), 4);
    for (int i : {0, 1})
        EXPECT_TRUE(Near(c.controlPoints[i], p[i].x, p[i].y));
    EXPECT_TRUE(Near(c.controlPoints[2], p[5].x, p[5].y));
    EXPECT_TRUE(Near(c.controlPoints[3], p[6].x, p[6].y));
    EXPECT_EQ(c.uKnots.size(), 9u);

    // Anchor 0 of a closed chain of three: closed at the former anchor 1.
    std::vector<CVector> ring = Wave(3);
    ring.back() = ring.front();
    CBezier closed = Chain(ring);
    // Point 0 is also the last point, so both ends have to go. The ring then starts and ends at
    // former point 3, and former point 2, the handle leading into it, becomes the last handle.
    closed.DeleteVertexAt(CVector(0, 0, 0), CVector());
    ASSERT_EQ(closed.ControlPointCount(), 7);
    EXPECT_TRUE(Near(closed.controlPoints.front(), ring[3].x, ring[3].y));
    EXPECT_TRUE(Near(closed.controlPoints.back(), ring[3].x, ring[3].y));
    EXPECT_TRUE(Near(closed.controlPoints[5], ring[2].x, ring[2].y));

    // A closed chain of two, or no anchor near: nothing, and no message.
    std::vector<CVector> small = Wave(2);
    // With two segments the ring has only two anchors, and the deletion is refused without a
    // message.
    small.back() = small.front();
    CBezier two = Chain(small);
    two.DeleteVertexAt(CVector(30, 0, 0), CVector());
    EXPECT_EQ(two.ControlPointCount(), 7);
    CBezier far = Chain(Wave(2));
    // The click is 40 units above the middle anchor, too far to pick it.
    far.DeleteVertexAt(CVector(30, 40, 0), CVector());
    EXPECT_EQ(far.ControlPointCount(), 7);
    EXPECT_EQ(boxes, 0);

    // Three control points: the message, and the curve unchanged.
    CBezier three = Chain({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}});
    three.DeleteVertexAt(CVector(0, 0, 0), CVector());
    // The count was still 0 after the silent refusals above, so this message comes from the
    // three-point curve alone.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(said, "Not enough Control Point");
    EXPECT_EQ(three.ControlPointCount(), 3);
}

TEST_F(BezierEditTest, OffsettingChains) {
    // An open two-segment chain by +5: each anchor with its handles along
    // the anchor's normal (left of the travel).
    CBezier c = Chain({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {30, 10, 0}, {40, 10, 0}, {50, 0, 0}, {60, 0, 0}});
    // The result goes into a second curve, here a copy of the source. Because the target starts
    // with the same points, a refused offset further down shows up as a target that has not moved.
    CBezier target = c;
    c.OffsetInto(5.0f, &target);
    const std::vector<CVector>& r = target.controlPoints;
    ASSERT_EQ(r.size(), 7u);
    EXPECT_TRUE(Near(r[0], 0, 5));
    EXPECT_TRUE(Near(r[1], 10, 5));
    EXPECT_TRUE(Near(r[2], 20, 15));
    EXPECT_TRUE(Near(r[3], 30, 15));
    EXPECT_TRUE(Near(r[4], 40, 15));
    EXPECT_TRUE(Near(r[5], 50, 5));
    EXPECT_TRUE(Near(r[6], 60, 5));

    // A handle on its anchor: the tangent from the next distinct point; a
    // cusp uses the outgoing tangent alone.
    CBezier h = Chain({{0, 0, 0}, {0, 0, 0}, {10, 10, 0}, {10, 0, 0}});
    CBezier ht = h;
    h.OffsetInto(1.0f, &ht);
    // The first handle lies on the anchor, so the direction comes from (10, 10). Its left normal
    // is (-0.707, 0.707), and the distance is 1.
    EXPECT_TRUE(Near(ht.controlPoints[0], -std::sqrt(0.5), std::sqrt(0.5)));
    // At (10, 0) the chain arrives along +x and leaves along -x. The two directions cancel when
    // added, so their sum gives no normal.
    CBezier cusp = Chain({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 0, 0}, {0, 0, 0}});
    CBezier ct = cusp;
    cusp.OffsetInto(1.0f, &ct);
    EXPECT_TRUE(Near(ct.controlPoints[3], 10, -1)); // the outgoing tangent runs back along -x

    // A closed chain stays closed.
    std::vector<CVector> ring = Wave(3);
    ring.back() = ring.front();
    // Puts the last handle straight below the shared anchor, so the chain enters it going up and
    // leaves it towards (10, 20); the two tangents do not cancel.
    ring[8] = CVector(0, -20, 0);
    CBezier closed = Chain(ring);
    CBezier rt = closed;
    closed.OffsetInto(3.0f, &rt);
    // The first and last points are stored separately and must receive the same shift, or the ring
    // would open at the seam.
    EXPECT_TRUE(Near(rt.controlPoints.front(), rt.controlPoints.back().x, rt.controlPoints.back().y));
    EXPECT_FALSE(Near(rt.controlPoints.front(), 0, 0));

    // Degree 2, or 3k + 2 points: the target as it was.
    for (int variant = 0; variant < 2; ++variant) {
        CBezier d = Chain(Wave(2));
        if (variant == 0) d.uDegree = 2;
        if (variant == 1) d.controlPoints.push_back(CVector(70, 0, 0));
        CBezier dt = d;
        d.OffsetInto(5.0f, &dt);
        EXPECT_EQ(dt.controlPoints.size(), d.controlPoints.size());
        // The point count alone would not reveal a partial offset, so a handle is compared as
        // well.
        EXPECT_TRUE(Near(dt.controlPoints[1], d.controlPoints[1].x, d.controlPoints[1].y)) << variant;
    }
}

TEST_F(BezierEditTest, ACircleOffsetIsTheConcentricCircle) {
    auto circle = CCercle::FromCentreRadius(CVector(10, 20, 0), 50.0f);
    ASSERT_NE(circle, nullptr);
    std::unique_ptr<CFigure> copy = circle->Clone();
    auto& target = dynamic_cast<CCercle&>(*copy);
    // A positive distance shrinks this circle: 50 - 10 = 40.
    circle->OffsetInto(10.0f, &target);
    ASSERT_FALSE(target.samplePoints.empty());
    for (const CVector& s : target.samplePoints)
        EXPECT_NEAR(std::hypot(s.x - 10, s.y - 20), 40.0, 0.1);
    // The curve itself is held to 40 * 3e-4 = 0.012 units, tighter than the 0.1 allowed for the
    // stored sample points.
    for (const CVector& s : Samples(target, 100))
        EXPECT_NEAR(std::hypot(s.x - 10, s.y - 20), 40.0, 40.0 * 3e-4);
    // Through the centre or beyond: nothing.
    const std::vector<CVector> before = target.controlPoints;
    // 50 - 60 is negative and leaves no radius, so the target must keep the circle of radius 40
    // from the first call.
    circle->OffsetInto(60.0f, &target);
    EXPECT_TRUE(Near(target.controlPoints[0], before[0].x, before[0].y));
}

TEST_F(BezierEditTest, TheVertexHighlightDrawsNumberedMarksAndTheHandleLines) {
    PixelCanvas canvas(400, 300);
    // Screen (x + 550, -y - 425): the points at screen (50 + 50 i, 150 +- 60).
    std::vector<CVector> points;
    for (int i = 0; i < 7; ++i)
        points.emplace_back(-500.0 + 50 * i, -575.0 + (i % 3 == 0 ? 0 : (i % 3 == 1 ? 60 : -60)), 0.0);
    CBezier c = Chain(points);
    c.Rebuild(nullptr);
    c.SetSelected(1);
    c.SetSelectState(0);
    EXPECT_EQ(c.DrawHighlight(&canvas.dc), 1);
    // Keeps the low 24 bits, so that only the colour is compared.
    auto pixel = [&](int x, int y) { return canvas.bitmap.Image()->pixel(x, y) & 0xFFFFFF; };
    constexpr unsigned kRed = 0xFF0000, kHandle = 0x2A70DB;
    for (int i = 0; i < 7; ++i) {
        const CPoint s = points[i].ToScreenPoint();
        EXPECT_EQ(pixel(s.x - 15, s.y), kRed) << i; // the ring of 30 pixels
        EXPECT_EQ(pixel(s.x, s.y - 15), kRed) << i;
        // Looks for a pixel that is not white in a box to the lower right of the mark, 35 to 49
        // pixels across and 15 to 34 down. It shows that a label is drawn there, not which number
        // it is.
        bool label = false;
        for (int y = s.y + 15; y < s.y + 35 && !label; ++y)
            for (int x = s.x + 35; x < s.x + 50 && !label; ++x)
                label = pixel(x, y) != 0xFFFFFF;
        EXPECT_TRUE(label) << i;
    }
    // Reads the pixel halfway between two control points, which has the handle colour only if a
    // line joins them.
    auto middle = [&](int i, int j) {
        const CPoint a = points[i].ToScreenPoint(), b = points[j].ToScreenPoint();
        return pixel((a.x + b.x) / 2, (a.y + b.y) / 2);
    };
    EXPECT_EQ(middle(0, 1), kHandle);
    EXPECT_EQ(middle(2, 3), kHandle);
    EXPECT_EQ(middle(3, 4), kHandle);
    EXPECT_EQ(middle(5, 6), kHandle);
    EXPECT_EQ(middle(1, 2), 0xFFFFFFu); // no line between the handles of a segment

    // Not selected: nothing drawn.
    PixelCanvas blank(400, 300);
    c.SetSelected(0);
    EXPECT_EQ(c.DrawHighlight(&blank.dc), 0);
    // Screen (50, 150) is control point 0, where the first handle line starts.
    EXPECT_TRUE(blank.IsWhite(50, 150));
}
