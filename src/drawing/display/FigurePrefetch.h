#pragma once
// Prefetching for the walks over the whole figure list (the display's cull,
// the box of the visible figures): the figures lie scattered in memory, and
// such a walk is bound by fetching them, so it asks for the cache lines it
// will read of a figure some places further down the list.

#include "figures/base/CFigure.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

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

// A walk that reads every vertex position of every figure (the box of its
// vertices) chases more pointers per figure: its mesh, the mesh's vertex
// slots, the vertices. MeshStage asks for the mesh's vertex table some
// figures before VerticesStage reads its first slots and asks for their
// vertices, some figures before the walk reads them (Box comes first).
inline void MeshStage(const CFigure* figure) {
    if (figure) __builtin_prefetch(&figure->MeshAsItStands().VertexMap());
}
// The positions of the first few vertices.
inline void VerticesStage(const CFigure* figure) {
    if (!figure) return;
    const CMesh& mesh = figure->MeshAsItStands();
    for (int id = 0; id < 4; ++id)
        if (const CVertex* vertex = mesh.GetVertex(id)) __builtin_prefetch(&vertex->m_position);
}

} // namespace figure_prefetch
