// The mesh record of the native file: three int32 counts, the vertex records
// in id order, the triangle records in index order and, for meshes without
// triangles, the edge records in id order. Edge ids are not stored; vertex
// ids are, from format version 1 on.

#include <bit>
#include <cstdint>
#include <cstring>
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
    Settle();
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

// ---- The record of a mesh that is only an open chain ---------------------------

namespace {
// Vertex i of a chain of n vertices as its mesh's Save encodes it.
void EncodeChainVertex(const CVector4& p, float param, float texU, float texV, std::size_t i, std::size_t n,
                       std::uint8_t* out) {
    CVertex vertex(CVector(p.x, p.y, p.z, p.w), param, 0.0f, static_cast<int>(i));
    vertex.m_texU = texU;
    vertex.m_texV = texV;
    vertex.m_linkCount = (i > 0 ? 1 : 0) + (i + 1 < n ? 1 : 0);
    vertex.EncodeRecord(out);
}

// The fields of a vertex record that a chain's vertices differ in.
struct ChainVertexFields {
    CVector4 point;
    float param = 0;
    float texU = 0;
    float texV = 0;
};

ChainVertexFields DecodeChainVertex(const std::uint8_t* record) {
    ChainVertexFields f;
    ByteSpanReader position{record + 32};
    f.point.x = position.F64();
    f.point.y = position.F64();
    f.point.z = position.F64();
    f.point.w = position.F64();
    ByteSpanReader values{record + 88};
    f.param = values.F32();
    values.F32(); // the second parameter
    f.texU = values.F32();
    f.texV = values.F32();
    return f;
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
} // namespace

std::size_t CMesh::ChainRecordBytes(std::size_t count) {
    return 12 + count * CVertex::kRecordSize + (count - 1) * kEdgeRecordSize;
}

void CMesh::WriteChainRecord(const Chain& chain, ByteWriter& file) {
    const std::size_t n = chain.count;
    {
        ByteSpanWriter counts{file.Extend(12)};
        counts.I32(static_cast<std::int32_t>(n));
        counts.I32(static_cast<std::int32_t>(n - 1));
        counts.I32(0);
    }
    ChunkedWriter out(file);
    for (std::size_t i = 0; i < n; ++i)
        EncodeChainVertex(chain.points[i], chain.params ? chain.params[i] : static_cast<float>(i),
                          chain.tex ? chain.tex[2 * i] : 0.0f, chain.tex ? chain.tex[2 * i + 1] : 0.0f, i, n,
                          out.Next(CVertex::kRecordSize));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        ByteSpanWriter edge{out.Next(kEdgeRecordSize)};
        edge.I32(static_cast<std::int32_t>(i));
        edge.I32(static_cast<std::int32_t>(i + 1));
    }
}

std::size_t CMesh::ChainRecordCount(const std::uint8_t* bytes, std::size_t available) {
    // Without stored ids a read numbers the vertices itself: not taken here.
    const int version = MeshRecordVersion();
    if (version <= 0 || static_cast<std::size_t>(CVertex::RecordSize(version)) != CVertex::kRecordSize ||
        available < 12)
        return 0;
    ByteSpanReader counts{bytes};
    const std::int32_t v = counts.I32();
    const std::int32_t e = counts.I32();
    const std::int32_t t = counts.I32();
    if (v < 2 || e != v - 1 || t != 0) return 0;
    const std::size_t n = static_cast<std::size_t>(v);
    if ((available - 12) / (CVertex::kRecordSize + kEdgeRecordSize) < n - 1 || ChainRecordBytes(n) > available)
        return 0;
    const std::uint8_t* at = bytes + 12;
    std::uint8_t expected[CVertex::kRecordSize];
    for (std::size_t i = 0; i < n; ++i, at += CVertex::kRecordSize) {
        // What the chain's vertex writes, its own fields given: the same
        // bytes (the normal, colour, link count and id included) or no chain.
        const ChainVertexFields f = DecodeChainVertex(at);
        EncodeChainVertex(f.point, f.param, f.texU, f.texV, i, n, expected);
        if (std::memcmp(expected, at, CVertex::kRecordSize) != 0) return 0;
    }
    for (std::size_t i = 0; i + 1 < n; ++i, at += kEdgeRecordSize) {
        ByteSpanReader edge{at};
        const std::int32_t start = edge.I32();
        const std::int32_t end = edge.I32();
        if (start != static_cast<std::int32_t>(i) || end != static_cast<std::int32_t>(i + 1)) return 0;
    }
    return n;
}

void CMesh::ChainRecordKinds(const std::uint8_t* bytes, std::size_t count, bool& indexParams, bool& zeroTex) {
    indexParams = true;
    zeroTex = true;
    const std::uint8_t* at = bytes + 12;
    for (std::size_t i = 0; i < count; ++i, at += CVertex::kRecordSize) {
        const ChainVertexFields f = DecodeChainVertex(at);
        indexParams = indexParams && SameBits(f.param, static_cast<float>(i));
        zeroTex = zeroTex && SameBits(f.texU, 0.0f) && SameBits(f.texV, 0.0f);
    }
}

void CMesh::DecodeChainRecord(const std::uint8_t* bytes, std::size_t count, CVector4* points, float* params,
                              float* tex) {
    const std::uint8_t* at = bytes + 12;
    for (std::size_t i = 0; i < count; ++i, at += CVertex::kRecordSize) {
        const ChainVertexFields f = DecodeChainVertex(at);
        points[i] = f.point;
        if (params) params[i] = f.param;
        if (tex) {
            tex[2 * i] = f.texU;
            tex[2 * i + 1] = f.texV;
        }
    }
}
