#pragma once
// Where CMesh::DrawEdges sends a mesh's edges: polylines of screen points
// (logical units) and the marked edges, which draw themselves.

struct CPoint;
class CEdge;

class MeshEdgeSink {
public:
    virtual ~MeshEdgeSink() = default;
    virtual void Polyline(const CPoint* points, int count) = 0;
    virtual void MarkedEdge(const CEdge& edge) = 0;
};
