#include "platform/render_types.h"

#include <atomic>
#include <cstring>

namespace {
// The tiles of a repaint rebuild paths on the painting threads too, and a
// line rebuilds two paths of three steps on every view change: each thread
// takes its revisions from a block of its own, so that the shared counter is
// touched once a block instead of once a step.
constexpr std::int64_t kRevisionBlock = 4096;
std::atomic<std::int64_t> g_revisionCounter{0};
// Bumped by a reset, so that every thread leaves the block it holds.
std::atomic<std::uint64_t> g_revisionEpoch{0};

struct RevisionBlock {
    std::int64_t next = 0;
    std::int64_t end = 0;
    std::uint64_t epoch = ~std::uint64_t(0);
};
thread_local RevisionBlock t_revisions;
} // namespace

std::int64_t NextRevision() {
    RevisionBlock& block = t_revisions;
    const std::uint64_t epoch = g_revisionEpoch.load(std::memory_order_relaxed);
    if (block.next == block.end || block.epoch != epoch) {
        block.next = g_revisionCounter.fetch_add(kRevisionBlock, std::memory_order_relaxed) + 1;
        block.end = block.next + kRevisionBlock;
        block.epoch = epoch;
    }
    return block.next++;
}

void ResetRevisionCounter() {
    g_revisionCounter.store(0, std::memory_order_relaxed);
    g_revisionEpoch.fetch_add(1, std::memory_order_relaxed);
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

namespace {
constexpr std::uint8_t kWholeSegment = PathSegmentList::kWholeSegment;

bool SameBits(const PointD& a, const PointD& b) {
    return std::memcmp(&a, &b, sizeof(PointD)) == 0;
}

// The tag a segment is held under: its kind where its points are those the
// kind keeps (the others zero; a move's p2 its p0), else kWholeSegment.
std::uint8_t TagOf(const PathSegment& s) {
    const PointD zero;
    switch (s.kind) {
    case kPathLineTo:
        return SameBits(s.p1, zero) && SameBits(s.p2, zero) ? kPathLineTo : kWholeSegment;
    case kPathMoveTo:
        return SameBits(s.p1, zero) && SameBits(s.p2, s.p0) ? kPathMoveTo : kWholeSegment;
    case kPathBezierTo: return kPathBezierTo;
    case kPathClose:
        return SameBits(s.p0, zero) && SameBits(s.p1, zero) && SameBits(s.p2, zero) ? kPathClose : kWholeSegment;
    default: return kWholeSegment;
    }
}

// Writes the segment under its tag; the read in the header takes it back.
std::uint8_t* Pack(const PathSegment& s, std::uint8_t tag, std::uint8_t* out) {
    *out++ = tag;
    const auto put = [&out](const void* value, std::size_t bytes) {
        std::memcpy(out, value, bytes);
        out += bytes;
    };
    switch (tag) {
    case kPathLineTo:
    case kPathMoveTo: put(&s.p0, sizeof(PointD)); break;
    case kPathClose: break;
    default:
        if (tag == kWholeSegment) put(&s.kind, sizeof(s.kind));
        put(&s.p0, sizeof(PointD));
        put(&s.p1, sizeof(PointD));
        put(&s.p2, sizeof(PointD));
        break;
    }
    return out;
}
} // namespace

void PathSegmentList::push_back(const PathSegment& segment) {
    const std::uint8_t tag = TagOf(segment);
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + PackedSize(tag));
    Pack(segment, tag, m_bytes.data() + at);
    ++m_count;
}

void PathSegmentList::assign(const PathSegment* first, const PathSegment* last) {
    std::size_t bytes = 0;
    for (const PathSegment* s = first; s != last; ++s)
        bytes += PackedSize(TagOf(*s));
    const std::size_t capacity = m_bytes.capacity();
    if (capacity < bytes || capacity > 2 * bytes + 64)
        std::vector<std::uint8_t>(bytes).swap(m_bytes);
    else
        m_bytes.resize(bytes);
    std::uint8_t* out = m_bytes.data();
    for (const PathSegment* s = first; s != last; ++s)
        out = Pack(*s, TagOf(*s), out);
    m_count = static_cast<std::size_t>(last - first);
}

PathSegment PathSegmentList::operator[](std::size_t i) const {
    const_iterator it = begin();
    for (std::size_t k = 0; k < i; ++k)
        ++it;
    return *it;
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
