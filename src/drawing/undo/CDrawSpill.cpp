// The drawing's side of the undo spill: the timer and one slice of spilling.

#include <algorithm>

#include "drawing/CDraw.h"
#include "drawing/undo/UndoSpill.h"
#include "platform/ui_timer.h"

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
    const std::size_t keep = static_cast<std::size_t>(std::max(0, spill.keepInMemory));
    const std::size_t candidates = m_undoMementos.size() > keep ? m_undoMementos.size() - keep : 0;
    for (std::size_t i = 0; i < candidates; ++i) {
        CMemento* memento = m_undoMementos[i].get();
        if (!memento || !memento->HasMemorySnapshot()) continue;
        memento->SpillToDisk();
        // Its partners' clones are records of the same form (those a recording
        // still holds follow when it ends).
        for (const auto& partner : memento->m_partners)
            if (partner && partner->HasMemorySnapshot()) partner->SpillToDisk();
        if (now() - start > kSpillSliceMs) return;
    }
    // Nothing older is left in memory: the timer stops (it is kept, since
    // this may run inside its own callback), the drawing stays served.
    if (m_spillTimerObject) m_spillTimerObject->Stop();
    m_spillTimer = 0;
}
