#pragma once
// The pick tolerance: a process-wide pair of doubles, the tolerance in the
// view's logical units (which the edge click test and the mesh picks read) and
// the same tolerance in drawing units. Both are 10 until the view prepares its
// first device context and sets them from the screen resolution.

struct PickTolerances {
    double view = 10.0;  // logical (screen) units
    double world = 10.0; // drawing units
};

PickTolerances& PickToleranceState();
// The tolerance in the view's logical units.
inline double& PickTolerance() {
    return PickToleranceState().view;
}
// Back to the start values (tests).
void ResetPickTolerance();
