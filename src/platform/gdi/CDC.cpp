// The device context: construction, its target, mapping and the world
// transform, saved states, objects and attributes, and clipping.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCAccess.h"
#include "platform/gdi/CDCInternal.h"

#include <QPainterPath>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace cdc_detail {

// The top byte of the COLORREF is dropped and the result is opaque. Red sits in the low byte, so
// 0x000000FF comes out as pure red.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// An invalid or BS_NULL brush paints nothing. A BS_PATTERN brush without a pattern falls through
// to its plain colour, as do the remaining styles. The origin moves the tiles of a pattern and has
// no effect on a solid brush.
QBrush ToQBrush(const CBrush& brush, CPoint origin) {
    if (!brush.valid || brush.style == BS_NULL) return QBrush(Qt::NoBrush);
    if (brush.style == BS_PATTERN && brush.pattern) {
        QBrush b(*brush.pattern);
        b.setTransform(QTransform::fromTranslate(origin.x, origin.y));
        return b;
    }
    return QBrush(ToQColor(brush.colour));
}

// Lays the region out by rows: the spans of row top + i are spans[rowStart[i]] up to, but not
// including, spans[rowStart[i + 1]], with both ends of a span inclusive. A region covering x 2 to
// 4 and y 5 to 6 gives top 5, rowStart {0, 1, 2} and the span (2, 4) twice.
void ClipIndex::Build(const QRegion& region) {
    rowStart.clear();
    spans.clear();
    const QRect box = region.boundingRect();
    top = box.top();
    // An empty region leaves both vectors empty, without even the closing entry, so rowStart must
    // be tested before it is indexed.
    if (box.isEmpty()) return;
    std::vector<std::vector<std::pair<int, int>>> rows(size_t(box.height()));
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); ++y)
            rows[size_t(y - top)].emplace_back(r.left(), r.right());
    rowStart.reserve(rows.size() + 1);
    for (auto& row : rows) {
        rowStart.push_back(int(spans.size()));
        std::sort(row.begin(), row.end());
        spans.insert(spans.end(), row.begin(), row.end());
    }
    // The closing entry gives the last row an end, so rowStart[i + 1] exists for every row.
    rowStart.push_back(int(spans.size()));
}

} // namespace cdc_detail

using namespace cdc_detail;

namespace {

// The window surfaces a device context draws on: formats on which the raster
// operations are exact.
bool DrawableWindowFormat(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// The unit sizes of the fixed mapping modes: logical units per inch.
int UnitsPerInch(int mode) {
    switch (mode) {
    case MM_LOMETRIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        // SetMapMode deals with MM_TEXT, MM_ISOTROPIC and MM_ANISOTROPIC before it asks here, so
        // this 0 does not become an extent.
        return 0;
    }
}

int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// All polygons go into one path so that the fill mode works across them: under ALTERNATE, a
// polygon inside another cuts a hole. The corners are whole numbers already, so going back to
// integer points moves none of them.
QRegion ToQRegion(const CRgn& rgn) {
    QPainterPath shape;
    shape.setFillRule(rgn.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& polygon : rgn.polygons) {
        QPolygonF poly;
        for (const CPoint& p : polygon)
            poly << QPointF(p.x, p.y);
        shape.addPolygon(poly);
        shape.closeSubpath();
    }
    return QRegion(shape.toFillPolygon().toPolygon(), shape.fillRule());
}

} // namespace

// ---- Target, clipping and mapping of the implementation ---------------------------

CDC::Impl::Impl() {
    stockBitmap.CreateCompatibleBitmap(nullptr, 1, 1);
    s.bitmap = stockBitmap;
}

// A window comes first, then a printer's page, then the selected bitmap. The window is asked on
// each call, so a replaced image is picked up. Callers must handle null, which also stands for a
// window image in a format that is not drawn on.
QImage* CDC::Impl::Target() const {
    if (window) {
        QImage* image = window->SurfaceImage();
        return image && !image->isNull() && DrawableWindowFormat(*image) ? image : nullptr;
    }
    QImage* image = printer ? pageBitmap.Image() : s.bitmap.Image();
    return image && !image->isNull() ? image : nullptr;
}

// No value means drawing is unrestricted; an empty region means nothing may be drawn. The
// program's clip and the update region are kept apart and joined here, so either can change or go
// without losing the other.
std::optional<QRegion> CDC::Impl::Clip() const {
    if (s.hasClip && hasUpdate) return s.clip & update;
    if (s.hasClip) return s.clip;
    if (hasUpdate) return update;
    return std::nullopt;
}

QRect CDC::Impl::SurfaceRect() const {
    const QImage* image = Target();
    return image ? image->rect() : QRect();
}

void CDC::Impl::Touched(const QRect& r) const {
    // QRect's right and bottom name the last pixel inside, while the CRect's edges lie just past
    // it. A 5 x 5 rectangle at (10, 20) has right 14 and bottom 24 and is sent as (10, 20, 15,
    // 25).
    if (window && !r.isEmpty())
        window->RequestRepaint(CRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
}

// The pixels a shape may touch: its bounds rounded outward, widened by one pixel and cut to the
// surface. Bounds from 2.3 to 5.7 cover pixels 2 to 5 and give 1 to 6. Just the clip's bounding
// box is applied, so the result can hold pixels outside a complex clip. Without a target it is
// empty.
QRect CDC::Impl::Area(const QRectF& bounds) const {
    QRect area = bounds.toAlignedRect().adjusted(-1, -1, 1, 1) & SurfaceRect();
    if (const auto clip = Clip()) area &= clip->boundingRect();
    return area;
}

// The world transform restated for points that are already in device space: back to page units,
// through the world, and out again. In Qt the left factor acts first, so the page map followed by
// this equals the world followed by the page map.
QTransform CDC::Impl::WorldOnDevice() const {
    if (!HasWorld()) return QTransform();
    const QTransform page = PageMap();
    return page.inverted() * s.world * page;
}

// True when the full map turns, mirrors and scales by the same amount in every direction, so that
// circles stay circles. Scales (2, 2) pass as same, (2, -2) as mirrored, and (2, 3) fails both.
// The tolerance grows with the coefficients, so it works alike for tiny and huge scales.
bool CDC::Impl::Conformal() const {
    const QTransform m = FullMap();
    const double tol = 1e-9 * (std::abs(m.m11()) + std::abs(m.m12()) + std::abs(m.m21()) + std::abs(m.m22()));
    const bool same = std::abs(m.m11() - m.m22()) <= tol && std::abs(m.m12() + m.m21()) <= tol;
    const bool mirrored = std::abs(m.m11() + m.m22()) <= tol && std::abs(m.m12() - m.m21()) <= tol;
    return same || mirrored;
}

// Undoes the forward mapping in reverse order, the page first and then the world. With viewport
// origin 10, window origin 100 and scale 2, device x 30 gives 20 / 2 + 100 = 110. The inverse
// exists because the world transform setters refuse singular matrices.
QPointF CDC::Impl::LogF(QPointF device) const {
    const QPointF page((device.x() - s.viewportOrg.x) / ScaleX() + s.windowOrg.x,
                       (device.y() - s.viewportOrg.y) / ScaleY() + s.windowOrg.y);
    return HasWorld() ? s.world.inverted().map(page) : page;
}

CPoint CDC::Impl::Log(QPointF device) const {
    const QPointF l = LogF(device);
    return {RoundHalfUp(l.x()), RoundHalfUp(l.y())};
}

// Opposite corners suffice while the axes stay aligned; otherwise the box must span all four. The
// result is ordered whichever way the axes run, and its right and bottom edges are left out:
// corners (10, 40) and (30, 20) cover x 10 to 29 and y 20 to 39. Equal corners give an empty
// rectangle.
QRect CDC::Impl::DevRect(int l, int t, int r, int b) const {
    QPoint a = Dev(l, t), c = Dev(r, b);
    if (!Axial()) {
        const QPoint e = Dev(r, t), f = Dev(l, b);
        const QPoint lo(std::min({a.x(), c.x(), e.x(), f.x()}), std::min({a.y(), c.y(), e.y(), f.y()}));
        const QPoint hi(std::max({a.x(), c.x(), e.x(), f.x()}), std::max({a.y(), c.y(), e.y(), f.y()}));
        a = lo;
        c = hi;
    }
    return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                 QPoint(std::max(a.x(), c.x()) - 1, std::max(a.y(), c.y()) - 1));
}

// The corners go round the rectangle so that its sides do not cross. They stay unrounded, and the
// first is not repeated at the end, so a path built from them has to be closed by the caller.
QPolygonF CDC::Impl::DevQuad(int l, int t, int r, int b) const {
    QPolygonF q;
    q << DevF(l, t) << DevF(r, t) << DevF(r, b) << DevF(l, b);
    return q;
}

// The page part uses the horizontal scale alone. The world part is the square root of its area
// factor, a mean over directions: a world scaling by 2 and 8 has determinant 16 and counts as 4.
double CDC::Impl::DeviceLength(double logical) const {
    const double world = HasWorld() ? std::sqrt(std::abs(s.world.determinant())) : 1.0;
    return std::abs(logical * ScaleX()) * world;
}

// Makes both scales equal in size by shrinking the viewport extent of the larger one, keeping its
// sign and so the axis direction. Window 100 x 100 with viewport 300 x -200 has scales 3 and 2, so
// the viewport becomes 200 x -200. It must run after each extent change; in other modes it does
// nothing.
void CDC::Impl::FixIsotropic() {
    if (s.mapMode != MM_ISOTROPIC) return;
    const double xdim = std::abs(ScaleX()), ydim = std::abs(ScaleY());
    if (xdim > ydim) {
        const int sign = s.viewportExt.cx >= 0 ? 1 : -1;
        int v = RoundHalfUp(std::abs(s.windowExt.cx) * ydim) * sign;
        // An extent that rounds to 0 becomes 1 or -1, since a zero scale could not be inverted in
        // LogF.
        s.viewportExt.cx = v ? v : sign;
    } else if (ydim > xdim) {
        const int sign = s.viewportExt.cy >= 0 ? 1 : -1;
        int v = RoundHalfUp(std::abs(s.windowExt.cy) * xdim) * sign;
        s.viewportExt.cy = v ? v : sign;
    }
}

// ---- Construction --------------------------------------------------------------

CDC::CDC() : m_impl(std::make_unique<Impl>()) {}

// The surface is held by plain pointer and has to outlive this device context. A dpi of 0 or less
// is taken as 96.
CDC::CDC(DrawSurface* window, int dpi) : m_impl(std::make_unique<Impl>()) {
    m_impl->window = window;
    m_impl->dpiX = m_impl->dpiY = dpi > 0 ? dpi : 96;
}

// Defined here, where Impl is complete, because unique_ptr cannot delete the type that the header
// merely declares.
CDC::~CDC() = default;

bool CDC::CreateCompatibleDC(const CDC* ref) {
    // The dpi is read before m_impl is replaced, since ref may be this very device context. The
    // replacement drops the former window, attribute device context, saved states and attributes.
    const int dpiX = ref ? ref->m_impl->dpiX : 96, dpiY = ref ? ref->m_impl->dpiY : 96;
    m_impl = std::make_unique<Impl>();
    m_impl->dpiX = dpiX;
    m_impl->dpiY = dpiY;
    return true;
}

bool CDC::CreatePrinterDC(const PrinterPage& page) {
    // The sheet is made before anything is replaced, so a failure leaves the device context as it
    // was.
    CBitmap sheet;
    if (page.dpiX <= 0 || page.dpiY <= 0 ||
        !sheet.CreateCompatibleBitmap(nullptr, page.printable.cx, page.printable.cy))
        return false;
    sheet.Image()->fill(0xFFFFFFFFu);
    m_impl = std::make_unique<Impl>();
    m_impl->printer = true;
    m_impl->page = page;
    m_impl->pageBitmap = sheet;
    m_impl->dpiX = page.dpiX;
    m_impl->dpiY = page.dpiY;
    return true;
}

CBitmap CDC::PageImage() const {
    return m_impl->printer ? m_impl->pageBitmap : CBitmap();
}

// ---- Target ----------------------------------------------------------------------

CBitmap CDC::SelectObject(const CBitmap& bitmap) {
    // A window or printer has a fixed target, so the call is refused there, as it is for a null
    // bitmap; the null result tells of it. The selected bitmap is part of the saved state, so
    // RestoreDC brings it back too.
    if (m_impl->window || m_impl->printer || bitmap.IsNull()) return CBitmap();
    CBitmap old = m_impl->s.bitmap;
    m_impl->s.bitmap = bitmap;
    return old;
}

CBitmap CDC::GetCurrentBitmap() const {
    return m_impl->window || m_impl->printer ? CBitmap() : m_impl->s.bitmap;
}

DrawSurface* CDC::GetWindow() const {
    return m_impl->window;
}

int CDC::GetDeviceCaps(int index) const {
    const Impl& d = m_impl->Measuring();
    const QRect surface = d.SurfaceRect();
    switch (index) {
    case LOGPIXELSX:
        return d.dpiX;
    case LOGPIXELSY:
        return d.dpiY;
    case HORZRES:
        return surface.width();
    case VERTRES:
        return surface.height();
    case HORZSIZE:
        // Pixels to millimetres through the dpi: 960 pixels at 96 dpi are 10 inches, or 254 mm.
        return RoundHalfUp(surface.width() * 25.4 / d.dpiX);
    case VERTSIZE:
        return RoundHalfUp(surface.height() * 25.4 / d.dpiY);
    case BITSPIXEL:
        return 32;
    // Only a printer has a physical page; a display or memory device answers 0.
    case PHYSICALWIDTH:
        return d.printer ? d.page.paper.cx : 0;
    case PHYSICALHEIGHT:
        return d.printer ? d.page.paper.cy : 0;
    case PHYSICALOFFSETX:
        return d.printer ? d.page.printableOffset.x : 0;
    case PHYSICALOFFSETY:
        return d.printer ? d.page.printableOffset.y : 0;
    default:
        return 0;
    }
}

// A screen device context whose attribute device context is a printer also counts as printing,
// which is how a preview answers.
bool CDC::IsPrinting() const {
    return m_impl->printer || (m_impl->attrib && m_impl->attrib->IsPrinting());
}

void CDC::SetAttribDC(CDC* attrib) {
    // Naming itself counts as having none; otherwise the setters that pass calls on, such as
    // SetMapMode, would call themselves without end.
    m_impl->attrib = attrib == this ? nullptr : attrib;
}

CDC* CDC::GetAttribDC() const {
    return m_impl->attrib ? m_impl->attrib : const_cast<CDC*>(this);
}

void CDC::SetUpdateRegion(const CRgn* region) {
    Impl& d = *m_impl;
    // An invalid region is treated like null and removes the limit. ClipChanged follows every
    // change to the clip or the update region, here and in the clipping calls and RestoreDC; a new
    // change must do the same.
    d.hasUpdate = region && region->valid;
    d.update = d.hasUpdate ? ToQRegion(*region) : QRegion();
    d.ClipChanged();
}

// ---- Mapping ------------------------------------------------------------------

int CDC::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    // The attribute device context gets the mode rather than the extents, because it works them
    // out from its own dpi.
    if (m_impl->attrib) m_impl->attrib->SetMapMode(mode);
    DCState& s = m_impl->s;
    const int old = s.mapMode;
    if (mode == MM_TEXT) {
        s.windowExt = {1, 1};
        s.viewportExt = {1, 1};
    } else if (mode == MM_ISOTROPIC) {
        s.windowExt = {254, 254};
        // The negative height makes y grow upward. MM_ISOTROPIC starts with the units of
        // MM_LOMETRIC, and its extents may then be changed.
        s.viewportExt = {m_impl->dpiX, -m_impl->dpiY};
    } else if (mode != MM_ANISOTROPIC) {
        // One inch of logical units is set against one inch of pixels: in MM_TWIPS at 96 dpi, 1440
        // units cover 96 pixels, or 15 units a pixel.
        const int units = UnitsPerInch(mode);
        s.windowExt = {units, units};
        s.viewportExt = {m_impl->dpiX, -m_impl->dpiY};
    }
    // MM_ANISOTROPIC reaches this point with the extents of the previous mode untouched. No mode
    // resets the origins.
    s.mapMode = mode;
    return old;
}

int CDC::GetMapMode() const {
    return m_impl->s.mapMode;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    if (m_impl->attrib) m_impl->attrib->SetWindowOrg(x, y);
    const CPoint old = m_impl->s.windowOrg;
    m_impl->s.windowOrg = {x, y};
    return old;
}

CPoint CDC::GetWindowOrg() const {
    return m_impl->s.windowOrg;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    if (m_impl->attrib) m_impl->attrib->SetViewportOrg(x, y);
    const CPoint old = m_impl->s.viewportOrg;
    m_impl->s.viewportOrg = {x, y};
    return old;
}

CPoint CDC::GetViewportOrg() const {
    return m_impl->s.viewportOrg;
}

CSize CDC::SetWindowExt(int cx, int cy) {
    if (m_impl->attrib) m_impl->attrib->SetWindowExt(cx, cy);
    DCState& s = m_impl->s;
    const CSize old = s.windowExt;
    // A zero extent is ignored, as it would leave no usable scale. The previous extent is returned
    // either way, so the result does not tell whether the change was made.
    if ((s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        s.windowExt = {cx, cy};
        m_impl->FixIsotropic();
    }
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy) {
    if (m_impl->attrib) m_impl->attrib->SetViewportExt(cx, cy);
    DCState& s = m_impl->s;
    const CSize old = s.viewportExt;
    if ((s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        s.viewportExt = {cx, cy};
        // In MM_ISOTROPIC the stored extent may now be smaller than the one asked for;
        // GetViewportExt gives the one in force.
        m_impl->FixIsotropic();
    }
    return old;
}

CSize CDC::GetWindowExt() const {
    return m_impl->s.windowExt;
}
CSize CDC::GetViewportExt() const {
    return m_impl->s.viewportExt;
}

// Points are converted in place, and a false result for clamping still leaves all of them
// converted. Zero points succeed. The mapping is this device context's own, whereas DPtoLP takes
// that of the attribute device context.
bool CDC::LPtoDP(CPoint* points, int count) const {
    if (!points || count < 0) return false;
    bool clamped = false;
    const Impl& map = *m_impl;
    if (map.HasWorld()) {
        for (int i = 0; i < count; ++i) {
            const QPoint d = map.Dev(points[i].x, points[i].y, &clamped);
            points[i] = {d.x(), d.y()};
        }
        return !clamped;
    }
    // Dev without a world transform, its page scale worked out once.
    const double sx = map.ScaleX(), sy = map.ScaleY();
    // The origins are held as doubles so that subtracting them from far-off points cannot overflow
    // an int.
    const double wx = map.s.windowOrg.x, wy = map.s.windowOrg.y;
    const double vx = map.s.viewportOrg.x, vy = map.s.viewportOrg.y;
    for (int i = 0; i < count; ++i) {
        const double dx = (points[i].x - wx) * sx + vx, dy = (points[i].y - wy) * sy + vy;
        points[i] = {Impl::DevClamp(dx, &clamped), Impl::DevClamp(dy, &clamped)};
    }
    return !clamped;
}

bool CDC::LPtoDP(CRect* rect) const {
    // Just the two stored corners are mapped, and they are not put in order afterwards: where y
    // grows upward, top can come out greater than bottom.
    return rect && LPtoDP(reinterpret_cast<CPoint*>(rect), 2);
}

bool CDC::DPtoLP(CPoint* points, int count) const {
    if (!points || count < 0) return false;
    const Impl& d = m_impl->Measuring();
    for (int i = 0; i < count; ++i)
        points[i] = d.Log(QPointF(points[i].x, points[i].y));
    return true;
}

bool CDC::DPtoLP(CRect* rect) const {
    return rect && DPtoLP(reinterpret_cast<CPoint*>(rect), 2);
}

CPointF CDC::LPtoDPF(CPointF logical) const {
    const QPointF d = m_impl->DevF(logical.x, logical.y);
    return {d.x(), d.y()};
}

CPointF CDC::DPtoLPF(CPointF device) const {
    const QPointF l = m_impl->Measuring().LogF(QPointF(device.x, device.y));
    return {l.x(), l.y()};
}

// The rectangle forms of LPtoDP and DPtoLP pass a CRect as an array of two points and rely on this
// size.
static_assert(sizeof(CRect) == 2 * sizeof(CPoint), "a rectangle is two points, as GDI lays it out");

// ---- World transform ---------------------------------------------------------------

namespace {

// Both types treat points as rows, x' = eM11 * x + eM21 * y + eDx, so the fields carry over in
// order without transposing.
QTransform ToQTransform(const XFORM& x) {
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}
} // namespace

int CDC::SetGraphicsMode(int mode) {
    DCState& s = m_impl->s;
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
    // Going back to GM_COMPATIBLE needs the identity world transform first.
    if (mode == GM_COMPATIBLE && !s.world.isIdentity()) return 0;
    // Passed on after the checks, so a refused mode changes neither device context.
    if (m_impl->attrib) m_impl->attrib->SetGraphicsMode(mode);
    return std::exchange(s.graphicsMode, mode);
}

int CDC::GetGraphicsMode() const {
    return m_impl->s.graphicsMode;
}

bool CDC::SetWorldTransform(const XFORM& xform) {
    DCState& s = m_impl->s;
    const QTransform t = ToQTransform(xform);
    // LogF and GetClipBox invert this matrix, so a singular one must not get in. The finite test
    // also stops NaN and overflowing entries.
    if (s.graphicsMode != GM_ADVANCED || !t.isInvertible() || !std::isfinite(t.determinant())) return false;
    if (m_impl->attrib) m_impl->attrib->SetWorldTransform(xform);
    s.world = t;
    return true;
}

bool CDC::ModifyWorldTransform(const XFORM* xform, std::uint32_t mode) {
    DCState& s = m_impl->s;
    if (s.graphicsMode != GM_ADVANCED) return false;
    QTransform t;
    if (mode == MWT_IDENTITY) {
        // xform is not read for MWT_IDENTITY and may be null.
        t = QTransform();
    } else if (!xform || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) {
        return false;
    } else {
        // GDI's points are rows: the left factor acts first.
        t = mode == MWT_LEFTMULTIPLY ? ToQTransform(*xform) * s.world : s.world * ToQTransform(*xform);
    }
    if (!t.isInvertible() || !std::isfinite(t.determinant())) return false;
    if (m_impl->attrib) m_impl->attrib->ModifyWorldTransform(xform, mode);
    s.world = t;
    return true;
}

XFORM CDC::GetWorldTransform() const {
    const QTransform& t = m_impl->s.world;
    return XFORM{float(t.m11()), float(t.m12()), float(t.m21()),
                 float(t.m22()), float(t.dx()),  float(t.dy())};
}

// ---- State ----------------------------------------------------------------------

int CDC::SaveDC() {
    // Both device contexts save together so that one RestoreDC call can bring back both. The level
    // returned is this one's, and the first save gives 1.
    if (m_impl->attrib) m_impl->attrib->SaveDC();
    m_impl->saved.push_back(m_impl->s);
    return static_cast<int>(m_impl->saved.size());
}

bool CDC::RestoreDC(int savedLevel) {
    auto& saved = m_impl->saved;
    const int count = static_cast<int>(saved.size());
    // With three saved states, -1 means level 3 and -3 means level 1; 0 and -4 fall outside the
    // range and fail.
    const int level = savedLevel < 0 ? count + 1 + savedLevel : savedLevel;
    if (level < 1 || level > count) return false;
    if (m_impl->attrib) m_impl->attrib->RestoreDC(savedLevel);
    // The state is copied out before the list is cut. The restored level goes along with those
    // above it: restoring level 2 of 3 leaves one saved state.
    m_impl->s = saved[level - 1];
    saved.resize(level - 1);
    m_impl->ClipChanged();
    return true;
}

// ---- Objects and attributes -------------------------------------------------------

CPen CDC::SelectObject(const CPen& pen) {
    // An invalid pen changes nothing and the current one is returned, so the result can still be
    // selected back later. Brushes and fonts follow the same rule.
    if (!pen.valid) return m_impl->s.pen;
    CPen old = m_impl->s.pen;
    m_impl->s.pen = pen;
    return old;
}

CBrush CDC::SelectObject(const CBrush& brush) {
    if (!brush.valid) return m_impl->s.brush;
    CBrush old = m_impl->s.brush;
    m_impl->s.brush = brush;
    return old;
}

CFont CDC::SelectObject(const CFont& font) {
    if (!font.valid) return m_impl->s.font;
    // Text is measured on the attribute device context, so it needs the font as well; pens and
    // brushes are not passed on.
    if (m_impl->attrib) m_impl->attrib->SelectObject(font);
    CFont old = m_impl->s.font;
    m_impl->s.font = font;
    return old;
}

// The reference is to the live state and shows the new pen after a later SelectObject or
// RestoreDC, so copy it to keep the old one. The brush and font getters work the same way.
const CPen& CDC::GetCurrentPen() const {
    return m_impl->s.pen;
}
const CBrush& CDC::GetCurrentBrush() const {
    return m_impl->s.brush;
}
const CFont& CDC::GetCurrentFont() const {
    return m_impl->s.font;
}

int CDC::SetROP2(int rop) {
    if (rop != R2_COPYPEN && rop != R2_NOTXORPEN) return 0;
    return std::exchange(m_impl->s.rop2, rop);
}

int CDC::GetROP2() const {
    return m_impl->s.rop2;
}

int CDC::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(m_impl->s.polyFillMode, mode);
}

int CDC::GetPolyFillMode() const {
    return m_impl->s.polyFillMode;
}
COLORREF CDC::SetTextColor(COLORREF c) {
    return std::exchange(m_impl->s.textColour, c);
}
COLORREF CDC::GetTextColor() const {
    return m_impl->s.textColour;
}
COLORREF CDC::SetBkColor(COLORREF c) {
    return std::exchange(m_impl->s.bkColour, c);
}
COLORREF CDC::GetBkColor() const {
    return m_impl->s.bkColour;
}

int CDC::SetBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(m_impl->s.bkMode, mode);
}

int CDC::GetBkMode() const {
    return m_impl->s.bkMode;
}
unsigned CDC::SetTextAlign(unsigned align) {
    return std::exchange(m_impl->s.textAlign, align);
}
unsigned CDC::GetTextAlign() const {
    return m_impl->s.textAlign;
}

int CDC::SetStretchBltMode(int mode) {
    if (mode < 1 || mode > HALFTONE) return 0;
    return std::exchange(m_impl->s.stretchMode, mode);
}

int CDC::GetStretchBltMode() const {
    return m_impl->s.stretchMode;
}

CPoint CDC::SetBrushOrg(int x, int y) {
    return std::exchange(m_impl->s.brushOrg, CPoint{x, y});
}

CPoint CDC::GetBrushOrg() const {
    return m_impl->s.brushOrg;
}

// ---- Clipping --------------------------------------------------------------------------

int CDC::GetClipBox(CRect* rect) const {
    const Impl& d = *m_impl;
    if (!rect) return RGN_ERROR;
    QRegion visible(d.SurfaceRect());
    // The box covers what the surface, the clip and the update region have in common. Without a
    // target that is empty, and the answer is NULLREGION with a zero rectangle.
    if (const auto clip = d.Clip()) visible &= *clip;
    const QRect box = visible.boundingRect();
    int kind = RegionKind(visible);
    if (kind == NULLREGION) {
        *rect = CRect{};
        return NULLREGION;
    }
    if (d.Axial()) {
        // The device box is turned into edges that lie just past its last pixel before mapping.
        // Under a mapping with y upward, top comes out above bottom in value.
        const CPoint a = d.Log(QPointF(box.left(), box.top())),
                     b = d.Log(QPointF(box.right() + 1, box.bottom() + 1));
        *rect = CRect{a.x, a.y, b.x, b.y};
    } else {
        // The logical box around the turned device box.
        const QPolygonF corners =
            d.FullMap().inverted().map(QPolygonF(QRectF(box.left(), box.top(), box.width(), box.height())));
        // Rounded outward, so the logical box does not cut off any part of the turned one.
        const QRectF r = corners.boundingRect();
        *rect = CRect{int(std::floor(r.left())), int(std::floor(r.top())), int(std::ceil(r.right())),
                      int(std::ceil(r.bottom()))};
    }
    return kind;
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
    Impl& d = *m_impl;
    QRegion rect;
    if (d.Axial()) {
        rect = QRegion(d.DevRect(l, t, r, b));
    } else {
        // A turned rectangle clips to the pixels whose centres it holds.
        QPainterPath quad;
        quad.addPolygon(d.DevQuad(l, t, r, b));
        quad.closeSubpath();
        rect = QRegion(quad.translated(0.5 - 1.0 / 64, 0.5 - 1.0 / 64).toFillPolygon().toPolygon());
    }
    // Without a clip the rectangle itself becomes the clip; a later call can just narrow it.
    d.s.clip = d.s.hasClip ? (d.s.clip & rect) : rect;
    d.s.hasClip = true;
    d.ClipChanged();
    // The kind returned takes in the update region, so it can be NULLREGION although the clip
    // itself is not empty.
    return RegionKind(d.Clip().value_or(QRegion()));
}

int CDC::SelectClipRgn(const CRgn* region) {
    return ExtSelectClipRgn(region, RGN_COPY);
}

int CDC::ExtSelectClipRgn(const CRgn* region, int mode) {
    Impl& d = *m_impl;
    if (!region || !region->valid) {
        // A missing region has a meaning for RGN_COPY alone, where it removes the clip; the
        // combining modes need one.
        if (mode != RGN_COPY) return RGN_ERROR;
        // The clip goes; a window's update region stays.
        d.s.hasClip = false;
        d.s.clip = QRegion();
        d.ClipChanged();
        return d.hasUpdate ? RegionKind(d.update) : SIMPLEREGION;
    }
    const QRegion r = ToQRegion(*region);
    // With no clip set, combining starts from the whole surface, so RGN_DIFF leaves the surface
    // minus the region.
    const QRegion current = d.s.hasClip ? d.s.clip : QRegion(d.SurfaceRect());
    switch (mode) {
    case RGN_COPY:
        d.s.clip = r;
        break;
    case RGN_AND:
        d.s.clip = current & r;
        break;
    case RGN_OR:
        d.s.clip = current | r;
        break;
    case RGN_XOR:
        d.s.clip = current ^ r;
        break;
    case RGN_DIFF:
        d.s.clip = current - r;
        break;
    default:
        // An unknown mode returns before anything is stored, and the old clip stays.
        return RGN_ERROR;
    }
    d.s.hasClip = true;
    d.ClipChanged();
    // Clip has a value here because hasClip was just set.
    return RegionKind(*d.Clip());
}

// ---- Access for the platform's painting code ------------------------------------------

QImage* CDCAccess::Target(const CDC& dc) {
    return dc.m_impl->Target();
}

// False means there is no limit, and region is left untouched; an empty region comes with true. A
// null pointer may be passed just to ask whether a limit exists.
bool CDCAccess::ClipRegion(const CDC& dc, QRegion* region) {
    const auto clip = dc.m_impl->Clip();
    if (!clip) return false;
    if (region) *region = *clip;
    return true;
}

void CDCAccess::Touched(const CDC& dc, const QRect& deviceRect) {
    // Cut to the surface first, so a rectangle wholly outside becomes empty and asks for no
    // repaint.
    dc.m_impl->Touched(deviceRect & dc.m_impl->SurfaceRect());
}
