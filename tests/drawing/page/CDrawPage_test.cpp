#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "figures/pixel_canvas.h"
#include "geometry/ViewState.h"
#include "mesh/PickTolerance.h"

namespace {

constexpr std::uint32_t kMinor = 0xB0B6C2; // RGB(176, 182, 194) as the image's 0xRRGGBB
constexpr std::uint32_t kMajor = 0x767E8C; // RGB(118, 126, 140)
constexpr std::uint32_t kLine = 0xC0C0C0;  // RGB(192, 192, 192)

// A 400 x 300 canvas whose device pixel (200, 150) shows the drawing origin;
// at the start view one drawing unit is one pixel, y downwards on the image.
struct GridCanvas : PixelCanvas {
    GridCanvas() : PixelCanvas(400, 300) {
        const CPoint origin = CVector(0, 0, 0).ToScreenPoint();
        dc.SetWindowOrg(origin.x - 200, origin.y - 150);
    }
    std::uint32_t At(int x, int y) const { return bitmap.Image()->pixel(x, y) & 0xFFFFFF; }
    int Count(std::uint32_t colour) const {
        int n = 0;
        for (std::uint32_t word : Snapshot())
            n += word == colour;
        return n;
    }
    bool Blank() const { return Count(0xFFFFFF) == width * height; }
};

bool SameMatrix(const double a[4][4], const double b[4][4]) { return std::memcmp(a, b, 16 * sizeof(double)) == 0; }

TEST(CDrawPage, InitPageFrameSizesTheFrameUnderTheStartViewAndKeepsTheView) {
    CDraw draw;
    draw.m_camera.SetZoom(2.0f);
    draw.m_camera.Move(CVector(30, 40, 0));
    const ViewState before = GetViewState();

    draw.InitPageFrame(CSize(800, 600));
    const CAABB box = draw.m_pageFrame.GetBoundingBox();
    EXPECT_EQ(box.min.x, -400.0);
    EXPECT_EQ(box.min.y, -300.0);
    EXPECT_EQ(box.max.x, 400.0);
    EXPECT_EQ(box.max.y, 300.0);
    EXPECT_EQ(box.max.z, 0.0);
    const ViewState& after = GetViewState();
    EXPECT_TRUE(SameMatrix(after.Transform, before.Transform));
    EXPECT_TRUE(SameMatrix(after.Camera, before.Camera));
    EXPECT_TRUE(SameMatrix(after.InverseCamera, before.InverseCamera));
    EXPECT_TRUE(GetTransformLists().TransformStack.empty());
    EXPECT_TRUE(GetTransformLists().CameraStack.empty());
}

TEST(CDrawPage, GetPageBoxProjectsOppositeCornersWithoutNormalising) {
    CDraw draw;
    CRect out{1, 2, 3, 4};
    EXPECT_EQ(draw.GetPageBox(out), CRect{}); // no frame yet
    draw.InitPageFrame(CSize(800, 600));
    CRect& same = draw.GetPageBox(out);
    EXPECT_EQ(&same, &out);
    // Outline point 0 is (-400, 300), point 2 (400, -300); the start view
    // puts the drawing origin at (550, -425) and y grows with the drawing's.
    EXPECT_EQ(out, (CRect{150, -125, 950, -725}));
}

TEST(CDrawPage, DotGridOfStep10AtOneUnitAPixelIsSpaced20WithEveryFifthMajor) {
    CDraw draw;
    PickTolerance() = 4.0; // four pixels: one pixel is one unit
    GridCanvas canvas;
    draw.DrawGrid(&canvas.dc, 10.0f);
    // x from -200 to 180 (200 falls off the image), y from -140 to 140: 20 x 15
    // dots, of which x in {-200, -100, 0, 100} by y in {-100, 0, 100} are major
    // blocks of 2 x 2 pixels.
    EXPECT_EQ(canvas.Count(kMinor), 20 * 15 - 12);
    EXPECT_EQ(canvas.Count(kMajor), 12 * 4);
    EXPECT_EQ(canvas.At(220, 170), kMinor);
    EXPECT_EQ(canvas.At(210, 170), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(221, 170), 0xFFFFFFu);
    for (auto [x, y] : {std::pair{200, 150}, {201, 150}, {200, 151}, {201, 151}, {300, 250}, {0, 50}})
        EXPECT_EQ(canvas.At(x, y), kMajor) << x << "," << y;
    EXPECT_EQ(canvas.At(320, 150), kMinor);
}

TEST(CDrawPage, WithoutPickToleranceTheSpacingIsTheStep) {
    CDraw draw;
    PickTolerance() = 0.0;
    GridCanvas canvas;
    draw.DrawGrid(&canvas.dc, 10.0f);
    EXPECT_EQ(canvas.At(210, 160), kMinor);
    EXPECT_EQ(canvas.At(250, 150), kMajor);
    EXPECT_EQ(canvas.Count(kMinor) + canvas.Count(kMajor) / 4, 40 * 30);
}

TEST(CDrawPage, GridsOf40000DotsOrMoreAreNotDrawn) {
    PickTolerance() = 0.0;
    CDraw draw;
    GridCanvas below, at;
    draw.DrawGrid(&below.dc, 2.0f); // 200 x 150 = 30000 dots
    EXPECT_EQ(below.Count(kMinor) + below.Count(kMajor) / 4, 30000);
    draw.DrawGrid(&at.dc, 1.0f); // 400 x 300
    EXPECT_TRUE(at.Blank());
}

// A view stretched 10^7 times more across than down: the visible range holds
// 4 x 10^5 steps across and a thirtieth of one down, few dots by the product
// but one long row of them; the row is not walked.
TEST(CDrawPage, ARowLongerThanTheCapIsNotDrawn) {
    PickTolerance() = 0.0;
    CDraw draw;
    ViewState& vs = GetViewState();
    vs.WindowRight = 550e3, vs.WindowLeft = -550e3; // 10^-3 pixels a unit across
    vs.WindowTop = 425e-4, vs.WindowBottom = -425e-4; // 10^4 pixels a unit down
    GridCanvas strip;
    draw.DrawGrid(&strip.dc, 1.0f);
    EXPECT_TRUE(strip.Blank());
}

TEST(CDrawPage, ThreeDViewsDrawLinesAcrossThePageFrame) {
    CDraw draw;
    draw.m_pageFrame.SetCorners(CVector(-100, -50, 0), CVector(100, 50, 0));
    draw.m_view3D = true;
    GridCanvas canvas;
    CPen pen;
    pen.CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    canvas.dc.SelectObject(pen);
    draw.DrawGrid(&canvas.dc, 10.0f);
    EXPECT_EQ(canvas.At(200, 125), kLine); // the middle line x = 0
    EXPECT_EQ(canvas.At(290, 125), kLine); // x = 90
    EXPECT_EQ(canvas.At(205, 125), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(205, 160), kLine); // y = 10
    EXPECT_EQ(canvas.At(50, 150), 0xFFFFFFu); // outside the frame
    EXPECT_EQ(canvas.Count(kMinor) + canvas.Count(kMajor), 0);
    EXPECT_EQ(canvas.dc.GetCurrentPen().colour, RGB(1, 2, 3));
    EXPECT_EQ(canvas.dc.GetCurrentPen().width, 3);

    // Back in the front view: dots again.
    draw.m_view3D = false;
    GridCanvas dots;
    draw.DrawGrid(&dots.dc, 10.0f);
    EXPECT_GT(dots.Count(kMinor), 0);
    EXPECT_EQ(dots.Count(kLine), 0);
}

TEST(CDrawPage, StepsThatAreNotPositiveAndFiniteDrawNothing) {
    const float steps[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (bool view3D : {false, true}) {
        CDraw draw;
        draw.m_pageFrame.SetCorners(CVector(-100, -50, 0), CVector(100, 50, 0));
        draw.m_view3D = view3D;
        for (float step : steps) {
            GridCanvas canvas;
            draw.DrawGrid(&canvas.dc, step);
            EXPECT_TRUE(canvas.Blank()) << step << " 3D " << view3D;
        }
        draw.DrawGrid(nullptr, 10.0f);
    }
}

} // namespace
