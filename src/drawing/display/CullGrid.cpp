#include "drawing/display/CullGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// An entry reaching into more cells than this is tested on every query
// instead of being listed in each of them.
constexpr std::uint64_t kMaxCellsPerEntry = 16;
// The grid's extent comes from at most this many entries, leaving out one
// in kOutlierShare at each end.
constexpr std::size_t kSample = 4096;
constexpr std::size_t kOutlierShare = 200;

// As the display's own walk over the array: a NaN or reversed x range is
// never drawn.
bool IsDrawable(const CullEntry& e) {
    return e.minX <= e.maxX;
}

bool IsFinite(const CullEntry& e) {
    return std::isfinite(e.minX) && std::isfinite(e.minY) && std::isfinite(e.maxX) && std::isfinite(e.maxY);
}

} // namespace

void CullGrid::Axis::Span(double low, double high, std::uint32_t target) {
    origin = low;
    cells = std::max<std::uint32_t>(target, 1);
    scale = high > low ? static_cast<double>(cells) / (high - low) : 0.0;
    if (scale == 0.0 || !std::isfinite(scale)) {
        cells = 1;
        scale = 0.0;
    }
}

void CullGrid::Clear() {
    m_built = false;
    m_count = 0;
    m_cellStart.clear();
    m_items.clear();
    m_wide.clear();
}

void CullGrid::Build(const CullEntry* entries, std::size_t count) {
    Clear();
    m_count = count;
    // The grid spans the centres of the entries but for a few outliers (a
    // stray far figure), which land in the edge cells: quantiles of the
    // centres of a sample of them. An entry across many cells (one across
    // everything) goes to the wide list.
    const std::size_t stride = std::max<std::size_t>(1, count / kSample);
    std::vector<double> centresX, centresY;
    for (std::size_t i = 0; i < count; i += stride) {
        const CullEntry& e = entries[i];
        if (!IsDrawable(e) || !IsFinite(e)) continue;
        centresX.push_back((static_cast<double>(e.minX) + e.maxX) / 2);
        centresY.push_back((static_cast<double>(e.minY) + e.maxY) / 2);
    }
    double lowX = 0, lowY = 0, highX = 0, highY = 0;
    if (!centresX.empty()) {
        const std::size_t cut = centresX.size() / kOutlierShare;
        auto nth = [](std::vector<double>& values, std::size_t n) {
            std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), values.end());
            return values[n];
        };
        lowX = nth(centresX, cut);
        lowY = nth(centresY, cut);
        highX = nth(centresX, centresX.size() - 1 - cut);
        highY = nth(centresY, centresY.size() - 1 - cut);
    }
    // About two entries a cell, the cells about as wide as high.
    const double target = std::max<double>(1.0, static_cast<double>(count / 2));
    const double width = highX - lowX, height = highY - lowY;
    double columns = 1.0, rows = 1.0;
    if (width > 0 && height > 0) {
        columns = std::clamp(std::sqrt(target * (width / height)), 1.0, target);
        rows = std::clamp(target / columns, 1.0, target);
    } else if (width > 0) {
        columns = target;
    } else if (height > 0) {
        rows = target;
    }
    m_x.Span(lowX, highX, static_cast<std::uint32_t>(columns));
    m_y.Span(lowY, highY, static_cast<std::uint32_t>(rows));
    const std::size_t cellCount = static_cast<std::size_t>(m_x.cells) * m_y.cells;

    // Counted first, then placed: each cell's entries in ascending order.
    m_cellStart.assign(cellCount + 1, 0);
    auto forCells = [&](const CullEntry& e, auto visit) {
        const std::uint32_t x0 = m_x.Cell(e.minX), x1 = m_x.Cell(e.maxX);
        const std::uint32_t y0 = m_y.Cell(e.minY), y1 = m_y.Cell(e.maxY);
        for (std::uint32_t y = y0; y <= y1; ++y)
            for (std::uint32_t x = x0; x <= x1; ++x)
                visit(static_cast<std::size_t>(y) * m_x.cells + x);
    };
    auto inCells = [&](const CullEntry& e) {
        if (!IsDrawable(e)) return false;
        if (!IsFinite(e)) return false;
        const std::uint64_t spanX = m_x.Cell(e.maxX) - m_x.Cell(e.minX) + 1;
        const std::uint64_t spanY = m_y.Cell(e.maxY) - m_y.Cell(e.minY) + 1;
        return spanX * spanY <= kMaxCellsPerEntry;
    };
    std::vector<bool> listed(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CullEntry& e = entries[i];
        if (!IsDrawable(e)) continue;
        if (!inCells(e)) {
            m_wide.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        listed[i] = true;
        forCells(e, [&](std::size_t cell) { ++m_cellStart[cell + 1]; });
    }
    for (std::size_t c = 0; c < cellCount; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_items.resize(m_cellStart[cellCount]);
    std::vector<std::uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (!listed[i]) continue;
        forCells(entries[i],
                 [&](std::size_t cell) { m_items[next[cell]++] = static_cast<std::uint32_t>(i); });
    }
    m_built = true;
}

bool CullGrid::Query(const CullEntry* entries, double left, double bottom, double right, double top,
                     std::vector<std::uint32_t>& out) const {
    if (!m_built) return false;
    if (!std::isfinite(left) || !std::isfinite(bottom) || !std::isfinite(right) || !std::isfinite(top))
        return false;
    if (!(left <= right && bottom <= top)) return false;
    const std::uint32_t qx0 = m_x.Cell(left), qx1 = m_x.Cell(right);
    const std::uint32_t qy0 = m_y.Cell(bottom), qy1 = m_y.Cell(top);
    // A row's cells lie next to each other in m_items.
    std::size_t reached = m_wide.size();
    for (std::uint32_t y = qy0; y <= qy1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * m_x.cells;
        reached += m_cellStart[row + qx1 + 1] - m_cellStart[row + qx0];
    }
    if (reached * 2 > m_count) return false;

    auto meets = [&](const CullEntry& e) {
        return !(left > e.maxX || e.minX > right || bottom > e.maxY || e.minY > top);
    };
    const std::size_t first = out.size();
    for (std::uint32_t y = qy0; y <= qy1; ++y) {
        for (std::uint32_t x = qx0; x <= qx1; ++x) {
            const std::size_t cell = static_cast<std::size_t>(y) * m_x.cells + x;
            for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const std::uint32_t i = m_items[k];
                const CullEntry& e = entries[i];
                if (!meets(e)) continue;
                // An entry in several cells of the query is taken in the
                // first of them only.
                if (std::max(m_x.Cell(e.minX), qx0) != x || std::max(m_y.Cell(e.minY), qy0) != y) continue;
                out.push_back(i);
            }
        }
    }
    for (const std::uint32_t i : m_wide)
        if (meets(entries[i])) out.push_back(i);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    return true;
}
