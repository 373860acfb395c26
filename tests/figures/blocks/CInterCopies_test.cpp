/*
 * Checks the CInter functions that build scaled, rotated, mirrored and shifted copies of blocks
 * and lines. MixedBlock supplies a block with members that are copied, members that are left out,
 * and a nested block, so one source covers these cases. The block tests save the source's record
 * first, make the copy, compare points and class names, then save the source again to show that it
 * did not change. Expected positions are worked out from the source's geometry with plain
 * arithmetic and looked up with HasPoint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "figures/base/CInter.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/bytes.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// Comparing two of these byte lists covers whatever Save writes, which is more than a check of a
// few fields would notice.
std::vector<std::uint8_t> RecordOf(CLibS& block) {
    ByteWriter w;
    block.Save(w);
    EXPECT_TRUE(w.Ok()) << w.Error();
    return w.Take();
}

// The result keeps the child order, so a test that compares it also settles which index holds
// which member.
std::vector<std::string> ClassesOf(CLibS& block) {
    std::vector<std::string> names;
    for (int i = 0; i < block.ChildCount(); ++i)
        names.push_back(block.Child(i)->GetClassName());
    return names;
}

// The points of a figure's outline polylines, one list after the other.
std::vector<CVector> PointsOf(const CFigure& figure) {
    std::vector<CVector> points;
    for (const auto& polyline : figure.GetOutlinePolylines())
        points.insert(points.end(), polyline.begin(), polyline.end());
    return points;
}

// Looks at x and y only and ignores the order of the points, so a copy may run its outline in the
// other direction and still match.
bool HasPoint(const std::vector<CVector>& points, double x, double y) {
    for (const CVector& p : points)
        if (std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6) return true;
    return false;
}

// A block of a line (1,0)-(10,0), a rectangle (1,0)-(10,10), a quick line,
// a picture, and a nested block holding a circle of radius 5 at (20, 0).
std::unique_ptr<CLibS> MixedBlock() {
    auto block = std::make_unique<CLibS>("mixed");
    CLine line(CVector(1, 0, 0), CVector(10, 0, 0));
    CRectangle rectangle(CVector(1, 0, 0), CVector(10, 10, 0));
    CQLine quick;
    CImage picture;
    // Children are stored as clones, so the locals and the temporary circle may die once they have
    // been added. The circle has to be in the inner block before that block is added, because a
    // later change would not reach the clone.
    auto inner = std::make_unique<CLibS>("inner");
    inner->AddChild(CCercle::FromCentreRadius(CVector(20, 0, 0), 5).get());
    block->AddChildren({&line, &rectangle, &quick, &picture, inner.get()});
    return block;
}
} // namespace

TEST(CInterCopies, ScaledCopyScalesEveryCopiedMemberAboutTheBlocksCentre) {
    auto block = MixedBlock();
    const std::vector<std::uint8_t> before = RecordOf(*block);
    // The expected positions come from the centre of the block's box. The point (1, 2) passed to
    // the call below is a different one, which shows that it does not act as the fixed point of
    // the scaling.
    const CVector centre = block->GetBoundingBox().Center();
    auto copy = CInter::ScaledBlockCopy(CVector(1, 2, 0), 2.0f, block.get());
    ASSERT_NE(copy, nullptr);
    // Five members go in and three come out: the quick line and the picture are left out, which
    // moves the nested block from index 4 to index 2.
    EXPECT_EQ(ClassesOf(*copy), (std::vector<std::string>{"CLine", "CRectangle", "CLibS"}));
    EXPECT_TRUE(copy->GetName().empty());
    // Doubles the distance from the centre on both axes. With a centre at x = 10, for example, x =
    // 1 would go to 10 + 2 * (1 - 10) = -8.
    const auto scaled = [&](double x, double y) {
        return CVector(centre.x + 2 * (x - centre.x), centre.y + 2 * (y - centre.y), 0);
    };
    const std::vector<CVector> line = PointsOf(*copy->Child(0));
    EXPECT_TRUE(HasPoint(line, scaled(1, 0).x, scaled(1, 0).y));
    EXPECT_TRUE(HasPoint(line, scaled(10, 0).x, scaled(10, 0).y));
    // The nested circle scales about the outer centre too: twice the radius.
    auto* inner = dynamic_cast<CLibS*>(copy->Child(2));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->ChildCount(), 1);
    const CAABB circle = inner->Child(0)->GetBoundingBox();
    EXPECT_NEAR(circle.max.x - circle.min.x, 20.0, 1e-3);
    EXPECT_NEAR(circle.Center().x, scaled(20, 0).x, 1e-3);
    // Equal bytes before and after mean that the scaling worked on clones and left the source's
    // own children alone.
    EXPECT_EQ(RecordOf(*block), before);

    CLibS empty;
    auto none = CInter::ScaledBlockCopy(CVector(0, 0, 0), 2.0f, &empty);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->ChildCount(), 0);
    // An empty block gives an empty copy, while a factor that is not a number or a missing block
    // gives null. Callers have to tell these two results apart.
    EXPECT_EQ(CInter::ScaledBlockCopy(CVector(0, 0, 0), NAN, block.get()), nullptr);
    EXPECT_EQ(CInter::ScaledBlockCopy(CVector(0, 0, 0), 2.0f, nullptr), nullptr);
}

TEST(CInterCopies, RotatedCopiesHoldTheNthCopyOfEveryMemberInOrder) {
    auto block = MixedBlock();
    const std::vector<std::uint8_t> before = RecordOf(*block);
    const CVector centre = block->GetBoundingBox().Center();
    // A quarter turn per step about the origin: four copies, the last a whole turn.
    const CVector target(-centre.y, centre.x, 0);
    // The target is the block's centre turned by 90 degrees, since (x, y) goes to (-y, x). The
    // angle from centre to target is the step, and 360 / 90 gives the four copies.
    auto copies = CInter::RotatedBlockCopies(nullptr, CVector(0, 0, 0), target, false, block.get());
    ASSERT_EQ(copies.size(), 4u);
    for (std::size_t n = 0; n < copies.size(); ++n) {
        // Rectangles come out as plain lines.
        EXPECT_EQ(ClassesOf(*copies[n]), (std::vector<std::string>{"CLine", "CLine", "CLibS"})) << n;
        // Copy n stands n + 1 steps on, so index 0 is at 90 degrees, where the line's end (10, 0)
        // reaches (0, 10). Index 3 is at 360 degrees and lies on the source again.
        const double angle = (n + 1) * kPi / 2;
        const std::vector<CVector> line = PointsOf(*copies[n]->Child(0));
        EXPECT_TRUE(HasPoint(line, 10 * std::cos(angle), 10 * std::sin(angle))) << n;
        auto* inner = dynamic_cast<CLibS*>(copies[n]->Child(2));
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->ChildCount(), 1);
        const CVector c = inner->Child(0)->GetBoundingBox().Center();
        EXPECT_NEAR(c.x, 20 * std::cos(angle), 1e-3) << n;
        EXPECT_NEAR(c.y, 20 * std::sin(angle), 1e-3) << n;
    }
    // Four corners and the first one repeated make five points, so the outline stays closed
    // although the class is now CLine.
    EXPECT_EQ(PointsOf(*copies[1]->Child(1)).size(), 5u); // the rectangle's closed ring
    EXPECT_EQ(RecordOf(*block), before);

    // Keeping the orientation only moves: the line stays horizontal.
    auto moved = CInter::RotatedBlockCopies(nullptr, CVector(0, 0, 0), target, true, block.get());
    ASSERT_EQ(moved.size(), 4u);
    const std::vector<CVector> line = PointsOf(*moved[0]->Child(0));
    ASSERT_EQ(line.size(), 2u);
    // A turned first copy would stand upright, with y values 9 apart. Equal y values show that
    // only the position changed.
    EXPECT_NEAR(line[0].y, line[1].y, 1e-9);

    CLibS empty;
    EXPECT_TRUE(CInter::RotatedBlockCopies(nullptr, CVector(0, 0, 0), target, false, &empty).empty());
    // No turn between the centre and the target: no step, no copies.
    EXPECT_TRUE(CInter::RotatedBlockCopies(nullptr, CVector(0, 0, 0), centre, false, block.get()).empty());
}

TEST(CInterCopies, CopiesAcrossAPathReflectOrShiftPerEdge) {
    // The path: the y axis from (0, -10) to (0, 10).
    CFigure path;
    // The two lists hold the starts and the ends of the edges, paired by index, so this path has
    // one edge.
    path.AssignOutline({CVector(0, -10, 0)}, {CVector(0, 10, 0)});
    CLine source(CVector(5, 0, 0), CVector(8, 3, 0));

    CLine mirrored;
    CInter::MirrorCopyAcrossPath(&path, &source, &mirrored);
    std::vector<CVector> points = PointsOf(mirrored);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(HasPoint(points, -5, 0));
    EXPECT_TRUE(HasPoint(points, -8, 3));

    CLine shifted;
    CInter::ShiftCopyAcrossPath(&path, &source, &shifted);
    points = PointsOf(shifted);
    ASSERT_EQ(points.size(), 2u);
    // Both points move by -13 in x: 5 becomes -8 and 8 becomes -5. The copy covers the same x
    // range as the mirrored one but keeps its direction, rising to the right, where the mirror
    // image rises to the left.
    EXPECT_TRUE(HasPoint(points, -8, 0));
    EXPECT_TRUE(HasPoint(points, -5, 3));

    // Three edges (one of them beyond the source's reach) give three pieces;
    // an edge of no length gives none.
    CFigure three;
    three.AssignOutline({CVector(0, -10, 0), CVector(0, 10, 0), CVector(20, 10, 0), CVector(4, 4, 0)},
                        {CVector(0, 10, 0), CVector(20, 10, 0), CVector(20, -10, 0), CVector(4, 4, 0)});
    CLine many;
    CInter::MirrorCopyAcrossPath(&three, &source, &many);
    // Results are added to the target as separate polylines, so their number tells how many edges
    // took part. The fourth edge starts and ends at (4, 4) and has no direction to reflect across.
    EXPECT_EQ(many.GetOutlinePolylines().size(), 3u);

    // An empty path, or an edge whose line holds the reference point, adds nothing.
    CFigure empty;
    CLine none;
    CInter::MirrorCopyAcrossPath(&empty, &source, &none);
    EXPECT_TRUE(none.GetOutlinePolylines().empty());
    CFigure through;
    // This edge runs along the x axis, and the source's first point (5, 0) lies on its line. The
    // target is the one from the call before, so it must have stayed empty through both calls.
    through.AssignOutline({CVector(0, 0, 0)}, {CVector(10, 0, 0)});
    CInter::MirrorCopyAcrossPath(&through, &source, &none);
    EXPECT_TRUE(none.GetOutlinePolylines().empty());
}

TEST(CInterCopies, MirroredBlockTurnsEveryCopiedMemberOver) {
    CFigure path;
    path.AssignOutline({CVector(0, -10, 0)}, {CVector(0, 10, 0)});
    auto block = MixedBlock();
    const std::vector<std::uint8_t> before = RecordOf(*block);
    auto copy = CInter::MirroredBlockCopy(&path, block.get());
    ASSERT_NE(copy, nullptr);
    // The rectangle keeps its class here, unlike in the rotated copies, where it becomes a CLine.
    EXPECT_EQ(ClassesOf(*copy), (std::vector<std::string>{"CLine", "CRectangle", "CLibS"}));
    // Each member turns over the y axis.
    const std::vector<CVector> line = PointsOf(*copy->Child(0));
    EXPECT_TRUE(HasPoint(line, -10, 0));
    auto* inner = dynamic_cast<CLibS*>(copy->Child(2));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->ChildCount(), 1);
    // The nested circle's centre goes from x = 20 to x = -20, so the reflection uses the path's
    // axis inside nested blocks as well.
    EXPECT_NEAR(inner->Child(0)->GetBoundingBox().Center().x, -20, 1e-3);
    EXPECT_EQ(inner->Child(0)->GetClassName(), "CCercle");
    EXPECT_EQ(RecordOf(*block), before);
}
