/*
 * Runs the track functions of the circle, ellipse and arc tools without a window: a CCercle gets
 * its clicks by hand, one mouse position goes in, and the geometry left in the object is checked.
 * The device context is null throughout, so the results come from the stored clicks and the mouse
 * alone. One table holds previews that must return true and leave a cubic chain, the other holds
 * input that must return false and leave finite points. Between them, single cases check handles,
 * sweep, the angle text and what a refused move leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/circles/CircleTracks.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Track = bool (*)(CCercle&, bool, CDC*, CVector);

// Rows write two numbers and z falls to its default 0. z is not compared by the checks that take
// an XY.
struct XY {
    double x, y, z = 0;
};

// A preview after its clicks: the click points and count as the button-down
// steps leave them.
CCercle Preview(CVector first, CVector second = {}, int clicks = 0) {
    CCercle k;
    k.firstClick = first;
    k.secondClick = second;
    k.clickCount = clicks;
    return k;
}

// Compares x and y within 1e-3; z is ignored. The text names the table row, because a failure
// inside the shared loops would not show which tool it came from.
void ExpectAt(const CVector& p, double x, double y, const std::string& what) {
    EXPECT_NEAR(p.x, x, 1e-3) << what;
    EXPECT_NEAR(p.y, y, 1e-3) << what;
}

// Looks at controlPoints alone and accepts an empty list, so a refused preview passes whether it
// left no points or finite ones.
bool AllFinite(const CCercle& k) {
    for (const CVector& p : k.controlPoints)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

} // namespace

// Every preview that shows a curve leaves the cubic chain in both lists, with
// its on-curve points where the tool puts them.
TEST(CircleTracksTest, PreviewsGiveTheirCurves) {
    struct Row {
        const char* name;
        Track track;
        CVector first, second;
        int clicks;
        CVector mouse;
        XY centre;
        std::vector<XY> onCurve; // points 0, 3, 6, ...
    };
    // A mouse at (3, 4) from centre (0, 0) gives radius 5, and the chain starts at (-5, 0). The
    // two 3DotArc rows share their clicks and differ in the mouse: at 45 degrees it picks the
    // quarter of 4 points, at (-10, 0) it picks the other three quarters, which run from (0, 10)
    // round to (10, 0) and take 10 points.
    const Row rows[] = {
        {"Circle", TrackCircle, {0, 0, 0}, {}, 0, {3, 4, 0}, {0, 0, 0}, {{-5, 0}, {0, -5}, {5, 0}, {0, 5}, {-5, 0}}},
        {"2DotCircle", TrackCircle2Points, {0, 0, 0}, {}, 0, {10, 0, 0}, {5, 0, 0},
         {{0, 0}, {5, -5}, {10, 0}, {5, 5}, {0, 0}}},
        {"3DotCircle", TrackCircle3Points, {10, 0, 0}, {0, 10, 0}, 2, {-10, 0, 0}, {0, 0, 0},
         {{-10, 0}, {0, -10}, {10, 0}, {0, 10}, {-10, 0}}},
        {"Ellipse", TrackEllipse, {0, 0, 0}, {10, 0, 0}, 2, {0, 5, 0}, {0, 0, 0},
         {{10, 0}, {0, -5}, {-10, 0}, {0, 5}, {10, 0}}},
        {"Arc", TrackArc, {0, 0, 0}, {10, 0, 0}, 2, {0, 5, 0}, {0, 0, 0}, {{10, 0}, {0, 10}}},
        {"2DotArc", TrackArc2Points, {0, 0, 0}, {}, 0, {10, 0, 0}, {5, 0, 0}, {{0, 0}, {5, -5}, {10, 0}}},
        {"2DotArc back", TrackArc2Points, {0, 0, 0}, {}, 0, {-10, 0, 0}, {-5, 0, 0}, {{0, 0}, {-5, 5}, {-10, 0}}},
        {"3DotArc", TrackArc3Points, {10, 0, 0}, {0, 10, 0}, 2, {7.0710678, 7.0710678, 0}, {0, 0, 0}, {{10, 0}, {0, 10}}},
        {"3DotArc other side", TrackArc3Points, {10, 0, 0}, {0, 10, 0}, 2, {-10, 0, 0}, {0, 0, 0},
         {{0, 10}, {-10, 0}, {0, -10}, {10, 0}}},
        {"3DotArc2", TrackArcStartCentreEnd, {10, 0, 0}, {0, 0, 0}, 2, {0, 5, 0}, {0, 0, 0}, {{10, 0}, {0, 10}}},
    };
    for (const Row& row : rows) {
        CCercle k = Preview(row.first, row.second, row.clicks);
        // A refusal ends the test here, since the checks below read the chain this call has to
        // leave.
        ASSERT_TRUE(row.track(k, false, nullptr, row.mouse)) << row.name;
        EXPECT_EQ(k.uDegree, 3) << row.name;
        // Neighbouring segments share their on-curve point, so n of them need 3 * (n - 1) + 1
        // control points: 5 give 13, 2 give 4. The loops below index by this count, hence ASSERT.
        ASSERT_EQ(k.uControlCount, int(3 * (row.onCurve.size() - 1) + 1)) << row.name;
        ASSERT_EQ(k.controlPoints.size(), std::size_t(k.uControlCount)) << row.name;
        for (int i = 0; i < k.uControlCount; ++i)
            EXPECT_TRUE(k.controlPoints[std::size_t(i)].Equals(k.controlPolygon[std::size_t(i)])) << row.name << i;
        ExpectAt(k.centre, row.centre.x, row.centre.y, std::string(row.name) + " centre");
        for (std::size_t j = 0; j < row.onCurve.size(); ++j)
            ExpectAt(k.controlPoints[3 * j], row.onCurve[j].x, row.onCurve[j].y, std::string(row.name) + " point");
    }
}

TEST(CircleTracksTest, HandlesAndArcMeasures) {
    // The circle's handles lie kappa * r along the tangents.
    CCercle circle = Preview({0, 0, 0});
    ASSERT_TRUE(TrackCircle(circle, false, nullptr, {10, 0, 0}));
    // The radius is 10 and the chain runs from (-10, 0) towards negative y. Of its 13 points, 1 is
    // the handle after the start and 11 the handle before the closing point, so the two mirror
    // each other.
    ExpectAt(circle.controlPoints[1], -10, -10 * kCircleKappa, "first handle");
    ExpectAt(circle.controlPoints[11], -10, 10 * kCircleKappa, "last handle");
    EXPECT_NEAR(circle.GetRadius(), 10.0, 1e-4);

    // "Arc" carries the mouse direction onto the circle: a quarter of radius 10.
    CCercle arc = Preview({0, 0, 0}, {10, 0, 0}, 2);
    ASSERT_TRUE(TrackArc(arc, false, nullptr, {0, 5, 0}));
    EXPECT_NEAR(arc.GetSweep(), 3.14159265358979 / 2, 1e-3);
    EXPECT_EQ(ArcAngleReadout(arc), "Angle:90.00");
    ExpectAt(arc.controlPoints[1], 10, 10 * kCircleKappa, "arc handle");
    EXPECT_EQ(arc.GetTag(), "Arc");
    // Past a half turn: the sweep is a little more than pi.
    ASSERT_TRUE(TrackArc(arc, true, nullptr, {-5, -1, 0}));
    // The mouse at (-5, -1) lies at pi + atan(1/5), about 191.3 degrees. A sweep folded into a
    // half turn would read about 168.7 degrees and fail here.
    EXPECT_GT(arc.GetSweep(), 3.14159265358979);
    EXPECT_NEAR(arc.GetSweep(), 3.14159265358979 + std::atan2(1.0, 5.0), 0.02);

    // "3DotArc2" puts its clicks back.
    CCercle sce = Preview({10, 0, 0}, {0, 0, 0}, 2);
    // Here the first click is the start and the second the centre, the reverse of TrackArc. Both
    // must read the same after the call, as a later preview of the same object starts from these
    // fields again.
    ASSERT_TRUE(TrackArcStartCentreEnd(sce, false, nullptr, {0, 5, 0}));
    ExpectAt(sce.firstClick, 10, 0, "start");
    ExpectAt(sce.secondClick, 0, 0, "centre click");
}

// Degenerate input draws nothing that a release could add, and no NaN.
TEST(CircleTracksTest, DegeneratePreviewsHoldNoCurve) {
    struct Row {
        const char* name;
        Track track;
        CVector first, second;
        int clicks;
        CVector mouse;
    };
    // The refusals have different causes: a click still missing, a radius or half axis of 0, three
    // points on a line, a mouse that is not a number. "Arc just past its start" is not exactly
    // degenerate: (10, 0.2) is a sweep of about 0.02 radians, which still counts as no curve.
    const Row rows[] = {
        {"Circle on its centre", TrackCircle, {1, 1, 0}, {}, 0, {1, 1, 0}},
        {"Circle NaN", TrackCircle, {0, 0, 0}, {}, 0, {kNaN, 0, 0}},
        {"2DotCircle on its press", TrackCircle2Points, {1, 1, 0}, {}, 0, {1, 1, 0}},
        {"3DotCircle after one click", TrackCircle3Points, {0, 0, 0}, {10, 0, 0}, 1, {0, 10, 0}},
        {"3DotCircle collinear", TrackCircle3Points, {0, 0, 0}, {10, 0, 0}, 2, {20, 0, 0}},
        {"3DotCircle coincident", TrackCircle3Points, {5, 5, 0}, {5, 5, 0}, 2, {5, 5, 0}},
        {"Ellipse after one click", TrackEllipse, {0, 0, 0}, {10, 0, 0}, 1, {0, 5, 0}},
        {"Ellipse flat", TrackEllipse, {0, 0, 0}, {10, 0, 0}, 2, {5, 0, 0}},
        {"Ellipse on its centre", TrackEllipse, {0, 0, 0}, {0, 0, 0}, 2, {0, 5, 0}},
        {"Arc after one click", TrackArc, {0, 0, 0}, {10, 0, 0}, 1, {0, 5, 0}},
        {"Arc just past its start", TrackArc, {0, 0, 0}, {10, 0, 0}, 2, {10, 0.2, 0}},
        {"Arc of radius 0", TrackArc, {0, 0, 0}, {0, 0, 0}, 2, {0, 5, 0}},
        {"2DotArc on its press", TrackArc2Points, {3, 3, 0}, {}, 0, {3, 3, 0}},
        {"3DotArc collinear", TrackArc3Points, {0, 0, 0}, {10, 0, 0}, 2, {5, 0, 0}},
        {"3DotArc2 after one click", TrackArcStartCentreEnd, {10, 0, 0}, {0, 0, 0}, 1, {0, 5, 0}},
    };
    for (const Row& row : rows) {
        CCercle k = Preview(row.first, row.second, row.clicks);
        EXPECT_FALSE(row.track(k, false, nullptr, row.mouse)) << row.name;
        EXPECT_TRUE(AllFinite(k)) << row.name;
    }
    // A three-point preview without a centre keeps the curve of its last valid move.
    CCercle k = Preview({10, 0, 0}, {0, 10, 0}, 2);
    ASSERT_TRUE(TrackCircle3Points(k, false, nullptr, {-10, 0, 0}));
    // A copy, because the next call works on the same list.
    const std::vector<CVector> before = k.controlPoints;
    // The mouse now sits on the first click, so two of the three points coincide and fix no
    // circle.
    EXPECT_FALSE(TrackCircle3Points(k, true, nullptr, {10, 0, 0}));
    ASSERT_EQ(k.controlPoints.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(k.controlPoints[i].Equals(before[i]));
}
