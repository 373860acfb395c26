#pragma once
// Prefetching for the walks over the whole figure list (the display's cull,
// the box of the visible figures): the figures lie scattered in memory, and
// such a walk is bound by fetching them, so it asks for the cache lines it
// will read of a figure some places further down the list.

#include "figures/base/CFigure.h"

namespace figure_prefetch {

// The figure fields the walks read, reached for prefetching only.
struct Fields : CFigure {
    static constexpr auto kBox = &Fields::m_box;
    static constexpr auto kHidden = &Fields::m_hidden;
    static constexpr auto kLayer = &Fields::m_layer;
};

// The figure's first line (its class) and its box, every line of it (the
// box's 128 bytes may reach into three).
inline void Box(const CFigure* figure) {
    if (!figure) return;
    __builtin_prefetch(figure);
    const char* box = reinterpret_cast<const char*>(&(figure->*Fields::kBox));
    __builtin_prefetch(box);
    __builtin_prefetch(box + 64);
    __builtin_prefetch(box + sizeof(CAABB) - 1);
}

// The same with the figure's visibility and its layer copy.
inline void BoxAndLayer(const CFigure* figure) {
    Box(figure);
    if (!figure) return;
    __builtin_prefetch(&(figure->*Fields::kHidden));
    __builtin_prefetch(&(figure->*Fields::kLayer));
}

} // namespace figure_prefetch
