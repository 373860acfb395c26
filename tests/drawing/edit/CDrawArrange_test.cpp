/*
 * Checks the drawing's commands on selected or highlighted figures: reordering, grouping,
 * ungrouping, deleting, restyling and reporting measures. Most tests fill a fresh drawing with
 * simple lines, mark some of them, run one command and compare the id order and the undo names.
 * Ids count up from "0" in a new drawing, so the expected lists can be written out. An undo name
 * ending in "#n" ties its entry to the n entries before it, and one Undo takes them all back.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include "drawing/drawing_figures.h"
#include "figures/blocks/CLibS.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"

namespace {

// Line i runs from (i, 0) to (i + 3, 4), so they all have length 5 and the same slope and differ
// in place. The drawing owns the lines; the returned pointers are borrowed.
std::vector<CFigure*> AddLines(CDraw& draw, int count) {
    std::vector<CFigure*> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(draw.AddOwnedFigure(std::make_unique<CLine>(CVector(i, 0, 0), CVector(i + 3, 4, 0))));
    return lines;
}

// Ids in list order, which is what reordering changes and what Undo may or may not restore.
std::vector<std::string> Ids(const CDraw& draw) {
    std::vector<std::string> ids;
    for (CFigure* figure : draw.m_figures)
        ids.push_back(figure->GetId());
    return ids;
}

// Keeps the last "selectinfo" record and counts how many came; other events are ignored.
struct InfoObserver : CObserver {
    int events = 0;
    float length = 0, angle = 0, x = 0, y = 0;
    void Update(const std::string& name, void* data) override {
        if (name != "selectinfo") return;
        ++events;
        const auto* record = static_cast<SelectionInfoRecord*>(data);
        // The record holds pointers, so the numbers are copied out during the call instead of
        // keeping the record.
        length = *record->length;
        angle = *record->angle;
        x = *record->x;
        y = *record->y;
    }
};

} // namespace

TEST(CDrawArrange, ChangeOrderMovesTheFirstHighlightedFigure) {
    using Ids_ = std::vector<std::string>;
    // With 1 and 2 both highlighted, "front" gives 0, 2, 3, 1: figure 1 alone moves. An unknown
    // mode or an empty highlight leaves the order as it was.
    const struct {
        const char* mode;
        std::vector<int> highlighted;
        Ids_ expected;
    } cases[] = {
        {"front", {3}, {"0", "1", "2", "3"}},  // already last
        {"front1", {3}, {"0", "1", "2", "3"}}, // no next figure
        {"back1", {0}, {"0", "1", "2", "3"}},  // no previous figure
        {"front", {1, 2}, {"0", "2", "3", "1"}},
        {"back", {2}, {"2", "0", "1", "3"}},
        {"front1", {1}, {"0", "2", "1", "3"}},
        {"back1", {2}, {"0", "2", "1", "3"}},
        {"sideways", {2}, {"0", "1", "2", "3"}},
        {"front", {}, {"0", "1", "2", "3"}},
    };
    for (const auto& c : cases) {
        CDraw draw;
        const auto lines = AddLines(draw, 4);
        for (int i : c.highlighted)
            lines[static_cast<std::size_t>(i)]->MarkHighlighted();
        const Ids_ before = Ids(draw);
        draw.ChangeOrder(c.mode);
        EXPECT_EQ(Ids(draw), c.expected) << c.mode;
        draw.Undo();
        // Where the command changed nothing, Undo may reach back to the adding of the last line
        // and leave three ids. The check accepts that or the full old order; the cases that did
        // move something are held to the old order below.
        EXPECT_EQ(Ids(draw).size(), before.size() - (Ids(draw) == before ? 0 : 1)) << c.mode;
        if (c.expected != before) {
            EXPECT_EQ(Ids(draw), before) << c.mode;
        }
    }
}

TEST(CDrawArrange, GroupingNeedsTwoAndBindsTheStep) {
    CDraw draw;
    auto lines = AddLines(draw, 4);
    // One figure makes no group, so the count stays at 4.
    draw.m_selection = {lines[0]};
    draw.GroupSelection(nullptr);
    EXPECT_EQ(draw.GetFigureCount(), 4);

    CFigure* image = draw.AddOwnedFigure(std::make_unique<CImage>());
    // Picked in the order 1, 4, 3, with the image as id 4, so that selection order and list order
    // differ.
    draw.m_selection = {lines[1], image, lines[3]};
    const std::size_t before = draw.m_undoNames.size();
    draw.GroupSelection(nullptr);
    EXPECT_EQ(draw.GetFigureCount(), 3);
    EXPECT_TRUE(draw.m_selection.empty());
    // Three deletes and one create. The last is named "create#3", which binds the three deletes to
    // it as one step.
    ASSERT_EQ(draw.m_undoNames.size(), before + 4);
    EXPECT_EQ(draw.m_undoNames.back(), "create#3");
    auto* block = static_cast<CLibS*>(draw.GetFigure(2));
    ASSERT_EQ(block->GetClassName(), "CLibS");
    EXPECT_EQ(block->ChildCount(), 3);
    // Ids 0 to 4 are taken by the lines and the image, so the block gets the next one.
    EXPECT_EQ(block->GetId(), "5");

    // The grouped figures come back at the end, in their list order.
    draw.Undo();
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "2", "1", "3", "4"}));
    draw.Redo();
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "2", "5"}));
    EXPECT_EQ(draw.m_undoNames.back(), "create#3");
}

TEST(CDrawArrange, UngroupingGivesTheChildrenNewIds) {
    CDraw draw;
    auto lines = AddLines(draw, 2);
    draw.m_selection = lines;
    draw.GroupSelection(nullptr);
    CFigure* block = draw.GetFigure(0);
    draw.m_selection = {block};
    const std::size_t before = draw.m_undoNames.size();
    draw.UngroupSelection(nullptr);
    ASSERT_EQ(draw.m_undoNames.size(), before + 3);
    EXPECT_EQ(draw.m_undoNames[before], "delete");
    EXPECT_EQ(draw.m_undoNames[before + 1], "create");
    EXPECT_EQ(draw.m_undoNames[before + 2], "create#2");
    // The children don't get their old ids 0 and 1 back; numbering goes on after the block's 2.
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"3", "4"}));
    draw.Undo();
    // The block returns under its own id, and both children leave in the same step.
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"2"}));

    draw.m_selection = {draw.GetFigure(0)};
    draw.m_selection.clear();
    auto more = AddLines(draw, 1);
    draw.m_selection = more;
    const std::size_t names = draw.m_undoNames.size();
    draw.UngroupSelection(nullptr); // no block: only the selection empties
    EXPECT_TRUE(draw.m_selection.empty());
    EXPECT_EQ(draw.m_undoNames.size(), names);
}

TEST(CDrawArrange, DeleteSelectionPushesOneEntryPerFigureAsOneStep) {
    CDraw draw;
    auto lines = AddLines(draw, 5);
    // The hovered figure is among the deleted ones, so the drawing must drop this pointer too or
    // it would keep pointing at a figure no longer in the list.
    draw.m_hoverFigure = lines[1];
    draw.m_selection = {lines[3], lines[1], lines[3], lines[4]};
    draw.DeleteSelection(nullptr);
    EXPECT_EQ(draw.GetFigureCount(), 2);
    EXPECT_EQ(draw.m_hoverFigure, nullptr);
    EXPECT_TRUE(draw.m_selection.empty());
    EXPECT_EQ(draw.m_undoNames.back(), "delete#2");
    EXPECT_EQ(std::count(draw.m_undoNames.begin(), draw.m_undoNames.end(), "delete"), 2);
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 5);
    // Deleted in the order 3, 1, 4 and undone backwards, each figure joining the end: 0, 2, then
    // 4, 1, 3.
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"0", "2", "4", "1", "3"}));
}

TEST(CDrawArrange, SelectionInfoSendsTheFirstFiguresMeasures) {
    CDraw draw;
    InfoObserver observer;
    draw.Attach(&observer);
    // With nothing selected no event is sent at all, not even one with zeros.
    draw.UpdateSelectionInfo(CVector(1, 1, 0, 1));
    EXPECT_EQ(observer.events, 0);
    auto lines = AddLines(draw, 1);
    draw.m_selection = lines;
    draw.UpdateSelectionInfo(CVector(1.5, 2, 0, 1));
    EXPECT_EQ(observer.events, 1);
    // The line from (0, 0) to (3, 4) has length sqrt(9 + 16) = 5 and angle atan(4 / 3) = 53.1301
    // degrees. (1.5, 2) is both its middle and the point passed in.
    EXPECT_NEAR(observer.length, 5.0, 1e-4);
    EXPECT_NEAR(observer.angle, 53.1301, 1e-3);
    EXPECT_NEAR(observer.x, 1.5, 1e-4);
    EXPECT_NEAR(observer.y, 2.0, 1e-4);
    // The observer is declared after the drawing and so destroyed first; detaching keeps the
    // drawing from holding a dead pointer.
    draw.Detach(&observer);
}

TEST(CDrawArrange, WidthDashAndColoursFollowTheirNotionOfSelected) {
    CDraw draw;
    auto lines = AddLines(draw, 3);
    // One line is only highlighted, one only selected and one neither, which separates the two
    // notions: width and dash reach the first two, colours the selected one alone.
    lines[0]->MarkHighlighted();
    draw.m_selection = {lines[1]};
    const std::unique_ptr<CFigure> expected0 = lines[0]->Clone();
    expected0->SetPenWidth(3);
    expected0->SetDashStyle(2);
    std::unique_ptr<CFigure> expected1 = lines[1]->Clone();
    expected1->SetPenWidth(3);
    expected1->SetDashStyle(2);
    const std::unique_ptr<CFigure> expected2 = lines[2]->Clone();
    // The width is cut to a whole number, 3.9 to 3, not rounded to 4.
    draw.SetSelectionWidth(3.9);
    draw.SetSelectionDash(2);
    EXPECT_TRUE(lines[0]->IsSameAs(expected0.get()));
    EXPECT_TRUE(lines[1]->IsSameAs(expected1.get())); // selected, its marks cleared
    EXPECT_TRUE(lines[2]->IsSameAs(expected2.get()));
    draw.m_dirty = false;
    draw.SetSelectionStrokeAndFill(nullptr, RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_TRUE(draw.m_dirty);
    // Shows that the comparison notices colours; without this the match below could pass with
    // nothing changed.
    EXPECT_FALSE(lines[1]->IsSameAs(expected1.get()));
    expected1->SetColors(nullptr, RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_TRUE(lines[1]->IsSameAs(expected1.get()));
    EXPECT_TRUE(lines[0]->IsSameAs(expected0.get()));
}

TEST(CDrawArrange, SwitchingHandlesOffEndsAMoveRecord) {
    CDraw draw;
    auto lines = AddLines(draw, 2);
    lines[0]->MarkHighlighted();
    draw.m_selection = lines;
    draw.SetTransformHandles(true);
    // The move has to be under way first, or the check after the handles go off would prove
    // nothing.
    ASSERT_TRUE(draw.BeginMove());
    draw.SetTransformHandles(false);
    EXPECT_FALSE(draw.m_moveActive);
}
