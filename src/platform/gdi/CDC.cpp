#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCAccess.h"
#include "platform/text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest integer, halves up; values beyond int (and NaN) are
// held at its limits (0 for NaN) rather than overflowing.
int RoundHalfUp(double v) {
    const double r = std::floor(v + 0.5);
    if (!(r == r)) return 0;
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

std::uint32_t ToArgb(COLORREF c) {
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
}

bool Is32Bit(const QImage& image) {
    const auto f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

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
};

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
        return 0;
    }
}

// Dash lengths of GDI's styles: cosmetic ones in pixels, geometric ones in
// pen widths.
std::vector<double> StyleDashes(std::uint32_t kind, bool geometric) {
    switch (kind) {
    case PS_DASH:
        return geometric ? std::vector<double>{3, 1} : std::vector<double>{18, 6};
    case PS_DOT:
        return geometric ? std::vector<double>{1, 1} : std::vector<double>{3, 3};
    case PS_DASHDOT:
        return geometric ? std::vector<double>{3, 1, 1, 1} : std::vector<double>{9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return geometric ? std::vector<double>{3, 1, 1, 1, 1, 1} : std::vector<double>{9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    default:
        return {};
    }
}

} // namespace

constexpr int kDeviceLimit = (1 << 27) - 1;

struct CDC::Impl {
    DCState s;
    std::vector<DCState> saved;
    DrawSurface* window = nullptr;
    int dpi = 96;
    CBitmap stockBitmap;

    enum class PathState { None, Open, Closed };
    PathState pathState = PathState::None;
    std::vector<PathPoint> path;
    double dashPhase = 0; // device pixels into the dash pattern along MoveTo/LineTo runs

    Impl() {
        stockBitmap.CreateCompatibleBitmap(nullptr, 1, 1);
        s.bitmap = stockBitmap;
    }

    QImage* Target() const {
        if (window) return window->SurfaceImage();
        QImage* image = s.bitmap.Image();
        return image && !image->isNull() ? image : nullptr;
    }

    QRect SurfaceRect() const {
        const QImage* image = Target();
        return image ? image->rect() : QRect();
    }

    void Touched(const QRect& r) const {
        if (window && !r.isEmpty())
            window->RequestRepaint(CRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }

    // ---- Mapping ----
    double ScaleX() const { return double(s.viewportExt.cx) / s.windowExt.cx; }
    double ScaleY() const { return double(s.viewportExt.cy) / s.windowExt.cy; }
    double DevX(double x) const { return (x - s.windowOrg.x) * ScaleX() + s.viewportOrg.x; }
    double DevY(double y) const { return (y - s.windowOrg.y) * ScaleY() + s.viewportOrg.y; }
    // Device coordinates are held within GDI's 28-bit range, so that shapes
    // far off the surface cannot overflow pixel arithmetic.
    static int DevClamp(double v) { return std::clamp(RoundHalfUp(v), -kDeviceLimit, kDeviceLimit); }
    QPoint Dev(int x, int y) const { return QPoint(DevClamp(DevX(x)), DevClamp(DevY(y))); }
    QPoint Dev(CPoint p) const { return Dev(p.x, p.y); }
    double LogX(double x) const { return (x - s.viewportOrg.x) / ScaleX() + s.windowOrg.x; }
    double LogY(double y) const { return (y - s.viewportOrg.y) / ScaleY() + s.windowOrg.y; }
    // A logical rectangle's device pixels, normalised.
    QRect DevRect(int l, int t, int r, int b) const {
        const QPoint a = Dev(l, t), c = Dev(r, b);
        return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                     QPoint(std::max(a.x(), c.x()) - 1, std::max(a.y(), c.y()) - 1));
    }
    double DeviceLength(double logical) const { return std::abs(logical * ScaleX()); }

    void FixIsotropic() {
        if (s.mapMode != MM_ISOTROPIC) return;
        const double xdim = std::abs(ScaleX()), ydim = std::abs(ScaleY());
        if (xdim > ydim) {
            const int sign = s.viewportExt.cx >= 0 ? 1 : -1;
            int v = RoundHalfUp(std::abs(s.windowExt.cx) * ydim) * sign;
            s.viewportExt.cx = v ? v : sign;
        } else if (ydim > xdim) {
            const int sign = s.viewportExt.cy >= 0 ? 1 : -1;
            int v = RoundHalfUp(std::abs(s.windowExt.cy) * xdim) * sign;
            s.viewportExt.cy = v ? v : sign;
        }
    }

    // ---- Pens ----
    bool PenVisible() const { return s.pen.valid && (s.pen.style & PS_STYLE_MASK) != PS_NULL; }

    // The pen in device pixels. GDI's dash lengths become Qt's, which count in
    // pen widths.
    QPen MakePen(double phase = 0) const {
        if (!PenVisible()) return QPen(Qt::NoPen);
        const CPen& p = s.pen;
        const std::uint32_t kind = p.style & PS_STYLE_MASK;
        bool geometric;
        double width;
        Qt::PenCapStyle cap = Qt::RoundCap;
        Qt::PenJoinStyle join = Qt::RoundJoin;
        if (p.extended) {
            geometric = (p.style & PS_TYPE_MASK) == PS_GEOMETRIC;
            width = geometric ? std::max(1.0, DeviceLength(p.width)) : 1.0;
            switch (p.style & PS_ENDCAP_MASK) {
            case PS_ENDCAP_SQUARE:
                cap = Qt::SquareCap;
                break;
            case PS_ENDCAP_FLAT:
                cap = Qt::FlatCap;
                break;
            default:
                cap = Qt::RoundCap;
                break;
            }
            switch (p.style & PS_JOIN_MASK) {
            case PS_JOIN_BEVEL:
                join = Qt::BevelJoin;
                break;
            case PS_JOIN_MITER:
                join = Qt::MiterJoin;
                break;
            default:
                join = Qt::RoundJoin;
                break;
            }
        } else {
            width = p.width == 0 ? 1.0 : std::max(1.0, DeviceLength(p.width));
            geometric = width > 1.0;
        }
        // A one-pixel line leaves out its last pixel, as GDI's lines do.
        if (!geometric || width <= 1.0) {
            cap = Qt::FlatCap;
            width = 1.0;
        }
        QPen pen(ToQColor(p.colour), geometric ? width : 0.0, Qt::SolidLine, cap, join);
        pen.setMiterLimit(10.0);
        std::vector<double> dashes; // device pixels
        if (kind == PS_USERSTYLE) {
            for (std::uint32_t v : p.userStyle)
                dashes.push_back(geometric ? DeviceLength(v) : double(v));
        } else if (!p.extended && p.width > 1) {
            // CreatePen draws wider pens solid whatever the style.
        } else {
            for (double v : StyleDashes(kind, geometric))
                dashes.push_back(geometric ? v * width : v);
        }
        double total = 0;
        for (double v : dashes)
            total += v;
        if (!dashes.empty() && total > 0) {
            if (dashes.size() % 2) {
                const auto copy = dashes;
                dashes.insert(dashes.end(), copy.begin(), copy.end());
            }
            QList<qreal> pattern;
            for (double v : dashes)
                pattern.append(std::max(v, 1e-3) / width);
            pen.setDashPattern(pattern);
            pen.setDashOffset(phase / width);
        }
        return pen;
    }

    double PenMargin() const {
        const QPen pen = MakePen();
        const double w = std::max<double>(1.0, pen.widthF());
        return (pen.joinStyle() == Qt::MiterJoin ? 10.0 : 1.5) * w / 2 + 2;
    }

    QBrush MakeBrush() const {
        if (!s.brush.valid || s.brush.style == BS_NULL) return QBrush(Qt::NoBrush);
        return QBrush(ToQColor(s.brush.colour));
    }

    Qt::FillRule FillRule() const { return s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill; }

    // ---- Painting ----
    void SetUp(QPainter& p, bool clip) const {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (clip && s.hasClip) p.setClipRegion(s.clip);
    }

    // The device area a call can touch: its bounds within the surface and the
    // clip; empty when nothing can show.
    QRect Area(const QRectF& bounds) const {
        QRect area = bounds.toAlignedRect().adjusted(-1, -1, 1, 1) & SurfaceRect();
        if (s.hasClip) area &= s.clip.boundingRect();
        return area;
    }

    // Runs a pen-and-brush drawing with the raster operation. R2_NOTXORPEN
    // draws the figure once on a white layer and combines the layer with the
    // image through QPainter's raster operation: white leaves a pixel as it was,
    // and every pixel the figure covers is combined exactly once, with the
    // colour GDI would have used there.
    template <class Paint> bool Draw(const QRectF& bounds, Paint&& paint) {
        QImage* image = Target();
        if (!image) return false;
        const QRect area = Area(bounds);
        if (area.isEmpty()) return true;
        if (s.rop2 == R2_NOTXORPEN) {
            QImage layer(area.size(), QImage::Format_RGB32);
            if (layer.isNull()) return false;
            layer.fill(0xFFFFFFFFu);
            {
                QPainter lp(&layer);
                SetUp(lp, false);
                lp.translate(-area.topLeft());
                paint(lp);
            }
            QPainter p(image);
            SetUp(p, true);
            p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            p.drawImage(area.topLeft(), layer);
        } else {
            QPainter p(image);
            SetUp(p, true);
            paint(p);
        }
        Touched(area);
        return true;
    }

    // Fills and/or strokes a device path with the current brush and pen.
    bool DrawShape(const QPainterPath& shape, bool fill, bool stroke, double dashPhase = 0) {
        const QBrush brush = fill ? MakeBrush() : QBrush(Qt::NoBrush);
        const QPen pen = stroke ? MakePen(dashPhase) : QPen(Qt::NoPen);
        if (brush.style() == Qt::NoBrush && pen.style() == Qt::NoPen) return true;
        const double margin = PenMargin();
        // GDI samples a filled area at whole device coordinates, the centres
        // of its pixels, taking edges through them on the left and top only;
        // Qt samples at half coordinates and resolves a 64th of a pixel. One-pixel
        // lines are Qt's own, which match GDI's.
        const QPointF grid(0.5 - 1.0 / 64, 0.5 - 1.0 / 64);
        const bool wide = pen.style() != Qt::NoPen && pen.widthF() > 1.0;
        return Draw(shape.boundingRect().adjusted(-margin, -margin, margin, margin), [&](QPainter& p) {
            if (brush.style() != Qt::NoBrush) p.fillPath(shape.translated(grid), brush);
            if (pen.style() != Qt::NoPen) p.strokePath(wide ? shape.translated(grid) : shape, pen);
        });
    }

    // ---- Path recording ----
    bool Recording() const { return pathState == PathState::Open; }
    void PathMove(QPointF p) {
        if (!path.empty() && path.back().type == PT_MOVETO)
            path.back().p = p;
        else
            path.push_back({p, PT_MOVETO});
    }
    void PathLine(QPointF p) { path.push_back({p, PT_LINETO}); }
    void PathBezier(QPointF a, QPointF b, QPointF c) {
        path.push_back({a, PT_BEZIERTO});
        path.push_back({b, PT_BEZIERTO});
        path.push_back({c, PT_BEZIERTO});
    }
    void PathClose() {
        if (!path.empty() && path.back().type != PT_MOVETO) path.back().type |= PT_CLOSEFIGURE;
    }
    // Appends a shape's closed figures (device pixels) to the path.
    void PathAdd(const QPainterPath& shape) {
        bool open = false;
        QPointF start;
        auto finish = [&] {
            if (!open) return;
            // Qt closes a figure with a line back to its start; GDI marks it closed.
            if (path.size() >= 2 && path.back().type == PT_LINETO && path.back().p == start &&
                path[path.size() - 2].type != PT_MOVETO)
                path.pop_back();
            PathClose();
            open = false;
        };
        for (int i = 0; i < shape.elementCount(); ++i) {
            const auto e = shape.elementAt(i);
            if (e.isMoveTo()) {
                finish();
                PathMove(e);
                start = e;
                open = true;
            } else if (e.isLineTo()) {
                PathLine(e);
            } else if (e.isCurveTo()) {
                PathBezier(e, shape.elementAt(i + 1), shape.elementAt(i + 2));
                i += 2;
            }
        }
        finish();
    }

    QPainterPath RecordedPath(bool closeAll) const {
        QPainterPath qp;
        qp.setFillRule(FillRule());
        for (size_t i = 0; i < path.size(); ++i) {
            const PathPoint& pt = path[i];
            const std::uint8_t kind = pt.type & ~PT_CLOSEFIGURE;
            if (kind == PT_MOVETO) {
                if (closeAll && i > 0) qp.closeSubpath();
                qp.moveTo(pt.p);
            } else if (kind == PT_LINETO) {
                qp.lineTo(pt.p);
            } else if (kind == PT_BEZIERTO && i + 2 < path.size()) {
                qp.cubicTo(pt.p, path[i + 1].p, path[i + 2].p);
                i += 2;
            }
            if (path[i].type & PT_CLOSEFIGURE) qp.closeSubpath();
        }
        if (closeAll) qp.closeSubpath();
        return qp;
    }

    // ---- Text ----
    QFont MakeFont() const {
        const LOGFONT& lf = s.font.logFont;
        QFont font(QString::fromStdString(Cp1252ToUtf8(lf.lfFaceName.empty() ? "Arial" : lf.lfFaceName)));
        font.setWeight(QFont::Weight(std::clamp(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
        font.setItalic(lf.lfItalic != 0);
        font.setUnderline(lf.lfUnderline != 0);
        font.setStrikeOut(lf.lfStrikeOut != 0);
        font.setKerning(false);
        const double height = lf.lfHeight == 0 ? 16.0 : std::abs(lf.lfHeight * ScaleY());
        double em = height;
        if (lf.lfHeight >= 0) {
            // A positive height is the cell height: ascent plus descent.
            QFont probe = font;
            probe.setPixelSize(1000);
            const QFontMetricsF m(probe);
            const double cell = m.ascent() + m.descent();
            if (cell > 0) em = height * 1000.0 / cell;
        }
        font.setPixelSize(std::clamp(RoundHalfUp(em), 1, 16384));
        if (lf.lfWidth != 0) {
            const double average = QFontMetricsF(font).averageCharWidth();
            const double wanted = DeviceLength(lf.lfWidth);
            if (average > 0) font.setStretch(std::clamp(RoundHalfUp(100.0 * wanted / average), 1, 4000));
        }
        return font;
    }

    bool TextOut(int x, int y, const QString& text) {
        QImage* image = Target();
        if (!image) return false;
        const QFont font = MakeFont();
        const QFontMetricsF m(font);
        const double advance = m.horizontalAdvance(text);
        const double ascent = std::round(m.ascent()), descent = std::round(m.descent());
        const unsigned align = s.textAlign;
        double dx = 0;
        if ((align & TA_CENTER) == TA_CENTER)
            dx = -advance / 2;
        else if (align & TA_RIGHT)
            dx = -advance;
        double baseline = ascent; // TA_TOP
        if ((align & TA_BASELINE) == TA_BASELINE)
            baseline = 0;
        else if (align & TA_BOTTOM)
            baseline = -descent;
        const QPoint origin = Dev(x, y);
        QTransform t;
        t.translate(origin.x(), origin.y());
        t.rotate(-s.font.logFont.lfEscapement / 10.0);
        const QRectF cell(dx, baseline - ascent, advance, ascent + descent);
        const QRectF bounds = t.mapRect(cell).adjusted(-2, -2, 2, 2);
        const QRect area = Area(bounds);
        if (area.isEmpty()) return true;
        QPainter p(image);
        SetUp(p, true);
        p.setTransform(t);
        if (s.bkMode == OPAQUE) p.fillRect(cell, ToQColor(s.bkColour));
        p.setFont(font);
        p.setPen(ToQColor(s.textColour));
        p.drawText(QPointF(dx, baseline), text);
        p.end();
        Touched(area);
        return true;
    }

    CSize TextExtent(const QString& text) const {
        const QFontMetricsF m(MakeFont());
        const double w = std::round(m.horizontalAdvance(text));
        const double h = std::round(m.ascent()) + std::round(m.descent());
        return CSize(RoundHalfUp(w / std::abs(ScaleX())), RoundHalfUp(h / std::abs(ScaleY())));
    }

    int DrawText(QString text, CRect* rect, unsigned format);
};

// ---- Construction --------------------------------------------------------------

CDC::CDC() : m_impl(std::make_unique<Impl>()) {}

CDC::CDC(DrawSurface* window, int dpi) : m_impl(std::make_unique<Impl>()) {
    m_impl->window = window;
    m_impl->dpi = dpi > 0 ? dpi : 96;
}

CDC::~CDC() = default;

bool CDC::CreateCompatibleDC(const CDC* ref) {
    const int dpi = ref ? ref->m_impl->dpi : 96;
    m_impl = std::make_unique<Impl>();
    m_impl->dpi = dpi;
    return true;
}

// ---- Target ----------------------------------------------------------------------

CBitmap CDC::SelectObject(const CBitmap& bitmap) {
    if (m_impl->window || bitmap.IsNull()) return CBitmap();
    CBitmap old = m_impl->s.bitmap;
    m_impl->s.bitmap = bitmap;
    return old;
}

CBitmap CDC::GetCurrentBitmap() const {
    return m_impl->window ? CBitmap() : m_impl->s.bitmap;
}

DrawSurface* CDC::GetWindow() const {
    return m_impl->window;
}

int CDC::GetDeviceCaps(int index) const {
    const QRect surface = m_impl->SurfaceRect();
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m_impl->dpi;
    case HORZRES:
        return surface.width();
    case VERTRES:
        return surface.height();
    case HORZSIZE:
        return RoundHalfUp(surface.width() * 25.4 / m_impl->dpi);
    case VERTSIZE:
        return RoundHalfUp(surface.height() * 25.4 / m_impl->dpi);
    case BITSPIXEL:
        return 32;
    default:
        return 0;
    }
}

// ---- Mapping ------------------------------------------------------------------

int CDC::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    DCState& s = m_impl->s;
    const int old = s.mapMode;
    if (mode == MM_TEXT) {
        s.windowExt = {1, 1};
        s.viewportExt = {1, 1};
    } else if (mode == MM_ISOTROPIC) {
        s.windowExt = {254, 254};
        s.viewportExt = {m_impl->dpi, -m_impl->dpi};
    } else if (mode != MM_ANISOTROPIC) {
        const int units = UnitsPerInch(mode);
        s.windowExt = {units, units};
        s.viewportExt = {m_impl->dpi, -m_impl->dpi};
    }
    s.mapMode = mode;
    return old;
}

int CDC::GetMapMode() const {
    return m_impl->s.mapMode;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint old = m_impl->s.windowOrg;
    m_impl->s.windowOrg = {x, y};
    return old;
}

CPoint CDC::GetWindowOrg() const {
    return m_impl->s.windowOrg;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint old = m_impl->s.viewportOrg;
    m_impl->s.viewportOrg = {x, y};
    return old;
}

CPoint CDC::GetViewportOrg() const {
    return m_impl->s.viewportOrg;
}

CSize CDC::SetWindowExt(int cx, int cy) {
    DCState& s = m_impl->s;
    const CSize old = s.windowExt;
    if ((s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        s.windowExt = {cx, cy};
        m_impl->FixIsotropic();
    }
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy) {
    DCState& s = m_impl->s;
    const CSize old = s.viewportExt;
    if ((s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        s.viewportExt = {cx, cy};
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

bool CDC::LPtoDP(CPoint* points, int count) const {
    if (!points || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        const QPoint d = m_impl->Dev(points[i]);
        points[i] = {d.x(), d.y()};
    }
    return true;
}

bool CDC::LPtoDP(CRect* rect) const {
    return rect && LPtoDP(reinterpret_cast<CPoint*>(rect), 2);
}

bool CDC::DPtoLP(CPoint* points, int count) const {
    if (!points || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        points[i] = {RoundHalfUp(m_impl->LogX(points[i].x)), RoundHalfUp(m_impl->LogY(points[i].y))};
    }
    return true;
}

bool CDC::DPtoLP(CRect* rect) const {
    return rect && DPtoLP(reinterpret_cast<CPoint*>(rect), 2);
}

static_assert(sizeof(CRect) == 2 * sizeof(CPoint), "a rectangle is two points, as GDI lays it out");

// ---- State ----------------------------------------------------------------------

int CDC::SaveDC() {
    m_impl->saved.push_back(m_impl->s);
    return static_cast<int>(m_impl->saved.size());
}

bool CDC::RestoreDC(int savedLevel) {
    auto& saved = m_impl->saved;
    const int count = static_cast<int>(saved.size());
    const int level = savedLevel < 0 ? count + 1 + savedLevel : savedLevel;
    if (level < 1 || level > count) return false;
    m_impl->s = saved[level - 1];
    saved.resize(level - 1);
    return true;
}

// ---- Objects and attributes -------------------------------------------------------

CPen CDC::SelectObject(const CPen& pen) {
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
    CFont old = m_impl->s.font;
    m_impl->s.font = font;
    return old;
}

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

// ---- Lines and shapes ----------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    const CPoint old = m_impl->s.current;
    m_impl->s.current = {x, y};
    m_impl->dashPhase = 0;
    if (m_impl->Recording()) m_impl->PathMove(m_impl->Dev(x, y));
    return old;
}

bool CDC::LineTo(int x, int y) {
    Impl& d = *m_impl;
    const QPoint a = d.Dev(d.s.current), b = d.Dev(x, y);
    d.s.current = {x, y};
    if (d.Recording()) {
        // A line that does not go on from the path's last point starts a figure.
        if (d.path.empty() || (d.path.back().type & PT_CLOSEFIGURE) || d.path.back().p != QPointF(a))
            d.PathMove(a);
        d.PathLine(b);
        return true;
    }
    QPainterPath line(a);
    line.lineTo(b);
    const bool ok = d.DrawShape(line, false, true, d.dashPhase);
    d.dashPhase += std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
    return ok;
}

CPoint CDC::GetCurrentPosition() const {
    return m_impl->s.current;
}

bool CDC::Polyline(const CPoint* points, int count) {
    Impl& d = *m_impl;
    if (!points || count < 2) return false;
    if (d.Recording()) {
        d.PathMove(d.Dev(points[0]));
        for (int i = 1; i < count; ++i)
            d.PathLine(d.Dev(points[i]));
        return true;
    }
    QPainterPath line(d.Dev(points[0]));
    for (int i = 1; i < count; ++i)
        line.lineTo(d.Dev(points[i]));
    return d.DrawShape(line, false, true);
}

bool CDC::PolyBezier(const CPoint* points, int count) {
    Impl& d = *m_impl;
    if (!points || count < 4 || (count - 1) % 3 != 0) return false;
    if (d.Recording()) {
        d.PathMove(d.Dev(points[0]));
        for (int i = 1; i + 2 < count; i += 3)
            d.PathBezier(d.Dev(points[i]), d.Dev(points[i + 1]), d.Dev(points[i + 2]));
        return true;
    }
    QPainterPath curve(d.Dev(points[0]));
    for (int i = 1; i + 2 < count; i += 3)
        curve.cubicTo(d.Dev(points[i]), d.Dev(points[i + 1]), d.Dev(points[i + 2]));
    return d.DrawShape(curve, false, true);
}

bool CDC::Polygon(const CPoint* points, int count) {
    return PolyPolygon(points, &count, 1);
}

bool CDC::PolyPolygon(const CPoint* points, const int* counts, int polygonCount) {
    Impl& d = *m_impl;
    if (!points || !counts || polygonCount <= 0) return false;
    for (int i = 0; i < polygonCount; ++i)
        if (counts[i] < 2) return false;
    QPainterPath shape;
    shape.setFillRule(d.FillRule());
    const CPoint* p = points;
    for (int i = 0; i < polygonCount; ++i) {
        QPolygonF polygon;
        for (int k = 0; k < counts[i]; ++k)
            polygon << QPointF(d.Dev(p[k]));
        shape.addPolygon(polygon);
        shape.closeSubpath();
        p += counts[i];
    }
    if (d.Recording()) {
        d.PathAdd(shape);
        return true;
    }
    return d.DrawShape(shape, true, true);
}

namespace {
// The box of Ellipse, Arc and Rectangle: GDI leaves out the right and bottom
// edges of the box.
QRectF ShapeBox(const QRect& r) {
    return QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1);
}

// Qt's angle (degrees, counter-clockwise on the screen) of the point where the
// ray from the box's centre through p meets the ellipse.
double EllipseAngle(const QRectF& box, QPointF p) {
    const QPointF c = box.center();
    const double a = box.width() / 2, b = box.height() / 2;
    if (a <= 0 || b <= 0) return 0;
    return std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a) * 180.0 / kPi;
}
} // namespace

bool CDC::Arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
    Impl& d = *m_impl;
    const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
    if (box.width() <= 0 || box.height() <= 0) return false;
    const double start = EllipseAngle(box, d.Dev(xStart, yStart));
    const double end = EllipseAngle(box, d.Dev(xEnd, yEnd));
    double sweep = end - start;
    if (sweep <= 0) sweep += 360.0;
    QPainterPath arc;
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, sweep);
    if (d.Recording()) {
        for (int i = 0; i < arc.elementCount(); ++i) {
            const auto e = arc.elementAt(i);
            if (e.isMoveTo())
                d.PathMove(e);
            else if (e.isLineTo())
                d.PathLine(e);
            else if (e.isCurveTo()) {
                d.PathBezier(e, arc.elementAt(i + 1), arc.elementAt(i + 2));
                i += 2;
            }
        }
        return true;
    }
    return d.DrawShape(arc, false, true);
}

bool CDC::Arc(const CRect& box, CPoint start, CPoint end) {
    return Arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}

bool CDC::Ellipse(int l, int t, int r, int b) {
    Impl& d = *m_impl;
    const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
    if (box.width() <= 0 || box.height() <= 0) return true;
    QPainterPath shape;
    shape.addEllipse(box);
    if (d.Recording()) {
        d.PathAdd(shape);
        return true;
    }
    return d.DrawShape(shape, true, true);
}

bool CDC::Rectangle(int l, int t, int r, int b) {
    Impl& d = *m_impl;
    const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
    if (box.width() <= 0 || box.height() <= 0) return true;
    QPainterPath shape;
    // GDI's order: counter-clockwise from the top-right corner.
    shape.moveTo(box.topRight());
    shape.lineTo(box.topLeft());
    shape.lineTo(box.bottomLeft());
    shape.lineTo(box.bottomRight());
    shape.closeSubpath();
    if (d.Recording()) {
        d.PathAdd(shape);
        return true;
    }
    return d.DrawShape(shape, true, true);
}

int CDC::FillRect(const CRect& rect, const CBrush& brush) {
    Impl& d = *m_impl;
    QImage* image = d.Target();
    if (!image || !brush.valid) return 0;
    if (brush.style == BS_NULL) return 1;
    const QRect area = d.DevRect(rect.left, rect.top, rect.right, rect.bottom);
    const QRect touched = d.Area(area) & area;
    if (touched.isEmpty()) return 1;
    QPainter p(image);
    d.SetUp(p, true);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, ToQColor(brush.colour));
    p.end();
    d.Touched(touched);
    return 1;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
    SetBkColor(colour);
    CBrush brush;
    brush.CreateSolidBrush(colour);
    FillRect(rect, brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    FillSolidRect(CRect{x, y, x + cx, y + cy}, colour);
}

// ---- Paths ----------------------------------------------------------------------------

bool CDC::BeginPath() {
    m_impl->path.clear();
    m_impl->pathState = Impl::PathState::Open;
    return true;
}

bool CDC::EndPath() {
    if (m_impl->pathState != Impl::PathState::Open) return false;
    m_impl->pathState = Impl::PathState::Closed;
    return true;
}

bool CDC::AbortPath() {
    m_impl->path.clear();
    m_impl->pathState = Impl::PathState::None;
    return true;
}

bool CDC::CloseFigure() {
    if (m_impl->pathState != Impl::PathState::Open) return false;
    m_impl->PathClose();
    return true;
}

bool CDC::StrokePath() {
    Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return false;
    const QPainterPath shape = d.RecordedPath(false);
    AbortPath();
    return d.DrawShape(shape, false, true);
}

bool CDC::FillPath() {
    Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return false;
    const QPainterPath shape = d.RecordedPath(true);
    AbortPath();
    return d.DrawShape(shape, true, false);
}

bool CDC::StrokeAndFillPath() {
    Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return false;
    const QPainterPath shape = d.RecordedPath(true);
    AbortPath();
    return d.DrawShape(shape, true, true);
}

namespace {
// Splits a cubic in device pixels until each piece's control points lie within
// a quarter pixel of its chord, then emits the pieces' end points rounded to
// whole pixels, as the flattened path of GDI holds them.
void FlattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, int depth, std::vector<PathPoint>& out) {
    const QPointF chord = p3 - p0;
    const double len = std::hypot(chord.x(), chord.y());
    auto distance = [&](QPointF q) {
        if (len < 1e-9) return std::hypot(q.x() - p0.x(), q.y() - p0.y());
        return std::abs((q.x() - p0.x()) * chord.y() - (q.y() - p0.y()) * chord.x()) / len;
    };
    if (depth >= 16 || std::max(distance(p1), distance(p2)) <= 0.25) {
        out.push_back({QPointF(RoundHalfUp(p3.x()), RoundHalfUp(p3.y())), PT_LINETO});
        return;
    }
    const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, mid = (ab + bc) / 2;
    FlattenCubic(p0, a, ab, mid, depth + 1, out);
    FlattenCubic(mid, bc, c, p3, depth + 1, out);
}
} // namespace

bool CDC::FlattenPath() {
    Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return false;
    std::vector<PathPoint> flat;
    for (size_t i = 0; i < d.path.size(); ++i) {
        const PathPoint& pt = d.path[i];
        if ((pt.type & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < d.path.size() && !flat.empty()) {
            const QPointF start = flat.back().p;
            FlattenCubic(start, pt.p, d.path[i + 1].p, d.path[i + 2].p, 0, flat);
            flat.back().type |= d.path[i + 2].type & PT_CLOSEFIGURE;
            i += 2;
        } else {
            flat.push_back({QPointF(RoundHalfUp(pt.p.x()), RoundHalfUp(pt.p.y())), pt.type});
        }
    }
    d.path = std::move(flat);
    return true;
}

int CDC::GetPath(CPoint* points, std::uint8_t* types, int count) const {
    const Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return -1;
    const int n = static_cast<int>(d.path.size());
    if (count == 0) return n;
    if (count < n || !points || !types) return -1;
    for (int i = 0; i < n; ++i) {
        points[i] = {RoundHalfUp(d.LogX(d.path[i].p.x())), RoundHalfUp(d.LogY(d.path[i].p.y()))};
        types[i] = d.path[i].type;
    }
    return n;
}

// ---- Text -------------------------------------------------------------------------------

bool CDC::TextOut(int x, int y, const std::string& text) {
    return m_impl->TextOut(x, y, QString::fromStdString(Cp1252ToUtf8(text)));
}

bool CDC::TextOutW(int x, int y, const std::u16string& text) {
    return m_impl->TextOut(x, y, QString::fromStdU16String(text));
}

CSize CDC::GetTextExtent(const std::string& text) const {
    return m_impl->TextExtent(QString::fromStdString(Cp1252ToUtf8(text)));
}

CSize CDC::GetTextExtentW(const std::u16string& text) const {
    return m_impl->TextExtent(QString::fromStdU16String(text));
}

int CDC::Impl::DrawText(QString text, CRect* rect, unsigned format) {
    if (!rect) return 0;
    if (!(format & DT_NOPREFIX)) {
        // "&&" is an ampersand; a single '&' only marks the next character.
        QString plain;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == u'&' && i + 1 < text.size())
                ++i;
            else if (text[i] == u'&')
                continue;
            plain += text[i];
        }
        text = plain;
    }
    const QFont font = MakeFont();
    const QFontMetricsF m(font);
    const double lineHeight = std::round(m.ascent()) + std::round(m.descent());
    // The rectangle in device pixels; the text runs downwards on the screen
    // whichever way the logical y axis points.
    const QPoint a = Dev(rect->left, rect->top), c = Dev(rect->right, rect->bottom);
    const QRectF box(QPointF(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                     QPointF(std::max(a.x(), c.x()), std::max(a.y(), c.y())));
    int flags = Qt::AlignLeft;
    if (format & DT_CENTER)
        flags = Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags = Qt::AlignRight;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
        text = m.elidedText(text, Qt::ElideRight, box.width());
    const QRectF measured = m.boundingRect(box, flags, text);
    const int lines =
        (format & DT_SINGLELINE) ? 1 : std::max<int>(1, int(std::round(measured.height() / m.lineSpacing())));
    const double height = lines * lineHeight;
    const int logicalHeight = RoundHalfUp(height / std::abs(ScaleY()));
    if (format & DT_CALCRECT) {
        const double width = (format & DT_SINGLELINE) ? m.horizontalAdvance(text) : measured.width();
        const int top = a.y() <= c.y() ? a.y() : c.y();
        // Keep the logical top; the bottom lies the text's height further down the screen.
        rect->right = RoundHalfUp(LogX(a.x() + std::round(width)));
        rect->bottom = RoundHalfUp(LogY(top + height));
        rect->top = RoundHalfUp(LogY(top));
        return logicalHeight;
    }
    QImage* image = Target();
    if (!image) return 0;
    const QRect area = (format & DT_NOCLIP) ? Area(measured) : Area(box) & Area(measured);
    if (area.isEmpty()) return logicalHeight;
    QPainter p(image);
    SetUp(p, true);
    if (!(format & DT_NOCLIP)) p.setClipRect(box, s.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    p.setFont(font);
    if (s.bkMode == OPAQUE) p.fillRect(measured, ToQColor(s.bkColour));
    p.setPen(ToQColor(s.textColour));
    p.drawText(box, flags | ((format & DT_NOCLIP) ? Qt::TextDontClip : 0), text);
    p.end();
    Touched(area);
    return logicalHeight;
}

int CDC::DrawText(const std::string& text, CRect* rect, unsigned format) {
    return m_impl->DrawText(QString::fromStdString(Cp1252ToUtf8(text)), rect, format);
}

int CDC::DrawTextW(const std::u16string& text, CRect* rect, unsigned format) {
    return m_impl->DrawText(QString::fromStdU16String(text), rect, format);
}

// ---- Pixels ----------------------------------------------------------------------------

COLORREF CDC::GetPixel(int x, int y) const {
    const Impl& d = *m_impl;
    const QImage* image = d.Target();
    const QPoint p = d.Dev(x, y);
    if (!image || !image->rect().contains(p) || (d.s.hasClip && !d.s.clip.contains(p))) return CLR_INVALID;
    const std::uint32_t v = Is32Bit(*image)
                                ? reinterpret_cast<const std::uint32_t*>(image->constScanLine(p.y()))[p.x()]
                                : image->pixel(p);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool CDC::SetPixelV(int x, int y, COLORREF colour) {
    Impl& d = *m_impl;
    QImage* image = d.Target();
    const QPoint p = d.Dev(x, y);
    if (!image || !image->rect().contains(p) || (d.s.hasClip && !d.s.clip.contains(p))) return false;
    if (Is32Bit(*image))
        reinterpret_cast<std::uint32_t*>(image->scanLine(p.y()))[p.x()] = ToArgb(colour);
    else
        image->setPixel(p, ToArgb(colour));
    d.Touched(QRect(p, QSize(1, 1)));
    return true;
}

// ---- Clipping --------------------------------------------------------------------------

namespace {
int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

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

int CDC::GetClipBox(CRect* rect) const {
    const Impl& d = *m_impl;
    if (!rect) return RGN_ERROR;
    QRegion visible(d.SurfaceRect());
    if (d.s.hasClip) visible &= d.s.clip;
    const QRect box = visible.boundingRect();
    int kind = RegionKind(visible);
    if (kind == NULLREGION) {
        *rect = CRect{};
        return NULLREGION;
    }
    CPoint corners[2] = {{box.left(), box.top()}, {box.right() + 1, box.bottom() + 1}};
    DPtoLP(corners, 2);
    *rect = CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return kind;
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
    Impl& d = *m_impl;
    const QRegion rect(d.DevRect(l, t, r, b));
    d.s.clip = d.s.hasClip ? (d.s.clip & rect) : rect;
    d.s.hasClip = true;
    return RegionKind(d.s.clip);
}

int CDC::SelectClipRgn(const CRgn* region) {
    return ExtSelectClipRgn(region, RGN_COPY);
}

int CDC::ExtSelectClipRgn(const CRgn* region, int mode) {
    Impl& d = *m_impl;
    if (!region || !region->valid) {
        if (mode != RGN_COPY) return RGN_ERROR;
        d.s.hasClip = false;
        d.s.clip = QRegion();
        return SIMPLEREGION;
    }
    const QRegion r = ToQRegion(*region);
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
        return RGN_ERROR;
    }
    d.s.hasClip = true;
    return RegionKind(d.s.clip);
}

// ---- Blits ---------------------------------------------------------------------------

namespace {
// Device rectangle of a blit's logical corner and extent, with whether it runs
// right-to-left or bottom-to-top on the device.
struct BlitRect {
    QRect rect;
    bool flipX = false;
    bool flipY = false;
};

BlitRect DeviceBlitRect(const CDC& dc, int x, int y, int w, int h) {
    CPoint p[2] = {{x, y}, {x + w, y + h}};
    dc.LPtoDP(p, 2);
    BlitRect r;
    r.flipX = p[1].x < p[0].x;
    r.flipY = p[1].y < p[0].y;
    r.rect = QRect(QPoint(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y)),
                   QPoint(std::max(p[0].x, p[1].x) - 1, std::max(p[0].y, p[1].y) - 1));
    return r;
}
} // namespace

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc,
                 std::uint32_t rop) {
    if (rop != SRCCOPY) return PatBlt(x, y, width, height, rop);
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, std::uint32_t rop) {
    Impl& d = *m_impl;
    if (rop != SRCCOPY) return PatBlt(x, y, width, height, rop);
    QImage* target = d.Target();
    const QImage* from = source ? source->m_impl->Target() : nullptr;
    if (!target || !from) return false;
    const BlitRect dst = DeviceBlitRect(*this, x, y, width, height);
    const BlitRect src = DeviceBlitRect(*source, xSrc, ySrc, srcWidth, srcHeight);
    if (dst.rect.isEmpty() || src.rect.isEmpty()) return true;
    const QRect area = d.Area(dst.rect) & dst.rect;
    if (area.isEmpty()) return true;
    const bool sameSize =
        dst.rect.size() == src.rect.size() && dst.flipX == src.flipX && dst.flipY == src.flipY;
    if (sameSize && Is32Bit(*target) && Is32Bit(*from)) {
        // A plain copy moves the words as they are, alpha included, as GDI does
        // between 32-bit bitmaps; only an opaque target keeps its alpha full.
        const QImage copy = from->copy(src.rect);
        const QPoint shift = src.rect.topLeft() - dst.rect.topLeft();
        const bool opaque = target->format() == QImage::Format_RGB32;
        QRegion region(area);
        if (d.s.hasClip) region &= d.s.clip;
        for (const QRect& r : region) {
            for (int row = r.top(); row <= r.bottom(); ++row) {
                const int sy = row + shift.y();
                if (sy < 0 || sy >= from->height()) continue;
                // Columns whose source pixel exists.
                const int first = std::max(r.left(), -shift.x());
                const int last = std::min(r.right(), from->width() - 1 - shift.x());
                if (first > last) continue;
                auto* out = reinterpret_cast<std::uint32_t*>(target->scanLine(row)) + first;
                const auto* in =
                    reinterpret_cast<const std::uint32_t*>(copy.constScanLine(sy - src.rect.top())) +
                    (first + shift.x() - src.rect.left());
                const int n = last - first + 1;
                if (opaque) {
                    for (int i = 0; i < n; ++i)
                        out[i] = in[i] | 0xFF000000u;
                } else {
                    std::memcpy(out, in, size_t(n) * 4);
                }
            }
        }
    } else {
        QImage part = from->copy(src.rect);
        if (dst.flipX != src.flipX || dst.flipY != src.flipY)
            part = part.mirrored(dst.flipX != src.flipX, dst.flipY != src.flipY);
        QPainter p(target);
        d.SetUp(p, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, d.s.stretchMode == HALFTONE);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRectF(dst.rect), part);
    }
    d.Touched(area);
    return true;
}

bool CDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    Impl& d = *m_impl;
    QColor colour;
    if (rop == WHITENESS)
        colour = Qt::white;
    else if (rop == BLACKNESS)
        colour = Qt::black;
    else if (rop == PATCOPY) {
        if (!d.s.brush.valid) return false;
        if (d.s.brush.style == BS_NULL) return true;
        colour = ToQColor(d.s.brush.colour);
    } else {
        return false;
    }
    QImage* target = d.Target();
    if (!target) return false;
    const QRect rect = DeviceBlitRect(*this, x, y, width, height).rect;
    const QRect area = d.Area(rect) & rect;
    if (area.isEmpty()) return true;
    QPainter p(target);
    d.SetUp(p, true);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect, colour);
    p.end();
    d.Touched(area);
    return true;
}

bool CDC::AlphaBlend(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, BLENDFUNCTION blend) {
    Impl& d = *m_impl;
    if (!source || blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return false;
    QImage* target = d.Target();
    const QImage* from = source->m_impl->Target();
    if (!target || !from) return false;
    const BlitRect dst = DeviceBlitRect(*this, x, y, width, height);
    const BlitRect src = DeviceBlitRect(*source, xSrc, ySrc, srcWidth, srcHeight);
    if (!from->rect().contains(src.rect)) return false; // GDI refuses a source outside its bitmap
    if (dst.rect.isEmpty() || src.rect.isEmpty()) return true;
    const QRect area = d.Area(dst.rect) & dst.rect;
    if (area.isEmpty()) return true;
    // The source words as AlphaBlend reads them: premultiplied with
    // AC_SRC_ALPHA (a colour above its alpha is taken at the alpha), else
    // opaque with the constant alpha alone.
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    QImage part(src.rect.size(), perPixel ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (part.isNull()) return false;
    for (int row = 0; row < part.height(); ++row) {
        const int sy = src.rect.top() + row;
        const auto* in = reinterpret_cast<const std::uint32_t*>(from->constScanLine(sy)) + src.rect.left();
        auto* out = reinterpret_cast<std::uint32_t*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col) {
            std::uint32_t v = Is32Bit(*from) ? in[col] : from->pixel(src.rect.left() + col, sy);
            if (from->format() == QImage::Format_RGB32) v |= 0xFF000000u;
            if (perPixel) {
                const std::uint32_t a = v >> 24;
                const std::uint32_t r = std::min((v >> 16) & 0xFF, a), g = std::min((v >> 8) & 0xFF, a),
                                    b = std::min(v & 0xFF, a);
                out[col] = (a << 24) | (r << 16) | (g << 8) | b;
            } else {
                out[col] = v | 0xFF000000u;
            }
        }
    }
    if (dst.flipX != src.flipX || dst.flipY != src.flipY)
        part = part.mirrored(dst.flipX != src.flipX, dst.flipY != src.flipY);
    QPainter p(target);
    d.SetUp(p, true);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(blend.SourceConstantAlpha / 255.0);
    p.drawImage(QRectF(dst.rect), part);
    p.end();
    d.Touched(area);
    return true;
}

// ---- Access for the platform's painting code ------------------------------------------

QImage* CDCAccess::Target(const CDC& dc) {
    return dc.m_impl->Target();
}

bool CDCAccess::ClipRegion(const CDC& dc, QRegion* region) {
    if (!dc.m_impl->s.hasClip) return false;
    if (region) *region = dc.m_impl->s.clip;
    return true;
}

void CDCAccess::Touched(const CDC& dc, const QRect& deviceRect) {
    dc.m_impl->Touched(deviceRect & dc.m_impl->SurfaceRect());
}
