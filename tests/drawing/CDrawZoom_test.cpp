/*
 * Drives the camera operations of CDraw (fit, normal, selection zoom, pan, resize, DXF view) and
 * checks where drawing points land on screen afterwards. The results are read through Screen,
 * GetZoomScale and GetViewState, which take no drawing and so reflect view state shared outside
 * the CDraw object. The zoom factor is drawing units per pixel, so a smaller factor shows a larger
 * picture. Operations that can be undone leave a name in m_cameraUndoNames, and m_dirty tells
 * whether a repaint was asked for.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "drawing/drawing_figures.h"
#include "geometry/ViewState.h"

namespace {

// At the start view the 1100 x 850 viewport shows the camera's eye at
// (550, -425) and one drawing unit is one pixel at zoom 1.
const CPoint kEye{550, -425};

// A figure with the box of the two corners.
std::unique_ptr<CFigure> Box(double x0, double y0, double x1, double y1) {
    auto figure = std::make_unique<CFigure>();
    figure->SetMeshFromPolylines({{CVector(x0, y0, 0), CVector(x1, y0, 0), CVector(x1, y1, 0), CVector(x0, y1, 0)}});
    return figure;
}

// Projects through whatever camera was set last. Screen y grows upwards here, from -850 at the
// bottom edge to 0 at the top.
CPoint Screen(double x, double y) { return CVector(x, y, 0).ToScreenPoint(); }

// Freezes the camera's placement and the shared zoom at the moment of construction, so build it
// before the step that might disturb the view.
struct CameraState {
    CVector position, xAxis, yAxis;
    float zoom;
    explicit CameraState(const CCAM& camera)
        : position(camera.GetPosition()), xAxis(camera.GetXAxis()), yAxis(camera.GetYAxis()),
          zoom(GetZoomScale()) {}
    bool operator==(const CameraState& o) const {
        // Exact comparison without tolerance: a refused operation may not even round a value, and
        // a NaN makes the states unequal.
        auto same = [](const CVector& a, const CVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        return same(position, o.position) && same(xAxis, o.xAxis) && same(yAxis, o.yAxis) && zoom == o.zoom;
    }
};

// The margin is 4 percent of the larger side, put on all four sides: 0.04 * 100 = 4, also above
// and below the 50 units of height. The height would need 58 / 850 = 0.068, less than the width's
// 0.098, and the larger factor wins so that both directions fit.
TEST(CDrawZoom, ZoomToFitFitsTheFiguresWithAFourPercentMargin) {
    CDraw draw;
    draw.AddOwnedFigure(Box(0, 0, 100, 50));
    double factor = 0;
    draw.ZoomToFit(&factor);
    // Extent (-4, -4) to (104, 54): 108 units across the 1100-pixel window.
    EXPECT_NEAR(factor, 108.0 / 1100.0, 1e-6);
    // The returned factor is the zoom after narrowing to float, so exact equality holds here while
    // the quotient above needs a tolerance.
    EXPECT_EQ(factor, static_cast<double>(GetZoomScale()));
    EXPECT_EQ(draw.m_zoomFactor, factor);
    EXPECT_EQ(Screen(50, 25), kEye);
    EXPECT_NEAR(Screen(-4, 25).x, 0, 1);
    EXPECT_NEAR(Screen(104, 25).x, 1100, 1);
    EXPECT_TRUE(draw.m_dirty);
    EXPECT_EQ(draw.m_cameraUndoNames, std::vector<std::string>{"Extent"});
}

TEST(CDrawZoom, ZoomToFitIsTheSameTwiceAndPushesOneSnapshotEach) {
    CDraw draw;
    draw.AddOwnedFigure(Box(10, 20, 300, 90));
    double first = 0, second = 0;
    draw.ZoomToFit(&first);
    const CameraState fitted(draw.m_camera);
    draw.m_camera.SetZoom(3.0f);
    draw.m_camera.Move(CVector(70, -30, 0));
    draw.ZoomToFit(&second);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(CameraState(draw.m_camera) == fitted);
    EXPECT_EQ(draw.m_cameraUndoNames, (std::vector<std::string>{"Extent", "Extent"}));
    draw.ZoomToFit(nullptr); // the factor may be left out
}

TEST(CDrawZoom, ZoomToFitSkipsHiddenFiguresAndTakesThePageFrameOnlyWithNothingElse) {
    CDraw draw;
    draw.AddOwnedFigure(Box(0, 0, 100, 50));
    CFigure* hidden = draw.AddOwnedFigure(Box(-5000, -5000, 5000, 5000));
    hidden->SetLayerHiddenFlag(1);
    double factor = 0;
    draw.ZoomToFit(&factor);
    EXPECT_NEAR(factor, 108.0 / 1100.0, 1e-6);

    // The page frame is never drawn: beside a figure it is left out.
    draw.InitPageFrame(CSize(800, 600)); // (-400, -300) to (400, 300)
    draw.ZoomToFit(&factor);
    EXPECT_NEAR(factor, 108.0 / 1100.0, 1e-6);

    CDraw empty;
    // With the frame alone there is no margin, and the width decides: 800 / 1100 = 0.727 against
    // 600 / 850 = 0.706.
    empty.InitPageFrame(CSize(800, 600));
    empty.ZoomToFit(&factor);
    EXPECT_NEAR(factor, 800.0 / 1100.0, 1e-6);
    EXPECT_EQ(Screen(0, 0), kEye);
}

TEST(CDrawZoom, ZoomToFitAddsTheShownPageWithItsOwnMargins) {
    CDraw draw;
    // Each side of the page gets 4 percent of its own dimension, 0.04 * 210 = 8.4 and 0.04 * 297 =
    // 11.88, unlike figures, which share one margin. The height decides: 320.76 / 850 = 0.377
    // against 226.8 / 1100 = 0.206.
    draw.m_pageSetup.showPage = true;
    double factor = 0;
    draw.ZoomToFit(&factor);
    // A4 portrait about (0, 0), grown by 8.4 left and right and 11.88 at top
    // and bottom: 320.76 units down the 850-pixel window.
    EXPECT_NEAR(factor, 320.76 / 850.0, 1e-6);
    EXPECT_EQ(Screen(0, 0), kEye);
    EXPECT_NEAR(Screen(0, 160.38).y - Screen(0, -160.38).y, 850, 1);

    draw.m_pageSetup.pageCenterX = 1000;
    draw.ZoomToFit(&factor);
    EXPECT_EQ(Screen(1000, 0), kEye);
}

TEST(CDrawZoom, ZoomToFitWithNothingToFitKeepsTheResetCamera) {
    CDraw draw;
    // The camera starts out disturbed, so the checks below prove that the reset took place. A
    // snapshot is pushed even when there is nothing to fit.
    draw.m_camera.SetZoom(4.0f);
    draw.m_camera.Move(CVector(12, 34, 0));
    double factor = 0;
    draw.ZoomToFit(&factor);
    EXPECT_EQ(factor, 1.0);
    EXPECT_EQ(GetZoomScale(), 1.0f);
    EXPECT_EQ(Screen(0, 0), kEye);
    EXPECT_EQ(draw.m_cameraUndoNames.size(), 1u);

    // A window without height gives no factor either.
    draw.AddOwnedFigure(Box(0, 0, 10, 10));
    GetViewState().ViewportCornerY = 0;
    draw.ZoomToFit(&factor);
    EXPECT_EQ(factor, 1.0);
    EXPECT_EQ(GetZoomScale(), 1.0f);
}

TEST(CDrawZoom, ZoomNormalGoesBackToScaleOneAtTheOrigin) {
    CDraw draw;
    draw.m_camera.SetZoom(2.5f);
    draw.m_camera.Move(CVector(40, 40, 0));
    draw.m_dirty = false;
    draw.ZoomNormal();
    EXPECT_EQ(GetZoomScale(), 1.0f);
    EXPECT_EQ(Screen(0, 0), kEye);
    EXPECT_EQ(Screen(100, 0).x, kEye.x + 100);
    EXPECT_TRUE(draw.m_dirty);
    EXPECT_EQ(draw.m_cameraUndoNames, std::vector<std::string>{"Init"});
    ASSERT_EQ(draw.m_cameraUndoMementos.size(), 1u);
}

TEST(CDrawZoom, ZoomToSelectionCentresOnTheFigureOrTheSelection) {
    CDraw draw;
    CFigure* a = draw.AddOwnedFigure(Box(100, 100, 110, 110));
    CFigure* b = draw.AddOwnedFigure(Box(200, 100, 210, 120));

    // An empty selection: the zoom about the eye as it is.
    draw.ZoomToSelection(2.0, nullptr);
    EXPECT_EQ(GetZoomScale(), 2.0f);
    EXPECT_EQ(Screen(0, 0), kEye);
    EXPECT_EQ(draw.m_cameraUndoNames, std::vector<std::string>{"Scale"});

    // The union of both boxes is (100, 100) to (210, 120), whose centre is (155, 110).
    draw.m_selection = {a, b};
    draw.ZoomToSelection(0.5, nullptr);
    EXPECT_EQ(GetZoomScale(), 0.5f);
    EXPECT_EQ(Screen(155, 110), kEye);

    draw.ZoomToSelection(1.0, a); // the figure wins over the selection
    EXPECT_EQ(Screen(105, 105), kEye);
    EXPECT_EQ(draw.m_cameraUndoNames.size(), 3u);
}

TEST(CDrawZoom, FactorsThatAreNotPositiveAndFiniteChangeNothing) {
    CDraw draw;
    draw.m_selection = {draw.AddOwnedFigure(Box(100, 100, 110, 110))};
    draw.ZoomToSelection(2.0, nullptr);
    const CameraState before(draw.m_camera);
    // 1e300 is finite as a double but too large for a float, and 1e-60 is positive but becomes 0
    // as one. The zoom is held as a float, so a check of the double alone would let both through.
    const double factors[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e300, 1e-60};
    for (double factor : factors) {
        draw.m_dirty = false;
        draw.ZoomToSelection(factor, nullptr);
        draw.SetZoom(factor);
        EXPECT_FALSE(draw.m_dirty) << factor;
        EXPECT_TRUE(CameraState(draw.m_camera) == before) << factor;
    }
    EXPECT_EQ(draw.m_cameraUndoNames.size(), 1u);
}

// GetExtent answers in screen pixels: at zoom 1 the box (0, 0) to (100, 50) gives left 550, top
// -425 + 50 = -375, right 650 and bottom -425. Visibility comes from the drawing's layer list, not
// from the figure's flag that ZoomToFit obeys.
TEST(CDrawZoom, GetExtentCoversTheFiguresOnShownLayersOfTheList) {
    CDraw draw;
    EXPECT_EQ(draw.GetExtent(), CRect{});
    draw.AddOwnedFigure(Box(0, 0, 100, 50));
    // From (min x, max y) to (max x, min y).
    EXPECT_EQ(draw.GetExtent(), (CRect{550, -375, 650, -425}));

    draw.UseLayer("Hidden");
    draw.AddOwnedFigure(Box(-900, -900, 900, 900));
    draw.ToggleLayerHidden("Hidden");
    CFigure* stray = draw.AddOwnedFigure(Box(-800, -800, 800, 800));
    // This record says shown, but no layer of that name is in the drawing's list, so the figure is
    // left out all the same. A layer has to be listed and not hidden for its figures to count.
    LayerRecord elsewhere;
    elsewhere.name = "Elsewhere";
    elsewhere.hidden = false;
    stray->SetLayer(elsewhere);
    EXPECT_EQ(draw.GetExtent(), (CRect{550, -375, 650, -425}));

    // The figure's own hidden flag is not what counts.
    draw.GetFigure(0)->SetLayerHiddenFlag(1);
    EXPECT_EQ(draw.GetExtent(), (CRect{550, -375, 650, -425}));
}

TEST(CDrawZoom, GetViewScaleIsTheCameraZoom) {
    CDraw draw;
    EXPECT_EQ(draw.GetViewScale(), 1.0);
    draw.m_camera.SetZoom(2.5f);
    EXPECT_EQ(draw.GetViewScale(), 2.5);
}

TEST(CDrawZoom, SetViewScaleAndOrbitCameraMoveTheCameraAndMarkARepaint) {
    CDraw draw;
    draw.m_dirty = false;
    const CPoint before = Screen(0, 0);
    EXPECT_EQ(draw.OrbitCamera(0, CVector(0, 0, 0), CVector(30, -20, 0)), 1);
    EXPECT_TRUE(draw.m_dirty);
    // The picture follows the drag: the origin moves by the drag on screen.
    const CPoint after = Screen(0, 0);
    EXPECT_EQ(after.x - before.x, 30);
    EXPECT_EQ(after.y - before.y, -20);

    draw.m_dirty = false;
    draw.SetViewScale(0.5);
    EXPECT_EQ(draw.GetViewScale(), 0.5);
    EXPECT_TRUE(draw.m_dirty);
    for (double bad : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        draw.m_dirty = false;
        draw.SetViewScale(bad);
        EXPECT_EQ(draw.GetViewScale(), 0.5) << bad;
        EXPECT_FALSE(draw.m_dirty) << bad;
    }
}

TEST(CDrawZoom, ResizeViewportSetsTheViewportAndGivesThePreviousOne) {
    CDraw draw;
    const CPoint start = GetViewportPoint();
    EXPECT_EQ(draw.ResizeViewport(400, 300), start);
    // The view state keeps the last pixel rather than the size, with y negative: 400 - 1 = 399 and
    // -(300 - 1) = -299.
    EXPECT_EQ(GetViewportPoint(), CPoint(399, -299));
    EXPECT_EQ(draw.ResizeViewport(1100, 850), CPoint(399, -299));
}

// List order decides: the hidden figure comes first but is passed over, and the one at (500, 500)
// stands behind the target. The camera moves without a snapshot or a repaint mark, so a caller
// that needs either must see to it.
TEST(CDrawZoom, CenterOnHighlightedTakesTheFirstShownHighlightedFigure) {
    CDraw draw;
    CFigure* hidden = draw.AddOwnedFigure(Box(-300, -300, -200, -200));
    draw.AddOwnedFigure(Box(0, 0, 10, 10));
    CFigure* target = draw.AddOwnedFigure(Box(100, 200, 120, 220));
    CFigure* later = draw.AddOwnedFigure(Box(500, 500, 520, 520));
    draw.m_dirty = false;
    const CameraState start(draw.m_camera);

    draw.CenterOnHighlighted(CVector());
    EXPECT_TRUE(CameraState(draw.m_camera) == start);

    hidden->MarkHighlighted();
    hidden->SetLayerHiddenFlag(1);
    target->MarkHighlighted();
    later->MarkHighlighted();
    // The point passed in has no influence on the result; the centre is that of the target's box,
    // (110, 210).
    draw.CenterOnHighlighted(CVector(999, 999, 0));
    EXPECT_EQ(Screen(110, 210), kEye);
    EXPECT_TRUE(draw.m_cameraUndoNames.empty());
    EXPECT_FALSE(draw.m_dirty);
}

// The origin goes into the translation row of the matrix while the diagonal stays 1. The height is
// divided by the window's width, 550 / 1100 = 0.5, not by its height. A null first argument is
// accepted.
TEST(CDrawZoom, ApplyDxfViewportShowsTheViewHeightAtTheOrigin) {
    CDraw draw;
    draw.ApplyDxfViewport(nullptr, CVector(10, 20, 0), 550.0f);
    const ViewState& vs = GetViewState();
    EXPECT_EQ(vs.Transform[3][0], 10.0);
    EXPECT_EQ(vs.Transform[3][1], 20.0);
    EXPECT_EQ(vs.Transform[0][0], 1.0);
    EXPECT_EQ(vs.Transform[1][1], 1.0);
    // The window is 1100 wide: 550 high shows at zoom 1 / 2.
    EXPECT_EQ(GetZoomScale(), 0.5f);
    EXPECT_EQ(draw.m_cameraUndoNames, std::vector<std::string>{"Scale"});
}

TEST(CDrawZoom, ApplyDxfViewportIgnoresViewsWithoutSize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        CVector origin;
        float height;
        bool flatWindow;
    } cases[] = {
        {"height 0", CVector(1, 2, 0), 0.0f, false},
        {"height NaN", CVector(1, 2, 0), nan, false},
        {"height infinite", CVector(1, 2, 0), std::numeric_limits<float>::infinity(), false},
        {"origin NaN", CVector(nan, 2, 0), 100.0f, false},
        {"window of no width", CVector(1, 2, 0), 100.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDraw draw;
        if (c.flatWindow) GetViewState().WindowLeft = GetViewState().WindowRight;
        // Copied after the window is flattened, so the comparison sees what ApplyDxfViewport
        // itself changes.
        const ViewState before = GetViewState();
        draw.ApplyDxfViewport(nullptr, c.origin, c.height);
        EXPECT_EQ(std::memcmp(GetViewState().Transform, before.Transform, sizeof before.Transform), 0);
        EXPECT_EQ(GetZoomScale(), 1.0f);
        EXPECT_TRUE(draw.m_cameraUndoNames.empty());
        // The flattened window is in the shared view state and could otherwise carry over into
        // later tests.
        ResetViewState();
    }
}

} // namespace
