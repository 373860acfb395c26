#pragma once
// A mesh vertex: its position, the per-vertex values that files, splits and the
// software renderer use, and its links to the edges and triangles that use it.
// The vertex owns none of its links; its mesh owns it and them (see CMesh).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "geometry/CVector.h"
#include "mesh/CCVector.h"
#include "mesh/EdgeLinks.h"
#include "mesh/NotedGeometry.h"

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

    float CurveParam() const { return m_curveParam; }
    // Changes the parameter; a change moves CurveParamEpoch() on.
    void SetCurveParam(float param);
    // Moves on whenever any vertex's parameter changes after construction.
    static std::uint64_t CurveParamEpoch();

    CMesh* GetMesh() const { return m_mesh; }
    void SetMesh(CMesh* mesh) { m_mesh = mesh; }
    CVector GetPosition() const { return m_position; }
    void SetPosition(const CVector& position) { m_position = position; }
    CVector GetNormal() const { return m_normal; }
    void SetNormal(const CVector& normal) { m_normal = normal; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    void CopySelection(const CVertex& other) { m_selected = other.m_selected; }
    double Weight() const { return 1.0; }

    // Incident edges, keyed by edge id, in ascending id order.
    void LinkEdge(CEdge* edge) { LinkEdge(edge, EdgeId(edge)); }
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
    void AddTriangle(CTriangle* triangle) { m_triangles.Add(triangle); }
    void RemoveTriangle(CTriangle* triangle);
    int RemoveTriangleCounted(CTriangle* triangle);
    void DeleteTriangle(CTriangle* triangle);
    void DeleteTriangles();
    void DeleteEdges();
    void ClearLinks();
    std::vector<CTriangle*> Triangles() const {
        const auto list = m_triangles.List();
        return {list.begin(), list.end()};
    }
    // Room for the given numbers of edges and triangles, for a builder that
    // knows how many each vertex will have.
    void ReserveLinks(std::uint32_t edges, std::uint32_t triangles);
    // What a vertex inside a triangulated grid has: ten edges, six triangles.
    // Link lists of just this room come from pools (see ElementPool).
    static constexpr std::uint32_t kGridEdges = EdgeLinks::kGridCapacity;
    static constexpr std::uint32_t kGridTriangles = 6;
    // The bytes of the triangle list's heap block for the given room.
    static constexpr std::size_t TriangleBlockBytes(std::uint32_t capacity) {
        return 2 * sizeof(std::uint32_t) + std::size_t{capacity} * sizeof(CTriangle*);
    }
    int TriangleCount() const { return m_triangles.Count(); }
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

    // The members are ordered so that the fields of the vertex record lie in
    // the first two cache lines and nothing is padded: a mesh of many
    // vertices is read, written and copied through memory, not computed.
    CVector4 m_normal;
    NotedPosition m_position;
    CCVector m_colour;

private:
    // Written only through SetCurveParam and the vertex's own copy and read
    // routines, so that lookups by parameter can tell when an answer went stale.
    float m_curveParam = 0;

public:
    float m_secondParam = 0;
    float m_texU = 0;
    float m_texV = 0;
    int m_linkCount = 0;
    float m_extra = 0;
    int m_id = -1;
    int m_screenX = 0;
    int m_screenY = 0;

private:
    int m_edgeCount = 0;
    // The links start a cache line of their own, with the mesh and the
    // triangles: what unlinking and destroying a vertex touch.
    EdgeLinks m_edges;
    CMesh* m_mesh = nullptr;

    // A vertex's triangles: outline vertices (most of them) have none, so the
    // list lives on the heap and only when used, in one block: its size and
    // capacity, then the pointers.
    class TriangleLinks {
    public:
        TriangleLinks() = default;
        TriangleLinks(const TriangleLinks& other);
        TriangleLinks& operator=(const TriangleLinks&) = delete;
        ~TriangleLinks() { Free(m_block); }
        std::span<CTriangle* const> List() const {
            if (!m_block) return {};
            return {Items(), m_block->size};
        }
        int Count() const { return m_block ? static_cast<int>(m_block->size) : 0; }
        // Into the room there is, else into a larger block (out of line).
        void Add(CTriangle* triangle) {
            if (m_block && m_block->size < m_block->capacity)
                Items()[m_block->size++] = triangle;
            else
                AddGrowing(triangle);
        }
        void EraseAt(std::size_t index);
        void Reserve(std::uint32_t capacity);
        void Clear() {
            Free(m_block);
            m_block = nullptr;
        }

    private:
        struct Block {
            std::uint32_t size;
            std::uint32_t capacity;
        };
        static void Free(Block* block);
        void AddGrowing(CTriangle* triangle);
        CTriangle** Items() const { return reinterpret_cast<CTriangle**>(m_block + 1); }
        Block* m_block = nullptr;
    };
    TriangleLinks m_triangles;

public:
    // Walk state of the outline searches.
    double m_walkCount = 0;
    double m_walkLimit = 0;
    VertexColour m_shade;
    VertexColour m_highlight;
    float m_depth = 0;
    bool m_visited = false;
    bool m_spare = false;
    bool m_visible = false;

private:
    bool m_selected = false;
    friend class CEdge;
    friend class CMesh;
    // The copy Assign makes for another mesh: as ForMesh, then CopyFrom and
    // CopySelection (values and selection; no links, walk state or
    // triangles), without moving CurveParamEpoch on: the mesh does that once.
    struct ValuesOf {};
    CVertex(ValuesOf, const CVertex& other, CMesh* mesh);
    static void NoteCurveParamChange();
    // A vertex read from a whole record (see DecodeRecord), for the mesh's
    // reader: the vectors the record sets are not first made from the view.
    struct FromRecord {};
    CVertex(FromRecord, const std::uint8_t* record, bool withId);

    CVector OffsetPointWalk(float distance, bool nested) const;
    // The edge's id (CEdge is only declared here).
    static int EdgeId(const CEdge* edge);
    // LinkEdge with the edge's id known.
    void LinkEdge(CEdge* edge, int id) {
        m_edges.emplace(id, edge);
        ++m_edgeCount;
        // The link count comes from files too; it stops at the largest int
        // instead of wrapping.
        if (m_linkCount < std::numeric_limits<int>::max()) ++m_linkCount;
    }
};

// The position of the vertex an iterator over vertex pointers points to.
template <typename It> const CVector& VertexIterPosition(It it) {
    return (*it)->m_position;
}
