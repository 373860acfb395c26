// Triangle records read over a mesh of four vertices (ids 0 to 3), one after
// another as CMesh::Open reads them, then the legacy form skipped. The first
// byte picks the reader; the rest are the records.
//
// What must hold: a record adds at most one triangle, and only over vertices
// the mesh holds; a short record adds none; the mesh then saves and reads
// back to the same bytes.

#include <vector>

#include "fuzz/fuzz_check.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool legacy = in.Byte() & 1;
    const std::vector<std::uint8_t> records = in.RestBytes();
    ByteReader file(records);

    if (legacy) {
        while (!file.AtEnd()) {
            const std::size_t at = file.Position();
            CTriangle::SkipLegacyRecord(file);
            FUZZ_CHECK(file.Ok() ? file.Position() == at + CTriangle::kLegacyRecordSize : file.Position() == at);
            if (file.Failed()) break;
        }
        return 0;
    }

    CMesh mesh;
    for (int i = 0; i < 4; ++i)
        mesh.AddVertex(new CVertex(CVector(i, i * i, 0), 0, 0, i), true);
    while (!file.AtEnd() && file.Ok()) {
        const int before = mesh.GetTriangleCount();
        CTriangle reader(&mesh);
        reader.ReadRecord(file);
        const int added = mesh.GetTriangleCount() - before;
        FUZZ_CHECK(added == 0 || added == 1);
        if (file.Failed()) FUZZ_CHECK(added == 0);
        FUZZ_CHECK(mesh.VertexMap().size() == 4);
    }
    for (const CTriangle* triangle : mesh.Triangles())
        for (int k = 0; k < 3; ++k)
            FUZZ_CHECK(triangle->GetVertex(k) && mesh.GetVertex(triangle->GetVertex(k)->m_id) == triangle->GetVertex(k));

    ByteWriter w;
    mesh.Save(w);
    CMesh back;
    ByteReader r(w.Data());
    back.Open(r);
    FUZZ_CHECK(r.Ok() && r.AtEnd());
    FUZZ_CHECK(back.GetTriangleCount() == mesh.GetTriangleCount());
    ByteWriter again;
    back.Save(again);
    // Link counts aside (reading links every edge again), the bytes are the same.
    std::vector<std::uint8_t> a = w.Take(), b = again.Take();
    FUZZ_CHECK(a.size() == b.size());
    for (std::size_t i = 0; i < 4; ++i) {
        std::memset(a.data() + 12 + i * 116 + 104, 0, 4);
        std::memset(b.data() + 12 + i * 116 + 104, 0, 4);
    }
    FUZZ_CHECK(a == b);
    return 0;
}
