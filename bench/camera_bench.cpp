// Camera navigation: pan drag steps and zoom steps, each of which must stay
// far below a frame at 60 fps (goal: under 10 µs a step). Baseline: the
// camera pair rebuild alone, which every step ends with.
#include "figures/camera/CCAM.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSteps = 100000;

void IdentityView() {
    ViewState& vs = GetViewState();
    SetIdentityMatrix(vs.Transform);
    SetIdentityMatrix(vs.InverseTransform);
}

// 10^5 drag steps of 30 × 12 pixels, back and forth.
void BM_CameraPanDrag(benchmark::State& state) {
    IdentityView();
    CCAM cam;
    cam.Reset();
    const CVector a(0, 0, 0), b(30, 12, 0);
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i)
            cam.Pan(0, (i & 1) ? b : a, (i & 1) ? a : b);
        benchmark::DoNotOptimize(cam.GetPosition());
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_CameraPanDrag)->Unit(benchmark::kMillisecond);

// 10^5 zoom steps between 2 and 1.
void BM_CameraZoom(benchmark::State& state) {
    IdentityView();
    CCAM cam;
    cam.Reset();
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i)
            cam.SetZoom((i & 1) ? 1.0f : 2.0f);
        benchmark::DoNotOptimize(cam.GetXAxis());
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_CameraZoom)->Unit(benchmark::kMillisecond);

// Baseline: 10^5 rebuilds of the camera pair from a fixed frame.
void BM_BuildCameraBaseline(benchmark::State& state) {
    CTVector builder;
    const CVector x(1, 0, 0, 0), y(0, -1, 0, 0), z(0, 0, -1, 0), p(5, 6, 7, 1);
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i)
            builder.BuildCamera(x, y, z, p);
        benchmark::DoNotOptimize(GetViewState().Camera[3][0]);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_BuildCameraBaseline)->Unit(benchmark::kMillisecond);

} // namespace
