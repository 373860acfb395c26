/*
 * Checks how curves are cut by other figures and which part remains. TrimWith takes pick points
 * and a cutter, removes the stretch around the pick between the neighbouring crossings and returns
 * the remaining pieces as curves; an empty result means nothing was trimmed. The later tests go
 * one level down: GetHitInfo fills cutIndices and cutPoints from cutterPoints, and TrimAtPoints
 * splits the curve using those lists and the stored hit. Most tests use a straight chain or a
 * circle, where the crossings are known exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/mesh_builders.h"

namespace {

// The using declarations make these CFigure members reachable from the tests, which set the hit
// parameter and hit point by hand.
struct CurveProbe : CBezier {
    using CFigure::m_filled;
    using CFigure::Rare;
};

class BezierTrimTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// A straight chain along x from 0 to 100, built.
std::unique_ptr<CBezier> Straight() {
    // Inner points at one and two thirds make x = 100t exactly, so a crossing at x = 40 is the
    // parameter 0.4 and sample positions are evenly spaced.
    auto c = CBezier::FromControlPoints(3, {{0, 0, 0}, {100.0 / 3, 0, 0}, {200.0 / 3, 0, 0}, {100, 0, 0}},
                                        false, nullptr);
    return c;
}

// The reference cast throws std::bad_cast if the piece is no CBezier. The pointer is dereferenced
// first, so callers check the number of pieces, or the pointer, beforehand.
CBezier& Piece(const std::unique_ptr<CFigure>& figure) {
    return dynamic_cast<CBezier&>(*figure);
}

double Radius(const CVector& p) {
    return std::hypot(p.x, p.y);
}

} // namespace

// The spline passes through the centre of the circle, where the pick lies, so the middle is
// removed and two open ends remain. Pieces come in curve order: the one holding the old start
// first.
TEST_F(BezierTrimTest, ASplineTrimmedByACircleLosesWhatLiesInside) {
    auto spline =
        CBezier::FromControlPoints(3, {{-200, 0, 0}, {-60, 40, 0}, {60, -40, 0}, {200, 0, 0}}, true, nullptr);
    auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 100.0f);
    ASSERT_NE(circle, nullptr);
    const std::vector<std::unique_ptr<CFigure>> pieces = spline->TrimWith({CVector(0, 0, 0)}, circle.get());
    ASSERT_EQ(pieces.size(), 2u);
    const CBezier& head = Piece(pieces[0]);
    const CBezier& tail = Piece(pieces[1]);
    // The outer ends are the curve's own and must match to 1e-9; the cut ends need only lie within
    // 2 units of the radius.
    EXPECT_NEAR(head.controlPoints.front().x, -200, 1e-9);
    EXPECT_NEAR(Radius(head.controlPoints.back()), 100, 2);
    EXPECT_NEAR(Radius(tail.controlPoints.front()), 100, 2);
    EXPECT_NEAR(tail.controlPoints.back().x, 200, 1e-9);
    // The radius alone would also accept an end on the wrong side of the circle, so the sign of x
    // is checked as well.
    EXPECT_LT(head.controlPoints.back().x, 0);
    EXPECT_GT(tail.controlPoints.front().x, 0);
}

// The stretch holding the click goes: with a crossing at x = 40, a click at 20 leaves 40 to 100
// and a click at 70 leaves 0 to 40.
TEST_F(BezierTrimTest, TheClickChoosesWhatIsRemoved) {
    struct Row {
        const char* name;
        std::vector<CVector> cutter; // a polyline
        double clickX;
        int pieces;
        // Read only when pieces is not 0; the rows without a result fill them with 0.
        double keptFrom, keptTo; // the remaining piece's ends in x
    };
    const Row rows[] = {
        {"click before the crossing", {{40, -10, 0}, {40, 10, 0}}, 20, 1, 40, 100},
        {"click after the crossing", {{40, -10, 0}, {40, 10, 0}}, 70, 1, 0, 40},
        {"two segments at one place", {{40, -10, 0}, {40, 10, 0}, {40, -10, 0}}, 70, 1, 0, 40},
        {"a crossing near an end", {{0.3, -10, 0}, {0.3, 10, 0}}, 70, 0, 0, 0},
        {"a parallel cutter", {{10, 0, 0}, {90, 0, 0}}, 50, 0, 0, 0},
        {"a cutter of no length", {{40, 0, 0}, {40, 0, 0}}, 50, 0, 0, 0},
    };
    for (const Row& row : rows) {
        // Built again for each row, so a trim in one row cannot change the curve of the next.
        auto curve = Straight();
        CLine cutter(row.cutter);
        const std::vector<std::unique_ptr<CFigure>> pieces =
            curve->TrimWith({CVector(row.clickX, 0, 0)}, &cutter);
        ASSERT_EQ(static_cast<int>(pieces.size()), row.pieces) << row.name;
        if (row.pieces == 0) {
            EXPECT_EQ(curve->ControlPointCount(), 4) << row.name; // as it was
            continue;
        }
        const CBezier& kept = Piece(pieces[0]);
        EXPECT_NEAR(kept.controlPoints.front().x, row.keptFrom, 1e-6) << row.name;
        EXPECT_NEAR(kept.controlPoints.back().x, row.keptTo, 1e-6) << row.name;
    }
    // No pick point or no cutter: nothing.
    auto curve = Straight();
    CLine cutter(CVector(40, -10, 0), CVector(40, 10, 0));
    EXPECT_TRUE(curve->TrimWith({}, &cutter).empty());
    EXPECT_TRUE(curve->TrimWith({CVector(20, 0, 0)}, nullptr).empty());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A pick with a NaN coordinate has no nearest place on the curve and gives no pieces.
    EXPECT_TRUE(curve->TrimWith({CVector(nan, 0, 0)}, &cutter).empty());
}

// One cut opens a closed curve but bounds no stretch to remove, so nothing happens. With two cuts
// one arc goes, and what remains is a single piece even if it runs across the circle's start
// point.
TEST_F(BezierTrimTest, AClosedCurveNeedsTwoCrossingsAndWrapsAround) {
    auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 50.0f);
    ASSERT_NE(circle, nullptr);
    // Starts at the centre, so it meets the circle only once, at (0, 50).
    CLine once(CVector(0, 0, 0), CVector(0, 100, 0));
    EXPECT_TRUE(circle->TrimWith({CVector(50, 0, 0)}, &once).empty());

    for (double clickY : {50.0, -50.0}) {
        auto c = CCercle::FromCentreRadius(CVector(0, 0, 0), 50.0f);
        CLine across(CVector(-100, 0, 0), CVector(100, 0, 0));
        const std::vector<std::unique_ptr<CFigure>> pieces = c->TrimWith({CVector(0, clickY, 0)}, &across);
        ASSERT_EQ(pieces.size(), 1u) << clickY;
        const CBezier& arc = Piece(pieces[0]);
        EXPECT_NEAR(std::fabs(arc.controlPoints.front().x), 50, 0.5) << clickY;
        EXPECT_NEAR(std::fabs(arc.controlPoints.back().x), 50, 0.5) << clickY;
        // What remains lies on the side away from the click.
        double side = 0;
        // The sum of the sample heights has the sign of the half that remains. Its product with
        // clickY is negative when the clicked half is gone, which serves both passes.
        for (const CVector& s : arc.samplePoints)
            side += s.y;
        EXPECT_LT(side * clickY, 0) << clickY;
    }
}

TEST_F(BezierTrimTest, HitInfoRecordsEveryCrossingOfTheSampleSegments) {
    auto curve = Straight();
    EXPECT_TRUE(curve->GetHitInfo().empty()); // no cutting segments
    // Three points make one cutter: start, middle and end. These are two upright cutters, at x =
    // 25 and x = 75.
    curve->cutterPoints = {{25, -10, 0}, {25, 0, 0}, {25, 10, 0}, {75, -10, 0}, {75, 0, 0}, {75, 10, 0}};
    curve->uSampleCount = 150;
    const std::vector<CVector> hits = curve->GetHitInfo();
    // Segments meet with the geometry's 5-unit slack at their ends: the
    // sample segments within reach of each cutter all report its point.
    ASSERT_FALSE(curve->cutIndices.empty());
    EXPECT_EQ(curve->cutPoints.size(), curve->cutIndices.size());
    // The returned list holds three entries per crossing, while cutPoints and cutIndices hold one
    // each and share their index.
    EXPECT_EQ(hits.size(), 3 * curve->cutIndices.size());
    for (const CVector& x : curve->cutPoints)
        EXPECT_TRUE(std::fabs(x.x - 25) < 1e-6 || std::fabs(x.x - 75) < 1e-6) << x.x;
    const auto has = [&](int index) {
        return std::find(curve->cutIndices.begin(), curve->cutIndices.end(), index) !=
               curve->cutIndices.end();
    };
    // 150 samples bound 149 segments, each about 0.67 wide. 0.25 * 149 = 37.25 gives segment 37,
    // from about 24.8 to 25.5; 0.75 * 149 = 111.75 gives segment 111.
    EXPECT_TRUE(has(static_cast<int>(0.25 * 149))); // the segments that hold the crossings
    EXPECT_TRUE(has(static_cast<int>(0.75 * 149)));
    // Segment 74 lies around x = 50, some 25 units from both cutters and far beyond the slack of
    // 5.
    EXPECT_FALSE(has(74)); // the middle is out of reach of both
    for (std::size_t k = 0; k < curve->cutIndices.size(); ++k)
        EXPECT_EQ(hits[3 * k].x, hits[3 * k + 1].x);
}

TEST_F(BezierTrimTest, TrimAtPointsSplitsAtTheCutsAroundTheHit) {
    auto curve =
        CBezier::FromControlPoints(3, {{0, 0, 0}, {30, 60, 0}, {70, -60, 0}, {100, 0, 0}}, false, nullptr);
    CurveProbe& probe = static_cast<CurveProbe&>(*curve);
    const int S = curve->uSampleCount;
    // Reads the live control points and knots of curve, so its results change once the curve has
    // been trimmed.
    auto at = [&](int i) {
        return EvaluateNurbsPoint(3, curve->controlPoints, 4, static_cast<double>(i) / (S - 1),
                                  curve->uKnots);
    };
    // The samples of the uncut curve are stored now because TrimAtPoints replaces the points that
    // at evaluates.
    const std::vector<CVector> shape = [&] {
        std::vector<CVector> s;
        for (int i = 0; i < S; ++i)
            s.push_back(at(i));
        return s;
    }();
    curve->cutIndices = {40, 100};
    curve->cutPoints = {at(40), at(100)};
    // The hit is given in sample units: 70.5 lies between the cuts at 40 and 100, so the stretch
    // between these two is removed.
    probe.Rare().hitParam = 70.5;
    probe.Rare().hitPoint = at(70);
    std::unique_ptr<CFigure> headFigure = curve->TrimAtPoints({});
    ASSERT_NE(headFigure, nullptr);
    const CBezier& head = Piece(headFigure);
    EXPECT_NEAR(head.controlPoints.front().x, 0, 1e-9);
    EXPECT_NEAR(head.controlPoints.back().x, shape[40].x, 1e-9);
    // The call returns the part before the first cut as a new figure, while curve itself becomes
    // the part after the second one.
    EXPECT_NEAR(curve->controlPoints.front().x, shape[100].x, 1e-9);
    EXPECT_NEAR(curve->controlPoints.back().x, 100, 1e-9);
    // The head's knots run from 0 to 1 again although it covers only samples 0 to 40 of the old
    // curve, and there are points + 4 of them, as a cubic needs.
    EXPECT_EQ(head.uKnots.front(), 0.0);
    EXPECT_EQ(head.uKnots.back(), 1.0);
    EXPECT_EQ(head.uKnots.size(), head.controlPoints.size() + 4);
    EXPECT_EQ(curve->uKnots.size(), curve->controlPoints.size() + 4);
    // Both pieces lie on the curve they came from.
    for (const CBezier* piece : {&head, static_cast<const CBezier*>(curve.get())})
        for (int i = 0; i <= 20; ++i) {
            const CVector p = EvaluateNurbsPoint(3, piece->controlPoints, piece->ControlPointCount(),
                                                 i / 20.0, piece->uKnots);
            double best = 1e9;
            for (const CVector& s : shape)
                best = std::min(best, std::hypot(p.x - s.x, p.y - s.y));
            // The distance is to the nearest stored sample, not to the curve. Near the ends the
            // samples are about 201 / 149 = 1.35 apart, so a point on the curve can be about 0.68
            // from the nearest one; a limit of 1 allows for that.
            EXPECT_LT(best, 1.0) << i;
        }
    EXPECT_EQ(curve->cutIndices.size(), 5u);

    // The hit between the start and the first cut: a head of no range.
    auto other =
        CBezier::FromControlPoints(3, {{0, 0, 0}, {30, 60, 0}, {70, -60, 0}, {100, 0, 0}}, false, nullptr);
    static_cast<CurveProbe&>(*other).Rare().hitParam = 0;
    const std::vector<CVector> points = other->controlPoints;
    // With the hit at parameter 0 and no cuts set there is nothing to split off, so the result is
    // null and the curve keeps its points.
    EXPECT_EQ(other->TrimAtPoints({}), nullptr);
    EXPECT_EQ(other->controlPoints.size(), points.size());
}
