#pragma once
// Identity transform and camera pairs: drawing, view and camera space
// coincide, so with the start extents the drawing origin sits at the screen
// point (550, -425) and one millimetre is one pixel.

#include "geometry/ViewState.h"

#include <cstring>

inline void UseIdentityView() {
    ViewState& vs = GetViewState();
    SetIdentityMatrix(vs.Transform);
    SetIdentityMatrix(vs.InverseTransform);
    SetIdentityMatrix(vs.InverseCamera);
    SetIdentityMatrix(vs.Camera);
}

// Field by field, bit for bit (padding bytes left out).
inline bool SameViewState(const ViewState& a, const ViewState& b) {
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return same(a.Transform, b.Transform) && same(a.InverseTransform, b.InverseTransform) &&
           same(a.InverseCamera, b.InverseCamera) && same(a.Camera, b.Camera) &&
           same(a.NearPlane, b.NearPlane) && same(a.FarPlane, b.FarPlane) &&
           same(a.WindowRight, b.WindowRight) && same(a.WindowLeft, b.WindowLeft) &&
           same(a.WindowTop, b.WindowTop) && same(a.WindowBottom, b.WindowBottom) &&
           same(a.ViewportCornerX, b.ViewportCornerX) && same(a.ViewportCornerY, b.ViewportCornerY) &&
           a.Perspective == b.Perspective && a.ProjectionPlane == b.ProjectionPlane;
}
