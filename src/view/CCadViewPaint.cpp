// The view's painting: the back buffer, the screen image, dirty areas, the
// strips of a fast pan and the tools' overlays.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "geometry/strokes/CalligraphyOutline.h"
#include "platform/format.h"
#include "platform/paint_threads.h"
#include "view/view_rects.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr COLORREF kOverlayColour = RGB(42, 112, 219);

// One pixel on, one off. Only the cosmetic pen of the extended creation
// takes the alternate style; the three-argument creation refuses it (and a
// refused pen would leave the line solid).
CPen DottedOverlayPen() {
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    brush.lbColor = kOverlayColour;
    CPen pen;
    pen.CreatePen(PS_COSMETIC | PS_ALTERNATE, 1, brush);
    return pen;
}

// The figure lists of one invalidation above this size repaint everything.
constexpr std::size_t kMostFiguresForDirtyArea = 400;
// Client pixels, not logical units, so the margin does not change with the zoom. Corners spanning
// {100, 100, 201, 151} become {76, 76, 225, 175}.
constexpr int kFigureMargin = 24;

// Rows a painting thread copies at a time from the back buffer to the screen
// image.
constexpr int kCopyRows = 64;

// Copies the area r of one image into the same place of another of its size
// and format, pixel for pixel as a painter in source mode copies it: row
// ranges on the painting threads when the area is tall enough to share out,
// through a painter for other formats.
void CopyImageArea(const QImage& from, QImage& to, const QRect& r) {
    const QRect area = r & from.rect() & to.rect();
    if (area.isEmpty()) return;
    // The row copy below moves raw bytes, four to a pixel, so it needs matching formats, sizes and
    // a depth of 32 bits. Source mode in the painter replaces the target's pixels instead of
    // blending with them.
    if (from.format() != to.format() || from.depth() != 32 || from.size() != to.size()) {
        QPainter painter(&to);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area, from, area);
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4;
    const int top = area.top(), rows = area.height();
    // Rounds up so that a last partial range gets its own chunk: 130 rows give (130 + 63) / 64 = 3
    // chunks, of 64, 64 and 2 rows.
    const int chunks = (rows + kCopyRows - 1) / kCopyRows;
    uchar* target = to.bits(); // detaches once, here, not on each thread
    const uchar* source = from.constBits();
    const qsizetype toStride = to.bytesPerLine(), fromStride = from.bytesPerLine();
    // No two chunks share a row, so the threads write to separate memory and need no lock. The
    // lambda holds this function's locals by reference, so it must not run after the function
    // returns.
    const auto copyRows = [&](std::size_t chunk) {
        const int first = top + static_cast<int>(chunk) * kCopyRows;
        const int last = std::min(top + rows, first + kCopyRows);
        for (int y = first; y < last; ++y)
            std::memcpy(target + y * toStride + area.left() * 4, source + y * fromStride + area.left() * 4, bytes);
    };
    if (chunks > 1 && PaintThreadCount() > 1)
        RunOnPaintThreads(static_cast<std::size_t>(chunks), copyRows);
    else
        for (int c = 0; c < chunks; ++c)
            copyRows(static_cast<std::size_t>(c));
}

CRgn RectRegion(const CRect& r) {
    CRgn region;
    region.CreateRectRgn(r.left, r.top, r.right, r.bottom);
    return region;
}

// A client rectangle in logical units of the device context, normalised.
CRect LogicalClient(CDC* dc, int w, int h) {
    // Works on the device context's current mapping, so the context has to be prepared first.
    // Normalising is needed because a mapping with a flipped axis swaps top and bottom.
    CRect r{0, 0, w, h};
    dc->DPtoLP(&r);
    return NormalisedRect(r);
}
} // namespace

void UnionPointRect(CRect& r, CPoint p) {
    // A point counts as one whole pixel, with right and bottom exclusive, so that a single point
    // already gives a rectangle with an area. (10, 10) and then (20, 5) give {10, 5, 21, 11}.
    CRect pixel{p.x, p.y, p.x + 1, p.y + 1};
    r = IsEmptyRect(r) ? pixel : UnionRects(r, pixel);
}

void CCadView::EnsureScreenImage() {
    QSize size = viewport()->size();
    if (size.isEmpty()) {
        m_screen.reset();
        return;
    }
    // A new image holds nothing of the picture, so the whole of it is marked invalid; the next
    // paintEvent then runs OnDraw instead of showing plain white.
    if (!m_screen || m_screen->size() != size) {
        m_screen = std::make_unique<QImage>(size, QImage::Format_RGB32);
        m_screen->fill(Qt::white);
        m_invalid = CRect{0, 0, size.width(), size.height()};
        m_invalidValid = true;
    }
}

QImage* CCadView::SurfaceImage() {
    EnsureScreenImage();
    return m_screen.get();
}

void CCadView::RequestRepaint(const CRect& r) {
    // Drawing on the screen image only needs showing; inside a paint the
    // whole image is shown at its end.
    if (m_painting)
        return;
    CRect n = NormalisedRect(r);
    // This schedules a showing of the screen image but leaves m_invalid alone, so paintEvent
    // copies the image to the window without running OnDraw.
    viewport()->update(QRect(n.left, n.top, RectWidth(n), RectHeight(n)));
}

// Returns a reference to the live image, or to an empty one while the window has no size. A resize
// replaces the image, so callers must not keep the reference across one.
const QImage& CCadView::PresentedFrame() const {
    static const QImage none;
    return m_screen ? *m_screen : none;
}

// Null means the whole window. This alone makes OnDraw copy from the back buffer again; a caller
// whose picture has changed must also set m_redraw to have it rendered.
void CCadView::InvalidateClient(const CRect* r) {
    CRect client{0, 0, viewport()->width(), viewport()->height()};
    CRect area = r ? IntersectRects(NormalisedRect(*r), client) : client;
    if (IsEmptyRect(area))
        return;
    // One bounding rectangle is kept, not a list: {0, 0, 10, 10} and {90, 90, 100, 100} together
    // invalidate {0, 0, 100, 100}.
    m_invalid = m_invalidValid ? UnionRects(m_invalid, area) : area;
    m_invalidValid = true;
    viewport()->update(QRect(area.left, area.top, RectWidth(area), RectHeight(area)));
}

void CCadView::InvalidateAll() {
    // Strips waiting for a paint would make it render only them.
    m_stripsPending = false;
    m_strips.clear();
    m_redraw = true;
    InvalidateClient(nullptr);
}

// Takes client pixels and only records the area to render. The caller still has to set m_redraw
// and invalidate the window, as InvalidateFigures does.
void CCadView::AddDirtyRect(const CRect& r) {
    m_dirtyRect = m_dirtyValid ? UnionRects(m_dirtyRect, r) : r;
    m_dirtyValid = true;
}

void CCadView::OnSize() {
    QSize size = viewport()->size();
    m_redraw = true;
    if (CDraw* drawing = GetDrawing())
        drawing->m_dirty = true;
    // A window without area can hold no bitmap, so both images are dropped and nothing stays
    // invalid. m_redraw remains set for the time the window has a size again.
    if (size.isEmpty()) {
        m_backBitmap.DeleteObject();
        m_screen.reset();
        m_invalidValid = false;
        return;
    }
    auto dc = GetPreparedDC();
    // The drawing gets its viewport in logical units, so the client size goes through the prepared
    // context's mapping first.
    CRect logical = LogicalClient(dc.get(), size.width(), size.height());
    if (CDraw* drawing = GetDrawing())
        drawing->ResizeViewport(RectWidth(logical), RectHeight(logical));
    // The new bitmap is empty. The m_redraw set above makes OnDraw select it into the back
    // buffer's context and render the picture again.
    m_backBitmap = CBitmap();
    m_backBitmap.CreateCompatibleBitmap(dc.get(), size.width(), size.height());
    EnsureScreenImage();
    InvalidateClient(nullptr);
}

void CCadView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    OnSize();
}

void CCadView::paintEvent(QPaintEvent* event) {
    EnsureScreenImage();
    if (!m_screen)
        return;
    // With nothing invalid, as when the window is merely uncovered or after RequestRepaint, this
    // step is skipped and the finished screen image is shown as it is.
    if (m_invalidValid) {
        // The snap markers and guide lines on the window go with the whole
        // picture, never in part: the copy would leave what it missed behind
        // with the engine believing it gone.
        // So does a rubber band, drawn in XOR: the next move draws it whole
        // again instead of erasing what is no longer there.
        const CDraw* drawing = GetDrawing();
        if ((drawing != nullptr && drawing->HasSnapMarks()) || m_band != 0)
            m_invalid = CRect{0, 0, m_screen->width(), m_screen->height()};
        CDC dc(this, ScreenDpi());
        CRgn region = RectRegion(m_invalid);
        dc.SetUpdateRegion(&region);
        // While the flag is set RequestRepaint does nothing, so drawing on the screen image inside
        // OnDraw does not schedule another paint.
        m_painting = true;
        OnDraw(&dc);
        m_painting = false;
        // Cleared only after OnDraw, which reads the invalid area twice: to decide whether a
        // clipped render is enough and to limit the copy.
        m_invalidValid = false;
        m_band = 0;
    }
    QPainter painter(viewport());
    painter.drawImage(event->rect(), *m_screen, event->rect());
}

void CCadView::RenderDrawing(CDC* dc, CSize logicalSize) {
    if (CDraw* drawing = GetDrawing()) {
        drawing->Draw(dc, dc, logicalSize);
        return;
    }
    // Without a drawing the background is cleared to white here, then the renderer callback, if
    // one is set, draws over it.
    dc->PatBlt(0, 0, logicalSize.cx, logicalSize.cy, WHITENESS);
    if (m_renderer)
        m_renderer(dc);
}

// Unlike InvalidateAll this leaves waiting strips in place, and OnDraw renders those strips rather
// than the whole picture as long as they are pending.
void CCadView::RequestFullRepaint() {
    m_redraw = true;
    InvalidateClient(nullptr);
}

// Works in three stages: bring the back buffer up to date if m_redraw is set, copy it to the
// target, then draw the overlays on the target alone. The back buffer thus never holds these
// overlays, and the next copy over them wipes them.
void CCadView::OnDraw(CDC* pDC) {
    SetCurrentView(this);
    if (!pDC || pDC->IsPrinting()) {
        m_redraw = false;
        return;
    }
    OnPrepareDC(pDC);
    const int w = viewport()->width(), h = viewport()->height();
    if (w <= 0 || h <= 0)
        return;
    // A bitmap of another size cannot serve the copy, and a new one has no content, so replacing
    // it forces a render even when only a copy was asked for.
    if (m_backBitmap.IsNull() || m_backBitmap.GetSize() != CSize(w, h)) {
        m_backBitmap = CBitmap();
        if (!m_backBitmap.CreateCompatibleBitmap(pDC, w, h))
            return;
        m_redraw = true;
    }
    if (!m_backDC) {
        m_backDC = std::make_unique<CDC>();
        m_backDC->CreateCompatibleDC(pDC);
    }
    CRect logical = LogicalClient(pDC, w, h);
    // LogicalClient returns a normalised rectangle, so its height is not negative; the sign is
    // turned here and RenderDrawing receives a negative height.
    const CSize size(RectWidth(logical), -RectHeight(logical));
    if (m_redraw)
        m_backDC->SelectObject(m_backBitmap);
    OnPrepareDC(m_backDC.get());

    if (m_redraw) {
        CDraw* drawing = GetDrawing();
        if (m_stripsPending) {
            m_stripsPending = false;
            // An area queued meanwhile (an edit after the pan) is rendered
            // with the strips.
            if (m_dirtyValid)
                m_strips.push_back(m_dirtyRect);
            m_dirtyValid = false;
            if (drawing)
                drawing->m_clippedRender = true;
            // Each strip is rendered in a pass of its own under its own clip, so the pixels
            // between strips keep what the pan left there. The drawing is marked dirty again
            // before each pass.
            for (const CRect& strip : m_strips) {
                CRgn region = RectRegion(NormalisedRect(strip));
                m_backDC->SelectClipRgn(&region);
                if (drawing)
                    drawing->m_dirty = true;
                RenderDrawing(m_backDC.get(), size);
                m_backDC->SelectClipRgn(nullptr);
            }
            if (drawing)
                drawing->m_clippedRender = false;
            m_strips.clear();
        } else {
            bool clipped = false;
            if (m_dirtyValid) {
                m_dirtyValid = false;
                CRect paintArea = m_invalidValid ? m_invalid : CRect{0, 0, w, h};
                CRect dirty = NormalisedRect(m_dirtyRect);
                // A clipped render will do only if the dirty area covers everything about to be
                // copied. Dirty {0, 0, 100, 100} covers invalid {0, 0, 50, 50}; for invalid {0, 0,
                // 200, 50} the union is wider, so the whole picture is rendered, or stale pixels
                // could reach the screen.
                if (UnionRects(paintArea, dirty) == dirty && !IsEmptyRect(dirty)) {
                    CRgn region = RectRegion(dirty);
                    m_backDC->SelectClipRgn(&region);
                    clipped = true;
                    if (drawing)
                        drawing->m_clippedRender = true;
                }
            }
            // Text layout may be put off only in a whole render, and not in the one following
            // m_textLayoutDone. That flag is used up by one render; text still pending afterwards
            // starts the timer.
            if (drawing)
                drawing->m_deferTextLayout = !clipped && !m_textLayoutDone;
            m_textLayoutDone = false;
            RenderDrawing(m_backDC.get(), size);
            if (drawing) {
                drawing->m_deferTextLayout = false;
                if (drawing->HasPendingTextLayout())
                    SetTimer(kTextFillTimer, 1);
            }
            if (!clipped) {
                m_panRefValid = false;
            } else {
                m_backDC->SelectClipRgn(nullptr);
                if (drawing)
                    drawing->m_clippedRender = false;
            }
        }
        m_redraw = false;
    }

    // The copy, pixel for pixel: straight between the images when the paint
    // is on this window (only what was invalidated), else through the device
    // contexts.
    if (pDC->GetWindow() == this && m_screen && m_backBitmap.Image()) {
        // Both images have the client's size, so one rectangle in client pixels serves as source
        // and target.
        const CRect area = m_invalidValid ? m_invalid : CRect{0, 0, w, h};
        const QRect r(area.left, area.top, RectWidth(area), RectHeight(area));
        CopyImageArea(*m_backBitmap.Image(), *m_screen, r);
    } else {
        const int savedPaint = pDC->SaveDC(), savedBack = m_backDC->SaveDC();
        // In MM_TEXT one logical unit is one pixel, so BitBlt neither scales nor flips. Both
        // contexts are restored afterwards because the overlays below rely on the prepared
        // mapping.
        pDC->SetMapMode(MM_TEXT);
        m_backDC->SetMapMode(MM_TEXT);
        pDC->BitBlt(0, 0, w, h, m_backDC.get(), 0, 0, SRCCOPY);
        m_backDC->RestoreDC(savedBack);
        pDC->RestoreDC(savedPaint);
    }
    // The copy wiped the snap markers and guide lines drawn on the window.
    if (CDraw* drawing = GetDrawing())
        drawing->ForgetSnapMarks();

    // Overlays.
    if (m_fastDrag)
        DrawFastDrag();
    if (m_tool == ViewTool::FadePath && !m_fadePath.empty()) {
        CPen pen = DottedOverlayPen();
        CPen old = pDC->SelectObject(pen);
        std::vector<CPoint> points;
        for (const CVector& v : m_fadePath)
            points.push_back(CPoint{int(v.x), int(v.y)});
        // The cursor closes the polyline as a provisional last point, so even a path of one point
        // shows a line.
        points.push_back(CPoint{int(m_cursorPoint.x), int(m_cursorPoint.y)});
        pDC->Polyline(points.data(), int(points.size()));
        pDC->SelectObject(old);
    }
    if (m_measureOn && m_tool >= ViewTool::DimHorizontal && m_tool <= ViewTool::DimFree)
        DrawMeasureReadout(pDC);
    if (m_penActive)
        DrawPenStroke(pDC);
    m_redraw = false;
}

std::string CCadView::MeasureText(double length) {
    // The decimal is dropped only after rounding: 12.04 prints as "12.0 mm" and becomes "12 mm",
    // while 12.5 stays "12.5 mm".
    std::string text = Format("%.1f mm", length);
    if (text.size() >= 5 && text.compare(text.size() - 5, 5, ".0 mm") == 0)
        text.replace(text.size() - 5, 5, " mm");
    return text;
}

void CCadView::DrawMeasureReadout(CDC* dc) {
    CVector from = m_measureFrom, end = m_measureTo;
    // The end is projected onto the measured axis. From (0, 0) to (30, 40) the horizontal tool
    // measures to (30, 0) and reads 30 mm; the free tool reads 50 mm.
    if (m_tool == ViewTool::DimHorizontal)
        end = CVector(m_measureTo.x, m_measureFrom.y, m_measureTo.z, 1);
    else if (m_tool == ViewTool::DimVertical)
        end = CVector(m_measureFrom.x, m_measureTo.y, m_measureTo.z, 1);
    const double length = std::hypot(end.x - from.x, end.y - from.y);
    // Written as a negated comparison so that NaN is turned away too; a plain "less than" would
    // let it through.
    if (!(length >= 1e-9) || !std::isfinite(length))
        return;
    const CPoint a = from.ToScreenPoint(), b = end.ToScreenPoint();
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    brush.lbColor = kOverlayColour;
    CPen solid;
    solid.CreatePen(PS_GEOMETRIC | PS_SOLID, 1, brush);
    CPen old = dc->SelectObject(solid);
    dc->MoveTo(a);
    dc->LineTo(b);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::hypot(dx, dy);
    if (len > 0) {
        // The line's normal, six units long and truncated, gives the end ticks. For dx = 30 and dy
        // = 40 the length is 50, so nx = -4 and ny = 3.
        const int nx = int(-dy / len * 6), ny = int(dx / len * 6);
        for (CPoint p : {a, b}) {
            dc->MoveTo(CPoint{p.x - nx, p.y - ny});
            dc->LineTo(CPoint{p.x + nx, p.y + ny});
        }
    }
    // True when projection moved the end off the measured point; the dotted leader then joins the
    // two.
    if (end.x != m_measureTo.x || end.y != m_measureTo.y || end.z != m_measureTo.z) {
        CPen leader = DottedOverlayPen();
        dc->SelectObject(leader);
        dc->MoveTo(b);
        dc->LineTo(m_measureTo.ToScreenPoint());
    }
    dc->SelectObject(old);
    const COLORREF oldColour = dc->SetTextColor(kOverlayColour);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int midX = int((double(a.x) + b.x) / 2), midY = int((double(a.y) + b.y) / 2);
    dc->TextOut(midX + 6, midY - 20, MeasureText(length));
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
}

OutlineSet CCadView::BuildPenOutline(const std::vector<CVector>& points, bool noTaper) const {
    std::vector<PointD> centre;
    centre.reserve(points.size());
    for (const CVector& v : points)
        centre.push_back(PointD{v.x, v.y});
    // A copy, so that dropping the taper for one outline leaves the view's pen settings unchanged.
    CalligraphyPen pen = m_pen;
    if (noTaper)
        pen.taper = 0;
    if (m_penNib.empty())
        return StrokeOutline(centre, pen);
    return StrokeOutlineVariable(m_penNib, centre, false, pen.taper, pen.smoothing);
}

// ToScreenPoint yields logical units and LPtoDP turns them into client pixels, so dc must already
// carry the view's mapping.
CPoint CCadView::WorldToClientOn(CDC* dc, const CVector& v) const {
    CPoint p = v.ToScreenPoint();
    dc->LPtoDP(&p);
    return p;
}

void CCadView::InvalidateFigures(const std::vector<CFigure*>& figures) {
    CDraw* drawing = GetDrawing();
    bool full = figures.size() > kMostFiguresForDirtyArea;
    CRect area;
    if (!full && drawing) {
        auto dc = GetPreparedDC();
        for (CFigure* figure : figures) {
            // The list may hold pointers remembered from an earlier selection. Membership is
            // checked before the figure is used, so one that has left the drawing is skipped.
            if (!figure || drawing->m_figures.IndexOf(figure) < 0)
                continue;
            const CAABB box = figure->GetBoundingBox();
            // A figure without a box gives no area to repaint, so the whole view is repainted
            // instead.
            if (box.IsEmpty()) {
                full = true;
                break;
            }
            CRect corners;
            for (int i = 0; i < 4; ++i) {
                CVector c = box.Corner(i);
                UnionPointRect(corners, WorldToClientOn(dc.get(), CVector(c.x, c.y, 0, 1)));
            }
            area = UnionRects(area, InflatedRect(corners, kFigureMargin, kFigureMargin));
        }
    }
    if (!full && IsEmptyRect(area))
        return;
    const int w = viewport()->width(), h = viewport()->height();
    if (!full) {
        CRect inside = IntersectRects(area, CRect{0, 0, w, h});
        // Areas up to 60 percent of the window are repainted alone: in a 1000 by 500 window that
        // is 300000 pixels. A larger area, or one wholly outside the window, falls through to the
        // full repaint.
        if (!IsEmptyRect(inside) &&
            double(RectWidth(inside)) * RectHeight(inside) <= 0.6 * double(w) * double(h)) {
            AddDirtyRect(inside);
            m_redraw = true;
            // The drawing cannot be null here: without one the area stays empty and the function
            // has already returned.
            drawing->m_dirty = true;
            InvalidateClient(&inside);
            return;
        }
    }
    m_redraw = true;
    InvalidateClient(nullptr);
}

void CCadView::InvalidateSelectionChange() {
    CDraw* drawing = GetDrawing();
    if (!drawing)
        return;
    // Figures that lost the selection or hover must be repainted as well as those that gained it,
    // so old and new go into one list. A figure in both does not enlarge the area, but counts
    // twice towards the figure limit.
    std::vector<CFigure*> figures = m_lastSelection;
    figures.insert(figures.end(), drawing->m_selection.begin(), drawing->m_selection.end());
    if (m_lastHover)
        figures.push_back(m_lastHover);
    if (drawing->m_hoverFigure)
        figures.push_back(drawing->m_hoverFigure);
    m_lastSelection = drawing->m_selection;
    m_lastHover = drawing->m_hoverFigure;
    InvalidateFigures(figures);
}

// Returns false when the buffer cannot be used. When the copy is made, updateRect names the part
// still waiting for a paint, which the caller has to draw itself; it is empty if there is none.
bool CCadView::CopyBackBuffer(CDC* target, const CRect& area, CRect& updateRect) {
    updateRect = CRect{};
    if (m_wheelBurst || m_stripsPending || !m_backDC || m_backBitmap.IsNull() || !target)
        return false;
    if (m_invalidValid && !IsEmptyRect(m_invalid)) {
        updateRect = m_invalid;
        CRect given = NormalisedRect(area);
        // Beyond half the given area a copy is refused. For 800 by 600 the limit is 240000 pixels,
        // so an invalid 400 by 600 is still copied.
        if (double(RectWidth(m_invalid)) * RectHeight(m_invalid) >
            0.5 * double(RectWidth(given)) * double(RectHeight(given)))
            return false;
    }
    // A fresh context has no view mapping, so the source is read in plain pixels. The copy starts
    // at the origin on both sides; area supplies only the size.
    CDC source;
    source.CreateCompatibleDC(m_backDC.get());
    source.SelectObject(m_backBitmap);
    return target->BitBlt(0, 0, RectWidth(NormalisedRect(area)), RectHeight(NormalisedRect(area)), &source, 0, 0,
                          SRCCOPY);
}
