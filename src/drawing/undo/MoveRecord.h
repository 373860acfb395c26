#pragma once
// One recorded move of the selection, replayed by undo and redo instead of
// snapshots: the figures moved (remembered by pointer and serial, never
// owned), the displacement of a plain move, or one 4x4 matrix per figure
// (row by row, the product of every transform of the move), and each
// figure's rotation angle before and after.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/CVector.h"

class CFigure;
class CMemento;

struct MoveRecord {
    std::vector<CFigure*> figures;
    std::vector<std::uint64_t> serials;      // one per figure
    CVector displacement{0, 0, 0, 0};
    std::vector<std::array<double, 16>> matrices; // empty for a plain displacement
    std::vector<double> anglesBefore;
    std::vector<double> anglesAfter;
    // The linked figures the move's constraint waves changed (the moved ones
    // among them when they are linked to each other), as they were on the
    // other side of the move: undo and redo put them back after the replay.
    std::vector<std::shared_ptr<CMemento>> partners;

    // Appends a figure with its serial (and nothing else).
    void AddFigure(CFigure* figure);
};
