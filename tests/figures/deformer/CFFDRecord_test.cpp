/*
 * Checks the record a CFFD lattice deformer saves: its own fields first, then the CFigure part.
 * The tests bend a curve through its lattice, save it, and read it back alone, inside a curve
 * record or through a block, comparing lattice, knots and local coordinates. Others feed the same
 * fields to the legacy reader, or cut and patch the bytes to see that reading fails and leaves the
 * deformer as it was. The field offsets used for patching hold only while the kind name is five
 * characters long.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "figures/base/NativeFileScope.h"
#include "figures/block_parts.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "figures/legacy_records.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"

namespace {

class DeformerRecordTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// A curve with a lattice whose first corner of layer 0 was moved, rebuilt.
std::unique_ptr<CBezier> BentCurve(const char* kind) {
    auto c = CBezier::FromControlPoints(3, {{0, 0, 0}, {30, 60, 0}, {70, -20, 0}, {100, 40, 0}}, false, nullptr);
    c->AttachDeformer(kind);
    // The move is made on the lattice mesh, so the Rebuild below is needed before the curve's own
    // mesh shows the bend.
    CVertex* v = c->deformer->latticeMesh.GetVertex(1);
    const CVector p = v->GetPosition();
    v->SetPosition(CVector(p.x + 10, p.y - 25, p.z));
    c->Rebuild(nullptr);
    return c;
}

std::vector<std::uint8_t> SavedDeformer(CFFD& d) {
    ByteWriter w;
    d.Save(w);
    return w.Take();
}

// The qualified call writes the base part alone, even though CFFD has its own Save. Taking this
// size from that of a whole record leaves the size of the deformer's fields.
std::size_t FigurePartSize(CFFD& d) {
    ByteWriter w;
    d.CFigure::Save(w);
    return w.Size();
}

// Overwrites four bytes in place in the machine's byte order, so the record keeps its length. The
// caller must keep at + 4 within the buffer.
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

void ExpectSameLattice(const CFFD& a, const CFFD& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.lastX, b.lastX);
    EXPECT_EQ(a.lastZ, b.lastZ);
    EXPECT_EQ(a.degreeY, b.degreeY);
    ASSERT_EQ(a.latticePoints.size(), b.latticePoints.size());
    for (std::size_t i = 0; i < a.latticePoints.size(); ++i)
        EXPECT_TRUE(a.latticePoints[i].Equals(b.latticePoints[i])) << i;
    // A knot list has points + degree + 1 entries, and the last index is points - 1, hence + 2:
    // for 3x3x3 that is 2 + 1 + 2 = 5.
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.lastY + a.degreeY + 2); ++i)
        EXPECT_EQ(a.knotsY[i], b.knotsY[i]) << i;
    ASSERT_EQ(a.localCoords.size(), b.localCoords.size());
    for (std::size_t i = 0; i < a.localCoords.size(); ++i)
        EXPECT_TRUE(a.localCoords[i].Equals(b.localCoords[i])) << i;
    EXPECT_EQ(b.latticeMesh.VertexMap().size(), b.latticePoints.size());
    EXPECT_EQ(a.latticeMesh.EdgeMap().size(), b.latticeMesh.EdgeMap().size());
}

std::vector<CVector> MeshPoints(const CFigure& f) {
    std::vector<CVector> out;
    for (const auto& [id, v] : f.GetMesh().VertexMap())
        if (v) out.push_back(v->GetPosition());
    return out;
}

} // namespace

TEST_F(DeformerRecordTest, RecordLayoutFieldByField) {
    auto c = CBezier::FromControlPoints(1, {{0, 0, 0}, {4, 2, 0}}, false, nullptr);
    c->AttachDeformer("2x2x2");
    CFFD& d = *c->deformer;
    const std::vector<std::uint8_t> bytes = SavedDeformer(d);
    // 9 bytes of kind (length 4, text 5), 8 for su and sv, 24 for three last indices and three
    // degrees, 8 points of 32 = 256, 4 + 5 + 5 = 14 doubles = 112 for the knots with two spares,
    // and 151 local coordinates of 32 = 4832: 5241 in all.
    EXPECT_EQ(bytes.size() - FigurePartSize(d), 5241u);

    c->AttachDeformer("3x3x3");
    CFFD& e = *c->deformer;
    const std::vector<std::uint8_t> three = SavedDeformer(e);
    ByteReader r(three);
    EXPECT_EQ(r.ReadString(), "3x3x3");
    EXPECT_EQ(r.ReadI32(), 150);
    EXPECT_EQ(r.ReadI32(), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.ReadI32(), i < 3 ? 2 : 1);
    for (int i = 0; i < 27; ++i) {
        CVector p;
        ASSERT_TRUE(p.Read(r));
        EXPECT_TRUE(p.Equals(e.latticePoints[static_cast<std::size_t>(i)])) << i;
    }
    const double x[] = {0, 0, 0.5, 1, 1};
    for (double k : x)
        EXPECT_EQ(r.ReadF64(), k);
    // Only the second and third axes carry a double after their knots; the first has none.
    for (int axis = 0; axis < 2; ++axis) {
        for (double k : x)
            EXPECT_EQ(r.ReadF64(), k);
        EXPECT_EQ(r.ReadF64(), 0.0) << "the spare double";
    }
    // One local coordinate for each of su + 1 = 151 samples, four doubles apiece. What is left
    // after them must be the figure part alone.
    r.Skip(151 * 32);
    EXPECT_EQ(r.Remaining(), FigurePartSize(e));

    // Read back: the same lattice, knots and coordinates, a mesh of 27.
    CFFD back(nullptr, "2x2x2");
    ByteReader again(three);
    ASSERT_TRUE(back.Open(again)) << again.Error();
    EXPECT_TRUE(again.AtEnd());
    ExpectSameLattice(e, back);
}

TEST_F(DeformerRecordTest, EachKindRoundTripsThroughADrawingFileAndABlock) {
    for (const char* kind : {"2x2x2", "3x3x3", "4x4x4"}) {
        auto c = BentCurve(kind);
        ByteWriter w;
        {
            NativeFileScope scope;
            ASSERT_TRUE(WriteFigureRecord(kFigureBezier, *c, w, nullptr));
        }
        std::unique_ptr<CFigure> read;
        {
            NativeFileScope scope;
            ByteReader r(w.Data());
            read = ReadFigureOfType(kFigureBezier, r, nullptr);
            ASSERT_NE(read, nullptr) << kind << " " << r.Error();
            EXPECT_TRUE(r.AtEnd());
        }
        auto& back = static_cast<CBezier&>(*read);
        ASSERT_NE(back.deformer, nullptr) << kind;
        // The deformer has to point at the curve just read, not at the one that was saved.
        EXPECT_EQ(back.deformer->target, &back);
        EXPECT_TRUE(back.hasDeformer);
        ExpectSameLattice(*c->deformer, *back.deformer);
        // The bent points are compared only after the reread curve is rebuilt from its own
        // lattice, as the saved one was in BentCurve.
        back.Rebuild(nullptr);
        const std::vector<CVector> bent = MeshPoints(*c), reread = MeshPoints(back);
        ASSERT_EQ(bent.size(), reread.size());
        for (std::size_t i = 0; i < bent.size(); ++i)
            EXPECT_NEAR(bent[i].y, reread[i].y, 1e-9) << kind << " " << i;

        std::unique_ptr<CFigure> block = ThroughABlock(*c);
        ASSERT_NE(block, nullptr);
        auto* child = dynamic_cast<CBezier*>(block->ChildAt(0));
        ASSERT_NE(child, nullptr);
        ASSERT_NE(child->deformer, nullptr) << kind;
        ExpectSameLattice(*c->deformer, *child->deformer);
    }
}

TEST_F(DeformerRecordTest, TheOlderReaderConsumesTheSameFieldsAndKeepsNoLattice) {
    auto c = BentCurve("3x3x3");
    const std::vector<std::uint8_t> saved = SavedDeformer(*c->deformer);
    const std::size_t fields = saved.size() - FigurePartSize(*c->deformer);
    std::vector<std::uint8_t> figure = LegacyFigurePart();
    // The zeros give the legacy reader room to spare, so the length of the figure part is taken
    // from where a plain CFigure stops reading, not from the buffer size.
    figure.resize(figure.size() + 4096, 0);
    CFigure alone;
    ByteReader figureReader(figure);
    ASSERT_TRUE(alone.OpenLegacy(figureReader));

    std::vector<std::uint8_t> older(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(fields));
    older.insert(older.end(), figure.begin(), figure.end());
    // Made as another kind, so that "3x3x3" below can only have come from the record.
    CFFD d(nullptr, "2x2x2");
    ByteReader r(older);
    ASSERT_TRUE(d.OpenLegacy(r)) << r.Error();
    EXPECT_EQ(r.Position(), fields + figureReader.Position());
    EXPECT_EQ(d.kind, "3x3x3");
    EXPECT_EQ(d.lastX, 2);
    EXPECT_EQ(d.localCoords.size(), 151u);
    EXPECT_TRUE(d.latticePoints.empty());
    EXPECT_TRUE(d.latticeMesh.VertexMap().empty());
}

TEST_F(DeformerRecordTest, DamagedRecordsFailAndChangeNothing) {
    auto c = BentCurve("2x2x2");
    const std::vector<std::uint8_t> good = SavedDeformer(*c->deformer);
    // Cut at every byte of the fields and through the figure part.
    for (std::size_t cut = 0; cut < good.size(); cut += cut < 5300 ? 1 : 41) {
        std::vector<std::uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        // The record is 2x2x2, so a kind stored before the failure was noticed would show.
        // Single-byte steps up to 5300 pass the 5241 bytes of fields and go on into the figure
        // part.
        CFFD d(nullptr, "4x4x4");
        ByteReader r(part);
        ASSERT_FALSE(d.Open(r)) << cut;
        EXPECT_TRUE(r.Failed()) << cut;
        EXPECT_TRUE(d.latticePoints.empty()) << cut;
        EXPECT_EQ(d.kind, "4x4x4") << cut;
    }
    // Offsets: 0 kind length, 9 su, 13 sv, 17 21 25 last indices, 29 33 37 degrees.
    struct Row {
        const char* what;
        std::size_t at;
        std::int32_t value;
    };
    // Each row patches one integer of a good 2x2x2 record, whose last indices and degrees are all
    // 1. A last index of 0x7fffffff would overflow 32 bits when 1 is added to get a count. The
    // final row asks for 101 x 2 x 2 = 404 points, 12928 bytes, where the record holds 8.
    const Row rows[] = {
        {"negative kind length", 0, -1},   {"huge kind length", 0, 0x7fffffff}, {"negative su", 9, -1},
        {"huge su", 9, 0x7fffffff},         {"huge sv", 13, 0x40000000},         {"last index 0", 17, 0},
        {"negative last index", 21, -5},    {"huge last index", 25, 0x7fffffff}, {"degree 0", 29, 0},
        {"degree above the last index", 33, 2}, {"negative degree", 37, -1},
        {"points past the end", 17, 100},
    };
    for (const Row& row : rows) {
        std::vector<std::uint8_t> bad = good;
        PutI32(bad, row.at, row.value);
        CFFD d(nullptr, "4x4x4");
        ByteReader r(bad);
        EXPECT_FALSE(d.Open(r)) << row.what;
        EXPECT_TRUE(r.Failed()) << row.what;
        EXPECT_TRUE(d.latticePoints.empty()) << row.what;
        // The legacy reader takes the same fields, so it must refuse the same damage.
        CFFD older(nullptr, "4x4x4");
        ByteReader o(bad);
        EXPECT_FALSE(older.OpenLegacy(o)) << row.what;
    }
    // A lattice point that is not a number is refused with a clear error.
    std::vector<std::uint8_t> nan = good;
    const double q = std::numeric_limits<double>::quiet_NaN();
    // Offset 41 follows the last degree at 37 and is the x of the first lattice point.
    std::memcpy(nan.data() + 41, &q, 8);
    CFFD d(nullptr, "2x2x2");
    ByteReader r(nan);
    EXPECT_FALSE(d.Open(r));
    EXPECT_EQ(r.Error(), "The deformer record is damaged: a lattice point is not a number.");

    // Inside a curve record the damage fails the curve: no figure.
    ByteWriter w;
    ASSERT_TRUE(WriteFigureRecord(kFigureBezier, *c, w, nullptr));
    std::vector<std::uint8_t> curve = w.Take();
    // The deformer record closes the curve record, so its start is found by counting back its
    // length from the end.
    const std::size_t deformerAt = curve.size() - good.size();
    PutI32(curve, deformerAt + 17, 0x7fffffff);
    ByteReader cr(curve);
    EXPECT_EQ(ReadFigureOfType(kFigureBezier, cr, nullptr), nullptr);
    EXPECT_TRUE(cr.Failed());
}

TEST_F(DeformerRecordTest, ABentSurfaceWithADamagedMeshIsTakenFromItsGridAgain) {
    CBezier sphere;
    sphere.BuildSphereSurface(CVector(0, 0, 0), 40.0f);
    sphere.Tessellate(nullptr);
    sphere.AttachDeformer("2x2x2");
    ByteWriter good;
    sphere.Save(good);
    ByteReader r(good.Data());
    CBezier back;
    ASSERT_TRUE(back.Open(r)) << r.Error();
    EXPECT_TRUE(back.deformerHoldsShape) << "its mesh is its shape";

    // Damages the mesh only; the lattice stays good. The record must therefore still open and keep
    // its deformer, but without trusting the saved mesh as the shape.
    sphere.GetMesh().GetVertex(3)->SetPosition(CVector(std::nan(""), 0, 0));
    ByteWriter bad;
    sphere.Save(bad);
    ByteReader br(bad.Data());
    CBezier damaged;
    ASSERT_TRUE(damaged.Open(br)) << br.Error();
    ASSERT_NE(damaged.deformer, nullptr);
    EXPECT_FALSE(damaged.deformerHoldsShape);
    // Marked dirty so that Tessellate has work to do. A finite vertex 3 afterwards shows that the
    // mesh was made anew and the damaged position is gone.
    damaged.rasterDirty = true;
    damaged.SetSelectState(1);
    damaged.Tessellate(nullptr);
    EXPECT_TRUE(std::isfinite(damaged.GetMesh().GetVertex(3)->GetPosition().x));
}

