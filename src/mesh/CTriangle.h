#pragma once
// A mesh triangle over three vertices and the three edges between them. The
// mesh owns its triangles; a triangle records itself with its vertices (by
// pointer) and with its edges (by its index in the mesh).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "geometry/CQuadTree.h"
#include "geometry/CVector.h"
#include "mesh/CCVector.h"
#include "mesh/CVertex.h"

class ByteReader;
class ByteWriter;
class CEdge;
class CMesh;
class CVertex;
struct RasterSurface;
struct RasterTarget;
struct TriangleSetup;

class CTriangle final {
public:
    // An empty triangle bound to a mesh (no vertices, edge ids 0, index -1).
    explicit CTriangle(CMesh* mesh);
    // Copies every field; the two box trees become copies of the source's
    // without children.
    CTriangle(const CTriangle& other);
    CTriangle& operator=(const CTriangle&) = delete;
    ~CTriangle();

    // Triangles come from a pool (see ElementPool): a surface makes tens of
    // thousands of them at once.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // The constructors that take elements add the new triangle to the mesh of
    // their first vertex, which owns it, and return it.
    // Over three stored vertices; edges between them that are missing are made.
    static CTriangle* FromVertices(CVertex* a, CVertex* b, CVertex* c);
    // Over three edges of one mesh; the vertices are their start points.
    static CTriangle* FromEdges(CEdge* a, CEdge* b, CEdge* c);
    // The same for edges known to be stored in their mesh under their ids
    // (a builder's fresh edges): the triangle joins them without looking
    // them up by id.
    static CTriangle* FromStoredEdges(CEdge* a, CEdge* b, CEdge* c);

    // Takes the triangle out of its vertices' and edges' lists.
    void Detach();
    // Called before the triangle is added to a mesh; nothing to do yet.
    void BeforeAdd() {}

    CMesh* GetMesh() const { return m_mesh; }
    void SetMesh(CMesh* mesh) { m_mesh = mesh; }
    CVertex* GetVertex(int i) const { return m_vertices[i]; }
    void SetVertex(int i, CVertex* vertex) { m_vertices[i] = vertex; }
    int GetEdgeId(int i) const { return m_edgeIds[i]; }
    int& Index() { return m_index; }
    int GetIndex() const { return m_index; }
    bool IsBorrowed() const { return m_borrowed; }
    void SetBorrowed(bool borrowed) { m_borrowed = borrowed; }
    CVector Centroid() const { return m_centroid; }
    // The two box-tree nodes; made on first use, empty nodes until then.
    CQuadTree& BoxTree(int i);
    const CQuadTree& BoxTree(int i) const;

    // The 56-byte record: the centroid (four doubles), then the ids of the
    // three vertices as 64-bit integers.
    void WriteRecord(ByteWriter& file);
    // Reads one record and, when the mesh holds the three vertices it names,
    // makes the real triangle over them in the mesh.
    void ReadRecord(ByteReader& file);
    static void SkipLegacyRecord(ByteReader& file);
    static constexpr int kRecordSize = 56;
    static constexpr int kLegacyRecordSize = 68;

    // Software rasterising (CTriangleRaster.cpp), from the screen points and
    // depths that the corners' last CVertex::Shade stored. Prepare gives false
    // for a triangle that draws nothing: a missing corner, a corner behind the
    // eye or without a finite depth or screen point, or no area.
    bool Prepare(const RasterTarget& target, TriangleSetup& setup) const;
    // Prepares the triangle and draws it with depth testing.
    void Rasterise(const RasterTarget& target, const RasterSurface& surface) const;

    // The four coordinates only (see CVector4): a surface holds tens of
    // thousands of triangles, made and read through memory.
    CVector4 m_centroid;
    CVector4 m_normal;
    CCVector m_colour;
    int m_value1 = 0;
    int m_value2 = 0;
    std::array<double, 7> m_values{};

private:
    // Records the triangle with its vertices and, once it has an index, with its edges.
    void Register();
    // A new triangle over the edges' vertices, added to the mesh but not yet
    // recorded with its vertices and edges.
    static CTriangle* OverEdges(CEdge* a, CEdge* b, CEdge* c);
    void UpdateCentroid();

    CMesh* m_mesh = nullptr;
    std::array<CVertex*, 3> m_vertices{};
    std::array<int, 3> m_edgeIds{};
    int m_index = -1;
    bool m_borrowed = false;
    // Few triangles ever index anything in their trees, and two nodes are
    // several times the size of the rest of the triangle, so they live apart.
    std::unique_ptr<std::array<CQuadTree, 2>> m_boxTrees;
};
