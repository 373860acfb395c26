#pragma once
// The cases of the menu "View": scroll bars, the pan tool, the wheel with
// Shift and Ctrl, the page shown on the desk and its PDF and PNG, the arrow
// keys, the four zoom commands, zooming onto the selection, clicks and drags
// while zoomed, panning in the walk-in camera, wheel zoom at the cursor,
// middle-button panning, the pan menu and the Zoom menu. Every case puts the
// view back on each way out (Zoom to Fit or Normal Size).

#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

#include <string>
#include <vector>

class QImage;
struct Case;
struct Ctx;

void ViewCases(std::vector<Case>& cases);

// Red, green and blue each at most 214.
bool IsInk(COLORREF colour);
// The rows dy = -3 .. 3 from the start pixel, in that order, each looked at
// with the probe; the first ink pixel goes to out (true). None: out holds
// the start and the result is false.
template <typename Probe>
bool FindInkInColumn(CPoint start, CPoint& out, Probe probe) {
    for (int dy = -3; dy <= 3; ++dy) {
        const CPoint at(start.x, start.y + dy);
        if (IsInk(probe(at))) {
            out = at;
            return true;
        }
    }
    out = start;
    return false;
}
// The presented frame's pixel at a client point after a 50 ms pump.
COLORREF ScreenPixelAt(Ctx& ctx, CPoint client);
// The wide rectangle's top edge near the client point of (-120, 100).
bool FindEdge(Ctx& ctx, CPoint& out);
// Pixels between the client points of two drawing points (whole-pixel
// differences).
double ClientDistance(const Ctx& ctx, double x1, double y1, double x2, double y2);
// The centre of the view's client area.
CPoint WindowCentre(const Ctx& ctx);
// A picture file's size and its colours (COLORREF) at (w / 2, h / 2) and at
// (20, 20), read as stored (no colour conversion); a pixel off the picture
// is black. False when the file does not read as a picture.
bool ProbeImageFile(const std::string& path, int& width, int& height, COLORREF& centre, COLORREF& corner);
// The folder of the case's picture (what is before its last '/' when that is
// past the first character); empty without a picture.
std::string CaseFolder(const std::string& picture);
// The sentence of "scrollpan" when the probe point is not on the screen.
std::string EdgeNotShownText(CPoint at, int width, int height, COLORREF pixel);
