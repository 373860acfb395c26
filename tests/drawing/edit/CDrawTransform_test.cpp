/*
 * Checks that a CDraw moves, resizes, flips, rotates and scales its selection by the right
 * amounts. Two families behave differently: MoveSelection, ResizeSelection and FlipSelection
 * record their own undo step, while MoveCenterTo leaves that to its caller and also updates the
 * last point. Results are read from freshly computed boxes or from single mesh vertices where a
 * box would look the same. Values that are not finite must change neither the figures nor the last
 * point.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/drawing_figures.h"
#include "figures/lines/CLine.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

CAABB Box(CFigure* figure) {
    return figure->CalcBoundingBox();
}

// Together the squares span (0,0)-(120,70), the box the resize figures are worked out from. The
// history is cleared after adding, so an empty m_undoNames means the test itself recorded nothing.
struct TransformedSquares : ::testing::Test {
    void SetUp() override {
        a = draw.AddOwnedFigure(MakeSquare(0, 0));        // (0,0)-(10,10)
        b = draw.AddOwnedFigure(MakeSquare(100, 50, 20)); // (100,50)-(120,70)
        draw.ClearUndoHistory();
        draw.m_selection = {a, b};
    }
    CDraw draw;
    CFigure* a = nullptr;
    CFigure* b = nullptr;
};

} // namespace

TEST_F(TransformedSquares, MoveSelectionMovesEveryFigureAsOneStepAndRefusesWhatMovesNothing) {
    // Refused are a zero move, one too small to matter at 1e-10, and a move with one bad
    // coordinate even if the other is fine.
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {1e-10, -1e-10}, {kNaN, 5.0}, {5.0, kInf}})
        EXPECT_FALSE(draw.MoveSelection(dx, dy)) << dx << " " << dy;
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_DOUBLE_EQ(Box(a).min.x, 0);

    ASSERT_TRUE(draw.MoveSelection(30, -5));
    EXPECT_DOUBLE_EQ(Box(a).min.x, 30);
    EXPECT_DOUBLE_EQ(Box(b).min.y, 45);
    // GetBoundingBox reads the stored box, which has to be renewed by the move; Box computes a new
    // one and would hide a stale value.
    EXPECT_DOUBLE_EQ(a->GetBoundingBox().min.x, 30); // refreshed
    draw.Undo();
    EXPECT_DOUBLE_EQ(Box(a).min.x, 0);
    EXPECT_DOUBLE_EQ(Box(b).min.y, 50);
    draw.Redo();
    EXPECT_DOUBLE_EQ(Box(a).min.x, 30);
    EXPECT_DOUBLE_EQ(Box(b).min.y, 45);

    draw.m_selection.clear();
    EXPECT_FALSE(draw.MoveSelection(1, 1));
}

TEST_F(TransformedSquares, ResizeSelectionScalesAboutTheLowerLeftCornerAndRefusesBadSizes) {
    // The last pair is the present size, 120 by 70. It is valid but changes nothing, so it is
    // refused too and leaves no empty undo step.
    for (const auto& [w, h] :
         {std::pair{0.0, 10.0}, {120.0, -1.0}, {kNaN, 70.0}, {120.0, kInf}, {120.0, 70.0}})
        EXPECT_FALSE(draw.ResizeSelection(w, h)) << w << " " << h;
    EXPECT_TRUE(draw.m_undoNames.empty());

    // The factors are 240/120 = 2 and 35/70 = 0.5, applied from the corner (0,0): the first square
    // becomes 20 by 5 and the second ends at (240,35).
    ASSERT_TRUE(draw.ResizeSelection(240, 35));
    EXPECT_NEAR(Box(a).min.x, 0, 1e-6);
    EXPECT_NEAR(Box(a).max.x, 20, 1e-6);
    EXPECT_NEAR(Box(a).max.y, 5, 1e-6);
    EXPECT_NEAR(Box(b).max.x, 240, 1e-6);
    EXPECT_NEAR(Box(b).max.y, 35, 1e-6);
    draw.Undo();
    EXPECT_NEAR(Box(b).max.x, 120, 1e-6);
    EXPECT_NEAR(Box(a).max.y, 10, 1e-6);

    // A flat selection keeps its flat side.
    draw.m_selection = {draw.AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(50, 0, 0)))};
    ASSERT_TRUE(draw.ResizeSelection(100, 30));
    EXPECT_NEAR(Box(draw.m_selection[0]).max.x, 100, 1e-6);
    EXPECT_NEAR(Box(draw.m_selection[0]).max.y, 0, 1e-6);
}

TEST_F(TransformedSquares, FlipMirrorsEachFigureInItsOwnBoxAsOneStep) {
    // A slanted line is used because a mirrored square has the same box; its first vertex shows
    // the flip.
    CFigure* line = draw.AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(40, 10, 0)));
    draw.ClearUndoHistory();
    draw.m_selection = {line, a};
    // 0 mirrors left to right: in the box 0-40 the vertex at x = 0 lands on 40 and y stays. 1
    // mirrors top to bottom, taking y from 0 to 10.
    draw.FlipSelection(0);
    EXPECT_NEAR(line->GetMeshVertexPosition(0).x, 40, 1e-9);
    EXPECT_NEAR(line->GetMeshVertexPosition(0).y, 0, 1e-9);
    EXPECT_NEAR(Box(line).min.x, 0, 1e-9);
    draw.FlipSelection(1);
    EXPECT_NEAR(line->GetMeshVertexPosition(0).y, 10, 1e-9);
    draw.Undo();
    EXPECT_NEAR(line->GetMeshVertexPosition(0).y, 0, 1e-9);
    draw.Undo();
    EXPECT_NEAR(line->GetMeshVertexPosition(0).x, 0, 1e-9);
    EXPECT_TRUE(draw.m_undoNames.empty());
}

TEST_F(TransformedSquares, TypedMovesSetTheLastPointAndCentreEveryFigure) {
    // Each figure is centred on the point by itself, so both end up on the same spot and lose
    // their distance from each other.
    draw.MoveCenterTo(nullptr, CVector(200, 300, 0));
    EXPECT_NEAR(Box(a).Center().x, 200, 1e-9);
    EXPECT_NEAR(Box(b).Center().y, 300, 1e-9);
    EXPECT_DOUBLE_EQ(draw.GetLastPoint().x, 200);
    EXPECT_TRUE(draw.m_undoNames.empty()); // the callers record the step

    draw.m_selection.clear();
    // With nothing selected the last point is still set, while the figures stay where they were.
    draw.MoveCenterTo(nullptr, CVector(-5, -6, 0));
    EXPECT_DOUBLE_EQ(draw.GetLastPoint().y, -6);
    EXPECT_NEAR(Box(a).Center().x, 200, 1e-9);

    // Not finite: nothing at all, the last point included.
    draw.m_selection = {a};
    for (CVector bad : {CVector(kNaN, 0, 0), CVector(0, kInf, 0)}) {
        draw.MoveCenterTo(nullptr, bad);
        draw.MoveNodeTo(nullptr, 1, bad);
        draw.MoveSelectionBy(nullptr, bad);
        draw.MoveNodeBy(nullptr, 1, bad);
        // In the first round the angle is NaN as well; in the second it is 0 and only the centre
        // is bad, so either one must be enough to refuse.
        draw.RotateSelection(float(bad.x), 0, bad);
        draw.ScaleSelection(2, 0, bad);
        draw.SetLastPoint(bad);
    }
    draw.RotateSelectionAboutCentre(std::numeric_limits<float>::quiet_NaN(), 0);
    draw.ScaleSelectionAboutCentre(std::numeric_limits<float>::infinity(), 0);
    EXPECT_NEAR(Box(a).Center().x, 200, 1e-9);
    // The width is checked besides the centre, because scaling about the centre would leave the
    // centre in place.
    EXPECT_NEAR(Box(a).max.x - Box(a).min.x, 10, 1e-9);
    EXPECT_DOUBLE_EQ(draw.GetLastPoint().y, -6);
}

TEST_F(TransformedSquares, MoveNodeToMovesOneVertexOfTheFirstSelectedFigure) {
    const CVector other = b->GetMeshVertexPosition(1);
    // Only vertex 1 of the first figure moves; its vertex 0 and the same vertex of the second
    // figure prove that nothing else follows.
    draw.MoveNodeTo(nullptr, 1, CVector(200, 300, 0));
    EXPECT_DOUBLE_EQ(a->GetMeshVertexPosition(1).x, 200);
    EXPECT_DOUBLE_EQ(a->GetMeshVertexPosition(1).y, 300);
    EXPECT_DOUBLE_EQ(a->GetMeshVertexPosition(0).x, 0);
    EXPECT_DOUBLE_EQ(b->GetMeshVertexPosition(1).x, other.x);

    draw.SetLastPoint(CVector(1, 2, 0));
    // A relative move carries the last point along by the same offset, x from 1 to 11; the vertex
    // move below then takes its y from 2 to 7.
    draw.MoveSelectionBy(b, CVector(10, 0, 0));
    EXPECT_DOUBLE_EQ(Box(b).min.x, 110);
    EXPECT_DOUBLE_EQ(draw.GetLastPoint().x, 11);
    draw.MoveNodeBy(nullptr, 0, CVector(0, 5, 0));
    EXPECT_DOUBLE_EQ(a->GetMeshVertexPosition(0).y, 5);
    EXPECT_DOUBLE_EQ(draw.GetLastPoint().y, 7);
}

TEST_F(TransformedSquares, RotateAndScaleWorkAboutTheGivenPointOrTheSelectionCentre) {
    draw.m_selection = {a};
    // Angles come in as degrees and are kept in radians. A quarter turn about the origin sends the
    // square from x 0-10 to x -10-0, which is counterclockwise.
    draw.RotateSelection(90, 0, CVector(0, 0, 0));
    EXPECT_NEAR(a->GetRotation(), 1.5707963f, 1e-6);
    EXPECT_NEAR(Box(a).min.x, -10, 1e-4);
    EXPECT_NEAR(Box(a).max.y, 10, 1e-4);

    draw.m_selection = {b};
    // With 1 as the second argument only x is scaled: 100-120 becomes 100-140 and y stays at
    // 50-70. With 0, as below, both directions are.
    draw.ScaleSelection(2, 1, CVector(100, 50, 0));
    EXPECT_NEAR(Box(b).max.x, 140, 1e-4);
    EXPECT_NEAR(Box(b).max.y, 70, 1e-4);
    // Halving 40 by 20 about the centre gives x 110-130 and y 55-65.
    draw.ScaleSelectionAboutCentre(0.5f, 0); // centre (120, 60)
    EXPECT_NEAR(Box(b).min.x, 110, 1e-4);
    EXPECT_NEAR(Box(b).max.y, 65, 1e-4);
    // Half a turn about its own centre maps the box onto itself.
    draw.RotateSelectionAboutCentre(180, 3);
    EXPECT_NEAR(Box(b).min.x, 110, 1e-3);
    EXPECT_NEAR(Box(b).max.x, 130, 1e-3);
}

TEST(CDrawTransform, ARelativePointAddsThePointBeforeIt) {
    // A single point has none before it and so stays absolute.
    std::vector<CVector> one{CVector(3, 4, 0)};
    CDraw::ResolveRelativePoint(one);
    EXPECT_DOUBLE_EQ(one[0].x, 3);
    std::vector<CVector> two{CVector(10, 20, 1), CVector(1, -2, 3)};
    CDraw::ResolveRelativePoint(two);
    EXPECT_DOUBLE_EQ(two[1].x, 11);
    EXPECT_DOUBLE_EQ(two[1].y, 18);
    EXPECT_DOUBLE_EQ(two[1].z, 4);
    // Only x, y and z are added; w must remain 1, as a sum would give 2 and the result would no
    // longer be a plain point.
    EXPECT_DOUBLE_EQ(two[1].w, 1);
}
