// The drawing's node edits (close, break, delete and add a node), paste at a
// point, cut, and the transform handles of the selection.

#include <cmath>
#include <cstdlib>

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/curves/CBezier.h"

namespace {
// The one selected figure a node edit works on; null for another selection
// or a text.
CFigure* NodeEditFigure(const std::vector<CFigure*>& selection) {
    if (selection.size() != 1 || selection.front() == nullptr) return nullptr;
    return selection.front()->GetClassNameRef() == "CTextCad" ? nullptr : selection.front();
}
} // namespace

void CDraw::PasteAt(CDC* /*dc*/, CVector point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return;
    int made = 0;
    for (const std::unique_ptr<CFigure>& figure : m_clipboard) {
        if (figure == nullptr) continue;
        figure->SetGroupSelected(0);
        std::unique_ptr<CFigure> clone = figure->CloneMovedBy(figure->GetCenter(), point);
        if (clone != nullptr && AddFigure(clone.get())) {
            clone.release();
            ++made;
        }
    }
    TagLastEntry(made - 1); // one Undo takes the pasted figures away together
    m_dirty = true;
}

void CDraw::CutSelection(CDC* dc) {
    CopySelectionToClipboard();
    DeleteSelection(dc);
}

bool CDraw::CloseOne(CFigure* figure, CVector point) {
    if (figure == nullptr) return false;
    const std::string& name = figure->GetClassNameRef();
    const bool outline = name == "CLine" || name == "CRectangle" || name == "CLibS";
    if (!outline && name != "CCercle" && name != "CBezier") return false;
    PushMemento(figure);
    figure->IsClosed(point);
    if (outline) figure->AfterAssignOutline();
    return true;
}

int CDraw::CloseCurve(CVector point, CDC* /*dc*/) {
    int result = 0;
    const std::vector<CFigure*> selected = m_selection;
    for (CFigure* figure : selected)
        if (CloseOne(figure, point)) result = 1;
    EndMementoRecording();
    m_dirty = true;
    return result;
}

bool CDraw::CloseShape(CFigure* figure) {
    if (ListedFigures(std::vector<CFigure*>{figure}).empty()) return false;
    const bool closed = CloseOne(figure, CVector(0, 0, 0, 1));
    EndMementoRecording();
    m_dirty = true;
    return closed;
}

bool CDraw::BreakCurve(CVector point) {
    CFigure* figure = NodeEditFigure(m_selection);
    if (figure == nullptr) return false;
    if (figure != m_breakFigure || !CFigure::IsLive(m_breakFigure, m_breakSerial)) {
        m_breakPoints.clear();
        m_breakFigure = figure;
        m_breakSerial = figure->GetSerial();
    }
    const std::vector<CVector> hit = figure->HitInfoAt(point);
    if (hit.size() >= 2) m_breakPoints.push_back(hit[1]);
    if (m_breakPoints.size() < 2) return false;
    // Cutting may reshape the figure itself: its "delete" entry keeps the
    // copy made before the cut, and a cut that makes nothing puts it back.
    // The copy is the undo one, of the figure's own class: a dimension's
    // plain clone is a block.
    std::unique_ptr<CFigure> before = figure->CloneForUndo();
    std::vector<std::unique_ptr<CFigure>> pieces =
        figure->IntersectSegment(m_breakPoints[0], m_breakPoints[1]);
    m_breakPoints.clear();
    const int index = m_figures.IndexOf(figure);
    if (pieces.empty() || index < 0 || index >= m_figureCount) {
        figure->AssignFrom(*before);
        return false;
    }
    EndMove();
    PushDeleteEntry(figure, std::move(before));
    m_figureNames.push_back(figure->GetId());
    ++m_createdCount;
    TakeFigure(index); // the "delete" entry keeps a clone
    m_selection.clear();
    for (std::unique_ptr<CFigure>& piece : pieces)
        if (piece != nullptr && AddFigure(piece.get())) piece.release();
    m_dirty = true;
    return true;
}

bool CDraw::DeleteNode(CVector point, CDC* /*dc*/) {
    CFigure* figure = NodeEditFigure(m_selection);
    if (figure == nullptr) return false;
    PushMemento(figure);
    figure->DeleteVertexAt(point, CVector());
    EndMementoRecording();
    m_dirty = true;
    return true;
}

bool CDraw::AddNode(CVector point, CDC* /*dc*/) {
    CFigure* figure = NodeEditFigure(m_selection);
    if (figure == nullptr) return false;
    if (auto* curve = dynamic_cast<CBezier*>(figure); curve != nullptr && curve->IsBezierChain()) {
        const std::vector<CVector>& controls = curve->controlPoints;
        for (std::size_t i = 0; i < controls.size(); i += 3)
            if (CVector::IsNearOnScreen(controls[i], point)) return false;
    }
    PushMemento(figure);
    figure->InsertVertexAt(point, CVector());
    EndMementoRecording();
    m_dirty = true;
    return true;
}

void CDraw::ShowSelectionHandles(CDC* dc, CVector a, CVector b) {
    for (CFigure* figure : m_selection) {
        if (figure == nullptr) continue;
        figure->SetTransformHandles(1);
        // Handles the last tool left shown stay as they are: stepped again,
        // their machine would turn or scale the figure outside any undo step.
        if (!figure->HandlesActive()) figure->TrackTransformHandles(dc, 0, a, b, 0);
    }
    m_mouse.SetDownPointF(m_mouse.GetLastPointF());
}

void CDraw::TransformSelectionStep(CDC* dc, unsigned keyFlags, CVector a, CVector b, bool scale) {
    // A move being recorded goes on; otherwise the press's put-off snapshots
    // become a move record where they can, else plain snapshots.
    if (!m_moveActive && !(m_snapshotTaken && BeginMove())) SnapshotSelection();
    for (CFigure* figure : m_selection) {
        if (figure == nullptr) continue;
        figure->SetTransformHandles(1);
        figure->SetGroupSelected(1);
        figure->TrackTransformHandles(dc, static_cast<int>(keyFlags), a, b, scale ? 1 : 0);
    }
    UpdateSelectionInfo(b);
    m_mouse.SetDownPointF(m_mouse.GetLastPointF());
}

void CDraw::OnSelectClicked(CDC* /*dc*/) {}
