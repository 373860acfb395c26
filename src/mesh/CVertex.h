#pragma once
// A mesh vertex: its position, the per-vertex values that files, splits and the
// software renderer use, and its links to the edges and triangles that use it.
// The vertex owns none of its links; its mesh owns it and them (see CMesh).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/CVector.h"
#include "mesh/CCVector.h"
#include "mesh/EdgeLinks.h"

class ByteReader;
class ByteWriter;
class CDC;
class CEdge;
class CMesh;
class CTriangle;
class DeviceMapping;

// Four single-precision colour components; the fourth is never written.
struct VertexColour {
    float red = 0;
    float green = 0;
    float blue = 0;
    float fourth = 0;
};

class CVertex final {
public:
    CVertex(const CVector& position, float curveParam, float secondParam, int id);
    CVertex(const CVertex& other) = default; // memberwise, links included
    CVertex& operator=(const CVertex&) = delete;
    ~CVertex();

    // Vertices come from a pool (see ElementPool), so many of them are not
    // each a heap block of their own.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    static CVertex ForMesh(CMesh* mesh);
    static CVertex FromPoint(const CVector& position);

    // Copies the values (not the links, walk state, selection or mesh) of another vertex.
    void CopyFrom(const CVertex& other);

    CMesh* GetMesh() const { return m_mesh; }
    void SetMesh(CMesh* mesh) { m_mesh = mesh; }
    const CVector& GetPosition() const { return m_position; }
    void SetPosition(const CVector& position) { m_position = position; }
    CVector GetNormal() const { return m_normal; }
    void SetNormal(const CVector& normal) { m_normal = normal; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    void CopySelection(const CVertex& other) { m_selected = other.m_selected; }
    double Weight() const { return 1.0; }

    // Incident edges, keyed by edge id, in ascending id order.
    void LinkEdge(CEdge* edge);
    bool UnlinkEdge(CEdge* edge);
    void RemoveEdge(CEdge* edge);
    int ForgetEdge(CEdge* edge);
    // Lists an edge under its current id, dropping its own entry under an old id.
    void RekeyEdge(CEdge* edge, int oldId);
    // The incident edge stored under an edge id, null when there is none.
    CEdge* GetEdgeUnderId(int edgeId) const;
    int EdgeCount() const { return static_cast<int>(m_edges.size()); }
    int EdgeCounter() const { return m_edgeCount; }
    const EdgeLinks& EdgeMap() const { return m_edges; }
    std::vector<CEdge*> IncidentEdges() const;
    std::vector<CVertex*> Predecessors() const;
    std::vector<CVertex*> Successors() const;
    std::vector<CVertex*> Neighbours() const;
    bool IsNeighbour(const CVertex* other) const;
    bool OnBorder() const;

    // Triangles that use the vertex, in the order they were added.
    void AddTriangle(CTriangle* triangle);
    void RemoveTriangle(CTriangle* triangle);
    int RemoveTriangleCounted(CTriangle* triangle);
    void DeleteTriangle(CTriangle* triangle);
    void DeleteTriangles();
    void DeleteEdges();
    void ClearLinks();
    std::vector<CTriangle*> Triangles() const { return m_triangles; }
    int TriangleCount() const { return m_triangleCount; }
    // The second spare list, which nothing fills.
    std::vector<int> GetSpareList() const { return {}; }

    // The vertex record of the mesh record; the id is stored from format version 1 on.
    void ReadRecord(ByteReader& file);
    void WriteRecord(ByteWriter& file) const;
    // The same record from or into bytes known to hold it whole (the mesh
    // record checks its counts first); the id only when withId.
    void DecodeRecord(const std::uint8_t* bytes, bool withId);
    void EncodeRecord(std::uint8_t* bytes) const;
    static constexpr int kRecordSize = 116;
    static void SkipRecord(ByteReader& file);
    static int RecordSize(int formatVersion);

    // Geometry and lighting.
    CVector OffsetPoint(float distance) const;
    CVector EdgeNormal() const;
    void TransformFrom(CVertex source);
    void Shade(const DeviceMapping* dc);
    // Drawing (CMeshDraw.cpp): whether the position is in front of the view,
    // and the marker, a circle of radius 15 with the id (green when selected).
    bool InViewVolume() const;
    void DrawMarker(CDC* dc) const;

    // --- Chain walks (CMeshChains.cpp); loops, so long outlines cannot exhaust the stack ---
    // The closed-outline walk from this vertex along first successors back to
    // the target, counted in the target's walk count against its walk limit.
    bool WalkCloses(CVertex* target);
    // Removes the chain of edges from this vertex up to the stop vertex (null:
    // to the ends of the chain). This vertex may be removed from its mesh.
    void DeleteChain(CVertex* stop);
    // The end of the outgoing edge with the smallest id, or null.
    CVertex* FirstSuccessor() const;

    // Walk state of the outline searches.
    bool m_visited = false;
    double m_walkCount = 0;
    double m_walkLimit = 0;

    CVector m_position;
    CVector m_normal;
    int m_screenX = 0;
    int m_screenY = 0;
    float m_curveParam = 0;
    float m_secondParam = 0;
    float m_texU = 0;
    float m_texV = 0;
    CCVector m_colour;
    VertexColour m_shade;
    VertexColour m_highlight;
    float m_extra = 0;
    float m_depth = 0;
    int m_linkCount = 0;
    int m_id = -1;
    bool m_spare = false;
    bool m_visible = false;

private:
    CVector OffsetPointWalk(float distance, bool nested) const;

    std::vector<CTriangle*> m_triangles;
    EdgeLinks m_edges;
    int m_edgeCount = 0;
    int m_triangleCount = 0;
    bool m_selected = false;
    CMesh* m_mesh = nullptr;
};

// The position of the vertex an iterator over vertex pointers points to.
template <typename It> const CVector& VertexIterPosition(It it) {
    return (*it)->m_position;
}
