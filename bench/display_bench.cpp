// The drawing's display pass on a 1920 x 1080 buffer, in items per second,
// each beside its baseline in the same run:
// - 10^5 lines: within 1.2x of a loop rendering them in one renderer pass;
// - 1 % of them in the window: within 2x of a drawing of only those;
// - the lines over 200 layers: within 1.1x of one layer;
// - the performance log on: within 1.1x of off (the same drawing, off right
//   before on; the on-case also gives the median ratio of paired passes);
// - FinishDeferredFigures past its budget over 10^5 pending figures: within
//   3x of a loop reading their flags;
// - DrawPageFrame: within 4x of one FillSolidRect of the area.
// The passes and their baselines each start from empty renderer caches and
// are timed from their second round on, when the renderer holds the figures'
// path geometry as it does while a drawing is worked on; a round of the large
// cases takes about a second, so run with --benchmark_min_time=5 or more for
// steady ratios. The 200-layer case also gives the median ratio of its
// passes paired with the one-layer drawing's ("vs_one_layer"): both walk far
// more figures than the caches hold, so neither gains from the pairing.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "gui_app.h"
#include "bench_size.h"
#include "mixed_figures.h"
#include "drawing/CDraw.h"
#include "drawing/display/PageFrame.h"
#include "figures/lines/CLine.h"
#include "geometry/ViewState.h"
#include "geometry/perf_log.h"
#include "platform/gdi/CDC.h"
#include "platform/paint_threads.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
const int kLines = BenchSize(100000);

// A full-HD buffer whose centre shows the drawing origin.
struct Buffer {
    CDC dc;
    CBitmap bitmap;
    Buffer() {
        bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
        dc.SelectObject(bitmap);
        dc.FillSolidRect(0, 0, kWidth, kHeight, 0xFFFFFF);
        const CPoint origin = CVector(0, 0, 0).ToScreenPoint();
        dc.SetWindowOrg(origin.x - kWidth / 2, origin.y - kHeight / 2);
    }
    // White again, as the window is before a full repaint paints it.
    void Clear() {
        const CPoint org = dc.GetWindowOrg();
        dc.FillSolidRect(org.x, org.y, kWidth, kHeight, 0xFFFFFF);
    }
};

// Short lines on a grid inside the window (x within 500, y within 400 of the
// origin), or, for outside, 100000 units away.
std::unique_ptr<CLine> LineAt(int i, bool outside) {
    const double x = -500.0 + (i * 37) % 1000;
    const double y = -400.0 + (i * 53) % 800;
    const double shift = outside ? 100000.0 : 0.0;
    return std::make_unique<CLine>(CVector(x + shift, y, 0), CVector(x + shift + 8, y + 5, 0));
}

void FillLines(CDraw& draw, int count, int visibleEvery, int layers) {
    std::vector<std::string> names;
    for (int l = 1; l < layers; ++l) {
        names.push_back("L" + std::to_string(l));
        draw.AddLayerToList(nullptr, names.back());
    }
    for (int i = 0; i < count; ++i) {
        CFigure* line = draw.AddOwnedFigure(LineAt(i, visibleEvery > 1 && i % visibleEvery != 0));
        if (layers > 1) line->SetLayer(draw.m_layers[static_cast<std::size_t>(i % layers)]);
    }
}

// Empties the renderer's caches, so that no benchmark runs on what an earlier
// one left there.
void ClearRendererCaches() {
    GetD2DRenderer()->DropDeviceResources();
}

void FillLines100k(CDraw& draw, int count) {
    FillLines(draw, count, 1, 1);
}

// The display benchmarks above the tiled ones keep the one-pass path, the one
// their baselines and goals were set on.
void RunDisplay(benchmark::State& state, CDraw& draw, Buffer& buffer, int items, int threads = 1) {
    SetPaintThreadCount(threads);
    ClearRendererCaches();
    draw.m_dirty = true;
    draw.display(&buffer.dc, &buffer.dc);
    for (auto _ : state) {
        draw.m_dirty = true;
        draw.display(&buffer.dc, &buffer.dc);
    }
    state.SetItemsProcessed(state.iterations() * items);
    SetPaintThreadCount(0);
}

void BM_DisplayLines(benchmark::State& state) {
    ResetViewState();
    CDraw draw;
    Buffer buffer;
    FillLines(draw, kLines, 1, 1);
    RunDisplay(state, draw, buffer, kLines);
}
BENCHMARK(BM_DisplayLines)->Unit(benchmark::kMillisecond);

// Baseline: the same lines rendered in one renderer pass.
void BM_RenderLinesInOnePassBaseline(benchmark::State& state) {
    ResetViewState();
    CDraw draw;
    Buffer buffer;
    std::vector<std::unique_ptr<CLine>> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back(LineAt(i, false));
    vrk::D2DRenderer* renderer = GetD2DRenderer();
    ClearRendererCaches();
    auto renderAll = [&] {
        if (!BeginD2DOnDC(renderer, &buffer.dc)) return false;
        for (auto& line : lines)
            line->Render(renderer);
        EndD2DOnDC(renderer);
        return true;
    };
    renderAll();
    for (auto _ : state) {
        if (!renderAll()) {
            state.SkipWithError("no renderer pass");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RenderLinesInOnePassBaseline)->Unit(benchmark::kMillisecond);

// Times one display pass.
double TimedPass(CDraw& draw, Buffer& buffer) {
    draw.m_dirty = true;
    const auto start = std::chrono::steady_clock::now();
    draw.display(&buffer.dc, &buffer.dc);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// RunDisplay, with each timed pass preceded by an untimed pass of the
// baseline drawing; `counter` gives the median ratio of the paired passes'
// times, a figure that the machine's slower and faster spells, which shift
// two separate benchmarks apart, leave alone.
void RunDisplayPaired(benchmark::State& state, CDraw& draw, Buffer& buffer, int items, CDraw& baseline,
                      const char* counter) {
    Buffer baselineBuffer;
    ClearRendererCaches();
    TimedPass(baseline, baselineBuffer);
    TimedPass(draw, buffer);
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        const double base = TimedPass(baseline, baselineBuffer);
        state.ResumeTiming();
        ratios.push_back(TimedPass(draw, buffer) / base);
    }
    state.SetItemsProcessed(state.iterations() * items);
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        state.counters[counter] = ratios[ratios.size() / 2];
    }
}

// Not paired: the baseline's few figures stay in the caches from one of its
// passes to the next, which a pass of the large drawing in between would
// undo.
void BM_DisplayOnePercentInWindow(benchmark::State& state) {
    ResetViewState();
    CDraw draw;
    Buffer buffer;
    FillLines(draw, kLines, 100, 1);
    RunDisplay(state, draw, buffer, kLines / 100);
}
BENCHMARK(BM_DisplayOnePercentInWindow)->Unit(benchmark::kMillisecond);

// Baseline: a drawing of only the lines in the window.
void BM_DisplayOnlyTheVisibleBaseline(benchmark::State& state) {
    ResetViewState();
    CDraw draw;
    Buffer buffer;
    for (int i = 0; i < kLines; i += 100)
        draw.AddOwnedFigure(LineAt(i, false));
    RunDisplay(state, draw, buffer, kLines / 100);
}
BENCHMARK(BM_DisplayOnlyTheVisibleBaseline)->Unit(benchmark::kMillisecond);

// "vs_one_layer": paired with the same lines on one layer.
void BM_DisplayOver200Layers(benchmark::State& state) {
    ResetViewState();
    CDraw draw;
    Buffer buffer;
    FillLines(draw, kLines, 1, 200);
    CDraw oneLayer;
    FillLines(oneLayer, kLines, 1, 1);
    RunDisplayPaired(state, draw, buffer, kLines, oneLayer, "vs_one_layer");
}
BENCHMARK(BM_DisplayOver200Layers)->Unit(benchmark::kMillisecond);

// The performance-log pair shares one drawing and buffer, built once by
// whichever of the two runs first, so that both sides time the same figures
// at the same addresses on the same heap; each starts from empty renderer
// caches and makes one untimed pass, the off-case right before the on-case.
struct PerfLogFixture {
    CDraw draw;
    Buffer buffer;
};

std::unique_ptr<PerfLogFixture>& PerfLogFixtureHolder() {
    static std::unique_ptr<PerfLogFixture> fixture;
    return fixture;
}

PerfLogFixture& SharedPerfLogFixture() {
    std::unique_ptr<PerfLogFixture>& fixture = PerfLogFixtureHolder();
    if (!fixture) {
        ResetViewState();
        fixture = std::make_unique<PerfLogFixture>();
        FillLines(fixture->draw, kLines, 1, 1);
    }
    return *fixture;
}

// Switches the performance log on into `file`, or off when null.
void SwitchPerfLog(const std::filesystem::path* file) {
    if (file)
        ::setenv("ORVOCAD_PERF_LOG", file->c_str(), 1);
    else
        ::unsetenv("ORVOCAD_PERF_LOG");
    ResetPerfLog();
}

// Baseline: the log off, on the drawing the on-case times.
void BM_DisplayPerfLogOffBaseline(benchmark::State& state) {
    SwitchPerfLog(nullptr);
    PerfLogFixture& fixture = SharedPerfLogFixture();
    RunDisplay(state, fixture.draw, fixture.buffer, kLines);
}
BENCHMARK(BM_DisplayPerfLogOffBaseline)->Unit(benchmark::kMillisecond);

// Times the passes with the log on. Each is preceded by an untimed pass with
// the log off, and "vs_off" gives the median of their ratios: a figure that
// the machine's slower and faster spells, which shift two separate
// benchmarks apart, leave alone.
void BM_DisplayPerfLogOn(benchmark::State& state) {
    const std::filesystem::path log = std::filesystem::temp_directory_path() / "orvo_display_bench.log";
    PerfLogFixture& fixture = SharedPerfLogFixture();
    SetPaintThreadCount(1);
    auto pass = [&fixture] {
        fixture.draw.m_dirty = true;
        const auto start = std::chrono::steady_clock::now();
        fixture.draw.display(&fixture.buffer.dc, &fixture.buffer.dc);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    ClearRendererCaches();
    SwitchPerfLog(&log);
    pass();
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        SwitchPerfLog(nullptr);
        const double off = pass();
        SwitchPerfLog(&log);
        state.ResumeTiming();
        ratios.push_back(pass() / off);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        state.counters["vs_off"] = ratios[ratios.size() / 2];
    }
    PerfLogFixtureHolder().reset();
    SwitchPerfLog(nullptr);
    std::filesystem::remove(log);
}
BENCHMARK(BM_DisplayPerfLogOn)->Unit(benchmark::kMillisecond);

// A figure whose build stays pending: the pass past its budget only counts it.
class PendingFigure : public CFigure {
public:
    PendingFigure() { m_buildPending = 1; }
};

void BM_FinishDeferredPastBudget(benchmark::State& state) {
    CDraw draw;
    Buffer buffer;
    for (int i = 0; i < kLines; ++i)
        draw.AddOwnedFigure(std::make_unique<PendingFigure>());
    for (auto _ : state) {
        draw.m_deferredCount = kLines;
        benchmark::DoNotOptimize(draw.FinishDeferredFigures(&buffer.dc, -1.0));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FinishDeferredPastBudget)->Unit(benchmark::kMillisecond);

// Baseline: a loop reading the same flags.
void BM_ReadPendingFlagsBaseline(benchmark::State& state) {
    CDraw draw;
    for (int i = 0; i < kLines; ++i)
        draw.AddOwnedFigure(std::make_unique<PendingFigure>());
    for (auto _ : state) {
        int pending = 0;
        for (CFigure* figure : draw.m_figures)
            pending += figure && figure->IsBuildPending();
        benchmark::DoNotOptimize(pending);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReadPendingFlagsBaseline)->Unit(benchmark::kMillisecond);

void BM_DrawPageFrame(benchmark::State& state) {
    GuiApp();
    ResetViewState();
    CDraw draw;
    Buffer buffer;
    PrintSettings settings;
    CPoint corners[2] = {{0, 0}, {kWidth, kHeight}};
    buffer.dc.DPtoLP(corners, 2);
    CRect area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    for (auto _ : state)
        DrawPageFrame(&buffer.dc, settings, &area);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawPageFrame)->Unit(benchmark::kMillisecond);

// Baseline: one fill of the same area.
void BM_FillAreaBaseline(benchmark::State& state) {
    Buffer buffer;
    buffer.dc.SetWindowOrg(0, 0);
    for (auto _ : state)
        buffer.dc.FillSolidRect(CRect{0, 0, kWidth, kHeight}, 0xEEEAE8);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillAreaBaseline)->Unit(benchmark::kMillisecond);

// ---- The full repaint in tiles ----------------------------------------------------
// Each case on one thread (the one-pass path) and on 2 and 8 painting threads,
// in one run: goals 1/1.6 of the one-thread time on 2 threads, 1/4 on 8, and
// 10^5 lines within 16 ms on 8 ("fps" gives the frames a second).

// 10^4 polylines of 100 points, a zigzag each across a 40 x 30 patch.
void FillPolylines(CDraw& draw, int count) {
    for (int i = 0; i < count; ++i) {
        const double x0 = -500.0 + (i * 37) % 1000, y0 = -400.0 + (i * 53) % 800;
        std::vector<CVector> points;
        for (int k = 0; k < 100; ++k)
            points.emplace_back(x0 + 0.4 * k, y0 + ((k % 2) ? 30.0 : 0.0) * ((k % 7) / 6.0), 0);
        draw.AddOwnedFigure(std::make_unique<CLine>(points));
    }
}

// 10^4 of the export benchmarks' mix, every closed figure filled.
void FillMixedWithFills(CDraw& draw, int count) {
    for (int i = 0; i < count; ++i) {
        CFigure* figure = draw.AddOwnedFigure(MixedFigure(i));
        if (i % 10 <= 3) {
            figure->SetFilled(1);
            figure->SetFillColor(nullptr, RGB((i * 7) % 255, 140, 200));
        }
    }
}

// Each pass paints a white buffer, as a full repaint paints the window it has
// cleared (the clear is not timed): passes over the last one's pixels would
// blend the antialiased edges again and paint a frame of their own each time.
void RunTiledRepaint(benchmark::State& state, void (*fill)(CDraw&, int), int count) {
    ResetViewState();
    CDraw draw;
    Buffer buffer;
    fill(draw, count);
    SetPaintThreadCount(static_cast<int>(state.range(0)));
    ClearRendererCaches();
    draw.m_dirty = true;
    draw.display(&buffer.dc, &buffer.dc);
    for (auto _ : state) {
        state.PauseTiming();
        buffer.Clear();
        state.ResumeTiming();
        draw.m_dirty = true;
        draw.display(&buffer.dc, &buffer.dc);
    }
    state.SetItemsProcessed(state.iterations() * count);
    SetPaintThreadCount(0);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullRepaintLines(benchmark::State& state) {
    RunTiledRepaint(state, FillLines100k, kLines);
}
BENCHMARK(BM_FullRepaintLines)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRepaintPolylines(benchmark::State& state) {
    RunTiledRepaint(state, FillPolylines, BenchSize(10000));
}
BENCHMARK(BM_FullRepaintPolylines)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRepaintMixedFills(benchmark::State& state) {
    RunTiledRepaint(state, FillMixedWithFills, BenchSize(10000));
}
BENCHMARK(BM_FullRepaintMixedFills)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
