// The dimension tools as a user meets them: the real application, tools
// chosen by command id on the main frame, presses, moves and releases on the
// view, Edit Value answered as an agent answers it, the presented frame read.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/app_fixture.h"
#include "app/dialog_answer_widgets.h"
#include "drawing/CDraw.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Runs a whole application for each test and feeds its view synthetic mouse events. Positions in
// the tests are drawing units counted from the middle of the view, so (0, 0) is on screen wherever
// the view opens on the page.
class DimsAppTest : public ShellFixture {
protected:
    // The order matters: InitInstance has to run before the frame, view and document are asked
    // for, and the frame is shown and its events processed before the viewport size is read,
    // because middle is worked out from the laid-out size.
    void SetUp() override {
        ShellFixture::SetUp();
        InstallDialogAnswerFinder();
        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->resize(1000 + 265, 700); // the view's room before the side panel
        app.MainFrame()->show();
        QApplication::processEvents();
        view = app.View();
        drawing = app.Document()->Drawing();
        const CVector centre = view->ClientToWorld({view->viewport()->width() / 2, view->viewport()->height() / 2});
        middle = CVector(centre.x, centre.y, 0, 1);
    }

    // Drawing units from the view's middle.
    CVector W(double x, double y) const { return CVector(middle.x + x, middle.y + y, 0, 1); }
    // The result is a whole pixel, so a point that goes through At and back through ClientToWorld
    // can come out a fraction of a unit away. Tests that compare distances have to allow for that.
    CPoint At(double x, double y) { return view->WorldToClient(W(x, y)); }
    // Runs a command only if a user could choose it. The update pass comes first because the
    // enabled state of the action is refreshed there; a missing or disabled action gives false and
    // nothing runs.
    bool Command(unsigned id) {
        app.MainFrame()->UpdatePass();
        QAction* action = app.MainFrame()->Actions().Action(id);
        if (action == nullptr || !action->isEnabled()) return false;
        return Commands().Run(id);
    }
    // Follows Qt's convention: a move names no button of its own, and buttons holds what is still
    // down after the event. A press therefore passes LeftButton and a release passes NoButton.
    void Send(QEvent::Type type, CPoint p, Qt::MouseButtons buttons) {
        const QPointF local(p.x, p.y);
        QMouseEvent event(type, local, view->viewport()->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void Hover(double x, double y) { Send(QEvent::MouseMove, At(x, y), Qt::NoButton); }
    // The move before the press lets the view see the cursor arrive, as it would with a real
    // mouse.
    void Click(double x, double y) {
        Hover(x, y);
        Send(QEvent::MouseButtonPress, At(x, y), Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, At(x, y), Qt::NoButton);
    }
    // Interpolates in pixels, so step 8 lands exactly on b: from x 100 to 180 the moves go to 110,
    // 120 and so on up to 180. The callback runs after the last move with the button still down,
    // the only moment a drag preview can be looked at.
    void Drag(double x1, double y1, double x2, double y2, const std::function<void()>& whileDragging = {}) {
        const CPoint a = At(x1, y1), b = At(x2, y2);
        Hover(x1, y1);
        Send(QEvent::MouseButtonPress, a, Qt::LeftButton);
        for (int k = 1; k <= 8; ++k)
            Send(QEvent::MouseMove, CPoint{a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8}, Qt::LeftButton);
        if (whileDragging) whileDragging();
        Send(QEvent::MouseButtonRelease, b, Qt::NoButton);
    }
    // Forces a paint and returns a deep copy, so a later paint cannot change an image a test still
    // holds.
    QImage Frame() {
        view->viewport()->repaint();
        QApplication::processEvents();
        return view->PresentedFrame().copy();
    }
    // Searches a square around p, 5 by 5 pixels with the default reach, which absorbs rounding and
    // thin lines. All three channels must be at most 169, so a bright red pixel does not count;
    // pixels outside the image are skipped.
    static bool DarkNear(const QImage& image, CPoint p, int reach = 2) {
        for (int y = p.y - reach; y <= p.y + reach; ++y)
            for (int x = p.x - reach; x <= p.x + reach; ++x) {
                if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
                const QRgb c = image.pixel(x, y);
                if (qRed(c) <= 169 && qGreen(c) <= 169 && qBlue(c) <= 169) return true;
            }
        return false;
    }
    // The drawing takes ownership; the returned pointer is only borrowed and is valid as long as
    // the drawing keeps the figure.
    CFigure* AddLine(double x0, double y0, double x1, double y1) {
        CFigure* line = drawing->AddOwnedFigure(std::make_unique<CLine>(W(x0, y0), W(x1, y1)));
        drawing->m_dirty = true;
        return line;
    }
    int Count() const { return drawing->GetFigureCount(); }
    // Relies on a new figure going to the end of the list. It gives null when the last figure is
    // not a dimension, so check it before the first use in a test.
    CDim* LastDim() const { return dynamic_cast<CDim*>(drawing->GetFigure(Count() - 1)); }

    CCadApp app;
    // Borrowed from app in SetUp, like drawing below; neither is deleted here.
    CCadView* view = nullptr;
    CDraw* drawing = nullptr;
    CVector middle;
};

} // namespace

TEST_F(DimsAppTest, EachToolAddsExactlyOneDimension) {
    // The free dimension of a line 215.4 long, from end to end, then placed.
    AddLine(-100, 0, 115.4, 0);
    ASSERT_TRUE(Command(kIdDimFree));
    app.MainFrame()->UpdatePass();
    EXPECT_TRUE(app.MainFrame()->Actions().Action(kIdDimFree)->isChecked());
    // The text annotation keeps its mark but has no tool to run.
    EXPECT_FALSE(CommandEnabled(kIdDimTextAnnotation));
    Drag(-100, 0, 115.4, 0);
    Click(0, 40); // the click that ends the placement
    ASSERT_EQ(Count(), 2);
    ASSERT_NE(LastDim(), nullptr);
    // The length 215.4 is shown rounded to a whole number.
    EXPECT_EQ(LastDim()->GetValueText(), "215 mm");
    EXPECT_EQ(drawing->m_undoNames.back(), "create dim");

    // Radius and diameter of a circle of radius 100.
    drawing->AddOwnedFigure(CCercle::FromCentreRadius(W(0, -250), 100));
    ASSERT_TRUE(Command(kIdDimRadial));
    // The drag starts on the circle, 100 to the right of its centre, and the release alone
    // finishes the dimension. The count goes from 3 with the circle to 4.
    Drag(100, -250, 180, -200);
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(LastDim()->GetValueText(), "R100 mm");
    ASSERT_TRUE(Command(kIdDimDiameter));
    Drag(-100, -250, -180, -300);
    ASSERT_EQ(Count(), 5);
    // The sign is a single byte joined on separately. Inside one literal the hex escape would also
    // swallow the digits 200 that follow it.
    EXPECT_EQ(LastDim()->GetValueText(), std::string(1, char(0xD8)) + "200 mm");

    // Two lines at 45 degrees.
    AddLine(200, 100, 300, 100);
    AddLine(200, 100, 300, 200);
    ASSERT_TRUE(Command(kIdDimAngular));
    // The first two clicks pick a point on each line: (250, 100) on the level one and (250, 150)
    // on the sloping one. The third is 80 right and 10 up from the shared corner, about 7 degrees,
    // so it falls between them.
    Click(250, 100);
    Click(250, 150);
    Click(280, 110); // inside the 45 degree wedge
    ASSERT_EQ(Count(), 8);
    EXPECT_EQ(LastDim()->GetValueText(), "45 deg");

    // A leader: a click adds nothing, a drag adds one with its label.
    ASSERT_TRUE(Command(kIdDrawLeader));
    Click(-300, 200);
    EXPECT_EQ(Count(), 8);
    Drag(-300, 200, -250, 250);
    ASSERT_EQ(Count(), 9);
    const auto* label = dynamic_cast<const CTextCad*>(LastDim()->Child(3));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Leader text");

    // The other tools add one each too.
    int expected = Count();
    // Some tools may finish at the release and others wait for a click. The same drag and click is
    // given to each, and the count must rise by exactly one either way.
    for (const unsigned id : {kIdDimHorizontal, kIdDimVertical, kIdDimOuterArrow, kIdDimOuterArrowHorizontal,
                              kIdDimOuterArrowVertical, kIdDrawMultiline}) {
        ASSERT_TRUE(Command(id)) << id;
        Drag(-300, -100, -200, -50);
        Click(-400, -300);
        EXPECT_EQ(Count(), ++expected) << id;
    }
}

TEST_F(DimsAppTest, AngularByClicksPutsItsArcInTheWedgeOfTheThirdClick) {
    struct Row {
        double x, y;
        const char* shown;
    };
    // The lines run from (0,0) along x and at 45 degrees.
    const Row rows[] = {{120, 60, "45 deg"}, {-60, 100, "135 deg"}, {-100, -60, "45 deg"}, {60, -100, "135 deg"}};
    for (const Row& row : rows) {
        drawing->Clear();
        AddLine(0, 0, 200, 0);
        AddLine(0, 0, 141, 141);
        ASSERT_TRUE(Command(kIdDimAngular));
        Click(150, 0);
        Click(106, 106);
        EXPECT_TRUE(drawing->IsPlacingDimension()) << "the click on the second line waits for the wedge";
        Hover(row.x, row.y);
        Click(row.x, row.y);
        EXPECT_FALSE(drawing->IsPlacingDimension());
        ASSERT_EQ(Count(), 3) << row.x << "," << row.y;
        ASSERT_NE(LastDim(), nullptr);
        EXPECT_EQ(LastDim()->GetValueText(), row.shown) << row.x << "," << row.y;
    }
}

TEST_F(DimsAppTest, DraggingAMeasuredLineWithSelectUpdatesTheValue) {
    AddLine(-200, 0, -100, 0);
    AddLine(0, 0, 100, 0);
    ASSERT_TRUE(Command(kIdDimHorizontal));
    // Measures the gap between the two lines, from the right end of the first to the left end of
    // the second.
    Drag(-100, 0, 0, 0);
    Click(-50, 50);
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(LastDim()->GetValueText(), "100 mm");
    ASSERT_TRUE(Command(kIdEditSelect));
    // Moves the second line by 50, so its measured end goes from 0 to 50 while the other stays at
    // -100, and the value becomes 150.
    Drag(50, 0, 100, 0);
    EXPECT_EQ(LastDim()->GetValueText(), "150 mm");
    // Its parts are drawn where the value says: the line went the drawing
    // distance between the drag's pixels.
    const QImage frame = Frame();
    CVector p, q;
    LastDim()->MeasuredPoints(p, q);
    // The drag really covered the distance between two rounded pixels, so the exact shift is
    // computed from them. It may differ from 50 by up to 1.5, but the measured point, which
    // started at 0, must match it closely.
    const double moved = view->ClientToWorld(At(100, 0)).x - view->ClientToWorld(At(50, 0)).x;
    EXPECT_NEAR(moved, 50, 1.5);
    EXPECT_NEAR(q.x - middle.x, moved, 1e-6);
}

TEST_F(DimsAppTest, EditValueMovesTheLineAndOneUndoRevertsIt) {
    CFigure* line = AddLine(-100, 0, 100, 80);
    ASSERT_TRUE(Command(kIdDimHorizontal));
    // Only the width counts for a horizontal dimension: from -100 to 100 is 200, whatever the 80
    // of height.
    Drag(-100, 0, 100, 80);
    Click(0, -60);
    CDim* dim = LastDim();
    ASSERT_NE(dim, nullptr);
    EXPECT_FALSE(CommandEnabled(kIdDimEditValue)); // nothing selected
    ASSERT_TRUE(Command(kIdEditSelect));
    drawing->SelectFigures({dim}, nullptr);
    ASSERT_TRUE(CommandEnabled(kIdDimEditValue));
    // The answer has to be in place before the command runs, since the dialog is opened and
    // answered inside that call.
    McpAnswerDialog({{kDimensionValueEdit, "300"}}, kControlOk);
    ASSERT_TRUE(Commands().Run(kIdDimEditValue));
    ASSERT_TRUE(McpPendingDialogAnswer().answered);
    std::vector<CVector> points = FirstPolyline(line);
    // The first end stays at -100 and the other moves to 200, which makes the width 300.
    EXPECT_NEAR(points.back().x - middle.x, 200, 1e-4);
    EXPECT_NEAR(points.front().x - middle.x, -100, 1e-4);
    EXPECT_EQ(dim->GetValueText(), "300 mm");
    ASSERT_TRUE(Command(kIdEditUndo));
    // Read again because the vector is a copy. Using line and dim here also relies on Undo
    // changing these same figure objects instead of replacing them.
    points = FirstPolyline(line);
    EXPECT_NEAR(points.back().x - middle.x, 100, 1e-4);
    EXPECT_EQ(dim->GetValueText(), "200 mm");
}

TEST_F(DimsAppTest, DoubleClickOnADimensionOpensEditValue) {
    AddLine(0, 0, 100, 0);
    ASSERT_TRUE(Command(kIdDimFree));
    Drag(0, 0, 100, 0);
    Click(50, 30);
    ASSERT_TRUE(Command(kIdEditSelect));
    // Child 1 supplies the dimension line; the middle of it is a spot that surely hits the
    // dimension.
    std::vector<CVector> line = FirstPolyline(LastDim()->Child(1));
    const double x = (line.front().x + line.back().x) / 2 - middle.x, y = line.front().y - middle.y;
    Click(x, y);
    ASSERT_EQ(drawing->GetFirstSelected(), LastDim());
    McpAnswerDialog({{kDimensionValueEdit, "120"}}, kControlOk);
    const CPoint p = At(x, y);
    const QPointF local(p.x, p.y);
    QMouseEvent event(QEvent::MouseButtonDblClick, local, view->viewport()->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
    // Qt sends the double click in place of the second press, so a release still has to follow.
    Send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(LastDim()->GetValueText(), "120 mm");
}

TEST_F(DimsAppTest, PreviewsShowWhileDragging) {
    AddLine(-100, -100, 100, -100);
    Frame();
    ASSERT_TRUE(Command(kIdDimHorizontal));
    // While the button is held the band runs from the press to the cursor.
    bool bandShown = false;
    Drag(-100, -100, 100, -100, [&] { bandShown = DarkNear(Frame(), At(0, -100)); });
    EXPECT_TRUE(bandShown);
    // Placed: the dimension line follows the cursor before the next click.
    Hover(0, 60);
    const QImage frame = Frame();
    EXPECT_TRUE(DarkNear(frame, At(0, 60)));
    // The left end of the dimension line stands straight above the first measured point, at the
    // height of the cursor.
    EXPECT_TRUE(DarkNear(frame, At(-100, 60)));
    Click(0, 60);
    EXPECT_FALSE(drawing->IsPlacingDimension());
}
