// The spline pen of the tool controller: "Bezier" (and "BezierFree" for the
// moves of a drag with Ctrl held). The working curve collects the chain;
// the figure in the drawing follows it release by release.

#include "drawing/CDraw.h"
#include "drawing/undo/CMemento.h"
#include "figures/curves/CBezier.h"

#include <memory>
#include <typeinfo>
#include <utility>

namespace {
const char kPen[] = "Bezier";
const char kPenFree[] = "BezierFree";

bool IsPenTool(const std::string& name) {
    return name == kPen || name == kPenFree;
}
} // namespace

bool CDraw::PenToolDown(const std::string& name, CVector point) {
    if (!IsPenTool(name)) return false;
    // The curve being drawn is no longer the last figure (something was
    // added or it went): it ends, and this press starts a new one.
    CFigure* last = m_figureCount > 0 ? m_figures[static_cast<std::size_t>(m_figureCount - 1)] : nullptr;
    if (m_curveInProgress && (m_pendingFigure == nullptr || m_pendingFigure != last)) FinishCurve();
    // An ended curve (state 0) leaves the working curve waiting for a new one.
    if (m_splineTemplate->GetPenState() == 0) m_splineTemplate->ResetPenTool();
    m_splineTemplate->PenButtonDown(point);
    m_toolStarted = true;
    m_toolPress = kPen;
    return true;
}

bool CDraw::PenToolMove(const std::string& name, bool band, CDC* dc, CVector point) {
    if (!IsPenTool(name)) return false;
    // Only the drag of a press that reached the pen shapes the curve.
    if (m_toolPress != kPen) return true;
    if (name == kPen)
        m_splineTemplate->PenMoveBezier(true, point);
    else
        m_splineTemplate->PenMoveBezierFree(true, point);
    m_splineTemplate->DrawRubberBand(band ? 1u : 0u, dc, point);
    return true;
}

bool CDraw::PenToolUp(const std::string& name, CVector point, CDC* dc) {
    if (!IsPenTool(name)) return false;
    // A release without its press (the press went to another tool, or a
    // command ended the curve in between) adds nothing.
    if (m_toolPress != kPen) return true;
    m_toolPress.clear();
    CBezier& pen = *m_splineTemplate;
    pen.OnCreateButtonUp(point);
    if (pen.controlPoints.empty()) return true;
    CFigure* last = m_figureCount > 0 ? m_figures[static_cast<std::size_t>(m_figureCount - 1)] : nullptr;
    auto* pending = dynamic_cast<CBezier*>(m_pendingFigure);
    if (pending != nullptr && pending == last && typeid(*pending) == typeid(CBezier)) {
        pending->TakePenCurve(pen, dc);
    } else {
        auto curve = std::make_unique<CBezier>(pen);
        curve->TakePenCurve(pen, dc);
        if (!AddToolFigure(curve.get(), "create")) return true;
        m_pendingFigure = curve.release();
    }
    m_curveInProgress = true;
    m_dirty = true;
    pen.ReleaseEntryMark();
    return true;
}

bool CDraw::FinishCurve() {
    const std::size_t n = m_splineTemplate->controlPoints.size();
    m_splineTemplate->ResetPenTool();
    if (n == 0) return false;
    m_curveInProgress = false;
    if (m_toolPress == kPen) m_toolPress.clear();
    CFigure* pending = std::exchange(m_pendingFigure, nullptr);
    CFigure* last = m_figureCount > 0 ? m_figures[static_cast<std::size_t>(m_figureCount - 1)] : nullptr;
    auto* curve = dynamic_cast<CBezier*>(last);
    // Only the curve this pen made is finished or taken back.
    if (curve == nullptr || last != pending) return true;
    if (n <= 4 && !m_undoNames.empty() && m_undoNames.back() == "create" && !m_undoMementos.empty() &&
        m_undoMementos.back() != nullptr && m_undoMementos.back()->GetFigure() == last) {
        // A single click makes no curve: it goes with its undo entry. The
        // name counter stays, so that no id is used twice.
        m_undoNames.pop_back();
        m_undoMementos.pop_back();
        DestroyFigureAt(m_figureCount - 1);
        return true;
    }
    curve->EndPenCurve();
    m_dirty = true;
    return true;
}
