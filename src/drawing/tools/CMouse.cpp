#include "drawing/tools/CMouse.h"

namespace {
struct MouseState {
    CPoint down;
    bool pressed = false;
    bool moved = false;
    CPoint last;
};

MouseState& State() {
    static MouseState state;
    return state;
}
} // namespace

CPoint CMouse::GetDownPoint() const {
    return State().down;
}
void CMouse::SetDownPoint(CPoint point) {
    State().down = point;
}
bool CMouse::IsPressed() const {
    return State().pressed;
}
void CMouse::SetPressed(bool pressed) {
    State().pressed = pressed;
}
bool CMouse::IsMoved() const {
    return State().moved;
}
void CMouse::SetMoved(bool moved) {
    State().moved = moved;
}
CPoint CMouse::GetLastPoint() const {
    return State().last;
}
void CMouse::SetLastPoint(CPoint point) {
    State().last = point;
}

void ResetMouseState() {
    State() = MouseState{};
}
