// The print run's sheet: the test drawing printed onto the 1240 x 1754 sheet
// at 150 dpi with both pixel passes and the saved BMP (goal under 60 ms),
// and the two pixel passes alone beside a plain loop over the sheet (goal
// under twice the loop).
#include <benchmark/benchmark.h>

#include "drawing/print/PrintDrawing.h"
#include "platform/gdi/CDC.h"
#include "selftest/runs/PrintRun.h"
#include "tool_view.h"

#include <QTemporaryDir>

namespace {
void BM_PrintToBitmap(benchmark::State& state) {
    ToolView tv(ViewTool::Select);
    QTemporaryDir folder;
    PrintRun() = PrintRunState();
    PrintRun().folder = folder.path().toStdString();
    {
        auto dc = tv.view.GetPreparedDC();
        MakePrintTestDrawing(&tv.drawing, dc.get());
    }
    PrintJobSettings settings;
    PrintRun().matchColour = 0x000000; // both passes
    for (auto _ : state) {
        PrintPlacement placement;
        DeviceMetrics metrics;
        int ink = 0;
        benchmark::DoNotOptimize(PrintToBitmap(&tv.view, &tv.drawing, "bench", &settings, &placement, &metrics, &ink));
        state.PauseTiming();
        PrintRun().report.clear();
        state.ResumeTiming();
    }
    PrintRun() = PrintRunState();
}
BENCHMARK(BM_PrintToBitmap)->Unit(benchmark::kMillisecond);

// The sheet the print of the test drawing leaves.
struct PrintedSheet {
    ToolView tv{ViewTool::Select};
    SheetBitmap sheet;
    PrintedSheet() {
        auto window = tv.view.GetPreparedDC();
        MakePrintTestDrawing(&tv.drawing, window.get());
        CreateSheetBitmap(window.get(), 1240, 1754, &sheet);
        CDC memory;
        memory.CreateCompatibleDC(window.get());
        CBitmap previous = memory.SelectObject(sheet.bitmap);
        tv.view.OnPrepareDC(&memory);
        DeviceMetrics metrics;
        metrics.dpiX = metrics.dpiY = 150;
        metrics.paper = metrics.printable = CSize(1240, 1754);
        PrintDrawing(&memory, &tv.drawing, PrintJobSettings(), nullptr, &metrics);
        memory.SelectObject(previous);
    }
};

void BM_SheetPixelPasses(benchmark::State& state) {
    PrintedSheet printed;
    for (auto _ : state) {
        int coloured = 0, matching = 0;
        CountSheetColours(printed.sheet, 0x000000, &coloured, &matching);
        benchmark::DoNotOptimize(coloured);
        benchmark::DoNotOptimize(matching);
    }
}
BENCHMARK(BM_SheetPixelPasses)->Unit(benchmark::kMillisecond);

// The baseline: one look at every pixel.
void BM_SheetPlainLoop(benchmark::State& state) {
    PrintedSheet printed;
    for (auto _ : state) {
        int white = 0;
        for (int i = 0; i < 1240 * 1754; ++i)
            white += (printed.sheet.pixels[i] & 0xFFFFFFu) == 0xFFFFFFu;
        benchmark::DoNotOptimize(white);
    }
}
BENCHMARK(BM_SheetPlainLoop)->Unit(benchmark::kMillisecond);
} // namespace
