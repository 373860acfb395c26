#pragma once
// The display's cull index: a uniform grid over the figures' x and y ranges,
// so that a pass whose window shows a small part of a large drawing visits
// the figures near the window only.

#include <cstddef>
#include <cstdint>
#include <vector>

// A figure's x and y ranges as the display's cull keeps them (floats rounded
// outwards from its box). An entry the pass may not draw has minX above maxX
// (or NaN); an entry may reach to infinity.
struct CullEntry {
    float minX, minY, maxX, maxY;
};

// Cells in rows, each listing the entries that reach into it in ascending
// order. Entries with infinite ends or that span many cells are kept apart
// and tested on every query. The grid holds indices into the entry array it
// was built from: it must be cleared whenever that array changes.
class CullGrid {
public:
    void Build(const CullEntry* entries, std::size_t count);
    void Clear();
    bool Built() const { return m_built; }
    // Appends to out, in ascending order, the index of every entry whose
    // ranges meet the rectangle [left, right] x [bottom, top]. False, with out
    // untouched, when the rectangle is not a finite ordered one or when it
    // reaches so many entries that a walk over the whole array serves better.
    bool Query(const CullEntry* entries, double left, double bottom, double right, double top,
               std::vector<std::uint32_t>& out) const;

private:
    // The cell of a coordinate along one axis, clamped to the grid: never
    // decreasing in v, so a range's cells lie between its ends' cells.
    struct Axis {
        double origin = 0.0;
        double scale = 0.0; // cells per unit
        std::uint32_t cells = 1;
        std::uint32_t Cell(double v) const {
            const double t = (v - origin) * scale;
            if (!(t >= 0.0)) return 0;
            if (t >= static_cast<double>(cells)) return cells - 1;
            return static_cast<std::uint32_t>(t);
        }
        void Span(double low, double high, std::uint32_t target);
    };

    bool m_built = false;
    std::size_t m_count = 0; // entries at the build
    Axis m_x, m_y;
    std::vector<std::uint32_t> m_cellStart; // m_x.cells * m_y.cells + 1 offsets into m_items
    std::vector<std::uint32_t> m_items;
    std::vector<std::uint32_t> m_wide; // drawable entries outside the cells, ascending
};
