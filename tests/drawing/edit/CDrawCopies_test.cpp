/*
 * Exercises the CDraw commands that copy, offset, cut or convert a selection. Each test fills a
 * drawing through AddOwnedFigure, clears the undo history so that the creations cannot be undone,
 * sets m_selection directly and then runs the command. New figures are appended, so results are
 * read back by index behind the originals. Refusals show as a false, zero or null result, mostly
 * with an unchanged figure count or undo list. The view state lives outside the drawing, so a test
 * that alters it has to reset it.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/OutlineGeometry.h"
#include "drawing/drawing_figures.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "geometry/ViewState.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Middle of the bounding box, so the fixture's square answers (5, 5); the expected positions below
// are that point plus the copy's displacement.
CVector Centre(CFigure* figure) {
    return figure->CalcBoundingBox().Center();
}

// Starts each test with a single selected square as figure 0 and no undo history. The drawing owns
// the square; the pointer only serves to select it again.
struct OneSquare : ::testing::Test {
    void SetUp() override {
        square = draw.AddOwnedFigure(MakeSquare(0, 0)); // (0,0)-(10,10)
        draw.ClearUndoHistory();
        draw.m_selection = {square};
    }
    // The centres of figures 1 and on.
    std::vector<CVector> CopyCentres() {
        // Holds copies only as long as the square is the sole original; a test that adds another
        // source figure has to index for itself.
        std::vector<CVector> centres;
        for (int i = 1; i < draw.GetFigureCount(); ++i) centres.push_back(Centre(draw.GetFigure(i)));
        return centres;
    }
    CDraw draw;
    CFigure* square = nullptr;
};

} // namespace

TEST_F(OneSquare, ArrayCopyFillsRowsColumnsAndLevelsAsOneUndoStep) {
    // The source fills the first cell of the grid, so copies is rows x columns x levels less one:
    // 2 x 3 x 3 gives 17, and 2 x 3 with one level gives 5.
    struct Case {
        int rows, columns, levels;
        double levelSpacing;
        int copies;
    };
    // One row and one column make nothing whatever the levels; levels below
    // 1 count as 1.
    for (const Case& c : {Case{1, 1, 3, 5, 0}, Case{0, 1, 1, 0, 0}, Case{2, 3, 0, 0, 5}, Case{2, 3, 1, 0, 5},
                          Case{2, 3, 3, 40, 17}}) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns << "x" << c.levels);
        draw.m_selection = {square}; // Undo empties it
        EXPECT_EQ(draw.ArrayCopy(nullptr, 0, c.rows, c.columns, 100, 50, c.levels, c.levelSpacing), c.copies > 0);
        ASSERT_EQ(draw.GetFigureCount(), 1 + c.copies);
        if (c.copies == 0) continue;
        // Columns fastest along x, rows along y, levels along z.
        const std::vector<CVector> centres = CopyCentres();
        // The first copy sits one column on, 5 + 100 = 105. With three columns, copy 2 is the
        // fourth cell and opens the second row, 5 + 50 = 55. The last copy is two columns on at
        // 205 and, with three levels, at z 80.
        EXPECT_NEAR(centres[0].x, 105, 1e-9);
        EXPECT_NEAR(centres[2].y, 55, 1e-9);
        EXPECT_NEAR(centres.back().x, 205, 1e-9);
        EXPECT_NEAR(centres.back().z, c.levels > 1 ? 40.0 * (c.levels - 1) : 0.0, 1e-9);
        draw.Undo();
        EXPECT_EQ(draw.GetFigureCount(), 1) << "one Undo takes every copy";
        draw.Redo();
        EXPECT_EQ(draw.GetFigureCount(), 1 + c.copies);
        // Takes away what Redo brought back, so that the next case starts from the lone square
        // again.
        draw.Undo();
        draw.ClearUndoHistory();
    }
    // Spacings that are not numbers, and more copies than the limit, make none.
    EXPECT_FALSE(draw.ArrayCopy(nullptr, 0, 2, 2, kNaN, 10, 1, 0));
    EXPECT_FALSE(draw.ArrayCopy(nullptr, 0, 2000, 2000, 1, 1, 1, 0));
    EXPECT_EQ(draw.GetFigureCount(), 1);
    // The loop left the history empty, so an entry here could only come from one of the refused
    // calls.
    EXPECT_TRUE(draw.m_undoNames.empty());
}

TEST_F(OneSquare, ArrayCopyRunsAlongATiltedWorkPlane) {
    // U turned 90 degrees: the columns go up the drawing, the rows to the left.
    ViewState& view = GetViewState();
    view.ProjectionPlane = 3;
    // Row 0 is the direction the columns step along and row 1 the one for the rows.
    const double axes[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) view.Transform[r][c] = axes[r][c];
    ASSERT_TRUE(draw.ArrayCopy(nullptr, 0, 2, 2, 100, 50, 1, 0));
    // The view state is shared, so without this the tilted plane would reach the tests that run
    // later in the process.
    ResetViewState();
    const std::vector<CVector> centres = CopyCentres();
    ASSERT_EQ(centres.size(), 3u);
    // A column step of 100 along (0, 1, 0) takes the centre from (5, 5) to (5, 105); the row step
    // of 50 along (-1, 0, 0) takes it to (-45, 5).
    EXPECT_NEAR(centres[0].x, 5, 1e-9);
    EXPECT_NEAR(centres[0].y, 105, 1e-9);
    EXPECT_NEAR(centres[1].x, -45, 1e-9);
    EXPECT_NEAR(centres[1].y, 5, 1e-9);
}

TEST_F(OneSquare, AngularAndPolarCopiesGoRoundTheReferencePoint) {
    // An upright bar of no width shows whether a copy was turned: after 90 degrees its box is 20
    // wide, while a copy that only travelled keeps width 0.
    CFigure* bar = draw.AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(0, 20, 0)));
    draw.ClearUndoHistory();
    draw.m_selection = {bar};
    // Angular: turned with the angle; polar: only travelled.
    for (const bool polar : {false, true}) {
        SCOPED_TRACE(polar);
        draw.m_selection = {bar};
        ASSERT_TRUE(draw.PolarCopy(nullptr, 90, 3, 2, 30, polar, CVector(100, 10, 0)));
        // Unlike the grid, the count leaves out the source: 3 copies on each of 2 levels make 6,
        // behind the 2 figures already there.
        ASSERT_EQ(draw.GetFigureCount(), 2 + 6);
        const CAABB first = draw.GetFigure(2)->CalcBoundingBox();
        // The bar's centre (0, 10) lies 100 to the left of the reference point (100, 10). A
        // quarter turn carries that arm to straight below it, at (100, -90).
        EXPECT_NEAR(first.Center().x, 100, 1e-6);
        EXPECT_NEAR(first.Center().y, -90, 1e-6);
        EXPECT_NEAR(first.max.x - first.min.x, polar ? 0 : 20, 1e-6);
        // Level by level, the first three copies are figures 2 to 4, so figure 5 opens the second
        // level.
        EXPECT_NEAR(draw.GetFigure(5)->CalcBoundingBox().Center().z, 30, 1e-6) << "the second level";
        draw.Undo();
        EXPECT_EQ(draw.GetFigureCount(), 2);
    }
    // No layers, no copies, or an angle that is not a number: nothing.
    draw.m_selection = {bar};
    EXPECT_FALSE(draw.PolarCopy(nullptr, 90, 3, 0, 30, true, CVector(100, 10, 0)));
    EXPECT_FALSE(draw.AngularArray(nullptr, 90, 0, 1, 1, false));
    EXPECT_FALSE(draw.AngularArray(nullptr, kNaN, 3, 1, 1, false));
    EXPECT_EQ(draw.GetFigureCount(), 2);
}

TEST(CDrawCopies, OffsetOfACircleIsConcentricWithItsNodesOnTheNewRadius) {
    CDraw draw;
    CFigure* circle = draw.AddOwnedFigure(CCercle::FromCentreRadius(CVector(50, 20, 0), 100));
    draw.ClearUndoHistory();
    draw.m_selection = {circle};
    EXPECT_FALSE(draw.OffsetSelection(static_cast<float>(kNaN)));
    // A positive offset goes inwards here, so 150 would use up more than the radius of 100, while
    // 20 leaves 80.
    EXPECT_FALSE(draw.OffsetSelection(150)) << "no radius left";
    ASSERT_EQ(draw.GetFigureCount(), 1);
    ASSERT_TRUE(draw.OffsetSelection(20));
    ASSERT_EQ(draw.GetFigureCount(), 2);
    auto* copy = dynamic_cast<CBezier*>(draw.GetFigure(1));
    ASSERT_NE(copy, nullptr);
    // In a chain of cubic segments every third control point is a node on the curve. The handles
    // between them lie off the circle and would fail the radius check.
    for (std::size_t k = 0; k < copy->controlPoints.size(); k += 3) {
        const CVector& p = copy->controlPoints[k];
        EXPECT_NEAR(std::hypot(p.x - 50, p.y - 20), 80, 1e-3) << k;
    }
    const CAABB box = copy->CalcBoundingBox();
    // Twice the new radius; Bezier segments only approximate a circle, hence the wider tolerance.
    EXPECT_NEAR(box.max.x - box.min.x, 160, 0.5);
}

TEST(CDrawCopies, BreakSelectedCurveCutsBetweenTheDistancesOnlyWithinTheHitEdge) {
    CDraw draw;
    CFigure* line = draw.AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(100, 0, 0)));
    draw.ClearUndoHistory();
    draw.m_selection = {line};
    draw.BreakSelectedCurve(10, 20); // no hit yet: fewer than three hit points
    EXPECT_TRUE(draw.m_undoNames.empty());
    // The break works from the hit stored on the figure, so this query has to come first; its four
    // points pass the minimum of three.
    ASSERT_EQ(line->HitInfoAt(CVector(50, 0, 0)).size(), 4u);
    draw.BreakSelectedCurve(10, 120); // beyond the edge
    draw.BreakSelectedCurve(kNaN, 20);
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_EQ(line->GetOutlinePolylines().size(), 1u);
    // The line stays one figure, but its outline falls into two polylines, and the cut is a single
    // undo step.
    draw.BreakSelectedCurve(30, 60);
    EXPECT_EQ(draw.m_undoNames.size(), 1u);
    EXPECT_EQ(line->GetOutlinePolylines().size(), 2u) << "the part between is gone";
}

TEST(CDrawCopies, ConvertToSplineAddsCurvesOnlyForShownNonCurves) {
    CDraw draw;
    CFigure* square = draw.AddOwnedFigure(MakeSquare(0, 0));
    CFigure* curve = draw.AddOwnedFigure(CCercle::FromCentreRadius(CVector(0, 0, 0), 10));
    CFigure* hidden = draw.AddOwnedFigure(MakeSquare(50, 0));
    // This is a copy of the layer record, so the hidden mark reaches the figure only through
    // SetLayer.
    LayerRecord layer = hidden->GetLayerRef();
    layer.hidden = 1;
    hidden->SetLayer(layer);
    draw.ClearUndoHistory();
    draw.m_selection = {square, curve, hidden};
    // Only the square counts: the circle is a curve already and the third figure is hidden. The
    // sources stay, so the new curve becomes figure 3.
    ASSERT_EQ(draw.ConvertToSpline(nullptr), 1);
    ASSERT_EQ(draw.GetFigureCount(), 4);
    auto* made = dynamic_cast<CBezier*>(draw.GetFigure(3));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsBezierChain()) << "the node tool can edit it";
    const CAABB box = made->CalcBoundingBox();
    EXPECT_NEAR(box.min.x, 0, 1e-6);
    EXPECT_NEAR(box.max.y, 10, 1e-6);
    draw.m_selection.clear();
    EXPECT_EQ(draw.ConvertToSpline(nullptr), 0);
}

TEST(CDrawCopies, TheAxisToolsCopyMirrorAndSlideAgainstThePickedLine) {
    CDraw draw;
    CFigure* square = draw.AddOwnedFigure(MakeSquare(0, 0));
    // A vertical axis at x = 100 mirrors the square's centre from 5 to 2 x 100 - 5 = 195, the
    // value expected from each mirroring mode.
    CFigure* axis = draw.AddOwnedFigure(std::make_unique<CLine>(CVector(100, -50, 0), CVector(100, 50, 0)));
    draw.ClearUndoHistory();
    draw.m_selection = {square};
    EXPECT_EQ(draw.PickAxisFigure(CVector(300, 0, 0)), nullptr);
    // The point lies on the square's left edge, so it is the selection that rules the square out,
    // not the distance.
    EXPECT_EQ(draw.PickAxisFigure(CVector(0, 5, 0)), nullptr) << "selected figures are no axis";

    ASSERT_EQ(draw.PickAxisFigure(CVector(100, 10, 0)), axis);
    EXPECT_FALSE(axis->IsSelected()) << "the pick only asks";
    ASSERT_TRUE(draw.CopyAcrossAxis(axis, CDraw::AxisCopy::MirrorCopy, nullptr));
    ASSERT_EQ(draw.PickAxisFigure(CVector(100, 10, 0)), axis);
    ASSERT_TRUE(draw.CopyAcrossAxis(axis, CDraw::AxisCopy::Symmetric, nullptr));
    ASSERT_EQ(draw.GetFigureCount(), 4);
    EXPECT_NEAR(Centre(draw.GetFigure(2)).x, 195, 1e-6);
    EXPECT_NEAR(Centre(draw.GetFigure(3)).x, 195, 1e-6);

    // In place: the figure itself, its serial and id kept; one step.
    const auto serial = square->GetSerial();
    const std::string id = square->GetId();
    ASSERT_EQ(draw.PickAxisFigure(CVector(100, 10, 0)), axis);
    ASSERT_TRUE(draw.CopyAcrossAxis(axis, CDraw::AxisCopy::MirrorInPlace, nullptr));
    // No third copy appears: this mode changes the selected square itself, where the two calls
    // above each appended a figure.
    EXPECT_EQ(draw.GetFigureCount(), 4);
    EXPECT_NEAR(Centre(square).x, 195, 1e-6);
    EXPECT_EQ(square->GetSerial(), serial);
    EXPECT_EQ(square->GetId(), id);
    draw.Undo();
    EXPECT_NEAR(Centre(draw.GetFigure(0)).x, 5, 1e-6);

    // Slide: picked along the axis, the process-wide mark set.
    draw.m_selection = {draw.GetFigure(0)};
    ASSERT_EQ(draw.PickAxisFigure(CVector(100, 10, 0)), axis);
    ASSERT_TRUE(draw.CopyAcrossAxis(axis, CDraw::AxisCopy::Slide, nullptr));
    EXPECT_TRUE(draw.GetFigure(0)->IsPicked());
    EXPECT_TRUE(PickedMarksFlag());
}
