// Modify > Shape on the selection: the booleans of closed outlines (through
// the polygon clipper on its integer grid), the fill rule and the outline's
// direction. Each command is one undo step.

#include "drawing/CDraw.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "drawing/OutlineClipper.h"
#include "drawing/OutlineGeometry.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CLine.h"
#include "geometry/ClipperGrid.h"

namespace {

// Operand paths as the clipper combines them: each operand's own paths are
// simplified under its own fill rule already, so non-zero reads them right.
ClipperLib::Paths Combine(ClipperLib::ClipType type, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip) {
    ClipperLib::Clipper engine;
    engine.AddPaths(subject, ClipperLib::ptSubject, true);
    engine.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    engine.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return result;
}

} // namespace

bool CDraw::CombineSelection(int op) {
    if (op < 0 || op > 3) return false;
    // The closed operands in drawing order; open outlines are left out.
    std::vector<std::pair<int, CFigure*>> ordered;
    for (CFigure* figure : ListedSelection())
        ordered.emplace_back(m_figures.IndexOf(figure), figure);
    std::sort(ordered.begin(), ordered.end());
    std::vector<CFigure*> operands;
    std::vector<ClipperLib::Paths> paths;
    for (const auto& [index, figure] : ordered) {
        if (index < 0 || !IsSelectable(figure)) continue;
        ClipperLib::Paths own = FigureClipperPaths(figure);
        if (own.empty()) continue;
        operands.push_back(figure);
        paths.push_back(std::move(own));
    }
    if (operands.size() < 2) return false;

    ClipperLib::Paths result;
    try {
        if (op == 0) {
            ClipperLib::Paths all;
            for (ClipperLib::Paths& p : paths)
                all.insert(all.end(), std::make_move_iterator(p.begin()), std::make_move_iterator(p.end()));
            result = Combine(ClipperLib::ctUnion, all, {});
        } else if (op == 1) {
            ClipperLib::Paths others;
            for (std::size_t i = 1; i < paths.size(); ++i)
                others.insert(others.end(), std::make_move_iterator(paths[i].begin()),
                              std::make_move_iterator(paths[i].end()));
            result = Combine(ClipperLib::ctDifference, paths.front(), others);
        } else {
            const ClipperLib::ClipType type = op == 2 ? ClipperLib::ctIntersection : ClipperLib::ctXor;
            result = paths.front();
            for (std::size_t i = 1; i < paths.size(); ++i) result = Combine(type, result, paths[i]);
        }
    } catch (const ClipperLib::clipperException&) {
        return false;
    }

    OutlinePolylines loops;
    for (const ClipperLib::Path& path : result) {
        if (path.size() < 3) continue;
        OutlinePoints loop;
        loop.reserve(path.size() + 1);
        for (const ClipperLib::IntPoint& p : path)
            loop.emplace_back(static_cast<double>(p.X) / kGridUnitsPerMm, static_cast<double>(p.Y) / kGridUnitsPerMm,
                              0.0, 1.0);
        loop.push_back(loop.front());
        loops.push_back(std::move(loop));
    }
    if (loops.empty()) return false;

    auto shape = std::make_unique<CLine>();
    shape->CopyStyle(*operands.front());
    shape->SetMeshFromPolylines(loops); // refreshes it

    EndMove();
    const std::size_t undoCount = m_undoNames.size();
    m_selection.clear();
    for (CFigure* figure : operands) {
        const int index = m_figures.IndexOf(figure);
        if (index < 0) continue;
        figure->SetSelected(0);
        DeleteFigureWithEntry(index);
    }
    AddOwnedFigure(std::move(shape));
    BindEntriesSince(undoCount);
    ClearRedo();
    m_dirty = true;
    return true;
}

bool CDraw::SetSelectionFillRule(int rule) {
    if (rule != 0 && rule != 1) return false;
    std::vector<CFigure*> changed;
    for (CFigure* figure : ListedSelection())
        if (figure->GetSectionAttributes().fillRule != static_cast<std::uint32_t>(rule)) changed.push_back(figure);
    return ChangeWithSnapshots(changed, [rule](CFigure* figure) {
        FigureSectionAttributes a = figure->GetSectionAttributes();
        a.fillRule = static_cast<std::uint32_t>(rule);
        figure->SetSectionAttributes(a);
    });
}

int CDraw::FirstSelectedFillRule() const {
    for (CFigure* figure : m_selection)
        if (figure != nullptr) return figure->GetSectionAttributes().fillRule == 1 ? 1 : 0;
    return -1;
}

bool CDraw::ReverseSelection() {
    std::vector<CFigure*> figures;
    for (CFigure* figure : ListedSelection())
        if (!figure->GetOutlinePolylines().empty()) figures.push_back(figure);
    return ChangeWithSnapshots(figures, [](CFigure* figure) {
        figure->ReverseDirection();
        figure->Refresh();
    });
}
