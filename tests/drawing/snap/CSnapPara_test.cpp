#include "drawing/snap/CSnapPara.h"

#include <gtest/gtest.h>

#include "drawing/snap/CSnap.h"
#include "drawing/snap/snap_fixture.h"
#include "support/vector_expect.h"

// In these cases nothing lies within reach of the queries: the engine has no
// drawing.

TEST(CSnapPara, TheLockedGuideCapturesWithin20UnitsOfItsLine) {
    CDraw view; // the identity view: one drawing unit is one pixel
    CSnap engine;
    CSnapPara& guide = engine.paraGuide;
    guide.direction = CVector(1, 0, 0);
    guide.anchor = CVector(0, 0, 0);
    guide.locked = true;
    SnapCanvas canvas;
    CVector point(30, 15, 0);
    guide.Track(point, &canvas.dc);
    ExpectPoint(point, 30, 0);
    ASSERT_TRUE(guide.shown);
    EXPECT_NE(canvas.ColourAt(5, 0), 0xFFFFFFu); // dashed from (0, 0) to (30, 0)
    EXPECT_EQ(canvas.ColourAt(15, 5), 0xFFFFFFu);
    CVector out(30, 25, 0);
    guide.Track(out, &canvas.dc);
    ExpectPoint(out, 30, 25);
    EXPECT_FALSE(guide.shown);
    EXPECT_TRUE(canvas.IsBlank());
}

TEST(CSnapPara, TheFreeGuideSlidesItsAnchorLevelWithThePointer) {
    CDraw view; // the identity view: one drawing unit is one pixel
    CSnap engine;
    CSnapPara& guide = engine.paraGuide;
    guide.direction = CVector(1, 0, 0);
    guide.anchor = CVector(10, 0, 0);
    SnapCanvas canvas;
    CVector point(40, 12, 0);
    guide.Track(point, &canvas.dc);
    ExpectPoint(point, 40, 12);
    ExpectPoint(guide.anchor, 10, 12);
    ExpectPoint(guide.lineStart, 10, 12);
    ExpectPoint(guide.lineEnd, 40, 12);
    EXPECT_NE(canvas.ColourAt(20, 12), 0xFFFFFFu);
}

TEST(CSnapPara, AClickLocksOntoThePreviousLineAndAResetReleases) {
    CDraw view; // the identity view: one drawing unit is one pixel
    CSnap engine;
    CSnapPara& guide = engine.paraGuide;
    guide.direction = CVector(1, 0, 0);
    guide.Click(CVector(5, 5, 0));
    EXPECT_TRUE(guide.locked);
    ExpectPoint(guide.anchor, 5, 5);
    guide.Click(CVector(50, 12, 0)); // within reach of y = 5: lands on it
    ExpectPoint(guide.anchor, 50, 5);
    guide.Click(CVector(90, 40, 0)); // out of reach: taken as it is
    ExpectPoint(guide.anchor, 90, 40);
    engine.ResetSnaps();
    EXPECT_FALSE(guide.locked);
    ExpectPoint(guide.anchor, 90, 40);
}

TEST(CSnapPara, AGuideWithoutADirectionDrawsNothingAndTheHoldKeepsItsLine) {
    CDraw view; // the identity view: one drawing unit is one pixel
    CSnap engine;
    SnapCanvas canvas;
    CVector point(30, 15, 0);
    engine.paraGuide.Track(point, &canvas.dc);
    ExpectPoint(point, 30, 15);
    EXPECT_TRUE(canvas.IsBlank());

    CSnapPara& guide = engine.paraGuide;
    guide.direction = CVector(1, 0, 0);
    guide.locked = true;
    CVector on(40, 5, 0);
    guide.Track(on, &canvas.dc);
    ASSERT_TRUE(guide.shown);
    const auto withLine = canvas.Snapshot();
    guide.anchor = CVector(0, 100, 0); // a new line would now capture elsewhere
    CVector near(10, 10, 0);           // within 20 screen units of the start
    guide.Track(near, &canvas.dc);
    ExpectPoint(near, 10, 10);
    EXPECT_EQ(canvas.Snapshot(), withLine);
}

TEST(CSnapParaGrid, TheFirstAxisWinsThenTheSecond) {
    const struct {
        double x, y, outX, outY;
    } cases[] = {{150, 60, 150, 50}, {105, 200, 100, 200}, {110, 55, 110, 50}, {160, 90, 160, 90}};
    CDraw view; // the identity view: one drawing unit is one pixel
    for (const auto& c : cases) {
        CSnap engine;
        engine.gridGuide.Click(CVector(100, 50, 0));
        CVector point(c.x, c.y, 0);
        engine.gridGuide.Track(point, nullptr);
        ExpectPoint(point, c.outX, c.outY);
    }
    // Before any click the lines run through the origin.
    CSnap engine;
    CVector point(40, 7, 0);
    engine.gridGuide.Track(point, nullptr);
    ExpectPoint(point, 40, 0);
}
