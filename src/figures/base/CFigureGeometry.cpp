// Geometry utilities of a figure, one job each: the inside test of the surface
// caps, the work-plane mapping and parameter moves of the dimensions, the
// perpendicular snaps, fill pixels from a bitmap and the mesh of the view
// window that concerns a figure.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/base/OutlineInsideTest.h"
#include "figures/lines/RectangleMesh.h"
#include "geometry/ViewState.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {
constexpr double kTurnStep = 0.2617993877991492; // 15 degrees
constexpr int kCastAttempts = 24;
constexpr double kSamePoint = 1e-6;
constexpr double kHalfPi = 1.570796326794895;
constexpr float kSnapDistance = 10.0f;
// The largest bitmap taken as fill pixels: the picture limit of the program.
constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t{1} << 26;

struct PlanePoint {
    double u = 0;
    double v = 0;
};

// Coordinates along the work plane's first and second axes.
struct PlaneAxes {
    CVector u;
    CVector v;
    PlaneAxes() {
        u.SetToPlaneU();
        v.SetToPlaneV();
    }
    PlanePoint Of(const CVector& p) const { return {p.x * u.x + p.y * u.y + p.z * u.z, p.x * v.x + p.y * v.y + p.z * v.z}; }
};

bool Same(const PlanePoint& a, const PlanePoint& b) {
    return std::fabs(a.u - b.u) <= kSamePoint && std::fabs(a.v - b.v) <= kSamePoint;
}

// Whether the point lies on the segment a b: the segment's direction and the
// direction from a to the point agree exactly in single precision (either
// way), and the point is no farther from the segment's middle than a is.
bool OnSegment(const CVector& point, const CVector& a, const CVector& b) {
    CVector d = CVector::Sub(b, a);
    CVector e = CVector::Sub(point, a);
    d.Normalize();
    e.Normalize();
    const float dot = static_cast<float>(d.Dot(e));
    if (dot != 1.0f && dot != -1.0f) return false;
    const CVector mid = CVector::Add(a, b).Divide(2);
    return CVector::Length3(CVector::Sub(a, mid)) >= CVector::Length3(CVector::Sub(point, mid));
}

enum class Cast { Counted, Missed, HitVertex };

// Where the half-line from p along r meets the segment a b, in plane
// coordinates: counted when it crosses the segment, a vertex hit when the
// crossing is one of its ends.
Cast CastAgainst(const PlanePoint& p, double ru, double rv, const PlanePoint& a, const PlanePoint& b) {
    const double eu = b.u - a.u;
    const double ev = b.v - a.v;
    const double denom = ru * ev - rv * eu;
    if (denom == 0.0) return Cast::Missed; // parallel
    const double wu = a.u - p.u;
    const double wv = a.v - p.v;
    const double t = (wu * ev - wv * eu) / denom; // along the half-line
    const double s = (wu * rv - wv * ru) / denom; // along the segment
    if (!(t >= 0.0)) return Cast::Missed;
    const PlanePoint x{p.u + t * ru, p.v + t * rv};
    if (Same(x, a) || Same(x, b)) return Cast::HitVertex;
    return s >= 0.0 && s <= 1.0 ? Cast::Counted : Cast::Missed;
}

// Both corners of inner lie within outer along the work plane's axes. The
// view rectangle lies at the near plane, so depth does not take part.
bool ContainsOnPlane(const CAABB& outer, const CAABB& inner, const PlaneAxes& axes) {
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int c = 0; c < 8; ++c) {
        const PlanePoint q = axes.Of(outer.Corner(c));
        lo[0] = std::fmin(lo[0], q.u), hi[0] = std::fmax(hi[0], q.u);
        lo[1] = std::fmin(lo[1], q.v), hi[1] = std::fmax(hi[1], q.v);
    }
    for (const CVector& corner : {inner.min, inner.max}) {
        const PlanePoint q = axes.Of(corner);
        if (!(lo[0] <= q.u && q.u <= hi[0] && lo[1] <= q.v && q.v <= hi[1])) return false;
    }
    return true;
}
} // namespace

bool CFigure::IsOutsideOutline(CVector point, int /*unused*/) const {
    return OutlineInsideTest(OutlineList(), m_outline2).IsOutside(point);
}

OutlineInsideTest::OutlineInsideTest(const std::vector<CVector>& listA, const std::vector<CVector>& listB) {
    const PlaneAxes axes;
    m_axisU = axes.u;
    m_axisV = axes.v;
    const std::size_t n = std::min(listA.size(), listB.size());
    m_segments.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Segment s;
        s.a = listA[i];
        s.b = listB[i];
        s.mid = CVector::Add(s.a, s.b).Divide(2);
        const CVector reach = CVector::Sub(s.a, s.mid);
        s.reachSquared = reach.x * reach.x + reach.y * reach.y + reach.z * reach.z;
        const PlanePoint a = axes.Of(s.a), b = axes.Of(s.b);
        s.au = a.u, s.av = a.v, s.bu = b.u, s.bv = b.v;
        // Beyond this band a horizontal half-line neither crosses the segment
        // nor meets an end within kSamePoint (with room for rounding).
        const double margin = 2 * kSamePoint + 1e-12 * (std::fabs(a.v) + std::fabs(b.v));
        s.bandLow = std::min(a.v, b.v) - margin;
        s.bandHigh = std::max(a.v, b.v) + margin;
        s.crosses = a.u != b.u || a.v != b.v; // zero-length segments cross nothing
        m_segments.push_back(s);
    }
}

bool OutlineInsideTest::IsOutside(const CVector& point) const {
    for (const Segment& s : m_segments) {
        const CVector& a = s.a;
        if (std::fabs(a.x - point.x) <= kSamePoint && std::fabs(a.y - point.y) <= kSamePoint &&
            std::fabs(a.z - point.z) <= kSamePoint)
            return false;
        // Farther from the middle than a by more than rounding: not on the
        // segment, whatever the directions say.
        const double dx = point.x - s.mid.x, dy = point.y - s.mid.y, dz = point.z - s.mid.z;
        if (dx * dx + dy * dy + dz * dz > s.reachSquared * (1 + 1e-9)) continue;
        if (OnSegment(point, a, s.b)) return false;
    }
    const PlanePoint p{point.x * m_axisU.x + point.y * m_axisU.y + point.z * m_axisU.z,
                       point.x * m_axisV.x + point.y * m_axisV.y + point.z * m_axisV.z};
    // A half-line that meets an end of a segment is ambiguous: turn it by 15
    // degrees and cast again.
    for (int k = 0; k < kCastAttempts; ++k) {
        const double angle = k * kTurnStep;
        const double ru = std::cos(angle), rv = std::sin(angle);
        int crossings = 0;
        bool abandoned = false;
        for (const Segment& s : m_segments) {
            if (!s.crosses) continue;
            if (k == 0 && (p.v < s.bandLow || p.v > s.bandHigh)) continue;
            const Cast c = CastAgainst(p, ru, rv, {s.au, s.av}, {s.bu, s.bv});
            if (c == Cast::HitVertex) {
                abandoned = true;
                break;
            }
            crossings += c == Cast::Counted;
        }
        if (!abandoned) return crossings % 2 == 0;
    }
    return true; // every direction met a vertex: no decision, taken as outside
}

void CFigure::MeshToWorkPlane() {
    for (const auto& [id, vertex] : GetMesh().VertexMap()) {
        if (!vertex) continue;
        const CVector& p = vertex->m_position;
        const CVector m = WorkPlaneMap(p.x, p.y, p.z);
        vertex->m_position.x = m.x;
        vertex->m_position.y = m.y;
        vertex->m_position.z = m.z;
    }
}

void CFigure::MoveVertexAlong(CVector point, float distance, float t) {
    const int n = GetMesh().GetVertexCount();
    if (!(t >= 0.0f) || t > static_cast<float>(n)) return;
    const int d = static_cast<int>(std::floor(t));
    const int e = d + 1 > n - 1 ? d : d + 1;
    // Below 1 the segment starts at the point of parameter 0, not at the
    // no-point marker of parameter -1.
    const CVector a = PointAt(static_cast<float>(d >= 1 ? d - 1 : 0));
    const CVector b = PointAt(static_cast<float>(e));
    CVector direction = CVector::Sub(b, a);
    direction.Normalize();
    const CVector target = CVector::Add(point, CVector::Scale(direction, distance));
    MoveParamPointTo(target, t == 0.0f ? 0.0f : static_cast<float>(e), 0);
}

void CFigure::MoveVertexScaled(CVector point, float t, int /*unused*/) {
    const int n = GetMesh().GetVertexCount();
    if (!(t >= 0.0f) || t > static_cast<float>(n)) return;
    const int d = static_cast<int>(std::floor(t));
    const int b = d + 1 > n - 1 ? d : d + 1;
    const CVector q = PointAt(static_cast<float>(b >= 1 ? b - 1 : 0));
    const float s = t == 0.0f ? 1.0f : 1.0f / t;
    const CVector target = CVector::Add(q, CVector::Scale(CVector::Sub(point, q), s));
    MoveParamPointTo(target, t == 0.0f ? 0.0f : static_cast<float>(b), 0);
}

void CFigure::ReapplyAtPoint(CVector point) {
    OutlineList() = GetVertexPositions();
    std::size_t a = 0;
    while (a < OutlineList().size() && !OutlineList()[a].Equals(point))
        ++a;
    MoveParamPointTo(point, static_cast<float>(a), 0);
}

bool CFigure::SnapPerpendicular(CVector& direction, CVector anchor, CVector& cursor) {
    direction = CVector::FromPolar(CVector::Length(direction, false), direction.Angle(false) + kHalfPi, false);
    CVector foot;
    const CVector rest = direction.PerpendicularFrom(CVector::Sub(cursor, anchor), &foot);
    // In single precision, as the snap distances are kept: a cursor 10 away
    // does not snap whatever the last bits of the turned direction.
    const float length = static_cast<float>(CVector::Length(rest, false));
    if (!(length >= 0.0f && length < kSnapDistance)) return false;
    cursor = CVector::Add(anchor, foot);
    return true;
}

bool CFigure::SnapPerpendicularFoot(CVector& direction, CVector& anchor, CVector& cursor) {
    const CVector d0 = direction;
    const CVector q0 = cursor;
    direction = CVector::FromPolar(CVector::Length(direction, false), direction.Angle(false) + kHalfPi, false);
    CVector foot;
    direction.PerpendicularFrom(CVector::Sub(cursor, anchor), &foot);
    const CVector c1 = CVector::Add(anchor, foot);
    cursor = c1;
    CVector foot2;
    const CVector rest2 = d0.PerpendicularFrom(CVector::Sub(q0, c1), &foot2);
    const float length = static_cast<float>(CVector::Length(rest2, false));
    if (!(length >= 0.0f && length < kSnapDistance)) return false;
    anchor = c1;
    cursor = CVector::Add(c1, foot2);
    return true;
}

void CFigure::SetFillPixelsFromBitmap(CDC* /*dc*/, const CBitmap& bitmap) {
    const CSize size = bitmap.GetSize();
    const std::uint64_t count = size.cx > 0 && size.cy > 0
                                    ? static_cast<std::uint64_t>(size.cx) * static_cast<std::uint64_t>(size.cy)
                                    : 0;
    if (count == 0 || count > kMaxBitmapPixels) {
        ReplaceFillPixels(nullptr, 0, 0);
        return;
    }
    const int cols = size.cx;
    const int rows = size.cy;
    // 32 bits a pixel, bottom row first; what cannot be read stays 0.
    BITMAPINFOHEADER header;
    header.biWidth = cols;
    header.biHeight = rows;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(count) * 4, 0);
    bitmap.GetDIBits(0, static_cast<unsigned>(rows), bits.data(), header);
    auto texels = std::make_unique<FillPixelArray>(static_cast<std::size_t>(count));
    for (int j = 0; j < rows; ++j) {
        const std::uint8_t* src = bits.data() + static_cast<std::size_t>(j) * cols * 4;
        FillTexel* dst = texels->data() + static_cast<std::size_t>(rows - 1 - j) * cols;
        for (int i = 0; i < cols; ++i, src += 4) {
            dst[i].b = src[0];
            dst[i].g = src[1];
            dst[i].r = src[2];
            dst[i].a = src[3];
        }
    }
    ReplaceFillPixels(std::move(texels), rows, cols);
}

std::unique_ptr<CMesh> CFigure::MeshWithinView(std::uint64_t /*unused*/) {
    Refresh();
    const CVector origin = CVector::Origin();
    const CVector extent = CVector::ViewportSize();
    const CVector a = CVector::FromScreenPoint(CPoint{ToPixel(origin.x), ToPixel(origin.y)});
    const CVector b = CVector::FromScreenPoint(CPoint{ToPixel(extent.x), ToPixel(extent.y)});
    CMesh window;
    CAABB windowBox;
    BuildRectangleMesh(a, b, window, windowBox);
    const PlaneAxes axes;
    if (!m_box.IsEmpty() && ContainsOnPlane(windowBox, m_box, axes)) return std::make_unique<CMesh>(GetMesh());
    if (!m_box.IsEmpty() && ContainsOnPlane(m_box, windowBox, axes)) return std::make_unique<CMesh>(window);
    return GetMesh().MergedCopy(window);
}
