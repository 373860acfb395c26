#include "platform/gdi/CDC.h"

#include "platform/font_faces.h"
#include "platform/gdi/CDCAccess.h"
#include "platform/gdi/dib_decode.h"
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
#include <new>
#include <optional>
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
    int graphicsMode = GM_COMPATIBLE;
    QTransform world; // logical units to page space (GM_ADVANCED only)
    CPoint brushOrg;
};

// The window surfaces a device context draws on: formats on which the raster
// operations are exact.
bool DrawableWindowFormat(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

QBrush ToQBrush(const CBrush& brush, CPoint origin) {
    if (!brush.valid || brush.style == BS_NULL) return QBrush(Qt::NoBrush);
    if (brush.style == BS_PATTERN && brush.pattern) {
        QBrush b(*brush.pattern);
        b.setTransform(QTransform::fromTranslate(origin.x, origin.y));
        return b;
    }
    return QBrush(ToQColor(brush.colour));
}

// Cuts the segment a-b to the rectangle (Liang-Barsky); false when nothing of
// it lies inside. t0 and t1 give the kept part's ends as fractions of a-b.
bool ClipSegment(QPointF a, QPointF b, const QRectF& r, double* t0, double* t1) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double lo = 0, hi = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
        if (lo > hi) return false;
    }
    *t0 = lo;
    *t1 = hi;
    return true;
}

// Cuts a closed polygon to the rectangle (Sutherland-Hodgman). Inside the
// rectangle the cut polygon covers what the polygon covers, under either fill
// rule; its new edges run along the rectangle's sides.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& r) {
    QPolygonF out = polygon;
    for (int side = 0; side < 4 && !out.isEmpty(); ++side) {
        auto inside = [&](QPointF p) {
            switch (side) {
            case 0:
                return p.x() >= r.left();
            case 1:
                return p.x() <= r.right();
            case 2:
                return p.y() >= r.top();
            default:
                return p.y() <= r.bottom();
            }
        };
        auto cross = [&](QPointF a, QPointF b) {
            double t;
            switch (side) {
            case 0:
                t = (r.left() - a.x()) / (b.x() - a.x());
                break;
            case 1:
                t = (r.right() - a.x()) / (b.x() - a.x());
                break;
            case 2:
                t = (r.top() - a.y()) / (b.y() - a.y());
                break;
            default:
                t = (r.bottom() - a.y()) / (b.y() - a.y());
                break;
            }
            return a + (b - a) * t;
        };
        const QPolygonF in = out;
        out.clear();
        for (int i = 0; i < in.size(); ++i) {
            const QPointF cur = in[i], prev = in[(i + in.size() - 1) % in.size()];
            if (inside(cur)) {
                if (!inside(prev)) out << cross(prev, cur);
                out << cur;
            } else if (inside(prev)) {
                out << cross(prev, cur);
            }
        }
    }
    return out;
}

// Pixel-exact membership of a clip region, row by row: QRegion::contains
// walks every rectangle, which a per-pixel call cannot afford.
struct ClipIndex {
    int top = 0;
    std::vector<int> rowStart; // spans of row y are spans[rowStart[y - top] .. rowStart[y - top + 1])
    std::vector<std::pair<int, int>> spans; // first and last column
    void Build(const QRegion& region) {
        rowStart.clear();
        spans.clear();
        const QRect box = region.boundingRect();
        top = box.top();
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
        rowStart.push_back(int(spans.size()));
    }
    // Calls f(first, end) for each stretch of [x0, x1) on row y inside the region.
    template <class F> void ForEachInside(int y, int x0, int x1, F&& f) const {
        const long row = long(y) - top;
        if (row < 0 || row + 1 >= long(rowStart.size())) return;
        for (int i = rowStart[size_t(row)]; i < rowStart[size_t(row) + 1]; ++i) {
            const int from = std::max(x0, spans[size_t(i)].first);
            const int to = std::min(x1, spans[size_t(i)].second + 1);
            if (from < to) f(from, to);
            if (to >= x1) return;
        }
    }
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

// A white layer on which shapes drawn with a raster operation are painted
// before their pixels are combined with the image. It is kept white between
// uses (each use makes white again only what was painted), so a use costs the
// shape's pixels rather than a fill of its whole box; one per thread, kept
// only up to kKeptLayerPixels.
constexpr std::uint32_t kLayerWhite = 0xFFFFFFFFu;
constexpr size_t kKeptLayerPixels = size_t(1) << 22;
thread_local std::vector<std::uint32_t> t_whiteLayer;
// Below this many pixels a box is read whole rather than by the rows'
// stretches its figure can reach.
constexpr size_t kReachWorthPixels = 4096;

bool g_composedRasterOps = false;

// Whether eight layer pixels are all white.
inline bool AllWhite8(const std::uint32_t* p) {
    return (p[0] & p[1] & p[2] & p[3] & p[4] & p[5] & p[6] & p[7]) == kLayerWhite;
}

// The stretches of a box's rows that a drawing can reach: every pixel the
// drawing can paint lies in one of them. Worked out from the drawing's lines
// and curves and the most its pen can spread beyond them; rows and columns
// count from the box's corner.
class RowReach {
public:
    struct Span {
        int row, first, end; // columns [first, end)
    };
    explicit RowReach(const QRect& box)
        : m_origin(box.topLeft()), m_w(box.width()), m_h(box.height()), m_spans(t_store.spans) {
        m_limit = std::max<size_t>(1024, size_t(m_w) * size_t(m_h) / 16);
        m_spans.clear();
    }
    // Everything within margin of the path's lines and curves.
    void Stroke(const QPainterPath& path, double margin) { Walk(path, margin, false); }
    // Everything inside the path's figures (each taken as closed) and within
    // margin of their edges.
    void Fill(const QPainterPath& path, double margin) { Walk(path, margin, true); }
    // Orders the spans by row and column and joins those that meet. False
    // when the reach was not worth working out (too many spans, or
    // coordinates that are not numbers): the whole box is then read.
    bool Finish() {
        if (m_whole) return false;
        // Sorted by row through counts of each row's spans.
        std::vector<int>& start = t_store.rowStart;
        start.assign(size_t(m_h) + 1, 0);
        for (const Span& span : m_spans)
            ++start[size_t(span.row) + 1];
        for (int r = 0; r < m_h; ++r)
            start[size_t(r) + 1] += start[size_t(r)];
        std::vector<Span>& byRow = t_store.byRow;
        byRow.resize(m_spans.size());
        for (const Span& span : m_spans)
            byRow[size_t(start[size_t(span.row)]++)] = span;
        // start[r] is now where row r + 1 begins.
        m_spans.clear();
        for (int r = 0, from = 0; r < m_h; ++r) {
            const auto first = byRow.begin() + from, last = byRow.begin() + start[size_t(r)];
            from = start[size_t(r)];
            std::sort(first, last, [](const Span& a, const Span& b) { return a.first < b.first; });
            const size_t rowStart = m_spans.size();
            for (auto it = first; it != last; ++it) {
                if (it->first >= it->end) continue;
                if (m_spans.size() > rowStart && it->first <= m_spans.back().end)
                    m_spans.back().end = std::max(m_spans.back().end, it->end);
                else
                    m_spans.push_back(*it);
            }
        }
        return true;
    }
    const std::vector<Span>& Spans() const { return m_spans; }
    // Drops what is kept between drawings (after a failure part way).
    static void Forget() { t_store = Store(); }

private:
    void Walk(const QPainterPath& path, double margin, bool fill) {
        m_fill = fill;
        QPointF start, at;
        bool open = false;
        size_t figureStart = m_spans.size();
        const auto finish = [&] {
            if (!open) return;
            if (fill) {
                Segment(at, start, margin);
                Hull(figureStart);
            }
            open = false;
        };
        for (int i = 0; i < path.elementCount() && !m_whole; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF p = QPointF(e) - m_origin;
            if (e.isMoveTo()) {
                finish();
                start = at = p;
                open = true;
                figureStart = m_spans.size();
                Segment(p, p, margin);
            } else if (e.isLineTo()) {
                Segment(at, p, margin);
                at = p;
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                const QPointF c2 = QPointF(path.elementAt(i + 1)) - m_origin;
                const QPointF end = QPointF(path.elementAt(i + 2)) - m_origin;
                Curve(at, p, c2, end, margin, 0);
                at = end;
                i += 2;
            }
        }
        finish();
    }

    // One span a row for the figure's spans from first on: its fill lies
    // between its leftmost and rightmost edges on every row.
    void Hull(size_t first) {
        if (m_whole || first >= m_spans.size()) return;
        std::vector<int>& lo = t_store.lo;
        std::vector<int>& hi = t_store.hi;
        if (lo.size() < size_t(m_h)) {
            lo.resize(size_t(m_h), std::numeric_limits<int>::max());
            hi.resize(size_t(m_h), std::numeric_limits<int>::min());
        }
        int top = m_h, bottom = -1;
        for (size_t i = first; i < m_spans.size(); ++i) {
            const Span& span = m_spans[i];
            lo[size_t(span.row)] = std::min(lo[size_t(span.row)], span.first);
            hi[size_t(span.row)] = std::max(hi[size_t(span.row)], span.end);
            top = std::min(top, span.row);
            bottom = std::max(bottom, span.row);
        }
        m_spans.resize(first);
        for (int r = top; r <= bottom; ++r) {
            if (lo[size_t(r)] < hi[size_t(r)]) m_spans.push_back({r, lo[size_t(r)], hi[size_t(r)]});
            lo[size_t(r)] = std::numeric_limits<int>::max();
            hi[size_t(r)] = std::numeric_limits<int>::min();
        }
    }

    // Whether a box of the plane, widened by m, can be left out: when it
    // misses the layer's rows, or its columns too, unless it bounds a fill
    // (which an edge beside the layer can bound).
    bool Outside(double left, double top, double right, double bottom, double m) const {
        if (bottom + m + 1 < 0 || top - m - 1 > m_h) return true;
        return !m_fill && (right + m + 1 < 0 || left - m - 1 > m_w);
    }

    void Segment(QPointF a, QPointF b, double m) {
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
            !std::isfinite(b.y())) {
            m_whole = true;
            return;
        }
        const double ylo = std::min(a.y(), b.y()), yhi = std::max(a.y(), b.y());
        if (Outside(std::min(a.x(), b.x()), ylo, std::max(a.x(), b.x()), yhi, m)) return;
        const int r0 = int(std::max(0.0, std::floor(ylo - m) - 1));
        const int r1 = int(std::min(double(m_h - 1), std::floor(yhi + m)));
        const double dy = b.y() - a.y();
        const double slope = dy != 0 ? (b.x() - a.x()) / dy : 0;
        for (int r = r0; r <= r1 && !m_whole; ++r) {
            if (dy == 0) {
                Add(r, std::min(a.x(), b.x()), std::max(a.x(), b.x()), m);
                continue;
            }
            // The part of the segment within m of the row.
            const double y0 = std::clamp(r - m, ylo, yhi), y1 = std::clamp(r + 1 + m, ylo, yhi);
            const double x0 = a.x() + (y0 - a.y()) * slope, x1 = a.x() + (y1 - a.y()) * slope;
            Add(r, std::min(x0, x1), std::max(x0, x1), m);
        }
    }

    // A cubic curve lies within its control points' hull: halved until the
    // hull's box is small, each box taken whole.
    void Curve(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double m, int depth) {
        const double left = std::min({p0.x(), p1.x(), p2.x(), p3.x()});
        const double right = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
        const double top = std::min({p0.y(), p1.y(), p2.y(), p3.y()});
        const double bottom = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
        if (!std::isfinite(left + right + top + bottom)) {
            m_whole = true;
            return;
        }
        if (Outside(left, top, right, bottom, m)) return;
        if ((right - left > 8 || bottom - top > 8) && depth < 16) {
            const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
            const QPointF d = (a + b) / 2, e = (b + c) / 2, mid = (d + e) / 2;
            Curve(p0, a, d, mid, m, depth + 1);
            Curve(mid, e, c, p3, m, depth + 1);
            return;
        }
        const int r0 = int(std::max(0.0, std::floor(top - m) - 1));
        const int r1 = int(std::min(double(m_h - 1), std::floor(bottom + m)));
        for (int r = r0; r <= r1 && !m_whole; ++r)
            Add(r, left, right, m);
    }

    // Columns beside the layer are held at its edge; a fill's edges there
    // are kept, empty, for its hull.
    void Add(int row, double x0, double x1, double m) {
        const int first = int(std::clamp(std::floor(x0 - m) - 1, 0.0, double(m_w)));
        const int end = int(std::clamp(std::floor(x1 + m) + 1, 0.0, double(m_w)));
        if (first >= end && !m_fill) return;
        if (m_spans.size() >= m_limit) {
            m_whole = true;
            return;
        }
        m_spans.push_back({row, first, end});
    }

    QPointF m_origin;
    int m_w, m_h;
    size_t m_limit;
    bool m_whole = false;
    bool m_fill = false;
    std::vector<Span>& m_spans;

    // Kept between drawings (lo and hi empty between them: max and min).
    struct Store {
        std::vector<Span> spans, byRow;
        std::vector<int> rowStart, lo, hi;
    };
    static thread_local Store t_store;
};

thread_local RowReach::Store RowReach::t_store;

} // namespace

constexpr int kDeviceLimit = (1 << 27) - 1;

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

// How far beyond the surface lines and polygons are kept before they are cut:
// far enough that wide pens and joins at the cut never show, near enough for
// whole-pixel arithmetic.
constexpr double kGuardMargin = 4096.0;

struct CDC::Impl {
    DCState s;
    std::vector<DCState> saved;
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
    mutable ClipIndex clipIndex;
    mutable long long clipIndexGeneration = -1;
    long long clipGeneration = 0;

    enum class PathState { None, Open, Closed };
    PathState pathState = PathState::None;
    std::vector<PathPoint> path;
    double dashPhase = 0; // device pixels into the dash pattern along MoveTo/LineTo runs

    Impl() {
        stockBitmap.CreateCompatibleBitmap(nullptr, 1, 1);
        s.bitmap = stockBitmap;
    }

    QImage* Target() const {
        if (window) {
            QImage* image = window->SurfaceImage();
            return image && !image->isNull() && DrawableWindowFormat(*image) ? image : nullptr;
        }
        QImage* image = printer ? pageBitmap.Image() : s.bitmap.Image();
        return image && !image->isNull() ? image : nullptr;
    }

    // ---- Clipping ----
    // What can be drawn on besides the surface's bounds: the clip region and
    // a window's update region, in device pixels; none when neither is set.
    std::optional<QRegion> Clip() const {
        if (s.hasClip && hasUpdate) return s.clip & update;
        if (s.hasClip) return s.clip;
        if (hasUpdate) return update;
        return std::nullopt;
    }
    void ClipChanged() { ++clipGeneration; }
    // The clip and update regions row by row; null when neither is set.
    const ClipIndex* ClipRows() const {
        if (!s.hasClip && !hasUpdate) return nullptr;
        if (clipIndexGeneration != clipGeneration) {
            clipIndex.Build(*Clip());
            clipIndexGeneration = clipGeneration;
        }
        return &clipIndex;
    }
    bool InClip(QPoint p) const {
        const ClipIndex* rows = ClipRows();
        return !rows || rows->Contains(p);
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
    QTransform WorldOnDevice() const {
        if (!HasWorld()) return QTransform();
        const QTransform page = PageMap();
        return page.inverted() * s.world * page;
    }
    // No rotation or shear: rectangles stay rectangles.
    bool Axial() const { return s.world.m12() == 0 && s.world.m21() == 0; }
    // The map keeps angles (a scale, a rotation and mirrors), so a pen's
    // width is one length in every direction.
    bool Conformal() const {
        const QTransform m = FullMap();
        const double tol =
            1e-9 * (std::abs(m.m11()) + std::abs(m.m12()) + std::abs(m.m21()) + std::abs(m.m22()));
        const bool same = std::abs(m.m11() - m.m22()) <= tol && std::abs(m.m12() + m.m21()) <= tol;
        const bool mirrored = std::abs(m.m11() + m.m22()) <= tol && std::abs(m.m12() - m.m21()) <= tol;
        return same || mirrored;
    }
    // Device coordinates are held within GDI's 28-bit range, so that shapes
    // far off the surface cannot overflow pixel arithmetic.
    static int DevClamp(double v, bool* clamped = nullptr) {
        const int r = RoundHalfUp(v);
        const int c = std::clamp(r, -kDeviceLimit, kDeviceLimit);
        if (clamped && (c != r || !(v == v))) *clamped = true;
        return c;
    }
    QPoint Dev(int x, int y, bool* clamped = nullptr) const {
        const QPointF d = DevF(x, y);
        return QPoint(DevClamp(d.x(), clamped), DevClamp(d.y(), clamped));
    }
    QPoint Dev(CPoint p) const { return Dev(p.x, p.y); }
    QPointF LogF(QPointF device) const {
        const QPointF page((device.x() - s.viewportOrg.x) / ScaleX() + s.windowOrg.x,
                           (device.y() - s.viewportOrg.y) / ScaleY() + s.windowOrg.y);
        return HasWorld() ? s.world.inverted().map(page) : page;
    }
    CPoint Log(QPointF device) const {
        const QPointF l = LogF(device);
        return {RoundHalfUp(l.x()), RoundHalfUp(l.y())};
    }
    // A logical rectangle's device pixels, normalised (the bounds of its
    // image under a rotating world transform).
    QRect DevRect(int l, int t, int r, int b) const {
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
    // A logical rectangle's corners on the device, in drawing order.
    QPolygonF DevQuad(int l, int t, int r, int b) const {
        QPolygonF q;
        q << DevF(l, t) << DevF(r, t) << DevF(r, b) << DevF(l, b);
        return q;
    }
    // Logical lengths of pens in device pixels: the page's x scale, times the
    // world transform's scale.
    double DeviceLength(double logical) const {
        const double world = HasWorld() ? std::sqrt(std::abs(s.world.determinant())) : 1.0;
        return std::abs(logical * ScaleX()) * world;
    }
    // Lines and polygons are cut to this before they become whole pixels.
    QRectF Guard() const {
        const QRect surface = SurfaceRect();
        const double m = kGuardMargin + PenMargin();
        return QRectF(surface).adjusted(-m, -m, m, m);
    }
    // A device point as GDI holds it: whole pixels (kept as they are when
    // they lie beyond the guard, for cutting).
    QPointF Snap(QPointF d, const QRectF& guard) const {
        if (guard.contains(d)) return QPointF(RoundHalfUp(d.x()), RoundHalfUp(d.y()));
        return d;
    }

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

    QBrush MakeBrush() const { return ToQBrush(s.brush, s.brushOrg); }

    // Whether the pen is a one-pixel styled pen: its gaps take the background
    // colour in OPAQUE mode.
    static bool CosmeticDashes(const QPen& pen) {
        return pen.style() == Qt::CustomDashLine && pen.widthF() == 0.0;
    }

    Qt::FillRule FillRule() const { return s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill; }

    // ---- Painting ----
    static void SetUp(QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }

    // The device area a call can touch: its bounds within the surface and the
    // clip; empty when nothing can show.
    QRect Area(const QRectF& bounds) const {
        QRect area = bounds.toAlignedRect().adjusted(-1, -1, 1, 1) & SurfaceRect();
        if (const auto clip = Clip()) area &= clip->boundingRect();
        return area;
    }

    // Paints on the target, within area and the clip. A 32-bit section is
    // painted through an opaque view of its words, and its alpha bytes are put
    // back afterwards: GDI's calls neither read nor change them.
    template <class PaintFn> void Paint(QImage& image, const QRect& area, PaintFn&& paint) const {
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
        QImage opaque(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                      QImage::Format_RGB32);
        run(opaque);
        for (int y = r.top(), k = 0; y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                row[x] = (row[x] & 0x00FFFFFFu) | (std::uint32_t(alpha[size_t(k++)]) << 24);
        }
    }

    // Runs a pen-and-brush drawing with the raster operation. R2_NOTXORPEN
    // paints the figure once on a white layer as large as its box and combines
    // the layer with the image: white leaves a pixel as it was, and every pixel
    // the figure covers is combined exactly once, with the colour GDI would
    // have used there. reach(RowReach&) tells where on the layer's rows the
    // figure can land, so that only there is the layer read.
    template <class PaintFn, class ReachFn>
    bool Draw(const QRectF& bounds, PaintFn&& paint, ReachFn&& reach) {
        QImage* image = Target();
        if (!image) return false;
        const QRect area = Area(bounds);
        if (area.isEmpty()) return true;
        if (s.rop2 == R2_NOTXORPEN && !g_composedRasterOps &&
            (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32)) {
            if (!XorCovered(*image, area, paint, reach)) return false;
        } else if (s.rop2 == R2_NOTXORPEN) {
            // The plain way, kept for comparison: QPainter composes the
            // whole layer, a fill and a composition of every pixel of the box.
            QImage layer(area.size(), QImage::Format_RGB32);
            if (layer.isNull()) return false;
            layer.fill(0xFFFFFFFFu);
            {
                QPainter lp(&layer);
                SetUp(lp);
                lp.translate(-area.topLeft());
                paint(lp);
            }
            Paint(*image, area, [&](QPainter& p) {
                p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
                p.drawImage(area.topLeft(), layer);
            });
        } else {
            Paint(*image, area, paint);
        }
        Touched(area);
        return true;
    }

    // R2_NOTXORPEN on a 32-bit image: each pixel the figure covers becomes
    // the inverse of the figure's colour there XOR the image's, its alpha
    // byte kept on an ARGB32 section and opaque on an RGB32 image. The figure
    // is painted on the kept white layer, viewed at exactly the box's size (so
    // Qt cuts and rounds it as on a layer of its own), and the painted pixels
    // are combined and made white again.
    template <class PaintFn, class ReachFn>
    bool XorCovered(QImage& image, const QRect& area, PaintFn&& paint, ReachFn&& reach) {
        const int w = area.width(), h = area.height();
        const size_t count = size_t(w) * size_t(h);
        std::vector<std::uint32_t> oneOff;
        std::vector<std::uint32_t>* pixels = count > kKeptLayerPixels ? &oneOff : &t_whiteLayer;
        try {
            if (pixels->size() < count) pixels->resize(count, kLayerWhite);
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::uint32_t* const bits = pixels->data();
        {
            QImage layer(reinterpret_cast<uchar*>(bits), w, h, qsizetype(w) * 4, QImage::Format_RGB32);
            try {
                QPainter lp(&layer);
                SetUp(lp);
                lp.translate(-area.topLeft());
                paint(lp);
            } catch (...) {
                std::fill(bits, bits + count, kLayerWhite);
                throw;
            }
        }
        const bool keepAlpha = image.format() == QImage::Format_ARGB32;
        const ClipIndex* clip = ClipRows();
        uchar* const target = image.bits();
        const qsizetype stride = image.bytesPerLine();
        // Combines the painted pixels of row `row` in columns [from, to) of
        // the layer and makes them white again.
        constexpr int kNarrow = 32;
        const auto combineRow = [&](int row, int from, int to) {
            std::uint32_t* src = bits + size_t(row) * size_t(w);
            const int y = area.top() + row;
            std::uint32_t* dst = reinterpret_cast<std::uint32_t*>(target + y * stride) + area.left();
            const auto mix = [&](int x) {
                const std::uint32_t v = dst[x] ^ (~src[x] & 0x00FFFFFFu);
                dst[x] = keepAlpha ? v : v | 0xFF000000u;
            };
            const auto combine = [&](int first, int end) {
                for (int x = first - area.left(); x < end - area.left(); ++x)
                    mix(x);
            };
            if (!clip && to - from <= kNarrow) {
                // Combined whole: white pixels combine to what they were.
                for (int x = from; x < to; ++x) {
                    mix(x);
                    src[x] = kLayerWhite;
                }
                return;
            }
            int x = from;
            while (x < to) {
                while (x + 8 <= to && AllWhite8(src + x))
                    x += 8;
                while (x < to && src[x] == kLayerWhite)
                    ++x;
                if (x >= to) break;
                int end = x + 1;
                while (end < to && src[end] != kLayerWhite)
                    ++end;
                if (clip)
                    clip->ForEachInside(y, area.left() + x, area.left() + end, combine);
                else
                    combine(area.left() + x, area.left() + end);
                std::fill(src + x, src + end, kLayerWhite);
                x = end;
            }
        };
        // The image's rows lie far apart: each is asked for a few rows ahead.
        const auto prefetch = [&](int row, int column) {
            __builtin_prefetch(target + (area.top() + row) * stride + (area.left() + column) * 4, 1);
        };
        constexpr int kAhead = 24;
        // Small boxes are read whole; in large ones only the rows' stretches
        // the figure can reach.
        RowReach rows(area);
        bool reached = false;
        if (count >= kReachWorthPixels && std::min(w, h) >= 32) {
            try {
                reach(rows);
                reached = rows.Finish();
            } catch (const std::bad_alloc&) {
                RowReach::Forget();
            }
        }
        if (reached) {
            const std::vector<RowReach::Span>& spans = rows.Spans();
            for (size_t i = 0; i < spans.size(); ++i) {
                if (i + kAhead < spans.size()) prefetch(spans[i + kAhead].row, spans[i + kAhead].first);
                combineRow(spans[i].row, spans[i].first, spans[i].end);
            }
        } else {
            for (int row = 0; row < h; ++row) {
                if (row + kAhead < h) {
                    prefetch(row + kAhead, 0);
                    prefetch(row + kAhead, w - 1);
                }
                combineRow(row, 0, w);
            }
        }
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
        // A wide pen under a world transform that does not keep angles is
        // stroked in logical units and its outline mapped to the device, so
        // that the transform shears and stretches the pen as it does the line.
        std::optional<QPainterPath> outline;
        if (wide && HasWorld() && !Conformal()) outline = LogicalStroke(shape, dashPhase);
        QPen gapPen(Qt::NoPen);
        if (s.bkMode == OPAQUE && CosmeticDashes(pen)) {
            gapPen = QPen(ToQColor(s.bkColour), 0.0, Qt::SolidLine, Qt::FlatCap, pen.joinStyle());
        }
        const auto paint = [&](QPainter& p) {
            if (brush.style() != Qt::NoBrush) p.fillPath(shape.translated(grid), brush);
            if (outline) {
                p.fillPath(outline->translated(grid), pen.color());
                return;
            }
            if (gapPen.style() != Qt::NoPen) p.strokePath(shape, gapPen);
            if (pen.style() != Qt::NoPen) p.strokePath(wide ? shape.translated(grid) : shape, pen);
        };
        // Fills land within a pixel of their edges, strokes within the pen's
        // margin of their line (a miter within the miter limit in pen widths);
        // two pixels more for rounding.
        const double strokeReach =
            pen.joinStyle() == Qt::MiterJoin ? pen.miterLimit() * std::max(1.0, pen.widthF()) + 2 : margin;
        const auto reach = [&](RowReach& rows) {
            if (brush.style() != Qt::NoBrush) rows.Fill(shape, 2);
            if (outline)
                rows.Fill(*outline, 2);
            else if (pen.style() != Qt::NoPen || gapPen.style() != Qt::NoPen)
                rows.Stroke(shape, strokeReach + 2);
        };
        return Draw(shape.boundingRect().adjusted(-margin, -margin, margin, margin), paint, reach);
    }

    // The outline of the pen along a device path, made in logical units.
    QPainterPath LogicalStroke(const QPainterPath& devicePath, double dashPhase) const {
        const QTransform full = FullMap();
        const QTransform back = full.inverted();
        const QPen device = MakePen(dashPhase);
        const double scale = DeviceLength(1.0);
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(1e-6, device.widthF() / scale));
        stroker.setCapStyle(device.capStyle());
        stroker.setJoinStyle(device.joinStyle());
        stroker.setMiterLimit(device.miterLimit());
        if (device.style() == Qt::CustomDashLine) {
            stroker.setDashPattern(device.dashPattern());
            stroker.setDashOffset(device.dashOffset());
        }
        QPainterPath outline = full.map(stroker.createStroke(back.map(devicePath)));
        outline.setFillRule(Qt::WindingFill);
        return outline;
    }

    // Draws a run of connected device points (unrounded) with the pen, cut to
    // the guard area first when a point lies beyond it; dashes keep their
    // place along the whole run. Gives the run's length in device pixels.
    bool DrawRun(const std::vector<QPointF>& points, double phase, double* length = nullptr) {
        const QRectF guard = Guard();
        std::vector<QPointF> snapped;
        snapped.reserve(points.size());
        bool outside = false;
        for (const QPointF& p : points) {
            snapped.push_back(Snap(p, guard));
            outside = outside || !guard.contains(p);
        }
        double total = 0;
        bool ok = true;
        if (!outside) {
            QPainterPath line(snapped[0]);
            for (size_t i = 1; i < snapped.size(); ++i)
                line.lineTo(snapped[i]);
            for (size_t i = 1; i < snapped.size(); ++i)
                total += std::hypot(snapped[i].x() - snapped[i - 1].x(), snapped[i].y() - snapped[i - 1].y());
            ok = DrawShape(line, false, true, phase);
        } else {
            // Each stretch inside the guard is drawn on its own, its dashes
            // placed by the length before it.
            QPainterPath piece;
            double pieceStart = 0;
            bool open = false;
            auto flush = [&] {
                if (open && !DrawShape(piece, false, true, pieceStart)) ok = false;
                piece = QPainterPath();
                open = false;
            };
            for (size_t i = 1; i < snapped.size(); ++i) {
                const QPointF a = snapped[i - 1], b = snapped[i];
                const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
                double t0, t1;
                if (ClipSegment(a, b, guard, &t0, &t1)) {
                    const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
                    if (!open || t0 > 0) {
                        flush();
                        piece.moveTo(from);
                        pieceStart = phase + total + len * t0;
                        open = true;
                    }
                    piece.lineTo(to);
                    if (t1 < 1) flush();
                } else {
                    flush();
                }
                total += len;
            }
            flush();
        }
        if (length) *length = total;
        return ok;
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
        QFont font(QString::fromStdString(Cp1252ToUtf8(InstalledFontFace(lf.lfFaceName))));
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
        // The glyphs are laid out in page space at the reference point; the
        // world transform then scales, turns and shears them as it does lines.
        const QPointF page = PageToDev(QPointF(x, y));
        const QPoint origin(DevClamp(page.x()), DevClamp(page.y()));
        QTransform t;
        t.translate(origin.x(), origin.y());
        t.rotate(-s.font.logFont.lfEscapement / 10.0);
        t = t * WorldOnDevice();
        const QRectF cell(dx, baseline - ascent, advance, ascent + descent);
        const QRectF bounds = t.mapRect(cell).adjusted(-2, -2, 2, 2);
        const QRect area = Area(bounds);
        if (area.isEmpty()) return true;
        Paint(*image, area, [&](QPainter& p) {
            p.setTransform(t);
            if (s.bkMode == OPAQUE) p.fillRect(cell, ToQColor(s.bkColour));
            p.setFont(font);
            p.setPen(ToQColor(s.textColour));
            p.drawText(QPointF(dx, baseline), text);
        });
        Touched(area);
        return true;
    }

    CSize TextExtent(const QString& text) const {
        const QFontMetricsF m(MakeFont());
        const double w = std::round(m.horizontalAdvance(text));
        const double h = std::round(m.ascent()) + std::round(m.descent());
        return CSize(RoundHalfUp(w / std::abs(ScaleX())), RoundHalfUp(h / std::abs(ScaleY())));
    }

    bool TextMetrics(TEXTMETRIC* tm) const {
        if (!tm) return false;
        const QFont font = MakeFont();
        const QFontMetricsF m(font);
        const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
        const double ascent = std::round(m.ascent()), descent = std::round(m.descent());
        const LOGFONT& lf = s.font.logFont;
        *tm = TEXTMETRIC();
        tm->tmAscent = RoundHalfUp(ascent / sy);
        tm->tmDescent = RoundHalfUp(descent / sy);
        tm->tmHeight = RoundHalfUp((ascent + descent) / sy);
        tm->tmInternalLeading = std::max(0, RoundHalfUp((ascent + descent - font.pixelSize()) / sy));
        tm->tmExternalLeading = std::max(0, RoundHalfUp(std::round(m.leading()) / sy));
        tm->tmAveCharWidth = RoundHalfUp(std::round(m.averageCharWidth()) / sx);
        tm->tmMaxCharWidth = RoundHalfUp(std::round(m.maxWidth()) / sx);
        tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
        tm->tmItalic = lf.lfItalic ? 1 : 0;
        tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
        tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
        tm->tmCharSet = lf.lfCharSet;
        return true;
    }

    int DrawText(QString text, CRect* rect, unsigned format);

    // The device context that answers measurements.
    const Impl& Measuring() const { return attrib ? *attrib->m_impl : *this; }

    const QImage* SourcePixels(QImage* decoded) const;
};

// ---- Construction --------------------------------------------------------------

CDC::CDC() : m_impl(std::make_unique<Impl>()) {}

CDC::CDC(DrawSurface* window, int dpi) : m_impl(std::make_unique<Impl>()) {
    m_impl->window = window;
    m_impl->dpiX = m_impl->dpiY = dpi > 0 ? dpi : 96;
}

CDC::~CDC() = default;

bool CDC::CreateCompatibleDC(const CDC* ref) {
    const int dpiX = ref ? ref->m_impl->dpiX : 96, dpiY = ref ? ref->m_impl->dpiY : 96;
    m_impl = std::make_unique<Impl>();
    m_impl->dpiX = dpiX;
    m_impl->dpiY = dpiY;
    return true;
}

bool CDC::CreatePrinterDC(const PrinterPage& page) {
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

bool CDC::IsPrinting() const {
    return m_impl->printer || (m_impl->attrib && m_impl->attrib->IsPrinting());
}

void CDC::SetAttribDC(CDC* attrib) {
    m_impl->attrib = attrib == this ? nullptr : attrib;
}

CDC* CDC::GetAttribDC() const {
    return m_impl->attrib ? m_impl->attrib : const_cast<CDC*>(this);
}

void CDC::SetUpdateRegion(const CRgn* region) {
    Impl& d = *m_impl;
    d.hasUpdate = region && region->valid;
    d.update = d.hasUpdate ? ToQRegion(*region) : QRegion();
    d.ClipChanged();
}

// ---- Mapping ------------------------------------------------------------------

int CDC::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    if (m_impl->attrib) m_impl->attrib->SetMapMode(mode);
    DCState& s = m_impl->s;
    const int old = s.mapMode;
    if (mode == MM_TEXT) {
        s.windowExt = {1, 1};
        s.viewportExt = {1, 1};
    } else if (mode == MM_ISOTROPIC) {
        s.windowExt = {254, 254};
        s.viewportExt = {m_impl->dpiX, -m_impl->dpiY};
    } else if (mode != MM_ANISOTROPIC) {
        const int units = UnitsPerInch(mode);
        s.windowExt = {units, units};
        s.viewportExt = {m_impl->dpiX, -m_impl->dpiY};
    }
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
    bool clamped = false;
    for (int i = 0; i < count; ++i) {
        const QPoint d = m_impl->Dev(points[i].x, points[i].y, &clamped);
        points[i] = {d.x(), d.y()};
    }
    return !clamped;
}

bool CDC::LPtoDP(CRect* rect) const {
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

static_assert(sizeof(CRect) == 2 * sizeof(CPoint), "a rectangle is two points, as GDI lays it out");

// ---- World transform ---------------------------------------------------------------

namespace {
QTransform ToQTransform(const XFORM& x) {
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}
} // namespace

int CDC::SetGraphicsMode(int mode) {
    DCState& s = m_impl->s;
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
    // Going back to GM_COMPATIBLE needs the identity world transform first.
    if (mode == GM_COMPATIBLE && !s.world.isIdentity()) return 0;
    if (m_impl->attrib) m_impl->attrib->SetGraphicsMode(mode);
    return std::exchange(s.graphicsMode, mode);
}

int CDC::GetGraphicsMode() const {
    return m_impl->s.graphicsMode;
}

bool CDC::SetWorldTransform(const XFORM& xform) {
    DCState& s = m_impl->s;
    const QTransform t = ToQTransform(xform);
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
    if (m_impl->attrib) m_impl->attrib->SaveDC();
    m_impl->saved.push_back(m_impl->s);
    return static_cast<int>(m_impl->saved.size());
}

bool CDC::RestoreDC(int savedLevel) {
    auto& saved = m_impl->saved;
    const int count = static_cast<int>(saved.size());
    const int level = savedLevel < 0 ? count + 1 + savedLevel : savedLevel;
    if (level < 1 || level > count) return false;
    if (m_impl->attrib) m_impl->attrib->RestoreDC(savedLevel);
    m_impl->s = saved[level - 1];
    saved.resize(level - 1);
    m_impl->ClipChanged();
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
    if (m_impl->attrib) m_impl->attrib->SelectObject(font);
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

CPoint CDC::SetBrushOrg(int x, int y) {
    return std::exchange(m_impl->s.brushOrg, CPoint{x, y});
}

CPoint CDC::GetBrushOrg() const {
    return m_impl->s.brushOrg;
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
    const CPoint from = d.s.current;
    d.s.current = {x, y};
    if (d.Recording()) {
        const QPoint a = d.Dev(from), b = d.Dev(x, y);
        // A line that does not go on from the path's last point starts a figure.
        if (d.path.empty() || (d.path.back().type & PT_CLOSEFIGURE) || d.path.back().p != QPointF(a))
            d.PathMove(a);
        d.PathLine(b);
        return true;
    }
    double length = 0;
    const bool ok = d.DrawRun({d.DevF(from), d.DevF(x, y)}, d.dashPhase, &length);
    d.dashPhase += length;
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
    std::vector<QPointF> line;
    line.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        line.push_back(d.DevF(points[i]));
    return d.DrawRun(line, 0);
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
    const QRectF guard = d.Guard();
    const CPoint* p = points;
    for (int i = 0; i < polygonCount; ++i) {
        QPolygonF polygon;
        bool outside = false;
        for (int k = 0; k < counts[i]; ++k) {
            const QPointF q = d.DevF(p[k]);
            outside = outside || !guard.contains(q);
            polygon << (d.Recording() ? QPointF(d.Dev(p[k])) : d.Snap(q, guard));
        }
        // Cut in floating point, so that far corners keep the edges' slopes.
        if (outside && !d.Recording()) polygon = ClipPolygon(polygon, guard);
        if (!polygon.isEmpty()) {
            shape.addPolygon(polygon);
            shape.closeSubpath();
        }
        p += counts[i];
    }
    if (d.Recording()) {
        d.PathAdd(shape);
        return true;
    }
    if (shape.isEmpty()) return true;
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

QPainterPath ArcPath(const QRectF& box, QPointF startRay, QPointF endRay) {
    const double start = EllipseAngle(box, startRay);
    const double end = EllipseAngle(box, endRay);
    double sweep = end - start;
    if (sweep <= 0) sweep += 360.0;
    QPainterPath arc;
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, sweep);
    return arc;
}

// GDI's order for a rectangle: counter-clockwise from the top-right corner.
QPainterPath RectanglePath(const QRectF& box) {
    QPainterPath shape;
    shape.moveTo(box.topRight());
    shape.lineTo(box.topLeft());
    shape.lineTo(box.bottomLeft());
    shape.lineTo(box.bottomRight());
    shape.closeSubpath();
    return shape;
}

// The normalised logical box of GM_ADVANCED, which takes in its right and
// bottom edges.
QRectF LogicalBox(int l, int t, int r, int b) {
    return QRectF(QPointF(std::min(l, r), std::min(t, b)), QPointF(std::max(l, r), std::max(t, b)));
}
} // namespace

bool CDC::Arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
    Impl& d = *m_impl;
    QPainterPath arc;
    if (d.s.graphicsMode == GM_ADVANCED) {
        // The arc runs counter-clockwise in logical units, then takes the
        // transforms like any figure.
        const QRectF box = LogicalBox(l, t, r, b);
        if (box.width() <= 0 || box.height() <= 0) return false;
        arc = d.FullMap().map(ArcPath(box, QPointF(xStart, yStart), QPointF(xEnd, yEnd)));
    } else {
        const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
        if (box.width() <= 0 || box.height() <= 0) return false;
        arc = ArcPath(box, d.Dev(xStart, yStart), d.Dev(xEnd, yEnd));
    }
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
    QPainterPath shape;
    if (d.s.graphicsMode == GM_ADVANCED) {
        const QRectF box = LogicalBox(l, t, r, b);
        if (box.width() <= 0 || box.height() <= 0) return true;
        shape.addEllipse(box);
        shape = d.FullMap().map(shape);
    } else {
        const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
        if (box.width() <= 0 || box.height() <= 0) return true;
        shape.addEllipse(box);
    }
    if (d.Recording()) {
        d.PathAdd(shape);
        return true;
    }
    return d.DrawShape(shape, true, true);
}

bool CDC::Rectangle(int l, int t, int r, int b) {
    Impl& d = *m_impl;
    QPainterPath shape;
    if (d.s.graphicsMode == GM_ADVANCED) {
        const QRectF box = LogicalBox(l, t, r, b);
        if (box.width() <= 0 || box.height() <= 0) return true;
        shape = d.FullMap().map(RectanglePath(box));
    } else {
        const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
        if (box.width() <= 0 || box.height() <= 0) return true;
        shape = RectanglePath(box);
    }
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
    const QBrush fill = ToQBrush(brush, d.s.brushOrg);
    const QRect area = d.DevRect(rect.left, rect.top, rect.right, rect.bottom);
    const QRect touched = d.Area(area) & area;
    if (touched.isEmpty()) return 1;
    d.Paint(*image, touched, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (d.Axial()) {
            p.fillRect(area, fill);
        } else {
            // A turned rectangle: its pixel centres inside the turned corners.
            QPainterPath quad;
            quad.addPolygon(d.DevQuad(rect.left, rect.top, rect.right, rect.bottom));
            quad.closeSubpath();
            p.fillPath(quad.translated(0.5 - 1.0 / 64, 0.5 - 1.0 / 64), fill);
        }
    });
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
        points[i] = d.Log(d.path[i].p);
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
    return m_impl->Measuring().TextExtent(QString::fromStdString(Cp1252ToUtf8(text)));
}

CSize CDC::GetTextExtentW(const std::u16string& text) const {
    return m_impl->Measuring().TextExtent(QString::fromStdU16String(text));
}

bool CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    return m_impl->Measuring().TextMetrics(metrics);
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
    // Under a world transform the box is laid out in page space and the
    // drawing goes through the transform, as TextOut's does.
    const QPointF pa = PageToDev(QPointF(rect->left, rect->top)),
                  pc = PageToDev(QPointF(rect->right, rect->bottom));
    const QPoint a(DevClamp(pa.x()), DevClamp(pa.y())), c(DevClamp(pc.x()), DevClamp(pc.y()));
    const QTransform world = WorldOnDevice();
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
        const QTransform toPage = PageMap().inverted();
        rect->right = RoundHalfUp(toPage.map(QPointF(a.x() + std::round(width), 0)).x());
        rect->bottom = RoundHalfUp(toPage.map(QPointF(0, top + height)).y());
        rect->top = RoundHalfUp(toPage.map(QPointF(0, top)).y());
        return logicalHeight;
    }
    QImage* image = Target();
    if (!image) return 0;
    const QRect area = (format & DT_NOCLIP) ? Area(world.mapRect(measured))
                                            : Area(world.mapRect(box)) & Area(world.mapRect(measured));
    if (area.isEmpty()) return logicalHeight;
    Paint(*image, area, [&](QPainter& p) {
        p.setTransform(world);
        if (!(format & DT_NOCLIP)) p.setClipRect(box, Qt::IntersectClip);
        p.setFont(font);
        if (s.bkMode == OPAQUE) p.fillRect(measured, ToQColor(s.bkColour));
        p.setPen(ToQColor(s.textColour));
        p.drawText(box, flags | ((format & DT_NOCLIP) ? Qt::TextDontClip : 0), text);
    });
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
    if (!image || !image->rect().contains(p) || !d.InClip(p)) return CLR_INVALID;
    const std::uint32_t v = Is32Bit(*image)
                                ? reinterpret_cast<const std::uint32_t*>(image->constScanLine(p.y()))[p.x()]
                                : image->pixel(p);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool CDC::SetPixelV(int x, int y, COLORREF colour) {
    Impl& d = *m_impl;
    QImage* image = d.Target();
    const QPoint p = d.Dev(x, y);
    if (!image || !image->rect().contains(p) || !d.InClip(p)) return false;
    if (Is32Bit(*image)) {
        auto& word = reinterpret_cast<std::uint32_t*>(image->scanLine(p.y()))[p.x()];
        // A section's alpha byte stays; an opaque image's is full.
        const std::uint32_t alpha =
            image->format() == QImage::Format_ARGB32 ? word & 0xFF000000u : 0xFF000000u;
        word = alpha | (ToArgb(colour) & 0x00FFFFFFu);
    } else {
        image->setPixel(p, ToArgb(colour));
    }
    d.Touched(QRect(p, QSize(1, 1)));
    return true;
}

// ---- Clipping --------------------------------------------------------------------------

int CDC::GetClipBox(CRect* rect) const {
    const Impl& d = *m_impl;
    if (!rect) return RGN_ERROR;
    QRegion visible(d.SurfaceRect());
    if (const auto clip = d.Clip()) visible &= *clip;
    const QRect box = visible.boundingRect();
    int kind = RegionKind(visible);
    if (kind == NULLREGION) {
        *rect = CRect{};
        return NULLREGION;
    }
    if (d.Axial()) {
        const CPoint a = d.Log(QPointF(box.left(), box.top())),
                     b = d.Log(QPointF(box.right() + 1, box.bottom() + 1));
        *rect = CRect{a.x, a.y, b.x, b.y};
    } else {
        // The logical box around the turned device box.
        const QPolygonF corners =
            d.FullMap().inverted().map(QPolygonF(QRectF(box.left(), box.top(), box.width(), box.height())));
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
    d.s.clip = d.s.hasClip ? (d.s.clip & rect) : rect;
    d.s.hasClip = true;
    d.ClipChanged();
    return RegionKind(d.Clip().value_or(QRegion()));
}

int CDC::SelectClipRgn(const CRgn* region) {
    return ExtSelectClipRgn(region, RGN_COPY);
}

int CDC::ExtSelectClipRgn(const CRgn* region, int mode) {
    Impl& d = *m_impl;
    if (!region || !region->valid) {
        if (mode != RGN_COPY) return RGN_ERROR;
        // The clip goes; a window's update region stays.
        d.s.hasClip = false;
        d.s.clip = QRegion();
        d.ClipChanged();
        return d.hasUpdate ? RegionKind(d.update) : SIMPLEREGION;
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
    d.ClipChanged();
    return RegionKind(*d.Clip());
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

// Divides by 255, rounding to the nearest whole number (x >= 0).
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 127) / 255;
}
} // namespace

// The pixels a blit reads from a device context: its surface, or the decoded
// pixels of a section kept in file layout.
const QImage* CDC::Impl::SourcePixels(QImage* decoded) const {
    if (const QImage* image = Target()) return image;
    if (window || printer || s.bitmap.IsNull()) return nullptr;
    *decoded = s.bitmap.Decoded();
    return decoded->isNull() ? nullptr : decoded;
}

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
    QImage decoded;
    const QImage* from = source ? source->m_impl->SourcePixels(&decoded) : nullptr;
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
        if (const auto clip = d.Clip()) region &= *clip;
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
        d.Paint(*target, area, [&](QPainter& p) {
            p.setRenderHint(QPainter::SmoothPixmapTransform, d.s.stretchMode == HALFTONE);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QRectF(dst.rect), part);
        });
    }
    d.Touched(area);
    return true;
}

bool CDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    Impl& d = *m_impl;
    QBrush fill;
    if (rop == WHITENESS)
        fill = QBrush(Qt::white);
    else if (rop == BLACKNESS)
        fill = QBrush(Qt::black);
    else if (rop == PATCOPY) {
        if (!d.s.brush.valid) return false;
        if (d.s.brush.style == BS_NULL) return true;
        fill = d.MakeBrush();
    } else {
        return false;
    }
    QImage* target = d.Target();
    if (!target) return false;
    const QRect rect = DeviceBlitRect(*this, x, y, width, height).rect;
    const QRect area = d.Area(rect) & rect;
    if (area.isEmpty()) return true;
    d.Paint(*target, area, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect, fill);
    });
    d.Touched(area);
    return true;
}

bool CDC::AlphaBlend(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, BLENDFUNCTION blend) {
    Impl& d = *m_impl;
    if (!source || blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return false;
    QImage* target = d.Target();
    QImage decoded;
    const QImage* from = source->m_impl->SourcePixels(&decoded);
    if (!target || !from) return false;
    const BlitRect dst = DeviceBlitRect(*this, x, y, width, height);
    const BlitRect src = DeviceBlitRect(*source, xSrc, ySrc, srcWidth, srcHeight);
    if (!from->rect().contains(src.rect)) return false; // GDI refuses a source outside its bitmap
    if (dst.rect.isEmpty() || src.rect.isEmpty()) return true;
    const QRect area = d.Area(dst.rect) & dst.rect;
    if (area.isEmpty()) return true;
    // The source words as AlphaBlend reads them: premultiplied with
    // AC_SRC_ALPHA (a colour above its alpha counts as the alpha), else
    // opaque; then scaled by the constant alpha.
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const std::uint32_t sca = blend.SourceConstantAlpha;
    const bool opaqueSource = from->format() == QImage::Format_RGB32;
    const bool opaqueTarget = target->format() != QImage::Format_ARGB32;
    const bool flipX = dst.flipX != src.flipX, flipY = dst.flipY != src.flipY;
    auto sourceWord = [&](int sx, int sy) {
        std::uint32_t v = Is32Bit(*from) ? reinterpret_cast<const std::uint32_t*>(from->constScanLine(sy))[sx]
                                         : from->pixel(sx, sy);
        if (opaqueSource) v |= 0xFF000000u;
        return v;
    };
    QRegion region(area);
    if (const auto clip = d.Clip()) region &= *clip;
    for (const QRect& r : region) {
        for (int row = r.top(); row <= r.bottom(); ++row) {
            // Nearest source pixel of each target pixel, as a stretch in
            // COLORONCOLOR mode picks it.
            long fy = (long(row - dst.rect.top()) * src.rect.height()) / dst.rect.height();
            if (flipY) fy = src.rect.height() - 1 - fy;
            const int sy = src.rect.top() + int(fy);
            auto* out = reinterpret_cast<std::uint32_t*>(target->scanLine(row));
            for (int col = r.left(); col <= r.right(); ++col) {
                long fx = (long(col - dst.rect.left()) * src.rect.width()) / dst.rect.width();
                if (flipX) fx = src.rect.width() - 1 - fx;
                const std::uint32_t v = sourceWord(src.rect.left() + int(fx), sy);
                std::uint32_t a = perPixel ? v >> 24 : 255;
                std::uint32_t c[3] = {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
                for (auto& k : c) {
                    if (perPixel) k = std::min(k, a);
                    k = Div255(k * sca);
                }
                a = Div255(a * sca);
                const std::uint32_t t = out[col];
                const std::uint32_t keep = 255 - a;
                const std::uint32_t r8 = c[0] + Div255(((t >> 16) & 0xFF) * keep);
                const std::uint32_t g8 = c[1] + Div255(((t >> 8) & 0xFF) * keep);
                const std::uint32_t b8 = c[2] + Div255((t & 0xFF) * keep);
                const std::uint32_t a8 = opaqueTarget ? 255 : a + Div255((t >> 24) * keep);
                out[col] = (std::min<std::uint32_t>(a8, 255) << 24) |
                           (std::min<std::uint32_t>(r8, 255) << 16) |
                           (std::min<std::uint32_t>(g8, 255) << 8) | std::min<std::uint32_t>(b8, 255);
            }
        }
    }
    d.Touched(area);
    return true;
}

int CDC::SetDIBitsToDevice(int x, int y, unsigned width, unsigned height, int xSrc, int ySrc,
                           unsigned startScan, unsigned scanLines, const void* bits, const BITMAPINFO& info,
                           unsigned colourUse) {
    Impl& d = *m_impl;
    const BITMAPINFOHEADER& h = info.bmiHeader;
    if (colourUse != DIB_RGB_COLORS || !bits || scanLines == 0 || h.biWidth <= 0 || h.biHeight == 0) return 0;
    const long long rows = std::min<long long>(scanLines, std::llabs(h.biHeight) - (long long)startScan);
    if (rows <= 0) return 0;
    // The caller's buffer holds the rows it names, as GDI takes on trust.
    const QImage image =
        DecodeDib(info, bits, DibRowBytes(h.biWidth, h.biBitCount) * long(rows), startScan, unsigned(rows));
    QImage* target = d.Target();
    if (image.isNull() || !target) return 0;
    // The source rectangle in the image's rows from the top.
    const int top = h.biHeight > 0 ? image.height() - ySrc - int(height) : ySrc;
    const QRect from = QRect(xSrc, top, int(width), int(height)) & image.rect();
    if (from.isEmpty()) return int(rows);
    const QPoint corner = d.Dev(x, y) + (from.topLeft() - QPoint(xSrc, top));
    const QRect to(corner, from.size());
    const QRect area = d.Area(to) & to;
    if (area.isEmpty()) return int(rows);
    d.Paint(*target, area, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(to.topLeft(), image, from);
    });
    d.Touched(area);
    return int(rows);
}

// ---- Access for the platform's painting code ------------------------------------------

QImage* CDCAccess::Target(const CDC& dc) {
    return dc.m_impl->Target();
}

bool CDCAccess::ClipRegion(const CDC& dc, QRegion* region) {
    const auto clip = dc.m_impl->Clip();
    if (!clip) return false;
    if (region) *region = *clip;
    return true;
}

void CDCAccess::Touched(const CDC& dc, const QRect& deviceRect) {
    dc.m_impl->Touched(deviceRect & dc.m_impl->SurfaceRect());
}

void CDCAccess::SetComposedRasterOps(bool on) {
    g_composedRasterOps = on;
}

bool CDCAccess::RasterLayerIsWhite() {
    return std::all_of(t_whiteLayer.begin(), t_whiteLayer.end(),
                       [](std::uint32_t v) { return v == kLayerWhite; });
}
