#pragma once
// The display pass's working records: the renderer batch that runs of
// figures share on the back buffer, the drawing context CDraw::DrawFigure
// receives, and the process-wide settings of the pass (the text layout budget,
// the error report, the slow-frame test).

#include <functional>
#include <string>
#include <vector>

#include "platform/render_types.h"

class CDC;
class CFigure;

namespace vrk {
class D2DRenderer;
}

// One renderer batch of a display pass. Figures drawn through the renderer are
// not on the buffer until the batch closes; Flush closes it and gives them
// their selection pass, or draws them again with the device context when the
// renderer's pass failed.
struct Direct2DBatch {
    bool active = false;
    vrk::D2DRenderer* renderer = nullptr; // null: everything goes through the device context
    CDC* dc = nullptr;                    // the back buffer
    std::vector<CFigure*> renderedFigures;
    // Per entry of renderedFigures: drawn by the tiles, whose passes ended
    // well, so its selection pass does not hang on this batch's.
    std::vector<bool> renderedByTiles;
    std::vector<CFigure*> renderedComposites;
    int batches = 0; // batches opened in this pass

    // A full repaint on several painting threads: figures that may render off
    // the user-interface thread wait in `tiled`, in order, until a figure that
    // may not (or the end of the pass) sends them to the tiles.
    bool tiles = false;
    Matrix2D tileMapping; // the back buffer's mapping at the start of the pass
    bool view3D = false;  // not the front view
    std::vector<CFigure*> tiled;

    // Opens the batch when it is not open and a renderer exists; whether it is open.
    bool Open();
    // Draws the figures waiting for the tiles. When `idleSelections` is given
    // and the tiles drew them, it gets how many of their first figures have a
    // selection pass with nothing to do; else it is left as it was.
    void RunTiles(std::size_t* idleSelections = nullptr);
    void Flush();
};

// What CDraw::DrawFigure works with; composites hand their children back
// through drawChild, which runs the same three cases on the same batch.
struct DrawContext {
    Direct2DBatch* batch = nullptr;
    std::function<void(CFigure*)> drawChild;
};

// The display pass's text budget in milliseconds (200 at start): past it, a
// pass allowed to put texts off queues them for the background fill.
double TextLayoutBudgetMs();
void SetTextLayoutBudgetMs(double ms);

// Whether surfaces are painted shaded: the pass then opens the software
// renderer's depth buffer before the figures and rasterises the meshes they
// handed over after its last batch (false at start: wireframe).
bool ShadedRender();
void SetShadedRender(bool shaded);

// Where "error in display" goes when an exception escapes a pass, once per
// session; the view sets a hook that shows the message after its paint.
// Without a hook the message goes to standard error.
void SetDisplayErrorHook(std::function<void(const std::string&)> hook);

// Whether the pass begun at the last display start took longer than
// PerfSlowMs() (0 or less: every pass is slow). A pass that was not slow
// clears the timing counters, so the next slow pass reports only its own work.
bool IsSlowFrame();
// The clock (ms, the performance log's clock) at the start of the current
// display pass.
double DisplayStartMs();
// The performance log's clock in milliseconds.
double DisplayClockMs();

// Tests: the budget back to 200, no hook, the report not yet given,
// wireframe surfaces, the painting threads and the tiles' shortest run as set
// at start.
void ResetDisplayState();
