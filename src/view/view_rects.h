#pragma once
// Rectangle arithmetic of the view's client pixels (normalised rectangles,
// right and bottom exclusive, empty when either side is not positive).

#include "platform/screen_types.h"

#include <algorithm>

inline CRect NormalisedRect(const CRect& r) {
    return CRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
}
inline bool IsEmptyRect(const CRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
inline int RectWidth(const CRect& r) {
    return r.right - r.left;
}
inline int RectHeight(const CRect& r) {
    return r.bottom - r.top;
}
// An empty side gives the other.
inline CRect UnionRects(const CRect& a, const CRect& b) {
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    return CRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}
// Empty (all zero) when they do not meet.
inline CRect IntersectRects(const CRect& a, const CRect& b) {
    CRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    return IsEmptyRect(r) ? CRect{} : r;
}
inline CRect InflatedRect(const CRect& r, int dx, int dy) {
    return CRect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}
inline CRect OffsetRect(const CRect& r, int dx, int dy) {
    return CRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
