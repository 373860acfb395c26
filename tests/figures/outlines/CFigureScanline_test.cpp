/*
 * Checks the scanline fill of a figure down to single device pixels, with a flat colour and with
 * texture pixels. A test builds an outline in a probe's mesh, refreshes the probe, fills it on a
 * small canvas and reads pixels back. FillPatternScanlines does the painting. FillTextureScanlines
 * can run ahead of it: it paints nothing, but leaves blended pixels in the state that
 * GetGdiFillState returns, and the later fill writes those out. Other tests cover outlines far
 * larger than the canvas, a failed allocation, empty input and a device context that must be left
 * as it was found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/gdi_fill_probe.h"
#include "figures/outlines/GdiFill.h"
#include "platform/message_box.h"

namespace {

// The identity view makes one drawing unit one device pixel, with y pointing up, so the pixel
// positions in the tests can be worked out by hand.
class CFigureScanline : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// FillCanvas puts this point on the device pixel given by its next two arguments: with 10, 10 the
// corner (20, -20) lands on pixel (30, 30).
const CVector kOrigin(0, 0, 0);

// A w x h rectangle whose top-left corner is the drawing origin, going right
// and down on the screen.
void MakeRect(GdiFillProbe& f, double w, double h) {
    AddChain(f.GetMesh(), {{0, 0}, {w, 0}, {w, -h}, {0, -h}}, true);
    f.Refresh();
}

int MapMode(CDC& dc) {
    return dc.GetMapMode();
}

} // namespace

TEST_F(CFigureScanline, ModeZeroBlendsTheFillColourOverTheScreen) {
    GdiFillProbe f;
    MakeRect(f, 20, 20);
    f.m_opacity = 0.5;
    // The canvas starts black, so white at opacity 0.5 gives 255 * 0.5 = 127.5, which is stored as
    // 127.
    FillCanvas c(40, 40, kOrigin, 10, 10, 0x000000);
    c.dc.SetMapMode(MM_TEXT);
    c.dc.SetViewportOrg(3, 0); // the fill works in device pixels whatever the origins
    // In MM_TEXT a device x is the logical x minus the window origin plus the viewport origin, so
    // moving both by 3 cancels out.
    c.dc.SetWindowOrg(c.dc.GetWindowOrg().x + 3, c.dc.GetWindowOrg().y);
    const CPoint window = c.dc.GetWindowOrg();
    f.FillPatternScanlines(&c.dc, 0xFFFFFF, true);
    EXPECT_EQ(c.At(20, 20), RGB(127, 127, 127));
    EXPECT_EQ(c.At(10, 11), RGB(127, 127, 127)); // both span ends are painted
    EXPECT_EQ(c.At(30, 30), RGB(127, 127, 127));
    EXPECT_EQ(c.At(20, 10), 0u); // an edge's bottom row belongs to the next edge
    EXPECT_EQ(c.At(5, 20), 0u);
    EXPECT_EQ(c.dc.GetWindowOrg(), window);
    EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(3, 0));
    EXPECT_EQ(MapMode(c.dc), MM_TEXT);
}

// The span in row 20 starts and ends on x = 20, where the two sides meet, and must not be dropped
// as empty. One row higher it runs from 19 to 21.
TEST_F(CFigureScanline, ASpanOfOnePixelIsPainted) {
    // A triangle standing on its apex at device (20, 20).
    GdiFillProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {20, 0}, {10, -10}}, true);
    f.Refresh();
    FillCanvas c(40, 40, kOrigin, 10, 10);
    f.FillPatternScanlines(&c.dc, 0x0000FF, true);
    EXPECT_EQ(c.At(20, 20), 0x0000FFu);
    EXPECT_EQ(c.At(19, 20), 0xFFFFFFu);
    EXPECT_EQ(c.At(21, 20), 0xFFFFFFu);
    EXPECT_EQ(c.At(19, 19), 0x0000FFu);
}

// The repeat is one pixel longer than the texture: column 0 covers two pixels, the other columns
// one each. Mode 2 writes the texel colour unchanged, so the pixels can be compared exactly.
TEST_F(CFigureScanline, ATiledRowOfFourColumnsRepeatsEveryFivePixels) {
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
    std::vector<FillTexel> texels;
    for (COLORREF c : colours)
        texels.push_back(FillTexel{float(GetRValue(c)), float(GetGValue(c)), float(GetBValue(c)), 255});
    GdiFillProbe f;
    MakeRect(f, 30, 10);
    f.GiveTexture(1, 4, texels, 2, true);
    FillCanvas c(50, 30, kOrigin, 10, 10);
    f.FillPatternScanlines(&c.dc, 0, true);
    const int columns[] = {0, 0, 1, 2, 3, 0, 0, 1, 2, 3};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c.At(10 + i, 15), colours[columns[i]]) << "pixel " << i;
}

TEST_F(CFigureScanline, ATiledRowKeepsItsPhaseWhenItStartsFarOutOfView) {
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
    std::vector<FillTexel> texels;
    for (COLORREF c : colours)
        texels.push_back(FillTexel{float(GetRValue(c)), float(GetGValue(c)), float(GetBValue(c)), 255});
    GdiFillProbe f;
    MakeRect(f, 10100, 10);
    f.GiveTexture(1, 4, texels, 2, true);
    FillCanvas c(50, 30, kOrigin, -10000, 10); // the row starts 10000 pixels left of the image
    f.FillPatternScanlines(&c.dc, 0, true);
    const int columns[] = {0, 0, 1, 2, 3};
    // For x = 3 the offset in the repeat is 10003 % 5 = 3, which selects column 2, blue.
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(c.At(x, 15), colours[columns[(x + 10000) % 5]]) << "pixel " << x;
}

TEST_F(CFigureScanline, TextureModesPaintOnlyWhereThereIsATexel) {
    // One texel of half alpha, colour (0, 0, 200) in red, green, blue order.
    const FillTexel texel{0, 0, 200, 128};
    // Worked for a screen of 255: in mode 1, a op is 128 / 255 * 0.5 = 0.251, so blue is 0.749 *
    // 255 + 0.251 * 200 = 241. Mode 2 writes the texel alone. Mode 3 mixes by opacity: 0.25 * 100
    // = 25 in red, 0.75 * 200 = 150 in blue. Mode 4 multiplies: 51 * 200 / 255 = 40 in blue.
    const struct {
        int kind;
        bool tiled;
        double opacity;
        COLORREF fill;
        COLORREF expected; // over white
    } rows[] = {
        {1, false, 0.5, 0, RGB(191, 191, 241)}, // (1 - a op) S + a op T
        {1, true, 0.5, 0, RGB(191, 191, 241)},
        {2, false, 0.5, 0, RGB(0, 0, 200)},
        {3, false, 0.25, RGB(100, 0, 0), RGB(25, 0, 150)},
        {4, false, 1, RGB(255, 255, 51), RGB(0, 0, 40)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        GdiFillProbe f;
        MakeRect(f, 20, 20);
        f.GiveTexture(1, 1, {texel}, r.kind, r.tiled);
        f.m_opacity = r.opacity;
        FillCanvas c(40, 40, kOrigin, 10, 10);
        f.FillPatternScanlines(&c.dc, r.fill, true);
        const COLORREF got = c.At(20, 20);
        EXPECT_NEAR(GetRValue(got), GetRValue(r.expected), 1);
        EXPECT_NEAR(GetGValue(got), GetGValue(r.expected), 1);
        EXPECT_NEAR(GetBValue(got), GetBValue(r.expected), 1);

        // Without fill pixels there is no texel: the screen stays.
        GdiFillProbe bare;
        MakeRect(bare, 20, 20);
        // The figure names an image and has a texture mode but holds no texels; the fill must not
        // fall back to the plain fill colour.
        bare.Rare().fillImageFile = "texture.png";
        bare.m_fillKind = r.kind;
        bare.m_fillMapping = r.tiled ? 0 : 1;
        FillCanvas d(40, 40, kOrigin, 10, 10);
        bare.FillPatternScanlines(&d.dc, r.fill, true);
        EXPECT_EQ(d.At(20, 20), 0xFFFFFFu);
    }
}

// The outline is a U, open at the top. Its upright sides still bound the rows between them, so the
// inside is filled. The counts at the end show that no closing edge or fifth point was added.
TEST_F(CFigureScanline, AnOpenOutlineIsFilledWithoutJoiningItsEnds) {
    GdiFillProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {0, -20}, {20, -20}, {20, 0}});
    f.Refresh();
    FillCanvas c(40, 40, kOrigin, 10, 10);
    f.FillPatternScanlines(&c.dc, 0x00FF00, true);
    EXPECT_EQ(c.At(20, 20), 0x00FF00u);
    EXPECT_EQ(f.GetMesh().EdgeMap().size(), 3u);
    EXPECT_EQ(f.GetOutlinePolylines().size(), 1u);
    EXPECT_EQ(f.GetOutlinePolylines()[0].size(), 4u);
}

TEST_F(CFigureScanline, WithoutPictureThePlainFillsComeFirst) {
    GdiFillProbe f;
    MakeRect(f, 20, 20);
    FillCanvas c(40, 40, kOrigin, 10, 10);
    const CPen pen = c.dc.GetCurrentPen();
    f.FillPatternScanlines(&c.dc, 0x0000FF, false);
    EXPECT_EQ(c.At(20, 20), 0x0000FFu);
    EXPECT_EQ(c.At(35, 20), 0xFFFFFFu);
    // A pen selected while painting has to be swapped back for the one found at the start.
    EXPECT_EQ(c.dc.GetCurrentPen().colour, pen.colour);
}

TEST_F(CFigureScanline, ThePrePassKeepsTiledResultsForTheFill) {
    // A black texel of half alpha in mode Normal: the pre-pass blends it over
    // white; the fill then writes those results whatever the screen holds.
    GdiFillProbe f;
    MakeRect(f, 20, 20);
    f.GiveTexture(1, 1, {FillTexel{0, 0, 0, 128}}, 1, true);
    FillCanvas c(40, 40, kOrigin, 10, 10);
    // SaveDC returns the depth of the saved state, so saving and restoring at once reads the
    // current depth. Getting the same number at the end shows that saves and restores were paired.
    const int level = c.dc.SaveDC();
    c.dc.RestoreDC(level);
    f.FillTextureScanlines(&c.dc);
    EXPECT_EQ(c.At(20, 20), 0xFFFFFFu); // the pre-pass paints nothing
    const auto& state = f.GetGdiFillState();
    // Right and bottom are exclusive: pixels 10 to 30 are covered, which makes 31 - 10 = 21 each
    // way.
    EXPECT_EQ(state.rect, (CRect{10, 10, 31, 31}));
    EXPECT_EQ(state.texels.size(), 21u * 21u);
    EXPECT_EQ(f.m_outline2.size(), 8u);
    // Blending afresh over black would give 0, while the stored blend over white gives 255 * (1 -
    // 128 / 255) = 127.
    c.dc.FillSolidRect(0, 0, 40, 40, 0x000000);
    f.FillPatternScanlines(&c.dc, 0, true);
    EXPECT_NEAR(GetRValue(c.At(20, 20)), 127, 1);
    EXPECT_EQ(c.dc.SaveDC(), level); // no state left saved
}

// The canvas looks into the middle of a rectangle a million pixels on a side. Cutting the stored
// area to the canvas keeps 40,000 texels instead of 10^12.
TEST_F(CFigureScanline, AHugeTiledFrameTouchesOnlyTheVisiblePixels) {
    GdiFillProbe f;
    MakeRect(f, 1e6, 1e6);
    f.GiveTexture(4, 4, std::vector<FillTexel>(16, FillTexel{255, 0, 0, 255}), 1, true);
    FillCanvas c(200, 200, kOrigin, -500000, -400000);
    f.FillTextureScanlines(&c.dc);
    const auto& state = f.GetGdiFillState();
    EXPECT_EQ(state.rect, (CRect{0, 0, 200, 200}));
    EXPECT_EQ(state.texels.size(), 200u * 200u);
    f.FillPatternScanlines(&c.dc, 0, true);
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(199, 199), RGB(255, 0, 0));
}

TEST_F(CFigureScanline, AFailedScratchAllocationLogsOnceWithoutABox) {
    int boxes = 0;
    SetMessageBoxAnswerer([&](const std::string&, int) {
        ++boxes;
        return 0;
    });
    GdiFillProbe f;
    MakeRect(f, 20, 20);
    f.GiveTexture(1, 1, {FillTexel{0, 0, 0, 255}}, 1, true);
    FillCanvas c(40, 40, kOrigin, 10, 10);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        // The failure is requested before each run, so both runs fail, yet the message is expected
        // once.
        gdi_fill::FailNextScratchAllocation(true);
        f.FillTextureScanlines(&c.dc);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "OrvoCAD: Problem with getting memory for hatch\n");
    EXPECT_EQ(boxes, 0);
    // A failed run keeps no partial result and leaves the canvas and the mapping mode as they
    // were.
    EXPECT_TRUE(f.GetGdiFillState().texels.empty());
    EXPECT_EQ(c.At(20, 20), 0xFFFFFFu);
    EXPECT_EQ(c.dc.GetMapMode(), MM_TEXT);
    // The next run has its memory again.
    f.FillTextureScanlines(&c.dc);
    EXPECT_FALSE(f.GetGdiFillState().texels.empty());
}

TEST_F(CFigureScanline, NothingToScanPaintsNothing) {
    GdiFillProbe empty;
    FillCanvas c(40, 40, kOrigin, 10, 10);
    empty.FillPatternScanlines(&c.dc, 0, true);
    empty.FillTextureScanlines(&c.dc);
    empty.FillPatternScanlines(nullptr, 0, true);
    GdiFillProbe flat; // a horizontal segment only
    AddChain(flat.GetMesh(), {{0, 0}, {20, 0}}, true);
    flat.Refresh();
    flat.FillPatternScanlines(&c.dc, 0, true);
    // This pixel lies on the segment itself; a horizontal edge crosses no rows, so not even that
    // is painted.
    EXPECT_EQ(c.At(20, 10), 0xFFFFFFu);
}
