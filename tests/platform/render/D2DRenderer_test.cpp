#include "platform/render/D2DRenderer.h"

#include "platform/font_faces.h"
#include "platform/gdi/CDC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include <utility>

using vrk::D2DRenderer;

namespace {

// A renderer bound to the whole of a memory device context's bitmap, with
// the identity world transform and aliased edges.
struct Pass {
    CBitmap bitmap;
    CDC dc;
    D2DRenderer r;
    explicit Pass(int w = 64, int h = 64, std::uint32_t background = 0xFF000000u) {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        bitmap.Image()->fill(background);
        dc.SelectObject(bitmap);
        const CRect rect{0, 0, w, h};
        EXPECT_TRUE(r.BindDC(&dc, &rect));
        EXPECT_TRUE(r.BeginDraw());
        r.SetAntialias(false);
    }
    ~Pass() { r.EndDraw(); }
    bool End() { return r.EndDraw(); }
    int Red(int x, int y) const { return qRed(bitmap.Image()->pixel(x, y)); }
    bool Lit(int x, int y) const { return (bitmap.Image()->pixel(x, y) & 0xFFFFFFu) != 0; }
    int Count() const {
        int n = 0;
        for (int y = 0; y < bitmap.Image()->height(); ++y)
            for (int x = 0; x < bitmap.Image()->width(); ++x)
                n += Lit(x, y);
        return n;
    }
};

Matrix2D Scale(double s, double dx = 0, double dy = 0) {
    Matrix2D m;
    m.m11 = m.m22 = s;
    m.dx = dx;
    m.dy = dy;
    return m;
}

RgbaColor White() {
    return RgbaColor().Set(1, 1, 1, 1);
}

PaintStyle Pen(double width, std::vector<double> dashes = {}) {
    PaintStyle p;
    p.width = width;
    p.colour = White();
    p.dashes = std::move(dashes);
    return p;
}

FillStyle WhiteFill() {
    return FillStyle{0, White()};
}

PathGeometry Box(double x0, double y0, double x1, double y1) {
    PathGeometry path;
    path.MoveTo({x0, y0});
    path.LineTo({x1, y0});
    path.LineTo({x1, y1});
    path.LineTo({x0, y1});
    path.Close();
    return path;
}

// Pixels lit in column x.
int ColumnCount(const Pass& p, int x) {
    int n = 0;
    for (int y = 0; y < p.bitmap.Image()->height(); ++y)
        n += p.Lit(x, y);
    return n;
}

// Paths of lines as single-precision outlines, stroked as one run.
struct SinglePaths {
    std::vector<std::uint8_t> kinds;
    std::vector<float> coords;
    std::vector<vrk::IRenderer::SinglePathPiece> pieces;
    explicit SinglePaths(const std::vector<PathGeometry>& paths) {
        for (const PathGeometry& path : paths) {
            vrk::IRenderer::SinglePathPiece piece;
            piece.firstKind = static_cast<std::uint32_t>(kinds.size());
            piece.firstCoord = static_cast<std::uint32_t>(coords.size());
            for (const PathSegment& s : path.segments) {
                kinds.push_back(static_cast<std::uint8_t>(s.kind));
                if (s.kind == kPathClose) continue;
                coords.push_back(static_cast<float>(s.p0.x));
                coords.push_back(static_cast<float>(s.p0.y));
            }
            piece.kindCount = static_cast<std::uint32_t>(path.segments.size());
            pieces.push_back(piece);
        }
    }
    void Stroke(vrk::IRenderer& r, const PaintStyle& style) const {
        r.StrokeSinglePaths(kinds.data(), coords.data(), pieces.data(), pieces.size(), style);
    }
};

} // namespace

TEST(D2DRendererTest, CacheKeysFollowTheirRecipes) {
    EXPECT_EQ(vrk::ColorKey(RgbaColor().Set(1.0f, 0.5f, 0.0f, 1.0f)), 0xFFFF8000u);
    EXPECT_EQ(vrk::ColorKey(RgbaColor().Set(2.0f, -1.0f, 0.0f, 0.0f)), 0x00FF0000u); // clamped
    EXPECT_EQ(vrk::DashKey(Pen(1.0)), (std::uint64_t(0x811C9DC5u) << 32) | 16u);
    EXPECT_EQ(vrk::DashKey(Pen(2.0, {4.0, 2.0})), (std::uint64_t(0xCEBD5875u) << 32) | 32u);
    vrk::TextStyle text;
    text.family = L"A";
    text.size = 3.0;
    EXPECT_EQ(vrk::TextFormatKey(text), (std::uint64_t(0x6AD58324u) << 32) | 12u);
    text.family = L"\U0001F600"; // a surrogate pair in UTF-16: D83D DE00
    EXPECT_EQ(vrk::TextFormatKey(text), (std::uint64_t(0xB34A1DAAu) << 32) | 12u);
    EXPECT_EQ(vrk::FontFaceKey(L"Arial", 700, true), L"Arial|700|i");
    EXPECT_EQ(vrk::FontFaceKey(L"Arial", 400, false), L"Arial|400|n");
}

TEST(D2DRendererTest, ColoursWithTheSameKeyShareTheFirstBrush) {
    Pass p;
    const RgbaColor first = RgbaColor().Set(0.5f, 0.25f, 0.0f, 1.0f);
    const RgbaColor second = RgbaColor().Set(0.5001f, 0.2501f, 0.0f, 1.0f);
    ASSERT_EQ(vrk::ColorKey(first), vrk::ColorKey(second));
    p.r.DrawDot({10, 10}, first);
    p.r.DrawDot({20, 20}, second);
    EXPECT_EQ(p.r.GetStats().brushes, 1u);
    RgbaColor kept;
    ASSERT_TRUE(p.r.GetBrushColour(vrk::ColorKey(second), &kept));
    EXPECT_NEAR(kept.r, 0.5f, 1e-4);
    EXPECT_NEAR(kept.g, 0.25f, 1e-4);
}

TEST(D2DRendererTest, PenWidthZeroIsOneWorldUnitAndAHairlineOnePixel) {
    const PointD line[] = {{1, 5}, {14, 5}};
    PathGeometry path;
    path.MoveTo(line[0]);
    path.LineTo(line[1]);
    Pass polyline, stroked;
    polyline.r.SetTransform(Scale(4));
    polyline.r.StrokePolyline(line, 2, Pen(0));
    EXPECT_EQ(ColumnCount(polyline, 30), 4);
    stroked.r.SetTransform(Scale(4));
    stroked.r.StrokePath(path, Pen(0));
    EXPECT_EQ(ColumnCount(stroked, 30), 1);
}

TEST(D2DRendererTest, EffectiveStrokeWidthIsWholePixelsRoundedUp) {
    D2DRenderer r;
    r.SetTransform(Scale(10));
    PaintStyle hair = Pen(3.0);
    hair.hairline = true;
    EXPECT_DOUBLE_EQ(r.EffectiveStrokeWidth(hair), 0.1);
    // Pen width in world units -> target pixels at 10 pixels a unit.
    const std::pair<double, double> widths[] = {{0.05, 1}, {0.1, 1}, {0.11, 2}, {0.5, 5}, {0.33, 4}, {1.2, 12}};
    for (const auto& [width, pixels] : widths)
        EXPECT_DOUBLE_EQ(r.EffectiveStrokeWidth(Pen(width)) * 10, pixels) << width;
}

TEST(D2DRendererTest, StyleDashesAreWorldUnits) {
    Pass p;
    PathGeometry path;
    path.MoveTo({0, 10});
    path.LineTo({40, 10});
    p.r.StrokePath(path, Pen(2, {4, 2})); // Qt gets (2, 1) in widths of 2
    std::string row;
    for (int x = 0; x < 18; ++x)
        row += p.Lit(x, 10) ? '#' : '.';
    EXPECT_EQ(row, "####..####..####..");
    EXPECT_EQ(p.r.GetStats().strokeStyles, 1u);
}

TEST(D2DRendererTest, PenDashesCountInStrokeWidthsAlsoBelowAPixel) {
    // Pens of 0.5 and 2 target pixels with dashes of 8 widths on and off.
    const struct {
        double scale, width, y;
        const char* row;
    } cases[] = {{0.5, 1.0, 21.0, "####....####....####"}, {1.0, 2.0, 11.0, "################...."}};
    for (const auto& c : cases) {
        Pass p;
        p.r.SetTransform(Scale(c.scale));
        const PointD line[] = {{0, c.y}, {120, c.y}};
        p.r.StrokePolyline(line, 2, Pen(c.width, {8, 8}));
        std::string row;
        for (int x = 0; x < 20; ++x)
            row += p.Lit(x, 10) ? '#' : '.';
        EXPECT_EQ(row, c.row) << c.width;
    }
}

TEST(D2DRendererTest, ThinDashedCurvesFollowTheCurveAtHighZoom) {
    // A quarter circle of radius 1.9 world units at 100 pixels a unit, half a
    // pixel wide, in one long dash.
    const PointD points[] = {{0, 0}, {1.05, 0}, {1.9, 0.85}, {1.9, 1.9}};
    Pass p(200, 200);
    p.r.SetAntialias(true);
    p.r.SetTransform(Scale(100));
    p.r.StrokeBezier(points, 4, Pen(0.005, {1000, 1}));
    p.End();
    std::vector<QPointF> curve;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, u = 1 - t;
        const double w[] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k) {
            x += w[k] * points[k].x * 100;
            y += w[k] * points[k].y * 100;
        }
        curve.emplace_back(x, y);
    }
    int lit = 0, astray = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            if (!p.Lit(x, y)) continue;
            ++lit;
            double best = 1e9;
            for (const QPointF& c : curve)
                best = std::min(best, std::hypot(c.x() - (x + 0.5), c.y() - (y + 0.5)));
            astray += best > 1.5;
        }
    EXPECT_GT(lit, 250);
    EXPECT_EQ(astray, 0);
}

TEST(D2DRendererTest, StrokeBezierDrawsOnlyWholeSegments) {
    const PointD points[] = {{2, 10.5},  {10, 10.5}, {20, 10.5}, {30.5, 10.5},
                             {30.5, 20}, {30.5, 30}, {30.5, 40}};
    for (std::size_t count : {4u, 6u, 7u}) {
        Pass p;
        p.r.StrokeBezier(points, count, Pen(1));
        EXPECT_TRUE(p.Lit(20, 10)) << count;
        EXPECT_EQ(p.Lit(30, 35), count == 7) << count;
    }
    Pass few;
    few.r.StrokeBezier(points, 3, Pen(1));
    EXPECT_EQ(few.Count(), 0);
}

TEST(D2DRendererTest, DrawDotHasARadiusOfOneAndAHalfWorldUnits) {
    Pass p;
    p.r.SetTransform(Scale(10));
    p.r.DrawDot({3, 3}, White());
    EXPECT_TRUE(p.Lit(30 + 13, 30));
    EXPECT_FALSE(p.Lit(30 + 16, 30));
    EXPECT_TRUE(p.Lit(30, 30 - 14));
}

TEST(D2DRendererTest, MeasureTextGivesTheLayoutBoxFromTheOrigin) {
    Pass p;
    vrk::TextStyle style;
    style.family = L"Arial";
    style.size = 20;
    ASSERT_EQ(InstalledFontFace("Arial"), "Liberation Sans");
    const RectD box = p.r.MeasureText(L"Hello", style);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_GT(box.right, 40);
    EXPECT_LT(box.right, 60);
    EXPECT_NEAR(box.bottom, 23, 1.5); // one line: ascent, descent and gap of Liberation Sans
    EXPECT_GT(p.r.MeasureText(L"Hello  ", style).right, box.right); // trailing blanks count
    EXPECT_NEAR(p.r.MeasureText(L"Hello\nHello", style).bottom, 2 * box.bottom, 1e-6);
    style.size = 0;
    const RectD none = p.r.MeasureText(L"Hello", style);
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(none.bottom, 0);
    D2DRenderer noTarget;
    style.size = 20;
    EXPECT_EQ(noTarget.MeasureText(L"Hello", style).right, 0);
}

TEST(D2DRendererTest, DrawTextPutsTheLayoutBoxAtThePoint) {
    Pass p(100, 60);
    vrk::TextStyle style;
    style.family = L"Arial";
    style.size = 20;
    style.colour = White();
    p.r.DrawText({30, 10}, L"HH", style);
    p.End();
    int minX = 100, minY = 60;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (p.Lit(x, y)) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    EXPECT_NEAR(minX, 31, 2);
    EXPECT_NEAR(minY, 10 + 4, 2); // the capitals start below the line's ascent
}

TEST(D2DRendererTest, PathGeometriesAreKeptByAddressAndRevision) {
    Pass p;
    PathGeometry path = Box(2, 2, 10, 10);
    p.r.FillPath(path, WhiteFill());
    p.r.FillPath(path, WhiteFill());
    EXPECT_EQ(p.r.GetStats().geometryBuilds, 1u);
    path.LineTo({12, 2}); // a new revision
    p.r.FillPath(path, WhiteFill());
    EXPECT_EQ(p.r.GetStats().geometryBuilds, 2u);
    const PathGeometry other = Box(20, 20, 30, 30);
    p.r.FillPath(other, WhiteFill());
    EXPECT_EQ(p.r.GetStats().geometries, 2u);

    // A short outline is stroked without a kept geometry; a long one is
    // kept, hollow even-odd, another geometry for the same entry as its fill.
    p.r.StrokePath(path, Pen(1));
    EXPECT_EQ(p.r.GetStats().geometryBuilds, 3u);
    PathGeometry longer = Box(2, 40, 10, 50);
    for (int i = 0; i < 16; ++i)
        longer.LineTo({12.0 + i, 40});
    p.r.FillPath(longer, WhiteFill());
    p.r.StrokePath(longer, Pen(1));
    p.r.StrokePath(longer, Pen(1));
    EXPECT_EQ(p.r.GetStats().geometryBuilds, 5u);
    EXPECT_EQ(p.r.GetStats().geometries, 3u);
}

// A kept outline lets go of the copy of its points the painter made when it
// stroked it; the next stroke of the kept path, which the painter copies
// again, gives the pixels of the first, with every kind of pen.
TEST(D2DRendererTest, AKeptOutlineStrokedAgainGivesTheSamePixels) {
    PathGeometry ring;
    for (int i = 0; i <= 40; ++i) {
        const double a = 2 * M_PI * i / 40;
        const PointD at{32 + 25 * std::sin(a), 32 - 21 * std::cos(a)};
        if (i == 0)
            ring.MoveTo(at);
        else if (i % 5 == 0)
            ring.BezierTo({at.x + 2, at.y - 3}, {at.x - 1, at.y + 2}, at);
        else
            ring.LineTo(at);
    }
    ring.Close();
    ASSERT_GT(ring.segments.size(), vrk::kMaxUnkeptStrokeSegments);
    for (const bool antialias : {false, true})
        for (const PaintStyle& pen : {Pen(0.5), Pen(1), Pen(2.5), Pen(2, {4, 2}), Pen(0.5, {3, 1})}) {
            Pass p;
            p.r.SetAntialias(antialias);
            p.r.StrokePath(ring, pen);
            const QImage first = p.bitmap.Image()->copy();
            const int lit = p.Count();
            EXPECT_GT(lit, 100);
            const std::size_t builds = p.r.GetStats().geometryBuilds;
            p.bitmap.Image()->fill(0xFF000000u);
            p.r.StrokePath(ring, pen);
            EXPECT_EQ(p.r.GetStats().geometryBuilds, builds);
            EXPECT_EQ(p.Count(), lit) << antialias << " " << pen.width;
            EXPECT_TRUE(*p.bitmap.Image() == first) << antialias << " " << pen.width;
        }
}

TEST(D2DRendererTest, EmptyPathsNanPointsAndMissingPixelsDrawNothing) {
    Pass p;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    p.r.FillPath(PathGeometry(), WhiteFill());
    p.r.FillPath(Box(2, 2, nan, 10), WhiteFill());
    const PointD bad[] = {{1, 1}, {nan, 5}, {9, 9}};
    p.r.StrokePolyline(bad, 3, Pen(1));
    p.r.FillPolygon(bad, 3, WhiteFill(), nullptr);
    p.r.DrawDot({nan, 1}, White());
    vrk::PixelSource none;
    none.owner = &p;
    p.r.FillPathWithBitmap(Box(0, 0, 30, 30), none, Matrix2D(), 1, 1.0f);
    EXPECT_EQ(p.r.GetStats().bitmaps, 0u);
    const std::uint32_t pixels[] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const vrk::PixelSource source{pixels, 1, pixels, 2, 2};
    for (int mode : {0, 1})
        p.r.FillPathWithBitmap(Box(0, 0, 30, 30), source, Scale(nan), mode, 1.0f);
    p.End();
    EXPECT_EQ(p.Count(), 0);
}

TEST(D2DRendererTest, BitmapFillsTileOrStretchTheirEdges) {
    // Two by two: red, green / blue, white; each pixel covers 10 x 10 world units.
    const std::uint32_t pixels[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    vrk::PixelSource source{pixels, 7, pixels, 2, 2};
    for (int mode : {1, 0}) {
        Pass p;
        p.r.FillPathWithBitmap(Box(0, 0, 60, 60), source, Scale(10), mode, 1.0f);
        p.End();
        const QImage& image = *p.bitmap.Image();
        EXPECT_GT(qRed(image.pixel(5, 5)), 200);
        EXPECT_GT(qGreen(image.pixel(15, 5)), 200);
        if (mode == 1)
            EXPECT_GT(qRed(image.pixel(25, 5)), 200) << "tiled";
        else
            EXPECT_GT(qGreen(image.pixel(45, 5)), 200) << "stretched edge";
        EXPECT_GT(qBlue(image.pixel(5, 15)), 200);
        if (mode == 0) {
            EXPECT_GT(qBlue(image.pixel(5, 45)), 200) << "stretched edge";
        }
    }
}

TEST(D2DRendererTest, BitmapsArePremultipliedAndKeptByOwnerAndKey) {
    std::uint32_t pixel = 0x80FF0000u; // straight alpha: half-transparent red
    vrk::PixelSource source{&pixel, 1, &pixel, 1, 1};
    Pass p;
    p.r.FillPathWithBitmap(Box(0, 0, 20, 20), source, Scale(20), 0, 1.0f);
    p.r.FillPathWithBitmap(Box(30, 30, 40, 40), source, Scale(20), 0, 1.0f);
    EXPECT_EQ(p.r.GetStats().bitmapBuilds, 1u);
    p.End();
    EXPECT_NEAR(p.Red(10, 10), 128, 1);
    source.key = 2;
    ASSERT_TRUE(p.r.BeginDraw());
    p.r.FillPathWithBitmap(Box(0, 0, 20, 20), source, Scale(20), 0, 1.0f);
    EXPECT_EQ(p.r.GetStats().bitmapBuilds, 2u);
    p.r.ForgetBitmap(&pixel);
    EXPECT_EQ(p.r.GetStats().bitmaps, 0u);
}

TEST(D2DRendererTest, OpacityLayersStayBalancedIncludingPushesThatMakeNoLayer) {
    D2DRenderer outside;
    outside.PushOpacity(0.5f);
    outside.PushGradientOpacity({0, 0}, {10, 0}, 0, 1, false);
    int owner = 0;
    const PointD guide[] = {{0, 0}, {10, 0}};
    outside.PushPathFade(&owner, 1, guide, 2, RectD().Set(0, 0, 10, 10), 0, 1);
    EXPECT_EQ(outside.GetStats().layers, 3u);
    EXPECT_EQ(outside.GetStats().emptyLayers, 3u);
    EXPECT_EQ(outside.GetStats().maskBrushes, 3u);
    for (int i = 0; i < 4; ++i)
        outside.PopOpacity(); // one too many changes nothing
    EXPECT_EQ(outside.GetStats().layers, 0u);

    Pass p;
    p.r.PushOpacity(0.5f);
    p.r.PushGradientOpacity({3, 3}, {3, 3}, 0.25f, 1.0f, true);             // no radius: a plain layer
    p.r.PushPathFade(&owner, 1, guide, 1, RectD().Set(0, 0, 10, 10), 0, 1); // one guide point: plain
    EXPECT_EQ(p.r.GetStats().layers, 3u);
    EXPECT_EQ(p.r.GetStats().emptyLayers, 0u);
    EXPECT_EQ(p.r.GetStats().maskBrushes, 3u);
    p.r.PopOpacity();
    p.r.PopOpacity();
    p.r.PopOpacity();
    EXPECT_EQ(p.r.GetStats().layers, 0u);
    EXPECT_TRUE(p.End());
}

TEST(D2DRendererTest, OpacityLayersCompositeWithTheirOpacity) {
    Pass p;
    p.r.PushOpacity(0.5f);
    p.r.FillPath(Box(0, 0, 64, 64), WhiteFill());
    p.r.PushOpacity(2.0f); // clamped to 1
    p.r.DrawRectangle(RectD().Set(0, 0, 10, 10), WhiteFill(), nullptr);
    p.r.PopOpacity();
    p.r.PopOpacity();
    p.r.PushGradientOpacity({5, 5}, {5, 5}, 0.25f, 1.0f, true);
    p.r.FillPath(Box(40, 40, 64, 64), WhiteFill());
    p.r.PopOpacity();
    p.End();
    EXPECT_NEAR(p.Red(30, 30), 128, 1);
    EXPECT_NEAR(p.Red(5, 5), 128, 1);
    EXPECT_NEAR(p.Red(50, 50), 128 + 127 / 4, 2); // a quarter of white over half grey
}

TEST(D2DRendererTest, GradientOpacityRunsBetweenTheTargetPointsAndContinuesBeyond) {
    Pass p(128, 8);
    p.r.SetTransform(Scale(2));
    p.r.PushGradientOpacity({0, 0}, {50, 0}, 0.0f, 1.0f, false); // 0 to 100 target pixels
    p.r.FillPath(Box(0, 0, 64, 4), WhiteFill());
    p.r.PopOpacity();
    p.End();
    EXPECT_NEAR(p.Red(25, 2), 64, 3);
    EXPECT_NEAR(p.Red(75, 2), 191, 3);
    EXPECT_EQ(p.Red(120, 2), 255);
}

TEST(D2DRendererTest, GradientOpacityWithPointsFarOutsideTheTargetPaintsFlat) {
    // Points finite in drawing units that land far outside the target (or past
    // the doubles once scaled): the fade paints as the target sees it, flat.
    struct Case {
        PointD from, to;
        bool radial;
        double scale;
        int red; // of white through the fade over black
    } cases[] = {
        {{-1e12, 0}, {1e12, 0}, false, 1, 128},      // the centre is half way
        {{0, 0}, {1e300, 1e300}, false, 10, 255},    // a length past the doubles
        {{1e9, 1e9}, {1e9 + 1, 1e9}, false, 1, 255}, // the target lies before the start
        {{32, 32}, {1e300, 0}, true, 10, 255},       // a radius past the doubles
        {{-1e200, -1e200}, {1e200, 1e200}, true, 1, 128},
    };
    for (const Case& c : cases) {
        Pass p;
        p.r.SetTransform(Scale(c.scale));
        p.r.PushGradientOpacity(c.from, c.to, 1.0f, 0.0f, c.radial);
        p.r.FillPath(Box(0, 0, 64, 64), WhiteFill());
        p.r.PopOpacity();
        EXPECT_TRUE(p.End());
        EXPECT_NEAR(p.Red(32, 32), c.red, 2) << c.from.x << " " << c.to.x << " " << c.radial;
        EXPECT_EQ(p.r.GetStats().layers, 0u);
    }
}

TEST(D2DRendererTest, RadialGradientOpacityRunsAroundTheFirstPoint) {
    Pass p;
    p.r.PushGradientOpacity({32, 32}, {52, 32}, 1.0f, 0.0f, true);
    p.r.FillPath(Box(0, 0, 64, 64), WhiteFill());
    p.r.PopOpacity();
    p.End();
    EXPECT_GT(p.Red(32, 32), 240);
    EXPECT_NEAR(p.Red(32, 42), 128, 8);
    EXPECT_EQ(p.Red(2, 2), 0);
}

TEST(D2DRendererTest, PathFadeFollowsTheArcLengthOfTheGuide) {
    Pass p(240, 24);
    int owner = 0;
    const PointD guide[] = {{20, 10}, {120, 10}};
    p.r.PushPathFade(&owner, 7, guide, 2, RectD().Set(0, 0, 230, 20), 0.0f, 1.0f);
    p.r.FillPath(Box(0, 0, 240, 24), WhiteFill());
    p.r.PopOpacity();
    p.End();
    D2DRenderer::FadeMaskInfo info;
    ASSERT_TRUE(p.r.GetFadeMaskInfo(&owner, &info));
    EXPECT_EQ(info.left, 0);
    EXPECT_EQ(info.scale, 1.0);
    EXPECT_NEAR(p.Red(69, 10), 126, 1); // sample 69.5: 49.5 along a guide of 100
    EXPECT_NEAR(p.Red(70, 10), 129, 1);
    EXPECT_EQ(p.Red(10, 10), 0);    // before the guide's start
    EXPECT_EQ(p.Red(150, 10), 255); // after its end
}

TEST(D2DRendererTest, PathFadeMasksAreReusedWhileKeyAndTransformHold) {
    Pass p;
    int owner = 0;
    const PointD guide[] = {{0, 0}, {50, 50}};
    const RectD box = RectD().Set(0, 0, 50, 50);
    auto fade = [&](std::uint64_t key) {
        p.r.PushPathFade(&owner, key, guide, 2, box, 0.2f, 1.0f);
        p.r.PopOpacity();
    };
    fade(1);
    fade(1);
    EXPECT_EQ(p.r.GetStats().fadeMaskBuilds, 1u);
    fade(2);
    EXPECT_EQ(p.r.GetStats().fadeMaskBuilds, 2u);
    p.r.SetTransform(Scale(1, 1, 0));
    fade(2);
    EXPECT_EQ(p.r.GetStats().fadeMaskBuilds, 3u);
    EXPECT_EQ(p.r.GetStats().fadeMasks, 1u);
}

TEST(D2DRendererTest, PathFadeMasksAreCappedAndNeedTargetPixels) {
    Pass p(1010, 1010);
    int big = 0, outside = 0;
    const PointD guide[] = {{2, 2}, {1002, 1002}};
    p.r.PushPathFade(&big, 1, guide, 2, RectD().Set(2, 2, 1002, 1002), 0.0f, 1.0f);
    p.r.PopOpacity();
    D2DRenderer::FadeMaskInfo info;
    ASSERT_TRUE(p.r.GetFadeMaskInfo(&big, &info));
    EXPECT_EQ(info.width, 774); // 1004 pixels with the margins, scaled to 600000 pixels in all
    EXPECT_EQ(info.height, 774);

    p.r.PushPathFade(&outside, 1, guide, 2, RectD().Set(2000, 2000, 2100, 2100), 0.5f, 1.0f);
    EXPECT_EQ(p.r.GetStats().layers, 1u);
    EXPECT_FALSE(p.r.GetFadeMaskInfo(&outside, nullptr));
    p.r.PopOpacity();
}

TEST(D2DRendererTest, AGuideWithoutLengthFadesNothing) {
    Pass p;
    int owner = 0;
    const PointD guide[] = {{10, 10}, {10, 10}, {10, 10}};
    p.r.PushPathFade(&owner, 1, guide, 3, RectD().Set(0, 0, 60, 60), 0.5f, 1.0f);
    p.r.FillPath(Box(0, 0, 64, 64), WhiteFill());
    p.r.PopOpacity();
    p.End();
    EXPECT_NEAR(p.Red(5, 5), 128, 1);
    EXPECT_NEAR(p.Red(50, 50), 128, 1);
}

TEST(D2DRendererTest, OutlinesOffStopsStrokesButNotFillsPensOrDashedPolylines) {
    Pass p;
    p.r.SetOutlinesOff(true);
    const PointD line[] = {{2, 5.5}, {60, 5.5}};
    p.r.StrokePolyline(line, 2, Pen(1));
    PathGeometry path;
    path.MoveTo({2, 10.5});
    path.LineTo({60, 10.5});
    p.r.StrokePath(path, Pen(1));
    const PointD dashed[] = {{2, 20.5}, {60, 20.5}};
    p.r.StrokeDashedPolyline(dashed, 2, Pen(1));
    const PaintStyle pen = Pen(1);
    p.r.DrawRectangle(RectD().Set(10.5, 30.5, 20.5, 40.5), FillStyle{0, RgbaColor().Set(0, 0, 0, 0)}, &pen);
    p.End();
    EXPECT_FALSE(p.Lit(30, 5));
    EXPECT_FALSE(p.Lit(30, 10));
    EXPECT_TRUE(p.Lit(30, 20));
    EXPECT_TRUE(p.Lit(10, 35));
}

TEST(D2DRendererTest, GlyphRunsDrawWithTheirOwnTransformsAndSkipBlanks) {
    Pass p(80, 40);
    const Matrix2D world = Scale(3);
    p.r.SetTransform(world);
    vrk::GlyphRecord glyphs[3];
    for (auto& g : glyphs) {
        g.family = L"Arial";
        g.size = 24;
        g.colour = RgbaColor().Set(1, 0, 0, 1);
    }
    glyphs[0].character = u'H';
    glyphs[0].transform = Scale(1, 10, 30);
    glyphs[1].character = u' ';
    glyphs[2].character = u'H';
    glyphs[2].size = 0;
    p.r.DrawGlyphRuns(glyphs, 3);
    EXPECT_EQ(p.r.GetTransform().m11, 3.0);
    p.End();
    int red = 0, low = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (p.Red(x, y) > 128) {
                ++red;
                if (y >= 31 || x < 10) ++low;
            }
    EXPECT_GT(red, 40);
    EXPECT_EQ(low, 0); // on the baseline, from the glyph's start
}

TEST(D2DRendererTest, AMissingFamilyDrawsInArial) {
    Pass arial(60, 40), missing(60, 40);
    vrk::GlyphRecord g;
    g.character = u'R';
    g.size = 30;
    g.transform = Scale(1, 5, 30);
    g.colour = White();
    g.family = L"Arial";
    arial.r.DrawGlyphRuns(&g, 1);
    g.family = L"No Such Family Anywhere";
    missing.r.DrawGlyphRuns(&g, 1);
    arial.End();
    missing.End();
    EXPECT_GT(arial.Count(), 30);
    EXPECT_EQ(*arial.bitmap.Image(), *missing.bitmap.Image());
}

TEST(D2DRendererTest, EndDrawFailsAndClosesLayersLeftOpen) {
    Pass p;
    p.r.PushOpacity(0.5f);
    p.r.FillPath(Box(0, 0, 10, 10), WhiteFill());
    EXPECT_FALSE(p.End());
    EXPECT_EQ(p.r.GetStats().layers, 0u);
    EXPECT_NEAR(p.Red(5, 5), 128, 1);
    EXPECT_FALSE(p.r.EndDraw()); // no pass
}

TEST(D2DRendererTest, ABindingNeedsASurfaceAndDropDeviceResourcesEmptiesTheCaches) {
    D2DRenderer r;
    CDC dc;
    CBitmap none;
    const CRect rect{0, 0, 10, 10};
    EXPECT_FALSE(r.BeginDraw());
    const CRect empty{5, 5, 5, 5};
    EXPECT_FALSE(r.BindDC(&dc, &empty));
    Pass p;
    p.r.FillPath(Box(0, 0, 10, 10), WhiteFill());
    p.End();
    p.r.DropDeviceResources();
    const auto stats = p.r.GetStats();
    EXPECT_EQ(stats.brushes + stats.geometries + stats.bitmaps + stats.fadeMasks, 0u);
    EXPECT_FALSE(p.r.BeginDraw()); // the target went too; the next binding makes it again
    EXPECT_TRUE(p.r.BindDC(&p.dc, &rect));
    EXPECT_TRUE(p.r.BeginDraw());
}

// Figures of one pen (or fill colour) in a row get the pen the renderer
// keeps; the pixels are those of pens made afresh for every figure.
TEST(D2DRendererTest, PensAndBrushesKeptForARunDrawWhatFreshOnesDraw) {
    struct Case {
        double scale;
        bool antialias;
    };
    const Case cases[] = {{1.0, false}, {0.37, false}, {2.5, false}, {0.37, true}, {2.5, true}};
    const PaintStyle pens[] = {[] { PaintStyle p = Pen(0); p.hairline = true; return p; }(), Pen(0.4), Pen(3),
                               Pen(2, {4, 2})};
    RgbaColor blue = RgbaColor().Set(0.1f, 0.2f, 0.9f, 1);
    for (const Case& c : cases) {
        // Each shape twice with the same pen and once with another colour
        // between, so that the kept pen is handed back and replaced.
        std::vector<PathGeometry> paths;
        for (int i = 0; i < 24; ++i) {
            PathGeometry path;
            const double x = (i * 37 % 60) / c.scale, y = (i * 53 % 60) / c.scale;
            path.MoveTo({x, y});
            path.LineTo({x + (11 - i % 7) / c.scale, y + (i % 5 - 2) * 3 / c.scale});
            if (i % 3 == 0) path.LineTo({x, y + 9 / c.scale});
            if (i % 4 == 0) path.Close();
            paths.push_back(path);
        }
        auto draw = [&](D2DRenderer& r, std::size_t i, std::size_t pen) {
            PaintStyle style = pens[pen];
            if (i % 3 == 2) style.colour = blue;
            r.SetTransform(Scale(c.scale, 2.5, 2.5));
            r.SetAntialias(c.antialias);
            r.StrokePath(paths[i], style);
            if (i % 4 == 0) r.FillPath(paths[i], FillStyle{0, style.colour});
            std::vector<PointD> points;
            for (const PathSegment& s : paths[i].segments)
                if (s.kind != kPathClose) points.push_back({s.p0.x + 3 / c.scale, s.p0.y});
            r.StrokePolyline(points.data(), points.size(), pens[pen].hairline ? Pen(1) : style);
        };
        for (std::size_t pen = 0; pen < std::size(pens); ++pen) {
            Pass kept(72, 72);
            Pass fresh(72, 72);
            for (std::size_t i = 0; i < paths.size(); ++i) {
                draw(kept.r, i, pen);
                fresh.r.EndDraw();
                fresh.r.DropDeviceResources();
                const CRect rect{0, 0, 72, 72};
                ASSERT_TRUE(fresh.r.BindDC(&fresh.dc, &rect));
                ASSERT_TRUE(fresh.r.BeginDraw());
                draw(fresh.r, i, pen);
            }
            kept.End();
            fresh.End();
            EXPECT_TRUE(*kept.bitmap.Image() == *fresh.bitmap.Image())
                << "scale " << c.scale << " antialias " << c.antialias << " pen " << pen;
            EXPECT_GT(kept.Count(), 100);
        }
    }
}

// Short outlines of one pen handed over as one run, which the renderer may
// stroke as one path, give the pixels of each stroked alone, aliased too,
// where the one-pixel stroker would carry the way of one outline's last
// segment into the next one's first.
TEST(D2DRendererTest, ARunOfShortOutlinesDrawsWhatEachAloneDraws) {
    struct Case {
        double scale;
        bool antialias;
    };
    const Case cases[] = {{1.0, false}, {0.4, false}, {3.0, false}, {1.0, true}};
    PaintStyle hair = Pen(0);
    hair.hairline = true;
    for (const Case& c : cases) {
        std::vector<PathGeometry> paths;
        for (int i = 0; i < 400; ++i) {
            // Up, down, left and right, long and short, some leaving the target.
            const double x = (i * 37 % 250) - 5, y = (i * 53 % 250) - 5;
            const double dx = (i % 9) - 4.0, dy = (i % 2 ? 1 : -1) * ((i * 7) % 13 - 6.0);
            PathGeometry path;
            path.MoveTo({x / c.scale, y / c.scale});
            path.LineTo({(x + dx) / c.scale, (y + dy) / c.scale});
            if (i % 5 == 0) path.LineTo({(x - dy) / c.scale, (y + dx) / c.scale});
            if (i % 10 == 0) path.Close();
            paths.push_back(path);
        }
        const SinglePaths single(paths);
        Pass run(240, 240);
        Pass alone(240, 240);
        for (Pass* p : {&run, &alone}) {
            p->r.SetTransform(Scale(c.scale, 0.5, 0.5));
            p->r.SetAntialias(c.antialias);
        }
        single.Stroke(run.r, hair);
        for (const PathGeometry& path : paths)
            alone.r.StrokePath(path, hair);
        run.End();
        alone.End();
        EXPECT_TRUE(*run.bitmap.Image() == *alone.bitmap.Image())
            << "scale " << c.scale << " antialias " << c.antialias;
        EXPECT_GT(run.Count(), 1000);
    }
}

// A pass restricted to a band of rows changes only those rows and gives
// them the pixels of one pass over the whole target, for wide lines across
// the band's edges and reaching the target's corners, fills, hairlines and
// an opacity layer, aliased and antialiased.
TEST(D2DRendererTest, ABandChangesOnlyItsRowsAndGivesThemTheOnePassPixels) {
    constexpr int kSize = 72;
    auto draw = [](D2DRenderer& r, bool antialias) {
        r.SetTransform(Scale(1.0, 0.5, 0.5));
        r.SetAntialias(antialias);
        PaintStyle hair = Pen(0);
        hair.hairline = true;
        for (int i = 0; i < 30; ++i) {
            PathGeometry line;
            const double x = (i * 29) % 70 + 0.3, y = (i * 41) % 70 + 0.6;
            line.MoveTo({x, y});
            line.LineTo({x + (i % 7) * 3 - 9, y + (i % 2 ? 17.2 : -23.7)});
            r.StrokePath(line, Pen(1 + i % 5));
            r.StrokePath(line, hair);
        }
        // Corner to corner and past the corners.
        for (const auto& [a, b] : {std::pair{PointD{-3, -3}, PointD{75, 75}}, std::pair{PointD{0, 71.5}, PointD{71.5, 0}},
                                   std::pair{PointD{-10, 1}, PointD{80, 2}}})
        {
            PathGeometry line;
            line.MoveTo(a);
            line.LineTo(b);
            r.StrokePath(line, Pen(4));
        }
        const PathGeometry box = Box(10.2, 15.7, 40.9, 50.3);
        r.FillPath(box, FillStyle{0, RgbaColor().Set(0.2f, 0.6f, 0.3f, 1)});
        r.StrokePath(box, Pen(3));
        r.PushOpacity(0.5f);
        PathGeometry line;
        line.MoveTo({5, 60});
        line.LineTo({66, 8});
        r.StrokePath(line, Pen(6));
        r.PopOpacity();
        r.DrawDot({36, 36}, White());
    };
    for (const bool antialias : {false, true}) {
        Pass one(kSize, kSize);
        draw(one.r, antialias);
        one.End();
        const QImage whole = *one.bitmap.Image();
        for (const auto& [top, bottom] : {std::pair{0, 23}, std::pair{23, 24}, std::pair{24, 50}, std::pair{50, kSize}}) {
            CBitmap bitmap;
            bitmap.CreateCompatibleBitmap(nullptr, kSize, kSize);
            bitmap.Image()->fill(0xFF000000u);
            CDC dc;
            dc.SelectObject(bitmap);
            D2DRenderer r;
            const CRect rect{0, 0, kSize, kSize};
            ASSERT_TRUE(r.BindDC(&dc, &rect));
            ASSERT_TRUE(r.RestrictToRect(CRect{0, top, kSize, bottom}));
            ASSERT_TRUE(r.BeginDraw());
            draw(r, antialias);
            r.EndDraw();
            const QImage& band = *bitmap.Image();
            int outside = 0, otherwise = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    if (y < top || y >= bottom)
                        outside += band.pixel(x, y) != 0xFF000000u;
                    else
                        otherwise += band.pixel(x, y) != whole.pixel(x, y);
                }
            EXPECT_EQ(outside, 0) << "rows " << top << " to " << bottom << " antialias " << antialias;
            EXPECT_EQ(otherwise, 0) << "rows " << top << " to " << bottom << " antialias " << antialias;
        }
    }
}

// Hairlines (solid one-pixel pens of an opaque colour, aliased) drawn by
// the renderer's own line walker give the pixels Qt's one-pixel stroker
// gives them, which draws them under a clip of several rectangles, over the
// whole view and in bands of its rows: kept outlines and ones built on the
// spot, runs of short ones, closed ones and ones of several figures, lines
// turning back, steps under a pixel, points on pixel edges and far outside,
// through scales, a flip and a rotation.
TEST(D2DRendererTest, HairlinesDrawTheOnePixelStrokersPixels) {
    constexpr int kW = 150, kH = 110;
    struct Case {
        Matrix2D transform;
        int seed;
    };
    Matrix2D flip = Scale(1.0, 0.5, kH - 0.5);
    flip.m22 = -1.0;
    Matrix2D turned;
    turned.m11 = 0.96;
    turned.m12 = 0.28;
    turned.m21 = -0.28;
    turned.m22 = 0.96;
    turned.dx = 20.25;
    turned.dy = -5.5;
    const Case cases[] = {{Scale(1.0, 0.5, 0.5), 1}, {flip, 2}, {Scale(0.37, 3.0, 2.0), 3},
                          {Scale(2.6, -40.0, -30.0), 4}, {turned, 5}};
    for (const Case& c : cases) {
        std::mt19937 rng(static_cast<unsigned>(c.seed));
        std::uniform_real_distribution<double> anywhere(-40.0, 190.0), step(-3.0, 3.0), small(-0.6, 0.6);
        std::vector<PathGeometry> paths;
        for (int i = 0; i < 300; ++i) {
            PathGeometry path;
            const int figures = 1 + i % 3;
            const int points = i % 4 == 0 || i % 5 == 1 ? 40 : 2 + i % 12;
            for (int f = 0; f < figures; ++f) {
                PointD p{anywhere(rng), anywhere(rng)};
                path.MoveTo(p);
                for (int k = 1; k < points; ++k) {
                    if (i % 5 == 1) {
                        p = PointD{p.x + small(rng), p.y + 5 * small(rng)};
                    } else if (k % 7 == 3) {
                        p = PointD{anywhere(rng), anywhere(rng)};
                    } else {
                        p = PointD{p.x + step(rng), p.y + 5 * step(rng)};
                    }
                    if (i % 6 == 2) p = PointD{std::round(p.x * 2) / 2, std::round(p.y * 2) / 2};
                    path.LineTo(p);
                }
                if (i % 4 == 1) path.Close();
            }
            paths.push_back(path);
        }
        std::vector<PathGeometry> shortOnes;
        for (const PathGeometry& path : paths)
            if (path.segments.size() <= 8) shortOnes.push_back(path);
        // Lines alone: some whose ends a painter path takes for one point.
        for (int i = 0; i < 200; ++i) {
            PathGeometry line;
            const PointD a{anywhere(rng), anywhere(rng)};
            line.MoveTo(a);
            line.LineTo(i % 9 == 0   ? PointD{a.x * (1 + 1e-13), a.y}
                        : i % 9 == 1 ? a
                                     : PointD{a.x + 4 * step(rng), a.y + 4 * step(rng)});
            shortOnes.push_back(line);
        }
        const SinglePaths short_(shortOnes);
        // Drawn under the clip, in the rows from top to bottom only when
        // bottom is above 0.
        auto draw = [&](const CRgn* clip, int top, int bottom, QImage* out, std::size_t* walked) {
            CBitmap bitmap;
            bitmap.CreateCompatibleBitmap(nullptr, kW, kH);
            bitmap.Image()->fill(0xFF000000u);
            CDC dc;
            dc.SelectObject(bitmap);
            if (clip) dc.SelectClipRgn(clip);
            D2DRenderer r;
            const CRect rect{0, 0, kW, kH};
            ASSERT_TRUE(r.BindDC(&dc, &rect));
            if (bottom > 0) ASSERT_TRUE(r.RestrictToRect(CRect{0, top, kW, bottom}));
            ASSERT_TRUE(r.BeginDraw());
            r.SetAntialias(false);
            r.SetTransform(c.transform);
            PaintStyle hair = Pen(0);
            hair.hairline = true;
            for (std::size_t i = 0; i < paths.size(); ++i) {
                hair.colour = RgbaColor().Set(float(i % 7) / 6, float(i % 5) / 4, float(i % 3) / 2, 1);
                r.StrokePath(paths[i], hair);
            }
            short_.Stroke(r, hair);
            r.EndDraw();
            *out = *bitmap.Image();
            *walked = r.GetStats().hairlineStrokes;
        };
        // All but the last pixel: a clip of two rectangles, which the
        // renderer leaves to the painter.
        const CPoint corners[] = {{0, 0}, {kW, 0}, {kW, kH - 1}, {kW - 1, kH - 1}, {kW - 1, kH}, {0, kH}};
        CRgn most;
        ASSERT_TRUE(most.CreatePolygonRgn(corners, 6, ALTERNATE));
        QImage strokedImage;
        std::size_t stroked = 0;
        draw(&most, 0, 0, &strokedImage, &stroked);
        EXPECT_EQ(stroked, 0u) << "seed " << c.seed;
        // The whole view, bands of rows as a tiled repaint cuts it, and
        // bands of one row.
        std::vector<std::pair<int, int>> bands = {{0, 0}, {0, 37}, {37, 38}, {38, 90}, {90, kH}};
        for (int row = 5; row < kH; row += 7)
            bands.emplace_back(row, row + 1);
        for (const auto& [top, bottom] : bands) {
            QImage walkedImage;
            std::size_t walked = 0;
            draw(nullptr, top, bottom, &walkedImage, &walked);
            EXPECT_GT(walked, paths.size()) << "seed " << c.seed;
            int differing = 0, lit = 0;
            for (int y = bottom > 0 ? top : 0; y < (bottom > 0 ? bottom : kH); ++y)
                for (int x = 0; x < kW; ++x) {
                    if (x == kW - 1 && y == kH - 1) continue;
                    differing += walkedImage.pixel(x, y) != strokedImage.pixel(x, y);
                    lit += walkedImage.pixel(x, y) != 0xFF000000u;
                }
            EXPECT_EQ(differing, 0) << "seed " << c.seed << " rows " << top << " to " << bottom;
            if (bottom == 0) EXPECT_GT(lit, 2000) << "seed " << c.seed;
        }
    }
}
