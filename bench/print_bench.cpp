// Printing: one A4 page of 10^4 lines drawn at 600 dpi by the page renderer
// (goal: under 0.5 s), beside clearing that page's picture (the least a
// printed page costs); and the page count of a job tiled over 50 x 50 pages
// (goal: under 1 ms), beside measuring the printer page the count starts
// from.
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/print/PrintDrawing.h"
#include "figures/lines/CLine.h"
#include "geometry/ViewState.h"
#include "platform/gdi/CDC.h"
#include "platform/print_service.h"

namespace {
constexpr int kLines = BenchSize(10000);

PrinterPage A4At600() {
    PrinterDefaults printer;
    PrinterPage page;
    PrinterPageOf(printer, page);
    return page;
}

// 10^4 lines over a 200 x 280 mm area, in a grid of short diagonals.
void AddLines(CDraw& drawing) {
    for (int i = 0; i < kLines; ++i) {
        const double x = (i % 100) * 2.0, y = (i / 100) * 2.8;
        auto* line = new CLine(CVector(x, y, 0), CVector(x + 1.5, y + 2.0, 0));
        drawing.AddFigure(line);
        line->Refresh();
    }
}

void BM_PrintA4PageOf10kLinesAt600Dpi(benchmark::State& state) {
    ResetViewState();
    CDraw drawing;
    AddLines(drawing);
    const PrinterPage page = A4At600();
    PrintJobSettings job;
    for (auto _ : state) {
        CDC dc;
        dc.CreatePrinterDC(page);
        dc.SetMapMode(MM_LOMETRIC);
        benchmark::DoNotOptimize(PrintDrawing(&dc, &drawing, job, nullptr, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PrintA4PageOf10kLinesAt600Dpi)->Unit(benchmark::kMillisecond);

// Baseline: the printer page's white picture alone.
void BM_ClearA4PageAt600Dpi(benchmark::State& state) {
    const PrinterPage page = A4At600();
    for (auto _ : state) {
        CDC dc;
        benchmark::DoNotOptimize(dc.CreatePrinterDC(page));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClearA4PageAt600Dpi)->Unit(benchmark::kMillisecond);

void BM_PageCountOf50By50Job(benchmark::State& state) {
    ResetViewState();
    CDraw drawing;
    // 1 : 1 over 50 x 50 A4 pages takes 9.5 x 13.85 m of drawing.
    auto* line = new CLine(CVector(0, 0, 0), CVector(9500, 13850, 0));
    drawing.AddFigure(line);
    line->Refresh();
    PrintJobSettings job;
    job.fit = false;
    job.scale = 1.0;
    job.severalPages = true;
    const PrinterPage page = A4At600();
    DeviceMetrics metrics;
    metrics.dpiX = page.dpiX;
    metrics.dpiY = page.dpiY;
    metrics.paper = page.paper;
    metrics.printable = page.printable;
    int count = 0;
    for (auto _ : state) {
        count = GetPrintPageCount(nullptr, &drawing, job, &metrics);
        benchmark::DoNotOptimize(count);
    }
    state.counters["pages"] = count;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageCountOf50By50Job)->Unit(benchmark::kMicrosecond);

// Baseline: the printer's page measured from its paper, as the count's
// caller does first.
void BM_MeasurePrinterPage(benchmark::State& state) {
    PrinterDefaults printer;
    for (auto _ : state) {
        PrinterPage page;
        benchmark::DoNotOptimize(PrinterPageOf(printer, page));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasurePrinterPage)->Unit(benchmark::kMicrosecond);
} // namespace
