#pragma once
// The parallel guide and the grid guides of the snap engine.

#include "drawing/snap/SnapGuide.h"

// A line parallel to a touched outline: free, it runs level with the pointer
// from the touched point; after a click it is locked through the clicked
// point until the engine's reset.
class CSnapPara : public SnapGuide {
public:
    CSnapPara() : SnapGuide(0xDD7834) {}
    // When locked, the copy goes onto the previous line first; then the anchor
    // is the copy and the guide is locked.
    void Click(CVector point) override;
    // Onto the line through the anchor along the direction (20 drawing units).
    static bool ConstrainLocked(CVector direction, CVector anchor, CVector& point);
    // Slides the anchor onto the perpendicular through it, level with the point.
    static bool ConstrainFree(CVector direction, CVector& anchor, CVector& point);

protected:
    explicit CSnapPara(COLORREF penColour) : SnapGuide(penColour) {}
    bool Middle(CVector& point, CDC* dc, bool& stop) override;
};

// The lines along the work plane's two axes through the last clicked point
// (the origin before the first click), captured within 20 screen units.
class CSnapParaGrid : public CSnapPara {
public:
    CSnapParaGrid() : CSnapPara(0xDD7834) {}
    // The two tries of Track on the copy, then the anchor is the copy.
    void Click(CVector point) override;
    static bool Constrain(CVector axis, CVector anchor, CVector& point);

protected:
    bool Middle(CVector& point, CDC* dc, bool& stop) override;

private:
    // The first axis, else the second: each try sets the direction.
    bool TryAxes(CVector& point);
};
