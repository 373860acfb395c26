/*
 * Reads pixels back from the drawing view and feeds it mouse input, so that a case can check what
 * is drawn, even in the middle of a drag. Plain helpers judge colours and frames; the context's
 * methods turn drawing coordinates into client ones and pass them on. Pixels come either from a
 * fresh redraw and grab or, after a short pump, from the frame last presented. A drag needs its
 * press, its moves and its release in that order, and dragExpectInk does its checks between the
 * last two.
 */
#include "selftest/cases/Probes.h"

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiContext.h"
#include "view/CCadView.h"

#include <QImage>

#include <algorithm>

// CLR_INVALID has 255 in its three colour bytes, so a point outside the frame counts as not dark.
bool IsDarkColour(COLORREF colour) {
    return (colour & 0xFF) <= 169 && (colour >> 8 & 0xFF) <= 169 && (colour >> 16 & 0xFF) <= 169;
}

// The start is left out and the end is added exactly, free of rounding: from x 0 to 10 in 4 steps
// gives 2.5, 5, 7.5 and 10. One step gives just the end, zero or fewer gives nothing.
std::vector<CPointF> StepPoints(CPointF from, CPointF to, int steps) {
    std::vector<CPointF> points;
    for (int i = 1; i < steps; ++i)
        points.push_back(CPointF{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    if (steps > 0) points.push_back(to);
    return points;
}

COLORREF FramePixel(const QImage& frame, CPoint at) {
    if (at.x < 0 || at.y < 0 || at.x >= frame.width() || at.y >= frame.height()) return CLR_INVALID;
    const QRgb rgb = frame.pixel(at.x, at.y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Searches the 5 by 5 square around the point, which allows for a line landing up to two pixels
// off.
bool DarkNearInFrame(const QImage& frame, CPoint at) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (IsDarkColour(FramePixel(frame, CPoint(at.x + dx, at.y + dy)))) return true;
    return false;
}

// The area's corners may come in any order and both edges count. The test is on the channel sum,
// unlike IsDarkColour: pure yellow sums to 510 and is inked here, yet is not dark there.
int CountInkedPixels(const QImage& frame, const CRect& area) {
    const int left = std::max(0, std::min(area.left, area.right));
    const int right = std::min(frame.width() - 1, std::max(area.left, area.right));
    const int top = std::max(0, std::min(area.top, area.bottom));
    const int bottom = std::min(frame.height() - 1, std::max(area.top, area.bottom));
    // After clipping to the frame, an area one pixel wide or high, or wholly outside, counts as 0.
    if (right - left + 1 <= 1 || bottom - top + 1 <= 1) return 0;
    int inked = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const QRgb rgb = frame.pixel(x, y);
            inked += qRed(rgb) + qGreen(rgb) + qBlue(rgb) < 600 ? 1 : 0;
        }
    return inked;
}

void ResetZoom(Ctx& ctx) {
    ctx.deselect();
    ctx.command(kIdViewZoomNormal, "View > Zoom > Normal Size");
    ctx.redraw();
}

std::string PointListText(const std::vector<CVector>& points) {
    std::string text;
    for (const CVector& p : points)
        text += Format("%s(%.0f,%.0f)", text.empty() ? "" : " ", p.x, p.y);
    return text;
}

// ---- The probes of the context --------------------------------------------------------------

namespace {
// The real cursor onto the pixel nearest an exact client position, and the
// platform's own mouse move to that pixel let through at once: the exact
// position sent next is then the last the view sees, not the pixel.
void CursorNear(CCadView* view, CPointF at) {
    MoveCursor(view, NearestPixel(at));
    PumpMessages(0);
}
} // namespace

COLORREF Ctx::grabbedPixel(CPoint client) {
    redraw();
    COLORREF colour = CLR_INVALID;
    {
        // The capture is built on the window's device context, so it is declared second and
        // destroyed first.
        CDC window(view);
        CaptureDC capture(*view, &window);
        GrabView(*view, capture);
        colour = DevicePixel(capture.DC(), client.x, client.y);
    }
    return colour;
}

COLORREF Ctx::screenPixel(double x, double y) {
    PumpMessages(50);
    return FramePixel(view->PresentedFrame(), toClient(x, y));
}

bool Ctx::darkNear(double x, double y) {
    PumpMessages(50);
    return DarkNearInFrame(view->PresentedFrame(), toClient(x, y));
}

// The start itself is not sent, so the caller must already have pressed there.
void Ctx::moveSteps(double x1, double y1, double x2, double y2, unsigned keys, int steps) {
    for (const CPointF& at : StepPoints(toClientF(x1, y1), toClientF(x2, y2), steps)) {
        CursorNear(view, at);
        mouse(Mouse::Move, at, keys);
        PumpMessages(60);
    }
}

void Ctx::buttonDown(double x, double y) {
    const CPointF at = toClientF(x, y);
    CursorNear(view, at);
    // The view gets the exact position with no button held before the press arrives at the same
    // place.
    mouse(Mouse::Move, at, 0);
    mouse(Mouse::Down, at, kMkLButton);
}

void Ctx::buttonUp(double x, double y) {
    mouse(Mouse::Up, toClientF(x, y), 0);
    PumpMessages(60);
}

// Points A, B, C give clicks at A and B, then a press at B dragged to C. A single point is pressed
// and released in place.
void Ctx::dragExpectInk(const std::vector<CVector>& points, const std::vector<CVector>& checks,
                        const std::string& name) {
    if (points.empty()) return;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        buttonDown(points[i].x, points[i].y);
        buttonUp(points[i].x, points[i].y);
    }
    const CVector& start = points[points.size() < 2 ? 0 : points.size() - 2];
    const CVector& end = points.back();
    buttonDown(start.x, start.y);
    moveSteps(start.x, start.y, end.x, end.y, kMkLButton, 8);
    if (!name.empty()) saveRenderPicture(name, Box{-250, -200, 300, 200}, false);
    // The button is still down here; after the release the view would no longer be showing the
    // drag.
    for (const CVector& p : checks)
        if (!darkNear(p.x, p.y)) fail(Format("while dragging, nothing drawn at (%g,%g)", p.x, p.y));
    buttonUp(end.x, end.y);
}
