#pragma once
// The tiles of a full repaint: a run of figures that may render off the
// user-interface thread is drawn in horizontal bands of the back buffer, one
// renderer and one painter a band, on the painting threads at once. Each band
// draws, in their order, the figures whose projected box reaches it, so every
// pixel sees the same figures in the same order as in one pass.

#include <cstddef>
#include <vector>

class CDC;
class CFigure;
struct Matrix2D;

enum class TiledRunResult {
    kNotTiled, // nothing drawn (no renderer for the bands, or a short run): draw the run in one pass
    kDrawn,    // drawn; the figures still want their selection pass
    kFailed,   // a band's pass failed: draw the run again with the device context
};

// Draws the figures (each PaintsOffUiThread and IsSimpleLine) on the device
// context's surface; `mapping` is the device context's mapping as
// D2DDeviceMapping gave it at the start of the pass; view3D false for the
// front view. Figures first build what they cache for painting, each on one
// thread, then the bands draw. An exception thrown by a figure is thrown
// again once every band has ended.
// Runs shorter than this (256 at start) are drawn in one pass: binding the
// bands and waking the threads would cost more than the threads win. Tests
// set 1 so that every run goes to the tiles.
std::size_t TiledRunMinimum();
void SetTiledRunMinimum(std::size_t figures);

// When `idleSelections` is given and the run is drawn, it gets how many of
// the run's first figures have a selection pass with nothing to do
// (CFigure::SelectionPassIdle, asked on the threads while each figure is
// recorded; the bands only read the figures).
TiledRunResult RenderFiguresInTiles(CDC* dc, const Matrix2D& mapping, bool view3D,
                                    const std::vector<CFigure*>& figures, std::size_t* idleSelections = nullptr);
