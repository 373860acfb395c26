/*
 * Checks the snap steps that pull a point onto the grid or a line's end and mark the place on a
 * canvas. The rounding test calls Find alone; the others call Track, which moves the point,
 * remembers a position in lastPos and draws or erases the mark. Track also depends on what an
 * earlier Track left behind, so the order of the moves within a test matters.
 */
#include "drawing/snap/CSnapPoint.h"

#include <gtest/gtest.h>

#include "drawing/snap/snap_fixture.h"
#include "support/vector_expect.h"

TEST(CSnapPoint, GridRoundingGoesToTheNearestLineAndHalfAStepTowardTheOrigin) {
    const struct {
        float origin, step;
        double in, out;
    } cases[] = {
        {0, 5, 7.4, 5},  {0, 5, 7.6, 10}, {0, 5, -7.6, -10}, {0, 5, 2.5, 0},   {0, 5, -2.5, 0},
        {0, 5, 7.5, 5},  {10, 5, 2, 0},   {10, 5, 3, 5},     {10, 5, 12.6, 15}, {0, 5, 10, 10},
    };
    // Steps are counted from the origin: 2 with origin 10 is -8 / 5 = -1.6 steps, which rounds to
    // -2 and gives 0, while 7.5 with origin 0 is 1.5 steps and drops to 5.
    for (const auto& c : cases) {
        CSnapGridP grid;
        grid.Bind(nullptr, CVector(c.origin, c.origin, 0), CVector(c.step, c.step, 0));
        CVector point(c.in, c.in, 7.0, 0.5);
        CVector direction(1, 2, 3);
        EXPECT_TRUE(grid.Find(point, direction, nullptr));
        EXPECT_DOUBLE_EQ(point.x, c.out) << c.in << " from " << c.origin;
        EXPECT_DOUBLE_EQ(point.y, c.out) << c.in << " from " << c.origin;
        EXPECT_EQ(point.z, 7.0);
        EXPECT_EQ(point.w, 0.5);
    }
}

TEST(CSnapPoint, TheSquareMarkerHoldsNearItselfAndErasesWhenNothingIsFound) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(0, 0, 100, 0));
    CSnap& engine = draw.m_snap;
    engine.SetDrawing(&draw);
    SnapCanvas canvas;

    CVector point(3, 4, 0);
    engine.endSnap.Track(point, &canvas.dc);
    ASSERT_TRUE(engine.endSnap.IsFound());
    ExpectPoint(point, 0, 0);
    EXPECT_TRUE(engine.endSnap.shown);
    const auto withMarker = canvas.Snapshot();
    EXPECT_FALSE(canvas.IsBlank());
    EXPECT_NE(canvas.ColourAt(0, 0), 0xFFFFFFu);

    // Within 20 screen units of the marker: no query, the point unsnapped.
    CVector held(15, 12, 0);
    engine.endSnap.Track(held, &canvas.dc);
    ExpectPoint(held, 15, 12);
    EXPECT_TRUE(engine.endSnap.IsFound());
    EXPECT_EQ(canvas.Snapshot(), withMarker);

    // Far away: nothing found, the square erased, the point kept as it came.
    CVector away(60, 40, 0);
    engine.endSnap.Track(away, &canvas.dc);
    EXPECT_FALSE(engine.endSnap.IsFound());
    EXPECT_FALSE(engine.endSnap.shown);
    // With nothing found, lastPos takes the pointer itself and no longer the end that was snapped
    // to.
    ExpectPoint(engine.endSnap.lastPos, 60, 40);
    EXPECT_TRUE(canvas.IsBlank());
}

TEST(CSnapPoint, BindingClearsFoundButKeepsTheMarkerToErase) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(0, 0, 100, 0));
    CSnap& engine = draw.m_snap;
    engine.SetDrawing(&draw);
    SnapCanvas canvas;
    CVector point(3, 4, 0);
    engine.endSnap.Track(point, &canvas.dc);
    // The reset gets no context to erase with, so shown must stay set: the next Track relies on it
    // to remove the square still on the canvas.
    engine.ResetSnaps();
    EXPECT_FALSE(engine.endSnap.IsFound());
    EXPECT_TRUE(engine.endSnap.shown);
    CVector away(60, 40, 0);
    engine.endSnap.Track(away, &canvas.dc);
    EXPECT_TRUE(canvas.IsBlank());
}

TEST(CSnapPoint, WithoutAContextThePointSnapsAndNoMarkChanges) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(0, 0, 100, 0));
    CSnap& engine = draw.m_snap;
    engine.SetDrawing(&draw);
    CVector point(3, 4, 0);
    engine.endSnap.Track(point, nullptr);
    EXPECT_TRUE(engine.endSnap.IsFound());
    ExpectPoint(point, 0, 0);
    EXPECT_FALSE(engine.endSnap.shown);
    ExpectPoint(engine.endSnap.lastPos, 0, 0);
    CVector grid(7.4, 7.6, 0);
    engine.gridSnap.Track(grid, nullptr);
    ExpectPoint(grid, 5, 10);
    EXPECT_FALSE(engine.gridSnap.shown);
}

TEST(CSnapPoint, TheGridCrossHoldsWithinAThirdOfTheXStep) {
    CDraw view; // the identity view: one drawing unit is one pixel
    CSnapGridP grid;
    grid.Bind(nullptr, CVector(0, 0, 0), CVector(30, 30, 0));
    SnapCanvas canvas;
    CVector point(29, 1, 0);
    grid.Track(point, &canvas.dc);
    ExpectPoint(point, 30, 0);
    ASSERT_TRUE(grid.shown);
    const auto withCross = canvas.Snapshot();
    EXPECT_NE(canvas.ColourAt(40, 0), 0xFFFFFFu); // an arm of the cross

    CVector held(30 + 9.9, 0, 0); // within 30 / 3 of the cross
    grid.Track(held, &canvas.dc);
    ExpectPoint(held, 39.9, 0);
    EXPECT_EQ(canvas.Snapshot(), withCross);

    // 20.1 from the cross is past the hold of 10, and 50.1 / 30 = 1.67 steps rounds to 2, so the
    // cross moves from 30 to 60. The pixels checked at 20 and 70 lie on the old left arm and the
    // new right arm.
    CVector moved(30 + 20.1, 0, 0);
    grid.Track(moved, &canvas.dc);
    ExpectPoint(moved, 60, 0); // the old cross erased, a new one drawn
    EXPECT_EQ(canvas.ColourAt(20, 0), 0xFFFFFFu);
    EXPECT_NE(canvas.ColourAt(70, 0), 0xFFFFFFu);
}
