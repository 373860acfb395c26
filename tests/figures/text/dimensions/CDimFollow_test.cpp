// A placed dimension following new end points, circles and arcs.

#include <cmath>

#include "dim_fixture.h"

using CDimFollow = DimFixture;

TEST_F(CDimFollow, LinearKindsKeepTheirLineWhenAnEndMoves) {
    struct Case {
        const char* kind;
        CVector newEnd;
        CVector lineStart, lineEnd;
        const char* text;
    } cases[] = {
        // Horizontal: the line stays at y 50 and shows |dx|.
        {"DimH", CVector(150, 20, 0), CVector(0, 50, 0), CVector(150, 50, 0), "150 mm"},
        // Vertical: the line stays at x 100 and shows |dy|.
        {"DimV", CVector(40, 80, 0), CVector(100, 0, 0), CVector(100, 80, 0), "80 mm"},
        // Free: the line's middle, taken across the new segment, gives its offset.
        {"DimF", CVector(0, 60, 0), CVector(50, 0, 0), CVector(50, 60, 0), "60 mm"},
    };
    for (const Case& c : cases) {
        auto dim = Dragged(c.kind, CVector(0, 0, 0), CVector(100, 50, 0));
        dim->SetEndPoint(1, c.newEnd);
        const auto line = Part(*dim, 1);
        ExpectPoint(line.front(), c.lineStart.x, c.lineStart.y, 1e-9);
        ExpectPoint(line.back(), c.lineEnd.x, c.lineEnd.y, 1e-9);
        EXPECT_EQ(dim->GetValueText(), c.text) << c.kind;
        ExpectPoint(Part(*dim, 4).front(), c.newEnd.x, c.newEnd.y, 1e-9);
        ExpectPoint(Part(*dim, 0)[1], c.lineStart.x, c.lineStart.y, 1e-9); // arrow tips on the ends
        ExpectPoint(Part(*dim, 2)[1], c.lineEnd.x, c.lineEnd.y, 1e-9);
    }
}

TEST_F(CDimFollow, AlignedDimensionKeepsItsSignedOffset) {
    auto dim = Dragged("DimF", CVector(0, 0, 0), CVector(100, 0, 0));
    dim->DrawRubberBand(0, dc.get(), CVector(100, 20, 0)); // 20 to the left of the segment
    dim->SetEndPoint(1, CVector(150, 0, 0));
    const auto line = Part(*dim, 1);
    ExpectPoint(line.front(), 0, 20, 1e-9);
    ExpectPoint(line.back(), 150, 20, 1e-9);
    EXPECT_EQ(dim->GetValueText(), "150 mm");
}

TEST_F(CDimFollow, ZeroLengthEndsStoreThePointButKeepTheChildren) {
    for (const char* kind : {"DimF", "DimH"}) {
        auto dim = Dragged(kind, CVector(0, 0, 0), CVector(100, 50, 0));
        const auto before = Part(*dim, 1);
        dim->SetEndPoint(1, kind == std::string("DimF") ? CVector(0, 0, 0) : CVector(0, 70, 0));
        const auto after = Part(*dim, 1);
        ExpectPoint(after.front(), before.front().x, before.front().y);
        ExpectPoint(after.back(), before.back().x, before.back().y);
    }
}

TEST_F(CDimFollow, RadialFollowsItsCircleOnEitherSide) {
    CDim dim;
    dim.KindFromName("DimR");
    dim.SetRadius(10);
    dim.AddPicks(EdgeRecord(CVector(10, 0, 0), CVector(9, 3, 0)));
    ASSERT_TRUE(dim.Regenerate(dc.get()));
    dim.FollowCircle(CVector(0, 0, 0), 50, CVector(100, 0, 0));
    ExpectPoint(Part(dim, 1).front(), 50, 0, 1e-9); // the tip on the circle towards the leader
    ExpectPoint(Part(dim, 1).back(), 100, 0, 1e-9);
    ExpectPoint(Part(dim, 2).back(), 160, 0, 1e-9);
    ExpectPoint(Part(dim, 0)[1], 50, 0, 1e-9);
    EXPECT_EQ(dim.GetValueText(), "R50 mm");
    EXPECT_NEAR(dim.MeasuredValue(), 50, 1e-6);
    // Left of the centre the shelf turns left; on the circle the axis is radial.
    dim.FollowCircle(CVector(0, 0, 0), 50, CVector(-50, 0, 0));
    ExpectPoint(Part(dim, 2).back(), -110, 0, 1e-9);
    const auto arrow = Part(dim, 0);
    ExpectPoint(arrow[1], -50, 0, 1e-9);
    EXPECT_NEAR(arrow[0].x, -80, 1e-9);
}

TEST_F(CDimFollow, ArcGeometryNeedsThreePointsNotInLine) {
    auto dim = Angle(CVector(0, 0, 0), CVector(100, 0, 0), CVector(0, 0, 0), CVector(0, 100, 0));
    // The cache answers even after the arc child changed by hand.
    SetPolyline(dim->Child(2), {CVector(0, 0, 0), CVector(1, 0, 0)});
    CVector c, s, e;
    double r = 0;
    EXPECT_TRUE(dim->ArcGeometry(c, s, e, r));
    ExpectPoint(s, 1, 0, 1e-9);
    // A dimension read back has no cache: the arc child is fitted.
    CDim fresh;
    fresh.KindFromName("DimA");
    for (int i = 0; i < dim->ChildCount(); ++i) fresh.AddChild(dim->Child(i));
    EXPECT_FALSE(fresh.ArcGeometry(c, s, e, r));
    SetPolyline(fresh.Child(2), {CVector(0, 0, 0), CVector(1, 0, 0), CVector(2, 0, 0)});
    EXPECT_FALSE(fresh.ArcGeometry(c, s, e, r));
    SetPolyline(fresh.Child(2), {CVector(10, 0, 0), CVector(7.0710678, 7.0710678, 0), CVector(0, 10, 0)});
    ASSERT_TRUE(fresh.ArcGeometry(c, s, e, r));
    ExpectPoint(c, 0, 0, 1e-6);
    EXPECT_NEAR(fresh.ArcAngleDegrees(), 90, 1e-5);
}

TEST_F(CDimFollow, SetArcTurnsTheAngleAndNeedsAHost) {
    auto dim = Angle(CVector(0, 0, 0), CVector(100, 0, 0), CVector(0, 0, 0), CVector(100, 100, 0));
    const double r = 20;
    dim->SetArc(CVector(10, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0), r);
    EXPECT_NEAR(dim->MeasuredValue(), 90, 1e-6);
    EXPECT_EQ(dim->GetValueText(), "90 deg");
    ExpectPoint(Part(*dim, 3).front(), 10, 0, 1e-9);
    // Without the text host nothing changes, not even the cache.
    CTextCad::SetParentWindow(nullptr);
    dim->SetArc(CVector(0, 0, 0), CVector(1, 0, 0), CVector(-1, 0, 0), r);
    EXPECT_NEAR(dim->MeasuredValue(), 90, 1e-6);
}
