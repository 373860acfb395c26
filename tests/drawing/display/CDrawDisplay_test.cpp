#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "drawing/display/DrawDisplay.h"
#include "drawing/display_figures.h"
#include "geometry/ViewState.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "mesh/render_builders.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"
#include "render3d/CRender.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr COLORREF kRedRef = 0x0000FF, kGreenRef = 0x00FF00, kBlueRef = 0xFF0000;

class CDrawDisplayTest : public testing::Test {
protected:
    void TearDown() override {
        ::unsetenv("ORVOCAD_RENDERER");
        ::unsetenv("ORVOCAD_PERF_LOG");
        ::unsetenv("ORVOCAD_PERF_REPEAT");
        ::unsetenv("ORVOCAD_PERF_SLOW_MS");
        SetPerfClockForTesting(nullptr);
        g_displayNowNs = 0;
    }
    ProbeFigure* Add(std::string name, bool renderable, double x = 0, double y = 0, double side = 10) {
        auto figure = std::make_unique<ProbeFigure>(std::move(name), &log, renderable, x, y, side);
        ProbeFigure* raw = figure.get();
        EXPECT_NE(draw.AddOwnedFigure(std::move(figure)), nullptr);
        return raw;
    }
    void Paint() {
        draw.m_dirty = true;
        draw.m_showAxes = false;
        draw.Draw(&canvas.dc, &canvas.dc, CSize(canvas.width, canvas.height));
    }

    CDraw draw;
    DisplayCanvas canvas;
    std::vector<std::string> log;
};

TEST_F(CDrawDisplayTest, ACleanDrawingPaintsNothing) {
    canvas.dc.FillSolidRect(0, 0, 400, 300, 0x123456);
    const std::vector<std::uint32_t> before = canvas.Snapshot();
    draw.m_dirty = false;
    Add("A", true);
    EXPECT_EQ(draw.Draw(&canvas.dc, &canvas.dc, CSize(400, 300)), CRect{});
    EXPECT_EQ(canvas.Snapshot(), before);
    EXPECT_TRUE(log.empty());
}

TEST_F(CDrawDisplayTest, DrawClearsTheBufferWithABorderDrawsTheAxesAndGivesTheWindow) {
    // The buffer in plain pixels: the border and the white.
    PixelCanvas plain(400, 300);
    plain.dc.FillSolidRect(0, 0, 400, 300, 0x123456);
    draw.m_dirty = true;
    const CRect result = draw.Draw(&plain.dc, &plain.dc, CSize(400, 300));
    const CPoint a = CVector::WindowTopLeft().ToScreenPoint();
    const CPoint b = CVector::WindowBottomRight().ToScreenPoint();
    EXPECT_EQ(result, (CRect{a.x, a.y, b.x, b.y}));
    EXPECT_FALSE(draw.m_dirty);
    auto at = [&](int x, int y) { return plain.bitmap.Image()->pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(0, 150), 0x0C0C00u); // the border, RGB(12, 12, 0)
    EXPECT_EQ(at(399, 150), 0x0C0C00u);
    EXPECT_EQ(at(120, 60), 0xFFFFFFu);

    // The axis marks run 100 units from the camera position.
    draw.m_dirty = true;
    draw.Draw(&canvas.dc, &canvas.dc, CSize(400, 300));
    const CVector eye = CVector::CameraPosition();
    EXPECT_EQ(canvas.ColourAt(eye.x + 50, eye.y), 0x0C0C00u);
    EXPECT_EQ(canvas.ColourAt(eye.x, eye.y + 50), 0x0C0C00u);
}

TEST_F(CDrawDisplayTest, AFigureDrawnWithTheDeviceContextLiesBetweenTheBatchesAroundIt) {
    for (const bool gdiOnly : {false, true}) {
        SCOPED_TRACE(gdiOnly ? "ORVOCAD_RENDERER=gdi" : "renderer");
        ResetD2DState();
        if (gdiOnly) ::setenv("ORVOCAD_RENDERER", "gdi", 1);
        CDraw drawing;
        log.clear();
        auto add = [&](const char* name, bool renderable, double x, COLORREF colour) {
            auto figure = std::make_unique<ProbeFigure>(name, &log, renderable, x, 0, 30 - x);
            figure->paint = true;
            figure->colour = colour;
            drawing.AddOwnedFigure(std::move(figure));
        };
        add("A", true, 0, kRedRef);
        add("B", false, 10, kGreenRef);
        add("C", true, 20, kBlueRef);
        drawing.m_dirty = true;
        drawing.m_showAxes = false;
        drawing.Draw(&canvas.dc, &canvas.dc, CSize(400, 300));
        if (gdiOnly)
            EXPECT_EQ(log, (std::vector<std::string>{"DA", "DB", "DC"}));
        else
            EXPECT_EQ(log, (std::vector<std::string>{"RA", "SA", "DB", "RC", "SC"}));
        EXPECT_EQ(canvas.ColourAt(5, 5), kRed);
        EXPECT_EQ(canvas.ColourAt(15, 5), kGreen);
        EXPECT_EQ(canvas.ColourAt(25, 5), kBlue);
        EXPECT_FALSE(IsD2DOnDCActive());
    }
}

TEST_F(CDrawDisplayTest, ABlockSharesTheBatchAndAFlushingChildGetsItsSecondPassAtOnce) {
    auto block = std::make_unique<ProbeFigure>("K", &log, false);
    block->children.push_back(std::make_unique<ProbeFigure>("1", &log, true));
    block->children.push_back(std::make_unique<ProbeFigure>("2", &log, true));
    draw.AddOwnedFigure(std::move(block));
    Add("A", true);
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"OK", "R1", "R2", "RA", "S1", "S2", "SA", "SK"}));

    CDraw other;
    log.clear();
    auto mixed = std::make_unique<ProbeFigure>("K", &log, false);
    mixed->children.push_back(std::make_unique<ProbeFigure>("1", &log, true));
    mixed->children.push_back(std::make_unique<ProbeFigure>("2", &log, false));
    other.AddOwnedFigure(std::move(mixed));
    other.AddOwnedFigure(std::make_unique<ProbeFigure>("A", &log, true));
    other.m_showAxes = false;
    other.Draw(&canvas.dc, &canvas.dc, CSize(400, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"OK", "R1", "S1", "D2", "SK", "RA", "SA"}));
}

TEST_F(CDrawDisplayTest, ABatchThatFailsToCloseIsDrawnAgainWithoutASecondPass) {
    Add("A", true);
    Add("B", true);
    FailNextEndD2DOnDCForTesting();
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"RA", "RB", "DA", "DB"}));
    log.clear();
    Paint(); // the next batch closes normally
    EXPECT_EQ(log, (std::vector<std::string>{"RA", "RB", "SA", "SB"}));
}

TEST_F(CDrawDisplayTest, TheFrontLayerLiesOverABackLayerMadeLater) {
    draw.AddLayerToList(nullptr, "Back");
    draw.AddLayerToList(nullptr, "Front"); // index 0
    draw.MakeLayerCurrent("Front");
    ProbeFigure* front = Add("F", false);
    front->paint = true;
    front->colour = kGreenRef;
    draw.MakeLayerCurrent("Back");
    ProbeFigure* back = Add("K", false);
    back->paint = true;
    back->colour = kRedRef;
    draw.MakeLayerCurrent("Normal");
    Add("N", false);
    Paint();
    // "Normal" is the last of the list: painted first.
    EXPECT_EQ(log, (std::vector<std::string>{"DN", "DK", "DF"}));
    EXPECT_EQ(canvas.ColourAt(5, 5), kGreen);

    log.clear();
    draw.ToggleLayerHidden("Back");
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"DN", "DF"}));
}

TEST_F(CDrawDisplayTest, FiguresOnNoListedLayerComeFirstUnlessTheirOwnLayerIsHidden) {
    Add("A", false);
    ProbeFigure* ghost = Add("G", false);
    LayerRecord layer;
    layer.name = "Ghost";
    layer.hidden = false;
    ghost->SetLayer(layer);
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"DG", "DA"}));
    log.clear();
    layer.hidden = true;
    ghost->SetLayer(layer);
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"DA"}));
}

TEST_F(CDrawDisplayTest, HiddenAndDraggedFiguresAreLeftOut) {
    ProbeFigure* hidden = Add("H", false);
    ProbeFigure* dragged = Add("G", false);
    Add("A", false);
    hidden->SetHidden(true);
    draw.m_dragCache.active = true;
    draw.m_dragCache.figures = {dragged};
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"DA"}));
    draw.m_dragCache.active = false;
    log.clear();
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"DG", "DA"}));
}

TEST_F(CDrawDisplayTest, TheCullSeesEachChangeOfAFigureOnTheNextPass) {
    using Log = std::vector<std::string>;
    draw.AddLayerToList(nullptr, "Off"); // the front layer; "Normal" is painted first
    ProbeFigure* a = Add("A", false, 0, 0);
    ProbeFigure* b = Add("B", false, 5000, 5000);
    auto drawn = [&] {
        log.clear();
        Paint();
        return log;
    };
    EXPECT_EQ(drawn(), (Log{"DA"}));
    EXPECT_EQ(drawn(), (Log{"DA"})); // a pass with nothing changed

    b->Move(CVector(-5000, -5000, 0, 0));
    b->Refresh();
    EXPECT_EQ(drawn(), (Log{"DA", "DB"}));
    a->Move(CVector(5000, 0, 0, 0));
    a->Refresh();
    EXPECT_EQ(drawn(), (Log{"DB"}));
    CAABB wide; // resized back over the window
    wide.Update(CVector(-10, -5, 0));
    wide.Update(CVector(5010, 5, 0));
    a->SetBoundingBox(wide);
    EXPECT_EQ(drawn(), (Log{"DA", "DB"}));

    a->SetLayer(draw.m_layers[0]);
    EXPECT_EQ(drawn(), (Log{"DB", "DA"}));
    draw.ToggleLayerHidden("Off");
    EXPECT_EQ(drawn(), (Log{"DB"}));
    draw.ToggleLayerHidden("Off");
    a->SetLayer(draw.m_layers[1]);
    EXPECT_EQ(drawn(), (Log{"DA", "DB"}));

    b->SetHidden(true);
    EXPECT_EQ(drawn(), (Log{"DA"}));
    b->SetHidden(false);
    EXPECT_EQ(drawn(), (Log{"DA", "DB"}));

    Add("C", false, 20, 20);
    EXPECT_EQ(drawn(), (Log{"DA", "DB", "DC"}));
    Add("E", false, 5000, 5000);
    EXPECT_EQ(drawn(), (Log{"DA", "DB", "DC"}));
    draw.m_figures.MoveItem(3, 0); // E A B C
    EXPECT_EQ(drawn(), (Log{"DA", "DB", "DC"}));
    draw.m_figures.MoveItem(3, 1); // E C A B
    EXPECT_EQ(drawn(), (Log{"DC", "DA", "DB"}));
    draw.TakeFigure(2).reset();
    EXPECT_EQ(drawn(), (Log{"DC", "DB"}));
    // A figure made where a deleted one lay, in its place in the list.
    draw.TakeFigure(1).reset();
    Add("D", false, 30, 30);
    draw.m_figures.MoveItem(2, 1); // E D B
    EXPECT_EQ(drawn(), (Log{"DD", "DB"}));

    // Boxes that touch the window's edges show, a hair further out not,
    // wherever the edges fall between floats.
    auto place = [&](double x0, double x1) {
        CAABB box;
        box.Update(CVector(x0, 0, 0));
        box.Update(CVector(x1, 10, 0));
        b->SetBoundingBox(box);
        return drawn();
    };
    for (const double pan : {0.1, 0.37, 0.61, 0.83}) {
        SCOPED_TRACE(pan);
        draw.m_camera.Move(CVector(pan, pan, 0, 0));
        drawn();
        const CAABB view = draw.m_viewBox;
        EXPECT_EQ(place(view.min.x - 50, view.min.x), (Log{"DD", "DB"}));
        EXPECT_EQ(place(view.min.x - 50, std::nextafter(view.min.x, -1e300)), (Log{"DD"}));
        EXPECT_EQ(place(view.max.x, view.max.x + 50), (Log{"DD", "DB"}));
        EXPECT_EQ(place(std::nextafter(view.max.x, 1e300), view.max.x + 50), (Log{"DD"}));
    }
}

TEST_F(CDrawDisplayTest, PaintOrderFollowsTheLayerListAsItIsReorderedAndRenamed) {
    using Log = std::vector<std::string>;
    draw.AddLayerToList(nullptr, "B");
    draw.AddLayerToList(nullptr, "A"); // the list: A, B, Normal
    ASSERT_EQ(draw.m_layers.size(), 3u);
    ProbeFigure* a = Add("A", false);
    ProbeFigure* b = Add("B", false);
    Add("N", false);
    a->SetLayer(draw.m_layers[0]);
    b->SetLayer(draw.m_layers[1]);
    auto drawn = [&] {
        log.clear();
        Paint();
        return log;
    };
    EXPECT_EQ(drawn(), (Log{"DN", "DB", "DA"}));
    std::swap(draw.m_layers[0], draw.m_layers[1]); // B, A, Normal
    EXPECT_EQ(drawn(), (Log{"DN", "DA", "DB"}));
    std::swap(draw.m_layers[1], draw.m_layers[2]); // B, Normal, A
    EXPECT_EQ(drawn(), (Log{"DA", "DN", "DB"}));
    // Two layers of one name: the first in the list decides. "B" leaves the
    // list, so its figure comes first.
    draw.m_layers[0].name = "Normal"; // Normal (hidden), Normal, A
    draw.m_layers[0].hidden = true;
    EXPECT_EQ(drawn(), (Log{"DB", "DA"}));
    draw.m_layers[0].hidden = false;
    draw.m_layers[1].hidden = true;
    EXPECT_EQ(drawn(), (Log{"DB", "DA", "DN"}));
    draw.m_layers[1].name = "Other"; // Normal, Other (hidden), A
    EXPECT_EQ(drawn(), (Log{"DB", "DA", "DN"}));
}

TEST_F(CDrawDisplayTest, TheCullNeverLeavesOutAFigureThatShowsWhateverChangesBetweenPasses) {
    // Random changes between passes; each pass must draw exactly the figures
    // whose boxes meet the window, on shown layers, not hidden.
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto coordinate = [&] { return static_cast<double>(pick(1600) - 800); };
    draw.AddLayerToList(nullptr, "Other");
    int made = 0;
    auto add = [&] { Add(std::to_string(made++), false, coordinate(), coordinate(), 5 + pick(200)); };
    for (int i = 0; i < 60; ++i)
        add();
    for (int step = 0; step < 300; ++step) {
        const int count = static_cast<int>(draw.m_figures.size());
        CFigure* figure = draw.m_figures[static_cast<std::size_t>(pick(count))];
        switch (pick(8)) {
        case 0:
            figure->Move(CVector(coordinate() / 4, coordinate() / 4, 0, 0));
            figure->Refresh();
            break;
        case 1: {
            CAABB box;
            box.Update(CVector(coordinate(), coordinate(), 0));
            box.Update(CVector(coordinate(), coordinate(), 0));
            figure->SetBoundingBox(box);
            break;
        }
        case 2: figure->SetHidden(!figure->IsHidden()); break;
        case 3: figure->SetLayer(draw.m_layers[static_cast<std::size_t>(pick(2))]); break;
        case 4: draw.ToggleLayerHidden("Other"); break;
        case 5: add(); break;
        case 6: if (count > 10) draw.TakeFigure(pick(count)).reset(); break;
        default: draw.m_figures.MoveItem(static_cast<std::size_t>(pick(count)), static_cast<std::size_t>(pick(count)));
        }
        log.clear();
        Paint();
        std::vector<std::string> expected;
        for (CFigure* f : draw.m_figures) {
            const bool layerShown = !draw.m_layers[f->GetLayerRef().name == "Other" ? 0 : 1].hidden;
            if (f->GetBoundingBox().Intersect2D(draw.m_viewBox) && !f->IsHidden() && layerShown)
                expected.push_back("D" + static_cast<ProbeFigure*>(f)->Name());
        }
        std::sort(expected.begin(), expected.end());
        std::sort(log.begin(), log.end());
        ASSERT_EQ(log, expected) << "step " << step;
    }
}

TEST_F(CDrawDisplayTest, ALargeDrawingShowsExactlyWhatMeetsTheWindowInPaintOrderWhereverItIsPanned) {
    // Figures over an area many windows wide, with boxes across several
    // windows, huge, beyond single precision, thin or empty among them;
    // passes with nothing changed between pans and changes, so that the
    // cull's index over the boxes is built, used and dropped again. Each pass
    // must draw exactly what shows, in paint order.
    std::mt19937 random(11);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto spot = [&] { return static_cast<double>(pick(12000) - 6000); };
    auto box = [](double x0, double y0, double x1, double y1) {
        CAABB b;
        b.Update(CVector(x0, y0, 0));
        b.Update(CVector(x1, y1, 0));
        return b;
    };
    auto oddBox = [&]() -> CAABB {
        switch (pick(6)) {
        case 0: return box(-1e7, spot(), 1e7, spot());     // across everything
        case 1: return box(-1e39, -1e39, spot(), spot());  // beyond float range
        case 2: return box(spot(), spot(), 1e300, spot()); // reaching far out
        case 3: return box(spot(), -6000, spot(), 6000);   // a thin column
        case 4: return CAABB();                            // empty
        default: {
            const double x = spot(), y = spot();
            return box(x, y, x, y + pick(100)); // no width
        }
        }
    };
    draw.AddLayerToList(nullptr, "Other");
    int made = 0;
    auto add = [&] {
        // Some across several cells of any grid the index may choose.
        Add(std::to_string(made++), false, spot(), spot(), pick(8) == 0 ? 1 + pick(1500) : 1 + pick(40));
    };
    for (int i = 0; i < 1500; ++i)
        add();
    for (int i = 0; i < 20; ++i)
        draw.m_figures[static_cast<std::size_t>(pick(1500))]->SetBoundingBox(oddBox());

    double panX = 0, panY = 0, zoomNow = 1;
    for (int step = 0; step < 300; ++step) {
        const int count = static_cast<int>(draw.m_figures.size());
        CFigure* figure = draw.m_figures[static_cast<std::size_t>(pick(count))];
        switch (pick(13)) {
        case 0:
        case 1: break; // nothing changed
        case 12: {
            // A window a quarter as wide, as wide, or three times as wide.
            const double zoom[] = {4.0, 1.0, 1 / 3.0};
            const double to = zoom[pick(3)];
            ScaleViewWindow(to / zoomNow);
            zoomNow = to;
            break;
        }
        case 2:
        case 3:
        case 4: {
            // Anywhere over the figures or past their edge, or somewhere empty.
            const double far = pick(4) == 0 ? 90000 : 0;
            const double x = spot() * 1.2 + far, y = spot() * 1.2 - far;
            MoveCameraXY(CVector(x - panX, y - panY, 0, 0));
            panX = x, panY = y;
            break;
        }
        case 5: {
            const double x = spot(), y = spot();
            figure->SetBoundingBox(box(x, y, x + pick(300), y + pick(300)));
            break;
        }
        case 6: figure->SetBoundingBox(oddBox()); break;
        case 7: figure->SetHidden(!figure->IsHidden()); break;
        case 8: figure->SetLayer(draw.m_layers[static_cast<std::size_t>(pick(2))]); break;
        case 9: add(); break;
        case 10: draw.TakeFigure(pick(count)).reset(); break;
        default: draw.m_figures.MoveItem(static_cast<std::size_t>(pick(count)), static_cast<std::size_t>(pick(count)));
        }
        log.clear();
        Paint();
        // Paint order: the layer "Normal" (last in the list) first, then "Other".
        std::vector<std::string> expected;
        for (const bool other : {false, true}) {
            if (draw.m_layers[other ? 0 : 1].hidden) continue;
            for (CFigure* f : draw.m_figures) {
                const CAABB b = f->GetBoundingBox();
                if ((f->GetLayerRef().name == "Other") != other || b.IsEmpty() || f->IsHidden()) continue;
                if (!std::isfinite(b.min.x) || !std::isfinite(b.max.x) || !std::isfinite(b.min.y) ||
                    !std::isfinite(b.max.y))
                    continue;
                if (b.Intersect2D(draw.m_viewBox)) expected.push_back("D" + static_cast<ProbeFigure*>(f)->Name());
            }
        }
        ASSERT_EQ(log, expected) << "step " << step;
    }
}

TEST_F(CDrawDisplayTest, CullingKeepsEveryFigureWhoseBoxMeetsTheWindow) {
    // Squares across the window's edges, at two offsets against the window and
    // under zoomed cameras, in the front view's box test and in the projected
    // test of other views. (The drawing's own camera has no frame here, so
    // moving it would leave the view where it is: the squares move instead.)
    for (const bool view3D : {false, true}) {
        for (const double zoom : {1.0, 2.0, 0.5}) {
            std::vector<std::string> unshifted;
            for (const double pan : {0.0, 137.0}) {
                SCOPED_TRACE(testing::Message() << "3D " << view3D << " zoom " << zoom << " pan " << pan);
                CDraw drawing;
                drawing.m_view3D = view3D;
                if (view3D) drawing.SetViewPreset("top");
                drawing.m_camera.SetZoom(static_cast<float>(zoom));
                // The window is the viewport's rectangle on the screen,
                // whatever the camera's zoom.
                const CVector size = CVector::ViewportSize();
                const CRect window{std::min(0, int(size.x)), std::min(0, int(size.y)), std::max(0, int(size.x)),
                                   std::max(0, int(size.y))};
                std::vector<std::string> expected;
                log.clear();
                int n = 0;
                for (double x = -2000 + pan; x <= 2000 + pan; x += 97) {
                    for (double y = -1500 - pan; y <= 1500 - pan; y += 89) {
                        const std::string name = std::to_string(n++);
                        drawing.AddOwnedFigure(std::make_unique<ProbeFigure>(name, &log, false, x, y, 20));
                        CPoint p[2] = {CVector(x, y, 0, 1).ToScreenPoint(),
                                       CVector(x + 20, y + 20, 0, 1).ToScreenPoint()};
                        const bool meets = std::max(p[0].x, p[1].x) >= window.left &&
                                           std::min(p[0].x, p[1].x) <= window.right &&
                                           std::max(p[0].y, p[1].y) >= window.top &&
                                           std::min(p[0].y, p[1].y) <= window.bottom;
                        // Boxes within a pixel of the edge may go either way.
                        const bool nearEdge = std::abs(std::max(p[0].x, p[1].x) - window.left) <= 1 ||
                                              std::abs(std::min(p[0].x, p[1].x) - window.right) <= 1 ||
                                              std::abs(std::max(p[0].y, p[1].y) - window.top) <= 1 ||
                                              std::abs(std::min(p[0].y, p[1].y) - window.bottom) <= 1;
                        if (nearEdge) continue;
                        if (meets) expected.push_back("D" + name);
                    }
                }
                drawing.m_showAxes = false;
                drawing.Draw(&canvas.dc, &canvas.dc, CSize(400, 300));
                std::vector<std::string> drawn;
                for (const std::string& entry : log)
                    if (std::find(expected.begin(), expected.end(), entry) != expected.end())
                        drawn.push_back(entry);
                EXPECT_EQ(drawn, expected);
                EXPECT_LT(log.size(), static_cast<std::size_t>(n)); // something was culled
                if (pan != 0.0) EXPECT_NE(expected, unshifted) << "the offset changed nothing";
                else unshifted = expected;
            }
        }
    }
}

TEST_F(CDrawDisplayTest, EmptyOrNotFiniteBoxesAreNotDrawnNorMerged) {
    Add("A", false, 0, 0, 10);
    auto empty = std::make_unique<ProbeFigure>("E", &log, false);
    empty->SetBoundingBox(CAABB());
    draw.AddOwnedFigure(std::move(empty));
    auto nan = std::make_unique<ProbeFigure>("N", &log, false);
    CAABB box;
    box.Update(CVector(0, 0, 0));
    box.Update(CVector(5, 5, 0));
    box.max.x = std::nan("");
    nan->SetBoundingBox(box);
    draw.AddOwnedFigure(std::move(nan));
    draw.AddFigure(nullptr);
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"DA"}));
    EXPECT_EQ(draw.m_drawnBox.max.x, 10.0);
}

TEST_F(CDrawDisplayTest, AClippedRenderCullsAgainstTheClipAndAnEmptyClipDrawsNothing) {
    Add("A", false, 0, 0);
    Add("B", false, 300, 0);
    draw.m_clippedRender = true;
    const CRect a = DeviceSquare(canvas.dc, 0, 0, 10);
    CPoint corners[2] = {{a.left - 2, a.top - 2}, {a.right + 2, a.bottom + 2}};
    canvas.dc.DPtoLP(corners, 2);
    const int saved = canvas.dc.SaveDC();
    canvas.dc.IntersectClipRect(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                                std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"DA"}));
    canvas.dc.RestoreDC(saved);

    log.clear();
    canvas.dc.IntersectClipRect(0, 0, 0, 0);
    Paint();
    EXPECT_TRUE(log.empty());
}

TEST_F(CDrawDisplayTest, ThePerformanceLogGetsOneLinePerPassAndTheSumsOfSlowPasses) {
    char pattern[] = "/tmp/orvo_display_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / "perf.log";
    auto read = [&] {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    ::setenv("ORVOCAD_PERF_LOG", file.c_str(), 1);
    ::setenv("ORVOCAD_PERF_REPEAT", "2", 1);
    ::setenv("ORVOCAD_PERF_SLOW_MS", "5", 1);
    ResetPerfLog();
    SetPerfClockForTesting(&DisplayTestClock);
    ProbeFigure* a = Add("A", false);
    a->drawMs = 1.0;
    Add("B", true);
    Paint();
    const std::string fast = read();
    EXPECT_NE(fast.find("display_ms=1.00 pass=0 figures=2 d2d=1\n"), std::string::npos) << fast;
    EXPECT_NE(fast.find("pass=1 "), std::string::npos);
    EXPECT_NE(fast.find("pass=2 "), std::string::npos);
    EXPECT_EQ(fast.find("pass=3 "), std::string::npos);
    EXPECT_EQ(fast.find("sum="), std::string::npos) << fast;
    EXPECT_EQ(FindPerfCounter(perf_names::kDisplayGdi).count, 0); // fast passes drop their counters

    a->drawMs = 10.0;
    Paint();
    const std::string slow = read().substr(fast.size());
    EXPECT_NE(slow.find("display_ms=10.00 pass=0"), std::string::npos) << slow;
    EXPECT_NE(slow.find("sum=display.gdi ms=10.0 n=1"), std::string::npos) << slow;
    EXPECT_NE(slow.find("sum=display.d2d ms=0.0 n=1\n"), std::string::npos) << slow;
    EXPECT_NE(slow.find("sum=display.d2d.other ms=0.0 n=1\n"), std::string::npos) << slow;
    fs::remove_all(dir);
}

TEST_F(CDrawDisplayTest, ThresholdsOfZeroOrLessMakeEveryPassSlow) {
    for (const char* value : {"0", "-3", "2"}) {
        ::setenv("ORVOCAD_PERF_SLOW_MS", value, 1);
        ResetPerfLog(); // also drops the test clock: set it after
        SetPerfClockForTesting(&DisplayTestClock);
        Paint();
        EXPECT_EQ(IsSlowFrame(), std::string(value) != "2") << value;
    }
}

TEST_F(CDrawDisplayTest, AThrowingFigureIsReportedOnceAndLeavesNoPassOpen) {
    std::vector<std::string> reports;
    SetDisplayErrorHook([&](const std::string& message) { reports.push_back(message); });
    Add("A", true);
    Add("T", false)->throws = true;
    Paint();
    Paint();
    EXPECT_EQ(reports, std::vector<std::string>{"error in display\n"});
    EXPECT_FALSE(draw.m_dirty);
    EXPECT_FALSE(IsD2DOnDCActive());
    EXPECT_TRUE(BeginD2DOnDC(GetD2DRenderer(), &canvas.dc));
    EXPECT_TRUE(EndD2DOnDC(GetD2DRenderer()));
    EXPECT_EQ(canvas.dc.GetMapMode(), MM_TEXT);
}

TEST_F(CDrawDisplayTest, TextsArePutOffOnceTheBudgetIsSpentAndOnlyAddTheirBox) {
    SetPerfClockForTesting(&DisplayTestClock);
    draw.m_deferTextLayout = true;
    Add("S", false)->drawMs = 150.0;
    ProbeFigure* early = Add("E", false, 20, 0);
    early->plainText = true;
    early->drawMs = 60.0; // the pass passes 200 ms here
    ProbeFigure* late = Add("L", false, 40, 0);
    late->plainText = true;
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"DS", "DE"}));
    EXPECT_EQ(draw.m_pendingTextLayout, std::vector<CFigure*>{late});
    EXPECT_EQ(draw.m_drawnBox.max.x, 50.0);

    log.clear();
    Paint(); // still queued: not drawn, not queued twice
    EXPECT_EQ(log, (std::vector<std::string>{"DS", "DE"}));
    EXPECT_EQ(draw.m_pendingTextLayout.size(), 1u);
}

TEST_F(CDrawDisplayTest, ThePassFinishesPendingGeometryOfWhatItDraws) {
    ProbeFigure* a = Add("A", false);
    a->MarkBuildPending();
    ProbeFigure* b = Add("B", false, 5000, 5000); // outside the window
    b->MarkBuildPending();
    draw.CountDeferredFigures();
    ASSERT_EQ(draw.m_deferredCount, 2);
    Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"BA", "DA"}));
    EXPECT_EQ(draw.m_deferredCount, 1);
}

TEST_F(CDrawDisplayTest, ZeroSizedBuffersAndNullContextsDrawNothing) {
    Add("A", true);
    draw.Draw(nullptr, nullptr, CSize(0, 0));
    EXPECT_FALSE(draw.m_dirty);
    CDC empty;
    draw.m_dirty = true;
    draw.Draw(&empty, &empty, CSize(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"DA"})); // no surface: drawn with the device context
    EXPECT_FALSE(IsD2DOnDCActive());
}

// A surface: drawing it hands its mesh, a red square at the near plane, to
// the software renderer.
class SurfaceProbe : public ProbeFigure {
public:
    SurfaceProbe() : ProbeFigure("M", nullptr, false, -6, -6, 4) {
        AddSquare(mesh, -6, -6, -2, -2, 500);
        mesh.SetTexture(nullptr, 0, 0, &light);
    }
    void Draw(CDC*) override {
        ++draws;
        mesh.QueueForSoftwareRender();
    }
    int draws = 0;
    CMesh mesh;
    LightingRecord light = FlatLighting(1, 0, 0);
};

TEST_F(CDrawDisplayTest, ShadedSurfacesAreRasterisedAfterTheFiguresAndWireframeLeavesThemOut) {
    GetRenderer();
    ResetViewState(); // the drawing's camera leaves its own projection
    UsePixelView(16, true);
    auto owned = std::make_unique<SurfaceProbe>();
    SurfaceProbe* surface = owned.get();
    draw.AddOwnedFigure(std::move(owned));
    for (const bool shaded : {true, false}) {
        SCOPED_TRACE(shaded ? "shaded" : "wireframe");
        BackBufferView view(16, 16);
        SetShadedRender(shaded);
        draw.m_dirty = true;
        CDC buffer;
        buffer.SelectObject(view.bitmap);
        const int before = surface->draws;
        draw.display(&buffer, &buffer);
        EXPECT_EQ(surface->draws, before + 1);
        EXPECT_EQ(view.At(4, 4), shaded ? kRed : kWhitePixel);
        EXPECT_EQ(view.At(12, 12), kWhitePixel);
        EXPECT_FALSE(MeshHandOffState().hasDepth); // the pass is closed
    }
}

} // namespace
