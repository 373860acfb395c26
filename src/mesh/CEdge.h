#pragma once
// A directed mesh edge from its start vertex to its end vertex. While its ends
// are set it is entered in its mesh's edge map and in both ends' incident maps
// under its id. The edge owns its ends only when it was made from vertex
// values (FromVertexValues); otherwise the mesh owns them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "geometry/CVector.h"
#include "mesh/NotedGeometry.h"

class ByteReader;
class ByteWriter;
class CDC;
class CMesh;
class CTriangle;
class CVertex;

class CEdge final {
public:
    CEdge() = default;
    // Links a new edge: the start vertex's mesh gives it a new id, then both
    // ends list it. The id argument plays no part.
    CEdge(CVertex* start, CVertex* end, int id = -1);
    // Memberwise: the same ends, id and triangle list; the copy is linked nowhere.
    CEdge(const CEdge& other);
    CEdge& operator=(const CEdge&) = delete;
    ~CEdge();

    // Edges come from a pool (see ElementPool).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
    // The block size of the pool of the edges' extras.
    static std::size_t ExtrasSize();

    // An edge between copies of two vertex values, entered in the first
    // value's mesh; the edge owns the two copies, which no vertex map holds.
    static CEdge* FromVertexValues(CVertex start, CVertex end);

    CVertex* GetStart() const { return m_start; }
    CVertex* GetEnd() const { return m_end; }
    CVertex* GetVertex(int which) const { return which == 0 ? m_start : m_end; }
    CVector GetPoint(int which) const;
    CVertex* Other(const CVertex* vertex) const;
    void Reverse();
    // Sets both ends without linking (for the mesh's own builders).
    void SetEnds(CVertex* start, CVertex* end);
    // Forgets both ends without touching their maps (after the mesh detached the edge).
    void DropEnds();

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    void TakeId(const CEdge& other) { m_id = other.m_id; }
    CMesh* GetMesh() const { return m_mesh; }
    void SetMesh(CMesh* mesh) { m_mesh = mesh; }
    bool IsMarked() const { return m_marked; }
    void SetMarked(bool marked) { m_marked = marked; }
    bool IsLoaded() const { return m_loaded; }

    // Indices of the triangles that use the edge.
    void AddTriangle(const CTriangle* triangle);
    // AddTriangle by the triangle's index; the first two go inline here.
    void AddTriangleIndex(int index) {
        if (!HasExtras()) {
            m_inline = true;
            m_inlineCount = 0;
        }
        if (m_inline && m_inlineCount < kInlineTriangles)
            m_inlineIndices[m_inlineCount++] = index;
        else
            AddTriangleToExtras(index);
    }
    void RemoveTriangle(int index);
    // Follows a triangle whose index in the mesh moved down after a removal.
    void RenumberTriangle(int oldIndex, int newIndex);
    bool IsBorder() const { return TriangleCount() == 1; }
    int TriangleCount() const {
        if (m_inline) return m_inlineCount;
        return m_extras ? m_extras->triangleCount : 0;
    }
    // Valid until the list next changes.
    std::span<const int> TriangleIndices() const;
    void DeleteTriangles();
    void DeleteTriangleId(int index);
    int DeleteTriangle(const CTriangle* triangle);

    // Leaves both ends; an end left without edges is removed from the mesh.
    bool Detach();
    // Copies another mesh's edge into this edge's mesh, ends looked up by id.
    void CopyFrom(const CEdge& other);
    void CopyFromShifted(const CEdge& other, int shift);

    // The 8-byte edge record: the ids of the start and end vertices.
    void ReadRecord(ByteReader& file);
    // What ReadRecord does with the two vertex ids it read.
    void LinkRecord(int startId, int endId);
    void WriteRecord(ByteWriter& file) const;
    static void SkipRecord(ByteReader& file);

    // Geometry.
    CVector Direction() const;
    CVector Normal() const;
    float DistanceTo(const CVector& point, CVector* foot = nullptr) const;
    float ParamAtPoint(const CVector& point, CVector* foot) const;
    // ParamAtPoint of an edge from s to e whose ends carry the curve
    // parameters t0 and t1, without the edge.
    static float ParamAtPointBetween(const CVector& s, const CVector& e, float t0, float t1, const CVector& point,
                                     CVector* foot);
    CVertex* SplitAt(float param);
    int Crosses(const CEdge& other, CVector* crossing) const;
    int CrossLine(const CEdge& other, CVector* crossing) const;
    // The same for the other edge given by its ends.
    int CrossLine(const CVector& otherStart, const CVector& otherEnd, CVector* crossing) const;
    bool IsAhead(const CVector& point) const;
    CVector GetPointOrVector(int which) const;
    void SetVector(const CVector& v, int which);
    // One line between the ends' screen points; a marked edge with a dashed
    // green pen, any other with the context's pen (CMeshDraw.cpp).
    void Draw(CDC* dc) const;

    // --- For the mesh edits and picks (CMeshOutlineEdit.cpp) ---
    bool HasEnds() const { return m_start && m_end; }
    // ParamAtPoint, with an edge shorter than a screen unit (which has no
    // parameter to give), and a point or end that is not a number, counted as
    // missed: -1 or a finite parameter.
    float ParamAtPointChecked(const CVector& point, CVector* foot) const;
    static float ParamAtPointCheckedBetween(const CVector& s, const CVector& e, float t0, float t1,
                                            const CVector& point, CVector* foot);

private:
    friend class CMesh;
    // The indices of the triangles on an edge, in the order they were added.
    // A surface edge borders two at most, and those two fit inside; a longer
    // list moves to the heap.
    class TriangleIndexList {
    public:
        TriangleIndexList() = default;
        TriangleIndexList(const TriangleIndexList&) = delete;
        TriangleIndexList& operator=(const TriangleIndexList&) = delete;
        ~TriangleIndexList() {
            if (OnHeap()) delete[] m_heap;
        }
        int* begin() { return OnHeap() ? m_heap : m_inline; }
        int* end() { return begin() + m_size; }
        const int* begin() const { return OnHeap() ? m_heap : m_inline; }
        const int* end() const { return begin() + m_size; }
        bool empty() const { return m_size == 0; }
        void push_back(int index);
        void append(std::span<const int> indices);
        void erase(const int* at);

    private:
        static constexpr std::uint32_t kInline = 2;
        bool OnHeap() const { return m_capacity > kInline; }
        union {
            int m_inline[kInline];
            int* m_heap;
        };
        std::uint32_t m_size = 0;
        std::uint32_t m_capacity = kInline;
    };

    // What few edges carry: the triangle indices of surface edges and the
    // vertex copies of edges made from vertex values. Outline edges (most of
    // them) have none, so it is one pointer, null until needed. A surface
    // edge borders one or two triangles: those indices sit in the pointer's
    // place instead (the edge is then "inline"), as long as the list is that
    // short and its count is its length; any other change first moves them
    // into extras of their own, which come from a pool.
    struct Extras {
        TriangleIndexList triangles;
        int triangleCount = 0;
        std::unique_ptr<CVertex> ownedStart;
        std::unique_ptr<CVertex> ownedEnd;

        static void* operator new(std::size_t size);
        static void operator delete(void* block, std::size_t size);
    };
    // The extras, made (from the inline indices, if any) when missing.
    Extras& TakeExtras();
    // The extras when the edge has them as a block of their own, else null.
    Extras* HeapExtras() const { return m_inline ? nullptr : m_extras; }
    // Whether the edge has extras at all, inline or not: an edge once given
    // a triangle keeps them when the triangle goes.
    bool HasExtras() const { return m_inline || m_extras != nullptr; }

    void AddTriangleToExtras(int index);
    // Makes the indices the edge's inline list when the edge has no extras,
    // the list fits and its count is its length; false otherwise.
    bool SetInline(std::span<const int> indices, int count);

    // Erases this edge from an end's incident map only where the entry is this edge.
    void UnlinkFromEnd(CVertex* vertex);

    static constexpr std::uint8_t kInlineTriangles = 2;

    // Every change of an end is noted (see VertexGeometryEpoch).
    NotedEnd<CVertex> m_start;
    NotedEnd<CVertex> m_end;
    CMesh* m_mesh = nullptr;
    // Owned extras (or null) unless m_inline; then m_inlineCount triangle
    // indices, which are also the triangle count.
    union {
        Extras* m_extras = nullptr;
        int m_inlineIndices[kInlineTriangles];
    };
    int m_id = -1;
    bool m_loaded = false;
    bool m_marked = false;
    bool m_inline = false;
    std::uint8_t m_inlineCount = 0;
};
