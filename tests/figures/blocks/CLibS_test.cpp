/*
 * Exercises CLibS, a figure that holds other figures, from adding children and hit testing through
 * copying, transforms and ports to its binary record and DXF export. Parts go in through AddChild
 * or AddChildren, which store clones, so the tests inspect block.Child(i) and not the part they
 * passed in. Helpers reach protected figure fields, build expected records piece by piece, and
 * compare whole trees. The record tests send the bytes of Save back through ReadFigureOfType, both
 * intact and damaged, and check the error text as well as the figure.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "figures/block_parts.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/observer_events.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

namespace {

// Member pointers to the protected fields of any figure: figure.*Fields::m_x.
struct Fields : CFigure {
    using CFigure::m_box;
    using CFigure::m_className;
    using CFigure::m_embedded;
    using CFigure::FramePoints;
    using CFigure::Grips;
    using CFigure::m_groupSelected;
    using CFigure::m_ignoreHandles;
    using CFigure::m_opacity;
    using CFigure::m_refPoint;
    using CFigure::m_selectState;
    using CFigure::m_suppressHighlight;
    using CFigure::m_transformMode;
};

// A using-declaration in Fields makes a protected member nameable, yet &Fields::m_x still has the
// type of a pointer to a CFigure member. It therefore applies to any figure, not just to a Fields
// object. The result is a reference, so tests can set a field as well as read it.
template <class T>
T& Field(CFigure& figure, T CFigure::*member) {
    return figure.*member;
}

// The cast spells out the signature that returns a mutable reference, which keeps the choice clear
// if Grips also has a const overload.
std::array<CVector, 9>& GripsOf(CFigure& figure) {
    const auto grips = static_cast<std::array<CVector, 9>& (CFigure::*)()>(&Fields::Grips);
    return (figure.*grips)();
}

std::vector<CVector>& FramePointsOf(CFigure& figure) {
    const auto frame = static_cast<std::vector<CVector>& (CFigure::*)()>(&Fields::FramePoints);
    return (figure.*frame)();
}

class BlockTest : public ::testing::Test {
protected:
    // The view is state outside the fixture, so it is set again before each test. The hit points
    // and boxes below are written in coordinates that count on an identity view.
    void SetUp() override { UseIdentityView(); }
};

// Takes the lower-left corner first, then the upper-right one. The default tolerance suits plain
// additions; rotated boxes need a wider one because the angle is a float.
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
    // 100000 is the answer when no child is nearer. The distance test below shows the same value
    // acting as an upper limit.
    EXPECT_EQ(block.DistanceTo(CVector(1, 2, 0)), 100000.0f);
    EXPECT_FALSE(block.HitTestOutline(CVector(0, 0, 0)));
    EXPECT_FALSE(block.HitTest(CVector(0, 0, 0)));
    EXPECT_TRUE(block.HitInfoAt(CVector(0, 0, 0)).empty());
    // -1 stands for the port at the block's centre, which is listed even when there are no
    // children.
    EXPECT_EQ(block.GetPortParameters(), std::vector<float>{-1.0f});
    // Out-of-range children are null, not undefined.
    for (int index : {-1, 0, 1})
        EXPECT_EQ(block.Child(index), nullptr) << index;
    EXPECT_EQ(block.ChildAt(0), nullptr);
}

TEST_F(BlockTest, AddChildStoresAMarkedCloneAndGrowsTheBox) {
    CLibS block("Door");
    EXPECT_EQ(block.GetName(), "Door");
    EXPECT_EQ(block.CFigure::GetName(), "Door");

    // The expected boxes are running unions. The third square covers (-5, -5) to (-3, -3), so it
    // pulls only the minimum corner outwards and the maximum stays at (30, 15).
    const struct {
        double x, y, s;
        double box[4];
    } steps[] = {{0, 0, 10, {0, 0, 10, 10}}, {20, 5, 10, {0, 0, 30, 15}}, {-5, -5, 2, {-5, -5, 30, 15}}};
    int expected = 0;
    for (const auto& step : steps) {
        auto part = SquarePart(step.x, step.y, step.s);
        // The flag is raised on the part so that the 0 expected on the child proves that adding
        // clears it; an untouched default would prove nothing.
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
    // A null figure is ignored and the call returns the unchanged count.
    EXPECT_EQ(block.AddChild(nullptr), 3);
    EXPECT_EQ(block.ChildCount(), 3);
}

TEST_F(BlockTest, AddChildrenEqualsAddingOneByOne) {
    std::vector<std::unique_ptr<CFigure>> parts;
    parts.push_back(SquarePart(0, 0, 10));
    parts.push_back(SquarePart(20, 5, 10));
    parts.push_back(SquarePart(-5, -5, 2));
    CLibS oneByOne("Door");
    for (const auto& part : parts)
        oneByOne.AddChild(part.get());
    CLibS together("Door");
    // The null entry is skipped without leaving a gap, so the result is 3 and the indices below
    // match those of the parts that were added.
    EXPECT_EQ(together.AddChildren({parts[0].get(), nullptr, parts[1].get(), parts[2].get()}), 3);
    EXPECT_TRUE(together.IsSameAs(&oneByOne));
    ExpectBox(together.GetBoundingBox(), -5, -5, 30, 15);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(together.Child(i), parts[static_cast<std::size_t>(i)].get());
        EXPECT_EQ(Field(*together.Child(i), &Fields::m_embedded), 1);
    }
}

TEST_F(BlockTest, HitTestStopsAtTheFirstHitChildAndPushesStateDown) {
    CLibS block;
    auto first = SquarePart<CountingPart>(0, 0, 10);
    auto second = PolylinePart<CountingPart>({CVector(60, 40, 0), CVector(160, 40, 0)});
    auto third = SquarePart<CountingPart>(200, 100, 10);
    block.AddChild(first.get());
    block.AddChild(second.get());
    block.AddChild(third.get());
    // The stored clone shares its counter with the part it came from. The counters are set to zero
    // after adding, so that just the hit test below is counted.
    const std::shared_ptr<int> askedFirst = static_cast<CountingPart*>(block.Child(0))->asked;
    const std::shared_ptr<int> askedThird = static_cast<CountingPart*>(block.Child(2))->asked;
    *askedFirst = 0;
    *askedThird = 0;

    // The point lies half a unit above the second child's line at y = 40 and far from the first
    // square. The search therefore ends at index 1, and the third child must not be asked at all.
    EXPECT_TRUE(block.HitTest(CVector(80, 40.5, 0)));
    EXPECT_EQ(*askedThird, 0);
    EXPECT_EQ(block.GetSelectState(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Field(*block.Child(i), &Fields::m_selectState), 1) << i;
        // The selection reaches all three children, including the third one, which was never
        // tested for a hit. A block is selected as a whole.
        EXPECT_EQ(Field(*block.Child(i), &Fields::m_groupSelected), 1) << i;
        EXPECT_EQ(Field(*block.Child(i), &Fields::m_ignoreHandles), 0) << i;
    }
    // The children span (0, 0) to (210, 110), so the centre is (105, 55).
    ExpectPoint(block.GetReferencePoint(), 105, 55);

    // A miss everywhere: unselected, and the children with it.
    EXPECT_FALSE(block.HitTest(CVector(150, 80, 0)));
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
    // State 2 marks a hit on a handle, while the outline hit in the test before gave state 1.
    EXPECT_EQ(block.GetSelectState(), 2);
    EXPECT_TRUE(block.IsSelected());
    ExpectPoint(block.GetReferencePoint(), 50, 50);
    for (int i = 0; i < 2; ++i) {
        CFigure& child = *block.Child(i);
        EXPECT_EQ(Field(child, &Fields::m_selectState), 2);
        EXPECT_EQ(Field(child, &Fields::m_ignoreHandles), 1);
        // The corner handle chose the mode; the children follow the block.
        EXPECT_EQ(Field(child, &Fields::m_transformMode), block.GetTransformMode());
        // The children keep the corner opposite the handle as their fixed point, so a transform
        // started there treats them as one shape. The block itself has already gone back to (50,
        // 50).
        ExpectPoint(child.GetReferencePoint(), 0, 0);
        // After a handle hit GetBoundingBox of a child answers with the block's frame, though the
        // first child covers only (0, 0) to (10, 10). Code that needs a child's own extent has to
        // use CalcBoundingBox.
        ExpectBox(child.GetBoundingBox(), 0, 0, 100, 100);
    }
    // A block that ignores handles is hit only on its children's outlines.
    block.SetIgnoreHandles(1);
    // The point is also a corner of the second square, so an outline hit may still return true.
    // What is ruled out is a hit that ends in the handle state.
    EXPECT_FALSE(block.HitTest(CVector(100, 100, 0)) && block.GetSelectState() == 2);
}

TEST_F(BlockTest, DistanceIsTheSmallestMagnitudeLaterChildWinningTies) {
    // Magnitudes are compared and the sign is kept. 5 and -5 tie, so the later one wins. The
    // search starts from 100000, so 200000 never replaces it, whereas -100000 ties with it and
    // does.
    const struct {
        std::vector<float> distances;
        float expected;
    } cases[] = {{{5, -5}, -5}, {{-5, 5}, 5}, {{3, -7}, 3}, {{200000}, 100000}, {{-100000}, -100000}};
    for (const auto& c : cases) {
        CLibS block;
        for (float d : c.distances) {
            // The part dies at the end of each pass. The distance survives because
            // DistancePart::Clone copies it along with the figure.
            DistancePart part;
            part.distance = d;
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
    // The names travel: they are in the record.
    EXPECT_EQ(copy->GetName(), "Door");
    // The name is asked for twice because the block and its CFigure base each answer for it, and
    // the two must agree after cloning.
    EXPECT_EQ(copy->CFigure::GetName(), "Door");
    EXPECT_EQ(copy->GetSecondName(), "wood");
    ASSERT_EQ(copy->ChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copy->Child(i), door.Child(i));
        EXPECT_TRUE(copy->Child(i)->CalcBoundingBox() == door.Child(i)->CalcBoundingBox());
    }

    // Assignment: three children over two, names copied, children new objects.
    CLibS three("three");
    auto c = SquarePart(50, 0, 10);
    three.AddChild(c.get());
    // Adding the same figure again is allowed and makes another independent clone, so this block
    // ends up with three children.
    three.AddChild(c.get());
    three.AddChild(c.get());
    CLibS target;
    target.AddChild(a.get());
    target.AddChild(b.get());
    target = three;
    EXPECT_EQ(target.GetName(), "three");
    ASSERT_EQ(target.ChildCount(), 3);
    // Moving a child of the target must not show in the source, whose first child still starts at
    // x = 50.
    target.Child(0)->Move(CVector(7, 0, 0));
    EXPECT_NEAR(three.Child(0)->CalcBoundingBox().min.x, 50, 1e-9);
    {
        // The copy is destroyed at the end of this scope. If it shared children with the source,
        // the checks after the scope would meet figures that are already gone.
        CLibS gone(three);
        EXPECT_EQ(gone.ChildCount(), 3);
        EXPECT_NE(gone.Child(2), three.Child(2));
    }
    EXPECT_EQ(three.ChildCount(), 3);
    EXPECT_NEAR(three.Child(2)->CalcBoundingBox().min.x, 50, 1e-9);

    // Onto itself nothing changes.
    CFigure* before = three.Child(1);
    three = *&three;
    three.CopyFrom(three);
    // The same address shows that self-assignment did not rebuild the children. A copy that
    // cleared its list before reading the source would lose them here.
    EXPECT_EQ(three.Child(1), before);
    EXPECT_EQ(three.GetName(), "three");

    // From a plain figure: the figure part only; the children stay.
    CFigure plain;
    plain.SetId("o5");
    // A plain figure has no child list to take over, so the id changes while the children remain
    // the same objects.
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
    // The message carries its arguments as an array of untyped pointers, and slot 0 points to a
    // float. 0.25 is exact in binary, so the comparison with a double holds after the conversion.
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
    // The joint box is (0, 0) to (40, 20) with its centre at (20, 10), so the delta is (80, 90).
    // Adding it to both squares keeps the distance between them; centring each child by itself
    // would pile them up.
    block.CenterAt(CVector(100, 100, 0));
    ExpectBox(block.GetBoundingBox(), 80, 90, 120, 110);
    ExpectBox(block.Child(0)->CalcBoundingBox(), 80, 90, 90, 100);
    ExpectBox(block.Child(1)->CalcBoundingBox(), 110, 100, 120, 110);
}

TEST_F(BlockTest, CopyChildrenOutGivesFreeStandingClones) {
    CLibS block;
    auto a = SquarePart(0, 0, 10);
    block.AddChild(a.get());
    block.AddChild(a.get());
    // The block is group-selected first, so the zeros below show that the clones come out
    // unselected.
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
    // Clearing the marks on the clones must not touch the originals, which are still embedded in
    // the block.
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
        FigureNameSet names = part->GetNameRecord();
        // The prefix belongs to the stored name. The port name shown later is built from it, so
        // "pin:in" reads as "pin in".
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
    // The port number is the child's index plus 2, so the pins at 0 and 2 give 2 and 4. The plain
    // child between them is not listed but still uses up number 3.
    EXPECT_EQ(block.GetPortParameters(), (std::vector<float>{-1.0f, 2.0f, 4.0f}));

    block.Refresh();
    const CVector centre = block.GetBoundingBox().Center();
    // Parameters from 2 upwards are rounded to the nearest child: 4.4 becomes 4 and gives child 2,
    // and 2.5 becomes 3 and gives child 1, which answers with its first point. 1.9 is below 2 and
    // counts as a position on the block's own outline.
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
        // 4.6 rounds to 5, which would be child 3 of a block with three children. Huge and
        // non-finite values must be turned away before they become an index. The result has to
        // equal the base answer exactly.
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
    // Three children meet a target with one. Running to the source's count would ask the target
    // for children it does not have.
    source.OffsetInto(1, &target);
    source.OffsetInto(1, nullptr);
    EXPECT_EQ(target.ChildCount(), 1);

    // Fewer than nine frame points set only the grips given.
    CLibS block;
    block.AddChild(a.get());
    block.Refresh();
    // Grip 5 is remembered because it lies beyond the two points given next and therefore has to
    // keep its value.
    const CVector grip5 = GripsOf(block)[5];
    block.SetFramePoints({CVector(1, 2, 0), CVector(3, 4, 0)});
    ExpectPoint(GripsOf(block)[0], 1, 2);
    ExpectPoint(GripsOf(block)[1], 3, 4);
    ExpectPoint(GripsOf(block)[5], grip5.x, grip5.y);
    EXPECT_TRUE(FramePointsOf(block).empty());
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
    // The second child covers (25, 5) to (35, 15) after the move. A quarter turn about (5, 5)
    // sends (x, y) to (10 - y, x), which gives (-5, 25) to (5, 35). Turning each child about its
    // own centre would leave it in place.
    block.Rotate(static_cast<float>(M_PI / 2), 3);
    ExpectBox(block.Child(1)->CalcBoundingBox(), -5, 25, 5, 35, 1e-5);
    ExpectBox(block.GetBoundingBox(), -5, 5, 5, 35, 1e-5);
}

// ---- Pins ---------------------------------------------------------------------

TEST_F(BlockTest, AddPinMakesAnUnfilledLineCross) {
    CLibS block;
    block.AddPin(CVector(10, 20, 0), "in");
    ASSERT_EQ(block.ChildCount(), 1);
    CFigure* pin = block.Child(0);
    EXPECT_EQ(pin->GetClassName(), "CLine");
    EXPECT_EQ(pin->GetNameRecord().name, "pin:in");
    EXPECT_EQ(pin->IsFilled(), 0);
    EXPECT_TRUE(CLibS::IsPin(pin));
    const OutlinePolylines lists = pin->GetOutlinePolylines();
    ASSERT_EQ(lists.size(), 1u);
    // One stroke draws all four arms of length 4, returning to the centre between them. It ends at
    // the tip (10, 16), not at its start, so the cross is not a closed outline.
    const double expected[8][2] = {{10, 20}, {14, 20}, {10, 20}, {6, 20}, {10, 20}, {10, 24}, {10, 20}, {10, 16}};
    ASSERT_EQ(lists[0].size(), 8u);
    for (int i = 0; i < 8; ++i)
        ExpectPoint(lists[0][static_cast<std::size_t>(i)], expected[i][0], expected[i][1]);
    ExpectBox(block.GetBoundingBox(), 6, 16, 14, 24);

    block.AddPin(CVector(100, 40, 0), "out");
    EXPECT_EQ(block.GetPortParameters(), (std::vector<float>{-1.0f, 2.0f, 3.0f}));
    // 3.2 rounds to 3, which is child 1, the second pin.
    ExpectNear(block.GetPortPoint(3.2f), 100, 40, 0, 1e-9);
    EXPECT_EQ(block.GetPortName(3), "pin out");
}

// ---- The block record -------------------------------------------------------------

std::vector<std::uint8_t> Saved(CFigure& figure) {
    ByteWriter w;
    figure.Save(w);
    EXPECT_TRUE(w.Ok()) << w.Error();
    return w.Take();
}

std::vector<std::uint8_t> BaseRecord(CFigure& figure) {
    ByteWriter w;
    // The qualified call bypasses the virtual Save, so a block writes just its figure part here,
    // without count, children or names.
    figure.CFigure::Save(w);
    return w.Take();
}

void AppendI32(std::vector<std::uint8_t>& bytes, std::int32_t v) {
    // Going through ByteWriter gives the expected bytes the same integer layout as the record they
    // are compared with.
    ByteWriter w;
    w.WriteI32(v);
    bytes.insert(bytes.end(), w.Data().begin(), w.Data().end());
}

void Append(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// Reads a block record through the factory, as a drawing reader does.
std::unique_ptr<CFigure> ReadBlockRecord(const std::vector<std::uint8_t>& bytes, ByteReader* out = nullptr) {
    ByteReader r(bytes);
    std::unique_ptr<CFigure> figure = ReadFigureOfType(kFigureBlock, r, nullptr);
    // Left-over bytes count as an error only when a figure was returned. After a failure the
    // reader may have stopped anywhere.
    if (figure) {
        EXPECT_TRUE(r.AtEnd());
    }
    // Handing the reader back lets a caller ask for its error text when the result is null.
    if (out) *out = r;
    return figure;
}

void ExpectSameTree(CFigure& a, CFigure& b) {
    EXPECT_EQ(a.GetClassName(), b.GetClassName());
    EXPECT_EQ(a.GetNameRecord().name, b.GetNameRecord().name);
    EXPECT_TRUE(a.CalcBoundingBox() == b.CalcBoundingBox());
    EXPECT_EQ(a.GetVertexPositions().size(), b.GetVertexPositions().size());
    // A different count ends this call before the loop below pairs up children that have no
    // partner.
    ASSERT_EQ(a.ChildCount(), b.ChildCount());
    if (auto* block = dynamic_cast<CLibS*>(&a)) {
        auto& other = dynamic_cast<CLibS&>(b);
        EXPECT_EQ(block->GetName(), other.GetName());
        EXPECT_EQ(block->GetSecondName(), other.GetSecondName());
    }
    for (int i = 0; i < a.ChildCount(); ++i)
        ExpectSameTree(*a.ChildAt(i), *b.ChildAt(i));
}

TEST_F(BlockTest, RecordOfAnEmptyDoorByteByByte) {
    CLibS door("Door");
    const std::vector<std::uint8_t> bytes = Saved(door);
    std::vector<std::uint8_t> expected;
    // The record begins with the child count, here 0. The two names follow, each as a length and
    // its characters, and the block's own figure part comes last.
    AppendI32(expected, 0);
    AppendI32(expected, 4);
    for (char c : std::string("Door"))
        expected.push_back(static_cast<std::uint8_t>(c));
    AppendI32(expected, 0);
    Append(expected, BaseRecord(door));
    EXPECT_EQ(bytes, expected);

    std::unique_ptr<CFigure> back = ReadBlockRecord(bytes);
    ASSERT_NE(back, nullptr);
    auto& block = dynamic_cast<CLibS&>(*back);
    EXPECT_EQ(block.GetName(), "Door");
    EXPECT_EQ(block.GetSecondName(), "");
    EXPECT_EQ(block.ChildCount(), 0);
    EXPECT_EQ(block.GetClassName(), "CLibS");
}

// A line, then a nested block holding a rectangle.
CLibS NestedExample() {
    CLine line(CVector(0, 0, 0), CVector(30, 10, 0));
    CRectangle rectangle(CVector(5, 5, 0), CVector(25, 15, 0));
    CLibS inner("inner");
    inner.SetSecondName("second");
    // The inner block has to be complete before it goes into the outer one, because the outer
    // block keeps a clone of what it is given at that moment.
    inner.AddChild(&rectangle);
    CLibS outer("outer");
    outer.AddChild(&line);
    outer.AddChild(&inner);
    return outer;
}

TEST_F(BlockTest, NestedRecordIsWrittenInOrderAndReadBackAsTheSameTree) {
    CLibS outer = NestedExample();
    const std::vector<std::uint8_t> bytes = Saved(outer);

    // 2; code 0 and the line record; code 5 and the inner block record; the
    // outer names; the outer figure part.
    std::vector<std::uint8_t> expected;
    AppendI32(expected, 2);
    AppendI32(expected, kFigureLine);
    // The expected bytes come from the stored child and not from a fresh line, since the child is
    // what the block saves.
    Append(expected, Saved(*outer.Child(0)));
    AppendI32(expected, kFigureBlock);
    Append(expected, Saved(*outer.Child(1)));
    ByteWriter names;
    names.WriteString("outer");
    names.WriteString("");
    Append(expected, names.Data());
    Append(expected, BaseRecord(outer));
    EXPECT_EQ(bytes, expected);

    std::unique_ptr<CFigure> back = ReadBlockRecord(bytes);
    ASSERT_NE(back, nullptr);
    ExpectSameTree(outer, *back);
    EXPECT_EQ(back->ChildAt(1)->ChildAt(0)->GetClassName(), "CRectangle");
    // What was read is written again and reads back as the same tree.
    std::unique_ptr<CFigure> twice = ReadBlockRecord(Saved(*back));
    ASSERT_NE(twice, nullptr);
    ExpectSameTree(*back, *twice);
}

TEST_F(BlockTest, ATestClassWithItsOwnRecordWriterRoundTripsInsideABlock) {
    // Writer and reader both find the class through this registration, so it has to come before
    // the block is saved.
    TaggedPart::Register();
    CLibS block;
    auto part = TaggedSquare(1234, 0, 0, 10);
    block.AddChild(part.get());
    const std::vector<std::uint8_t> bytes = Saved(block);
    ByteReader header(bytes);
    // The entry starts with the type code, followed directly by what TaggedPart::Write puts out,
    // which is the tag and then the figure record.
    EXPECT_EQ(header.ReadI32(), 1);
    EXPECT_EQ(header.ReadI32(), TaggedPart::kTaggedCode);
    EXPECT_EQ(header.ReadI32(), 1234);

    std::unique_ptr<CFigure> back = ReadBlockRecord(bytes);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->ChildCount(), 1);
    auto* tagged = dynamic_cast<TaggedPart*>(back->ChildAt(0));
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->tag, 1234);

    // Once the class is gone, the same record fails cleanly.
    UnregisterFigureType(TaggedPart::kTaggedCode);
    ByteReader r(bytes);
    EXPECT_EQ(ReadFigureOfType(kFigureBlock, r, nullptr), nullptr);
    EXPECT_EQ(r.Error(), "unknown figure type 40");
}

TEST_F(BlockTest, WhatCannotBeReadBackIsNeverWritten) {
    auto plain = SquarePart(0, 0, 10);
    struct Case {
        const char* what;
        std::function<void(CLibS&)> build;
        const char* className;
    };
    CLine line(CVector(0, 0, 0), CVector(1, 1, 0));
    const Case cases[] = {
        {"unregistered child", [&](CLibS& b) { b.AddChild(&line); b.AddChild(plain.get()); }, "CFigure"},
        {"nested unregistered child",
         [&](CLibS& b) {
             CLibS inner;
             inner.AddChild(plain.get());
             b.AddChild(&line);
             b.AddChild(&inner);
         },
         "CFigure"},
        {"block copy named as a dimension",
         [&](CLibS& b) {
             CLibS dim;
             dim.AddChild(&line);
             // The object is still a CLibS, but its class name says otherwise. The refusal shows
             // that the name counts when the record type is chosen, not the C++ type alone.
             Field(dim, &Fields::m_className) = "CDim";
             b.AddChild(&dim);
         },
         "CDim"},
    };
    for (const Case& c : cases) {
        CLibS block;
        c.build(block);
        ByteWriter w;
        // These four bytes come before the block. A size of 4 after the failure shows that the
        // writer went back to where the block began, dropping the line already written but keeping
        // earlier data.
        w.WriteI32(7);
        block.Save(w);
        EXPECT_TRUE(w.Failed()) << c.what;
        EXPECT_NE(w.Error().find(c.className), std::string::npos) << c.what << ": " << w.Error();
        EXPECT_EQ(w.Size(), 4u) << c.what;
        std::string error;
        EXPECT_FALSE(block.CanSave(&error)) << c.what;

        // Through the factory nothing is left of the entry either.
        ByteWriter f;
        // The factory puts the type code in front of the record, so a size of 0 means that the
        // code was taken back as well.
        EXPECT_FALSE(WriteFigureWithCode(block, f, nullptr)) << c.what;
        EXPECT_EQ(f.Size(), 0u) << c.what;
    }
}

// The record of a chain of depth blocks, each holding the next; the innermost is empty.
std::vector<std::uint8_t> NestingRecord(int depth) {
    CLibS empty;
    const std::vector<std::uint8_t> base = BaseRecord(empty);
    std::vector<std::uint8_t> record;
    // The innermost block is three zeros, for no children and two empty names, followed by the
    // figure part.
    AppendI32(record, 0);
    AppendI32(record, 0);
    AppendI32(record, 0);
    Append(record, base);
    // The record is built from the inside out and already holds one block, so the loop starts at
    // 1. A depth of 100 wraps it 99 times.
    for (int level = 1; level < depth; ++level) {
        std::vector<std::uint8_t> outer;
        AppendI32(outer, 1);
        AppendI32(outer, kFigureBlock);
        Append(outer, record);
        AppendI32(outer, 0);
        AppendI32(outer, 0);
        Append(outer, base);
        record = std::move(outer);
    }
    return record;
}

TEST_F(BlockTest, NestingIsBoundedAtAHundredBlocks) {
    std::unique_ptr<CFigure> hundred = ReadBlockRecord(NestingRecord(100));
    ASSERT_NE(hundred, nullptr);
    ByteReader r;
    // 101 nested blocks are one too many. The error text must name the limit, so a reader of the
    // message can tell depth from damage.
    EXPECT_EQ(ReadBlockRecord(NestingRecord(101), &r), nullptr);
    EXPECT_NE(r.Error().find("100"), std::string::npos) << r.Error();

    // The writer refuses one level more than the reader takes.
    CFigure* innermost = hundred.get();
    // This chain has one child per block, so following index 0 leads to its end.
    while (innermost->ChildCount() > 0)
        innermost = innermost->ChildAt(0);
    EXPECT_EQ(Saved(*hundred), NestingRecord(100));
    CLibS empty;
    // The extra block makes the chain 101 deep. The writer must refuse it and leave nothing
    // behind, otherwise it would produce a record that the reader rejects.
    static_cast<CLibS*>(innermost)->AddChild(&empty);
    ByteWriter w;
    hundred->Save(w);
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(w.Size(), 0u);
}

TEST_F(BlockTest, DamagedRecordsFailWithOneErrorAndKeepWhatWasRead) {
    CLibS outer = NestedExample();
    const std::vector<std::uint8_t> good = Saved(outer);
    // The second child's type code follows the child count (4 bytes), the first type code (4
    // bytes) and the line record.
    const std::size_t lineEnd = 8 + Saved(*outer.Child(0)).size();

    auto withCount = [&](std::int32_t count) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data(), &count, 4);
        return bytes;
    };
    auto withSecondCode = [&](std::int32_t code) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + lineEnd, &code, 4);
        return bytes;
    };
    // A count of size / 4 is the tight case. Its type codes alone would need at least size - 3
    // bytes, and just size - 4 are left after the count. Bad counts fail before any child is read,
    // while a bad second code leaves the line in place.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int childrenRead;
        const char* error;
    } cases[] = {
        {"negative count", withCount(-1), 0, "parts"},
        {"huge count", withCount(0x7FFFFFFF), 0, "parts"},
        {"count beyond the bytes", withCount(static_cast<std::int32_t>(good.size() / 4)), 0, "parts"},
        {"unknown code", withSecondCode(99), 1, "unknown figure type 99"},
        {"negative code", withSecondCode(-7), 1, "unknown figure type -7"},
    };
    for (const auto& c : cases) {
        ByteReader r(c.bytes);
        // Reading through the constructor keeps the children that were complete before the error.
        // The factory call further down drops them and returns null for the same bytes.
        CLibS block(r, nullptr);
        EXPECT_TRUE(r.Failed()) << c.what;
        EXPECT_NE(r.Error().find(c.error), std::string::npos) << c.what << ": " << r.Error();
        EXPECT_EQ(block.ChildCount(), c.childrenRead) << c.what;
        for (int i = 0; i < block.ChildCount(); ++i)
            EXPECT_NE(block.Child(i), nullptr);
        ByteReader again(c.bytes);
        EXPECT_EQ(ReadFigureOfType(kFigureBlock, again, nullptr), nullptr) << c.what;
    }

    // Cut at every byte: a failure each time, never a figure.
    for (std::size_t size = 0; size < good.size(); ++size) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        ByteReader r(cut);
        EXPECT_EQ(ReadFigureOfType(kFigureBlock, r, nullptr), nullptr) << size;
        ASSERT_TRUE(r.Failed()) << size;
    }
}

// ---- DXF --------------------------------------------------------------------------

TEST_F(BlockTest, DxfInsertForADefinedBlockElseTheChildrensEntities) {
    CLibS block("Door");
    CLine line(CVector(0, 0, 0), CVector(10, 0, 0));
    block.AddChild(&line);
    // The same line goes in twice, so a block that has no block name exports two entities.
    block.AddChild(&line);

    DxfWriter children;
    block.ExportDxf(children);
    DxfWriter lines;
    block.Child(0)->ExportDxf(lines);
    block.Child(1)->ExportDxf(lines);
    // The registry hands out handles across writers, so it is reset to let the second export use
    // the same ones as the first. Otherwise the two texts could differ in their handles alone.
    DxfHandleRegistry::Instance().Reset();
    DxfWriter again;
    block.ExportDxf(again);
    EXPECT_EQ(again.Text(), children.Text());
    EXPECT_NE(children.Text().find("LINE"), std::string::npos);
    EXPECT_EQ(children.Text().find("INSERT"), std::string::npos);

    LayerRecord walls;
    walls.name = "Walls";
    block.SetLayer(walls);
    DxfHandleRegistry::Instance().Reset();
    DxfHandleRegistry::Instance().SetOwnerHandle("1F");
    // The name is registered for this very object, by address. From here on the export writes a
    // reference to the definition and no longer the lines.
    DxfHandleRegistry::Instance().SetBlockName(&block, "DOOR_1");
    DxfWriter insert;
    block.ExportDxf(insert);
    // The text 100 has two roles here: after group 5 it is the first handle given out since the
    // reset, and elsewhere it is the group code of the subclass markers. 1F is the owner handle
    // set above, and the insertion point is the origin.
    EXPECT_EQ(insert.Text(), "  0\r\nINSERT\r\n  5\r\n100\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\nWalls\r\n"
                             "100\r\nAcDbBlockReference\r\n  2\r\nDOOR_1\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n");
}

} // namespace
