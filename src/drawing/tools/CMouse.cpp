/*
 * One mouse record lives in a function-local static, and each accessor goes straight to it, so two
 * CMouse objects can't disagree. Points are held as doubles; the whole-number getters round on
 * each read and the whole-number setters widen on each write, so no second copy has to be kept in
 * step.
 */
#include "drawing/tools/CMouse.h"

#include <cmath>
#include <limits>

namespace {
struct MouseState {
    CPointF down;
    bool pressed = false;
    bool moved = false;
    CPointF last;
};

// To the nearest unit, halves up, as DPtoLP rounds; held within an int.
int Rounded(double v) {
    // A NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    // 2.5 gives 3, and -2.5 gives -2.
    const double r = std::floor(v + 0.5);
    if (r >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

CPoint RoundedPoint(CPointF p) { return {Rounded(p.x), Rounded(p.y)}; }
CPointF Exact(CPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

MouseState& State() {
    static MouseState state;
    return state;
}
} // namespace

CPoint CMouse::GetDownPoint() const {
    return RoundedPoint(State().down);
}
void CMouse::SetDownPoint(CPoint point) {
    State().down = Exact(point);
}
CPointF CMouse::GetDownPointF() const {
    return State().down;
}
void CMouse::SetDownPointF(CPointF point) {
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
    return RoundedPoint(State().last);
}
void CMouse::SetLastPoint(CPoint point) {
    State().last = Exact(point);
}
CPointF CMouse::GetLastPointF() const {
    return State().last;
}
void CMouse::SetLastPointF(CPointF point) {
    State().last = point;
}

void ResetMouseState() {
    State() = MouseState{};
}
