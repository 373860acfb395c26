// Curves picked with the Select tool, as a user meets them: a drawing with a
// spline and a circle opened through File > Open, clicks and a band on the
// real main frame, read from the presented frame.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/running_app.h"
#include "app/view_mouse.h"
#include "drawing/CDraw.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

namespace {

// The selection frame: COLORREF 0xEB6325 (box and frame handles), as RGB.
constexpr QRgb kFrame = 0x2563EB;

class CCadAppCurvesTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        {
            CCadDoc doc;
            doc.Drawing()->AddFigure(
                CBezier::FromControlPoints(3, {{-200, -40, 0}, {-150, 120, 0}, {-60, -120, 0}, {-20, 40, 0}},
                                           false, nullptr)
                    .release());
            doc.Drawing()->AddFigure(CCercle::FromCentreRadius(CVector(120, 0, 0), 60.0f).release());
            std::string error;
            openName = folder.File("curves.ovd");
            ASSERT_TRUE(doc.Save(3, openName, error)) << error;
        }
        StartApp();
        ASSERT_TRUE(Commands().Run(kIdFileOpen));
        ASSERT_EQ(Drawing()->GetFigureCount(), 2);
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
        Frame();
    }

    CFigure* Spline() { return Drawing()->GetFigure(0); }
    CFigure* Circle() { return Drawing()->GetFigure(1); }

    // The frame as the view last presented it, without asking for a render.
    QImage Presented() {
        View()->viewport()->repaint();
        QApplication::processEvents();
        return View()->PresentedFrame().copy();
    }
    void Drag(CPoint from, CPoint to) { DragOnView(View()->viewport(), from, to); }
    // The box, in client pixels, of the frame colour's pixels; empty (-1)
    // when there are none.
    QRect FrameInk(const QImage& image) {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == kFrame) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
    QRect ClientBox(const CAABB& box) {
        const CPoint a = View()->WorldToClient(CVector(box.min.x, box.max.y, 0));
        const CPoint b = View()->WorldToClient(CVector(box.max.x, box.min.y, 0));
        return QRect(QPoint(a.x, a.y), QPoint(b.x, b.y));
    }
    static bool Around(const QRect& ink, const QRect& box, int slack) {
        return std::abs(ink.left() - box.left()) <= slack && std::abs(ink.right() - box.right()) <= slack &&
               std::abs(ink.top() - box.top()) <= slack && std::abs(ink.bottom() - box.bottom()) <= slack;
    }

};

} // namespace

TEST_F(CCadAppCurvesTest, ClickingASplineFramesItAndABandFramesBothCurvesInOne) {
    EXPECT_TRUE(FrameInk(Frame()).isNull()); // nothing selected, no frame
    // What the click shows is the frame presented after it: a later full
    // render moves the highlight on (the state machine of the XOR display).

    auto* spline = dynamic_cast<CBezier*>(Spline());
    ASSERT_NE(spline, nullptr);
    const CVector on = EvaluateNurbsPoint(3, spline->controlPoints, 4, 0.3, spline->uKnots);
    const CPoint click = View()->WorldToClient(on);
    Drag(click, click);
    ASSERT_EQ(Drawing()->m_selection.size(), 1u);
    EXPECT_EQ(Drawing()->m_selection.front(), Spline());
    EXPECT_EQ(Spline()->GetSelectState(), 1); // the outline state
    const QRect one = FrameInk(Presented());
    ASSERT_FALSE(one.isNull());
    const QRect splineBox = ClientBox(Spline()->CalcBoundingBox());
    EXPECT_TRUE(Around(one, splineBox, 10))
        << one.left() << " " << one.top() << " " << one.right() << " " << one.bottom() << " / "
        << splineBox.left() << " " << splineBox.top() << " " << splineBox.right() << " "
        << splineBox.bottom();

    // A band over both: one frame, the union of their boxes.
    const CPoint from = View()->WorldToClient(CVector(-260, 160, 0));
    const CPoint to = View()->WorldToClient(CVector(220, -160, 0));
    Drag(from, to);
    ASSERT_EQ(Drawing()->m_selection.size(), 2u);
    CAABB both = Spline()->CalcBoundingBox();
    both.Merge(Circle()->CalcBoundingBox());
    const QRect two = FrameInk(Presented());
    ASSERT_FALSE(two.isNull());
    const QRect union_ = ClientBox(both);
    EXPECT_TRUE(Around(two, union_, 10))
        << two.left() << " " << two.top() << " " << two.right() << " " << two.bottom() << " / "
        << union_.left() << " " << union_.top() << " " << union_.right() << " " << union_.bottom();
    EXPECT_TRUE(boxes.empty());
}
