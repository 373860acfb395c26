#pragma once
// The guides of the snap engine: each pulls the point onto a line and shows
// that line dashed in XOR from an anchor to the point. The parallel and grid
// guides (CSnapPara.h) and the perpendicular guide (CSnapPerp.h) share this
// frame: the hold near the line's start, the guide's own middle, then the
// erasing and drawing of the line.

#include "geometry/CVector.h"
#include "platform/gdi/gdi_types.h"

class CDC;
class CSnap;

class SnapGuide {
public:
    virtual ~SnapGuide() = default;
    SnapGuide(const SnapGuide&) = delete;
    SnapGuide& operator=(const SnapGuide&) = delete;

    // The per-move step; may replace the point. While a line is shown and the
    // pointer stays within 20 screen units of its start, nothing is done. A
    // null context draws nothing and leaves the shown flag and the line ends
    // alone; the point is still constrained.
    void Track(CVector& point, CDC* dc);
    // The click step on a copy of the point: sets the anchor.
    virtual void Click(CVector point) = 0;
    // Binds to the engine; the parallel guide's lock is released. The spacing
    // is not used.
    void Bind(CSnap* engine, CVector spacing);
    // A repaint wiped the line: it is no longer on screen.
    void ForgetMark() { shown = false; }

    bool shown = false;
    bool locked = false;
    CVector lineStart{0, 0, 0, 1};
    CVector lineEnd{0, 0, 0, 1};
    CVector direction{0, 0, 0, 1}; // zero length: no line yet
    CVector anchor{0, 0, 0, 1};
    CSnap* owner = nullptr;

protected:
    explicit SnapGuide(COLORREF penColour) : m_penColour(penColour) {}
    // Decides whether the point lies on the guide (and moves it there); false
    // with stop set ends the step with nothing drawn.
    virtual bool Middle(CVector& point, CDC* dc, bool& stop) = 0;
    // The engine's query for the touched outline: the point becomes the touched
    // point and direction its outline's; false for no touch or, with stop set,
    // a touched outline without a direction.
    bool TouchOutline(CVector& point, CDC* dc, bool& stop);

private:
    COLORREF m_penColour;
};

// A quarter turn of the direction in the work plane (same length).
CVector TurnRight(CVector direction);
// Whether the direction has no length (to 1e-6).
bool IsZeroDirection(CVector direction);
// Moves the point onto the line through the anchor along the direction when
// it lies closer than 20 drawing units; false, the point unchanged, otherwise
// or for a zero direction.
bool ConstrainOntoLine(CVector direction, CVector anchor, CVector& point);
