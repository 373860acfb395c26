// The view's navigation: pans and zooms of the camera with their fast paths
// (a shifted or stretched back buffer), keys, the wheel, the scroll bars and
// the zoom, pan and page commands.

#include "view/CCadView.h"

#include "figures/curves/CBezier.h"

#include "drawing/CDraw.h"
#include "drawing/display/FigurePrefetch.h"
#include "figures/base/CFigure.h"
#include "geometry/ViewState.h"
#include "geometry/observer_events.h"
#include "scripting/CParser.h"
#include "view/FitCandidates.h"
#include "view/view_rects.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace {
// PanCamera, ZoomAtPoint and WheelZoomPreview project this one world point before and after a
// camera change. The difference between the two client positions tells them how far the picture
// really moved, whatever the zoom or projection.
const CVector kOrigin(0, 0, 0, 1);

// The largest pan step taken in one go; beyond it pixels lose their meaning.
constexpr double kMostPanPixels = 1 << 26;

// Moves the pixels of a 32-bit image by (dx, dy) in place; what is uncovered
// keeps its old pixels (the strips render over it). Row by row, so no second
// image of the buffer's size is made.
void ShiftImage(QImage& image, int dx, int dy) {
    // The scan lines of source and target belong to the same pixels, so both the order of the rows
    // and the copy within a row have to cope with overlap.
    const int w = image.width(), h = image.height();
    // A shift of a full width or height leaves nothing that overlaps, so the image stays
    // untouched. The test also keeps the byte count below positive.
    if (std::abs(dx) >= w || std::abs(dy) >= h)
        return;
    uchar* base = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Only the overlapping part of a row is copied: 800 pixels wide with dx = -30 gives 770
    // pixels, or 3080 bytes.
    const std::size_t bytes = std::size_t(w - std::abs(dx)) * 4;
    // When dy is 0 a row is copied onto itself, shifted sideways. Source and target then overlap,
    // which memmove allows and memcpy does not.
    auto copyRow = [&](int to, int from) {
        uchar* dst = base + to * stride;
        const uchar* src = base + from * stride;
        if (dx >= 0)
            std::memmove(dst + std::size_t(dx) * 4, src, bytes);
        else
            std::memmove(dst, src + std::size_t(-dx) * 4, bytes);
    };
    // Moving down goes from the bottom row up, so each source row is read before it is
    // overwritten: with dy = 2, row h-1 takes h-3 first. Moving up, or only sideways, goes from
    // the top for the same reason.
    if (dy > 0)
        for (int y = h - 1; y >= dy; --y)
            copyRow(y, y - dy);
    else
        for (int y = 0; y < h + dy; ++y)
            copyRow(y, y - dy);
}

bool IsPanKey(unsigned key) {
    return key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// A whole-pixel offset, or false when it is not finite or too far.
bool ToOffset(double x, double y, CSize& out) {
    // The range is tested before the casts because converting a double that does not fit an int is
    // undefined. On false, out keeps its old value.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMostPanPixels || std::fabs(y) > kMostPanPixels)
        return false;
    // The casts cut towards zero, so a caller that wants rounding has to round first, as
    // FitToContent does.
    out = CSize(int(x), int(y));
    return true;
}
} // namespace

// Lands the drawing's origin on the pixel that lies d away, so repeated pans add up in whole
// pixels. A zero step returns before PanCamera and therefore neither drops pending strips nor asks
// for a render.
void CCadView::PanBy(CSize d) {
    if (d.cx == 0 && d.cy == 0)
        return;
    PanCamera(CPointF{double(d.cx), double(d.cy)}, true);
}

// Keeps fractions of a pixel, which ZoomAtPoint needs: rounding at every wheel notch would let the
// point under the cursor creep away.
void CCadView::PanByExactly(CPointF d) {
    if (d.x == 0 && d.y == 0)
        return;
    PanCamera(d, false);
}

// Projects without rounding to a pixel, unlike WorldToClientOn. PanCamera works out its correction
// steps from these fractions.
CPointF CCadView::ExactClientOn(CDC* dc, const CVector& v) const {
    double x = 0, y = 0;
    v.ToScreenXY(x, y);
    return dc->LPtoDPF(CPointF{x, y});
}

// Pans by measuring and correcting, in at most eight steps. Whatever was left of a scroll's strips
// is dropped first, so a plain pan ends in a full render; PanByScroll has to save its strips
// before it calls PanBy and put them back afterwards.
void CCadView::PanCamera(CPointF d, bool wholePixels) {
    m_stripsPending = false;
    m_strips.clear();
    CDraw* drawing = GetDrawing();
    if (!drawing)
        return;
    // The camera's pan step and the picture's movement differ by the zoom:
    // the first step is measured, and the next make up what is missing. The
    // steps are not whole pixels or units, so that no fraction is lost. For
    // whole pixels the drawing's origin goes on to land on the pixel d from
    // its own, as the picture's pixels show it.
    auto dc = GetPreparedDC();
    const CPoint o0 = WorldToClientOn(dc.get(), kOrigin);
    // The target is counted from the rounded origin pixel, not from the exact position. With the
    // origin shown at pixel 100 and d.x = 7, the loop aims at pixel 107 even if the exact start
    // was 100.4.
    const CPoint target{o0.x + int(std::lround(d.x)), o0.y + int(std::lround(d.y))};
    const CPointF e0 = ExactClientOn(dc.get(), kOrigin);
    const CPointF wanted{e0.x + d.x, e0.y + d.y};
    CPointF s = d;
    double kx = 0, ky = 0;
    for (int i = 0; i < 8; ++i) {
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || std::fabs(s.x) > kMostPanPixels ||
            std::fabs(s.y) > kMostPanPixels)
            break;
        const CPointF before = ExactClientOn(dc.get(), kOrigin);
        drawing->PanCameraExactly(CVector::FromScreenPointF(dc->DPtoLPF(CPointF{0, 0})),
                                  CVector::FromScreenPointF(dc->DPtoLPF(s)));
        const CPointF after = ExactClientOn(dc.get(), kOrigin);
        // The first step yields the gain, that is, camera step per pixel of picture movement. If a
        // step of 10 moved the picture by 5, kx is 2, and the 5 missing pixels need another step
        // of 10.
        if (i == 0) {
            if (s.x != 0 && after.x != before.x)
                kx = s.x / (after.x - before.x);
            if (s.y != 0 && after.y != before.y)
                ky = s.y / (after.y - before.y);
            // The zoom is the same along both axes.
            if (kx == 0)
                kx = ky != 0 ? ky : 1;
            if (ky == 0)
                ky = kx;
        }
        const CPointF missing{wanted.x - after.x, wanted.y - after.y};
        // The exact mode stops at a millionth of a pixel and never looks at whole pixels.
        if (!wholePixels) {
            if (std::fabs(missing.x) < 1e-6 && std::fabs(missing.y) < 1e-6)
                break;
            s = CPointF{missing.x * kx, missing.y * ky};
            continue;
        }
        // The whole-pixel mode stops on the rounded position, because that is what a shifted back
        // buffer has to agree with.
        const CPoint at = WorldToClientOn(dc.get(), kOrigin);
        if (at == target)
            break;
        // Far off: the exact remainder; on a neighbouring pixel: a third of
        // a pixel towards the target's, which no pixel is too narrow for.
        auto step = [](double miss, int pixel, int targetPixel) {
            if (std::fabs(miss) > 0.5)
                return miss;
            return pixel == targetPixel ? 0.0 : (targetPixel > pixel ? 1.0 / 3 : -1.0 / 3);
        };
        s = CPointF{step(missing.x, at.x, target.x) * kx, step(missing.y, at.y, target.y) * ky};
        if (s.x == 0 && s.y == 0)
            break;
    }
    // Set even when the loop gave up early, since earlier steps may already have moved the camera.
    m_redraw = true;
    InvalidateClient(nullptr);
}

// The fast pan: moves the camera, shifts the back buffer by the same pixels and leaves only the
// uncovered strips to render. False is returned only before the camera has moved, so a caller may
// then use PanBy without panning twice. True means the pan is done, even where it fell back to a
// full render.
bool CCadView::PanByScroll(CSize d) {
    if (d.cx == 0 && d.cy == 0)
        return true;
    const int w = viewport()->width(), h = viewport()->height();
    CDraw* drawing = GetDrawing();
    QImage* back = m_backBitmap.Image();
    // The buffer must fit the viewport and hold a current picture. A set m_redraw alone means it
    // is out of date, but together with m_stripsPending only the strips are missing, and such a
    // buffer may be shifted again.
    if (!drawing || (m_redraw && !m_stripsPending) || !m_backDC || !back || back->width() != w ||
        back->height() != h)
        return false;
    if (std::abs(d.cx) >= w || std::abs(d.cy) >= h)
        return false;
    auto dc = GetPreparedDC();
    // Two points, an eighth of the view in from opposite corners, serve as witnesses: in 800 by
    // 600 they are (100, 75) and (700, 525). They are kept as world points over a run of scrolls,
    // so small errors that add up become visible.
    if (!m_panRefValid) {
        CPoint p[2] = {{w / 8, h / 8}, {w - w / 8, h - h / 8}};
        dc->DPtoLP(p, 2);
        m_panRefWorld[0] = CVector::FromScreenPoint(p[0]);
        m_panRefWorld[1] = CVector::FromScreenPoint(p[1]);
    }
    const CPoint p0 = WorldToClientOn(dc.get(), m_panRefWorld[0]), p1 = WorldToClientOn(dc.get(), m_panRefWorld[1]);
    // PanBy clears m_strips on its way through PanCamera, yet strips from an earlier scroll that
    // are not rendered yet are still owed.
    std::vector<CRect> strips = m_strips;
    PanBy(d);
    m_strips = std::move(strips);
    const CPoint q0 = WorldToClientOn(dc.get(), m_panRefWorld[0]), q1 = WorldToClientOn(dc.get(), m_panRefWorld[1]);
    // The shift is taken from what the picture did, not from d, since the buffer has to match the
    // camera as it now stands.
    const CPoint t{q0.x - p0.x, q0.y - p0.y};
    if (!m_panRefValid) {
        m_panRefPoints[0] = p0;
        m_panRefPoints[1] = p1;
        m_panRefValid = true;
    }
    // The expected places advance by the whole-pixel shift each time. They say where the buffer's
    // pixels now are, while q0 and q1 say where the camera puts the same points.
    for (CPoint& ref : m_panRefPoints)
        ref = CPoint{ref.x + t.x, ref.y + t.y};
    auto near = [](CPoint a, CPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
    // More than a pixel of difference at either witness means that shifted pixels no longer fit
    // the camera, for instance when perspective moves near and far points by different amounts.
    if (!near(q0, m_panRefPoints[0]) || !near(q1, m_panRefPoints[1]) || std::abs(t.x) >= w ||
        std::abs(t.y) >= h) {
        // Drift: the full render PanBy asked for stands.
        m_panRefValid = false;
        // Without strips, and with m_stripsPending cleared by PanCamera, the set m_redraw stands
        // for the whole view. The next scroll picks new witnesses.
        m_strips.clear();
        return true;
    }

    ShiftImage(*back, t.x, t.y);
    // Strips still owed travel with the pixels, because their gaps were shifted too.
    for (CRect& strip : m_strips)
        strip = OffsetRect(strip, t.x, t.y);
    // Each strip reaches three pixels into the shifted picture, which covers the seam. With t.x =
    // 20 it spans 0 to 23; with t.x = -20 and w = 800 it spans 777 to 800.
    if (t.x > 0)
        m_strips.push_back(CRect{0, 0, t.x + 3, h});
    else if (t.x < 0)
        m_strips.push_back(CRect{w + t.x - 3, 0, w, h});
    if (t.y > 0)
        m_strips.push_back(CRect{0, 0, w, t.y + 3});
    else if (t.y < 0)
        m_strips.push_back(CRect{0, h + t.y - 3, w, h});
    // The axis marks drawn at the camera's position move with the camera,
    // not with the picture.
    if (drawing->m_showAxes) {
        const CVector eye = CVector::CameraPosition();
        CRect axes;
        // The box is spanned by the camera position and the ends 100 units along each axis, taken
        // after the pan.
        for (const CVector& v : {eye, CVector(eye.x + 100, eye.y, eye.z, 1), CVector(eye.x, eye.y + 100, eye.z, 1),
                                 CVector(eye.x, eye.y, eye.z + 100, 1)})
            UnionPointRect(axes, WorldToClientOn(dc.get(), v));
        axes = InflatedRect(axes, 4, 4);
        axes.right += 24;
        axes.bottom += 24;
        // The marks belong at axes, but the shift carried their old pixels to axes offset by t.
        // The strip covers both, so the old marks are painted over and the new ones drawn.
        m_strips.push_back(UnionRects(axes, OffsetRect(axes, t.x, t.y)));
    }
    std::vector<CRect> kept;
    for (const CRect& strip : m_strips) {
        // Strips shifted several times may have left the view partly or wholly; they are cut to
        // the client area and the empty ones dropped.
        CRect inside = IntersectRects(NormalisedRect(strip), CRect{0, 0, w, h});
        if (!IsEmptyRect(inside))
            kept.push_back(inside);
    }
    m_strips = std::move(kept);
    // This has to come after PanBy, which resets the flag. The two flags together stand for a
    // render of the strips only.
    m_stripsPending = true;
    m_redraw = true;
    drawing->m_dirty = true;
    InvalidateClient(nullptr);
    return true;
}

// Changes the view scale, then measures where the picture went and pans it back so that c keeps
// its drawing point. A factor above 1 enlarges, and the scale runs the other way: scale 2 with
// factor 1.25 becomes 1.6.
void CCadView::ZoomAtPoint(double factor, CPoint c) {
    CDraw* drawing = GetDrawing();
    if (!drawing || !std::isfinite(factor) || !(factor > 0))
        return;
    auto dc = GetPreparedDC();
    // The segment from the origin to x = 100 is measured before and after, so that the
    // magnification comes from the picture itself.
    const CPointF p0 = ExactClientOn(dc.get(), kOrigin), q0 = ExactClientOn(dc.get(), CVector(100, 0, 0, 1));
    const double scale = drawing->GetViewScale() / factor;
    if (!std::isfinite(scale) || !(scale > 0))
        return;
    drawing->SetViewScale(scale);
    // Read back from the drawing, so that m_zoom agrees with what the drawing holds rather than
    // with what was asked for.
    m_zoom = drawing->GetViewScale();
    const CPointF p1 = ExactClientOn(dc.get(), kOrigin), q1 = ExactClientOn(dc.get(), CVector(100, 0, 0, 1));
    const double before = std::hypot(q0.x - p0.x, q0.y - p0.y);
    // Seen end-on, the x axis has no length on screen and cannot be measured; the requested factor
    // then stands in.
    const double k = before == 0 ? factor : std::hypot(q1.x - p1.x, q1.y - p1.y) / before;
    // The drawing point under c stays there, to a fraction of a pixel.
    const double tx = c.x + k * (p0.x - c.x), ty = c.y + k * (p0.y - c.y);
    const CPointF offset{tx - p1.x, ty - p1.y};
    // If the offset is out of range, only the pan is left out; the new scale stays.
    if (std::isfinite(offset.x) && std::isfinite(offset.y) && std::fabs(offset.x) <= kMostPanPixels &&
        std::fabs(offset.y) <= kMostPanPixels)
        PanByExactly(offset);
    m_redraw = true;
    InvalidateClient(nullptr);
}

// Stretches the back buffer to the new zoom in place of an immediate render. a0 and b0 are the
// client positions of two fixed world points before the zoom; the function finds their new places
// itself, so it has to run after ZoomAtPoint. On false nothing was touched, and the redraw asked
// for by ZoomAtPoint stands.
bool CCadView::WheelZoomPreview(CPoint a0, CPoint b0) {
    QImage* back = m_backBitmap.Image();
    const int w = viewport()->width(), h = viewport()->height();
    if (!m_backDC || !back || w <= 0 || h <= 0 || back->width() != w || back->height() != h)
        return false;
    auto dc = GetPreparedDC();
    const CPoint a1 = WorldToClientOn(dc.get(), kOrigin), b1 = WorldToClientOn(dc.get(), CVector(1000, 700, 0, 1));
    const double m = std::hypot(double(b0.x) - a0.x, double(b0.y) - a0.y);
    const double l = std::hypot(double(b1.x) - a1.x, double(b1.y) - a1.y);
    // Points less than a pixel apart give no usable ratio. Written with a negation, the test turns
    // NaN away as well.
    if (!(m >= 1) || !(l >= 1))
        return false;
    const double s = l / m;
    // Points that share a coordinate would divide by zero here, so that axis takes the overall
    // ratio.
    const double sx = a0.x == b0.x ? s : (double(b1.x) - a1.x) / (double(b0.x) - a0.x);
    const double sy = a0.y == b0.y ? s : (double(b1.y) - a1.y) / (double(b0.y) - a0.y);
    // One scale must serve both axes to within 2 percent: for s = 1.25 each has to lie between
    // 1.225 and 1.275. Otherwise the view did more than grow or shrink, and a stretched image
    // would show it wrongly.
    if (!(std::fabs(sx - s) <= 0.02 * s) || !(std::fabs(sy - s) <= 0.02 * s))
        return false;
    // The offset maps a0 onto a1. With a0.x = 300, a1.x = 275 and s = 1.25 it is 275 - 375, so the
    // old picture's left edge goes to -100.
    const double ox = std::floor(a1.x - s * a0.x + 0.5), oy = std::floor(a1.y - s * a0.y + 0.5);
    const double sw = std::floor(w * s + 0.5), sh = std::floor(h * s + 0.5);
    for (double v : {ox, oy, sw, sh})
        if (!std::isfinite(v) || std::fabs(v) > kMostPanPixels)
            return false;

    // The painter writes into the buffer it would otherwise read from, so it needs a separate
    // copy. The white fill shows around the edges when the picture shrinks.
    const QImage copy = back->copy();
    back->fill(Qt::white);
    {
        QPainter painter(back);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, s < 1);
        painter.drawImage(QRect(int(ox), int(oy), int(sw), int(sh)), copy);
    }
    // Strips, the dirty area and the pan witnesses all describe pixels of the old zoom and would
    // be wrong on the stretched buffer.
    m_stripsPending = false;
    m_strips.clear();
    m_dirtyValid = false;
    m_panRefValid = false;
    // Takes back the redraw that ZoomAtPoint asked for, so that the stretched picture can be
    // shown. m_wheelBurst records that the buffer is only a preview, and lets the next notch
    // stretch it again even if m_redraw is set by then.
    m_redraw = false;
    m_wheelBurst = true;
    InvalidateClient(nullptr);
    SetTimer(kWheelBurstTimer, 300);
    return true;
}

bool CCadView::OnMouseWheel(unsigned flags, int delta, CPoint point) {
    if (delta == 0)
        return true;
    // One wheel notch is 120 units. A delta of 240 makes 2 notches and a factor of 1.5625; finer
    // wheels give fractions of a notch.
    const double notches = delta / 120.0;
    if (!(flags & (MK_SHIFT | MK_CONTROL))) {
        const double factor = std::pow(1.25, notches);
        if (!std::isfinite(factor) || !(factor > 0))
            return true;
        // Both places must be taken before ZoomAtPoint changes the camera; afterwards they could
        // not be recovered.
        const CPoint a0 = WorldToClient(kOrigin), b0 = WorldToClient(CVector(1000, 700, 0, 1));
        // Read before the zoom, because ZoomAtPoint sets m_redraw itself. The buffer may be
        // stretched if it is current or is already a preview of this burst.
        const bool fast = !m_redraw || m_wheelBurst;
        ZoomAtPoint(factor, point);
        if (fast && !WheelZoomPreview(a0, b0))
            m_wheelBurst = false;
        return true;
    }
    CSize d;
    const bool shift = (flags & MK_SHIFT) != 0;
    // A tenth of the view per notch: one notch back with Shift in an 800 pixel wide view pans by
    // -80. Shift decides the axis even if Control is held too. Steps under a pixel become 0, which
    // PanByScroll reports as done.
    const double step = std::trunc(notches * (shift ? viewport()->width() : viewport()->height()) / 10);
    if (!ToOffset(shift ? step : 0, shift ? 0 : step, d))
        return true;
    if (!PanByScroll(d))
        PanBy(d);
    return true;
}

void CCadView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    unsigned flags = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    const QPoint at = event->position().toPoint();
    // A turn that is only horizontal still counts, through x.
    OnMouseWheel(flags, angle.y() != 0 ? angle.y() : angle.x(), CPoint{at.x(), at.y()});
    event->accept();
}

// The order decides who gets a key: the space bar, then a camera tool, then panning, then the
// tools' own handlers, and last the general meaning of Enter and Esc. A handler that returns true
// ends the matter.
void CCadView::OnKeyDown(unsigned key, unsigned /*repeat*/, unsigned /*flags*/) {
    if (key == VK_SPACE) {
        // Stays set until OnKeyUp sees the space bar released.
        m_spacePan = true;
        viewport()->setCursor(Qt::SizeAllCursor);
        return;
    }
    CDraw* drawing = GetDrawing();
    const bool cameraTool = IsCameraTool(m_tool);
    if (cameraTool && CameraKey(key))
        return;
    // With figures selected, the same keys go to NudgeSelection further down instead of panning.
    const bool movesSelection = m_tool == ViewTool::Select && drawing && !drawing->m_selection.empty();
    if (IsPanKey(key) && !cameraTool && !movesSelection) {
        const int w = viewport()->width(), h = viewport()->height();
        // In an 800 by 600 view this gives steps of 80 and 60 and a page of 450. The lower limits
        // keep the keys working in a tiny view.
        const int stepX = std::max(w / 10, 8), stepY = std::max(h / 10, 8), page = std::max(h * 3 / 4, 16);
        CSize d;
        // The offsets move the picture, so Left shifts it to the right and uncovers what lies on
        // the left.
        switch (key) {
        case VK_LEFT: d = CSize(stepX, 0); break;
        case VK_RIGHT: d = CSize(-stepX, 0); break;
        case VK_UP: d = CSize(0, stepY); break;
        case VK_DOWN: d = CSize(0, -stepY); break;
        case VK_PRIOR: d = CSize(0, page); break;
        // Only VK_NEXT can get here, as IsPanKey has let no other key through. A key added there
        // needs a case of its own.
        default: d = CSize(0, -page); break;
        }
        if (!PanByScroll(d))
            PanBy(d);
        return;
    }
    if (ConstraintToolKey(key)) return;
    // Enter and Esc end the guide of the fade along a curve.
    if (StrokeToolKey(key)) return;
    if (TextToolKeyDown(key)) return;
    // Esc and Enter end the spline being drawn, and that is all they do then.
    if ((key == VK_ESCAPE || key == VK_RETURN) && m_tool == ViewTool::Bezier && FinishSpline()) {
        m_mouse.SetPressed(false);
        m_band = 0;
        return;
    }
    // Esc and Enter end what a drawing tool left open, and the band goes.
    if ((key == VK_ESCAPE || key == VK_RETURN) && IsDrawingTool(m_tool) && drawing != nullptr) {
        CancelPendingClick();
        drawing->ResetToolWorking();
        if (m_mouse.IsPressed()) m_mouse.SetPressed(false);
        m_band = 0;
        drawing->m_dirty = true;
        InvalidateAll();
    }
    if (movesSelection)
        NudgeSelection(key);
    // Enter ends the command in progress (the text tool takes Enter as a new
    // line) and the command lines hear of it; Esc cancels it.
    if (key == VK_RETURN && m_tool != ViewTool::TypedCommand && m_tool != ViewTool::Text) {
        std::string command = "end command";
        std::string reply;
        if (CParser* parser = m_parserSource ? m_parserSource() : nullptr) {
            parser->Execute(command, reply);
            reply.clear();
        }
        // Observers get pointers to two local strings, valid only during the call. The reply was
        // emptied after the parser ran, so they hear the command with a blank reply.
        void* data[2] = {&command, &reply};
        NotifyObservers(events::kView, data);
        // Changed only after the notification, so observers that look at the tool during it still
        // find the one being ended.
        m_tool = ViewTool::TypedCommand;
    }
    if (key == VK_ESCAPE && m_tool == ViewTool::PolarCopy && m_polarCentreAnswer) {
        // Esc gives up the polar copy waiting for its centre.
        m_polarCentreAnswer.reset();
        m_tool = ViewTool::Select;
        m_subMode = 12;
    }
    if (key == VK_ESCAPE && m_tool != ViewTool::TypedCommand)
        NotifyObservers(events::kCancelCommand, nullptr);
    if (m_tool == ViewTool::Select)
        InvalidateClient(nullptr);
    // This only marks the buffer as out of date; a paint is asked for above for the Select tool
    // alone.
    m_redraw = true;
}

void CCadView::OnKeyUp(unsigned key, unsigned /*repeat*/, unsigned /*flags*/) {
    if (key == VK_SPACE) {
        m_spacePan = false;
        viewport()->setCursor(Qt::ArrowCursor);
        return;
    }
    TextToolKeyUp(key);
    if (m_tool == ViewTool::Select)
        m_redraw = true;
}

namespace {
// Qt numbers letters and digits by their upper-case ASCII codes, as the virtual keys do, so
// Qt::Key_A passes through as 0x41. The result 0 means no translation, and the event handlers then
// leave the key to the base class.
unsigned VirtualKeyOf(int key) {
    switch (key) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    default: return key >= 0x20 && key < 0x7F ? unsigned(key) : 0;
    }
}
} // namespace

void CCadView::keyPressEvent(QKeyEvent* event) {
    const unsigned key = VirtualKeyOf(event->key());
    if (key != 0) OnKeyDown(key, unsigned(event->count()), 0);
    ShowStepPrompt();
    // The character the key typed follows, as a character message would.
    if (m_tool == ViewTool::Text) {
        const QString text = event->text();
        if (!text.isEmpty()) {
            OnChar(text.at(0).unicode());
            return;
        }
    }
    if (key == 0) QAbstractScrollArea::keyPressEvent(event);
}

void CCadView::keyReleaseEvent(QKeyEvent* event) {
    // A held key sends release events between its repeats. Without this test, holding the space
    // bar would switch m_spacePan off and on again.
    if (event->isAutoRepeat())
        return;
    if (unsigned key = VirtualKeyOf(event->key()))
        OnKeyUp(key, 1, 0);
    else
        QAbstractScrollArea::keyReleaseEvent(event);
}

// ---- Zoom commands and fitting ------------------------------------------------------

void CCadView::ScrollSizesFromPage(bool /*thumbsToMiddle*/) {
    CDraw* drawing = GetDrawing();
    m_clientRect = CRect{0, 0, viewport()->width(), viewport()->height()};
    CRect page;
    if (drawing)
        drawing->GetPageBox(page);
    // The union with the client area keeps the scroll size from falling below the view when the
    // page is smaller.
    CRect all = UnionRects(NormalisedRect(page), m_clientRect);
    SetScrollSizes(ScrollSizeOf(CSize(RectWidth(all), RectHeight(all))));
}

void CCadView::ApplyPaperUnits(bool metric, float paperValue, float worldValue, bool fitToScreen) {
    m_metric = metric;
    m_mapMode = metric ? MM_LOMETRIC : MM_LOENGLISH;
    m_paperWidth = paperValue;
    m_paperHeight = worldValue;
    CDraw* drawing = GetDrawing();
    // A fit replaces both values passed in: a ratio of 0.5 gives a width of 5 to a height of 10.
    if (fitToScreen && drawing != nullptr) {
        const float ratio = drawing->ComputeFitScale();
        m_paperHeight = 10.0f;
        m_paperWidth = 10.0f * ratio;
    }
    ScrollSizesFromPage(true);
    FullRedraw();
}

void CCadView::OnZoomNormal() {
    CDraw* drawing = GetDrawing();
    if (!drawing)
        return;
    // Zero has no inverse and is left as it is.
    if (m_zoom != 0)
        m_zoom = 1 / m_zoom;
    drawing->ZoomNormal();
    m_redraw = true;
    ScrollSizesFromPage(true);
    InvalidateClient(nullptr);
}

void CCadView::OnZoomToFit() {
    CDraw* drawing = GetDrawing();
    if (!drawing)
        return;
    if (m_zoom != 0)
        m_zoom = 1 / m_zoom;
    // ZoomToFit is given the address of m_zoom and can replace the value.
    drawing->ZoomToFit(&m_zoom);
    m_redraw = true;
    ScrollSizesFromPage(true);
    InvalidateClient(nullptr);
    // With a view preset set, the fit is refined by what the figures cover once projected.
    if (m_viewPreset != 0)
        FitToContent();
}

// Gathers the figures' boxes, reduces them to corner points, then projects these, centres them and
// scales them to 90 percent of the view. It measures anew each round because perspective keeps one
// pan and zoom from being exact. With nothing visible to fit, the camera stays where it is.
void CCadView::FitToContent() {
    CDraw* drawing = GetDrawing();
    const int w = viewport()->width(), h = viewport()->height();
    if (!drawing || w <= 0 || h <= 0)
        return;
    std::vector<FitBox> boxes;
    const FigureList& figures = drawing->m_figures;
    const std::size_t count = figures.size();
    boxes.reserve(count);
    // The figures lie scattered in memory: the fields read of each are asked
    // for a few places ahead of its turn.
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < count; ++k) {
        // Prefetching affects speed only; the loop gives the same boxes without it.
        if (k + kAhead < count) {
            const CFigure* ahead = figures[k + kAhead];
            figure_prefetch::BoxAndLayer(ahead);
            if (ahead) __builtin_prefetch(&ahead->GetClassNameRef());
        }
        CFigure* figure = figures[k];
        if (!figure || figure->GetLayerRef().hidden)
            continue;
        // A surface by the box of its control points, else the stored box.
        CAABB box;
        // The class name is compared first, since the cast is valid only for that class. If
        // GetControlBox fails, the stored box is used.
        const bool controls = std::string_view(figure->GetClassNameRef()) == "CBezier" &&
                              CBezier::GetControlBox(static_cast<const CBezier&>(*figure), &box);
        if (!controls) box = figure->GetBoundingBox();
        const CVector& lo = box.min;
        const CVector& hi = box.max;
        // One box with such values would swamp the extremes and shrink everything else to a dot.
        if (box.IsEmpty() || std::isnan(lo.x) || std::fabs(lo.x) > 1e30 || std::fabs(hi.x) > 1e30)
            continue;
        boxes.push_back({{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}});
    }
    if (boxes.empty())
        return;
    // Each distinct corner once (a flat box has four, not eight), less those
    // that cannot come near the extremes of the first round.
    std::vector<CVector> points = FitCorners(boxes, *GetPreparedDC());
    const CPoint centre{w / 2, h / 2};
    // The rounds only pan and zoom, which keep the order of the projected
    // points: after the first, only the points near the extremes can be
    // extreme again (a margin covers the perspective's small changes).
    std::vector<CPoint> projected(points.size());
    for (int round = 0; round < 4; ++round) {
        // Taken anew each round, as the previous one has changed the camera.
        auto dc = GetPreparedDC();
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        projected.resize(points.size());
        ToScreenPoints(points.data(), points.size(), projected.data());
        dc->LPtoDP(projected.data(), int(projected.size()));
        for (const CPoint p : projected) {
            minX = std::min(minX, double(p.x));
            maxX = std::max(maxX, double(p.x));
            minY = std::min(minY, double(p.y));
            maxY = std::max(maxY, double(p.y));
        }
        const double marginX = std::max(kFitMarginPixels, (maxX - minX) * kFitMarginShare),
                     marginY = std::max(kFitMarginPixels, (maxY - minY) * kFitMarginShare);
        // Packs the points in place; kept never passes i, so no unread point is overwritten. The
        // points at the extremes pass their own test and remain.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const CPoint p = projected[i];
            if (p.x <= minX + marginX || p.x >= maxX - marginX || p.y <= minY + marginY || p.y >= maxY - marginY)
                points[kept++] = points[i];
        }
        points.resize(kept);
        // A single point or a straight line has no extent in some direction; the lower limit of 1
        // avoids a division by zero.
        const double bw = std::max(1.0, maxX - minX), bh = std::max(1.0, maxY - minY);
        const double bx = (minX + maxX) / 2, by = (minY + maxY) / 2;
        // The tighter direction decides. A box of 1600 by 600 in an 800 by 600 view gives
        // min(0.45, 0.9) = 0.45.
        const double s = std::min(w * 0.9 / bw, h * 0.9 / bh);
        // Within two pixels and 2 percent counts as fitted, which avoids rounds spent on rounding
        // errors.
        if (std::fabs(centre.x - bx) <= 2 && std::fabs(centre.y - by) <= 2 && std::fabs(s - 1) < 0.02)
            break;
        CSize d;
        // The pan comes first: it brings the middle of the box to the centre, the point that the
        // zoom then holds still.
        if (ToOffset(std::round(centre.x - bx), std::round(centre.y - by), d))
            PanBy(d);
        if (std::fabs(s - 1) >= 0.02)
            ZoomAtPoint(s, centre);
    }
    drawing->m_dirty = true;
    m_redraw = true;
    InvalidateClient(nullptr);
}

void CCadView::OnZoomIn() {
    CDraw* drawing = GetDrawing();
    if (!drawing)
        return;
    // A smaller view scale shows the drawing larger, so zooming in halves it and zooming out
    // multiplies it by 1.5.
    m_zoom = drawing->GetViewScale() * 0.5;
    drawing->ZoomToSelection(m_zoom, nullptr);
    m_redraw = true;
    InvalidateClient(nullptr);
    ScrollSizesFromPage(false);
}

void CCadView::OnZoomOut() {
    CDraw* drawing = GetDrawing();
    if (!drawing)
        return;
    m_redraw = true;
    m_zoom = drawing->GetViewScale() * 1.5;
    drawing->ZoomToSelection(m_zoom, nullptr);
    InvalidateClient(nullptr);
    ScrollSizesFromPage(false);
}

// Moves by an eighth of the view, 100 pixels for a width of 800. As with the keys, the offset
// applies to the picture, so panning left moves it right.
void CCadView::OnPanCommand(int id) {
    const int w = viewport()->width(), h = viewport()->height();
    switch (id) {
    case kIdViewPanLeft: PanBy(CSize(w / 8, 0)); break;
    case kIdViewPanRight: PanBy(CSize(-w / 8, 0)); break;
    case kIdViewPanUp: PanBy(CSize(0, h / 8)); break;
    case kIdViewPanDown: PanBy(CSize(0, -h / 8)); break;
    default: break;
    }
}

void CCadView::OnPageSwitch() {
    CDraw* drawing = GetDrawing();
    if (!drawing)
        return;
    drawing->m_pageSetup.showPage = !drawing->m_pageSetup.showPage;
    // The page switch is stored in the drawing's page setup, so the change is reported as a
    // modification if a callback is set.
    if (m_markModified)
        m_markModified();
    drawing->m_dirty = true;
    m_redraw = true;
    InvalidateClient(nullptr);
}

// False tells the caller that the id is not one of these commands.
bool CCadView::OnCommand(int id) {
    switch (id) {
    case kIdViewZoomNormal: OnZoomNormal(); return true;
    case kIdViewZoomToFit: OnZoomToFit(); return true;
    case kIdViewZoomIn: OnZoomIn(); return true;
    case kIdViewZoomOut: OnZoomOut(); return true;
    case kIdViewPanLeft:
    case kIdViewPanRight:
    case kIdViewPanUp:
    case kIdViewPanDown: OnPanCommand(id); return true;
    case kIdViewPage: OnPageSwitch(); return true;
    default: return false;
    }
}

bool CCadView::OnUpdateCommand(int id, bool* enabled, bool* checked) const {
    // The ids have to match the cases in OnCommand; a new command belongs in both.
    static constexpr int kIds[] = {kIdViewZoomNormal, kIdViewZoomToFit, kIdViewZoomIn,  kIdViewZoomOut,
                                   kIdViewPanLeft,    kIdViewPanRight,   kIdViewPanUp,   kIdViewPanDown,
                                   kIdViewPage};
    if (std::find(std::begin(kIds), std::end(kIds), id) == std::end(kIds))
        return false;
    // Either pointer may be null when the caller does not want that answer.
    if (enabled)
        *enabled = true;
    if (checked) {
        CDraw* drawing = GetDrawing();
        *checked = id == kIdViewPage && drawing && drawing->m_pageSetup.showPage;
    }
    return true;
}

// ---- Scroll bars ------------------------------------------------------------------------

void CCadView::ScrollByBar(int bar, int code, int trackPosition) {
    QScrollBar* sb = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    const int index = bar == SB_VERT ? 1 : 0;
    const int nMin = sb->minimum(), nPage = sb->pageStep(), nMax = sb->maximum() + nPage - 1;
    const int extent = bar == SB_VERT ? viewport()->height() : viewport()->width();
    const int line = std::max(extent / 20, 8), page = std::max(extent * 3 / 4, 16);
    int delta = 0;
    switch (code) {
    case SB_LINEUP: delta = -line; break;
    case SB_LINEDOWN: delta = line; break;
    case SB_PAGEUP: delta = -page; break;
    case SB_PAGEDOWN: delta = page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The first message of a drag measures from where the bar stands; SB_ENDSCROLL ends the
        // drag.
        if (!m_thumbTracking[index]) {
            m_thumbTracking[index] = true;
            m_thumbLast[index] = sb->value();
        }
        // One page of the bar stands for one view: with an extent of 600 and a page of 300, moving
        // the thumb by 10 pans 20 pixels.
        const double moved = (double(trackPosition) - m_thumbLast[index]) * extent / std::max(nPage, 1);
        delta = std::isfinite(moved) && std::fabs(moved) < kMostPanPixels ? int(moved) : 0;
        // The reference moves on only when at least one pixel resulted. Slow movements therefore
        // add up: at a quarter pixel per position, the fourth position pans by 1.
        if (delta != 0)
            m_thumbLast[index] = trackPosition;
        break;
    }
    case SB_ENDSCROLL:
        m_thumbTracking[index] = false;
        // Puts the thumb back in the middle, with room to drag either way. For a range of 0 to
        // 1000 and a page of 100, nMax is 1099 and the result is 500.
        sb->setValue((nMax + nMin - nPage + 1) / 2);
        return;
    default: return;
    }
    if (delta == 0)
        return;
    const CSize d = bar == SB_VERT ? CSize(0, -delta) : CSize(-delta, 0);
    if (!PanByScroll(d))
        PanBy(d);
}

void CCadView::OnScrollAction(int bar, int action) {
    QScrollBar* sb = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepSub:
    case QAbstractSlider::SliderPageStepAdd: {
        // The thumb stays: the bars are endless pan controls.
        sb->setSliderPosition(sb->value());
        const int code = action == QAbstractSlider::SliderSingleStepSub   ? SB_LINEUP
                         : action == QAbstractSlider::SliderSingleStepAdd ? SB_LINEDOWN
                         : action == QAbstractSlider::SliderPageStepSub   ? SB_PAGEUP
                                                                          : SB_PAGEDOWN;
        ScrollByBar(bar, code);
        break;
    }
    case QAbstractSlider::SliderMove:
        // A move without the thumb held down does not pan; the thumb just returns to the middle.
        if (sb->isSliderDown())
            ScrollByBar(bar, SB_THUMBTRACK, sb->sliderPosition());
        else
            sb->setSliderPosition((sb->minimum() + sb->maximum()) / 2);
        break;
    // Other actions, such as a jump to either end, are undone without a pan.
    default: sb->setSliderPosition(sb->value()); break;
    }
}
