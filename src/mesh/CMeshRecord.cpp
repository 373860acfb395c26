// The mesh record of the native file: three int32 counts, the vertex records
// in id order, the triangle records in index order and, for meshes without
// triangles, the edge records in id order. Edge ids are not stored; vertex
// ids are, from format version 1 on.

#include <cstdint>
#include <tuple>

#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"

namespace {
constexpr std::uint64_t kEdgeRecordSize = 8;

bool IsWritable(const CTriangle* triangle) {
    return triangle && triangle->GetVertex(0) && triangle->GetVertex(1) && triangle->GetVertex(2);
}

bool IsWritable(const CEdge* edge) {
    return edge && edge->GetStart() && edge->GetEnd();
}

// Reads the three counts and checks that the records they announce fit in
// what remains; fails the reader otherwise.
bool ReadCounts(ByteReader& file, std::uint64_t vertexSize, std::uint64_t triangleSize,
                std::int32_t counts[3]) {
    if (!file.CanHold(3, 4)) {
        file.Fail("The mesh record is cut short.");
        return false;
    }
    for (int i = 0; i < 3; ++i)
        counts[i] = file.ReadI32();
    const auto [v, e, t] = std::tuple(counts[0], counts[1], counts[2]);
    if (v < 0 || e < 0 || t < 0) {
        file.Fail("The mesh record is damaged: it holds a negative count.");
        return false;
    }
    const std::uint64_t need = static_cast<std::uint64_t>(v) * vertexSize +
                               static_cast<std::uint64_t>(t) * triangleSize +
                               (t == 0 ? static_cast<std::uint64_t>(e) * kEdgeRecordSize : 0);
    if (need > file.Remaining()) {
        file.Fail("The mesh record is damaged: its counts run past the end of the file.");
        return false;
    }
    return true;
}
} // namespace

void CMesh::WriteVertexRecord(const CVertex& vertex, ByteWriter& file) {
    vertex.WriteRecord(file);
}

void CMesh::WriteEdgeRecord(const CEdge& edge, ByteWriter& file) {
    edge.WriteRecord(file);
}

double CMesh::Save(ByteWriter& file) const {
    ProfileScope scope;
    ProfileScopeBegin(scope, perf_names::kMeshSave);
    // The counts are those of the records that follow, so a reader never runs
    // out of step with them.
    std::int32_t vertices = 0, edges = 0, triangles = 0;
    for (const auto& [id, vertex] : m_vertices)
        vertices += vertex != nullptr;
    for (const CTriangle* triangle : m_triangles)
        triangles += IsWritable(triangle);
    for (const auto& [id, edge] : m_edges)
        edges += IsWritable(edge);
    file.WriteI32(vertices);
    file.WriteI32(edges);
    file.WriteI32(triangles);
    for (const auto& [id, vertex] : m_vertices)
        if (vertex) WriteVertexRecord(*vertex, file);
    for (CTriangle* triangle : m_triangles)
        if (IsWritable(triangle)) triangle->WriteRecord(file);
    if (triangles == 0)
        for (const auto& [id, edge] : m_edges)
            if (IsWritable(edge)) WriteEdgeRecord(*edge, file);
    return ProfileScopeEnd(scope);
}

double CMesh::Open(ByteReader& file) {
    ProfileScope scope;
    ProfileScopeBegin(scope, perf_names::kMeshOpen);
    Clear();
    const int version = MeshRecordVersion();
    std::int32_t counts[3];
    if (!ReadCounts(file, CVertex::RecordSize(version), CTriangle::kRecordSize, counts))
        return ProfileScopeEnd(scope);
    const auto [vertexCount, edgeCount, triangleCount] = std::tuple(counts[0], counts[1], counts[2]);

    const bool keepIds = version > 0;
    for (int i = 0; i < vertexCount; ++i) {
        auto* vertex = new CVertex(CVertex::ForMesh(this));
        vertex->ReadRecord(file);
        AddVertex(vertex, keepIds);
    }
    for (m_readerIndex = 0; m_readerIndex < triangleCount; ++m_readerIndex) {
        CTriangle reader(this);
        reader.ReadRecord(file);
    }
    RelinkElements();
    if (triangleCount == 0) {
        for (m_readerIndex = 0; m_readerIndex < edgeCount; ++m_readerIndex) {
            auto* edge = new CEdge();
            edge->SetMesh(this);
            edge->ReadRecord(file);
            if (!edge->GetStart()) delete edge; // names a vertex the mesh does not hold
        }
    }
    if (file.Failed()) Clear();
    return ProfileScopeEnd(scope);
}

void CMesh::OpenLegacy(ByteReader& file) {
    // The older layout is consumed without making elements; the mesh is left
    // empty with its counters at 0.
    Clear();
    const int version = MeshRecordVersion();
    const std::uint64_t vertexSize = version > 0 ? 112 : 108;
    std::int32_t counts[3];
    if (!ReadCounts(file, vertexSize, CTriangle::kLegacyRecordSize, counts)) return;
    for (int i = 0; i < counts[0]; ++i)
        CVertex::SkipRecord(file);
    for (int i = 0; i < counts[2]; ++i)
        CTriangle::SkipLegacyRecord(file);
    if (counts[2] == 0)
        for (int i = 0; i < counts[1]; ++i)
            CEdge::SkipRecord(file);
}
