#include <gtest/gtest.h>

#include <vector>

#include "figures/gdi_fill_probe.h"
#include "figures/outlines/GdiFill.h"

namespace {

class CFigureGdiFill : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// The square of side s whose top-left corner is the drawing origin (on the
// canvases below, device pixel (10, 10)), going right and down on the screen.
void MakeSquare(GdiFillProbe& f, double s = 20) {
    AddChain(f.GetMesh(), {{0, 0}, {s, 0}, {s, -s}, {0, -s}}, true);
    f.Refresh();
}

const CVector kOrigin(0, 0, 0);

// What a fill must leave as it found it.
struct DcState {
    int mapMode, graphicsMode, fillMode, rop, level;
    CPoint windowOrg, viewportOrg;
    COLORREF pen, brush;
    CRect clip;

    explicit DcState(CDC& dc)
        : mapMode(dc.GetMapMode()), graphicsMode(dc.GetGraphicsMode()), fillMode(dc.GetPolyFillMode()),
          rop(dc.GetROP2()), level(dc.SaveDC()), windowOrg(dc.GetWindowOrg()),
          viewportOrg(dc.GetViewportOrg()), pen(dc.GetCurrentPen().colour),
          brush(dc.GetCurrentBrush().colour) {
        dc.RestoreDC(level);
        dc.GetClipBox(&clip);
    }
    void ExpectSame(const DcState& o) const {
        EXPECT_EQ(mapMode, o.mapMode);
        EXPECT_EQ(graphicsMode, o.graphicsMode);
        EXPECT_EQ(fillMode, o.fillMode);
        EXPECT_EQ(rop, o.rop);
        EXPECT_EQ(level, o.level);
        EXPECT_EQ(windowOrg, o.windowOrg);
        EXPECT_EQ(viewportOrg, o.viewportOrg);
        EXPECT_EQ(pen, o.pen);
        EXPECT_EQ(brush, o.brush);
        EXPECT_EQ(clip, o.clip);
    }
};

} // namespace

TEST_F(CFigureGdiFill, OpacityChoosesThePlainFill) {
    const struct {
        double opacity;
        bool opaque, translucent, section;
        COLORREF inside;
    } rows[] = {
        {0.999, true, false, false, 0x0000FF}, // opaque polygon fill
        {0.9989, false, true, true, 0x0000FF}, // blended at alpha 255
        {0.5, false, true, true, RGB(255, 127, 127)},
        {0.001, false, true, false, 0xFFFFFF}, // nothing to paint, success
        {0.0011, false, true, true, 0xFFFFFF}, // blended at alpha 0
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.opacity);
        GdiFillProbe f;
        MakeSquare(f);
        f.m_opacity = r.opacity;
        FillCanvas c(40, 40, kOrigin, 10, 10);
        const DcState before(c.dc);
        const auto sections = gdi_fill::SectionsMade();
        EXPECT_EQ(f.FillOpaquePolygonsGdi(&c.dc, 0x0000FF), r.opaque);
        EXPECT_EQ(f.FillTranslucentPolygonsGdi(&c.dc, 0x0000FF), r.translucent);
        EXPECT_EQ(gdi_fill::SectionsMade() - sections, r.section ? 1u : 0u);
        const COLORREF inside = c.At(20, 20);
        EXPECT_NEAR(GetRValue(inside), GetRValue(r.inside), 1);
        EXPECT_NEAR(GetGValue(inside), GetGValue(r.inside), 1);
        EXPECT_NEAR(GetBValue(inside), GetBValue(r.inside), 1);
        EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
        EXPECT_EQ(c.At(35, 35), 0xFFFFFFu);
        DcState(c.dc).ExpectSame(before);
    }
}

TEST_F(CFigureGdiFill, PlainFillsDeclineTexturesAndEmptyOutlines) {
    GdiFillProbe f;
    FillCanvas c(40, 40, kOrigin, 10, 10);
    EXPECT_FALSE(f.FillOpaquePolygonsGdi(&c.dc, 0));
    f.m_opacity = 0.5;
    EXPECT_FALSE(f.FillTranslucentPolygonsGdi(&c.dc, 0));
    MakeSquare(f);
    EXPECT_FALSE(f.FillTranslucentPolygonsGdi(nullptr, 0));
    f.Rare().fillImageFile = "texture.png";
    EXPECT_FALSE(f.FillTranslucentPolygonsGdi(&c.dc, 0));
    f.m_opacity = 1;
    EXPECT_FALSE(f.FillOpaquePolygonsGdi(&c.dc, 0));
}

TEST_F(CFigureGdiFill, AFullyClippedTranslucentFillSucceedsWithoutABitmap) {
    GdiFillProbe f;
    MakeSquare(f);
    f.m_opacity = 0.5;
    FillCanvas c(40, 40, kOrigin, 100, 100); // the square lies beyond the image
    const auto sections = gdi_fill::SectionsMade();
    EXPECT_TRUE(f.FillTranslucentPolygonsGdi(&c.dc, 0x0000FF));
    EXPECT_EQ(gdi_fill::SectionsMade(), sections);
}

TEST_F(CFigureGdiFill, SolidFillFillsOnlyClosedListsAndStrokesAll) {
    // A closed triangle of three points (no repeated point) and a closed square.
    GdiFillProbe f;
    MakeSquare(f);
    AddChain(f.GetMesh(), {{25, 0}, {35, 0}, {25, -10}}); // open: 3 points
    f.Refresh();
    f.m_fillRgb = 0x00FF00;
    FillCanvas c(60, 40, kOrigin, 10, 10);
    const DcState before(c.dc);
    f.FillSolidGdi(&c.dc, true);
    EXPECT_EQ(c.At(20, 20), 0x00FF00u); // inside the square
    EXPECT_EQ(c.At(37, 13), 0xFFFFFFu); // inside the triangle's corner: not filled
    EXPECT_NE(c.At(40, 10), 0xFFFFFFu); // its first side is stroked
    EXPECT_NE(c.At(10, 20), 0xFFFFFFu); // the square's left side
    DcState(c.dc).ExpectSame(before);

    GdiFillProbe unfilled;
    MakeSquare(unfilled);
    FillCanvas d(40, 40, kOrigin, 10, 10);
    unfilled.FillSolidGdi(&d.dc, false);
    EXPECT_EQ(d.At(20, 20), 0xFFFFFFu);
    EXPECT_NE(d.At(10, 20), 0xFFFFFFu);
}

TEST_F(CFigureGdiFill, ScreenRingsFollowTheOutlineChains) {
    GdiFillProbe f;
    MakeSquare(f);
    std::vector<std::vector<CPoint>> rings;
    EXPECT_EQ(f.GetScreenRings(rings), 1);
    ASSERT_EQ(rings[0].size(), 5u);
    EXPECT_EQ(rings[0][0], kOrigin.ToScreenPoint());
    EXPECT_EQ(rings[0][4], rings[0][0]);
    EXPECT_EQ(f.GetScreenPolygons(rings), 1);
}

TEST_F(CFigureGdiFill, AlphaBlendNeedsTextureCoordinates) {
    GdiFillProbe line;
    AddChain(line.GetMesh(), {{0, 0}, {20, -20}});
    line.Refresh();
    line.GiveTexture(1, 1, {FillTexel{255, 0, 0, 255}}, 2, false);
    FillCanvas c(40, 40, kOrigin, 10, 10);
    EXPECT_FALSE(line.FillAlphaBlend(&c.dc));
    EXPECT_FALSE(line.FillAlphaBlend(nullptr));
}

TEST_F(CFigureGdiFill, AlphaBlendPaintsAStretchedTextureAndClampsOrWraps) {
    // 2 x 2: red top left, blue bottom right, green elsewhere; texel (-1, -1)
    // is red when clamped and blue when wrapped.
    const std::vector<FillTexel> texels = {FillTexel{255, 0, 0, 255}, FillTexel{0, 255, 0, 255},
                                           FillTexel{0, 255, 0, 255}, FillTexel{0, 0, 255, 255}};
    GdiFillProbe f;
    MakeSquare(f);
    f.GiveTexture(2, 2, texels, 1, false);
    FillCanvas c(40, 40, kOrigin, 10, 10);
    const DcState before(c.dc);
    ASSERT_TRUE(f.FillAlphaBlend(&c.dc));
    EXPECT_EQ(c.At(12, 12), RGB(255, 0, 0));
    EXPECT_EQ(c.At(27, 27), RGB(0, 0, 255));
    EXPECT_EQ(c.At(27, 12), RGB(0, 255, 0));
    EXPECT_EQ(c.At(10, 10), RGB(255, 0, 0)); // clamped at (-1, -1)
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
    EXPECT_EQ(c.At(32, 20), 0xFFFFFFu);
    DcState(c.dc).ExpectSame(before);

    // Tiled, zoomed so that a texel (0.25 units) covers 10 pixels.
    UseZoomedView(40);
    GdiFillProbe t;
    MakeSquare(t, 0.5);
    t.GiveTexture(2, 2, texels, 1, true);
    FillCanvas w(40, 40, kOrigin, 10, 10);
    ASSERT_TRUE(t.FillAlphaBlend(&w.dc));
    const COLORREF corner = w.At(10, 10); // wrapped: blue and green mix in
    EXPECT_LT(GetRValue(corner), 128);
    EXPECT_GT(GetBValue(corner), 30);
    EXPECT_GT(GetRValue(w.At(15, 15)), 200); // texel (0, 0), a little of its neighbour
}

TEST_F(CFigureGdiFill, AlphaBlendScalesModeNormalByTheOpacity) {
    GdiFillProbe f;
    MakeSquare(f);
    f.GiveTexture(1, 1, {FillTexel{0, 0, 0, 255}}, 1, false);
    f.m_opacity = 0.5;
    FillCanvas c(40, 40, kOrigin, 10, 10);
    ASSERT_TRUE(f.FillAlphaBlend(&c.dc));
    EXPECT_NEAR(GetRValue(c.At(20, 20)), 127, 2);
    // A fully clipped box is done without a bitmap.
    FillCanvas away(40, 40, kOrigin, 200, 200);
    const auto sections = gdi_fill::SectionsMade();
    EXPECT_TRUE(f.FillAlphaBlend(&away.dc));
    EXPECT_EQ(gdi_fill::SectionsMade(), sections);
}
