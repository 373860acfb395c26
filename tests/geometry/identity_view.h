#pragma once
// Identity transform and camera pairs: drawing, view and camera space
// coincide, so with the start extents the drawing origin sits at the screen
// point (550, -425) and one millimetre is one pixel.

#include "geometry/ViewState.h"

inline void UseIdentityView() {
    ViewState& vs = GetViewState();
    for (auto* m : {&vs.Transform, &vs.InverseTransform, &vs.InverseCamera, &vs.Camera})
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                (*m)[i][j] = i == j ? 1.0 : 0.0;
}
