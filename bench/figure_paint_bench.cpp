// Painting figures through the antialiased renderer: a repaint of many
// unchanged textured figures, which costs only the keys of the outline paths
// and of the packed texture, and the packed texture of a 2048 x 2048 picture,
// built cold, found in the cache by content, and kept by its quick key. Each
// reports figures or texels per second beside a plain loop or a memcpy of the
// same data.
#include "figures/base/CFigure.h"
#include "figures/outlines/FillBitmap.h"
#include "mesh/CVertex.h"
#include "platform/render/IRenderer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "null_renderer.h"

namespace {

// A figure that renders as the line class does: paths, then the fill.
struct PaintedFigure : CFigure {
    void Render(vrk::IRenderer* renderer) override {
        RenderTopology(RendererUnitsPerPixel(renderer));
        RenderFillD2D(renderer);
    }
    void MakeTexturedSquare(double x, double y, FillTexel texel) {
        SetMeshFromPolylines({{CVector(x, y, 0), CVector(x + 10, y, 0), CVector(x + 10, y + 10, 0),
                               CVector(x, y + 10, 0), CVector(x, y, 0)}});
        ReplaceFillPixels(std::make_unique<FillPixelArray>(16, texel), 4, 4);
        Rare().fillImageFile = "texture.png";
        m_fillKind = 1;
        m_opacity = 0.5;
        RefreshFrame(true);
    }
    void ForgetQuickKey() { Rare().fillQuickKey = 0; }
};

constexpr int kFigures = 10000;

// 10^4 textured figures at half opacity, painted once before timing; every
// repaint then finds its paths and texture by key.
void BM_RepaintUnchangedFigures(benchmark::State& state) {
    std::vector<std::unique_ptr<PaintedFigure>> figures;
    for (int i = 0; i < kFigures; ++i) {
        figures.push_back(std::make_unique<PaintedFigure>());
        figures.back()->MakeTexturedSquare(i % 100 * 12.0, i / 100 * 12.0,
                                           FillTexel{float(i % 7), 10, 20, 255});
    }
    NullRenderer renderer;
    for (auto& f : figures)
        f->RenderD2D(&renderer);
    for (auto _ : state)
        for (auto& f : figures)
            f->RenderD2D(&renderer);
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_RepaintUnchangedFigures)->Unit(benchmark::kMillisecond);

// Baseline: a plain loop over the same figures reading their vertices.
void BM_WalkSameFigures(benchmark::State& state) {
    std::vector<std::unique_ptr<PaintedFigure>> figures;
    for (int i = 0; i < kFigures; ++i) {
        figures.push_back(std::make_unique<PaintedFigure>());
        figures.back()->MakeTexturedSquare(i % 100 * 12.0, i / 100 * 12.0, FillTexel{});
    }
    for (auto _ : state) {
        double sum = 0;
        for (auto& f : figures)
            for (const auto& [id, v] : f->GetMesh().VertexMap())
                sum += v->m_position.x + v->m_position.y;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_WalkSameFigures)->Unit(benchmark::kMillisecond);

constexpr int kSide = 2048;
constexpr std::int64_t kTexels = std::int64_t{kSide} * kSide;

std::unique_ptr<PaintedFigure> BigTexture() {
    auto f = std::make_unique<PaintedFigure>();
    auto pixels = std::make_unique<FillPixelArray>(static_cast<std::size_t>(kTexels));
    for (std::size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = FillTexel{float(i & 255), float(i >> 8 & 255), 40, 200};
    f->ReplaceFillPixels(std::move(pixels), kSide, kSide);
    return f;
}

// Cold: hashed and packed (nothing in the cache).
void BM_BuildFillBitmapCold(benchmark::State& state) {
    auto f = BigTexture();
    for (auto _ : state) {
        ClearFillBitmapCache();
        f->ForgetQuickKey();
        f->BuildFillBitmap();
    }
    state.SetItemsProcessed(state.iterations() * kTexels);
    state.SetBytesProcessed(state.iterations() * kTexels * 16);
}
BENCHMARK(BM_BuildFillBitmapCold)->Unit(benchmark::kMillisecond);

// Found by content: hashed, then shared from the cache.
void BM_BuildFillBitmapCacheHit(benchmark::State& state) {
    auto f = BigTexture();
    f->BuildFillBitmap();
    for (auto _ : state) {
        f->ForgetQuickKey();
        f->BuildFillBitmap();
    }
    state.SetItemsProcessed(state.iterations() * kTexels);
    state.SetBytesProcessed(state.iterations() * kTexels * 16);
}
BENCHMARK(BM_BuildFillBitmapCacheHit)->Unit(benchmark::kMillisecond);

// Warm: the quick key answers.
void BM_BuildFillBitmapWarm(benchmark::State& state) {
    auto f = BigTexture();
    f->BuildFillBitmap();
    for (auto _ : state)
        f->BuildFillBitmap();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildFillBitmapWarm);

// Baseline: a memcpy of the texel bytes.
void BM_CopyTexelBytes(benchmark::State& state) {
    std::vector<FillTexel> from(static_cast<std::size_t>(kTexels)), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(FillTexel));
        benchmark::DoNotOptimize(to.data());
    }
    state.SetItemsProcessed(state.iterations() * kTexels);
    state.SetBytesProcessed(state.iterations() * kTexels * 16);
}
BENCHMARK(BM_CopyTexelBytes)->Unit(benchmark::kMillisecond);

} // namespace
