/*
 * Checks how a drawing turns a cursor point into a snapped point, and how the snap modes, grid and
 * settings steer that. Probe figures log the kind words they are asked for, which shows whether a
 * query got past the drawing's filters at all; plain lines show the resulting coordinates. Queries
 * take the point by reference, so a failed snap is tested by the point staying where it was. The
 * snap-enabled flag is static on CDraw, so the tests set it through the class and not through one
 * drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "geometry/ViewState.h"
#include "support/vector_expect.h"

namespace {

std::unique_ptr<CFigure> MakeLine(double x1, double y1, double x2, double y2) {
    auto figure = std::make_unique<CFigure>();
    figure->SetMeshFromPolylines({{CVector(x1, y1, 0), CVector(x2, y2, 0)}});
    return figure;
}

// A figure that records the snap kinds it is asked and answers with its point.
class SnapProbe : public CFigure {
public:
    SnapProbe(double x, double y, bool answer) : m_at(x, y, 0), m_answer(answer) {
        // The 10 unit line gives the probe an outline, and with it the box that the drawing's
        // preselection measures against.
        SetMeshFromPolylines({{CVector(x, y, 0), CVector(x + 10, y, 0)}});
    }
    bool GetSnapPoint(CVector& point, CVector& direction, const std::string& kind, CDC*) override {
        // Logged before the answer is chosen, so a refused query still counts as one that reached
        // the figure.
        asked.push_back(kind);
        if (!m_answer) return false;
        point = m_at;
        direction = CVector(1, 0, 0);
        return true;
    }
    std::vector<std::string> asked;

private:
    CVector m_at;
    bool m_answer;
};

SnapProbe* AddProbe(CDraw& draw, double x, double y, bool answer) {
    auto probe = std::make_unique<SnapProbe>(x, y, answer);
    // Taken before the move, which leaves the unique_ptr null. The drawing owns the probe from
    // then on, so the pointer is good while the figure stays in it.
    SnapProbe* raw = probe.get();
    draw.AddOwnedFigure(std::move(probe));
    return raw;
}

} // namespace

TEST(CDrawSnap, TheFirstFigureInDrawingOrderWinsOverACloserOne) {
    CDraw draw;
    draw.AddOwnedFigure(MakeLine(0, 0, 100, 0));
    draw.AddOwnedFigure(MakeLine(2, 0, 50, 0));
    // From (3, 1) the second line's end (2, 0) is about 1.4 away and the first line's end (0, 0)
    // about 3.2, yet the first line answers.
    CVector point(3, 1, 0);
    CVector direction(0, 0, 0);
    ASSERT_TRUE(draw.SnapEndpoint(point, direction, nullptr));
    ExpectPoint(point, 0, 0);
    // The direction runs from the line's other end to the snapped one: (0, 0) minus (100, 0).
    ExpectPoint(direction, -100, 0);
}

TEST(CDrawSnap, TheBoxPreselectionReaches100UnitsOutsideAFigure) {
    CDraw draw;
    SnapProbe* probe = AddProbe(draw, 0, 0, false); // box (0, 0) to (10, 0)
    CVector direction;
    // The box ends at x = 10, so 109 lies 99 units outside it and is asked, while 111 lies 101
    // outside and is skipped.
    for (const auto& [x, asked] : std::vector<std::pair<double, std::size_t>>{{109, 1}, {111, 0}}) {
        CVector point(x, 0, 0);
        EXPECT_FALSE(draw.SnapNearest(point, direction, nullptr));
        EXPECT_EQ(probe->asked.size(), asked) << x;
        ExpectPoint(point, x, 0);
        // Emptied so that the next round counts from zero.
        probe->asked.clear();
    }
    // The on-object query has no such preselection: zoomed out to a tenth, a
    // figure 150 units away lies within reach of its own pixel tests.
    ViewState& view = GetViewState();
    // A window ten times as large makes a pixel cover ten times as many units. The 100 unit limit
    // does not grow with it, as SnapNearest still skips the probe.
    view.WindowRight *= 10, view.WindowLeft *= 10, view.WindowTop *= 10, view.WindowBottom *= 10;
    CVector far(160, 0, 0);
    EXPECT_FALSE(draw.SnapNearest(far, direction, nullptr));
    EXPECT_TRUE(probe->asked.empty());
    EXPECT_FALSE(draw.SnapOnAnyFigure(far, nullptr));
    EXPECT_EQ(probe->asked, std::vector<std::string>{"nearest"});
}

TEST(CDrawSnap, KindsReachTheFiguresUnderTheirWords) {
    CDraw draw;
    SnapProbe* probe = AddProbe(draw, 0, 0, true);
    // The first hit moves this point to the probe's own (0, 0), so the later queries start there
    // and stay in reach.
    CVector point(1, 1, 0);
    CVector direction;
    EXPECT_TRUE(draw.SnapNearest(point, direction, nullptr));
    EXPECT_TRUE(draw.SnapMidpoint(point, direction, nullptr));
    EXPECT_TRUE(draw.SnapEndpoint(point, direction, nullptr));
    EXPECT_TRUE(draw.SnapCentre(point, nullptr));
    EXPECT_TRUE(draw.SnapOnAnyFigure(point, nullptr));
    EXPECT_EQ(probe->asked,
              (std::vector<std::string>{"nearest", "midpoint", "endpoint", "center", "nearest"}));
}

TEST(CDrawSnap, HiddenFiguresAndHiddenLayersAreNotSnappedTo) {
    CDraw draw;
    SnapProbe* hidden = AddProbe(draw, 0, 0, true);
    hidden->SetHidden(true);
    draw.DefineLayer("Back", 1, 7, "CONTINUOUS"); // flag 1: off
    // Made current before the second probe is added, so that probe lands on the layer that is off.
    // Both probes would answer true, so a false result can come from the filtering alone.
    draw.UseLayer("Back");
    SnapProbe* onHiddenLayer = AddProbe(draw, 0, 0, true);
    CVector point(1, 1, 0);
    CVector direction;
    EXPECT_FALSE(draw.SnapNearest(point, direction, nullptr));
    EXPECT_FALSE(draw.SnapOnAnyFigure(point, nullptr));
    EXPECT_FALSE(draw.SnapIntersection(point, nullptr));
    EXPECT_TRUE(hidden->asked.empty());
    EXPECT_TRUE(onHiddenLayer->asked.empty());
    ExpectPoint(point, 1, 1);
}

TEST(CDrawSnap, IntersectionOfTheFirstTwoOutlinesHit) {
    CDraw draw;
    draw.AddOwnedFigure(MakeLine(0, 0, 20, 20));
    draw.AddOwnedFigure(MakeLine(0, 20, 20, 0));
    draw.AddOwnedFigure(MakeLine(0, 11, 20, 11)); // a third, crossing near by
    // The third line meets the first at (11, 11), which is exactly as far from this cursor as the
    // wanted (10, 10), so drawing order and not distance decides.
    CVector point(10.5, 10.5, 0);
    ASSERT_TRUE(draw.SnapIntersection(point, nullptr));
    ExpectPoint(point, 10, 10);
}

TEST(CDrawSnap, IntersectionNeedsTwoOutlinesThatMeet) {
    struct Case {
        const char* name;
        std::vector<std::vector<double>> lines;
    } cases[] = {
        {"one outline", {{0, 0, 20, 0}}},
        {"parallel", {{0, 0, 20, 0}, {0, 1, 20, 1}}},
        {"collinear", {{0, 0, 20, 0}, {5, 0, 30, 0}}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        CDraw draw;
        for (const auto& l : c.lines)
            draw.AddOwnedFigure(MakeLine(l[0], l[1], l[2], l[3]));
        // Half a unit from the lines in the table, so reach is not what fails. The collinear pair
        // shares the whole stretch from x = 5 to 20 and so has no single crossing.
        CVector point(10, 0.5, 0);
        EXPECT_FALSE(draw.SnapIntersection(point, nullptr)) << c.name;
        ExpectPoint(point, 10, 0.5);
    }
}

TEST(CDrawSnap, IntersectionLeavesTheSelectionMarksAlone) {
    CDraw draw;
    CFigure* a = draw.AddOwnedFigure(MakeLine(0, 0, 20, 20));
    CFigure* b = draw.AddOwnedFigure(MakeLine(0, 20, 20, 0));
    // One line is marked and the other is not, so a query that set marks and one that cleared them
    // would both show.
    b->SetSelected(1);
    b->SetSelectState(2);
    const CFigure::PickMarks beforeA = a->GetPickMarks();
    CVector point(10.5, 10.5, 0);
    ASSERT_TRUE(draw.SnapIntersection(point, nullptr));
    const CFigure::PickMarks afterA = a->GetPickMarks();
    EXPECT_EQ(afterA.selected, beforeA.selected);
    EXPECT_EQ(afterA.selectState, beforeA.selectState);
    EXPECT_EQ(b->IsSelected(), 1);
    EXPECT_EQ(b->GetSelectState(), 2);
}

TEST(CDrawSnap, AnEmptyDrawingAnswersFalseEverywhere) {
    CDraw draw;
    CVector point(3, 4, 0);
    CVector direction(1, 2, 0);
    EXPECT_FALSE(draw.SnapNearest(point, direction, nullptr));
    EXPECT_FALSE(draw.SnapMidpoint(point, direction, nullptr));
    EXPECT_FALSE(draw.SnapEndpoint(point, direction, nullptr));
    EXPECT_FALSE(draw.SnapCentre(point, nullptr));
    EXPECT_FALSE(draw.SnapIntersection(point, nullptr));
    EXPECT_FALSE(draw.SnapOnAnyFigure(point, nullptr));
    draw.SnapApparentIntersection(point);
    draw.SnapTangent(point, nullptr);
    ExpectPoint(point, 3, 4);
    ExpectPoint(direction, 1, 2);
    // With every mode on, a click and a move change nothing either.
    for (const char* mode : {"end", "mid", "perp", "inter", "center", "near", "tangent"})
        draw.ToggleSnapMode(mode);
    // A click reports true even when nothing was snapped, while a move reports false, so the
    // result of SnapPoint does not tell whether the point changed.
    EXPECT_TRUE(draw.SnapPoint(point, nullptr));
    EXPECT_FALSE(draw.TrackSnap(point, nullptr));
    ExpectPoint(point, 3, 4);
}

TEST(CDrawSnap, ModeTogglesEnableSnappingOnlyWhenAModeComesOn) {
    CDraw draw;
    EXPECT_FALSE(CDraw::IsSnapEnabled());
    // Mode words compare with case, and an unknown word or null is refused without touching the
    // flag.
    EXPECT_FALSE(draw.ToggleSnapMode("End"));
    EXPECT_FALSE(draw.ToggleSnapMode(nullptr));
    EXPECT_FALSE(CDraw::IsSnapEnabled());
    EXPECT_TRUE(draw.ToggleSnapMode("end"));
    EXPECT_TRUE(CDraw::IsSnapEnabled());
    EXPECT_TRUE(draw.IsSnapModeOn("end"));
    EXPECT_FALSE(draw.IsSnapModeOn("parallel"));
    // Lowered by hand so that the next toggle, which switches the mode off, can be seen not to
    // raise it.
    CDraw::SetSnapEnabled(false);
    EXPECT_FALSE(draw.ToggleSnapMode("end")); // off again: the flag stays off
    EXPECT_FALSE(CDraw::IsSnapEnabled());
    EXPECT_FALSE(draw.IsSnapModeOn("end"));
    draw.ToggleSnapMode("mid");
    draw.ClearSnapModes();
    EXPECT_FALSE(draw.IsSnapModeOn("mid"));
}

TEST(CDrawSnap, TheGridToggleShowsTheGridEnablesSnappingAndRepaints) {
    CDraw draw;
    draw.m_dirty = false;
    EXPECT_TRUE(draw.ToggleGrid());
    EXPECT_TRUE(draw.IsGridShown());
    EXPECT_TRUE(CDraw::IsSnapEnabled());
    EXPECT_TRUE(draw.m_dirty);
    // Both flags are reset before the second toggle: hiding the grid must ask for a repaint again
    // but must not turn snapping back on.
    CDraw::SetSnapEnabled(false);
    draw.m_dirty = false;
    EXPECT_FALSE(draw.ToggleGrid());
    EXPECT_FALSE(draw.IsGridShown());
    EXPECT_FALSE(CDraw::IsSnapEnabled());
    EXPECT_TRUE(draw.m_dirty);
}

TEST(CDrawSnap, SettingsTheEngineRefusesChangeNothing) {
    CDraw draw;
    SnapSettings settings = draw.GetSnapSettings();
    // A spacing of zero gets the whole record refused, so the drawing still holds the defaults.
    settings.snapSpacingX = 0.0f;
    EXPECT_FALSE(draw.ApplySnapSettings(settings, nullptr));
    EXPECT_EQ(draw.GetSnapSettings(), SnapSettings{});
    settings.snapSpacingX = 2.0f;
    settings.snapEndPoint = 1;
    EXPECT_TRUE(draw.ApplySnapSettings(settings, nullptr));
    EXPECT_EQ(draw.GetSnapSettings(), settings);
}

TEST(CDrawSnap, AMoveOrAClickRefreshesEachNearFigureOnceAndFarOnesNever) {
    // Counts refreshes; answers no snap so that every query walks on.
    class CountingFigure : public CFigure {
    public:
        CountingFigure(double x, double y) { SetMeshFromPolylines({{CVector(x, y, 0), CVector(x + 10, y, 0)}}); }
        void Refresh() override {
            ++refreshes;
            // Passes on to the base so that the figure is still refreshed as usual while being
            // counted.
            CFigure::Refresh();
        }
        int refreshes = 0;
    };
    CDraw draw;
    auto nearOwned = std::make_unique<CountingFigure>(0, 30);
    auto farOwned = std::make_unique<CountingFigure>(1000, 1000);
    CountingFigure* nearFigure = nearOwned.get();
    CountingFigure* farFigure = farOwned.get();
    draw.AddOwnedFigure(std::move(nearOwned));
    draw.AddOwnedFigure(std::move(farOwned));
    SnapSettings settings;
    settings.snapCenter = settings.snapEndPoint = settings.snapMidPoint = settings.snapNearest =
        settings.snapParallel = settings.snapPerpendicular = settings.snapExtension = settings.objectSnapOn = 1;
    ASSERT_TRUE(draw.ApplySnapSettings(settings, nullptr));
    for (bool click : {false, true}) {
        nearFigure->refreshes = farFigure->refreshes = 0;
        // The near box lies at y = 30, 70 units from this point.
        CVector point(5, -40, 0); // within 100 of the near figure's box, nothing in snap reach
        if (click)
            draw.SnapPoint(point, nullptr);
        else
            draw.TrackSnap(point, nullptr);
        ExpectPoint(point, 5, -40);
        // Several modes are on and each would walk the figures; a count of 1 shows that the
        // refresh happens once per move or click and not once per mode.
        EXPECT_EQ(nearFigure->refreshes, 1) << click;
        EXPECT_EQ(farFigure->refreshes, 0) << click;
    }
}

TEST(CDrawSnap, SelectsFinishingStepResetsTheSnapsWhileSnappingIsOnAndFiguresExist) {
    const struct {
        bool snapping;
        bool figures;
        bool released;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        CDraw draw;
        if (c.figures) draw.AddOwnedFigure(MakeLine(0, 0, 10, 0));
        CDraw::SetSnapEnabled(c.snapping);
        // The click locks the guide, and the lock serves as the visible trace: it is gone
        // afterwards if the snaps were reset.
        draw.m_snap.paraGuide.Click(CVector(5, 5, 0));
        ASSERT_TRUE(draw.m_snap.paraGuide.locked);
        draw.FinishPendingWork(nullptr);
        EXPECT_EQ(draw.m_snap.paraGuide.locked, !c.released) << c.snapping << c.figures;
    }
}
