// Geometry left undone at load and texts put off by a slow display pass,
// finished later in time-boxed portions, near the pointer or for a command.

#include <algorithm>
#include <unordered_set>

#include "drawing/CDraw.h"
#include "drawing/display/DrawDisplay.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "platform/gdi/CDC.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"

namespace {

// Builds the figure when its build is pending; whether it is finished now.
bool BuildPending(CFigure* figure, CDC* dc) {
    if (!figure || !figure->IsBuildPending()) return false;
    figure->Build(dc);
    return !figure->IsBuildPending();
}

} // namespace

void CDraw::CountDeferredFigures() {
    std::int32_t count = 0;
    for (CFigure* figure : m_figures)
        if (figure && figure->IsBuildPending()) ++count;
    m_deferredCount = count;
}

bool CDraw::FinishDeferredFigures(CDC* dc, double budgetMs) {
    if (m_deferredCount < 1 || !dc) return false;
    const double start = DisplayClockMs();
    std::int32_t remaining = 0;
    bool spent = false;
    for (CFigure* figure : m_figures) {
        if (!figure || !figure->IsBuildPending()) continue;
        if (!spent && DisplayClockMs() - start > budgetMs) spent = true;
        if (spent) {
            ++remaining;
            continue;
        }
        figure->Build(dc);
        if (figure->IsBuildPending()) ++remaining;
    }
    m_deferredCount = remaining;
    return remaining >= 1;
}

void CDraw::FinishAllDeferred(CDC* dc) {
    if (m_deferredCount > 0) FinishDeferredFigures(dc, 1e30);
}

int CDraw::FinishDeferredNear(CDC* dc, const CAABB& box) {
    if (m_deferredCount <= 0 || !dc) return 0;
    int finished = 0;
    for (CFigure* figure : m_figures) {
        if (!figure || !figure->IsBuildPending() || !figure->GetBoundingBox().Intersect2D(box)) continue;
        if (BuildPending(figure, dc)) ++finished;
    }
    m_deferredCount = std::max(0, m_deferredCount - finished);
    return finished;
}

int CDraw::FinishDeferredSelected(CDC* dc) {
    if (m_deferredCount <= 0 || !dc) return 0;
    int finished = 0;
    // A copy: a build may tell observers, which may change the selection.
    const std::vector<CFigure*> selection = m_selection;
    for (CFigure* figure : selection)
        if (BuildPending(figure, dc)) ++finished;
    m_deferredCount = std::max(0, m_deferredCount - finished);
    return finished;
}

std::vector<CFigure*> CDraw::ProcessTextFillQueue(CDC* dc, double budgetMs) {
    std::vector<CFigure*> done;
    if (m_pendingTextLayout.empty() || !dc) return done;
    ProfileScopeGuard scope(perf_names::kDisplayTextFill);
    const std::unordered_set<const CFigure*> inDrawing(m_figures.begin(), m_figures.end());
    const double start = DisplayClockMs();

    // Entries taken leave the list even when a text's layout throws.
    std::size_t taken = 0;
    struct DropTaken {
        std::vector<CFigure*>& list;
        std::size_t& count;
        ~DropTaken() { list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count)); }
    } dropTaken{m_pendingTextLayout, taken};
    while (taken < m_pendingTextLayout.size()) {
        if (!done.empty() && DisplayClockMs() - start > budgetMs) break;
        CFigure* figure = m_pendingTextLayout[taken++];
        const auto queued = m_textFillQueue.find(figure);
        if (queued == m_textFillQueue.end()) continue; // forgotten meanwhile
        const std::uint64_t serial = queued->second;
        m_textFillQueue.erase(queued);
        if (inDrawing.count(figure) == 0 || figure->GetSerial() != serial || !figure->IsPlainText()) continue;
        if (!figure->IsSimpleLine()) {
            // Lays the text out without painting anything.
            struct RestoreDC {
                CDC* dc;
                int saved;
                ~RestoreDC() {
                    if (saved != 0) dc->RestoreDC(saved);
                }
            } restore{dc, dc->SaveDC()};
            dc->IntersectClipRect(0, 0, 0, 0);
            figure->Draw(dc);
        }
        done.push_back(figure);
    }

    // The renderer's pass is closed however the painting ends, so that a
    // text that throws leaves no pass open for the next user.
    struct RendererPass {
        vrk::D2DRenderer* renderer;
        bool open;
        void End() {
            if (open) EndD2DOnDC(renderer);
            open = false;
        }
        ~RendererPass() { End(); }
    } pass{GetD2DRenderer(), false};
    pass.open = pass.renderer && BeginD2DOnDC(pass.renderer, dc);
    for (CFigure* figure : done) {
        if (pass.open && figure->IsSimpleLine()) {
            figure->RenderD2D(pass.renderer);
            continue;
        }
        pass.End();
        figure->Draw(dc);
    }
    return done;
}
