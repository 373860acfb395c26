#pragma once
// The geometry of a figure: vertices, the edges between them and, for
// surfaces, triangles. The mesh owns every element it stores, exactly once:
// the raw pointers in its tables, maps and vectors are owning (the clipped
// triangle list excepted for triangles whose borrowed flag is set), and
// removing an element destroys it. The picked vertex map only points into the
// vertex table. Vertices and edges are kept in id-indexed tables (IdTable),
// read like ordered maps from id to element.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "geometry/CAABB.h"
#include "geometry/CVector.h"
#include "mesh/IdTable.h"

class ByteReader;
class ByteWriter;
class CDC;
class CEdge;
class MeshEdgeSink;
class CTriangle;
class CVertex;
struct CVector4;
class MeshParamIndex;
struct MeshFlatChains;
class MeshRendererHook;
class MeshViewHook;
struct LightingRecord;

class CMesh {
public:
    using VertexTable = IdTable<CVertex>;
    using EdgeTable = IdTable<CEdge>;

    CMesh();
    // n default vertices under ids 0 to n - 1; the vertex counter stays 0.
    explicit CMesh(int vertexCount);
    // Deep copies (see Assign): two meshes never own the same elements.
    CMesh(const CMesh& other);
    CMesh& operator=(const CMesh& other);
    virtual ~CMesh();

    // Every figure has a mesh: they come from a pool (see AllocateSized).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    void Clear();

    // A mesh whose elements wait to be made: its owner holds the points of
    // the open chain the mesh is to be (see Chain) and makes the elements in
    // it when first asked. Every call that hands out, reads or changes an
    // element makes them first (Settle); the counts, the positions, the edge
    // pick and the drawing are answered from the points, as the elements
    // would answer. Clear (and what replaces the elements: Open, Assign)
    // drops them unmade.
    struct WaitingSource {
        // Makes the owner's elements in its mesh, which waits no more by then.
        void (*make)(void* owner);
        // The chain's points now; null (count 0) when the owner holds none.
        const CVector4* (*points)(const void* owner, std::size_t& count);
        // The curve parameter vertex i is to have.
        float (*param)(const void* owner, std::size_t i);
        // Tells the owner that what its elements were to be is dropped
        // unmade, the mesh cleared or replaced, as if made and then cleared.
        void (*drop)(void* owner);
    };
    // The elements held are dropped; the settings stay.
    void WaitFor(void* owner, const WaitingSource& source);
    bool IsWaiting() const { return m_waitOwner != nullptr; }
    // Stops waiting without making anything, for an owner about to make the
    // elements itself.
    void StopWaiting() { m_waitOwner = nullptr; }
    // Makes the waiting elements (nothing when none wait).
    void Settle() const {
        if (m_waitOwner) [[unlikely]]
            MakeWaitingElements();
    }
    // Whether the mesh holds nothing and every setting is as a new mesh has
    // it (its tables' stamps and its caches aside).
    bool IsFresh() const;
    // Room for this many vertices and edges, so that a mesh whose size is
    // known grows its tables once.
    void Reserve(std::size_t vertices, std::size_t edges) {
        Settle();
        m_vertices.Reserve(vertices);
        m_edges.Reserve(edges);
    }
    void ReserveTriangles(std::size_t triangles) {
        Settle();
        m_triangles.reserve(triangles);
    }
    void DeleteAll();
    void ClearClipped();
    // Copies the vertices and edges (same ids) of another mesh; no triangles.
    void Assign(const CMesh& source);
    void AssignFrom(const CMesh& source) { Assign(source); }
    void AssignByValue(const CMesh& source) { Assign(source); }
    // What Assign makes of the source, for a source about to be destroyed:
    // an outline mesh (no triangles, no edge extras, every edge with both
    // ends in the source, each end listing it) hands its vertices and edges
    // over instead, reset where Assign would not copy, and is left empty;
    // any other source is copied and stays as it is.
    void AssignTaking(CMesh& source);
    // Whether AssignTaking may hand this mesh's elements over.
    bool CanHandOver() const;
    // AssignTaking with the source's CanHandOver() asked before, the source
    // unchanged since: the answer is not asked again.
    void AssignTaking(CMesh& source, bool handOver);
    // Adds copies of the other mesh's vertices (ids shifted past this mesh's) and edges.
    // Nothing is added when a shifted id would pass the largest int.
    void Append(const CMesh& other);
    void RelinkElements();

    // Adding. The mesh takes ownership of what it is given: an element that
    // is refused (its kept id is taken) is destroyed, and the element stored
    // under that id is returned instead.
    CVertex* AddVertex(CVertex* vertex, bool keepId = false);
    CVertex* AppendVertex(CVertex* vertex);
    void SetVertex(int id, CVertex* vertex);
    void ResetVertices(int count) {
        Settle();
        m_vertexCount = count;
    }
    // Returns false (and destroys the edge) when a kept id is taken.
    bool AddEdge(CEdge* edge, bool keepId = false);
    CEdge* AppendEdge(CVertex* start, CVertex* end);
    int AddClipEdge(CEdge* edge);
    void AddTriangle(CTriangle* triangle);
    void AddClipTriangle(CTriangle* triangle);
    void AddClipVertex(CVertex* vertex);
    void MarkVertex(int id);
    int AddBlankVertex();
    int AddBlankEdge();
    int AddBlankTriangle();

    // Removing destroys the element.
    // Both return the position after the removed entry (the end when the id is absent).
    VertexTable::const_iterator RemoveVertex(int id);
    EdgeTable::const_iterator RemoveEdge(int id);
    std::vector<CTriangle*>::iterator RemoveTriangle(int index);

    int GetVertexCount() const;
    int GetEdgeCount() const;
    // How many edges the edge table holds (EdgeMap().size()).
    std::size_t EdgeTableSize() const;
    // A waiting mesh holds no triangles.
    int GetTriangleCount() const { return m_triangleCount; }
    int GetNewEdgeIds() const {
        Settle();
        return m_newEdgeIds;
    }
    int GetClippedTriangleCount() const { return m_clippedTriangleCount; }
    int GetClippedEdgeCount() const { return m_clippedEdgeCount; }
    int GetClippedVertexCount() const { return m_clippedVertexCount; }
    CVertex* GetVertex(int id) const;
    CEdge* GetEdge(int id) const;
    bool HasVertex(int id) const;
    CTriangle* GetTriangle(int index) const;
    int& GetTriangleIndex(int index);
    // -1 (or a default position) for an id the mesh does not hold.
    int GetVertexId(int id) const;
    int GetEdgeId(int id) const;
    CVector GetVertexPosition(int id) const;
    void SetVertexNormal(int id, const CVector& normal);
    std::list<CVector> GetVertexPositions() const;
    std::vector<CVertex*> GetVertices() const;
    std::vector<CEdge*> GetEdges() const;
    VertexTable::const_iterator VertexBegin() const {
        Settle();
        return m_vertices.begin();
    }
    VertexTable::const_iterator VertexEnd() const {
        Settle();
        return m_vertices.end();
    }
    std::map<int, CVertex*>::const_iterator PickedVerticesBegin() const { return ExtrasOrDefault().picked.begin(); }
    std::map<int, CVertex*>::const_iterator PickedVerticesEnd() const { return ExtrasOrDefault().picked.end(); }
    // The picked vertices, for the pick operations that fill them.
    std::map<int, CVertex*>& PickedVertices() { return MakeExtras().picked; }
    // (id, element) in ascending id order, with size, empty, find and count.
    const EdgeTable& EdgeMap() const {
        Settle();
        return m_edges;
    }
    const VertexTable& VertexMap() const {
        Settle();
        return m_vertices;
    }
    // Move on with every change of the edges or vertices the tables hold.
    std::uint64_t EdgeTableStamp() const {
        Settle();
        return m_edges.Stamp();
    }
    std::uint64_t VertexTableStamp() const {
        Settle();
        return m_vertices.Stamp();
    }
    // A waiting mesh holds none.
    const std::vector<CTriangle*>& Triangles() const { return m_triangles; }
    const std::vector<CTriangle*>& ClippedTriangles() const { return ExtrasOrDefault().clippedTriangles; }
    const std::map<int, CEdge*>& ClippedEdges() const { return ExtrasOrDefault().clippedEdges; }
    const std::map<int, CVertex*>& ClippedVertices() const { return ExtrasOrDefault().clippedVertices; }
    int GetSelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(int mode) { m_selectionMode = mode; }
    const CAABB& Bounds() const { return ExtrasOrDefault().bounds; }
    CAABB& Bounds() { return MakeExtras().bounds; }

    // Edge points and vectors by edge id; nothing happens for an absent id.
    void GetEdgePoint(CVector& out, int edgeId, int which) const;
    void SetEdgeVector(const CVector& v, int edgeId, int which);
    void MarkEdge(int edgeId);

    // The mesh record of the native file. Open replaces the elements; a
    // damaged record fails the reader with a message and leaves the mesh empty.
    double Save(ByteWriter& file) const;
    double Open(ByteReader& file);
    void OpenLegacy(ByteReader& file);
    static void WriteVertexRecord(const CVertex& vertex, ByteWriter& file);
    static void WriteEdgeRecord(const CEdge& edge, ByteWriter& file);

    // A mesh that is only the open chain through some points, described
    // without its elements: vertex i (id i) at points[i], with the curve
    // parameter params[i] (i itself without params) and the texture
    // coordinates tex[2i], tex[2i + 1] (0 without tex), every other vertex
    // value the default; edge i from vertex i to vertex i + 1, and the link
    // counts those edges give (1 at the ends, 2 between).
    struct Chain {
        const CVector4* points = nullptr;
        std::size_t count = 0;
        const float* params = nullptr;
        const float* tex = nullptr;
    };
    // The mesh record of the chain's mesh, as Save writes it (count >= 2).
    static void WriteChainRecord(const Chain& chain, ByteWriter& file);
    // The vertex count of the mesh record at bytes (available of them) when
    // that record is exactly what WriteChainRecord writes for some chain of at
    // least two points in the format being read (one that stores vertex ids);
    // 0 otherwise.
    static std::size_t ChainRecordCount(const std::uint8_t* bytes, std::size_t available);
    static std::size_t ChainRecordBytes(std::size_t count);
    // Of such a record: whether its parameters are the indices and its
    // texture coordinates all zero; its points, and its parameters (count
    // floats) and texture coordinates (2 * count) where asked for.
    static void ChainRecordKinds(const std::uint8_t* bytes, std::size_t count, bool& indexParams, bool& zeroTex);
    static void DecodeChainRecord(const std::uint8_t* bytes, std::size_t count, CVector4* points, float* params,
                                  float* tex);

    // Software rendering hand-off.
    void SetTexture(const float* pixels, int columns, int rows, LightingRecord* shading);
    const float* TexturePixels() const { return m_texturePixels; }
    int TextureColumns() const { return m_textureColumns; }
    int TextureRows() const { return m_textureRows; }
    LightingRecord* ShadingRecord() const { return m_shading; }
    void QueueForSoftwareRender();
    static void SetRenderer(MeshRendererHook* renderer);
    static void SetView(const MeshViewHook* view);

    // Drawing on a device context and software rendering (CMeshDraw.cpp).
    // Draws every edge in ascending id order with the context's pen: chains
    // become polylines of at most 64 points, marked edges are drawn dashed.
    void Draw(CDC* dc) const;
    // What Draw hands to the context, in order.
    void DrawEdges(MeshEdgeSink& sink) const;
    // What DrawEdges and Draw hand over for the mesh of an open chain
    // through the points (see Chain), without the mesh.
    static void DrawChainEdges(const CVector4* points, std::size_t count, MeshEdgeSink& sink);
    static void DrawChain(const CVector4* points, std::size_t count, CDC* dc);
    void DrawVertexMarks(CDC* dc) const;
    // Opens a paint pass: a depth buffer the size of the view's back buffer,
    // every entry the lowest finite float. Without a back buffer the depth
    // buffer stays as it was.
    static void AllocateDepthBuffer();
    static void ClipScene(const CDC* dc);
    // Rasterises the meshes handed over in this pass, then frees the depth buffer.
    static void RasteriseScene(const CDC* dc);
    // Shades the vertices for the context and rasterises the triangles into
    // the back buffer, in place; nothing without a depth buffer.
    void RenderSoftware(const CDC* dc);
    // As RenderSoftware with the vertices as last shaded.
    void RenderTrianglesSoftware(const CDC* dc);

    // --- Chains and closed outlines (CMeshChains.cpp) ---
    // One closed chain through all vertices (the walk is a loop, not a recursion).
    bool IsSingleLoop();
    // Joins open chain ends to the nearest free chain starts, then IsSingleLoop.
    bool CloseGaps();
    // Splits the outline at the point and removes the chain after / before it.
    void CutAfter(const CVector& point);
    void CutBefore(const CVector& point);
    // Curve parameter of the point on the outline; -1 when no edge lies under it.
    float ParamAt(const CVector& point) const;
    void RemoveLooseVertices();
    // The new edge joining the vertices near the first two points, or null.
    CEdge* ConnectNear(const std::vector<CVector>& points);
    // Lengthens the first and the last edge to their nearest crossing with the other mesh.
    void ExtendTo(const CMesh& other);
    // The same with the other mesh a single edge from a to b, given by its
    // ends (no mesh is made for it).
    void ExtendToSegment(const CVector& a, const CVector& b);
    bool EdgeMidpointInsideConvex(const CEdge& edge, bool crossing) const;
    // The first vertex, in id order, whose curve parameter equals param.
    CVertex* VertexAtParam(float param) const;
    // Curve parameter of the picked vertex with the smallest id; -1 with none picked.
    float FirstPickedParam() const;
    void SetTextureCoords(const CAABB& box);
    // New meshes owned by the caller: a copy of this mesh merged with or
    // clipped by the other, which is split at the crossings as well.
    std::unique_ptr<CMesh> MergedCopy(CMesh& other) const;
    std::unique_ptr<CMesh> ClippedCopy(CMesh& other, bool keepInside) const;
    // The flat copy of the chains a caller keeps for this mesh, keyed to the
    // mesh as it is now: as the caller left it while no edge, edge end or
    // vertex position changed since it was keyed, otherwise emptied and its
    // flags cleared, for the caller to fill. Never copied with the mesh.
    // The user-interface thread's alone: it is written through a const mesh.
    MeshFlatChains& FlatChains() const;
    // Drops the flat copy and its memory.
    void DropFlatChains() const;

    // --- Outline editing (CMeshOutlineEdit.cpp) ---
    // Splits the edge under the point; null when no edge lies under it or the
    // point is within 0.5 of the edge's ends.
    CVertex* SplitAt(const CVector& point);
    // Splits both meshes where their edges cross (the crossings are appended to
    // points) and removes this mesh's edges on one side of the cutting outline.
    void CutAtIntersections(std::vector<CVector>& points, CMesh& cutting, bool keepInside, bool intersect);
    void TrimAt(const CVector& pick, CMesh& cutting);
    void BreakBetween(const CVector& first, const CVector& second);
    void DeletePickedVertices();
    void MergeOutline(CMesh& other);
    void ClipOutline(CMesh& other, bool keepInside);
    // Nonzero winding and even-odd tests of the edge's midpoint against this mesh's edges.
    bool EdgeMidpointInside(const CEdge& edge) const;
    bool EdgeMidpointInsideEvenOdd(const CEdge& edge) const;
    // Nearest crossing of one edge's line with the other mesh's edges; key -1 when none.
    void NearestIntersection(int edgeId, int& end, const CMesh& other, CVector& point, int& key) const;
    // The same against the single edge from a to b, its key 0.
    void NearestIntersectionWithSegment(int edgeId, int& end, const CVector& a, const CVector& b,
                                        CVector& point, int& key) const;
    // Intersection of the two vertex polygons through the polygon clipper; the
    // new mesh is empty when the clipper refuses the coordinates.
    std::unique_ptr<CMesh> IntersectOutline(const CMesh& other);
    bool AreNeighbours(int firstId, int secondId) const;

    // --- Picks, selection moves and queries (CMeshPicks.cpp) ---
    // Hit record: x start vertex id, y end vertex id, z edge id.
    bool NearestEdge(const CVector& point, CVector& foot, float& param, CVector& hit);
    bool PickVertex(const CVector& point, int& id);
    bool PickVertexGroup(const CVector& point);
    bool PickVertexParamGroup(const CVector& point);
    bool DragVertices(const CVector& from, const CVector& to);
    void RotateSelection(int axisKind, const CVector& from, const CVector& to, const CVector& centre);
    void TransformSelection();
    void TransformVertices();
    // Assign without the elements: this mesh emptied, the source's texture
    // and shading copied.
    void AssignEmpty(const CMesh& source);
    // Each vertex position mapped by the matrix (as TransformVertices does by
    // the pending transform).
    void TransformVertices(const double (&matrix)[4][4]);
    CVector PointAt(float param) const;
    float SignedDistanceTo(const CVector& point) const;
    void OffsetInto(float distance, CMesh& target) const;
    std::vector<CEdge*>& EdgePathBetween(std::vector<CEdge*>& path, CVertex* from, CVertex* to) const;

private:
    // ExtendTo against the other mesh, or (other null) against the segment a to b.
    void ExtendEnds(const CMesh* other, const CVector* a, const CVector* b);
    // Outline editing: stores an edge under another free id, relinked with its ends.
    void MoveEdgeToId(CEdge* edge, int id);
    // NearestEdge of the waiting chain through the points.
    bool NearestChainEdge(const CVector4* points, std::size_t count, const CVector& point, CVector& foot,
                          float& param, CVector& hit);
    template <typename Match> bool PickGroup(const CVector& point, Match sameGroup);

    int NewVertexId();
    int NewEdgeId();
    void DestroyElements();
    // ClearClipped without making waiting elements (for what destroys them).
    void ClearClippedElements();
    void ForgetVertex(CVertex* vertex);

    // First: the tables every lookup reads.
    EdgeTable m_edges;
    VertexTable m_vertices;
    const float* m_texturePixels = nullptr;
    int m_textureColumns = 0;
    int m_textureRows = 0;
    LightingRecord* m_shading = nullptr;
    int m_selectionMode = 3;
    int m_triangleCount = 0;
    int m_clippedTriangleCount = 0;
    int m_edgeCount = 0;
    int m_clippedEdgeCount = 0;
    int m_vertexCount = 0;
    int m_clippedVertexCount = 0;
    int m_newEdgeIds = 0;
    int m_readerIndex = 0;
    // The owner of the waiting elements (null when none wait) and how it
    // answers; the elements held meanwhile are none.
    mutable void* m_waitOwner = nullptr;
    const WaitingSource* m_waitSource = nullptr;
    void MakeWaitingElements() const;
    // The waiting chain's points, or null (count 0) when the mesh does not
    // wait or its owner holds none.
    const CVector4* WaitingPoints(std::size_t& count) const;
    // Whether the software renderer was handed the mesh: only then does the
    // mesh leave its list when destroyed, so that a mesh never handed to it
    // (a curve's, built on a painting thread) touches nothing shared.
    bool m_queuedForRender = false;
    std::vector<CTriangle*> m_triangles;
    // What only clipped, picked or clipper-cut meshes hold, made on first
    // write (the elements in the clipped lists are owned as before).
    struct Extras {
        std::vector<CTriangle*> clippedTriangles;
        std::map<int, CEdge*> clippedEdges;
        std::map<int, CVertex*> clippedVertices;
        std::map<int, CVertex*> picked;
        CAABB bounds;
    };
    std::unique_ptr<Extras> m_extras;
    Extras& MakeExtras();
    const Extras& ExtrasOrDefault() const;
    // Built on the first parameter lookup in a large mesh; rebuilt when the
    // vertex table or any vertex's parameter has changed since. Never copied.
    mutable std::unique_ptr<MeshParamIndex> m_paramIndex;
    mutable std::unique_ptr<MeshFlatChains> m_flatChains;
};
