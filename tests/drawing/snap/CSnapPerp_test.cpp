#include "drawing/snap/CSnapPerp.h"

#include <gtest/gtest.h>

#include "drawing/snap/CSnap.h"
#include "drawing/snap/snap_fixture.h"
#include "support/vector_expect.h"

TEST(CSnapPerp, ThePointIsHeldOnThePerpendicularThroughTheAnchor) {
    CDraw view; // the identity view: one drawing unit is one pixel
    CSnap engine; // no drawing: nothing within reach of the queries
    CSnapPerp& guide = engine.perpGuide;
    guide.direction = CVector(1, 0, 0);
    SnapCanvas canvas;
    CVector point(15, 40, 0);
    guide.Track(point, &canvas.dc);
    ExpectPoint(point, 0, 40);
    EXPECT_NE(canvas.ColourAt(0, 5), 0xFFFFFFu); // dashed from (0, 0) to (0, 40)
    EXPECT_EQ(canvas.ColourAt(10, 20), 0xFFFFFFu);
    CVector out(25, 40, 0);
    guide.Track(out, &canvas.dc);
    ExpectPoint(out, 25, 40);
    EXPECT_TRUE(canvas.IsBlank());
}

TEST(CSnapPerp, TouchingAnOutlineAnchorsAtTheTouchedPointAndClicksMoveTheAnchor) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(0, 0, 100, 0));
    draw.ToggleSnapMode("perp");
    CVector point(50, 3, 0); // midpoint in reach: the touched point is (50, 0)
    draw.TrackSnap(point, nullptr);
    ExpectPoint(point, 50, 0);
    ExpectPoint(draw.m_snap.perpGuide.anchor, 50, 0);
    draw.m_snap.perpGuide.Click(CVector(52, 70, 0));
    ExpectPoint(draw.m_snap.perpGuide.anchor, 50, 70);
}
