// The GDI fills of figures: the pixel-by-pixel scanline fill of a 500 x 500
// square (to show what the last resort costs) beside a plain loop of the same
// GetPixel and SetPixelV calls, and the blended texture fill over a 1920 x
// 1080 view beside a memcpy of the bytes it writes. Each reports pixels per
// second.
#include "figures/base/CFigure.h"
#include "geometry/CTVector.h"
#include "platform/gdi/CDC.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Sheet {
    CBitmap bitmap;
    CDC dc;
    Sheet(int width, int height) {
        bitmap.CreateCompatibleBitmap(nullptr, width, height);
        dc.SelectObject(bitmap);
        dc.FillSolidRect(0, 0, width, height, 0xFFFFFF);
    }
};

// A square of side s (screen pixels in the identity view) whose top-left
// corner is the drawing origin, landing on device pixel (at, at).
struct FilledSquare : CFigure {
    FilledSquare(double s, Sheet& sheet, int at) {
        CTVector builder;
        builder.IdentityTransform();
        builder.IdentityCamera();
        SetMeshFromPolylines(
            {{CVector(0, 0, 0), CVector(s, 0, 0), CVector(s, -s, 0), CVector(0, -s, 0), CVector(0, 0, 0)}});
        const CPoint corner = CVector(0, 0, 0).ToScreenPoint();
        sheet.dc.SetWindowOrg(corner.x - at, corner.y - at);
    }
    void GiveTexture(int kind) {
        std::vector<FillTexel> texels(64 * 64);
        for (std::size_t i = 0; i < texels.size(); ++i)
            texels[i] = FillTexel{float(i % 256), float((i / 7) % 256), 90, 200};
        ReplaceFillPixels(std::make_unique<FillPixelArray>(texels), 64, 64);
        Rare().fillImageFile = "texture.png";
        m_fillKind = kind;
        m_fillMapping = 1;
        RefreshFrame(true);
    }
    void Opacity(double opacity) { m_opacity = opacity; }
};

void BM_ScanlineFill500(benchmark::State& state) {
    Sheet sheet(520, 520);
    FilledSquare f(500, sheet, 10);
    f.GiveTexture(1);
    f.Opacity(0.7);
    for (auto _ : state)
        f.FillPatternScanlines(&sheet.dc, 0x336699, true);
    state.SetItemsProcessed(state.iterations() * 500 * 500);
}
BENCHMARK(BM_ScanlineFill500)->Unit(benchmark::kMillisecond);

// The baseline: one GetPixel and one SetPixelV for each of the same pixels.
void BM_PixelCallsBaseline500(benchmark::State& state) {
    Sheet sheet(520, 520);
    for (auto _ : state) {
        for (int y = 10; y < 510; ++y)
            for (int x = 10; x < 510; ++x)
                sheet.dc.SetPixelV(x, y, sheet.dc.GetPixel(x, y) ^ 0x010101);
    }
    state.SetItemsProcessed(state.iterations() * 500 * 500);
}
BENCHMARK(BM_PixelCallsBaseline500)->Unit(benchmark::kMillisecond);

void BM_AlphaBlendFill1080p(benchmark::State& state) {
    Sheet sheet(1920, 1080);
    FilledSquare f(3000, sheet, -500); // covers the whole view
    f.GiveTexture(1);
    f.Opacity(0.8);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.FillAlphaBlend(&sheet.dc));
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_AlphaBlendFill1080p)->Unit(benchmark::kMillisecond);

// The baseline: copying the view's bytes once.
void BM_CopyViewBytes1080p(benchmark::State& state) {
    std::vector<std::uint32_t> from(1920 * 1080, 0x12345678), to(1920 * 1080);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_CopyViewBytes1080p)->Unit(benchmark::kMillisecond);

} // namespace
