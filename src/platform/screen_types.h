#pragma once
// Integer points and rectangles of the view's pixel coordinates, in the shape
// the drawing code has always used (the Windows POINT and RECT).

struct CPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CPoint&) const = default;
};

// A point of the same coordinates between whole pixels or units: the mouse's
// exact position, and the drawing point under it before any rounding.
struct CPointF {
    double x = 0;
    double y = 0;
    bool operator==(const CPointF&) const = default;
};

// Not normalised: left/top come from one corner and right/bottom from the
// other, whatever their order.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CRect&) const = default;
};

// The key and button flags of a mouse message, as the tools read them.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;
