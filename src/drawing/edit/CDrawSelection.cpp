// The selection services other parts of the program call: the pending
// select-all set, replacing and adding to the selection, the selection's
// bounds, and the snapshots a typed transform takes around its edit.

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "drawing/CDraw.h"
#include "drawing/display/FigurePrefetch.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"

namespace {
// From this many selected figures on, the bounds come from the stored boxes.
constexpr std::size_t kExactBoundsLimit = 200;
// The walk starts at depth 0, so levels 0 to 8 are read and a figure at depth 9 gives nothing.
constexpr int kLeafDepthLimit = 9;

// A point with one bad coordinate is skipped whole. An infinite one would otherwise stick as a
// bound that no later point could pull back.
void Widen(double& minX, double& minY, double& maxX, double& maxY, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}
} // namespace

std::uint64_t& SelectionGeneration() {
    static std::uint64_t generation = 0;
    return generation;
}

// Gathers the outlines of the innermost figures by walking down through nested blocks. Null gives
// an empty list, so callers may pass selection entries unchecked.
OutlinePolylines CollectBlockLeaves(const CFigure* figure, int depth) {
    OutlinePolylines leaves;
    if (figure == nullptr || depth >= kLeafDepthLimit) return leaves;
    if (const auto* block = dynamic_cast<const CLibS*>(figure)) {
        for (int i = 0; i < const_cast<CLibS*>(block)->ChildCount(); ++i) {
            OutlinePolylines child = CollectBlockLeaves(block->Child(i), depth + 1);
            leaves.insert(leaves.end(), std::make_move_iterator(child.begin()),
                          std::make_move_iterator(child.end()));
        }
        // A block whose children yield nothing falls through to its own outline. This also covers
        // a block at depth 8, whose children are all past the limit.
        if (!leaves.empty()) return leaves;
    }
    return figure->GetOutlinePolylines();
}

// Keeps the caller's order and drops repeats and figures that are not in the drawing's list: {A,
// B, A} gives {A, B}.
std::vector<CFigure*> CDraw::ListedFigures(const std::vector<CFigure*>& figures) const {
    std::vector<CFigure*> listed;
    if (figures.empty() || m_figureCount <= 0) return listed;
    listed.reserve(figures.size());
    std::unordered_set<const CFigure*> seen;
    seen.reserve(figures.size() * 2);
    // A few figures are looked up in the list; many against one set of it.
    if (figures.size() <= 8) {
        for (CFigure* figure : figures)
            if (FigureListContains(m_figures.Items(), m_figureCount, figure) && seen.insert(figure).second)
                listed.push_back(figure);
        return listed;
    }
    // Only the first m_figureCount slots count as the list. The set holds addresses, so a pointer
    // that is not in it is never followed.
    const std::unordered_set<const CFigure*> inList(m_figures.begin(), m_figures.begin() + m_figureCount);
    for (CFigure* figure : figures)
        if (figure != nullptr && inList.count(figure) && seen.insert(figure).second) listed.push_back(figure);
    return listed;
}

// The explicit selection comes first, in its own order, then the other selectable figures in list
// order. With the list A B C D, C selected and select-all pending, the result is C A B D. No
// figure is marked here.
std::vector<CFigure*> CDraw::GetEffectiveSelection() const {
    std::vector<CFigure*> figures = m_selection;
    if (!m_selectAll) return figures;
    const std::unordered_set<const CFigure*> selected(m_selection.begin(), m_selection.end());
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (IsSelectable(figure) && !selected.count(figure)) figures.push_back(figure);
    }
    return figures;
}

// The generation moves on even when no select-all was pending. The explicit selection stays as it
// is.
void CDraw::ClearSelectAll() {
    m_selectAll = false;
    ++SelectionGeneration();
}

void CDraw::ClearSelection() {
    for (CFigure* figure : m_selection) {
        if (figure == nullptr) continue;
        // Read before the marks are cleared, because the refresh below must run with the group
        // mark already down.
        const bool grouped = figure->IsGroupSelected() != 0;
        figure->SetSelected(0);
        figure->SetGroupSelected(0);
        if (grouped) figure->Refresh(); // its own frame again
    }
    m_selection.clear();
}

void CDraw::DropUnselectableFromSelection() {
    std::erase_if(m_selection, [](CFigure* figure) {
        // Null entries stay in the selection, so loops over m_selection still have to test for
        // them.
        if (figure == nullptr || IsSelectable(figure)) return false;
        const bool grouped = figure->IsGroupSelected() != 0;
        figure->SetSelected(0);
        figure->SetGroupSelected(0);
        if (grouped) figure->Refresh();
        return true;
    });
}

// The list passed in must not be m_selection itself, since that is emptied before the list is
// read.
void CDraw::SelectFigures(const std::vector<CFigure*>& figures, CDC* dc) {
    ClearSelection();
    const std::vector<CFigure*> listed = ListedFigures(figures);
    // Counted after repeats and unlisted figures are gone, so {A, A} is a single selection and
    // gets no group mark.
    const std::uint8_t grouped = listed.size() >= 2 ? 1 : 0;
    for (CFigure* figure : listed) {
        figure->MarkSelected();
        figure->SetGroupSelected(grouped);
        m_selection.push_back(figure);
    }
    RedrawSelection(dc);
    m_dirty = true;
}

// Adds to the selection without clearing it. A figure that is unlisted, or whose layer is hidden
// or locked, is not added, but the handles are still reset and the selection redrawn.
void CDraw::SelectFigure(CFigure* figure, CDC* dc, bool outline) {
    // Handles a Rotate or Scale left on show go.
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* shown = m_figures[static_cast<std::size_t>(i)];
        if (shown->GetTransformHandles() == 0 || shown->GetLayerRef().hidden) continue;
        shown->SetTransformHandles(0);
        shown->ResetHandleState();
    }
    // The list test must stay first: it keeps the layer of an unlisted pointer from being read.
    if (FigureListContains(m_figures.Items(), m_figureCount, figure) && !figure->GetLayerRef().hidden &&
        !figure->GetLayerRef().locked) {
        figure->SetSelected(1);
        figure->SetSelectState(outline ? 1 : 0);
        if (std::find(m_selection.begin(), m_selection.end(), figure) == m_selection.end())
            m_selection.push_back(figure);
    }
    RedrawSelection(dc);
    m_dirty = true;
}

void CDraw::SelectShape(CFigure* figure, CDC* dc, bool add) {
    if (!add) ClearSelection();
    SelectFigure(figure, dc, false);
}

void CDraw::UnmarkIfNotSelected(CFigure* figure) {
    if (figure == nullptr) return;
    if (std::find(m_selection.begin(), m_selection.end(), figure) == m_selection.end())
        figure->SetSelected(0);
}

bool CDraw::SelectionBounds(double& minX, double& minY, double& maxX, double& maxY) {
    // The box starts inside out, so the first finite point sets all four sides.
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = x0;
    double x1 = -x0;
    double y1 = -x0;
    // 200 figures are still measured point by point; 201 go by their boxes.
    if (m_selection.size() <= kExactBoundsLimit) {
        for (const CFigure* figure : m_selection)
            for (const OutlinePoints& points : CollectBlockLeaves(figure, 0))
                for (const CVector& p : points)
                    Widen(x0, y0, x1, y1, p.x, p.y);
    } else {
        // The figures lie scattered in memory: each one's box is asked for a
        // few places ahead of its turn.
        constexpr std::size_t kAhead = 16;
        const std::size_t count = m_selection.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) figure_prefetch::Box(m_selection[i + kAhead]);
            CFigure* figure = m_selection[i];
            if (figure == nullptr) continue;
            const CAABB box = figure->GetBoundingBox();
            if (box.IsEmpty()) continue;
            Widen(x0, y0, x1, y1, box.min.x, box.min.y);
            Widen(x0, y0, x1, y1, box.max.x, box.max.y);
        }
    }
    // Still inside out means no finite point was met, and the caller's variables are left
    // untouched. A single point passes as a box of zero size.
    if (x1 < x0) return false;
    minX = x0;
    minY = y0;
    maxX = x1;
    maxY = y1;
    return true;
}

// Must run before the edit, since the commit compares against these copies. Snapshots from an
// earlier call that were not committed are discarded.
void CDraw::TakeSelectionSnapshot() {
    m_selectionSnapshots.clear();
    for (CFigure* figure : ListedFigures(m_selection))
        m_selectionSnapshots.push_back(std::make_unique<CMemento>(figure, true));
}

void CDraw::CommitSelectionSnapshot() {
    // Moved out first, so the member is empty from here on and a second commit finds nothing to
    // push.
    std::vector<std::unique_ptr<CMemento>> snapshots = std::move(m_selectionSnapshots);
    m_selectionSnapshots.clear();
    std::vector<std::unique_ptr<CMemento>> changed;
    for (std::unique_ptr<CMemento>& snapshot : snapshots) {
        if (!snapshot || SnapshotChangesNothing(snapshot.get())) continue;
        CFigure* figure = snapshot->GetFigure();
        figure->Refresh();
        figure->NotifyMoved();
        changed.push_back(std::move(snapshot));
    }
    for (std::unique_ptr<CMemento>& snapshot : changed)
        PushUndoEntry(std::move(snapshot), "Memento");
    if (!changed.empty()) {
        // The pointers were moved away above, but the vector keeps its length: three changed
        // figures give 2 here.
        TagLastEntry(static_cast<int>(changed.size()) - 1);
        ClearRedo();
    }
    for (CFigure* figure : m_selection)
        if (figure != nullptr) figure->Refresh();
    m_dirty = true;
}
