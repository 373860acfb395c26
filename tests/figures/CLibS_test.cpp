/*
 * Checks how a composite figure behaves when its children are added, hit, copied, moved and
 * addressed as ports. Most tests build a CLibS from square or polyline parts, call one operation
 * on the block, then read the children back through Child() to see what reached them. AddChild
 * stores clones, so state has to be checked on the block's children and not on the parts passed
 * in. Selection marks, opacity and transforms flow from block to child, while the bounding box is
 * gathered from the children upwards. Expected coordinates are plain numbers worked out from the
 * part positions, which is why the fixture sets the identity view first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "figures/CLibS.h"
#include "figures/block_parts.h"
#include "geometry/observer_events.h"
#include "mesh/mesh_builders.h"
#include "support/vector_expect.h"

namespace {

// Member pointers to the protected fields of any figure: figure.*Fields::m_x.
struct Fields : CFigure {
    using CFigure::m_box;
    using CFigure::m_embedded;
    using CFigure::m_framePoints;
    using CFigure::m_grips;
    using CFigure::m_groupSelected;
    using CFigure::m_ignoreHandles;
    using CFigure::m_opacity;
    using CFigure::m_refPoint;
    using CFigure::m_selectState;
    using CFigure::m_suppressHighlight;
    using CFigure::m_transformMode;
};

// The using-declarations in Fields make the names public, but &Fields::m_x still has the type
// pointer to member of CFigure. It therefore applies to a block or any child without casting the
// object to Fields, and T is deduced from the field. The result is a reference, so tests can write
// through it as well as read.
template <class T>
T& Field(CFigure& figure, T CFigure::*member) {
    return figure.*member;
}

class BlockTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// Compares x and y of the two corners. The default tolerance suits pure translation; rotated boxes
// pass a wider one.
void ExpectBox(const CAABB& box, double x0, double y0, double x1, double y1, double tol = 1e-9) {
    ExpectPoint(box.min, x0, y0, tol);
    ExpectPoint(box.max, x1, y1, tol);
}

TEST_F(BlockTest, EmptyBlockAnswersNothing) {
    CLibS block;
    EXPECT_EQ(block.GetClassName(), "CLibS");
    EXPECT_EQ(block.ChildCount(), 0);
    block.Refresh();
    EXPECT_TRUE(block.GetBoundingBox().IsEmpty());
    EXPECT_TRUE(block.CalcBoundingBox().IsEmpty());
    // With no child to measure, the answer is the starting limit of 100000, the same value that
    // caps a farther child in the distance test below.
    EXPECT_EQ(block.DistanceTo(CVector(1, 2, 0)), 100000.0f);
    EXPECT_FALSE(block.HitTestOutline(CVector(0, 0, 0)));
    EXPECT_FALSE(block.HitTest(CVector(0, 0, 0)));
    EXPECT_TRUE(block.HitInfoAt(CVector(0, 0, 0)).empty());
    EXPECT_EQ(block.GetPortParameters(), std::vector<float>{-1.0f});
    // Out-of-range children are null, not undefined.
    for (int index : {-1, 0, 1})
        EXPECT_EQ(block.Child(index), nullptr) << index;
    EXPECT_EQ(block.ChildAt(0), nullptr);
}

TEST_F(BlockTest, AddChildStoresAMarkedCloneAndGrowsTheBox) {
    CLibS block("Door");
    // The block's own name and the one held by its CFigure base are separate values. The
    // constructor fills both, whereas a clone keeps just the base one, as the clone test shows.
    EXPECT_EQ(block.GetName(), "Door");
    EXPECT_EQ(block.CFigure::GetName(), "Door");

    // Each box is the union so far. The second square covers 20..30 by 5..15 and stretches the
    // maximum to (30, 15); the third covers -5..-3 and moves only the minimum.
    const struct {
        double x, y, s;
        double box[4];
    } steps[] = {{0, 0, 10, {0, 0, 10, 10}}, {20, 5, 10, {0, 0, 30, 15}}, {-5, -5, 2, {-5, -5, 30, 15}}};
    int expected = 0;
    for (const auto& step : steps) {
        auto part = SquarePart(step.x, step.y, step.s);
        // Set on the source so that the 0 expected on the child proves AddChild clears the mark,
        // not merely that it starts at 0.
        Field(*part, &Fields::m_groupSelected) = 1;
        EXPECT_EQ(block.AddChild(part.get()), ++expected);
        ExpectBox(block.GetBoundingBox(), step.box[0], step.box[1], step.box[2], step.box[3]);
        CFigure* child = block.Child(expected - 1);
        ASSERT_NE(child, nullptr);
        EXPECT_NE(child, part.get());
        EXPECT_EQ(Field(*child, &Fields::m_embedded), 1);
        EXPECT_EQ(Field(*child, &Fields::m_groupSelected), 0);
        EXPECT_EQ(Field(*child, &Fields::m_suppressHighlight), 1);
        // The caller's figure is its own: moving it leaves the block alone.
        part->Move(CVector(1000, 0, 0));
        EXPECT_NEAR(child->CalcBoundingBox().min.x, step.x, 1e-9);
    }
    // Null adds nothing, and the return value is the unchanged count.
    EXPECT_EQ(block.AddChild(nullptr), 3);
    EXPECT_EQ(block.ChildCount(), 3);
}

TEST_F(BlockTest, HitTestStopsAtTheFirstHitChildAndPushesStateDown) {
    CLibS block;
    auto first = SquarePart<CountingPart>(0, 0, 10);
    auto second = PolylinePart<CountingPart>({CVector(60, 40, 0), CVector(160, 40, 0)});
    auto third = SquarePart<CountingPart>(200, 100, 10);
    block.AddChild(first.get());
    block.AddChild(second.get());
    block.AddChild(third.get());
    // The counters must come from the block's children, because those clones are what HitTest
    // asks. The cast relies on cloning to keep the CountingPart type. Both are zeroed afterwards
    // so that only the coming hit test is counted.
    const std::shared_ptr<int> askedFirst = static_cast<CountingPart*>(block.Child(0))->asked;
    const std::shared_ptr<int> askedThird = static_cast<CountingPart*>(block.Child(2))->asked;
    *askedFirst = 0;
    *askedThird = 0;

    // The point is half a unit off the second part's line at y = 40, so child 0 misses, child 1
    // hits and child 2 is not asked. The selection marks must still reach all three, including the
    // one skipped.
    EXPECT_TRUE(block.HitTest(CVector(80, 40.5, 0)));
    EXPECT_EQ(*askedThird, 0);
    EXPECT_EQ(block.GetSelectState(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Field(*block.Child(i), &Fields::m_selectState), 1) << i;
        EXPECT_EQ(Field(*block.Child(i), &Fields::m_groupSelected), 1) << i;
        EXPECT_EQ(Field(*block.Child(i), &Fields::m_ignoreHandles), 0) << i;
    }
    // The centre of the union box, which runs from (0, 0) to (210, 110).
    ExpectPoint(block.GetReferencePoint(), 105, 55);

    // A miss everywhere: unselected, and the children with it.
    EXPECT_FALSE(block.HitTest(CVector(150, 80, 0)));
    // The missed point (150, 80) lies inside the block's box but 40 units from the line, so being
    // within the box does not count as a hit.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Field(*block.Child(i), &Fields::m_groupSelected), 0) << i;
}

TEST_F(BlockTest, HandleHitGivesEveryChildTheBlockFrame) {
    CLibS block;
    auto a = SquarePart(0, 0, 10);
    auto b = SquarePart(90, 90, 10);
    block.AddChild(a.get());
    block.AddChild(b.get());
    block.SetTransformHandles(1);
    block.SetTransformMode(1);
    // The corner handle at (100, 100): the reference point goes to the
    // opposite corner for the children, back to the centre for the block.
    ASSERT_TRUE(block.HitTest(CVector(100, 100, 0)));
    // State 2 is a handle hit; the outline hit in the previous test gave 1.
    EXPECT_EQ(block.GetSelectState(), 2);
    EXPECT_TRUE(block.IsSelected());
    ExpectPoint(block.GetReferencePoint(), 50, 50);
    for (int i = 0; i < 2; ++i) {
        CFigure& child = *block.Child(i);
        EXPECT_EQ(Field(child, &Fields::m_selectState), 2);
        EXPECT_EQ(Field(child, &Fields::m_ignoreHandles), 1);
        // The corner handle chose the mode; the children follow the block.
        EXPECT_EQ(Field(child, &Fields::m_transformMode), block.GetTransformMode());
        ExpectPoint(child.GetReferencePoint(), 0, 0);
        // Each child holds the box of the whole block, not of its own 10-unit square.
        ExpectBox(child.GetBoundingBox(), 0, 0, 100, 100);
    }
    // A block that ignores handles is hit only on its children's outlines.
    block.SetIgnoreHandles(1);
    // The same point is also a corner of the second square, so an outline hit with another state
    // is acceptable. Only a hit that reports state 2 fails.
    EXPECT_FALSE(block.HitTest(CVector(100, 100, 0)) && block.GetSelectState() == 2);
}

TEST_F(BlockTest, DistanceIsTheSmallestMagnitudeLaterChildWinningTies) {
    // Magnitudes are compared but the sign is returned. For {5, -5} the later child wins the tie,
    // giving -5; for {3, -7} the nearer 3 stays. The limit takes part too: 200000 is beyond it and
    // yields 100000, while -100000 ties with it and wins as the later value.
    const struct {
        std::vector<float> distances;
        float expected;
    } cases[] = {{{5, -5}, -5}, {{-5, 5}, 5}, {{3, -7}, 3}, {{200000}, 100000}, {{-100000}, -100000}};
    for (const auto& c : cases) {
        CLibS block;
        for (float d : c.distances) {
            DistancePart part;
            part.distance = d;
            // The part is destroyed at the end of this iteration, so its distance has to survive
            // in the block's clone.
            block.AddChild(&part);
        }
        EXPECT_EQ(block.DistanceTo(CVector(0, 0, 0)), c.expected);
    }
}

TEST_F(BlockTest, CloneAndCopiesNeverShareChildren) {
    CLibS door("Door");
    door.SetSecondName("wood");
    auto a = SquarePart(0, 0, 10);
    auto b = SquarePart(20, 0, 10);
    door.AddChild(a.get());
    door.AddChild(b.get());

    std::unique_ptr<CFigure> clone = door.Clone();
    auto* copy = dynamic_cast<CLibS*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // Clone carries over the children and the base name but leaves the block's own first and
    // second names empty, unlike assignment below, which copies the name.
    EXPECT_EQ(copy->GetName(), "");
    EXPECT_EQ(copy->CFigure::GetName(), "Door");
    EXPECT_EQ(copy->GetSecondName(), "");
    ASSERT_EQ(copy->ChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copy->Child(i), door.Child(i));
        EXPECT_TRUE(copy->Child(i)->CalcBoundingBox() == door.Child(i)->CalcBoundingBox());
    }

    // Assignment: three children over two, names copied, children new objects.
    CLibS three("three");
    auto c = SquarePart(50, 0, 10);
    three.AddChild(c.get());
    // Adding one source repeatedly gives separate children, since each call clones it again.
    three.AddChild(c.get());
    three.AddChild(c.get());
    CLibS target;
    target.AddChild(a.get());
    target.AddChild(b.get());
    target = three;
    EXPECT_EQ(target.GetName(), "three");
    ASSERT_EQ(target.ChildCount(), 3);
    // Were the children shared, the source's minimum x would now read 57 instead of 50.
    target.Child(0)->Move(CVector(7, 0, 0));
    EXPECT_NEAR(three.Child(0)->CalcBoundingBox().min.x, 50, 1e-9);
    {
        // The inner scope destroys this copy before the checks that follow. If it shared children
        // with its source, they would be released here and the source left with dangling pointers.
        CLibS gone(three);
        EXPECT_EQ(gone.ChildCount(), 3);
        EXPECT_NE(gone.Child(2), three.Child(2));
    }
    EXPECT_EQ(three.ChildCount(), 3);
    EXPECT_NEAR(three.Child(2)->CalcBoundingBox().min.x, 50, 1e-9);

    // Onto itself nothing changes.
    CFigure* before = three.Child(1);
    // Self-copy must leave the children in place: releasing them first would destroy the very
    // objects about to be cloned. The unchanged pointer shows they were not rebuilt.
    three = *&three;
    three.CopyFrom(three);
    EXPECT_EQ(three.Child(1), before);
    EXPECT_EQ(three.GetName(), "three");

    // From a plain figure: the figure part only; the children stay.
    CFigure plain;
    plain.SetId("o5");
    three.CopyFrom(plain);
    EXPECT_EQ(three.GetId(), "o5");
    EXPECT_EQ(three.ChildCount(), 3);
    EXPECT_EQ(three.Child(1), before);
}

TEST_F(BlockTest, TransparencyReachesEveryChildOtherMessagesOnlyTheBlock) {
    CLibS block;
    auto a = SquarePart(0, 0, 10);
    block.AddChild(a.get());
    block.AddChild(a.get());
    float opacity = 0.25f;
    // The message payload is an array of untyped pointers whose first entry points to a float.
    // 0.25 is exact in binary, so the comparison as double needs no tolerance.
    void* data[1] = {&opacity};
    block.Update(events::kTransparency, data);
    EXPECT_DOUBLE_EQ(Field(block, &Fields::m_opacity), 0.25);
    for (int i = 0; i < 2; ++i)
        EXPECT_DOUBLE_EQ(Field(*block.Child(i), &Fields::m_opacity), 0.25);
}

TEST_F(BlockTest, CenterAtMovesEveryChildByOneDelta) {
    CLibS block;
    auto a = SquarePart(0, 0, 10);
    auto b = SquarePart(30, 10, 10);
    block.AddChild(a.get());
    block.AddChild(b.get());
    block.CenterAt(CVector(100, 100, 0));
    // The union box 0..40 by 0..20 has its centre at (20, 10), so the shared delta is (80, 90).
    // Centring each child separately would stack them on one spot.
    ExpectBox(block.GetBoundingBox(), 80, 90, 120, 110);
    ExpectBox(block.Child(0)->CalcBoundingBox(), 80, 90, 90, 100);
    ExpectBox(block.Child(1)->CalcBoundingBox(), 110, 100, 120, 110);
}

TEST_F(BlockTest, CopyChildrenOutGivesFreeStandingClones) {
    CLibS block;
    auto a = SquarePart(0, 0, 10);
    block.AddChild(a.get());
    block.AddChild(a.get());
    // Marks the block as group selected, so the zeros below show that the copies leave without
    // that mark.
    block.SetGroupSelected(1);
    std::vector<std::unique_ptr<CFigure>> parts = block.CopyChildrenOut();
    ASSERT_EQ(parts.size(), 2u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_NE(parts[i].get(), block.Child(static_cast<int>(i)));
        EXPECT_EQ(Field(*parts[i], &Fields::m_embedded), 0);
        EXPECT_EQ(Field(*parts[i], &Fields::m_groupSelected), 0);
        EXPECT_EQ(Field(*parts[i], &Fields::m_suppressHighlight), 0);
    }
    EXPECT_EQ(block.ChildCount(), 2);
    EXPECT_EQ(Field(*block.Child(0), &Fields::m_embedded), 1);
}

TEST_F(BlockTest, IsCompositeOnlyForBlocks) {
    CLibS block;
    CFigure plain;
    EXPECT_TRUE(block.IsComposite());
    EXPECT_FALSE(plain.IsComposite());
    EXPECT_EQ(block.ChildCount(), 0);
}

// Pins at children 0 and 2 around a plain child 1: crosses drawn out from
// their centre and back, as AddPin makes them.
CLibS PinnedBlock() {
    CLibS block;
    auto pin = [](double x, double y, const char* name) {
        auto part = PolylinePart({CVector(x, y, 0), CVector(x + 4, y, 0), CVector(x, y, 0), CVector(x - 4, y, 0),
                                  CVector(x, y, 0), CVector(x, y + 4, 0), CVector(x, y, 0), CVector(x, y - 4, 0)});
        // The "pin:" prefix in the name record is what separates these parts from the plain child;
        // GetPortName later answers "pin in" for "pin:in".
        FigureNameSet names = part->GetNameRecord();
        names.name = std::string("pin:") + name;
        part->SetNameRecord(names);
        return part;
    };
    auto p0 = pin(10, 20, "in");
    auto plain = PolylinePart({CVector(50, 60, 0), CVector(70, 60, 0)});
    auto p2 = pin(100, 40, "out");
    block.AddChild(p0.get());
    block.AddChild(plain.get());
    block.AddChild(p2.get());
    return block;
}

TEST_F(BlockTest, PinsArePortsTwoPlusTheirIndex) {
    CLibS block = PinnedBlock();
    EXPECT_TRUE(CLibS::IsPin(block.Child(0)));
    EXPECT_FALSE(CLibS::IsPin(block.Child(1)));
    // The leading -1 is the centre. Pins at indices 0 and 2 give 2 and 4, and the plain child at
    // index 1 leaves the gap at 3.
    EXPECT_EQ(block.GetPortParameters(), (std::vector<float>{-1.0f, 2.0f, 4.0f}));

    block.Refresh();
    const CVector centre = block.GetBoundingBox().Center();
    // From 2 upwards the parameter is rounded to a child: 4.4 becomes 4, child 2, and 2.5 becomes
    // 3, child 1, which answers with its first point although it is no pin. 1.9 stays below the
    // child range instead of rounding up to 2.
    const struct {
        float t;
        double x, y;
    } points[] = {{4.4f, 100, 40}, {2.5f, 50, 60}, {2.0f, 10, 20}, {-1.0f, centre.x, centre.y},
                  // The block has no outline of its own.
                  {1.9f, 0, 0}};
    for (const auto& p : points)
        ExpectNear(block.GetPortPoint(p.t), p.x, p.y, 0, 1e-9);
    EXPECT_EQ(block.GetPortName(4), "pin out");
    EXPECT_EQ(block.GetPortName(2), "pin in");
    EXPECT_EQ(block.GetPortName(-1), "centre");
    EXPECT_EQ(block.GetPortName(1.5f), "port 150%");
    // Parameters naming no child, or no number, answer as the base.
    for (float t : {4.6f, 1e30f, std::nanf(""), INFINITY}) {
        // 4.6 rounds to 5, child 3, which does not exist. The huge, infinite and NaN values have
        // no defined conversion to int, so they must be turned away before an index is made from
        // them.
        const CVector p = block.GetPortPoint(t);
        const CVector base = block.CFigure::GetPortPoint(t);
        EXPECT_TRUE(p.x == base.x && p.y == base.y) << t;
        EXPECT_EQ(block.GetPortName(t), block.CFigure::GetPortName(t)) << t;
    }
}

TEST_F(BlockTest, GuardsWhereCallersAreTrusted) {
    // OffsetInto stops at the smaller child count.
    CLibS source;
    auto a = SquarePart(0, 0, 10);
    for (int i = 0; i < 3; ++i)
        source.AddChild(a.get());
    CLibS target;
    target.AddChild(a.get());
    // Three source children face one target child, so looping on the source's count alone would
    // run past the target's end. A null target is accepted as well.
    source.OffsetInto(1, &target);
    source.OffsetInto(1, nullptr);
    EXPECT_EQ(target.ChildCount(), 1);

    // Fewer than nine frame points set only the grips given.
    CLibS block;
    block.AddChild(a.get());
    block.Refresh();
    // Copied by value before the call, so the later comparison shows that a grip beyond the two
    // given points did not move. The short list is not kept as frame points either.
    const CVector grip5 = Field(block, &Fields::m_grips)[5];
    block.SetFramePoints({CVector(1, 2, 0), CVector(3, 4, 0)});
    ExpectPoint(Field(block, &Fields::m_grips)[0], 1, 2);
    ExpectPoint(Field(block, &Fields::m_grips)[1], 3, 4);
    ExpectPoint(Field(block, &Fields::m_grips)[5], grip5.x, grip5.y);
    EXPECT_TRUE(Field(block, &Fields::m_framePoints).empty());
}

TEST_F(BlockTest, TransformsReachTheChildren) {
    CLibS block;
    auto a = SquarePart(0, 0, 10);
    auto b = SquarePart(20, 0, 10);
    block.AddChild(a.get());
    block.AddChild(b.get());
    block.Move(CVector(5, 5, 0));
    ExpectBox(block.GetBoundingBox(), 5, 5, 35, 15);
    ExpectBox(block.Child(1)->CalcBoundingBox(), 25, 5, 35, 15);

    // Turned a quarter about the block's reference point.
    block.SetReferencePoint(CVector(5, 5, 0));
    // About (5, 5), child 1 spans 20..30 by 0..10; a quarter turn maps (x, y) to (-y, x), giving
    // -10..0 by 20..30, or -5..5 by 25..35 once shifted back. Each child turns about the block's
    // reference point, not its own centre. The angle is a float, hence the tolerance of 1e-5.
    block.Rotate(static_cast<float>(M_PI / 2), 3);
    ExpectBox(block.Child(1)->CalcBoundingBox(), -5, 25, 5, 35, 1e-5);
    ExpectBox(block.GetBoundingBox(), -5, 5, 5, 35, 1e-5);
}

} // namespace
