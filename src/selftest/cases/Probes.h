#pragma once
// The screen probes and small helpers the case groups share: the steps of a
// mouse move in whole pixels, the colour the screen shows at a pixel, dark
// pixels near one, the ink inside an area of the screen, the zoom put back,
// and points printed for failure sentences. The screen is the view's
// presented frame, read in place (never copied per read).

#include "geometry/CVector.h"
#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

#include <string>
#include <vector>

class QImage;
struct Ctx;

// Red, green and blue each at most 169.
bool IsDarkColour(COLORREF colour);
// The exact client positions of a move in n steps from one position towards
// another: for i = 1..n the start + (end - start) x i / n in floating point,
// between pixels. The start itself is never among them and the last is the
// end exactly; none for n <= 0.
std::vector<CPointF> StepPoints(CPointF from, CPointF to, int steps);
// The frame's colour at a pixel (COLORREF); CLR_INVALID off the frame.
COLORREF FramePixel(const QImage& frame, CPoint at);
// Whether a pixel of the 5 x 5 block around the pixel is dark (rows top down,
// each from the left; the first dark one ends the scan); pixels off the
// frame are CLR_INVALID, which is not dark.
bool DarkNearInFrame(const QImage& frame, CPoint at);
// The pixels of the area (both corners inside, cut to the frame) whose red +
// green + blue is below 600; 0 when the cut area is a single row or column
// or empty.
int CountInkedPixels(const QImage& frame, const CRect& area);
// Deselects, View > Zoom > Normal Size, redraws.
void ResetZoom(Ctx& ctx);
// The points as "(x,y)" items, rounded to whole units, one blank apart.
std::string PointListText(const std::vector<CVector>& points);
