#pragma once
// The pick tolerance: a process-wide double in the view's logical units that
// the edge click test and the mesh picks read. 10 until the view prepares its
// first device context and sets it from the screen resolution.

double& PickTolerance();
// Back to the start value (tests).
void ResetPickTolerance();
