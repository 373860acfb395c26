/*
 * Drives the CDraw calls that build figures from plain coordinates and checks what each leaves
 * behind: the figure, its running number, its layer, its undo entry and the last point. Two tables
 * carry the broad checks, one with input that must build a figure and one with input that must
 * leave the drawing as it was. The other tests work out single results by hand, such as an arc's
 * centre or a spline's degree, and follow figures through undo, redo, grouping and saving. Tests
 * read and set CDraw's fields directly, and each starts from its own empty drawing, so the running
 * numbers begin at 0.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "platform/bytes.h"

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What a creation may change, to compare before and after.
struct DrawingState {
    int figures;
    std::int32_t running;
    std::int32_t issued;
    std::size_t names;
    // The full list is kept, not just its length, so a renamed or swapped entry shows up as well
    // as an added one.
    std::vector<std::string> undoNames;
    std::size_t mementos;
    CVector lastPoint;

    // Aggregate initialisation fills the fields by position, so a new field needs its value at the
    // same place in this list.
    static DrawingState Of(const CDraw& d) {
        return {d.GetFigureCount(), d.m_nameCounter, d.m_createdCount, d.m_figureNames.size(),
                d.m_undoNames,      d.m_undoMementos.size(), d.m_lastPoint};
    }
};

// Takes a second snapshot the same way as the first and compares field by field. The checks are
// EXPECT, so one bad case reports each field that moved. The last point is compared exactly,
// because a refused call must not write it at all, not even with a rounded value.
void ExpectUnchanged(const DrawingState& before, const CDraw& d, const std::string& what) {
    const DrawingState after = DrawingState::Of(d);
    EXPECT_EQ(after.figures, before.figures) << what;
    EXPECT_EQ(after.running, before.running) << what;
    EXPECT_EQ(after.issued, before.issued) << what;
    EXPECT_EQ(after.names, before.names) << what;
    EXPECT_EQ(after.undoNames, before.undoNames) << what;
    EXPECT_EQ(after.mementos, before.mementos) << what;
    EXPECT_EQ(after.lastPoint.x, before.lastPoint.x) << what;
    EXPECT_EQ(after.lastPoint.y, before.lastPoint.y) << what;
}

// A tolerance of 0 asks for exact equality, and a NaN coordinate fails at any tolerance because
// its difference compares false.
void ExpectPoint(const CVector& p, double x, double y, double tolerance, const std::string& what) {
    EXPECT_NEAR(p.x, x, tolerance) << what;
    EXPECT_NEAR(p.y, y, tolerance) << what;
}

// The cast is to a reference, so a figure of another type throws std::bad_cast and fails the test
// instead of yielding a null pointer to read through.
const CBezier& CurveOf(const CDraw& d, int index) {
    return dynamic_cast<const CBezier&>(*d.GetFigure(index));
}
} // namespace

// Runs each creation call against the same prepared drawing and checks the shared bookkeeping, so
// a call that skips the number, the layer or the undo entry is named by its row.
TEST(CDrawCreate, EveryOperationNumbersLayersAndRecordsItsFigure) {
    const std::vector<CVector> points = {CVector(0, 0, 0), CVector(10, 5, 0), CVector(20, 0, 0), CVector(30, 8, 0)};
    struct Case {
        const char* name;
        // Folds the two return styles into one: the calls that return a number succeed with
        // non-zero, those that return a figure with non-null.
        std::function<bool(CDraw&)> create;
        const char* className;
        bool movesLastPoint;
        // The point expected when movesLastPoint is true. It follows the call, not the geometry: a
        // circle or arc from its centre leaves the centre, a circle through three points leaves
        // the third, while an arc through three points leaves its second argument, here (500, 0).
        double lastX, lastY;
    };
    // The lambdas capture points by reference, which holds because the table is used up inside
    // this test.
    const std::vector<Case> cases = {
        {"line", [](CDraw& d) { return d.CreateLine(0, 0, 10, 5) != 0; }, "CLine", false, 0, 0},
        {"polyline", [&](CDraw& d) { return d.CreatePolyline(points) != nullptr; }, "CLine", true, 30, 8},
        {"open polyline", [&](CDraw& d) { return d.AddPolyline(points, false) != nullptr; }, "CLine", true, 30, 8},
        {"closed polyline", [&](CDraw& d) { return d.AddPolyline(points, true) != nullptr; }, "CLine", true, 30, 8},
        {"rectangle", [](CDraw& d) { return d.CreateRectangle(CVector(1, 1, 0), CVector(9, 4, 0)) != 0; },
         "CRectangle", false, 0, 0},
        {"rectangle xy", [](CDraw& d) { return d.CreateRectangleXY(-100, -50, 100, 50) != 0; }, "CRectangle", false,
         0, 0},
        {"circle", [](CDraw& d) { return d.CreateCircle(CVector(3, 4, 0), 50) != nullptr; }, "CCercle", true, 3, 4},
        {"circle 2p", [](CDraw& d) { return d.CreateCircle2P(CVector(0, 0, 0), CVector(10, 0, 0)) != nullptr; },
         "CCercle", true, 10, 0},
        {"circle 3p",
         [](CDraw& d) { return d.CreateCircle3P(CVector(0, 0, 0), CVector(10, 0, 0), CVector(5, 5, 0)) != nullptr; },
         "CCercle", true, 5, 5},
        {"arc", [](CDraw& d) { return d.CreateArc(CVector(1, 2, 0), CVector(11, 2, 0), 1.0f) != nullptr; },
         "CCercle", true, 1, 2},
        {"arc by angles", [](CDraw& d) { return d.CreateArcByAngles(CVector(7, 7, 0), 10, 0, 90) != nullptr; },
         "CCercle", true, 7, 7},
        {"arc 3p",
         [](CDraw& d) {
             return d.CreateArc3P(CVector(0, 0, 0), CVector(500, 0, 0), CVector(300, 200, 0)) != nullptr;
         },
         "CCercle", true, 500, 0},
        {"arc 2p", [](CDraw& d) { return d.CreateArc2P(CVector(0, 0, 0), CVector(0, 20, 0)) != nullptr; },
         "CCercle", true, 0, 20},
        {"spline", [&](CDraw& d) { return d.CreateSpline(points, true, nullptr) != nullptr; }, "CBezier", true, 30,
         8},
        {"spline with knots",
         [&](CDraw& d) {
             // Four points at degree 3 need 4 + 3 + 1 = 8 knots. Repeating 0 and 1 four times each
             // clamps the curve to its first and last control points.
             return d.CreateSplineWithKnots(points, {0, 0, 0, 0, 1, 1, 1, 1}, false, nullptr) != nullptr;
         },
         "CBezier", true, 30, 8},
    };
    for (const Case& c : cases) {
        // A new drawing per row keeps the expected index, number and undo depth the same for all
        // rows.
        CDraw d;
        // A figure first, so the new one takes running number 1.
        ASSERT_NE(d.CreateLine(-5, -5, -1, -1), 0);
        d.MakeLayerCurrent("Normal");
        // No row ends at (-3, -3), so a last point that was left alone can be told from one that
        // was written.
        d.m_lastPoint = CVector(-3, -3, 0);
        // Cleared after the preparing line, so that a flag found set below comes from the row's
        // own call.
        d.m_modified = false;
        ASSERT_TRUE(c.create(d)) << c.name;
        // Must hold before GetFigure(1) is read: index 0 is the preparing line and index 1 the
        // row's figure.
        ASSERT_EQ(d.GetFigureCount(), 2) << c.name;
        CFigure* figure = d.GetFigure(1);
        EXPECT_EQ(figure->GetClassName(), c.className) << c.name;
        EXPECT_EQ(figure->GetId(), "1") << c.name;
        EXPECT_EQ(figure->GetLayerRecord().name, "Normal") << c.name;
        // Numbers 0 and 1 are taken, so the counter already stands at the next free one, 2.
        EXPECT_EQ(d.m_nameCounter, 2) << c.name;
        EXPECT_EQ(d.m_createdCount, 2) << c.name;
        EXPECT_EQ(d.m_figureNames.back(), "1") << c.name;
        EXPECT_TRUE(d.m_modified) << c.name;
        ASSERT_EQ(d.m_undoNames.size(), 2u) << c.name;
        EXPECT_EQ(d.m_undoNames.back(), "create") << c.name;
        ASSERT_EQ(d.m_undoMementos.size(), 2u) << c.name;
        EXPECT_EQ(d.m_undoMementos.back()->GetFigure(), figure) << c.name;
        // Before a creation there was no earlier state of the figure, so its memento names the
        // figure and carries no snapshot.
        EXPECT_EQ(d.m_undoMementos.back()->GetSnapshot(), nullptr) << c.name;
        if (c.movesLastPoint)
            ExpectPoint(d.m_lastPoint, c.lastX, c.lastY, 1e-9, c.name);
        else
            ExpectPoint(d.m_lastPoint, -3, -3, 0, c.name);
        // The box is asked for without any build call beforehand, so the creation itself must have
        // left enough geometry to measure.
        EXPECT_FALSE(figure->GetBoundingBox().IsEmpty()) << c.name;
    }
}

// A line from numbers is the line a press, a release and a regeneration
// make, record for record, without the input state and the cold state that
// the input leaves behind.
TEST(CDrawCreate, ALineFromNumbersIsTheEnteredSegmentWithoutItsInputState) {
    RegisterFigureTypes();
    // These coordinates are exact in binary, so the float arguments given to CreateLine and the
    // doubles here are the same points. A value such as 0.1 would differ between the two and break
    // the byte comparison below.
    const CVector a(2.5, -1, 0, 1);
    const CVector b(7, 4.25, 0, 1);
    CDraw created;
    ASSERT_NE(created.CreateLine(2.5f, -1.0f, 7.0f, 4.25f), 0);
    // The reference takes the interactive route: press at a, release at b, then a regeneration,
    // all before a drawing gets it.
    auto entered = std::make_unique<CLine>();
    entered->OnCreateButtonDown(a);
    entered->OnCreateButtonUp(b);
    ASSERT_TRUE(entered->RegenerateOutline());
    CDraw added;
    // release() ends the unique_ptr's hold, so it does not delete the figure that is read back
    // from the drawing below.
    ASSERT_TRUE(added.AddFigure(entered.release()));

    auto& made = dynamic_cast<CLine&>(*created.GetFigure(0));
    auto& reference = dynamic_cast<CLine&>(*added.GetFigure(0));
    ByteWriter madeRecord;
    ByteWriter referenceRecord;
    ASSERT_TRUE(WriteFigureRecord(kFigureLine, made, madeRecord, nullptr));
    ASSERT_TRUE(WriteFigureRecord(kFigureLine, reference, referenceRecord, nullptr));
    // Compares the two saved records byte by byte. The checks after it cover what is asked of the
    // live objects instead.
    EXPECT_EQ(madeRecord.Take(), referenceRecord.Take());
    EXPECT_TRUE(made.IsSameAs(&reference));
    EXPECT_EQ(made.GetInputStep(), reference.GetInputStep());
    // Each line is the first figure of its own drawing, so both carry the same number.
    EXPECT_EQ(made.GetId(), reference.GetId());
    EXPECT_TRUE(made.GetCenter().Equals(reference.GetCenter()));
    EXPECT_FALSE(made.HasInputState());
    EXPECT_FALSE(made.HasRareMembers());
}

TEST(CDrawCreate, TwoCreationsUndoneLeaveBothStacksAsBefore) {
    CDraw d;
    ASSERT_NE(d.CreateLine(0, 0, 5, 5), 0);
    // The baseline is taken after the first line, so the undo steps must stop there and not empty
    // the stack.
    const std::vector<std::string> names = d.m_undoNames;
    const std::size_t mementos = d.m_undoMementos.size();
    ASSERT_NE(d.CreateCircle(CVector(0, 0, 0), 50), nullptr);
    ASSERT_NE(d.CreateRectangleXY(0, 0, 10, 10), 0);
    // The rectangle after the circle carries the next running number.
    EXPECT_EQ(d.GetFigure(1)->GetId(), "1");
    EXPECT_EQ(d.GetFigure(2)->GetId(), "2");
    // The first step takes back the rectangle, the second the circle.
    d.Undo();
    d.Undo();
    EXPECT_EQ(d.GetFigureCount(), 1);
    EXPECT_EQ(d.m_undoNames, names);
    EXPECT_EQ(d.m_undoMementos.size(), mementos);
    // Redo runs in the opposite order, circle first, which puts the circle at index 1 and the
    // rectangle at index 2 again.
    d.Redo();
    d.Redo();
    ASSERT_EQ(d.GetFigureCount(), 3);
    EXPECT_EQ(d.GetFigure(1)->GetClassName(), "CCercle");
    EXPECT_EQ(d.GetFigure(2)->GetClassName(), "CRectangle");
}

// Checks the arc against values worked out by hand. The arc starts at the second argument and ends
// at the first, since that is the counter-clockwise way that passes the third.
TEST(CDrawCreate, ArcThroughThreePointsRunsCounterClockwiseThroughTheThird) {
    CDraw d;
    ASSERT_NE(d.CreateArc3P(CVector(0, 0, 0), CVector(500, 0, 0), CVector(300, 200, 0)), nullptr);
    const CCercle& arc = dynamic_cast<const CCercle&>(*d.GetFigure(0));
    // The centre is equally far from (0, 0) and (500, 0), so x = 250. Equal distance to (300, 200)
    // gives 250² + y² = 50² + (200 - y)², so 400y = -20000 and y = -50.
    ExpectPoint(arc.GetCentre(), 250, -50, 1e-9, "centre");
    // From (500, 0) counter-clockwise through 2 pi - 3.5364 to (0, 0).
    EXPECT_NEAR(arc.GetSweep(), 2.7468, 1e-3);
    ExpectPoint(arc.controlPoints.front(), 500, 0, 1e-6, "start");
    // The sweep travels as a float, so the end lands within its rounding.
    ExpectPoint(arc.controlPoints.back(), 0, 0, 1e-4, "end");
    const double radius = std::hypot(250.0, 50.0);
    // A made arc waits for its first build, which the mesh's first ask runs.
    EXPECT_TRUE(arc.IsBuildPending());
    arc.GetMesh();
    ASSERT_FALSE(arc.samplePoints.empty());
    // Starts far above any distance on this arc, so the first sample replaces it.
    double nearest = 1e9;
    for (const CVector& p : arc.samplePoints) {
        // The samples may stray from the true circle by one percent of the radius of about 255.
        EXPECT_NEAR(std::hypot(p.x - 250, p.y + 50), radius, 1e-2 * radius);
        nearest = std::min(nearest, std::hypot(p.x - 300, p.y - 200));
    }
    // The samples need not hit (300, 200) itself, so the nearest one only has to come within 5
    // units.
    EXPECT_LT(nearest, 5.0); // the arc passes the third point
    ExpectPoint(d.m_lastPoint, 500, 0, 0, "last point");
}

// The angles are in degrees, and the sign of end minus start gives the direction: 0 to 90 runs
// counter-clockwise, 90 to 0 clockwise over the same quarter.
TEST(CDrawCreate, ArcByAnglesStartsOnTheFirstAxisAndKeepsTheSweepsSign) {
    CDraw d;
    ASSERT_NE(d.CreateArcByAngles(CVector(0, 0, 0), 10, 0, 90), nullptr);
    const CCercle& quarter = dynamic_cast<const CCercle&>(*d.GetFigure(0));
    ExpectPoint(quarter.controlPoints.front(), 10, 0, 1e-6, "ccw start");
    ExpectPoint(quarter.controlPoints.back(), 0, 10, 1e-5, "ccw end");
    // This is pi / 2 rounded to a float, in keeping with a sweep that is held in single precision.
    EXPECT_NEAR(quarter.GetSweep(), 1.5707963705062866, 1e-6);

    ASSERT_NE(d.CreateArcByAngles(CVector(0, 0, 0), 10, 90, 0), nullptr);
    const CCercle& clockwise = dynamic_cast<const CCercle&>(*d.GetFigure(1));
    ExpectPoint(clockwise.controlPoints.front(), 0, 10, 1e-5, "cw start");
    ExpectPoint(clockwise.controlPoints.back(), 10, 0, 1e-5, "cw end");
    // The quarter lies where x is 0 or more. The long way round would pass (-10, 0), so a negative
    // x would reveal it.
    for (const CVector& p : clockwise.samplePoints)
        EXPECT_GE(p.x, -1e-6); // the quarter between, not the three quarters round
}

// Each row must be refused and must leave the counters, the names, both undo lists and the last
// point exactly as they were.
TEST(CDrawCreate, InputThatBuildsNothingChangesNothing) {
    const CVector nan(kNaN, 0, 0);
    const CVector inf(0, kInf, 0);
    const std::vector<CVector> two = {CVector(0, 0, 0), CVector(5, 5, 0)};
    // The bad coordinate sits in the middle, so checking only the first and last point would miss
    // it.
    const std::vector<CVector> withNaN = {CVector(0, 0, 0), CVector(5, kNaN, 0), CVector(9, 0, 0)};
    const std::vector<CVector> four = {CVector(0, 0, 0), CVector(1, 2, 0), CVector(3, 2, 0), CVector(4, 0, 0)};
    struct Case {
        const char* name;
        std::function<bool(CDraw&)> create;
    };
    // The knot rows use four points, which need 8 knots at degree 3. They break one condition
    // each: 7 knots, none, a last knot falling from 1 to 0, a NaN, and eight equal knots that span
    // no range. The group rows start outside a list whose single figure has index 0, so 1 is just
    // past the end, and the largest int would overflow if anything were added to it.
    const std::vector<Case> cases = {
        {"coincident line", [](CDraw& d) { return d.CreateLine(3, 3, 3, 3) != 0; }},
        {"line with NaN", [](CDraw& d) { return d.CreateLine(0, NAN, 3, 3) != 0; }},
        {"line with infinity", [](CDraw& d) { return d.CreateLine(0, 0, INFINITY, 3) != 0; }},
        {"coincident rectangle", [](CDraw& d) { return d.CreateRectangleXY(0, 0, 0, 0) != 0; }},
        {"rectangle with NaN", [&](CDraw& d) { return d.CreateRectangle(nan, CVector(1, 1, 0)) != 0; }},
        {"empty polyline", [](CDraw& d) { return d.CreatePolyline({}) != nullptr; }},
        {"one-point polyline", [](CDraw& d) { return d.CreatePolyline({CVector(1, 1, 0)}) != nullptr; }},
        {"polyline with NaN", [&](CDraw& d) { return d.AddPolyline(withNaN, true) != nullptr; }},
        {"one-point ring", [](CDraw& d) { return d.AddPolyline({CVector(1, 1, 0)}, true) != nullptr; }},
        {"zero radius", [](CDraw& d) { return d.CreateCircle(CVector(0, 0, 0), 0) != nullptr; }},
        {"infinite radius", [](CDraw& d) { return d.CreateCircle(CVector(0, 0, 0), INFINITY) != nullptr; }},
        {"NaN centre", [&](CDraw& d) { return d.CreateCircle(nan, 5) != nullptr; }},
        {"coincident diameter", [](CDraw& d) { return d.CreateCircle2P(CVector(2, 2, 0), CVector(2, 2, 0)) != nullptr; }},
        {"collinear circle",
         [](CDraw& d) { return d.CreateCircle3P(CVector(0, 0, 0), CVector(1, 1, 0), CVector(2, 2, 0)) != nullptr; }},
        {"collinear arc",
         [](CDraw& d) { return d.CreateArc3P(CVector(0, 0, 0), CVector(1, 1, 0), CVector(2, 2, 0)) != nullptr; }},
        {"arc 3p with infinity",
         [&](CDraw& d) { return d.CreateArc3P(CVector(0, 0, 0), inf, CVector(2, 5, 0)) != nullptr; }},
        {"zero sweep", [](CDraw& d) { return d.CreateArc(CVector(0, 0, 0), CVector(5, 0, 0), 0) != nullptr; }},
        {"NaN sweep", [](CDraw& d) { return d.CreateArc(CVector(0, 0, 0), CVector(5, 0, 0), NAN) != nullptr; }},
        {"arc from its centre", [](CDraw& d) { return d.CreateArc(CVector(1, 1, 0), CVector(1, 1, 0), 1) != nullptr; }},
        {"zero radius by angles", [](CDraw& d) { return d.CreateArcByAngles(CVector(0, 0, 0), 0, 0, 90) != nullptr; }},
        {"NaN angle", [](CDraw& d) { return d.CreateArcByAngles(CVector(0, 0, 0), 5, NAN, 90) != nullptr; }},
        {"coincident half circle",
         [](CDraw& d) { return d.CreateArc2P(CVector(4, 4, 0), CVector(4, 4, 0)) != nullptr; }},
        {"empty spline", [](CDraw& d) { return d.CreateSpline({}, true, nullptr) != nullptr; }},
        {"one-point spline", [](CDraw& d) { return d.CreateSpline({CVector(1, 1, 0)}, true, nullptr) != nullptr; }},
        {"spline with NaN", [&](CDraw& d) { return d.CreateSpline(withNaN, true, nullptr) != nullptr; }},
        {"short knot list",
         [&](CDraw& d) { return d.CreateSplineWithKnots(four, {0, 0, 0, 0, 1, 1, 1}, false, nullptr) != nullptr; }},
        {"no knots", [&](CDraw& d) { return d.CreateSplineWithKnots(four, {}, false, nullptr) != nullptr; }},
        {"falling knots",
         [&](CDraw& d) { return d.CreateSplineWithKnots(four, {0, 0, 0, 0, 1, 1, 1, 0}, false, nullptr) != nullptr; }},
        {"NaN knot",
         [&](CDraw& d) { return d.CreateSplineWithKnots(four, {0, 0, 0, 0, NAN, 1, 1, 1}, false, nullptr) != nullptr; }},
        {"knots without a range",
         [&](CDraw& d) { return d.CreateSplineWithKnots(four, {1, 1, 1, 1, 1, 1, 1, 1}, false, nullptr) != nullptr; }},
        {"group before the list", [](CDraw& d) { return d.GroupFiguresFrom(-1, "g") != nullptr; }},
        {"group past the list", [](CDraw& d) { return d.GroupFiguresFrom(1, "g") != nullptr; }},
        {"group far past the list",
         [](CDraw& d) { return d.GroupFiguresFrom(std::numeric_limits<int>::max(), "g") != nullptr; }},
    };
    for (const Case& c : cases) {
        CDraw d;
        // With one real figure in place, the counters and undo lists are not empty, so a refused
        // call that cleared them would show too.
        ASSERT_NE(d.CreatePolyline(two), nullptr);
        d.m_lastPoint = CVector(-7, 8, 0);
        // Must follow the line that sets the last point, or the comparison would report that
        // change as the call's own.
        const DrawingState before = DrawingState::Of(d);
        // EXPECT lets the state be compared even when the call wrongly built something, which
        // shows how far it got.
        EXPECT_FALSE(c.create(d)) << c.name;
        ExpectUnchanged(before, d, c.name);
    }
}

// Closing joins the last point to the first with one more edge, but only where that edge encloses
// something.
TEST(CDrawCreate, ClosedPolylineIsAnOutlinedRingAndTwoPointsStayOpen) {
    CDraw d;
    const std::vector<CVector> triangle = {CVector(0, 0, 0), CVector(10, 0, 0), CVector(5, 8, 0)};
    CLine* ring = dynamic_cast<CLine*>(d.AddPolyline(triangle, true));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->GetMesh().IsSingleLoop());
    // Three points give two edges when open, and the closing edge from (5, 8) to (0, 0) makes the
    // third.
    EXPECT_EQ(ring->GetMesh().GetEdgeCount(), 3);
    // A closed ring is drawn as an outline and does not become a filled area.
    EXPECT_EQ(ring->IsFilled(), 0);
    EXPECT_TRUE(ring->GetOutlineOn());

    CLine* open = dynamic_cast<CLine*>(d.AddPolyline(triangle, false));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->GetMesh().IsSingleLoop());
    EXPECT_EQ(open->GetMesh().GetEdgeCount(), 2);

    CLine* pair = dynamic_cast<CLine*>(d.AddPolyline({CVector(0, 0, 0), CVector(4, 4, 0)}, true));
    ASSERT_NE(pair, nullptr);
    // With two points the closing edge would run back over the first, so the request to close has
    // no effect and one edge remains.
    EXPECT_EQ(pair->GetMesh().GetEdgeCount(), 1);
}

// A spline of n points carries at most degree n - 1, so two points give a straight piece of degree
// 1 and three a curve of degree 2.
TEST(CDrawCreate, SplinesOfFewerThanFourPointsTakeTheDegreeTheyCanCarry) {
    CDraw d;
    const std::vector<CVector> two = {CVector(0, 0, 0), CVector(10, 10, 0)};
    const std::vector<CVector> three = {CVector(0, 0, 0), CVector(10, 10, 0), CVector(20, 0, 0)};
    // Both kinds of input are tried: points the curve passes through, and points taken as its
    // control points.
    for (const auto& points : {two, three})
        for (bool through : {true, false}) {
            CFigure* curve = d.CreateSpline(points, through, nullptr);
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(dynamic_cast<CBezier*>(curve)->uDegree, static_cast<int>(points.size()) - 1);
            const CAABB box = curve->GetBoundingBox();
            EXPECT_NEAR(box.min.x, 0, 1e-9);
            EXPECT_NEAR(box.max.x, points.back().x, 1e-9);
            // Through the points, the middle one lies on the curve.
            const CBezier& spline = *dynamic_cast<CBezier*>(curve);
            // Only the curve through the points must reach (10, 10). With the same points as
            // control points the height at the middle is 0.25 * 0 + 0.5 * 10 + 0.25 * 0 = 5.
            if (through && points.size() == 3) {
                // The two chords are equally long, so the middle point belongs to parameter 0.5.
                const CVector middle = EvaluateBSplinePoint(2, spline.controlPoints, 3, 0.5, spline.uKnots);
                EXPECT_NEAR(middle.x, 10, 1e-9);
                EXPECT_NEAR(middle.y, 10, 1e-9);
            }
        }
    // With a knot list the degree is the list's 3: three points build nothing.
    const std::size_t count = d.m_undoNames.size();
    // Seven knots are the right number for three points at degree 3 (3 + 3 + 1), so the refusal
    // comes from the points: a cubic needs at least four.
    EXPECT_EQ(d.CreateSplineWithKnots(three, {0, 0, 0, 0, 1, 1, 1}, false, nullptr), nullptr);
    EXPECT_EQ(d.m_undoNames.size(), count);
}

// A weight is kept when it is finite and positive. Others are replaced by 1 and do not cause the
// whole curve to be refused.
TEST(CDrawCreate, SplineWithKnotsKeepsUsableWeights) {
    CDraw d;
    // The fourth coordinate is the weight: 1 and 2 are usable, NaN and -1 are not.
    std::vector<CVector> points = {CVector(0, 0, 0, 1), CVector(1, 2, 0, 2), CVector(3, 2, 0, kNaN),
                                   CVector(4, 0, 0, -1)};
    ASSERT_NE(d.CreateSplineWithKnots(points, {0, 0, 0, 0, 1, 1, 1, 1}, false, nullptr), nullptr);
    const CBezier& curve = CurveOf(d, 0);
    ASSERT_EQ(curve.controlPoints.size(), 4u);
    EXPECT_EQ(curve.controlPoints[0].w, 1.0);
    EXPECT_EQ(curve.controlPoints[1].w, 2.0);
    EXPECT_EQ(curve.controlPoints[2].w, 1.0);
    EXPECT_EQ(curve.controlPoints[3].w, 1.0);
    EXPECT_EQ(curve.uDegree, 3);
}

// The drawing holds working figures for its tools. A creation by call must not use them, or it
// would disturb input the user is in the middle of.
TEST(CDrawCreate, CreationLeavesTheToolsWorkingFiguresAlone) {
    CDraw d;
    // A press without a release leaves both working figures halfway through their input.
    d.m_toolRect.OnCreateButtonDown(CVector(1, 1, 0));
    d.m_toolPolyline.OnCreateButtonDown(CVector(2, 2, 0));
    const CLine::InputSnapshot rect = d.m_toolRect.SaveInput();
    const CLine::InputSnapshot line = d.m_toolPolyline.SaveInput();
    ASSERT_NE(d.CreateRectangleXY(0, 0, 10, 10), 0);
    ASSERT_NE(d.CreateLine(0, 0, 10, 10), 0);
    EXPECT_EQ(d.m_toolRect.SaveInput().firstInputs.size(), rect.firstInputs.size());
    EXPECT_EQ(d.m_toolRect.SaveInput().step, rect.step);
    EXPECT_EQ(d.m_toolPolyline.SaveInput().firstInputs.size(), line.firstInputs.size());
    EXPECT_EQ(d.m_toolPolyline.SaveInput().step, line.step);
    // And each creation starts afresh: the line is the one segment asked for.
    const CFigure* made = d.GetFigure(1);
    // Had the line been built on the tool's figure, the pending press at (2, 2) could have turned
    // up in it. One polyline of two points shows that it did not.
    ASSERT_EQ(made->GetOutlinePolylines().size(), 1u);
    EXPECT_EQ(made->GetOutlinePolylines()[0].size(), 2u);
}

// Grouping replaces several figures by one block, yet it must undo and redo as a single step.
TEST(CDrawCreate, GroupingTheNewestFiguresIsOneUndoStep) {
    CDraw d;
    // Builds five separate segments, numbered "0" to "4", the first from (0, 0) to (5, 5) and the
    // next shifted by 10.
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(d.CreateLine(i * 10.0f, 0, i * 10.0f + 5, 5), 0);
    const std::vector<std::string> names = d.m_undoNames;
    CFigure* group = d.GroupFiguresFrom(2, "three");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(d.GetFigureCount(), 3);
    EXPECT_EQ(d.GetFigure(2), group);
    const auto* block = dynamic_cast<CLibS*>(group);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetName(), "three");
    ASSERT_EQ(const_cast<CLibS*>(block)->ChildCount(), 3);
    // No number goes down: the block takes the next one.
    EXPECT_EQ(group->GetId(), "5");
    // Five lines and one block have taken numbers 0 to 5. The numbers of the grouped lines are not
    // handed out again.
    EXPECT_EQ(d.m_nameCounter, 6);
    EXPECT_EQ(d.m_undoNames.back(), "create#3");

    d.Undo();
    ASSERT_EQ(d.GetFigureCount(), 5);
    // The lines must return in their old order with their old numbers, not merely in the right
    // count.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.GetFigure(i)->GetId(), std::to_string(i));
    EXPECT_EQ(d.m_undoNames, names);

    d.Redo();
    ASSERT_EQ(d.GetFigureCount(), 3);
    // The block is looked up by index again, so the check does not depend on redo bringing back
    // the same object.
    EXPECT_EQ(d.GetFigure(2)->GetClassName(), "CLibS");
    EXPECT_EQ(d.GetFigure(2)->ChildCount(), 3);
}


namespace {
// Returns the bytes a block saves, so that two blocks can be compared through their records.
std::vector<std::uint8_t> BlockRecord(CFigure& block) {
    ByteWriter file;
    block.Save(file);
    return file.Take();
}
} // namespace

// A block put in fresh saves what its reopened record saves.
TEST(CDrawCreate, AFreshBlockSavesWhatItsReopenedRecordSaves) {
    CDraw drawing;
    auto block = std::make_unique<CLibS>("b");
    const CLine line(CVector(0, 0, 0), CVector(100, 60, 0));
    const CRectangle rect(CVector(-100, -50, 0), CVector(0, 50, 0));
    block->AddChild(&rect);
    block->AddChild(&line);
    CFigure* added = drawing.AddOwnedFigure(std::move(block));
    ASSERT_NE(added, nullptr);
    // Saved after the block has joined the drawing, so anything that joining sets on it is part of
    // the record.
    const std::vector<std::uint8_t> fresh = BlockRecord(*added);
    ByteReader file(fresh);
    CLibS reopened(file, nullptr);
    // Checked before the comparison, so a failed read is reported with its own message and not as
    // a mere difference in bytes.
    ASSERT_TRUE(file.Ok()) << file.Error();
    EXPECT_EQ(BlockRecord(reopened), fresh);
}
