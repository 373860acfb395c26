#pragma once
// Process-wide state that the figure transforms share with the drawing:
// the pre-transform hook, which the drawing installs while it records a move
// of the selection (every ApplyTransform calls it with the figure first), and
// the shared centre that the creation operations publish for group operations.
// User-interface thread only.

#include "geometry/CVector.h"

class CFigure;

using PreTransformHookFn = void (*)(CFigure*);

// Null unless the drawing is recording a move.
PreTransformHookFn& PreTransformHook();
// The last centre a figure published (CFigure::PublishCenter).
CVector& SharedCenter();
// Back to the start values: no hook, the centre at the origin (tests).
void ResetFigureTransformState();
