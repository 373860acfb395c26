/*
 * Exercises the editing commands that work on the selection: paste and cut, breaking a curve,
 * adding and deleting nodes, closing curves, handle steps and key nudges. The fixture sets the
 * shared view matrices to identity, so click points can be given in drawing coordinates. Tests put
 * figures into m_selection, call the command and check both the geometry and the names left in the
 * undo history. Breaking a curve needs two calls: the first remembers a point on the figure and
 * returns false, the second cuts and returns true.
 */
#include "drawing/CDraw.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "drawing/drawing_figures.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/outlines/FigureOutlines.h"
#include "geometry/ViewState.h"

namespace {

std::vector<CVector> Points(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<CVector> out;
    for (const auto& [x, y] : xy)
        out.emplace_back(x, y, 0);
    return out;
}

// Renews the view matrices before each test, since they are shared and outlive the drawing.
// Figures belong to draw, so the pointers the helpers return are borrowed.
class CDrawNodesTest : public ::testing::Test {
protected:
    // One millimetre one pixel: drawing, view and camera space coincide.
    void SetUp() override {
        ViewState& vs = GetViewState();
        for (auto* m : {&vs.Transform, &vs.InverseTransform, &vs.InverseCamera, &vs.Camera})
            SetIdentityMatrix(*m);
    }
    CFigure* AddPolyline(std::initializer_list<std::pair<double, double>> xy) {
        return draw.AddOwnedFigure(std::make_unique<CLine>(Points(xy)));
    }
    // Replaces the selection; null leaves it empty.
    void Select(CFigure* figure) {
        draw.m_selection.clear();
        if (figure != nullptr) draw.m_selection.push_back(figure);
    }
    static double MinX(CFigure* figure) {
        // Starts above any coordinate in use, so a figure without vertices answers 1e300.
        double x = 1e300;
        for (const CVector& p : figure->GetVertexPositions())
            x = std::min(x, p.x);
        return x;
    }
    static double MinY(CFigure* figure) {
        double y = 1e300;
        for (const CVector& p : figure->GetVertexPositions())
            y = std::min(y, p.y);
        return y;
    }
    static int Vertices(CFigure* figure) { return static_cast<int>(figure->GetVertexPositions().size()); }
    CDraw draw;
};

// A figure that tells what its handle steps were asked.
struct HandleProbe : CFigure {
    std::vector<int> scales;
    std::vector<int> axes;
    // Only notes the axis and the scale flag of each call and changes no geometry, so a test can
    // read the exact order of requests.
    bool TrackTransformHandles(CDC*, int axis, CVector, CVector, std::uint8_t scale) override {
        axes.push_back(axis);
        scales.push_back(scale);
        return false;
    }
};

} // namespace

TEST_F(CDrawNodesTest, PasteCentresEveryCloneOnThePointAndKeepsTheClipboard) {
    // Squares of side 4, 8 and 14 at different places, so that centring each clone differs from
    // shifting the group as a whole.
    for (double x : {0.0, 40.0, 100.0})
        draw.m_selection.push_back(draw.AddOwnedFigure(MakeSquare(x, x, 4 + x / 10)));
    draw.CopySelectionToClipboard();
    draw.m_undoNames.clear();
    draw.m_undoMementos.clear();
    const int before = draw.GetFigureCount();
    draw.PasteAt(nullptr, CVector(500, -20, 0));
    ASSERT_EQ(draw.GetFigureCount(), before + 3);
    for (int i = before; i < before + 3; ++i) {
        // All three clones share the centre (500, -20); their distances from one another in the
        // original layout are not kept.
        const CVector c = draw.GetFigure(i)->GetCenter();
        EXPECT_NEAR(c.x, 500, 1e-9);
        EXPECT_NEAR(c.y, -20, 1e-9);
    }
    // The suffix counts the entries before it that belong to the same step, so one Undo takes all
    // three clones.
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"create", "create", "create#2"})); // one step
    EXPECT_NE(draw.GetFigure(before)->GetId(), draw.GetFigure(before + 1)->GetId());
    EXPECT_EQ(draw.m_clipboard.size(), 3u);
    draw.PasteAt(nullptr, CVector(0, 0, 0));
    EXPECT_EQ(draw.GetFigureCount(), before + 6);

    // Cut: the selection goes to the clipboard and leaves the drawing.
    Select(draw.GetFigure(0));
    draw.CutSelection(nullptr);
    // Two pastes had added six figures and the cut removes one. The clipboard now holds that
    // figure alone in place of the earlier three.
    EXPECT_EQ(draw.GetFigureCount(), before + 5);
    EXPECT_EQ(draw.m_clipboard.size(), 1u);
    EXPECT_EQ(draw.m_undoNames.back(), "delete");
}

TEST_F(CDrawNodesTest, BreakingAnOpenPolylineLeavesTwoPiecesAndUndoesAsOneDeleteAndTwoCreates) {
    CFigure* line = AddPolyline({{0, 0}, {100, 0}, {100, 100}});
    draw.m_undoNames.clear();
    draw.m_undoMementos.clear();
    draw.m_modified = false;
    Select(line);
    // The first click lies 1 beside the edge and is taken as the point (30, 0) on it. It only
    // remembers that point, so it returns false and leaves the drawing as it was.
    EXPECT_FALSE(draw.BreakCurve(CVector(30, 1, 0)));
    EXPECT_EQ(draw.GetFigureCount(), 1);
    // The click is taken as (100, 60). What lies between the two points goes, corner included,
    // leaving (0, 0) to (30, 0) and (100, 60) to (100, 100).
    EXPECT_TRUE(draw.BreakCurve(CVector(99, 60, 0)));
    ASSERT_EQ(draw.GetFigureCount(), 2);
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"delete", "create", "create"}));
    EXPECT_TRUE(draw.m_selection.empty());
    EXPECT_TRUE(draw.IsModified());
    const OutlinePolylines first = draw.GetFigure(0)->GetOutlinePolylines();
    const OutlinePolylines second = draw.GetFigure(1)->GetOutlinePolylines();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].back().x, 30, 1e-9);
    EXPECT_NEAR(second[0].front().y, 60, 1e-9);

    // The deletion and the two creations are separate steps, so it takes three calls to bring the
    // original back.
    for (int i = 0; i < 3; ++i)
        draw.Undo();
    ASSERT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.GetFigure(0)->GetOutlinePolylines()[0].size(), 3u);
    for (int i = 0; i < 3; ++i)
        draw.Redo();
    EXPECT_EQ(draw.GetFigureCount(), 2);
}

TEST_F(CDrawNodesTest, ABreakRestartsWhenItsFirstFigureChangedOrWentAndAClosedOneLeavesOnePiece) {
    CFigure* a = AddPolyline({{0, 0}, {100, 0}});
    CFigure* b = AddPolyline({{0, 50}, {100, 50}});
    Select(a);
    EXPECT_FALSE(draw.BreakCurve(CVector(20, 0, 0)));
    Select(b);
    // The point remembered on a does not count for b; otherwise this click would already cut.
    EXPECT_FALSE(draw.BreakCurve(CVector(60, 50, 0))); // only a first point on b
    EXPECT_EQ(draw.GetFigureCount(), 2);

    // The armed figure is deleted before the second click; a new figure may
    // even take its place in memory: the click starts a break anew.
    Select(b);
    draw.DeleteSelection(nullptr);
    CFigure* c = AddPolyline({{0, 50}, {100, 50}});
    Select(c);
    // Returning false shows that the point remembered on the deleted figure was dropped with it.
    EXPECT_FALSE(draw.BreakCurve(CVector(80, 50, 0)));
    EXPECT_TRUE(draw.BreakCurve(CVector(90, 50, 0)));

    // A click on nothing records nothing; clicks without one selected figure do nothing.
    CFigure* square = draw.AddOwnedFigure(
        std::make_unique<CLine>(Points({{0, 200}, {100, 200}, {100, 300}, {0, 300}, {0, 200}})));
    Select(square);
    // The middle of the square is 50 from every side, so no point is remembered and the next click
    // is again a first one.
    EXPECT_FALSE(draw.BreakCurve(CVector(50, 250, 0)));
    EXPECT_FALSE(draw.BreakCurve(CVector(50, 200, 0)));
    const int count = draw.GetFigureCount();
    EXPECT_TRUE(draw.BreakCurve(CVector(100, 250, 0)));
    // Taking a stretch out of a loop leaves its remainder connected, so one open piece replaces
    // one figure.
    EXPECT_EQ(draw.GetFigureCount(), count); // one piece in place of the loop
    draw.m_selection.clear();
    EXPECT_FALSE(draw.BreakCurve(CVector(0, 0, 0)));
    draw.m_selection = {draw.GetFigure(0), draw.GetFigure(1)};
    EXPECT_FALSE(draw.BreakCurve(CVector(0, 0, 0)));
}

TEST_F(CDrawNodesTest, EachNodeEditIsOneUndoStepThatRedoRepeats) {
    CFigure* line = AddPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    draw.m_undoNames.clear();
    draw.m_undoMementos.clear();
    Select(line);
    draw.m_modified = false;

    // The click at (50, 0) halves the first edge, going from 4 vertices to 5. Deleting the corner
    // (100, 100) then brings the count back to 4.
    EXPECT_TRUE(draw.AddNode(CVector(50, 0, 0), nullptr));
    EXPECT_EQ(Vertices(line), 5);
    EXPECT_TRUE(draw.IsModified());
    Select(line);
    EXPECT_TRUE(draw.DeleteNode(CVector(100, 100, 0), nullptr));
    EXPECT_EQ(Vertices(line), 4);
    Select(line);
    // The result is the number of curves closed, not a plain yes or no.
    EXPECT_EQ(draw.CloseCurve(CVector(0, 0, 0), nullptr), 1);
    EXPECT_TRUE(IsClosedPolyline(line->GetOutlinePolylines().front()));
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"Memento", "Memento", "Memento"}));

    // The steps come back newest first: the closing, the deleted corner, the added node. The line
    // is read through the same pointer throughout, so the mementos have to restore the figure in
    // place.
    draw.Undo();
    EXPECT_FALSE(IsClosedPolyline(line->GetOutlinePolylines().front()));
    draw.Undo();
    EXPECT_EQ(Vertices(line), 5);
    draw.Undo();
    EXPECT_EQ(Vertices(line), 4);
    draw.Redo();
    EXPECT_EQ(Vertices(line), 5);
    draw.Redo();
    draw.Redo();
    EXPECT_EQ(Vertices(line), 4);
    EXPECT_TRUE(IsClosedPolyline(line->GetOutlinePolylines().front()));
}

TEST_F(CDrawNodesTest, NodeEditsNeedOneFigureAndCloseLeavesOtherClassesAlone) {
    CFigure* a = AddPolyline({{0, 0}, {100, 0}, {100, 100}});
    CFigure* q = draw.AddOwnedFigure(std::make_unique<CQLine>());
    draw.m_undoNames.clear();
    draw.m_selection.clear();
    EXPECT_FALSE(draw.AddNode(CVector(50, 0, 0), nullptr));
    EXPECT_FALSE(draw.DeleteNode(CVector(50, 0, 0), nullptr));
    EXPECT_EQ(draw.CloseCurve(CVector(0, 0, 0), nullptr), 0);
    // Adding a node needs exactly one selected figure and refuses these two. Closing goes through
    // the whole selection and passes over the CQLine, hence the count of 1.
    draw.m_selection = {a, q};
    EXPECT_FALSE(draw.AddNode(CVector(50, 0, 0), nullptr));
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_EQ(draw.CloseCurve(CVector(0, 0, 0), nullptr), 1);
    EXPECT_EQ(draw.m_undoNames, std::vector<std::string>{"Memento"}); // the polyline's only
    draw.m_selection = {q};
    EXPECT_EQ(draw.CloseCurve(CVector(0, 0, 0), nullptr), 0);
}

TEST_F(CDrawNodesTest, ANodeIsNeverAddedOnASegmentEndOfABezierChain) {
    const std::vector<CVector> chain =
        Points({{0, 0}, {30, 60}, {70, 60}, {100, 0}, {130, -60}, {170, -60}, {200, 0}});
    // Clamped ends and interior knots in triples: a chain of two cubic segments.
    CFigure* curve =
        draw.AddOwnedFigure(CBezier::FromPoints(3, chain, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, false, nullptr));
    ASSERT_TRUE(static_cast<CBezier*>(curve)->IsBezierChain());
    Select(curve);
    draw.m_undoNames.clear();
    // The click is next to (100, 0), where the two segments meet. The refusal has to come before
    // the memento is stored, or an empty undo step would remain.
    EXPECT_FALSE(draw.AddNode(CVector(101, 1, 0), nullptr));
    EXPECT_TRUE(draw.m_undoNames.empty());
    // The middle of the first segment: at t = 0.5 the four points give x = (0 + 90 + 210 + 100) /
    // 8 = 50 and y = (0 + 180 + 180 + 0) / 8 = 45.
    EXPECT_TRUE(draw.AddNode(CVector(50, 45, 0), nullptr));
    EXPECT_EQ(draw.m_undoNames, std::vector<std::string>{"Memento"});
}

TEST_F(CDrawNodesTest, HandleStepsRotateOrScaleAsTheToolAsks) {
    auto probe = std::make_unique<HandleProbe>();
    // Gives the probe an outline of its own, as a bare CFigure has no shape to work with.
    probe->SetMeshFromPolylines({{CVector(0, 0, 0), CVector(10, 0, 0)}});
    // Taken before ownership passes to the drawing, which leaves the unique_ptr null.
    HandleProbe* raw = probe.get();
    draw.AddOwnedFigure(std::move(probe));
    Select(raw);
    draw.ShowSelectionHandles(nullptr, CVector(0, 0, 0), CVector(0, 0, 0));
    draw.TransformSelectionStep(nullptr, 4, CVector(0, 0, 0), CVector(1, 1, 0), false);
    draw.TransformSelectionStep(nullptr, 0, CVector(1, 1, 0), CVector(2, 2, 0), true);
    // The first entry comes from showing the handles, which asks for axis 0 without scaling. The
    // two steps follow with the axis and the flag they were given.
    EXPECT_EQ(raw->scales, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(raw->axes, (std::vector<int>{0, 4, 0}));
    EXPECT_TRUE(raw->IsGroupSelected());
    draw.OnSelectClicked(nullptr);
}

TEST_F(CDrawNodesTest, AKeyNudgeIsAnUndoStepOfItsOwn) {
    CFigure* square = draw.AddOwnedFigure(MakeSquare(0, 0, 10));
    draw.m_undoNames.clear();
    draw.m_undoMementos.clear();
    draw.m_modified = false;
    Select(square);
    // The last argument picks the nudge; 2 moves the square by 10 along x.
    EXPECT_TRUE(draw.DragSelection(nullptr, nullptr, CVector(), CVector(), 2));
    EXPECT_NEAR(MinX(square), 10, 1e-9);
    EXPECT_EQ(draw.m_undoNames, std::vector<std::string>{"Memento"});
    EXPECT_TRUE(draw.IsModified());
    Select(square);
    draw.DragSelection(nullptr, nullptr, CVector(), CVector(), 11);
    // Two nudges need two calls, because each stored a memento of its own.
    draw.Undo();
    draw.Undo();
    EXPECT_NEAR(MinX(square), 0, 1e-9);
    EXPECT_NEAR(MinY(square), 0, 1e-9);

    // From 200 figures on, one move record for the whole step.
    draw.m_selection.clear();
    // As many lines as the limit asks for, each at its own x, so that the last one should be back
    // at 199 after the Undo.
    for (int i = 0; i < 200; ++i)
        draw.m_selection.push_back(
            draw.AddOwnedFigure(std::make_unique<CLine>(CVector(i, 0, 0), CVector(i, 5, 0))));
    draw.m_undoNames.clear();
    draw.DragSelection(nullptr, nullptr, CVector(), CVector(), 1);
    ASSERT_EQ(draw.m_undoNames.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix whatever the move's number.
    EXPECT_EQ(draw.m_undoNames[0].rfind("move@", 0), 0u);
    draw.Undo();
    EXPECT_NEAR(MinX(draw.GetFigure(draw.GetFigureCount() - 1)), 199, 1e-9);
}
