#pragma once
// Value records handed to the 2D renderer interface (vrk::IRenderer) and kept
// by the figures' own rendering code: float colours, fill and pen records,
// points, rectangles and the 2x3 affine matrix in doubles, the path object with
// its revision stamp, the bitmap of a textured fill and a figure's screen
// outline cache. Standard library only: this header is included widely.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

class CVertex;
struct CPoint;

struct RgbaColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    RgbaColor& Set(float red, float green, float blue, float alpha) {
        r = red;
        g = green;
        b = blue;
        a = alpha;
        return *this;
    }
    // Opaque colour from a COLORREF (red in the low byte, then green, then blue);
    // the top (flag) byte is ignored.
    static RgbaColor FromColorRef(std::uint32_t c);
};

struct FillStyle {
    std::int32_t fillRule = 0; // 1 non-zero winding, 0 even-odd
    RgbaColor colour;
};

struct PaintStyle {
    double width = 0.0; // 0 for a hairline
    RgbaColor colour;
    bool hairline = false;      // one device pixel whatever the zoom
    std::vector<double> dashes; // dash and gap lengths; empty for a solid line
};

struct PointD {
    double x = 0.0;
    double y = 0.0;

    PointD& Set(double px, double py) {
        x = px;
        y = py;
        return *this;
    }
};

struct RectD {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    // Stores the four values as given; no normalising.
    RectD& Set(double l, double t, double r, double b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }
};

// Affine map applied to row vectors: (x, y) -> (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy).
// Code that calls the entries a, b, c, d, tx, ty must name the same fields:
// for x' = a x + c y + tx, y' = b x + d y + ty that is m11 = a, m12 = b,
// m21 = c, m22 = d; for x' = a x + b y + tx, y' = c x + d y + ty it is m11 = a,
// m21 = b, m12 = c, m22 = d. tx and ty are always dx and dy.
struct Matrix2D {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    Matrix2D& Identity() {
        *this = Matrix2D();
        return *this;
    }
    PointD Apply(PointD p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }

    // The affine map taking source points P0, P1, P2 onto target points Q0, Q1,
    // Q2 (each triple as x0, y0, x1, y1, x2, y2). False, with `out` untouched,
    // when the source points are collinear or nearly so.
    static bool FromTriangles(std::span<const double, 6> source, std::span<const double, 6> target,
                              Matrix2D& out);
    // The logical-to-device map of a device context from the device points of
    // the logical points (0, 0), (1000, 0) and (0, 1000) (render/d2d_on_dc.cpp).
    static Matrix2D FromDeviceProbe(const CPoint& p0, const CPoint& p1, const CPoint& p2);
};

// Segment kinds of a path. A move-to keeps its point in both p0 and p2.
enum PathSegmentKind : std::int32_t {
    kPathLineTo = 0,   // p0 the end point
    kPathMoveTo = 1,   // p0 and p2 the point; starts a figure
    kPathBezierTo = 2, // p0, p1 the control points, p2 the end point
    kPathClose = 3,    // closes the current figure; no points
};

struct PathSegment {
    std::int32_t kind = kPathLineTo;
    PointD p0;
    PointD p1;
    PointD p2;
};

// The segments of a path, held packed in one buffer of about their size: a
// tag byte each and only the points its kind takes (a line one point, a move
// one, a curve three, a close none); a segment holding other points than its
// kind's (a line with a p1, a move whose p2 is not its p0) is held whole.
// Read back, one by one in order, as the PathSegment values it was given. A
// figure keeps a path for each thing it strokes or fills, and a curve's
// path is mostly line segments, which take a third of a PathSegment here.
class PathSegmentList {
public:
    // The tag of a segment held whole: its kind and three points follow.
    static constexpr std::uint8_t kWholeSegment = 0xFF;
    // The bytes a segment held under this tag takes, its tag included.
    static constexpr std::size_t PackedSize(std::uint8_t tag) {
        switch (tag) {
        case kPathLineTo:
        case kPathMoveTo: return 1 + sizeof(PointD);
        case kPathBezierTo: return 1 + 3 * sizeof(PointD);
        case kPathClose: return 1;
        default: return 1 + sizeof(std::int32_t) + 3 * sizeof(PointD);
        }
    }

    class const_iterator {
    public:
        using value_type = PathSegment;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        explicit const_iterator(const std::uint8_t* at) : m_at(at) {}
        PathSegment operator*() const {
            PathSegment s;
            const std::uint8_t* in = m_at + 1;
            switch (*m_at) {
            case kPathLineTo: std::memcpy(&s.p0, in, sizeof(PointD)); break;
            case kPathMoveTo:
                s.kind = kPathMoveTo;
                std::memcpy(&s.p0, in, sizeof(PointD));
                s.p2 = s.p0;
                break;
            case kPathBezierTo:
                s.kind = kPathBezierTo;
                std::memcpy(&s.p0, in, sizeof(PointD));
                std::memcpy(&s.p1, in + sizeof(PointD), sizeof(PointD));
                std::memcpy(&s.p2, in + 2 * sizeof(PointD), sizeof(PointD));
                break;
            case kPathClose: s.kind = kPathClose; break;
            default:
                std::memcpy(&s.kind, in, sizeof(s.kind));
                in += sizeof(s.kind);
                std::memcpy(&s.p0, in, sizeof(PointD));
                std::memcpy(&s.p1, in + sizeof(PointD), sizeof(PointD));
                std::memcpy(&s.p2, in + 2 * sizeof(PointD), sizeof(PointD));
                break;
            }
            return s;
        }
        const_iterator& operator++() {
            m_at += PackedSize(*m_at);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const std::uint8_t* m_at = nullptr;
    };

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    void clear() {
        m_bytes.clear();
        m_count = 0;
    }
    void push_back(const PathSegment& segment);
    // Holds these segments instead, in storage of their size: what it held is
    // reused unless too small or more than twice too large.
    void assign(const PathSegment* first, const PathSegment* last);
    const_iterator begin() const { return const_iterator(m_bytes.data()); }
    const_iterator end() const { return const_iterator(m_bytes.data() + m_bytes.size()); }
    // Segment i, read from the first one on: for short paths and tests.
    PathSegment operator[](std::size_t i) const;
    // The bytes the segments take (for diagnostics and the benchmarks).
    std::size_t ByteSize() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_count = 0;
};

// A revision no other call in the process gives, rising on each thread (the
// first call gives 1). Records that feed a cache stamp every state with one,
// so a consumer can tell from the stamp alone whether the record changed.
std::int64_t NextRevision();
// Puts the counter back to 0 (tests).
void ResetRevisionCounter();

// A path for the renderer. Every construction and every change takes a fresh
// revision; a copy keeps its source's stamp, as it holds the same state.
struct PathGeometry {
    PathSegmentList segments;
    bool closed = false;
    std::int64_t revision = NextRevision();

    void Clear();
    void MoveTo(PointD p);
    void LineTo(PointD p);
    void BezierTo(PointD c1, PointD c2, PointD end);
    // Appends a close segment and sets `closed`; later segments keep it set.
    void Close();
};

// The bitmap handed to a textured path fill.
struct ImageSource {
    const void* owner = nullptr;           // the figure's shared packed bitmap; identifies it
    std::uint64_t key = 0;                 // changes whenever the pixels change
    const std::uint32_t* pixels = nullptr; // row by row, width x height, 0xAARRGGBB
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What a figure's renderer keeps between two renderings of the figure.
struct ScreenOutlineCache {
    std::vector<std::vector<CVertex*>> chains; // the outline as chains of mesh vertices
    std::uint64_t topologyKey = 0;             // mesh topology stamp `chains` was built from
    std::uint64_t viewKey = 0;                 // view state and zoom of the last projection
    // What the last projection was made at, for a repaint that finds the
    // mesh and the view as they were without reading the outline: the mesh's
    // table stamps, the vertex geometry epoch, the view state's hash and the
    // zoom step; `settled` is false where no epoch could be read.
    struct Stamps {
        std::uint64_t edges = 0;
        std::uint64_t vertices = 0;
        std::uint64_t geometryEpoch = 0;
        std::uint64_t view = 0;
        double zoomStep = 0.0;
        bool operator==(const Stamps&) const = default;
    } stamps;
    bool settled = false;
    // Screen box of the projected outline; empty (minimum above maximum) by default.
    double minX = 1.0;
    double minY = 1.0;
    double maxX = 0.0;
    double maxY = 0.0;
};
