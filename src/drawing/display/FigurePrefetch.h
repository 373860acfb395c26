#pragma once
// Prefetching for the walks over the whole figure list (the display's cull,
// the box of the visible figures): the figures lie scattered in memory, and
// such a walk is bound by fetching them, so it asks for the cache lines it
// will read of a figure some places further down the list.

#include "figures/base/CFigure.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/NotedGeometry.h"

namespace figure_prefetch {

// The figure fields the walks read, reached for prefetching only.
struct Fields : CFigure {
    static constexpr auto kBox = &Fields::m_box;
    static constexpr auto kHidden = &Fields::m_hidden;
    static constexpr auto kLayer = &Fields::m_layer;
    static constexpr auto kBuildPending = &Fields::m_buildPending;
    static constexpr auto kMesh = &Fields::m_mesh;
    static constexpr auto kGroupSelected = &Fields::m_groupSelected;
    static constexpr auto kHandleHit = &Fields::m_handleHit;
    static constexpr auto kHighlightState = &Fields::m_highlightState;
    static constexpr auto kEmbedded = &Fields::m_embedded;
    static constexpr auto kStartHead = &Fields::m_startHead;
    static constexpr auto kStrokeBrush = &Fields::m_strokeBrush;
    static constexpr auto kByLayerFlags = &Fields::m_byLayerFlags;
    static constexpr auto kFillKind = &Fields::m_fillKind;
    static constexpr auto kZeroHitPoints = &Fields::m_zeroHitPoints;
    // The last field before the handles of the figure's cold state, its
    // shared tag and its paint cache, the three pointers after it.
    static constexpr auto kLastConstraint = &Fields::m_lastConstraint;
    static constexpr auto kScreenCache =
        static_cast<const ScreenOutlineCache& (CFigure::*)() const>(&Fields::ScreenCache);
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

// The same with the figure's visibility and its layer copy, whose name (held
// in the copy when short) and flags may reach into the next line.
inline void BoxAndLayer(const CFigure* figure) {
    Box(figure);
    if (!figure) return;
    __builtin_prefetch(&(figure->*Fields::kHidden));
    const LayerRecord& layer = figure->*Fields::kLayer;
    __builtin_prefetch(&layer);
    __builtin_prefetch(&layer.hidden);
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

// A repaint renders every figure it shows, and the figure first checks its
// projected outline: it reads its build flag and mesh handle, the mesh's
// edge and vertex tables, the edges, the vertices and its screen cache's
// chains. RenderFar asks for the figure's lines (with Box) many figures
// ahead, RenderMid for the mesh and the cache some figures later, RenderNear
// for the tables' first elements a few figures before the figure is drawn.
inline void RenderFar(const CFigure* figure) {
    Box(figure);
    if (!figure) return;
    __builtin_prefetch(&(figure->*Fields::kBuildPending));
    __builtin_prefetch(&(figure->*Fields::kMesh));
    // The paint cache's handle, which RenderMid reads.
    __builtin_prefetch(reinterpret_cast<const char*>(&(figure->*Fields::kLastConstraint)) + 4 * sizeof(void*) - 1);
}
inline void RenderMid(const CFigure* figure) {
    if (!figure) return;
    const CMesh& mesh = figure->MeshAsItStands();
    __builtin_prefetch(&mesh.EdgeMap());
    __builtin_prefetch(&mesh.VertexMap());
    const ScreenOutlineCache& cache = (figure->*Fields::kScreenCache)();
    __builtin_prefetch(&cache.chains);
    __builtin_prefetch(&cache.settled);
}
// A figure whose projected outline stands (nothing of any mesh moved since it
// was made: see CFigure::RenderTopology) reads neither its edges nor its
// vertices nor its chains.
inline void RenderNear(const CFigure* figure) {
    if (!figure) return;
    const ScreenOutlineCache& cache = (figure->*Fields::kScreenCache)();
    std::uint64_t epoch = 0;
    if (cache.settled && SettledGeometryEpoch(epoch) && epoch == cache.stamps.geometryEpoch) return;
    VerticesStage(figure);
    const CMesh& mesh = figure->MeshAsItStands();
    for (int id = 0; id < 2; ++id)
        if (const CEdge* edge = mesh.GetEdge(id)) __builtin_prefetch(edge);
    const auto& chains = (figure->*Fields::kScreenCache)().chains;
    if (!chains.empty()) __builtin_prefetch(chains.front().data());
}

// What deciding whether a figure may be drawn on the painting threads reads
// besides its box and build flag: its clips and how its cold state reads.
inline void TileChecks(const CFigure* figure) {
    if (!figure) return;
    __builtin_prefetch(&figure->GetClipFigures());
    __builtin_prefetch(&(figure->*Fields::kZeroHitPoints));
}

// The selection pass after a run of figures reads each figure's highlight
// state, its selection and handle flags, spread over several lines.
inline void Selection(const CFigure* figure) {
    if (!figure) return;
    __builtin_prefetch(figure);
    __builtin_prefetch(&(figure->*Fields::kGroupSelected));
    __builtin_prefetch(&(figure->*Fields::kHandleHit));
    __builtin_prefetch(&(figure->*Fields::kHighlightState));
    __builtin_prefetch(&(figure->*Fields::kEmbedded));
}

// The pass over the figures' line heads and connector flags.
inline void Heads(const CFigure* figure) {
    if (figure) __builtin_prefetch(&(figure->*Fields::kStartHead));
}

// Adopting a read drawing's figures reads of each, long after it was read,
// its build flag, its colours with their by-layer flags, its layer copy and
// its constraints, over several of its lines.
inline void Adoption(const CFigure* figure) {
    if (!figure) return;
    __builtin_prefetch(figure);
    __builtin_prefetch(&(figure->*Fields::kFillKind));
    __builtin_prefetch(&(figure->*Fields::kBuildPending));
    __builtin_prefetch(&(figure->*Fields::kStrokeBrush));
    __builtin_prefetch(&(figure->*Fields::kByLayerFlags));
    const LayerRecord& layer = figure->*Fields::kLayer;
    __builtin_prefetch(&layer);
    __builtin_prefetch(&layer.colour);
    __builtin_prefetch(&figure->GetConstraints());
}

} // namespace figure_prefetch
