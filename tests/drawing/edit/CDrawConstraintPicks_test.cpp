/*
 * Drives the constraint tools click by click, as a user would, and checks what is picked, made and
 * undone. A click looks for an edge or a node among the selected figures, or among all of them
 * while a select-all is pending, and adds it to the list of its tool. The click that completes the
 * gesture makes the constraint, moves the geometry to fit and empties the list. The distance tool
 * differs: its second node only reports the current distance, and a separate call then applies the
 * wanted one.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"

namespace {

// Two lines as the constraint commands meet them: (-200, 0) to (0, 0) and
// (50, 0) to (150, 100), both selected.
struct TwoLines {
    // Declared before the two pointers because their initialisers add figures to it; members are
    // initialised in the order of declaration. It owns both lines.
    CDraw draw;
    CFigure* first = draw.AddOwnedFigure(std::make_unique<CLine>(CVector(-200, 0, 0), CVector(0, 0, 0)));
    CFigure* second = draw.AddOwnedFigure(std::make_unique<CLine>(CVector(50, 0, 0), CVector(150, 100, 0)));
    TwoLines() {
        first->Refresh();
        second->Refresh();
        draw.m_selection = {first, second};
    }
    // A constraint sits in the list of one figure, so the sum is the number made. It reads both
    // lines, so once a test has deleted one it asks the remaining figure directly.
    std::size_t Constraints() const { return first->GetConstraints().size() + second->GetConstraints().size(); }
};

// Compares x and y, not z. A wrong node count ends this helper but not the test that called it.
void ExpectNodes(const CFigure* figure, std::vector<CVector> want, double tolerance = 1e-6) {
    const std::vector<CVector> nodes = figure->GetVertexPositions();
    ASSERT_EQ(nodes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(nodes[i].x, want[i].x, tolerance) << i;
        EXPECT_NEAR(nodes[i].y, want[i].y, tolerance) << i;
    }
}

TEST(CDrawConstraintPicks, EachKindMakesItsConstraintOnItsPicksAsOneUndoStep) {
    struct Case {
        const char* name;
        int kind;     // -2: the point constraint
        CVector p1;   // the clicks (one for the one-edge kinds)
        CVector p2;
        int made;     // the kind of the constraint made
    };
    // The clicks lie slightly off the lines, so the search tolerance is used too. The second line
    // passes through (100, 50), and the click at (100, 49) is about 0.71 away from it.
    const CVector onFirst(-100, 1, 0), onSecond(100, 49, 0), none(1e6, 1e6, 0);
    const Case cases[] = {
        {"vector", -1, onFirst, onSecond, kVector},
        {"horizontal", 0, onSecond, none, kHorizontal},
        {"vertical", 1, onSecond, none, kVertical},
        {"perpendicular", 2, onFirst, onSecond, kAngle},
        {"parallel", 3, onFirst, onSecond, kAngle},
        {"colinear", 4, onFirst, onSecond, kColinear},
        {"equal", 5, onFirst, onSecond, kEqual},
        {"point", -2, CVector(0, 1, 0), CVector(51, 0, 0), kPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each case, so that no pick or undo entry carries over.
        TwoLines t;
        // Horizontal and vertical concern a single edge and are complete after one click; the
        // others need two.
        const bool oneClick = c.kind == 0 || c.kind == 1;
        auto click = [&](const CVector& p) {
            return c.kind == -2 ? t.draw.PickPointConstraint(p) : t.draw.PickSegmentConstraint(p, c.kind);
        };
        if (!oneClick) {
            EXPECT_FALSE(click(c.p1));
            EXPECT_EQ(t.Constraints(), 0u);
        }
        EXPECT_TRUE(click(oneClick ? c.p1 : c.p2));
        // The constraint joins the figure of the newest pick; the list is empty.
        ASSERT_EQ(t.second->GetConstraints().size(), 1u);
        EXPECT_EQ(t.first->GetConstraints().size(), 0u);
        const CConstraint* made = t.second->GetConstraints()[0];
        EXPECT_EQ(made->GetKind(), c.made);
        // A one-edge constraint names the same figure on both sides.
        EXPECT_EQ(made->GetFigureA(), oneClick ? t.second : t.first);
        EXPECT_EQ(made->GetFigureB(), t.second);
        EXPECT_TRUE(t.draw.SegmentPicks().picks.empty());
        EXPECT_TRUE(t.draw.PointPicks().picks.empty());
        ASSERT_FALSE(t.draw.m_undoNames.empty());
        EXPECT_EQ(t.draw.m_undoNames.back(), "cadd");
        // Read after the constraint was made, so these are the nodes as it left them.
        const std::vector<CVector> moved = t.second->GetVertexPositions();
        if (c.kind == 0) {
            EXPECT_NEAR(moved[0].y, moved[1].y, 1e-6);
        }
        if (c.kind == 1) {
            EXPECT_NEAR(moved[0].x, moved[1].x, 1e-6);
        }

        // One Undo takes it away and puts the moved line back; Redo again.
        const std::size_t entries = t.draw.m_undoNames.size();
        t.draw.Undo();
        EXPECT_EQ(t.Constraints(), 0u);
        ExpectNodes(t.second, {CVector(50, 0, 0), CVector(150, 100, 0)});
        ExpectNodes(t.first, {CVector(-200, 0, 0), CVector(0, 0, 0)});
        // One entry fewer after Undo: the constraint and the movement it caused share a single
        // entry.
        EXPECT_EQ(t.draw.m_undoNames.size(), entries - 1);
        t.draw.Redo();
        EXPECT_EQ(t.Constraints(), 1u);
    }
}

TEST(CDrawConstraintPicks, ClicksOutsideTheGestureTakeNothing) {
    TwoLines t;
    // Nothing selected: nothing is picked and the list stays.
    t.draw.m_selection.clear();
    // A horizontal pick would be complete with this one click, so the false result comes from the
    // empty selection and not from a gesture still waiting for more.
    EXPECT_FALSE(t.draw.PickSegmentConstraint(CVector(-100, 0, 0), 0));
    EXPECT_FALSE(t.draw.PickPointConstraint(CVector(0, 0, 0)));
    EXPECT_TRUE(t.draw.SegmentPicks().picks.empty());

    // A click on no edge keeps the list.
    t.draw.m_selection = {t.first, t.second};
    EXPECT_FALSE(t.draw.PickSegmentConstraint(CVector(-100, 0, 0), 2));
    // 500 units above the first line there is no edge, and the pick made just before must survive
    // the miss.
    EXPECT_FALSE(t.draw.PickSegmentConstraint(CVector(-100, 500, 0), 2));
    EXPECT_EQ(t.draw.SegmentPicks().picks.size(), 1u);

    // A switch to Horizontal without Esc: the second pick fits no row, and
    // the list grows until the gesture ends.
    EXPECT_FALSE(t.draw.PickSegmentConstraint(CVector(100, 50, 0), 0));
    // One pick is left from the perpendicular tool and these two join it, which makes the 3
    // checked below. Horizontal needs exactly one pick in the list, so nothing is made.
    EXPECT_FALSE(t.draw.PickSegmentConstraint(CVector(100, 50, 0), 0));
    EXPECT_EQ(t.draw.SegmentPicks().picks.size(), 3u);
    EXPECT_EQ(t.Constraints(), 0u);
    t.draw.ClearSelectAll(); // Esc: a new selection generation
    // The old picks are dropped, so this click is the first again and completes the gesture. The
    // lines didn't have to be selected anew.
    EXPECT_TRUE(t.draw.PickSegmentConstraint(CVector(100, 50, 0), 0));
    EXPECT_EQ(t.Constraints(), 1u);

    // Overlapping figures: the first of the selection with an edge there.
    TwoLines overlap;
    CFigure* twin = overlap.draw.AddOwnedFigure(std::make_unique<CLine>(CVector(-200, 0, 0), CVector(0, 0, 0)));
    twin->Refresh();
    // The twin was added last but is listed first in the selection, so the test tells selection
    // order from drawing order.
    overlap.draw.m_selection = {twin, overlap.first, overlap.second};
    EXPECT_TRUE(overlap.draw.PickSegmentConstraint(CVector(-100, 0, 0), 0));
    EXPECT_EQ(twin->GetConstraints().size(), 1u);
    EXPECT_EQ(overlap.first->GetConstraints().size(), 0u);
}

TEST(CDrawConstraintPicks, APendingSelectAllOffersEveryFigureAndEndsWithTheConstraint) {
    TwoLines t;
    t.draw.m_selection = {t.first};
    // Only the first line is in the selection; the second can be picked just because of this flag.
    t.draw.m_selectAll = true;
    EXPECT_FALSE(t.draw.PickSegmentConstraint(CVector(-100, 0, 0), 3));
    EXPECT_TRUE(t.draw.PickSegmentConstraint(CVector(100, 50, 0), 3));
    EXPECT_FALSE(t.draw.m_selectAll);
    // The figure offered only by the select-all ends the click unselected.
    EXPECT_EQ(t.second->IsSelected(), 0);
    EXPECT_EQ(t.second->GetConstraints().size(), 1u);
    // The distance tool's second node ends it too.
    t.draw.m_selectAll = true;
    double distance = 0;
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(CVector(0, 0, 0), &distance), 1);
    // The first node leaves the select-all pending, otherwise the second line could no longer be
    // found.
    EXPECT_TRUE(t.draw.m_selectAll);
    // The parallel constraint may have turned or moved the second line, so its node is read now
    // rather than taken from the starting coordinates.
    const std::vector<CVector> ends = t.second->GetVertexPositions();
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(ends.front(), &distance), 2);
    EXPECT_FALSE(t.draw.m_selectAll);
}

TEST(CDrawConstraintPicks, AFigureDeletedBetweenClicksDropsOut) {
    TwoLines t;
    CFigure* third = t.draw.AddOwnedFigure(std::make_unique<CLine>(CVector(0, 200, 0), CVector(100, 200, 0)));
    third->Refresh();
    EXPECT_FALSE(t.draw.PickSegmentConstraint(CVector(-100, 0, 0), 2));
    // Both tools now hold a pick on the first line, each in its own list, and the deletion has to
    // clear it from both.
    EXPECT_FALSE(t.draw.PickPointConstraint(CVector(0, 0, 0)));
    t.draw.m_selection = {t.first};
    t.draw.DeleteSelection(nullptr);
    t.draw.m_selection = {t.second, third};
    // The second click is a first pick now: nothing is made, nothing read.
    EXPECT_FALSE(t.draw.PickSegmentConstraint(CVector(100, 50, 0), 2));
    EXPECT_FALSE(t.draw.PickPointConstraint(CVector(50, 0, 0)));
    // Had the pick on the deleted line stayed, the lists would hold two picks or a constraint
    // would have been made with a figure that is gone.
    EXPECT_EQ(t.draw.SegmentPicks().picks.size(), 1u);
    EXPECT_EQ(t.draw.PointPicks().picks.size(), 1u);
    // Completes the pair with the pick on the second line; the constraint joins the third, which
    // was picked last.
    EXPECT_TRUE(t.draw.PickSegmentConstraint(CVector(50, 200, 0), 2));
    EXPECT_EQ(third->GetConstraints().size(), 1u);

    // New empties every gesture.
    t.draw.Clear();
    EXPECT_TRUE(t.draw.SegmentPicks().picks.empty());
    EXPECT_TRUE(t.draw.PointPicks().picks.empty());
}

TEST(CDrawConstraintPicks, TheDistanceToolTiesTwoNodes) {
    TwoLines t;
    // A value no distance can have, so the test can tell when the tool first writes to it.
    double distance = -1;
    // Nothing selected: clicks do nothing.
    t.draw.m_selection.clear();
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(CVector(0, 0, 0), &distance), 0);
    EXPECT_TRUE(t.draw.DistancePicks().empty());

    t.draw.m_selection = {t.first, t.second};
    t.draw.m_panelConstraintPending = 1;
    // The result is the state of the gesture: 0 for nothing selected, 1 while one node is held, 2
    // once both are. A miss or a repeated node therefore still answers 1.
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(CVector(0, 1, 0), &distance), 1);
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(CVector(-100, 300, 0), &distance), 1); // no node
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(CVector(0, 0, 0), &distance), 1);     // the same node again
    // Nothing is written until the second node is found.
    EXPECT_EQ(distance, -1);
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(CVector(50, 1, 0), &distance), 2);
    // From (0, 0) to (50, 0); the nodes count, not the clicked points, which lie 1 above them.
    EXPECT_NEAR(distance, 50, 1e-9);
    EXPECT_EQ(t.draw.m_panelConstraintPending, 0);

    // The first node stays at (0, 0) and the second goes from (50, 0) to (80, 0). The far end of
    // its line keeps its place at (150, 100).
    t.draw.ApplyDistanceConstraint(80);
    EXPECT_TRUE(t.draw.DistancePicks().empty());
    ASSERT_EQ(t.second->GetConstraints().size(), 1u);
    EXPECT_EQ(t.second->GetConstraints()[0]->GetKind(), kDistance);
    EXPECT_EQ(t.draw.m_undoNames.back(), "cadd");
    // The second node moved along their line; the first line stayed.
    ExpectNodes(t.second, {CVector(80, 0, 0), CVector(150, 100, 0)}, 1e-4);
    ExpectNodes(t.first, {CVector(-200, 0, 0), CVector(0, 0, 0)});

    t.draw.Undo();
    EXPECT_EQ(t.Constraints(), 0u);
    ExpectNodes(t.second, {CVector(50, 0, 0), CVector(150, 100, 0)});
    t.draw.Redo();
    EXPECT_EQ(t.Constraints(), 1u);
    ExpectNodes(t.second, {CVector(80, 0, 0), CVector(150, 100, 0)}, 1e-4);
}

TEST(CDrawConstraintPicks, TheDistanceToolMakesNothingFromBadInput) {
    // NaN needs its own case because every ordered comparison with it is false: a test for "zero
    // or less" alone would let it through.
    for (double bad : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        TwoLines t;
        double distance = 0;
        t.draw.OnDistanceConstraintClick(CVector(0, 0, 0), &distance);
        ASSERT_EQ(t.draw.OnDistanceConstraintClick(CVector(50, 0, 0), &distance), 2);
        const std::size_t entries = t.draw.m_undoNames.size();
        t.draw.ApplyDistanceConstraint(bad);
        EXPECT_EQ(t.Constraints(), 0u) << bad;
        // A refused distance leaves no undo entry, yet it still ends the gesture, so the next
        // click starts with no picks.
        EXPECT_EQ(t.draw.m_undoNames.size(), entries);
        EXPECT_TRUE(t.draw.DistancePicks().empty());
    }

    // Fewer than two picks, and a picked figure deleted before the second click.
    TwoLines t;
    // With no pick at all the call does nothing.
    t.draw.ApplyDistanceConstraint(10);
    EXPECT_EQ(t.Constraints(), 0u);
    double distance = 0;
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(CVector(0, 0, 0), &distance), 1);
    t.draw.m_selection = {t.first};
    t.draw.DeleteSelection(nullptr);
    t.draw.m_selection = {t.second};
    // The deleted line took its pick with it, so this click counts as the first and answers 1, not
    // 2. The distance applied next then finds a single node and makes nothing.
    EXPECT_EQ(t.draw.OnDistanceConstraintClick(CVector(50, 0, 0), &distance), 1);
    t.draw.ApplyDistanceConstraint(10);
    EXPECT_EQ(t.second->GetConstraints().size(), 0u);
}

} // namespace
