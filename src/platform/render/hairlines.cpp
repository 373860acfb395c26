#include "platform/render/hairlines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vrk {

namespace {

// Lines are counted in 64ths of a pixel, cut toward zero; the distance
// across a line walks in 65536ths of a pixel per pixel along it.
int To64ths(double v) {
    return static_cast<int>(v * 64.);
}

std::int64_t Ratio16(int across, int along) {
    // In 32 bits where the shifted distance fits: the same quotient, in a
    // fraction of the time.
    if (across >= -0x7fff && across <= 0x7fff) return (across * 65536) / along;
    return static_cast<int>(std::int64_t(across) * 65536 / along);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Of the steps k in [0, count), the first and one past the last at which
// (across + k * step) >> 16 lies within [lo, hi].
std::pair<std::int64_t, std::int64_t> StepsWithin(std::int64_t across, std::int64_t step, std::int64_t count,
                                                  std::int64_t lo, std::int64_t hi) {
    const std::int64_t low = lo * 65536, high = (hi + 1) * 65536; // across + k * step in [low, high)
    std::int64_t first = 0, end = count;
    const std::int64_t lastAcross = across + (count - 1) * step;
    if (across >= low && across < high && lastAcross >= low && lastAcross < high) return {0, count};
    if (step == 0) {
        if (across < low || across >= high) return {0, 0};
    } else if (step > 0) {
        first = std::max<std::int64_t>(first, FloorDiv(low - across + step - 1, step));
        end = std::min<std::int64_t>(end, FloorDiv(high - across + step - 1, step));
    } else {
        const std::int64_t s = -step;
        first = std::max<std::int64_t>(first, FloorDiv(across - high, s) + 1);
        end = std::min<std::int64_t>(end, FloorDiv(across - low, s) + 1);
    }
    return {first, std::max(first, end)};
}

} // namespace

HairlinePen::HairlinePen(const Target& target)
    : m_target(target), m_xmin(-1.0), m_xmax(target.width + 1.0), m_ymin(-1.0), m_ymax(target.height + 1.0) {}

void HairlinePen::Restart() {
    m_lastWay = kNoWay;
    m_lastStraight = false;
    BeginSubpath();
}

void HairlinePen::BeginSubpath() {
    m_deferred = false;
    m_last = {kNone, kNone};
}

void HairlinePen::BeginClosedSubpath(double x1, double y1, double x2, double y2) {
    LastOf(x1, y1, x2, y2);
}

// Cuts the line where u leaves [lo, hi], moving v with it; true when
// nothing is left. A line whose end is cut forgets the pixel the line
// before it ended on.
bool HairlinePen::CutAxis(double& u1, double& v1, double& u2, double& v2, double lo, double hi) {
    if (u1 < lo) {
        if (u2 <= lo) return true;
        v1 += (v2 - v1) / (u2 - u1) * (lo - u1);
        u1 = lo;
    } else if (u1 > hi) {
        if (u2 >= hi) return true;
        v1 += (v2 - v1) / (u2 - u1) * (hi - u1);
        u1 = hi;
    }
    if (u2 < lo) {
        m_last.x = kNone;
        v2 += (v2 - v1) / (u2 - u1) * (lo - u2);
        u2 = lo;
    } else if (u2 > hi) {
        m_last.x = kNone;
        v2 += (v2 - v1) / (u2 - u1) * (hi - u2);
        u2 = hi;
    }
    return false;
}

// Cuts the line to the device and one pixel around it, in floating point,
// across first; true when nothing is left, as for a line cut away whole,
// which also forgets the pixel the line before it ended on.
bool HairlinePen::CutToDevice(double& x1, double& y1, double& x2, double& y2) {
    if (CutAxis(x1, y1, x2, y2, m_xmin, m_xmax) || CutAxis(y1, x1, y2, x2, m_ymin, m_ymax))
        return m_last.x = kNone, true;
    // Within the device by now, but for rounding; a line of points so far
    // out that the cutting lost them is dropped rather than counted in 64ths.
    if (!(x1 >= m_xmin - 1 && x1 <= m_xmax + 1 && x2 >= m_xmin - 1 && x2 <= m_xmax + 1 && y1 >= m_ymin - 1 &&
          y1 <= m_ymax + 1 && y2 >= m_ymin - 1 && y2 <= m_ymax + 1))
        return m_last.x = kNone, true;
    return false;
}

// Cuts the line to the device and counts it in 64ths along its longer
// axis and across it, from its lower end; false when nothing is left of it
// or it has no length.
[[gnu::always_inline]] inline bool HairlinePen::Measure(double x1, double y1, double x2, double y2, Measured* m) {
    const bool inside = x1 >= m_xmin && x1 <= m_xmax && x2 >= m_xmin && x2 <= m_xmax && y1 >= m_ymin &&
                        y1 <= m_ymax && y2 >= m_ymin && y2 <= m_ymax;
    if (!inside && CutToDevice(x1, y1, x2, y2)) return false;
    const int X1 = To64ths(x1), Y1 = To64ths(y1), X2 = To64ths(x2), Y2 = To64ths(y2);
    m->vertical = std::abs(X2 - X1) < std::abs(Y2 - Y1);
    if (!m->vertical && X1 == X2) return false;
    m->a1 = m->vertical ? Y1 : X1;
    m->b1 = m->vertical ? X1 : Y1;
    m->a2 = m->vertical ? Y2 : X2;
    m->b2 = m->vertical ? X2 : Y2;
    m->back = m->a1 > m->a2;
    if (m->back) {
        std::swap(m->a1, m->a2);
        std::swap(m->b1, m->b2);
    }
    m->way = m->vertical ? (m->back ? kUp : kDown) : (m->back ? kLeft : kRight);
    return true;
}

// Where the walk of a measured line starts, its first pixel along being a:
// across there, in 65536ths, and its step a pixel along; moved half a
// pixel back first where the line turns back on the one before.
[[gnu::always_inline]] inline HairlinePen::Start HairlinePen::StartOf(const Measured& m, bool turnsBack, int a) {
    Start s;
    s.step = Ratio16(m.b2 - m.b1, m.a2 - m.a1);
    int a1 = m.a1;
    s.b = std::int64_t(m.b1) * 1024;
    if (turnsBack && !m.back) {
        a1 -= 32;
        s.b -= s.step >> 1;
    }
    s.b += ((std::int64_t(a) * 64 + (s.step > 0 ? 32 : 0) - a1) * s.step) >> 6;
    return s;
}

[[gnu::always_inline]] inline HairlinePen::Pixel HairlinePen::PixelAt(bool vertical, int along, std::int64_t across) {
    const int c = static_cast<int>(across >> 16);
    return vertical ? Pixel{c, along} : Pixel{along, c};
}

// The pixel and way the last line of a closed subpath ends with, as if it
// had been drawn: the first line then meets it as it meets the line before.
void HairlinePen::LastOf(double x1, double y1, double x2, double y2) {
    m_deferred = false;
    m_last = {kNone, kNone};
    Measured m;
    if (!Measure(x1, y1, x2, y2, &m)) return;
    const int a = (m.a1 + 32) >> 6, aEnd = (m.a2 + 32) >> 6;
    if (a == aEnd) return;
    const Start s = StartOf(m, false, a);
    m_last = m.back ? PixelAt(m.vertical, a, s.b) : PixelAt(m.vertical, aEnd - 1, s.b + std::int64_t(aEnd - a - 1) * s.step);
    m_lastWay = m.way;
    m_lastStraight = std::abs(s.step) < (1 << 14);
}

// The last pixel of a line not walked, worked out now.
void HairlinePen::SettleLast() {
    if (!m_deferred) return;
    m_deferred = false;
    const Deferred& d = m_deferredLine;
    const Start s = StartOf(d.line, d.turnsBack, d.a);
    const bool cut = m_last.x == kNone;
    m_last = d.line.back ? PixelAt(d.line.vertical, d.a, s.b)
                         : PixelAt(d.line.vertical, d.aEnd - 1, s.b + std::int64_t(d.aEnd - d.a - 1) * s.step);
    if (cut) m_last.x = kNone;
}

[[gnu::always_inline]] inline int HairlinePen::LastX() {
    if (m_deferred && m_last.x != kNone && m_deferredLine.line.vertical) SettleLast();
    return m_last.x;
}

[[gnu::always_inline]] inline int HairlinePen::LastY() {
    if (m_deferred && !m_deferredLine.line.vertical) SettleLast();
    return m_last.y;
}

void HairlinePen::Line(double x1, double y1, double x2, double y2) {
    Measured m;
    if (!Measure(x1, y1, x2, y2, &m)) return;
    const bool vertical = m.vertical, back = m.back;
    const int opposite = vertical ? (back ? kDown : kUp) : (back ? kRight : kLeft);
    // A line that goes back the way the one before came starts half a pixel
    // before its start point, or a pixel later where that is where the line
    // before ended.
    const bool turnsBack = m_lastWay == opposite;
    int a = (m.a1 - (turnsBack && !back ? 32 : 0) + 32) >> 6;
    int aEnd = (m.a2 + (turnsBack && back ? 32 : 0) + 32) >> 6;
    if (turnsBack && !back && (vertical ? LastY() : LastX()) == a + 1) ++a;
    if (a == aEnd) return;
    // A line that cannot reach the clip's rows and does not go on the way
    // of the one before (which could move its last pixel by where that one
    // ended) is not walked, and its last pixel is only worked out when a
    // line after it needs it: lines that zigzag through a band of rows are
    // walked only where they cross it.
    const Target& t = m_target;
    // (The walk draws from a, at least one pixel, and a gap's pixel may come
    // before it or after aEnd; a turn back onto the last pixel may put a
    // past aEnd.)
    const bool reaches =
        vertical ? std::max(aEnd, a + 1) >= t.clipTop && std::min(a, aEnd) - 1 <= t.clipBottom
                 : (std::max(m.b1, m.b2) >> 6) + 4 >= t.clipTop && (std::min(m.b1, m.b2) >> 6) - 4 <= t.clipBottom;
    if (!reaches && m_lastWay != m.way) {
        m_deferred = true;
        m_deferredLine = Deferred{m, turnsBack, a, aEnd};
        // Its place along is known; across, it is worked out when asked for.
        const int along = back ? a : aEnd - 1;
        m_last = vertical ? Pixel{0, along} : Pixel{along, 0};
        m_lastWay = m.way;
        m_lastStraight = 4 * std::int64_t(std::abs(m.b2 - m.b1)) < std::int64_t(m.a2) - m.a1;
        return;
    }
    SettleLast();
    Start s = StartOf(m, turnsBack, a);
    std::int64_t b = s.b;
    const std::int64_t step = s.step;
    Pixel first = PixelAt(vertical, a, b);
    Pixel last = PixelAt(vertical, aEnd - 1, b + std::int64_t(aEnd - a - 1) * step);
    if (back) std::swap(first, last);
    const bool straight = std::abs(step) < (1 << 14);
    if (m_last.x != kNone) {
        const int gapX = std::abs(m_last.x - first.x), gapY = std::abs(m_last.y - first.y);
        if (gapX == 0 && gapY == 0) {
            // Where the line before ended: not drawn twice.
            if (back) {
                --aEnd;
            } else {
                ++a;
                b += step;
            }
        } else if (m_lastWay != m.way &&
                   ((straight && m_lastStraight && gapX != 0 && gapY != 0) || gapX > 1 || gapY > 1)) {
            // A gap to the line before, where the way changes: one more pixel.
            if (back) {
                ++aEnd;
            } else {
                --a;
                b -= step;
            }
        } else if (m_lastWay == m.way && gapX <= 1 && gapY > 1) {
            // Going on the same way a pixel beside where the line before
            // ended: moved half a pixel across.
            b += step >> 1;
            const Pixel moved = PixelAt(vertical, back ? a : aEnd - 1, back ? b : b + std::int64_t(aEnd - a - 1) * step);
            (vertical ? last.x : last.y) = vertical ? moved.x : moved.y;
        }
    }
    m_lastWay = m.way;
    m_lastStraight = straight;
    m_last = last;
    // At least one pixel, at a, even where dropping a repeat left none.
    if (vertical)
        Walk<true>(a, std::max(aEnd, a + 1), b, step);
    else
        Walk<false>(a, std::max(aEnd, a + 1), b, step);
}

// Stores the line's pixels along [a, aEnd) that lie in the clip, across
// starting at b and moving by step a pixel.
template <bool Vertical>
void HairlinePen::Walk(int a, int aEnd, std::int64_t b, std::int64_t step) {
    const Target& t = m_target;
    const int alongLo = Vertical ? t.clipTop : t.clipLeft, alongHi = Vertical ? t.clipBottom : t.clipRight;
    const int acrossLo = Vertical ? t.clipLeft : t.clipTop, acrossHi = Vertical ? t.clipRight : t.clipBottom;
    const int from = std::max(a, alongLo), to = std::min(aEnd, alongHi + 1);
    if (from >= to) return;
    b += std::int64_t(from - a) * step;
    const auto [k0, k1] = StepsWithin(b, step, to - from, acrossLo, acrossHi);
    b += k0 * step;
    std::uint32_t* const pixels = t.pixels;
    const std::ptrdiff_t stride = t.stride;
    const std::uint32_t colour = t.colour;
    for (std::int64_t k = k0; k < k1; ++k, b += step) {
        const std::ptrdiff_t along = from + k, across = b >> 16;
        if constexpr (Vertical)
            pixels[along * stride + across] = colour;
        else
            pixels[across * stride + along] = colour;
    }
}

} // namespace vrk
