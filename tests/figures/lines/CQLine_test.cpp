#include "figures/lines/CQLine.h"

#include "figures/line_probe.h"
#include "figures/pick_probe.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class CQLineTest : public testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// The second end point the machine gives for p after a button-down at s.
CVector SecondPoint(const std::string& kind, const CVector& s, const CVector& p, CVector rayStart = CVector(),
                    CVector rayEnd = CVector()) {
    QLineProbe q;
    q.SetKind(kind);
    q.SetReferenceRay(rayStart, rayEnd);
    q.OnCreateButtonDown(s);
    q.Rare().endB = CVector(-99, -99, -99);
    q.InputPointPreview(true, p);
    return q.Rare().endB;
}

TEST_F(CQLineTest, ConstrainedSecondPoints) {
    struct Case {
        const char* kind;
        CVector p;
        CVector expected;
    };
    const CVector s(0, 0, 0);
    const double l1000 = std::sqrt(1000.0);
    const CVector unchanged(-99, -99, -99);
    const Case cases[] = {
        {"qline", CVector(30, 10, 0), CVector(l1000, 0, 0)},
        {"qline", CVector(-30, 10, 0), CVector(-l1000, 0, 0)},
        {"qline", CVector(5, 20, 0), CVector(0, std::sqrt(425.0), 0)},
        {"qline", CVector(0, 0, 0), unchanged},
        // Reference along x: the pointer mostly above gives the perpendicular, toward p.
        {"qpline", CVector(3, 40, 0), CVector(0, std::sqrt(1609.0), 0)},
        {"qpline", CVector(3, -40, 0), CVector(0, -std::sqrt(1609.0), 0)},
        {"qpline", CVector(40, 3, 0), CVector(std::sqrt(1609.0), 0, 0)},
        // Whatever the pointer, the length runs to the reference's end (50, 0).
        {"qtline", CVector(3, 40, 0), CVector(50, 0, 0)},
        {"qtline", CVector(-200, 7, 0), CVector(50, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.p.x << "," << c.p.y);
        const CVector got = SecondPoint(c.kind, s, c.p, CVector(-100, 0, 0), CVector(50, 0, 0));
        ExpectNear(got, c.expected.x, c.expected.y, c.expected.z, 1e-6);
    }
    // No direction (a point-like ray, a point on the reference line): unchanged.
    ExpectNear(SecondPoint("qpline", s, CVector(3, 40, 0), CVector(5, 5, 0), CVector(5, 5, 0)), -99, -99, -99);
    ExpectNear(SecondPoint("qpline", s, CVector(3, 40, 0), CVector(0, 40, 0), CVector(10, 40, 0)), -99, -99, -99);
}

TEST_F(CQLineTest, ChainingAndCommit) {
    QLineProbe q;
    EXPECT_EQ(q.GetClassName(), "CQLine");
    EXPECT_EQ(q.m_outlineDirty, 1);
    EXPECT_FALSE(q.CommitSegment()); // nothing entered yet
    q.SetKind("qline");
    q.OnCreateButtonDown(AtPixel(100, 100));
    q.OnCreateButtonUp(AtPixel(200, 103));
    EXPECT_EQ(q.m_inputState, 3);
    EXPECT_TRUE(q.CommitSegment());
    EXPECT_EQ(q.GetMesh().GetVertexCount(), 2);

    // Within 10 pixels of the own last input point: starts at the previous end.
    q.OnCreateButtonDown(AtPixel(205, 100));
    ExpectPoint(q.Rare().endA, q.m_secondInputs.back().x, q.m_secondInputs.back().y);
    ExpectPoint(q.Rare().endA, AtPixel(200, 100).x, AtPixel(200, 100).y, 0.05);
    q.OnCreateButtonUp(AtPixel(203, 200));
    EXPECT_FALSE(q.CommitSegment());
    std::vector<float> params;
    for (const auto& [id, v] : q.GetMesh().VertexMap())
        params.push_back(v->CurveParam());
    EXPECT_EQ(params, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(q.GetMesh().GetEdgeCount(), 2);
    EXPECT_EQ(q.m_outlineDirty, 0);

    // Further away: starts at the pointer.
    q.OnCreateButtonDown(AtPixel(400, 400));
    ExpectPoint(q.Rare().endA, AtPixel(400, 400).x, AtPixel(400, 400).y);
}

TEST_F(CQLineTest, RecordReadsBackAsAQuickLine) {
    CQLine q;
    q.SetKind("qline");
    q.OnCreateButtonDown(CVector(0, 0, 0));
    q.OnCreateButtonUp(CVector(100, 2, 0));
    ASSERT_TRUE(q.CommitSegment());
    ByteWriter w;
    q.Save(w);
    ByteWriter lineBytes;
    static_cast<CLine&>(q).CLine::Save(lineBytes);
    EXPECT_EQ(w.Data(), lineBytes.Data());

    CQLine read;
    ByteReader in(w.Data());
    ASSERT_TRUE(read.Open(in));
    EXPECT_EQ(read.GetClassName(), "CQLine");
    EXPECT_TRUE(read.GetKind().empty());
    EXPECT_EQ(read.GetMesh().GetVertexCount(), 2);

    // A clone is a line that carries the quick line's name.
    auto clone = q.Clone();
    EXPECT_EQ(typeid(*clone), typeid(CLine));
    EXPECT_EQ(clone->GetClassName(), "CQLine");

    CQLine damaged;
    ByteReader cut(w.Data().data(), w.Data().size() / 2);
    EXPECT_FALSE(damaged.Open(cut));
    EXPECT_EQ(damaged.GetMesh().GetVertexCount(), 0);
}

} // namespace
