#pragma once
// The perpendicular guide of the snap engine: the line perpendicular to a
// touched outline through the touched point (and through every click).

#include "drawing/snap/SnapGuide.h"

class CSnapPerp : public SnapGuide {
public:
    CSnapPerp() : SnapGuide(0x66F467) {}
    // Constrains the copy, then the anchor is the copy.
    void Click(CVector point) override;
    // Onto the perpendicular to the direction through the anchor (20 drawing
    // units).
    static bool Constrain(CVector direction, CVector anchor, CVector& point);

protected:
    bool Middle(CVector& point, CDC* dc, bool& stop) override;
};
