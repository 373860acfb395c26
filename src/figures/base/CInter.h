#pragma once
// A helper figure made as a local object: the group copies, the window-box
// test and the curve split are called on one. Its class name stays "CFigure";
// it has no type code and is never stored.

#include <cstdint>
#include <vector>

#include "figures/base/CFigure.h"

class CInter : public CFigure {
public:
    CInter() = default;
    ~CInter() override;

    // Whether the figure lies wholly inside the rubber band as seen on the
    // screen: the screen rectangle enclosing the eight projected corners of the
    // figure's box lies inside the one of the band's box (shared edges count as
    // inside). False for a null figure or band, or an empty box.
    static bool FigureBoxInsideSelection(CFigure* figure, CFigure* band);

private:
    std::vector<std::uint64_t> m_values; // stays empty
};
