#pragma once
// What every modern bar paints with: the DPI scale of a window (Qt's
// device-independent pixel is the layouts' 96-dpi pixel, so the scale is the
// window's logical DPI / 96), the cached "Segoe UI" fonts, the colour
// conversion and rounded boxes. Lengths and angles follow the bars' layouts:
// 96-dpi pixels, arcs in degrees clockwise on the screen from the x axis.

#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

class QColor;
class QFont;
class QPainter;
class QPainterPath;
class QRectF;
class QWidget;

// Each of red, green and blue: a + (b - a) x t, truncated; top byte 0.
COLORREF MixColour(COLORREF a, COLORREF b, double t);

// The window's logical DPI / 96; a null window gives the primary screen's.
float GetDpiScale(const QWidget* window);
// Tests and benchmarks: every window reads this scale (0 reads the DPI again).
void SetDpiScaleOverride(float scale);
// The scale of a floating window's frame (the screen's while it has none).
float FrameDpiScale(const QWidget* frame);
// length x FrameDpiScale + 0.5, truncated.
int ScaleForFrame(const QWidget* frame, double length);
// length x scale + 0.5, truncated: how every layout turns its lengths into pixels.
int ScaleLength(float scale, double length);

// "Segoe UI" (through the installed stand-in) at size x scale + 0.5 pixels,
// weight 600 when bold; cached for the whole run, never freed by callers.
const QFont& GetUiFont(float scale, int size, bool bold);
// Tests: how many fonts the cache holds.
int UiFontCacheSize();

// A COLORREF with the given alpha.
QColor ToGdiColor(COLORREF colour, int alpha = 255);

// An arc of the d x d square at (x, y), start and sweep in screen-clockwise
// degrees, appended to the path (joined to its current point by a line
// unless move is set).
void AddClockwiseArc(QPainterPath& path, const QRectF& square, double start, double sweep, bool move);
// The rounded box over (left, top) with width right - left - 1 and height
// bottom - top - 1, the corner circles' diameter limited to that height;
// filled when brush is given, then outlined (1-pixel pen) when pen is given.
void RoundedBoxPath(QPainter& painter, const QColor* brush, const QColor* pen, const CRect& box, float corner);

// Small helpers of the bars' RECT-style rectangles (right and bottom outside).
inline bool RectContains(const CRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
inline bool RectEmpty(const CRect& r) { return r.right <= r.left || r.bottom <= r.top; }
