// Move records: while the selection is transformed with its handles every
// transform of a selected figure is multiplied into that figure's matrix, and
// the finished move becomes one "move@n" entry instead of a clone per figure.
// Also the snapshots of the select tool's press and the camera's undo step.

#include <cstring>

#include "drawing/CDraw.h"
#include "drawing/undo/MoveTracking.h"
#include "figures/base/CFigure.h"
#include "figures/base/FigureTransformState.h"
#include "geometry/Matrix4.h"

CDraw* g_moveDrawing = nullptr;

void ResetMoveTracking() {
    if (PreTransformHook() == &CDraw::TrackMoveFigure) PreTransformHook() = nullptr;
    g_moveDrawing = nullptr;
}

namespace {
constexpr std::array<double, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool IsRecordableClass(const std::string& name) {
    return name == "CLine" || name == "CQLine" || name == "CRectangle" || name == "CCercle" || name == "CBezier";
}
} // namespace

bool CDraw::BeginMove() {
    if (m_moveActive) return true;
    for (CFigure* figure : m_selection)
        if (figure == nullptr || !IsRecordableClass(figure->GetClassName())) return false;
    m_snapshotTaken = false;
    m_moveStart = MoveRecord();
    m_moveFigureIndex.clear();
    m_moveFigureIndex.reserve(m_selection.size() * 2);
    // The move becomes an entry of its own: a press's recording ends here.
    EndMementoRecording();
    m_moveStart.matrices.assign(m_selection.size(), kIdentity);
    for (std::size_t j = 0; j < m_selection.size(); ++j) {
        CFigure* figure = m_selection[j];
        m_moveStart.AddFigure(figure);
        m_moveFigureIndex.emplace(figure, static_cast<int>(j));
        m_moveStart.anglesBefore.push_back(figure->GetRotation());
    }
    m_moveRecording = std::make_unique<PartnerRecording>(m_selection, true);
    // Only one move is recorded in the process at a time.
    if (g_moveDrawing != nullptr && g_moveDrawing != this) g_moveDrawing->EndMove();
    g_moveDrawing = this;
    PreTransformHook() = &CDraw::TrackMoveFigure;
    m_moveActive = true;
    return true;
}

void CDraw::TrackMoveFigure(CFigure* figure) {
    CDraw* drawing = g_moveDrawing;
    if (drawing == nullptr) return;
    const auto found = drawing->m_moveFigureIndex.find(figure);
    if (found == drawing->m_moveFigureIndex.end()) return;
    double transform[16];
    CTVector().GetTransformMatrix(transform);
    double* matrix = drawing->m_moveStart.matrices[static_cast<std::size_t>(found->second)].data();
    MultiplyMatrix4(matrix, matrix, transform); // the earlier transforms first
}

void CDraw::EndMove() {
    if (!m_moveActive) return;
    m_moveActive = false;
    if (PreTransformHook() == &CDraw::TrackMoveFigure) PreTransformHook() = nullptr;
    if (g_moveDrawing == this) g_moveDrawing = nullptr;
    m_moveFigureIndex.clear();

    MoveRecord record = std::move(m_moveStart);
    m_moveStart = MoveRecord();
    if (m_moveRecording) record.partners = m_moveRecording->Take();
    m_moveRecording.reset();
    bool made = false;
    for (std::size_t i = 0; i < record.figures.size(); ++i) {
        CFigure* figure = record.figures[i];
        // A figure deleted meanwhile keeps its angle from the start.
        const bool live = CFigure::IsLive(figure, record.serials[i]);
        record.anglesAfter.push_back(live ? figure->GetRotation() : record.anglesBefore[i]);
        if (record.matrices[i] != kIdentity) made = true;
    }
    if (!made) return;
    KeepChanged(record.partners);
    EndMementoRecording();
    const std::int32_t number = m_nextMoveNumber++;
    m_moveRecords[number] = std::move(record);
    m_undoNames.push_back("move@" + std::to_string(number));
    m_modified = true;
    ClearRedo();
    StartSpillTimerWhenDue();
}

void CDraw::EndFrameMove(const std::vector<CFigure*>& figures, CVector displacement, PartnerSnapshots partners) {
    EndMove();
    EndMementoRecording();
    MoveRecord record;
    for (CFigure* figure : figures)
        record.AddFigure(figure);
    record.displacement = displacement;
    KeepChanged(partners);
    record.partners = std::move(partners);
    const std::int32_t number = m_nextMoveNumber++;
    m_moveRecords[number] = std::move(record);
    m_undoNames.push_back("move@" + std::to_string(number));
    m_modified = true;
    ClearRedo();
    StartSpillTimerWhenDue();
}

void CDraw::SnapshotSelection() {
    EndMove();
    if (!m_snapshotTaken) return;
    m_snapshotTaken = false;
    PushSelectionMementos();
}

void CDraw::PushSelectionMementos() {
    std::vector<CFigure*> figures;
    for (CFigure* figure : m_selection)
        if (figure != nullptr && figure->GetClassName() != "CImage") figures.push_back(figure);
    if (figures.empty()) return;
    PushMementosOf(figures);
}

void CDraw::PushMementosOf(const std::vector<CFigure*>& figures) {
    // Looked up in one pass however many there are, each once.
    const std::vector<CFigure*> listed = ListedFigures(figures);
    for (CFigure* figure : listed)
        PushUndoEntry(std::make_unique<CMemento>(figure, true), "Memento");
    if (listed.empty()) return;
    // One command, one step: Undo takes the snapshots together.
    TagLastEntry(static_cast<int>(listed.size()) - 1);
    // Linked figures share partners: one recording for them all.
    StartMementoRecording(figures);
}

void CDraw::SnapshotSelectionAtPress(CDC* /*dc*/) {
    EndMove();
    if (m_figureCount == 0) return;
    if (GetSelectedCount() >= kPressSnapshotLimit) {
        m_snapshotTaken = true;
        return;
    }
    m_snapshotTaken = false;
    // A press alone changes nothing: the drawing counts as modified once the
    // selection moves (the move's own entry marks it).
    const bool modified = m_modified;
    PushSelectionMementos();
    m_modified = modified;
    StartSpillTimerWhenDue();
}

bool CDraw::TakeToolStarted() {
    const bool started = m_toolStarted;
    m_toolStarted = false;
    return started;
}

void CDraw::UndoCameraStep(bool keepRedo) {
    if (m_cameraUndoNames.empty()) return;
    std::string name = std::move(m_cameraUndoNames.back());
    m_cameraUndoNames.pop_back();
    if (!m_cameraUndoDepths.empty()) m_cameraUndoDepths.pop_back();
    std::unique_ptr<CMemento> memento;
    if (!m_cameraUndoMementos.empty()) {
        memento = std::move(m_cameraUndoMementos.back());
        m_cameraUndoMementos.pop_back();
    }
    if (!memento) return;
    if (keepRedo) {
        // The camera as it is now, for the step forward again.
        m_cameraRedoMementos.push_back(std::make_unique<CMemento>(memento->GetFigure(), true));
        m_cameraRedoNames.push_back(std::move(name));
    }
    memento->Restore();
}
