/*
 * Checks how a figure finds its transform handles under the pointer, steps through the states that
 * move the pivot or transform the figure, scales along its frame and draws its handles. Hit tests
 * and state steps work on plain coordinates with a probe that counts draws and transforms. The
 * drawing tests paint on a pixel canvas, read single pixels back and compare whole snapshots,
 * because a repeated drawing has to cancel the earlier one exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figures/base/FigureInteraction.h"
#include "figures/pick_probe.h"
#include "figures/pixel_canvas.h"
#include "support/vector_expect.h"

namespace {

class FigureHandlesTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// The closed square (0, 0) to (100, 100), refreshed, its pivot at p.
void Square(PickProbe& f, CVector pivot = CVector(50, 50, 0)) {
    GivePolyline(f, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    f.m_refPoint = pivot;
    f.Refresh();
}

// The reach is measured per axis and includes its limit: (110, 110) is 10 off the corner both
// ways, about 14 in a straight line, and still hits, while 11 along x misses. When two handles are
// in reach the order decides, so (3, 3) takes the corner at (0, 0) before the pivot at (5, 5).
TEST_F(FigureHandlesTest, HandleOrderAndReach) {
    const struct {
        CVector pivot;
        CVector point;
        bool found;
        int mode;
    } cases[] = {
        {CVector(5, 5, 0), CVector(3, 3, 0), true, 0},        // corner before pivot
        {CVector(50, 50, 0), CVector(110, 110, 0), true, 0},  // 10 and 10 pixels: near
        {CVector(50, 50, 0), CVector(111, 100, 0), false, 0}, // 11 pixels: not near
        {CVector(50, 50, 0), CVector(52, 148, 0), true, 1},   // above the centre
        {CVector(50, 50, 0), CVector(58, 2, 0), true, 1},     // middle of the bottom edge
        {CVector(50, 50, 0), CVector(98, 42, 0), true, 2},    // middle of the right edge
        {CVector(50, 50, 0), CVector(150, 50, 0), true, 4},   // rotation handle
        {CVector(50, 50, 0), CVector(55, 45, 0), true, 5},    // pivot
    };
    for (const auto& c : cases) {
        PickProbe f;
        Square(f, c.pivot);
        // No case yields 9, so a miss must leave it as it was and a hit must overwrite it.
        f.m_transformMode = 9;
        EXPECT_EQ(f.HitHandle(c.point), c.found) << c.point.x << "," << c.point.y;
        EXPECT_EQ(f.m_handleHit, c.found ? 1 : 0);
        EXPECT_EQ(f.GetTransformMode(), c.found ? c.mode : 9);
    }
}

// A horizontal line has a box without height, so an edge middle and a corner both lie at (0, 0);
// mode 2 instead of 0 shows that the middle won. For the slanted line, (102, -2) is 2 off the box
// corner (100, 0) in each axis but 32 below the nearest edge middle, (100, 30).
TEST_F(FigureHandlesTest, TwoPointLineTestsItsEdgeMiddlesFirst) {
    PickProbe flat;
    GivePolyline(flat, {{0, 0}, {100, 0}});
    flat.m_refPoint = CVector(500, 500, 0);
    ASSERT_TRUE(flat.HitHandle(CVector(0, 3, 0))); // frame point 12 (and corner 0)
    EXPECT_EQ(flat.GetTransformMode(), 2);

    // Near no edge middle: selection state 1 even though a corner is found.
    PickProbe slanted;
    GivePolyline(slanted, {{0, 0}, {100, 60}});
    slanted.m_refPoint = CVector(500, 500, 0);
    slanted.m_selectState = 2;
    ASSERT_TRUE(slanted.HitHandle(CVector(102, -2, 0)));
    EXPECT_EQ(slanted.GetTransformMode(), 0);
    EXPECT_EQ(slanted.m_selectState, 1);
}

// A picked figure and suppressed handles both clear an old hit, but a figure without frame points
// leaves m_handleHit as it was. The point tested is the square's corner, which does hit once
// nothing is in the way.
TEST_F(FigureHandlesTest, PickedSuppressedAndFramelessFiguresFindNoHandle) {
    PickProbe f;
    Square(f);
    f.m_handleHit = 1;
    f.SetPicked(1);
    EXPECT_FALSE(f.HitHandle(CVector(0, 0, 0)));
    EXPECT_EQ(f.m_handleHit, 0);

    f.SetPicked(0);
    f.m_handleHit = 1;
    // This setting lives outside the figure, so it has to be put back below or later tests would
    // run with it. The checks in between are non-fatal, which lets the reset be reached even when
    // one fails.
    HandleSuppression() = 1;
    EXPECT_FALSE(f.HitHandle(CVector(0, 0, 0)));
    EXPECT_EQ(f.m_handleHit, 0);
    EXPECT_FALSE(f.HitTest(CVector(0, 0, 0)) && f.m_selectState == 2);
    HandleSuppression() = 0;
    EXPECT_TRUE(f.HitHandle(CVector(0, 0, 0)));

    PickProbe empty;
    empty.m_handleHit = 1;
    EXPECT_FALSE(empty.HitHandle(CVector(0, 0, 0)));
    EXPECT_EQ(empty.m_handleHit, 1); // no frame points: nothing tested
}

// At 10 pixels the hover is already off, whereas HitHandle still accepts 10. Only the pivot
// matters here: the figure is given no mesh.
TEST_F(FigureHandlesTest, HoverIsStrictlyUnderTenPixels) {
    PickProbe f;
    f.m_refPoint = CVector(50, 50, 0);
    f.UpdateHandleHover(CVector(59, 50, 0));
    EXPECT_EQ(f.m_handleHover, 1);
    f.UpdateHandleHover(CVector(60, 50, 0));
    EXPECT_EQ(f.m_handleHover, 0);
}

// State 0 is inactive, 1 moves the pivot, 2 waits and 3 transforms. From 2, switching on over the
// pivot leads to 1 and elsewhere to 3; each then holds until the switch is off, even when the
// pointer leaves or crosses the pivot. Off leads back to 2, and no row returns from there to 0.
// On, off, then on away from the pivot thus gives 1, 2, 3.
TEST_F(FigureHandlesTest, HandleMachineTable) {
    const CVector onPivot(55, 50, 0);
    const CVector offPivot(80, 50, 0);
    const CVector end(80, 80, 0);
    const struct {
        int state;
        bool on;
        bool hover;
        int next;
        bool transformed;
        int handleDraws;
    } rows[] = {
        {0, true, false, 1, false, 1},  {0, false, false, 0, false, 0}, {1, true, true, 1, false, 1},
        {1, false, false, 2, false, 0}, {1, true, false, 1, false, 0},  {2, true, true, 1, false, 1},
        {2, true, false, 3, true, 0},   {2, false, false, 2, false, 0}, {3, true, false, 3, true, 0},
        {3, false, false, 2, false, 0}, {3, true, true, 3, false, 0},
    };
    for (std::uint8_t scale : {0, 1}) {
        for (const auto& r : rows) {
            PickProbe f;
            Square(f);
            f.m_pivotShown = 1;
            f.SetTransformHandles(r.on ? 1 : 0);
            f.m_handleState = r.state;
            PixelCanvas canvas(4, 4);
            const bool result =
                f.TrackTransformHandles(&canvas.dc, 3, r.hover ? onPivot : offPivot, end, scale);
            SCOPED_TRACE(testing::Message() << "state " << r.state << " on " << r.on << " hover " << r.hover);
            EXPECT_EQ(result, r.transformed);
            EXPECT_EQ(f.m_handleState, r.next);
            EXPECT_EQ(f.HandlesActive(), r.next != 0);
            EXPECT_EQ(f.handleDraws, r.handleDraws);
            EXPECT_EQ(f.transforms(), r.transformed ? 1 : 0);
            EXPECT_EQ(f.afterTransforms, r.transformed ? 1 : 0);
            EXPECT_EQ(f.draws, 0);
            // The scale flag picks the transform that runs: 1 records a scale axis, 0 a rotation
            // axis.
            EXPECT_EQ(scale ? f.scaleAxes.size() : f.rotateAxes.size(), r.transformed ? 1u : 0u);
        }
    }

    // A null context: transformed all the same, without the after-transform hook.
    PickProbe f;
    Square(f);
    f.SetTransformHandles(1);
    f.m_handleState = 2;
    EXPECT_TRUE(f.TrackTransformHandles(nullptr, -1, offPivot, end, 0));
    EXPECT_EQ(f.m_handleState, 3);
    EXPECT_EQ(f.afterTransforms, 0);
    EXPECT_EQ(f.rotateAxes, std::vector<int>{-1});
    f.ResetHandleState();
    EXPECT_FALSE(f.HandlesActive());
}

// After the first call, each drawing on the canvas removes the pivot from its old place and shows
// it at the new one. Going from the centre to (150, 250) and back must therefore reproduce the
// first picture pixel for pixel.
TEST_F(FigureHandlesTest, PivotHandlesMoveInXorAndRestoreThePixels) {
    PickProbe f;
    GivePolyline(f,
                 {{AtPixel(100, 100).x, AtPixel(100, 100).y},
                  {AtPixel(200, 100).x, AtPixel(200, 100).y},
                  {AtPixel(200, 200).x, AtPixel(200, 200).y},
                  {AtPixel(100, 200).x, AtPixel(100, 200).y}},
                 true);
    f.m_refPoint = AtPixel(150, 150);
    PixelCanvas canvas(400, 300);
    const std::vector<std::uint32_t> blank = canvas.Snapshot();
    // In this mode a shape drawn twice cancels out. The mode and the dotted, coloured pen differ
    // from a context's defaults, so the later checks can tell that the caller's own settings were
    // put back.
    canvas.dc.SetROP2(R2_NOTXORPEN);
    CPen pen;
    pen.CreatePen(PS_DOT, 1, 0x123456);
    canvas.dc.SelectObject(pen);

    // After a miss the first drawing puts the pivot at the box centre,
    // whatever the second point says.
    f.DrawTransformHandles(&canvas.dc, CVector(), AtPixel(300, 280));
    ExpectPoint(f.GetReferencePoint(), AtPixel(150, 150).x, AtPixel(150, 150).y);
    // Frame point 14, the rotation handle, sits 50 pixels to the right of the square's right side
    // at 200.
    ExpectPoint(f.FramePoints()[14], AtPixel(250, 150).x, AtPixel(250, 150).y, 1e-6);
    const std::vector<std::uint32_t> first = canvas.Snapshot();
    EXPECT_NE(first, blank);
    EXPECT_FALSE(canvas.IsWhite(137, 150)); // the pivot ring
    EXPECT_FALSE(canvas.IsWhite(200, 150)); // the link
    EXPECT_FALSE(canvas.IsWhite(250, 133)); // the rotation handle

    // The second call moves the pivot to the second point: the old ring goes.
    f.DrawTransformHandles(&canvas.dc, CVector(), AtPixel(150, 250));
    ExpectPoint(f.GetReferencePoint(), AtPixel(150, 250).x, AtPixel(150, 250).y);
    ExpectPoint(f.Rare().prevRefPoint, AtPixel(150, 150).x, AtPixel(150, 150).y);
    EXPECT_TRUE(canvas.IsWhite(137, 150));
    EXPECT_FALSE(canvas.IsWhite(137, 250));
    EXPECT_EQ(canvas.dc.GetROP2(), R2_NOTXORPEN);
    EXPECT_EQ(canvas.dc.GetCurrentPen().style, PS_DOT);
    EXPECT_EQ(canvas.dc.GetCurrentPen().colour, 0x123456u);

    // Back to the centre: exactly the first picture.
    f.DrawTransformHandles(&canvas.dc, CVector(), AtPixel(150, 150));
    EXPECT_EQ(canvas.Snapshot(), first);

    // Without a context only the fields change.
    f.DrawTransformHandles(nullptr, CVector(), AtPixel(10, 10));
    ExpectPoint(f.GetReferencePoint(), AtPixel(10, 10).x, AtPixel(10, 10).y);
}

// From the centre (5, 5) the corner is 7.07 away and the drag is 7.07 long, so the factor is 1 + 1
// = 2 and a side from 0 to 10 becomes -5 to 15. Mode 0 scales both axes, 1 only y, 2 only x and 3
// neither.
TEST_F(FigureHandlesTest, ScaleAlongFrameByMode) {
    const struct {
        int mode;
        double minX, maxX, minY, maxY;
    } cases[] = {
        {0, -5, 15, -5, 15},
        {1, 0, 10, -5, 15},
        {2, -5, 15, 0, 10},
        {3, 0, 10, 0, 10},
    };
    for (const auto& c : cases) {
        PickProbe f;
        GivePolyline(f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
        f.m_transformMode = c.mode;
        f.ScaleAlongFrame(CVector(10, 10, 0), CVector(15, 15, 0)); // away: factor 2
        CAABB box;
        for (const CVector& p : f.GetVertexPositions())
            box.Update(p);
        SCOPED_TRACE(c.mode);
        EXPECT_NEAR(box.min.x, c.minX, 1e-9);
        EXPECT_NEAR(box.max.x, c.maxX, 1e-9);
        EXPECT_NEAR(box.min.y, c.minY, 1e-9);
        EXPECT_NEAR(box.max.y, c.maxY, 1e-9);
    }

    // Toward the centre the figure shrinks: factor 1 - d / r.
    PickProbe f;
    GivePolyline(f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // The drag is half of r, so the factor is 0.5 and the vertex at 0 moves to 5 - 0.5 * 5 = 2.5
    // in both axes.
    f.ScaleAlongFrame(CVector(10, 10, 0), CVector(7.5, 7.5, 0));
    ExpectPoint(f.GetVertexPositions()[0], 2.5, 2.5, 1e-9);

    // Frame point 0 on a turned axis: nothing is scaled.
    PickProbe onAxis;
    GivePolyline(onAxis, {{0, 0}, {10, 0}});
    std::vector<CVector> frame(9, CVector(0, 0, 0));
    frame[0] = CVector(5, 0, 0);
    frame[1] = CVector(10, 0, 0);
    onAxis.SetFramePoints(frame);
    onAxis.ScaleAlongFrame(CVector(10, 10, 0), CVector(20, 20, 0));
    ExpectPoint(onAxis.GetVertexPositions()[1], 10, 0);
}

TEST_F(FigureHandlesTest, GripMarksDrawOverTheFigureAndEraseThemselves) {
    PickProbe f;
    GivePolyline(f, {{AtPixel(50, 50).x, AtPixel(50, 50).y},
                     {AtPixel(150, 50).x, AtPixel(150, 50).y},
                     {AtPixel(150, 120).x, AtPixel(150, 120).y}});
    PixelCanvas canvas(300, 200);
    // The screen points go through the context's mapping to device pixels.
    canvas.dc.SetViewportOrg(7, 3);
    const std::vector<std::uint32_t> blank = canvas.Snapshot();
    f.DrawGripMarks(&canvas.dc);
    ExpectPoint(f.Rare().endA, AtPixel(150, 50).x, AtPixel(150, 50).y);
    ExpectPoint(f.Rare().endB, AtPixel(150, 120).x, AtPixel(150, 120).y);
    // The borders of the squares (white brush): 2 pixels from the first
    // outline point, 3 from frame point 10 (middle of the right side).
    EXPECT_FALSE(canvas.IsWhite(50 + 7 - 2, 50 + 3));
    // Frame point 10 is at y = (50 + 120) / 2 = 85. The added 7 and 3 are the viewport origin;
    // marks that skipped the mapping would lie 7 pixels further left and 3 higher.
    EXPECT_FALSE(canvas.IsWhite(150 + 7 - 3, 85 + 3));
    EXPECT_TRUE(canvas.IsWhite(150 + 7 - 5, 85 + 3));
    EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(canvas.dc.GetViewportOrg(), (CPoint{7, 3}));
    f.DrawGripMarks(&canvas.dc);
    EXPECT_EQ(canvas.Snapshot(), blank);
    f.DrawGripMarks(nullptr);
}

} // namespace
