// The device context's per-pixel and polyline paths: 10^6 SetPixelV calls
// under a triangle clip region against the same calls without a clip (the
// baseline: a clip should cost little on top), and a 64-point polyline drawn
// with a 10-pixel geometric pen.
#include "platform/gdi/CDC.h"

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

} // namespace
