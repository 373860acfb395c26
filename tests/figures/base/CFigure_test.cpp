/*
 * Pins how a plain figure starts, how it is tracked while alive, and what becomes of the figures
 * that refer to it when it dies. The destruction tests link figures through constraints, observers
 * and clip lists, delete one, and then read the survivors' lists. The cold-state tests follow the
 * rarely used members and the frame and paint caches, which stay absent until a call needs them,
 * through cloning, copying and, for some, a written and re-read record. Because the draw DC, the
 * published centre and the live set are shared by the whole process, tests either put them back or
 * compare against a count taken first.
 */
#include "figures/base/CFigure.h"

#include "figures/base/CInter.h"
#include "figures/base/FigureTransformState.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/constraints/CConstraint.h"
#include "figures/figure_probe.h"
#include "formats/dxf/DxfWriter.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

TEST(CFigure, NewFigureHasTheDefaults) {
    FigureProbe f;
    EXPECT_EQ(f.m_opacity, 1.0);
    EXPECT_EQ(f.m_penWidth, 1);
    EXPECT_EQ(f.m_penStyle, 0x10200u);
    EXPECT_EQ(f.m_strokeBrush.lbStyle, 0u);
    // The brush colour is the same RGB as m_strokeRgb with 0x02 in its top byte, so the two fields
    // are never equal as plain numbers.
    EXPECT_EQ(f.m_strokeBrush.lbColor, 0x020F0F0Fu);
    EXPECT_EQ(f.m_strokeBrush.lbHatch, 0u);
    EXPECT_EQ(f.m_strokeRgb, 0x0F0F0Fu);
    EXPECT_EQ(f.m_fadeKind, 2);
    EXPECT_EQ(f.m_fillKind, 0);
    EXPECT_EQ(f.m_fillMapping, 1);
    EXPECT_EQ(f.Rare().textSize, 5.0);
    EXPECT_EQ(f.m_inputState, 1);
    EXPECT_EQ(f.m_recordWord, 1u);
    EXPECT_EQ(f.GetClassName(), "CFigure");
    EXPECT_TRUE(f.m_layer.active);
    EXPECT_FALSE(f.m_layer.hidden);
    EXPECT_FALSE(f.m_layer.locked);
    EXPECT_EQ(f.m_layer.colour, 0x0F0F0Fu);
    // Here -1 is the default of all four measurements, so a real zero stays distinguishable from a
    // value nobody set.
    for (double v : {f.NameRecord().cost, f.NameRecord().length, f.NameRecord().angle, f.NameRecord().area})
        EXPECT_EQ(v, -1.0);
    EXPECT_TRUE(f.m_box.IsEmpty());
    EXPECT_EQ(f.GetMesh().GetVertices().size(), 0u);
    EXPECT_TRUE(f.OutlineList().empty() && f.m_outline2.empty() && f.GetConstraints().empty());
    EXPECT_EQ(f.GetLastConstraint(), nullptr);
    EXPECT_EQ(f.GetFillPixels(), nullptr);
    EXPECT_EQ(f.GetDashes(), nullptr);
    EXPECT_EQ(f.GetDashCount(), 0u);
    EXPECT_FALSE(f.IsLinked());
    EXPECT_EQ(f.Rare().dragVector.w, 0.0);
    EXPECT_EQ(f.Rare().prevRefPoint.w, 0.0);
    EXPECT_EQ(f.m_zeroVector.w, 0.0);
    EXPECT_EQ(f.m_selectState, 0);
    EXPECT_TRUE(f.observers.empty());
}

TEST(CFigure, LiveSetAndSerials) {
    // The count is taken first, so figures already alive in the process do not disturb the test.
    const std::size_t before = CFigure::LiveFigureCount();
    std::uint64_t serial = 0;
    const CFigure* address = nullptr;
    {
        CFigure a;
        // A copy-constructed figure enters the live set in its own right and gets its own serial,
        // not its source's.
        CFigure b(a);
        EXPECT_EQ(CFigure::LiveFigureCount(), before + 2);
        EXPECT_NE(a.GetSerial(), b.GetSerial());
        EXPECT_TRUE(CFigure::IsLive(&a, a.GetSerial()));
        // Both halves of the pair must match: the address of a with the serial of b is not a live
        // figure.
        EXPECT_FALSE(CFigure::IsLive(&a, b.GetSerial()));
        serial = a.GetSerial();
        address = &a;
    }
    EXPECT_EQ(CFigure::LiveFigureCount(), before);
    // A new figure at the same address is not the old one.
    CFigure c;
    // Serials only grow here, so even if c lands on the stack slot a had, the saved address with
    // the old serial stays dead. The saved pointer is only compared, never followed.
    EXPECT_GT(c.GetSerial(), serial);
    EXPECT_FALSE(CFigure::IsLive(address, serial));
}

// Three figures: b owns constraints naming a, c, and a and c; the order of
// the rest is kept when a dies.
TEST(CFigure, DestroyingALinkedFigureUnlinksIt) {
    FigureProbe b, c;
    GiveChain(b, {{0, 0}, {10, 0}});
    GiveChain(c, {{0, 0}, {0, 10}});
    // Made on the heap so that it can be deleted while b and c, which refer to it, are still in
    // scope.
    auto* a = new FigureProbe;
    GiveChain(*a, {{0, 0}, {5, 5}});
    ASSERT_TRUE(b.AddParallelConstraint({&b, 0}, {&c, 0}));
    CConstraint* first = b.GetLastConstraint();
    ASSERT_TRUE(b.AddEqualConstraint({a, 0}, {&b, 0}));
    ASSERT_TRUE(b.AddVectorConstraint({&c, 0}, {&b, 0}));
    CConstraint* third = b.GetLastConstraint();
    // This constraint names a and is the last one added to b, so deleting a must also clear b's
    // last-constraint pointer. Of b's four constraints the second and fourth name a; the first and
    // third must survive in that order.
    ASSERT_TRUE(b.AddPerpendicularConstraint({&c, 0}, {a, 0}));
    ASSERT_TRUE(c.AddColinearConstraint({&c, 0}, {&b, 0}));
    b.AddClipFigure(a);
    c.AddClipFigure(a);
    c.AddClipFigure(&b);
    ASSERT_EQ(b.GetConstraints().size(), 4u);
    ASSERT_NE(std::find(b.observers.begin(), b.observers.end(), a), b.observers.end());
    ASSERT_EQ(b.GetLastConstraint()->GetKind(), kAngle);

    // The observer lists hold CObserver pointers, so the conversion to the base is done while a
    // still exists; afterwards only the address is searched for.
    const CObserver* aAsObserver = a;
    delete a;
    EXPECT_EQ(b.GetConstraints(), (std::vector<CConstraint*>{first, third}));
    EXPECT_EQ(b.GetLastConstraint(), nullptr); // it named a deleted constraint
    // The constraint c owns names only c and b, so a's death leaves it in place.
    EXPECT_EQ(c.GetConstraints().size(), 1u);
    EXPECT_EQ(std::find(b.observers.begin(), b.observers.end(), aAsObserver), b.observers.end());
    EXPECT_EQ(std::find(c.observers.begin(), c.observers.end(), aAsObserver), c.observers.end());
    EXPECT_TRUE(b.GetClipFigures().empty());
    EXPECT_EQ(c.GetClipFigures(), (std::vector<CFigure*>{&b}));
}

TEST(CFigure, DestroyingAnUnlinkedFigureTouchesNothing) {
    FigureProbe b, c;
    GiveChain(b, {{0, 0}, {10, 0}});
    GiveChain(c, {{0, 0}, {0, 10}});
    ASSERT_TRUE(b.AddEqualConstraint({&b, 0}, {&c, 0}));
    // Taken before lonely exists, so the comparison after its scope shows that its whole life left
    // b's observers as they were.
    const auto observersB = b.observers;
    {
        FigureProbe lonely;
        GiveChain(lonely, {{1, 1}, {2, 2}});
        lonely.AddClipFigure(&b);
        // Naming b as a clip figure does not make the holder count as linked.
        EXPECT_FALSE(lonely.IsLinked());
    }
    EXPECT_EQ(b.GetConstraints().size(), 1u);
    EXPECT_EQ(b.observers, observersB);
    EXPECT_NE(b.GetLastConstraint(), nullptr);
}

TEST(CFigure, DestroyingAClipFigureCleansEveryClipList) {
    FigureProbe holder;
    auto* clip = new CFigure;
    holder.AddClipFigure(clip);
    holder.AddClipFigure(clip); // kept once
    EXPECT_EQ(holder.GetClipFigures().size(), 1u);
    // The clone gets the clip entry without AddClipFigure being called on it, yet deleting the
    // clip figure must empty its list as well as the holder's.
    std::unique_ptr<CFigure> copy = holder.Clone();
    EXPECT_EQ(copy->GetClipFigures().size(), 1u);
    delete clip;
    EXPECT_TRUE(holder.GetClipFigures().empty());
    EXPECT_TRUE(copy->GetClipFigures().empty());
}

// Figures linked in a ring and to random partners, destroyed in random order:
// no constraint is left naming a dead figure (the sanitizers watch the rest).
TEST(CFigure, ManyLinkedFiguresDestroyedInRandomOrder) {
    constexpr int kCount = 10000;
    std::vector<std::unique_ptr<FigureProbe>> figures;
    for (int i = 0; i < kCount; ++i) {
        figures.push_back(std::make_unique<FigureProbe>());
        GiveChain(*figures.back(), {{0, 0}, {1.0 + i, 2}});
    }
    // A fixed seed gives the same partners and the same destruction order on every run with one
    // standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kCount - 1);
    for (int i = 0; i < kCount; ++i) {
        // Each figure's successor owns the rule, and the modulo closes the ring: for i = 9999 the
        // owner is figure 0.
        FigureProbe& owner = *figures[(i + 1) % kCount];
        // The equal rules are made as a stored drawing brings them back, without
        // solving: the ring is about links and destruction order, and its
        // disagreeing rules would send every new one around the whole ring.
        auto* equal = new CConstraint(figures[i].get(), &owner);
        equal->MakeEqual(figures[i].get(), 0.0f, &owner, 0.0f);
        owner.AppendConstraint(equal);
        // The random partner may turn out to be the owner itself, and the constraint must be
        // accepted then too.
        FigureProbe& other = *figures[pick(random)];
        ASSERT_TRUE(owner.AddVectorConstraint({&other, 0}, {&owner, 0}));
        if (i % 7 == 0) owner.AddClipFigure(figures[pick(random)].get());
    }
    // Shuffling moves only the owning pointers; the figures stay at their addresses, so the raw
    // pointers in constraints and clip lists still hold.
    std::shuffle(figures.begin(), figures.end(), random);
    while (!figures.empty()) {
        figures.pop_back();
        // Scanning all survivors after each destruction would be far too slow, so they are scanned
        // when 7500, 5000 and 2500 remain; at 0 there is nothing left to scan.
        if (figures.size() % 2500 != 0) continue;
        for (const auto& f : figures)
            for (CConstraint* c : f->GetConstraints()) {
                ASSERT_TRUE(CFigure::IsLive(c->GetFigureA(), c->GetFigureA()->GetSerial()));
                ASSERT_TRUE(CFigure::IsLive(c->GetFigureB(), c->GetFigureB()->GetSerial()));
            }
    }
}

TEST(CFigure, HooksOfThePlainFigure) {
    FigureProbe f;
    EXPECT_EQ(f.TrimAtPoints({CVector(1, 2, 0)}), nullptr);
    EXPECT_EQ(f.SampleCurve(), nullptr);
    EXPECT_TRUE(f.DrawRubberBand(0, nullptr, CVector(1, 1, 0)));
    EXPECT_FALSE(f.Regenerate(nullptr));
    EXPECT_FALSE(f.IsSimpleLine());
    EXPECT_FALSE(f.IsComposite());
    EXPECT_EQ(f.ChildCount(), 0);
    EXPECT_EQ(f.ChildAt(0), nullptr);
    EXPECT_FALSE(f.OmitsOutlineOnSave());
    EXPECT_FALSE(f.NeedsBuild());
    EXPECT_TRUE(f.IntersectSegment(CVector(0, 0, 0), CVector(1, 1, 0)).empty());
    EXPECT_EQ(f.OnTextChar('a'), (CPoint{0, 0}));
    EXPECT_EQ(f.OnTextCommand("selStop", nullptr), (CPoint{0, 0}));
    // Even on a figure with nothing to build, Build takes the pending mark down.
    f.m_buildPending = 1;
    f.Build(nullptr);
    EXPECT_EQ(f.m_buildPending, 0);
    f.OnCreateButtonDown(CVector(3, 4, 0));
    ExpectPoint(f.Rare().endA, 3, 4);
    DxfWriter dxf;
    // Text is written first so that an export adding nothing can be told from one that clears or
    // replaces the output.
    dxf.Write("x");
    f.ExportDxf(dxf);
    EXPECT_EQ(dxf.Text(), "x");
    EXPECT_EQ(f.SetSpan(1.0f, 2.0f), 4);
}

TEST(CFigure, AccessorTable) {
    FigureProbe f;
    struct Width {
        double given;
        int stored;
    };
    // Widths are cut towards zero, so -1.5 gives -1 where rounding down would give -2. Values
    // beyond int stop at its limits and NaN becomes 0; a bare cast of any of these three would be
    // undefined behaviour in C++.
    for (Width w : {Width{2.9, 2}, Width{-1.5, -1}, Width{1e300, std::numeric_limits<int>::max()},
                    Width{-1e300, std::numeric_limits<int>::min()},
                    Width{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        f.SetPenWidth(w.given);
        EXPECT_EQ(f.m_penWidth, w.stored) << w.given;
    }
    f.SetDashStyle(1);
    // Only the low part of the default 0x10200 changes: style 1 gives 0x10201.
    EXPECT_EQ(f.m_penStyle, 0x10201u);

    f.SetAuxPoints({CVector(1, 1, 0), CVector(2, 2, 0)});
    f.AddTracePoint(1, CVector(5, 6, 0));
    f.SetDimFlags(1, 0);
    f.SetLayerHiddenFlag(1);
    EXPECT_TRUE(f.m_layer.hidden);
    // Showing the preview raises the redraw mark but must leave the selection flag alone.
    f.SetPreviewShown(1);
    EXPECT_EQ(f.m_redrawMark, 1);
    EXPECT_EQ(f.m_selected, 0);
    f.MarkSelected();
    EXPECT_EQ(f.m_selectState, 1);
    // Selecting a vertex takes back the whole-figure state that MarkSelected set just before.
    f.MarkVertexSelectedWithId(3);
    EXPECT_EQ(f.m_selectState, 0);
    f.SetParams(0.25f, 0.75f);
    EXPECT_EQ(f.Rare().params, (std::vector<float>{0.25f, 0.75f}));
    f.SetReferenceRay(CVector(0, 0, 0), CVector(3, 0, 0));
    EXPECT_TRUE(f.GetReferenceRay().bounded);
    ExpectPoint(f.GetReferenceRay().second, 3, 0);
}

TEST(CFigure, SegmentHitPointsOfAThreePointOutline) {
    FigureProbe f;
    GiveChain(f, {{0, 0}, {1, 0}, {1, 1}});
    const std::vector<CVector> hits = f.GetSegmentHitPoints();
    // Each segment gives three points: its start twice, then its end. Two segments give (0,0),
    // (0,0), (1,0) and then (1,0), (1,0), (1,1).
    ASSERT_EQ(hits.size(), 6u);
    const double xs[] = {0, 0, 1, 1, 1, 1};
    const double ys[] = {0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) ExpectPoint(hits[i], xs[i], ys[i]);
    EXPECT_EQ(f.OutlineList().size(), 3u);
}

TEST(CFigure, VertexAccessByIdSkipsAbsentIds) {
    FigureProbe f;
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{2.0, 5.0}}) AddPoint(f.GetMesh(), x, y);
    // Ids are not renumbered: 0 and 2 remain, so the count is 2 while id 1, the count minus one,
    // names no vertex.
    f.GetMesh().RemoveVertex(1);
    ExpectPoint(f.GetLastVertexPosition(), 2, 5); // the largest id, not the count minus one
    f.SetVertexPosition(CVector(9, 9, 0), 1);     // absent: nothing
    f.SetVertexPosition(CVector(7, 7, 0), 0);
    ExpectPoint(f.GetMeshVertexPosition(0), 7, 7);
    EXPECT_EQ(f.GetVertexPositions().size(), 2u);
    // Neither NaN nor 1e30 can be converted to an edge number, and vertex 42 does not exist; these
    // calls only have to return without harm.
    f.MarkEdge(std::numeric_limits<float>::quiet_NaN());
    f.MarkEdge(1e30f);
    f.MarkVertex(42);
    // With no vertices there is no last id, so the call must cope with an empty mesh; its result
    // is not checked.
    FigureProbe empty;
    (void)empty.GetLastVertexPosition();
}

TEST(CFigure, IntersectHitRays) {
    FigureProbe a, b;
    CVector out;
    a.IntersectHitRays(b, out);
    EXPECT_TRUE(CRay::IsNoMeeting(out)); // no hit points
    // Hit points have the layout GetSegmentHitPoints gives, start twice and then end, so a ray
    // needs three of them. This one runs along y = 0 from x = 0 to 10.
    a.Rare().hitPoints = {CVector(0, 0, 0), CVector(0, 0, 0), CVector(10, 0, 0)};
    b.Rare().hitPoints = {CVector(5, -5, 0), CVector(5, -5, 0)};
    a.IntersectHitRays(b, out);
    EXPECT_TRUE(CRay::IsNoMeeting(out)); // two points only
    // The third point completes the vertical ray x = 5 from y = -5 to 5, which crosses the first
    // at (5, 0).
    b.Rare().hitPoints.push_back(CVector(5, 5, 0));
    a.IntersectHitRays(b, out);
    ExpectPoint(out, 5, 0, 1e-9);
    b.Rare().hitPoints = {CVector(0, 1, 0), CVector(0, 1, 0), CVector(10, 1, 0)};
    a.IntersectHitRays(b, out);
    EXPECT_TRUE(CRay::IsNoMeeting(out)); // parallel
}

TEST(CFigure, DrawDCIsOneProcessWideValue) {
    EXPECT_EQ(CFigure::GetDrawDC(), nullptr);
    // A made-up address is enough, since the test only compares the pointer and never draws
    // through it.
    CFigure::SetDrawDC(reinterpret_cast<CDC*>(0x10));
    EXPECT_EQ(CFigure::GetDrawDC(), reinterpret_cast<CDC*>(0x10));
    // The value outlives the test unless it is reset, and the opening check for null depends on
    // nobody having left one behind.
    ResetFigureState();
    EXPECT_EQ(CFigure::GetDrawDC(), nullptr);
}

TEST(CInter, IsAPlainFigureInTheLiveSet) {
    CInter inter;
    // The class name stays that of the plain figure, so it cannot be used to tell the two types
    // apart.
    EXPECT_EQ(inter.GetClassName(), "CFigure");
    EXPECT_TRUE(CFigure::IsLive(&inter, inter.GetSerial()));
}

// The cold state: none until a figure first uses it, then made, and carried
// by copies.
TEST(CFigureColdState, FiguresThatNeverUsedItHaveNone) {
    RegisterFigureTypes();
    CLine line(CVector(0, 0, 0), CVector(5, 3, 0));
    CRectangle rectangle(CVector(0, 0, 0), CVector(5, 3, 0));
    std::unique_ptr<CCercle> circle = CCercle::FromCentreRadius(CVector(1, 2, 0), 4.0f);
    const struct {
        int code;
        CFigure* figure;
    } rows[] = {{kFigureLine, &line}, {kFigureRectangle, &rectangle}, {kFigureCercle, circle.get()}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.figure->GetClassName());
        EXPECT_FALSE(row.figure->HasRareMembers());
        EXPECT_FALSE(row.figure->HasFrameCache());
        EXPECT_FALSE(row.figure->HasPaintCache());
        // Cloning must not create the cold state merely in order to copy it.
        EXPECT_FALSE(row.figure->Clone()->HasRareMembers());
        ByteWriter w;
        ASSERT_TRUE(WriteFigureRecord(row.code, *row.figure, w, nullptr));
        const std::vector<std::uint8_t> bytes = w.Take();
        ByteReader r(bytes);
        std::unique_ptr<CFigure> read = ReadFigureOfType(row.code, r, nullptr);
        ASSERT_NE(read, nullptr) << r.Error();
        EXPECT_FALSE(read->HasRareMembers());
        EXPECT_FALSE(read->HasFrameCache());
        EXPECT_FALSE(read->HasPaintCache());
        EXPECT_EQ(read->GetName(), "");
        // Reading the defaults makes nothing either.
        EXPECT_EQ(read->GetTextSize(), 5.0);
        // Circles are let off the emptiness check, but the call is still made on them, and the
        // next line requires that it created no rare members.
        EXPECT_TRUE(read->GetHitInfo().empty() || row.code == kFigureCercle);
        EXPECT_FALSE(read->HasRareMembers());
    }
}

TEST(CFigureColdState, ANameIsMadeWhenGivenAndTravelsWithTheFigure) {
    RegisterFigureTypes();
    CLine line(CVector(0, 0, 0), CVector(5, 3, 0));
    FigureNameSet names;
    names.name = "door";
    names.cost = -0.0; // not the default, bit for bit
    line.SetNameRecord(names);
    EXPECT_TRUE(line.HasRareMembers());
    EXPECT_EQ(line.Clone()->GetName(), "door");

    ByteWriter w;
    ASSERT_TRUE(WriteFigureRecord(kFigureLine, line, w, nullptr));
    const std::vector<std::uint8_t> bytes = w.Take();
    ByteReader r(bytes);
    std::unique_ptr<CFigure> read = ReadFigureOfType(kFigureLine, r, nullptr);
    ASSERT_NE(read, nullptr) << r.Error();
    EXPECT_EQ(read->GetName(), "door");
    // The sign bit is read because -0.0 == 0.0, so an equality check could not show that the sign
    // survived the record.
    EXPECT_TRUE(std::signbit(read->GetNameRecord().cost));

    // Copied onto a named figure, an unnamed source takes the name away.
    read->CopyFrom(CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
    // Both the name and the cost fall back to their defaults, so CopyFrom has to clear the
    // target's record when the source has none.
    EXPECT_EQ(read->GetName(), "");
    EXPECT_EQ(read->GetNameRecord().cost, -1.0);
}

// Every figure has a mesh of its own: a copy's is a deep copy.
TEST(CFigureColdState, ACopyHasAMeshOfItsOwn) {
    CLine line(CVector(0, 0, 0), CVector(5, 3, 0));
    std::unique_ptr<CFigure> copy = line.Clone();
    ASSERT_NE(&copy->GetMesh(), &line.GetMesh());
    EXPECT_EQ(copy->GetMesh().GetVertexCount(), 2);
    // The move comes after the clone: with a shared mesh the copy's first vertex would also read
    // 10 instead of 0.
    line.Move(CVector(10, 0, 0, 0));
    ExpectNear(copy->GetVertexPositions()[0], 0, 0, 0);
    ExpectNear(line.GetVertexPositions()[0], 10, 0, 0);
}

TEST(CFigureColdState, GripsAreMadeWhenFirstUsed) {
    FigureProbe f;
    GiveChain(f, {{0, 0}, {10, 4}});
    f.Refresh();
    EXPECT_FALSE(f.HasFrameCache());
    // Publishing the centre (every figure of a drawing read does) makes none.
    f.PublishCenter();
    EXPECT_FALSE(f.HasFrameCache());
    // The centre is that of the outline's box: (0 + 10) / 2 = 5 and (0 + 4) / 2 = 2.
    ExpectNear(SharedCenter(), 5, 2, 0);
    EXPECT_TRUE(f.GetFrameBox().IsEmpty());
    const FigureProbe& seen = f;
    // Through a const figure the frame points come back empty instead of being made, so an empty
    // answer here means not made yet.
    EXPECT_TRUE(seen.FramePointsCopy().empty());
    EXPECT_FALSE(f.HasFrameCache());
    // Grips is the call that makes the frame cache; entry 8 is the centre, the same (5, 2)
    // published above.
    ExpectNear(f.Grips()[8], 5, 2, 0);
    EXPECT_TRUE(f.HasFrameCache());
    FigureProbe copy;
    copy.CopyFrom(f);
    EXPECT_EQ(copy.FramePoints().size(), f.FramePoints().size());
    EXPECT_FALSE(copy.FramePoints().empty());
}

TEST(CFigureColdState, ADragStateSurvivesACopyMadeMidDrag) {
    CLine line(CVector(0, 0, 0), CVector(5, 3, 0));
    line.SetDragVector(CVector(1, 1, 0), CVector(4, 5, 0));
    EXPECT_TRUE(line.HasRareMembers());
    std::unique_ptr<CFigure> copy = line.Clone();
    EXPECT_TRUE(copy->HasRareMembers());
    ExpectNear(copy->GetDragEnd(), 4, 5, 0);
    // The drag vector is the end minus the start: (4, 5) - (1, 1) = (3, 4).
    ExpectNear(copy->GetDragVector(), 3, 4, 0);

    // Copied onto a figure that has cold state of its own, a source without
    // any gives the defaults back.
    CLine plain(CVector(0, 0, 0), CVector(1, 1, 0));
    copy->CopyFrom(plain);
    ExpectNear(copy->GetDragVector(), 0, 0, 0);
    // The w component is checked separately, as in the test of a new figure's defaults, so the
    // copy must restore the default w and not just x, y and z.
    EXPECT_EQ(copy->GetDragVector().w, 0.0);
}

TEST(CFigureColdState, AFadeGuideIsCopiedWithTheFigure) {
    FigureProbe f;
    GiveChain(f, {{0, 0}, {10, 0}, {10, 10}});
    f.Refresh();
    EXPECT_FALSE(f.HasRareMembers());
    f.SetGuideFade({CVector(0, 0, 0), CVector(10, 10, 0)}, 0.5f);
    EXPECT_TRUE(f.HasRareMembers());
    std::unique_ptr<CFigure> copy = f.Clone();
    const auto& guide = FigureProbe::RareOf(*copy).fadeGuide;
    ASSERT_EQ(guide.size(), 2u);
    // The guide is kept relative to the figure's extent, not in drawing units: the outline spans 0
    // to 10 both ways, so (10, 10) becomes (1, 1).
    ExpectNear(guide[1], 1, 1, 0);
    EXPECT_EQ(FigureProbe::RareOf(*copy).fadeOpacity, 0.5f);
}

} // namespace
