// The full repaint in tiles on several painting threads shows what the
// one-pass repaint shows: the review drawings and a generated drawing of
// every kind of figure over 200 layers, at three zooms, read from the frame
// the view presents.
#include "app/running_app.h"

#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "drawing/display/TiledPaint.h"
#include "platform/paint_threads.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pixels that differ, and those that differ by more than one level in a channel.
struct FrameDiff {
    int differing = 0;
    int beyondOneLevel = 0;
};

FrameDiff Compare(const QImage& a, const QImage& b) {
    FrameDiff diff;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if ((p & 0xFFFFFF) == (q & 0xFFFFFF)) continue;
            ++diff.differing;
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                std::abs(qBlue(p) - qBlue(q)) > 1)
                ++diff.beyondOneLevel;
        }
    return diff;
}

class CCadAppTiledPaintTest : public RunningAppFixture {
protected:
    // Every run of figures goes to the tiles, however short.
    void SetUp() override {
        RunningAppFixture::SetUp();
        SetTiledRunMinimum(1);
    }
    void TearDown() override {
        SetPaintThreadCount(0);
        SetTiledRunMinimum(0);
    }

    // The frame of a full repaint on one thread and on four.
    void ExpectTilesShowTheOnePass(const std::string& what) {
        // The first repaint after a change may still leave texts to the
        // background layout (a share of them each pass, fewer on a loaded
        // machine), and the repaints of handles toggle them.
        SetPaintThreadCount(1);
        Frame();
        for (int pass = 0; pass < 1000 && Drawing()->HasPendingTextLayout(); ++pass)
            Frame();
        ASSERT_FALSE(Drawing()->HasPendingTextLayout()) << what;
        const QImage one = Frame();
        SetPaintThreadCount(4);
        Frame();
        const QImage tiled = Frame();
        SetPaintThreadCount(1);
        Frame();
        EXPECT_EQ(Frame(), one) << what << ": the one-pass repaint is not steady";
        ASSERT_EQ(one.size(), tiled.size()) << what;
        const FrameDiff diff = Compare(one, tiled);
        // Aliased one-pixel lines that cross a band's edge may step a pixel
        // aside there (the painter's clip starts them anew), so whole levels
        // differ on a few pixels; both stay under 0.1 % of the frame.
        EXPECT_LE(diff.differing, one.width() * one.height() / 1000) << what;
        EXPECT_LE(diff.beyondOneLevel, one.width() * one.height() / 1000) << what;
    }

    void ExpectAtThreeZooms(const std::string& what) {
        ASSERT_TRUE(Commands().Run(kIdViewZoomToFit));
        ExpectTilesShowTheOnePass(what + ", fitted");
        ASSERT_TRUE(Commands().Run(kIdViewZoomIn));
        ASSERT_TRUE(Commands().Run(kIdViewZoomIn));
        ExpectTilesShowTheOnePass(what + ", zoomed in");
        for (int k = 0; k < 5; ++k)
            ASSERT_TRUE(Commands().Run(kIdViewZoomOut));
        ExpectTilesShowTheOnePass(what + ", zoomed out");
    }

    // Lines, polylines, rectangles, circles, curves, images and blocks on 200
    // layers, some thick, dashed or filled, across the whole window.
    void FillGenerated() {
        CDraw* draw = Drawing();
        for (int l = 1; l < 200; ++l)
            draw->AddLayerToList(nullptr, "L" + std::to_string(l));
        for (int i = 0; i < 600; ++i) {
            const CVector a(-400.0 + (i * 37) % 800, -300.0 + (i * 53) % 600, 0);
            std::unique_ptr<CFigure> figure;
            switch (i % 8) {
            case 0:
                figure = std::make_unique<CLine>(a, CVector(a.x + 60, a.y + 35, 0));
                break;
            case 1:
                figure = std::make_unique<CLine>(std::vector<CVector>{
                    a, CVector(a.x + 30, a.y + 5, 0), CVector(a.x + 20, a.y + 40, 0), CVector(a.x - 10, a.y + 20, 0)});
                break;
            case 2:
                figure = std::make_unique<CRectangle>(a, CVector(a.x + 40, a.y + 25, 0));
                break;
            case 3:
                figure = CCercle::FromCentreRadius(a, 5.0f + static_cast<float>(i % 30));
                break;
            case 4:
                figure = CBezier::FromControlPoints(
                    3, {a, CVector(a.x + 20, a.y + 60, 0), CVector(a.x + 50, a.y - 40, 0), CVector(a.x + 80, a.y, 0)},
                    false, nullptr);
                break;
            case 5:
                figure = std::make_unique<CImage>();
                figure->Move(a);
                break;
            case 6: {
                auto block = std::make_unique<CLibS>("Box");
                for (int k = 0; k < 4; ++k) {
                    const CLine side(CVector(a.x + 6 * k, a.y, 0), CVector(a.x + 6 * k + 5, a.y + 12, 0));
                    block->AddChild(&side);
                }
                figure = std::move(block);
                break;
            }
            default:
                // Long, so that it crosses every tile's edge.
                figure = std::make_unique<CLine>(CVector(a.x, -320, 0), CVector(-a.x, 320, 0));
                break;
            }
            CFigure* added = draw->AddOwnedFigure(std::move(figure));
            added->SetLayer(draw->m_layers[static_cast<std::size_t>(i % 200)]);
            if (i % 3 == 0) added->SetPenWidth(1 + i % 9);
            if (i % 5 == 0) added->SetDashStyle(1 + i % 4);
            if (i % 4 == 2) {
                added->SetFilled(1);
                added->SetFillColor(nullptr, RGB(i % 255, 120, 200));
            }
            if (i % 7 == 1) added->SetStrokeColor(RGB(200, i % 255, 40));
            added->Refresh();
        }
    }
};

TEST_F(CCadAppTiledPaintTest, TilesShowWhatOnePassShowsOnTheReviewDrawings) {
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    const std::string data = named != nullptr ? named : "data";
    StartApp();
    for (const char* name : {"figures.ovd", "curves.ovd", "heads.ovd", "texts.ovd", "surfaces.ovd"}) {
        ASSERT_TRUE(app.Document()->OnOpenDocument(data + "/drawings/" + name)) << name;
        ExpectAtThreeZooms(name);
    }
}

TEST_F(CCadAppTiledPaintTest, TilesShowWhatOnePassShowsOnEveryKindOfFigureOver200Layers) {
    StartApp();
    FillGenerated();
    ExpectAtThreeZooms("generated");
    // The selection's handles go over the tiles, on this thread.
    ASSERT_TRUE(Commands().Run(kIdEditSelectAll));
    ExpectTilesShowTheOnePass("generated, all selected");
}

} // namespace
