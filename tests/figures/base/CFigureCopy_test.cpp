/*
 * Checks what travels when one figure is cloned, copied, assigned, appended or restyled from
 * another, and what stays with the target. A fixture fills a source figure with something
 * recognisable in many fields, and the tests compare the result field by field. Meshes are
 * duplicated, while dash arrays and fill pixels are shared, with the pixel registry counting the
 * holders of each array. The last two tests build their own figures.
 */
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/figure_probe.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

namespace {

// Texel i is {seed + i, 2i, 3, 255}, so the red value tells both the array and the place in it:
// Texels(4, 9) ends with red 12.
std::unique_ptr<FillPixelArray> Texels(int n, float seed) {
    auto pixels = std::make_unique<FillPixelArray>(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) (*pixels)[static_cast<std::size_t>(i)] = {seed + i, 2.0f * i, 3.0f, 255.0f};
    return pixels;
}

// A source with something in every group of fields that travels.
struct CopySource : ::testing::Test {
    void SetUp() override {
        GiveChain(source, {{0, 0}, {10, 0}, {10, 5}});
        source.OutlineList() = {CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 5, 0)};
        source.m_outline2 = {CVector(1, 1, 0)};
        source.m_box.Update(CVector(0, 0, 0));
        source.m_box.Update(CVector(10, 5, 0));
        source.FrameBox() = source.m_box;
        source.m_refPoint = CVector(4, 4, 0);
        source.m_className = "CLine";
        source.m_id = "o7";
        source.m_opacity = 0.25;
        source.m_fadeKind = 4;
        source.Rare().fadeGuide = {CVector(0, 0, 0), CVector(1, 1, 0)};
        source.m_fillKeyColor = 0x123456;
        source.SetDashes(std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{4, 2, 1}));
        source.Names().name = "seven";
        source.AddClipFigure(&clip);
        // Six texels fill 2 rows of 3 columns. The assertion is fatal, so a refused array ends
        // SetUp and GoogleTest skips the test body instead of running it on a half-filled source.
        ASSERT_TRUE(source.ReplaceFillPixels(Texels(6, 1.0f), 2, 3));
    }
    // Members are destroyed in reverse order, so source, whose clip list points at clip, goes
    // before clip does.
    FigureProbe clip, source;
};

TEST_F(CopySource, CloneCopiesTheFigurePart) {
    std::unique_ptr<CFigure> clone = source.Clone();
    // The clone comes back as a plain CFigure, so some fields are read below through member
    // pointers named by way of FigureProbe.
    const CFigure& c = *clone;
    EXPECT_EQ(c.GetClassName(), "CLine");
    EXPECT_EQ(c.GetId(), "o7");
    EXPECT_EQ(c.GetName(), "seven");
    EXPECT_EQ(c.*(&FigureProbe::m_opacity), 0.25);
    EXPECT_EQ(FigureProbe::RareOf(c).fadeGuide.size(), 2u);
    EXPECT_EQ(c.GetOutlineA().size(), 3u);
    EXPECT_EQ((c.*(&FigureProbe::m_outline2)).size(), 1u);
    EXPECT_TRUE(c.*(&FigureProbe::m_box) == source.m_box);
    EXPECT_TRUE(c.GetFrameBox() == source.GetFrameBox());
    // The reference point does not travel.
    ExpectPoint(c.*(&FigureProbe::m_refPoint), 0, 0);
    // The dash array is shared, not duplicated.
    EXPECT_EQ(c.GetDashes(), source.GetDashes());
    EXPECT_EQ(c.GetDashCount(), 3u);
    // The pixels are the same pooled array, with the key colour.
    EXPECT_EQ(c.GetFillPixels(), source.GetFillPixels());
    EXPECT_EQ(c.GetFillRows(), 2);
    EXPECT_EQ(c.GetFillCols(), 3);
    EXPECT_EQ(c.*(&FigureProbe::m_fillKeyColor), 0x123456u);
    EXPECT_EQ(FillPixelRegistry::Instance().CountOf(source.GetFillPixels()), 2);
    // The mesh is a copy of its own.
    ASSERT_EQ(c.GetMesh().GetVertices().size(), 3u);
    EXPECT_NE(c.GetMesh().GetVertex(0), source.GetMesh().GetVertex(0));
    ExpectPoint(c.GetMeshVertexPosition(2), 10, 5);
    EXPECT_EQ(c.GetClipFigures(), (std::vector<CFigure*>{&clip}));
    // A new, unlinked figure.
    EXPECT_FALSE(c.IsLinked());
    EXPECT_TRUE(c.GetConstraints().empty());
    EXPECT_TRUE(c.observers.empty());
    EXPECT_NE(c.GetSerial(), source.GetSerial());
}

// Unlike a fresh clone, the target already has a constraint to a partner and a mesh of its own.
// The copy swaps its two vertices for the source's three, yet the constraint list must still hold
// the very same object, so the pointer is taken before the copy and compared after it.
TEST_F(CopySource, CopyKeepsTheTargetsConstraintsAndLinks) {
    FigureProbe target, partner;
    GiveChain(target, {{0, 0}, {1, 1}});
    GiveChain(partner, {{0, 0}, {2, 2}});
    ASSERT_TRUE(target.AddEqualConstraint({&partner, 0}, {&target, 0}));
    CConstraint* kept = target.GetLastConstraint();
    target.m_refPoint = CVector(9, 9, 0);
    target.m_strokeRgb = 0x00FF00;
    target.CopyFrom(source);
    EXPECT_EQ(target.GetConstraints(), (std::vector<CConstraint*>{kept}));
    EXPECT_EQ(target.GetLastConstraint(), kept);
    EXPECT_TRUE(target.IsLinked());
    EXPECT_EQ(target.GetClassName(), "CLine");
    ExpectPoint(target.m_refPoint, 9, 9);
    EXPECT_EQ(target.m_strokeRgb, source.m_strokeRgb); // the stroke's plain copy travels with the colours
    EXPECT_EQ(target.GetMesh().GetVertices().size(), 3u);
}

// A self-assignment that gave up the old pixels before taking the new ones could lose the only
// hold on the array. The array, its revision and its count of 1 must therefore stay as before, and
// the lists must not double.
TEST_F(CopySource, CopyOntoItselfChangesNothing) {
    const FillPixelArray* pixels = source.GetFillPixels();
    const std::int64_t revision = source.GetFillRevision();
    source.AssignFrom(source);
    EXPECT_EQ(source.GetFillPixels(), pixels);
    EXPECT_EQ(source.GetFillRevision(), revision);
    EXPECT_EQ(FillPixelRegistry::Instance().CountOf(pixels), 1);
    EXPECT_EQ(source.GetMesh().GetVertices().size(), 3u);
    EXPECT_EQ(source.GetClipFigures().size(), 1u);
}

// A source without pixels still changes the target: it lets go of its array and both sizes drop to
// 0. The count goes from 2, source and clone, back to 1, so the source keeps its pixels.
TEST_F(CopySource, PixelLessSourceLeavesTheTargetWithoutPixels) {
    FigureProbe plain;
    std::unique_ptr<CFigure> copy = source.Clone();
    copy->CopyFrom(plain);
    EXPECT_EQ(copy->GetFillPixels(), nullptr);
    EXPECT_EQ(copy->GetFillRows(), 0);
    EXPECT_EQ(copy->GetFillCols(), 0);
    EXPECT_EQ(FillPixelRegistry::Instance().CountOf(source.GetFillPixels()), 1);
}

TEST_F(CopySource, DeletingTheSourceLeavesTheCopysPixels) {
    auto original = std::make_unique<FigureProbe>();
    ASSERT_TRUE(original->ReplaceFillPixels(Texels(4, 9.0f), 2, 2));
    FigureProbe copy(*original);
    const FillPixelArray* shared = copy.GetFillPixels();
    EXPECT_EQ(shared, original->GetFillPixels());
    original.reset();
    // This has to hold before shared is dereferenced below, since an array without a holder could
    // be gone. The copy alone now keeps it alive, and texel 3 has red 9 + 3 = 12.
    ASSERT_EQ(copy.GetFillPixels(), shared);
    EXPECT_EQ(FillPixelRegistry::Instance().CountOf(shared), 1);
    EXPECT_EQ((*shared)[3].r, 12.0f);
}

// Lists and meshes add up: 3 + 4 outline points, 2 + 3 vertices and 1 + 2 edges, with no edge
// joining the two chains. The box is replaced, not merged: the target's (0, 0) is gone and only
// the other's (5, 5) to (8, 6) remains.
TEST(CFigureCopy, AppendAddsListsAndMeshAndTakesTheBoxes) {
    FigureProbe target, other, clip;
    target.OutlineList() = {CVector(0, 0, 0), CVector(1, 0, 0), CVector(2, 0, 0)};
    other.OutlineList() = {CVector(5, 5, 0), CVector(6, 5, 0), CVector(7, 5, 0), CVector(8, 5, 0)};
    target.m_box.Update(CVector(0, 0, 0));
    other.m_box.Update(CVector(5, 5, 0));
    other.m_box.Update(CVector(8, 6, 0));
    other.AddClipFigure(&clip);
    GiveChain(target, {{0, 0}, {2, 0}});
    GiveChain(other, {{5, 5}, {8, 5}, {8, 6}});
    target.Append(other);
    EXPECT_EQ(target.OutlineList().size(), 7u);
    EXPECT_TRUE(target.m_box == other.m_box);
    EXPECT_EQ(target.GetMesh().GetVertices().size(), 5u);
    EXPECT_EQ(target.GetMesh().GetEdges().size(), 3u);
    EXPECT_EQ(target.GetClipFigures(), (std::vector<CFigure*>{&clip}));

    target.Append(target); // doubles, from a copy
    EXPECT_EQ(target.OutlineList().size(), 14u);
    EXPECT_EQ(target.GetMesh().GetVertices().size(), 10u);
    // The same clip figure is now listed twice, because appending does not drop duplicates.
    EXPECT_EQ(target.GetClipFigures().size(), 2u);
}

// CopyStyle takes pen width, opacity, fill colour, layer, fill rule and dashes but leaves the
// target's fill kind, fade kind, outline and mesh. CopyStyleAndOutline also brings the two kinds,
// the fade fields and the outline list.
TEST(CFigureCopy, StyleCopies) {
    FigureProbe from, to;
    GiveChain(to, {{0, 0}, {1, 1}});
    from.m_penWidth = 4;
    from.m_opacity = 0.5;
    from.m_fillRgb = 0x0000FF;
    from.m_fillKind = 3;
    from.m_fadeKind = 0;
    from.Rare().fadeStart = CVector(0.1, 0.2, 0);
    from.Rare().fadeEnd = CVector(0.9, 0.8, 0);
    from.Rare().fadeValue = 3.0;
    from.Rare().fadeOpacity = 0.25f;
    from.Rare().fadeGuide = {CVector(0, 0, 0)};
    from.m_layer.name = "Walls";
    from.m_fillRule = 1;
    from.OutlineList() = {CVector(3, 3, 0)};
    from.SetDashes(std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{5, 5}));

    to.CopyStyle(from);
    EXPECT_EQ(to.m_penWidth, 4);
    EXPECT_EQ(to.m_opacity, 0.5);
    EXPECT_EQ(to.m_fillRgb, 0x0000FFu);
    EXPECT_EQ(to.m_layer.name, "Walls");
    EXPECT_EQ(to.m_fillRule, 1u);
    EXPECT_EQ(to.GetDashes(), from.GetDashes());
    EXPECT_EQ(to.m_fillKind, 0); // not the style
    EXPECT_EQ(to.m_fadeKind, 2);
    EXPECT_TRUE(to.OutlineList().empty());
    EXPECT_EQ(to.GetMesh().GetVertices().size(), 2u);

    FigureProbe both;
    both.CopyStyleAndOutline(from);
    EXPECT_EQ(both.m_fillKind, 3);
    EXPECT_EQ(both.m_fadeKind, 0);
    ExpectPoint(both.Rare().fadeStart, 0.1, 0.2);
    ExpectPoint(both.Rare().fadeEnd, 0.9, 0.8);
    EXPECT_EQ(both.Rare().fadeValue, 3.0);
    EXPECT_EQ(both.Rare().fadeOpacity, 0.25f);
    EXPECT_EQ(both.Rare().fadeGuide.size(), 1u);
    EXPECT_EQ(both.OutlineList().size(), 1u);
    EXPECT_EQ(both.GetDashes(), from.GetDashes());
}

} // namespace
