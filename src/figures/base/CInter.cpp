#include "figures/base/CInter.h"

namespace {

// The screen box of the eight projected corners of a box.
CAABB ScreenBoxOf(const CAABB& box) {
    CAABB screen;
    for (int corner = 0; corner < 8; ++corner)
        screen.UpdateScreen(box.Corner(corner).ToScreenPoint());
    return screen;
}

} // namespace

CInter::~CInter() = default;

bool CInter::FigureBoxInsideSelection(CFigure* figure, CFigure* band) {
    if (figure == nullptr || band == nullptr) return false;
    const CAABB figureBox = figure->GetBoundingBox();
    const CAABB bandBox = band->GetBoundingBox();
    // An empty box projects to nothing that could lie inside anything.
    if (figureBox.IsEmpty() || bandBox.IsEmpty()) return false;
    const CAABB a = ScreenBoxOf(figureBox);
    const CAABB b = ScreenBoxOf(bandBox);
    CAABB common;
    b.Intersect(a, &common);
    return common == a;
}
