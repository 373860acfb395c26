#include <gtest/gtest.h>

#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CRectangle.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"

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
    // Texture mode, by-layer and CMYK marks and the layer's colour count too.
    EXPECT_TRUE(differs([](CFigure& f) { f.SetFillKind(1); }));
    EXPECT_TRUE(differs([](CFigure& f) { f.SetColorByLayer(2); }));
    EXPECT_TRUE(differs([](CFigure& f) { f.SetColorCmyk(1, 0x05040302); }));
    EXPECT_TRUE(differs([](CFigure& f) {
        LayerRecord layer = f.GetLayerRecord();
        layer.colour = 0x0000FF;
        f.SetLayer(layer);
    }));
    // The stored name record is a change of its own.
    const auto renamed = [&](auto change) {
        return differs([&](CFigure& f) {
            FigureNameSet names = f.GetNameRecord();
            change(names);
            f.SetNameRecord(names);
        });
    };
    EXPECT_TRUE(renamed([](FigureNameSet& n) { n.name = "wall"; }));
    EXPECT_TRUE(renamed([](FigureNameSet& n) { n.description = "north"; }));
    EXPECT_TRUE(renamed([](FigureNameSet& n) { n.author = "kim"; }));
    EXPECT_TRUE(renamed([](FigureNameSet& n) { n.cost = 3.5; }));
    // A recoloured figure is the same as its fresh copy, which carries the
    // plain copy of the stroke colour too.
    rect.SetStrokeColor(0x2828DC);
    EXPECT_TRUE(rect.IsSameAs(rect.Clone().get()));
    EXPECT_EQ(rect.Clone()->GetColourSet().strokeCopy, 0x2828DCu);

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

// Two curves with the same mesh differ when a control point does (the curve
// is not rebuilt yet), by more than 1e-6 in x or y, or in their count.
TEST(CFigureCompare, CurvesCompareTheirControlPoints) {
    CBezier curve;
    curve.controlPoints = {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}};
    CDC dc;
    curve.BuildCurve(&dc);
    const auto differs = [&](auto change) {
        std::unique_ptr<CFigure> other = curve.Clone();
        change(static_cast<CBezier&>(*other));
        return !curve.IsSameAs(other.get());
    };
    EXPECT_FALSE(differs([](CBezier&) {}));
    EXPECT_TRUE(differs([](CBezier& c) { c.controlPoints[1].x += 0.01; }));
    EXPECT_TRUE(differs([](CBezier& c) { c.controlPoints[2].y -= 0.01; }));
    EXPECT_FALSE(differs([](CBezier& c) { c.controlPoints[2].y += 1e-7; }));
    EXPECT_TRUE(differs([](CBezier& c) { c.controlPoints.push_back(CVector(40, 0, 0)); }));
}

// A plain curve's mesh is sampled from its control points: the same control
// points sampled a pixel apart (a select click refreshes the curve at the
// view's scale) are the same curve, so the click's undo snapshot is dropped.
TEST(CFigureCompare, ACurveSampledAgainFromTheSameControlPointsIsTheSame) {
    CBezier curve;
    curve.controlPoints = {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}};
    CDC dc;
    curve.BuildCurve(&dc);
    std::unique_ptr<CFigure> other = curve.Clone();
    std::vector<CVertex*> vertices = other->GetMesh().GetVertices();
    ASSERT_FALSE(vertices.empty());
    for (CVertex* v : vertices)
        {
        CVector p = v->GetPosition();
        p.y += 1;
        v->SetPosition(p);
    }
    EXPECT_TRUE(curve.IsSameAs(other.get()));
    static_cast<CBezier&>(*other).controlPoints[0].y += 1;
    EXPECT_FALSE(curve.IsSameAs(other.get())) << "a moved control point still counts";

    // A figure without control points still compares its vertices.
    CRectangle rect(CVector(0, 0, 0), CVector(4, 3, 0));
    std::unique_ptr<CFigure> moved = rect.Clone();
    for (CVertex* v : moved->GetMesh().GetVertices())
        {
        CVector p = v->GetPosition();
        p.y += 1;
        v->SetPosition(p);
    }
    EXPECT_FALSE(rect.IsSameAs(moved.get()));
}

} // namespace
