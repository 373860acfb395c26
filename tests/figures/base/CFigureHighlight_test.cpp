#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "figures/base/FigureInteraction.h"
#include "figures/pick_probe.h"
#include "figures/pixel_canvas.h"
#include "support/fake_window.h"
#include "support/vector_expect.h"

namespace {

class FigureHighlightTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// Counts the "move" events it hears and the context each came with.
struct MoveCounter : CFigure {
    std::vector<void*> contexts;
    void Update(const std::string& name, void* data) override {
        if (name == "move") contexts.push_back(static_cast<void**>(data)[1]);
    }
};

TEST_F(FigureHighlightTest, StateMachineTable) {
    // Inputs S selected, G group-selected, E embedded, K handle hit, R redraw
    // mark; the outcome: new state, highlight draws, S and R afterwards.
    const struct {
        int state;
        int s, g, e, k, r;
        int next;
        int draws;
        int sAfter, rAfter;
    } rows[] = {
        {0, 1, 0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 1, 1, 1, 0, 0, 0, 1},
        {1, 1, 0, 0, 1, 0, 1, 1, 1, 0}, {1, 0, 1, 0, 0, 0, 1, 1, 0, 0}, {1, 0, 0, 1, 0, 0, 1, 1, 0, 0},
        {1, 0, 0, 0, 1, 1, 4, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 3, 1, 0, 0},
        {2, 1, 0, 0, 1, 0, 3, 1, 1, 0}, {2, 0, 0, 0, 1, 0, 4, 0, 0, 0}, {2, 0, 1, 0, 0, 0, 0, 1, 0, 0},
        {3, 1, 0, 0, 0, 0, 1, 1, 1, 0}, {3, 0, 1, 1, 1, 1, 3, 0, 0, 1}, {4, 0, 0, 0, 1, 0, 0, 1, 0, 0},
        {4, 1, 0, 0, 1, 0, 4, 0, 1, 0}, {4, 1, 0, 0, 0, 0, 2, 0, 1, 0}, {7, 1, 1, 1, 1, 1, 7, 0, 1, 1},
    };
    for (const auto& r : rows) {
        PickProbe f;
        f.m_highlightState = r.state;
        f.m_selected = r.s;
        f.m_groupSelected = r.g;
        f.m_embedded = r.e;
        f.m_handleHit = r.k;
        f.m_redrawMark = r.r;
        f.UpdateHighlight(nullptr);
        SCOPED_TRACE(testing::Message() << "state " << r.state << " S" << r.s << " G" << r.g << " E" << r.e
                                        << " K" << r.k << " R" << r.r);
        EXPECT_EQ(f.m_highlightState, r.next);
        EXPECT_EQ(f.highlights, r.draws);
        EXPECT_EQ(f.m_selected, r.sAfter);
        EXPECT_EQ(f.m_redrawMark, r.rAfter);
        EXPECT_EQ(f.IsHighlighted(), r.next == 1 || r.next == 2 || r.next == 4);
        EXPECT_EQ(IsFigureHighlighted(&f), f.IsHighlighted());
    }
    EXPECT_FALSE(IsFigureHighlighted(nullptr));
}

TEST_F(FigureHighlightTest, SelectAndMarkHighlighted) {
    PickProbe f;
    f.SelectAndHighlight(nullptr, CVector(1, 2, 3));
    EXPECT_EQ(f.m_selectState, 1);
    EXPECT_EQ(f.GetHighlightState(), 1);
    EXPECT_EQ(f.highlights, 1);
    EXPECT_EQ(f.m_selected, 0);
    PickProbe g;
    EXPECT_FALSE(g.MarkHighlighted());
    EXPECT_EQ(g.GetHighlightState(), 1);
    EXPECT_EQ(g.highlights, 0);
}

// A square at the pixels (100, 100) to (200, 200).
void PixelSquare(PickProbe& f) {
    AddChain(f.GetMesh(),
             {{AtPixel(100, 100).x, AtPixel(100, 100).y},
              {AtPixel(200, 100).x, AtPixel(200, 100).y},
              {AtPixel(200, 200).x, AtPixel(200, 200).y},
              {AtPixel(100, 200).x, AtPixel(100, 200).y}},
             true);
    f.m_refPoint = AtPixel(150, 150);
    f.Refresh();
}

TEST_F(FigureHighlightTest, HighlightDrawsOnlyForASelectedFigure) {
    PickProbe f;
    PixelSquare(f);
    PixelCanvas canvas(400, 300);
    const std::vector<std::uint32_t> blank = canvas.Snapshot();
    EXPECT_EQ(f.DrawHighlight(&canvas.dc), 0);
    f.m_selected = 1;
    f.m_suppressHighlight = 1;
    EXPECT_EQ(f.DrawHighlight(&canvas.dc), 0);
    EXPECT_EQ(canvas.Snapshot(), blank);
    EXPECT_EQ(f.DrawHighlight(nullptr), 0);

    f.m_suppressHighlight = 0;
    f.m_selectState = 1;
    canvas.dc.SetROP2(R2_NOTXORPEN);
    const CPen pen = canvas.dc.GetCurrentPen();
    EXPECT_EQ(f.DrawHighlight(&canvas.dc), 1);
    EXPECT_FALSE(canvas.IsWhite(100, 120)); // the box edge
    EXPECT_FALSE(canvas.IsWhite(96, 150));  // the frame handle at the middle of the left side
    EXPECT_FALSE(canvas.IsWhite(245, 150)); // the rotation handle
    EXPECT_EQ(canvas.dc.GetROP2(), R2_NOTXORPEN);
    EXPECT_EQ(canvas.dc.GetCurrentPen().width, pen.width);
    EXPECT_EQ(canvas.dc.GetCurrentPen().colour, pen.colour);

    // Vertex state: the vertex marks, and list A walked into the first end point.
    PixelCanvas marks(400, 300);
    f.m_selectState = 0;
    EXPECT_EQ(f.DrawHighlight(&marks.dc), 1);
    EXPECT_FALSE(marks.IsWhite(95, 95)); // inside the mark at (100, 100)
    ExpectPoint(f.Rare().endA, AtPixel(100, 200).x, AtPixel(100, 200).y);
}

// The half width of the frame handle square around frame point 12 (device
// pixels), seen along its row.
int HandleHalfWidth(const PixelCanvas& canvas, int x, int y) {
    int half = 0;
    while (x + half + 1 < canvas.width && !canvas.IsWhite(x + half + 1, y))
        ++half;
    return half;
}

TEST_F(FigureHighlightTest, FrameHandlesScaleWithTheScreenResolution) {
    for (int dpi : {96, 144}) {
        FakeWindow window(400, 300);
        CDC screen(&window, dpi);
        PixelCanvas canvas(400, 300);
        canvas.dc.CreateCompatibleDC(&screen);
        canvas.bitmap.CreateCompatibleBitmap(&canvas.dc, 400, 300);
        canvas.dc.SelectObject(canvas.bitmap);
        canvas.dc.FillSolidRect(0, 0, 400, 300, 0xFFFFFF);
        EXPECT_EQ(canvas.dc.GetDeviceCaps(LOGPIXELSX), dpi);

        PickProbe f;
        PixelSquare(f);
        const std::vector<std::uint32_t> blank = canvas.Snapshot();
        canvas.dc.SetROP2(R2_NOTXORPEN);
        f.DrawFrameHandles(&canvas.dc);
        SCOPED_TRACE(dpi);
        // Squares of r 4 or 6 (from x - r to x + r; the 2-pixel pen reaches
        // one pixel further out), the rotate circle r 5 or 8.
        const int r = dpi == 96 ? 4 : 6;
        EXPECT_EQ(HandleHalfWidth(canvas, 150, 200 + r), r);
        EXPECT_EQ(canvas.IsWhite(150 - r - 1, 200), dpi == 96);
        EXPECT_TRUE(canvas.IsWhite(150 - r - 2, 200));
        const int circle = dpi == 96 ? 5 : 8;
        EXPECT_FALSE(canvas.IsWhite(250, 150 - circle));
        EXPECT_TRUE(canvas.IsWhite(250, 150 - circle - 2));
        // Drawn again in XOR, every pixel comes back.
        f.DrawFrameHandles(&canvas.dc);
        EXPECT_EQ(canvas.Snapshot(), blank);
        EXPECT_EQ(canvas.dc.GetMapMode(), MM_TEXT);
    }

    // 13 or fewer frame points: nothing.
    PickProbe f;
    PixelSquare(f);
    f.FramePoints().resize(13);
    PixelCanvas canvas(400, 300);
    const std::vector<std::uint32_t> blank = canvas.Snapshot();
    f.DrawFrameHandles(&canvas.dc);
    EXPECT_EQ(canvas.Snapshot(), blank);
}

TEST_F(FigureHighlightTest, DragAlongThePickedVector) {
    const struct {
        CVector dragVector;
        CVector delta;
        double dx, dy;
    } cases[] = {
        {CVector(10, 0, 0, 0), CVector(3, 4, 0), 3, 0},
        {CVector(10, 0, 0, 0), CVector(-3, 4, 0), -3, 0},
        {CVector(0, 0, 0, 0), CVector(3, 4, 0), 0, 0},
        {CVector(3, 4, 0, 0), CVector(5, 0, 0), 1.8, 2.4},
    };
    for (const auto& c : cases) {
        PickProbe f;
        GivePolyline(f, {{0, 0}, {100, 0}});
        f.m_selectState = 1;
        f.SetPicked(1);
        f.Rare().dragVector = c.dragVector;
        f.DragPreview(0, nullptr, CVector(10, 10, 0), CVector::Add(CVector(10, 10, 0), c.delta));
        ExpectPoint(f.GetVertexPositions()[0], c.dx, c.dy, 1e-9);
        ExpectPoint(f.GetVertexPositions()[1], 100 + c.dx, c.dy, 1e-9);
        EXPECT_EQ(f.draws, 0); // no context: nothing drawn
    }
    // Unpicked: the whole pointer move.
    PickProbe f;
    GivePolyline(f, {{0, 0}, {100, 0}});
    f.m_selectState = 1;
    f.DragPreview(0, nullptr, CVector(0, 0, 0), CVector(3, 4, 0));
    ExpectPoint(f.GetVertexPositions()[1], 103, 4, 1e-9);
}

TEST_F(FigureHighlightTest, MoveStepsNotifyOnceAndRestoreThePixels) {
    PickProbe f;
    PixelSquare(f);
    f.drawDraws = true;
    f.m_selectState = 1;
    f.m_handleState = 2;
    MoveCounter listener;
    listener.AttachTo(&f);
    PixelCanvas canvas(400, 300);
    CPen pen;
    pen.CreatePen(PS_DASH, 1, 0x00FF00);
    canvas.dc.SelectObject(pen);
    const std::vector<std::uint32_t> blank = canvas.Snapshot();

    f.DragPreview(0, &canvas.dc, AtPixel(0, 0), AtPixel(30, 10));
    EXPECT_EQ(listener.contexts, std::vector<void*>{&canvas.dc});
    EXPECT_EQ(f.draws, 2);
    EXPECT_FALSE(f.HandlesActive());
    EXPECT_FALSE(canvas.IsWhite(100, 150)); // the first erase drew the old place
    EXPECT_FALSE(canvas.IsWhite(130, 160)); // the figure in its new place
    EXPECT_EQ(f.m_redrawMark, 0);
    EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(canvas.dc.GetCurrentPen().style, PS_DASH);

    // Back again: every pixel as before, one more notification.
    f.DragPreview(0, &canvas.dc, AtPixel(30, 10), AtPixel(0, 0));
    EXPECT_EQ(canvas.Snapshot(), blank);
    EXPECT_EQ(listener.contexts.size(), 2u);
    ExpectPoint(f.GetVertexPositions()[0], AtPixel(100, 100).x, AtPixel(100, 100).y, 1e-9);

    // The fast drag draws through the highlight instead.
    FastDrag() = 1;
    f.DragPreview(0, &canvas.dc, AtPixel(0, 0), AtPixel(1, 1));
    EXPECT_EQ(f.draws, 4);
    EXPECT_EQ(f.highlights, 0); // not selected: the machine drew nothing
}

TEST_F(FigureHighlightTest, HandleDragsByTransformMode) {
    const struct {
        int mode;
        std::vector<int> scaleAxes;
        std::vector<int> rotateAxes;
        int handleDraws;
        int moves;
        int draws;
    } cases[] = {
        {0, {-1}, {}, 0, 1, 2}, {1, {2}, {}, 0, 1, 2}, {2, {1}, {}, 0, 1, 2},
        {4, {}, {-1}, 0, 3, 2}, {5, {}, {}, 1, 0, 0}, // each of RotateToward's two turns notifies too
    };
    for (const auto& c : cases) {
        PickProbe f;
        PixelSquare(f);
        f.m_selectState = 2;
        f.m_transformMode = c.mode;
        f.m_pivotShown = 1;
        MoveCounter listener;
        listener.AttachTo(&f);
        PixelCanvas canvas(400, 300);
        f.DragPreview(0, &canvas.dc, AtPixel(200, 200), AtPixel(220, 230));
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(f.scaleAxes, c.scaleAxes);
        EXPECT_EQ(f.rotateAxes, c.rotateAxes);
        EXPECT_EQ(f.handleDraws, c.handleDraws);
        EXPECT_EQ(listener.contexts.size(), static_cast<std::size_t>(c.moves));
        EXPECT_EQ(f.draws, c.draws);
        EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
    }

    // A figure that ignores handles after the transform goes on to the move's
    // redraw: two notifications, the second with the context.
    PickProbe f;
    PixelSquare(f);
    f.m_selectState = 2;
    f.m_transformMode = 1;
    f.SetIgnoreHandles(1);
    MoveCounter listener;
    listener.AttachTo(&f);
    PixelCanvas canvas(400, 300);
    f.DragPreview(0, &canvas.dc, AtPixel(200, 200), AtPixel(220, 230));
    EXPECT_EQ(listener.contexts, (std::vector<void*>{nullptr, &canvas.dc}));
}

TEST_F(FigureHighlightTest, StrokePenFromTheFigureStyle) {
    PickProbe f;
    f.m_penStyle = PS_GEOMETRIC | PS_USERSTYLE;
    f.m_penWidth = 3;
    f.m_strokeBrush.lbColor = 0x00112233;
    f.SetDashes(std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{4, 2}));
    CPen pen = f.MakeStrokePen();
    EXPECT_TRUE(pen.valid);
    EXPECT_EQ(pen.userStyle, (std::vector<std::uint32_t>{4, 2}));

    // Dashes with another style are not passed; a style the context refuses
    // (a cosmetic pen wider than 1) becomes a solid pen of the width and colour.
    f.m_penStyle = PS_COSMETIC | PS_DASH;
    pen = f.MakeStrokePen();
    EXPECT_TRUE(pen.valid);
    EXPECT_EQ(pen.style & PS_STYLE_MASK, PS_SOLID);
    EXPECT_EQ(pen.width, 3);
    EXPECT_EQ(pen.colour & 0xFFFFFF, 0x112233u);
    EXPECT_TRUE(pen.userStyle.empty());
}

} // namespace
