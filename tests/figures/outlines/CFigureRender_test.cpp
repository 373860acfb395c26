/*
 * Checks what a figure asks of the renderer: which opacity layers it opens, how it fills and
 * strokes, and when it projects its mesh again. Most tests paint into a recorder that keeps the
 * calls as data; the last ones paint through the real renderer on a small bitmap and read pixels
 * or cache counts. RenderD2D opens a layer if one is needed and calls the figure's Render, which
 * projects the mesh into cached paths and then fills them. The view and the inside-a-layer flag
 * are shared state, so the tests check that the flag is cleared, and they undo their zooms.
 */
#include "figures/base/CFigure.h"

#include "figures/outlines/FillBitmap.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/gdi_types.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/IRenderer.h"
#include "platform/render/d2d_on_dc.h"

#include "mesh/mesh_builders.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what a figure asks of the renderer.
struct RecordingRenderer : vrk::IRenderer {
    // One record serves the three kinds of layer. A plain opacity uses only from; a gradient adds
    // to, its two points and radial; a path fade adds the key, the guide and the box.
    struct Layer {
        std::string kind; // "opacity", "gradient", "path"
        float from = 0, to = 0;
        bool radial = false;
        PointD a, b;
        std::uint64_t key = 0;
        std::vector<PointD> guide;
        RectD box;
    };
    struct Stroke {
        std::size_t count = 0;
        PaintStyle style;
    };
    std::vector<Layer> layers;
    // pops counts closed layers and depth those still open, so depth is 0 again exactly when as
    // many layers were closed as opened.
    int pops = 0;
    int depth = 0;
    int maxDepth = 0;
    std::vector<FillStyle> fills;
    struct BitmapFill {
        vrk::PixelSource source;
        Matrix2D map;
        int extend = 0;
        float opacity = 0;
    };
    std::vector<BitmapFill> bitmapFills;
    std::vector<Stroke> strokes;
    std::vector<RectD> rectangles;
    std::vector<std::string> switches; // "outlines on", "antialias off", ...
    // Handed back by GetTransform, so a test can set the pixel scale by writing to it directly.
    Matrix2D transform;

    bool BeginDraw() override { return true; }
    bool EndDraw() override { return true; }
    void Clear(const RgbaColor&) override {}
    void SetTransform(const Matrix2D& m) override { transform = m; }
    void PushTransform() override {}
    void PopTransform() override {}
    void StrokePolyline(const PointD*, std::size_t, const PaintStyle&) override {}
    void FillPolygon(const PointD*, std::size_t, const FillStyle&, const PaintStyle*) override {}
    void StrokeBezier(const PointD*, std::size_t, const PaintStyle&) override {}
    void DrawEllipse(const RectD&, const FillStyle&, const PaintStyle*) override {}
    // Shares the fills list with FillPath. The only caller expected is the dot drawn for a tiny
    // figure, which has no outline, hence the check for a null pen.
    void DrawRectangle(const RectD& box, const FillStyle& fill, const PaintStyle* pen) override {
        rectangles.push_back(box);
        fills.push_back(fill);
        EXPECT_EQ(pen, nullptr);
    }
    void DrawDot(const PointD&, const RgbaColor&) override {}
    void FillPath(const PathGeometry&, const FillStyle& fill) override { fills.push_back(fill); }
    void StrokePath(const PathGeometry&, const PaintStyle&) override {}
    RectD MeasureText(const std::wstring&, const vrk::TextStyle&) override { return {}; }
    void DrawText(const PointD&, const std::wstring&, const vrk::TextStyle&) override {}
    void FillPathWithBitmap(const PathGeometry&, const vrk::PixelSource& source, const Matrix2D& map,
                            int extend, float opacity) override {
        bitmapFills.push_back({source, map, extend, opacity});
    }
    Matrix2D GetTransform() override { return transform; }
    // Both switches go into one list, so a test can check their order relative to each other as
    // well as their values.
    void SetAntialias(bool on) override { switches.push_back(on ? "antialias on" : "antialias off"); }
    void SetOutlinesOff(bool off) override { switches.push_back(off ? "outlines off" : "outlines on"); }
    static Layer MakeLayer(const char* kind, float from, float to) {
        Layer l;
        l.kind = kind;
        l.from = from;
        l.to = to;
        return l;
    }
    // The three push calls go through here and PopOpacity closes any of them, so depth holds for a
    // mix of kinds.
    void Opened(Layer layer) {
        layers.push_back(std::move(layer));
        maxDepth = std::max(maxDepth, ++depth);
    }
    void PushOpacity(float o) override { Opened(MakeLayer("opacity", o, 0)); }
    void PopOpacity() override {
        ++pops;
        --depth;
    }
    void PushGradientOpacity(const PointD& a, const PointD& b, float from, float to, bool radial) override {
        Layer l = MakeLayer("gradient", from, to);
        l.radial = radial;
        l.a = a;
        l.b = b;
        Opened(l);
    }
    void PushPathFade(const void*, std::uint64_t key, const PointD* guide, std::size_t count,
                      const RectD& box, float from, float to) override {
        Layer l = MakeLayer("path", from, to);
        l.key = key;
        // Copies the points, so the record does not depend on the caller's array after the call.
        l.guide.assign(guide, guide + count);
        l.box = box;
        Opened(l);
    }
    // Among the stroke calls only this one is recorded; the outline fade is drawn with it, piece
    // by piece.
    void StrokeDashedPolyline(const PointD*, std::size_t count, const PaintStyle& style) override {
        strokes.push_back({count, style});
    }
};

// A figure whose Render projects its outline and fills it, as the line class does.
struct PaintFigure : CFigure {
    using CFigure::Rare;
    using CFigure::m_box;
    using CFigure::m_fadeKind;
    using CFigure::m_fillKind;
    using CFigure::m_fillMapping;
    using CFigure::CachedFillPath;
    using CFigure::m_fillRgb;
    using CFigure::m_fillRule;
    using CFigure::m_opacity;
    using CFigure::m_penStyle;
    using CFigure::m_penWidth;
    using CFigure::ScreenCache;
    using CFigure::m_strokeBrush;
    using CFigure::CachedStrokePath;

    int renders = 0;
    bool insideDuringRender = false;
    bool throwInRender = false;
    bool strokes = true;

    // The count and the flag are taken before the throw, so a failing render is still seen. The
    // projection runs before the fill so that the cached path matches the mesh, with tolerance 0
    // to keep every vertex.
    void Render(vrk::IRenderer* renderer) override {
        ++renders;
        insideDuringRender = IsInsideFadeLayer();
        if (throwInRender) throw std::runtime_error("render failed");
        RenderTopology(0);
        RenderFillD2D(renderer);
    }
    bool StrokesOutline() override { return strokes; }
};

// Lists the corners from the lower left, counter-clockwise with y up. The refresh gives the figure
// its box, which fade points and textures are measured on.
void MakeSquare(PaintFigure& f, double x0 = 0, double y0 = 0, double s = 100) {
    AddChain(f.GetMesh(), {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}}, true);
    f.Refresh();
}

// A closed regular polygon of n sides and radius r about (cx, cy).
void MakePolygon(PaintFigure& f, int n, double r, double cx = 0, double cy = 0) {
    std::vector<CVertex*> v;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        v.push_back(AddPoint(f.GetMesh(), cx + r * std::cos(a), cy + r * std::sin(a), static_cast<float>(i)));
    }
    // The remainder joins the last vertex back to the first, which closes the polygon.
    for (int i = 0; i < n; ++i)
        new CEdge(v[i], v[(i + 1) % n]);
    f.Refresh();
}

// The file name only marks the fill as having an image; the pixels come from texels, row by row.
// RefreshFrame comes last, once the kind and the pixels are in place. A failed ASSERT leaves this
// helper only, not the test that called it.
void GiveTexture(PaintFigure& f, int rows, int cols, const std::vector<FillTexel>& texels) {
    f.Rare().fillImageFile = "texture.png";
    f.m_fillKind = 1;
    ASSERT_TRUE(f.ReplaceFillPixels(std::make_unique<FillPixelArray>(texels), rows, cols));
    f.RefreshFrame(true);
}

class CFigureRender : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

} // namespace

TEST_F(CFigureRender, OpacityLayersFollowTheOpacityAndTheDecalRule) {
    // A layer is opened from 0 up to just below 0.999. At 0.999 the figure counts as opaque,
    // negative values open none, and NaN opens none because its comparisons are false. Fill kind 3
    // with an image file takes no layer even at 0.5.
    struct Case {
        double opacity;
        bool decal;
        bool layer;
    } cases[] = {
        {1.0, false, false},   {0.999, false, false},
        {0.9989, false, true}, {0.5, false, true},
        {0.0, false, true},    {-0.1, false, false},
        {0.5, true, false},    {std::numeric_limits<double>::quiet_NaN(), false, false},
    };
    for (const auto& c : cases) {
        // A new figure and recorder for each case keep the counts at one render and at most one
        // layer.
        PaintFigure f;
        MakeSquare(f);
        f.m_opacity = c.opacity;
        if (c.decal) {
            f.Rare().fillImageFile = "decal.png";
            f.m_fillKind = 3;
        }
        RecordingRenderer r;
        f.RenderD2D(&r);
        EXPECT_EQ(f.renders, 1) << c.opacity;
        ASSERT_EQ(r.layers.size(), c.layer ? 1u : 0u) << c.opacity;
        EXPECT_EQ(r.pops, c.layer ? 1 : 0);
        EXPECT_EQ(f.insideDuringRender, c.layer);
        if (c.layer) {
            EXPECT_EQ(r.layers[0].kind, "opacity");
            EXPECT_EQ(r.layers[0].from, static_cast<float>(c.opacity));
        }
        EXPECT_FALSE(IsInsideFadeLayer());
    }
    PaintFigure f;
    f.RenderD2D(nullptr); // nothing, no error
    EXPECT_EQ(f.renders, 0);
}

TEST_F(CFigureRender, TwoPointAndGuideFadesPushTheirLayers) {
    PaintFigure f;
    MakeSquare(f);
    f.m_opacity = 0.8;
    // The figure's own opacity of 0.8 is the start of the gradient and 0.2 its end, so a single
    // layer carries both and no plain opacity layer is added around it.
    f.SetTwoPointFade(true, CVector(0, 0, 0), CVector(100, 100, 0), 0.2f);
    RecordingRenderer radial;
    f.RenderD2D(&radial);
    ASSERT_EQ(radial.layers.size(), 1u);
    EXPECT_EQ(radial.layers[0].kind, "gradient");
    EXPECT_TRUE(radial.layers[0].radial);
    EXPECT_EQ(radial.layers[0].from, 0.8f);
    EXPECT_EQ(radial.layers[0].to, 0.2f);
    double x, y;
    CVector(100, 100, 0).ToScreenXY(x, y); // drawing points projected to the screen
    EXPECT_NEAR(radial.layers[0].b.x, x, 1e-9);
    EXPECT_NEAR(radial.layers[0].b.y, y, 1e-9);
    EXPECT_EQ(radial.pops, 1);

    // With false as the first argument the same call gives a straight gradient instead of a radial
    // one.
    f.SetTwoPointFade(false, CVector(0, 0, 0), CVector(100, 0, 0), 0.2f);
    RecordingRenderer linear;
    f.RenderD2D(&linear);
    ASSERT_EQ(linear.layers.size(), 1u);
    EXPECT_FALSE(linear.layers[0].radial);

    // A guide curve: the points on the box's screen rectangle and a key that
    // stays while guide, box and opacities do.
    f.SetGuideFade({CVector(0, 0, 0), CVector(50, 100, 0), CVector(100, 0, 0)}, 0.1f);
    ASSERT_EQ(f.m_fadeKind, 4);
    // One recorder takes both passes, so the keys of two unchanged renders can be compared.
    RecordingRenderer guide;
    f.RenderD2D(&guide);
    f.RenderD2D(&guide);
    ASSERT_EQ(guide.layers.size(), 2u);
    EXPECT_EQ(guide.layers[0].kind, "path");
    EXPECT_EQ(guide.layers[0].key, guide.layers[1].key);
    EXPECT_NE(guide.layers[0].key, 0u);
    EXPECT_EQ(guide.pops, 2);
    const RectD& box = guide.layers[0].box;
    ASSERT_EQ(guide.layers[0].guide.size(), 3u);
    CVector(50, 100, 0).ToScreenXY(x, y);
    EXPECT_NEAR(guide.layers[0].guide[1].x, x, 1e-9);
    EXPECT_NEAR(guide.layers[0].guide[1].y, y, 1e-9);
    // In the identity view one unit is one pixel, so the 100-unit square gives a box 100 wide.
    EXPECT_NEAR(box.right - box.left, 100, 1e-9);
    // The third layer needs a new key: a renderer that keeps a fade under its key would otherwise
    // go on showing the old opacity.
    f.Rare().fadeOpacity = 0.3f;
    f.RenderD2D(&guide);
    EXPECT_NE(guide.layers[2].key, guide.layers[0].key);

    // Kind 4 with one guide point draws as if there were no fade.
    f.Rare().fadeGuide.resize(1);
    // The kind is still 4, because only the guide was cut short. The figure falls back to the
    // plain layer at its own opacity instead of losing the 0.8 too.
    RecordingRenderer one;
    f.RenderD2D(&one);
    ASSERT_EQ(one.layers.size(), 1u);
    EXPECT_EQ(one.layers[0].kind, "opacity");
    EXPECT_EQ(one.layers[0].from, 0.8f);
}

TEST_F(CFigureRender, AThrowingRenderLeavesNoFlagAndNoOpenLayer) {
    // The exception passes through RenderD2D to the caller, yet whatever was opened has to be
    // closed on the way out. A flag left set would make the next figure's fill believe that a
    // layer already applies its opacity.
    PaintFigure f;
    MakeSquare(f);
    f.m_opacity = 0.5;
    f.throwInRender = true;
    RecordingRenderer r;
    EXPECT_THROW(f.RenderD2D(&r), std::runtime_error);
    EXPECT_FALSE(IsInsideFadeLayer());
    EXPECT_EQ(r.depth, 0);

    // The outline fade also turns outlines off while the fill is drawn. That switch belongs to the
    // renderer, so it has to be turned on again after the throw or later figures would lose their
    // outlines.
    f.SetOutlineFade(0.0f);
    RecordingRenderer outline;
    EXPECT_THROW(f.RenderD2D(&outline), std::runtime_error);
    EXPECT_FALSE(IsInsideFadeLayer());
    EXPECT_EQ(outline.depth, 0);
    EXPECT_EQ(outline.switches, (std::vector<std::string>{"outlines off", "outlines on"}));
}

TEST_F(CFigureRender, TheOutlineFadeStrokesARampOfAbout96Pieces) {
    PaintFigure f;
    // The outline is about 628 units long, so a 96th is about 6.5 units or 3.75 sides. Pieces do
    // not fit the sides exactly, so the stroke count is checked as a range.
    MakePolygon(f, 360, 100);
    f.m_opacity = 1.0;
    f.m_fillRgb = 0x0000FF;
    // The high byte is not part of the colour: the strokes below have the colour of 0x102030.
    f.m_strokeBrush.lbColor = 0x02102030;
    f.SetOutlineFade(0.0f);
    RecordingRenderer r;
    f.RenderD2D(&r);
    // The fill at the start opacity without the outline, inside one layer.
    EXPECT_EQ(f.renders, 1);
    EXPECT_TRUE(f.insideDuringRender);
    ASSERT_EQ(r.layers.size(), 1u);
    // A layer is opened even at full opacity, which a plain figure would do without, and the fill
    // inside it stays opaque.
    EXPECT_EQ(r.layers[0].from, 1.0f);
    EXPECT_EQ(r.pops, 1);
    ASSERT_EQ(r.fills.size(), 1u);
    EXPECT_EQ(r.fills[0].colour.a, 1.0f);
    // Outlines are off only for the fill, so the outline is not drawn once solid and then again as
    // a ramp. Antialiasing is on only for the ramp's strokes.
    EXPECT_EQ(r.switches,
              (std::vector<std::string>{"outlines off", "outlines on", "antialias on", "antialias off"}));
    ASSERT_GE(r.strokes.size(), 90u);
    EXPECT_LE(r.strokes.size(), 97u);
    // Over 90 or more pieces one step is about 0.011, so the first and last strokes lie within
    // 0.02 of the ends 1 and 0. Alpha falls strictly, so no two neighbours are equal.
    EXPECT_GT(r.strokes.front().style.colour.a, 0.98f);
    EXPECT_LT(r.strokes.back().style.colour.a, 0.02f);
    for (std::size_t i = 1; i < r.strokes.size(); ++i)
        EXPECT_LT(r.strokes[i].style.colour.a, r.strokes[i - 1].style.colour.a);
    EXPECT_EQ(r.strokes[0].style.colour.r, RgbaColor::FromColorRef(0x102030).r);
    EXPECT_EQ(r.strokes[0].style.width, 1.0); // a geometric pen of width 1

    // A square's sides are cut into pieces just under a 96th: fewer, longer strokes.
    PaintFigure square;
    MakeSquare(square);
    square.m_penStyle = PS_SOLID; // cosmetic: a hairline
    square.SetOutlineFade(0.0f);
    RecordingRenderer s;
    square.RenderD2D(&s);
    EXPECT_GE(s.strokes.size(), 40u);
    EXPECT_LE(s.strokes.size(), 97u);
    EXPECT_TRUE(s.strokes[0].style.hairline);
    EXPECT_EQ(s.strokes[0].style.width, 0.0);

    // No outline switched on, or an outline of no length: the fill only.
    f.strokes = false;
    RecordingRenderer none;
    f.RenderD2D(&none);
    EXPECT_TRUE(none.strokes.empty());
    EXPECT_EQ(none.pops, 1);
    PaintFigure dot;
    // Three vertices on one spot have edges but a length of 0, so a position along the outline, as
    // a share of that length, cannot be formed. The figure still renders once.
    AddChain(dot.GetMesh(), {{5, 5}, {5, 5}, {5, 5}});
    dot.Refresh();
    dot.SetOutlineFade(0.0f);
    RecordingRenderer zero;
    dot.RenderD2D(&zero);
    EXPECT_TRUE(zero.strokes.empty());
    EXPECT_EQ(dot.renders, 1);
}

TEST_F(CFigureRender, SolidAndTextureFillsTakeTheirAlphaFromModeAndLayer) {
    PaintFigure f;
    MakeSquare(f);
    f.m_fillRgb = 0x00FF8040;
    f.m_fillRule = 1;
    f.m_opacity = 0.5;
    RecordingRenderer direct;
    // Called without RenderD2D, so no layer is open and the fill has to carry the 0.5 itself. The
    // next render goes through the layer, and the same fill is opaque; applying the opacity in
    // both places would give 0.25.
    f.RenderFillD2D(&direct); // outside a layer: the opacity is the colour's alpha
    ASSERT_EQ(direct.fills.size(), 1u);
    EXPECT_EQ(direct.fills[0].fillRule, 1);
    EXPECT_EQ(direct.fills[0].colour.a, 0.5f);
    // The red part is the lowest byte of the stored colour, so 0x00FF8040 has red 0x40.
    EXPECT_EQ(direct.fills[0].colour.r, 0x40 / 255.0f);
    RecordingRenderer layered;
    f.RenderD2D(&layered); // inside the layer the layer applies it
    ASSERT_EQ(layered.fills.size(), 1u);
    EXPECT_EQ(layered.fills[0].colour.a, 1.0f);

    // A texture mode without a file is the fill colour at full alpha.
    f.m_fillKind = 2;
    // Outside a layer with an opacity of 0.5 the alpha is still 1, so the fill kind decides here,
    // not the figure's opacity.
    RecordingRenderer replace;
    f.RenderFillD2D(&replace);
    EXPECT_EQ(replace.fills[0].colour.a, 1.0f);

    // Textures: mode 1 carries the opacity, the others paint opaque.
    GiveTexture(f, 2, 2, std::vector<FillTexel>(4, FillTexel{10, 20, 30, 255}));
    // Two rules are crossed: only kind 1 passes the figure's 0.5 on, and mapping 1 gives extend 0
    // while mapping 0 gives extend 1, whatever the kind.
    struct Case {
        int kind;
        int mapping;
        float alpha;
        int extend;
    } cases[] = {{1, 1, 0.5f, 0}, {1, 0, 0.5f, 1}, {2, 1, 1.0f, 0}, {3, 0, 1.0f, 1}, {4, 1, 1.0f, 0}};
    for (const auto& c : cases) {
        // Overrides the kind 1 that GiveTexture set; the pixels stay the same from case to case.
        f.m_fillKind = c.kind;
        f.m_fillMapping = c.mapping;
        RecordingRenderer r;
        f.RenderFillD2D(&r);
        EXPECT_TRUE(r.fills.empty());
        ASSERT_EQ(r.bitmapFills.size(), 1u) << c.kind;
        const auto& fill = r.bitmapFills[0];
        EXPECT_EQ(fill.opacity, c.alpha) << c.kind;
        EXPECT_EQ(fill.extend, c.extend) << c.kind;
        EXPECT_EQ(fill.source.width, 2);
        EXPECT_EQ(fill.source.height, 2);
        ASSERT_NE(fill.source.pixels, nullptr);
        // Key and owner come from the figure's bitmap and its hash, which ties the source handed
        // to the renderer to those pixels.
        EXPECT_EQ(fill.source.key, f.Rare().fillBitmapHash);
        EXPECT_EQ(fill.source.owner, f.Rare().fillBitmap.get());
    }
}

TEST_F(CFigureRender, ATextureWithoutAMatrixPaintsNothing) {
    PaintFigure f;
    // Three points on one line span no area, so no matrix from texture to drawing can be solved.
    // Nothing is painted then, not even the plain fill colour.
    AddChain(f.GetMesh(), {{0, 0}, {10, 0}, {20, 0}});
    f.Refresh();
    GiveTexture(f, 1, 1, {FillTexel{1, 2, 3, 255}}); // coordinates on a line
    RecordingRenderer r;
    f.RenderFillD2D(&r);
    EXPECT_TRUE(r.fills.empty());
    EXPECT_TRUE(r.bitmapFills.empty());
    f.RenderFillD2D(nullptr);
}

TEST_F(CFigureRender, RenderTopologyRechainsOnEdgeChangesAndReprojectsOnMoves) {
    PaintFigure f;
    std::vector<CVertex*> v = AddChain(f.GetMesh(), {{0, 0}, {10, 0}, {10, 10}}, true);
    // The return value says whether the paths were made anew, so true followed by false shows that
    // the first result was kept.
    EXPECT_TRUE(f.RenderTopology(0));
    ASSERT_EQ(f.ScreenCache().chains.size(), 1u);
    EXPECT_EQ(f.ScreenCache().chains[0].size(), 4u); // the first vertex again at the end
    EXPECT_TRUE(f.CachedStrokePath().closed);
    EXPECT_TRUE(f.CachedFillPath().closed);
    EXPECT_FALSE(f.RenderTopology(0)); // nothing changed
    // The topology key stands for how vertices are joined, the revision for the projected path. A
    // move must change only the second, because the chains hold pointers to the vertices and stay
    // valid.
    const std::uint64_t topology = f.ScreenCache().topologyKey;
    const std::int64_t revision = f.CachedFillPath().revision;

    v[1]->m_position.x = 20; // a move keeps the chains, changes the paths
    EXPECT_TRUE(f.RenderTopology(0));
    EXPECT_EQ(f.ScreenCache().topologyKey, topology);
    EXPECT_EQ(f.ScreenCache().chains[0][1], v[1]);
    EXPECT_NE(f.CachedFillPath().revision, revision);
    double x, y;
    CVector(20, 0, 0).ToScreenXY(x, y);
    // Segment 0 is the move to the first vertex, so segment 1 starts the line to v[1]. Exact
    // equality is fair, as both values come from the same projection.
    EXPECT_EQ(f.CachedFillPath().segments[1].p0.x, x);

    UseZoomedView(2); // a view change re-projects too
    EXPECT_TRUE(f.RenderTopology(0));
    UseIdentityView();

    // Two separate segments: two chains, the stroke path stays open.
    PaintFigure two;
    AddChain(two.GetMesh(), {{0, 0}, {10, 0}});
    AddChain(two.GetMesh(), {{0, 5}, {10, 5}});
    EXPECT_TRUE(two.RenderTopology(0));
    EXPECT_EQ(two.ScreenCache().chains.size(), 2u);
    EXPECT_FALSE(two.CachedStrokePath().closed);
    EXPECT_TRUE(two.CachedFillPath().closed);
    // Links the end of the first segment to the start of the second, so the two chains become one
    // of four vertices.
    new CEdge(two.GetMesh().GetVertex(1), two.GetMesh().GetVertex(2)); // joins them
    EXPECT_TRUE(two.RenderTopology(0));
    EXPECT_EQ(two.ScreenCache().chains.size(), 1u);

    PaintFigure empty;
    EXPECT_TRUE(empty.RenderTopology(0));
    EXPECT_TRUE(empty.CachedFillPath().segments.empty());
    // A minimum above the maximum marks the bounds of a figure with nothing in it.
    EXPECT_GT(empty.ScreenCache().minX, empty.ScreenCache().maxX);
}

// A display pass takes the changes noted since the last one into the
// geometry epoch before it paints: the kept projection follows them all the
// same, and so it does a change of the mesh's tables.
TEST_F(CFigureRender, AKeptProjectionFollowsMovesTakenIntoTheEpochAndEdgeChanges) {
    PaintFigure f;
    std::vector<CVertex*> v = AddChain(f.GetMesh(), {{0, 0}, {10, 0}, {10, 10}});
    // Takes the changes noted while the chain was built into the epoch before the first
    // projection, as a display pass would.
    VertexGeometryEpoch();
    EXPECT_TRUE(f.RenderTopology(0));
    EXPECT_FALSE(f.RenderTopology(0));

    v[1]->m_position.x = 20;
    // After this call no change is waiting any more, so the projection can learn of the move only
    // by comparing epochs. Looking for waiting changes alone would keep the old path.
    VertexGeometryEpoch();
    EXPECT_TRUE(f.RenderTopology(0));
    double x, y;
    CVector(20, 0, 0).ToScreenXY(x, y);
    EXPECT_EQ(f.CachedStrokePath().segments[1].p0.x, x);
    // With nothing moved in between, taking the epoch again must not cause a new projection.
    VertexGeometryEpoch();
    EXPECT_FALSE(f.RenderTopology(0));

    // The new vertex hangs on the open end, so the path becomes one move and three lines, four
    // segments.
    CVertex* end = AddPoint(f.GetMesh(), 0, 30, 3.0f);
    new CEdge(v[2], end);
    EXPECT_TRUE(f.RenderTopology(0));
    EXPECT_EQ(f.CachedStrokePath().segments.size(), 4u);

    UseZoomedView(2);
    EXPECT_TRUE(f.RenderTopology(0));
    UseIdentityView();
}

TEST_F(CFigureRender, TheToleranceIsQuantisedToQuarterOctavesAndKeepsChainEnds) {
    PaintFigure f;
    AddChain(f.GetMesh(), {{0, 0}, {0.5, 0}, {1.05, 0}, {3, 0}, {3.2, 0}});
    // From 0, the point 0.5 is within 1 and goes; 1.05 and 3 are each more than 1 from the last
    // kept point; 3.2 is only 0.2 further but ends the chain.
    EXPECT_TRUE(f.RenderTopology(1.1)); // treated as 1
    // Points within the tolerance of the last kept one go, never the chain's last.
    auto count = [&] { return f.CachedStrokePath().segments.size(); };
    EXPECT_EQ(count(), 4u); // move to 0, line to 1.05, 3 and 3.2
    EXPECT_FALSE(f.RenderTopology(1.0));
    // The steps are powers of 2^(1/4), about 1.189. 1.18 still rounds down to 1 and keeps the
    // paths, while 1.2 reaches the next step. Small zoom changes therefore do not cause a new
    // projection.
    EXPECT_FALSE(f.RenderTopology(1.18));
    EXPECT_TRUE(f.RenderTopology(1.2)); // 2^(1/4)
    EXPECT_TRUE(f.RenderTopology(0));
    EXPECT_EQ(count(), 5u);
    EXPECT_NEAR(f.ScreenCache().maxX - f.ScreenCache().minX, 3.2, 1e-9);
    EXPECT_FALSE(f.RenderTopology(-1)); // nothing to decimate by, as for 0
    EXPECT_FALSE(f.RenderTopology(std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(CFigureRender, AFigureUnderAPixelAndAHalfIsDrawnAsADot) {
    PaintFigure f;
    RecordingRenderer r;
    // Without a projection there are no bounds to measure, so the figure is not taken for a tiny
    // one.
    EXPECT_FALSE(f.RenderTinyAsDot(&r, 0xFF)); // never projected
    AddChain(f.GetMesh(), {{0, 0}, {1, 0}, {1, 1}}, true);
    f.RenderTopology(0);
    EXPECT_FALSE(f.RenderTinyAsDot(nullptr, 0xFF));
    ASSERT_TRUE(f.RenderTinyAsDot(&r, 0x0000FF));
    ASSERT_EQ(r.rectangles.size(), 1u);
    const RectD& dot = r.rectangles[0];
    // The dot is one pixel wide and centred on the projected bounds, so it does not shift against
    // the figure it replaces.
    EXPECT_DOUBLE_EQ(dot.right - dot.left, 1.0);
    EXPECT_DOUBLE_EQ((dot.left + dot.right) / 2, (f.ScreenCache().minX + f.ScreenCache().maxX) / 2);
    EXPECT_EQ(r.fills[0].colour.r, 1.0f);
    EXPECT_EQ(r.fills[0].colour.a, 1.0f);

    // At two pixels a unit the same figure is two pixels wide: drawn normally;
    // mirrored (y up) the scale is the same.
    r.transform.m11 = 2;
    r.transform.m22 = -2;
    EXPECT_FALSE(f.RenderTinyAsDot(&r, 0xFF));
    // One unit is now 1.4 pixels, just under the limit of 1.5. The rectangle is given in units
    // before the transform, so one pixel is 1 / 1.4 wide.
    r.transform.m11 = 1.4;
    r.transform.m22 = 1.4;
    ASSERT_TRUE(f.RenderTinyAsDot(&r, 0xFF));
    EXPECT_NEAR(r.rectangles[1].right - r.rectangles[1].left, 1 / 1.4, 1e-12);

    // The transform is still 1.4, so 1.5 units come to 2.1 pixels and the figure is drawn
    // normally.
    PaintFigure wide;
    AddChain(wide.GetMesh(), {{0, 0}, {1.5, 0}});
    wide.RenderTopology(0);
    EXPECT_FALSE(wide.RenderTinyAsDot(&r, 0xFF));
}

TEST_F(CFigureRender, ThePixelScaleComesFromTheRenderersTransform) {
    RecordingRenderer r;
    EXPECT_EQ(RendererPixelScale(nullptr), 1.0);
    EXPECT_EQ(RendererPixelScale(&r), 1.0);
    r.transform.m11 = 3;
    r.transform.m22 = 3;
    EXPECT_DOUBLE_EQ(RendererPixelScale(&r), 3.0);
    EXPECT_DOUBLE_EQ(RendererUnitsPerPixel(&r), 1.0 / 3);
    // A mirrored axis must not make the scale negative, so only the size of the factors counts.
    r.transform.m22 = -3;
    EXPECT_DOUBLE_EQ(RendererPixelScale(&r), 3.0);
    // A transform that flattens an axis has no usable scale. Falling back to 1, as for a null
    // renderer, keeps the units per pixel finite.
    r.transform.m22 = 0; // singular
    EXPECT_EQ(RendererPixelScale(&r), 1.0);
}

namespace {

// The figure painted through the renderer on a 20 x 20 white image whose
// pixel (margin, margin) shows the drawing point (x, y).
struct PaintSurface {
    // Declared before dc so that it is destroyed after it; the context still has this bitmap
    // selected until then.
    CBitmap bitmap;
    CDC dc;
    PaintSurface(PaintFigure& figure, double x, double y, int margin) {
        bitmap.CreateCompatibleBitmap(nullptr, 20, 20);
        bitmap.Image()->fill(0xFFFFFFFFu);
        dc.SelectObject(bitmap);
        const CPoint corner = CVector(x, y, 0).ToScreenPoint();
        // Moves the origin so that the projected corner lands on pixel (margin, margin). With a
        // corner at x = 0 and a margin of 5, the origin is -5 and pixel 5 shows x = 0.
        dc.SetWindowOrg(corner.x - margin, corner.y - margin);
        vrk::D2DRenderer renderer;
        // Drawing is only valid between this call and EndD2DOnDC, which has to succeed before the
        // pixels are read.
        EXPECT_TRUE(BeginD2DOnDC(&renderer, &dc));
        figure.RenderD2D(&renderer);
        EXPECT_TRUE(EndD2DOnDC(&renderer));
    }
    QRgb At(int x, int y) const { return bitmap.Image()->pixel(x, y); }
};

void ExpectColour(QRgb pixel, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(qRed(pixel), r, tolerance);
    EXPECT_NEAR(qGreen(pixel), g, tolerance);
    EXPECT_NEAR(qBlue(pixel), b, tolerance);
}

} // namespace

TEST_F(CFigureRender, ATranslucentSolidFillPaintsThroughTheRenderer) {
    PaintFigure f;
    MakeSquare(f, 0, 0, 10);
    f.m_fillRgb = 0x0000FF; // red
    f.m_opacity = 0.5;
    // y points up, so the top-left corner is (0, 10) and the square covers pixels 5 to 15. Half
    // red over white gives 255, 128, 128, and the two outside pixels must be exactly white.
    const PaintSurface s(f, 0, 10, 5); // the top-left corner at (5, 5)
    ExpectColour(s.At(10, 10), 255, 128, 128);
    ExpectColour(s.At(2, 2), 255, 255, 255, 0);
    ExpectColour(s.At(17, 17), 255, 255, 255, 0);
}

TEST_F(CFigureRender, AStretchedTwoByTwoTexturePaintsOneQuadrantPerTexel) {
    PaintFigure f;
    MakeSquare(f, 0, 0, 16);
    // Texels run row by row: red and green on top, blue and black below. At 16 units across, each
    // covers 8 pixels, with the borders at pixel 10.
    GiveTexture(f, 2, 2,
                {FillTexel{255, 0, 0, 255}, FillTexel{0, 255, 0, 255}, FillTexel{0, 0, 255, 255},
                 FillTexel{0, 0, 0, 255}});
    f.m_fillKind = 2;
    ASSERT_TRUE(f.IsFillReady());
    const PaintSurface s(f, 0, 16, 2);
    // The samples lie a few pixels away from the borders, and the wide tolerance of 40 leaves room
    // for blending between neighbouring texels.
    ExpectColour(s.At(5, 5), 255, 0, 0, 40);      // top left: texel (0, 0)
    ExpectColour(s.At(14, 5), 0, 255, 0, 40);     // top right
    ExpectColour(s.At(5, 14), 0, 0, 255, 40);     // bottom left
    ExpectColour(s.At(14, 14), 0, 0, 0, 40);      // bottom right
    ExpectColour(s.At(19, 19), 255, 255, 255, 0); // outside
}

TEST_F(CFigureRender, ADestroyedFigureLeavesTheRenderersPathCache) {
    vrk::D2DRenderer* renderer = GetD2DRenderer();
    ASSERT_NE(renderer, nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 20, 20);
    CDC dc;
    dc.SelectObject(bitmap);
    // The renderer is shared and may already hold paths of other figures, so the test compares
    // with this count and not with zero.
    const std::size_t before = renderer->GetStats().geometries;
    // Repeating it shows that each figure's entries go with it. A path left behind would raise the
    // count round by round.
    for (int i = 0; i < 3; ++i) {
        auto figure = std::make_unique<PaintFigure>();
        MakeSquare(*figure, 0, 0, 10);
        figure->m_fillRgb = 0x0000FF;
        ASSERT_TRUE(BeginD2DOnDC(renderer, &dc));
        figure->RenderD2D(renderer);
        EXPECT_TRUE(EndD2DOnDC(renderer));
        EXPECT_GT(renderer->GetStats().geometries, before);
        // Destroyed only after the drawing has ended; the destructor has to take the figure's
        // cached paths out of the renderer.
        figure.reset();
        EXPECT_EQ(renderer->GetStats().geometries, before);
    }
}
