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

std::int64_t Ratio16(std::int64_t across, std::int64_t along) {
    return static_cast<int>(across * 65536 / along);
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

void HairlinePen::BeginSubpath() {
    m_last = {kNone, kNone};
}

void HairlinePen::BeginClosedSubpath(double x1, double y1, double x2, double y2) {
    LastOf(x1, y1, x2, y2);
}

// Cuts the line to the device and one pixel around it, in floating point;
// true when nothing is left. A line whose end is cut forgets the pixel the
// line before it ended on, as does one cut away whole.
bool HairlinePen::CutToDevice(double& x1, double& y1, double& x2, double& y2) {
    if (x1 < m_xmin) {
        if (x2 <= m_xmin) return m_last.x = kNone, true;
        y1 += (y2 - y1) / (x2 - x1) * (m_xmin - x1);
        x1 = m_xmin;
    } else if (x1 > m_xmax) {
        if (x2 >= m_xmax) return m_last.x = kNone, true;
        y1 += (y2 - y1) / (x2 - x1) * (m_xmax - x1);
        x1 = m_xmax;
    }
    if (x2 < m_xmin) {
        m_last.x = kNone;
        y2 += (y2 - y1) / (x2 - x1) * (m_xmin - x2);
        x2 = m_xmin;
    } else if (x2 > m_xmax) {
        m_last.x = kNone;
        y2 += (y2 - y1) / (x2 - x1) * (m_xmax - x2);
        x2 = m_xmax;
    }
    if (y1 < m_ymin) {
        if (y2 <= m_ymin) return m_last.x = kNone, true;
        x1 += (x2 - x1) / (y2 - y1) * (m_ymin - y1);
        y1 = m_ymin;
    } else if (y1 > m_ymax) {
        if (y2 >= m_ymax) return m_last.x = kNone, true;
        x1 += (x2 - x1) / (y2 - y1) * (m_ymax - y1);
        y1 = m_ymax;
    }
    if (y2 < m_ymin) {
        m_last.x = kNone;
        x2 += (x2 - x1) / (y2 - y1) * (m_ymin - y2);
        y2 = m_ymin;
    } else if (y2 > m_ymax) {
        m_last.x = kNone;
        x2 += (x2 - x1) / (y2 - y1) * (m_ymax - y2);
        y2 = m_ymax;
    }
    // Within the device by now, but for rounding; a line of points so far
    // out that the cutting lost them is dropped rather than counted in 64ths.
    if (!(x1 >= m_xmin - 1 && x1 <= m_xmax + 1 && x2 >= m_xmin - 1 && x2 <= m_xmax + 1 && y1 >= m_ymin - 1 &&
          y1 <= m_ymax + 1 && y2 >= m_ymin - 1 && y2 <= m_ymax + 1))
        return m_last.x = kNone, true;
    return false;
}

// The pixel and way the last line of a closed subpath ends with, as if it
// had been drawn: the first line then meets it as it meets the line before.
void HairlinePen::LastOf(double x1, double y1, double x2, double y2) {
    m_last = {kNone, kNone};
    if (CutToDevice(x1, y1, x2, y2)) return;
    const int X1 = To64ths(x1), Y1 = To64ths(y1), X2 = To64ths(x2), Y2 = To64ths(y2);
    const bool vertical = std::abs(X2 - X1) < std::abs(Y2 - Y1);
    if (!vertical && X1 == X2) return;
    int a1 = vertical ? Y1 : X1, b1 = vertical ? X1 : Y1, a2 = vertical ? Y2 : X2, b2 = vertical ? X2 : Y2;
    const bool back = a1 > a2;
    if (back) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const std::int64_t step = Ratio16(b2 - b1, a2 - a1);
    std::int64_t b = std::int64_t(b1) * 1024;
    const int a = (a1 + 32) >> 6, aEnd = (a2 + 32) >> 6;
    if (a == aEnd) return;
    b += ((std::int64_t(a) * 64 + (step > 0 ? 32 : 0) - a1) * step) >> 6;
    const int along = back ? a : aEnd - 1;
    const int across = static_cast<int>((back ? b : b + std::int64_t(aEnd - a - 1) * step) >> 16);
    m_last = vertical ? Pixel{across, along} : Pixel{along, across};
    m_lastWay = vertical ? (back ? kUp : kDown) : (back ? kLeft : kRight);
    m_lastStraight = std::abs(step) < (1 << 14);
}

void HairlinePen::Line(double x1, double y1, double x2, double y2) {
    const bool inside = x1 >= m_xmin && x1 <= m_xmax && x2 >= m_xmin && x2 <= m_xmax && y1 >= m_ymin &&
                        y1 <= m_ymax && y2 >= m_ymin && y2 <= m_ymax;
    if (!inside && CutToDevice(x1, y1, x2, y2)) return;
    const int X1 = To64ths(x1), Y1 = To64ths(y1), X2 = To64ths(x2), Y2 = To64ths(y2);
    const bool vertical = std::abs(X2 - X1) < std::abs(Y2 - Y1);
    if (!vertical && X1 == X2) return;
    // Along the line's longer axis (a) and across it (b), walked from the
    // lower end; back when the line goes the other way.
    int a1 = vertical ? Y1 : X1, b1 = vertical ? X1 : Y1, a2 = vertical ? Y2 : X2, b2 = vertical ? X2 : Y2;
    const bool back = a1 > a2;
    if (back) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int way = vertical ? (back ? kUp : kDown) : (back ? kLeft : kRight);
    const int opposite = vertical ? (back ? kDown : kUp) : (back ? kRight : kLeft);
    const std::int64_t step = Ratio16(b2 - b1, a2 - a1);
    std::int64_t b = std::int64_t(b1) * 1024;
    auto pixelAt = [vertical](int along, std::int64_t across) {
        const int c = static_cast<int>(across >> 16);
        return vertical ? Pixel{c, along} : Pixel{along, c};
    };
    const int lastAlong = vertical ? m_last.y : m_last.x;
    // A line that goes back the way the one before came starts half a pixel
    // before its start point, or a pixel later where that is where the line
    // before ended.
    const bool turnsBack = m_lastWay == opposite;
    if (turnsBack) {
        if (back) {
            a2 += 32;
        } else {
            a1 -= 32;
            b -= step >> 1;
        }
    }
    int a = (a1 + 32) >> 6, aEnd = (a2 + 32) >> 6;
    if (turnsBack && !back && lastAlong == a + 1) ++a;
    Pixel last = m_last;
    if (a != aEnd) {
        b += ((std::int64_t(a) * 64 + (step > 0 ? 32 : 0) - a1) * step) >> 6;
        Pixel first = pixelAt(a, b);
        last = pixelAt(aEnd - 1, b + std::int64_t(aEnd - a - 1) * step);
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
            } else if (m_lastWay != way &&
                       ((straight && m_lastStraight && gapX != 0 && gapY != 0) || gapX > 1 || gapY > 1)) {
                // A gap to the line before, where the way changes: one more pixel.
                if (back) {
                    ++aEnd;
                } else {
                    --a;
                    b -= step;
                }
            } else if (m_lastWay == way && gapX <= 1 && gapY > 1) {
                // Going on the same way a pixel beside where the line before
                // ended: moved half a pixel across.
                b += step >> 1;
                const Pixel moved = pixelAt(back ? a : aEnd - 1, back ? b : b + std::int64_t(aEnd - a - 1) * step);
                (vertical ? last.x : last.y) = vertical ? moved.x : moved.y;
            }
        }
        m_lastWay = way;
        m_lastStraight = straight;
        // At least one pixel, at a, even where dropping a repeat left none.
        if (vertical)
            Walk<true>(a, std::max(aEnd, a + 1), b, step);
        else
            Walk<false>(a, std::max(aEnd, a + 1), b, step);
    }
    m_last = last;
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
