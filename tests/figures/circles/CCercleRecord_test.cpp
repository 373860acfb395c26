/*
 * Tests what a CCercle writes: its binary record, read back directly, through the factory, a block
 * or the legacy reader, and its DXF entities. Saved and Dxf turn a circle into bytes or text,
 * which the tests compare with another circle's or search for fixed fields. Two pieces of shared
 * state steer the results: a NativeFileScope leaves outline and mesh out of a record while it
 * lives, and the DXF handle registry must be reset before two texts can match. A save outside that
 * scope builds a circle that was still waiting, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "figures/base/NativeFileScope.h"
#include "figures/block_parts.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/legacy_records.h"
#include "formats/dxf/DxfWriter.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

namespace {

// Copies the eight bytes with memcpy, so the offset need not be aligned for a double. There is no
// bounds check: the caller must know that offset + 8 lies within the bytes.
double DoubleAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    double v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Takes the circle by non-const reference because saving can change it: outside a NativeFileScope
// a pending circle is built on the way.
std::vector<std::uint8_t> Saved(CCercle& c) {
    ByteWriter w;
    c.Save(w);
    return w.Take();
}

// The value of the first group with the code, NaN when there is none.
double GroupValue(const std::string& text, const char* code) {
    // The line end is part of the search, so " 50" matches a whole code line and not the start of
    // a longer number. The value begins after the code and its two line-end characters, at + 3 + 2
    // for " 50", and std::stod stops at the next line end. A NaN result makes a later EXPECT_NEAR
    // fail, so a missing group cannot pass unnoticed.
    const std::size_t at = text.find(std::string(code) + "\r\n");
    if (at == std::string::npos) return std::nan("");
    return std::stod(text.substr(at + std::strlen(code) + 2));
}

// Each call has a writer of its own, but the entity handles come from the shared registry. Two
// exports of equal circles therefore differ unless the registry is reset before each.
std::string Dxf(CCercle& c) {
    DxfWriter dxf;
    c.ExportDxf(dxf);
    return dxf.Text();
}

TEST(CCercleRecordTest, TheCentreBlockLeadsTheRecord) {
    auto c = CCercle::FromCentreRadius(CVector(1, 2, 3), 4.0f);
    const std::vector<std::uint8_t> bytes = Saved(*c);
    // Guards the raw reads below, which reach byte 179: the centre block fills bytes 0 to 175 and
    // the four-byte arc first sample follows it.
    ASSERT_GT(bytes.size(), 180u);
    EXPECT_EQ(DoubleAt(bytes, 112), 1.0);
    EXPECT_EQ(DoubleAt(bytes, 120), 2.0);
    EXPECT_EQ(DoubleAt(bytes, 128), 3.0);
    EXPECT_EQ(DoubleAt(bytes, 136), 1.0);
    // Samples other doubles of the block, before and after the centre at 112 to 135, so that a
    // shifted field shows up as a value where zero belongs.
    for (std::size_t i : {std::size_t{0}, std::size_t{32}, std::size_t{104}, std::size_t{152}, std::size_t{168}})
        EXPECT_EQ(DoubleAt(bytes, i), 0.0) << i;
    // The arc first sample follows the block.
    EXPECT_EQ(bytes[176] | bytes[177] | bytes[178] | bytes[179], 0);
}

TEST(CCercleRecordTest, APendingCircleWritesTheRecordsOfABuiltOne) {
    auto built = CCercle::FromCentreRadius(CVector(3, -4, 0), 6.0f);
    built->Build(nullptr);
    auto pending = CCercle::FromCentreRadius(CVector(3, -4, 0), 6.0f);
    {
        // A drawing file leaves the outline and the mesh out: still pending.
        NativeFileScope scope;
        // Both circles are saved under the same scope, as the scope changes what the record holds.
        // Equal bytes mean that the pending circle already knows its curve and needs no samples
        // for this form of the record.
        EXPECT_EQ(Saved(*pending), Saved(*built));
    }
    EXPECT_TRUE(pending->IsBuildPending());
    // An undo snapshot carries them, so the circle is built for it.
    EXPECT_EQ(Saved(*pending), Saved(*built));
    // The flag is read after the save above, which is what built the circle. Reading it earlier
    // would still give true.
    EXPECT_FALSE(pending->IsBuildPending());
}

TEST(CCercleRecordTest, RoundTripThroughTheFactory) {
    auto c = CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f);
    c->SetTag("Circle");
    ByteWriter w;
    // The figure code goes out ahead of the record, so the reader below has to take it off with
    // ReadI32 before ReadFigureOfType sees the record itself.
    ASSERT_TRUE(WriteFigureWithCode(*c, w, nullptr));
    ByteReader r(w.Data());
    EXPECT_EQ(r.ReadI32(), kFigureCercle);
    std::unique_ptr<CFigure> read = ReadFigureOfType(kFigureCercle, r, nullptr);
    ASSERT_TRUE(read);
    // The reader must stop exactly at the end: a field read too few or too many would throw off
    // whatever figure follows in a real stream.
    EXPECT_TRUE(r.AtEnd());
    auto* back = dynamic_cast<CCercle*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetClassName(), "CCercle");
    ExpectPoint(back->GetCentre(), 10, 20);
    EXPECT_EQ(back->uDegree, 3);
    EXPECT_EQ(back->uControlCount, 13);
    // A clamped curve has control points + degree + 1 knots, here 13 + 3 + 1 = 17.
    EXPECT_EQ(back->uKnots.size(), 17u);
    ASSERT_EQ(back->controlPoints.size(), 13u);
    for (int i = 0; i < 13; ++i)
        ExpectPoint(back->controlPoints[i], c->controlPoints[i].x, c->controlPoints[i].y, 0);
    // Makes sure that the read circle has its mesh before the counts are compared. On a circle
    // that is not pending, Build does nothing.
    back->Build(nullptr);
    EXPECT_EQ(back->GetMesh().GetVertexCount(), c->GetMesh().GetVertexCount());
}

// A record of no samples from a drawing file: the circle read holds the
// samples its next record (an undo snapshot, the clipboard) writes.
TEST(CCercleRecordTest, ARecordOfNoSamplesReadsWithTheSamplesItWrites) {
    auto c = CCercle::FromCentreRadius(CVector(5, 5, 0), 12.0f);
    // Forces the unusual record: the curve data stay whole while the stored sample count is zero.
    c->uSampleCount = 0;
    std::unique_ptr<CCercle> read;
    {
        NativeFileScope scope;
        const std::vector<std::uint8_t> bytes = Saved(*c);
        ByteReader r(bytes);
        read = CCercle::FromStream(r);
    }
    ASSERT_NE(read, nullptr);
    // Taken before the next save. That save runs outside the scope and may build the circle, so a
    // count read afterwards would not show what the reader itself had settled on.
    const int samples = read->uSampleCount;
    const std::vector<std::uint8_t> again = Saved(*read);
    ByteReader r2(again);
    const std::unique_ptr<CCercle> back = CCercle::FromStream(r2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(samples, back->uSampleCount);
    // Saving the second reading must give the same bytes again, so the record is stable after one
    // pass and does not drift from save to save.
    EXPECT_EQ(Saved(*back), again);
}

TEST(CCercleRecordTest, DamagedRecordsFailCleanly) {
    auto c = CCercle::FromCentreRadius(CVector(1, 2, 0), 3.0f);
    const std::vector<std::uint8_t> bytes = Saved(*c);
    // Tries prefixes of the record, the full length excluded. Below 200 bytes each length is
    // tried, which covers the centre block, the arc first sample and the start of the curve;
    // beyond that the step of 7 keeps the run short.
    for (std::size_t cut = 0; cut < bytes.size(); cut += (cut < 200 ? 1 : 7)) {
        ByteReader r(bytes.data(), cut);
        EXPECT_FALSE(ReadFigureOfType(kFigureCercle, r, nullptr)) << cut;
        // A null figure is not enough: the reader must also be left in its failed state, so that a
        // caller who goes on reading can tell that the stream ended early.
        EXPECT_FALSE(r.Ok()) << cut;
    }
}

TEST(CCercleRecordTest, DxfCircleAndArcs) {
    auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    const std::string text = Dxf(*circle);
    EXPECT_NE(text.find("CIRCLE\r\n"), std::string::npos);
    // Group 40 is the radius in a DXF CIRCLE. Groups 50 and 51 are the start and end angles of an
    // ARC, so a whole circle must not carry them.
    EXPECT_NE(text.find(" 40\r\n10.0"), std::string::npos) << text;
    EXPECT_EQ(text.find(" 50\r\n"), std::string::npos);

    // The start angle and the two expected angles are in degrees, the sweep in radians and signed.
    struct Case {
        double startDegrees, sweep, start, end;
    };
    // DXF arcs run counterclockwise from start to end, so the clockwise case, 90 degrees with a
    // sweep of -90, is expected as 0 to 90. The last case crosses zero: 350 + 20 = 370, written as
    // 10.
    for (const Case& k : {Case{0, M_PI / 2, 0, 90}, Case{90, -M_PI / 2, 0, 90}, Case{350, 20 * M_PI / 180, 350, 10}}) {
        SCOPED_TRACE(k.startDegrees);
        CCercle arc;
        const double a = k.startDegrees * M_PI / 180;
        ASSERT_TRUE(MakeArcCurve(&arc, CVector(0, 0, 0), CVector(10 * std::cos(a), 10 * std::sin(a), 0), k.sweep));
        for (const char* tag : {"Arc", ""}) {
            arc.SetTag(tag);
            const std::string t = Dxf(arc);
            EXPECT_NE(t.find("ARC\r\n"), std::string::npos) << t;
            // The centre comes from three outline points of the cubic chain.
            EXPECT_NEAR(std::remainder(GroupValue(t, " 50") - k.start, 360.0), 0.0, 1.0) << t;
            // std::remainder folds the difference into -180 to 180, so an angle of 359.8 where 0
            // is expected counts as 0.2 off and not as a full turn.
            EXPECT_NEAR(std::remainder(GroupValue(t, " 51") - k.end, 360.0), 0.0, 1.0) << t;
        }
    }
    // An ellipse falls back to the curve's entity.
    auto ellipse = CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    // The samples do not exist until the circle is built, so the build has to come before the loop
    // that stretches them. Rebuild then takes the changed samples into the outline that the export
    // reads.
    ellipse->Build(nullptr);
    for (CVector4& p : ellipse->samplePoints)
        p.y *= 2;
    ellipse->Rebuild(nullptr);
    const std::string e = Dxf(*ellipse);
    EXPECT_EQ(e.find("CIRCLE"), std::string::npos) << e;
    EXPECT_EQ(e.find("ARC"), std::string::npos);
}

// A circle or arc waiting for its build gives, without building, the outline
// and the DXF text its build gives: the same points to the bit, the same bytes.
TEST(CCercleRecordTest, APendingCircleExportsWhatItsBuildGives) {
    struct Case {
        CVector centre;
        double radius;
        double sweep; // 0: a whole circle
    };
    const Case cases[] = {
        {CVector(0, 0, 0), 10, 0},          {CVector(3, -4, 0), 6, 0},           {CVector(-500, 399, 0), 3.5, 0},
        {CVector(1e6, -2e5, 7), 0.001, 0},  {CVector(0.1, 0.2, 0), 1e5, 0},      {CVector(12.5, 9.25, 0), 4.5, 3.2},
        {CVector(-3, 8, 0), 4, 0.3},        {CVector(250, -125, 0), 9, -2.0},    {CVector(0, 0, 0), 1, 6.2},
        {CVector(7e4, 7e4, 0), 123.25, 1.5}, {CVector(-1, -1, 0), 2, -0.01},     {CVector(5, 5, 0), 50, 4.7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.centre.x << " " << k.radius << " " << k.sweep);
        // Two of each: one exported waiting, one built first.
        std::unique_ptr<CCercle> made[2];
        for (auto& circle : made) {
            if (k.sweep == 0) {
                circle = CCercle::FromCentreRadius(k.centre, static_cast<float>(k.radius));
            } else {
                circle = std::make_unique<CCercle>();
                // The factors 0.6 and 0.8 put the start exactly one radius from the centre, since
                // 0.36 + 0.64 = 1. For centre (12.5, 9.25) and radius 4.5 it is (15.2, 12.85).
                const CVector start(k.centre.x + k.radius * 0.6, k.centre.y + k.radius * 0.8, k.centre.z);
                ASSERT_TRUE(MakeArcCurveDeferred(circle.get(), k.centre, start, k.sweep));
            }
            // The comparison means something only if both circles begin unbuilt, so this is
            // asserted for arcs and whole circles alike.
            ASSERT_TRUE(circle->IsBuildPending());
        }
        CCercle& pending = *made[0];
        CCercle& built = *made[1];
        built.Build(nullptr);
        std::vector<CVector> before;
        ASSERT_TRUE(pending.OutlineBeforeBuild(before));
        std::vector<CVector> none;
        // A built circle refuses the call, so a caller can use the result to choose between this
        // outline and the one from the mesh.
        EXPECT_FALSE(built.OutlineBeforeBuild(none));
        const OutlinePolylines outline = built.GetOutlinePolylines();
        ASSERT_EQ(outline.size(), 1u);
        ASSERT_EQ(before.size(), outline[0].size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Compares x, y and z as 24 raw bytes. An ordinary comparison would let 0.0 and -0.0
            // pass as equal, although they can print differently.
            EXPECT_EQ(std::memcmp(&before[i].x, &outline[0][i].x, 3 * sizeof(double)), 0) << i;
        }
        // Each from the first handle.
        DxfHandleRegistry::Instance().Reset();
        const std::string waiting = Dxf(pending);
        // Without this second reset the built circle would get later handles than the waiting one,
        // and the texts would differ for that reason alone.
        DxfHandleRegistry::Instance().Reset();
        EXPECT_EQ(waiting, Dxf(built));
        EXPECT_TRUE(pending.IsBuildPending());
    }
}

// Every vertex of b at the position of a's.
void ExpectSamePositions(const CFigure& a, const CFigure& b) {
    const auto pa = a.GetVertexPositions(), pb = b.GetVertexPositions();
    // The sizes must agree before the loop indexes both lists. A fatal assertion here leaves only
    // this helper; the calling test runs on.
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i)
        EXPECT_TRUE(pa[i].Equals(pb[i])) << i;
}

TEST(CCercleRecordTest, RoundTripsThroughABlockAndADrawingFile) {
    auto c = CCercle::FromCentreRadius(CVector(-3, 7, 0), 2.5f);
    std::unique_ptr<CFigure> blockBack = ThroughABlock(*c);
    ASSERT_NE(blockBack, nullptr);
    // The block comes back as a figure of its own with the circle as its first child, so the curve
    // has to be fetched from there and cast.
    auto* child = dynamic_cast<CCercle*>(blockBack->ChildAt(0));
    ASSERT_NE(child, nullptr);
    ExpectPoint(child->GetCentre(), -3, 7);
    EXPECT_TRUE(SameCurveControls(*child, *c));
    ExpectSamePositions(*child, *c);

    // A drawing file leaves the samples out; the build brings them back.
    std::vector<std::uint8_t> drawing;
    {
        NativeFileScope scope;
        drawing = Saved(*c);
    }
    // The right-hand save runs outside the scope and so includes the samples, which makes it the
    // longer record.
    EXPECT_LT(drawing.size(), Saved(*c).size());
    std::unique_ptr<CCercle> read;
    {
        // The record is read under a scope of its own, as it was written, because the first one
        // has already ended.
        NativeFileScope scope;
        ByteReader r(drawing);
        read = CCercle::FromStream(r);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(r.AtEnd());
    }
    // The drawing record brought no samples, so the circle must report the need itself; the mesh
    // positions are compared only after the build.
    EXPECT_TRUE(read->NeedsBuild());
    read->Build(nullptr);
    EXPECT_TRUE(SameCurveControls(*read, *c));
    ExpectSamePositions(*read, *c);
}

TEST(CCercleRecordTest, LegacyReaderReadsTheCentreBlockThenTheOlderCurve) {
    // An older curve record without control data, then room to spare.
    ByteWriter curve;
    for (std::int32_t v : {150, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0})
        curve.WriteI32(v);
    curve.WriteZeros(4 * 8 + 2);
    const std::vector<std::uint8_t> figure = LegacyFigurePart();
    curve.WriteBytes(figure.data(), figure.size());
    curve.WriteZeros(4096);
    // Reads the curve record alone, only to learn its length. The record is padded with 4096 zero
    // bytes, so its end cannot be told from the size of the buffer.
    CBezier plain;
    ByteReader alone(curve.Data());
    ASSERT_TRUE(plain.OpenLegacy(alone)) << alone.Error();
    const std::size_t curveSize = alone.Position();

    ByteWriter w;
    // The circle record is the wide centre of 176 bytes, the arc first sample of 4, then the same
    // curve record as measured above.
    CVector(4, 5, 6).WriteWide(w);
    w.WriteI32(7);
    w.WriteBytes(curve.Data().data(), curve.Size());
    CCercle c;
    ByteReader r(w.Data());
    ASSERT_TRUE(c.OpenLegacy(r)) << r.Error();
    // The circle reader must use up its own 180 bytes and then exactly what the plain curve reader
    // used, leaving the padding unread.
    EXPECT_EQ(r.Position(), 176 + 4 + curveSize);
    ExpectPoint(c.GetCentre(), 4, 5, 6);
    EXPECT_EQ(c.arcFirstSample, 7);
    EXPECT_EQ(c.uSampleCount, 150);
    EXPECT_EQ(c.GetClassName(), "CCercle");

    // A cut centre block or arc first sample fails before the curve.
    for (std::size_t cut : {std::size_t{0}, std::size_t{100}, std::size_t{175}, std::size_t{178}}) {
        // A fresh circle for each cut keeps one failed read from affecting the next. The lengths
        // 0, 100 and 175 end within the centre block, 178 within the arc first sample.
        CCercle shortOne;
        ByteReader sr(w.Data().data(), cut);
        EXPECT_FALSE(shortOne.OpenLegacy(sr)) << cut;
        EXPECT_FALSE(sr.Ok()) << cut;
    }
}

// A circle whose outline is two polylines is no CIRCLE or ARC: its control
// data go out as one SPLINE.
TEST(CCercleRecordTest, TwoOutlinePolylinesFallBackToASpline) {
    auto c = CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    const OutlinePolylines outline = c->GetOutlinePolylines();
    ASSERT_EQ(outline.size(), 1u);
    // Refers into the local outline, which outlives the change of mesh below; both halves are
    // copied out of it.
    const OutlinePoints& line = outline.front();
    const std::size_t half = line.size() / 2;
    // Both halves keep the point at the cut, so the drawn shape has no gap. With 150 points the
    // first half holds 0 to 75 and the second 75 to 149.
    c->SetMeshFromPolylines({OutlinePoints(line.begin(), line.begin() + half + 1),
                             OutlinePoints(line.begin() + half, line.end())});
    ASSERT_EQ(c->GetOutlinePolylines().size(), 2u);
    EXPECT_FALSE(FitCircleOutline(*c).isCircle);
    const std::string text = Dxf(*c);
    EXPECT_NE(text.find("SPLINE\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("CIRCLE"), std::string::npos);
    // The search includes the line ends on both sides, so a longer word that merely ends in ARC
    // does not count as the entity.
    EXPECT_EQ(text.find("\r\nARC\r\n"), std::string::npos);
    // In a SPLINE, group 73 is the number of control points and group 71 the degree.
    EXPECT_EQ(GroupValue(text, " 73"), 13.0);
    EXPECT_EQ(GroupValue(text, " 71"), 3.0);
}

// Qt sets the C library's locale from the environment; the entities must
// still carry '.'.
TEST(CCercleRecordTest, DxfUnderACommaDecimalLocale) {
    // The fractional values matter: a decimal comma could not show up in whole numbers.
    auto circle = CCercle::FromCentreRadius(CVector(0.5, -1.25, 0), 10.5f);
    CCercle arc;
    ASSERT_TRUE(MakeArcCurve(&arc, CVector(0.5, 0.5, 0), CVector(3.5, 0.5, 0), M_PI));
    auto spline = CCercle::FromCentreRadius(CVector(0, 0, 0), 2.5f);
    spline->Build(nullptr);
    for (CVector4& p : spline->samplePoints)
        p.y *= 2;
    spline->Rebuild(nullptr);
    // The three entities in order, handles numbered from the start.
    const auto texts = [&] {
        // Resetting within the lambda makes its result repeatable, so the two runs can differ only
        // through the locale.
        DxfHandleRegistry::Instance().Reset();
        std::string t = Dxf(*circle);
        t += Dxf(arc);
        return t + Dxf(*spline);
    };
    const std::string before = texts();
    ASSERT_NE(before.find("CIRCLE\r\n"), std::string::npos);
    ASSERT_NE(before.find("ARC\r\n"), std::string::npos);
    ASSERT_NE(before.find("SPLINE\r\n"), std::string::npos);

    // With a null name setlocale only queries. The string it returns may be overwritten by the
    // next call, so it is copied before the locale is changed.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    // A failed setlocale returns null and leaves the locale as it was, so the test can be skipped
    // here with nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const std::string after = texts();
    // Restored before the comparisons, as the locale belongs to the whole process and later tests
    // share it.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.find(','), std::string::npos);
}

} // namespace
