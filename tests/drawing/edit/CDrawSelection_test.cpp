/*
 * Checks how a CDraw picks figures and what it derives from the pick: the effective selection, its
 * bounds, the outlines of nested blocks and the snapshots behind an undo step. Tests either select
 * through the drawing's methods, which also set marks on the figures, or write m_selection
 * directly when only the list matters. A snapshot has to be taken before the figures change and
 * committed afterwards, since the commit records the differences. Limits are tested on both sides:
 * 200 and 201 figures, eight and nine block levels.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include "drawing/drawing_figures.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"

namespace {

// Squares have side 10, so the default step of 20 leaves gaps, while a step of 1 makes them
// overlap.
std::vector<CFigure*> AddSquares(CDraw& draw, int count, double step = 20) {
    std::vector<CFigure*> squares;
    for (int i = 0; i < count; ++i)
        squares.push_back(draw.AddOwnedFigure(MakeSquare(i * step, 0)));
    return squares;
}

// A block holding a block ... depth levels down, the innermost holding a
// square at (100, 100) of side 10; the outer blocks' own mesh is a square at
// the origin of side 1.
std::unique_ptr<CLibS> NestedBlock(int depth) {
    auto inner = std::make_unique<CLibS>();
    inner->SetMeshFromPolylines({{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 0, 0)}});
    auto square = MakeSquare(100, 100);
    inner->AddChild(square.get());
    // Starts at 1 because the innermost block already counts as a level: depth 8 means seven
    // wrappings.
    for (int level = 1; level < depth; ++level) {
        auto outer = std::make_unique<CLibS>();
        outer->SetMeshFromPolylines(
            {{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 0, 0)}});
        // The next line destroys the block passed here, and the square above dies on return, so
        // this works only if AddChild keeps a copy of its own.
        outer->AddChild(inner.get());
        inner = std::move(outer);
    }
    return inner;
}

double MaxX(const OutlinePolylines& lists) {
    // Starts far below any coordinate used, so an outline with negative x still counts; empty
    // lists return -1e300.
    double x = -1e300;
    for (const auto& points : lists)
        for (const CVector& p : points)
            x = std::max(x, p.x);
    return x;
}

} // namespace

TEST(CDrawSelection, EffectiveSelectionAddsEverySelectableFigureWhileSelectAllWaits) {
    CDraw draw;
    const auto squares = AddSquares(draw, 4);
    // One square is hidden and one sits on a locked layer: the two reasons for being left out of a
    // select-all.
    squares[1]->SetHidden(true);
    LayerRecord locked = squares[2]->GetLayerRecord();
    locked.locked = true;
    squares[2]->SetLayer(locked);
    draw.m_selection = {squares[3]};
    EXPECT_EQ(draw.GetEffectiveSelection(), std::vector<CFigure*>{squares[3]});
    draw.m_selectAll = true;
    // Picked figures come first, then the rest in drawing order without repeating one: 3, then 0,
    // with 1 and 2 skipped.
    EXPECT_EQ(draw.GetEffectiveSelection(), (std::vector<CFigure*>{squares[3], squares[0]}));

    // The counter is not part of this drawing, so the test compares with an earlier reading and
    // never with a fixed number.
    const std::uint64_t before = SelectionGeneration();
    draw.ClearSelectAll();
    EXPECT_FALSE(draw.m_selectAll);
    EXPECT_EQ(SelectionGeneration(), before + 1);
    draw.ClearSelectAll(); // every end counts
    EXPECT_EQ(SelectionGeneration(), before + 2);
    // Ending select-all keeps the figures that were picked by hand.
    EXPECT_EQ(draw.GetEffectiveSelection(), std::vector<CFigure*>{squares[3]});
}

TEST(CDrawSelection, SelectFiguresTakesListedFiguresOnceAndGroupsFromTwo) {
    CDraw draw;
    const auto squares = AddSquares(draw, 3);
    const std::unique_ptr<CFigure> outsider = MakeSquare(500, 0);
    // Order follows the request. The outsider, the repeated square and the null are dropped, which
    // leaves 2 and 0.
    draw.SelectFigures({squares[2], outsider.get(), squares[0], squares[2], nullptr}, nullptr);
    EXPECT_EQ(draw.m_selection, (std::vector<CFigure*>{squares[2], squares[0]}));
    EXPECT_TRUE(squares[2]->IsSelected());
    EXPECT_TRUE(squares[0]->IsGroupSelected());
    EXPECT_EQ(squares[0]->GetSelectState(), 1);
    EXPECT_FALSE(outsider->IsSelected());

    // One figure shows its own frame; the one dropped is unmarked.
    draw.SelectFigures({squares[1]}, nullptr);
    EXPECT_EQ(draw.m_selection, std::vector<CFigure*>{squares[1]});
    EXPECT_FALSE(squares[1]->IsGroupSelected());
    EXPECT_FALSE(squares[0]->IsSelected());
    EXPECT_FALSE(squares[0]->IsGroupSelected());
    draw.SelectFigures({}, nullptr);
    EXPECT_TRUE(draw.m_selection.empty());
}

TEST(CDrawSelection, SelectShapeReplacesOrAddsAndSkipsLockedLayers) {
    CDraw draw;
    const auto squares = AddSquares(draw, 3);
    draw.SelectShape(squares[0], nullptr, false);
    draw.SelectShape(squares[1], nullptr, true);
    // Adding a figure that is already selected changes nothing: it is neither repeated nor
    // removed.
    draw.SelectShape(squares[1], nullptr, true);
    EXPECT_EQ(draw.m_selection, (std::vector<CFigure*>{squares[0], squares[1]}));
    draw.SelectShape(squares[2], nullptr, false);
    EXPECT_EQ(draw.m_selection, std::vector<CFigure*>{squares[2]});

    // The record is a copy, so the lock takes effect only when SetLayer puts it back on the
    // figure.
    LayerRecord locked = squares[0]->GetLayerRecord();
    locked.locked = true;
    squares[0]->SetLayer(locked);
    draw.SelectFigure(squares[0], nullptr, true);
    EXPECT_EQ(draw.m_selection, std::vector<CFigure*>{squares[2]});

    // Sets the mark without the list, the mismatch that UnmarkIfNotSelected repairs; a figure
    // really in the list keeps its mark.
    squares[0]->SetSelected(1);
    draw.UnmarkIfNotSelected(squares[0]);
    EXPECT_FALSE(squares[0]->IsSelected());
    draw.UnmarkIfNotSelected(squares[2]);
    EXPECT_TRUE(squares[2]->IsSelected());
}

TEST(CDrawSelection, BoundsFollowOutlinesUpTo200FiguresAndStoredBoxesAbove) {
    CDraw draw;
    const auto squares = AddSquares(draw, 201, 1);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    EXPECT_FALSE(draw.SelectionBounds(minX, minY, maxX, maxY));

    // A stored box that no longer fits the outline tells the two ways apart.
    CAABB stale;
    stale.Update(CVector(-50, -50, 0));
    stale.Update(CVector(1000, 10, 0));
    squares[0]->SetBoundingBox(stale);
    // Exactly 200 figures still use outlines. The last one starts at 199 and is 10 wide, hence a
    // maximum of 209, and the wrong stored box goes unnoticed.
    draw.m_selection.assign(squares.begin(), squares.begin() + 200);
    ASSERT_TRUE(draw.SelectionBounds(minX, minY, maxX, maxY));
    EXPECT_DOUBLE_EQ(minX, 0);
    EXPECT_DOUBLE_EQ(maxX, 209);
    EXPECT_DOUBLE_EQ(maxY, 10);
    // One figure more switches to the stored boxes, so the stale box of the first square now sets
    // the limits, -50 and 1000.
    draw.m_selection = squares;
    ASSERT_TRUE(draw.SelectionBounds(minX, minY, maxX, maxY));
    EXPECT_DOUBLE_EQ(minX, -50);
    EXPECT_DOUBLE_EQ(maxX, 1000);
}

TEST(CDrawSelection, BlockLeavesAreTakenFromChildrenUntilDepthNine) {
    EXPECT_TRUE(CollectBlockLeaves(nullptr, 0).empty());
    const auto square = MakeSquare(3, 4);
    // The second argument is the current depth; at 9 nothing is collected, even from a plain
    // figure.
    EXPECT_TRUE(CollectBlockLeaves(square.get(), 9).empty());
    EXPECT_DOUBLE_EQ(MaxX(CollectBlockLeaves(square.get(), 0)), 13);

    // Eight levels of blocks reach the square; nine stop above it, and the
    // deepest block gives its own outline instead.
    const auto eight = NestedBlock(8);
    // The blocks take depths 0 to 7, so the square is met at 8, below the limit, and gives 100 +
    // 10 = 110.
    EXPECT_DOUBLE_EQ(MaxX(CollectBlockLeaves(eight.get(), 0)), 110);
    const auto nine = NestedBlock(9);
    // Here the square would be at depth 9 and gives nothing. The block at depth 8, left without
    // leaves, falls back to its own mesh, whose largest x is 1.
    EXPECT_DOUBLE_EQ(MaxX(CollectBlockLeaves(nine.get(), 0)), 1);
    EXPECT_TRUE(CollectBlockLeaves(nine.get(), 9).empty());
}

TEST(CDrawSelection, CommitPushesOnlyTheChangedSnapshotsAsOneStep) {
    CDraw draw;
    const auto squares = AddSquares(draw, 3);
    draw.ClearUndoHistory();
    draw.m_selection = squares;
    draw.TakeSelectionSnapshot();
    // The middle square is left alone on purpose: it is in the snapshot but must get no entry, so
    // three figures give two names.
    squares[0]->Move(CVector(5, 0, 0, 0));
    squares[2]->Move(CVector(0, 7, 0, 0));
    draw.CommitSelectionSnapshot();
    EXPECT_EQ(draw.m_undoNames, (std::vector<std::string>{"Memento", "Memento#1"}));
    draw.Undo();
    EXPECT_DOUBLE_EQ(squares[0]->CalcBoundingBox().min.x, 0);
    EXPECT_DOUBLE_EQ(squares[2]->CalcBoundingBox().min.y, 0);
    EXPECT_TRUE(draw.m_undoNames.empty());

    // Nothing changed, or the figure went: nothing is pushed.
    draw.m_selection = {squares[1]};
    draw.TakeSelectionSnapshot();
    draw.CommitSelectionSnapshot();
    draw.TakeSelectionSnapshot();
    draw.DeleteSelection(nullptr);
    // Counted after the delete, which may record entries of its own; only what the commit adds is
    // measured.
    const std::size_t names = draw.m_undoNames.size();
    draw.CommitSelectionSnapshot();
    EXPECT_EQ(draw.m_undoNames.size(), names);
}
