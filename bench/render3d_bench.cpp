// Shaded surfaces are rasterised on every repaint of a shaded view, and every
// figure drawn with GDI draws its mesh's edges: a screen-filling surface of
// 10^5 triangles into a 1920 x 1080 buffer, alone and as a whole paint pass,
// and the edge drawing of a mesh of 10^6 edges.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/LightingRecord.h"
#include "mesh/MeshHandOff.h"
#include "mesh/TriangleRaster.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/gdi_types.h"
#include "render3d/CRender.h"

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// 250 x 200 cells of two triangles each.
constexpr int kColumns = 250;
constexpr int kRows = 200;

// Identity matrices; the drawing point (x, y) projects onto the pixel
// (x + 960, y + 540) and is drawn on (x + 960, -y + 540).
void UseScreenView() {
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
    ViewState& vs = GetViewState();
    vs.WindowRight = kWidth / 2.0;
    vs.WindowLeft = -kWidth / 2.0;
    vs.WindowTop = kHeight / 2.0;
    vs.WindowBottom = -kHeight / 2.0;
    vs.ViewportCornerX = kWidth + 1.0;
    vs.ViewportCornerY = kHeight + 1.0;
    vs.Perspective = false;
}

LightingRecord Lighting() {
    LightingRecord light;
    light.firstValue = 1;
    light.lightPosition = CVector(0, 0, -100000);
    light.eyePosition = CVector(0, 0, -100000);
    light.colour3 = CCVector(0.6, 0.6, 0.6);
    light.colour4 = CCVector(0.2, 0.5, 0.8);
    light.colour5 = CCVector(0.3, 0.3, 0.3);
    return light;
}

// A surface over the whole view. Its vertices carry the screen points of the
// grid as if shaded, for the rasteriser alone.
void BuildScreenSurface(CMesh& mesh) {
    std::vector<CVertex*> grid;
    grid.reserve((kColumns + 1) * (kRows + 1));
    for (int j = 0; j <= kRows; ++j) {
        for (int i = 0; i <= kColumns; ++i) {
            const int x = i * (kWidth - 1) / kColumns, y = j * (kHeight - 1) / kRows;
            auto* v = new CVertex(CVector(x - kWidth / 2.0, y - kHeight / 2.0, -(i + j) * 0.01),
                                  float(i) / kColumns, float(j) / kRows, -1);
            v->m_screenX = x;
            v->m_screenY = y;
            v->m_depth = float(i + j);
            v->m_visible = true;
            v->m_shade = VertexColour{0.8f, 0.8f, 0.8f, 0};
            grid.push_back(mesh.AppendVertex(v));
        }
    }
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            CVertex* a = grid[j * (kColumns + 1) + i];
            CVertex* b = grid[j * (kColumns + 1) + i + 1];
            CVertex* c = grid[(j + 1) * (kColumns + 1) + i + 1];
            CVertex* d = grid[(j + 1) * (kColumns + 1) + i];
            CTriangle::FromVertices(a, b, c);
            CTriangle::FromVertices(a, c, d);
        }
    }
}

void BM_RasteriseTriangles(benchmark::State& state) {
    CMesh mesh;
    BuildScreenSurface(mesh);
    LightingRecord light = Lighting();
    mesh.SetTexture(nullptr, 0, 0, &light);
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight, 0xFFFFFFFFu);
    std::vector<float> depth(pixels.size());
    const RasterTarget target{pixels.data(), kWidth, depth.data(), kWidth, kHeight, false};
    const RasterSurface surface = RasterSurface::Of(mesh);
    for (auto _ : state) {
        std::fill(depth.begin(), depth.end(), std::numeric_limits<float>::lowest());
        for (const CTriangle* t : mesh.Triangles())
            t->Rasterise(target, surface);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * mesh.GetTriangleCount());
}
BENCHMARK(BM_RasteriseTriangles)->Unit(benchmark::kMillisecond);

struct ScreenView : MeshViewHook {
    mutable CBitmap bitmap;
    ScreenView() {
        bitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight);
        const PixelBuffer p = BitmapPixels(bitmap);
        for (int y = 0; y < p.height; ++y)
            std::fill(p.bits + y * p.stride, p.bits + y * p.stride + p.width, 0xFFFFFFFFu);
    }
    int DrawingFormatVersion() const override { return 2; }
    CBitmap* GetBackBitmap() const override { return &bitmap; }
};

// A whole paint pass: depth buffer, shading, clipping and rasterising.
void BM_PaintPass(benchmark::State& state) {
    UseScreenView();
    ScreenView view;
    CMesh::SetView(&view);
    CMesh::SetRenderer(&GetRenderer());
    CMesh mesh;
    BuildScreenSurface(mesh);
    LightingRecord light = Lighting();
    mesh.SetTexture(nullptr, 0, 0, &light);
    for (auto _ : state) {
        CMesh::AllocateDepthBuffer();
        mesh.QueueForSoftwareRender();
        CMesh::RasteriseScene(nullptr);
    }
    const PixelBuffer pixels = BitmapPixels(view.bitmap);
    int painted = 0; // every pixel but the last column and row
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            painted += pixels.bits[y * pixels.stride + x] != 0xFFFFFFFFu;
    state.counters["painted"] = painted;
    CMesh::SetView(nullptr);
    state.SetItemsProcessed(state.iterations() * mesh.GetTriangleCount());
}
BENCHMARK(BM_PaintPass)->Unit(benchmark::kMillisecond);

// A chain of 10^6 short edges zigzagging over the view.
void BM_DrawMeshEdges(benchmark::State& state) {
    UseScreenView();
    CMesh mesh;
    CVertex* previous = nullptr;
    for (int i = 0; i <= 1000000; ++i) {
        const int row = i / 1800, column = i % 1800;
        const double x = (row % 2 ? 1800 - column : column) + 50 - kWidth / 2.0;
        const double y = kHeight / 2.0 - 40 - (row % 1000) - (i % 3);
        CVertex* v = mesh.AppendVertex(new CVertex(CVector(x, y, 0), float(i), 0, -1));
        if (previous) mesh.AppendEdge(previous, v);
        previous = v;
    }
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    CDC dc;
    dc.SelectObject(bitmap);
    for (auto _ : state)
        mesh.Draw(&dc);
    state.SetItemsProcessed(state.iterations() * mesh.GetEdgeCount());
}
BENCHMARK(BM_DrawMeshEdges)->Unit(benchmark::kMillisecond);
} // namespace
