/*
 * Checks how a CDimA turns two clicks on figures into a fillet arc or a chamfer line, and how the
 * same class behaves as a stored, draggable block. The corner tests share one path: two click
 * records go in through AddPickedLine, a static setter gives the size, and MakeFillet or
 * MakeChamfer then builds the new figure and moves the ends of the picked lines. The sizes belong
 * to the class rather than to one work object, so the fixture zeroes them after each test. Further
 * tests cover parallel lines and missing picks, which must leave figures and children alone, a
 * write, read and clone round trip, and drags after a hit on the label.
 */
#include "figures/text/dimensions/CDimA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "geometry/identity_view.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Compares x and y and ignores z, so a test that cares about z has to check it separately.
void ExpectAt(const CVector& v, double x, double y, double tolerance = 1e-5) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
}

std::unique_ptr<CLine> Line(double x1, double y1, double x2, double y2) {
    auto line = std::make_unique<CLine>(CVector(x1, y1, 0), CVector(x2, y2, 0));
    line->Refresh();
    return line;
}

// The positions of the figure's vertices in id order.
std::vector<CVector> Nodes(const CFigure& figure) {
    return figure.GetVertexPositions();
}

// The class-wide values back at their start after each test.
class CDimATest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
    void TearDown() override {
        CDimA::SetFilletRadius(0.0);
        CDimA::SetChamferDistance(0.0);
    }
    // Two picks, each where the user clicked the figure (the hit on its
    // outline, flattened onto the drawing plane as a view's clicks are).
    static std::vector<CVector> Hit(CFigure& figure, CVector at) {
        std::vector<CVector> record = figure.HitInfoAt(at);
        // Flattens the first three entries of a full record and leaves the fourth with the z it
        // came with. A record of another size passes through unchanged.
        if (record.size() == 4)
            for (int i = 0; i < 3; ++i) record[static_cast<std::size_t>(i)].z = 0;
        return record;
    }
    // The order counts: on a fresh work object the first figure lands in entry 0 and the second in
    // entry 1.
    static void Pick(CDimA& work, CFigure& first, CVector at1, CFigure& second, CVector at2) {
        work.AddPickedLine(Hit(first, at1), &first);
        work.AddPickedLine(Hit(second, at2), &second);
    }
};

TEST_F(CDimATest, FootOnLineDropsThePerpendicularInXAndY) {
    ExpectAt(FootOnLine(CVector(0, 0, 0), CVector(10, 0, 0), CVector(3, 7, 5)), 3, 0);
    // The foot keeps the z of the dropped point (5), not that of the line (0).
    EXPECT_EQ(FootOnLine(CVector(0, 0, 0), CVector(10, 0, 0), CVector(3, 7, 5)).z, 5);
    // The foot lies halfway along: (10, 0) dotted with (10, 10) is 100, over a squared length of
    // 200 gives 0.5, hence (5, 5).
    ExpectAt(FootOnLine(CVector(0, 0, 0), CVector(10, 10, 0), CVector(10, 0, 0)), 5, 5);
    // Coinciding points have no line: the point itself.
    ExpectAt(FootOnLine(CVector(2, 2, 0), CVector(2, 2, 9), CVector(7, 1, 0)), 7, 1);
}

TEST_F(CDimATest, FilletOfTheRightCornerIsTheQuarterArcTangentToBothLines) {
    auto first = Line(100, 0, 0, 0);
    auto second = Line(0, 0, 0, 100);
    CDimA work;
    Pick(work, *first, CVector(50, 0, 0), *second, CVector(0, 50, 0));
    // Set after the picks on purpose: the radius is still 0 while they are recorded, so MakeFillet
    // has to read the value when it runs.
    CDimA::SetFilletRadius(10);
    CCercle arc;
    ASSERT_TRUE(work.MakeFillet(&arc));
    // The lines leave the corner along +x and +y, so a circle of radius 10 touching both has its
    // centre 10 from each, at (10, 10).
    ExpectAt(arc.GetCentre(), 10, 10);
    EXPECT_NEAR(arc.GetSweep(), kPi / 2, 1e-6);
    const std::vector<CVector> samples = arc.GetVertexPositions();
    ASSERT_GE(samples.size(), 2u);
    // The arc starts on the second line and ends on the first: seen from the centre, (0, 10) is at
    // 180 degrees and (10, 0) at 270, which makes the sweep a positive quarter turn.
    ExpectAt(samples.front(), 0, 10, 1e-4);
    ExpectAt(samples.back(), 10, 0, 1e-4);
    // Both lines are cut back from the corner to the arc's ends.
    ExpectAt(Nodes(*first)[0], 100, 0);
    ExpectAt(Nodes(*first)[1], 10, 0);
    ExpectAt(Nodes(*second)[0], 0, 10);
    ExpectAt(Nodes(*second)[1], 0, 100);

    // The same corner cut at 10.
    CDimA cut;
    // The lines were already trimmed by the fillet and no longer meet. The chamfer is measured
    // from where they would cross, (0, 0), so a distance of 10 gives the same two ends and neither
    // line moves again.
    Pick(cut, *first, CVector(50, 0, 0), *second, CVector(0, 50, 0));
    CDimA::SetChamferDistance(10);
    std::unique_ptr<CLine> chamfer = cut.MakeChamfer();
    ASSERT_NE(chamfer, nullptr);
    const std::vector<CVector> ends = Nodes(*chamfer);
    ASSERT_EQ(ends.size(), 2u);
    ExpectAt(ends[0], 0, 10);
    ExpectAt(ends[1], 10, 0);
    ExpectAt(Nodes(*first)[1], 10, 0);
    ExpectAt(Nodes(*second)[0], 0, 10);
}

// The first line stops at x 20 while the tangent point is at x 10, so its near end must be
// lengthened by 10, whereas the second is shortened by 10. The far ends stay put.
TEST_F(CDimATest, ALineShortOfTheCornerIsBroughtToTheTangentPoint) {
    auto first = Line(100, 0, 20, 0);
    auto second = Line(0, 0, 0, 100);
    CDimA work;
    Pick(work, *first, CVector(50, 0, 0), *second, CVector(0, 50, 0));
    CDimA::SetFilletRadius(10);
    CCercle arc;
    ASSERT_TRUE(work.MakeFillet(&arc));
    ExpectAt(Nodes(*first)[1], 10, 0);
    ExpectAt(Nodes(*first)[0], 100, 0);
    // The other runs on to the corner: it is cut back to the arc.
    ExpectAt(Nodes(*second)[0], 0, 10);
}

// Both lines cross the corner, so the click decides which part survives. The first was picked at x
// 50, so its end at -50 moves to 10 and the one at 100 stays; the second loses its part below y 10
// in the same way.
TEST_F(CDimATest, ALineRunningPastTheCornerKeepsThePickedSideUpToTheChamfer) {
    auto first = Line(-50, 0, 100, 0);
    auto second = Line(0, -40, 0, 100);
    CDimA work;
    Pick(work, *first, CVector(50, 0, 0), *second, CVector(0, 50, 0));
    CDimA::SetChamferDistance(10);
    ASSERT_NE(work.MakeChamfer(), nullptr);
    ExpectAt(Nodes(*first)[0], 10, 0);
    ExpectAt(Nodes(*first)[1], 100, 0);
    ExpectAt(Nodes(*second)[0], 0, 10);
    ExpectAt(Nodes(*second)[1], 0, 100);
}

// Each case must fail for both operations and leave both lines as they were. The size and pick
// cases use a right corner that would succeed with two picks and a size of 10, so just the one
// varied condition can stop them.
TEST_F(CDimATest, NothingIsMadeForParallelLinesFewPicksOrNoSize) {
    struct Case {
        const char* name;
        double x1, y1, x2, y2; // the second line; the first runs (0, 0) to (100, 0)
        double value;
        int picks;
    };
    const Case cases[] = {
        {"parallel", 0, 20, 100, 20, 10, 2}, {"collinear", 150, 0, 300, 0, 10, 2},
        {"size 0", 0, 0, 0, 100, 0, 2},      {"size below 0", 0, 0, 0, 100, -5, 2},
        {"one pick", 0, 0, 0, 100, 10, 1},   {"no pick", 0, 0, 0, 100, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = Line(0, 0, 100, 0);
        auto second = Line(c.x1, c.y1, c.x2, c.y2);
        const std::vector<CVector> before = Nodes(*second);
        CDimA fillet, chamfer;
        // The middle of the second line is sure to be on it in each case, for example (225, 0) for
        // the collinear one.
        const CVector on2((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2, 0);
        for (CDimA* work : {&fillet, &chamfer}) {
            if (c.picks > 0) work->AddPickedLine(Hit(*first, CVector(50, 0, 0)), first.get());
            if (c.picks > 1) work->AddPickedLine(Hit(*second, on2), second.get());
        }
        CDimA::SetFilletRadius(c.value);
        CDimA::SetChamferDistance(c.value);
        CCercle arc;
        EXPECT_FALSE(fillet.MakeFillet(&arc));
        // A refused fillet must not leave a half-built arc in the caller's circle.
        EXPECT_TRUE(arc.GetVertexPositions().empty());
        EXPECT_EQ(chamfer.MakeChamfer(), nullptr);
        ExpectAt(Nodes(*first)[0], 0, 0);
        ExpectAt(Nodes(*first)[1], 100, 0);
        ASSERT_EQ(Nodes(*second).size(), before.size());
        ExpectAt(Nodes(*second)[0], before[0].x, before[0].y);
        ExpectAt(Nodes(*second)[1], before[1].x, before[1].y);
    }
}

// When both picks name the same figure there are no two lines to trim. The fillet arc is still
// made, but the polyline keeps its corner at (0, 0); a chamfer is not made at all. Both calls drop
// the vertex that no edge uses.
TEST_F(CDimATest, TwoPicksOnOnePolylineOnlyDropItsLooseVertices) {
    auto polyline = std::make_unique<CLine>(
        std::vector<CVector>{CVector(100, 0, 0), CVector(0, 0, 0), CVector(0, 100, 0)});
    polyline->GetMesh().AddVertex(new CVertex(CVector(50, 50, 0), 0.0f, 0.0f, -1)); // used by no edge
    ASSERT_EQ(polyline->GetMesh().GetVertexCount(), 4);

    CDimA fillet;
    Pick(fillet, *polyline, CVector(50, 0, 0), *polyline, CVector(0, 50, 0));
    EXPECT_EQ(fillet.PickedFigure(0), polyline.get());
    EXPECT_EQ(fillet.PickedFigure(1), polyline.get());
    CDimA::SetFilletRadius(10);
    CCercle arc;
    ASSERT_TRUE(fillet.MakeFillet(&arc));
    ExpectAt(arc.GetCentre(), 10, 10);
    const std::vector<CVector> kept = Nodes(*polyline);
    ASSERT_EQ(kept.size(), 3u);
    ExpectAt(kept[0], 100, 0);
    ExpectAt(kept[1], 0, 0);
    ExpectAt(kept[2], 0, 100);

    // The fillet removed the first loose vertex, so another is needed to see the chamfer do the
    // same.
    polyline->GetMesh().AddVertex(new CVertex(CVector(50, 50, 0), 0.0f, 0.0f, -1));
    CDimA chamfer;
    Pick(chamfer, *polyline, CVector(50, 0, 0), *polyline, CVector(0, 50, 0));
    CDimA::SetChamferDistance(10);
    // A null result does not mean that nothing happened here: the vertex count still goes from 4
    // to 3.
    EXPECT_EQ(chamfer.MakeChamfer(), nullptr);
    EXPECT_EQ(Nodes(*polyline).size(), 3u);
}

TEST_F(CDimATest, PicksFillATwoEntryRing) {
    CLine a(CVector(0, 0, 0), CVector(10, 0, 0));
    CLine b(CVector(0, 0, 0), CVector(0, 10, 0));
    CDimA work;
    EXPECT_EQ(work.NextPick(), 0);
    work.AddPickedLine({CVector(1, 0, 0), CVector(2, 0, 0), CVector(3, 0, 0), CVector(0, 1, 0)}, &a);
    EXPECT_EQ(work.NextPick(), 1);
    work.AddPickedLine({CVector(4, 0, 0), CVector(5, 0, 0), CVector(6, 0, 0), CVector(0, 1, 0)}, &b);
    EXPECT_EQ(work.PickedFigure(0), &a);
    EXPECT_EQ(work.PickedFigure(1), &b);
    // After two picks the index wraps to 0, so a third pick would go to the first entry.
    EXPECT_EQ(work.NextPick(), 0);
    const std::vector<CVector> picks = work.GetPicks();
    // GetPicks joins both records, four vectors each, so the second one starts at index 4.
    ASSERT_EQ(picks.size(), 8u);
    EXPECT_EQ(picks[4].x, 4);
    EXPECT_EQ(work.PickedFigure(2), nullptr);
}

TEST_F(CDimATest, RegenerateBuildsNothingWithoutItsPointsOrForParallelLines) {
    CDimA dimension;
    EXPECT_FALSE(dimension.Regenerate(nullptr)); // a dimension read from a file has no points
    EXPECT_EQ(dimension.ChildCount(), 0);

    CLine kept(CVector(0, 0, 0), CVector(5, 5, 0));
    dimension.AddChild(&kept);
    // The first two points lie on y 0 and the last two on y 50, so the lines have no crossing to
    // measure an angle at.
    dimension.AddRefPoints({CVector(0, 0, 0), CVector(100, 0, 0), CVector(), CVector(0, 50, 0), CVector(100, 50, 0)});
    EXPECT_FALSE(dimension.Regenerate(nullptr));
    // The child added earlier is still there: a failed Regenerate must not clear the block before
    // it knows that it can build a new one.
    EXPECT_EQ(dimension.ChildCount(), 1);
    EXPECT_EQ(dimension.Child(0)->GetClassName(), "CLine");
}

TEST_F(CDimATest, ARecordReadsBackAsTheAngularDimensionAndACopyWritesTheSame) {
    CDimA dimension;
    CLine line(CVector(0, 0, 0), CVector(50, 0, 0));
    CCercle arc;
    // The same line is added four times and each counts as a child of its own, which with the
    // circle and the label gives the six asserted below.
    for (int i = 0; i < 4; ++i) dimension.AddChild(&line);
    auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 20);
    circle->GetMesh(); // built, as a drawn circle is
    dimension.AddChild(circle.get());
    CTextCad label;
    dimension.AddChild(&label);
    ASSERT_EQ(dimension.ChildCount(), 6);

    ByteWriter out;
    ASSERT_TRUE(WriteFigureWithCode(dimension, out, nullptr)) << out.Error();
    ByteReader in(out.Data());
    // Reading the type code moves the reader on by four bytes, to where ReadFigureOfType expects
    // the record itself to begin.
    EXPECT_EQ(in.ReadI32(), kFigureDimA);
    std::unique_ptr<CFigure> back = ReadFigureOfType(kFigureDimA, in, nullptr);
    ASSERT_NE(back, nullptr) << in.Error();
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back->GetClassName(), "CDimA");
    ASSERT_NE(dynamic_cast<CDimA*>(back.get()), nullptr);
    EXPECT_EQ(back->ChildCount(), 6);
    EXPECT_EQ(back->ChildAt(4)->GetClassName(), "CCercle");
    EXPECT_EQ(back->ChildAt(5)->GetClassName(), "CTextCad");

    // A copy (an undo snapshot, the clipboard) is stored as the original is.
    std::unique_ptr<CFigure> copy = back->Clone();
    EXPECT_EQ(copy->GetClassName(), "CDimA");
    EXPECT_EQ(copy->ChildCount(), 6);
    ByteWriter again, read;
    EXPECT_TRUE(WriteFigureWithCode(*copy, again, nullptr)) << again.Error();
    ASSERT_TRUE(WriteFigureWithCode(*back, read, nullptr));
    // The copy is compared with the figure it was cloned from, after that was itself read back,
    // and not with the first bytes in out.
    EXPECT_TRUE(again.Data() == read.Data());

    // A cut record fails cleanly.
    for (std::size_t cut : {std::size_t{4}, out.Data().size() / 2, out.Data().size() - 1}) {
        // The part starts after the four-byte type code, so a cut of 4 gives an empty record and
        // the last cut lacks a single byte.
        std::vector<std::uint8_t> part(out.Data().begin() + 4, out.Data().begin() + static_cast<long>(cut));
        ByteReader short_(part);
        EXPECT_EQ(ReadFigureOfType(kFigureDimA, short_, nullptr), nullptr) << cut;
        EXPECT_TRUE(short_.Failed());
    }
}

// A child that counts its drag previews (its clones count into the same counter).
class CountingLine : public CLine {
public:
    CountingLine(CVector a, CVector b, int* counter) : CLine(a, b), m_counter(counter) {}
    CountingLine(const CountingLine& other) : CLine(other), m_counter(other.m_counter) {}
    // Needed so that a clone stays a CountingLine and keeps the counter; a plain CLine clone would
    // follow drags without being counted.
    std::unique_ptr<CFigure> Clone() const override { return std::make_unique<CountingLine>(*this); }
    // Counts without calling the base class, so a preview does not move the line and later hits
    // can use the same coordinates.
    void DragPreview(int, CDC*, CVector, CVector) override { ++*m_counter; }

private:
    int* m_counter;
};

TEST_F(CDimATest, AfterAHitOnTheLabelOnlyTheLabelFollowsADrag) {
    // Declared before the dimension, so the counters outlive the children that point to them.
    int others = 0, label = 0;
    CDimA dimension;
    for (int i = 0; i < 5; ++i) {
        CountingLine part(CVector(0, i * 100.0, 0), CVector(50, i * 100.0, 0), &others);
        dimension.AddChild(&part);
    }
    // Added last, as the sixth child, which is the place the label has in a dimension. At y 1000
    // it is far from the parts at y 0 to 400, so a hit cannot be mistaken.
    CountingLine text(CVector(0, 1000, 0), CVector(50, 1000, 0), &label);
    dimension.AddChild(&text);

    // A hit elsewhere leaves the mark off: the whole block follows.
    dimension.HitTest(CVector(25, 100, 0));
    EXPECT_FALSE(dimension.IsTextHit());
    dimension.DragPreview(0, nullptr, CVector(0, 0, 0), CVector(5, 5, 0));
    EXPECT_EQ(others, 5);
    EXPECT_EQ(label, 1);

    others = label = 0;
    dimension.HitTest(CVector(25, 1000, 0));
    EXPECT_TRUE(dimension.IsTextHit());
    dimension.HitTest(CVector(25, 100, 0)); // the mark stays
    // Three drags raise the label's count to 3 and leave the others at 0, although the latest hit
    // was on the part at y 100.
    for (int i = 0; i < 3; ++i) dimension.DragPreview(0, nullptr, CVector(0, 0, 0), CVector(5, 5, 0));
    EXPECT_EQ(others, 0);
    EXPECT_EQ(label, 3);
}

} // namespace

// Lines made from their points hold no mesh until one is asked for: a fillet
// or chamfer picked on them (click records made without asking the figure,
// as a typed command gives them) trims them as it trims lines whose mesh was
// made, and never reads a mesh that is not there.
TEST_F(CDimATest, FilletAndChamferOfLinesWhoseMeshesWaitTrimThemAsMadeMeshes) {
    for (const bool chamfer : {false, true}) {
        SCOPED_TRACE(chamfer ? "chamfer" : "fillet");
        std::vector<CVector> nodes[2];
        for (const bool waiting : {true, false}) {
            auto first = std::make_unique<CLine>(CVector(100, 0, 0), CVector(0, 0, 0));
            // The slanted line makes the trimmed coordinates uneven numbers, a stricter comparison
            // than a right corner would give.
            auto second = std::make_unique<CLine>(CVector(0, 0, 0), CVector(30, 100, 0));
            if (!waiting) {
                first->GetMesh().VertexMap();
                second->GetMesh().VertexMap();
            }
            // Checked before the picks, so that the two passes are known to start from different
            // mesh states.
            ASSERT_EQ(first->IsMeshPending(), waiting);
            CDimA work;
            work.AddPickedLine({CVector(100, 0, 0), CVector(50, 0, 0), CVector(0, 0, 0), CVector(0, 1, 0.5)},
                               first.get());
            work.AddPickedLine({CVector(0, 0, 0), CVector(15, 50, 0), CVector(30, 100, 0), CVector(0, 1, 0.5)},
                               second.get());
            if (chamfer) {
                CDimA::SetChamferDistance(10);
                ASSERT_NE(work.MakeChamfer(), nullptr);
            } else {
                CDimA::SetFilletRadius(10);
                CCercle arc;
                ASSERT_TRUE(work.MakeFillet(&arc));
            }
            std::vector<CVector>& kept = nodes[waiting ? 0 : 1];
            for (const CLine* line : {first.get(), second.get()})
                for (const CVector& v : Nodes(*line)) kept.push_back(v);
        }
        ASSERT_EQ(nodes[0].size(), nodes[1].size());
        for (std::size_t i = 0; i < nodes[0].size(); ++i) {
            // Compared exactly, without a tolerance: both mesh states must lead through the same
            // arithmetic.
            EXPECT_EQ(nodes[0][i].x, nodes[1][i].x) << i;
            EXPECT_EQ(nodes[0][i].y, nodes[1][i].y) << i;
        }
    }
}
