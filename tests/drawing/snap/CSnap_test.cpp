/*
 * Tests the engine that runs the enabled snap steps over a point, both alone and through the CDraw
 * that holds one as m_snap. The mode flags in settings, together with objectSnapOn, decide which
 * object snaps run; TrackSnap serves pointer moves, SnapPoint serves clicks, and the grid rounds
 * after the object snaps. Marks stay recorded between calls, so the drawing tests follow a
 * sequence of moves and look at the canvas after each stage.
 */
#include "drawing/snap/CSnap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawing/snap/snap_fixture.h"
#include "mesh/PickTolerance.h"
#include "support/vector_expect.h"

namespace {

// A figure that refuses every snap and records the kinds it is asked.
class RefusingFigure : public CFigure {
public:
    RefusingFigure() { SetMeshFromPolylines({{CVector(0, 0, 0), CVector(10, 0, 0)}}); }
    // Refusing sends the engine on to its next kind, so asked ends up holding the whole sequence
    // in order.
    bool GetSnapPoint(CVector&, CVector&, const std::string& kind, CDC*) override {
        asked.push_back(kind);
        return false;
    }
    std::vector<std::string> asked;
};

} // namespace

TEST(CSnap, ModeTogglesKeepObjectSnapOnTrue) {
    const struct {
        const char* name;
        std::int32_t SnapSettings::*flag;
    } modes[] = {{"end", &SnapSettings::snapEndPoint},       {"mid", &SnapSettings::snapMidPoint},
                 {"perp", &SnapSettings::snapPerpendicular}, {"inter", &SnapSettings::snapIntersection},
                 {"center", &SnapSettings::snapCenter},      {"near", &SnapSettings::snapNearest},
                 {"tangent", &SnapSettings::snapTangent}};
    // A new engine for each mode keeps the toggled mode the only one on, so objectSnapOn has to
    // follow it up and down.
    for (const auto& mode : modes) {
        CSnap engine;
        EXPECT_EQ(engine.ModeFlag(mode.name), &(engine.settings.*mode.flag)) << mode.name;
        EXPECT_TRUE(engine.ToggleMode(mode.name)) << mode.name;
        EXPECT_EQ(engine.settings.*mode.flag, 1);
        EXPECT_EQ(engine.settings.objectSnapOn, 1);
        EXPECT_FALSE(engine.ToggleMode(mode.name));
        EXPECT_EQ(engine.settings.objectSnapOn, 0) << mode.name;
    }
    // Unknown, capitalised and empty names change nothing; the dialog-only
    // modes keep objectSnapOn up, tracking does not count.
    CSnap engine;
    for (const char* name : {"End", "parallel", "", "extension", "endpoint"}) {
        EXPECT_EQ(engine.ModeFlag(name), nullptr) << name;
        EXPECT_FALSE(engine.ToggleMode(name)) << name;
    }
    EXPECT_EQ(engine.ModeFlag(nullptr), nullptr);
    EXPECT_EQ(engine.settings, SnapSettings{});
    // snapParallel has no name in ModeFlag, so it is set directly, and objectSnapOn is worked out
    // again by the toggles that follow. Turning end on and off leaves 1 because of snapParallel;
    // once that is 0, turning mid on and off leaves 0 although tracking is still 1.
    engine.settings.snapParallel = 1;
    engine.settings.objectSnapTrackingOn = 1;
    engine.ToggleMode("end");
    engine.ToggleMode("end");
    EXPECT_EQ(engine.settings.objectSnapOn, 1);
    engine.settings.snapParallel = 0;
    engine.ToggleMode("mid");
    engine.ToggleMode("mid");
    EXPECT_EQ(engine.settings.objectSnapOn, 0);
}

TEST(CSnap, ClearModesKeepsTrackingAndTheGrid) {
    CSnap engine;
    SnapSettings all;
    all.apparentIntersection = all.snapCenter = all.snapEndPoint = all.snapExtension = all.snapIntersection =
        all.snapMidPoint = all.snapNearest = all.snapParallel = all.snapPerpendicular = all.objectSnapOn =
            all.snapTangent = all.objectSnapTrackingOn = all.gridOn = all.snapOn = 1;
    engine.settings = all;
    engine.ClearModes();
    // objectSnapOn is not in this list: it goes down together with the modes it stands for.
    SnapSettings expected;
    expected.objectSnapTrackingOn = expected.gridOn = expected.snapOn = 1;
    EXPECT_EQ(engine.settings, expected);
}

TEST(CSnap, QueryTriesMidpointNearestEndpointForTheEmptyKind) {
    CDraw draw;
    auto owned = std::make_unique<RefusingFigure>();
    RefusingFigure* figure = owned.get();
    draw.AddOwnedFigure(std::move(owned));
    CSnap engine;
    CVector point(1, 1, 0);
    CVector direction;
    EXPECT_FALSE(engine.Query(point, direction, nullptr, "")); // no drawing yet
    engine.SetDrawing(&draw);
    EXPECT_FALSE(engine.Query(point, direction, nullptr, ""));
    // The empty kind stands for three queries in this order. The named kinds tried below never
    // reach the figure, not even nearest, though it is one of the three asked here.
    EXPECT_EQ(figure->asked, (std::vector<std::string>{"midpoint", "nearest", "endpoint"}));
    figure->asked.clear();
    for (const char* kind : {"perp", "tangent", "End", "nearest"})
        EXPECT_FALSE(engine.Query(point, direction, nullptr, kind)) << kind;
    EXPECT_TRUE(figure->asked.empty());
}

// Centre (-15, 0) and the end (15, 0) both within 20 of the pointer, 30 apart.
TEST(CSnap, TrackStopsAtTheFirstSuccessFindAllKeepsTheLast) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(15, 0, 80, 0));
    draw.AddOwnedFigure(MakeSquare(-25, -10, 20));
    draw.ToggleSnapMode("center");
    draw.ToggleSnapMode("end");
    CVector tracked(0, 0, 0);
    draw.TrackSnap(tracked, nullptr);
    ExpectPoint(tracked, -15, 0);
    // The centre is found first and then replaced. The end is 30 away from that centre, out of
    // reach from there, so it can only be found if its step starts again from the clicked point.
    CVector clicked(0, 0, 0);
    draw.SnapPoint(clicked, nullptr);
    ExpectPoint(clicked, 15, 0);
}

TEST(CSnap, TheGridRoundsLastOnMovesAndClicks) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(107, 107, 190, 190));
    draw.ToggleSnapMode("end");
    draw.ToggleGrid();
    for (bool click : {false, true}) {
        // Rounding 108 directly would give 110, as 21.6 steps of 5 round to 22. Going to the
        // line's end at 107 first makes it 21.4 steps, which gives 105, so the result proves the
        // order.
        CVector point(108, 108, 0);
        if (click)
            draw.SnapPoint(point, nullptr);
        else
            draw.TrackSnap(point, nullptr);
        ExpectPoint(point, 105, 105); // far from the grid guides through the origin
    }
}

TEST(CSnap, TheNearestStepHoldsWithin10UnitsOfTheOnObjectMarker) {
    // The pointer 2 units off the line is within this tolerance and those at 8 and 11 are not, so
    // what happens to them depends on the marker alone.
    PickTolerance() = 4.0;
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(0, 0, 100, 0));
    SnapSettings settings;
    settings.snapNearest = settings.snapExtension = settings.objectSnapOn = 1;
    ASSERT_TRUE(draw.ApplySnapSettings(settings, nullptr));
    SnapCanvas canvas;
    CVector point(50, 2, 0);
    draw.TrackSnap(point, &canvas.dc);
    ExpectPoint(point, 50, 0);
    ASSERT_TRUE(draw.m_snap.markerShown);
    const auto withMarker = canvas.Snapshot();

    CVector held(50, 8, 0); // off the outline, 8 from the marker
    draw.TrackSnap(held, &canvas.dc);
    ExpectPoint(held, 50, 8);
    EXPECT_EQ(canvas.Snapshot(), withMarker);

    CVector away(50, 11, 0);
    draw.TrackSnap(away, &canvas.dc);
    ExpectPoint(away, 50, 11);
    EXPECT_FALSE(draw.m_snap.markerShown);
    EXPECT_TRUE(canvas.IsBlank()); // both squares (on-object and nearest) gone
}

TEST(CSnap, ANewEngineSnapsNothingAndDrawsNothing) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(0, 0, 100, 0));
    SnapCanvas canvas;
    // About 1.4 units from the line's end and so well within reach; it stays put because a new
    // engine has no mode on.
    CVector point(1, 1, 0);
    draw.TrackSnap(point, &canvas.dc);
    draw.SnapPoint(point, &canvas.dc);
    ExpectPoint(point, 1, 1);
    EXPECT_TRUE(canvas.IsBlank());
}

TEST(CSnap, ToggleGridSwitchesGridAndSnapTogether) {
    CSnap engine;
    EXPECT_EQ(engine.ToggleGrid(), 1);
    EXPECT_EQ(engine.settings.gridOn, 1);
    EXPECT_EQ(engine.settings.snapOn, 1);
    EXPECT_TRUE(engine.IsGridOn());
    EXPECT_EQ(engine.ToggleGrid(), 0);
    EXPECT_EQ(engine.settings.gridOn, 0);
    EXPECT_EQ(engine.settings.snapOn, 0);
}

TEST(CSnap, SettingsRoundTripAndBadValuesAreRefused) {
    CSnap engine;
    EXPECT_EQ(engine.GetSettings(), SnapSettings{});
    SnapSettings settings;
    settings.snapEndPoint = settings.objectSnapTrackingOn = settings.gridOn = 1;
    settings.snapAngle = 30.0f;
    settings.gridSpacingY = 7.0f;
    settings.polarDistance = 12.5f;
    settings.baseX = -1.0f;
    settings.baseY = 2.0f;
    settings.snapSpacingX = 3.0f;
    settings.snapSpacingY = 4.0f;
    EXPECT_TRUE(engine.ApplySettings(settings, nullptr, nullptr));
    EXPECT_EQ(engine.GetSettings(), settings);
    // Applying also hands the base point and the snap spacing to the grid step: stepY is 4 from
    // snapSpacingY, not 7 from gridSpacingY.
    EXPECT_EQ(engine.gridSnap.originX, -1.0f);
    EXPECT_EQ(engine.gridSnap.stepY, 4.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float SnapSettings::*field;
        float value;
    } refused[] = {{&SnapSettings::snapSpacingX, 0.0f},  {&SnapSettings::snapSpacingY, -5.0f},
                   {&SnapSettings::gridSpacingX, nan},   {&SnapSettings::gridSpacingY, inf},
                   {&SnapSettings::baseX, inf},          {&SnapSettings::baseY, nan}};
    for (const auto& r : refused) {
        SnapSettings bad = settings;
        // A second change that is valid in itself. It must be dropped along with the bad value,
        // since settings are taken as a whole or not at all; a half-applied set would show in the
        // comparison below.
        bad.snapOn = 1;
        bad.*r.field = r.value;
        EXPECT_FALSE(engine.ApplySettings(bad, nullptr, nullptr)) << r.value;
        EXPECT_EQ(engine.GetSettings(), settings);
        EXPECT_EQ(engine.gridSnap.stepX, 3.0f);
    }
}

TEST(CSnap, ObjectSnapOnOffStopsTheObjectSnapsThoughAModeIsOn) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(0, 0, 100, 0));
    SnapSettings settings;
    // Applied settings are taken as they come: unlike ToggleMode, ApplySnapSettings does not raise
    // objectSnapOn for a mode that is on.
    settings.snapEndPoint = 1;
    ASSERT_TRUE(draw.ApplySnapSettings(settings, nullptr));
    EXPECT_TRUE(draw.IsSnapModeOn("end"));
    CVector point(3, 4, 0);
    draw.TrackSnap(point, nullptr);
    draw.SnapPoint(point, nullptr);
    ExpectPoint(point, 3, 4);
}

TEST(CSnap, MarksDrawnAndErasedRestoreEveryPixelAndARepaintIsForgotten) {
    CDraw draw;
    draw.AddOwnedFigure(SnapLine(0, 0, 100, 0));
    draw.ToggleSnapMode("end");
    draw.m_snap.settings.snapExtension = 1; // the on-object square as well
    SnapCanvas canvas;
    CVector point(3, 4, 0);
    draw.TrackSnap(point, &canvas.dc);
    EXPECT_FALSE(canvas.IsBlank());
    CVector away(-120, 130, 0);
    draw.TrackSnap(away, &canvas.dc);
    EXPECT_TRUE(canvas.IsBlank());

    // A repaint wipes the marks: erasing them would draw strays, and the
    // hold must not keep the next step from drawing.
    CVector again(3, 4, 0);
    draw.TrackSnap(again, &canvas.dc);
    canvas.Repaint();
    // Drops the record of the marks without drawing. The pointer then comes back to (3, 4), only 5
    // units from the old marker at (0, 0), and must still get new marks.
    draw.ForgetSnapMarks();
    CVector same(3, 4, 0);
    draw.TrackSnap(same, &canvas.dc);
    EXPECT_FALSE(canvas.IsBlank());
    canvas.Repaint();
    draw.ForgetSnapMarks();
    CVector gone(-120, 130, 0);
    // Nothing is in reach here and no mark is recorded as shown, so the step has nothing to erase
    // and the canvas must stay blank.
    draw.TrackSnap(gone, &canvas.dc);
    EXPECT_TRUE(canvas.IsBlank());
}
