/*
 * Collects a mesh's isolated vertices by searching each vertex's own edge map.
 */
#include "figures/outlines/OutlineWalk.h"

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

void AppendLooseVertices(const CMesh& mesh, OutlinePolylines& lists) {
    for (const auto& [id, vertex] : mesh.VertexMap()) {
        if (vertex == nullptr) continue;
        bool onEdge = false;
        // Null edges and edges without ends don't count: a vertex with only those is still loose.
        for (const auto& [edgeId, edge] : vertex->EdgeMap())
            if (edge != nullptr && edge->HasEnds()) {
                onEdge = true;
                break;
            }
        if (!onEdge) lists.push_back({vertex->GetPosition()});
    }
}
