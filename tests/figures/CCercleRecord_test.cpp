/*
 * Checks the circle figure's saved bytes and its DXF export. Records are examined at fixed
 * offsets, sent through the factory and back, and cut short to see that reading fails. The export
 * tests search the written text for the entity name and its group values, expecting a circle, an
 * arc or neither depending on the shape of the curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "figures/CCercle.h"
#include "figures/CircleArcs.h"
#include "figures/FigureFactory.h"
#include "formats/dxf/DxfWriter.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

namespace {

double DoubleAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    double v = 0;
    // Copying the bytes avoids an unaligned read, since an offset into the record need not suit a
    // double. The value is taken in the host's byte order.
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

std::vector<std::uint8_t> Saved(CCercle& c) {
    ByteWriter w;
    c.Save(w);
    return w.Take();
}

// The value of the first group with the code, NaN when there is none.
double GroupValue(const std::string& text, const char* code) {
    // The code must be passed with its leading padding, as in " 50", because the search is for
    // plain text followed by a line end. The number starts two characters after the code, past the
    // CR and LF, and stod stops at the next line end.
    const std::size_t at = text.find(std::string(code) + "\r\n");
    if (at == std::string::npos) return std::nan("");
    return std::stod(text.substr(at + std::strlen(code) + 2));
}

std::string Dxf(CCercle& c) {
    DxfWriter dxf;
    c.ExportDxf(dxf);
    return dxf.Text();
}

TEST(CCercleRecordTest, TheCentreBlockLeadsTheRecord) {
    auto c = CCercle::FromCentreRadius(CVector(1, 2, 3), 4.0f);
    const std::vector<std::uint8_t> bytes = Saved(*c);
    // The checks below read as far as byte 179, so a shorter record has to stop the test here.
    ASSERT_GT(bytes.size(), 180u);
    EXPECT_EQ(DoubleAt(bytes, 112), 1.0);
    EXPECT_EQ(DoubleAt(bytes, 120), 2.0);
    EXPECT_EQ(DoubleAt(bytes, 128), 3.0);
    EXPECT_EQ(DoubleAt(bytes, 136), 1.0);
    for (std::size_t i : {std::size_t{0}, std::size_t{32}, std::size_t{104}, std::size_t{152}, std::size_t{168}})
        EXPECT_EQ(DoubleAt(bytes, i), 0.0) << i;
    // The arc first sample follows the block.
    EXPECT_EQ(bytes[176] | bytes[177] | bytes[178] | bytes[179], 0);
}

TEST(CCercleRecordTest, RoundTripThroughTheFactory) {
    auto c = CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f);
    c->SetTag("Circle");
    ByteWriter w;
    ASSERT_TRUE(WriteFigureWithCode(*c, w, nullptr));
    ByteReader r(w.Data());
    // The type code precedes the record and has to be consumed first, because ReadFigureOfType
    // takes the type as an argument and starts at the body.
    EXPECT_EQ(r.ReadI32(), kFigureCercle);
    std::unique_ptr<CFigure> read = ReadFigureOfType(kFigureCercle, r, nullptr);
    ASSERT_TRUE(read);
    EXPECT_TRUE(r.AtEnd());
    auto* back = dynamic_cast<CCercle*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetClassName(), "CCercle");
    ExpectPoint(back->GetCentre(), 10, 20);
    EXPECT_EQ(back->uDegree, 3);
    EXPECT_EQ(back->uControlCount, 13);
    // A cubic chain of four pieces has 4 * 3 + 1 = 13 control points, and a spline needs points +
    // degree + 1 knots: 13 + 3 + 1 = 17.
    EXPECT_EQ(back->uKnots.size(), 17u);
    ASSERT_EQ(back->controlPoints.size(), 13u);
    for (int i = 0; i < 13; ++i)
        ExpectPoint(back->controlPoints[i], c->controlPoints[i].x, c->controlPoints[i].y, 0);
    back->Build(nullptr);
    EXPECT_EQ(back->GetMesh().GetVertexCount(), c->GetMesh().GetVertexCount());
}

TEST(CCercleRecordTest, DamagedRecordsFailCleanly) {
    auto c = CCercle::FromCentreRadius(CVector(1, 2, 0), 3.0f);
    const std::vector<std::uint8_t> bytes = Saved(*c);
    // Tries each length up to 200 bytes, then each seventh, which covers the fixed leading block
    // closely and keeps the loop short. The full length is never reached, so each read must give
    // null and leave the reader in its failed state.
    for (std::size_t cut = 0; cut < bytes.size(); cut += (cut < 200 ? 1 : 7)) {
        ByteReader r(bytes.data(), cut);
        EXPECT_FALSE(ReadFigureOfType(kFigureCercle, r, nullptr)) << cut;
        EXPECT_FALSE(r.Ok()) << cut;
    }
}

TEST(CCercleRecordTest, DxfCircleAndArcs) {
    auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    const std::string text = Dxf(*circle);
    EXPECT_NE(text.find("CIRCLE\r\n"), std::string::npos);
    EXPECT_NE(text.find(" 40\r\n10.0"), std::string::npos) << text;
    // Group 50 is an arc's start angle, so a full circle must not carry one.
    EXPECT_EQ(text.find(" 50\r\n"), std::string::npos);

    struct Case {
        double startDegrees, sweep, start, end;
    };
    // DXF arcs run counter-clockwise. The second case sweeps from 90 back to 0, so its ends are
    // swapped and it exports as 0 to 90 like the first. The third crosses zero: 350 + 20 = 370,
    // which is 10.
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
            EXPECT_NEAR(std::remainder(GroupValue(t, " 51") - k.end, 360.0), 0.0, 1.0) << t;
        }
    }
    // An ellipse falls back to the curve's entity.
    auto ellipse = CCercle::FromCentreRadius(CVector(0, 0, 0), 10.0f);
    // Doubling y stretches the radius 10 circle to half-axes of 10 and 20. Rebuild follows so that
    // the curve is made from the moved samples before export.
    for (CVector& p : ellipse->samplePoints)
        p.y *= 2;
    ellipse->Rebuild(nullptr);
    const std::string e = Dxf(*ellipse);
    EXPECT_EQ(e.find("CIRCLE"), std::string::npos) << e;
    EXPECT_EQ(e.find("ARC"), std::string::npos);
}

} // namespace
