#pragma once
// The choice of renderer and the antialiased renderer's passes on a device
// context. A pass binds the renderer to the device context so that what it
// draws lands exactly where the device context would have put it; one pass
// at a time in the process, on the user-interface thread.

#include "platform/gdi/gdi_types.h"

class CDC;

namespace vrk {
class D2DRenderer;
}

// The process-wide renderer, made at the first call; null for good when
// everything is to be drawn with the device context (UseDirect2D false).
vrk::D2DRenderer* GetD2DRenderer();

// The process-wide renderer when one was made already; null otherwise (so
// that code going away never makes one).
vrk::D2DRenderer* ExistingD2DRenderer();

// False when ORVOCAD_RENDERER is "gdi" in any letter case.
bool UseDirect2D();

// Starts a pass: the device context's mapping becomes the renderer's world
// transform and it is left in MM_TEXT until EndD2DOnDC. False, with the device
// context unchanged, when no pass was started (no renderer or device context,
// a pass already active, no surface, a clip that misses the surface).
bool BeginD2DOnDC(vrk::D2DRenderer* renderer, CDC* dc);

// Ends the active pass and gives the device context back as it was; false
// when no pass was active or the pass failed (the caller then draws the
// pass's figures again with the device context).
bool EndD2DOnDC(vrk::D2DRenderer* renderer);

// The size of the surface behind a device context: its selected bitmap when
// larger than 1 x 1, else its window's image, else (0, 0).
CSize GetDCTargetSize(const CDC* dc);

// Whether a pass is active somewhere in the process.
bool IsD2DOnDCActive();

// Tests: the next EndD2DOnDC ends its pass but answers false, as a failed pass.
void FailNextEndD2DOnDCForTesting();

// Forgets the renderer choice and any active pass (tests).
void ResetD2DState();
