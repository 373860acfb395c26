#pragma once
// The scan conversion shared by the pixel fills of figures (the figure's
// scanline fill and the curve's raster fill): edge records of mesh edges in
// device pixels, walked row by row over the visible rows, spans in pairs.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/images/TextureMapping.h"
#include "platform/screen_types.h"

namespace scan_edges {

// Steps of fewer than this many are taken one by one, exactly as the fill
// walks; longer runs (pixels or rows scrolled out of view) are jumped.
inline constexpr double kExactSteps = 4096;

// The value after the given number of steps of delta, each wrapped as the
// fill wraps (above 1 to 0, below 0 to 1).
inline void AdvanceWrapped(double& value, double delta, double steps) {
    if (!(steps > 0)) return;
    if (steps < kExactSteps) {
        for (int i = 0; i < static_cast<int>(steps); ++i)
            value = WrapTextureCoord(value + delta);
        return;
    }
    if (!std::isfinite(delta) || !std::isfinite(value)) return;
    if (delta == 0) {
        value = WrapTextureCoord(value);
        return;
    }
    // The first wrap, then whole cycles from the value it wraps to.
    const double span = delta > 0 ? 1.0 - value : value;
    const double step = std::fabs(delta);
    const double first = std::max(1.0, std::floor(span / step) + 1);
    if (steps < first) {
        value += steps * delta;
        return;
    }
    const double period = std::floor(1.0 / step) + 1;
    const double rest = std::fmod(steps - first, period);
    value = (delta > 0 ? 0.0 : 1.0) + rest * delta;
}

// The edge record of a mesh edge between two device points; none for a
// horizontal edge.
inline bool MakeScanEdge(CPoint a, double ua, double va, CPoint b, double ub, double vb, TextureMapping& edge) {
    if (a.y == b.y) return false;
    const CRect box{std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
    edge.Build(TextureFrame(a, ua, va), TextureFrame(b, ub, vb), box);
    return true;
}

// A span of a scan line clipped to the visible columns, with the texture
// coordinates at its first visible pixel and their steps.
struct ScanSpan {
    int from = 0;
    int to = -1;
    double u = 0, v = 0, du = 0, dv = 0;
};

inline bool ClipScanSpan(const TextureMapping& left, const TextureMapping& right, bool tiled, int cols,
              const CRect& visible, ScanSpan& span) {
    const int x0 = left.x;
    const int x1 = right.x;
    span.u = left.u;
    span.v = left.v;
    if (tiled) {
        span.du = cols > 0 ? 1.0 / cols : 0.0;
        span.dv = 0;
    } else if (x1 != x0) {
        span.du = (right.u - left.u) / (static_cast<double>(x1) - x0);
        span.dv = (right.v - left.v) / (static_cast<double>(x1) - x0);
    } else {
        span.du = span.dv = 0;
    }
    span.from = std::max(x0, visible.left);
    span.to = std::min(x1, visible.right - 1);
    if (span.from > span.to) return false;
    // The texture keeps its place when the span's start lies out of view.
    const double skipped = static_cast<double>(span.from) - x0;
    AdvanceWrapped(span.u, span.du, skipped);
    AdvanceWrapped(span.v, span.dv, skipped);
    return true;
}

// Scans the table from the largest top down, row by row over the visible
// rows: an edge is active from its top row down to the row above its bottom.
// The active edges, sorted by x, give spans in pairs.
template <class SpanFn>
void ScanEdgeTable(std::vector<TextureMapping>& table, const CRect& visible, bool tiled, int cols,
                   SpanFn onSpan) {
    if (table.empty() || visible.right <= visible.left || visible.bottom <= visible.top) return;
    std::stable_sort(table.begin(), table.end(),
                     [](const TextureMapping& a, const TextureMapping& b) { return a.box.top > b.box.top; });
    int lowest = table.front().box.bottom;
    for (const TextureMapping& e : table)
        lowest = std::min(lowest, e.box.bottom);
    const int firstRow = std::min(table.front().box.top, visible.bottom - 1);
    const int lastRow = std::max(lowest, visible.top);
    auto step = tiled ? StepEdgeToScanline : StepEdgeToScanlineWrapV;

    std::vector<TextureMapping*> active;
    std::size_t next = 0;
    for (int y = firstRow; y >= lastRow; --y) {
        std::erase_if(active, [y](const TextureMapping* e) { return e->box.bottom >= y; });
        for (; next < table.size() && table[next].box.top >= y; ++next) {
            TextureMapping& e = table[next];
            if (e.box.bottom >= y) continue; // wholly below the visible rows
            const double late = static_cast<double>(e.box.top) - y;
            if (late > 0) {
                // Joins below its top (rows out of view): the steps it missed.
                if (tiled)
                    AdvanceWrapped(e.u, e.du, late - 1);
                else
                    e.u += e.du * (late - 1);
                AdvanceWrapped(e.v, e.dv, late - 1);
                e.steps = 1;
            }
            active.push_back(&e);
        }
        for (TextureMapping* e : active)
            step(*e, y, 0.0, 0);
        std::stable_sort(active.begin(), active.end(),
                         [](const TextureMapping* a, const TextureMapping* b) { return a->x < b->x; });
        for (std::size_t i = 0; i + 1 < active.size(); i += 2) {
            ScanSpan span;
            if (ClipScanSpan(*active[i], *active[i + 1], tiled, cols, visible, span)) onSpan(y, span);
        }
    }
}


} // namespace scan_edges
