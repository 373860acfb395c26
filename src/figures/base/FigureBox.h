#pragma once
// A figure's drawing box. It reads as a plain CAABB, but every change to it
// goes through here and counts one edit on a process-wide counter, so that a
// drawing's display can keep the boxes of its figures in one compact array
// and know when one of them may have changed: a stale copy would leave out a
// figure that shows. Change the box only through these members (Edit() where
// a function fills a CAABB&), never through min and max.

#include <atomic>
#include <cstdint>

#include "geometry/CAABB.h"

class FigureBox : public CAABB {
public:
    FigureBox() { Note(); }
    FigureBox(const FigureBox& other) : CAABB(other) { Note(); }
    FigureBox& operator=(const FigureBox& other) { return *this = static_cast<const CAABB&>(other); }
    FigureBox& operator=(const CAABB& box) {
        Note();
        CAABB::operator=(box);
        return *this;
    }

    void CopyFrom(const CAABB& box) {
        Note();
        CAABB::CopyFrom(box);
    }
    void Reset() {
        Note();
        CAABB::Reset();
    }
    void Update(const CVector& p) {
        Note();
        CAABB::Update(p);
    }
    void Merge(const CAABB& other) {
        Note();
        CAABB::Merge(other);
    }
    void UpdateScreen(CPoint p) {
        Note();
        CAABB::UpdateScreen(p);
    }
    void Inflate(float margin) {
        Note();
        CAABB::Inflate(margin);
    }
    // The box to hand to a function that fills a CAABB&, counted as changed.
    CAABB& Edit() {
        Note();
        return *this;
    }

    // Edits of any figure's box so far; it only grows, never reset, so that
    // a copy taken at one count can never pass for current after a reset.
    static std::uint64_t Edits() { return s_edits.load(std::memory_order_relaxed); }

private:
    // Figures live on the user-interface thread, but a command may build a
    // figure not yet in the drawing on the painting threads. A plain load and
    // store (no locked add, as boxes change point by point) may lose a count
    // when two threads meet, but every count stored after a reading is above
    // it, which is all a reader asks.
    static void Note() { s_edits.store(s_edits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint64_t> s_edits{0};
};
