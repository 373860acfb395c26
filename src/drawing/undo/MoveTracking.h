#pragma once
// The drawing whose selection move is being recorded (null while none): only
// one move is recorded at a time in the whole process, through the figures'
// pre-transform hook. User-interface thread only.

class CDraw;

extern CDraw* g_moveDrawing;

// No move recorded: g_moveDrawing null and the hook cleared when it is the
// drawing's (tests).
void ResetMoveTracking();
