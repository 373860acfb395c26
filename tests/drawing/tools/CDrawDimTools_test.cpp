// The dimension tools through the drawing's tool controller, the links they
// make, and dimensions following their figures with undo.

#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "figures/circles/CCercle.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/dimensions/CDim.h"
#include "figures/text/dimensions/CDimL.h"
#include "../../figures/text/dimensions/dim_fixture.h"

namespace {
// Drives each tool by name through press, move and release calls on a drawing of its own, while
// the device context comes from DimFixture. Figures go in by unique_ptr, so the drawing owns them
// and the pointers the helpers return are only borrowed.
class DimTools : public DimFixture {
protected:
    CFigure* AddLine(CVector a, CVector b) { return draw.AddOwnedFigure(std::make_unique<CLine>(a, b)); }
    CFigure* AddCircle(CVector centre, float radius) {
        return draw.AddOwnedFigure(CCercle::FromCentreRadius(centre, radius));
    }
    // Press at p, one move, release at q.
    void Drag(const char* tool, CVector p, CVector q) {
        draw.OnToolButtonDown(tool, 0, p, dc.get());
        draw.OnToolMouseMove(tool, false, dc.get(), q);
        draw.OnToolButtonUp(tool, 0, q, dc.get(), false);
    }
    void Click(const char* tool, CVector p) {
        draw.OnToolButtonDown(tool, 0, p, dc.get());
        draw.OnToolButtonUp(tool, 0, p, dc.get(), true);
    }
    // A new dimension is appended to the list, so the last figure is the one to look at; null
    // means that figure is no CDim.
    CDim* LastDim() { return dynamic_cast<CDim*>(draw.GetFigure(draw.GetFigureCount() - 1)); }
    static int LinksOfKind(const CFigure* figure, int kind) {
        int n = 0;
        for (const CConstraint* c : figure->GetConstraints()) n += c->GetKind() == kind;
        return n;
    }

    CDraw draw;
};
} // namespace

TEST_F(DimTools, LinearToolsSnapToNodesAndLinkBothEnds) {
    // The presses below are 210 apart across and 4 apart in height, so unsnapped points would not
    // give these texts. Snapped to the line's ends they span 215.4 by 0, shown in whole
    // millimetres as 215 and 0.
    struct Case {
        const char* tool;
        const char* text;
    } cases[] = {{"DimF", "215 mm"}, {"DimH", "215 mm"}, {"DimV", "0 mm"}};
    for (const Case& c : cases) {
        draw.Clear();
        CFigure* line = AddLine(CVector(0, 0, 0), CVector(215.4, 0, 0));
        // Counted after the line is in, so the later check sees the dimension's own entry alone.
        const std::size_t entries = draw.m_undoNames.size();
        // Presses a few units off the ends snap onto them.
        Drag(c.tool, CVector(3, 2, 0), CVector(213, -2, 0));
        ASSERT_EQ(draw.GetFigureCount(), 2) << c.tool;
        CDim* dim = LastDim();
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->GetValueText(), c.text) << c.tool;
        EXPECT_EQ(draw.m_undoNames.size(), entries + 1);
        EXPECT_EQ(draw.m_undoNames.back(), "create dim");
        EXPECT_EQ(LinksOfKind(line, kDimensionPoint), 2);
        EXPECT_TRUE(draw.IsPlacingDimension());
        // The next click ends the placement and adds nothing.
        Click(c.tool, CVector(100, 50, 0));
        EXPECT_FALSE(draw.IsPlacingDimension());
        EXPECT_EQ(draw.GetFigureCount(), 2);
    }
}

TEST_F(DimTools, PlacementFollowsTheCursorUntilTheNextClick) {
    AddLine(CVector(0, 0, 0), CVector(100, 0, 0));
    Drag("DimH", CVector(0, 0, 0), CVector(100, 0, 0));
    // The drag is over, yet the dimension is still being placed, so a move alone carries child 1,
    // its line, to the cursor's height of 40.
    draw.OnToolMouseMove("DimH", false, dc.get(), CVector(100, 40, 0));
    const auto line = FirstPolyline(LastDim()->Child(1));
    EXPECT_NEAR(line.front().y, 40, 1e-9);
}

TEST_F(DimTools, ClicksThatMakeNothingLeaveNothing) {
    AddLine(CVector(0, 0, 0), CVector(100, 0, 0));
    AddLine(CVector(0, 10, 0), CVector(100, 10, 0));
    AddCircle(CVector(500, 500, 0), 100);
    const int count = draw.GetFigureCount();
    const std::size_t entries = draw.m_undoNames.size();
    // A leader click, a radial click off every circle, parallel edges.
    Click("leader", CVector(300, 300, 0));
    Click("DimR", CVector(-300, -300, 0));
    Click("DimD", CVector(500, 500, 0)); // the centre is no edge
    // The first click already puts an unfinished dimension in the drawing. The second finds an
    // edge parallel to the first, which gives no corner, so that figure has to go again.
    Click("DimA", CVector(50, 0, 0));
    Click("DimA", CVector(50, 10, 0));
    // An angle whose first edge was never found.
    Click("DimA", CVector(-500, 0, 0));
    EXPECT_EQ(draw.GetFigureCount(), count);
    EXPECT_EQ(draw.m_undoNames.size(), entries);
    EXPECT_EQ(draw.DimensionUnderConstruction(), nullptr);
}

TEST_F(DimTools, RadialToolMeasuresTheCircleAndFollowsIt) {
    CFigure* circle = AddCircle(CVector(0, 0, 0), 100);
    // The press on the rim picks the circle and the release sets the leader's end, (200, 60) from
    // the centre.
    Drag("DimR", CVector(100, 0, 0), CVector(200, 60, 0));
    ASSERT_EQ(draw.GetFigureCount(), 2);
    CDim* dim = LastDim();
    EXPECT_EQ(dim->GetValueText(), "R100 mm");
    EXPECT_EQ(draw.m_undoNames.back(), "create dimd");
    EXPECT_EQ(LinksOfKind(circle, kDimensionCircle), 1);
    // The circle moves: the leader keeps its offset from the centre.
    circle->Move(CVector(50, 0, 0, 0));
    // NotifyMoved runs the links after the bare Move. The leader's end goes from (200, 60) to
    // (250, 60) with the centre's shift of 50.
    circle->NotifyMoved();
    const CVector end = dim->LeaderEnd();
    EXPECT_NEAR(end.x, 250, 0.5);
    EXPECT_NEAR(end.y, 60, 0.5);
    // Scaled, it reports the new radius.
    circle->SetReferencePoint(CVector(50, 0, 0));
    // Scaling about the centre keeps it at (50, 0) and makes the radius 100 * 1.5 = 150. The text
    // must follow without a NotifyMoved call from the test.
    circle->Scale(1.5f, 0);
    EXPECT_EQ(dim->GetValueText(), "R150 mm");
    Drag("DimD", CVector(150 + 50, 0, 0), CVector(300, -50, 0));
    // The sign is the single byte 0xD8, not a UTF-8 pair, and the value is twice the radius.
    EXPECT_EQ(LastDim()->GetValueText(), std::string(1, char(0xD8)) + "300 mm");
}

TEST_F(DimTools, AngularToolTakesTwoEdgesAndFollowsThem) {
    CFigure* base = AddLine(CVector(0, 0, 0), CVector(100, 0, 0));
    CFigure* slanted = AddLine(CVector(0, 0, 0), CVector(100, 100, 0));
    Click("DimA", CVector(50, 0, 0));
    EXPECT_EQ(draw.GetFigureCount(), 3); // waits for its second edge
    // The press at (50, 50) lies on the slanted line and completes the pending figure, so the
    // count stays at 3: two lines and one dimension.
    Drag("DimA", CVector(50, 50, 0), CVector(60, 20, 0));
    ASSERT_EQ(draw.GetFigureCount(), 3);
    CDim* dim = LastDim();
    EXPECT_EQ(dim->GetValueText(), "45 deg");
    EXPECT_EQ(draw.m_undoNames.back(), "create dima");
    EXPECT_EQ(LinksOfKind(base, kDimensionAngle), 1);
    EXPECT_EQ(LinksOfKind(slanted, kDimensionAngle), 1);
    // The slanted line turns to 60 degrees about the corner.
    slanted->SetReferencePoint(CVector(0, 0, 0));
    slanted->Rotate(static_cast<float>(15 * M_PI / 180), 3);
    EXPECT_NEAR(dim->MeasuredValue(), 60, 1e-3);
    EXPECT_EQ(dim->GetValueText(), "60 deg");
    // Moving the base moves the corner.
    base->Move(CVector(0, -10, 0, 0));
    // The corner is where the two lines meet when extended: the base now lies at y = -10, and the
    // slanted line reaches that height at about x = -5.8, beyond its own end.
    base->NotifyMoved();
    CVector c, s, e;
    double r = 0;
    ASSERT_TRUE(dim->ArcGeometry(c, s, e, r));
    EXPECT_NEAR(c.y, -10, 1e-6);
}

TEST_F(DimTools, LinksFollowMovesAndNodeDragsAndUndoTakesThemBack) {
    CFigure* line = AddLine(CVector(0, 0, 0), CVector(100, 0, 0));
    Drag("DimF", CVector(0, 0, 0), CVector(100, 0, 0));
    Click("DimF", CVector(0, 50, 0));
    CDim* dim = LastDim();
    ASSERT_NE(dim, nullptr);
    // A move of the line, recorded as a move is.
    draw.PushMemento(line);
    line->Move(CVector(0, 30, 0, 0));
    line->NotifyMoved();
    draw.EndMementoRecording();
    CVector p, q;
    dim->MeasuredPoints(p, q);
    ExpectPoint(p, 0, 30, 1e-9);
    ExpectPoint(q, 100, 30, 1e-9);
    // A node drag of the end.
    line->MoveParamPointTo(CVector(160, 30, 0), 1, 0);
    EXPECT_EQ(dim->GetValueText(), "160 mm");
    // Undo of the move puts both back.
    draw.Undo();
    dim->MeasuredPoints(p, q);
    EXPECT_NEAR(p.y, 0, 1e-9);
    // Undo of the creation takes the dimension and its links; redo brings both.
    while (!draw.m_undoNames.empty() && draw.m_undoNames.back() != "create dim") draw.Undo();
    // The loop stopped with the creation entry on top, so this step removes the dimension together
    // with its two links.
    draw.Undo();
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(LinksOfKind(line, kDimensionPoint), 0);
    draw.Redo();
    ASSERT_EQ(draw.GetFigureCount(), 2);
    // Fetched anew: the pointer from before the undo is not relied on after the redo.
    CDim* again = LastDim();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LinksOfKind(line, kDimensionPoint), 2);
    line->Move(CVector(0, 10, 0, 0));
    line->NotifyMoved();
    again->MeasuredPoints(p, q);
    // Compared with the line's own start, so the check holds at whatever height the undos left the
    // line.
    EXPECT_NEAR(p.y - FirstPolyline(line).front().y, 0, 1e-9);
}

TEST_F(DimTools, StaleLinksAndDeletedFiguresAreHarmless) {
    CFigure* line = AddLine(CVector(0, 0, 0), CVector(100, 0, 0));
    Drag("DimH", CVector(0, 0, 0), CVector(100, 0, 0));
    Click("DimH", CVector(0, 50, 0));
    // A link naming an outline point the line no longer has does nothing.
    auto* stale = new CConstraint(line, LastDim());
    // The line has points 0 and 1 only, so index 7 matches nothing. The two links from the tool
    // must still move both ends, which keeps the text at 100 mm.
    stale->MakeDimensionPoint(line, 7, LastDim(), 1);
    line->AppendConstraint(stale);
    line->Move(CVector(5, 0, 0, 0));
    line->NotifyMoved();
    EXPECT_EQ(LastDim()->GetValueText(), "100 mm");
    // Deleting the dimension drops the links; the line moves freely.
    ASSERT_TRUE(draw.DeleteFigureAt(1));
    // Figure 1 was the dimension. The stale link names it too, so all three links must be gone.
    EXPECT_TRUE(line->GetConstraints().empty());
    line->Move(CVector(5, 0, 0, 0));
    line->NotifyMoved();
}

TEST_F(DimTools, OuterArrowToolsAddOneDimensionEach) {
    for (const char* tool : {"DimL", "DimLH", "DimLV"}) {
        draw.Clear();
        Drag(tool, CVector(0, 0, 0), CVector(100, 40, 0));
        ASSERT_EQ(draw.GetFigureCount(), 1) << tool;
        EXPECT_EQ(draw.GetFigure(0)->GetClassName(), "CDimL");
        EXPECT_EQ(draw.m_undoNames.back(), "create diml");
        EXPECT_EQ(draw.GetFigure(0)->ChildCount(), 7);
        Click(tool, CVector(0, 0, 0));
    }
}

TEST_F(DimTools, DropPendingFigureTakesOnlyWhatIsUnfinished) {
    AddLine(CVector(0, 0, 0), CVector(100, 0, 0));
    Click("DimA", CVector(50, 0, 0));
    // The line and the angle still waiting for its second edge.
    ASSERT_EQ(draw.GetFigureCount(), 2);
    draw.DropPendingFigure();
    EXPECT_EQ(draw.GetFigureCount(), 1);
    EXPECT_EQ(draw.m_undoNames.size(), 1u);
    Drag("DimF", CVector(0, 0, 0), CVector(100, 0, 0));
    draw.DropPendingFigure(); // finished: it stays
    EXPECT_EQ(draw.GetFigureCount(), 2);
}

TEST_F(DimTools, NearestNodeSkipsDimensionsAndLockedLayers) {
    CFigure* line = AddLine(CVector(0, 0, 0), CVector(100, 0, 0));
    CVector out;
    CFigure* figure = nullptr;
    int node = -1;
    // The point is about 3.6 from the end at (100, 0), which is within reach; (150, 0) below is 50
    // away and finds nothing.
    ASSERT_TRUE(draw.NearestNode(out, CVector(98, 3, 0), &figure, &node));
    EXPECT_EQ(figure, line);
    EXPECT_EQ(node, 1);
    ExpectPoint(out, 100, 0);
    EXPECT_FALSE(draw.NearestNode(out, CVector(150, 0, 0), &figure, &node));
    LayerRecord locked = line->GetLayerRecord();
    locked.locked = true;
    line->SetLayer(locked);
    EXPECT_FALSE(draw.NearestNode(out, CVector(98, 3, 0), &figure, &node));
}
