#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "figures/base/NativeFileScope.h"
#include "figures/block_parts.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/curves/CBezier.h"
#include "figures/legacy_records.h"
#include "figures/surfaces/SurfaceSmoothing.h"
#include "mesh/CMesh.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

namespace {

struct CurveProbe : CBezier {
    using CFigure::m_box;
    using CFigure::m_buildPending;
    using CFigure::m_notifyOnMove;
    using CFigure::OutlineList;

    static void SetFillImageFile(CBezier& c, const char* file) {
        (c.*static_cast<RareMembers& (CFigure::*)()>(&CurveProbe::Rare))().fillImageFile = file;
    }
};

class BezierRecordTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

std::vector<CVector> Chain7() {
    return {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}, {40, -30, 0}, {50, -30, 0}, {60, 0, 0}};
}

// A plain CBezier (the record tells the exact class apart from subclasses);
// the probe's member pointers reach its protected fields.
std::unique_ptr<CBezier> BuiltChain() {
    auto c = std::make_unique<CBezier>();
    c->controlPoints = Chain7();
    CDC dc;
    c->BuildCurve(&dc);
    return c;
}

std::vector<std::uint8_t> Saved(CBezier& c) {
    ByteWriter w;
    c.Save(w);
    return w.Take();
}

std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

constexpr std::size_t kHeader = 14 * 4 + 4 * 8 + 2; // counts, ranges, flags

bool SamePositions(const CFigure& a, const CFigure& b) {
    const auto pa = a.GetVertexPositions(), pb = b.GetVertexPositions();
    if (pa.size() != pb.size()) return false;
    for (std::size_t i = 0; i < pa.size(); ++i)
        if (!pa[i].Equals(pb[i])) return false;
    return true;
}

TEST_F(BezierRecordTest, RecordLayoutIsFieldByField) {
    auto c = BuiltChain();
    c->storedKind = 7;
    c->uMin = 0.25;
    const std::vector<std::uint8_t> bytes = Saved(*c);
    const std::int32_t expected[14] = {c->uSampleCount, 0, 0, 7, 0, 0, c->elevatedLast, 3, 0, 0,
                                       static_cast<std::int32_t>(c->uKnots.size()), 50, 50, 7};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(I32At(bytes, 4 * i), expected[i]) << "field " << i + 1;
    double range[4];
    std::memcpy(range, bytes.data() + 56, sizeof range);
    EXPECT_EQ(range[0], 0.25);
    EXPECT_EQ(range[1], 1.0);
    EXPECT_EQ(bytes[88], 0);
    EXPECT_EQ(bytes[89], 0);
    double first[4];
    std::memcpy(first, bytes.data() + kHeader + 32 * 3, sizeof first); // control point 3
    EXPECT_EQ(first[0], 30.0);
    EXPECT_EQ(first[3], 1.0);
    // Then the knots, the figure part (with its mesh: no drawing file) and the
    // two deformer bytes.
    ByteWriter figurePart;
    c->CFigure::Save(figurePart);
    const std::size_t knots = 8 * (c->uKnots.size() + 100);
    EXPECT_EQ(bytes.size(), kHeader + 32 * 7 + knots + figurePart.Size() + 2);
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
}

TEST_F(BezierRecordTest, OmitsOutlineOnlyForPlainCurvesInANativeFile) {
    struct Row {
        const char* what;
        void (*change)(CBezier&);
        bool omitted;
    };
    const Row rows[] = {
        {"plain curve", [](CBezier&) {}, true},
        {"surface", [](CBezier& c) { c.isSurface = true; }, false},
        {"volume", [](CBezier& c) { c.isVolume = true; }, false},
        {"deformer", [](CBezier& c) { c.hasDeformer = true; }, false},
        {"fill image", [](CBezier& c) { CurveProbe::SetFillImageFile(c, "wood.png"); }, false},
        {"linked", [](CBezier& c) { c.*(&CurveProbe::m_notifyOnMove) = 1; }, false},
        {"one control point", [](CBezier& c) { c.controlPoints.resize(1); }, false},
    };
    for (const Row& row : rows) {
        auto c = BuiltChain();
        row.change(*c);
        EXPECT_FALSE(c->OmitsOutlineOnSave()) << row.what;
        NativeFileScope scope;
        EXPECT_EQ(c->OmitsOutlineOnSave(), row.omitted) << row.what;
    }
    CBezier clipped;
    clipped.controlPoints = Chain7();
    CBezier clipper;
    clipped.AddClipFigure(&clipper);
    NativeFileScope scope;
    EXPECT_FALSE(clipped.OmitsOutlineOnSave());
    clipped.RemoveClipFigure(&clipper);
}

TEST_F(BezierRecordTest, NativeFileRecordIsPendingUntilBuilt) {
    auto c = BuiltChain();
    std::vector<std::uint8_t> inFile;
    {
        NativeFileScope scope;
        inFile = Saved(*c);
    }
    const std::vector<std::uint8_t> snapshot = Saved(*c);
    EXPECT_LT(inFile.size(), snapshot.size()); // no outline lists, no mesh

    CBezier read;
    {
        NativeFileScope scope;
        ByteReader r(inFile);
        ASSERT_TRUE(read.Open(r));
        EXPECT_TRUE(r.AtEnd());
    }
    EXPECT_EQ(read.*(&CurveProbe::m_buildPending), 1);
    EXPECT_EQ(read.MeshAsItStands().GetVertexCount(), 0);
    // Framed by the control points before any build.
    const CAABB box = read.GetBoundingBox();
    EXPECT_EQ(box.Corner(0).x, 0.0);
    EXPECT_EQ(box.Corner(7).x, 60.0);
    EXPECT_EQ(box.Corner(0).y, -30.0);
    CDC dc;
    read.Build(&dc);
    EXPECT_EQ(read.*(&CurveProbe::m_buildPending), 0);
    EXPECT_TRUE(SamePositions(read, *c));
    EXPECT_TRUE(SameCurveControls(read, *c));

    // The undo snapshot keeps its mesh: equal without a build.
    CBezier restored;
    ByteReader r(snapshot);
    ASSERT_TRUE(restored.Open(r));
    EXPECT_EQ(restored.*(&CurveProbe::m_buildPending), 0);
    EXPECT_TRUE(SamePositions(restored, *c));
}

TEST_F(BezierRecordTest, RoundTripsThroughFactoryAndBlock) {
    auto c = BuiltChain();
    ByteWriter w;
    ASSERT_TRUE(WriteFigureWithCode(*c, w, nullptr));
    ByteReader r(w.Data());
    EXPECT_EQ(r.ReadI32(), kFigureBezier);
    std::unique_ptr<CFigure> back = ReadFigureOfType(kFigureBezier, r, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back->GetClassName(), "CBezier");
    EXPECT_TRUE(SamePositions(*back, *c));
    EXPECT_TRUE(SameCurveControls(*back, *c));

    std::unique_ptr<CFigure> blockBack = ThroughABlock(*c);
    ASSERT_NE(blockBack, nullptr);
    EXPECT_TRUE(SameCurveControls(*blockBack->ChildAt(0), *c));
    EXPECT_TRUE(SamePositions(*blockBack->ChildAt(0), *c));
}

TEST_F(BezierRecordTest, SampleCountsKnotsAndGrids) {
    // 400 samples: 400 parameters over the range.
    auto c = BuiltChain();
    std::vector<std::uint8_t> bytes = Saved(*c);
    PutI32(bytes, 0, 400);
    CBezier read;
    ByteReader r(bytes);
    ASSERT_TRUE(read.Open(r));
    EXPECT_EQ(read.uSampleCount, 400);
    ASSERT_GE(read.uParams.size(), 401u);
    EXPECT_EQ(read.uParams[0], 0.0);
    EXPECT_DOUBLE_EQ(read.uParams[200], 200.0 / 399.0);
    EXPECT_EQ(read.uParams[399], 1.0);

    // Ku = 0: no knots.
    CBezier noKnots;
    noKnots.controlPoints = Chain7();
    noKnots.uKnots.clear();
    const std::vector<std::uint8_t> k0 = Saved(noKnots);
    CBezier k0read;
    ByteReader kr(k0);
    ASSERT_TRUE(k0read.Open(kr));
    EXPECT_TRUE(k0read.uKnots.empty());
    EXPECT_TRUE(k0read.IsBezierChain());

    // A surface of nu = 5, nv = 8 carries its whole 6 x 9 grid.
    CBezier surface;
    surface.isSurface = true;
    surface.uControlCount = 5;
    surface.vControlCount = 8;
    surface.controlGrid.clear();
    for (int i = 0; i < 54; ++i)
        surface.controlGrid.emplace_back(i % 6, i / 6, 0.5 * i);
    const std::vector<std::uint8_t> sb = Saved(surface);
    EXPECT_EQ(sb[88], 2);
    CBezier back;
    ByteReader sr(sb);
    ASSERT_TRUE(back.Open(sr));
    EXPECT_TRUE(sr.AtEnd());
    EXPECT_TRUE(back.isSurface);
    ASSERT_EQ(back.controlGrid.size(), 2500u);
    for (int i = 0; i < 54; ++i)
        EXPECT_TRUE(back.controlGrid[i].Equals(surface.controlGrid[i])) << i;

    // The older layout (flag 1, nu x nv = 40 points) still reads.
    std::vector<std::uint8_t> older(sb.begin(), sb.begin() + kHeader + 5 * 32 + 40 * 32);
    older[88] = 1;
    older.insert(older.end(), sb.begin() + kHeader + 5 * 32 + 54 * 32, sb.end());
    CBezier old;
    ByteReader orr(older);
    ASSERT_TRUE(old.Open(orr)) << orr.Error();
    EXPECT_TRUE(orr.AtEnd());
    EXPECT_TRUE(old.controlGrid[39].Equals(surface.controlGrid[39]));
}

// Counts may announce a grid far larger than the record holds: a plain curve
// (which stores nu x nv points) with nu = 0 and nv = 2^22 reads, and its
// copies and records cost what it holds; an older surface layout that holds
// no point but would write a million is refused.
TEST_F(BezierRecordTest, AnnouncedGridsCostWhatTheRecordHolds) {
    auto c = BuiltChain();
    std::vector<std::uint8_t> plain = Saved(*c);
    const std::int32_t nu = I32At(plain, 12);
    ASSERT_EQ(I32At(plain, 16), 0); // nv: no grid
    PutI32(plain, 16, 1 << 22);
    std::vector<std::uint8_t> noGrid = plain;
    PutI32(noGrid, 12, 0);
    // nu points follow the header: drop them, as nu = 0 holds none.
    noGrid.erase(noGrid.begin() + kHeader, noGrid.begin() + kHeader + nu * 32);
    CBezier read;
    ByteReader r(noGrid);
    ASSERT_TRUE(read.Open(r)) << r.Error();
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(read.vControlCount, 1 << 22);
    EXPECT_TRUE(read.controlGrid.empty());
    const std::unique_ptr<CFigure> clone = read.Clone();
    EXPECT_LT(static_cast<CBezier&>(*clone).controlGrid.size(), 2500u);
    EXPECT_EQ(Saved(static_cast<CBezier&>(*clone)), Saved(read));
    EXPECT_LT(Saved(read).size(), 2 * noGrid.size());

    // Surface flag 1 (nu x nv stored): nu = 0 and nv = 999999 hold nothing
    // but would write 10^6 points.
    CBezier surface;
    surface.isSurface = true;
    surface.uControlCount = 1;
    surface.vControlCount = 1;
    surface.controlGrid.assign(4, CVector(1, 2, 3));
    std::vector<std::uint8_t> hostile = Saved(surface);
    hostile.erase(hostile.begin() + kHeader, hostile.begin() + kHeader + 32 + 4 * 32); // 1 point, 2 x 2 grid
    hostile[88] = 1;
    PutI32(hostile, 12, 0);
    PutI32(hostile, 16, 999999);
    CBezier refused;
    ByteReader hr(hostile);
    EXPECT_FALSE(refused.Open(hr));
    EXPECT_EQ(hr.Error(), "The curve record is damaged: its grid announces more points than it holds.");
    EXPECT_TRUE(refused.controlGrid.empty());
}

// A surface's samples come from the mesh its record holds or are made again
// from its grid: a smoothed plane of four points keeps its 301 x 301 samples,
// a record of four points and no mesh that asks for them is refused.
TEST_F(BezierRecordTest, AnnouncedSamplesCostWhatTheRecordHolds) {
    struct Row {
        const char* what;
        int u, v;
        bool smoothed;
        bool reads;
    };
    const Row rows[] = {
        {"smoothed, every sample in the mesh", 300, 300, true, true},
        {"no mesh, samples a sweep takes", 48, 10, false, true},
        {"no mesh, samples past its grid", 300, 300, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CBezier plane;
        plane.MakePlaneFromCorners(CVector(0, 0, 0), CVector(100, 50, 0));
        plane.Tessellate(nullptr);
        if (row.smoothed) {
            ASSERT_TRUE(SmoothSurface(&plane, row.u, row.v, -1));
        } else {
            plane.GetMesh().Clear();
            plane.uSampleCount = row.u;
            plane.vSampleCount = row.v;
        }
        const std::vector<std::uint8_t> bytes = Saved(plane);
        CBezier read;
        ByteReader r(bytes);
        EXPECT_EQ(read.Open(r), row.reads);
        if (row.reads) {
            EXPECT_TRUE(r.AtEnd());
            EXPECT_EQ(read.uSampleCount, row.u);
            EXPECT_EQ(read.GetMesh().GetVertexCount(), plane.GetMesh().GetVertexCount());
        } else {
            EXPECT_EQ(r.Error(), "The curve record is damaged: its sample count is out of proportion to its grid.");
            EXPECT_EQ(read.GetMesh().GetVertexCount(), 0);
        }
    }
}

TEST_F(BezierRecordTest, LegacyReaderConsumesItsLayout) {
    // Counts and degrees, then the control data passed over, then the older
    // figure part (filled with zeros here) and the deformer bytes.
    ByteWriter w;
    for (std::int32_t v : {150, 0, 0, 4, 2, 0, 0, 3, 0, 0, 8, 1, 0, 0})
        w.WriteI32(v);
    w.WriteZeros(4 * 8 + 2 + 4 * 32 + 8 * 32 + 8 * 8 + 8);
    CFigure plain;
    const std::size_t figureStart = w.Size();
    const std::vector<std::uint8_t> legacyFigure = LegacyFigurePart();
    w.WriteBytes(legacyFigure.data(), legacyFigure.size());
    (void)figureStart;
    // Find where the legacy figure reader stops by reading it on its own.
    std::vector<std::uint8_t> tail(4096, 0);
    w.WriteBytes(tail.data(), tail.size());
    std::vector<std::uint8_t> figureOnly = legacyFigure;
    figureOnly.insert(figureOnly.end(), tail.begin(), tail.end());
    ByteReader alone(figureOnly);
    ASSERT_TRUE(plain.OpenLegacy(alone));
    const std::size_t figureSize = alone.Position();

    CBezier c;
    ByteReader r(w.Data());
    ASSERT_TRUE(c.OpenLegacy(r)) << r.Error();
    EXPECT_EQ(r.Position(), kHeader + 4 * 32 + 8 * 32 + 8 * 8 + 8 + figureSize + 2);
    EXPECT_EQ(c.uControlCount, 4);
    EXPECT_EQ(c.vControlCount, 2);
    EXPECT_TRUE(c.controlPoints.empty());
}

TEST_F(BezierRecordTest, DamagedRecordsFailCleanly) {
    auto c = BuiltChain();
    const std::vector<std::uint8_t> good = Saved(*c);
    // Cut at every field boundary of the curve part and through the rest.
    for (std::size_t cut = 0; cut < good.size(); cut += (cut < kHeader + 400 ? 1 : 37)) {
        std::vector<std::uint8_t> part(good.begin(), good.begin() + cut);
        CBezier read;
        read.controlPoints = Chain7();
        ByteReader r(part);
        EXPECT_FALSE(read.Open(r)) << cut;
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(read.GetMesh().GetVertexCount(), 0) << cut;
        EXPECT_EQ(read.controlPoints.size(), 7u) << cut; // the curve's own members untouched
    }
    struct Row {
        const char* what;
        std::size_t at;
        std::int32_t value;
    };
    const Row rows[] = {
        {"negative u samples", 0, -1},     {"negative nu", 12, -4},          {"negative degree", 28, -3},
        {"negative Ku", 40, -1},           {"huge nu", 12, 0x7fffffff},      {"huge grid", 16, 0x7fffffff},
        {"huge Ku", 40, 0x40000000},       {"2^16 + 1 samples", 0, 65537},    {"10^6 v samples", 4, 1000000},
    };
    for (const Row& row : rows) {
        std::vector<std::uint8_t> bad = good;
        PutI32(bad, row.at, row.value);
        if (row.at == 16) PutI32(bad, 12, 0x7fffffff);
        CBezier read;
        ByteReader r(bad);
        EXPECT_FALSE(read.Open(r)) << row.what;
        EXPECT_TRUE(r.Failed()) << row.what;
        EXPECT_EQ(read.GetMesh().GetVertexCount(), 0) << row.what;
    }
    // A volume flag beside an older surface layout: the grid it would write
    // back, (nu + 1)(nv + 1)(nw + 1) points, stays within a small multiple of
    // the nu x nv points the record holds.
    CBezier surface;
    surface.isSurface = true;
    surface.uControlCount = 2;
    surface.vControlCount = 2;
    surface.controlGrid.assign(9, CVector(1, 2, 3));
    const std::vector<std::uint8_t> whole = Saved(surface);
    std::vector<std::uint8_t> volume(whole.begin(), whole.begin() + kHeader + 2 * 32 + 4 * 32);
    volume.insert(volume.end(), whole.begin() + kHeader + 2 * 32 + 9 * 32, whole.end());
    volume[88] = 1;
    volume[89] = 1;
    for (std::int32_t nw : {1, 1000, 0x7ffffffe}) {
        PutI32(volume, 20, nw);
        CBezier read;
        ByteReader r(volume);
        const bool opened = read.Open(r);
        EXPECT_EQ(opened, nw == 1) << nw << r.Error();
        if (!opened) {
            EXPECT_EQ(r.Error(), "The curve record is damaged: its grid announces more points than it holds.");
            continue;
        }
        const std::vector<std::uint8_t> back = Saved(read); // the whole 3 x 3 x 2 grid
        CBezier again;
        ByteReader ar(back);
        ASSERT_TRUE(again.Open(ar)) << ar.Error();
        EXPECT_TRUE(ar.AtEnd());
        EXPECT_EQ(again.controlGrid.size(), 2500u);
        EXPECT_TRUE(again.controlGrid[3].Equals(CVector(1, 2, 3)));
    }

    // A deformer flag with no deformer record after it: a cut record.
    std::vector<std::uint8_t> deformer = good;
    deformer[deformer.size() - 2] = 1;
    CBezier read;
    ByteReader r(deformer);
    EXPECT_FALSE(read.Open(r));
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(read.deformer, nullptr);
    EXPECT_EQ(read.GetMesh().GetVertexCount(), 0);
    EXPECT_EQ(ReadFigureOfType(kFigureBezier, *std::make_unique<ByteReader>(deformer), nullptr), nullptr);
}

} // namespace
