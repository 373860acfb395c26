// The spline pen and the circle and arc tools as a user meets them: the real
// application, tools chosen by command id on the main frame, presses, moves,
// releases, keys and double clicks through the view, the figures and the
// presented frame read back.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/app_fixture.h"
#include "drawing/CDraw.h"
#include "figures/camera/CCAM.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"
#include "geometry/ViewState.h"
#include "mesh/CMesh.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace {

class CurveToolsAppTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->resize(1000, 700);
        app.MainFrame()->show();
        QApplication::processEvents();
        view = app.View();
        drawing = app.Document()->Drawing();
        // Away from the axes the view draws at the origin.
        const CVector centre = view->ClientToWorld({view->viewport()->width() / 2, view->viewport()->height() / 2});
        middle = CVector(centre.x - 250, centre.y + 200, 0, 1);
    }

    // Drawing units from the view's middle.
    CVector W(double x, double y) const { return CVector(middle.x + x, middle.y + y, 0, 1); }
    CPoint At(double x, double y) { return view->WorldToClient(W(x, y)); }
    bool Command(unsigned id) {
        app.MainFrame()->UpdatePass();
        QAction* action = app.MainFrame()->Actions().Action(id);
        if (action == nullptr || !action->isEnabled()) return false;
        return Commands().Run(id);
    }
    void Press(CPoint p, unsigned keys = 0) { view->OnLButtonDown(MK_LBUTTON | keys, p); }
    void Move(CPoint p, unsigned keys = 0) { view->OnMouseMove(MK_LBUTTON | keys, p); }
    void Release(CPoint p) { view->OnLButtonUp(0, p); }
    // The cursor comes to the point, then presses and releases there.
    void Click(double x, double y) {
        view->OnMouseMove(0, At(x, y));
        Press(At(x, y));
        Release(At(x, y));
    }
    // A press, eight moves and a release; whileDragging runs after the eighth move.
    void Drag(double x1, double y1, double x2, double y2, const std::function<void()>& whileDragging = {}) {
        const CPoint a = At(x1, y1), b = At(x2, y2);
        Press(a);
        for (int k = 1; k <= 8; ++k) Move(CPoint{a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8});
        if (whileDragging) whileDragging();
        Release(b);
    }
    // Qt's double click: the second press arrives as a double-click event.
    void DoubleClick(double x, double y) {
        const CPoint p = At(x, y);
        QWidget* target = view->viewport();
        const QPointF local(p.x, p.y);
        QMouseEvent event(QEvent::MouseButtonDblClick, local, target->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        Release(p);
    }
    QImage Frame() {
        view->viewport()->repaint();
        QApplication::processEvents();
        return view->PresentedFrame().copy();
    }
    static bool DarkNear(const QImage& image, CPoint p) {
        for (int y = p.y - 2; y <= p.y + 2; ++y)
            for (int x = p.x - 2; x <= p.x + 2; ++x) {
                if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
                const QRgb c = image.pixel(x, y);
                if (qRed(c) <= 169 && qGreen(c) <= 169 && qBlue(c) <= 169) return true;
            }
        return false;
    }
    int Count() const { return drawing->GetFigureCount(); }
    CFigure* Figure(int i) const { return drawing->GetFigure(i); }
    // Whether the built curve passes within tolerance drawing units of (x, y).
    bool PassesNear(CFigure* figure, double x, double y, double tolerance) const {
        auto* curve = dynamic_cast<CBezier*>(figure);
        if (curve == nullptr) return false;
        const CVector p = W(x, y);
        const std::vector<CVector4>& s = curve->samplePoints;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const CVector& a = s[i];
            const CVector& b = i + 1 < s.size() ? s[i + 1] : s[i];
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
            if (std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= tolerance) return true;
        }
        return false;
    }
    static bool AllFinite(const CFigure* figure) {
        const auto* curve = dynamic_cast<const CBezier*>(figure);
        if (curve == nullptr) return true;
        for (const CVector& p : curve->controlPoints)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        for (const CVector& p : curve->samplePoints)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        return true;
    }

    // A click at every point but the last; then a press at the one before
    // the last, eight moves to the last and the release there. ink: points
    // that must show while the last point is dragged.
    bool DrawAlong(const std::vector<std::pair<double, double>>& path,
                   const std::vector<std::pair<double, double>>& ink = {}) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) Click(path[i].first, path[i].second);
        const auto& a = path.size() > 1 ? path[path.size() - 2] : path.back();
        const auto& b = path.back();
        Frame(); // the repaint the event loop gives before the next press
        bool shown = true;
        Drag(a.first, a.second, b.first, b.second, [&] {
            const QImage frame = Frame();
            for (const auto& [x, y] : ink) shown = shown && DarkNear(frame, At(x, y));
        });
        return shown;
    }
    // The largest distance of the figure's mesh vertices from the ellipse
    // (drawing units from the middle), or -1 without vertices.
    double EllipseDeviation(CFigure* figure, double cx, double cy, double rx, double ry) const {
        double worst = -1;
        for (const CVector& p : figure->GetMesh().GetVertexPositions()) {
            const double u = (p.x - middle.x - cx) / rx, v = (p.y - middle.y - cy) / ry;
            worst = std::max({worst, 0.0, std::fabs(std::hypot(u, v) - 1) * std::min(rx, ry)});
        }
        return worst;
    }
    // The outline through the mesh vertices passes within t of the point.
    bool OutlineNear(CFigure* figure, double x, double y, double t) const {
        const std::list<CVector> positions = figure->GetMesh().GetVertexPositions();
        const std::vector<CVector> v(positions.begin(), positions.end());
        for (std::size_t i = 0; i < v.size(); ++i) {
            const CVector& a = v[i];
            const CVector& b = i + 1 < v.size() ? v[i + 1] : v[i];
            const double px = middle.x + x, py = middle.y + y;
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            const double u = l2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
            if (std::hypot(a.x + u * dx - px, a.y + u * dy - py) <= t) return true;
        }
        return false;
    }
    // 3 drawing units and one pixel.
    double CurveTolerance() {
        const double s = (At(100, 0).x - At(0, 0).x) / 100.0;
        return s > 0 ? 3 + 1 / s : 3;
    }
    void ExpectOneCurve(int count0, double cx, double cy, double rx, double ry,
                        const std::vector<std::pair<double, double>>& points) {
        ASSERT_TRUE(Command(kIdEditSelect));
        drawing->m_selection.clear();
        ASSERT_EQ(Count(), count0 + 1);
        CFigure* f = Figure(Count() - 1);
        const double d = EllipseDeviation(f, cx, cy, rx, ry);
        EXPECT_GE(d, 0);
        EXPECT_LE(d, CurveTolerance());
        const QImage frame = Frame();
        for (const auto& [x, y] : points) {
            // Within the curve tolerance: the clicks land on whole pixels.
            EXPECT_TRUE(OutlineNear(f, x, y, CurveTolerance())) << x << "," << y;
            EXPECT_TRUE(DarkNear(frame, At(x, y))) << x << "," << y;
        }
    }

    // A text framed from (-240, 190) to (-140, 150) reading "Note", added as
    // the drawing adds a figure, then the view redrawn.
    void AddNote() {
        auto* text = new CTextCad();
        text->OnCreateButtonDown(W(-240, 190));
        text->OnCreateButtonUp(W(-140, 150));
        text->UpdateFrame();
        ASSERT_TRUE(drawing->AddFigure(text));
        const auto dc = view->GetPreparedDC();
        text->SetText(dc.get(), "Note", 0);
        Frame();
    }

    CCadApp app;
    CCadView* view = nullptr;
    CDraw* drawing = nullptr;
    CVector middle;
};

TEST_F(CurveToolsAppTest, FourClicksMakeOneCurveThroughTheirPoints) {
    ASSERT_TRUE(Command(kIdDrawSpline));
    app.MainFrame()->UpdatePass();
    EXPECT_TRUE(app.MainFrame()->Actions().Action(kIdDrawSpline)->isChecked());
    EXPECT_FALSE(app.MainFrame()->Actions().Action(kIdDrawCircle)->isChecked());
    Click(-150, -50);
    Click(-50, 50);
    Click(50, -50);
    Click(150, 50);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Figure(0)->GetClassName(), "CBezier");
    EXPECT_EQ(drawing->m_undoNames.size(), 1u);
    const QImage frame = Frame();
    EXPECT_TRUE(PassesNear(Figure(0), -150, -50, 4));
    EXPECT_TRUE(PassesNear(Figure(0), 150, 50, 4));
    EXPECT_TRUE(PassesNear(Figure(0), 0, 0, 4));
    EXPECT_TRUE(DarkNear(frame, At(-150, -50)));
    EXPECT_TRUE(DarkNear(frame, At(150, 50)));
    EXPECT_TRUE(DarkNear(frame, At(0, 0)));
    // One Undo takes the whole curve away; Redo brings it back whole.
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Count(), 0);
    ASSERT_TRUE(Command(kIdEditRedo));
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(dynamic_cast<CBezier*>(Figure(0))->controlPoints.size(), 13u);
}

TEST_F(CurveToolsAppTest, ClicksThatShakeInsideTheSlopMakeStraightPiecesWithoutLoops) {
    ASSERT_TRUE(Command(kIdDrawSpline));
    // Each press is followed by a held move at (or a pixel beside) its point.
    int shake = 0;
    for (const auto& [x, y] : {std::pair{-150.0, -50.0}, {-50.0, 50.0}, {50.0, -50.0}, {150.0, 50.0}}) {
        view->OnMouseMove(0, At(x, y));
        Press(At(x, y));
        Move(CPoint{At(x, y).x + shake, At(x, y).y});
        Release(At(x, y));
        shake = 1 - shake;
    }
    ASSERT_TRUE(Command(kIdEditSelect));
    ASSERT_EQ(Count(), 1);
    auto* curve = dynamic_cast<CBezier*>(Figure(0));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->controlPoints.size(), 13u);
    // Through the middles and quarters of the pieces between the clicks.
    for (const auto& [x, y] : {std::pair{-100.0, 0.0}, {-125.0, -25.0}, {0.0, 0.0}, {100.0, 0.0}})
        EXPECT_TRUE(PassesNear(curve, x, y, 4)) << x << "," << y;
    // No loop beyond the clicks.
    for (const CVector& s : curve->samplePoints) {
        EXPECT_GE(s.x, middle.x - 152);
        EXPECT_LE(s.y, middle.y + 52);
    }
    // A drag beyond the slop still reaches the pen: the new end follows it.
    ASSERT_TRUE(Command(kIdDrawSpline));
    Click(-150, -150);
    Press(At(0, -150));
    Move(At(50, -100));
    Release(At(50, -100));
    ASSERT_TRUE(Command(kIdEditSelect));
    ASSERT_EQ(Count(), 2);
    auto* dragged = dynamic_cast<CBezier*>(Figure(1));
    ASSERT_NE(dragged, nullptr);
    EXPECT_TRUE(PassesNear(dragged, 50, -100, 4));
    EXPECT_FALSE(PassesNear(dragged, 0, -150, 4));
}

TEST_F(CurveToolsAppTest, AnotherToolEndsTheCurveAndTheNextStartsOnItsOwn) {
    ASSERT_TRUE(Command(kIdDrawSpline));
    Click(-150, 100);
    Click(-50, 150);
    ASSERT_TRUE(Command(kIdDrawRectangle));
    Drag(-100, -50, 100, 50);
    ASSERT_TRUE(Command(kIdDrawSpline));
    Click(50, -150);
    Click(150, -100);
    ASSERT_TRUE(Command(kIdEditSelect));
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Figure(1)->GetClassName(), "CRectangle");
    EXPECT_TRUE(PassesNear(Figure(2), 50, -150, 4));
    EXPECT_TRUE(PassesNear(Figure(2), 150, -100, 4));
    EXPECT_FALSE(PassesNear(Figure(2), -50, 150, 4));
    EXPECT_FALSE(PassesNear(Figure(2), 0, 0, 4));
    EXPECT_FALSE(drawing->IsCurveInProgress());
}

TEST_F(CurveToolsAppTest, EscEndsACurveAndOneClickThenEscLeavesNothing) {
    ASSERT_TRUE(Command(kIdDrawSpline));
    Click(-150, 100);
    Click(-50, 150);
    view->OnKeyDown(VK_ESCAPE);
    Click(50, -150);
    Click(150, -100);
    view->OnKeyDown(VK_RETURN);
    Click(200, 200);
    view->OnKeyDown(VK_ESCAPE);
    ASSERT_EQ(Count(), 2);
    EXPECT_FALSE(PassesNear(Figure(1), -50, 150, 4));
    EXPECT_FALSE(PassesNear(Figure(1), 0, 0, 4));
    EXPECT_TRUE(PassesNear(Figure(1), 150, -100, 4));
    // The one-click curve went with its undo entry; its id is not used again.
    EXPECT_EQ(drawing->m_undoNames.size(), 2u);
    Click(0, 0);
    Click(20, 20);
    view->OnKeyDown(VK_ESCAPE);
    ASSERT_EQ(Count(), 3);
    EXPECT_NE(Figure(2)->GetId(), "2");
    // Esc with nothing pending changes nothing.
    view->OnKeyDown(VK_ESCAPE);
    EXPECT_EQ(Count(), 3);
}

TEST_F(CurveToolsAppTest, ADoubleClickEndsTheCurveAtThatPoint) {
    ASSERT_TRUE(Command(kIdDrawSpline));
    Click(-150, 100);
    Click(-50, 150);
    DoubleClick(-50, 150);
    Click(50, -150);
    Click(150, -100);
    view->OnKeyDown(VK_ESCAPE);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(dynamic_cast<CBezier*>(Figure(0))->controlPoints.size(), 7u);
    EXPECT_TRUE(PassesNear(Figure(0), -50, 150, 4));
    EXPECT_FALSE(PassesNear(Figure(1), -50, 150, 4));
    EXPECT_FALSE(PassesNear(Figure(1), 0, 0, 4));
    // With another tool a double click is a press.
    ASSERT_TRUE(Command(kIdDrawCircle));
    Press(At(0, 0));
    Move(At(30, 0));
    Release(At(30, 0));
    EXPECT_EQ(Count(), 3);
}

TEST_F(CurveToolsAppTest, DragsShapeTheHandlesAndCtrlMakesACorner) {
    ASSERT_TRUE(Command(kIdDrawSpline));
    bool shown = false;
    // Away from the axes drawn at the origin.
    Drag(0, -60, 100, -60, [&] { shown = DarkNear(Frame(), At(50, -60)); });
    EXPECT_TRUE(shown);
    // A drag from the second anchor mirrors the handle about it.
    Drag(200, -60, 200, 40);
    ASSERT_EQ(Count(), 1);
    auto* curve = dynamic_cast<CBezier*>(Figure(0));
    ASSERT_EQ(curve->controlPoints.size(), 7u);
    const CVector mirrored = curve->controlPoints[2];
    EXPECT_NEAR(mirrored.x - middle.x, 0, 3);
    EXPECT_NEAR(mirrored.y - middle.y, -160, 3);
    // Ctrl: only the last handle and anchor follow.
    const CPoint a = At(300, 0), b = At(300, -80);
    Press(a);
    Move(b, MK_CONTROL);
    Release(b);
    ASSERT_EQ(curve->controlPoints.size(), 10u);
    EXPECT_NEAR(curve->controlPoints[7].y - middle.y, 0, 3);
    EXPECT_NEAR(curve->controlPoints[9].y - middle.y, -80, 3);
    EXPECT_TRUE(AllFinite(curve));
}

TEST_F(CurveToolsAppTest, UndoAfterAOneClickCurveTakesThePreviousStep) {
    ASSERT_TRUE(Command(kIdDrawRectangle));
    Drag(-100, -50, 100, 50);
    ASSERT_TRUE(Command(kIdDrawSpline));
    Click(150, 150);
    ASSERT_EQ(Count(), 2);
    // The command ends the curve first: a single click makes none.
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Count(), 0);
    ASSERT_TRUE(Command(kIdEditRedo));
    ASSERT_EQ(Count(), 1);
    EXPECT_NE(dynamic_cast<CRectangle*>(Figure(0)), nullptr);
}

TEST_F(CurveToolsAppTest, BadPenInputLeavesNothingHalfMade) {
    ASSERT_TRUE(Command(kIdDrawSpline));
    // A release without its press.
    Release(At(10, 10));
    EXPECT_EQ(Count(), 0);
    // A tool change in the middle of the first drag.
    Press(At(0, 0));
    Move(At(40, 0));
    ASSERT_TRUE(Command(kIdDrawCircle));
    Release(At(50, 0));
    EXPECT_EQ(Count(), 0);
    // Undo in the middle of a later drag ends the curve, then undoes it.
    ASSERT_TRUE(Command(kIdDrawSpline));
    Click(0, 0);
    Click(50, 50);
    Press(At(100, 0));
    Move(At(120, 10));
    ASSERT_TRUE(Command(kIdEditUndo));
    Release(At(120, 10));
    EXPECT_EQ(Count(), 0);
    // A double click in the middle of a drag, and coincident clicks.
    Click(0, 0);
    Press(At(30, 30));
    Move(At(40, 30));
    DoubleClick(40, 30);
    Release(At(40, 30));
    Click(60, 60);
    Click(60, 60);
    Click(60, 60);
    view->OnKeyDown(VK_ESCAPE);
    for (int i = 0; i < Count(); ++i) EXPECT_TRUE(AllFinite(Figure(i))) << i;
    EXPECT_FALSE(drawing->IsCurveInProgress());
    EXPECT_TRUE(drawing->m_splineTemplate->controlPoints.empty());
}

// A band drawn again where it was drawn before shows the same frame: each
// move erased the band before it exactly (XOR twice gives back the pixels).
TEST_F(CurveToolsAppTest, EveryBandDrawnTwiceRestoresTheFrame) {
    struct Case {
        unsigned command;
        std::vector<std::pair<double, double>> clicks;
    } cases[] = {
        {kIdDrawCircle, {}},
        {kIdDrawCircle2Points, {}},
        {kIdDrawCircle3Points, {{100, 0}, {0, 100}}},
        {kIdDrawEllipse, {{0, 0}, {120, 0}}},
        {kIdDrawArcFromCenter, {{0, 0}, {100, 0}}},
        {kIdDrawArc2Points, {}},
        {kIdDrawArc3Points, {{100, 0}, {-100, 0}}},
        {kIdDrawArcStartCenterEnd, {{100, 0}, {0, 0}}},
        {kIdDrawSpline, {{-200, 0}}},
        // Its later drags erase and draw only the last two segments.
        {kIdDrawSpline, {{-200, 0}, {-160, 40}, {-120, -40}, {-80, 30}, {-40, -30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Command(c.command));
        for (const auto& [x, y] : c.clicks) Click(x, y);
        const CPoint from = c.clicks.empty() ? At(0, 0) : At(c.clicks.back().first, c.clicks.back().second);
        Press(from);
        Move(At(30, 60));
        const QImage first = Frame();
        Move(At(60, 90));
        Move(At(-40, 70));
        Move(At(30, 60));
        EXPECT_TRUE(Frame() == first);
        view->OnKeyDown(VK_ESCAPE);
        Release(At(30, 60));
        ASSERT_TRUE(Command(kIdEditSelect));
        drawing->Clear();
        drawing->m_dirty = true;
        view->InvalidateAll();
    }
}

// "movetwo": a rectangle and a circle, the circle picked by Ctrl on its
// outline, dragged together by the rectangle's edge.
TEST_F(CurveToolsAppTest, ARectangleAndACircleSelectedTogetherMoveByTheDrag) {
    ASSERT_TRUE(Command(kIdDrawRectangle));
    Drag(-150, -50, -50, 50);
    ASSERT_TRUE(Command(kIdDrawCircle));
    Drag(150, 0, 200, 0);
    ASSERT_EQ(Count(), 2);
    ASSERT_TRUE(Command(kIdEditSelect));
    drawing->m_selection.clear();
    Click(-50, 0);
    const CPoint ctrl = At(200, 0);
    view->OnLButtonDown(MK_LBUTTON | MK_CONTROL, ctrl);
    view->OnLButtonUp(MK_CONTROL, ctrl);
    ASSERT_EQ(drawing->GetSelectedCount(), 2);
    Drag(-50, 20, 10, 60);
    ASSERT_EQ(Count(), 2);
    const CAABB rectangle = Figure(0)->CalcBoundingBox();
    const CAABB circle = Figure(1)->CalcBoundingBox();
    EXPECT_NEAR(rectangle.min.x - middle.x, -90, 4);
    EXPECT_NEAR(rectangle.max.y - middle.y, 90, 4);
    EXPECT_NEAR(circle.min.x - middle.x, 160, 4);
    EXPECT_NEAR(circle.max.x - middle.x, 260, 4);
    EXPECT_NEAR(circle.min.y - middle.y, -10, 4);
    EXPECT_NEAR(circle.max.y - middle.y, 90, 4);
}

using Path = std::vector<std::pair<double, double>>;

// Each circle and arc tool drawn with the mouse: the shape shows while the
// last point is dragged, and one figure of that shape is made.
TEST_F(CurveToolsAppTest, EachCircleAndArcToolDrawsItsShapeWithTheMouse) {
    const double d = 70.7107;
    struct Row {
        unsigned command;
        Path path, ink, outline;
        double cx, cy, rx, ry;
    } rows[] = {
        {kIdDrawCircle, {{0, 0}, {100, 0}}, {{0, 100}, {-100, 0}}, {{0, 100}, {-100, 0}, {0, -100}}, 0, 0,
         100, 100},
        {kIdDrawCircle2Points, {{-100, 0}, {100, 0}}, {{0, 100}, {0, -100}}, {{-100, 0}, {100, 0}, {0, 100}},
         0, 0, 100, 100},
        {kIdDrawCircle3Points, {{-100, 0}, {100, 0}, {0, 100}}, {{0, -100}, {-d, d}},
         {{-100, 0}, {100, 0}, {0, 100}, {0, -100}}, 0, 0, 100, 100},
        {kIdDrawEllipse, {{0, 0}, {100, 0}, {0, 50}}, {{0, 50}, {-100, 0}},
         {{100, 0}, {-100, 0}, {0, 50}, {0, -50}}, 0, 0, 100, 50},
        {kIdDrawArcFromCenter, {{0, 0}, {100, 0}, {0, 100}}, {{d, d}}, {{100, 0}, {0, 100}, {d, d}}, 0, 0,
         100, 100},
        {kIdDrawArc3Points, {{-100, 0}, {100, 0}, {0, 100}}, {{-d, d}, {d, d}},
         {{-100, 0}, {100, 0}, {0, 100}}, 0, 0, 100, 100},
        {kIdDrawArc2Points, {{-100, 0}, {100, 0}}, {}, {{-100, 0}, {100, 0}}, 0, 0, 100, 100},
        {kIdDrawArcStartCenterEnd, {{100, 0}, {0, 0}, {0, 100}}, {{d, d}}, {{100, 0}, {0, 100}}, 0, 0, 100,
         100},
    };
    // Each row plain, then with a text already in the drawing: the tool
    // draws the same shape.
    for (const bool afterText : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.command << (afterText ? " after a text" : ""));
            drawing->Clear();
            if (afterText) AddNote();
            const int count0 = Count();
            ASSERT_TRUE(Command(row.command));
            EXPECT_TRUE(DrawAlong(row.path, row.ink));
            ExpectOneCurve(count0, row.cx, row.cy, row.rx, row.ry, row.outline);
        }
}

// "tcircletwice", "tcircleclicks", "tcircleafter3", "tcirclehalf", "tarchalf".
TEST_F(CurveToolsAppTest, CirclesKeepTheirOwnCentresWhateverCameBefore) {
    ASSERT_TRUE(Command(kIdDrawCircle));
    DrawAlong({{-120, 0}, {-60, 0}});
    EXPECT_TRUE(DrawAlong({{120, 30}, {170, 30}}, {{120, 80}}));
    ASSERT_EQ(Count(), 2);
    EXPECT_LE(EllipseDeviation(Figure(0), -120, 0, 60, 60), CurveTolerance());
    EXPECT_LE(EllipseDeviation(Figure(1), 120, 30, 50, 50), CurveTolerance());

    drawing->Clear();
    ASSERT_TRUE(Command(kIdDrawCircle));
    Click(-100, 0);
    Click(-40, 0);
    Click(100, 0);
    view->OnKeyDown(VK_ESCAPE);
    Click(100, 100);
    Click(100, 100);
    Drag(150, -50, 190, -50);
    ASSERT_EQ(Count(), 2);
    EXPECT_LE(EllipseDeviation(Figure(0), -100, 0, 60, 60), CurveTolerance());
    EXPECT_LE(EllipseDeviation(Figure(1), 150, -50, 40, 40), CurveTolerance());

    drawing->Clear();
    ASSERT_TRUE(Command(kIdDrawEllipse));
    DrawAlong({{-150, 0}, {-100, 0}, {-150, 30}});
    ASSERT_TRUE(Command(kIdDrawCircle3Points));
    DrawAlong({{-50, 0}, {50, 0}, {0, 50}});
    ASSERT_TRUE(Command(kIdDrawCircle));
    DrawAlong({{150, 50}, {190, 50}});
    ASSERT_EQ(Count(), 3);
    EXPECT_LE(EllipseDeviation(Figure(2), 150, 50, 40, 40), CurveTolerance());

    drawing->Clear();
    ASSERT_TRUE(Command(kIdDrawEllipse));
    Click(-150, 0);
    ASSERT_TRUE(Command(kIdDrawCircle));
    EXPECT_TRUE(DrawAlong({{100, 20}, {160, 20}}, {{100, 80}}));
    ASSERT_EQ(Count(), 1);
    EXPECT_LE(EllipseDeviation(Figure(0), 100, 20, 60, 60), CurveTolerance());

    drawing->Clear();
    ASSERT_TRUE(Command(kIdDrawArcFromCenter));
    Click(-150, -100);
    ASSERT_TRUE(Command(kIdDrawArc3Points));
    DrawAlong({{-100, 0}, {100, 0}, {0, 100}});
    ExpectOneCurve(0, 0, 0, 100, 100, {{-100, 0}, {100, 0}, {0, 100}});
}

// "tcircle3cam", "tarc3cam": a camera made before changes no click's size.
TEST_F(CurveToolsAppTest, ThreePointToolsAfterACameraWasMade) {
    const float nearPlane = GetNearPlane();
    for (unsigned command : {kIdDrawCircle3Points, kIdDrawArc3Points}) {
        SCOPED_TRACE(command);
        drawing->Clear();
        { CCAM camera; }
        ASSERT_TRUE(Command(command));
        EXPECT_TRUE(DrawAlong({{-100, 0}, {100, 0}, {0, 100}}, {{-70.7107, 70.7107}}));
        ExpectOneCurve(0, 0, 0, 100, 100, {{-100, 0}, {100, 0}, {0, 100}});
    }
    SetNearPlane(nearPlane);
}

// "tundodrawn": rectangle, circle, line; each Undo takes the last away, Redo brings it back.
TEST_F(CurveToolsAppTest, EachUndoTakesTheLastDrawnShapeAway) {
    ASSERT_TRUE(Command(kIdDrawRectangle));
    Drag(-150, -50, -50, 50);
    ASSERT_TRUE(Command(kIdDrawCircle));
    Drag(100, 0, 150, 0);
    ASSERT_TRUE(Command(kIdDrawPolyline));
    Click(-150, 100);
    Drag(-150, 100, 150, 100);
    ASSERT_TRUE(Command(kIdEditSelect));
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Figure(1)->GetClassName(), "CCercle");
    for (int left : {2, 1, 0}) {
        ASSERT_TRUE(Command(kIdEditUndo));
        EXPECT_EQ(Count(), left);
    }
    ASSERT_TRUE(Command(kIdEditRedo));
    ASSERT_TRUE(Command(kIdEditRedo));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Figure(1)->GetClassName(), "CCercle");
}

} // namespace
