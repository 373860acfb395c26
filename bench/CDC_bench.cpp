// The device context's per-pixel and polyline paths: 10^6 SetPixelV calls
// under a triangle clip region against the same calls without a clip (the
// baseline: a clip should cost little on top), and a 64-point polyline drawn
// with a 10-pixel geometric pen. XOR drawing on a 1920 x 1080 bitmap, drawn
// and erased: a diagonal band across it, a rectangle frame and 200 narrow
// outlines, each the usual way (only covered pixels combined) and through a
// layer composed by QPainter (the baseline).
#include "platform/gdi/CDC.h"
#include "platform/gdi/CDCAccess.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int kSize = 1000; // 10^6 pixels

struct Sheet {
    CBitmap bitmap;
    CDC dc;
    Sheet() {
        bitmap.CreateCompatibleBitmap(nullptr, kSize, kSize);
        dc.SelectObject(bitmap);
    }
};

void SetEveryPixel(benchmark::State& state, bool clipped) {
    Sheet s;
    if (clipped) {
        CRgn triangle;
        const CPoint corners[] = {{0, 0}, {kSize, 0}, {0, kSize}};
        triangle.CreatePolygonRgn(corners, 3, ALTERNATE);
        s.dc.SelectClipRgn(&triangle);
    }
    for (auto _ : state) {
        int set = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                set += s.dc.SetPixelV(x, y, RGB(x & 0xFF, y & 0xFF, 7));
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_SetPixelVWithoutClip(benchmark::State& state) {
    SetEveryPixel(state, false);
}
BENCHMARK(BM_SetPixelVWithoutClip)->Unit(benchmark::kMillisecond);

void BM_SetPixelVUnderTriangleClip(benchmark::State& state) {
    SetEveryPixel(state, true);
}
BENCHMARK(BM_SetPixelVUnderTriangleClip)->Unit(benchmark::kMillisecond);

void BM_PolylineWideGeometricPen(benchmark::State& state) {
    Sheet s;
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 10,
                  LOGBRUSH{BS_SOLID, RGB(30, 60, 200), 0});
    s.dc.SelectObject(pen);
    std::vector<CPoint> points;
    for (int i = 0; i < 64; ++i) {
        const double t = i / 63.0 * 6.283185307179586 * 3;
        points.push_back({int(50 + i * 14), int(500 + 400 * std::sin(t))});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(s.dc.Polyline(points.data(), int(points.size())));
    state.SetItemsProcessed(state.iterations() * 63); // segments
}
BENCHMARK(BM_PolylineWideGeometricPen)->Unit(benchmark::kMicrosecond);

void XorShape(benchmark::State& state, bool composed, void (*shape)(CDC&)) {
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 1920, 1080);
    bitmap.Image()->fill(0xFF336699u);
    CDC dc;
    dc.SelectObject(bitmap);
    dc.SetROP2(R2_NOTXORPEN);
    dc.SelectObject(CBrush::Stock(NULL_BRUSH));
    CDCAccess::SetComposedRasterOps(composed);
    for (auto _ : state) {
        shape(dc);
        shape(dc);
    }
    CDCAccess::SetComposedRasterOps(false);
    state.SetItemsProcessed(state.iterations() * 2);
}

void Band(CDC& dc) {
    dc.MoveTo(100, 60);
    dc.LineTo(1800, 1000);
}

void Frame(CDC& dc) {
    dc.Rectangle(200, 150, 1700, 950);
}

// Two hundred narrow upright outlines, as a drag of that many rectangles shows them.
void Outlines(CDC& dc) {
    for (int i = 0; i < 200; ++i) {
        const int x = 200 + (i % 100) * 15, y = 150 + (i / 100) * 400;
        const CPoint corners[] = {{x, y}, {x + 9, y}, {x + 9, y + 240}, {x, y + 240}, {x, y}};
        dc.Polyline(corners, 5);
    }
}

BENCHMARK_CAPTURE(XorShape, BandCovered, false, Band)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(XorShape, BandComposed, true, Band)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(XorShape, FrameCovered, false, Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(XorShape, FrameComposed, true, Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(XorShape, OutlinesCovered, false, Outlines)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(XorShape, OutlinesComposed, true, Outlines)->Unit(benchmark::kMicrosecond);

} // namespace
