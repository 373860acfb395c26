// The standard views, perspective, snap planes and camera tools as a user
// meets them: commands by id through the registry, keys and drags through
// the view's event handlers, on the real main frame, read from the presented
// frame.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/running_app.h"
#include "app/view_mouse.h"
#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "geometry/ViewState.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// The bounds start inverted, so the first pixel taken through min and max sets all four; while
// count is 0 they mean nothing.
struct Ink {
    int count = 0;
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    // Both end rows are included, so rows 10 to 12 give 3. With no pixels the inverted bounds
    // would give a huge negative height, which would pass an upper limit.
    int Height() const { return count == 0 ? 0 : bottom - top + 1; }
};

// Each test starts from one unselected rectangle, 300 by 200 units in the plane z = 0, seen from
// the front. The tests compare frames and camera values before and after an input, so they rely on
// this start.
class CCadAppViewsTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        // The rectangle, drawn with the rectangle tool in the front view.
        ASSERT_TRUE(Commands().Run(kIdDrawRectangle));
        // World corners are turned into client points, so the drag doesn't depend on the window's
        // scale. Mouse points are whole pixels, hence the tolerance of 2 units below.
        Drag(View()->WorldToClient(CVector(-150, -100, 0)), View()->WorldToClient(CVector(150, 100, 0)));
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
        ASSERT_EQ(Drawing()->GetFigureCount(), 1);
        rect = Drawing()->m_figures.back();
        const CAABB box = rect->CalcBoundingBox();
        ASSERT_NEAR(box.min.x, -150, 2);
        ASSERT_NEAR(box.max.y, 100, 2);
        // A click on empty paper leaves nothing selected.
        Drag(CPoint{8, 8}, CPoint{8, 8});
        ASSERT_TRUE(Drawing()->m_selection.empty());
        Frame();
    }


    // The frame as it is, without asking for a new render.
    QImage Presented() {
        View()->viewport()->repaint();
        QApplication::processEvents();
        return View()->PresentedFrame().copy();
    }
    // The pixels the rectangle adds to the frame.
    Ink RectangleInk() {
        // Two renders, with and without the rectangle, are compared, so everything else in the
        // picture cancels out. The rectangle is shown again at the end but not rendered: the last
        // presented frame lacks it until the next Frame().
        const QImage with = Frame();
        rect->SetHidden(true);
        const QImage without = Frame();
        rect->SetHidden(false);
        Ink ink;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    ++ink.count;
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                }
        return ink;
    }
    static bool Radio(unsigned id) { return Commands().Update(id).radio; }

    void Drag(CPoint from, CPoint to) { DragOnView(View()->viewport(), from, to); }

    // Borrowed from the drawing's m_figures; valid while the drawing keeps the figure.
    CFigure* rect = nullptr;
};

// The order is a rule: a command's index is the number ViewPreset() reports after it, so front is
// 0, top 2 and north-east 6.
constexpr unsigned kViews[] = {kIdViewFront, kIdViewBack, kIdViewTop, kIdViewBottom, kIdViewLeft,
                               kIdViewRight, kIdViewNorthEast, kIdViewNorthWest, kIdViewSouthWest,
                               kIdViewSouthEast};

// The rectangle has no depth, so from above it shrinks to a line of at most 3 pixel rows.
TEST_F(CCadAppViewsTest, TopShowsTheRectangleEdgeOnAndFrontGivesTheFrameBack) {
    const QImage front = Frame();
    const Ink flat = RectangleInk();
    ASSERT_GT(flat.Height(), 50);
    ASSERT_TRUE(Commands().Run(kIdViewTop));
    // Read before RectangleInk(), whose render would use up the pending redraw.
    EXPECT_TRUE(View()->IsRedrawPending());
    EXPECT_LE(RectangleInk().Height(), 3);
    ASSERT_TRUE(Commands().Run(kIdViewFront));
    EXPECT_EQ(Frame(), front);
}

TEST_F(CCadAppViewsTest, CornerViewsChangeTheFrameAndKeepTheFiguresInTheWindow) {
    const QImage front = Frame();
    const Ink flat = RectangleInk();
    for (unsigned id : {kIdViewNorthEast, kIdViewNorthWest, kIdViewSouthWest, kIdViewSouthEast}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Commands().Run(id));
        EXPECT_NE(Frame(), front);
        const Ink ink = RectangleInk();
        // Has to stop the test here: with no ink, left would be 2^30 and right -1, and the window
        // checks below would pass for nothing.
        ASSERT_GT(ink.count, 100);
        EXPECT_GT(ink.left, 0);
        EXPECT_GT(ink.top, 0);
        EXPECT_LT(ink.right, front.width() - 1);
        EXPECT_LT(ink.bottom, front.height() - 1);
        // Tilted: shorter than the front view's rectangle.
        EXPECT_LT(ink.Height(), flat.Height());
        EXPECT_TRUE(Drawing()->m_view3D);
    }
}

// Checks the full ten by ten table of marks, so a mark left behind on an earlier view fails as
// well as a missing one.
TEST_F(CCadAppViewsTest, RadioMarksFollowTheLastViewAndPlaneAndPerspectiveKeepsTheView) {
    for (int preset = 0; preset < 10; ++preset) {
        ASSERT_TRUE(Commands().Run(kViews[preset]));
        EXPECT_EQ(View()->ViewPreset(), preset);
        for (int other = 0; other < 10; ++other)
            EXPECT_EQ(Radio(kViews[other]), other == preset) << preset << " " << other;
    }
    ASSERT_TRUE(Commands().Run(kIdViewTop)); // Top
    EXPECT_TRUE(CommandEnabled(kIdViewPerspective));
    ASSERT_TRUE(Commands().Run(kIdViewPerspective)); // Perspective
    EXPECT_TRUE(IsPerspective());
    // Perspective is a toggle of its own: it neither takes the mark from Top nor changes the
    // preset.
    EXPECT_TRUE(Radio(kIdViewTop));
    EXPECT_EQ(View()->ViewPreset(), 2);
    ASSERT_TRUE(Commands().Run(kIdViewPerspective));
    EXPECT_FALSE(IsPerspective());

    // Each command with the number SnapPlane() reports for it. Front comes last, so its mark is
    // seen to go and to come back.
    const std::pair<unsigned, int> planes[] = {{kIdSnapPlaneLeft, 2}, {kIdSnapPlaneTop, 1},
                                               {kIdSnapPlaneFront, 0}};
    EXPECT_TRUE(Radio(kIdSnapPlaneFront));
    for (const auto& [id, plane] : planes) {
        ASSERT_TRUE(Commands().Run(id));
        EXPECT_EQ(View()->SnapPlane(), plane);
        EXPECT_EQ(Radio(kIdSnapPlaneFront), plane == 0);
        EXPECT_EQ(Radio(kIdSnapPlaneLeft), plane == 2);
        EXPECT_EQ(Radio(kIdSnapPlaneTop), plane == 1);
    }
}

TEST_F(CCadAppViewsTest, ASnapPlaneLeavesThePresentedFrameAsItWas) {
    const QImage before = Frame();
    ASSERT_TRUE(Commands().Run(kIdSnapPlaneTop));
    // GetProjectionPlane() counts differently from SnapPlane(): top is 2 here and 1 there, left is
    // 1 here and 2 there.
    EXPECT_EQ(GetProjectionPlane(), 2);
    EXPECT_FALSE(View()->IsRedrawPending());
    EXPECT_EQ(Presented(), before);
    ASSERT_TRUE(Commands().Run(kIdSnapPlaneLeft));
    EXPECT_EQ(GetProjectionPlane(), 1);
    EXPECT_EQ(Presented(), before);
}

TEST_F(CCadAppViewsTest, RotationSelectsTheToolAndAimsAtTheHighlightedFigureOnly) {
    const CVector eye = Drawing()->m_camera.GetPosition();
    ASSERT_TRUE(Commands().Run(kIdViewRotation));
    EXPECT_EQ(View()->GetTool(), ViewTool::CameraRotation);
    EXPECT_TRUE(Radio(kIdViewCamera));
    EXPECT_TRUE(Radio(kIdViewCameraRotate));
    EXPECT_EQ(Drawing()->m_camera.GetPosition().x, eye.x);
    EXPECT_EQ(Drawing()->m_camera.GetPosition().y, eye.y);

    Commands().Run(kIdEditSelect); // Select
    auto square = std::make_unique<CRectangle>();
    // The centre is (220, 120). If the rectangle, which isn't highlighted, were counted too, the
    // common box from (-150, -100) to (240, 140) would put the eye at (45, 20).
    square->SetCorners(CVector(200, 100, 0), CVector(240, 140, 0));
    Drawing()->AddOwnedFigure(std::move(square))->MarkHighlighted();
    ASSERT_TRUE(Commands().Run(kIdViewRotation));
    EXPECT_NEAR(Drawing()->m_camera.GetPosition().x, 220, 1e-3);
    EXPECT_NEAR(Drawing()->m_camera.GetPosition().y, 120, 1e-3);
    for (unsigned id : {kIdViewWalkIn, kIdViewSwivel})
        EXPECT_TRUE(CommandEnabled(id));
    ASSERT_TRUE(Commands().Run(kIdViewWalkIn));
    EXPECT_EQ(View()->GetTool(), ViewTool::Walk);
    EXPECT_FALSE(Radio(kIdViewCamera));
    ASSERT_TRUE(Commands().Run(kIdViewSwivel));
    EXPECT_EQ(View()->GetTool(), ViewTool::Swivel);
}

// Holds the camera's position and axes together with the transform of the global view state. One
// built just before an input and one just after it show which of these the input changed.
struct CameraSnapshot {
    CVector position, x, y, z;
    double transform[4][4];
    explicit CameraSnapshot(const CCAM& camera)
        : position(camera.GetPosition()), x(camera.GetXAxis()), y(camera.GetYAxis()), z(camera.GetZAxis()) {
        std::copy(&GetViewState().Transform[0][0], &GetViewState().Transform[0][0] + 16, &transform[0][0]);
    }
    bool SameAxes(const CameraSnapshot& o) const { return Same(x, o.x) && Same(y, o.y) && Same(z, o.z); }
    bool SameTransform(const CameraSnapshot& o) const {
        return std::equal(&transform[0][0], &transform[0][0] + 16, &o.transform[0][0]);
    }
    // Compares with == and no tolerance, so it suits values that must be left untouched, not
    // values computed again.
    static bool Same(const CVector& a, const CVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// Walk moves the eye and nothing else, Swivel changes the camera's axes, CameraRotation the view
// transform. Left under Walk, for instance, takes the eye 20 units back along the camera's x axis.
TEST_F(CCadAppViewsTest, CameraKeysWalkSwivelOrTurnByTool) {
    struct Key {
        Qt::Key key;
        int axis;    // walk: the camera axis the eye moves along (0 x, 1 y, 2 z)
        double step; // and by how much of it
    } keys[] = {{Qt::Key_Left, 0, -20}, {Qt::Key_Right, 0, 20}, {Qt::Key_Up, 1, -20},
                {Qt::Key_Down, 1, 20},  {Qt::Key_PageUp, 2, 5}, {Qt::Key_PageDown, 2, -5}};
    const std::pair<unsigned, ViewTool> tools[] = {
        {kIdViewWalkIn, ViewTool::Walk}, {kIdViewSwivel, ViewTool::Swivel}, {kIdViewCamera, ViewTool::CameraRotation}};
    for (const auto& [id, tool] : tools) {
        ASSERT_TRUE(Commands().Run(id));
        ASSERT_EQ(View()->GetTool(), tool);
        for (const Key& key : keys) {
            SCOPED_TRACE(std::to_string(int(tool)) + " key " + std::to_string(int(key.key)));
            // Taken anew for each key, because nothing is reset between keys or tools and each
            // step starts where the last one ended.
            const CameraSnapshot before(Drawing()->m_camera);
            const QImage shown = Frame();
            QTest::keyClick(View(), key.key);
            const CameraSnapshot after(Drawing()->m_camera);
            // A walk along the view's depth shows nothing new without perspective.
            EXPECT_EQ(Presented() != shown, tool != ViewTool::Walk || key.axis != 2);
            if (tool == ViewTool::Walk) {
                const CVector axis = key.axis == 0 ? before.x : key.axis == 1 ? before.y : before.z;
                EXPECT_NEAR(after.position.x, before.position.x + key.step * axis.x, 1e-6);
                EXPECT_NEAR(after.position.y, before.position.y + key.step * axis.y, 1e-6);
                EXPECT_NEAR(after.position.z, before.position.z + key.step * axis.z, 1e-6);
                EXPECT_TRUE(after.SameAxes(before));
                EXPECT_TRUE(after.SameTransform(before));
            } else {
                // No pan: the eye stays where it was.
                EXPECT_TRUE(CameraSnapshot::Same(after.position, before.position));
                // One pair of checks covers both tools: Swivel must change the axes and keep the
                // transform, CameraRotation the reverse.
                EXPECT_EQ(after.SameAxes(before), tool == ViewTool::CameraRotation);
                EXPECT_EQ(after.SameTransform(before), tool == ViewTool::Swivel);
            }
        }
    }
}

TEST_F(CCadAppViewsTest, DragsWalkTurnOrSwivelByTool) {
    // Walk: the picture follows the pointer.
    ASSERT_TRUE(Commands().Run(kIdViewWalkIn));
    const CPoint corner = View()->WorldToClient(CVector(150, 100, 0));
    Drag(CPoint{300, 300}, CPoint{360, 340});
    const CPoint moved = View()->WorldToClient(CVector(150, 100, 0));
    // The drag goes from (300, 300) to (360, 340), so the corner has to move 60 pixels right and
    // 40 down, give or take rounding.
    EXPECT_NEAR(moved.x - corner.x, 60, 2);
    EXPECT_NEAR(moved.y - corner.y, 40, 2);

    // Rotation and swivel: a drag round the origin turns about z.
    for (auto [id, tool] :
         {std::pair{kIdViewCamera, ViewTool::CameraRotation}, std::pair{kIdViewSwivel, ViewTool::Swivel}}) {
        SCOPED_TRACE(int(tool));
        ASSERT_TRUE(Commands().Run(id));
        const CameraSnapshot before(Drawing()->m_camera);
        const QImage shown = Frame();
        // From the x axis to the y axis at the same distance of 200: a quarter turn round the
        // origin. The points are computed with the current view, which the earlier drags have
        // changed.
        Drag(View()->WorldToClient(CVector(200, 0, 0)), View()->WorldToClient(CVector(0, 200, 0)));
        const CameraSnapshot after(Drawing()->m_camera);
        EXPECT_NE(Presented(), shown);
        EXPECT_TRUE(CameraSnapshot::Same(after.position, before.position));
        EXPECT_EQ(after.SameAxes(before), tool == ViewTool::CameraRotation);
        EXPECT_EQ(after.SameTransform(before), tool == ViewTool::Swivel);
        EXPECT_EQ(Drawing()->GetFigureCount(), 1); // nothing drawn, nothing selected
        EXPECT_TRUE(Drawing()->m_selection.empty());
    }
}

TEST_F(CCadAppViewsTest, CameraCommandsWithoutADrawingDoNothing) {
    View()->SetDrawing(nullptr);
    for (unsigned id : {kIdViewWalkIn, kIdViewTop, kIdViewNorthEast, kIdViewPerspective, kIdSnapPlaneFront,
                        kIdViewRotation})
        Commands().Run(id);
    QTest::keyClick(View(), Qt::Key_Left);
    QTest::keyClick(View(), Qt::Key_PageUp);
    // The view keeps its tool and preset without a drawing. These are the results of the last tool
    // command, kIdViewRotation, and of the last standard view, north-east, number 6 in kViews.
    EXPECT_EQ(View()->GetTool(), ViewTool::CameraRotation);
    EXPECT_EQ(View()->ViewPreset(), 6);
}

} // namespace
