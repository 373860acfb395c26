// Edit Value: a dimension driving the figures its links name.

#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "figures/circles/CCercle.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/dimensions/CDim.h"
#include "../../figures/text/dimensions/dim_fixture.h"

namespace {
// Draws dimensions through tool events so that their ends get linked to the figures under the
// clicks. Figures therefore have to be added before the dimension that is to drive them.
class DimValue : public DimFixture {
protected:
    CFigure* Add(std::unique_ptr<CFigure> figure) { return draw.AddOwnedFigure(std::move(figure)); }
    CFigure* Rect(double x0, double y0, double x1, double y1) {
        auto r = std::make_unique<CRectangle>();
        r->SetCorners(CVector(x0, y0, 0), CVector(x1, y1, 0));
        return Add(std::move(r));
    }
    // Clicks once at p and once at q. The dimension is taken to be the last figure of the drawing,
    // and the result is null when that figure is not a CDim.
    CDim* Dim(const char* tool, CVector p, CVector q) {
        draw.OnToolButtonDown(tool, 0, p, dc.get());
        draw.OnToolButtonUp(tool, 0, q, dc.get(), false);
        draw.OnToolButtonDown(tool, 0, q, dc.get());
        draw.OnToolButtonUp(tool, 0, q, dc.get(), true);
        return dynamic_cast<CDim*>(draw.GetFigure(draw.GetFigureCount() - 1));
    }
    // Sets the value, checks one Undo puts every figure back.
    void SetAndUndo(CDim* dim, double value, const std::function<void()>& check) {
        // Keeps the points of all figures, the dimension included, by index. The comparison after
        // Undo relies on the number and order of figures staying the same.
        std::vector<std::vector<CVector>> before;
        for (int i = 0; i < draw.GetFigureCount(); ++i) before.push_back(FirstPolyline(draw.GetFigure(i)));
        const std::size_t entries = draw.m_undoNames.size();
        // A failing ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(draw.SetDimensionValue(dim, value));
        EXPECT_EQ(draw.m_undoNames.size(), entries + 1);
        EXPECT_EQ(draw.m_undoNames.back(), "Memento");
        EXPECT_NEAR(dim->MeasuredValue(), value, 1e-3);
        // Runs between the change and its Undo, the only time at which the callback can see the
        // new geometry.
        check();
        draw.Undo();
        for (int i = 0; i < draw.GetFigureCount(); ++i) {
            const auto now = FirstPolyline(draw.GetFigure(i));
            // Equal point counts are asserted first, since the loop below indexes the old points
            // with the new count.
            ASSERT_EQ(now.size(), before[std::size_t(i)].size());
            for (std::size_t k = 0; k < now.size(); ++k)
                ExpectPoint(now[k], before[std::size_t(i)][k].x, before[std::size_t(i)][k].y, 1e-4);
        }
    }

    CDraw draw;
};
} // namespace

TEST_F(DimValue, LineEndMovesAlongTheMeasuredAxis) {
    CFigure* line = Add(std::make_unique<CLine>(CVector(-100, 0, 0), CVector(100, 80, 0)));
    // Measures along x only: from -100 to 100 is 200, whatever the 80 between the ends in y.
    CDim* dim = Dim("DimH", CVector(-100, 0, 0), CVector(100, 80, 0));
    ASSERT_NE(dim, nullptr);
    EXPECT_NEAR(dim->MeasuredValue(), 200, 1e-9);
    SetAndUndo(dim, 300, [&] {
        const auto points = FirstPolyline(line);
        ExpectPoint(points.front(), -100, 0, 1e-6);
        // The first end holds still and the second goes to -100 + 300 = 200, keeping its y of 80.
        ExpectPoint(points.back(), 200, 80, 1e-6);
        EXPECT_EQ(dim->GetValueText(), "300 mm");
    });
}

TEST_F(DimValue, RectangleSideMovesAndBoxesMoveWhole) {
    CFigure* rect = Rect(-100, 0, 100, 80);
    CDim* dim = Dim("DimH", CVector(-100, 0, 0), CVector(100, 0, 0));
    SetAndUndo(dim, 300, [&] {
        const CAABB box = rect->CalcBoundingBox();
        EXPECT_NEAR(box.min.x, -100, 1e-6);
        EXPECT_NEAR(box.max.x, 200, 1e-6);
        // Four corners and the first one repeated to close the loop.
        EXPECT_EQ(FirstPolyline(rect).size(), 5u);
        // With every point at x -100 or 200, both ends of the right side moved together; moving
        // only the measured corner would have left a slanted side.
        for (const CVector& p : FirstPolyline(rect))
            EXPECT_TRUE(std::fabs(p.x + 100) < 1e-6 || std::fabs(p.x - 200) < 1e-6);
    });
    draw.Clear();
    CFigure* first = Rect(0, 0, 50, 50);
    CFigure* second = Rect(150, 0, 200, 50);
    // Here the ends are linked to two different rectangles, so the second one is shifted instead
    // of stretched. Widening the gap from 100 to 200 takes it from 150..200 to 250..300, still 50
    // wide.
    CDim* between = Dim("DimH", CVector(50, 0, 0), CVector(150, 0, 0));
    SetAndUndo(between, 200, [&] {
        EXPECT_NEAR(first->CalcBoundingBox().min.x, 0, 1e-6);
        EXPECT_NEAR(second->CalcBoundingBox().min.x, 250, 1e-6);
        EXPECT_NEAR(second->CalcBoundingBox().max.x, 300, 1e-6);
    });
}

TEST_F(DimValue, CirclesScaleAboutTheirCentre) {
    for (const char* tool : {"DimR", "DimD"}) {
        draw.Clear();
        CFigure* circle = Add(CCercle::FromCentreRadius(CVector(0, 0, 0), 100));
        // One press on the circle, a drag and a release place this dimension, unlike the two
        // clicks Dim makes.
        draw.OnToolButtonDown(tool, 0, CVector(100, 0, 0), dc.get());
        draw.OnToolMouseMove(tool, false, dc.get(), CVector(180, 40, 0));
        draw.OnToolButtonUp(tool, 0, CVector(180, 40, 0), dc.get(), false);
        auto* dim = dynamic_cast<CDim*>(draw.GetFigure(1));
        ASSERT_NE(dim, nullptr) << tool;
        // A radius of 150 and a diameter of 300 describe the same circle, so one check serves both
        // tools.
        const double value = std::string(tool) == "DimR" ? 150 : 300;
        SetAndUndo(dim, value, [&] {
            CVector centre;
            double radius = 0;
            ASSERT_TRUE(EstimateCircle(circle, centre, radius));
            EXPECT_NEAR(radius, 150, 0.5);
            ExpectPoint(centre, 0, 0, 1e-3);
        });
    }
}

TEST_F(DimValue, AngleTurnsTheSecondEdgeAboutTheCorner) {
    CFigure* first = Add(std::make_unique<CLine>(CVector(0, 0, 0), CVector(100, 0, 0)));
    CFigure* second = Add(std::make_unique<CLine>(CVector(0, 0, 0), CVector(100, 100, 0)));
    // The first two clicks pick the lines, each at its midpoint.
    draw.OnToolButtonDown("DimA", 0, CVector(50, 0, 0), dc.get());
    draw.OnToolButtonUp("DimA", 0, CVector(50, 0, 0), dc.get(), true);
    draw.OnToolButtonDown("DimA", 0, CVector(50, 50, 0), dc.get());
    draw.OnToolButtonUp("DimA", 0, CVector(50, 50, 0), dc.get(), true);
    // The third click puts the arc in the wedge between the lines.
    draw.OnToolButtonDown("DimA", 0, CVector(80, 30, 0), dc.get());
    draw.OnToolButtonUp("DimA", 0, CVector(80, 30, 0), dc.get(), true);
    auto* dim = dynamic_cast<CDim*>(draw.GetFigure(2));
    ASSERT_NE(dim, nullptr);
    EXPECT_NEAR(dim->MeasuredValue(), 45, 1e-6);
    SetAndUndo(dim, 60, [&] {
        ExpectPoint(FirstPolyline(first).back(), 100, 0, 1e-6);
        const CVector end = FirstPolyline(second).back();
        // The corner is the origin, so the direction of the moved end can be read straight from
        // its coordinates. It started at 45 degrees.
        EXPECT_NEAR(std::atan2(end.y, end.x) * 180 / M_PI, 60, 1e-3);
        EXPECT_EQ(dim->GetValueText(), "60 deg");
    });
}

TEST_F(DimValue, RefusesWhatItCannotDo) {
    Add(std::make_unique<CLine>(CVector(0, 0, 0), CVector(100, 0, 0)));
    CDim* linked = Dim("DimH", CVector(0, 0, 0), CVector(100, 0, 0));
    for (const double bad : {0.0, -5.0, double(NAN), double(INFINITY)}) EXPECT_FALSE(draw.SetDimensionValue(linked, bad)) << bad;
    const std::size_t entries = draw.m_undoNames.size();
    // Success without an undo entry: the line is 100 long, so nothing has to change.
    EXPECT_TRUE(draw.SetDimensionValue(linked, 100)); // met already
    EXPECT_EQ(draw.m_undoNames.size(), entries);
    // Ends on empty canvas: nothing to change.
    CDim* free = Dim("DimH", CVector(500, 500, 0), CVector(600, 500, 0));
    EXPECT_FALSE(draw.SetDimensionValue(free, 50));
    // The one extra entry comes from creating the second dimension; the refused value added none.
    EXPECT_EQ(draw.m_undoNames.size(), entries + 1);
    // Figure 0 is the line, and a figure that is not a dimension is refused too.
    EXPECT_FALSE(draw.SetDimensionValue(draw.GetFigure(0), 50));
}
