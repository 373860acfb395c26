// The mesh record (CMesh::Open and CMesh::OpenLegacy) as a hostile drawing
// would hand it over, and the operations that follow a read: save, copy,
// append and removals. The first byte picks the record's format version and
// the reader; the second and third pick ids to remove; the rest is the record.
//
// What must hold: a failed read leaves the mesh empty; a successful one is
// saved, and that save reads back to a mesh that saves to the same bytes
// (link counts aside: reading links every edge again and the count only
// grows; and the edge count of a mesh with triangles, whose edges are not stored).

#include <vector>

#include "fuzz/fuzz_check.h"
#include "mesh/CMesh.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"

namespace {

struct FixedVersion : MeshViewHook {
    int DrawingFormatVersion() const override { return version; }
    int version = 2;
};

constexpr std::size_t kVertexRecordSize = 116; // as written: with the id
constexpr std::size_t kLinkCountOffset = 104;

std::vector<std::uint8_t> Saved(const CMesh& mesh) {
    ByteWriter w;
    mesh.Save(w);
    return w.Take();
}

// The saved record with every vertex's link count set to 0, and the edge
// count too when triangles follow: their edges are made again from the
// triangles, and edges outside triangles are not stored.
std::vector<std::uint8_t> WithoutLinkCounts(std::vector<std::uint8_t> bytes) {
    FUZZ_CHECK(bytes.size() >= 12);
    std::int32_t vertices = 0, triangles = 0;
    std::memcpy(&vertices, bytes.data(), 4);
    std::memcpy(&triangles, bytes.data() + 8, 4);
    if (triangles > 0) std::memset(bytes.data() + 4, 0, 4);
    FUZZ_CHECK(vertices >= 0 && 12 + static_cast<std::size_t>(vertices) * kVertexRecordSize <= bytes.size());
    for (std::int32_t i = 0; i < vertices; ++i)
        std::memset(bytes.data() + 12 + i * kVertexRecordSize + kLinkCountOffset, 0, 4);
    return bytes;
}

bool IsEmpty(const CMesh& mesh) {
    return mesh.VertexMap().empty() && mesh.EdgeMap().empty() && mesh.Triangles().empty() &&
           mesh.GetVertexCount() == 0 && mesh.GetEdgeCount() == 0 && mesh.GetTriangleCount() == 0;
}

// Reads a record that this program wrote: it must read whole and save again unchanged.
void ExpectStable(const std::vector<std::uint8_t>& saved) {
    CMesh again;
    ByteReader r(saved);
    again.Open(r);
    FUZZ_CHECK(r.Ok());
    FUZZ_CHECK(r.AtEnd());
    FUZZ_CHECK(WithoutLinkCounts(Saved(again)) == WithoutLinkCounts(saved));
}

// The id of the k-th stored vertex (or edge), counting round; -1 when there is none.
template <typename Map> int NthId(const Map& map, std::size_t k) {
    if (map.empty()) return -1;
    k %= map.size();
    for (const auto& [id, element] : map)
        if (k-- == 0) return id;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FixedVersion view;
    FuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    const std::uint8_t removeVertex = in.Byte();
    const std::uint8_t removeEdge = in.Byte();
    view.version = (choice & 1) ? 0 : 2;
    CMesh::SetView(&view);
    const std::vector<std::uint8_t> record = in.RestBytes();
    ByteReader file(record);

    CMesh mesh(3); // something to replace
    if (choice & 2) {
        mesh.OpenLegacy(file);
        FUZZ_CHECK(IsEmpty(mesh));
        FUZZ_CHECK(file.Position() <= file.Size());
        CMesh::SetView(nullptr);
        return 0;
    }
    mesh.Open(file);
    FUZZ_CHECK(file.Position() <= file.Size());
    if (file.Failed()) {
        FUZZ_CHECK(!file.Error().empty());
        FUZZ_CHECK(IsEmpty(mesh));
        CMesh::SetView(nullptr);
        return 0;
    }

    // What this program writes it reads back as it was: from here on records are written with ids.
    view.version = 2;
    const std::vector<std::uint8_t> saved = Saved(mesh);
    ExpectStable(saved);

    // A copy holds the vertices and edges under the same ids, but no triangles.
    CMesh copy(mesh);
    if (mesh.Triangles().empty()) FUZZ_CHECK(WithoutLinkCounts(Saved(copy)) == WithoutLinkCounts(saved));
    FUZZ_CHECK(copy.VertexMap().size() == mesh.VertexMap().size());

    // Appending the copy, and the mesh to itself: ids may be refused, never overflow.
    const std::size_t before = mesh.VertexMap().size();
    mesh.Append(copy);
    FUZZ_CHECK(mesh.VertexMap().size() <= 2 * before);
    mesh.Append(mesh);
    ExpectStable(Saved(mesh));

    // Removals by id, then the mesh still saves and reads back.
    if (const int id = NthId(copy.VertexMap(), removeVertex); id >= 0) copy.RemoveVertex(id);
    if (const int id = NthId(copy.EdgeMap(), removeEdge); id >= 0) copy.RemoveEdge(id);
    ExpectStable(Saved(copy));

    CMesh assigned;
    assigned = copy;
    FUZZ_CHECK(assigned.VertexMap().size() == copy.VertexMap().size());
    CMesh::SetView(nullptr);
    return 0;
}
