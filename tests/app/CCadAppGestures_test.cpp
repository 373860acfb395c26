// The gestures a user of other drawing programs tries first, on the running
// program: lines by clicks, Shift to add to the selection, Zoom to Fit and the
// title's mark of unsaved changes. The frame read back is the one the view
// last presented, without a forced full repaint.

#include "app/running_app.h"

#include "figures/base/CFigure.h"
#include "figures/lines/CLine.h"
#include "ui/CModernStatus.h"
#include "mesh/CMesh.h"
#include "platform/commands/control_ids.h"
#include "platform/screen_types.h"

#include <QKeyEvent>
#include <QTest>
#include <QStatusBar>
#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The tests send mouse and key events to the view at client points counted from its centre, then
// check the figure count, the band and the pixels. Pixel checks compare against a frame taken
// before the gesture, so what was already on the screen cancels out. SetUp has to start the
// program before the centre is read, because the view exists only from then on.
class GesturesAppTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
        // Taken once after the start. A test that resized the view would have to compute it again,
        // as C() builds on this value.
        centre = CPoint{View()->viewport()->width() / 2, View()->viewport()->height() / 2};
    }

    // Offsets are in client pixels, with y growing downwards. In a view of 800 by 600 the centre
    // is (400, 300), so C(-200, 60) is (200, 360), left of the centre and below it.
    CPoint C(int dx, int dy) const { return CPoint{centre.x + dx, centre.y + dy}; }
    // Qt reports the buttons still held after the event, so the press passes the left button twice
    // and the release passes NoButton as the held state. No move is sent, so a test that looks at
    // the band has to call Hover first.
    void Click(CPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, keys);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, keys);
    }
    void Hover(CPoint p) { Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    // sendEvent delivers before it returns, so the events can live on the stack and the effect of
    // the key can be checked on the next line.
    void Key(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(View(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(View(), &release);
    }
    // An ASSERT in a helper leaves only the helper. After a command that fails to run the test
    // itself goes on, with the id printed in the failure.
    void Command(unsigned id) { ASSERT_TRUE(Commands().Run(id)) << id; }

    // What the view shows now: its pending paint done, nothing redrawn anew.
    QImage Presented() {
        View()->viewport()->repaint();
        QApplication::processEvents();
        // A deep copy keeps the image a test holds apart from the frame the view paints into next.
        return View()->PresentedFrame().copy();
    }
    // Whether a pixel within 2 of the client point differs between the frames.
    static bool ChangedNear(const QImage& frame, const QImage& before, CPoint p) {
        // The window is 5 by 5 pixels, which absorbs rounding and antialiasing. Pixels outside the
        // frame are skipped, so a point well outside gives false. Only the first image's size is
        // checked, so both have to come from a view of the same size.
        for (int y = p.y - 2; y <= p.y + 2; ++y)
            for (int x = p.x - 2; x <= p.x + 2; ++x)
                if (x >= 0 && y >= 0 && x < frame.width() && y < frame.height() &&
                    frame.pixel(x, y) != before.pixel(x, y))
                    return true;
        return false;
    }
    // How many pixels differ between the frames farther than 8 from every
    // one of the points (the clicks and the cursor, where snap marks go).
    static int ChangedAway(const QImage& frame, const QImage& before, std::initializer_list<CPoint> points) {
        // Each point blanks out a square of 17 by 17 pixels: for a point at x 100 and on the same
        // row, a change at x 108 is ignored and one at x 109 counts. An empty list blanks out
        // nothing, and then every changed pixel counts.
        int changed = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.pixel(x, y) == before.pixel(x, y)) continue;
                bool near = false;
                for (CPoint p : points) near = near || (std::abs(x - p.x) <= 8 && std::abs(y - p.y) <= 8);
                if (!near) ++changed;
            }
        return changed;
    }
    // Integer division can move the result by a pixel at most, which the reach of ChangedNear
    // covers.
    static CPoint Mid(CPoint a, CPoint b) { return CPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; }
    int Points(int i) { return Figure(i)->GetMesh().GetVertexCount(); }

    CPoint centre;
};

TEST_F(GesturesAppTest, ClicksDrawALineWhoseSegmentFollowsTheCursorAndEachIsPaintedAsItIsAdded) {
    Command(kIdDrawPolyline);
    const QImage empty = Frame();
    // The points form a peak, so the middles of the two segments are 200 pixels apart and a change
    // near one can't come from the other. Both also lie far from the clicks, where snap marks
    // could change pixels.
    const CPoint a = C(-200, 60), b = C(0, -100), c = C(200, 60);

    Click(a);
    // The first click only stores a point; the figure comes into being with the second one.
    EXPECT_EQ(Count(), 0);
    Hover(b);
    QImage shown = Presented();
    EXPECT_TRUE(View()->IsBandShown());
    EXPECT_TRUE(ChangedNear(shown, empty, Mid(a, b))) << "the segment follows the cursor";
    EXPECT_EQ(Count(), 0);

    Click(b);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Points(0), 2);
    shown = Presented();
    EXPECT_TRUE(ChangedNear(shown, empty, Mid(a, b))) << "the first segment is painted";
    // a is the left end and b the right one, so the box's x range has to match their world
    // positions. The tolerance of 2 covers the rounding to whole pixels.
    const CAABB box = Figure(0)->CalcBoundingBox();
    EXPECT_NEAR(box.min.x, View()->ClientToWorld(a).x, 2);
    EXPECT_NEAR(box.max.x, View()->ClientToWorld(b).x, 2);

    Hover(c);
    EXPECT_TRUE(ChangedNear(Presented(), empty, Mid(b, c))) << "the next segment follows the cursor";
    Click(c);
    ASSERT_EQ(Count(), 1) << "a further click continues the polyline";
    EXPECT_EQ(Points(0), 3);
    shown = Presented();
    EXPECT_TRUE(ChangedNear(shown, empty, Mid(b, c))) << "the added segment is painted";
    EXPECT_TRUE(ChangedNear(shown, empty, Mid(a, b)));
    // The presented image was stored before Frame() repaints the view. Read after it, the two
    // would match even if the step by step painting had left traces.
    EXPECT_EQ(shown, Frame()) << "what is shown is what a full repaint shows, and the band is gone";
}

TEST_F(GesturesAppTest, EnterEscADoubleOrRightClickOrAClickOnTheLastPointEndTheLine) {
    // Each entry gets the last point clicked. The keys ignore it, while the mouse entries need it
    // as the place of their event.
    const std::vector<std::pair<const char*, std::function<void(CPoint)>>> enders = {
        {"Enter", [this](CPoint) { Key(Qt::Key_Return); }},
        {"Esc", [this](CPoint) { Key(Qt::Key_Escape); }},
        {"a double click",
         [this](CPoint last) {
             // Qt sends MouseButtonDblClick in place of the second press, so the click made before
             // at this point stands for the first press.
             Mouse(QEvent::MouseButtonDblClick, last, Qt::LeftButton, Qt::LeftButton);
             Mouse(QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
         }},
        {"a right click",
         [this](CPoint last) {
             Mouse(QEvent::MouseButtonPress, last, Qt::RightButton, Qt::RightButton);
             Mouse(QEvent::MouseButtonRelease, last, Qt::RightButton, Qt::NoButton);
         }},
        {"a click on the last point", [this](CPoint last) { Click(last); }},
    };
    for (const auto& [what, end] : enders) {
        SCOPED_TRACE(what);
        Drawing()->Clear();
        Command(kIdDrawPolyline);
        Click(C(-200, 0));
        Click(C(0, -100));
        // The cursor is moved off the last point so that the band is open when the end comes. An
        // end that took the cursor's position as a point would leave 3 points rather than 2.
        Hover(C(100, 0));
        end(C(0, -100));
        EXPECT_FALSE(View()->IsBandShown());
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(Points(0), 2) << "the end adds no segment";
        EXPECT_EQ(Presented(), Frame());

        // The next clicks make a line of their own.
        Command(kIdDrawPolyline);
        // No point of the new line is set yet, so a band here would mean that the tool still hung
        // on to the old line's end.
        Hover(C(100, 50));
        EXPECT_FALSE(View()->IsBandShown());
        // The new line starts exactly where the old one ended, the case in which it could most
        // easily be joined to it. Two figures, the second with 2 points, show that it was not.
        Click(C(0, -100));
        Click(C(150, 100));
        ASSERT_EQ(Count(), 2);
        EXPECT_EQ(Points(1), 2);
        // Ends the second line before the next round clears the drawing.
        Key(Qt::Key_Escape);
    }
}

TEST_F(GesturesAppTest, ADragAfterAClickIsADragOfItsOwnAndASecondDragFromTheEndContinuesIt) {
    Command(kIdDrawPolyline);
    // Leaves a waiting first point 100 pixels to the left of where the drag starts. Had the drag
    // used it, the box's left side would lie there and not at a.
    Click(C(-300, 100));
    const CPoint a = C(-200, 0), b = C(0, 0), c = C(0, -150);
    DragOnView(View()->viewport(), a, b);
    ASSERT_EQ(Count(), 1);
    EXPECT_NEAR(Figure(0)->CalcBoundingBox().min.x, View()->ClientToWorld(a).x, 2) << "it starts at its own press";
    // The press falls on the end of the line just drawn, so the drag adds one point to its 2 and
    // makes no second figure.
    DragOnView(View()->viewport(), b, c);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Points(0), 3);
}

TEST_F(GesturesAppTest, CurvesByThreeClicksShowTheirBandBeforeTheLastClickWhichFinishesThem) {
    // The meaning of the clicks changes with the tool: the arc by start, centre and end has its
    // centre second, the arc from the centre has it first. In the round cases the last point is
    // 100 pixels from the centre (0, 0); in the ellipse it ends the y radius of 60. It can thus be
    // probed as a point of the finished curve.
    struct Case {
        unsigned command;
        CPoint first, second, last; // the figure passes through the last
    } cases[] = {
        {kIdDrawEllipse, C(0, 0), C(120, 0), C(0, -60)},
        {kIdDrawCircle3Points, C(-100, 0), C(0, -100), C(100, 0)},
        {kIdDrawArcFromCenter, C(0, 0), C(100, 0), C(0, -100)},
        {kIdDrawArc3Points, C(-100, 0), C(100, 0), C(0, -100)},
        {kIdDrawArcStartCenterEnd, C(100, 0), C(0, 0), C(0, -100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Drawing()->Clear();
        Command(c.command);
        const QImage empty = Frame();
        for (CPoint p : {c.first, c.second}) {
            Hover(p);
            Click(p);
        }
        EXPECT_EQ(Count(), 0);
        // Two moves make the band change place once before it is looked at, with the last one on
        // the point that will be clicked.
        Hover(CPoint{c.last.x + 20, c.last.y - 10});
        Hover(c.last);
        EXPECT_TRUE(View()->IsBandShown()) << "the band shows the figure so far";
        // Snap marks near the three points are left out of the count, so more than 100 changed
        // pixels have to come from the band itself.
        EXPECT_GT(ChangedAway(Presented(), empty, {c.first, c.second, c.last}), 100) << "and it is on the screen";
        Click(c.last);
        ASSERT_EQ(Count(), 1);
        // Circles, ellipses and arcs share one class, so this check alone doesn't tell them apart.
        EXPECT_EQ(Figure(0)->GetClassName(), "CCercle");
        EXPECT_FALSE(View()->IsBandShown());
        const QImage shown = Presented();
        EXPECT_TRUE(ChangedNear(shown, empty, c.last));
        EXPECT_EQ(shown, Frame());
    }
}

TEST_F(GesturesAppTest, TwoPointCurvesByTwoClicksShowTheirBandBetweenTheClicksAndADragStillMakesThem) {
    for (unsigned command : {kIdDrawCircle2Points, kIdDrawArc2Points}) {
        SCOPED_TRACE(command);
        Drawing()->Clear();
        Command(command);
        const QImage empty = Frame();
        const CPoint a = C(-100, 0), b = C(100, 0);
        Hover(a);
        Click(a);
        EXPECT_EQ(Count(), 0) << "the first click waits for the second";
        Hover(C(80, 10));
        Hover(b);
        EXPECT_TRUE(View()->IsBandShown());
        EXPECT_GT(ChangedAway(Presented(), empty, {a, b}), 100) << "the band is on the screen";
        Click(b);
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(Figure(0)->GetClassName(), "CCercle");
        const CAABB box = Figure(0)->CalcBoundingBox();
        // The two clicks are on one height and span the curve's full width, so the box has to be
        // as wide as the world distance between them, for the arc as for the circle.
        EXPECT_NEAR(box.max.x - box.min.x, View()->ClientToWorld(b).x - View()->ClientToWorld(a).x, 2);
        EXPECT_FALSE(View()->IsBandShown());
        const QImage shown = Presented();
        EXPECT_GT(ChangedAway(shown, empty, {a, b}), 100);
        EXPECT_EQ(shown, Frame());

        // A click on the first point again makes nothing.
        Click(C(-100, 100));
        // The second click on the same spot would give a curve of no size. The count stays at 1,
        // and the drag that follows shows that the tool still works after it.
        Click(C(-100, 100));
        EXPECT_EQ(Count(), 1);
        DragOnView(View()->viewport(), C(-50, 150), C(50, 150));
        EXPECT_EQ(Count(), 2) << "the drag makes the curve as it did";
    }
}

TEST_F(GesturesAppTest, AClickWithALinearDimensionToolMakesNoDimensionAndADragDoes) {
    const CVector o = View()->ClientToWorld(centre);
    // The line runs 100 units to both sides of the view's centre, so the click there lands on a
    // figure that could be measured.
    Drawing()->AddFigure(new CLine(std::vector<CVector>{CVector(o.x - 100, o.y, 0), CVector(o.x + 100, o.y, 0)}));
    for (unsigned command : {kIdDimHorizontal, kIdDimVertical, kIdDimFree}) {
        SCOPED_TRACE(command);
        Command(command);
        Click(centre);
        EXPECT_EQ(Count(), 1) << "a click on the line measures nothing";
        // A click must not leave the tool waiting for a place for a dimension either, or the next
        // click would be taken for that.
        EXPECT_FALSE(Drawing()->IsPlacingDimension());
    }
    Command(kIdDimHorizontal);
    // At() turns the line's world ends into client points, so the drag runs from end to end. The
    // dimension counts as a figure from the release on.
    DragOnView(View()->viewport(), At(CVector(o.x - 100, o.y, 0)), At(CVector(o.x + 100, o.y, 0)));
    EXPECT_EQ(Count(), 2);
}

TEST_F(GesturesAppTest, TheStatusBarsMeasuresClearWhenTheSelectionEmptiesAndAfterFileNew) {
    CModernStatus* status = app.MainFrame()->ModernStatus();
    ASSERT_NE(status, nullptr);
    const CVector o = View()->ClientToWorld(centre);
    // The rectangle is 200 by 100, hence the area of 20000 looked for. The Select tool has to be
    // on before the click on the left side, and the status text is read after an update pass,
    // which brings it up to date.
    auto selectRectangle = [&] {
        SelectNewRectangle(o.x - 100, o.y - 50, o.x + 100, o.y + 50);
        Command(kIdEditSelect);
        Click(At(CVector(o.x - 100, o.y, 0)));
        app.MainFrame()->UpdatePass();
        EXPECT_NE(status->SelectionText().find("Area 20000"), std::string::npos) << status->SelectionText();
    };
    selectRectangle();
    Click(C(0, 250));
    app.MainFrame()->UpdatePass();
    EXPECT_EQ(status->SelectionText(), "") << "nothing selected";

    selectRectangle();
    // With the flag cleared, File New finds no unsaved changes.
    app.Document()->SetModifiedFlag(false);
    Command(kIdFileNew);
    app.MainFrame()->UpdatePass();
    EXPECT_EQ(status->SelectionText(), "") << "a new drawing";
}

TEST_F(GesturesAppTest, TheMessagePaneNamesEachStepOfTheToolWaitingForAPoint) {
    // Reads the pane anew at each call, so it gives the text of the moment and not that of its
    // creation.
    auto message = [this] { return app.MainFrame()->statusBar()->currentMessage().toStdString(); };
    Command(kIdDrawPolyline);
    EXPECT_EQ(message(), "Line: click the first point, or drag a segment");
    Click(C(-100, 0));
    EXPECT_EQ(message(), "Line: click the next point (Enter ends)");
    Click(C(100, 0));
    EXPECT_EQ(message(), "Line: click the next point (Enter ends)");
    Key(Qt::Key_Escape);
    // Esc ends the line but not the tool, which goes back to its first step.
    EXPECT_EQ(message(), "Line: click the first point, or drag a segment");

    Command(kIdDrawEllipse);
    EXPECT_EQ(message(), "Ellipse: click the centre");
    Click(C(0, 0));
    EXPECT_EQ(message(), "Ellipse: click the end of the x radius");
    Click(C(100, 0));
    EXPECT_EQ(message(), "Ellipse: click the end of the y radius");

    // Copy needs a selection, and the new rectangle supplies it.
    SelectNewRectangle(0, 0, 50, 50);
    Command(kIdEditCopy);
    Command(kIdEditPaste);
    EXPECT_EQ(message(), "Paste: click where the copy's centre goes");
    Command(kIdEditSelect);
    // The Select tool waits for no point, so the pane has to be empty and not keep the text of the
    // paste that was given up.
    EXPECT_EQ(message(), "");
}

TEST_F(GesturesAppTest, ShiftClickAddsToTheSelectionAsCtrlClickDoes) {
    // The last field is the number selected after the second click: without a key it replaces the
    // selection, with Shift or Ctrl it adds to it.
    struct Case {
        const char* what;
        Qt::KeyboardModifiers keys;
        std::size_t selected;
    } cases[] = {{"plain", Qt::NoModifier, 1}, {"Shift", Qt::ShiftModifier, 2}, {"Ctrl", Qt::ControlModifier, 2}};
    const CVector o = View()->ClientToWorld(centre);
    CFigure* left = SelectNewRectangle(o.x - 200, o.y - 50, o.x - 100, o.y + 50);
    CFigure* right = SelectNewRectangle(o.x + 100, o.y - 50, o.x + 200, o.y + 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Command(kIdEditSelect);
        Click(C(0, 250)); // on nothing: the selection empties
        Click(At(CVector(o.x - 200, o.y, 0)));
        // Makes sure that the round starts from the left rectangle alone, so the size checked
        // below depends on nothing but the second click.
        ASSERT_EQ(Drawing()->m_selection, std::vector<CFigure*>{left});
        Click(At(CVector(o.x + 200, o.y, 0)), c.keys);
        EXPECT_EQ(Drawing()->m_selection.size(), c.selected);
        // Holds in all three cases: the figure clicked last is either the only one or the one at
        // the end.
        EXPECT_EQ(Drawing()->m_selection.back(), right);
    }
}

TEST_F(GesturesAppTest, TheSelectionBandIsDrawnAndErasedWholeOnEveryMove) {
    Command(kIdEditSelect);
    const QImage empty = Frame();
    const CPoint start = C(-150, -100);
    // Points along the four sides of the band from the start to the corner.
    auto sides = [&](CPoint corner) {
        // Seven steps on four sides give 28 points, none of them a corner. For the corner C(-100,
        // -60) the step k = 4 lies 25 to the right of the start and 20 below it.
        std::vector<CPoint> points;
        for (int k = 1; k < 8; ++k) {
            const int x = start.x + (corner.x - start.x) * k / 8, y = start.y + (corner.y - start.y) * k / 8;
            points.insert(points.end(), {CPoint{x, start.y}, CPoint{x, corner.y}, CPoint{start.x, y}, CPoint{corner.x, y}});
        }
        return points;
    };
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The band grows twice and then shrinks, so both the painting of new ground and the erasing of
    // ground left behind are covered.
    const CPoint corners[] = {C(-100, -60), C(150, 100), C(200, 150), C(50, 20)};
    for (std::size_t i = 0; i < std::size(corners); ++i) {
        SCOPED_TRACE(i);
        Mouse(QEvent::MouseMove, corners[i], Qt::NoButton, Qt::LeftButton);
        const QImage shown = Presented();
        for (CPoint p : sides(corners[i])) EXPECT_TRUE(ChangedNear(shown, empty, p)) << p.x << "," << p.y;
        // The first band has none before it. From the second on, the middles of the last band's
        // far sides are probed: after C(-100, -60) these are (-100, -80) and (-125, -60) from the
        // centre. The near sides run through the start and can be part of the new band too, so
        // they are not checked.
        if (i == 0) continue;
        // The far sides of the last band are gone (none lies on the new one).
        for (CPoint p : {CPoint{corners[i - 1].x, (start.y + corners[i - 1].y) / 2},
                         CPoint{(start.x + corners[i - 1].x) / 2, corners[i - 1].y}})
            EXPECT_FALSE(ChangedNear(shown, empty, p)) << p.x << "," << p.y;
    }
    Mouse(QEvent::MouseButtonRelease, corners[3], Qt::LeftButton, Qt::NoButton);
    // The drawing holds no figures, so the release selects nothing and the frame has to be the
    // empty one pixel for pixel.
    EXPECT_EQ(Presented(), empty) << "the band goes with the release";
}

TEST_F(GesturesAppTest, FiguresThatBecomeHiddenOrLockedLeaveTheSelection) {
    const std::vector<std::pair<const char*, std::function<void(CDraw&)>>> cases = {
        {"its layer hidden", [](CDraw& d) { d.ToggleLayerHidden("Off", 0); }},
        {"its layer locked", [](CDraw& d) { d.LockLayer(nullptr, "Off"); }},
    };
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        Drawing()->Clear();
        Drawing()->DefineLayer("Off", 0, 7, "Continuous");
        CFigure* kept = SelectNewRectangle(0, 0, 50, 50);
        CFigure* leaving = SelectNewRectangle(100, 0, 150, 50);
        for (const LayerRecord& layer : Drawing()->m_layers)
            if (layer.name == "Off") leaving->SetLayer(layer);
        {
            // The block ends the device context's life before the layer is changed.
            auto dc = View()->GetPreparedDC();
            Drawing()->SelectFigures({kept, leaving}, dc.get());
        }
        act(*Drawing());
        // Both figures were selected, so this shows that the change takes out the one on the layer
        // and leaves the other alone.
        EXPECT_EQ(Drawing()->m_selection, std::vector<CFigure*>{kept});
        EXPECT_FALSE(leaving->IsSelected());
    }
    // Moved to a hidden layer, the whole selection goes.
    Drawing()->ToggleLayerHidden("Off", 0);
    ASSERT_TRUE(Drawing()->MoveSelectionToLayer("Off"));
    EXPECT_TRUE(Drawing()->m_selection.empty());
}

// The screen rectangle of a drawing box: its share of the view's width and height.
struct ScreenShare {
    // Parts of the view, 1.0 being its whole width or height. The flag tells whether the box lies
    // wholly within the view.
    double width, height;
    bool inside;
};

TEST_F(GesturesAppTest, ZoomToFitFillsTheViewWithTheFiguresAndTheShownPage) {
    const int w = View()->viewport()->width(), h = View()->viewport()->height();
    // The corners may come out in either order on the screen, as world and client y can run
    // opposite ways, hence the minimum, maximum and absolute values.
    auto share = [&](double x0, double y0, double x1, double y1) {
        const CPoint p = At(CVector(x0, y0, 0)), q = At(CVector(x1, y1, 0));
        const bool inside = std::min(p.x, q.x) >= 0 && std::max(p.x, q.x) <= w && std::min(p.y, q.y) >= 0 &&
                            std::max(p.y, q.y) <= h;
        return ScreenShare{std::abs(q.x - p.x) / double(w), std::abs(q.y - p.y) / double(h), inside};
    };
    // With one scale for both directions only the tighter one can fill the view. A box of 50 by 30
    // at 13.6 pixels per unit in a view of 800 by 600 takes 0.85 of the width but 0.68 of the
    // height, and passes.
    auto fits = [](const ScreenShare& s) { return s.inside && std::max(s.width, s.height) >= 0.85; };

    // The page alone.
    Drawing()->m_pageSetup.showPage = true;
    Command(kIdViewZoomToFit);
    double page[4], printable[4];
    // Fills the page's box as x0, y0, x1, y1. It is used again below to put a figure beside the
    // page.
    Drawing()->m_pageSetup.Placement(1.0, page, printable);
    EXPECT_TRUE(fits(share(page[0], page[1], page[2], page[3])));

    // A small figure, the page hidden: the invisible page frame is left out.
    Drawing()->m_pageSetup.showPage = false;
    SelectNewRectangle(10, 10, 60, 40);
    Command(kIdViewZoomToFit);
    EXPECT_TRUE(fits(share(10, 10, 60, 40)));

    // The figure beside the shown page: both on screen.
    Drawing()->m_pageSetup.showPage = true;
    // Starts 100 units past the page's right edge, so a zoom that fitted the page alone would
    // leave it out, and one that fitted only the figures would cut the page.
    SelectNewRectangle(page[2] + 100, page[1], page[2] + 200, page[1] + 50);
    Command(kIdViewZoomToFit);
    const ScreenShare all = share(page[0], page[1], page[2] + 200, page[3]);
    EXPECT_TRUE(fits(all));
}

TEST_F(GesturesAppTest, TheTitleMarksUnsavedChangesUntilTheSave) {
    QMainWindow* frame = app.MainFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled - OrvoCAD"));
    Command(kIdDrawPolyline);
    DragOnView(View()->viewport(), C(-100, 0), C(100, 0));
    ASSERT_EQ(Count(), 1);
    // The mark of a change appears in the title with an update pass. The titles after a save and
    // after File New are checked without one.
    app.MainFrame()->UpdatePass();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled* - OrvoCAD"));

    // The path that Save As takes. The title shows the file name without its folder.
    saveName = folder.File("plan.ovd");
    Command(kIdFileSaveAs);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("plan.ovd - OrvoCAD"));

    Command(kIdDrawPolyline);
    DragOnView(View()->viewport(), C(-100, 50), C(100, 50));
    app.MainFrame()->UpdatePass();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("plan.ovd* - OrvoCAD"));
    Command(kIdFileSave);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("plan.ovd - OrvoCAD"));
    Command(kIdFileNew);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled - OrvoCAD"));
}

// A plan drawn only by clicks, as a new user draws: a room by a line of
// clicks, a table by a circle of two clicks, a door swing by an arc of three,
// a lamp by an ellipse, a dimension by a drag and a name by a click of the
// Text tool. Saved and reopened whole; ORVOCAD_GESTURES_DRAWING names a file
// that takes a copy (tests/data/drawings/gestures.ovd, for screenshots).
TEST_F(GesturesAppTest, APlanDrawnByClicksSavesAndReopensWhole) {
    Command(kIdDrawPolyline);
    // The fifth point repeats the first and closes the room. It isn't the last point clicked, so
    // it doesn't end the line, and Esc has to.
    for (CPoint p : {C(-300, -200), C(250, -200), C(250, 200), C(-300, 200), C(-300, -200)}) {
        Hover(p);
        Click(p);
    }
    Key(Qt::Key_Escape);
    Command(kIdDrawCircle2Points);
    Click(C(-60, -20));
    Hover(C(60, -20));
    Click(C(60, -20));
    Command(kIdDrawArc3Points);
    // The first two points are the arc's ends and the third lies on it: 50 from (200, 200), on the
    // room's lower wall.
    for (CPoint p : {C(150, 200), C(250, 200), C(200, 150)}) {
        Hover(p);
        Click(p);
    }
    Command(kIdDrawEllipse);
    for (CPoint p : {C(-200, -100), C(-150, -100), C(-200, -130)}) {
        Hover(p);
        Click(p);
    }
    Command(kIdDimHorizontal);
    DragOnView(View()->viewport(), C(-300, 200), C(250, 200));
    // The drag gave the two points to measure; this click puts the dimension 50 pixels below the
    // wall.
    Click(C(-20, 250));
    Command(kIdDrawText);
    Click(C(-280, -180));
    // The editor is a child of the viewport whose object name is its control id written as a
    // number.
    auto* editor = View()->viewport()->findChild<QWidget*>(QString::number(kViewTextEditor));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Living room");
    // Leaving the Text tool ends the edit, so the text is among the figures counted below.
    Command(kIdEditSelect);
    Click(C(0, 300));
    const int made = Count();
    // Room, circle, arc, ellipse, dimension and text, one figure each.
    EXPECT_EQ(made, 6);
    Frame();

    saveName = folder.File("plan.ovd");
    Command(kIdFileSaveAs);
    // The copy is a second Save As. The reopening below names the first file, so the result
    // doesn't depend on the variable.
    if (const char* copy = std::getenv("ORVOCAD_GESTURES_DRAWING")) {
        saveName = copy;
        Command(kIdFileSaveAs);
    }
    Command(kIdFileNew);
    ASSERT_TRUE(app.OpenDroppedFile(folder.File("plan.ovd")));
    EXPECT_EQ(Count(), made);
}

// Every tool of the Draw tab by the gesture it was made for and, where it
// takes them, by plain clicks: while the gesture runs the figure so far shows
// on the screen, the finished figure is painted at once (what the view shows
// is what a full repaint shows) and it is the figure asked for.
TEST_F(GesturesAppTest, EveryDrawTabToolShowsItsFigureWhileDrawnAndPaintsItWhenDone) {
    // Written before the loop, as the picture tool asks for a file and the answerer hands it this
    // path.
    const std::string picture = folder.File("picture.png");
    {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    }
    SetOpenFileAnswerer([&](const OpenFileRequest&, std::string& path) {
        path = picture;
        return true;
    });
    auto press = [this](CPoint p) { Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); };
    // The eighth step lands exactly on the end. Press, moves and release are kept apart so that
    // the frame can be read while the button is still down, which a whole drag in one call would
    // not allow.
    auto dragTo = [this](CPoint from, CPoint to) {
        for (int k = 1; k <= 8; ++k)
            Mouse(QEvent::MouseMove, CPoint{from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8},
                  Qt::NoButton, Qt::LeftButton);
    };
    auto release = [this](CPoint p) { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); };
    enum class Gesture { Drag, Clicks };
    struct Case {
        const char* what;
        unsigned command;
        Gesture gesture;
        std::vector<CPoint> points; // a drag's press and release; the clicks, the last one finishing
        const char* made;           // the class of the figure made
        // Left null for tools whose last step finishes the figure. A line and a spline would go on
        // taking points, and a text needs its words and the end of its edit.
        std::function<void()> end = nullptr; // what ends it after the last step
    };
    auto escape = [this] { Key(Qt::Key_Escape); };
    auto typeAndLeave = [this] {
        auto* editor = View()->viewport()->findChild<QWidget*>(QString::number(kViewTextEditor));
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "Room");
        Command(kIdEditSelect);
    };
    const Case cases[] = {
        {"line by a drag", kIdDrawPolyline, Gesture::Drag, {C(-150, 50), C(150, -50)}, "CLine", escape},
        {"line by clicks", kIdDrawPolyline, Gesture::Clicks, {C(-150, 50), C(150, -50)}, "CLine", escape},
        {"orthogonal line", kIdDrawSquareLine, Gesture::Drag, {C(-150, 50), C(150, -50)}, "CQLine"},
        {"rectangle", kIdDrawRectangle, Gesture::Drag, {C(-150, 80), C(150, -80)}, "CRectangle"},
        {"spline", kIdDrawSpline, Gesture::Clicks, {C(-150, 50), C(0, -50), C(150, 50)}, "CBezier", escape},
        {"circle by a drag", kIdDrawCircle, Gesture::Drag, {C(0, 0), C(100, 0)}, "CCercle"},
        {"circle by clicks", kIdDrawCircle, Gesture::Clicks, {C(0, 0), C(100, 0)}, "CCercle"},
        {"circle, 2 points, by a drag", kIdDrawCircle2Points, Gesture::Drag, {C(-100, 0), C(100, 0)}, "CCercle"},
        {"circle, 2 points, by clicks", kIdDrawCircle2Points, Gesture::Clicks, {C(-100, 0), C(100, 0)}, "CCercle"},
        {"circle, 3 points", kIdDrawCircle3Points, Gesture::Clicks, {C(-100, 0), C(0, -100), C(100, 0)}, "CCercle"},
        {"ellipse", kIdDrawEllipse, Gesture::Clicks, {C(0, 0), C(120, 0), C(0, -60)}, "CCercle"},
        {"arc from the centre", kIdDrawArcFromCenter, Gesture::Clicks, {C(0, 0), C(100, 0), C(0, -100)}, "CCercle"},
        {"arc, 2 points, by a drag", kIdDrawArc2Points, Gesture::Drag, {C(-100, 0), C(100, 0)}, "CCercle"},
        {"arc, 2 points, by clicks", kIdDrawArc2Points, Gesture::Clicks, {C(-100, 0), C(100, 0)}, "CCercle"},
        {"arc, 3 points", kIdDrawArc3Points, Gesture::Clicks, {C(-100, 0), C(100, 0), C(0, -100)}, "CCercle"},
        {"perpendicular line", kIdDrawPerpendicular, Gesture::Drag, {C(-150, 50), C(150, -50)}, "CQLine"},
        {"text by a drag", kIdDrawText, Gesture::Drag, {C(-150, -50), C(150, 50)}, "CTextCad", typeAndLeave},
        {"text by a click", kIdDrawText, Gesture::Clicks, {C(-150, -50)}, "CTextCad", typeAndLeave},
        {"picture", kIdDrawInsertImage, Gesture::Drag, {C(-100, -100), C(100, 100)}, "CImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing()->Clear();
        Command(c.command);
        const QImage empty = Frame();
        const CPoint last = c.points.back();
        // A text by one click has no state between its start and its last click, so there is
        // nothing to look at before it.
        if (c.points.size() > 1) {
            const CPoint before = c.points[c.points.size() - 2];
            if (c.gesture == Gesture::Drag) {
                Hover(before);
                press(before);
                dragTo(before, last);
            } else {
                // Stops before the last point, whose click comes after the look at the band.
                for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
                    Hover(c.points[i]);
                    Click(c.points[i]);
                }
                Hover(CPoint{last.x - 20, last.y + 10});
                Hover(last);
            }
            // The spline is left out of this check, which asks for an empty drawing before the
            // last click.
            if (c.command != kIdDrawSpline) EXPECT_EQ(Count(), 0) << "nothing is made before the gesture ends";
            EXPECT_GT(ChangedAway(Presented(), empty, {before, last}), 50) << "the figure so far is on the screen";
        }
        if (c.gesture == Gesture::Drag)
            release(last);
        else
            Click(last);
        if (c.end) c.end();
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(Figure(0)->GetClassName(), c.made);
        EXPECT_FALSE(View()->IsBandShown());
        const QImage shown = Presented();
        // No gesture points are blanked out here, as the empty list shows: every pixel that
        // differs counts.
        EXPECT_GT(ChangedAway(shown, empty, {}), 50) << "the figure is painted";
        // A text is drawn by itself on its first paint after its edit and
        // with the other simple texts afterwards; the two differ in the top
        // row of the glyphs' antialiasing.
        if (c.command != kIdDrawText) EXPECT_EQ(shown, Frame()) << "as a full repaint paints it";
        // Puts the tool away before the next round clears the drawing, so each case starts its
        // tool from the first step.
        Command(kIdEditSelect);
    }
    // The answerer refers to the local path, so it has to be removed before the test returns.
    SetOpenFileAnswerer(nullptr);
}

} // namespace
