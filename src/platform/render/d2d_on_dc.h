#pragma once
// The choice of renderer and the antialiased renderer's passes on a device
// context. A pass binds the renderer to the device context so that what it
// draws lands exactly where the device context would have put it; one pass
// at a time in the process, on the user-interface thread.

#include "platform/gdi/gdi_types.h"
#include "platform/render_types.h"

#include <cstddef>

struct PathGeometry;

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

// The device context's mapping (logical units to device pixels, pixel
// centres on the halves) as a pass's world transform; false when it has none.
bool D2DDeviceMapping(CDC* dc, Matrix2D* mapping);

// The renderer of tile `index` of a tiled repaint, made at the first ask and
// kept with its caches; null when UseDirect2D is false. User-interface thread.
vrk::D2DRenderer* TileD2DRenderer(std::size_t index);

// Starts a tile's pass: the renderer draws what the device context would put
// inside `band` (device pixels, cut to the surface and its clip), clipped to
// it on a view of the surface of its own, so that tiles may be drawn on
// different threads at once. The device context is only read. False when nothing of the
// band can be drawn on. User-interface thread, as is EndD2DTileOnDC.
// `mapping` is D2DDeviceMapping's answer, taken before any pass changed the
// device context's mapping.
bool BeginD2DTileOnDC(vrk::D2DRenderer* renderer, CDC* dc, const CRect& band, const Matrix2D& mapping);
// Ends it; false when the pass failed.
bool EndD2DTileOnDC(vrk::D2DRenderer* renderer);

// Drops what every renderer built for the path (its owner is going away).
void ForgetPathInRenderers(const PathGeometry* path);

// Forgets the renderer choice and any active pass (tests).
void ResetD2DState();
