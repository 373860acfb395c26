// The mesh record of the native file: three int32 counts, the vertex records
// in id order, the triangle records in index order and, for meshes without
// triangles, the edge records in id order. Edge ids are not stored; vertex
// ids are, from format version 1 on.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>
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
    // A reader that has failed already gives zeros, as its field reads do.
    if (const std::uint8_t* at = file.TakeSpan(12)) {
        ByteSpanReader in{at};
        for (int i = 0; i < 3; ++i)
            counts[i] = in.I32();
    } else {
        counts[0] = counts[1] = counts[2] = 0;
    }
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

namespace {
// Records are encoded into a small buffer that stays in the cache and then
// appended, so the writer's memory is written once, not zero-filled first.
constexpr std::size_t kChunkBytes = 16384;

class ChunkedWriter {
public:
    explicit ChunkedWriter(ByteWriter& file) : m_file(file) {}
    ~ChunkedWriter() { Flush(); }
    // Room for n bytes (at most kChunkBytes) to fill.
    std::uint8_t* Next(std::size_t n) {
        if (m_used + n > kChunkBytes) Flush();
        std::uint8_t* at = m_chunk + m_used;
        m_used += n;
        return at;
    }
    void Flush() {
        if (m_used) m_file.WriteBytes(m_chunk, m_used);
        m_used = 0;
    }

private:
    ByteWriter& m_file;
    std::size_t m_used = 0;
    std::uint8_t m_chunk[kChunkBytes];
};
} // namespace

double CMesh::Save(ByteWriter& file) const {
    ProfileScope scope;
    ProfileScopeBegin(scope, perf_names::kMeshSave);
    // The counts are those of the records that follow, so a reader never runs
    // out of step with them.
    const std::int32_t vertices = static_cast<std::int32_t>(m_vertices.size());
    std::int32_t edges = 0, triangles = 0;
    for (const CTriangle* triangle : m_triangles)
        triangles += IsWritable(triangle);
    // Without triangles the edges are counted while they are written, and
    // their count is filled in afterwards.
    if (triangles != 0)
        for (auto [id, edge] : m_edges)
            edges += IsWritable(edge);
    // Sized once, for every edge that could be written.
    const std::size_t edgeBytes = triangles == 0 ? m_edges.size() * kEdgeRecordSize : 0;
    file.Reserve(12 + static_cast<std::size_t>(vertices) * CVertex::kRecordSize +
                 static_cast<std::size_t>(triangles) * CTriangle::kRecordSize + edgeBytes);
    const std::size_t countsAt = file.Position();
    {
        ByteSpanWriter counts{file.Extend(12)};
        counts.I32(vertices);
        counts.I32(edges);
        counts.I32(triangles);
    }
    // The edge records are made while the vertices are written, each edge
    // beside the vertex with the same rank: the ends of an outline's edges are
    // then the vertices just read, still in the cache, where a later pass
    // would fetch every vertex again. They are appended after the vertices.
    std::vector<const CEdge*> edgeList;
    if (triangles == 0) {
        edgeList.reserve(m_edges.size());
        for (auto [id, edge] : m_edges)
            edgeList.push_back(edge);
    }
    std::unique_ptr<std::uint8_t[]> edgeRecords(new std::uint8_t[edgeList.size() * kEdgeRecordSize]);
    std::size_t nextEdge = 0;
    auto recordEdge = [&]() {
        constexpr std::size_t kAhead = IdTable<CEdge>::kAhead;
        if (nextEdge + 2 * kAhead < edgeList.size()) {
            const CEdge* early = edgeList[nextEdge + 2 * kAhead];
            PrefetchRange(early, early + 1);
        }
        if (nextEdge + kAhead < edgeList.size()) {
            const CEdge* ahead = edgeList[nextEdge + kAhead];
            for (const CVertex* end : {ahead->m_start, ahead->m_end})
                if (end) PrefetchLine(&end->m_id);
        }
        const CEdge* edge = edgeList[nextEdge++];
        if (!IsWritable(edge)) return;
        ByteSpanWriter record{edgeRecords.get() + static_cast<std::size_t>(edges) * kEdgeRecordSize};
        record.I32(edge->m_start->m_id);
        record.I32(edge->m_end->m_id);
        ++edges;
    };
    {
        ChunkedWriter out(file);
        // The record's fields lie together, from the normal to the id.
        m_vertices.ForEach(
            [&](int, const CVertex* vertex) {
                vertex->EncodeRecord(out.Next(CVertex::kRecordSize));
                if (nextEdge < edgeList.size()) recordEdge();
            },
            [](const CVertex*) {},
            [](const CVertex* vertex) { PrefetchRange(&vertex->m_normal.x, &vertex->m_id + 1); });
    }
    for (CTriangle* triangle : m_triangles)
        if (IsWritable(triangle)) triangle->WriteRecord(file);
    if (triangles == 0) {
        while (nextEdge < edgeList.size())
            recordEdge();
        file.WriteBytes(edgeRecords.get(), static_cast<std::size_t>(edges) * kEdgeRecordSize);
    }
    if (triangles == 0 && edges != 0) {
        const std::size_t endAt = file.Position();
        file.Seek(countsAt + 4);
        file.WriteI32(edges);
        file.Seek(endAt);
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
    // The stored link counts, put back at the end; a small mesh (most
    // figures) keeps them on the stack.
    using StoredLink = std::pair<CVertex*, int>;
    constexpr int kInlineLinks = 8;
    StoredLink inlineLinks[kInlineLinks];
    std::vector<StoredLink> heapLinks;
    if (vertexCount > kInlineLinks) heapLinks.reserve(static_cast<std::size_t>(vertexCount));
    std::size_t inlineCount = 0;
    for (int i = 0; i < vertexCount && at; ++i, at += vertexSize) {
        auto* vertex = new CVertex(CVertex::FromRecord{}, at, keepIds);
        vertex->m_mesh = this;
        // Nothing lowers a link count, so a negative one is damage; refusing
        // it also keeps the count's increments within an int.
        if (vertex->m_linkCount < 0) {
            delete vertex;
            file.Fail("The mesh record is damaged: a vertex has a negative link count.");
            break;
        }
        if (AddVertex(vertex, keepIds) != vertex) continue;
        if (vertexCount > kInlineLinks)
            heapLinks.emplace_back(vertex, vertex->m_linkCount);
        else
            inlineLinks[inlineCount++] = {vertex, vertex->m_linkCount};
    }
    for (m_readerIndex = 0; m_readerIndex < triangleCount && file.Ok(); ++m_readerIndex) {
        CTriangle reader(this);
        reader.ReadRecord(file);
    }
    if (triangleCount > 0) RelinkElements();
    if (triangleCount == 0 && file.Ok()) {
        const std::uint8_t* records = file.TakeSpan(static_cast<std::size_t>(edgeCount) * kEdgeRecordSize);
        m_edges.Reserve(static_cast<std::size_t>(edgeCount));
        for (m_readerIndex = 0; records && m_readerIndex < edgeCount; ++m_readerIndex) {
            // The ends of a later record are fetched while this one is linked.
            if (m_readerIndex + IdTable<CVertex>::kAhead < edgeCount) {
                ByteSpanReader ahead{records + std::size_t{IdTable<CVertex>::kAhead} * kEdgeRecordSize};
                for (int k = 0; k < 2; ++k)
                    if (const CVertex* end = m_vertices.Get(ahead.I32()))
                        PrefetchRange(&end->m_linkCount, &end->m_edges + 1);
            }
            ByteSpanReader in{records};
            records += kEdgeRecordSize;
            CVertex* start = m_vertices.Get(in.I32());
            CVertex* end = m_vertices.Get(in.I32());
            // An edge that names a vertex the mesh does not hold is dropped.
            if (!start || !end) continue;
            // As LinkRecord: a loaded edge under a new id, listed by both ends.
            auto* edge = new CEdge();
            edge->m_loaded = true;
            edge->m_start = start;
            edge->m_end = end;
            AddEdge(edge, false);
            start->LinkEdge(edge, edge->GetId());
            end->LinkEdge(edge, edge->GetId());
        }
    }
    // Linking the edges counted them once more on top of the stored counts:
    // a vertex keeps the count its record holds, so that a mesh read and
    // written again (an undo snapshot from the spill file, a drawing saved
    // again) writes the same record.
    const std::span<const StoredLink> storedLinks =
        vertexCount > kInlineLinks ? std::span<const StoredLink>(heapLinks)
                                   : std::span<const StoredLink>(inlineLinks, inlineCount);
    if (file.Ok())
        for (const auto& [vertex, count] : storedLinks)
            vertex->m_linkCount = count;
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
