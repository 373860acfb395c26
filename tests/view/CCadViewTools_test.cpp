/*
 * Runs the drawing tools end to end: a command picks the tool, synthetic mouse events go to the
 * viewport, and the checks read the drawing's figures, its undo names and the painted frame. Test
 * positions are offsets from the middle of the client area; W turns them into world points and At
 * into whole pixels, which is why many checks allow 3 units. A figure is finished at a release, so
 * the temporary band and label are inspected from a callback that runs while the button is still
 * down. The commands and the file dialog's answerer are process-wide and are reset after each
 * test.
 */
#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/circles/CCercle.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "front_view.h"
#include "geometry/CVector.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/file_dialog.h"
#include "support/process_state.h"
#include "support/temp_folder.h"
#include "view/DynLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace {

// The drawing tools chosen by their commands and driven by Qt mouse events
// on the offscreen view; points are drawing units from the client's middle.
class CCadViewToolsTest : public ::testing::Test {
protected:
    // The test main has reset the process state before the view registered
    // its commands.
    void SetUp() override {
        ShowFrontView(view, drawing);
        // Taken after the view is shown, because the conversion depends on the viewport's size.
        // The other helpers count from this point.
        middle = view.ClientToWorld({view.viewport()->width() / 2, view.viewport()->height() / 2});
    }
    void TearDown() override {
        // The view lets go of the drawing before the process-wide state is reset.
        view.SetDrawing(nullptr);
        ResetProcessState();
    }

    // Positive y is up on the screen: the image test finds the top half of its picture at y = 100.
    CVector W(double x, double y) const { return CVector(middle.x + x, middle.y + y, 0, 1); }
    CPoint At(double x, double y) { return view.WorldToClient(W(x, y)); }
    // A failed ASSERT in a helper leaves just the helper, so the test body runs on with the
    // previous tool.
    void Command(unsigned id) { ASSERT_TRUE(Commands().Run(id)) << id; }

    void Send(QEvent::Type type, CPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        SendF(type, QPointF(p.x, p.y), button, buttons);
    }
    // At an exact client position, between pixels.
    void SendF(QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* target = view.viewport();
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
        // sendEvent delivers before it returns, so the tool has handled the event by the next
        // statement and no event loop is needed.
        QApplication::sendEvent(target, &event);
    }
    void Press(CPoint p) { Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    // Qt separates the button that caused an event from those held after it. A move has no cause
    // but the left button held; a release is caused by the left button and leaves none held.
    void Move(CPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Release(CPoint p) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void Click(CPoint p) {
        Press(p);
        Release(p);
    }
    // A press, eight moves and a release; whileDragging runs after the eighth move.
    void Drag(CPoint from, CPoint to, const std::function<void()>& whileDragging = {}) {
        Press(from);
        // Multiplying before dividing makes the eighth move land exactly on the target. For a
        // distance of 10 pixels the steps are 1, 2, 3, 5, 6, 7, 8, 10, while dividing first would
        // stop at 8.
        for (int k = 1; k <= 8; ++k)
            Move(CPoint{from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8});
        if (whileDragging) whileDragging();
        Release(to);
    }
    void DragW(double x1, double y1, double x2, double y2, const std::function<void()>& whileDragging = {}) {
        Drag(At(x1, y1), At(x2, y2), whileDragging);
    }
    // Paints at once and returns a reference to the view's own frame. A caller that needs the
    // picture after a later paint has to copy it.
    const QImage& Presented() {
        view.viewport()->repaint();
        QApplication::processEvents();
        return view.PresentedFrame();
    }
    // Ink: a pixel with every channel at most 169 within 2 pixels of p.
    static bool DarkNear(const QImage& image, CPoint p) {
        for (int y = p.y - 2; y <= p.y + 2; ++y)
            for (int x = p.x - 2; x <= p.x + 2; ++x) {
                if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
                const QRgb c = image.pixel(x, y);
                if (qRed(c) <= 169 && qGreen(c) <= 169 && qBlue(c) <= 169) return true;
            }
        return false;
    }
    // Marks the drawing dirty and the whole view invalid, then paints. The result is a copy, so it
    // can serve as the reference for frames painted later.
    QImage FullRedraw() {
        drawing.m_dirty = true;
        view.InvalidateAll();
        return Presented().copy();
    }
    int Count() const { return drawing.GetFigureCount(); }
    // The index is not checked, so tests assert the figure count first or derive the index from
    // it.
    CFigure* Figure(int i) const { return drawing.m_figures[static_cast<std::size_t>(i)]; }
    // Null when the figure is not a CLine or derived from it.
    CLine* LineAt(int i) const { return dynamic_cast<CLine*>(Figure(i)); }
    // The mesh holds exactly n vertices with the ids 0 to n - 1.
    static bool HasPoints(CFigure* figure, int n) {
        const CMesh& mesh = figure->GetMesh();
        if (mesh.GetVertexCount() != n) return false;
        for (int id = 0; id < n; ++id)
            if (!mesh.HasVertex(id)) return false;
        return true;
    }
    void Deselect() {
        view.OnSelectTool();
        drawing.m_selection.clear();
    }

    // Declared before the view, so it is destroyed after it.
    CDraw drawing;
    CCadView view;
    CVector middle;
};

// Compares x and y; z is left out.
void ExpectNear(const CVector& a, const CVector& b, double tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

} // namespace

TEST_F(CCadViewToolsTest, ALineDragDrawsOneLineShownWhileDragging) {
    Command(kIdDrawPolyline);
    bool shown = false;
    DragW(-100, -50, 100, 50, [&] {
        const QImage& frame = Presented();
        // The band runs along y = x / 2, so (0, 0) and (90, 45) both lie on it. The second point
        // is close to the pointer and shows that the band reaches that far.
        shown = DarkNear(frame, At(0, 0)) && DarkNear(frame, At(90, 45));
    });
    EXPECT_TRUE(shown);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Figure(0)->GetClassName(), "CLine");
    const CAABB box = Figure(0)->CalcBoundingBox();
    ExpectNear(box.min, W(-100, -50), 3, "min");
    ExpectNear(box.max, W(100, 50), 3, "max");
    EXPECT_TRUE(DarkNear(FullRedraw(), At(0, 0)));
    EXPECT_EQ(drawing.m_undoNames.back(), "create line");
}

TEST_F(CCadViewToolsTest, ChainsMakeOnePolylineUntilAnotherFigureOrTheSelectTool) {
    Command(kIdDrawPolyline);
    DragW(-200, -50, -100, 50);
    // Starts where the first drag ended, so it adds one point to the two already there and makes
    // no second figure.
    DragW(-100, 50, 0, -50);
    Deselect();
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(HasPoints(Figure(0), 3));

    Command(kIdDrawPolyline);
    DragW(50, -50, 150, 50);
    Deselect();
    ASSERT_EQ(Count(), 2);
    EXPECT_TRUE(HasPoints(Figure(1), 2));

    Command(kIdDrawRectangle);
    DragW(50, 100, 100, 150);
    Deselect();
    ASSERT_EQ(Count(), 3);
    CFigure* rectangle = Figure(2);
    const std::vector<CVertex*> before = rectangle->GetMesh().GetVertices();
    std::vector<CVector> corners;
    // Positions are copied because the vertex pointers would show a moved corner as its new place
    // and hide the change.
    for (CVertex* v : before) corners.push_back(v->GetPosition());

    // From the end of the second line, after the rectangle.
    Command(kIdDrawPolyline);
    DragW(150, 50, 250, 0);
    Deselect();
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(rectangle->GetClassName(), "CRectangle");
    const std::vector<CVertex*> after = rectangle->GetMesh().GetVertices();
    ASSERT_EQ(after.size(), corners.size());
    for (std::size_t i = 0; i < after.size(); ++i) ExpectNear(after[i]->GetPosition(), corners[i], 0.01, "corner");
    // The new line starts at this figure's end (150, 50), yet both keep two points: nothing was
    // appended across the rectangle.
    EXPECT_TRUE(HasPoints(Figure(1), 2));
    EXPECT_TRUE(HasPoints(Figure(3), 2));
}

TEST_F(CCadViewToolsTest, EachUndoTakesTheLastDrawnShapeAwayAndRedoBringsItBack) {
    Command(kIdDrawRectangle);
    DragW(-150, -50, -50, 50);
    Command(kIdDrawSquareLine);
    DragW(50, 0, 100, 0);
    Command(kIdDrawPolyline);
    DragW(-150, 100, 150, 100);
    Deselect();
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Figure(1)->GetClassName(), "CQLine");
    // Three shapes were recorded, so the count falls by one with each undo, from 3 to 0.
    for (int left : {2, 1, 0}) {
        Command(kIdEditUndo);
        EXPECT_EQ(Count(), left);
    }
    Command(kIdEditRedo);
    ASSERT_EQ(Count(), 1);
    // Undo ran from the last shape to the first, so the first redo has to return the rectangle.
    EXPECT_NE(dynamic_cast<CRectangle*>(Figure(0)), nullptr);
}

TEST_F(CCadViewToolsTest, RectanglesAreStillDrawnAfterAFullRedraw) {
    struct Case {
        double x1, y1, x2, y2;
    };
    for (const Case& c : {Case{-240, 200, 240, -200}, Case{-480, 280, 480, -280}}) {
        SCOPED_TRACE(c.x1);
        // The rectangle of the first case stays in the drawing, so the count is taken relative to
        // the start of the pass.
        const int count0 = Count();
        Command(kIdDrawRectangle);
        DragW(c.x1, c.y1, c.x2, c.y2);
        Deselect();
        ASSERT_EQ(Count(), count0 + 1);
        const QImage frame = FullRedraw();
        // Probes the middle of the left edge, then the middle of the bottom edge, for example
        // (-240, 0) and (0, -200) in the first case.
        EXPECT_TRUE(DarkNear(frame, At(c.x1, 0)));
        EXPECT_TRUE(DarkNear(frame, At(0, c.y2)));
    }
}

TEST_F(CCadViewToolsTest, AnExtensionIsOneUndoStepAndKeepsTheFiguresIdAndLayer) {
    Command(kIdDrawPolyline);
    DragW(-200, 0, -100, 0);
    ASSERT_EQ(Count(), 1);
    CFigure* line = Figure(0);
    LayerRecord layer = line->GetLayerRef();
    layer.name = "Walls";
    line->SetLayer(layer);
    const std::string id = line->GetId();
    // Starts at the line's end while the line tool is still active, so it extends the figure. The
    // pointer taken earlier must still name the same figure, now with three points and its id and
    // layer unchanged.
    DragW(-100, 0, -100, 100);
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(HasPoints(line, 3));
    EXPECT_EQ(line->GetId(), id);
    EXPECT_EQ(line->GetLayerRef().name, "Walls");
    // An extension is recorded as a change of state, not under "create line". Undoing it therefore
    // gives back the two-point line and does not remove the figure.
    EXPECT_EQ(drawing.m_undoNames.back(), "Memento");

    Command(kIdEditUndo);
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(HasPoints(Figure(0), 2));
    Command(kIdEditRedo);
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(HasPoints(Figure(0), 3));
}

TEST_F(CCadViewToolsTest, APressWithinTenPixelsOfTheEndChainsAtTheExactEnd) {
    // A screen of 254 dpi: a pixel is one logical unit, the unit of the
    // figures' screen tests.
    view.SetScreenDpi(254);
    struct Case {
        int offset;
        int figures;
    };
    // The two offsets lie on either side of the limit of ten pixels: 8 joins the line, 12 starts a
    // second figure.
    for (const Case& c : {Case{8, 1}, Case{12, 2}}) {
        SCOPED_TRACE(c.offset);
        drawing.ClearUndoHistory();
        drawing.Clear();
        Command(kIdDrawPolyline);
        const CPoint end = At(0, 0);
        Drag(At(-150, 0), end);
        ASSERT_EQ(Count(), 1);
        // Copied before the second drag, which may change the figure.
        const CVector firstEnd = Figure(0)->GetMesh().GetVertices().back()->GetPosition();
        Drag(CPoint{end.x + c.offset, end.y}, At(0, 150));
        ASSERT_EQ(Count(), c.figures);
        if (c.figures == 1) {
            const std::vector<CVertex*> points = Figure(0)->GetMesh().GetVertices();
            ASSERT_EQ(points.size(), 3u);
            // Compared exactly, without a tolerance: the joint has to be the stored end itself,
            // not the press 8 pixels beside it.
            EXPECT_EQ(points[1]->GetPosition().x, firstEnd.x);
            EXPECT_EQ(points[1]->GetPosition().y, firstEnd.y);
        } else {
            const CVector start = Figure(1)->GetMesh().GetVertices().front()->GetPosition();
            // Beyond the limit the start stays near the press, about 12 units away, and is not
            // pulled to the old end.
            EXPECT_GT(std::fabs(start.x - firstEnd.x), 10);
        }
    }
}

TEST_F(CCadViewToolsTest, EscEnterACommandOrAnotherFigureEndAChain) {
    // Each entry runs between two drags that share the point (-100, -100) and would otherwise form
    // one chain.
    const std::vector<std::pair<const char*, std::function<void()>>> enders = {
        {"Esc", [this] { view.OnKeyDown(VK_ESCAPE); }},
        {"Enter", [this] { view.OnKeyDown(VK_RETURN); }},
        {"a command", [this] { Command(kIdDrawPolyline); }},
        {"another figure", [this] {
             auto other = std::make_unique<CRectangle>();
             other->SetCorners(W(200, 200), W(250, 250));
             drawing.AddOwnedFigure(std::move(other));
         }},
    };
    for (const auto& [what, end] : enders) {
        SCOPED_TRACE(what);
        const int count0 = Count();
        // The tool is set directly, because running its command is itself one of the ways to end a
        // chain tried here.
        view.SetTool(ViewTool::Line);
        DragW(-200, -100, -100, -100);
        end();
        view.SetTool(ViewTool::Line);
        DragW(-100, -100, -100, 0);
        const int made = Count() - count0;
        // Two separate lines are expected; the last entry also adds its own rectangle, which makes
        // three.
        EXPECT_EQ(made, std::string(what) == "another figure" ? 3 : 2);
        EXPECT_TRUE(HasPoints(Figure(Count() - 1), 2));
    }
}

TEST_F(CCadViewToolsTest, QuickLinesFollowTheAxesOrTheLineUnderThePress) {
    // Along the axis the pointer mostly moves along, with its full length.
    struct Case {
        double x, y;
        bool acrossX;
    };
    for (const Case& c : {Case{300, 100, true}, Case{-300, 100, true}, Case{50, 200, false}}) {
        SCOPED_TRACE(c.x);
        Command(kIdDrawSquareLine);
        const CPoint from = At(-50, -200), to = At(-50 + c.x, -200 + c.y);
        Drag(from, to);
        const CLine* line = LineAt(Count() - 1);
        ASSERT_EQ(line->GetClassName(), "CQLine");
        // The drag's ends are converted back from their pixels, so the rounding is already in the
        // expected value and 0.05 is enough instead of 3.
        const CVector s = view.ClientToWorld(from), p = view.ClientToWorld(to);
        const double length = std::hypot(p.x - s.x, p.y - s.y);
        const CVector e = line->GetOutlineB().back();
        if (c.acrossX)
            ExpectNear(e, CVector(s.x + std::copysign(length, c.x), s.y, 0, 1), 0.05, "end");
        else
            ExpectNear(e, CVector(s.x, s.y + std::copysign(length, c.y), 0, 1), 0.05, "end");
    }

    // Perpendicular to a horizontal line pressed on, to the pointer's side.
    drawing.AddOwnedFigure(std::make_unique<CLine>(W(-300, 100), W(300, 100)));
    Command(kIdDrawPerpendicular);
    const CPoint on = At(0, 100);
    Drag(on, At(60, 250));
    const CQLine* perpendicular = dynamic_cast<CQLine*>(Figure(Count() - 1));
    ASSERT_NE(perpendicular, nullptr);
    EXPECT_EQ(perpendicular->GetKind(), "qpline");
    const CVector s = perpendicular->GetOutlineA().back(), e = perpendicular->GetOutlineB().back();
    // The pointer was also moved 60 units sideways; an unchanged x shows that this part is ignored
    // and the line stands upright on the horizontal one.
    EXPECT_NEAR(e.x, s.x, 0.05);
    EXPECT_GT(e.y, s.y);

    // The tangent tool takes the length to the reference's end.
    view.SetTool(ViewTool::TangentLine);
    Drag(At(-100, 100), At(-100, 300));
    const CQLine* tangent = dynamic_cast<CQLine*>(Figure(Count() - 1));
    ASSERT_NE(tangent, nullptr);
    EXPECT_EQ(tangent->GetKind(), "qtline");
    const CVector ts = tangent->GetOutlineA().back(), te = tangent->GetOutlineB().back();
    const CVector reference = W(300, 100);
    // From the press near (-100, 100) the reference's end at (300, 100) is about 400 units away.
    // That is the expected length, although the pointer stopped only 200 units above.
    EXPECT_NEAR(std::hypot(te.x - ts.x, te.y - ts.y), std::hypot(reference.x - ts.x, reference.y - ts.y), 0.5);

    // No figure under the press: a plain quick line.
    Command(kIdDrawPerpendicular);
    // The nearest of the lines drawn above runs at y = -200, 50 units from this press, so no
    // figure is picked.
    Drag(At(-250, -250), At(-240, -100));
    const CQLine* plain = dynamic_cast<CQLine*>(Figure(Count() - 1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetKind(), "qline");
}

TEST_F(CCadViewToolsTest, FreeRectanglesAreClosedLinesAndStrictOnesRectangles) {
    Command(kIdDrawRectangle);
    // The two rectangle commands share a radio group: choosing one marks it and leaves the other
    // unmarked.
    EXPECT_TRUE(Commands().Update(kIdDrawRectangle).radio);
    EXPECT_FALSE(Commands().Update(kIdDrawFreeRectangle).radio);
    DragW(-200, -100, -50, 50);
    Command(kIdDrawFreeRectangle);
    EXPECT_TRUE(Commands().Update(kIdDrawFreeRectangle).radio);
    DragW(50, -100, 200, 50);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Figure(0)->GetClassName(), "CRectangle");
    EXPECT_EQ(Figure(1)->GetClassName(), "CLine");
    // The last recorded step is the free rectangle, so it carries this name although the figure is
    // a CLine.
    EXPECT_EQ(drawing.m_undoNames.back(), "create rectangle");
    // Five chain points: the four corners and the first again.
    const std::vector<CVertex*> points = Figure(1)->GetMesh().GetVertices();
    ASSERT_EQ(points.size(), 5u);
    ExpectNear(points.front()->GetPosition(), points.back()->GetPosition(), 1e-6, "closed");
    const CAABB box = Figure(1)->CalcBoundingBox();
    ExpectNear(box.min, W(50, -100), 3, "min");
    ExpectNear(box.max, W(200, 50), 3, "max");
}

TEST_F(CCadViewToolsTest, TheImageToolPlacesTheChosenPictureUprightOnItsFrame) {
    TempFolder folder;
    // Red in the top half, blue in the bottom half.
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    const std::string png = folder.File("picture.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    const std::string broken = folder.File("broken.png");
    std::ofstream(broken) << "not a picture";

    std::string answer;
    int asked = 0;
    // The answerer holds references to the locals above, so the test can change the answer between
    // drags. Returning false acts as a cancelled dialog.
    SetOpenFileAnswerer([&](const OpenFileRequest&, std::string& path) {
        ++asked;
        path = answer;
        return !answer.empty();
    });
    Command(kIdDrawInsertImage);
    // Cancel and a file that holds no picture add nothing.
    for (const std::string& file : {std::string(), broken}) {
        answer = file;
        DragW(-100, -100, 100, 100);
        EXPECT_EQ(Count(), 0);
    }
    // One question for each of the two drags: choosing the tool does not open the dialog by
    // itself.
    EXPECT_EQ(asked, 2);

    // Dragged from the bottom right to the top left.
    answer = png;
    DragW(150, -150, -150, 150);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Figure(0)->GetClassName(), "CImage");
    const QImage frame = FullRedraw();
    // The mask removes the alpha byte. Red has to be at the top although the drag ran upwards and
    // to the left.
    EXPECT_EQ(frame.pixel(At(0, 100).x, At(0, 100).y) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(frame.pixel(At(0, -100).x, At(0, -100).y) & 0xFFFFFF, 0x0000FFu);

    Command(kIdEditUndo);
    EXPECT_EQ(Count(), 0);
}

// A click between pixels, then a drag from the same place: the line starts
// where the press was, not at its pixel, and ends where the release was.
TEST_F(CCadViewToolsTest, ADragAfterAClickStartsAtThePressBetweenPixels) {
    Command(kIdDrawPolyline);
    const CPointF a = view.WorldToClientF(W(-50.3, 10.7)), b = view.WorldToClientF(W(100.2, 10.7));
    // Guards the test itself: on a whole pixel, a tool that rounds the press would pass as well.
    ASSERT_NE(a.x, std::round(a.x)) << "between pixels";
    const QPointF from(a.x, a.y), to(b.x, b.y);
    // Sent through SendF, because the other helpers take whole pixels and would round the position
    // away.
    SendF(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendF(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    SendF(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 8; ++k)
        SendF(QEvent::MouseMove, from + (to - from) * k / 8.0, Qt::NoButton, Qt::LeftButton);
    SendF(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(Count(), 1);
    const CAABB box = Figure(0)->CalcBoundingBox();
    // The line is level and runs to the right, so the box's minimum is the press and its maximum
    // the release. A tolerance of 1e-6 leaves no room for rounding to a pixel.
    ExpectNear(box.min, W(-50.3, 10.7), 1e-6, "press");
    ExpectNear(box.max, W(100.2, 10.7), 1e-6, "release");
}

TEST_F(CCadViewToolsTest, AClickMakesNothingAndLeavesTheNextDragAsWithoutIt) {
    int asked = 0;
    SetOpenFileAnswerer([&](const OpenFileRequest&, std::string&) {
        ++asked;
        return false;
    });
    for (int command : {kIdDrawPolyline, kIdDrawRectangle, kIdDrawFreeRectangle, kIdDrawSquareLine,
                        kIdDrawPerpendicular, kIdDrawInsertImage}) {
        SCOPED_TRACE(command);
        drawing.ClearUndoHistory();
        drawing.Clear();
        Command(command);
        const QImage empty = FullRedraw();
        Click(At(0, 0));
        EXPECT_EQ(Count(), 0);
        // The image tool is in the list too: a click without a drag must not open its dialog.
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(view.IsBandShown());
        EXPECT_EQ(Presented(), empty);
        // A drag with this tool would ask for a file and be refused, so there is no band or figure
        // to check.
        if (command == kIdDrawInsertImage) continue;

        // The next drag draws its band once and makes one figure that
        // starts at its own press.
        int dark = -1;
        DragW(-150, -100, 150, 100, [&] {
            EXPECT_TRUE(view.IsBandShown());
            const QImage& frame = Presented();
            dark = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    if (frame.pixel(x, y) != empty.pixel(x, y)) ++dark;
        });
        EXPECT_GT(dark, 0);
        EXPECT_EQ(Presented(), FullRedraw());
        ASSERT_EQ(Count(), 1);
        const CAABB box = Figure(0)->CalcBoundingBox();
        // The opposite corner is not checked because the tools differ there: a quick line over
        // (300, 200) is about 360.6 long and ends near (210.6, -100).
        ExpectNear(box.min, W(-150, -100), 3, "press");
    }
}

TEST_F(CCadViewToolsTest, ABandIsDrawnOnceWhileDraggingAndGoesAtTheRelease) {
    Command(kIdDrawRectangle);
    const QImage empty = Presented().copy();
    // The band of the first move is erased by the second: nothing of it stays.
    Press(At(-100, -100));
    Move(At(0, 0));
    // Copied, since the next paint changes the frame the reference points to.
    const QImage first = Presented().copy();
    Move(At(100, 100));
    const QImage& during = Presented();
    // With the pointer at (0, 0) the band's right edge is x = 0 and passes (0, -50). After the
    // move to (100, 100) that edge is at x = 100 and (0, -50) lies inside, so ink there would be a
    // remnant.
    EXPECT_TRUE(DarkNear(first, At(0, -50)));
    EXPECT_TRUE(DarkNear(during, At(100, 0)));
    EXPECT_FALSE(DarkNear(during, At(0, -50)));
    Release(At(100, 100));
    drawing.m_dirty = true;
    const QImage after = Presented().copy();
    EXPECT_FALSE(view.IsBandShown());
    EXPECT_EQ(after, FullRedraw());
}

TEST_F(CCadViewToolsTest, UnfinishedGesturesLeaveNothingHalfMade) {
    // A release without a press.
    Command(kIdDrawPolyline);
    Release(At(0, 0));
    EXPECT_EQ(Count(), 0);

    // A tool command or Undo in the middle of a drag.
    for (unsigned command : {unsigned(kIdDrawRectangle), unsigned(kIdEditUndo)}) {
        SCOPED_TRACE(command);
        view.SetTool(ViewTool::Line);
        Press(At(-100, 0));
        Move(At(0, 50));
        // Interrupts the drag after the band has appeared. The move and release that follow belong
        // to no press any more and must not make a figure.
        Command(command);
        Move(At(100, 100));
        Release(At(100, 100));
        EXPECT_EQ(Count(), 0);
        EXPECT_FALSE(view.IsBandShown());
    }

    // A dialog naming a missing file.
    SetOpenFileAnswerer([](const OpenFileRequest&, std::string& path) {
        // The dialog is accepted with true, so the failure comes from loading the file and not
        // from a cancel.
        path = "/nonexistent/folder/missing.png";
        return true;
    });
    Command(kIdDrawInsertImage);
    DragW(-100, -100, 100, 100);
    EXPECT_EQ(Count(), 0);
    // The working figures start afresh: the next line is a figure of its own.
    Command(kIdDrawPolyline);
    DragW(-100, -100, 100, 100);
    ASSERT_EQ(Count(), 1);
    // Two points show that nothing left from the interrupted drags was taken into the new line.
    EXPECT_TRUE(HasPoints(Figure(0), 2));
}

// ---- Circle, ellipse and arc tools ----------------------------------------------

namespace {
// Null when the figure is not a circle or arc; the index is not checked.
CCercle* CircleAt(CDraw& drawing, int i) {
    return dynamic_cast<CCercle*>(drawing.m_figures[static_cast<std::size_t>(i)]);
}
} // namespace

TEST_F(CCadViewToolsTest, TheFloatingLabelIsItsTextWithHalfItsHeightAroundInSlateAndWhite) {
    CDynLabel label(nullptr);
    label.ShowAt("R 100.00", QPoint(40, 50));
    const QFontMetrics metrics(label.font());
    const int w = metrics.horizontalAdvance(QStringLiteral("R 100.00")), h = metrics.height();
    // Half the text height is added on each side but only once to the height in total, in whole
    // numbers. A text of 60 by 17 gives a label of 76 by 25.
    EXPECT_EQ(label.size(), QSize(w + 2 * (h / 2), h + h / 2));
    EXPECT_EQ(label.pos(), QPoint(40, 50));
    const QImage image = label.grab().toImage();
    // This pixel lies in the margin outside the text, so it shows the background.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(31, 41, 55));
    // The text's colour is there, in the middle.
    bool text = false;
    // Smoothed edges blend both colours, so one pixel in the pure text colour is enough.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            text = text || image.pixelColor(x, y) == QColor(243, 244, 246);
    EXPECT_TRUE(text);
    label.hide();
}

TEST_F(CCadViewToolsTest, ACircleDragShowsItsBandAndRadiusAndMakesOneCircle) {
    Command(kIdDrawCircle);
    EXPECT_TRUE(CommandEnabled(kIdDrawCircle));
    bool shown = false, labelled = false;
    // The pointer ends at (60, 80), which is 100 units from the centre. The band is probed at two
    // other points of that circle.
    DragW(0, 0, 60, 80, [&] {
        const QImage& frame = Presented();
        shown = DarkNear(frame, At(-100, 0)) && DarkNear(frame, At(0, 100));
        const CDynLabel* label = view.GetDynLabel();
        // Skips the two characters "R " and reads the rest as a number. Text that is no number
        // gives 0 and fails the comparison.
        labelled = label != nullptr && label->isVisible() && label->text().startsWith("R ") &&
                   std::fabs(label->text().mid(2).toDouble() - 100.0) < 3;
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(labelled);
    EXPECT_FALSE(view.GetDynLabel()->isVisible());
    ASSERT_EQ(Count(), 1);
    CCercle* circle = CircleAt(drawing, 0);
    ASSERT_NE(circle, nullptr);
    // Within a pixel (2.65 drawing units).
    EXPECT_NEAR(circle->GetRadius(), 100.0, 3);
    ExpectNear(circle->GetCentre(), W(0, 0), 3, "centre");
    EXPECT_EQ(circle->GetTag(), "Circle");
    EXPECT_EQ(drawing.m_undoNames.back(), "create circle");
    Deselect();
    const QImage frame = FullRedraw();
    EXPECT_TRUE(DarkNear(frame, At(100, 0)));
    // (35, 35) is about 49.5 units from the centre, well inside, so the circle is an outline
    // without a fill.
    EXPECT_FALSE(DarkNear(frame, At(35, 35)));
    drawing.Undo();
    EXPECT_EQ(Count(), 0);
}

// Each tool by its command: the radio mark follows, its clicks and drag make
// one figure of the expected size under its undo name.
TEST_F(CCadViewToolsTest, EveryCircleAndArcToolMakesItsFigure) {
    // A step whose two points are equal is sent as a click, another one as a drag.
    struct Step {
        double x1, y1, x2, y2;
    };
    struct Case {
        unsigned command;
        std::vector<Step> steps;
        const char* undoName;
        const char* tag;
        double cx, cy; // the centre in drawing units from the middle
        double radius;
        double px, py; // a point of the curve
    };
    // The last step of the centre-based arcs gives a direction, not a distance: released at (0,
    // 50), the arc still ends at (0, 100) on its radius of 100. The 2-point arc from (0, 0) to
    // (100, 0) is the lower half circle through (50, -50).
    const Case cases[] = {
        {kIdDrawCircle2Points, {{-50, 0, 50, 0}}, "create circle", "Circle", 0, 0, 50, 0, -50},
        {kIdDrawCircle3Points, {{100, 0, 100, 0}, {0, 100, 0, 100}, {-50, 0, -100, 0}}, "create circle",
         "Circle", 0, 0, 100, 0, -100},
        {kIdDrawEllipse, {{0, 0, 0, 0}, {120, 0, 120, 0}, {0, 20, 0, 60}}, "create ellipse", "Ellipse", 0, 0,
         120, 0, 60},
        {kIdDrawArcFromCenter, {{0, 0, 0, 0}, {100, 0, 100, 0}, {0, 20, 0, 50}}, "create arc", "Arc", 0, 0, 100,
         0, 100},
        {kIdDrawArc2Points, {{0, 0, 100, 0}}, "create 2p arc", "2DotArc", 50, 0, 50, 50, -50},
        {kIdDrawArc3Points, {{100, 0, 100, 0}, {0, 100, 0, 100}, {50, 50, 70.7, 70.7}}, "create arc",
         "3DotArc", 0, 0, 100, 70.71, 70.71},
        {kIdDrawArcStartCenterEnd, {{100, 0, 100, 0}, {0, 0, 0, 0}, {0, 20, 0, 50}}, "create arc",
         "3DotArc2", 0, 0, 100, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Command(c.command);
        EXPECT_TRUE(Commands().Update(c.command).radio);
        EXPECT_FALSE(Commands().Update(kIdDrawCircle).radio);
        // Figures of earlier cases stay in the drawing, so the new one is found at this index.
        const int before = Count();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (i + 1 < c.steps.size()) {
                // Before the last step, no figure may have been added.
                EXPECT_EQ(Count(), before);
            }
            if (s.x1 == s.x2 && s.y1 == s.y2) {
                Click(At(s.x1, s.y1));
            } else {
                DragW(s.x1, s.y1, s.x2, s.y2);
            }
        }
        ASSERT_EQ(Count(), before + 1);
        CCercle* made = CircleAt(drawing, before);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(drawing.m_undoNames.back(), c.undoName);
        EXPECT_EQ(made->GetTag(), c.tag);
        ExpectNear(made->GetCentre(), W(c.cx, c.cy), 3, "centre");
        EXPECT_NEAR(made->GetRadius(), c.radius, 3);
        // The curve passes the expected point (within a pixel or two).
        double nearest = 1e9;
        const CVector expected = W(c.px, c.py);
        for (const CVector& p : made->samplePoints)
            nearest = std::min(nearest, std::hypot(p.x - expected.x, p.y - expected.y));
        EXPECT_LT(nearest, 4.0);
    }
}

TEST_F(CCadViewToolsTest, AClickAndClickCircleFollowsTheMouseAndASecondClickNearTheFirstCancelsIt) {
    Command(kIdDrawCircle);
    Click(At(0, 0));
    EXPECT_TRUE(view.IsClickPending());
    EXPECT_EQ(Count(), 0);
    // Buttonless moves reach the tool while the circle is pending.
    Send(QEvent::MouseMove, At(40, 0), Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseMove, At(0, 80), Qt::NoButton, Qt::NoButton);
    // The second move put the radius at 80, and the left point of that circle is probed, away from
    // the pointer.
    EXPECT_TRUE(DarkNear(Presented(), At(-80, 0)));
    Click(At(0, 80));
    EXPECT_FALSE(view.IsClickPending());
    ASSERT_EQ(Count(), 1);
    EXPECT_NEAR(CircleAt(drawing, 0)->GetRadius(), 80.0, 3);
    ExpectNear(CircleAt(drawing, 0)->GetCentre(), W(0, 0), 3, "centre");

    // A second click where the first was cancels the circle.
    Click(At(100, 100));
    // Moves away first, so the cancel comes from where the second click lands and not from a
    // pointer that stayed still.
    Send(QEvent::MouseMove, At(140, 100), Qt::NoButton, Qt::NoButton);
    Click(At(102, 101));
    EXPECT_FALSE(view.IsClickPending());
    EXPECT_EQ(Count(), 1);
    // Esc also drops a pending circle.
    Click(At(100, 100));
    Send(QEvent::MouseMove, At(140, 100), Qt::NoButton, Qt::NoButton);
    view.OnKeyDown(VK_ESCAPE);
    EXPECT_FALSE(view.IsClickPending());
    // Counts as a first click again. Had Esc left the circle pending, this click would have
    // finished a second one.
    Click(At(150, 150));
    EXPECT_EQ(Count(), 1);
}

TEST_F(CCadViewToolsTest, BadCircleAndArcInputMakesNothingHalfMade) {
    // Three collinear clicks: no circle, and the tool starts over.
    Command(kIdDrawCircle3Points);
    Click(At(0, 0));
    Click(At(100, 0));
    // With this release at (200, 0) the three points lie on y = 0, so no circle passes through
    // them.
    DragW(150, 0, 200, 0);
    EXPECT_EQ(Count(), 0);
    // Coincident clicks of the ellipse: flat, nothing.
    Command(kIdDrawEllipse);
    Click(At(0, 0));
    Click(At(0, 0));
    DragW(0, 0, 0, 0);
    EXPECT_EQ(Count(), 0);
    // A third click without a drag: no preview ran, nothing.
    Command(kIdDrawArcFromCenter);
    Click(At(0, 0));
    Click(At(100, 0));
    Click(At(0, 100));
    EXPECT_EQ(Count(), 0);
    // Esc between the clicks starts the tool over.
    Click(At(0, 0));
    Click(At(100, 0));
    view.OnKeyDown(VK_ESCAPE);
    // If the two clicks before Esc still counted, this drag would complete an arc.
    DragW(0, 50, 0, 100); // its first click again
    EXPECT_EQ(Count(), 0);
    // A release without its press, and a tool change mid-drag.
    Command(kIdDrawCircle2Points);
    Release(At(10, 10));
    Press(At(0, 0));
    Move(At(50, 0));
    // The press went to the circle tool, so the release after the change must finish neither a
    // circle nor an arc.
    Command(kIdDrawArc2Points);
    Release(At(60, 0));
    EXPECT_EQ(Count(), 0);
    // A 2-point circle released where it was pressed: radius 0, nothing.
    Command(kIdDrawCircle2Points);
    // The drag sends moves between press and release and the click sends none, so both ways to a
    // zero radius are tried.
    DragW(0, 0, 0, 0);
    Click(At(0, 0));
    EXPECT_EQ(Count(), 0);
    for (const CFigure* f : drawing.m_figures) EXPECT_NE(f, nullptr);
}
