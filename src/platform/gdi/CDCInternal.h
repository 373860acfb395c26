#pragma once
// The device context's implementation, shared by its sources: CDC.cpp
// (construction, state, mapping and clipping), CDCShapes.cpp (lines, shapes
// and paths), CDCPaint.cpp (pens, and fills and strokes with the raster
// operation), CDCText.cpp (text) and CDCBitmaps.cpp (pixels and blits). What
// is called for every pixel or point is defined here, where each source can
// inline it. Includes Qt: these sources only.

#include "platform/gdi/CDC.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class QFont;
class QPainterPath;
class QString;

namespace cdc_detail {

// Rounds to the nearest integer, halves up; values beyond int (and NaN) are
// held at its limits (0 for NaN) rather than overflowing.
inline int RoundHalfUp(double v) {
    const double r = std::floor(v + 0.5);
    if (!(r == r)) return 0;
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

QColor ToQColor(COLORREF c);
QBrush ToQBrush(const CBrush& brush, CPoint origin);

// One point of a path in device pixels, with its GDI point type.
struct PathPoint {
    QPointF p;
    std::uint8_t type;
};

struct DCState {
    int mapMode = MM_TEXT;
    CPoint windowOrg;
    CPoint viewportOrg;
    CSize windowExt{1, 1};
    CSize viewportExt{1, 1};
    CPen pen = CPen::Stock(BLACK_PEN);
    CBrush brush = CBrush::Stock(WHITE_BRUSH);
    CFont font = CFont::Stock(SYSTEM_FONT);
    CBitmap bitmap;
    bool hasClip = false;
    QRegion clip; // device pixels
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    unsigned textAlign = TA_LEFT | TA_TOP;
    int stretchMode = 1;
    CPoint current;
    int graphicsMode = GM_COMPATIBLE;
    QTransform world; // logical units to page space (GM_ADVANCED only)
    CPoint brushOrg;
};

// Pixel-exact membership of a clip region, row by row: QRegion::contains
// walks every rectangle, which a per-pixel call cannot afford.
struct ClipIndex {
    int top = 0;
    std::vector<int> rowStart; // spans of row y are spans[rowStart[y - top] .. rowStart[y - top + 1])
    std::vector<std::pair<int, int>> spans; // first and last column
    void Build(const QRegion& region);
    bool Contains(QPoint p) const {
        const long row = long(p.y()) - top;
        if (row < 0 || row + 1 >= long(rowStart.size())) return false;
        for (int i = rowStart[size_t(row)]; i < rowStart[size_t(row) + 1]; ++i) {
            if (p.x() < spans[size_t(i)].first) return false;
            if (p.x() <= spans[size_t(i)].second) return true;
        }
        return false;
    }
};

constexpr int kDeviceLimit = (1 << 27) - 1;

// What decides the pixels an XOR shape covers and the values they are
// combined with (CDCPaint.cpp).
struct XorKey;

} // namespace cdc_detail

// The device context's state and the workings its calls share; each member
// not defined here is defined in the source of its concern.
struct CDC::Impl {
    cdc_detail::DCState s;
    std::vector<cdc_detail::DCState> saved;
    DrawSurface* window = nullptr;
    int dpiX = 96;
    int dpiY = 96;
    CBitmap stockBitmap;
    bool printer = false;
    PrinterPage page;
    CBitmap pageBitmap;
    CDC* attrib = nullptr;
    bool hasUpdate = false;
    QRegion update; // device pixels
    // The effective clip's row index, rebuilt when clipGeneration moves on.
    mutable cdc_detail::ClipIndex clipIndex;
    mutable long long clipIndexGeneration = -1;
    long long clipGeneration = 0;

    enum class PathState { None, Open, Closed };
    PathState pathState = PathState::None;
    std::vector<cdc_detail::PathPoint> path;
    double dashPhase = 0; // device pixels into the dash pattern along MoveTo/LineTo runs

    Impl();

    QImage* Target() const;

    // ---- Clipping ----
    // What can be drawn on besides the surface's bounds: the clip region and
    // a window's update region, in device pixels; none when neither is set.
    std::optional<QRegion> Clip() const;
    void ClipChanged() { ++clipGeneration; }
    // The clip and update regions row by row; null when neither is set.
    const cdc_detail::ClipIndex* ClipRows() const {
        if (!s.hasClip && !hasUpdate) return nullptr;
        if (clipIndexGeneration != clipGeneration) {
            clipIndex.Build(*Clip());
            clipIndexGeneration = clipGeneration;
        }
        return &clipIndex;
    }
    bool InClip(QPoint p) const {
        const cdc_detail::ClipIndex* rows = ClipRows();
        return !rows || rows->Contains(p);
    }
    QRect SurfaceRect() const;
    void Touched(const QRect& r) const;
    // The device area a call can touch: its bounds within the surface and the
    // clip; empty when nothing can show.
    QRect Area(const QRectF& bounds) const;

    // ---- Mapping ----
    // The page transform (mapping mode, origins and extents) takes page space
    // to device pixels; the world transform takes logical units to page space.
    double ScaleX() const { return double(s.viewportExt.cx) / s.windowExt.cx; }
    double ScaleY() const { return double(s.viewportExt.cy) / s.windowExt.cy; }
    bool HasWorld() const { return !s.world.isIdentity(); }
    QPointF PageToDev(QPointF w) const {
        return QPointF((w.x() - s.windowOrg.x) * ScaleX() + s.viewportOrg.x,
                       (w.y() - s.windowOrg.y) * ScaleY() + s.viewportOrg.y);
    }
    QPointF DevF(double x, double y) const {
        return PageToDev(HasWorld() ? s.world.map(QPointF(x, y)) : QPointF(x, y));
    }
    QPointF DevF(CPoint p) const { return DevF(p.x, p.y); }
    QTransform PageMap() const {
        return QTransform(ScaleX(), 0, 0, ScaleY(), s.viewportOrg.x - s.windowOrg.x * ScaleX(),
                          s.viewportOrg.y - s.windowOrg.y * ScaleY());
    }
    QTransform FullMap() const { return HasWorld() ? s.world * PageMap() : PageMap(); }
    // The world transform as it acts on page-mapped device points: what text
    // and other page-space drawing goes through.
    QTransform WorldOnDevice() const;
    // No rotation or shear: rectangles stay rectangles.
    bool Axial() const { return s.world.m12() == 0 && s.world.m21() == 0; }
    // The map keeps angles (a scale, a rotation and mirrors), so a pen's
    // width is one length in every direction.
    bool Conformal() const;
    // Device coordinates are held within GDI's 28-bit range, so that shapes
    // far off the surface cannot overflow pixel arithmetic.
    static int DevClamp(double v, bool* clamped = nullptr) {
        const int r = cdc_detail::RoundHalfUp(v);
        const int c = std::clamp(r, -cdc_detail::kDeviceLimit, cdc_detail::kDeviceLimit);
        if (clamped && (c != r || !(v == v))) *clamped = true;
        return c;
    }
    QPoint Dev(int x, int y, bool* clamped = nullptr) const {
        const QPointF d = DevF(x, y);
        return QPoint(DevClamp(d.x(), clamped), DevClamp(d.y(), clamped));
    }
    QPoint Dev(CPoint p) const { return Dev(p.x, p.y); }
    QPointF LogF(QPointF device) const;
    CPoint Log(QPointF device) const;
    // A logical rectangle's device pixels, normalised (the bounds of its
    // image under a rotating world transform).
    QRect DevRect(int l, int t, int r, int b) const;
    // A logical rectangle's corners on the device, in drawing order.
    QPolygonF DevQuad(int l, int t, int r, int b) const;
    // Logical lengths of pens in device pixels: the page's x scale, times the
    // world transform's scale.
    double DeviceLength(double logical) const;
    // Lines and polygons are cut to this before they become whole pixels.
    QRectF Guard() const;
    // A device point as GDI holds it: whole pixels (kept as they are when
    // they lie beyond the guard, for cutting).
    QPointF Snap(QPointF d, const QRectF& guard) const;
    void FixIsotropic();

    // ---- Pens ----
    bool PenVisible() const { return s.pen.valid && (s.pen.style & PS_STYLE_MASK) != PS_NULL; }

    // The pen in device pixels. GDI's dash lengths become Qt's, which count in
    // pen widths.
    QPen MakePen(double phase = 0) const;
    double PenMargin() const;
    QBrush MakeBrush() const { return cdc_detail::ToQBrush(s.brush, s.brushOrg); }

    // Whether the pen is a one-pixel styled pen: its gaps take the background
    // colour in OPAQUE mode.
    static bool CosmeticDashes(const QPen& pen) {
        return pen.style() == Qt::CustomDashLine && pen.widthF() == 0.0;
    }

    Qt::FillRule FillRule() const { return s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill; }

    // ---- Painting ----
    static void SetUp(QPainter& p);

    // Paints on the target, within area and the clip. A 32-bit section is
    // painted through an opaque view of its words, and its alpha bytes are put
    // back afterwards: GDI's calls neither read nor change them.
    template <class PaintFn> void Paint(QImage& image, const QRect& area, PaintFn&& paint) const;

    // Runs a pen-and-brush drawing with the raster operation. R2_NOTXORPEN
    // paints the figure once on a white layer as large as its box and combines
    // the layer with the image: white leaves a pixel as it was, and every pixel
    // the figure covers is combined exactly once, with the colour GDI would
    // have used there. reach(RowReach&) tells where on the layer's rows the
    // figure can land, so that only there is the layer read.
    // A key, when given, lets an XOR drawing that repeats the last one (a
    // rubber band erased) combine the pixels it covered last time at once.
    template <class PaintFn, class ReachFn>
    bool Draw(const QRectF& bounds, PaintFn&& paint, ReachFn&& reach, cdc_detail::XorKey* key = nullptr);

    // R2_NOTXORPEN on a 32-bit image: each pixel the figure covers becomes
    // the inverse of the figure's colour there XOR the image's, its alpha
    // byte kept on an ARGB32 section and opaque on an RGB32 image. The figure
    // is painted on the kept white layer, viewed at exactly the box's size (so
    // Qt cuts and rounds it as on a layer of its own), and the painted pixels
    // are combined and made white again.
    template <class PaintFn, class ReachFn>
    bool XorCovered(QImage& image, const QRect& area, PaintFn&& paint, ReachFn&& reach, cdc_detail::XorKey* key);

    // Fills and/or strokes a device path with the current brush and pen.
    bool DrawShape(const QPainterPath& shape, bool fill, bool stroke, double dashPhase = 0);
    // The outline of the pen along a device path, made in logical units.
    QPainterPath LogicalStroke(const QPainterPath& devicePath, double dashPhase) const;
    // Draws a run of connected device points (unrounded) with the pen, cut to
    // the guard area first when a point lies beyond it; dashes keep their
    // place along the whole run. Gives the run's length in device pixels.
    bool DrawRun(const std::vector<QPointF>& points, double phase, double* length = nullptr);

    // ---- Path recording ----
    bool Recording() const { return pathState == PathState::Open; }
    void PathMove(QPointF p);
    void PathLine(QPointF p) { path.push_back({p, PT_LINETO}); }
    void PathBezier(QPointF a, QPointF b, QPointF c);
    void PathClose();
    // Appends a shape's closed figures (device pixels) to the path.
    void PathAdd(const QPainterPath& shape);
    QPainterPath RecordedPath(bool closeAll) const;

    // ---- Text ----
    QFont MakeFont() const;
    bool TextOut(int x, int y, const QString& text);
    CSize TextExtent(const QString& text) const;
    bool TextMetrics(TEXTMETRIC* tm) const;
    int DrawText(QString text, CRect* rect, unsigned format);

    // The device context that answers measurements.
    const Impl& Measuring() const { return attrib ? *attrib->m_impl : *this; }

    const QImage* SourcePixels(QImage* decoded) const;
};

template <class PaintFn> void CDC::Impl::Paint(QImage& image, const QRect& area, PaintFn&& paint) const {
    const QRect r = area & image.rect();
    if (r.isEmpty()) return;
    const auto run = [&](QImage& surface) {
        QPainter p(&surface);
        SetUp(p);
        p.setClipRect(r);
        if (const auto clip = Clip()) p.setClipRegion(*clip, Qt::IntersectClip);
        paint(p);
    };
    if (image.format() != QImage::Format_ARGB32) {
        run(image);
        return;
    }
    std::vector<std::uint8_t> alpha(size_t(r.width()) * size_t(r.height()));
    for (int y = r.top(), k = 0; y <= r.bottom(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            alpha[size_t(k++)] = std::uint8_t(row[x] >> 24);
    }
    QImage opaque(image.bits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32);
    run(opaque);
    for (int y = r.top(), k = 0; y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (std::uint32_t(alpha[size_t(k++)]) << 24);
    }
}
