// The antialiased renderer's hot paths: filling and stroking a cached path
// against rebuilding it, 10^4 glyph records, and a tiled bitmap fill of a
// 1920 x 1080 area.
#include "gui_app.h"
#include "platform/gdi/CDC.h"
#include "platform/render/D2DRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// An antialiased pass over a whole memory bitmap.
struct BenchPass {
    CBitmap bitmap;
    CDC dc;
    // Declared last so that it is destroyed first, while the context and the bitmap it draws on
    // still exist.
    vrk::D2DRenderer r;
    BenchPass(int w, int h) {
        // The application object has to be there before the bitmap is made and drawing starts.
        GuiApp();
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        dc.SelectObject(bitmap);
        const CRect rect{0, 0, w, h};
        r.BindDC(&dc, &rect);
        // The pass stays open until the destructor, so a timed loop pays for neither BeginDraw nor
        // EndDraw, and each iteration draws over the one before.
        r.BeginDraw();
    }
    ~BenchPass() { r.EndDraw(); }
};

// A closed wavy outline of 200 curve segments, the size of a large figure.
PathGeometry Outline(double cx, double cy, double radius) {
    PathGeometry path;
    constexpr int kSegments = 200;
    // Here t counts segments, not radians: t = 50 is a quarter turn and gives (cx, cy + r).
    auto at = [&](double t, double r) {
        const double a = 2 * M_PI * t / kSegments;
        return PointD{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    path.MoveTo(at(0, radius));
    for (int i = 0; i < kSegments; ++i) {
        // Even segments bend inwards and odd ones outwards: with radius 200 the control points lie
        // at 194 and 206, while the joints stay on the circle. The last segment ends at t = 200, a
        // full turn, back at the start.
        const double wave = (i % 2) ? 6.0 : -6.0;
        path.BezierTo(at(i + 1.0 / 3, radius + wave), at(i + 2.0 / 3, radius + wave), at(i + 1, radius));
    }
    path.Close();
    return path;
}

FillStyle Fill() {
    return FillStyle{1, RgbaColor().Set(0.2f, 0.4f, 0.8f, 1.0f)};
}

PaintStyle Stroke() {
    PaintStyle s;
    s.width = 2.0;
    s.dashes = {6.0, 3.0};
    return s;
}

void BM_FillAndStrokeCachedPath(benchmark::State& state) {
    BenchPass pass(512, 512);
    pass.r.SetAntialias(true);
    // The path and its revision stay unchanged through the loop, so geometry made in the first
    // iteration can serve the later ones.
    const PathGeometry path = Outline(256, 256, 200);
    for (auto _ : state) {
        pass.r.FillPath(path, Fill());
        pass.r.StrokePath(path, Stroke());
    }
}
BENCHMARK(BM_FillAndStrokeCachedPath);

void BM_FillAndStrokeRebuiltPath(benchmark::State& state) {
    BenchPass pass(512, 512);
    pass.r.SetAntialias(true);
    PathGeometry path = Outline(256, 256, 200);
    for (auto _ : state) {
        path.revision = NextRevision(); // an edited path: its geometry is made again
        pass.r.FillPath(path, Fill());
        // A second new revision, since otherwise the stroke could reuse what the fill has just
        // made. The points themselves never change.
        path.revision = NextRevision();
        pass.r.StrokePath(path, Stroke());
    }
}
BENCHMARK(BM_FillAndStrokeRebuiltPath);

void BM_TenThousandGlyphRecords(benchmark::State& state) {
    BenchPass pass(1000, 1000);
    std::vector<vrk::GlyphRecord> glyphs(10000);
    for (int i = 0; i < 10000; ++i) {
        vrk::GlyphRecord& g = glyphs[i];
        // Letter, family and weight cycle with periods 26, 3 and 7, which share no factor, so a
        // combination comes back only after 546 glyphs.
        g.character = static_cast<char16_t>(u'A' + i % 26);
        g.family = (i % 3) ? L"Arial" : L"Times New Roman";
        g.size = 9.0;
        g.weight = (i % 7) ? 400 : 700;
        // A grid of 100 by 100 glyphs, 10 apart: glyph 250 lands at (500, 29).
        g.transform.dx = 10.0 * (i % 100);
        g.transform.dy = 10.0 * (i / 100) + 9.0;
    }
    for (auto _ : state)
        pass.r.DrawGlyphRuns(glyphs.data(), glyphs.size());
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandGlyphRecords)->Unit(benchmark::kMillisecond);

void BM_TiledBitmapFill1080p(benchmark::State& state) {
    BenchPass pass(1920, 1080);
    std::vector<std::uint32_t> texture(64 * 64);
    // Channel values stop at 63 * 4 = 252, so none spills into its neighbour: x = 63, y = 1 gives
    // 0xFFFC0480.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            texture[y * 64 + x] = 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | 0x80;
    const vrk::PixelSource source{texture.data(), 1, texture.data(), 64, 64};
    PathGeometry area;
    area.MoveTo({0, 0});
    area.LineTo({1920, 0});
    area.LineTo({1920, 1080});
    area.LineTo({0, 1080});
    area.Close();
    Matrix2D brush;
    // With a scale other than 1, texture pixels do not fall one to one on bitmap pixels.
    brush.m11 = brush.m22 = 1.5;
    for (auto _ : state)
        pass.r.FillPathWithBitmap(area, source, brush, 1, 1.0f);
}
BENCHMARK(BM_TiledBitmapFill1080p)->Unit(benchmark::kMillisecond);

} // namespace
