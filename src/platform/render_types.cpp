#include "platform/render_types.h"

#include <atomic>

namespace {
// Atomic: the tiles of a repaint rebuild paths on the painting threads too.
std::atomic<std::int64_t> g_revisionCounter{0};
} // namespace

std::int64_t NextRevision() {
    return g_revisionCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ResetRevisionCounter() {
    g_revisionCounter.store(0, std::memory_order_relaxed);
}

RgbaColor RgbaColor::FromColorRef(std::uint32_t c) {
    RgbaColor colour;
    colour.r = static_cast<float>(c & 0xFF) / 255.0f;
    colour.g = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    colour.b = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    colour.a = 1.0f;
    return colour;
}

bool Matrix2D::FromTriangles(std::span<const double, 6> source, std::span<const double, 6> target,
                             Matrix2D& out) {
    const double x0 = source[0], y0 = source[1], x1 = source[2], y1 = source[3], x2 = source[4],
                 y2 = source[5];
    const double X0 = target[0], Y0 = target[1], X1 = target[2], Y1 = target[3], X2 = target[4],
                 Y2 = target[5];
    const double det = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    if (det > -1e-12 && det < 1e-12) return false;
    Matrix2D m;
    m.m11 = ((y2 - y0) * (X1 - X0) - (y1 - y0) * (X2 - X0)) / det;
    m.m12 = ((y2 - y0) * (Y1 - Y0) - (y1 - y0) * (Y2 - Y0)) / det;
    m.m21 = ((x1 - x0) * (X2 - X0) - (x2 - x0) * (X1 - X0)) / det;
    m.m22 = ((x1 - x0) * (Y2 - Y0) - (x2 - x0) * (Y1 - Y0)) / det;
    m.dx = X0 - (x0 * m.m11 + y0 * m.m21);
    m.dy = Y0 - (x0 * m.m12 + y0 * m.m22);
    out = m;
    return true;
}

void PathGeometry::Clear() {
    segments.clear();
    closed = false;
    revision = NextRevision();
}

void PathGeometry::MoveTo(PointD p) {
    segments.push_back({kPathMoveTo, p, PointD(), p});
    revision = NextRevision();
}

void PathGeometry::LineTo(PointD p) {
    segments.push_back({kPathLineTo, p, PointD(), PointD()});
    revision = NextRevision();
}

void PathGeometry::BezierTo(PointD c1, PointD c2, PointD end) {
    segments.push_back({kPathBezierTo, c1, c2, end});
    revision = NextRevision();
}

void PathGeometry::Close() {
    segments.push_back({kPathClose, PointD(), PointD(), PointD()});
    closed = true;
    revision = NextRevision();
}
