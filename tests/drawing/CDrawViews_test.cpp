/*
 * Checks that the view commands of CDraw change what they should and nothing else. Two kinds of
 * state are watched: the view state read through GetViewState, which is reached without a drawing,
 * and the camera that belongs to the drawing. Turning the drawing changes the transform in the
 * first; turning about the camera's own axes changes only the second. Tests that need a known
 * start reset the view state before they build a drawing, and others keep a copy to compare with.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drawing/drawing_figures.h"
#include "geometry/ViewState.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rejects infinities as well as NaN, which a comparison with a fixed matrix would report less
// clearly.
bool FiniteMatrix(const double m[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m[i][j])) return false;
    return true;
}

// The inverses are looked at too, because a matrix that cannot be inverted may have only finite
// numbers itself and show the damage in its inverse alone.
bool FiniteState(const ViewState& vs) {
    return FiniteMatrix(vs.Transform) && FiniteMatrix(vs.InverseTransform) && FiniteMatrix(vs.Camera) &&
           FiniteMatrix(vs.InverseCamera);
}

// A NaN in either vector makes the comparison false, so damaged values never pass as equal. A
// tolerance of 0 asks for exactly equal components.
bool SameVector(const CVector& a, const CVector& b, double tolerance = 1e-9) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// Where the drawing transform takes a point.
CVector Transformed(const CVector& p) {
    // Uses the transform that is current at the moment of the call, so the result belongs to the
    // view set last.
    CVector out;
    out.MulTransform(p);
    return out;
}

TEST(CDrawViews, EveryWordSetsItsViewAndTheNotFrontFlag) {
    struct Case {
        const char* word;
        bool view3D;
        int plane; // -1: the corner views keep the plane
        CVector row1;
    } cases[] = {
        {"front", false, 0, CVector(0, 1, 0)}, {"back", true, 0, CVector(0, 1, 0)},
        {"top", true, 2, CVector(0, 0, -1)},   {"bottom", true, 2, CVector(0, 0, -1)},
        {"left", true, 1, CVector(0, -1, 0)},  {"right", true, 1, CVector(0, -1, 0)},
        {"NE", true, -1, CVector()},           {"NW", true, -1, CVector()},
        {"SW", true, -1, CVector()},           {"SE", true, -1, CVector()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        ResetViewState();
        CDraw draw;
        draw.AddOwnedFigure(MakeSquare(0, 0, 40)); // box centre (20, 20, 0)
        // Starts from the opposite of the expected flag, and with the dirty mark off, so a view
        // that forgets to write them is noticed.
        draw.m_view3D = !c.view3D;
        draw.m_dirty = false;
        // Puts the plane on 1 beforehand, so the corner views can show that they leave it alone.
        SetProjectionPlane("left");
        EXPECT_TRUE(draw.SetStandardView(c.word));
        EXPECT_EQ(draw.m_view3D, c.view3D);
        EXPECT_TRUE(draw.m_dirty);
        const ViewState& vs = GetViewState();
        EXPECT_TRUE(FiniteState(vs));
        if (c.plane >= 0) {
            EXPECT_EQ(GetProjectionPlane(), c.plane);
            // Only the second row of the transform is compared. It is the same for front and back
            // and for top and bottom; the flag and the plane are checked separately.
            EXPECT_TRUE(SameVector(CVector(vs.Transform[1][0], vs.Transform[1][1], vs.Transform[1][2]), c.row1));
        } else {
            EXPECT_EQ(GetProjectionPlane(), 1);
            // The turn is about the centre of the figures: it comes back to itself
            // once the start view's depth is taken off.
            EXPECT_TRUE(SameVector(Transformed(CVector(20, 20, -vs.NearPlane)), CVector(20, 20, 0), 1e-6));
        }
    }
}

TEST(CDrawViews, UnknownWordsChangeNothing) {
    CDraw draw;
    draw.AddOwnedFigure(MakeSquare(0, 0, 40));
    // Starts from a view other than the front one, so falling back to a default for an unknown
    // word would show up.
    ASSERT_TRUE(draw.SetStandardView("top"));
    const ViewState before = GetViewState();
    draw.m_dirty = false;
    // Words are matched letter for letter, with case and blanks: "top " is not "top".
    // "perspective" is unknown as well, since the word that toggles it is spelled "perpective" in
    // the tests below.
    for (const char* word : {"Front", "", "perspective", "ne", "top ", "iso"}) {
        EXPECT_FALSE(draw.SetStandardView(word)) << word;
        EXPECT_TRUE(SameViewState(GetViewState(), before)) << word;
        EXPECT_TRUE(draw.m_view3D) << word;
        EXPECT_FALSE(draw.m_dirty) << word;
    }
}

TEST(CDrawViews, CornerViewsTurnAboutShownFiniteFiguresOrTheOrigin) {
    // An empty drawing turns about the origin.
    {
        CDraw draw;
        ASSERT_TRUE(draw.SetStandardView("SW"));
        EXPECT_TRUE(FiniteState(GetViewState()));
        // With no figures there is no box to take a centre from. The origin stands in for it, so
        // no centre is worked out from an empty box.
        EXPECT_TRUE(SameVector(Transformed(CVector(0, 0, -GetViewState().NearPlane)), CVector(0, 0, 0), 1e-6));
    }
    // A figure with a box that is not finite and one on a hidden layer are
    // left out of the centre.
    ResetViewState();
    CDraw draw;
    draw.AddOwnedFigure(MakeSquare(100, 0, 20)); // centre (110, 10)
    CFigure* damaged = draw.AddOwnedFigure(MakeSquare(0, 0, 10));
    CAABB bad;
    // One NaN or infinity taken into the union would spoil the centre and with it the whole
    // transform, so such a box has to be left out before the union is made.
    bad.min = CVector(kNaN, 0, 0);
    bad.max = CVector(kNaN, std::numeric_limits<double>::infinity(), 0);
    damaged->SetBoundingBox(bad);
    // Far enough away to be noticed: if it counted, the x range would be -500 to 120 and the
    // centre would lie at x = -190 instead of 110.
    CFigure* hidden = draw.AddOwnedFigure(MakeSquare(-500, -500, 10));
    hidden->SetLayerHiddenFlag(1);
    const CAABB box = draw.VisibleFiguresBox();
    EXPECT_TRUE(SameVector(box.Center(), CVector(110, 10, 0)));
    ASSERT_TRUE(draw.SetStandardView("NE"));
    EXPECT_TRUE(FiniteState(GetViewState()));
    EXPECT_TRUE(SameVector(Transformed(CVector(110, 10, -GetViewState().NearPlane)), CVector(110, 10, 0), 1e-6));
}

// The box is taken from a copy of the figures' boxes, and a box inside the
// union so far is passed over; every change that the box depends on shows in
// the next answer.
TEST(CDrawViews, TheVisibleBoxFollowsMovesHiddenLayersAndTheList) {
    CDraw draw;
    CFigure* big = draw.AddOwnedFigure(MakeSquare(0, 0, 100));
    draw.AddOwnedFigure(MakeSquare(10, 10, 10)); // inside the big one
    CFigure* right = draw.AddOwnedFigure(MakeSquare(200, 0, 10));
    CFigure* mover = draw.AddOwnedFigure(MakeSquare(300, 0, 10));
    // Asks the drawing for a new box on each call, so an answer kept from before a change would be
    // caught.
    auto expectBox = [&draw](double x0, double y0, double x1, double y1, const char* what) {
        const CAABB box = draw.VisibleFiguresBox();
        EXPECT_TRUE(SameVector(box.min, CVector(x0, y0, 0)) && SameVector(box.max, CVector(x1, y1, 0)))
            << what << ": " << box.min.x << " " << box.min.y << " " << box.max.x << " " << box.max.y;
    };
    expectBox(0, 0, 310, 100, "all four");
    CAABB moved;
    moved.min = CVector(-50, 0, 0);
    moved.max = CVector(-40, 300, 0);
    mover->SetBoundingBox(moved);
    // The figure that reached to x = 310 has gone to the left, so the box has to shrink to 210 as
    // well as grow to -50 and up to 300. Merely adding the new box to the old union would keep
    // 310.
    expectBox(-50, 0, 210, 300, "a box that moved");
    right->SetLayerHiddenFlag(1);
    expectBox(-50, 0, 100, 300, "a hidden layer");
    big->SetLayerHiddenFlag(1);
    // The square from 10 to 20 was covered by the big one until now. It may be passed over only
    // while the big one counts, and here it sets the right edge at 20.
    expectBox(-50, 0, 20, 300, "the big one hidden: the one inside it counts");
    right->SetLayerHiddenFlag(0);
    draw.AddOwnedFigure(MakeSquare(0, -80, 5));
    // The square shown again brings the right edge back to 210, and the new one, from y = -80,
    // moves the lower edge.
    expectBox(-50, -80, 210, 300, "a layer shown again and a new figure");
}

TEST(CDrawViews, PerspectiveTogglesAndComesBackToTheDrawingsCamera) {
    CDraw draw;
    // A zoom and a place other than the defaults, so that leaving perspective by a plain reset
    // would not pass for restoring the camera.
    draw.m_camera.SetZoom(2.0f);
    draw.m_camera.Move(CVector(30, -20, 0));
    const ViewState plain = GetViewState();
    ASSERT_FALSE(IsPerspective());
    EXPECT_TRUE(draw.SetStandardView("perpective"));
    EXPECT_TRUE(IsPerspective());
    EXPECT_TRUE(draw.m_view3D);
    EXPECT_FALSE(SameViewState(GetViewState(), plain));
    EXPECT_TRUE(draw.SetStandardView("perpective"));
    EXPECT_FALSE(IsPerspective());
    // The camera's own zoom and place stand again, exactly.
    EXPECT_TRUE(SameViewState(GetViewState(), plain));
    EXPECT_EQ(GetZoomScale(), 2.0f);
    // Nine toggles starting from off end with perspective on. Going to and fro so often also shows
    // that the matrices stay finite.
    for (int i = 0; i < 9; ++i)
        draw.SetStandardView("perpective");
    EXPECT_TRUE(IsPerspective());
    EXPECT_TRUE(FiniteState(GetViewState()));
}

TEST(CDrawViews, SnapPlanesByWordAndTheFreePlaneOtherwise) {
    // "Top" with a capital gives 3 and not 2, so the case of the word matters and a word that is
    // not known lands on the same plane as "bottom".
    const std::pair<const char*, int> cases[] = {{"front", 0}, {"left", 1}, {"top", 2}, {"bottom", 3}, {"Top", 3}};
    for (const auto& [word, plane] : cases) {
        SetProjectionPlane("left");
        const ViewState before = GetViewState();
        CDraw::SnapToPlane(word);
        EXPECT_EQ(GetProjectionPlane(), plane) << word;
        // Nothing else of the view changes.
        ViewState after = GetViewState();
        // Puts the old plane back into the copy, so the comparison covers the rest of the state
        // and not the one field that is meant to change.
        after.ProjectionPlane = before.ProjectionPlane;
        EXPECT_TRUE(SameViewState(after, before)) << word;
    }
}

// Copies the camera's place and axes at one moment, so they can be compared after a command has
// changed the camera itself. The comparison uses a tolerance of 0: a camera that should be left
// alone may not differ even by rounding.
struct CameraFrame {
    CVector position, x, y, z;
    explicit CameraFrame(const CCAM& camera)
        : position(camera.GetPosition()), x(camera.GetXAxis()), y(camera.GetYAxis()), z(camera.GetZAxis()) {}
    bool operator==(const CameraFrame& o) const {
        return SameVector(position, o.position, 0) && SameVector(x, o.x, 0) && SameVector(y, o.y, 0) &&
               SameVector(z, o.z, 0);
    }
};

// Compares the drawing transform only; the other parts of the state are free to differ.
bool SameTransform(const ViewState& a, const ViewState& b, double tolerance = 0) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(a.Transform[i][j] - b.Transform[i][j]) > tolerance) return false;
    return true;
}

double Length(const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(CDrawViews, TurnCameraTurnsTheDrawingOrTheAxesAndTakesThePressAlong) {
    for (int mode : {0, 1, 10, 11, 20, 21, 33}) {
        for (bool ownAxes : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (ownAxes ? " own axes" : " drawing"));
            ResetViewState();
            CDraw draw;
            draw.m_camera.SetZoom(2.0f);
            CMouse mouse;
            // The mouse is not passed to TurnCamera, and yet its down point changes below, so the
            // command reaches these points by itself.
            mouse.SetDownPoint(CPoint{10, 10});
            mouse.SetLastPoint(CPoint{40, -70});
            const CameraFrame camera(draw.m_camera);
            const ViewState before = GetViewState();
            draw.m_dirty = false;
            draw.TurnCamera(mode, CVector(100, 0, 0), CVector(0, 100, 0), ownAxes);
            // The press point moves up to the last point. Otherwise the next step of a drag would
            // count the way already turned a second time.
            EXPECT_EQ(mouse.GetDownPoint().x, 40);
            EXPECT_EQ(mouse.GetDownPoint().y, -70);
            EXPECT_TRUE(draw.m_dirty);
            EXPECT_TRUE(FiniteState(GetViewState()));
            if (ownAxes) {
                EXPECT_FALSE(CameraFrame(draw.m_camera) == camera);
                EXPECT_TRUE(SameTransform(GetViewState(), before));
                // A turn must not stretch the axis, even with the zoom at 2.
                EXPECT_NEAR(Length(draw.m_camera.GetXAxis()), 1.0, 1e-9);
            } else {
                EXPECT_TRUE(CameraFrame(draw.m_camera) == camera);
                EXPECT_FALSE(SameTransform(GetViewState(), before));
            }
        }
    }
}

TEST(CDrawViews, CameraCommandCentresOnTheHighlightedFigureThenTurns) {
    for (bool highlighted : {false, true}) {
        for (int axis : {1, 2, 3, 4}) {
            for (bool ownAxes : {false, true}) {
                SCOPED_TRACE(std::to_string(axis) + (highlighted ? " highlighted" : "") + (ownAxes ? " own" : ""));
                ResetViewState();
                CDraw draw;
                CFigure* square = draw.AddOwnedFigure(MakeSquare(100, 200, 20));
                if (highlighted) square->MarkHighlighted();
                CMouse mouse;
                mouse.SetDownPoint(CPoint{5, 6});
                mouse.SetLastPoint(CPoint{50, 60});
                // Taken before the command, since centring moves the camera and a turn about its
                // own axes changes its x axis.
                const CVector start = draw.m_camera.GetPosition();
                const CVector xAxis = draw.m_camera.GetXAxis();
                const ViewState before = GetViewState();
                draw.CameraCommand(axis, 0.5f, ownAxes);
                const CVector eye = draw.m_camera.GetPosition();
                if (highlighted) {
                    // The square starts at (100, 200) with a side of 20, so its centre is (110,
                    // 210). This holds for axis 4 too: it turns nothing, but the camera is still
                    // centred.
                    EXPECT_NEAR(eye.x, 110, 1e-6);
                    EXPECT_NEAR(eye.y, 210, 1e-6);
                } else {
                    EXPECT_TRUE(SameVector(eye, start, 0));
                }
                // Unlike TurnCamera, this command takes its angle as an argument and not from a
                // drag, and it leaves the press point where it was.
                EXPECT_EQ(mouse.GetDownPoint().x, 5); // the press stays
                EXPECT_TRUE(FiniteState(GetViewState()));
                const bool turns = axis != 4;
                if (ownAxes) {
                    EXPECT_TRUE(SameTransform(GetViewState(), before));
                    // About x the x axis stays; about y or z it turns.
                    EXPECT_EQ(SameVector(draw.m_camera.GetXAxis(), xAxis, 1e-9), axis == 1 || axis == 4);
                } else {
                    // The transform has to change for axes 1 to 3 and stay for 4, so the test is
                    // on equality with the expected answer and not on a difference alone.
                    EXPECT_EQ(SameTransform(GetViewState(), before, 1e-9), !turns);
                    EXPECT_TRUE(SameVector(draw.m_camera.GetXAxis(), xAxis, 0));
                }
            }
        }
    }
}

TEST(CDrawViews, CameraCommandWithAnAngleThatIsNotFiniteChangesNothing) {
    for (float angle : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        CDraw draw;
        // The figure is highlighted so that the command would normally centre on it. The angle
        // therefore has to be checked before the camera is moved, not just before the turn.
        draw.AddOwnedFigure(MakeSquare(100, 200, 20))->MarkHighlighted();
        const CVector eye = draw.m_camera.GetPosition();
        const ViewState before = GetViewState();
        draw.m_dirty = false;
        draw.CameraCommand(1, angle, false);
        // The second call takes the other way, about the camera's own axes, which has to refuse
        // the angle as well.
        draw.CameraCommand(3, angle, true);
        EXPECT_TRUE(SameViewState(GetViewState(), before));
        EXPECT_TRUE(SameVector(draw.m_camera.GetPosition(), eye, 0));
        EXPECT_FALSE(draw.m_dirty);
    }
}

} // namespace
