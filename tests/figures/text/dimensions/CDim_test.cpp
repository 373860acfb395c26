/*
 * Checks how CDim turns picked points into child figures, a measured value and a label, for the
 * linear, angular, radial, leader and multiline kinds. Linear and leader kinds go through press,
 * drag, release and build, while angular and radial ones are built from edge records given to
 * AddPicks. After the build a further drag only places the dimension, and the tests read the
 * children again to see what moved. The last tests write a dimension to bytes and read it back,
 * whole, cut short or with a bad kind.
 */
#include "figures/text/dimensions/CDim.h"

#include <cmath>

#include "dim_fixture.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"
#include "platform/bytes.h"

namespace {
// One byte, not UTF-8: 0xD8 is the slashed O in Latin-1. The label tests compare bytes, so the
// prefix must stay a single char.
const std::string kDiameter(1, char(0xD8));
} // namespace

// The lookup is case-sensitive, and a name it does not know falls to 7, the same kind as
// "multline". The value -1 is seen only before a name was given.
TEST(CDimKind, NamesMapExactly) {
    CDim dim;
    EXPECT_EQ(dim.GetKind(), -1);
    EXPECT_EQ(dim.GetClassName(), "CDim");
    const std::pair<const char*, int> names[] = {{"DimV", 0}, {"DimH", 1}, {"DimF", 2},   {"DimD", 3},
                                                 {"DimR", 4}, {"DimA", 5}, {"leader", 6}, {"multline", 7}};
    for (const auto& [name, kind] : names) {
        dim.KindFromName(name);
        EXPECT_EQ(dim.GetKind(), kind) << name;
    }
    for (const char* other : {"dimv", "Leader", "", "multiline"}) {
        // The same object is reused, so an unknown name must overwrite the kind and not leave the
        // previous one.
        dim.KindFromName(other);
        EXPECT_EQ(dim.GetKind(), 7) << other;
    }
}

using CDimBuild = DimFixture;

// The children of a linear dimension are, in order, first arrow, line, second arrow, two extension
// lines and label. From (0, 0) to (100, 50), DimH puts its line at the cursor's y, from (0, 50) to
// (100, 50), and measures 100; DimV puts it at x 100 and measures 50. DimF joins the two points
// directly: 30 and 40 give 50.
TEST_F(CDimBuild, LinearKindsSquareTheirLineAndMeasure) {
    struct Case {
        const char* kind;
        CVector q;
        CVector lineStart, lineEnd;
        double value;
        const char* text;
    } cases[] = {
        {"DimH", CVector(100, 50, 0), CVector(0, 50, 0), CVector(100, 50, 0), 100, "100 mm"},
        {"DimV", CVector(100, 50, 0), CVector(100, 0, 0), CVector(100, 50, 0), 50, "50 mm"},
        {"DimF", CVector(30, 40, 0), CVector(0, 0, 0), CVector(30, 40, 0), 50, "50 mm"},
        {"DimF", CVector(215.4, 0, 0), CVector(0, 0, 0), CVector(215.4, 0, 0), 215.4, "215 mm"},
    };
    for (const Case& c : cases) {
        auto dim = Dragged(c.kind, CVector(0, 0, 0), c.q);
        ASSERT_EQ(dim->ChildCount(), 6) << c.kind;
        const auto line = Part(*dim, 1);
        ASSERT_EQ(line.size(), 2u);
        ExpectPoint(line.front(), c.lineStart.x, c.lineStart.y);
        ExpectPoint(line.back(), c.lineEnd.x, c.lineEnd.y);
        // The value is kept unrounded and only the label is rounded, so 215.4 is measured and "215
        // mm" shown.
        EXPECT_NEAR(dim->MeasuredValue(), c.value, 1e-9) << c.kind;
        EXPECT_EQ(dim->GetValueText(), c.text);
        // The extension lines start at the measured points.
        ExpectPoint(Part(*dim, 3).front(), 0, 0);
        ExpectPoint(Part(*dim, 4).front(), c.q.x, c.q.y);
        // Arrow tips on the line's ends.
        ExpectPoint(Part(*dim, 0)[1], c.lineStart.x, c.lineStart.y);
        ExpectPoint(Part(*dim, 2)[1], c.lineEnd.x, c.lineEnd.y);
        // Children are plain figures.
        EXPECT_EQ(dim->Child(0)->GetClassName(), "CLine");
        EXPECT_EQ(dim->Child(5)->GetClassName(), "CTextCad");
    }
    auto free = Dragged("DimF", CVector(0, 0, 0), CVector(30, 40, 0));
    // The direction is the plain difference of the two points, not a unit vector.
    ExpectPoint(free->GetDimDirection(), 30, 40);
}

// After the first build IsPending is false. A repeated call still returns true and turns IsPending
// true, but it adds no second set of children.
TEST_F(CDimBuild, SecondRegenerateOnlyClearsTheFlag) {
    auto dim = Dragged("DimH", CVector(0, 0, 0), CVector(100, 50, 0));
    EXPECT_FALSE(dim->IsPending());
    const auto before = Part(*dim, 1);
    EXPECT_TRUE(dim->Regenerate(dc.get()));
    EXPECT_TRUE(dim->IsPending());
    EXPECT_EQ(dim->ChildCount(), 6);
    ExpectPoint(Part(*dim, 1).front(), before.front().x, before.front().y);
}

// Only the part of the cursor's offset across the measuring direction counts. The measured points
// stay put, so the extension lines grow or shrink while the value keeps its 100.
TEST_F(CDimBuild, PlacementDragMovesTheLineAcrossOnly) {
    auto h = Dragged("DimH", CVector(0, 0, 0), CVector(100, 50, 0));
    h->DrawRubberBand(0, dc.get(), CVector(100, 80, 0));
    ExpectPoint(Part(*h, 1).front(), 0, 80);
    ExpectPoint(Part(*h, 1).back(), 100, 80);
    // The extension lines run from the measured points to 30 past the tips.
    ExpectPoint(Part(*h, 3).front(), 0, 0);
    ExpectPoint(Part(*h, 3).back(), 0, 110);
    ExpectPoint(Part(*h, 4).front(), 100, 50);
    ExpectPoint(Part(*h, 4).back(), 100, 110);
    EXPECT_EQ(h->GetValueText(), "100 mm");
    EXPECT_NEAR(h->MeasuredValue(), 100, 1e-9);

    auto f = Dragged("DimF", CVector(0, 0, 0), CVector(100, 0, 0));
    f->DrawRubberBand(0, dc.get(), CVector(160, 0, 0)); // along its own direction
    ExpectPoint(Part(*f, 1).front(), 0, 0);
    // The offset (160, -20) has 160 along the line, which is dropped, and -20 across it, which
    // moves both ends.
    f->DrawRubberBand(0, dc.get(), CVector(160, -20, 0));
    ExpectPoint(Part(*f, 1).front(), 0, -20);
    ExpectPoint(Part(*f, 1).back(), 100, -20);
}

// One dimension is dragged through the four quadrants, so each case starts from the state the
// previous one left. The start and end are unit directions from the corner, ordered
// counter-clockwise: for the cursor (-10, 10) they are (0, 1) and (-1, 0), which keeps the sweep
// at 90 and not 270.
TEST_F(CDimBuild, AngleFollowsTheCursorIntoEachQuadrant) {
    // Edges along the x axis and the y axis, meeting at the origin.
    auto dim = Angle(CVector(0, 0, 0), CVector(100, 0, 0), CVector(0, 0, 0), CVector(0, 100, 0));
    ASSERT_EQ(dim->ChildCount(), 6);
    struct Case {
        CVector cursor;
        CVector start, end;
    } cases[] = {
        {CVector(10, 10, 0), CVector(1, 0, 0), CVector(0, 1, 0)},
        {CVector(-10, 10, 0), CVector(0, 1, 0), CVector(-1, 0, 0)},
        {CVector(-10, -10, 0), CVector(-1, 0, 0), CVector(0, -1, 0)},
        {CVector(10, -10, 0), CVector(0, -1, 0), CVector(1, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(dim->DrawRubberBand(0, dc.get(), c.cursor));
        CVector centre, s, e;
        double r = 0;
        ASSERT_TRUE(dim->ArcGeometry(centre, s, e, r));
        ExpectPoint(centre, 0, 0, 1e-9);
        // The arc passes through the cursor, so its radius is the distance to the corner: 10 and
        // 10 give the root of 200.
        EXPECT_NEAR(r, std::sqrt(200.0), 1e-9);
        ExpectPoint(s, c.start.x, c.start.y, 1e-9);
        ExpectPoint(e, c.end.x, c.end.y, 1e-9);
        EXPECT_NEAR(dim->MeasuredValue(), 90, 1e-6);
        EXPECT_EQ(dim->GetValueText(), "90 deg");
        // Both extension lines begin at the corner.
        ExpectPoint(Part(*dim, 3).front(), 0, 0, 1e-9);
        ExpectPoint(Part(*dim, 4).front(), 0, 0, 1e-9);
    }
    // The cursor on the corner changes nothing.
    EXPECT_FALSE(dim->DrawRubberBand(0, dc.get(), CVector(0, 0, 0)));
}

TEST_F(CDimBuild, AngleAtFortyFiveDegrees) {
    auto dim = Angle(CVector(0, 0, 0), CVector(100, 0, 0), CVector(0, 0, 0), CVector(100, 100, 0));
    ASSERT_EQ(dim->ChildCount(), 6);
    EXPECT_NEAR(dim->MeasuredValue(), 45, 1e-6);
    EXPECT_EQ(dim->GetValueText(), "45 deg");
}

// An angle needs two edges whose lines meet. Parallel edges have no corner, and a single pick or a
// radial dimension without picks gives too little to build from; the result is an empty figure,
// not an error.
TEST_F(CDimBuild, ParallelEdgesAndTooFewPicksBuildNothing) {
    auto parallel = Angle(CVector(0, 0, 0), CVector(100, 0, 0), CVector(0, 10, 0), CVector(100, 10, 0));
    EXPECT_EQ(parallel->ChildCount(), 0);
    EXPECT_TRUE(parallel->IsDegenerate());
    CDim one;
    one.KindFromName("DimA");
    one.AddPicks(EdgeRecord(CVector(0, 0, 0), CVector(1, 0, 0)));
    EXPECT_FALSE(one.Regenerate(dc.get()));
    EXPECT_EQ(one.ChildCount(), 0);
    CDim radial;
    radial.KindFromName("DimR");
    EXPECT_FALSE(radial.Regenerate(dc.get()));
    EXPECT_TRUE(radial.IsDegenerate());
}

// The radius comes from SetRadius, not from the picked points: 100 reads R100 for DimR and 200
// with the diameter sign for DimD. The cursor becomes the elbow of the leader, and the shelf runs
// 60 units to the right of it, from x 200 to 260.
TEST_F(CDimBuild, RadialShowsRadiusAndDiameterAndPlacesItsLeader) {
    for (const char* kind : {"DimR", "DimD"}) {
        CDim dim;
        dim.KindFromName(kind);
        dim.SetRadius(100);
        dim.AddPicks(EdgeRecord(CVector(100, 0, 0), CVector(99, 10, 0)));
        ASSERT_TRUE(dim.Regenerate(dc.get()));
        ASSERT_EQ(dim.ChildCount(), 4);
        EXPECT_EQ(dim.GetValueText(), std::string(kind) == "DimR" ? "R100 mm" : kDiameter + "200 mm");
        EXPECT_NEAR(dim.MeasuredValue(), std::string(kind) == "DimR" ? 100 : 200, 1e-9);
        dim.DrawRubberBand(0, dc.get(), CVector(200, 50, 0));
        ExpectPoint(Part(dim, 1).back(), 200, 50);
        ExpectPoint(Part(dim, 2).front(), 200, 50);
        ExpectPoint(Part(dim, 2).back(), 260, 50);
    }
}

// The point 10 units past the shelf's end must fall inside the label's box, strictly between its
// left and right sides. A label pushed too far either way fails one of the two checks.
TEST_F(CDimBuild, RadialLabelSitsAtTheEndOfItsShelf) {
    for (const char* kind : {"DimR", "DimD"}) {
        SCOPED_TRACE(kind);
        CDim dim;
        dim.KindFromName(kind);
        dim.SetRadius(100);
        dim.AddPicks(EdgeRecord(CVector(100, 0, 0), CVector(99, 10, 0)));
        ASSERT_TRUE(dim.Regenerate(dc.get()));
        const double shelfEnd = Part(dim, 2).back().x;
        const CAABB label = dim.Child(3)->CalcBoundingBox();
        EXPECT_LT(label.min.x, shelfEnd + 10);
        EXPECT_GT(label.max.x, shelfEnd + 10);
    }
}

// The leader's arrow, line and shelf follow the press and the drag; the label needs a device
// context, so it comes with the build. This is why a second build adds one more child here, where
// a linear dimension adds none.
TEST_F(CDimBuild, LeaderAndMultilineTakeShapeWhileDragged) {
    auto leader = Dragged("leader", CVector(0, 0, 0), CVector(50, 50, 0));
    ASSERT_EQ(leader->ChildCount(), 4);
    ExpectPoint(Part(*leader, 1).front(), 0, 0);
    ExpectPoint(Part(*leader, 1).back(), 50, 50);
    ExpectPoint(Part(*leader, 2).front(), 50, 50);
    ExpectPoint(Part(*leader, 2).back(), 110, 50);
    ExpectPoint(Part(*leader, 0)[1], 0, 0); // the tip on the pressed point
    EXPECT_EQ(Text(leader->Child(3)), "Leader text");
    EXPECT_FALSE(leader->IsDegenerate());
    // A leader built again collects another label.
    leader->Regenerate(dc.get());
    EXPECT_EQ(leader->ChildCount(), 5);

    auto multiline = Dragged("multline", CVector(0, 0, 0), CVector(100, 0, 0));
    ASSERT_EQ(multiline->ChildCount(), 2);
    ExpectPoint(Part(*multiline, 0).front(), 0, 0);
    ExpectPoint(Part(*multiline, 0).back(), 100, 0);
    const auto second = Part(*multiline, 1);
    // The absolute value is taken because the second line may lie on either side; only the gap of
    // 5 is fixed.
    EXPECT_NEAR(std::fabs(second.front().y), 5, 1e-9);
    EXPECT_NEAR(second.back().x - second.front().x, 100, 1e-9);
}

// The extent is judged per axis and not by length: (0.9, 0.9) is about 1.27 long yet degenerate,
// since neither axis reaches 1, while (1, 0) is long enough.
TEST_F(CDimBuild, DegenerateLeaderAndMultilineTable) {
    struct Case {
        CVector release;
        bool degenerate;
    } cases[] = {{CVector(0, 0, 0), true}, {CVector(0.9, 0.9, 0), true}, {CVector(1, 0, 0), false}};
    for (const Case& c : cases) {
        auto leader = Dragged("leader", CVector(0, 0, 0), c.release);
        EXPECT_EQ(leader->IsDegenerate(), c.degenerate) << c.release.x;
        auto multiline = Dragged("multline", CVector(0, 0, 0), c.release);
        EXPECT_EQ(multiline->IsDegenerate(), c.degenerate) << c.release.x;
    }
}

TEST_F(CDimBuild, MessagesChangeNothingAndPicksAreKeptOncePerFigure) {
    auto dim = Dragged("DimH", CVector(0, 0, 0), CVector(100, 50, 0));
    const double opacity = dim->GetExportStyle().opacity;
    CFigure* self = dim.get();
    void* payload[2] = {self, nullptr};
    double half = 0.5;
    dim->Update("move", payload);
    dim->Update("Transparency", &half);
    // Exact equality is meant: the message must leave the number untouched, not merely close to
    // it.
    EXPECT_EQ(dim->GetExportStyle().opacity, opacity);
    CLine line(CVector(0, 0, 0), CVector(10, 0, 0));
    dim->AddMeasuredPick(&line, EdgeRecord(CVector(0, 0, 0), CVector(10, 0, 0)));
    // The record differs from the first one but the figure is the same, and the figure alone
    // decides, so no second entry appears.
    dim->AddMeasuredPick(&line, EdgeRecord(CVector(0, 0, 0), CVector(5, 0, 0)));
    EXPECT_EQ(dim->GetMeasuredFigures().size(), 1u);
}

TEST_F(CDimBuild, BoundingBoxKeepsTheGroupMark) {
    auto dim = Dragged("DimH", CVector(0, 0, 0), CVector(100, 50, 0));
    dim->SetGroupSelected(1);
    // The mark is read after the box was computed, because computing it must not change the
    // selection.
    const CAABB box = dim->CalcBoundingBox();
    EXPECT_EQ(dim->IsGroupSelected(), 1);
    // The bounds are one-sided because arrows and label may widen the box beyond the measured
    // points.
    EXPECT_LE(box.min.x, 0);
    EXPECT_GE(box.max.x, 100);
}

// The picks are not part of the record. A linear dimension read back can still measure itself,
// since its extension lines start at (0, 0) and (30, 40), which gives 50. A radial one has no such
// lines to measure from.
TEST_F(CDimBuild, RecordRoundTripAndCopies) {
    auto dim = Dragged("DimF", CVector(0, 0, 0), CVector(30, 40, 0));
    ByteWriter writer;
    ASSERT_TRUE(WriteFigureWithCode(*dim, writer, dc.get()));
    ByteReader reader(writer.Data());
    EXPECT_EQ(reader.ReadI32(), kFigureDim);
    std::unique_ptr<CFigure> read = ReadFigureOfType(kFigureDim, reader, dc.get());
    ASSERT_NE(read, nullptr) << reader.Error();
    auto* back = dynamic_cast<CDim*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetClassName(), "CDim");
    EXPECT_EQ(back->GetKind(), kDimF);
    ASSERT_EQ(back->ChildCount(), 6);
    EXPECT_EQ(back->GetValueText(), "50 mm");
    EXPECT_TRUE(back->GetPicks().empty());
    EXPECT_NEAR(back->MeasuredValue(), 50, 1e-9); // from the extension lines
    // A copy is a plain block, written as one.
    std::unique_ptr<CFigure> copy = dim->Clone();
    EXPECT_EQ(copy->GetClassName(), "CLibS");
    EXPECT_EQ(FigureTypeCode(copy.get()), kFigureBlock);
    EXPECT_EQ(copy->ChildCount(), 6);
    // A radial one read back reports 0 until it follows its circle.
    CDim radial;
    radial.KindFromName("DimD");
    radial.SetRadius(10);
    radial.AddPicks(EdgeRecord(CVector(10, 0, 0), CVector(9, 3, 0)));
    radial.Regenerate(dc.get());
    ByteWriter w2;
    ASSERT_TRUE(WriteFigureWithCode(radial, w2, dc.get()));
    ByteReader r2(w2.Data());
    r2.ReadI32();
    auto radialBack = ReadFigureOfType(kFigureDim, r2, dc.get());
    ASSERT_NE(radialBack, nullptr);
    EXPECT_EQ(static_cast<CDim*>(radialBack.get())->MeasuredValue(), 0);
}

TEST_F(CDimBuild, DamagedRecordsFailCleanly) {
    auto dim = Dragged("DimH", CVector(0, 0, 0), CVector(100, 50, 0));
    ByteWriter writer;
    // Save writes the record without the type code, unlike WriteFigureWithCode, so the kind starts
    // at byte 0 here.
    dim->Save(writer);
    const std::vector<std::uint8_t> bytes = writer.Data();
    // Every cut of the record fails, never half-made.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        ByteReader reader(part);
        EXPECT_EQ(ReadFigureOfType(kFigureDim, reader, dc.get()), nullptr) << cut;
        EXPECT_TRUE(reader.Failed());
    }
    std::vector<std::uint8_t> badKind = bytes;
    badKind[0] = 99;
    ByteReader reader(badKind);
    EXPECT_EQ(ReadFigureOfType(kFigureDim, reader, dc.get()), nullptr);
    // The message repeats the value that was read, which also shows that the changed byte is the
    // low one of the kind.
    EXPECT_NE(reader.Error().find("kind 99"), std::string::npos);
}
