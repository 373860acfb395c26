#pragma once
// The mouse state shared by the view and the drawing: the point of the last
// left-button press, the last mouse point, and whether the button is down and
// the mouse has moved since the press. Each point is kept exact (the F forms,
// between whole logical units) and rounded; setting either sets both. The view's mouse handlers write it; the
// view's commands, the drawing's camera operations and the tools read it.
//
// A CMouse has no state of its own: every CMouse object (the view's, the
// drawing's, any local one) reads and writes the same process-wide state
// (user-interface thread only).

#include "platform/screen_types.h"

class CMouse {
public:
    CMouse() = default;
    CMouse(const CMouse&) = default;
    CMouse& operator=(const CMouse&) = default;
    virtual ~CMouse() = default;

    CPoint GetDownPoint() const;
    void SetDownPoint(CPoint point);
    bool IsPressed() const;
    void SetPressed(bool pressed);
    bool IsMoved() const;
    void SetMoved(bool moved);
    CPoint GetLastPoint() const;
    void SetLastPoint(CPoint point);
    CPointF GetDownPointF() const;
    void SetDownPointF(CPointF point);
    CPointF GetLastPointF() const;
    void SetLastPointF(CPointF point);
};

// Zero points and false flags, as at program start (tests).
void ResetMouseState();
