// The tiled repaint against the one-pass repaint on the drawing's own
// display: the same pixels at the tiles' edges, with deferred builds, and on
// the inputs that break naive tiling.
#include "drawing/display/TiledPaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/pixel_canvas.h"
#include "platform/paint_threads.h"

namespace {

// Pixels that differ by more than one level in a channel, and those that differ at all.
struct Diff {
    int beyondOneLevel = 0;
    int differing = 0;
};

Diff Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Diff diff;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++diff.differing;
        for (int shift : {0, 8, 16}) {
            const int p = static_cast<int>((a[i] >> shift) & 0xFF), q = static_cast<int>((b[i] >> shift) & 0xFF);
            if (std::abs(p - q) > 1) {
                ++diff.beyondOneLevel;
                break;
            }
        }
    }
    return diff;
}

// A canvas whose centre shows the drawing origin.
struct CentredCanvas : PixelCanvas {
    CentredCanvas(int w, int h) : PixelCanvas(w, h) {
        const CPoint origin = CVector(0, 0, 0).ToScreenPoint();
        dc.SetWindowOrg(origin.x - w / 2, origin.y - h / 2);
    }
};

std::vector<std::uint32_t> Paint(CDraw& draw, int threads, int w, int h) {
    SetPaintThreadCount(threads);
    CentredCanvas canvas(w, h);
    draw.m_dirty = true;
    draw.Draw(&canvas.dc, &canvas.dc, CSize(w, h));
    return canvas.Snapshot();
}

CFigure* AddLine(CDraw& draw, CVector a, CVector b) {
    CFigure* line = draw.AddOwnedFigure(std::make_unique<CLine>(a, b));
    line->Refresh();
    return line;
}

// Figures that cross every tile's edge of a 400 x 300 canvas on four threads.
void CrossTheEdges(CDraw& draw) {
    AddLine(draw, CVector(-180, -140, 0), CVector(170, 140, 0))->SetPenWidth(9);
    CFigure* dashed = AddLine(draw, CVector(-150, 140, 0), CVector(-120, -140, 0));
    dashed->SetPenWidth(2);
    dashed->SetDashStyle(2);
    CFigure* filled = draw.AddOwnedFigure(std::make_unique<CRectangle>(CVector(20, -130, 0), CVector(90, 135, 0)));
    filled->SetFilled(1);
    filled->SetFillColor(nullptr, RGB(40, 160, 220));
    filled->SetPenWidth(5);
    filled->Refresh();
    for (int k = 0; k < 40; ++k)
        AddLine(draw, CVector(-200 + 10 * k, -150, 0), CVector(-190 + 10 * k, 150, 0))
            ->SetStrokeColor(RGB(6 * k, 0, 255 - 6 * k));
}

// Blocks of thick lines across the tiles' edges, one inside another, with
// filled rectangles and level lines between them: each child lies over what
// came before it and under what comes after.
void InterleaveBlocks(CDraw& draw) {
    for (int k = 0; k < 12; ++k) {
        auto block = std::make_unique<CLibS>("Box");
        for (int j = 0; j < 3; ++j) {
            CLine side(CVector(-189.6 + 30 * k + 6 * j, -145.3, 0), CVector(-170.2 + 30 * k + 6 * j, 144.6, 0));
            side.SetPenWidth(1 + 2 * j);
            side.SetStrokeColor(RGB(20 * k, 80 * j, 200));
            block->AddChild(&side);
        }
        if (k % 3 == 0) {
            auto inner = std::make_unique<CLibS>("Inner");
            const CLine cross(CVector(-200 + 30 * k, 0, 0), CVector(-140 + 30 * k, 20, 0));
            inner->AddChild(&cross);
            block->AddChild(inner.get());
        }
        draw.AddOwnedFigure(std::move(block));
        CFigure* filled = draw.AddOwnedFigure(
            std::make_unique<CRectangle>(CVector(-180 + 30 * k, -40 - 8 * k, 0), CVector(-160 + 30 * k, 60, 0)));
        filled->SetFilled(1);
        filled->SetFillColor(nullptr, RGB(200, 10 * k, 40));
        filled->Refresh();
        AddLine(draw, CVector(-200, -119.7 + 20 * k, 0), CVector(200, -119.7 + 20 * k, 0))->SetPenWidth(2);
    }
}

// Enough figures that a full repaint culls them on the painting threads too:
// short lines, some dashed or thick, on listed layers (one of them hidden),
// on a layer the list does not hold and hidden themselves. (None is
// see-through: Qt composes such layers on threads of its own, which the
// ThreadSanitizer run of these tests cannot follow.)
void ManyOnLayers(CDraw& draw) {
    for (const char* name : {"A", "B", "Off"})
        draw.AddLayerToList(nullptr, name);
    draw.m_layers[3].hidden = true;
    LayerRecord unlisted;
    unlisted.name = "Unlisted";
    unlisted.hidden = false;
    for (int i = 0; i < 20000; ++i) {
        const double x = -195.0 + (i * 37) % 390, y = -145.0 + (i * 53) % 290;
        CFigure* line = AddLine(draw, CVector(x, y, 0), CVector(x + 6 + i % 5, y + 4 - i % 9, 0));
        line->SetStrokeColor(RGB((i * 7) % 256, (i * 13) % 256, 90));
        if (i % 11 == 0) line->SetDashStyle(2);
        if (i % 13 == 0) line->SetPenWidth(3);
        if (i % 19 == 0) line->SetHidden(true);
        if (i % 7 == 3)
            line->SetLayer(unlisted);
        else
            line->SetLayer(draw.m_layers[static_cast<std::size_t>(i % 4)]);
    }
}

// Enough figures that the cull finds on the painting threads which go to the
// tiles as they are: plain blocks of lines among filled rectangles, circles
// and lines, a few of the blocks selected, and past the middle a block with
// a block inside, from which the walk goes on one figure at a time.
void ManyWithBlocks(CDraw& draw) {
    for (int i = 0; i < 9000; ++i) {
        const double x = -195.0 + (i * 37) % 390, y = -145.0 + (i * 53) % 290;
        if (i % 10 == 4) {
            auto block = std::make_unique<CLibS>("Box");
            for (int j = 0; j < 3; ++j) {
                CLine side(CVector(x + 2 * j, y, 0), CVector(x + 2 * j + 5, y + 7, 0));
                side.SetPenWidth(1 + 2 * j);
                side.SetStrokeColor(RGB(30 * j, (i * 7) % 256, 200));
                block->AddChild(&side);
            }
            if (i == 5004) {
                auto inner = std::make_unique<CLibS>("Inner");
                const CLine cross(CVector(x, y + 8, 0), CVector(x + 9, y, 0));
                inner->AddChild(&cross);
                block->AddChild(inner.get());
            }
            CFigure* added = draw.AddOwnedFigure(std::move(block));
            if (i % 1000 == 14) added->SetSelected(1);
        } else if (i % 10 == 7) {
            CFigure* filled =
                draw.AddOwnedFigure(std::make_unique<CRectangle>(CVector(x, y, 0), CVector(x + 9, y + 6, 0)));
            filled->SetFilled(1);
            filled->SetFillColor(nullptr, RGB((i * 13) % 256, 140, 60));
            filled->Refresh();
        } else if (i % 10 == 1) {
            draw.AddOwnedFigure(CCercle::FromCentreRadius(CVector(x, y, 0), 2.0f + static_cast<float>(i % 5)));
        } else {
            AddLine(draw, CVector(x, y, 0), CVector(x + 6 + i % 5, y + 4 - i % 9, 0))
                ->SetStrokeColor(RGB((i * 7) % 256, (i * 13) % 256, 90));
        }
    }
}

// Enough lines on one layer that every one goes to the tiles as the cull
// found it, some with line heads, which the pass after the tiles draws.
void ManyWithHeads(CDraw& draw) {
    for (int i = 0; i < 12000; ++i) {
        const double x = -195.0 + (i * 37) % 390, y = -145.0 + (i * 53) % 290;
        CFigure* line = AddLine(draw, CVector(x, y, 0), CVector(x + 12 + i % 5, y + 9 - i % 17, 0));
        if (i % 301 == 7) line->SetStartHead(1);
        if (i % 457 == 11) line->SetEndHead(2);
    }
}

// Short lines of pens wider than a pixel, many of them across the bands' cuts.
void WideShortLines(CDraw& draw) {
    for (int i = 0; i < 3000; ++i) {
        const double x = -195.0 + (i * 37) % 385 + 0.1 * (i % 7),
                     y = -145.0 + (i * 53) % 285 + 0.13 * (i % 5);
        CFigure* line = AddLine(draw, CVector(x, y, 0), CVector(x + 5, y + 7, 0));
        line->SetPenWidth(2 + i % 6);
        line->SetStrokeColor(RGB((i * 7) % 256, (i * 13) % 256, 90));
    }
}

// Wide lines that leave the canvas, across the cuts and beyond its edges.
void WideLinesPastTheEdges(CDraw& draw) {
    for (int k = 0; k < 8; ++k) {
        AddLine(draw, CVector(-260.3 + 3.1 * k, -120.7 + 31.3 * k, 0), CVector(250.6, -90.2 + 30.9 * k, 0))
            ->SetPenWidth(2 + k % 5);
        AddLine(draw, CVector(-170.2 + 41.7 * k, -190.4, 0), CVector(-150.9 + 40.3 * k, 185.1, 0))
            ->SetPenWidth(3 + k % 4);
    }
    AddLine(draw, CVector(-260.2, -200.3, 0), CVector(259.6, 199.1, 0))->SetPenWidth(5);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
    const char* name;
    int width, height;
    std::function<void(CDraw&)> fill;
};

class TiledPaintTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { SetTiledRunMinimum(1); }
    void TearDown() override {
        SetPaintThreadCount(0);
        SetTiledRunMinimum(0);
    }
};

TEST_P(TiledPaintTest, TilesGiveTheOnePassPixels) {
    const Case& c = GetParam();
    CDraw draw;
    draw.m_showAxes = false;
    c.fill(draw);
    const std::vector<std::uint32_t> one = Paint(draw, 1, c.width, c.height);
    const std::vector<std::uint32_t> tiled = Paint(draw, 4, c.width, c.height);
    const Diff diff = Compare(one, tiled);
    EXPECT_EQ(diff.beyondOneLevel, 0);
    EXPECT_LE(diff.differing, c.width * c.height / 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, TiledPaintTest,
    testing::Values(Case{"TileEdges", 400, 300, CrossTheEdges}, Case{"NoFigures", 400, 300, [](CDraw&) {}},
                    Case{"OnePixel", 1, 1, CrossTheEdges}, Case{"Blocks", 400, 300, InterleaveBlocks},
                    Case{"ManyOnLayers", 400, 300, ManyOnLayers},
                    Case{"ManyWithBlocks", 400, 300, ManyWithBlocks},
                    Case{"ManyWithHeads", 400, 300, ManyWithHeads},
                    // One figure: the bands are cut through its middle.
                    Case{"WideLineAcrossACut", 400, 300,
                         [](CDraw& draw) {
                             AddLine(draw, CVector(-20.3, -10.6, 0), CVector(-15.3, -3.6, 0))->SetPenWidth(4);
                         }},
                    Case{"WideShortLines", 400, 300, WideShortLines},
                    Case{"WideLinesPastTheEdges", 400, 300, WideLinesPastTheEdges},
                    Case{"NaNCoordinates", 400, 300,
                         [](CDraw& draw) {
                             CrossTheEdges(draw);
                             AddLine(draw, CVector(kNaN, 0, 0), CVector(50, 50, 0));
                             AddLine(draw, CVector(-50, kNaN, 0), CVector(50, kNaN, 0));
                         }},
                    Case{"PendingCircles", 400, 300,
                         [](CDraw& draw) {
                             for (int k = 0; k < 60; ++k)
                                 draw.AddOwnedFigure(CCercle::FromCentreRadius(
                                     CVector(-190 + 6.5 * k, -140 + 4.5 * k, 0), 4.0f + static_cast<float>(k)));
                         }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A figure added between two repaints, while the circles of the first were
// still built by the passes themselves.
TEST(TiledPaintDeferred, AFigureAddedDuringDeferredBuildsShowsAsInOnePass) {
    auto paintTwice = [](int threads) {
        CDraw draw;
        draw.m_showAxes = false;
        for (int k = 0; k < 30; ++k)
            draw.AddOwnedFigure(CCercle::FromCentreRadius(CVector(-150 + 10.0 * k, 0, 0), 20.0f));
        Paint(draw, threads, 400, 300);
        AddLine(draw, CVector(-190, -140, 0), CVector(190, 140, 0))->SetPenWidth(4);
        draw.AddOwnedFigure(CCercle::FromCentreRadius(CVector(0, 60, 0), 70.0f));
        return Paint(draw, threads, 400, 300);
    };
    SetTiledRunMinimum(1);
    const std::vector<std::uint32_t> one = paintTwice(1);
    const std::vector<std::uint32_t> tiled = paintTwice(4);
    SetPaintThreadCount(0);
    SetTiledRunMinimum(0);
    const Diff diff = Compare(one, tiled);
    EXPECT_EQ(diff.beyondOneLevel, 0);
    EXPECT_LE(diff.differing, 120);
}

// Many figures of which few show, painted first after they were added (no
// culling grid yet, so every box is asked on the threads) and again (through
// the grid): each pass as the one-pass repaint paints it. Two drawings made
// alike, one painted on one thread and one on four.
TEST(TiledPaintCull, FewOfManyFiguresShowAsInOnePass) {
    auto make = [] {
        auto draw = std::make_unique<CDraw>();
        draw->m_showAxes = false;
        for (int i = 0; i < 20000; ++i) {
            const double far = i % 100 == 0 ? 0.0 : 5000.0 + i;
            const double x = -195.0 + (i * 37) % 390 + far, y = -145.0 + (i * 53) % 290;
            AddLine(*draw, CVector(x, y, 0), CVector(x + 6 + i % 5, y + 4 - i % 9, 0))
                ->SetPenWidth(1 + i % 3);
        }
        return draw;
    };
    SetTiledRunMinimum(1);
    std::unique_ptr<CDraw> one = make(), tiled = make();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::vector<std::uint32_t> onePixels = Paint(*one, 1, 400, 300);
        const Diff diff = Compare(onePixels, Paint(*tiled, 4, 400, 300));
        EXPECT_EQ(diff.beyondOneLevel, 0);
        EXPECT_LE(diff.differing, 400 * 300 / 1000);
        int inked = 0;
        for (std::uint32_t pixel : onePixels)
            inked += (pixel & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(inked, 200 * 6);
    }
    SetPaintThreadCount(0);
    SetTiledRunMinimum(0);
}

} // namespace

// Many figures with marks that the passes after the tiles draw: a few
// selected, a few with line heads, and a circle still to build on a middle
// layer, from which the walk goes on one figure at a time. Two drawings made
// alike, one painted on one thread and one on four, twice each: the same
// pixels and the same highlight states after each pass (the selection pass
// steps them).
TEST(TiledPaintMarks, SelectionAndHeadsOfManyFiguresShowAsInOnePass) {
    auto make = [] {
        auto draw = std::make_unique<CDraw>();
        draw->m_showAxes = false;
        ManyOnLayers(*draw);
        for (std::size_t i = 0; i < draw->m_figures.size(); ++i) {
            CFigure* figure = draw->m_figures[i];
            if (i % 997 == 500) figure->SetSelected(1);
            if (i % 1499 == 700) figure->SetStartHead(1);
            if (i % 1733 == 900) figure->SetEndHead(2);
        }
        CFigure* circle = draw->AddOwnedFigure(CCercle::FromCentreRadius(CVector(10, 20, 0), 60.0f));
        circle->SetLayer(draw->m_layers[2]);
        return draw;
    };
    SetTiledRunMinimum(1);
    std::unique_ptr<CDraw> one = make(), tiled = make();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const Diff diff = Compare(Paint(*one, 1, 400, 300), Paint(*tiled, 4, 400, 300));
        EXPECT_EQ(diff.beyondOneLevel, 0);
        EXPECT_LE(diff.differing, 400 * 300 / 1000);
        ASSERT_EQ(one->m_figures.size(), tiled->m_figures.size());
        int differentStates = 0;
        for (std::size_t i = 0; i < one->m_figures.size(); ++i)
            differentStates += one->m_figures[i]->GetHighlightState() != tiled->m_figures[i]->GetHighlightState();
        EXPECT_EQ(differentStates, 0);
    }
    SetPaintThreadCount(0);
    SetTiledRunMinimum(0);
}

namespace {
// Circles and arcs over a 400 x 300 canvas, some filled, built as the idle
// builder builds them; with their meshes made when asked.
void AddBuiltCircles(CDraw& draw, bool makeMeshes) {
    for (int i = 0; i < 300; ++i) {
        const CVector c(-190.0 + (i * 37) % 380, -140.0 + (i * 53) % 280, 0);
        CFigure* figure = nullptr;
        if (i % 3 == 2) {
            auto arc = std::make_unique<CCercle>();
            MakeArcCurveDeferred(arc.get(), c, CVector(c.x + 5 + i % 11, c.y, 0), 0.4 + 0.2 * (i % 20));
            figure = draw.AddOwnedFigure(std::move(arc));
        } else {
            figure = draw.AddOwnedFigure(CCercle::FromCentreRadius(c, 2.0f + static_cast<float>(i % 23)));
        }
        if (i % 5 == 0) {
            figure->SetFilled(1);
            figure->SetFillColor(nullptr, RGB(200, 60 + i % 100, 40));
        }
        if (i % 4 == 1) figure->SetPenWidth(3);
    }
    CentredCanvas canvas(400, 300);
    draw.FinishAllDeferred(&canvas.dc);
    if (makeMeshes)
        for (CFigure* figure : draw.m_figures)
            figure->GetMesh();
}
} // namespace

// Circles and arcs whose meshes wait paint the pixels of those whose meshes
// are made, in one pass and in tiles, and the passes make no mesh.
TEST(TiledPaintWaitingMeshes, PaintThePixelsOfMadeOnes) {
    CDraw waiting, made;
    AddBuiltCircles(waiting, false);
    AddBuiltCircles(made, true);
    for (int threads : {1, 4}) {
        const std::vector<std::uint32_t> a = Paint(waiting, threads, 400, 300);
        const std::vector<std::uint32_t> b = Paint(made, threads, 400, 300);
        EXPECT_EQ(Compare(a, b).differing, 0) << threads << " threads";
        int inked = 0;
        for (std::uint32_t pixel : a)
            inked += (pixel & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        EXPECT_GT(inked, 10000) << threads << " threads";
    }
    SetPaintThreadCount(0);
    int pending = 0;
    for (CFigure* figure : waiting.m_figures)
        pending += figure->IsMeshPending() ? 1 : 0;
    EXPECT_EQ(pending, waiting.GetFigureCount());
}

namespace {
// Enough figures that the cull runs on the painting threads: lines, and
// circles and arcs whose builds wait as a read drawing's do, some filled,
// some off the canvas (left to build later), one on a hidden layer and one
// group selected (built by the walk itself).
std::unique_ptr<CDraw> ManyPendingCircles() {
    auto draw = std::make_unique<CDraw>();
    draw->m_showAxes = false;
    draw->AddLayerToList(nullptr, "Off");
    draw->m_layers[1].hidden = true;
    for (int i = 0; i < 12000; ++i) {
        const double far = i % 97 == 5 ? 4000.0 : 0.0;
        const CVector c(-190.0 + (i * 37) % 380 + far, -140.0 + (i * 53) % 280, 0);
        if (i % 4 != 0) {
            CFigure* line = AddLine(*draw, c, CVector(c.x + 6 + i % 5, c.y + 4 - i % 9, 0));
            line->SetStrokeColor(RGB((i * 7) % 256, (i * 13) % 256, 90));
            line->SetLayer(draw->m_layers[0]);
            continue;
        }
        CFigure* figure = nullptr;
        if (i % 12 == 8) {
            auto arc = std::make_unique<CCercle>();
            MakeArcCurveDeferred(arc.get(), c, CVector(c.x + 3 + i % 7, c.y, 0), 0.4 + 0.2 * (i % 20));
            figure = draw->AddOwnedFigure(std::move(arc));
        } else {
            figure = draw->AddOwnedFigure(CCercle::FromCentreRadius(c, 1.5f + static_cast<float>(i % 9)));
        }
        if (i % 20 == 0) {
            figure->SetFilled(1);
            figure->SetFillColor(nullptr, RGB(200, 60 + i % 100, 40));
        }
        figure->SetLayer(draw->m_layers[i == 4000 ? 1 : 0]);
        if (i == 6000) figure->SetGroupSelected(1);
    }
    return draw;
}
bool SamePoint(const CVector& a, const CVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

template <class Points>
bool SamePoints(const Points& a, const Points& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SamePoint);
}
} // namespace

// The circles and arcs still to build that a repaint of many figures shows
// are built on the painting threads before the walk: the same pixels as the
// one-pass repaint and as the next repaint, and each figure built, boxed,
// sampled and framed as the one-pass repaint leaves it; those that do not
// show still wait.
TEST(TiledPaintDeferred, ManyPendingCirclesBuildAsInOnePass) {
    SetTiledRunMinimum(1);
    std::unique_ptr<CDraw> one = ManyPendingCircles(), tiled = ManyPendingCircles();
    ASSERT_GT(one->m_deferredCount, 2000);
    const std::vector<std::uint32_t> first = Paint(*tiled, 4, 400, 300);
    const Diff diff = Compare(Paint(*one, 1, 400, 300), first);
    // Painted again, with the shown figures all built: the same pixels.
    const int again = Compare(first, Paint(*tiled, 4, 400, 300)).differing;
    SetPaintThreadCount(0);
    SetTiledRunMinimum(0);
    EXPECT_EQ(diff.beyondOneLevel, 0);
    EXPECT_LE(diff.differing, 400 * 300 / 1000);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(one->m_deferredCount, tiled->m_deferredCount);
    ASSERT_EQ(one->m_figures.size(), tiled->m_figures.size());
    int pending = 0, unlike = 0;
    for (std::size_t i = 0; i < one->m_figures.size(); ++i) {
        CFigure* a = one->m_figures[i];
        CFigure* b = tiled->m_figures[i];
        pending += a->IsBuildPending() ? 1 : 0;
        const CAABB boxA = a->GetBoundingBox(), boxB = b->GetBoundingBox();
        const OutlinePolylines linesA = a->GetOutlinePolylines(), linesB = b->GetOutlinePolylines();
        bool same = a->IsBuildPending() == b->IsBuildPending() && SamePoint(boxA.min, boxB.min) &&
                    SamePoint(boxA.max, boxB.max) && SamePoints(a->Grips(), b->Grips()) &&
                    SamePoints(a->FramePoints(), b->FramePoints()) && linesA.size() == linesB.size();
        for (std::size_t k = 0; same && k < linesA.size(); ++k)
            same = SamePoints(linesA[k], linesB[k]);
        unlike += same ? 0 : 1;
    }
    EXPECT_EQ(unlike, 0);
    // The figures off the canvas and on the hidden layer.
    EXPECT_EQ(pending, one->m_deferredCount);
    EXPECT_GT(pending, 20);
    EXPECT_LT(pending, 60);
}
