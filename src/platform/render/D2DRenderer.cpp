#include "platform/render/D2DRenderer.h"
#include "platform/render/font_face_qt.h"
#include "platform/render/glyph_outlines.h"
#include "platform/render/hairlines.h"

#include "platform/font_faces.h"
#include "platform/gdi/CDCAccess.h"
#include "platform/text.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

// The raster engine's own measure of a transform's scale (exported by Qt
// for its other modules): whether it has no shear, and its scale.
Q_GUI_EXPORT bool qt_scaleForTransform(const QTransform& transform, qreal* scale);

namespace vrk {

// ---- Keys ---------------------------------------------------------------------------

namespace {
constexpr std::uint32_t kFnvOffset = 0x811C9DC5u;
constexpr std::uint32_t kFnvPrime = 16777619u;

std::uint32_t Fnv1a(std::uint32_t hash, unsigned char byte) {
    return (hash ^ byte) * kFnvPrime;
}

std::uint32_t ChannelByte(float channel) {
    const float v = channel * 255.0f + 0.5f;
    if (!(v > 0.0f)) return 0; // NaN and negatives
    return std::min<std::uint32_t>(static_cast<std::uint32_t>(std::min(v, 1024.0f)), 255u);
}

// Converts a non-negative double to an unsigned 64-bit integer the way a cast
// does for values in range; out-of-range values (and NaN) give 0.
std::uint64_t ToUnsigned(double v) {
    if (!(v >= 0.0) || v >= 18446744073709551616.0) return 0;
    return static_cast<std::uint64_t>(v);
}
} // namespace

std::uint32_t ColorKey(const RgbaColor& c) {
    return ChannelByte(c.a) << 24 | ChannelByte(c.r) << 16 | ChannelByte(c.g) << 8 | ChannelByte(c.b);
}

std::uint64_t DashKey(const PaintStyle& style) {
    std::uint32_t hash = kFnvOffset;
    for (double d : style.dashes) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 8; ++i)
            hash = Fnv1a(hash, static_cast<unsigned char>(bits >> (8 * i)));
    }
    return (std::uint64_t(hash) << 32) | ToUnsigned(style.width * 16.0 + 0.5);
}

std::uint64_t TextFormatKey(const TextStyle& style) {
    std::uint32_t hash = kFnvOffset;
    // wchar_t holds whole code points here: hash the family's UTF-16 units.
    for (const QChar ch : QString::fromStdWString(style.family)) {
        const std::uint16_t unit = ch.unicode();
        hash = Fnv1a(hash, static_cast<unsigned char>(unit & 0xFF));
        hash = Fnv1a(hash, static_cast<unsigned char>(unit >> 8));
    }
    return (std::uint64_t(hash) << 32) | ToUnsigned(style.size * 4.0 + 0.5);
}

std::wstring FontFaceKey(const std::wstring& family, std::uint32_t weight, bool italic) {
    return family + L"|" + std::to_wstring(weight) + (italic ? L"|i" : L"|n");
}

// ---- State -------------------------------------------------------------------------

namespace {

using Transform = std::array<float, 6>; // m11, m12, m21, m22, dx, dy
constexpr Transform kIdentity = {1, 0, 0, 1, 0, 0};

// Text is laid out at this em size and scaled to the asked one, so that sizes
// below a pixel and fractional sizes keep their proportions.
constexpr double kLayoutEm = 100.0;
// The largest pixel count a path-fade mask gets, whatever the zoom.
constexpr double kMaxFadeMaskPixels = 600000.0;
// The largest bitmap source taken (2^28 pixels).
constexpr long long kMaxSourcePixels = 1LL << 28;
// The most pens (and solid brushes) kept before they are made afresh.
constexpr std::size_t kMaxPaintObjects = 4096;

QTransform ToQTransform(const Transform& t) {
    return QTransform(t[0], t[1], t[2], t[3], t[4], t[5]);
}

Transform ToFloats(const Matrix2D& m) {
    return {float(m.m11), float(m.m12), float(m.m21), float(m.m22), float(m.dx), float(m.dy)};
}

bool AllFinite(const Transform& t) {
    return std::all_of(t.begin(), t.end(), [](float v) { return std::isfinite(v); });
}

bool Finite(const PointD& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

QString ToQString(const std::wstring& s) {
    return QString::fromStdWString(s);
}

float Clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

struct FadeMaskEntry {
    std::uint64_t guideKey = 0;
    Transform transform = {0, 0, 0, 0, 0, 0};
    std::optional<QImage> mask;
    std::int32_t left = 0;
    std::int32_t top = 0;
    double scale = 1.0;
};

// A path of lines for HairlinePen: each element's x and y as the painter
// path holds them, and the first element of each subpath.
struct HairlinePath {
    std::vector<double> xy;
    std::vector<std::uint32_t> starts;
};

// Coordinates and transform entries up to this size keep every product and
// sum HairlinePen takes far from overflow.
constexpr double kHairlineLarge = 1e100;

// Points to target pixels as QTransform::map takes them, operation for
// operation, so that HairlinePen gets the coordinates the painter would.
struct TargetMap {
    QTransform::TransformationType type;
    double m11, m12, m21, m22, dx, dy;
    explicit TargetMap(const QTransform& t)
        : type(t.type()), m11(t.m11()), m12(t.m12()), m21(t.m21()), m22(t.m22()), dx(t.dx()), dy(t.dy()) {}
    QPointF operator()(double x, double y) const {
        switch (type) {
        case QTransform::TxNone: return QPointF(x, y);
        case QTransform::TxTranslate: return QPointF(x + dx, y + dy);
        case QTransform::TxScale: return QPointF(m11 * x + dx, m22 * y + dy);
        default: return QPointF(m11 * x + m21 * y + dx, m12 * x + m22 * y + dy);
        }
    }
};

struct GeometryCacheEntry {
    std::int64_t revision = 0;
    bool filled = false;
    std::int32_t fillMode = 0;
    // The painter path; an outline's is kept without the converted copy of
    // its points that the painter attaches to a path it draws (see
    // DropConvertedCopy).
    std::optional<QPainterPath> geometry;
    // The outline's lines for a one-pixel pen, made on first use (no
    // outline has revision 0); none where HairlinePen does not draw it.
    std::int64_t hairlineRevision = 0;
    std::optional<HairlinePath> hairline;
};

struct BitmapCacheEntry {
    std::uint64_t stamp = 0;
    QImage bitmap;
};

struct TextFormat {
    QFont font; // at kLayoutEm pixels
    float size = 0;
};

// An opacity layer: drawing goes to its image until PopOpacity composites it.
struct Layer {
    QImage image;
    std::unique_ptr<QPainter> painter;
    float opacity = 1.0f;
};

// The opacity brush of a layer, in target pixels: a gradient, or a path-fade
// mask placed by a transform and repeating its edge pixels outside.
struct MaskBrush {
    std::optional<QBrush> gradient;
    QImage mask;
    QTransform place;
};

// Draws image through place (image pixels to target pixels) over area,
// repeating the edge pixels outside the image, aliased so that the pieces
// meet without seams.
void DrawClamped(QPainter& p, const QImage& image, const QTransform& place, const QRectF& area) {
    bool invertible = false;
    const QTransform inverse = place.inverted(&invertible);
    if (!invertible || image.isNull()) return;
    const double w = image.width(), h = image.height();
    QRectF r = inverse.mapRect(area).united(QRectF(0, 0, w, h)).adjusted(-1, -1, 1, 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setTransform(place);
    const double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    p.drawImage(QRectF(0, 0, w, h), image);
    p.drawImage(QRectF(l, 0, -l, h), image, QRectF(0, 0, 1, h));
    p.drawImage(QRectF(w, 0, rr - w, h), image, QRectF(w - 1, 0, 1, h));
    p.drawImage(QRectF(0, t, w, -t), image, QRectF(0, 0, w, 1));
    p.drawImage(QRectF(0, h, w, b - h), image, QRectF(0, h - 1, w, 1));
    p.fillRect(QRectF(l, t, -l, -t), image.pixelColor(0, 0));
    p.fillRect(QRectF(w, t, rr - w, -t), image.pixelColor(int(w) - 1, 0));
    p.fillRect(QRectF(l, h, -l, b - h), image.pixelColor(0, int(h) - 1));
    p.fillRect(QRectF(w, h, rr - w, b - h), image.pixelColor(int(w) - 1, int(h) - 1));
    p.restore();
}

} // namespace

struct D2DRenderer::Impl {
    std::vector<std::unique_ptr<Layer>> layerStack; // null: a push that made no layer
    bool outlinesOff = false;
    std::map<const void*, FadeMaskEntry> fadeMasks;
    std::vector<std::unique_ptr<MaskBrush>> maskBrushes; // null: a plain layer or none

    // The target: the device context's image, the pass rectangle in it and
    // the device context's clip.
    bool hasTarget = false;
    CDC* dc = nullptr;
    QImage* image = nullptr;
    QRect rect;
    QRect changed;                        // device pixels the pass may change: rect, or a tile of it
    std::optional<QRegion> clip;          // target pixels
    std::optional<QRect> wholeClipBox;    // after RestrictToRect: the box of the clip it narrowed
    QImage view;                          // the pass rectangle of the image, sharing its pixels
    std::uint32_t* viewPixels = nullptr;  // its pixel (0, 0)
    // The box of the clip hairlines are drawn under (the plain clip), when
    // that clip is the whole view or one rectangle: HairlinePen's target.
    std::optional<QRect> hairlineClip;
    std::vector<std::uint8_t> savedAlpha; // a 32-bit section's alpha bytes under the pass rectangle
    std::unique_ptr<QPainter> base;
    // A pass restricted to a rectangle gives its painter, once at its start,
    // the rectangle's clip plus the corner pixels of the whole clip box that
    // lie outside it: the box Qt's raster engine cuts a lone wide line to
    // (in floating point, before rasterizing it) is then the one pass's.
    // Lone wide lines out of those pixels' reach are stroked under it; all
    // else is drawn under the plain clip, in a painter state saved over it
    // (restoring it keeps the corner clip's prepared spans).
    bool cornerClip = false;  // the pass's painter has the corner clip at the bottom of its states
    bool plainPushed = false; // and the plain clip's state is over it
    Transform cornerTransform = kIdentity; // the transform and antialiasing the corner state holds
    bool cornerAntialias = true;

    std::map<std::uint32_t, std::optional<QColor>> brushes;
    // The pens and solid brushes painters get. Consecutive figures of one
    // pen (or fill colour) hand the painter the same object, which it
    // recognises and keeps its prepared pen state for, instead of setting a
    // new pen up for every figure: a run of such figures is one batch for
    // the painter, with the same pixels as before.
    struct PenKey {
        std::uint32_t colour = 0;
        float width = 0;
        std::uint64_t dashes = 0; // 0: solid
        bool operator<(const PenKey& o) const {
            if (colour != o.colour) return colour < o.colour;
            if (dashes != o.dashes) return dashes < o.dashes;
            return std::bit_cast<std::uint32_t>(width) < std::bit_cast<std::uint32_t>(o.width);
        }
        bool operator==(const PenKey& o) const {
            return colour == o.colour && dashes == o.dashes &&
                   std::bit_cast<std::uint32_t>(width) == std::bit_cast<std::uint32_t>(o.width);
        }
    };
    std::map<PenKey, QPen> pens;
    const QPen* lastPen = nullptr;
    PenKey lastPenKey;
    std::map<std::uint32_t, QBrush> solidBrushes;
    const QBrush* lastBrush = nullptr;
    std::uint32_t lastBrushKey = 0;
    std::map<std::uint64_t, std::optional<QList<qreal>>> strokeStyles;
    std::map<std::uint64_t, std::optional<TextFormat>> textFormats;
    // Hashed: the display looks paths up in layer order, not address order.
    std::unordered_map<const PathGeometry*, GeometryCacheEntry> geometries;
    std::map<const void*, BitmapCacheEntry> bitmaps;
    std::map<std::wstring, std::optional<QRawFont>> fontFaces;
    // Faces at the sizes the glyph runs of this pass asked for.
    std::map<std::pair<const void*, float>, QRawFont> sizedFaces;
    std::vector<Transform> transformStack;
    std::optional<QPainterPath> strokeScratch; // the short outlines StrokePath builds on the spot
    HairlinePath hairlineScratch;              // the lines of a path Stroke draws through HairlinePen
    bool keptCurves = false;                   // the kept outline being stroked is not one of lines only
    Transform transform = kIdentity;
    bool antialias = true;
    std::size_t geometryBuilds = 0, bitmapBuilds = 0, fadeMaskBuilds = 0, hairlineStrokes = 0;

    ~Impl() { EndPainters(); }

    bool InPass() const { return base != nullptr; }
    QSize TargetSize() const { return rect.size(); }

    // The painter drawing goes to: the most recent layer's, else the target's;
    // null outside a pass.
    QPainter* P() const {
        for (auto it = layerStack.rbegin(); it != layerStack.rend(); ++it)
            if (*it) return (*it)->painter.get();
        return base.get();
    }

    // Before drawing on p with anything but a lone wide line under the
    // corner clip: the plain clip.
    void PlainClip(QPainter& p) {
        if (!cornerClip || plainPushed || &p != base.get()) return;
        cornerTransform = transform;
        cornerAntialias = antialias;
        p.save();
        p.resetTransform(); // the clip counts in target pixels
        p.setClipRegion(*clip);
        p.setTransform(PainterTransform(transform));
        plainPushed = true;
    }

    void CornerClip(QPainter& p) {
        if (!cornerClip || !plainPushed || &p != base.get()) return;
        p.restore();
        plainPushed = false;
        if (cornerAntialias != antialias) p.setRenderHint(QPainter::Antialiasing, antialias);
        if (cornerAntialias != antialias ||
            std::memcmp(cornerTransform.data(), transform.data(), sizeof(Transform)) != 0)
            p.setTransform(PainterTransform(transform));
    }

    // The world transform as the painters get it. Aliased, a pixel whose
    // centre lies exactly on an edge belongs to the shape when the edge is a
    // left or top one, as in the device's renderer; Qt takes the right and
    // bottom ones instead, so aliased drawing is moved by the 64th of a pixel
    // that its rasterizer resolves.
    QTransform PainterTransform(const Transform& t) const {
        QTransform q = ToQTransform(t);
        if (!antialias) q *= QTransform::fromTranslate(-1.0 / 64, -1.0 / 64);
        return q;
    }

    void Prepare(QPainter& p) const {
        p.setRenderHint(QPainter::Antialiasing, antialias);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setTransform(PainterTransform(transform));
    }

    void ApplyTransform() {
        if (base) base->setTransform(PainterTransform(transform));
        for (auto& layer : layerStack)
            if (layer) layer->painter->setTransform(PainterTransform(transform));
    }

    bool TransformUsable() const { return AllFinite(transform); }

    // The painter for a drawing, or null when nothing may be drawn.
    QPainter* Drawing() const { return TransformUsable() ? P() : nullptr; }

    void EndPainters() {
        while (!layerStack.empty()) {
            if (layerStack.back()) layerStack.back()->painter->end();
            layerStack.pop_back();
        }
        maskBrushes.clear();
        if (base) {
            if (plainPushed) base->restore();
            base->end();
        }
        plainPushed = false;
        cornerClip = false;
        base.reset();
        viewPixels = nullptr;
        hairlineClip.reset();
    }

    QPointF ToTarget(const PointD& p) const {
        const double m11 = transform[0], m12 = transform[1], m21 = transform[2], m22 = transform[3];
        return QPointF(p.x * m11 + p.y * m21 + double(transform[4]),
                       p.x * m12 + p.y * m22 + double(transform[5]));
    }

    // ---- Caches ----
    std::optional<QColor> BrushFor(const RgbaColor& c) {
        if (!hasTarget) return std::nullopt;
        auto [it, made] = brushes.try_emplace(ColorKey(c));
        if (made) it->second = QColor::fromRgbF(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a));
        return it->second;
    }

    // The solid brush of a colour, the same object for every figure of that
    // colour; null without a target.
    const QBrush* SolidBrushFor(const RgbaColor& c) {
        if (!hasTarget) return nullptr;
        const std::uint32_t key = ColorKey(c);
        if (lastBrush && key == lastBrushKey) return lastBrush;
        auto it = solidBrushes.find(key);
        if (it == solidBrushes.end()) {
            const auto colour = BrushFor(c);
            if (!colour) return nullptr;
            if (solidBrushes.size() >= kMaxPaintObjects) ForgetPensAndBrushes();
            it = solidBrushes.emplace(key, QBrush(*colour)).first;
        }
        lastBrushKey = key;
        lastBrush = &it->second;
        return lastBrush;
    }

    // The pen of a colour, width (world units) and dash pattern (from
    // StrokeStyleFor, counted in widths; dashKey 0 for none), the same object
    // for every figure drawn with it; null without a target.
    const QPen* PenFor(const RgbaColor& c, float width, std::uint64_t dashKey,
                       const std::optional<QList<qreal>>& dashes) {
        if (!hasTarget) return nullptr;
        const PenKey key{ColorKey(c), width, dashes ? (dashKey == 0 ? 1 : dashKey) : 0};
        if (lastPen && key == lastPenKey) return lastPen;
        auto it = pens.find(key);
        if (it == pens.end()) {
            const auto colour = BrushFor(c);
            if (!colour) return nullptr;
            if (pens.size() >= kMaxPaintObjects) ForgetPensAndBrushes();
            it = pens.emplace(key, MakePen(*colour, width, dashes)).first;
        }
        lastPenKey = key;
        lastPen = &it->second;
        return lastPen;
    }

    void ForgetPensAndBrushes() {
        pens.clear();
        solidBrushes.clear();
        lastPen = nullptr;
        lastBrush = nullptr;
    }

    std::optional<QList<qreal>> StrokeStyleFor(const PaintStyle& style) {
        if (!hasTarget || style.dashes.empty()) return std::nullopt;
        auto [it, made] = strokeStyles.try_emplace(DashKey(style));
        if (made) {
            QList<qreal> pattern;
            double total = 0;
            for (double d : style.dashes) {
                const float f = static_cast<float>(d);
                if (!std::isfinite(f) || f < 0) return it->second; // a style Direct2D refuses: solid
                pattern.append(std::max<qreal>(f, 1e-4));
                total += f;
            }
            if (pattern.size() % 2) pattern.append(pattern); // Qt needs dash and gap pairs
            if (total > 0) it->second = pattern;
        }
        return it->second;
    }

    // Pens: flat ends and mitred corners solid, round corners and flat dash ends
    // dashed; the pattern counts in widths, as Qt's does.
    QPen MakePen(const QColor& colour, double width, const std::optional<QList<qreal>>& dashes) const {
        QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, dashes ? Qt::RoundJoin : Qt::MiterJoin);
        pen.setMiterLimit(10.0);
        if (dashes) pen.setDashPattern(*dashes);
        return pen;
    }

    // Strokes with a pen. Qt draws pens of a pixel or less with its cosmetic
    // stroker, which counts dash lengths in pixels instead of widths, so
    // dashed pens clearly thinner than a pixel (a hairline's width may round
    // either side of one) are drawn as the fill of their stroke outline, with
    // curves flattened in target pixels first (the outline stroker would
    // flatten them in world units).
    void Stroke(QPainter& p, const QPainterPath& path, const QPen& pen) {
        PlainClip(p);
        HairlinePen::Target target;
        if (!keptCurves && HairlineTargetFor(p, pen, &target) && ToHairlinePath(path, hairlineScratch)) {
            DrawHairlinePath(target, p.transform(), hairlineScratch);
            return;
        }
        PaintStroke(p, path, pen);
    }

    // Paths of lines with the one-pixel pen (solid, width 0) of an opaque
    // colour, aliased, on the pass's own painter under its plain clip, are
    // drawn through HairlinePen: the pixels Qt's raster engine gives them,
    // in less time. Where the painter's state is one HairlinePen draws as
    // the engine does, gives the target the pen draws on; false where it is
    // not (a layer, a translucent colour or painter, a perspective, a clip
    // of several rectangles).
    bool HairlineTargetFor(const QPainter& p, const QPen& pen, HairlinePen::Target* target) const {
        if (&p != base.get() || !hairlineClip || hairlineClip->isEmpty() || pen.style() != Qt::SolidLine ||
            pen.capStyle() != Qt::FlatCap ||
            pen.widthF() != 0 || pen.brush().style() != Qt::SolidPattern || p.testRenderHint(QPainter::Antialiasing) ||
            p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
            p.viewTransformEnabled())
            return false;
        const std::uint32_t colour = pen.color().rgba64().premultiplied().toArgb32();
        if ((colour >> 24) != 0xFF) return false;
        const QTransform& t = p.transform();
        if (t.type() == QTransform::TxProject) return false;
        for (const double m : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
            if (!(std::abs(m) <= kHairlineLarge)) return false;
        target->pixels = viewPixels;
        target->stride = view.bytesPerLine() / 4;
        target->width = view.width();
        target->height = view.height();
        target->clipLeft = hairlineClip->left();
        target->clipTop = hairlineClip->top();
        target->clipRight = hairlineClip->right();
        target->clipBottom = hairlineClip->bottom();
        target->colour = colour;
        return true;
    }

    // Copies a path of lines into out for DrawHairlinePath; false where it
    // holds a curve, a lone move, or a coordinate too large to cut to the
    // view without overflow.
    static bool ToHairlinePath(const QPainterPath& path, HairlinePath& out) {
        out.xy.clear();
        out.starts.clear();
        const int n = path.elementCount();
        out.xy.reserve(2 * std::size_t(n));
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement ||
                !(std::abs(e.x) <= kHairlineLarge && std::abs(e.y) <= kHairlineLarge))
                return false;
            if (e.isMoveTo()) {
                if (!out.starts.empty() && out.starts.back() + 1 == std::uint32_t(i)) return false;
                out.starts.push_back(std::uint32_t(i));
            }
            out.xy.push_back(e.x);
            out.xy.push_back(e.y);
        }
        return n == 0 || out.starts.back() + 1 != std::uint32_t(n);
    }

    // Draws the path's lines as the one-pixel stroker draws them through
    // transform t.
    void DrawHairlinePath(const HairlinePen::Target& target, const QTransform& t, const HairlinePath& path) {
        ++hairlineStrokes;
        HairlinePen hairline(target);
        const TargetMap toPixels(t);
        const double* xy = path.xy.data();
        auto map = [&](std::size_t i) { return toPixels(xy[2 * i], xy[2 * i + 1]); };
        const std::size_t count = path.xy.size() / 2;
        for (std::size_t s = 0; s < path.starts.size(); ++s) {
            const std::size_t start = path.starts[s];
            const std::size_t end = s + 1 < path.starts.size() ? path.starts[s + 1] : count;
            // A subpath that ends where it starts meets its first line with
            // its last.
            if (xy[2 * start] == xy[2 * (end - 1)] && xy[2 * start + 1] == xy[2 * (end - 1) + 1]) {
                const QPointF a = map(end - 2), b = map(end - 1);
                hairline.BeginClosedSubpath(a.x(), a.y(), b.x(), b.y());
            } else {
                hairline.BeginSubpath();
            }
            QPointF from = map(start);
            for (std::size_t i = start + 1; i < end; ++i) {
                const QPointF to = map(i);
                hairline.Line(from.x(), from.y(), to.x(), to.y());
                from = to;
            }
        }
    }

    // The solid pen a style without dashes strokes with.
    const QPen* SolidPenFor(const PaintStyle& style) {
        return PenFor(style.colour, PenWidth(EffectiveStrokeWidth(style), true), 0, std::nullopt);
    }

    // A kept outline stroked with a style the painter would draw through its
    // one-pixel stroker, drawn through HairlinePen as Stroke would draw it:
    // true when drawn. The lines are kept beside the outline's painter path
    // (or in place of it, for outlines only ever stroked so). An outline
    // with curves sets keptCurves, so that Stroke does not look for lines
    // in its painter path again.
    bool StrokeKeptHairline(QPainter& p, const PathGeometry& path, const PaintStyle& style) {
        if (!style.dashes.empty()) return false;
        const QPen* pen = SolidPenFor(style);
        HairlinePen::Target target;
        if (!pen || !HairlineTargetFor(p, *pen, &target)) return false;
        GeometryCacheEntry& e = geometries[&path];
        if (e.hairlineRevision != path.revision) {
            e.hairlineRevision = path.revision;
            e.hairline.reset();
            std::optional<QPainterPath> built;
            BuildPathGeometry(path, 0, built);
            HairlinePath lines;
            if (built && ToHairlinePath(*built, lines)) e.hairline = std::move(lines);
            ++geometryBuilds;
        }
        if (!e.hairline) {
            keptCurves = true;
            return false;
        }
        DrawHairlinePath(target, p.transform(), *e.hairline);
        return true;
    }

    static void PaintStroke(QPainter& p, const QPainterPath& path, const QPen& pen) {
        const QTransform& t = p.transform();
        const double pixels = pen.widthF() * std::sqrt(std::abs(t.determinant()));
        if (pen.style() != Qt::CustomDashLine || !(pixels < 0.999)) return p.strokePath(path, pen);
        bool invertible = false;
        const QTransform back = t.inverted(&invertible);
        if (!invertible) return;
        QPainterPath flat;
        for (const QPolygonF& polygon : path.toSubpathPolygons(t)) {
            flat.addPolygon(back.map(polygon));
            if (polygon.size() > 2 && polygon.isClosed()) flat.closeSubpath();
        }
        p.fillPath(QPainterPathStroker(pen).createStroke(flat), pen.brush());
    }

    // Whether the painter strokes with the pen through its one-pixel
    // stroker, which draws every subpath of a path on its own, from its
    // own start, as it draws a path of that subpath alone (aliased, but for
    // the way of the last segment it carries over: see StrokeOutlines); the
    // test is the raster engine's own, on the same numbers.
    static bool DrawsSubpathsApart(const QPainter& p, const QPen& pen) {
        if (pen.style() != Qt::SolidLine || p.paintEngine() == nullptr ||
            p.paintEngine()->type() != QPaintEngine::Raster)
            return false;
        qreal scale = 1;
        const bool noShear = qt_scaleForTransform(p.combinedTransform(), &scale);
        const qreal width = pen.widthF();
        return pen.isCosmetic() ? width <= 1 : noShear && width * scale <= 1;
    }

    // Builds the path into out, reusing the storage of the path out held:
    // a view change rebuilds every figure's path, and a fresh path for each
    // costs an allocation and a free. A path with a point that is not finite
    // leaves out empty.
    static void BuildPathGeometry(const PathGeometry& path, std::int32_t fillMode, std::optional<QPainterPath>& out) {
        if (!AllSegmentsFinite(path.segments)) {
            out.reset();
            return;
        }
        if (out)
            out->clear();
        else
            out.emplace();
        QPainterPath& qp = *out;
        qp.setFillRule(fillMode == 1 ? Qt::WindingFill : Qt::OddEvenFill);
        AppendSegments(path.segments, qp);
    }

    static bool AllSegmentsFinite(const PathSegmentList& segments) {
        for (const PathSegment s : segments)
            if (s.kind != kPathClose && (!Finite(s.p0) || !Finite(s.p1) || !Finite(s.p2))) return false;
        return true;
    }

    // Adds `count` segments to the path as subpaths of their own: each starts
    // with a move, as a built path does. `read(i, c)` gives segment i's kind
    // and puts the coordinates of the points it takes in c, in single
    // precision: one x, y pair for a move or a line, three for a curve.
    template <typename Read>
    static void AppendOutline(std::size_t count, Read read, QPainterPath& qp) {
        bool open = false, closed = false;
        for (std::size_t i = 0; i < count; ++i) {
            float c[6] = {};
            switch (read(i, c)) {
            case kPathMoveTo:
                if (open && closed) qp.closeSubpath();
                qp.moveTo(c[0], c[1]);
                open = true;
                closed = false;
                break;
            case kPathLineTo:
                qp.lineTo(c[0], c[1]);
                break;
            case kPathBezierTo:
                qp.cubicTo(c[0], c[1], c[2], c[3], c[4], c[5]);
                break;
            case kPathClose:
                closed = true;
                break;
            default:
                break;
            }
        }
        if (open && closed) qp.closeSubpath();
    }

    static void AppendSegments(const PathSegmentList& segments, QPainterPath& qp) {
        // AppendOutline reads the segments in order, once each.
        PathSegmentList::const_iterator at = segments.begin();
        auto read = [&at](std::size_t, float* c) {
            const PathSegment s = *at++;
            switch (s.kind) {
            case kPathBezierTo:
                c[2] = float(s.p1.x);
                c[3] = float(s.p1.y);
                c[4] = float(s.p2.x);
                c[5] = float(s.p2.y);
                [[fallthrough]];
            case kPathMoveTo:
            case kPathLineTo:
                c[0] = float(s.p0.x);
                c[1] = float(s.p0.y);
                break;
            default:
                break;
            }
            return s.kind;
        };
        AppendOutline(segments.size(), read, qp);
    }

    static std::optional<QPainterPath> BuildPathGeometry(const PathGeometry& path, std::int32_t fillMode) {
        std::optional<QPainterPath> built;
        BuildPathGeometry(path, fillMode, built);
        return built;
    }

    // Lets go of the copy of a kept outline's points that the painter made,
    // in its own form, when it stroked the outline, and keeps with the path
    // until the path changes: several kilobytes a path, more than the path
    // itself. The painter makes it again, from the same points, when it next
    // strokes the path, which costs a small part of the stroke. Dropping it
    // also clears the path's convexity mark, which strokes do not read (and
    // which is clear on a path of more than four elements anyway); fills,
    // which may, keep their copy.
    static void DropConvertedCopy(QPainterPath& path) {
        if (path.elementCount() <= 4) return;
        const QPainterPath::Element first = path.elementAt(0);
        path.setElementPositionAt(0, first.x, first.y); // the same point: only the copy goes
    }

    std::optional<QPainterPath>& GeometryFor(const PathGeometry& path, bool filled, std::int32_t fillMode) {
        auto [it, made] = geometries.try_emplace(&path);
        GeometryCacheEntry& e = it->second;
        if (made || e.revision != path.revision || e.filled != filled || e.fillMode != fillMode) {
            e.revision = path.revision;
            e.filled = filled;
            e.fillMode = fillMode;
            BuildPathGeometry(path, fillMode, e.geometry);
            ++geometryBuilds;
        }
        return e.geometry;
    }

    std::optional<TextFormat> TextFormatFor(const TextStyle& style) {
        auto [it, made] = textFormats.try_emplace(TextFormatKey(style));
        if (made) {
            const float size = static_cast<float>(style.size);
            if (std::isfinite(size) && size > 0) {
                QFont font(ToQString(InstalledFace(style.family)));
                font.setPixelSize(int(kLayoutEm));
                font.setWeight(QFont::Normal);
                font.setHintingPreference(QFont::PreferNoHinting);
                it->second = TextFormat{font, size};
            }
        }
        return it->second;
    }

    std::optional<QRawFont> FontFaceFor(const std::wstring& family, std::uint32_t weight, bool italic) {
        auto [it, made] = fontFaces.try_emplace(FontFaceKey(family, weight, italic));
        if (!made) return it->second;
        // The process's faces, shared with the glyph outlines: a family that
        // the system does not have is drawn in Arial's stand-in, not in
        // whatever the font matcher would put in its place.
        const FontFace* face = FindFontFace(family, weight, italic);
        if (face != nullptr) it->second = face->raw;
        return it->second;
    }

    QRawFont SizedFace(const std::optional<QRawFont>* face, float size) {
        const auto key = std::make_pair(static_cast<const void*>(face), size);
        auto it = sizedFaces.find(key);
        if (it != sizedFaces.end()) return it->second;
        if (sizedFaces.size() > 512) sizedFaces.clear();
        QRawFont sized = **face;
        sized.setPixelSize(size);
        return sizedFaces.emplace(key, sized).first->second;
    }

    // The installed family for a family name, through the program's table.
    static std::wstring InstalledFace(const std::wstring& family) {
        const std::string name = QString::fromStdWString(family).toStdString();
        return QString::fromStdString(Cp1252ToUtf8(InstalledFontFace(Utf8ToCp1252(name)))).toStdWString();
    }

    std::optional<QImage> BitmapFor(const PixelSource& source) {
        if (!hasTarget || !source.pixels || source.width <= 0 || source.height <= 0 ||
            static_cast<long long>(source.width) * source.height > kMaxSourcePixels)
            return std::nullopt;
        auto it = bitmaps.find(source.owner);
        if (it != bitmaps.end() && it->second.stamp == source.key && !it->second.bitmap.isNull())
            return it->second.bitmap;
        QImage bitmap(source.width, source.height, QImage::Format_ARGB32_Premultiplied);
        if (bitmap.isNull()) return std::nullopt;
        const std::uint32_t* in = source.pixels;
        for (int y = 0; y < source.height; ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(bitmap.scanLine(y));
            for (int x = 0; x < source.width; ++x, ++in) {
                const std::uint32_t v = *in, a = v >> 24;
                const std::uint32_t r = ((v >> 16) & 0xFF) * a / 255, g = ((v >> 8) & 0xFF) * a / 255,
                                    b = (v & 0xFF) * a / 255;
                out[x] = a << 24 | r << 16 | g << 8 | b;
            }
        }
        bitmaps[source.owner] = {source.key, bitmap};
        ++bitmapBuilds;
        return bitmap;
    }

    // ---- Drawing ----
    // Target pixels per world unit, as an area's square root (1 where the
    // transform flattens everything).
    double PixelScale() const {
        const double det = double(transform[0]) * transform[3] - double(transform[1]) * transform[2];
        return std::abs(det) > 0 ? std::sqrt(std::abs(det)) : 1.0;
    }

    double EffectiveStrokeWidth(const PaintStyle& style) const {
        const double p = PixelScale();
        const double hair = 1.0 / p;
        if (style.hairline) return hair;
        if (!(style.width > hair) || !std::isfinite(style.width)) return hair;
        // Whole target pixels, rounded up: widths are lengths on the paper
        // (a tenth of a millimetre on the view), and a third of a millimetre
        // would otherwise draw as one pixel on a 96-dpi screen, like the
        // width of 1 beside it. Under a pixel is a hairline, as before.
        return std::ceil(style.width * p - 1e-6) / p;
    }

    // The width a pen of w world units gets, in single precision; solid
    // tells whether the pen has no dashes. A solid pen of one target pixel
    // or less (a hairline's width is one pixel over the scale) is the
    // painter's one-pixel pen, width 0: its width in world units, rounded
    // to a float, comes out a hair above its pixel at some zooms
    // (1.00000004), and the raster engine then strokes it through its
    // outline stroker instead of its one-pixel one, several times slower,
    // or a hair below, which its one-pixel stroker draws at 255/256 of its
    // colour. Wider and dashed pens keep the nearest float.
    float PenWidth(double w, bool solid) const {
        if (solid && w * PixelScale() <= 1.0 + 1e-9) return 0.0f;
        return static_cast<float>(w);
    }

    // Strokes with a pen as Stroke does, and, in a pass restricted to a
    // rectangle, gives the pixels a pass over the whole clip gives. Qt's
    // raster engine draws a lone straight line of a solid pen wider than a
    // pixel with a line rasterizer that first cuts the line to the clip's
    // box in floating point, so the rows a band shares with the next came
    // out otherwise than in one pass. Such a line that cannot reach the
    // corner pixels of the whole clip box is stroked under the pass's corner
    // clip. One that can (rare: the box's corners are the view's) gets a
    // clip of its own: corner pixels of the whole clip box at the rows its
    // reach ends (or the box's edge) that it cannot touch, which make the
    // box the rasterizer cuts to the one pass's, or one that holds the
    // whole line, while the pass still changes only the rectangle's pixels.
    void StrokeRestricted(QPainter& p, const QPainterPath& path, const QPen& pen) {
        if (!wholeClipBox || !clip || &p != base.get() || !layerStack.empty() ||
            pen.style() != Qt::SolidLine || path.elementCount() != 2 || !path.elementAt(1).isLineTo() ||
            DrawsSubpathsApart(p, pen))
            return Stroke(p, path, pen);
        const QTransform t = p.transform();
        const QPointF a = t.map(QPointF(path.elementAt(0))), b = t.map(QPointF(path.elementAt(1)));
        const double reach = 0.5 * pen.widthF() * std::sqrt(std::abs(t.determinant())) + 2.0;
        const double limit = 1e8;
        auto toPixel = [limit](double v) { return static_cast<int>(std::clamp(v, -limit, limit)); };
        const double left = std::floor(std::min(a.x(), b.x()) - reach),
                     right = std::ceil(std::max(a.x(), b.x()) + reach);
        const double top = std::floor(std::min(a.y(), b.y()) - reach),
                     bottom = std::ceil(std::max(a.y(), b.y()) + reach);
        if (!std::isfinite(left + right + top + bottom)) return Stroke(p, path, pen);
        const QRect ink(QPoint(toPixel(left), toPixel(top)), QPoint(toPixel(right), toPixel(bottom)));
        const QRect own = clip->boundingRect();
        const QRect& whole = *wholeClipBox;
        // A corner is out of the line's reach when it is out of the box of
        // that reach or far enough from the line's carrier.
        const QPointF along = b - a;
        const double length = std::hypot(along.x(), along.y());
        auto outOfReach = [&](const QPoint& corner) {
            if (!ink.contains(corner)) return true;
            const QPointF c = QPointF(corner) + QPointF(0.5, 0.5) - a;
            return length > 0 && std::abs(along.x() * c.y() - along.y() * c.x()) > reach * length;
        };
        if (cornerClip && outOfReach(whole.topLeft()) && outOfReach(whole.topRight()) &&
            outOfReach(whole.bottomLeft()) && outOfReach(whole.bottomRight())) {
            CornerClip(p);
            return PaintStroke(p, path, pen);
        }
        if (ink.top() >= own.top() && ink.bottom() <= own.bottom()) return Stroke(p, path, pen);
        const int rowAbove = std::max(whole.top(), ink.top() - 1),
                  rowBelow = std::min(whole.bottom(), ink.bottom() + 1);
        QRegion reaching = *clip;
        for (const QPoint corner : {QPoint(whole.left(), rowAbove), QPoint(whole.right(), rowAbove),
                                    QPoint(whole.left(), rowBelow), QPoint(whole.right(), rowBelow)})
            if (outOfReach(corner)) reaching += QRect(corner, QSize(1, 1));
        const QRect wanted(QPoint(whole.left(), std::min(rowAbove, own.top())),
                           QPoint(whole.right(), std::max(rowBelow, own.bottom())));
        if (reaching.boundingRect() != wanted) return Stroke(p, path, pen);
        PlainClip(p);
        // The clip counts in target pixels.
        p.resetTransform();
        p.setClipRegion(reaching);
        p.setTransform(t);
        PaintStroke(p, path, pen);
        p.resetTransform();
        p.setClipRegion(*clip);
        p.setTransform(t);
    }

    void StrokeGeometry(QPainter& p, const QPainterPath& geometry, const PaintStyle& style) {
        const double w = EffectiveStrokeWidth(style);
        std::optional<QList<qreal>> dashes;
        std::uint64_t dashKey = 0;
        if (!style.dashes.empty()) {
            PaintStyle scaled = style;
            scaled.width = w;
            if (w > 0)
                for (double& d : scaled.dashes)
                    d /= w;
            dashes = StrokeStyleFor(scaled);
            dashKey = DashKey(scaled);
        }
        if (const QPen* pen = PenFor(style.colour, PenWidth(w, !dashes), dashKey, dashes))
            StrokeRestricted(p, geometry, *pen);
    }

    std::optional<QPainterPath> PolylinePath(const PointD* points, std::size_t count, bool close) const {
        PathGeometry path;
        path.MoveTo(points[0]);
        for (std::size_t i = 1; i < count; ++i)
            path.LineTo(points[i]);
        if (close) path.Close();
        return BuildPathGeometry(path, 0);
    }

    void FillAndOutline(QPainter& p, QPainterPath shape, const FillStyle& fill, const PaintStyle* pen) {
        shape.setFillRule(fill.fillRule == 1 ? Qt::WindingFill : Qt::OddEvenFill);
        if (const QBrush* brush = SolidBrushFor(fill.colour)) {
            PlainClip(p);
            p.fillPath(shape, *brush);
        }
        if (pen) StrokeWithPen(p, shape, *pen);
    }

    // A pen of StrokePolyline, FillPolygon and StrokeBezier: its width, 1
    // when not above 0, and its dashes counted in widths.
    void StrokeWithPen(QPainter& p, const QPainterPath& shape, const PaintStyle& pen) {
        const auto dashes = StrokeStyleFor(pen);
        if (const QPen* q = PenFor(pen.colour, float(pen.width > 0 ? pen.width : 1.0), dashes ? DashKey(pen) : 0, dashes))
            StrokeRestricted(p, shape, *q);
    }

    template <typename Drawn, typename StartsWithMove, typename FirstLine, typename Append>
    void StrokeOutlines(std::size_t count, const PaintStyle& style, Drawn drawn, StartsWithMove startsWithMove,
                        FirstLine firstLine, Append append);

    // ---- Layers ----
    void PushLayer(float opacity, std::unique_ptr<MaskBrush> mask) {
        auto layer = std::make_unique<Layer>();
        layer->image = QImage(TargetSize(), QImage::Format_ARGB32_Premultiplied);
        if (layer->image.isNull()) {
            layerStack.push_back(nullptr);
            maskBrushes.push_back(nullptr);
            return;
        }
        layer->image.fill(Qt::transparent);
        layer->painter = std::make_unique<QPainter>(&layer->image);
        Prepare(*layer->painter);
        layer->opacity = opacity;
        layerStack.push_back(std::move(layer));
        maskBrushes.push_back(std::move(mask));
    }

    void PushPlainLayer(float opacity) {
        if (!InPass()) {
            layerStack.push_back(nullptr);
            maskBrushes.push_back(nullptr);
            return;
        }
        PushLayer(Clamp01(opacity), nullptr);
    }

    void PopLayer() {
        if (layerStack.empty()) return;
        std::unique_ptr<Layer> layer = std::move(layerStack.back());
        layerStack.pop_back();
        std::unique_ptr<MaskBrush> mask;
        if (!maskBrushes.empty()) {
            mask = std::move(maskBrushes.back());
            maskBrushes.pop_back();
        }
        if (!layer) return;
        layer->painter->end();
        const QRectF all(QPointF(0, 0), QSizeF(layer->image.size()));
        if (mask) {
            QPainter m(&layer->image);
            m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            if (mask->gradient)
                m.fillRect(all, *mask->gradient);
            else
                DrawClamped(m, mask->mask, mask->place, all);
        }
        if (QPainter* parent = P()) {
            PlainClip(*parent);
            parent->save();
            parent->resetTransform();
            parent->setOpacity(layer->opacity);
            parent->setCompositionMode(QPainter::CompositionMode_SourceOver);
            parent->drawImage(QPointF(0, 0), layer->image);
            parent->restore();
        }
    }

    // Builds the path-fade mask of an entry; false when the box covers no
    // target pixel or the mask cannot be made.
    bool BuildFadeMask(FadeMaskEntry& entry, std::uint64_t guideKey, const PointD* guide, std::size_t count,
                       const RectD& box, float opacityStart, float opacityEnd) {
        entry.mask.reset();
        const QPointF corners[4] = {ToTarget({box.left, box.top}), ToTarget({box.right, box.top}),
                                    ToTarget({box.left, box.bottom}), ToTarget({box.right, box.bottom})};
        double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
        for (const QPointF& c : corners) {
            minX = std::min(minX, c.x());
            maxX = std::max(maxX, c.x());
            minY = std::min(minY, c.y());
            maxY = std::max(maxY, c.y());
        }
        const double left = std::max(minX - 2, 0.0), top = std::max(minY - 2, 0.0);
        const double right = std::min(maxX + 2, double(TargetSize().width()));
        const double bottom = std::min(maxY + 2, double(TargetSize().height()));
        if (!(left < right) || !(top < bottom)) return false;
        double scale = 1.0;
        const double area = (right - left) * (bottom - top);
        if (area > kMaxFadeMaskPixels) scale = std::sqrt(kMaxFadeMaskPixels / area);
        const int w = std::max(1, static_cast<int>((right - left) * scale));
        const int h = std::max(1, static_cast<int>((bottom - top) * scale));

        std::vector<QPointF> g(count);
        std::vector<double> run(count, 0.0);
        for (std::size_t i = 0; i < count; ++i) {
            g[i] = ToTarget(guide[i]);
            if (i > 0) run[i] = run[i - 1] + std::hypot(g[i].x() - g[i - 1].x(), g[i].y() - g[i - 1].y());
        }
        const double total = run[count - 1] > 1e-9 ? run[count - 1] : 1.0;
        const float a = Clamp01(opacityStart), b = Clamp01(opacityEnd);

        QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
        if (mask.isNull()) return false;
        for (int j = 0; j < h; ++j) {
            auto* row = reinterpret_cast<std::uint32_t*>(mask.scanLine(j));
            for (int k = 0; k < w; ++k) {
                const double qx = left + (k + 0.5) / scale, qy = top + (j + 0.5) / scale;
                double best = 1e300, s = 0.0;
                for (std::size_t i = 1; i < count; ++i) {
                    const double dx = g[i].x() - g[i - 1].x(), dy = g[i].y() - g[i - 1].y();
                    const double len2 = dx * dx + dy * dy;
                    double t = len2 > 0 ? ((qx - g[i - 1].x()) * dx + (qy - g[i - 1].y()) * dy) / len2 : 0.0;
                    t = std::clamp(t, 0.0, 1.0);
                    const double ex = g[i - 1].x() + t * dx - qx, ey = g[i - 1].y() + t * dy - qy;
                    const double d2 = ex * ex + ey * ey;
                    if (d2 < best) {
                        best = d2;
                        s = run[i - 1] + t * std::sqrt(len2);
                    }
                }
                const float fraction = static_cast<float>(s / total);
                const float o = a + (b - a) * fraction;
                const auto alpha = static_cast<std::uint32_t>(o * 255.0f + 0.5f);
                row[k] = std::min<std::uint32_t>(alpha, 255u) << 24;
            }
        }
        entry.mask = mask;
        entry.guideKey = guideKey;
        entry.transform = transform;
        entry.left = static_cast<std::int32_t>(left);
        entry.top = static_cast<std::int32_t>(top);
        entry.scale = scale;
        ++fadeMaskBuilds;
        return true;
    }
};

// ---- Construction and targets ---------------------------------------------------------

D2DRenderer::D2DRenderer() : m_impl(std::make_unique<Impl>()) {}

D2DRenderer::~D2DRenderer() = default;

bool D2DRenderer::CreateTarget() {
    m_impl->hasTarget = true;
    return true;
}

bool D2DRenderer::BindDC(CDC* dc, const CRect* rect) {
    Impl& d = *m_impl;
    if (!dc || !rect || d.InPass()) return false;
    if (!d.hasTarget && !CreateTarget()) return false;
    QImage* image = CDCAccess::Target(*dc);
    if (!image || image->isNull()) return false;
    const auto f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRect r =
        QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) & image->rect();
    if (r.isEmpty()) return false;
    d.dc = dc;
    d.image = image;
    d.rect = r;
    d.changed = r;
    d.wholeClipBox.reset();
    QRegion clip;
    if (CDCAccess::ClipRegion(*dc, &clip))
        d.clip = clip.translated(-r.topLeft()) & QRect(QPoint(0, 0), r.size());
    else
        d.clip.reset();
    return true;
}

bool D2DRenderer::RestrictToRect(const CRect& deviceRect) {
    Impl& d = *m_impl;
    if (!d.image || d.InPass()) return false;
    const QRect wanted =
        QRect(QPoint(deviceRect.left, deviceRect.top), QPoint(deviceRect.right - 1, deviceRect.bottom - 1)) & d.rect;
    if (wanted.isEmpty()) return false;
    d.changed = wanted;
    const QRect target = wanted.translated(-d.rect.topLeft());
    d.wholeClipBox = d.clip ? d.clip->boundingRect() : QRect(QPoint(0, 0), d.rect.size());
    d.clip = d.clip ? (*d.clip & target) : QRegion(target);
    return true;
}

void D2DRenderer::DropDeviceResources() {
    Impl& d = *m_impl;
    d.EndPainters();
    for (auto& [owner, entry] : d.fadeMasks)
        entry.mask.reset();
    d.fadeMasks.clear();
    d.bitmaps.clear();
    d.geometries.clear();
    d.brushes.clear();
    d.ForgetPensAndBrushes();
    d.strokeStyles.clear();
    d.hasTarget = false;
    d.dc = nullptr;
    d.image = nullptr;
}

// ---- Pass control and transform ----------------------------------------------------------

bool D2DRenderer::BeginDraw() {
    Impl& d = *m_impl;
    if (!d.hasTarget || !d.image || d.InPass() || d.image->isNull() || d.rect.isEmpty()) return false;
    // Faces at a size are made again for each pass: one kept from pass to
    // pass may place its glyphs' outlines a fraction of a pixel aside once
    // the interface has drawn its own text on the same font file, and a
    // repaint of an unchanged view would not show the same pixels.
    d.sizedFaces.clear();
    // A view of the pass rectangle: pixel (0, 0) is the rectangle's corner.
    uchar* corner = d.image->bits() + qsizetype(d.rect.top()) * d.image->bytesPerLine() + d.rect.left() * 4;
    // On a device context the alpha byte of a 32-bit section is ignored, as
    // the device context's own calls ignore it: the pass draws on an opaque
    // view and EndDraw puts the alpha bytes back.
    const bool section = d.image->format() == QImage::Format_ARGB32;
    d.savedAlpha.clear();
    if (section) {
        d.savedAlpha.reserve(size_t(d.changed.width()) * size_t(d.changed.height()));
        for (int y = d.changed.top(); y <= d.changed.bottom(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(d.image->constScanLine(y));
            for (int x = d.changed.left(); x <= d.changed.right(); ++x)
                d.savedAlpha.push_back(std::uint8_t(row[x] >> 24));
        }
    }
    d.view = QImage(corner, d.rect.width(), d.rect.height(), d.image->bytesPerLine(),
                    section ? QImage::Format_RGB32 : d.image->format());
    d.viewPixels = reinterpret_cast<std::uint32_t*>(corner);
    d.hairlineClip.reset();
    if (!d.clip)
        d.hairlineClip = d.view.rect();
    else if (d.clip->rectCount() == 1)
        d.hairlineClip = d.clip->boundingRect() & d.view.rect();
    d.base = std::make_unique<QPainter>(&d.view);
    if (!d.base->isActive()) {
        d.base.reset();
        return false;
    }
    d.plainPushed = false;
    d.cornerClip = false;
    if (d.clip) {
        QRegion clip = *d.clip;
        if (d.wholeClipBox) {
            const QRect& whole = *d.wholeClipBox;
            for (const QPoint corner : {whole.topLeft(), whole.topRight(), whole.bottomLeft(), whole.bottomRight()})
                if (!clip.contains(corner)) clip += QRect(corner, QSize(1, 1));
            d.cornerClip = clip != *d.clip;
        }
        d.base->setClipRegion(clip);
    }
    d.Prepare(*d.base);
    return true;
}

bool D2DRenderer::EndDraw() {
    Impl& d = *m_impl;
    if (!d.hasTarget || !d.InPass()) return false;
    // Layers left open make the pass fail, as an unbalanced push does in the
    // device's renderer; their drawing is still shown.
    const bool balanced = d.layerStack.empty();
    while (!d.layerStack.empty())
        d.PopLayer();
    d.EndPainters();
    d.view = QImage();
    if (!d.savedAlpha.empty()) {
        size_t k = 0;
        for (int y = d.changed.top(); y <= d.changed.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(d.image->scanLine(y));
            for (int x = d.changed.left(); x <= d.changed.right(); ++x)
                row[x] = (row[x] & 0x00FFFFFFu) | (std::uint32_t(d.savedAlpha[k++]) << 24);
        }
        d.savedAlpha.clear();
    }
    if (d.dc) CDCAccess::Touched(*d.dc, d.changed);
    return balanced;
}

void D2DRenderer::Clear(const RgbaColor& colour) {
    Impl& d = *m_impl;
    QPainter* p = d.P();
    const auto c = d.BrushFor(colour);
    if (!p || !c) return;
    d.PlainClip(*p);
    p->save();
    p->resetTransform();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(QRect(QPoint(0, 0), d.TargetSize()), *c);
    p->restore();
}

void D2DRenderer::SetTransform(const Matrix2D& m) {
    m_impl->transform = ToFloats(m);
    m_impl->ApplyTransform();
}

void D2DRenderer::PushTransform() {
    m_impl->transformStack.push_back(m_impl->transform);
}

void D2DRenderer::PopTransform() {
    Impl& d = *m_impl;
    if (d.transformStack.empty()) return;
    d.transform = d.transformStack.back();
    d.transformStack.pop_back();
    d.ApplyTransform();
}

Matrix2D D2DRenderer::GetTransform() {
    const Transform& t = m_impl->transform;
    Matrix2D m;
    m.m11 = t[0];
    m.m12 = t[1];
    m.m21 = t[2];
    m.m22 = t[3];
    m.dx = t[4];
    m.dy = t[5];
    return m;
}

// ---- Shapes ---------------------------------------------------------------------------------

void D2DRenderer::StrokePolyline(const PointD* points, std::size_t count, const PaintStyle& pen) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (!points || count < 2 || !p || d.outlinesOff) return;
    if (const auto path = d.PolylinePath(points, count, false)) d.StrokeWithPen(*p, *path, pen);
}

void D2DRenderer::FillPolygon(const PointD* points, std::size_t count, const FillStyle& fill,
                              const PaintStyle* pen) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (!points || count < 2 || !p) return;
    const auto path = d.PolylinePath(points, count, true);
    if (path) d.FillAndOutline(*p, *path, fill, pen);
}

void D2DRenderer::StrokeBezier(const PointD* points, std::size_t count, const PaintStyle& pen) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (!points || count < 4 || !p || d.outlinesOff) return;
    PathGeometry path;
    path.MoveTo(points[0]);
    for (std::size_t i = 1; i + 2 < count; i += 3)
        path.BezierTo(points[i], points[i + 1], points[i + 2]);
    if (const auto geometry = Impl::BuildPathGeometry(path, 0)) d.StrokeWithPen(*p, *geometry, pen);
}

void D2DRenderer::DrawEllipse(const RectD& box, const FillStyle& fill, const PaintStyle* pen) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (!p || !Finite({box.left, box.top}) || !Finite({box.right, box.bottom})) return;
    const float cx = float((box.left + box.right) / 2), cy = float((box.top + box.bottom) / 2);
    const float rx = float((box.right - box.left) / 2), ry = float((box.bottom - box.top) / 2);
    QPainterPath shape;
    shape.addEllipse(QPointF(cx, cy), rx, ry);
    d.FillAndOutline(*p, shape, FillStyle{0, fill.colour}, pen);
}

void D2DRenderer::DrawRectangle(const RectD& box, const FillStyle& fill, const PaintStyle* pen) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (!p || !Finite({box.left, box.top}) || !Finite({box.right, box.bottom})) return;
    QPainterPath shape;
    shape.addPolygon(QPolygonF(
        {QPointF(float(box.left), float(box.top)), QPointF(float(box.right), float(box.top)),
         QPointF(float(box.right), float(box.bottom)), QPointF(float(box.left), float(box.bottom))}));
    shape.closeSubpath();
    d.FillAndOutline(*p, shape, FillStyle{0, fill.colour}, pen);
}

void D2DRenderer::DrawDot(const PointD& at, const RgbaColor& colour) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    const QBrush* brush = d.SolidBrushFor(colour);
    if (!p || !brush || !Finite(at)) return;
    d.PlainClip(*p);
    QPainterPath dot;
    dot.addEllipse(QPointF(float(at.x), float(at.y)), 1.5, 1.5);
    p->fillPath(dot, *brush);
}

void D2DRenderer::FillPath(const PathGeometry& path, const FillStyle& fill) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (path.segments.empty() || !p) return;
    const auto& geometry = d.GeometryFor(path, true, fill.fillRule == 1 ? 1 : 0);
    const QBrush* brush = d.SolidBrushFor(fill.colour);
    if (!geometry || !brush) return;
    d.PlainClip(*p);
    p->fillPath(*geometry, *brush);
}

void D2DRenderer::StrokePath(const PathGeometry& path, const PaintStyle& style) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (path.segments.empty() || !p || d.outlinesOff) return;
    // A short outline (a line, a rectangle) is built again on the spot: that
    // costs less than finding a kept copy among a large drawing's, and after
    // a move of the view, when every outline changes, it builds nothing
    // twice. Longer ones are kept by address and revision.
    if (path.segments.size() <= kMaxUnkeptStrokeSegments) {
        Impl::BuildPathGeometry(path, 0, d.strokeScratch);
        if (d.strokeScratch) d.StrokeGeometry(*p, *d.strokeScratch, style);
        return;
    }
    if (d.StrokeKeptHairline(*p, path, style)) return;
    auto& geometry = d.GeometryFor(path, false, 0);
    if (geometry) {
        d.StrokeGeometry(*p, *geometry, style);
        Impl::DropConvertedCopy(*geometry);
    }
    d.keptCurves = false;
}

// Strokes `count` outlines as StrokePath of each would: `drawn(i)` tells
// whether StrokePath would draw outline i at all, `startsWithMove(i)` whether
// it begins with a move, `firstLine(i, a, b, only)` whether a line from a to
// b follows that move (and `only` whether that is all of it), and
// `append(i, path)` adds it to the painter path.
template <typename Drawn, typename StartsWithMove, typename FirstLine, typename Append>
void D2DRenderer::Impl::StrokeOutlines(std::size_t count, const PaintStyle& style, Drawn drawn,
                                       StartsWithMove startsWithMove, FirstLine firstLine, Append append) {
    QPainter* p = Drawing();
    if (!p || outlinesOff || count == 0) return;
    if (!strokeScratch) strokeScratch.emplace();
    QPainterPath& path = *strokeScratch;
    path.clear();
    path.setFillRule(Qt::OddEvenFill);
    const QPen* pen = nullptr;
    if (style.dashes.empty()) pen = SolidPenFor(style);
    const bool together = pen && DrawsSubpathsApart(*p, *pen);
    // Aliased, the one-pixel stroker keeps the way the last segment it drew
    // went from one subpath to the next, and starts a segment that goes back
    // the opposite way half a pixel early: in a path of several an outline
    // could start otherwise than alone. So each outline there is led by a
    // segment one pixel column left of the target, which draws nothing,
    // going up or down as the outline's first line does, after which the
    // stroker starts the outline as it starts a path of it alone. An outline
    // whose first line is not one of two pixels or more inside the target
    // (whose own way the stroker might not keep) is drawn alone. An outline
    // that is only such a line going the same ways across and down as the
    // one before it, also only such a line, cannot turn back on it and needs
    // no lead.
    const bool aliased = together && !p->testRenderHint(QPainter::Antialiasing);
    const QTransform toTarget = p->transform();
    // An outline of one line, with a pen HairlinePen draws, is walked here
    // as the painter draws a path of it alone (none where the painter path
    // would drop the line, its ends the same point to it); the order of
    // the outlines of one pen does not change their pixels.
    HairlinePen::Target walked;
    std::optional<HairlinePen> walker;
    if (together && HairlineTargetFor(*p, *pen, &walked)) walker.emplace(walked);
    const TargetMap toPixels(toTarget);
    bool invertible = false;
    const QTransform toWorld = aliased ? toTarget.inverted(&invertible) : QTransform();
    const QRectF target(QPointF(0, 0), QSizeF(TargetSize()));
    // The ways across and down (-1, 0 or 1 each) of outline i's first line
    // and whether it is the whole outline; false when no lead serves it.
    struct Ways {
        int across = 0, down = 0;
        bool only = false;
    };
    auto waysOf = [&](std::size_t i, Ways* ways) {
        QPointF a, b;
        if (!invertible || !firstLine(i, &a, &b, &ways->only)) return false;
        const QPointF s = toTarget.map(a), e = toTarget.map(b);
        if (!target.contains(s) || !target.contains(e) ||
            !(std::max(std::abs(e.x() - s.x()), std::abs(e.y() - s.y())) >= 2))
            return false;
        ways->across = (e.x() > s.x()) - (e.x() < s.x());
        ways->down = (e.y() > s.y()) - (e.y() < s.y());
        return true;
    };
    std::optional<Ways> last; // the outline before in the path, when only a line that serves
    // Drawn as StrokePath draws a short outline: built on the spot.
    auto stroke = [&] {
        if (together) {
            if (!path.isEmpty()) Stroke(*p, path, *pen);
        } else {
            StrokeGeometry(*p, path, style);
        }
        path.clear();
        path.setFillRule(Qt::OddEvenFill);
    };
    for (std::size_t i = 0; i < count; ++i) {
        // Together, as one path: the stroker draws each of its subpaths as
        // it draws a path of that subpath alone. An outline that does not
        // begin with a move would go on from the one before it, so it is
        // drawn alone.
        if (!drawn(i)) continue;
        if (walker && startsWithMove(i)) {
            QPointF a, b;
            bool only = false;
            if (firstLine(i, &a, &b, &only) && only && std::isfinite(a.x() + a.y() + b.x() + b.y())) {
                if (!(a == b)) {
                    walker->Restart();
                    const QPointF s = toPixels(a.x(), a.y()), e = toPixels(b.x(), b.y());
                    walker->Line(s.x(), s.y(), e.x(), e.y());
                    ++hairlineStrokes;
                }
                continue;
            }
        }
        Ways ways;
        const bool served = aliased && startsWithMove(i) && waysOf(i, &ways);
        const bool alone = !together || !startsWithMove(i) || (aliased && !served);
        if (alone && !path.isEmpty()) stroke();
        if (served && !path.isEmpty() && !(last && last->across == ways.across && last->down == ways.down)) {
            const int lead = ways.down >= 0 ? 1 : -1;
            path.moveTo(toWorld.map(QPointF(-0.5, 1.5 - lead)));
            path.lineTo(toWorld.map(QPointF(-0.5, 1.5 + lead)));
        }
        append(i, path);
        if (served && ways.only)
            last = ways;
        else
            last.reset();
        if (alone) stroke();
    }
    if (together && !path.isEmpty()) stroke();
}

void D2DRenderer::StrokeSinglePaths(const std::uint8_t* kinds, const float* coords, const SinglePathPiece* pieces,
                                    std::size_t count, const PaintStyle& style) {
    m_impl->StrokeOutlines(
        count, style, [&](std::size_t i) { return pieces[i].kindCount > 0; },
        [&](std::size_t i) { return kinds[pieces[i].firstKind] == kPathMoveTo; },
        [&](std::size_t i, QPointF* a, QPointF* b, bool* only) {
            const std::uint8_t* kind = kinds + pieces[i].firstKind;
            if (pieces[i].kindCount < 2 || kind[0] != kPathMoveTo || kind[1] != kPathLineTo) return false;
            const float* c = coords + pieces[i].firstCoord;
            *a = QPointF(c[0], c[1]);
            *b = QPointF(c[2], c[3]);
            *only = pieces[i].kindCount == 2;
            return true;
        },
        [&](std::size_t i, QPainterPath& path) {
            const std::uint8_t* kind = kinds + pieces[i].firstKind;
            const float* next = coords + pieces[i].firstCoord;
            auto read = [&](std::size_t k, float* c) {
                const int n = kind[k] == kPathBezierTo ? 6 : kind[k] == kPathMoveTo || kind[k] == kPathLineTo ? 2 : 0;
                std::copy(next, next + n, c);
                next += n;
                return static_cast<int>(kind[k]);
            };
            Impl::AppendOutline(pieces[i].kindCount, read, path);
        });
}

void D2DRenderer::StrokeDashedPolyline(const PointD* points, std::size_t count, const PaintStyle& style) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (!points || count < 2 || !p) return;
    if (const auto path = d.PolylinePath(points, count, false)) d.StrokeGeometry(*p, *path, style);
}

double D2DRenderer::EffectiveStrokeWidth(const PaintStyle& style) const {
    return m_impl->EffectiveStrokeWidth(style);
}

// ---- Text --------------------------------------------------------------------------------

namespace {
// Lays the text out at kLayoutEm with lines at most maxWidth wide (layout units).
void LayOut(QTextLayout& layout, double maxWidth) {
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

QString LayoutText(const std::wstring& text) {
    QString s = QString::fromStdWString(text);
    s.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    s.replace(QChar(u'\n'), QChar::LineSeparator);
    s.replace(QChar(u'\r'), QChar::LineSeparator);
    return s;
}
} // namespace

RectD D2DRenderer::MeasureText(const std::wstring& text, const TextStyle& style) {
    Impl& d = *m_impl;
    RectD box;
    if (!d.hasTarget) return box;
    const auto format = d.TextFormatFor(style);
    if (!format) return box;
    const double k = format->size / kLayoutEm;
    QTextLayout layout(LayoutText(text), format->font);
    LayOut(layout, 10000.0 / k);
    double width = 0, height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        width = std::max<double>(width, line.horizontalAdvance());
        height += line.height();
    }
    return box.Set(0, 0, width * k, height * k);
}

void D2DRenderer::DrawText(const PointD& at, const std::wstring& text, const TextStyle& style) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (!p || !Finite(at)) return;
    const auto format = d.TextFormatFor(style);
    const auto colour = d.BrushFor(style.colour);
    if (!format || !colour) return;
    const double k = format->size / kLayoutEm;
    const float x = float(at.x), y = float(at.y);
    const double width = 10000.0f - x;
    QTextLayout layout(LayoutText(text), format->font);
    LayOut(layout, width > 0 ? width / k : 1e9);
    d.PlainClip(*p);
    p->save();
    p->translate(x, y);
    p->scale(k, k);
    p->setPen(*colour);
    layout.draw(p, QPointF(0, 0));
    p->restore();
}

// ---- Bitmaps ---------------------------------------------------------------------------------

void D2DRenderer::FillPathWithBitmap(const PathGeometry& path, const PixelSource& source,
                                     const Matrix2D& brushTransform, int extendMode, float opacity) {
    Impl& d = *m_impl;
    QPainter* p = d.Drawing();
    if (path.segments.empty() || !p) return;
    const auto bitmap = d.BitmapFor(source);
    const auto& geometry = d.GeometryFor(path, true, 0);
    const Transform brushFloats = ToFloats(brushTransform);
    if (!bitmap || !geometry || !AllFinite(brushFloats)) return;
    const QTransform place = ToQTransform(brushFloats);
    bool invertible = false;
    const QTransform toTexels = place.inverted(&invertible);
    if (!invertible) return;
    QImage texture = *bitmap;
    QTransform brushPlace = place;
    if (extendMode != 1) {
        // Stretch the edge pixels: pad the picture with copies of its edges
        // over the part of the pixel grid the path covers.
        const QRectF need = toTexels.mapRect(geometry->boundingRect()).united(QRectF(texture.rect()));
        const double allowed = std::max(4.0 * texture.width() * texture.height(),
                                        double(d.TargetSize().width()) * d.TargetSize().height());
        if (!((need.width() + 3) * (need.height() + 3) <= allowed)) return; // also for NaN
        const QRect padded = need.toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage pad(padded.size(), QImage::Format_ARGB32_Premultiplied);
        if (pad.isNull()) return;
        for (int y = 0; y < pad.height(); ++y) {
            const int sy = std::clamp(y + padded.top(), 0, texture.height() - 1);
            const auto* in = reinterpret_cast<const std::uint32_t*>(texture.constScanLine(sy));
            auto* out = reinterpret_cast<std::uint32_t*>(pad.scanLine(y));
            for (int x = 0; x < pad.width(); ++x)
                out[x] = in[std::clamp(x + padded.left(), 0, texture.width() - 1)];
        }
        texture = pad;
        brushPlace = QTransform::fromTranslate(padded.left(), padded.top()) * place;
    }
    QBrush brush(texture);
    brush.setTransform(brushPlace);
    d.PlainClip(*p);
    p->save();
    p->setOpacity(p->opacity() * Clamp01(opacity));
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->fillPath(*geometry, brush);
    p->restore();
}

void D2DRenderer::ForgetBitmap(const void* owner) {
    m_impl->bitmaps.erase(owner);
}

void D2DRenderer::ForgetPath(const PathGeometry* path) {
    m_impl->geometries.erase(path);
}

// ---- Glyphs ---------------------------------------------------------------------------------

void D2DRenderer::DrawGlyphRuns(const GlyphRecord* glyphs, std::size_t count) {
    Impl& d = *m_impl;
    QPainter* p = d.P();
    if (!p || !glyphs || count == 0) return;
    const Transform saved = d.transform;
    auto skipped = [](const GlyphRecord& g) {
        const char16_t ch = g.character;
        return ch == 0 || ch == 0x20 || ch == 0x0D || ch == 0x0A || !(g.size > 0) || !std::isfinite(g.size);
    };
    // The face of the previous record serves while the family, weight and
    // style stay: texts run long in one face.
    const GlyphRecord* faceOf = nullptr;
    const std::optional<QRawFont>* face = nullptr;
    auto faceFor = [&](const GlyphRecord& g) {
        if (faceOf == nullptr || faceOf->weight != g.weight || faceOf->italic != g.italic || faceOf->family != g.family) {
            auto it = d.fontFaces.find(FontFaceKey(g.family, g.weight, g.italic));
            if (it == d.fontFaces.end()) {
                d.FontFaceFor(g.family, g.weight, g.italic);
                it = d.fontFaces.find(FontFaceKey(g.family, g.weight, g.italic));
            }
            face = &it->second;
            faceOf = &g;
        }
        return face;
    };
    QList<quint32> indexes;
    QList<QPointF> positions;
    std::size_t i = 0;
    while (i < count) {
        const GlyphRecord& g = glyphs[i];
        if (skipped(g)) {
            ++i;
            continue;
        }
        const std::optional<QRawFont>* f = faceFor(g);
        const Transform t = ToFloats(g.transform);
        const auto colour = d.BrushFor(g.colour);
        const float det = t[0] * t[3] - t[1] * t[2];
        if (!*f || !AllFinite(t) || !colour || det == 0) {
            ++i;
            continue;
        }
        // The glyphs that follow in the same face, size, colour and axes go
        // in one run, placed in the first one's glyph space.
        indexes.clear();
        positions.clear();
        std::size_t j = i;
        for (; j < count; ++j) {
            const GlyphRecord& h = glyphs[j];
            if (j > i) {
                if (skipped(h)) continue;
                if (h.size != g.size || h.underline || g.underline || faceFor(h) != f ||
                    ColorKey(h.colour) != ColorKey(g.colour) || h.transform.m11 != g.transform.m11 ||
                    h.transform.m12 != g.transform.m12 || h.transform.m21 != g.transform.m21 ||
                    h.transform.m22 != g.transform.m22 || !std::isfinite(h.transform.dx) ||
                    !std::isfinite(h.transform.dy))
                    break;
            }
            const QChar ch(h.character);
            quint32 index = 0;
            int found = 1;
            if (!(*f)->glyphIndexesForChars(&ch, 1, &index, &found) || found != 1) continue;
            const double ex = h.transform.dx - g.transform.dx, ey = h.transform.dy - g.transform.dy;
            indexes.push_back(index);
            positions.push_back(QPointF((ex * t[3] - ey * t[2]) / det, (ey * t[0] - ex * t[1]) / det));
            if (g.underline) {
                ++j;
                break;
            }
        }
        i = std::max(j, i + 1);
        if (indexes.isEmpty()) continue;
        QRawFont font = d.SizedFace(f, float(g.size));
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        d.PlainClip(*p);
        p->setTransform(d.PainterTransform(t));
        p->setPen(*colour);
        p->drawGlyphRun(QPointF(0, 0), run);
        if (g.underline) {
            const QRawFont& em = **f;
            const float size = float(g.size);
            const float emSize = float(em.pixelSize()); // the face's metrics are at this size
            const float y = float(em.underlinePosition()) / emSize * size;
            const QList<QPointF> advances = em.advancesForGlyphIndexes(indexes);
            const float width = advances.isEmpty() ? 0.0f : float(advances[0].x()) / emSize * size;
            float thickness = float(em.lineThickness()) / emSize * size;
            if (!(thickness > 1.0f)) thickness = 1.0f;
            p->fillRect(QRectF(0, y, width, thickness), *colour);
        }
    }
    d.transform = saved;
    d.ApplyTransform();
}

// ---- Switches ---------------------------------------------------------------------------------

void D2DRenderer::SetAntialias(bool on) {
    Impl& d = *m_impl;
    if (!d.hasTarget) return;
    d.antialias = on;
    if (d.base) d.base->setRenderHint(QPainter::Antialiasing, on);
    for (auto& layer : d.layerStack)
        if (layer) layer->painter->setRenderHint(QPainter::Antialiasing, on);
    d.ApplyTransform();
}

void D2DRenderer::SetOutlinesOff(bool off) {
    m_impl->outlinesOff = off;
}

// ---- Opacity layers -----------------------------------------------------------------------------

void D2DRenderer::PushOpacity(float opacity) {
    m_impl->PushPlainLayer(opacity);
}

void D2DRenderer::PopOpacity() {
    m_impl->PopLayer();
}

void D2DRenderer::PushGradientOpacity(const PointD& from, const PointD& to, float opacityFrom,
                                      float opacityTo, bool radial) {
    Impl& d = *m_impl;
    if (!d.InPass() || !d.TransformUsable() || !Finite(from) || !Finite(to))
        return d.PushPlainLayer(opacityFrom);
    const QPointF s = d.ToTarget(from), e = d.ToTarget(to);
    // Qt's gradient fill computes in fixed point and overflows on device
    // points far outside the target (a file may put a fade's points anywhere):
    // past a bound the fade is as flat as the target sees it, so a plain layer
    // with the opacity the fade has at the target's centre stands in.
    constexpr double kFarDevice = 1e6;
    const auto far = [&](const QPointF& q) {
        return !std::isfinite(q.x()) || !std::isfinite(q.y()) || std::fabs(q.x()) > kFarDevice ||
               std::fabs(q.y()) > kFarDevice;
    };
    if (far(s) || far(e)) {
        const QSize size = d.TargetSize();
        const double cx = size.width() / 2.0, cy = size.height() / 2.0;
        const double dx = e.x() - s.x(), dy = e.y() - s.y();
        double t = 0;
        if (radial) {
            const double r = std::hypot(dx, dy);
            if (std::isfinite(r) && r > 1e-9) t = std::hypot(cx - s.x(), cy - s.y()) / r;
        } else {
            const double len2 = dx * dx + dy * dy;
            if (std::isfinite(len2) && len2 > 1e-18) t = ((cx - s.x()) * dx + (cy - s.y()) * dy) / len2;
        }
        if (!std::isfinite(t)) t = 0;
        t = std::clamp(t, 0.0, 1.0);
        return d.PushPlainLayer(static_cast<float>(opacityFrom + (opacityTo - opacityFrom) * t));
    }
    QGradientStops stops = {{0.0, QColor::fromRgbF(0, 0, 0, Clamp01(opacityFrom))},
                            {1.0, QColor::fromRgbF(0, 0, 0, Clamp01(opacityTo))}};
    std::optional<QBrush> brush;
    if (radial) {
        const double r = std::hypot(e.x() - s.x(), e.y() - s.y());
        if (r > 1e-9) {
            QRadialGradient g(s, r);
            g.setStops(stops);
            brush = QBrush(g);
        }
    } else {
        QLinearGradient g(s, e);
        g.setStops(stops);
        brush = QBrush(g);
    }
    if (!brush) return d.PushPlainLayer(opacityFrom);
    auto mask = std::make_unique<MaskBrush>();
    mask->gradient = brush;
    d.PushLayer(1.0f, std::move(mask));
}

void D2DRenderer::PushPathFade(const void* owner, std::uint64_t guideKey, const PointD* guide,
                               std::size_t count, const RectD& box, float opacityStart, float opacityEnd) {
    Impl& d = *m_impl;
    if (!d.InPass() || !guide || count < 2) return d.PushPlainLayer(opacityStart);
    for (std::size_t i = 0; i < count; ++i)
        if (!Finite(guide[i])) return d.PushPlainLayer(opacityStart);
    if (!Finite({box.left, box.top}) || !Finite({box.right, box.bottom}))
        return d.PushPlainLayer(opacityStart);
    FadeMaskEntry& entry = d.fadeMasks[owner];
    const bool reuse = entry.mask && entry.guideKey == guideKey &&
                       std::memcmp(entry.transform.data(), d.transform.data(), sizeof(Transform)) == 0;
    if (!reuse && !d.BuildFadeMask(entry, guideKey, guide, count, box, opacityStart, opacityEnd))
        return d.PushPlainLayer(opacityStart);
    auto mask = std::make_unique<MaskBrush>();
    mask->mask = *entry.mask;
    mask->place = QTransform(1.0 / entry.scale, 0, 0, 1.0 / entry.scale, entry.left, entry.top);
    d.PushLayer(1.0f, std::move(mask));
}

// ---- Diagnostics ---------------------------------------------------------------------------

D2DRenderer::Stats D2DRenderer::GetStats() const {
    const Impl& d = *m_impl;
    Stats s;
    s.layers = d.layerStack.size();
    s.emptyLayers = std::count(d.layerStack.begin(), d.layerStack.end(), nullptr);
    s.maskBrushes = d.maskBrushes.size();
    s.brushes = d.brushes.size();
    s.strokeStyles = d.strokeStyles.size();
    s.textFormats = d.textFormats.size();
    s.fontFaces = d.fontFaces.size();
    s.geometries = d.geometries.size();
    s.bitmaps = d.bitmaps.size();
    s.fadeMasks = d.fadeMasks.size();
    s.geometryBuilds = d.geometryBuilds;
    s.bitmapBuilds = d.bitmapBuilds;
    s.fadeMaskBuilds = d.fadeMaskBuilds;
    s.hairlineStrokes = d.hairlineStrokes;
    return s;
}

bool D2DRenderer::GetFadeMaskInfo(const void* owner, FadeMaskInfo* info) const {
    const auto it = m_impl->fadeMasks.find(owner);
    if (it == m_impl->fadeMasks.end() || !it->second.mask) return false;
    if (info)
        *info = {it->second.mask->width(), it->second.mask->height(), it->second.left, it->second.top,
                 it->second.scale};
    return true;
}

bool D2DRenderer::GetBrushColour(std::uint32_t colorKey, RgbaColor* colour) const {
    const auto it = m_impl->brushes.find(colorKey);
    if (it == m_impl->brushes.end() || !it->second) return false;
    if (colour)
        colour->Set(float(it->second->redF()), float(it->second->greenF()), float(it->second->blueF()),
                    float(it->second->alphaF()));
    return true;
}

} // namespace vrk
