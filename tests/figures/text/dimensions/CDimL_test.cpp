/*
 * Drives CDimL through press, drag, release and one build, then checks the seven child figures by
 * position: 0 and 5 are extension lines, 1 and 4 arrows, 2 and 3 tails, 6 the label. Once built,
 * DrawRubberBand places the dimension instead of sizing it. A saved record brings back the kind
 * and the children but not the press, so a dimension that was read cannot be built again.
 */
#include "figures/text/dimensions/CDimL.h"

#include <cmath>

#include "dim_fixture.h"
#include "figures/blocks/FigureFactory.h"
#include "platform/bytes.h"

namespace {
class CDimLTest : public DimFixture {
protected:
    // The kind is set before the press. The drag gets a null device context because nothing is
    // laid out yet; Regenerate gets the fixture's context, which the label needs.
    std::unique_ptr<CDimL> Made(const char* kind, CVector p, CVector q) {
        auto dim = std::make_unique<CDimL>();
        dim->SetKind(kind);
        dim->OnCreateButtonDown(p);
        dim->DrawRubberBand(0, nullptr, q);
        dim->OnCreateButtonUp(q);
        dim->Regenerate(dc.get());
        return dim;
    }
    static std::vector<CVector> At(const CDimL& dim, int i) { return FirstPolyline(dim.Child(i)); }
};
} // namespace

// DimLH measures along x, DimL along y and DimLV the true distance: (100, 40) gives 100, 40 and
// 107.7, shown as 108. For DimLH the second extension line spans y 0 to 100 before its end nearer
// to q moves onto q. So 40 replaces the 0 and the line runs 40 to 100, while 80 replaces the 100
// and it runs 0 to 80.
TEST_F(CDimLTest, KindsMeasureAndPlaceTheirLines) {
    struct Case {
        const char* kind;
        CVector q;
        const char* text;
        CVector ext2Start, ext2End;
    } cases[] = {
        {"DimLH", CVector(100, 40, 0), "100 mm", CVector(100, 40, 0), CVector(100, 100, 0)},
        // The far vertex is the one nearest the real end.
        {"DimLH", CVector(100, 80, 0), "100 mm", CVector(100, 0, 0), CVector(100, 80, 0)},
        {"DimL", CVector(100, 40, 0), "40 mm", CVector(100, 40, 0), CVector(-100, 40, 0)},
        {"DimLV", CVector(100, 40, 0), "108 mm", CVector(100, 40, 0), CVector(100 - 100 * 40 / std::hypot(100.0, 40.0), 40 + 100 * 100 / std::hypot(100.0, 40.0), 0)},
    };
    for (const Case& c : cases) {
        auto dim = Made(c.kind, CVector(0, 0, 0), c.q);
        ASSERT_EQ(dim->ChildCount(), 7) << c.kind;
        EXPECT_EQ(Text(dim->Child(6)), c.text) << c.kind;
        const auto ext2 = At(*dim, 5);
        ExpectPoint(ext2.front(), c.ext2Start.x, c.ext2Start.y, 1e-6);
        ExpectPoint(ext2.back(), c.ext2End.x, c.ext2End.y, 1e-6);
        EXPECT_EQ(dim->GetClassName(), "CDimL");
        EXPECT_FALSE(dim->IsPending());
    }
}

TEST_F(CDimLTest, ArrowsSitOutsideWithTailsAndASecondBuildDoesNothing) {
    auto dim = Made("DimLH", CVector(0, 0, 0), CVector(100, 40, 0));
    const auto arrow1 = At(*dim, 1), arrow2 = At(*dim, 4);
    ExpectPoint(arrow1[1], 0, 0);
    EXPECT_LT(arrow1[0].x, 0); // the body outside the segment
    ExpectPoint(arrow2[1], 100, 0);
    EXPECT_GT(arrow2[0].x, 100);
    ExpectPoint(At(*dim, 2).front(), -60, 0);
    ExpectPoint(At(*dim, 3).front(), 160, 0);
    EXPECT_TRUE(dim->Regenerate(dc.get()));
    EXPECT_EQ(dim->ChildCount(), 7);
}

TEST_F(CDimLTest, PlacingFollowsTheCursorAcrossOnly) {
    auto dim = Made("DimLH", CVector(0, 0, 0), CVector(100, 80, 0));
    dim->DrawRubberBand(0, dc.get(), CVector(300, 120, 0));
    // The tails' centre follows y only.
    const auto tail = At(*dim, 2);
    EXPECT_NEAR(tail.front().y, 120, 1e-9);
    EXPECT_NEAR(tail.front().x, -60, 1e-9);
    // Extension lines from the measured points to 30 past the tips.
    ExpectPoint(At(*dim, 0).front(), 0, 0);
    ExpectPoint(At(*dim, 0).back(), 0, 150);
    ExpectPoint(At(*dim, 5).front(), 100, 80);
    ExpectPoint(At(*dim, 5).back(), 100, 150);
    EXPECT_EQ(Text(dim->Child(6)), "100 mm");
}

TEST_F(CDimLTest, RecordKeepsKindAndChildren) {
    auto dim = Made("DimLV", CVector(0, 0, 0), CVector(30, 40, 0));
    ByteWriter writer;
    ASSERT_TRUE(WriteFigureWithCode(*dim, writer, dc.get()));
    ByteReader reader(writer.Data());
    EXPECT_EQ(reader.ReadI32(), kFigureDimL);
    auto read = ReadFigureOfType(kFigureDimL, reader, dc.get());
    ASSERT_NE(read, nullptr) << reader.Error();
    auto* back = dynamic_cast<CDimL*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetKind(), 2);
    EXPECT_EQ(back->ChildCount(), 7);
    EXPECT_TRUE(back->IsPending());
    // Never pressed: its build makes nothing and fails nothing.
    EXPECT_FALSE(back->Regenerate(dc.get()));
    EXPECT_EQ(back->ChildCount(), 7);
    EXPECT_EQ(dim->Clone()->GetClassName(), "CLibS");
    // A kind outside 0 to 2 is refused.
    std::vector<std::uint8_t> bytes = writer.Data();
    // Bytes 0 to 3 hold the type code, so offset 4 is the first byte of the kind.
    bytes[4] = 7;
    ByteReader bad(bytes);
    // ReadFigureOfType takes the type as an argument, so the code must be consumed first.
    bad.ReadI32();
    EXPECT_EQ(ReadFigureOfType(kFigureDimL, bad, dc.get()), nullptr);
    EXPECT_TRUE(bad.Failed());
}
