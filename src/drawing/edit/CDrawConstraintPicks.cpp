// Constraints added with the mouse: the clicks of the edge constraints, of
// the point constraint and of the distance tool. Each click is one call; the
// picks of earlier clicks wait in the drawing until the kind has enough, then
// the constraint is made and recorded for undo as one "cadd" step.
//
// The picks hold their figures by pointer and serial: a figure deleted or
// undone between two clicks drops out of the gesture and is never read.

#include <algorithm>
#include <cmath>
#include <memory>

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "mesh/CMesh.h"

namespace {

ConstraintPick AsPick(const CDraw::HeldConstraintPick& held) {
    return ConstraintPick{held.figure, held.id};
}

} // namespace

void CDraw::DropGonePicks(std::vector<HeldConstraintPick>& picks) const {
    std::erase_if(picks, [this](const HeldConstraintPick& pick) { return !IsListed(pick.figure, pick.serial); });
}

bool CDraw::TakeConstraintPick(ConstraintPickList& list, const CVector& point, bool vertex) {
    const std::vector<CFigure*> candidates = GetEffectiveSelection();
    if (candidates.empty()) return false;
    // A new selection generation means the user left the gesture.
    if (list.generation != SelectionGeneration()) {
        list.generation = SelectionGeneration();
        list.picks.clear();
    }
    DropGonePicks(list.picks);
    for (CFigure* figure : candidates) {
        if (figure == nullptr) continue;
        int id = 0;
        if (vertex ? !figure->PickVertex(point, id) : !figure->PickEdge(point, id)) continue;
        if (vertex)
            figure->MarkVertexPicked(id);
        else
            figure->MarkEdgePicked(static_cast<float>(id));
        // A figure offered only by a pending select-all does not stay marked.
        UnmarkIfNotSelected(figure);
        list.picks.push_back({figure, figure->GetSerial(), id});
        return true;
    }
    return false;
}

bool CDraw::PickSegmentConstraint(CVector point, int kind) {
    if (!TakeConstraintPick(m_segmentPicks, point, false)) return false;
    std::vector<HeldConstraintPick>& picks = m_segmentPicks.picks;
    const std::size_t count = picks.size();
    const bool oneEdge = kind == 0 || kind == 1;
    if (kind < -1 || kind > 5 || count != (oneEdge ? 1u : 2u)) return false;

    // The figure the constraint may move is snapshotted; the constraint joins
    // the list of the figure picked last.
    CFigure* snapshotted = oneEdge ? picks[0].figure : picks[1].figure;
    CFigure* hit = picks.back().figure;
    m_selectAll = false;
    auto memento = std::make_unique<CMemento>(snapshotted, true);
    PartnerSnapshots partners = SnapshotPartners(snapshotted);
    const ConstraintPick first = AsPick(picks[0]);
    bool made = false;
    switch (kind) {
    case -1: made = hit->AddVectorConstraint(first, AsPick(picks[1])); break;
    case 0: made = hit->AddHorizontalConstraint(first); break;
    case 1: made = hit->AddVerticalConstraint(first); break;
    case 2: made = hit->AddPerpendicularConstraint(first, AsPick(picks[1])); break;
    case 3: made = hit->AddParallelConstraint(first, AsPick(picks[1])); break;
    case 4: made = hit->AddColinearConstraint(first, AsPick(picks[1])); break;
    default: made = hit->AddEqualConstraint(first, AsPick(picks[1])); break;
    }
    picks.clear();
    if (!made) return false; // edges the kind cannot tie (no length): nothing made
    PushConstraintAdd(hit, std::move(memento), std::move(partners));
    m_dirty = true;
    return true;
}

bool CDraw::PickPointConstraint(CVector point) {
    if (!TakeConstraintPick(m_pointPicks, point, true)) return false;
    std::vector<HeldConstraintPick>& picks = m_pointPicks.picks;
    if (picks.size() != 2) return false;
    CFigure* hit = picks[1].figure;
    m_selectAll = false;
    auto memento = std::make_unique<CMemento>(hit, true);
    PartnerSnapshots partners = SnapshotPartners(hit);
    const bool made = hit->AddPointConstraint(AsPick(picks[0]), AsPick(picks[1]));
    picks.clear();
    if (!made) return false;
    PushConstraintAdd(hit, std::move(memento), std::move(partners));
    m_dirty = true;
    return true;
}

int CDraw::OnDistanceConstraintClick(CVector point, double* distance) {
    const std::vector<CFigure*> candidates = GetEffectiveSelection();
    if (candidates.empty()) return 0;
    DropGonePicks(m_constraintPicks);
    // A node removed since its click drops out too.
    std::erase_if(m_constraintPicks,
                  [](const HeldConstraintPick& p) { return p.figure->GetMeshVertex(p.id) == nullptr; });
    for (CFigure* figure : candidates) {
        int id = 0;
        if (figure == nullptr || !figure->PickVertex(point, id)) continue;
        UnmarkIfNotSelected(figure);
        // A node picked again would tie a vertex to itself, which no
        // distance constraint can hold.
        const bool again = std::any_of(m_constraintPicks.begin(), m_constraintPicks.end(),
                                       [&](const HeldConstraintPick& p) { return p.figure == figure && p.id == id; });
        if (!again) m_constraintPicks.push_back({figure, figure->GetSerial(), id});
        break;
    }
    if (m_constraintPicks.size() < 2) return static_cast<int>(m_constraintPicks.size());
    const HeldConstraintPick& a = m_constraintPicks[0];
    const HeldConstraintPick& b = m_constraintPicks[1];
    const CVector pA = a.figure->GetMeshVertexPosition(a.id);
    const CVector pB = b.figure->GetMeshVertexPosition(b.id);
    if (distance != nullptr) *distance = CVector::Length(CVector::Sub(pB, pA), false);
    m_panelConstraintPending = 0;
    // The second end ends a pick started from the side panel, as the other
    // constraint tools' last click does.
    m_selectAll = false;
    return 2;
}

void CDraw::ApplyDistanceConstraint(double distance) {
    DropGonePicks(m_constraintPicks);
    if (m_constraintPicks.size() >= 2 && std::isfinite(distance) && distance > 0.0) {
        const ConstraintPick a = AsPick(m_constraintPicks[0]);
        const ConstraintPick b = AsPick(m_constraintPicks[1]);
        auto memento = std::make_unique<CMemento>(b.figure, true);
        PartnerSnapshots partners = SnapshotPartners(b.figure);
        if (b.figure->AddDistanceConstraint(a, b, distance)) {
            PushConstraintAdd(b.figure, std::move(memento), std::move(partners));
            m_dirty = true;
        }
    }
    m_constraintPicks.clear();
}

void CDraw::ClearConstraintPicks() {
    m_constraintPicks.clear();
}
