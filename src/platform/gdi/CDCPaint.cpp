// How the device context's lines and shapes reach the image: the pen in
// device pixels, and fills and strokes painted with the raster operation.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCAccess.h"
#include "platform/gdi/CDCInternal.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <vector>

using namespace cdc_detail;

namespace {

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

// Which of eight layer pixels are painted: bit i for p[i].
inline unsigned PaintedOf8(const std::uint32_t* p) {
#if defined(__SSE2__)
    const __m128i white = _mm_set1_epi32(-1);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
    const int lo = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, white)));
    const int hi = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, white)));
    return ~unsigned(lo | (hi << 4)) & 0xFFu;
#else
    unsigned painted = 0;
    for (int i = 0; i < 8; ++i)
        painted |= unsigned(p[i] != kLayerWhite) << i;
    return painted;
#endif
}

// The tiles of a box that a drawing can reach: every pixel the drawing can
// paint lies in a marked tile of 8 x 8 pixels. Worked out from the drawing's
// lines and curves and the most its pen can spread beyond them; rows and
// columns count from the box's corner. Marks are bits, so that pieces of a
// line or curve that reach the same tiles cost nothing to join and need no
// sorting, and a stroke is marked a band of eight rows at a time.
class RowReach {
public:
    static constexpr int kTileShift = 3, kTile = 1 << kTileShift;

    explicit RowReach(const QRect& box)
        : m_origin(box.topLeft()), m_w(box.width()), m_h(box.height()), m_spans(t_store.spans),
          m_marks(t_store.marks) {
        m_limit = std::max<size_t>(1024, size_t(m_w) * size_t(m_h) / 16);
        m_spans.clear();
    }
    // Everything within margin of the path's lines and curves.
    void Stroke(const QPainterPath& path, double margin) { Walk(path, margin, false); }
    // Everything inside the path's figures (each taken as closed) and within
    // margin of their edges.
    void Fill(const QPainterPath& path, double margin) { Walk(path, margin, true); }
    // False when the reach was not worth working out (too many pieces, or
    // coordinates that are not numbers): the whole box is then read.
    bool Finish() const { return !m_whole && m_bands > 0; }
    // Calls f(row, first, end) for every row of every run of marked tiles,
    // band by band: columns [first, end), within the box.
    template <class F> void ForEachRow(F&& f) const {
        for (int band = 0; band < m_bands; ++band) {
            const std::uint64_t* words = m_marks.data() + size_t(band) * size_t(m_words);
            const int top = band << kTileShift, bottom = std::min(m_h, top + kTile);
            for (int i = 0; i < m_words; ++i) {
                std::uint64_t bits = words[i];
                while (bits != 0) {
                    const int first = __builtin_ctzll(bits);
                    const std::uint64_t run = bits >> first;
                    const int length = ~run == 0 ? 64 - first : __builtin_ctzll(~run);
                    bits = length + first >= 64 ? 0 : bits & (~std::uint64_t(0) << (first + length));
                    const int from = ((i * 64) + first) << kTileShift;
                    const int to = std::min(m_w, ((i * 64) + first + length) << kTileShift);
                    for (int row = top; row < bottom; ++row)
                        f(row, from, to);
                }
            }
        }
    }
    // Drops what is kept between drawings (after a failure part way).
    static void Forget() { t_store = Store(); }

private:
    struct Span {
        int row, first, end; // columns [first, end)
    };

    void Walk(const QPainterPath& path, double margin, bool fill) {
        if (m_bands == 0) {
            m_bands = (m_h + kTile - 1) >> kTileShift;
            m_words = (((m_w + kTile - 1) >> kTileShift) + 63) / 64;
            m_marks.assign(size_t(m_bands) * size_t(m_words), 0);
        }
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

    // Marks the tiles of rows [r0, r1] that columns [first, end) reach.
    void Mark(int r0, int r1, int first, int end) {
        if (first >= end || r0 > r1) return;
        const int c0 = first >> kTileShift, c1 = (end - 1) >> kTileShift;
        for (int band = r0 >> kTileShift; band <= (r1 >> kTileShift); ++band) {
            std::uint64_t* words = m_marks.data() + size_t(band) * size_t(m_words);
            for (int w = c0 >> 6; w <= (c1 >> 6); ++w) {
                const int lo = w == (c0 >> 6) ? (c0 & 63) : 0, hi = w == (c1 >> 6) ? (c1 & 63) : 63;
                const std::uint64_t upTo = hi == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (hi + 1)) - 1;
                words[w] |= upTo & (~std::uint64_t(0) << lo);
            }
        }
    }

    // The columns [first, end) of rows r0 to r1; a fill keeps them as spans
    // for its hull (empty ones too: a fill's edges beside the layer bound it).
    void Put(int r0, int r1, int first, int end) {
        if (m_fill) {
            if (m_spans.size() + size_t(r1 - r0 + 1) > m_limit) {
                m_whole = true;
                return;
            }
            for (int r = r0; r <= r1; ++r)
                m_spans.push_back({r, first, end});
            return;
        }
        if (first >= end) return;
        m_work += size_t((r1 >> kTileShift) - (r0 >> kTileShift) + 1);
        if (m_work > m_limit) {
            m_whole = true;
            return;
        }
        Mark(r0, r1, first, end);
    }

    // The figure's spans from first on mark, on every row, everything
    // between its leftmost and rightmost edges.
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
            if (lo[size_t(r)] < hi[size_t(r)]) Mark(r, r, lo[size_t(r)], hi[size_t(r)]);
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
        if (r0 > r1) return;
        const double dy = b.y() - a.y();
        if (dy == 0) {
            const int first = First(std::min(a.x(), b.x()), m), end = End(std::max(a.x(), b.x()), m);
            if (first >= end && !m_fill) return;
            Put(r0, r1, first, end);
            return;
        }
        const double slope = (b.x() - a.x()) / dy;
        if (!std::isfinite(slope)) {
            m_whole = true;
            return;
        }
        // The part of the segment within m of rows r to last: on each row
        // for a fill's hull, else for a band of rows at a time.
        const auto put = [&](int r, int last) {
            const double y0 = std::max(r - m, ylo), y1 = std::min(last + 1 + m, yhi);
            const double x0 = a.x() + (y0 - a.y()) * slope, x1 = a.x() + (y1 - a.y()) * slope;
            const int first = First(std::min(x0, x1), m), end = End(std::max(x0, x1), m);
            if (first < end || m_fill) Put(r, last, first, end);
        };
        if (m_fill) {
            for (int r = r0; r <= r1 && !m_whole; ++r)
                put(r, r);
            return;
        }
        for (int r = r0; r <= r1 && !m_whole;) {
            const int last = std::min(r1, r | (kTile - 1));
            put(r, last);
            r = last + 1;
        }
    }

    // The columns a stretch from x0 to x1 reaches: floor(x0 - m) - 1 up to
    // floor(x1 + m) + 1, held to the layer; the values are held a few pixels
    // beyond it first, where the floor is a truncation.
    int First(double x0, double m) const {
        const double v = std::clamp(x0 - m, -3.0, double(m_w) + 3);
        return std::clamp(int(v + 8.0) - 8 - 1, 0, m_w);
    }
    int End(double x1, double m) const {
        const double v = std::clamp(x1 + m, -3.0, double(m_w) + 3);
        return std::clamp(int(v + 8.0) - 8 + 1, 0, m_w);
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
        // A piece whose handles lie within a pixel of its chord, and between
        // its ends along it, stays within that pixel of the chord: reached
        // as a line, narrowly on each row, however long it is.
        const QPointF chord = p3 - p0;
        const double length2 = QPointF::dotProduct(chord, chord);
        if (length2 > 0) {
            double off = 0;
            bool between = true;
            for (const QPointF& c : {p1, p2}) {
                const QPointF v = c - p0;
                const double t = QPointF::dotProduct(v, chord) / length2;
                between = between && t >= 0 && t <= 1;
                off = std::max(off, std::abs(v.x() * chord.y() - v.y() * chord.x()) / std::sqrt(length2));
            }
            if (between && off <= 1.0) {
                Segment(p0, p3, m + off);
                return;
            }
        }
        if ((right - left > 8 || bottom - top > 8) && depth < 16) {
            const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
            const QPointF d = (a + b) / 2, e = (b + c) / 2, mid = (d + e) / 2;
            Curve(p0, a, d, mid, m, depth + 1);
            Curve(mid, e, c, p3, m, depth + 1);
            return;
        }
        const int r0 = int(std::max(0.0, std::floor(top - m) - 1));
        const int r1 = int(std::min(double(m_h - 1), std::floor(bottom + m)));
        if (r0 > r1) return;
        // Columns beside the layer are held at its edge; a fill's edges
        // there are kept, empty, for its hull.
        const int first = int(std::clamp(std::floor(left - m) - 1, 0.0, double(m_w)));
        const int end = int(std::clamp(std::floor(right + m) + 1, 0.0, double(m_w)));
        if (first >= end && !m_fill) return;
        Put(r0, r1, first, end);
    }

    QPointF m_origin;
    int m_w, m_h;
    int m_bands = 0, m_words = 0;
    size_t m_limit;
    size_t m_work = 0;
    bool m_whole = false;
    bool m_fill = false;
    std::vector<Span>& m_spans;
    std::vector<std::uint64_t>& m_marks;

    // Kept between drawings (lo and hi empty between them: max and min).
    struct Store {
        std::vector<Span> spans;
        std::vector<std::uint64_t> marks;
        std::vector<int> lo, hi;
    };
    static thread_local Store t_store;
};

thread_local RowReach::Store RowReach::t_store;

} // namespace

namespace cdc_detail {

// The shape's part of the key (its path, brush and pens) and the target's
// (the image's words, the box and the clip). Equal keys cover the same pixels
// with the same values, whatever the image holds: XOR reads it only to
// combine.
struct XorKey {
    std::vector<double> path; // x, y and kind of each element
    int fillRule = 0;
    QBrush brush;
    QPen pen, gapPen;
    const uchar* bits = nullptr;
    qsizetype stride = 0;
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    QRect area;
    bool clipped = false;
    ClipIndex clip;

    XorKey(const QPainterPath& shape, const QBrush& b, const QPen& p, const QPen& gap)
        : fillRule(int(shape.fillRule())), brush(b), pen(p), gapPen(gap) {
        path.reserve(size_t(shape.elementCount()) * 3);
        for (int i = 0; i < shape.elementCount(); ++i) {
            const QPainterPath::Element e = shape.elementAt(i);
            path.insert(path.end(), {e.x, e.y, double(e.type)});
        }
    }
    void SetTarget(const QImage& image, const uchar* words, const QRect& box, const ClipIndex* clipRows) {
        bits = words;
        stride = image.bytesPerLine();
        size = image.size();
        format = image.format();
        area = box;
        clipped = clipRows != nullptr;
        if (clipRows) clip = *clipRows;
    }
    bool operator==(const XorKey& o) const {
        return bits == o.bits && stride == o.stride && size == o.size && format == o.format && area == o.area &&
               fillRule == o.fillRule && path == o.path && brush == o.brush && pen == o.pen && gapPen == o.gapPen &&
               clipped == o.clipped &&
               (!clipped || (clip.top == o.clip.top && clip.rowStart == o.clip.rowStart && clip.spans == o.clip.spans));
    }
};

} // namespace cdc_detail

namespace {

// The last XOR shape drawn on this thread with a key, and the pixels it
// combined (word index into the image, value combined), so that drawing it
// again, as a rubber band's erase does, combines the same pixels without
// painting or reading the layer.
struct XorReplay {
    bool valid = false;
    std::optional<XorKey> key;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pixels;
};
thread_local XorReplay t_lastXor;
// Shapes that combine more pixels than this are not kept.
constexpr size_t kReplayPixels = size_t(1) << 20;
// Clips of more spans than this are not compared.
constexpr size_t kReplayClipSpans = 4096;

} // namespace

// ---- Pens ----------------------------------------------------------------------------

QPen CDC::Impl::MakePen(double phase) const {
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

double CDC::Impl::PenMargin() const {
    const QPen pen = MakePen();
    const double w = std::max<double>(1.0, pen.widthF());
    return (pen.joinStyle() == Qt::MiterJoin ? 10.0 : 1.5) * w / 2 + 2;
}

// ---- Painting ------------------------------------------------------------------------

void CDC::Impl::SetUp(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

template <class PaintFn, class ReachFn>
bool CDC::Impl::Draw(const QRectF& bounds, PaintFn&& paint, ReachFn&& reach, XorKey* key) {
    QImage* image = Target();
    if (!image) return false;
    const QRect area = Area(bounds);
    if (area.isEmpty()) return true;
    if (s.rop2 == R2_NOTXORPEN && !g_composedRasterOps &&
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32)) {
        if (!XorCovered(*image, area, paint, reach, key)) return false;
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

template <class PaintFn, class ReachFn>
bool CDC::Impl::XorCovered(QImage& image, const QRect& area, PaintFn&& paint, ReachFn&& reach, XorKey* key) {
    const bool keepAlpha = image.format() == QImage::Format_ARGB32;
    const ClipIndex* clip = ClipRows();
    uchar* const target = image.bits();
    const qsizetype stride = image.bytesPerLine();
    XorReplay& last = t_lastXor;
    if (key && ((clip && clip->spans.size() > kReplayClipSpans) ||
                size_t(image.sizeInBytes()) / 4 > std::numeric_limits<std::uint32_t>::max()))
        key = nullptr;
    if (key) {
        key->SetTarget(image, target, area, clip);
        if (last.valid && *last.key == *key) {
            std::uint32_t* const words = reinterpret_cast<std::uint32_t*>(target);
            for (const auto& [at, value] : last.pixels) {
                const std::uint32_t v = words[at] ^ value;
                words[at] = keepAlpha ? v : v | 0xFF000000u;
            }
            return true;
        }
    }
    // What this drawing combines is kept for the next, in place of the last.
    last.valid = false;
    last.pixels.clear();
    bool recording = key != nullptr;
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
    // Combines the painted pixels of row `row` in columns [from, to) of
    // the layer and makes them white again.
    const size_t wordsPerRow = size_t(stride) / 4;
    const auto combineRow = [&](int row, int from, int to) {
        std::uint32_t* src = bits + size_t(row) * size_t(w);
        const int y = area.top() + row;
        std::uint32_t* dst = reinterpret_cast<std::uint32_t*>(target + y * stride) + area.left();
        const size_t rowAt = size_t(y) * wordsPerRow + size_t(area.left());
        const auto mix = [&](int x) {
            const std::uint32_t value = ~src[x] & 0x00FFFFFFu;
            const std::uint32_t v = dst[x] ^ value;
            dst[x] = keepAlpha ? v : v | 0xFF000000u;
            // White layer pixels (value 0) change nothing: an RGB32 image's
            // alpha is opaque already, as composing the whole layer assumes.
            if (!recording || value == 0) return;
            // Never thrown out of the combining, which would leave the layer painted.
            try {
                if (last.pixels.size() < kReplayPixels)
                    last.pixels.emplace_back(std::uint32_t(rowAt + size_t(x)), value);
                else
                    recording = false;
            } catch (const std::bad_alloc&) {
                recording = false;
            }
        };
        const auto take = [&](int i) {
            if (!clip || clip->Contains(QPoint(area.left() + i, y))) mix(i);
            src[i] = kLayerWhite;
        };
        // Eight pixels at a time: a thin line leaves most of them white.
        int x = from;
        for (; x + 8 <= to; x += 8)
            for (unsigned painted = PaintedOf8(src + x); painted != 0; painted &= painted - 1)
                take(x + __builtin_ctz(painted));
        for (; x < to; ++x)
            if (src[x] != kLayerWhite) take(x);
    };
    // The image's rows lie far apart: each is asked for a few rows ahead.
    const auto prefetch = [&](int row, int column) {
        __builtin_prefetch(target + (area.top() + row) * stride + (area.left() + column) * 4, 1);
    };
    constexpr int kAhead = 24;
    // Small boxes are read whole; in large ones only the tiles the figure
    // can reach.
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
        // A line or curve goes on into the band below, mostly at the same columns.
        rows.ForEachRow([&](int row, int from, int to) {
            if (row + RowReach::kTile < h) prefetch(row + RowReach::kTile, from);
            combineRow(row, from, to);
        });
    } else {
        for (int row = 0; row < h; ++row) {
            if (row + kAhead < h) {
                prefetch(row + kAhead, 0);
                prefetch(row + kAhead, w - 1);
            }
            combineRow(row, 0, w);
        }
    }
    if (recording) {
        last.key = std::move(*key);
        last.valid = true;
    } else {
        last.pixels.clear();
    }
    return true;
}

bool CDC::Impl::DrawShape(const QPainterPath& shape, bool fill, bool stroke, double dashPhase) {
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
    // A pen of one pixel or less lands within a pixel of its line, which
    // Qt flattens to within a third of a pixel.
    const bool thin = pen.widthF() <= 1.0 && gapPen.widthF() <= 1.0;
    const double strokeReach = pen.joinStyle() == Qt::MiterJoin
                                   ? pen.miterLimit() * std::max(1.0, pen.widthF()) + 2
                                   : thin ? 0.5 : margin;
    const auto reach = [&](RowReach& rows) {
        if (brush.style() != Qt::NoBrush) rows.Fill(shape, 2);
        if (outline)
            rows.Fill(*outline, 2);
        else if (pen.style() != Qt::NoPen || gapPen.style() != Qt::NoPen)
            rows.Stroke(shape, strokeReach + 2);
    };
    std::optional<XorKey> key;
    if (s.rop2 == R2_NOTXORPEN && !outline) key.emplace(shape, brush, pen, gapPen);
    return Draw(shape.boundingRect().adjusted(-margin, -margin, margin, margin), paint, reach,
                key ? &*key : nullptr);
}

QPainterPath CDC::Impl::LogicalStroke(const QPainterPath& devicePath, double dashPhase) const {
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

// ---- Raster operations for the platform's painting code ------------------------------

void CDCAccess::SetComposedRasterOps(bool on) {
    g_composedRasterOps = on;
}

bool CDCAccess::RasterLayerIsWhite() {
    return std::all_of(t_whiteLayer.begin(), t_whiteLayer.end(),
                       [](std::uint32_t v) { return v == kLayerWhite; });
}
