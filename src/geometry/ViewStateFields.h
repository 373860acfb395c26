#pragma once
// The fields of the process's one viewing state (see ViewState.h), apart
// from its operations: the vector header reads the perspective flag and the
// work plane in line, and includes only this.

struct ViewState {
    double Transform[4][4] = {};
    double InverseTransform[4][4] = {};
    double InverseCamera[4][4] = {};
    double Camera[4][4] = {};
    double NearPlane = 500.0;
    double FarPlane = 100000.0;
    double WindowRight = 550.0;
    double WindowLeft = -550.0;
    double WindowTop = 425.0;
    double WindowBottom = -425.0;
    double ViewportCornerX = 1100.0;
    double ViewportCornerY = -850.0;
    bool Perspective = false;
    // 0 front, 1 left, 2 top, 3 free (the axes of Transform).
    int ProjectionPlane = 0;
};

namespace view_state_detail {

// The state itself (ViewState.cpp); reach it through GetViewState.
extern ViewState g_state;

// Rows U, V, N of the front, left and top planes.
inline constexpr double kFixedPlaneAxes[3][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
};

} // namespace view_state_detail

// The process-wide view state.
inline ViewState& GetViewState() {
    return view_state_detail::g_state;
}
