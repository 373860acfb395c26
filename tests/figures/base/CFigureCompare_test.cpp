#include <gtest/gtest.h>

#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CRectangle.h"

namespace {

TEST(CFigureCompare, SameAsItsCloneUntilSomethingDiffers) {
    CRectangle rect(CVector(0, 0, 0), CVector(4, 3, 0));
    auto clone = rect.Clone();
    EXPECT_TRUE(rect.IsSameAs(clone.get()));
    EXPECT_FALSE(rect.IsSameAs(nullptr));
    clone->Move(CVector(0.001, 0, 0, 0));
    EXPECT_FALSE(rect.IsSameAs(clone.get()));
    clone->Move(CVector(-0.001, 0, 0, 0));
    EXPECT_TRUE(rect.IsSameAs(clone.get()));

    const auto differs = [&](auto change) {
        auto other = rect.Clone();
        change(*other);
        return !rect.IsSameAs(other.get());
    };
    EXPECT_TRUE(differs([](CFigure& f) { f.SetModified(1); }));
    EXPECT_TRUE(differs([](CFigure& f) { f.SetStrokeColor(0x123456); }));
    EXPECT_TRUE(differs([](CFigure& f) {
        FigureSectionAttributes a = f.GetSectionAttributes();
        a.endHead = 2;
        f.SetSectionAttributes(a);
    }));
    EXPECT_TRUE(differs([](CFigure& f) {
        FigureSectionAttributes a = f.GetSectionAttributes();
        a.locked = 1;
        f.SetSectionAttributes(a);
    }));

    // Composite figures compare their children; a composite is never the
    // same as a plain figure.
    CLibS block("b");
    block.AddChild(&rect);
    auto blockCopy = block.Clone();
    EXPECT_TRUE(block.IsSameAs(blockCopy.get()));
    EXPECT_FALSE(block.IsSameAs(&rect));
    blockCopy->ChildAt(0)->Move(CVector(1, 0, 0, 0));
    EXPECT_FALSE(block.IsSameAs(blockCopy.get()));
}

} // namespace
