// The drawing's side of the undo spill: the timer and one slice of spilling.
//
// Every kind of undo entry that keeps figure clones spills the same way: the
// snapshots of a "Memento", "delete" or "replace" entry, the snapshot of a
// constraint value or edit entry's figure B and of each linked figure its
// wave moved, and the linked figures a move's waves changed. Each kind keeps
// its newest UndoSpill().keepInMemory entries in memory; the older ones go to
// the spill file, their partners first, so an entry whose own snapshot went
// is done.

#include <algorithm>

#include "drawing/CDraw.h"
#include "drawing/undo/UndoSpill.h"
#include "platform/ui_timer.h"

namespace {
// How many of the oldest of count entries may spill.
std::size_t SpillCandidates(std::size_t count) {
    const std::size_t keep = static_cast<std::size_t>(std::max(0, UndoSpill().keepInMemory));
    return count > keep ? count - keep : 0;
}

// Whether a snapshot still holds its clone in memory.
bool Waits(const CMemento* snapshot) {
    return snapshot != nullptr && snapshot->HasMemorySnapshot();
}

// Moves one entry's clones to the spill file: the partners still in memory,
// then the entry's own snapshot; after each attempt sliceOver says whether
// the slice's time ran out, and then this returns false. Partners are
// spilled in their order, so an entry whose own snapshot and last partner
// hold no clone in memory is done and costs no walk.
template <typename SliceOver>
bool SpillEntry(CMemento* own, const PartnerSnapshots& partners, SliceOver& sliceOver) {
    const bool partnersWait = !partners.empty() && Waits(partners.back().get());
    if (!partnersWait && !Waits(own)) return true;
    if (partnersWait)
        for (const auto& partner : partners)
            if (Waits(partner.get())) {
                partner->SpillToDisk();
                if (sliceOver()) return false;
            }
    if (Waits(own)) {
        own->SpillToDisk();
        if (sliceOver()) return false;
    }
    return true;
}
} // namespace

void CDraw::StartSpillTimer() {
    UndoSpillState& spill = UndoSpill();
    spill.spillDrawing = this;
    if (m_spillTimer != 0) return;
    if (!m_spillTimerObject && spill.makeTimer) m_spillTimerObject = spill.makeTimer();
    if (!m_spillTimerObject) return;
    m_spillTimerObject->Start(kSpillIntervalMs, [] {
        if (CDraw* drawing = UndoSpill().spillDrawing) drawing->SpillMementos();
    });
    m_spillTimer = 1;
}

void CDraw::StartSpillTimerWhenDue() {
    if (SpillCandidates(m_undoMementos.size()) > 0 || SpillCandidates(m_undoConstraintValues.size()) > 0 ||
        SpillCandidates(m_undoConstraintEdits.size()) > 0 || SpillCandidates(m_moveRecords.size()) > 0)
        StartSpillTimer();
}

void CDraw::StopSpillTimer() {
    if (m_spillTimer != 0 && m_spillTimerObject) m_spillTimerObject->Stop();
    m_spillTimerObject.reset();
    m_spillTimer = 0;
    UndoSpillState& spill = UndoSpill();
    if (spill.spillDrawing == this) spill.spillDrawing = nullptr;
}

void CDraw::SpillMementos() {
    UndoSpillState& spill = UndoSpill();
    if (spill.mouseButtonDown && spill.mouseButtonDown()) return;
    const auto now = [&] { return spill.clockMs ? spill.clockMs() : 0.0; };
    const double start = now();
    const auto sliceOver = [&] { return now() - start > kSpillSliceMs; };
    const auto spillOldest = [&](auto& entries, auto&& ownOf, auto&& partnersOf) {
        std::size_t left = SpillCandidates(entries.size());
        for (auto it = entries.begin(); left > 0; ++it, --left)
            if (!SpillEntry(ownOf(*it), partnersOf(*it), sliceOver)) return false;
        return true;
    };
    // Partners a recording still holds follow their memento when it ends.
    const bool done =
        spillOldest(
            m_undoMementos, [](const auto& memento) { return memento.get(); },
            [](const auto& memento) -> const PartnerSnapshots& {
                static const PartnerSnapshots none;
                return memento ? memento->m_partners : none;
            }) &&
        spillOldest(
            m_undoConstraintValues, [](const ConstraintValueRecord& r) { return r.memento; },
            [](const ConstraintValueRecord& r) -> const PartnerSnapshots& { return r.partners; }) &&
        spillOldest(
            m_undoConstraintEdits, [](const ConstraintEditRecord& r) { return r.memento.get(); },
            [](const ConstraintEditRecord& r) -> const PartnerSnapshots& { return r.partners; }) &&
        // Moves by number, the oldest first; a move keeps no snapshot of its own.
        spillOldest(
            m_moveRecords, [](const auto&) -> CMemento* { return nullptr; },
            [](const auto& entry) -> const PartnerSnapshots& { return entry.second.partners; });
    if (!done) return;
    // Nothing older is left in memory: the timer stops (it is kept, since
    // this may run inside its own callback), the drawing stays served.
    if (m_spillTimerObject) m_spillTimerObject->Stop();
    m_spillTimer = 0;
}
