#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/base/FigureInteraction.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CRectangle.h"

namespace {

class ThrowingHitTest : public CRectangle {
public:
    bool HitTest(CVector) override { throw std::runtime_error("hit test failed"); }
};

CFigure* AddRectangle(CDraw& draw, double x0, double y0, double x1, double y1) {
    auto rectangle = std::make_unique<CRectangle>();
    rectangle->SetCorners(CVector(x0, y0, 0), CVector(x1, y1, 0));
    return draw.AddOwnedFigure(std::move(rectangle));
}

// A distance between the figures' second vertices that `from` holds.
void TieEnds(CFigure* from, CFigure* to, double distance) {
    auto* constraint = new CConstraint(from, to);
    from->AppendConstraint(constraint);
    constraint->MakeDistance(from, 1, to, 1, distance);
}

using Clones = std::vector<std::unique_ptr<CFigure>>;

// Clones of the drawing's figures, in list order.
Clones CloneFigures(const CDraw& draw) {
    Clones clones;
    for (int i = 0; i < draw.GetFigureCount(); ++i)
        clones.push_back(draw.GetFigure(i)->Clone());
    return clones;
}

// Undoing everything gives back `before` and redoing everything `after`,
// twice over.
void ExpectUndoAndRedoRoundTrip(CDraw& draw, const Clones& before, const Clones& after) {
    for (int round = 0; round < 2; ++round) {
        while (!draw.m_undoNames.empty()) draw.Undo();
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(draw.GetFigure(static_cast<int>(i))->IsSameAs(before[i].get())) << i;
        while (!draw.m_redoNames.empty()) draw.Redo();
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(draw.GetFigure(static_cast<int>(i))->IsSameAs(after[i].get())) << i;
    }
}

double MinX(CFigure* figure) {
    return figure->CalcBoundingBox().min.x;
}

} // namespace

TEST(CDrawTools, UnknownToolNamesAnswerFalseAndChangeNothing) {
    CDraw draw;
    CFigure* rectangle = AddRectangle(draw, 0, 0, 100, 50);
    draw.m_selection = {rectangle};
    const std::size_t undo = draw.m_undoNames.size();
    for (const char* name : {"", "Select", "select ", "nosuch"}) {
        EXPECT_FALSE(draw.OnToolButtonDown(name, 0, CVector(0, 25, 0), nullptr)) << name;
        EXPECT_FALSE(draw.OnToolMouseMove(name, false, nullptr, CVector(10, 25, 0))) << name;
        EXPECT_FALSE(draw.OnToolButtonUp(name, 0, CVector(10, 25, 0), nullptr, false)) << name;
        EXPECT_FALSE(draw.m_toolStarted) << name;
        EXPECT_EQ(draw.m_selection, std::vector<CFigure*>{rectangle}) << name;
        EXPECT_EQ(draw.m_undoNames.size(), undo) << name;
    }
    EXPECT_TRUE(draw.OnToolMouseMove("select", false, nullptr, CVector(10, 25, 0)));
    EXPECT_TRUE(draw.OnToolButtonDown("select", 0, CVector(500, 500, 0), nullptr));
    EXPECT_TRUE(draw.TakeToolStarted());
}

TEST(CDrawTools, HandleSuppressionIsClearAfterAHitTestThrows) {
    CDraw draw;
    draw.AddOwnedFigure(std::make_unique<ThrowingHitTest>());
    EXPECT_THROW(draw.select(0, 0, CVector(0, 0, 0), nullptr), std::runtime_error);
    EXPECT_EQ(HandleSuppression(), 0);
}

TEST(CDrawTools, AddToolFigurePushesTheToolsUndoName) {
    CDraw draw;
    auto rectangle = std::make_unique<CRectangle>();
    ASSERT_TRUE(draw.AddToolFigure(rectangle.get(), "create rectangle"));
    rectangle.release(); // the drawing owns it now
    EXPECT_EQ(draw.m_undoNames.back(), "create rectangle");
    EXPECT_FALSE(draw.AddToolFigure(nullptr, "create line"));
    EXPECT_EQ(draw.m_undoNames.back(), "create rectangle");
}

// Steps of one press: the drag moves by each step, nudges by ten units, and a
// drag of several figures that share a frame gives each the union box.
TEST(CDrawTools, DragSelectionMovesByTheStepsAndTheKeysAndSharesTheFrame) {
    CDraw draw;
    CFigure* a = AddRectangle(draw, 0, 0, 10, 10);
    CFigure* b = AddRectangle(draw, 100, 0, 110, 10);
    draw.m_selection = {a, b};
    for (CFigure* figure : draw.m_selection)
        figure->SetGroupSelected(1);
    draw.m_redoNames.push_back("delete");
    EXPECT_TRUE(draw.DragSelection(nullptr, nullptr, CVector(0, 0, 0), CVector(5, 0, 0), 0));
    EXPECT_TRUE(draw.m_redoNames.empty());
    EXPECT_NEAR(MinX(a), 5, 1e-4);
    EXPECT_NEAR(MinX(b), 105, 1e-4);
    EXPECT_TRUE(draw.m_dragged);
    struct Case {
        int mode;
        double dx;
    } keys[] = {{1, -10}, {2, 10}};
    for (const Case& k : keys) {
        const double before = MinX(a);
        EXPECT_TRUE(draw.DragSelection(nullptr, nullptr, CVector(), CVector(), k.mode));
        EXPECT_NEAR(MinX(a) - before, k.dx, 1e-4) << k.mode;
    }
    draw.m_selection.clear();
    EXPECT_FALSE(draw.DragSelection(nullptr, nullptr, CVector(0, 0, 0), CVector(5, 0, 0), 0));
}

TEST(CDrawTools, ASlowDragOfOneFigureKeepsItsSnapshotAndOfTwoBecomesOneMove) {
    CDraw draw;
    // Big enough that a press on a side is away from every frame handle.
    CFigure* a = AddRectangle(draw, 0, 0, 100, 100);
    CFigure* b = AddRectangle(draw, 200, 0, 300, 100);
    struct Case {
        std::vector<CFigure*> selection;
        std::vector<std::string> names;
    } cases[] = {{{a}, {"Memento"}}, {{a, b}, {"move@1"}}};
    for (const Case& c : cases) {
        draw.m_undoNames.clear();
        draw.m_undoMementos.clear();
        draw.m_selection = c.selection;
        draw.select(0, 0, CVector(MinX(a), 30, 0), nullptr); // a's left side
        ASSERT_TRUE(draw.m_lastHit);
        draw.DragSelection(nullptr, nullptr, CVector(0, 0, 0), CVector(7, 3, 0), 0);
        draw.EndSelectionDrag();
        EXPECT_EQ(draw.m_undoNames, c.names) << c.selection.size();
    }
    draw.Undo();
    EXPECT_NEAR(MinX(a), 7, 1e-4); // the first case's drag stays
    EXPECT_NEAR(MinX(b), 200, 1e-4);
    // A release that moved nothing leaves no step: the press's snapshot goes.
    draw.m_undoNames.clear();
    draw.m_undoMementos.clear();
    draw.m_selection.clear();
    draw.select(0, 0, CVector(7, 30, 0), nullptr);
    draw.EndSelectionDrag();
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_TRUE(draw.m_undoMementos.empty());
    // Unless the figure changed after the press some other way.
    draw.m_selection.clear();
    draw.select(0, 0, CVector(7, 30, 0), nullptr);
    a->Move(CVector(5, 0, 0, 0));
    draw.EndSelectionDrag();
    EXPECT_EQ(draw.m_undoNames, std::vector<std::string>{"Memento"});
}

// The move that comes inside a click goes nowhere: the click keeps the redo
// side and leaves no undo step, as a click without that move does.
TEST(CDrawTools, AStepThatGoesNowhereKeepsTheRedoSide) {
    CDraw draw;
    CFigure* a = AddRectangle(draw, 0, 0, 100, 100);
    draw.m_undoNames.clear();
    draw.m_undoMementos.clear();
    draw.m_redoNames.push_back("Memento");
    draw.select(0, 0, CVector(0, 30, 0), nullptr); // a's left side
    ASSERT_TRUE(draw.m_lastHit);
    EXPECT_FALSE(draw.DragSelection(nullptr, nullptr, CVector(0, 30, 0), CVector(0, 30, 0), 0));
    draw.EndSelectionDrag();
    EXPECT_EQ(draw.m_redoNames, std::vector<std::string>{"Memento"});
    EXPECT_TRUE(draw.m_undoNames.empty());
    EXPECT_NEAR(MinX(a), 0, 1e-9);
    // A step that moves empties it.
    draw.select(0, 0, CVector(0, 30, 0), nullptr);
    EXPECT_TRUE(draw.DragSelection(nullptr, nullptr, CVector(0, 30, 0), CVector(4, 30, 0), 0));
    draw.EndSelectionDrag();
    EXPECT_TRUE(draw.m_redoNames.empty());
    EXPECT_EQ(draw.m_undoNames, std::vector<std::string>{"Memento"});
}

// A slow drag of a figure tied to an unselected one moves that one too
// through the wave; undo gives back every figure, redo the dragged state,
// whether the press's snapshots stay or become one move.
TEST(CDrawTools, ASlowDragGivesBackTheFiguresItsWaveMoved) {
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both ? "two selected" : "one selected");
        CDraw draw;
        CFigure* a = AddRectangle(draw, 0, 0, 100, 100);
        CFigure* b = AddRectangle(draw, 200, 0, 300, 100);
        CFigure* c = AddRectangle(draw, 400, 0, 500, 100);
        TieEnds(a, c, 350.0);
        draw.ClearUndoHistory();
        const Clones before = CloneFigures(draw);
        draw.m_selection = both ? std::vector<CFigure*>{a, b} : std::vector<CFigure*>{a};
        draw.select(0, 0, CVector(MinX(a), 30, 0), nullptr); // a's left side
        ASSERT_TRUE(draw.m_lastHit);
        draw.DragSelection(nullptr, nullptr, CVector(0, 0, 0), CVector(7, 3, 0), 0);
        draw.EndSelectionDrag();
        ASSERT_FALSE(c->IsSameAs(before[2].get()));
        ExpectUndoAndRedoRoundTrip(draw, before, CloneFigures(draw));
    }
}

// A drag of many steps, each its own wave through a chain a -> c -> d: each
// figure the waves move is snapshotted once, as it was before the first step,
// and one that a wave reached without changing it (e, tied to a by equal
// sides) is not kept; undo gives back the drawing from before the press.
TEST(CDrawTools, ADragOfManyStepsKeepsEachMovedFigureOnceFromBeforeTheFirstStep) {
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both ? "two selected" : "one selected");
        CDraw draw;
        CFigure* a = AddRectangle(draw, 0, 0, 100, 100);
        CFigure* b = AddRectangle(draw, 200, 0, 300, 100);
        CFigure* c = AddRectangle(draw, 400, 0, 500, 100);
        CFigure* d = AddRectangle(draw, 600, 0, 700, 100);
        CFigure* e = AddRectangle(draw, 0, 200, 100, 300);
        TieEnds(a, c, 400.0);
        TieEnds(c, d, 200.0);
        ASSERT_TRUE(e->AddEqualConstraint({a, 0}, {e, 0}));
        draw.ClearUndoHistory();
        const Clones before = CloneFigures(draw);
        draw.m_selection = both ? std::vector<CFigure*>{a, b} : std::vector<CFigure*>{a};
        draw.select(0, 0, CVector(MinX(a), 30, 0), nullptr); // a's left side
        ASSERT_TRUE(draw.m_lastHit);
        for (int step = 0; step < 20; ++step)
            draw.DragSelection(nullptr, nullptr, CVector(0, 0, 0), CVector(2, 1, 0), 0);
        draw.EndSelectionDrag();
        ASSERT_FALSE(c->IsSameAs(before[2].get()));
        ASSERT_FALSE(d->IsSameAs(before[3].get()));
        ASSERT_TRUE(e->IsSameAs(before[4].get()));
        const PartnerSnapshots& partners =
            both ? draw.m_moveRecords.rbegin()->second.partners : draw.m_undoMementos.back()->m_partners;
        for (std::size_t i = 2; i < before.size(); ++i) {
            const CFigure* figure = draw.GetFigure(static_cast<int>(i));
            const auto count = std::count_if(partners.begin(), partners.end(),
                                             [&](const auto& m) { return m->GetFigure() == figure; });
            EXPECT_EQ(count, figure == e ? 0 : 1) << i;
        }
        ExpectUndoAndRedoRoundTrip(draw, before, CloneFigures(draw));
    }
}

TEST(CDrawTools, ThePressedPointSnapsOnlyWhileSnappingIsOn) {
    CDraw draw;
    AddRectangle(draw, 0, 0, 100, 100);
    const CPoint screen = CVector(97, 4, 0).ToScreenPoint();
    const CVector raw = CVector::FromScreenPoint(screen);
    ASSERT_TRUE(draw.ToggleSnapMode("end"));
    CDraw::SetSnapEnabled(false);
    float x = 0, y = 0, z = 0;
    draw.ScreenToSnappedPoint(screen, &x, &y, &z, nullptr);
    EXPECT_FLOAT_EQ(x, float(raw.x));
    EXPECT_FLOAT_EQ(y, float(raw.y));
    CDraw::SetSnapEnabled(true);
    draw.ScreenToSnappedPoint(screen, &x, &y, &z, nullptr);
    CDraw::SetSnapEnabled(false);
    EXPECT_NEAR(x, 100, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
}
