// The mesh record of the native file: CMesh::Save, Open and OpenLegacy.
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/MeshHandOff.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"

namespace {
// Supplies the format version from which Open and OpenLegacy choose the size of a vertex record.
struct FixedVersion : MeshViewHook {
    explicit FixedVersion(int v) : version(v) {}
    int DrawingFormatVersion() const override { return version; }
    int version;
};

std::vector<std::uint8_t> Saved(const CMesh& mesh) {
    ByteWriter w;
    mesh.Save(w);
    return w.Take();
}

void WriteVector(ByteWriter& w, double x, double y, double z, double wt) {
    for (double d : {x, y, z, wt})
        w.WriteF64(d);
}

// The expected bytes of one vertex record.
void ExpectedVertex(ByteWriter& w, double x, double y, double red, double green, double blue, float t,
                    int links, int id, bool withId = true) {
    // The fields add up to 32 + 32 + 24 + 16 + 4 + 4 = 112 bytes, or 116 with the id, and the link
    // count sits at offset 104. Other tests here use these numbers directly, so a change of layout
    // has to be carried there too.
    WriteVector(w, 0, 0, 0, 1); // normal
    WriteVector(w, x, y, 0, 1);
    // The colour goes out in reverse: a vertex coloured (1, 2, 3) is stored as 3, 2, 1.
    for (double c : {blue, green, red})
        w.WriteF64(c);
    w.WriteF32(t);
    w.WriteF32(0.5f);  // second parameter
    w.WriteF32(0.25f); // texture u
    w.WriteF32(0.75f); // texture v
    w.WriteI32(links);
    w.WriteF32(2.5f); // extra value
    if (withId) w.WriteI32(id);
}

// Sets the very values that ExpectedVertex writes as constants, so the two must change together.
// The values differ from each other, which makes swapped fields visible.
CVertex* RecordedVertex(CMesh& mesh, double x, double y, float t) {
    CVertex* v = AddPoint(mesh, x, y, t);
    v->m_secondParam = 0.5f;
    v->m_texU = 0.25f;
    v->m_texV = 0.75f;
    v->m_extra = 2.5f;
    v->m_colour = CCVector(1, 2, 3);
    return v;
}

class MeshRecord : public ::testing::Test {
protected:
    // SetView acts on the class, so the version holds for all meshes. Tests that skip this call
    // run without a view, and their records carry vertex ids.
    void UseVersion(int version) {
        view = FixedVersion(version);
        CMesh::SetView(&view);
    }
    // The view is a member of the fixture and dies with it, so its address has to be withdrawn
    // here, before a later test could reach it.
    void TearDown() override { CMesh::SetView(nullptr); }
    FixedVersion view{2};
};
} // namespace

TEST_F(MeshRecord, EmptyMeshIsTwelveZeroBytes) {
    CMesh mesh;
    const auto bytes = Saved(mesh);
    // The twelve bytes are three 32-bit counts, of vertices, edges and triangles in that order.
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(12, 0));
    CMesh back;
    // Gives the target some content first, to show that Open replaces what a mesh holds instead of
    // adding to it.
    AddChain(back, {{1, 1}, {2, 2}});
    ByteReader r(bytes);
    back.Open(r);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(back.VertexMap().empty());
    EXPECT_EQ(back.GetEdgeCount(), 0);
}

TEST_F(MeshRecord, LineIsWrittenByteForByte) {
    CMesh mesh;
    CVertex* a = RecordedVertex(mesh, 1, 2, 0);
    CVertex* b = RecordedVertex(mesh, 3, 4, 1);
    // The constructor enters the edge into the mesh of its vertices and counts a link at each end,
    // hence the link count 1 in both expected records.
    new CEdge(a, b);
    ByteWriter expected;
    expected.WriteI32(2);
    expected.WriteI32(1);
    expected.WriteI32(0);
    ExpectedVertex(expected, 1, 2, 1, 2, 3, 0, 1, 0);
    ExpectedVertex(expected, 3, 4, 1, 2, 3, 1, 1, 1);
    // An edge record is only its start and end vertex ids, 8 bytes, so the whole file is 12 + 232
    // + 8 = 252 bytes.
    expected.WriteI32(0);
    expected.WriteI32(1);
    EXPECT_EQ(Saved(mesh), expected.Data());
    EXPECT_EQ(expected.Size(), 12u + 2 * 116 + 8);
}

TEST_F(MeshRecord, SavedLineReadsBackWithVertexIdsKeptAndEdgesRenumbered) {
    CMesh mesh;
    // The true passed to AddVertex keeps the given id, so the ids are neither consecutive nor in
    // order of adding.
    for (int id : {7, 9, 3})
        mesh.AddVertex(new CVertex(CVector(id, 0, 0), 0, 0, id), true);
    new CEdge(mesh.GetVertex(3), mesh.GetVertex(7));
    new CEdge(mesh.GetVertex(7), mesh.GetVertex(9));
    // Removing the only edge at vertex 3 leaves ids with gaps: vertices 7 and 9, and an edge that
    // is still number 1.
    mesh.RemoveEdge(0); // vertex 3 goes with it
    ASSERT_EQ(mesh.GetEdge(1)->GetId(), 1);

    const auto bytes = Saved(mesh);
    CMesh back;
    ByteReader r(bytes);
    back.Open(r);
    ASSERT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
    EXPECT_NE(back.GetVertex(7), nullptr);
    EXPECT_NE(back.GetVertex(9), nullptr);
    // Edge ids are not in the record, so edge 1 comes back as edge 0, while its ends are found by
    // the stored ids 7 and 9.
    ASSERT_NE(back.GetEdge(0), nullptr);
    EXPECT_EQ(back.GetEdge(0)->GetStart(), back.GetVertex(7));
    EXPECT_EQ(back.GetEdge(0)->GetEnd(), back.GetVertex(9));
    EXPECT_TRUE(back.GetEdge(0)->IsLoaded());
    EXPECT_EQ(back.GetVertexCount(), 2);
    EXPECT_EQ(back.GetEdgeCount(), 1);
}

TEST_F(MeshRecord, EdgeNamingAnAbsentVertexIsDropped) {
    ByteWriter w;
    w.WriteI32(1);
    w.WriteI32(2);
    w.WriteI32(0);
    CVertex(CVector(5, 5, 0), 0, 0, 7).WriteRecord(w);
    // The first edge names vertex 9, which has no record. The second runs from 7 to 7, and such a
    // self-loop is valid.
    w.WriteI32(7);
    w.WriteI32(9);
    w.WriteI32(7);
    w.WriteI32(7);
    CMesh mesh;
    ByteReader r(w.Data());
    mesh.Open(r);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(mesh.EdgeMap().size(), 1u);
    // The dropped edge is read past but uses up no id, so the self-loop becomes edge 0.
    EXPECT_EQ(mesh.GetEdge(0)->GetStart(), mesh.GetVertex(7));
}

TEST_F(MeshRecord, VersionZeroHasNoIdsAndNumbersVerticesInFileOrder) {
    CMesh mesh;
    mesh.AddVertex(new CVertex(CVector(1, 0, 0), 0, 0, 5), true);
    mesh.AddVertex(new CVertex(CVector(2, 0, 0), 0, 0, 8), true);
    new CEdge(mesh.GetVertex(5), mesh.GetVertex(8));
    // A version 0 record: the same vertex records without their last 4 bytes.
    const auto saved = Saved(mesh);
    ByteWriter old;
    // Keeps the 12 bytes of counts, then 112 of each 116-byte vertex record. The edge has to name
    // positions 0 and 1, since ids 5 and 8 are no longer in the data.
    old.WriteBytes(saved.data(), 12);
    for (int i = 0; i < 2; ++i)
        old.WriteBytes(saved.data() + 12 + i * 116, 112);
    old.WriteI32(0);
    old.WriteI32(1);
    UseVersion(0);
    CMesh back;
    ByteReader r(old.Data());
    back.Open(r);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back.GetVertexPosition(0).x, 1);
    EXPECT_EQ(back.GetVertexPosition(1).x, 2);
    EXPECT_EQ(back.GetEdge(0)->GetEnd(), back.GetVertex(1));
}

TEST_F(MeshRecord, TakenVertexIdIsNotStoredTwice) {
    ByteWriter w;
    w.WriteI32(2);
    w.WriteI32(0);
    w.WriteI32(0);
    CVertex(CVector(1, 0, 0), 0, 0, 3).WriteRecord(w);
    CVertex(CVector(2, 0, 0), 0, 0, 3).WriteRecord(w);
    CMesh mesh;
    ByteReader r(w.Data());
    mesh.Open(r);
    EXPECT_TRUE(r.Ok());
    // The second record is read in full but its vertex is not kept. The count must follow the map,
    // or the next save would announce a record that it does not write.
    EXPECT_EQ(mesh.GetVertexCount(), 1);
    EXPECT_EQ(mesh.GetVertexPosition(3).x, 1);
    EXPECT_EQ(Saved(mesh).size(), 12u + 116);
}

TEST_F(MeshRecord, TrianglesAreWrittenWithoutEdgeRecordsAndReadBack) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {3, 0}, {0, 3}});
    // The chain has already made the sides 0-1 and 1-2; the triangle adds only the closing one,
    // which gives three edges.
    CTriangle::FromVertices(v[0], v[1], v[2]);
    ASSERT_EQ(mesh.GetEdgeCount(), 3);
    const auto bytes = Saved(mesh);
    // A triangle record takes 56 bytes: four doubles (32) and three 64-bit vertex ids (24).
    ASSERT_EQ(bytes.size(), 12u + 3 * 116 + 56);
    ByteReader r(bytes);
    EXPECT_EQ(r.ReadI32(), 3);
    EXPECT_EQ(r.ReadI32(), 3); // the edge count, with no edge records
    EXPECT_EQ(r.ReadI32(), 1);
    r.Skip(3 * 116);
    // These match the mean of the corners, (0 + 3 + 0) / 3 = 1 in both x and y, followed by a
    // weight of 1.
    for (double d : {1.0, 1.0, 0.0, 1.0})
        EXPECT_EQ(r.ReadF64(), d);
    for (std::int64_t id : {0, 1, 2})
        EXPECT_EQ(r.ReadI64(), id);

    CMesh back;
    ByteReader again(bytes);
    back.Open(again);
    EXPECT_TRUE(again.Ok());
    EXPECT_TRUE(again.AtEnd());
    EXPECT_EQ(back.GetTriangleCount(), 1);
    // With triangles present the edges are rebuilt from their sides on reading, so all three
    // return although none was stored.
    EXPECT_EQ(back.EdgeMap().size(), 3u);
    EXPECT_EQ(back.GetTriangle(0)->GetVertex(2), back.GetVertex(2));
    EXPECT_EQ(back.GetVertex(0)->TriangleCount(), 1);
}

TEST_F(MeshRecord, TriangleNamingAnAbsentVertexIsDropped) {
    ByteWriter w;
    w.WriteI32(1);
    w.WriteI32(0);
    w.WriteI32(2);
    CVertex(CVector(), 0, 0, 0).WriteRecord(w);
    // 1 << 40 has only zeros in its low 32 bits. Cut down to an int it would become 0 and match
    // the existing vertex, so the id has to be checked at its full width.
    for (std::int64_t third : {std::int64_t{0}, std::int64_t{1} << 40}) {
        WriteVector(w, 0, 0, 0, 1);
        for (std::int64_t id : {std::int64_t{0}, std::int64_t{0}, third})
            w.WriteI64(id);
    }
    CMesh mesh;
    ByteReader r(w.Data());
    mesh.Open(r);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(mesh.GetTriangleCount(), 1); // the degenerate one over vertex 0 only
}

TEST_F(MeshRecord, DamagedCountsFailTheReadAndLeaveTheMeshEmpty) {
    struct Case {
        const char* name;
        std::int32_t v, e, t;
        std::size_t payload;
    };
    // Each case breaks one rule. The negative edge count comes with exactly the 56 bytes of its
    // one triangle, so only the sign can fail it. 0x7FFFFFFF vertices of 116 bytes need a size
    // that does not fit in 32 bits. Three edges need 24 bytes and get 16; one vertex needs 116 and
    // gets 115.
    const Case cases[] = {
        {"negative vertices", -1, 0, 0, 0},
        {"negative edges", 0, -5, 1, 56},
        {"oversized vertices", 0x7FFFFFFF, 0, 0, 116},
        {"oversized triangles", 0, 0, 1000, 56},
        {"truncated edges", 0, 3, 0, 16},
        {"truncated vertex", 1, 0, 0, 115},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        w.WriteI32(c.v);
        w.WriteI32(c.e);
        w.WriteI32(c.t);
        w.WriteZeros(c.payload);
        CMesh mesh;
        AddChain(mesh, {{0, 0}, {1, 0}});
        ByteReader r(w.Data());
        mesh.Open(r);
        EXPECT_TRUE(r.Failed()) << c.name;
        EXPECT_FALSE(r.Error().empty()) << c.name;
        // The position shows that sizes are checked against the remaining bytes before a single
        // element is built.
        EXPECT_EQ(r.Position(), 12u) << c.name; // nothing read past the counts
        EXPECT_TRUE(mesh.VertexMap().empty()) << c.name;
        EXPECT_EQ(mesh.GetVertexCount(), 0) << c.name;
    }
    ByteWriter shortCounts;
    // Only 4 of the 12 bytes of counts are there, so the read fails before there are counts to
    // check.
    shortCounts.WriteI32(0);
    CMesh mesh;
    ByteReader r(shortCounts.Data());
    mesh.Open(r);
    EXPECT_TRUE(r.Failed());
}

TEST_F(MeshRecord, LinkCountIsKeptAsStoredAndANegativeOneFailsTheRead) {
    // A vertex with a self-loop edge: reading links the edge to it twice, yet
    // the vertex keeps the count its record holds, so that it writes the same.
    struct Case {
        std::int32_t links;
        bool ok;
        std::int32_t after;
    };
    // The self-loop would add 2 links: 5 must not turn into 7, and 0x7FFFFFFE or 0x7FFFFFFF would
    // run past the largest int. The last value is spelled as a subtraction because the literal
    // 0x80000000 is unsigned.
    for (const Case& c : {Case{5, true, 5}, Case{0x7FFFFFFE, true, 0x7FFFFFFE}, Case{0x7FFFFFFF, true, 0x7FFFFFFF},
                          Case{-1, false, 0}, Case{-0x7FFFFFFF - 1, false, 0}}) {
        ByteWriter w;
        w.WriteI32(1);
        w.WriteI32(1);
        w.WriteI32(0);
        ExpectedVertex(w, 1, 2, 0, 0, 0, 0, c.links, 4);
        w.WriteI32(4);
        w.WriteI32(4);
        CMesh mesh;
        ByteReader r(w.Data());
        mesh.Open(r);
        EXPECT_EQ(r.Ok(), c.ok) << c.links;
        if (c.ok) {
            ASSERT_NE(mesh.GetVertex(4), nullptr);
            EXPECT_EQ(mesh.GetVertex(4)->m_linkCount, c.after);
        } else {
            EXPECT_TRUE(mesh.VertexMap().empty()) << c.links;
        }
    }
}

TEST_F(MeshRecord, LegacyRecordIsSkippedWithoutElements) {
    struct Case {
        int version;
        std::int32_t v, e, t;
        std::size_t size;
    };
    // Legacy vertices take 108 bytes in version 0 and 112 in version 2, each 4 fewer than in the
    // current record. A legacy triangle takes 68, and as with the current record no edges are
    // stored beside it: 3 * 112 + 68 = 404 bytes for the last case.
    for (const Case& c :
         {Case{0, 2, 1, 0, 2 * 108 + 8}, Case{2, 2, 1, 0, 2 * 112 + 8}, Case{2, 3, 3, 1, 3 * 112 + 68}}) {
        UseVersion(c.version);
        ByteWriter w;
        w.WriteI32(c.v);
        w.WriteI32(c.e);
        w.WriteI32(c.t);
        w.WriteZeros(c.size);
        // A marker behind the record: reading it back intact proves that exactly the right number
        // of bytes was skipped.
        w.WriteI32(12345);
        CMesh mesh;
        AddChain(mesh, {{0, 0}, {1, 0}});
        ByteReader r(w.Data());
        mesh.OpenLegacy(r);
        EXPECT_TRUE(r.Ok());
        EXPECT_EQ(r.ReadI32(), 12345) << c.version << " " << c.t;
        EXPECT_EQ(mesh.GetVertexCount(), 0);
        EXPECT_EQ(mesh.GetTriangleCount(), 0);
        EXPECT_TRUE(mesh.VertexMap().empty());
    }
    // Skipping is checked as well: five vertices are announced and no bytes follow, so the read
    // must fail.
    ByteWriter damaged;
    damaged.WriteI32(5);
    damaged.WriteI32(0);
    damaged.WriteI32(0);
    CMesh mesh;
    ByteReader r(damaged.Data());
    mesh.OpenLegacy(r);
    EXPECT_TRUE(r.Failed());
}

TEST_F(MeshRecord, NegativeLinkCountIsDamageAndTheLargestStaysWithoutWrapping) {
    UseVersion(2);
    CMesh source;
    AddChain(source, {{0, 0}, {1, 0}});
    std::vector<std::uint8_t> bytes = Saved(source);
    // The link count of the second vertex: 12 bytes of counts, the first record of 116, then the
    // 104 bytes that precede the count inside a record.
    const std::size_t secondLinks = 12 + 116 + 104;
    for (std::int32_t links : {-3, std::numeric_limits<std::int32_t>::max()}) {
        // Changes just these 4 bytes of a good record, so the outcome depends on the link count
        // alone.
        std::memcpy(bytes.data() + secondLinks, &links, 4);
        CMesh mesh;
        ByteReader r(bytes);
        mesh.Open(r);
        if (links < 0) {
            EXPECT_TRUE(r.Failed());
            EXPECT_TRUE(mesh.VertexMap().empty());
            EXPECT_EQ(mesh.GetVertexCount(), 0);
        } else {
            // The edge links to it again: the count stays at the largest int.
            ASSERT_TRUE(r.Ok());
            EXPECT_EQ(mesh.GetVertex(1)->m_linkCount, links);
            EXPECT_EQ(mesh.GetEdgeCount(), 1);
        }
    }
}
