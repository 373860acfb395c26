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
    const std::int32_t vertices = static_cast<std::int32_t>(m_vertices.size());
    std::int32_t edges = 0, triangles = 0;
    for (const CTriangle* triangle : m_triangles)
        triangles += IsWritable(triangle);
    for (auto [id, edge] : m_edges)
        edges += IsWritable(edge);
    // Sized once; the fixed-size records are then filled in place.
    const std::size_t edgeBytes = triangles == 0 ? static_cast<std::size_t>(edges) * kEdgeRecordSize : 0;
    file.Reserve(12 + static_cast<std::size_t>(vertices) * CVertex::kRecordSize +
                 static_cast<std::size_t>(triangles) * CTriangle::kRecordSize + edgeBytes);
    ByteSpanWriter counts{file.Extend(12)};
    counts.I32(vertices);
    counts.I32(edges);
    counts.I32(triangles);
    std::uint8_t* at = file.Extend(static_cast<std::size_t>(vertices) * CVertex::kRecordSize);
    for (auto [id, vertex] : m_vertices) {
        vertex->EncodeRecord(at);
        at += CVertex::kRecordSize;
    }
    for (CTriangle* triangle : m_triangles)
        if (IsWritable(triangle)) triangle->WriteRecord(file);
    if (triangles == 0) {
        ByteSpanWriter out{file.Extend(edgeBytes)};
        for (auto [id, edge] : m_edges) {
            if (!IsWritable(edge)) continue;
            out.I32(edge->GetStart()->m_id);
            out.I32(edge->GetEnd()->m_id);
        }
    }
    return ProfileScopeEnd(scope);
}

double CMesh::Open(ByteReader& file) {
    ProfileScope scope;
    ProfileScopeBegin(scope, perf_names::kMeshOpen);
    Clear();
    const int version = MeshRecordVersion();
    const int vertexSize = CVertex::RecordSize(version);
    std::int32_t counts[3];
    if (!ReadCounts(file, static_cast<std::uint64_t>(vertexSize), CTriangle::kRecordSize, counts))
        return ProfileScopeEnd(scope);
    const auto [vertexCount, edgeCount, triangleCount] = std::tuple(counts[0], counts[1], counts[2]);

    // The counts fit in what remains, so the vertex and edge records are read
    // straight from the buffer.
    const bool keepIds = version > 0;
    const std::uint8_t* at = file.TakeSpan(static_cast<std::size_t>(vertexCount) * vertexSize);
    m_vertices.Reserve(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount && at; ++i, at += vertexSize) {
        auto* vertex = new CVertex(CVector(), 0, 0, -1);
        vertex->SetMesh(this);
        vertex->DecodeRecord(at, keepIds);
        // Nothing lowers a link count, so a negative one is damage; refusing
        // it also keeps the count's increments within an int.
        if (vertex->m_linkCount < 0) {
            delete vertex;
            file.Fail("The mesh record is damaged: a vertex has a negative link count.");
            break;
        }
        AddVertex(vertex, keepIds);
    }
    for (m_readerIndex = 0; m_readerIndex < triangleCount && file.Ok(); ++m_readerIndex) {
        CTriangle reader(this);
        reader.ReadRecord(file);
    }
    RelinkElements();
    if (triangleCount == 0 && file.Ok()) {
        ByteSpanReader in{file.TakeSpan(static_cast<std::size_t>(edgeCount) * kEdgeRecordSize)};
        m_edges.Reserve(static_cast<std::size_t>(edgeCount));
        for (m_readerIndex = 0; in.at && m_readerIndex < edgeCount; ++m_readerIndex) {
            const int startId = in.I32();
            const int endId = in.I32();
            // An edge that names a vertex the mesh does not hold is dropped.
            if (!HasVertex(startId) || !HasVertex(endId)) continue;
            auto* edge = new CEdge();
            edge->SetMesh(this);
            edge->LinkRecord(startId, endId);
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
