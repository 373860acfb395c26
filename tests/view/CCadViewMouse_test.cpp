/*
 * Drives a CCadView with synthetic mouse and key input and checks the selection, the figures'
 * boxes, the undo names and the painted picture. The fixture's helpers build on one another: Click
 * and Drag are made of Press, Move and Release, which go through Send to SendF, where the Qt event
 * is made and delivered at once. Expected positions come from the view's own conversion between
 * pixels and drawing points. Some state, such as the snap switch and the mouse state, outlives a
 * view, so the fixture resets the process state before and after a test.
 */
#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/base/FigureInteraction.h"
#include "figures/circles/CCercle.h"
#include "figures/images/CImage.h"
#include "figures/lines/CRectangle.h"
#include "front_view.h"
#include "geometry/CObserver.h"
#include "geometry/CVector.h"
#include "geometry/perf_log.h"
#include "platform/commands/commands.h"
#include "support/process_state.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Presses, moves and releases go to the view's viewport as Qt mouse events,
// at client pixels.
class CCadViewMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        ShowFrontView(view, drawing);
    }
    void TearDown() override {
        // The view lets go of the drawing while both still exist, before the process state is
        // reset.
        view.SetDrawing(nullptr);
        ResetProcessState();
    }

    CVector World(CPoint p) { return view.ClientToWorld(p); }
    // What a drag between two pixels moves the selection by: the difference
    // of their drawing points, unrounded.
    CVector DragShift(CPoint from, CPoint to) { return CVector::Sub(World(to), World(from)); }

    void Send(QEvent::Type type, CPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        SendF(type, CPointF{double(p.x), double(p.y)}, button, buttons, modifiers);
    }
    // Takes fractional viewport pixels, which Send cannot express. sendEvent returns after the
    // view has handled the event, so a test can check the effect on its next line, and the event
    // can live on the stack.
    void SendF(QEvent::Type type, CPointF p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = view.viewport();
        const QPointF local(p.x, p.y);
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(target, &event);
    }
    void Press(CPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void Move(CPoint p, bool held = true) {
        // In Qt a move has no button of its own; a button held during it shows in the second
        // argument alone. With held false the view sees a pointer moving freely.
        Send(QEvent::MouseMove, p, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
    }
    void Release(CPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The released button is named as the cause but is already gone from the buttons still
        // held.
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void Click(CPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(p, modifiers);
        Release(p, modifiers);
    }
    // A press, eight moves and a release, as a hand would drag.
    void Drag(CPoint from, CPoint to) {
        // Multiplying before dividing keeps the steps even in whole pixels: from x = 20 to 600
        // they are 92, 165, 237 and so on. The eighth lands exactly on the end, so the release
        // adds no distance.
        Press(from);
        for (int k = 1; k <= 8; ++k)
            Move(CPoint{from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8});
        Release(to);
    }
    const QImage& Presented() {
        // repaint() paints at once and processEvents() handles what is queued. The result is a
        // reference into the view, so a caller who needs the picture after a later repaint must
        // keep its own QImage. Painting also wipes snap marks, so tests that look for those read
        // PresentedFrame() directly.
        view.viewport()->repaint();
        QApplication::processEvents();
        return view.PresentedFrame();
    }

    // A rectangle between two client pixels.
    CFigure* AddRectangle(CPoint a, CPoint b) {
        // The drawing owns the figure; the pointer handed back is for looking at it and dies with
        // it.
        auto rectangle = std::make_unique<CRectangle>();
        rectangle->SetCorners(World(a), World(b));
        return drawing.AddOwnedFigure(std::move(rectangle));
    }

    std::vector<CFigure*> Selected() const { return drawing.m_selection; }

    // 300 small rectangles, 20 a row.
    std::vector<CFigure*> AddGrid() {
        // Rectangle i starts at x = 40 + (i % 20) * 25 and y = 40 + (i / 20) * 20. Number 21 thus
        // covers (65, 60) to (77, 68), and the last, 299, ends at (527, 328). The gaps between
        // columns are 13 pixels wide.
        std::vector<CFigure*> grid;
        for (int i = 0; i < 300; ++i) {
            const int x = 40 + (i % 20) * 25, y = 40 + (i / 20) * 20;
            grid.push_back(AddRectangle({x, y}, {x + 12, y + 8}));
        }
        return grid;
    }

    // Declared before the view, so the view is destroyed first and the drawing outlives it.
    CDraw drawing;
    CCadView view;
};

// Figures keep their vertices in single precision.
constexpr double kTolerance = 0.05;

CAABB BoxOf(CFigure* figure) {
    return figure->CalcBoundingBox();
}

// Whether a pixel of the row between the two columns differs between the pictures.
bool ChangedInRow(const QImage& before, const QImage& after, int y, int x0, int x1) {
    // Both columns are included and clipped to the picture's width; the row is not clipped, so the
    // caller must pass one inside both pictures.
    for (int x = std::max(0, x0); x <= std::min(after.width() - 1, x1); ++x)
        if (before.pixel(x, y) != after.pixel(x, y)) return true;
    return false;
}

} // namespace

TEST_F(CCadViewMouseTest, ClicksSelectTheFigureUnderThePointerOnly) {
    CFigure* a = AddRectangle({100, 100}, {200, 180});
    CFigure* b = AddRectangle({300, 100}, {400, 180});
    CFigure* hidden = AddRectangle({100, 250}, {200, 330});
    CFigure* locked = AddRectangle({300, 250}, {400, 330});
    CFigure* onLockedLayer = AddRectangle({450, 250}, {550, 330});
    hidden->SetHidden(true);
    // A figure can be locked by its own attributes or through its layer; one rectangle is set up
    // for each way. Both records are read, changed and set back whole, which keeps their other
    // members.
    FigureSectionAttributes attributes = locked->GetSectionAttributes();
    attributes.locked = 1;
    locked->SetSectionAttributes(attributes);
    LayerRecord layer = onLockedLayer->GetLayerRecord();
    layer.locked = true;
    onLockedLayer->SetLayer(layer);

    Click({200, 140}); // a's right side
    EXPECT_EQ(Selected(), std::vector<CFigure*>{a});
    Click({300, 140}, Qt::ControlModifier); // b's left side, added
    EXPECT_EQ(Selected(), (std::vector<CFigure*>{a, b}));
    Click({400, 140}); // a press on a selected figure keeps the selection
    EXPECT_EQ(Selected(), (std::vector<CFigure*>{a, b}));
    // Clears the selection first. Otherwise the next press would land on a figure that is still
    // selected and keep both.
    Click({600, 20});
    Click({200, 140});
    Click({400, 140}); // another figure: it alone
    EXPECT_EQ(Selected(), std::vector<CFigure*>{b});
    // One point on a side of the hidden, the locked and the locked-layer rectangle, in that order;
    // an ordinary rectangle would be selected there.
    for (CPoint p : {CPoint{200, 290}, CPoint{300, 290}, CPoint{550, 290}}) {
        Click(p);
        EXPECT_TRUE(Selected().empty()) << p.x;
    }
    Click({300, 140}, Qt::ControlModifier);
    Click({600, 20}, Qt::ControlModifier); // empty canvas with Ctrl keeps it
    EXPECT_EQ(Selected(), std::vector<CFigure*>{b});
    Click({600, 20}); // empty canvas clears
    EXPECT_TRUE(Selected().empty());
    // Must be back at zero after all these clicks, so whatever raised it was matched by a release.
    EXPECT_EQ(HandleSuppression(), 0);
    EXPECT_TRUE(view.LastReleaseWasClick());
}

TEST_F(CCadViewMouseTest, AClickInsideAPictureSelectsItAndAnOutlineOverItWins) {
    auto image = std::make_unique<CImage>();
    ASSERT_TRUE(image->SetCorners(World({100, 100}), World({500, 380})));
    CFigure* picture = drawing.AddOwnedFigure(std::move(image));
    CFigure* rectangle = AddRectangle({250, 200}, {350, 280});
    // The point is 50 pixels from the picture's nearest edges and 100 from the rectangle's left
    // side, so no outline can explain the hit.
    Click({150, 150}); // inside the picture, away from both outlines
    EXPECT_EQ(Selected(), std::vector<CFigure*>{picture});
    Click({600, 20});
    Click({350, 240}); // the rectangle's right side over the picture
    EXPECT_EQ(Selected(), std::vector<CFigure*>{rectangle});
}

TEST_F(CCadViewMouseTest, AFrameTakesTheFiguresInsideItSharedEdgesIncluded) {
    CFigure* inside = AddRectangle({100, 100}, {150, 150});
    CFigure* edge = AddRectangle({200, 100}, {300, 150}); // its right side on the frame's
    CFigure* crossing = AddRectangle({250, 200}, {400, 250});
    CFigure* outside = AddRectangle({450, 300}, {500, 350});
    // The frame from (80, 80) to the right side of "edge", in screen units.
    const CPoint edgeRight = World({300, 150}).ToScreenPoint();
    // The side is rounded to a screen point first and that point turned back into a pixel, so the
    // frame ends on the side as screen units see it. This makes the shared edge a real test of the
    // inclusive comparison.
    const CPoint frameEnd = view.WorldToClient(CVector::FromScreenPoint(edgeRight));
    // The frame ends near x = 300 and y = 300: it cuts through "crossing", which spans 250 to 400,
    // and stops short of "outside", which starts at 450.
    Drag({80, 80}, {frameEnd.x, 300});
    std::vector<CFigure*> selected = Selected();
    EXPECT_NE(std::find(selected.begin(), selected.end(), inside), selected.end());
    EXPECT_NE(std::find(selected.begin(), selected.end(), edge), selected.end());
    EXPECT_EQ(std::find(selected.begin(), selected.end(), crossing), selected.end());
    EXPECT_EQ(std::find(selected.begin(), selected.end(), outside), selected.end());
    // The exact count also rules out a figure listed twice.
    EXPECT_EQ(selected.size(), 2u);
    EXPECT_FALSE(drawing.IsFrameSelecting());
}

TEST_F(CCadViewMouseTest, TheFrameShowsWhileDraggingAndGoesAtTheRelease) {
    const QImage empty = Presented().copy();
    const int bottom = 300;
    Press({100, 100});
    Move({400, 200});
    Move({500, bottom}); // the band of the first move is erased
    const QImage during = Presented().copy();
    EXPECT_TRUE(ChangedInRow(empty, during, bottom, 150, 450));
    // Row 200 was the bottom of the first band. The new band's sides cross this row at columns 100
    // and 500, so the columns from 150 to 350 must look as they did before the press.
    EXPECT_FALSE(ChangedInRow(empty, during, 200, 150, 350));
    EXPECT_TRUE(view.IsBandShown());
    Release({500, bottom});
    EXPECT_FALSE(view.IsBandShown());
    EXPECT_FALSE(ChangedInRow(empty, Presented(), bottom, 150, 450));
}

TEST_F(CCadViewMouseTest, DraggingTwoSelectedFiguresMovesBothAndOneUndoPutsThemBack) {
    CFigure* rectangle = AddRectangle({100, 100}, {200, 200});
    const CVector centre = World({350, 150});
    const CVector rim = World({400, 150});
    // The radius is the drawing distance of 50 pixels, which puts the rim at (400, 150), where the
    // circle is clicked below.
    CFigure* circle = drawing.AddOwnedFigure(CCercle::FromCentreRadius(centre, float(rim.x - centre.x)));
    const CAABB rectangleBefore = BoxOf(rectangle);
    const CAABB circleBefore = BoxOf(circle);
    Click({200, 150});
    Click({400, 150}, Qt::ControlModifier);
    ASSERT_EQ(Selected().size(), 2u);
    drawing.m_redoNames.push_back("delete"); // a step the drag must forget
    const std::size_t undoBefore = drawing.m_undoNames.size();

    // The press lands on a figure that is already selected, so both stay selected and move
    // together, 60 pixels to the right and 40 up.
    Drag({200, 130}, {260, 90}); // by the rectangle's right side
    const CVector shift = DragShift({200, 130}, {260, 90});
    for (auto [figure, before] : {std::pair{rectangle, rectangleBefore}, std::pair{circle, circleBefore}}) {
        const CAABB after = BoxOf(figure);
        EXPECT_NEAR(after.min.x - before.min.x, shift.x, kTolerance);
        EXPECT_NEAR(after.min.y - before.min.y, shift.y, kTolerance);
        // The width must stay the same: the figure is moved, not stretched.
        EXPECT_NEAR(after.max.x - after.min.x, before.max.x - before.min.x, kTolerance);
    }
    EXPECT_EQ(Selected().size(), 2u);
    EXPECT_TRUE(drawing.m_redoNames.empty());
    // Eight moves and a release make one undo step, not one for each move.
    ASSERT_EQ(drawing.m_undoNames.size(), undoBefore + 1);
    // rfind with position 0 looks at the start alone, so this checks that the name begins with
    // "move@".
    EXPECT_EQ(drawing.m_undoNames.back().rfind("move@", 0), 0u);

    drawing.Undo();
    EXPECT_NEAR(BoxOf(rectangle).min.x, rectangleBefore.min.x, kTolerance);
    EXPECT_NEAR(BoxOf(circle).min.y, circleBefore.min.y, kTolerance);
}

TEST_F(CCadViewMouseTest, ABigSelectionDragsAsAPictureAndMovesInOneStep) {
    const std::vector<CFigure*> grid = AddGrid();
    // The frame takes in the whole grid, whose last rectangle ends at (527, 328).
    Drag({20, 20}, {600, 400});
    ASSERT_EQ(Selected().size(), 300u);
    // Names and mementos are cleared together so the two lists stay in step; after the drag the
    // names must hold exactly one entry.
    drawing.m_undoNames.clear();
    drawing.m_undoMementos.clear();
    const CAABB before = BoxOf(grid[21]);
    const QImage still = Presented().copy();
    Press({65, 64}); // rectangle 21's left side
    EXPECT_EQ(Selected().size(), 300u);
    for (int k = 1; k <= 8; ++k)
        Move({65 + 5 * k, 64 + 5 * k});
    // Mid-drag the picture has moved and the figures have not.
    EXPECT_TRUE(view.IsFastDragging());
    EXPECT_NEAR(BoxOf(grid[21]).min.x, before.min.x, kTolerance);
    const QImage moving = Presented().copy();
    // In the drawing y grows upwards, so the top left corner is min.x with max.y, at about pixel
    // (65, 60). Moved by 40 and 3 more to the right, the top side passes (108, 100). In the still
    // picture that pixel lies in the gap between the columns ending at 102 and starting at 115, so
    // it has to differ.
    const CPoint corner = view.WorldToClient(CVector(before.min.x, before.max.y, 0, 1));
    EXPECT_NE(moving.pixel(corner.x + 40 + 3, corner.y + 40), still.pixel(corner.x + 40 + 3, corner.y + 40));
    // The same point as the last move, 65 + 5 * 8 and 64 + 5 * 8, so the drag is 40 pixels each
    // way.
    Release({105, 104});
    EXPECT_FALSE(view.IsFastDragging());
    const CVector shift = DragShift({65, 64}, {105, 104});
    EXPECT_NEAR(BoxOf(grid[21]).min.x - before.min.x, shift.x, kTolerance);
    EXPECT_NEAR(BoxOf(grid[21]).min.y - before.min.y, shift.y, kTolerance);
    EXPECT_EQ(Selected().size(), 300u);
    ASSERT_EQ(drawing.m_undoNames.size(), 1u);
    drawing.Undo();
    EXPECT_NEAR(BoxOf(grid[21]).min.x, before.min.x, kTolerance);
    // The redo is measured from the place before the drag: the same shift must be applied once,
    // not on top of the earlier one.
    drawing.Redo();
    EXPECT_NEAR(BoxOf(grid[21]).min.x - before.min.x, shift.x, kTolerance);
}

TEST_F(CCadViewMouseTest, ARefusedFastDragLogsWhyAndDragsSlowly) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string log = folder.File("perf.log");
    ::setenv("ORVOCAD_PERF_LOG", log.c_str(), 1);
    // Called after the variable is set, and again after it is unset, so the log follows the change
    // and later tests do not write to this folder.
    ResetPerfLog();
    const std::vector<CFigure*> grid = AddGrid();
    Drag({20, 20}, {600, 400});
    ASSERT_EQ(Selected().size(), 300u);
    // One such figure among the 300 is enough to refuse the fast drag for the whole selection; its
    // index 5 comes back in the logged line.
    Selected()[5]->SetPicked(1); // moves only along its drag vector
    const CAABB before = BoxOf(grid[21]);
    Press({65, 64});
    Move({75, 74});
    EXPECT_FALSE(view.IsFastDragging());
    Release({75, 74});
    ::unsetenv("ORVOCAD_PERF_LOG");
    ResetPerfLog();
    EXPECT_NEAR(BoxOf(grid[21]).min.x - before.min.x, DragShift({65, 64}, {75, 74}).x, kTolerance);
    std::ifstream in(log);
    std::string line;
    // Skips ahead to the first line that starts with "dragFrame:". If there is none, the loop ends
    // with the file and the comparison below fails.
    while (std::getline(in, line) && line.rfind("dragFrame:", 0) != 0) {
    }
    EXPECT_EQ(line, "dragFrame: not a plain move: figure 5 of 300, select 1, rot 1, multi 1, recselect 1, plain 0");
}

TEST_F(CCadViewMouseTest, PanDragsMoveThePictureWithThePointer) {
    CFigure* rectangle = AddRectangle({100, 100}, {200, 200});
    // A fixed drawing point: a pan changes the pixel where it shows, and that pixel is what the
    // cases compare.
    const CVector mark = World({150, 150});
    struct Case {
        const char* name;
        Qt::MouseButton button;
        ViewTool tool;
        bool space;
    } cases[] = {{"middle button", Qt::MiddleButton, ViewTool::Select, false},
                 {"pan tool", Qt::LeftButton, ViewTool::Pan, false},
                 {"space bar", Qt::LeftButton, ViewTool::Select, true}};
    for (const Case& c : cases) {
        view.SetTool(c.tool);
        // The space bar stays down from before the press until after the release; with the Select
        // tool a left press without it would start a selection gesture.
        if (c.space) view.OnKeyDown(VK_SPACE);
        const CPoint before = view.WorldToClient(mark);
        Send(QEvent::MouseButtonPress, {300, 200}, c.button, c.button);
        EXPECT_TRUE(view.IsPanDragging()) << c.name;
        Send(QEvent::MouseMove, {280, 210}, Qt::NoButton, c.button);
        const CPoint after = view.WorldToClient(mark);
        // The pointer goes from (300, 200) to (280, 210), so the mark must go 20 left and 10 down.
        // One pixel is allowed because positions are rounded.
        EXPECT_NEAR(after.x - before.x, -20, 1) << c.name;
        EXPECT_NEAR(after.y - before.y, 10, 1) << c.name;
        Send(QEvent::MouseButtonRelease, {280, 210}, c.button, Qt::NoButton);
        EXPECT_FALSE(view.IsPanDragging()) << c.name;
        if (c.space) view.OnKeyUp(VK_SPACE);
        EXPECT_TRUE(Selected().empty()) << c.name;
        EXPECT_FALSE(rectangle->IsSelected()) << c.name;
    }
    // A move without a button ends a pan drag whose release went elsewhere.
    view.SetTool(ViewTool::Select);
    Send(QEvent::MouseButtonPress, {300, 200}, Qt::MiddleButton, Qt::MiddleButton);
    Move({310, 200}, false);
    EXPECT_FALSE(view.IsPanDragging());
}

TEST_F(CCadViewMouseTest, MovesTellObserversTheDrawingPointAndTheMouseState) {
    struct Spy : CObserver {
        void Update(const std::string& name, void* data) override {
            // The type behind data depends on the name, so it is cast for "mouse" alone. The point
            // is copied because the pointer is not used after the call.
            if (name == "mouse") points.push_back(*static_cast<CVector*>(data));
        }
        std::vector<CVector> points;
    } spy;
    view.Attach(&spy);
    Move({123, 77}, false);
    // The spy lives on this stack frame, so it is detached before it goes.
    view.Detach(&spy);
    ASSERT_EQ(spy.points.size(), 1u);
    const CVector expected = World({123, 77});
    EXPECT_DOUBLE_EQ(spy.points[0].x, expected.x);
    EXPECT_DOUBLE_EQ(spy.points[0].y, expected.y);
    // This object is made after the move and still knows its point, so the mouse state is shared
    // between instances. The point is in logical units with the fraction cut off, not rounded.
    CMouse mouse;
    EXPECT_FALSE(mouse.IsPressed());
    const CVector logical = view.ClientToLogical({123, 77});
    EXPECT_EQ(mouse.GetLastPoint(), (CPoint{int(logical.x), int(logical.y)}));
}

TEST_F(CCadViewMouseTest, StrayAndEmptyGesturesChangeNothing) {
    CFigure* rectangle = AddRectangle({100, 100}, {200, 200});
    const CAABB before = BoxOf(rectangle);
    const std::size_t undo = drawing.m_undoNames.size();
    Release({150, 150}); // no press
    EXPECT_TRUE(Selected().empty());
    Click({200, 150});
    ASSERT_EQ(Selected().size(), 1u);
    Press({200, 150});
    Move({200, 150}); // a drag of length zero
    Release({200, 150});
    // Far tighter than kTolerance: a drag of no length must not move the figure at all.
    EXPECT_NEAR(BoxOf(rectangle).min.x, before.min.x, 1e-9);
    // The figure goes while it is dragged.
    Press({200, 150});
    Move({220, 160});
    drawing.ForgetFigure(rectangle);
    // The figure is now owned here and lives to the end of the test, but the drawing no longer has
    // it. The remaining move and release must cope with a selection that went away in mid-drag.
    std::unique_ptr<CFigure> taken = drawing.TakeFigure(0);
    Move({240, 170});
    Release({240, 170});
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(drawing.GetFigureCount(), 0);
    EXPECT_GE(drawing.m_undoNames.size(), undo);
}

TEST_F(CCadViewMouseTest, MovesTrackTheSnapsAndClicksSnapOnlyWhileSnappingIsOn) {
    AddRectangle({100, 100}, {300, 300});
    drawing.ToggleSnapMode("end");
    CDraw::SetSnapEnabled(false);
    const QImage before = Presented();
    Move({104, 103}, false); // beside a corner
    // The snap is found and marked although snapping is off; the switch decides what a click does
    // with it, as the clicks below show.
    EXPECT_TRUE(drawing.m_snap.endSnap.IsFound());
    EXPECT_TRUE(drawing.HasSnapMarks());
    // Reads the frame without Presented(), whose repaint would wipe the marker.
    EXPECT_NE(view.PresentedFrame(), before); // the marker, drawn on the window

    // A snapped click goes through the grid guide, which takes it as its anchor.
    drawing.m_snap.settings.snapOn = 1;
    const CPoint at{450, 60};
    Click(at);
    // Still at its zero start: with snapping off the click did not reach the guide.
    EXPECT_EQ(drawing.m_snap.gridGuide.anchor.x, 0.0);
    EXPECT_EQ(drawing.m_snap.gridGuide.anchor.y, 0.0);
    CDraw::SetSnapEnabled(true);
    Click(at);
    const CVector anchor = drawing.m_snap.gridGuide.anchor;
    const CVector raw = World(at);
    EXPECT_NEAR(anchor.x, raw.x, 5.0);
    EXPECT_NEAR(anchor.y, raw.y, 5.0);
    // The anchor is a multiple of 5 in both directions. For a negative multiple fmod gives -0.0,
    // which compares equal to 0.0.
    EXPECT_EQ(std::fmod(anchor.x, 5.0), 0.0);
    EXPECT_EQ(std::fmod(anchor.y, 5.0), 0.0);
}

TEST_F(CCadViewMouseTest, ADrawingToolsPressBesideACornerStartsOnItWhileSnappingIsOn) {
    const CVector corner = World({100, 100});
    const CPoint beside{104, 103};
    struct Case {
        const char* what;
        ViewTool tool;
        bool snapping;
    } cases[] = {{"line by clicks", ViewTool::Line, true},
                 {"rectangle by a drag", ViewTool::Rectangle, true},
                 {"line, snapping off", ViewTool::Line, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawing.Clear();
        // Takes index 0, so the figure the tool draws is the one at index 1.
        AddRectangle({100, 100}, {300, 300});
        drawing.ToggleSnapMode("end");
        CDraw::SetSnapEnabled(c.snapping);
        view.SetTool(c.tool);
        // The snap is tracked by moves, so the pointer has to arrive at the place before the
        // press.
        Move(beside, false);
        if (c.tool == ViewTool::Line) {
            Click(beside);
            Move({200, 250}, false);
            Click({200, 250});
            // The second click sets the line's end but leaves the tool going; Return finishes the
            // line.
            view.OnKeyDown(VK_RETURN);
        } else {
            Drag(beside, {200, 250});
        }
        ASSERT_EQ(drawing.GetFigureCount(), 2);
        const CAABB box = drawing.GetFigure(1)->CalcBoundingBox();
        // The start is the box's top left: the corner, else the pressed pixel.
        const CVector start = c.snapping ? corner : World(beside);
        // The pressed pixel is 4 right of the corner and 3 below it, so this small tolerance tells
        // a snapped start from an unsnapped one.
        EXPECT_NEAR(box.min.x, start.x, 1e-3);
        EXPECT_NEAR(box.max.y, start.y, 1e-3);
        // Toggles the mode off again, or the toggle at the top of the next case would switch it
        // off instead of on.
        drawing.ToggleSnapMode("end");
    }
    CDraw::SetSnapEnabled(false);
}

TEST_F(CCadViewMouseTest, ARepaintWipesTheSnapMarksWithoutLeavingStrays) {
    AddRectangle({100, 100}, {300, 300});
    CFigure* small = AddRectangle({600, 440}, {610, 450});
    drawing.ToggleSnapMode("end");
    Move({104, 103}, false);
    ASSERT_TRUE(drawing.HasSnapMarks());
    // With the drawing marked dirty and the whole view invalidated, the picture is drawn afresh
    // and can serve as the clean reference.
    drawing.m_dirty = true;
    view.InvalidateAll();
    const QImage clean = Presented();
    EXPECT_FALSE(drawing.HasSnapMarks());
    Move({450, 60}, false); // nothing to snap to: nothing to erase either
    EXPECT_EQ(view.PresentedFrame(), clean);
    // A small repaint elsewhere still takes the marker with the whole picture.
    Move({104, 103}, false);
    ASSERT_TRUE(drawing.HasSnapMarks());
    // The small rectangle at (600, 440) is far from the marker at the corner, so a repaint limited
    // to its own area would leave the marker standing.
    view.InvalidateFigures({small});
    EXPECT_EQ(Presented(), clean);
    EXPECT_FALSE(drawing.HasSnapMarks());
}

TEST_F(CCadViewMouseTest, SelectAndThePanToolRunFromTheRegistryAndKeysNudgeTheSelection) {
    CommandRegistry& commands = Commands();
    view.RegisterToolCommands(); // the fixture's reset emptied the registry
    ASSERT_TRUE(commands.Run(kIdViewPanTool));
    EXPECT_EQ(view.GetTool(), ViewTool::Pan);
    EXPECT_TRUE(commands.Update(kIdViewPanTool).radio);
    EXPECT_FALSE(commands.Update(kIdEditSelect).radio);
    ASSERT_TRUE(commands.Run(kIdEditSelect));
    EXPECT_EQ(view.GetTool(), ViewTool::Select);
    EXPECT_EQ(view.GetSubMode(), 12);
    EXPECT_TRUE(commands.Update(kIdEditSelect).radio);

    CFigure* rectangle = AddRectangle({100, 100}, {200, 200});
    Click({200, 150});
    ASSERT_EQ(Selected().size(), 1u);
    const CAABB before = BoxOf(rectangle);
    // A key press moves the selection 10 drawing units: right adds to x and up adds to y.
    view.OnKeyDown(VK_RIGHT);
    view.OnKeyDown(VK_UP);
    EXPECT_NEAR(BoxOf(rectangle).min.x - before.min.x, 10, kTolerance);
    EXPECT_NEAR(BoxOf(rectangle).min.y - before.min.y, 10, kTolerance);
}

TEST_F(CCadViewMouseTest, TheMouseMapsToTheDrawingBetweenPixels) {
    // A logical unit is a drawing unit here, and a pixel is 2.65 of them:
    // whole pixels cannot reach most drawing points, positions between them can.
    for (const CVector& v : {CVector(0, 0, 0, 1), CVector(-150, 100, 0, 1), CVector(97.3, -41.9, 0, 1)}) {
        const CPointF c = view.WorldToClientF(v);
        const CVector back = view.ClientToWorldF(c);
        EXPECT_NEAR(back.x, v.x, 1e-6);
        EXPECT_NEAR(back.y, v.y, 1e-6);
    }
    struct Spy : CObserver {
        void Update(const std::string& name, void* data) override {
            if (name == "mouse") points.push_back(*static_cast<CVector*>(data));
        }
        std::vector<CVector> points;
    } spy;
    view.Attach(&spy);
    const CPointF at = view.WorldToClientF(CVector(97.3, -41.9, 0, 1));
    SendF(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    view.Detach(&spy);
    ASSERT_EQ(spy.points.size(), 1u);
    EXPECT_NEAR(spy.points[0].x, 97.3, 1e-6);
    EXPECT_NEAR(spy.points[0].y, -41.9, 1e-6);
    // Outside a mouse event a pixel is only the pixel.
    const CVector pixel = World({int(std::lround(at.x)), int(std::lround(at.y))});
    // Checks the example itself: rounded to whole pixels the position misses the drawing point, so
    // the match above needs the fractional part. Adding 41.9 subtracts the point's y of -41.9.
    EXPECT_GT(std::hypot(pixel.x - 97.3, pixel.y + 41.9), 0.01);
}

TEST_F(CCadViewMouseTest, ADragBetweenPixelsMovesTheSelectionByTheDrawingDistance) {
    auto rectangle = std::make_unique<CRectangle>();
    rectangle->SetCorners(CVector(-250, -50, 0, 1), CVector(-150, 50, 0, 1));
    CFigure* box = drawing.AddOwnedFigure(std::move(rectangle));
    const CPointF pick = view.WorldToClientF(CVector(-250, 0, 0, 1));
    SendF(QEvent::MouseButtonPress, pick, Qt::LeftButton, Qt::LeftButton);
    SendF(QEvent::MouseButtonRelease, pick, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(Selected().size(), 1u);
    // Twelve drags of 10 units, each in eight steps: no step loses a fraction.
    for (int k = 0; k < 12; ++k) {
        // Before drag k the box reaches from -50 + 10k to 50 + 10k in y, so the press at 25 + 10k
        // lies on its left side. For k = 11 that is 135 on a side from 60 to 160.
        const CPointF from = view.WorldToClientF(CVector(-250, 25 + 10 * k, 0, 1));
        const CPointF to = view.WorldToClientF(CVector(-250, 35 + 10 * k, 0, 1));
        SendF(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            SendF(QEvent::MouseMove, CPointF{from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8},
                 Qt::NoButton, Qt::LeftButton);
        SendF(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    const CAABB after = BoxOf(box);
    EXPECT_NEAR(after.min.x, -250, kTolerance);
    // Twelve drags of 10 add up to 120: -50 becomes 70 and 50 becomes 170, while x stays. A small
    // loss in each step would add up over the 96 moves and show here.
    EXPECT_NEAR(after.min.y, 70, kTolerance);
    EXPECT_NEAR(after.max.y, 170, kTolerance);
}
