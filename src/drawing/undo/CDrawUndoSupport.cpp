// What undo and redo need beyond snapshots: replaying move records and
// putting a copy of a figure in place of the live one.

#include <unordered_set>

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "geometry/Matrix4.h"

// The two lists grow together, so index i gives a figure and its serial. A null figure still takes
// a slot, with serial 0, to keep the later ones aligned.
void MoveRecord::AddFigure(CFigure* figure) {
    figures.push_back(figure);
    serials.push_back(figure ? figure->GetSerial() : 0);
}

// A plain record scales its displacement by the factor: (5, 0, 0) with -1 gives a step of (-5, 0,
// 0). A record with matrices uses only the factor's sign, and zero counts as the way back.
void CDraw::ApplyMoveRecord(std::int32_t number, double factor) {
    const auto found = m_moveRecords.find(number);
    if (found == m_moveRecords.end()) return;
    MoveRecord& record = found->second;
    const std::unordered_set<const CFigure*> present(m_figures.begin(), m_figures.begin() + m_figureCount);
    const CVector step(record.displacement.x * factor, record.displacement.y * factor,
                       record.displacement.z * factor, 0.0);
    const bool plain = record.matrices.empty();
    // Skipped figures stay as null slots, because matrices and angles are looked up by the same
    // index.
    std::vector<CFigure*> moving(record.figures.size(), nullptr);
    for (std::size_t i = 0; i < record.figures.size(); ++i) {
        CFigure* figure = record.figures[i];
        const std::uint64_t serial = i < record.serials.size() ? record.serials[i] : 0;
        if (figure && present.count(figure) && CFigure::IsLive(figure, serial)) moving[i] = figure;
    }
    // The linked figures as they are now: the partners of the way back.
    PartnerRecording recording(moving, true);
    for (std::size_t i = 0; i < record.figures.size(); ++i) {
        CFigure* figure = moving[i];
        if (figure == nullptr) continue;
        if (plain) {
            figure->Move(step);
            figure->NotifyMoved();
            continue;
        }
        if (i >= record.matrices.size()) continue;
        const double* matrix = record.matrices[i].data();
        double inverse[16];
        // A matrix that cannot be inverted leaves its figure alone in both directions.
        if (!InvertMatrix4(matrix, inverse)) continue;
        if (factor > 0) figure->ApplyMatrix(matrix, inverse);
        else figure->ApplyMatrix(inverse, matrix);
        const std::vector<double>& angles = factor > 0 ? record.anglesAfter : record.anglesBefore;
        if (i < angles.size()) figure->SetRotation(angles[i]);
    }
    PartnerSnapshots before = recording.Take();
    RestorePartners(record.partners, before, moving);
    // The state from before this replay becomes the record's set, which the next call, going the
    // other way, puts back.
    record.partners = std::move(before);
    m_dirty = true;
}

void CDraw::RetargetMoveRecords(CFigure* oldFigure, CFigure* newFigure) {
    for (auto& [number, record] : m_moveRecords)
        for (std::size_t i = 0; i < record.figures.size(); ++i)
            if (record.figures[i] == oldFigure) {
                record.figures[i] = newFigure;
                // With the old serial, the next replay would take the new figure for a deleted one
                // and skip it.
                if (i < record.serials.size()) record.serials[i] = newFigure ? newFigure->GetSerial() : 0;
            }
}

bool CDraw::ReplaceFigure(int index, std::unique_ptr<CFigure> figure) {
    if (!figure || index < 0 || index >= m_figureCount) return false;
    EndMementoRecording(); // its snapshots are retargeted with the others
    CFigure* oldFigure = m_figures[static_cast<std::size_t>(index)];
    // The old figure must still exist here, as its serial is the key, and the new pointer must be
    // read before the move below empties the parameter.
    RetargetRemembered({{oldFigure->GetSerial(), {oldFigure, figure.get()}}});
    ForgetFigure(oldFigure);
    std::unique_ptr<CFigure> old = m_figures.Replace(static_cast<std::size_t>(index), std::move(figure));
    old.reset();
    m_dirty = true;
    return true;
}
