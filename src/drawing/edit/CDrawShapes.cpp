// Modify > Shape on the selection: the booleans of closed outlines (through
// the polygon clipper on its integer grid), the fill rule and the outline's
// direction. Each command is one undo step.

#include "drawing/CDraw.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>
#include <vector>

#include "drawing/OutlineClipper.h"
#include "drawing/OutlineGeometry.h"
#include "figures/base/CFigure.h"
#include "figures/lines/CLine.h"
#include "geometry/ClipperGrid.h"
#include "platform/fault_ahead.h"
#include "platform/paint_threads.h"

namespace {

// Points from which the operands are read, and the result built, on threads
// beside this one: below it, handing the work over costs more than it saves.
constexpr std::size_t kSideBySidePoints = 4096;

// The heap the clipper takes for each point of its paths, about (its edges
// and output points), made room for ahead up to a size the heap still serves
// from its own memory once it has seen a block of it (above 32 MiB it maps
// every block afresh).
constexpr std::size_t kClipperBytesPerPoint = 160;
constexpr std::size_t kMostRoomBytes = std::size_t{16} << 20;

// Operand paths as the clipper combines them: each operand's own paths are
// simplified under its own fill rule already, so non-zero reads them right.
ClipperLib::Paths Combine(ClipperLib::ClipType type, const std::vector<const ClipperLib::Paths*>& subject,
                          const std::vector<const ClipperLib::Paths*>& clip) {
    ClipperLib::Clipper engine;
    // The parts of an exclusion touch where the operands' outlines cross:
    // each part is a loop of its own, not one loop through those points twice.
    engine.StrictlySimple(type == ClipperLib::ctXor);
    for (const ClipperLib::Paths* paths : subject) engine.AddPaths(*paths, ClipperLib::ptSubject, true);
    for (const ClipperLib::Paths* paths : clip) engine.AddPaths(*paths, ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    engine.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return result;
}

} // namespace

namespace {
bool g_failNextShapeBuild = false;
} // namespace

void FailNextCombinedShapeBuild() {
    g_failNextShapeBuild = true;
}

bool CDraw::CombineSelection(int op) {
    if (op < 0 || op > 3) return false;
    // The closed operands in drawing order; open outlines are left out.
    std::vector<std::pair<int, CFigure*>> ordered;
    for (CFigure* figure : ListedSelection())
        ordered.emplace_back(m_figures.IndexOf(figure), figure);
    std::sort(ordered.begin(), ordered.end());
    std::vector<CFigure*> candidates;
    std::size_t points = 0;
    for (const auto& [index, figure] : ordered) {
        if (index < 0 || !IsSelectable(figure)) continue;
        candidates.push_back(figure);
        // Built here, on this thread, before other threads read the meshes.
        points += figure->GetMesh().VertexMap().size();
    }
    if (candidates.size() < 2) return false;
    const bool large = points >= kSideBySidePoints;
    // The memory the clipper is about to take made present ahead while the
    // operands are read: the heap may have handed its top back to the system.
    std::unique_ptr<HeapRoom> room;
    if (large) room = std::make_unique<HeapRoom>(std::min(points * kClipperBytesPerPoint, kMostRoomBytes));
    // Each operand's paths, a single loop's room check left for later when
    // large: it runs beside the clipper, which starts on the paths as they
    // stand if it passes. Where a check fails, that operand is read as a
    // whole and the clipper runs once more.
    std::vector<FigureClipperShape> own(candidates.size());
    const auto convert = [&](std::size_t i) {
        if (large)
            own[i] = ReadFigureClipperShape(candidates[i]);
        else
            own[i].paths = FigureClipperPaths(candidates[i]);
    };
    if (large)
        RunOnPaintThreads(candidates.size(), convert);
    else
        for (std::size_t i = 0; i < candidates.size(); ++i) convert(i);
    std::vector<CFigure*> operands;
    std::vector<FigureClipperShape*> paths;
    const auto takeOperands = [&] {
        operands.clear();
        paths.clear();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (own[i].paths.empty()) continue;
            operands.push_back(candidates[i]);
            paths.push_back(&own[i]);
        }
        return operands.size() >= 2;
    };
    if (!takeOperands()) return false;

    // Whether each line operand's mesh may be handed to its undo copy, asked
    // beside the clipper (which reads only its own paths) when large.
    std::vector<char> handOver;
    const auto askHandOver = [&] {
        handOver.assign(operands.size(), 0);
        for (std::size_t i = 0; i < operands.size(); ++i)
            handOver[i] = typeid(*operands[i]) == typeid(CLine) && operands[i]->GetMesh().CanHandOver();
    };
    ClipperLib::Paths result;
    bool refused = false;
    const auto clip = [&] {
        refused = false;
        result.clear();
        try {
            if (op == 0 || op == 1) {
                // Union: all as subjects; difference: the first minus the others.
                std::vector<const ClipperLib::Paths*> subject, others;
                for (std::size_t i = 0; i < paths.size(); ++i)
                    (op == 0 || i == 0 ? subject : others).push_back(&paths[i]->paths);
                result = Combine(op == 0 ? ClipperLib::ctUnion : ClipperLib::ctDifference, subject, others);
            } else {
                const ClipperLib::ClipType type = op == 2 ? ClipperLib::ctIntersection : ClipperLib::ctXor;
                result = paths.front()->paths;
                for (std::size_t i = 1; i < paths.size(); ++i)
                    result = Combine(type, {&result}, {&paths[i]->paths});
            }
        } catch (const ClipperLib::clipperException&) {
            refused = true;
        }
    };
    // The checks left for later, beside the clipper with the hand-over question.
    std::vector<char> stands(own.size(), 1);
    const auto check = [&] {
        askHandOver();
        for (std::size_t i = 0; i < own.size(); ++i) stands[i] = FigureClipperShapeStands(own[i]);
    };
    if (room) room->GiveBack();
    if (large) {
        RunBeside(check, clip);
        if (std::find(stands.begin(), stands.end(), 0) != stands.end()) {
            for (std::size_t i = 0; i < own.size(); ++i)
                if (!stands[i]) SettleFigureClipperShape(own[i]);
            if (!takeOperands()) return false;
            askHandOver();
            clip();
        }
    } else {
        clip();
        askHandOver();
    }
    if (refused) return false;

    OutlinePolylines loops;
    std::size_t resultPoints = 0;
    for (const ClipperLib::Path& path : result) {
        if (path.size() < 3) continue;
        OutlinePoints loop;
        loop.reserve(path.size() + 1);
        for (const ClipperLib::IntPoint& p : path)
            loop.emplace_back(static_cast<double>(p.X) / kGridUnitsPerMm, static_cast<double>(p.Y) / kGridUnitsPerMm,
                              0.0, 1.0);
        loop.push_back(loop.front());
        resultPoints += loop.size();
        loops.push_back(std::move(loop));
    }
    if (loops.empty()) return false;

    auto shape = std::make_unique<CLine>();
    shape->CopyStyle(*operands.front());
    EndMove();
    const std::size_t undoCount = m_undoNames.size();
    m_selection.clear();
    // Each operand goes as DeleteFigureWithEntry deletes it, in two halves:
    // the copies are made here, as figures are, and the result's mesh is
    // built and the operands' geometry handed to their copies on threads
    // beside this one when large; those touch nothing else.
    std::vector<std::unique_ptr<CFigure>> copies(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i) {
        operands[i]->SetSelected(0);
        try {
            copies[i] = DeletedLineCopy(*operands[i]);
        } catch (...) {
            copies[i].reset();
        }
    }
    std::vector<char> failed(operands.size(), 0);
    bool buildFailed = false;
    const auto work = [&](std::size_t job) {
        try {
            if (job == 0) {
                if (std::exchange(g_failNextShapeBuild, false)) throw std::bad_alloc();
                shape->SetMeshFromPolylines(loops); // refreshes it
            } else if (copies[job - 1]) {
                copies[job - 1]->TakeGeometry(*operands[job - 1], handOver[job - 1] != 0);
            }
        } catch (...) {
            if (job == 0)
                buildFailed = true;
            else
                failed[job - 1] = 1;
        }
    };
    if (points + resultPoints >= kSideBySidePoints)
        RunOnPaintThreads(operands.size() + 1, work);
    else
        for (std::size_t job = 0; job <= operands.size(); ++job) work(job);
    if (buildFailed) {
        // Without a result the operands stay as they were, selected: their
        // geometry goes back from the copies that took it.
        for (std::size_t i = 0; i < operands.size(); ++i) {
            if (copies[i] && !failed[i]) operands[i]->TakeGeometry(*copies[i], handOver[i] != 0);
            operands[i]->Refresh();
            operands[i]->SetSelected(1);
            m_selection.push_back(operands[i]);
        }
        return false;
    }
    // The operands go from the topmost down: Undo, which puts each back at
    // the end of the list, then gives them back in their drawing order.
    std::vector<std::pair<int, std::size_t>> order;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (failed[i]) copies[i].reset();
        const int index = m_figures.IndexOf(operands[i]);
        if (index >= 0) order.emplace_back(index, i);
    }
    std::sort(order.begin(), order.end(), std::greater<>());
    for (const auto& [index, i] : order) DeleteFigureWithCopy(index, std::move(copies[i]));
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
